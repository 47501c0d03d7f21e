// "Version/Version.txt" from the file server and the signature check of a
// downloaded program file. Version text and signature come from the input: the
// part after the last line break is taken as the signature text of the rest.
#include "core/VersionCheck.h"
#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sodium.h>

#include <cstdlib>

namespace {

struct Keys {
    unsigned char pub[crypto_sign_PUBLICKEYBYTES];
    unsigned char sec[crypto_sign_SECRETKEYBYTES];
    Keys()
    {
        if (sodium_init() < 0)
            std::abort();
        unsigned char seed[crypto_sign_SEEDBYTES] = {7};
        crypto_sign_seed_keypair(pub, sec, seed);
    }
};

} // namespace

void vm::fuzz::versionFile(const uint8_t *data, size_t size)
{
    static const Keys keys;
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/velmora-fuzz-ver-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/velmora-fuzz-ver-XXXXXX"));
    const QByteArray input = bytes(data, size);
    const QString file = dir.filePath(QStringLiteral("Version.txt"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(input);
    }
    if (const auto published = readVersionFile(file)) {
        if (published->version.isEmpty())
            std::abort();
        (void)isNewerVersion(published->version, QStringLiteral("1.0.0.1"));
        (void)isNewerVersion(QStringLiteral("1.0.0.1"), published->version);
    }

    const QByteArray key(reinterpret_cast<const char *>(keys.pub), sizeof keys.pub);
    const qsizetype cut = input.lastIndexOf('\n');
    const QByteArray signedPart = cut < 0 ? input : input.left(cut);
    const QByteArray sigText = cut < 0 ? QByteArray() : input.mid(cut + 1);
    // Nobody forges the test key's signature by chance.
    if (verifyUpdateSignature(signedPart, sigText, key)) {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(signedPart.constData()),
                             quint64(signedPart.size()), keys.sec);
        if (QByteArray::fromHex(sigText.trimmed()) != QByteArray(reinterpret_cast<const char *>(sig), sizeof sig))
            std::abort();
    }
    // The key's own signature of the same bytes is taken, any other key is not.
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(input.constData()),
                         quint64(input.size()), keys.sec);
    const QByteArray good = QByteArray(reinterpret_cast<const char *>(sig), sizeof sig).toHex();
    if (!verifyUpdateSignature(input, good, key))
        std::abort();
    QByteArray otherKey = key;
    otherKey[0] = char(otherKey[0] ^ 1);
    if (verifyUpdateSignature(input, good, otherKey))
        std::abort();
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::versionFile)
#endif
