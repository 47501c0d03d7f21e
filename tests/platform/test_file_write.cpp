// The file-writing helper on a small file system of its own: a full disk,
// a disk that fills midway and a read-only one never give a shorter file
// where a good one stood, and always say so.
#include "platform/FileWrite.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vm;

namespace {

// A file that cannot be opened gives the same result as an empty one, so comparisons use contents
// that are not empty.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists the files of writes in progress. Their names begin with a dot, and without QDir::Hidden
// the listing would omit them.
QStringList hiddenFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".neu-"));
}

// Repeats a to z, so byte 26 is 'a' again. The loop sets each byte, which is why the array may
// start uninitialized.
QByteArray pattern(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

} // namespace

TEST(FileWrite, FullDiskKeepsTheGoodFileAndSaysWhy)
{
    // The sizes Qt 6.4's QSaveFile commits empty (up to 16 KB) or cut, and one larger than the disk.
    struct Case { const char *name; qint64 freeLeft; int size; };
    const Case cases[] = {
        {"full, 1 KB", 0, 1024},
        {"full, 16 KB", 0, 16 * 1024},
        {"fills midway", 8 * 1024, 64 * 1024},
        {"larger than the disk", 0, 400 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk for each case, because filling it uses it up.
        test::SmallDisk disk;
        SMALL_DISK_OR_SKIP(disk);
        const QString target = disk.file(QStringLiteral("Meldebogen.vxb"));
        const QByteArray good = pattern(6000);
        // The good file has to be written before the disk is filled. It is what the failed writes
        // below must leave alone.
        ASSERT_TRUE(writeFileWhole(target, good).ok());
        disk.fillLeaving(c.freeLeft);

        const Status s = writeFileWhole(target, pattern(c.size));
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QStringLiteral("nicht genug Platz"))) << qPrintable(s.error());
        EXPECT_TRUE(s.error().contains(QStringLiteral("Meldebogen.vxb"))) << qPrintable(s.error());
        EXPECT_TRUE(s.error().contains(QStringLiteral("bisherige Datei bleibt unverändert")));
        EXPECT_EQ(contentOf(target), good);
        EXPECT_TRUE(hiddenFiles(disk.path()).isEmpty());

        // The copy through the same helper behaves alike.
        const QString source = QDir::temp().filePath(QStringLiteral("vm-filewrite-source"));
        ASSERT_TRUE(writeFileWhole(source, pattern(c.size)).ok());
        EXPECT_FALSE(copyFileWhole(source, target).ok());
        EXPECT_EQ(contentOf(target), good);
        EXPECT_TRUE(hiddenFiles(disk.path()).isEmpty());
        QFile::remove(source);
    }
}

TEST(FileWrite, ReadOnlyDiskAndMissingFolderNameTheCause)
{
    test::SmallDisk disk;
    SMALL_DISK_OR_SKIP(disk);
    const QString target = disk.file(QStringLiteral("Server.txt"));
    ASSERT_TRUE(writeFileWhole(target, "www.example.org\r\n").ok());
    // Remounted after the first write, so there is an existing file to protect.
    ASSERT_TRUE(disk.remountReadOnly());
    const Status ro = writeFileWhole(target, "x");
    EXPECT_TRUE(ro.error().contains(QStringLiteral("schreibgeschützt"))) << qPrintable(ro.error());
    EXPECT_EQ(contentOf(target), QByteArray("www.example.org\r\n"));

    const Status missing = writeFileWhole(disk.file(QStringLiteral("fehlt/Server.txt")), "x");
    EXPECT_FALSE(missing.ok());
}

TEST(FileWrite, ReplacesWholeKeepsTheModeAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Spieler-1.KSPI"));
    ASSERT_TRUE(writeFileWhole(target, pattern(100000)).ok());
    // A mode other than the usual 0644, so a replacement file created with default rights would be
    // noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    // From 100000 bytes to 4: a write over the old file without cutting it would leave a tail.
    ASSERT_TRUE(writeFileWhole(target, "kurz").ok());
    EXPECT_EQ(contentOf(target), QByteArray("kurz"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());

    // A writer dropped before commit leaves the old file.
    {
        // The inner block ends the writer's life without a commit. While it is open its data sits
        // in one hidden file, and the destructor has to remove that file.
        FileWriter w(target);
        ASSERT_TRUE(w.open());
        w.write("verworfen");
        EXPECT_EQ(hiddenFiles(dir.path()).size(), 1);
    }
    EXPECT_EQ(contentOf(target), QByteArray("kurz"));
    EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());
}

TEST(FileWrite, CleanUpRemovesOnlyUnfinishedWrites)
{
    QTemporaryDir dir;
    // Near misses that must stay: a suffix of three characters instead of six, a name without the
    // leading dot, and one that ends in ".neu" without dash and suffix.
    const QStringList kept = {QStringLiteral("Meldebogen.vxb"), QStringLiteral("Meldebogen.vxb.backup"),
                              QStringLiteral(".Meldebogen.vxb.neu-abc"), QStringLiteral("a.neu-abcdef"),
                              QStringLiteral(".VELMORA.bak.neu")};
    // Leading dot, file name, ".neu-" and six letters or digits: the form that is cleaned up.
    const QStringList removed = {QStringLiteral(".Meldebogen.vxb.neu-aB3xY9"), QStringLiteral(".Server.txt.neu-000000")};
    for (const QString &f : kept + removed)
        ASSERT_TRUE(writeFileWhole(dir.filePath(f), "x").ok());
    removeUnfinishedWrites(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}
