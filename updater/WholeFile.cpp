/*
 * Replaces a file in one step: the bytes go to a temporary file in the target's own folder, and
 * only the final rename puts them under the target name.
 */
#include "updater/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vmx {

bool writeWholeFile(const QString &target, const QByteArray &bytes)
{
    const QFileInfo fi(target);
    // The same hidden name as the main program's writer, so its start clean-up knows it.
    const QString temp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".neu-")
        + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    const QByteArray tempName = QFile::encodeName(temp);
    // O_EXCL makes the open fail if the random name is already taken, so neither the writes nor
    // the unlink below can touch a file this call did not create.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    qint64 done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    struct stat st {};
    ok = ok && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0 && st.st_size == bytes.size();
    // close stands left of && so the descriptor is released even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tempName.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok)
        ::unlink(tempName.constData());
    return ok;
}

} // namespace vmx
