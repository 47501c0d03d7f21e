#pragma once
// A small file system of its own for full-disk tests: a tmpfs mounted when
// the test runs as root, else a loop-mounted image; neither gives a reason to skip.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vm::test {

class SmallDisk {
public:
    explicit SmallDisk(int kib = 256)
    {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        m_path = m_dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(m_path);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        if (::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0) {
            m_mounted = true;
            return;
        }
        // A loop-mounted image where tmpfs is not allowed.
        const QString image = m_dir.filePath(QStringLiteral("disk.img"));
        QFile f(image);
        if (f.open(QIODevice::WriteOnly) && f.resize(qint64(kib) * 1024)) {
            f.close();
            if (QProcess::execute(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) == 0
                && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_path}) == 0) {
                m_mounted = true;
                return;
            }
        }
        m_why = QStringLiteral("neither a tmpfs nor a loop image can be mounted here (needs root)");
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool ok() const { return m_mounted; }
    const QString &whyNot() const { return m_why; }
    QString path() const { return m_path; }
    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    qint64 freeBytes() const
    {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(m_path).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }
    // Fills the disk with a ballast file until at most `leave` bytes are free.
    void fillLeaving(qint64 leave)
    {
        QFile ballast(file(QStringLiteral("ballast-%1").arg(++m_ballasts)));
        if (!ballast.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (freeBytes() > leave + block.size()) {
            if (ballast.write(block) != block.size() || !ballast.flush())
                break;
        }
        const qint64 rest = freeBytes() - leave;
        if (rest > 0) {
            ballast.write(QByteArray(int(rest), 'x'));
            ballast.flush();
        }
    }
    // EROFS for every later write (as a stick whose lock was pushed).
    bool remountReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    void removeBallast()
    {
        for (int i = 1; i <= m_ballasts; ++i)
            QFile::remove(file(QStringLiteral("ballast-%1").arg(i)));
        m_ballasts = 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_why;
    bool m_mounted = false;
    int m_ballasts = 0;
};

} // namespace vm::test

// Skips the test with the reason when no small disk can be had.
#define SMALL_DISK_OR_SKIP(disk)                                                                   \
    if (!(disk).ok())                                                                              \
    GTEST_SKIP() << "full-disk test skipped: " << qPrintable((disk).whyNot())
