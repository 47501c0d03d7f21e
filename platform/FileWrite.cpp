/*
 * Writes a file under a hidden name in the target's folder and gives it the real name once
 * everything has succeeded. A FileWriter goes through open(), any number of writes, then commit();
 * discard(), which the destructor also calls, ends it without touching the target. m_fd and m_temp
 * tell what is still to be closed and removed, and m_status holds the first failure, which blocks
 * later writes and the rename. writeFileWhole() and copyFileWhole() run this sequence for a whole
 * file, and removeUnfinishedWrites() clears what a killed process left behind.
 */
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vm {

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    // sizeof counts the closing zero byte: 63 - 1 = 62 characters, so bounded() yields 0 to 61.
    // Length and alphabet must agree with the pattern in isUnfinishedWrite().
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return s;
}

void syncFolder(const QString &folder)
{
    // Makes the rename itself durable; file systems that cannot sync a folder say EINVAL.
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures are ignored here: the rename has already happened, so the new file is in place
    // either way.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// Each text is a full sentence, because fail() appends it to the one naming the file.
QString writeErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Laufwerk ist nicht genug Platz frei.");
    case EROFS:
        return QStringLiteral("Das Laufwerk ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Ordner ist schreibgeschützt, oder Sie haben dort keine Schreibrechte.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner ist nicht vorhanden.");
    case EISDIR:
        return QStringLiteral("An dieser Stelle liegt ein Ordner.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    case EFBIG:
        return QStringLiteral("Die Datei ist für das Laufwerk zu groß.");
    case EIO:
        return QStringLiteral("Das Laufwerk meldet einen Schreibfehler. Bitte prüfen Sie, ob es noch angeschlossen ist.");
    default:
        return QStringLiteral("Bitte prüfen Sie, ob das Laufwerk bereit ist und genug Platz frei hat.");
    }
}

FileWriter::FileWriter(QString target) : m_target(std::move(target)) {}

FileWriter::~FileWriter() { discard(); }

void FileWriter::fail(const QString &reason)
{
    if (!m_status.ok())
        return; // the first cause is the one to tell
    // Both values go into one arg() call, so a path that itself contains "%2" is not taken for a
    // placeholder.
    QString text = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden. %2")
                       .arg(QDir::toNativeSeparators(m_target), reason);
    if (QFileInfo::exists(m_target))
        text += QStringLiteral(" Die bisherige Datei bleibt unverändert.");
    m_status = Status::failure(text);
    setErrorString(text);
}

void FileWriter::fail(int error) { fail(writeErrorReason(error)); }

bool FileWriter::open(OpenMode mode)
{
    // Refuses a second open() and any mode that reads. Further flags such as Text are dropped, as
    // the device is opened with fixed flags below.
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    // A fresh start, so a writer can be opened again after discard() or a failure.
    m_status = Status::success();
    m_written = 0;
    const QFileInfo target(m_target);
    // The new file keeps the mode of the one it replaces.
    struct stat old {};
    const bool replaces = ::stat(encoded(m_target).constData(), &old) == 0;
    if (replaces && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return false;
    }
    // O_EXCL makes the call fail if the name is taken; just that case draws new letters, while any
    // other error ends the loop at once. For "liste.txt" the name is like ".liste.txt.neu-k3Xq9Z".
    // Being in the same folder keeps the later rename on one file system.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".neu-") + randomLetters();
        m_fd = ::open(encoded(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // Saved first, because the calls that follow may change errno.
        const int error = errno;
        m_temp.clear();
        fail(error);
        return false;
    }
    // The umask does not apply to fchmod: a target with mode 0640 is replaced by a file with 0640.
    // A new target keeps 0666 less the umask.
    if (replaces)
        ::fchmod(m_fd, old.st_mode & 07777);
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 FileWriter::writeData(const char *data, qint64 len)
{
    if (m_fd < 0 || !m_status.ok())
        return -1;
    qint64 done = 0;
    // write() may take less than asked: of 10 bytes it may accept 6, and the next round offers the
    // remaining 4 from data + 6. An interrupted call is repeated, and 0 bytes accepted counts as a
    // full disk so that the loop cannot spin.
    while (done < len) {
        const ssize_t n = ::write(m_fd, data + done, size_t(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
        m_written += n;
    }
    return done;
}

Status FileWriter::commit()
{
    // Reached after a failed open(), after discard() and on a second commit(). An earlier cause is
    // returned unchanged.
    if (m_fd < 0) {
        if (m_status.ok())
            fail(QStringLiteral("Sie wurde nicht geöffnet."));
        return m_status;
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the target's
    // name on incomplete content.
    if (m_status.ok() && ::fsync(m_fd) != 0)
        fail(errno);
    struct stat st {};
    if (m_status.ok() && (::fstat(m_fd, &st) != 0 || st.st_size != m_written))
        fail(QStringLiteral("Sie wurde nicht vollständig geschrieben."));
    const int fd = m_fd;
    // Reset before closing, so that discard() cannot close the same number a second time. close()
    // may still report a delayed write error, which prevents the rename.
    m_fd = -1;
    if (::close(fd) != 0 && m_status.ok())
        fail(errno);
    // Closing also resets the device's error string; the cause survives in m_status.
    QIODevice::close();
    if (m_status.ok() && std::rename(encoded(m_temp).constData(), encoded(m_target).constData()) != 0)
        fail(errno);
    if (!m_status.ok()) {
        ::unlink(encoded(m_temp).constData());
        m_temp.clear();
        return m_status;
    }
    // The hidden name no longer exists after the rename; clearing it leaves the destructor nothing
    // to remove.
    m_temp.clear();
    syncFolder(QFileInfo(m_target).absolutePath());
    return m_status;
}

// Can be called repeatedly, and leaves m_status alone so the cause can still be read.
void FileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(encoded(m_temp).constData());
        m_temp.clear();
    }
    if (isOpen())
        QIODevice::close();
}

Status writeFileWhole(const QString &target, const QByteArray &bytes)
{
    FileWriter w(target);
    if (!w.open())
        return w.status();
    // The result needs no check: a failed write is kept in m_status, and commit() returns it
    // without renaming.
    w.write(bytes);
    return w.commit();
}

Status copyFileWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                                   .arg(QDir::toNativeSeparators(from)));
    FileWriter w(to);
    if (!w.open())
        return w.status();
    const QString unreadable = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(from));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // Copies in blocks of 1 MiB; a 2.5 MiB source gives 1, 1 and 0.5 MiB, then 0 for the end. Each
    // early return leaves the removal of the hidden file to the writer's destructor.
    while (true) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return Status::failure(unreadable);
        if (n == 0)
            break;
        if (w.write(buffer.constData(), n) != n)
            return w.status();
    }
    // What lies on the disk must be what was read, before it takes the name. The
    // two files are compared block by block: a hash of each would cost far more
    // than the copy itself on a large database.
    QFile written(w.hiddenName());
    // The writer is unbuffered, so the hidden file can be read here before commit(). The source is
    // rewound for the second pass, and differing sizes end the comparison before it starts.
    bool same = written.open(QIODevice::ReadOnly) && in.seek(0) && written.size() == in.size();
    QByteArray back(buffer.size(), Qt::Uninitialized);
    while (same) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n <= 0) {
            // At the end of the source the copy must have ended too; a read error (n < 0) counts
            // as a difference.
            same = n == 0 && written.atEnd();
            break;
        }
        same = written.read(back.data(), n) == n && std::memcmp(buffer.constData(), back.constData(), size_t(n)) == 0;
    }
    if (!same) {
        w.discard();
        QString text = QStringLiteral("Die Kopie \"%1\" weicht nach dem Schreiben von \"%2\" ab.")
                           .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from));
        if (QFileInfo::exists(to))
            text += QStringLiteral(" Die bisherige Datei bleibt unverändert.");
        return Status::failure(text);
    }
    return w.commit();
}

bool isUnfinishedWrite(const QString &fileName)
{
    // The leading dot and at least one character of a name are required: ".a.db.neu-Ab3xY9"
    // matches, "a.db.neu-Ab3xY9" and ".neu-Ab3xY9" do not.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.neu-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

// The hidden file of a writer still at work matches as well, so call this while nothing is being
// written in the folder.
void removeUnfinishedWrites(const QString &folder)
{
    // QDir takes an empty path for the current directory, which would then be swept instead.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isUnfinishedWrite(f))
            QFile::remove(dir.filePath(f));
}

} // namespace vm
