/*
 * Decodes the compiled-in hex key, checks detached Ed25519 signatures and hashes files, all
 * through libsodium. The signature check and the hash initialise the library first and answer
 * false or empty when that fails, so a caller sees a mismatch rather than a result.
 */
#include "updater/Signature.h"

#include <QFile>

#include <sodium.h>

#ifndef VELMORA_UPDATE_PUBKEY
#define VELMORA_UPDATE_PUBKEY ""
#endif

namespace vmx {

namespace {
// sodium_init returns 1 when the library is already initialised, so repeated calls also count as
// ready.
bool sodiumReady() { return sodium_init() >= 0; }
} // namespace

QByteArray builtInPublicKey()
{
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(VELMORA_UPDATE_PUBKEY));
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

bool verifySignature(const QByteArray &data, const QByteArray &sigText, const QByteArray &publicKey)
{
    const QByteArray hex = sigText.trimmed();
    const QByteArray sig = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so the text length is compared too:
    // exactly 128 characters must yield 64 bytes.
    if (!sodiumReady() || publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || sig.size() != crypto_sign_BYTES || hex.size() != 2 * crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       quint64(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

QByteArray fileSha256Hex(const QString &path)
{
    QFile f(path);
    if (!sodiumReady() || !f.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    // Reads 64 KiB at a time, so memory use does not grow with the file.
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 16);
        if (chunk.isEmpty() && f.error() != QFileDevice::NoError)
            return {};
        crypto_hash_sha256_update(&st, reinterpret_cast<const unsigned char *>(chunk.constData()),
                                  quint64(chunk.size()));
    }
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&st, out);
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex();
}

} // namespace vmx
