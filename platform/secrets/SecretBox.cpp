/*
 * Seals short texts with a key from a file and opens them again. protect() and unprotect() both
 * get the key from key(), which reads the file anew on each call and creates it only for
 * protect(). Each sealed text carries its own nonce, so the key file is all that is needed besides
 * the text to read it back. Failures return as a Result with a German text for the user.
 */
#include "platform/secrets/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

const QLatin1String kPrefix("enc1:");

bool sodiumReady()
{
    // The static makes sodium_init() run once. It returns 1 if the library was already
    // initialised, so only negative values are failures.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString keyError(const QString &file)
{
    return QStringLiteral("Der Schlüssel für gespeicherte Passwörter („%1“) kann nicht gelesen werden.").arg(file);
}

// Writes the new key under a temporary name (0600 from the start) and links it
// into place; when another process was quicker, its key is the one in force.
bool createKeyFile(const QString &file)
{
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        return false;
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    // The process number keeps two processes from writing the same temporary file. O_EXCL below
    // makes open() fail if that name exists already.
    const QByteArray tmp = QFile::encodeName(file + QStringLiteral(".%1.tmp").arg(::getpid()));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure. fsync() comes before the link, so the final name never
    // points to a key that is not yet on disk.
    const bool written = ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(key, sizeof key);
    // Unlike a rename, link() never replaces an existing file. EEXIST therefore means that another
    // key is in place, and key() reads that one afterwards.
    const bool linked = written
        && (::link(tmp.constData(), QFile::encodeName(file).constData()) == 0 || errno == EEXIST);
    ::unlink(tmp.constData());
    return linked;
}

} // namespace

SecretBox::SecretBox(QString keyFile) : m_keyFile(keyFile.isEmpty() ? defaultKeyFile() : std::move(keyFile)) {}

QString SecretBox::defaultKeyFile()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would make the key's place depend on the
    // working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Velmora/secret.key");
}

bool SecretBox::isProtected(const QString &stored) { return stored.startsWith(kPrefix); }

Result<QByteArray> SecretBox::key(bool create) const
{
    if (!sodiumReady())
        return Result<QByteArray>::failure(QStringLiteral("Die Verschlüsselung ist nicht verfügbar."));
    // Only a missing file is created. An existing one that cannot be read leads to an error and is
    // not replaced, since texts sealed with the old key could then no longer be opened.
    if (create && !QFileInfo::exists(m_keyFile) && !createKeyFile(m_keyFile))
        return Result<QByteArray>::failure(
            QStringLiteral("Der Schlüssel für gespeicherte Passwörter („%1“) kann nicht angelegt werden.")
                .arg(m_keyFile));
    QFile f(m_keyFile);
    if (!f.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(keyError(m_keyFile));
    // Asks for one byte more than a key has, so that a file that is too long fails the size check
    // as well.
    QByteArray k = f.read(crypto_secretbox_KEYBYTES + 1);
    if (k.size() != int(crypto_secretbox_KEYBYTES))
        return Result<QByteArray>::failure(keyError(m_keyFile));
    return k;
}

Result<QString> SecretBox::protect(const QString &plain) const
{
    if (plain.isEmpty())
        return QString();
    auto k = key(true);
    if (!k)
        return Result<QString>::failure(k.error());
    const QByteArray message = plain.toUtf8();
    // Holds nonce, MAC and ciphertext in one block: a password of 6 bytes needs 24 + 16 + 6 = 46
    // bytes, which makes 64 base64 characters after the prefix.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A nonce must not be used twice with the same key. A fresh random one also makes equal
    // passwords look different when stored.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                          nonce, reinterpret_cast<const unsigned char *>(k->constData()));
    return QString(kPrefix) + QString::fromLatin1(box.toBase64());
}

Result<QString> SecretBox::unprotect(const QString &stored) const
{
    if (!isProtected(stored))
        return stored; // an older database kept it in the clear
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const QString damaged = QStringLiteral("Das gespeicherte Passwort ist beschädigt oder gehört zu einem "
                                           "anderen Benutzerkonto.");
    // Checked before the subtraction below, which would otherwise give a negative message size.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return Result<QString>::failure(damaged);
    // No key is created here, because a new one could not open a text sealed earlier.
    auto k = key(false);
    if (!k)
        return Result<QString>::failure(k.error());
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *sealed = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype sealedSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(int(sealedSize - qsizetype(crypto_secretbox_MACBYTES)), '\0');
    // Fails if the MAC does not match. An altered text and a wrong key look the same here, hence
    // the error text that names both.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), sealed, quint64(sealedSize),
                                   nonce, reinterpret_cast<const unsigned char *>(k->constData()))
        != 0)
        return Result<QString>::failure(damaged);
    return QString::fromUtf8(message);
}

} // namespace vm
