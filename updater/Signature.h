#pragma once
// Checks of what the maker publishes: the file list carries a detached
// Ed25519 signature (hex text in "<list>.sig"), every file its SHA-256.
#include <QByteArray>
#include <QString>

namespace vmx {

// The maker's public key (32 bytes) from the build setting; empty when the
// build has none, and then nothing is ever installed.
QByteArray builtInPublicKey();

// True when sigText (hex, surrounding blanks allowed) is a valid signature
// of data under publicKey (32 raw bytes).
bool verifySignature(const QByteArray &data, const QByteArray &sigText, const QByteArray &publicKey);

// Lower-case hex SHA-256 of a file; empty when it cannot be read.
QByteArray fileSha256Hex(const QString &path);

} // namespace vmx
