// signlist: the maker's tool for signed update files.
//   signlist keygen SECRET_KEY_FILE PUBLIC_KEY_FILE
//       makes an Ed25519 key pair (hex text; the secret file gets mode 0600)
//       and prints the public key, the value of VELMORA_UPDATE_PUBKEY.
//   signlist list SECRET_KEY_FILE FOLDER [--version V] [NAME ...]
//       writes FOLDER/TEST_VMX.CSV for the named files in this order (program
//       file, manual, help file, then report templates; default: every file of
//       the folder by name) and its detached signature TEST_VMX.CSV.sig. The
//       version defaults to the version note of the first file; the list is
//       refused without one. It stands in field 4 of the first file's line
//       and in a leading line "<tab>Version<tab>V", which the updater uses to
//       refuse a replayed older list (older updaters skip the line).
//   signlist sign SECRET_KEY_FILE FILE
//       writes the detached signature FILE.sig.
#include "platform/FileWrite.h"
#include "platform/VersionNote.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

#include <cstdio>

namespace {

// Prints the reason and returns 1, so that a command can report and end with a single return
// statement.
int fail(const QString &text)
{
    std::fprintf(stderr, "signlist: %s\n", qPrintable(text));
    return 1;
}

bool writeWhole(const QString &path, const QByteArray &bytes, QFile::Permissions perms = {})
{
    // Checked to the disk: a full disk must not leave an empty key or list behind.
    if (!vm::writeFileWhole(path, bytes))
        return false;
    return !perms || QFile::setPermissions(path, perms);
}

// Accepts the hex text that keygen writes; trimming drops its line end. The result is either a key
// of the full length, 64 bytes from 128 hex digits, or empty, whether the file was unreadable or
// the length wrong. Callers therefore only test for empty.
QByteArray readSecretKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = QByteArray::fromHex(f.readAll().trimmed());
    return key.size() == crypto_sign_SECRETKEYBYTES ? key : QByteArray();
}

// The key must have its full length, because libsodium gets only a pointer and no size;
// readSecretKey ensures that. An Ed25519 signature always has 64 bytes, so no length is asked for,
// and the result is 128 hex digits and a line end.
QByteArray signHex(const QByteArray &data, const QByteArray &secretKey)
{
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(data.constData()),
                         quint64(data.size()), reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return QByteArray(reinterpret_cast<const char *>(sig), sizeof sig).toHex() + '\n';
}

// Gives the 32 byte digest as 64 hex digits, without a line end because it goes into the middle of
// a list record.
QByteArray sha256Hex(const QByteArray &data)
{
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()));
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex();
}

int keygen(const QStringList &args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("keygen SECRET_KEY_FILE PUBLIC_KEY_FILE"));
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray pkHex = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toHex();
    // The secret file is written first, and if that fails the public file is not written at all.
    if (!writeWhole(args[0], QByteArray(reinterpret_cast<const char *>(sk), sizeof sk).toHex() + '\n',
                    QFile::ReadOwner | QFile::WriteOwner)
        || !writeWhole(args[1], pkHex + '\n'))
        return fail(QStringLiteral("cannot write the key files"));
    sodium_memzero(sk, sizeof sk);
    std::printf("%s\n", pkHex.constData());
    return 0;
}

int list(QStringList args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("list SECRET_KEY_FILE FOLDER [--version V] [NAME ...]"));
    const QByteArray sk = readSecretKey(args.takeFirst());
    if (sk.isEmpty())
        return fail(QStringLiteral("no valid secret key"));
    const QDir folder(args.takeFirst());
    QString version;
    const int v = int(args.indexOf(QStringLiteral("--version")));
    if (v >= 0) {
        if (v + 1 >= args.size())
            return fail(QStringLiteral("--version needs a value"));
        version = args[v + 1];
        args.remove(v, 2);
    }
    QStringList names = args;
    if (names.isEmpty()) {
        names = folder.entryList(QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("TEST_VMX.CSV"));
        names.removeAll(QStringLiteral("TEST_VMX.CSV.sig"));
    }
    if (names.isEmpty())
        return fail(QStringLiteral("no files to list"));

    if (version.isEmpty())
        version = vm::readVersionNote(folder.filePath(names.first()));
    static const QRegularExpression versionText(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    if (!versionText.match(version).hasMatch())
        return fail(QStringLiteral("no release version: give --version V or list the program file first"));

    QByteArray out = "\tVersion\t" + version.toLatin1() + "\r\n";
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
            return fail(QStringLiteral("not a bare file name: %1").arg(name));
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(f.fileName()));
        const QByteArray data = f.readAll();
        const QString ver = i == 0 ? version : QString();
        out += name.toUtf8() + '\t' + QByteArray::number(data.size()) + '\t'
            + QFileInfo(f).lastModified().date().toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + '\t'
            + ver.toLatin1() + '\t' + sha256Hex(data) + "\r\n";
    }
    const QString listPath = folder.filePath(QStringLiteral("TEST_VMX.CSV"));
    if (!writeWhole(listPath, out) || !writeWhole(listPath + QStringLiteral(".sig"), signHex(out, sk)))
        return fail(QStringLiteral("cannot write the list"));
    return 0;
}

// Signs the whole content of one file as it stands and puts the signature beside it. The file
// itself is not changed.
int sign(const QStringList &args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("sign SECRET_KEY_FILE FILE"));
    const QByteArray sk = readSecretKey(args[0]);
    if (sk.isEmpty())
        return fail(QStringLiteral("no valid secret key"));
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args[1]));
    if (!writeWhole(args[1] + QStringLiteral(".sig"), signHex(f.readAll(), sk)))
        return fail(QStringLiteral("cannot write the signature"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the other libsodium calls. A negative result means failure, while 1 only
    // says that it was already initialised.
    if (sodium_init() < 0)
        return fail(QStringLiteral("libsodium cannot start"));
    QStringList args = app.arguments().mid(1);
    // Without arguments cmd stays empty, matches no command and ends at the usage message.
    const QString cmd = args.isEmpty() ? QString() : args.takeFirst();
    if (cmd == QLatin1String("keygen"))
        return keygen(args);
    if (cmd == QLatin1String("list"))
        return list(args);
    if (cmd == QLatin1String("sign"))
        return sign(args);
    return fail(QStringLiteral("usage: signlist keygen|list|sign ... (see the source's head comment)"));
}
