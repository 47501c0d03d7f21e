#pragma once
// Secrets at rest (the FTP password): sealed with libsodium's crypto_secretbox
// under a per-user key file, so a copy or backup of the database never carries
// a readable secret. The key file lives at $XDG_CONFIG_HOME/Velmora/secret.key
// (else ~/.config/Velmora/secret.key), mode 0600, created on first use; never
// inside the program folder.
//
// Stored form: "enc1:" + base64(nonce + sealed bytes). A text without the
// prefix is an unprotected value from an older database and reads as itself.
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace vm {

class SecretBox {
public:
    // keyFile: empty = the per-user default above.
    explicit SecretBox(QString keyFile = QString());

    static QString defaultKeyFile();
    static bool isProtected(const QString &stored);

    // An empty secret stays empty (nothing to hide, and "no password" stays visible as such).
    Result<QString> protect(const QString &plain) const;
    Result<QString> unprotect(const QString &stored) const;

private:
    Result<QByteArray> key(bool create) const;
    QString m_keyFile;
};

} // namespace vm
