/*
 * Decides whether a newer release or updater exists, reads back how the last update went, and
 * replaces the installed updater. Version texts pass a shape check before they are compared, so an
 * unreadable one does not count as newer or older. The update list and the updater program are
 * used only after their detached signature matches the public key that the caller hands in.
 * Downloads go through callbacks into local files, which are then read with a size limit or, for
 * the updater, in full. The functions share no state beyond the folders and files they are given.
 */
#include "core/VersionCheck.h"

#include "core/Global.h"
#include "core/Win1252.h"
#include "platform/FileReplace.h"
#include "platform/VersionNote.h"

#include "platform/net/HttpGet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <sodium.h>

#ifndef VELMORA_UPDATE_PUBKEY
#define VELMORA_UPDATE_PUBKEY ""
#endif

namespace vm {

namespace {

bool isVersionText(const QString &text)
{
    // One to four groups of digits: "2" and "1.10.3" pass, "v2" and "1.2.3.4.5" do not. Nine
    // digits at most keep each group within a 32-bit int.
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    return re.match(text.trimmed()).hasMatch();
}

// A file that cannot be opened and an empty one both give an empty array. A longer file is cut at
// the limit, so a cut list no longer matches its signature.
QByteArray readAll(const QString &path, qint64 limit)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(limit) : QByteArray();
}

} // namespace

std::optional<PublishedVersion> readVersionFile(const QString &path)
{
    const QStringList lines = win1252::splitLines(win1252::decode(readAll(path, 4096)));
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        return std::nullopt;
    // value() gives an empty string for a missing second line, so a file with only a version is
    // accepted.
    return PublishedVersion{lines.value(0).trimmed(), lines.value(1).trimmed()};
}

bool isNewerVersion(const QString &published, const QString &own)
{
    return isVersionText(published) && isVersionText(own) && compareVersions(published, own) > 0;
}

bool updatesOffered(const QByteArray &publicKey) { return publicKey.size() == crypto_sign_PUBLICKEYBYTES; }

std::optional<PublishedVersion> newerPublishedVersion(const DownloadFn &download, const Folders &folders,
                                                      const QString &ownVersion, const QByteArray &publicKey)
{
    // Checked before the download, so without a usable key nothing is fetched.
    if (!updatesOffered(publicKey))
        return std::nullopt;
    const QString local = folders.temp + QStringLiteral("Version.txt");
    if (!download(QStringLiteral("Version/Version.txt"), local) || !QFile::exists(local))
        return std::nullopt;
    const auto published = readVersionFile(local);
    if (!published || !isNewerVersion(published->version, ownVersion))
        return std::nullopt;
    return published;
}

std::optional<UpdateOutcome> takeUpdateOutcome(const Folders &folders)
{
    const QString path = folders.program + QString::fromLatin1(kUpdateResultNote);
    if (!QFile::exists(path))
        return std::nullopt;
    const QStringList lines = win1252::splitLines(win1252::decode(readAll(path, 4096)));
    // Removed once its lines are in memory, so that the next call does not report the same outcome
    // again.
    QFile::remove(path);
    UpdateOutcome outcome;
    for (const QString &line : lines) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        // Everything after the first '=' belongs to the value, further '=' included; a line
        // without one has an empty value.
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            outcome.version = isVersionText(value) ? value : QString();
        else if (key.compare(QLatin1String("Installiert"), Qt::CaseInsensitive) == 0)
            outcome.installed = value == QLatin1String("1");
    }
    return outcome;
}

bool updateJustFailed(const std::optional<UpdateOutcome> &outcome, const QString &offered)
{
    if (!outcome || outcome->installed)
        return false;
    // A failure noted without a readable version counts against whatever is offered. Otherwise
    // only the same version matches: after a failed 2.1, an offered 2.2 gives false.
    return outcome->version.isEmpty() || compareVersions(outcome->version, offered) == 0;
}

bool updaterNeedsRenewal(const QString &updaterVersion)
{
    // "1.9" asks for renewal, "2" does not. An empty or malformed version gives false.
    return isVersionText(updaterVersion) && compareVersions(updaterVersion, QStringLiteral("2")) < 0;
}

QString updaterPath(const Folders &folders) { return folders.program + QString::fromLatin1(kUpdaterProgram); }

bool installedUpdaterNeedsRenewal(const Folders &folders)
{
    return updaterNeedsRenewal(FileVersion(updaterPath(folders)));
}

QByteArray updatePublicKey()
{
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(VELMORA_UPDATE_PUBKEY));
    // A key of any other length becomes an empty array, which renewUpdater() reports with a
    // message of its own.
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

bool verifyUpdateSignature(const QByteArray &data, const QByteArray &sigText, const QByteArray &publicKey)
{
    const QByteArray hex = sigText.trimmed();
    const QByteArray sig = QByteArray::fromHex(hex);
    // fromHex() skips characters that are not hex digits, so the length of the text is checked
    // beside that of the decoded bytes: 64 bytes need 128 characters. The sizes must be settled
    // before the raw pointers go to libsodium, which takes no length for key or signature.
    if (sodium_init() < 0 || publicKey.size() != crypto_sign_PUBLICKEYBYTES || sig.size() != crypto_sign_BYTES
        || hex.size() != 2 * crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       quint64(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

Status fetchOverHttp(const QString &url, const QString &localFile)
{
    return net::HttpGet(url, localFile, 1024 * 1024);
}

namespace {

// The local file of that name, found without regard to case as the updater does.
QString findLocal(const QString &folder, const QString &name)
{
    // The path carries the name as it is spelled on disk, so it also opens on a case-sensitive
    // file system. An empty result means no such file.
    const QDir dir(folder);
    for (const QString &e : dir.entryList(QDir::Files))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

} // namespace

Result<int> newerFilesInUpdateList(const Folders &folders, const ListFetchFn &fetch, const QByteArray &publicKey)
{
    const QString noList =
        QStringLiteral("Keine Update-Informationen gefunden oder es besteht keine Verbindung zum Internet !");
    const QString host = readServerTxt(folders.program);
    const QString url = net::httpUrl(host, QStringLiteral("/haupt2/Korbball/U_VMX/TEST_VMX.CSV"));
    if (url.isEmpty())
        return Result<int>::failure(noList);
    const QString list = folders.temp + QStringLiteral("TEST_VMX.CSV");
    const QString sig = list + QStringLiteral(".sig");
    // Leftovers of an earlier run must go first, or they could be read as the result of this
    // fetch.
    QFile::remove(list);
    QFile::remove(sig);
    const bool fetched = fetch(url, list).ok() && fetch(url + QStringLiteral(".sig"), sig).ok();
    // Both files are read and removed before any check, so no return below leaves them behind, and
    // the bytes verified are the very bytes parsed.
    const QByteArray bytes = readAll(list, 1024 * 1024);
    const QByteArray sigText = readAll(sig, 4096);
    QFile::remove(list);
    QFile::remove(sig);
    if (!fetched || bytes.isEmpty())
        return Result<int>::failure(noList);
    // What an unsigned list claims is not news the user should act on.
    if (!verifyUpdateSignature(bytes, sigText, publicKey))
        return Result<int>::failure(QStringLiteral("Die Signatur der Update-Liste ist ungültig. Die Liste stammt "
                                                   "nicht vom Hersteller oder wurde verändert."));
    int newer = 0;
    int row = 0;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        const QString name = f.value(0).trimmed();
        // Lines without a name (the release line among them) take no place.
        if (name.isEmpty())
            continue;
        // Counted before the checks below, so a rejected line still holds its place: if the second
        // name has no valid date, the third is still looked up in the program folder.
        const int index = row++;
        const QDate published = QDate::fromString(f.value(2).trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral(".."))
            || !published.isValid())
            continue;
        // The first three named lines belong to the program folder, all later ones to the reports
        // folder.
        const QString local = findLocal(index < 3 ? folders.program : folders.reports, name);
        // Only days are compared: a file published on the day the local one was last changed is
        // not newer, one published a day later is.
        bool isNewer = local.isEmpty() || published > QFileInfo(local).lastModified().date();
        // For the first named line the version decides as well, which catches a second release on
        // the same day.
        if (!isNewer && index == 0)
            isNewer = isNewerVersion(f.value(3).trimmed(), FileVersion(local));
        newer += isNewer ? 1 : 0;
    }
    return newer;
}

RenewResult renewUpdater(const DownloadFn &download, const Folders &folders, const QByteArray &publicKey)
{
    const QString target = updaterPath(folders);
    // Fetched beside the target under another name; the installed updater is
    // replaced in one step only when the new one is complete and signed.
    const QString part = target + QStringLiteral(".download");
    const QString sigFile = folders.temp + QStringLiteral("VMXUpdate.sig");
    QFile::remove(part);
    QFile::remove(sigFile);
    // Every failure after this point returns through here, so neither the partial program nor its
    // signature stays behind.
    const auto fail = [&](const QString &why, RenewResult::Kind kind = RenewResult::Refused) {
        QFile::remove(part);
        QFile::remove(sigFile);
        return RenewResult{kind, why};
    };

    if (!download(QStringLiteral("U_VMX/VMXUpdate"), part) || !QFile::exists(part))
        return fail(QStringLiteral("Das Update-Programm wurde auf dem Server nicht gefunden."),
                    RenewResult::NotFetched);
    // Comes after the fetch, so a program missing on the server is reported as NotFetched even
    // without a key.
    if (publicKey.isEmpty())
        return fail(QStringLiteral("In dieser Programmversion ist kein Prüfschlüssel für Updates hinterlegt."));
    if (!download(QStringLiteral("U_VMX/VMXUpdate.sig"), sigFile))
        return fail(QStringLiteral("Das Update-Programm auf dem Server ist nicht signiert."));
    QFile f(part);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Das geladene Update-Programm kann nicht gelesen werden."));
    const QByteArray data = f.readAll();
    f.close();
    if (!verifyUpdateSignature(data, readAll(sigFile, 4096), publicKey))
        return fail(QStringLiteral("Die Signatur des Update-Programms ist ungültig; es stammt nicht vom "
                                   "Hersteller oder wurde bei der Übertragung verändert."));

    // Set while the file still has its temporary name, so the execute bits are in place before it
    // becomes the updater.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!replaceFile(part, target))
        return fail(QStringLiteral("Das Update-Programm \"%1\" kann nicht ersetzt werden.").arg(target));
    QFile::remove(sigFile);
    return {};
}

} // namespace vm
