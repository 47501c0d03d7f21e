/*
 * Fetches the signed file list, decides whether it may be used, and installs the files it marks as
 * new. check() downloads list and signature into the scratch folder, verifies them, rejects a
 * release below the known floor and only then fills m_rows. install() works through those rows, so
 * it has nothing to do until a check has succeeded. Transfers use plain HTTP; the proof of origin
 * is the signature over the list, and the list's size and SHA-256 extend it to each file. Small
 * notes in the program folder keep the accepted release and the result.
 */
#include "updater/Updater.h"

#include "updater/Signature.h"
#include "updater/VersionInfo.h"
#include "updater/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace vmx {

namespace {

const QString kCaptionCheck = QStringLiteral("Internet-Updates");
// 1 MiB, the limit for both the download and the later read of the list.
constexpr qint64 kMaxListBytes = 1 << 20;
constexpr qint64 kMaxSignatureBytes = 4096;
// Room left on the disk after a download, so an update never fills it.
constexpr qint64 kDiskReserve = qint64(64) << 20;
// Shared by installRow, which creates these files, and removeLeftovers, which finds them by this
// ending.
const QString kPartSuffix = QStringLiteral(".download");

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

// Keeps the replaced file as "<target>.BAK". A hard link leaves the target in
// place until the new file replaces it in one step; failures pass silently.
void keepBackup(const QString &target)
{
    // On a first installation there is nothing to keep, and an earlier backup stays untouched.
    if (!QFileInfo::exists(target))
        return;
    const QString folder = QFileInfo(target).absolutePath() + QLatin1Char('/');
    const QString bakName = fileName(target) + QStringLiteral(".BAK");
    // The old backup has to go first: neither link() nor QFile::copy overwrites an existing file.
    removeFile(folder, bakName);
    const QString bak = folder + bakName;
    // After linking, both names lead to the same data; the later rename gives the target name to
    // the new file and the old data lives on as the backup. The copy covers file systems without
    // hard links.
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(bak).constData()) != 0)
        QFile::copy(target, bak);
}

bool replaceFile(const QString &from, const QString &to)
{
    // POSIX rename replaces an existing target in one step, while QFile::rename would refuse. It
    // works only within one file system, which is why downloads lie beside their target.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

Updater::Updater(const Folders &folders, QByteArray publicKey)
    : m_folders(folders), m_publicKey(std::move(publicKey))
{
}

bool Updater::readServerName()
{
    QFile f(findFile(m_folders.program, QStringLiteral("Server.txt")));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    // The program writes this file in Windows-1252; every letter a server name
    // can hold sits where Latin-1 has it too.
    m_server = QString::fromLatin1(f.readLine()).trimmed();
    return true;
}

QString Updater::url(const QString &name) const
{
    // Encoding lets names with blanks or umlauts pass through a URL: "Liste 1" becomes
    // "Liste%201".
    return QStringLiteral("http://") + m_server + QStringLiteral("/haupt2/Korbball/U_VMX/")
        + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Deletes whatever an interrupted run left in the two target folders. It must not run during
// install(), whose current download carries the same ending.
void Updater::removeLeftovers() const
{
    for (const QString &folder : {m_folders.program, m_folders.reports}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*") + kPartSuffix}, QDir::Files | QDir::Hidden,
                                                  QDir::Name | QDir::IgnoreCase))
            QFile::remove(dir.filePath(name));
    }
}

void Updater::removeScratchList() const
{
    removeFile(m_folders.scratch, QString::fromLatin1(kListName));
    removeFile(m_folders.scratch, QString::fromLatin1(kListSigName));
}

CheckResult Updater::check(const ReceivedFn &progress)
{
    // Emptied before the first possible return, so a failed check leaves no rows from an earlier
    // one to install.
    m_rows.clear();
    m_total = 0;
    if (!readServerName())
        return {CheckResult::NoServer, {}, {}, {}};

    QDir().mkpath(m_folders.scratch);
    // Clears both files in any spelling, so an old list or signature cannot be paired with a new
    // download.
    removeScratchList();
    const QString listPath = m_folders.scratch + QString::fromLatin1(kListName);
    const QString sigPath = m_folders.scratch + QString::fromLatin1(kListSigName);

    const QString err = httpGet(url(QString::fromLatin1(kListName)), listPath, kMaxListBytes, progress);
    if (!err.isEmpty()) {
        QFile::remove(listPath);
        return {CheckResult::DownloadFailed, kCaptionCheck, QStringLiteral("Download abgebrochen"), err};
    }
    QFile list(listPath);
    if (list.size() == 0 || !list.open(QIODevice::ReadOnly))
        return {CheckResult::ListMissing, kCaptionCheck,
                QStringLiteral("Keine Update-Informationen gefunden oder es besteht keine Verbindung zum Internet !"),
                {}};
    // One byte more than the limit is requested, so that an oversized file shows up in the size
    // test below instead of being cut to fit.
    const QByteArray bytes = list.read(kMaxListBytes + 1);
    list.close();

    // Nothing from an unsigned or altered list is ever installed.
    const QString refusal = QStringLiteral("\n\nAus Sicherheitsgründen werden keine Updates installiert.");
    if (m_publicKey.isEmpty())
        return {CheckResult::SignatureBad, kCaptionCheck,
                QStringLiteral("In dieser Programmversion ist kein Prüfschlüssel für Updates hinterlegt.") + refusal, {}};
    const QString sigErr = httpGet(url(QString::fromLatin1(kListSigName)), sigPath, kMaxSignatureBytes);
    if (!sigErr.isEmpty())
        return {CheckResult::SignatureBad, kCaptionCheck,
                QStringLiteral("Die Update-Liste ist nicht signiert.") + refusal, sigErr};
    QFile sig(sigPath);
    const QByteArray sigText = sig.open(QIODevice::ReadOnly) ? sig.read(4096) : QByteArray();
    // The signature is checked over the bytes in memory, and the same bytes are parsed below. The
    // list must not be read from disk again in between, as it could have changed.
    if (bytes.size() > kMaxListBytes || !verifySignature(bytes, sigText, m_publicKey))
        return {CheckResult::SignatureBad, kCaptionCheck,
                QStringLiteral("Die Signatur der Update-Liste ist ungültig. Die Liste stammt nicht vom "
                               "Hersteller oder wurde verändert.")
                    + refusal,
                {}};

    const QString release = releaseVersion(bytes);
    if (const QString why = refuseOlderList(release); !why.isEmpty())
        return {CheckResult::ListOutdated, kCaptionCheck, why + refusal, {}};
    // Recorded when the list is accepted, not when it is installed. Checking the same release
    // again still works, because an equal version passes refuseOlderList.
    rememberAccepted(release);

    m_rows = parseList(bytes);
    examine(m_rows, m_folders);
    m_total = markedBytes(m_rows);
    for (int i = 0; i < m_rows.size(); ++i)
        if (roleOfRow(i) == Role::Program && m_rows[i].mark && m_rows[i].refused.isEmpty())
            m_programOffered = m_rows[i].version;
    return {};
}

// Stops at the first failure. Rows already installed stay installed and have lost their mark, so
// another call goes on with the remaining ones.
InstallResult Updater::install(InstallListener &listener)
{
    qint64 completed = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        ListRow &row = m_rows[i];
        if (!row.mark || !row.refused.isEmpty())
            continue;
        listener.fileStarted(row);
        const QString failure = installRow(i, listener, completed);
        if (!failure.isEmpty()) {
            restoreMainProgram();
            return {false, failure};
        }
        // Added only after success, so the overall progress builds on finished files: after one of
        // 1000 bytes, 200 bytes of the next report 200 and 1200.
        completed += row.size;
        if (roleOfRow(i) == Role::Program)
            m_programInstalled = true;
        row.mark = false;
        listener.fileInstalled(i, row);
    }
    return {};
}

QString Updater::installRow(int index, InstallListener &listener, qint64 completed)
{
    const ListRow &row = m_rows[index];
    const QString folder = roleOfRow(index) == Role::Template ? m_folders.reports : m_folders.program;
    // A local file keeps its own spelling: if "HANDBUCH.PDF" exists and the list says
    // "Handbuch.pdf", the former is replaced and no second file appears.
    const QString existing = findFile(folder, row.name);
    const QString target = existing.isEmpty() ? folder + row.name : existing;
    // Downloaded beside the target and put in place only when complete and
    // verified, so a broken transfer never leaves a half file behind.
    const QString part = target + kPartSuffix;
    QDir().mkpath(folder);
    QFile::remove(part);
    const QStorageInfo disk(folder);
    // The file must fit while the reserve stays free: with 100 MiB available 36 MiB are usable, so
    // a 40 MiB file is refused. If the free space cannot be determined, the test is skipped.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() - kDiskReserve < row.size)
        return QStringLiteral("Die Datei \"%1\" wurde nicht installiert: auf dem Datenträger ist nicht "
                              "genug Platz frei.")
            .arg(row.name);

    // The signed list gives the size: a longer body is cut off at once.
    const QString err = httpGet(url(row.name), part, row.size, [&](qint64 received) {
        listener.bytes(received, completed + received);
    });
    if (!err.isEmpty()) {
        QFile::remove(part);
        return QStringLiteral("Die Datei \"%1\" wurde nicht installiert: %2").arg(row.name, err);
    }
    // The size is compared first, which spares hashing a file of the wrong length.
    if (QFileInfo(part).size() != row.size || fileSha256Hex(part) != row.sha256) {
        QFile::remove(part);
        return QStringLiteral("Die Datei \"%1\" wurde nicht installiert: sie weicht von der signierten "
                              "Update-Liste ab (Größe oder Prüfsumme falsch).")
            .arg(row.name);
    }

    QFile f(part);
    if (f.open(QIODevice::ReadWrite)) {
        // The list date, so that the next check finds the file current.
        f.setFileTime(QDateTime(row.date, QTime(0, 0)), QFileDevice::FileModificationTime);
        f.close();
    }
    // Set before the rename, so the new file appears under its final name with its rights in
    // place. A replacement inherits those of the old file; a new program file has to be made
    // executable.
    if (!existing.isEmpty())
        QFile::setPermissions(part, QFile::permissions(existing));
    else if (roleOfRow(index) == Role::Program)
        QFile::setPermissions(part, QFile::permissions(part) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);

    // Comes only after all checks, so a failed download does not cost the previous backup.
    keepBackup(target);
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        return QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden.").arg(target);
    }
    return {};
}

QString Updater::acceptedVersion() const
{
    QFile f(m_folders.program + QString::fromLatin1(kAcceptedNote));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromLatin1(f.readLine(256)).trimmed();
    const QString value = line.section(QLatin1Char('='), 1).trimmed();
    return line.startsWith(QLatin1String("Version=")) && isVersionText(value) ? value : QString();
}

// A signed list stays valid for ever, so a replayed older one would bring
// back older files whenever the local dates are earlier than its own.
QString Updater::refuseOlderList(const QString &release) const
{
    // An empty name would read the updater's own version.
    const QString program = mainProgramPath();
    const QString installed = program.isEmpty() ? QString() : dateiVersion(program);
    QString floor = isVersionText(installed) ? installed : QString();
    const QString accepted = acceptedVersion();
    if (!accepted.isEmpty() && (floor.isEmpty() || compareVersions(accepted, floor) > 0))
        floor = accepted;
    // Without either version there is nothing to compare with, and even a list that names no
    // release is let through.
    if (floor.isEmpty())
        return {};
    if (release.isEmpty())
        return QStringLiteral("Die Update-Liste nennt keine Programmversion und wird nicht verwendet.");
    if (compareVersions(release, floor) >= 0)
        return {};
    return QStringLiteral("Die Update-Liste gehört zur Version %1 und ist älter als Ihr Programmstand "
                          "(Version %2). Eine ältere Version wird nicht installiert.")
        .arg(release, floor);
}

void Updater::rememberAccepted(const QString &release) const
{
    if (release.isEmpty())
        return;
    const QString accepted = acceptedVersion();
    // The note only ever rises; writing a lower or equal release would weaken the floor or change
    // nothing.
    if (!accepted.isEmpty() && compareVersions(release, accepted) <= 0)
        return;
    writeWholeFile(m_folders.program + QString::fromLatin1(kAcceptedNote), "Version=" + release.toLatin1() + "\r\n");
}

bool Updater::writeResultNote() const
{
    return writeWholeFile(m_folders.program + QString::fromLatin1(kResultNote),
                          "Version=" + m_programOffered.toLatin1() + "\r\nInstalliert=" + (m_programInstalled ? "1" : "0")
                              + "\r\n");
}

void Updater::restoreMainProgram() const
{
    const QString name = QString::fromLatin1(kMainProgram);
    const QString bak = findFile(m_folders.program, name + QStringLiteral(".BAK"));
    // Acts only when the main program is missing in every spelling and a backup exists, so an
    // existing program is not overwritten by its older copy.
    if (findFile(m_folders.program, name).isEmpty() && !bak.isEmpty())
        QFile::rename(bak, m_folders.program + name);
}

} // namespace vmx
