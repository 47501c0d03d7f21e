/*
 * Packs, lists, hashes and unpacks archives in a temporary folder and checks the results against
 * files the tests wrote themselves. Outside tools give the second opinion: cabextract reads
 * archives made here, and gcab makes archives for the reader here. Another part damages archives,
 * patches entry names or sets tight limits, then checks both the error text and that the target
 * folder looks as it did before. Those checks compare folder listings that include hidden entries,
 * so a leftover temporary file or staging folder shows up as well.
 */
#include "platform/cab/Cab.h"
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vm;
using vm::test::readFile;
using vm::test::runProgram;
using vm::test::writeFile;

namespace {

// Text lines mixed with random bytes, so blocks compress unevenly as real files do.
QByteArray mixedContent(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray out;
    out.reserve(size);
    int line = 0;
    while (out.size() < size) {
        // On average one round in four adds noise of 1 to 599 bytes; the others add a text line,
        // which keeps the whole compressible.
        if (rng.bounded(4) == 0) {
            QByteArray noise(int(rng.bounded(1, 600)), Qt::Uninitialized);
            rng.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
            out += noise;
        } else {
            out += QByteArrayLiteral("Zeile ") + QByteArray::number(++line) + " Müller;Korbball;"
                + QByteArray::number(rng.generate()) + "\r\n";
        }
    }
    // The loop adds whole chunks and usually overshoots. Cutting back gives the exact size, which
    // the cases at 32768 and 32769 bytes depend on.
    out.truncate(size);
    return out;
}

struct Recorder {
    QList<QPair<qint64, qint64>> calls;
    // The returned function holds a pointer to this Recorder, so the object must stay alive and in
    // place until the packing or unpacking call has returned.
    cab::Progress fn() { return [this](qint64 d, qint64 t) { calls << qMakePair(d, t); }; }
    // Never backwards, never beyond the total, and ends complete.
    void expectWellFormed(qint64 total) const
    {
        // A fatal assertion leaves this method only, and the calling test goes on. It is needed
        // here because last() further down must not be called on an empty list.
        ASSERT_FALSE(calls.isEmpty());
        for (int i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].second, total);
            EXPECT_LE(calls[i].first, total);
            if (i > 0)
                EXPECT_GE(calls[i].first, calls[i - 1].first);
        }
        EXPECT_EQ(calls.last().first, total);
    }
};

// Direct children only, hidden ones included, sorted by name so that a test can compare with a
// fixed list.
QStringList folderListing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file and folder below `dir`, relative, sorted.
QStringList treeListing(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted before it is compared.
    out.sort();
    return out;
}

// Replaces the first occurrence and returns the bytes unchanged when `from` is not found. The
// callers pass a replacement of equal length, so the offsets and sizes recorded in the archive
// still fit and just the chosen bytes differ.
QByteArray patched(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const int at = bytes.indexOf(from);
    if (at >= 0)
        bytes.replace(at, from.size(), to);
    return bytes;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own empty
// folder, and QTemporaryDir removes it afterwards.
class Cab : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString &rel) const { return tmp.filePath(rel); }
};

} // namespace

TEST_F(Cab, OurArchiveUnpacksWithCabextractToIdenticalBytes)
{
    // Block edges (32 KiB) and an empty file are where a packer slips.
    const QList<QPair<QString, QByteArray>> files = {
        {"leer.txt", {}},
        {"block.bin", mixedContent(32768, 1)},
        {"block1.bin", mixedContent(32769, 2)},
        {"gross.mad", mixedContent(700000, 3)},
        {"Ümlaut ä.txt", "Grüße\r\n"},
    };
    // Kept in the order of `files`, because the entries of the archive are compared with that list
    // by index at the end.
    QStringList paths;
    qint64 total = 0;
    for (const auto &f : files) {
        ASSERT_TRUE(writeFile(path("in/" + f.first), f.second));
        paths << path("in/" + f.first);
        total += f.second.size();
    }
    Recorder progress;
    const Status s = cab::compressFiles(paths, path("a.cab"), progress.fn());
    ASSERT_TRUE(s) << s.error().toStdString();
    progress.expectWellFormed(total);
    // The input is 765546 bytes, about 23.4 blocks of 32 KiB, so progress reported along the way
    // gives far more than three calls.
    EXPECT_GT(progress.calls.size(), 3) << "progress only at start and end";

    const QByteArray archive = readFile(path("a.cab"));
    ASSERT_EQ(archive.left(4), QByteArray("MSCF"));
    // The cabinet header takes 36 bytes when it has no optional fields, and the first folder
    // record follows. Its compression type comes after a 4-byte offset and a 2-byte block count:
    // 36 + 4 + 2 = 42. The value 1 means MSZIP.
    EXPECT_EQ(quint8(archive[42]), 1) << "folder not MSZIP-compressed";
    EXPECT_LT(archive.size(), total);

    QByteArray out;
    ASSERT_EQ(runProgram("cabextract", {"-q", "-d", path("cx"), path("a.cab")}, &out), 0) << out.constData();
    for (const auto &f : files)
        EXPECT_EQ(readFile(path("cx/" + f.first)), f.second) << f.first.toStdString();
    // The comparison by name cannot notice an additional file in the output folder; the count can.
    EXPECT_EQ(folderListing(path("cx")).size(), files.size());

    // Our own reader agrees, also on the entry names and sizes.
    const auto entries = cab::list(path("a.cab"));
    ASSERT_TRUE(entries.ok()) << entries.error().toStdString();
    ASSERT_EQ(entries->size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(entries.value()[i].name, files[i].first);
        EXPECT_EQ(entries.value()[i].size, files[i].second.size());
    }
}

TEST_F(Cab, EntryNameCanDifferFromFileName)
{
    ASSERT_TRUE(writeFile(path("Velmora.mad"), "db"));
    // Each source is a pair of the path to read and the name to store. The two differ in case
    // alone here, and the comparison below is case-sensitive, so a name taken from the path would
    // fail.
    ASSERT_TRUE(cab::compress({{path("Velmora.mad"), "VELMORA.mad"}}, path("b.max")));
    const auto entries = cab::list(path("b.max"));
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->first().name, QStringLiteral("VELMORA.mad"));
}

TEST_F(Cab, ArchivesOfTheGcabToolUnpack)
{
    const QByteArray big = mixedContent(300000, 7);
    ASSERT_TRUE(writeFile(path("src/daten.mad"), big));
    ASSERT_TRUE(writeFile(path("src/notiz.txt"), "Notiz\r\n"));
    // The mode also goes into the file names: "-z" gives tool-z.cab and the folder out-z, the
    // empty mode gives tool.cab and out. The second round therefore cannot pass on files left by
    // the first.
    for (const QString &mode : {QStringLiteral("-z"), QString()}) {
        SCOPED_TRACE(mode.isEmpty() ? "uncompressed" : "MSZIP");
        // -c creates an archive and -n drops the folder part of the names, so the entries are
        // stored as daten.mad and notiz.txt.
        QStringList args{"-c", "-n"};
        if (!mode.isEmpty())
            args << mode;
        const QString archive = path("tool" + mode + ".cab");
        args << archive << path("src/daten.mad") << path("src/notiz.txt");
        QByteArray out;
        ASSERT_EQ(runProgram("gcab", args, &out), 0) << out.constData();

        const QString target = path("out" + mode);
        Recorder progress;
        const Status s = cab::extractAll(archive, target, progress.fn());
        ASSERT_TRUE(s) << s.error().toStdString();
        // Unpacking counts progress in bytes of the archive, whereas packing counts the bytes of
        // the input files.
        progress.expectWellFormed(QFileInfo(archive).size());
        EXPECT_EQ(readFile(target + "/daten.mad"), big);
        EXPECT_EQ(readFile(target + "/notiz.txt"), QByteArray("Notiz\r\n"));
        EXPECT_EQ(folderListing(target), (QStringList{"daten.mad", "notiz.txt"}));
    }
}

// The hash is taken block by block from the archive: entries after the first
// start inside the folder's data, stored and MSZIP blocks, other makers' archives.
TEST_F(Cab, EntryHashOfEveryEntryMatchesAndDamageIsFound)
{
    const QByteArray big = mixedContent(300000, 11), small = "Notiz\r\n";
    ASSERT_TRUE(writeFile(path("src/daten.mad"), big));
    ASSERT_TRUE(writeFile(path("src/notiz.txt"), small));
    const auto sha = [](const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); };
    ASSERT_TRUE(cab::compressFiles({path("src/daten.mad"), path("src/notiz.txt")}, path("ours.cab")));
    for (const QString &mode : {QStringLiteral("-z"), QString()}) {
        QStringList args{"-c", "-n"};
        if (!mode.isEmpty())
            args << mode;
        args << path("tool" + mode + ".cab") << path("src/daten.mad") << path("src/notiz.txt");
        ASSERT_EQ(runProgram("gcab", args), 0);
    }
    for (const QString &archive : {QStringLiteral("ours.cab"), QStringLiteral("tool-z.cab"), QStringLiteral("tool.cab")}) {
        SCOPED_TRACE(archive.toStdString());
        // Asked for in capitals although the entry is stored as daten.mad: the lookup must ignore
        // case.
        const auto first = cab::entrySha256(path(archive), "DATEN.MAD");
        // Packed in the given order, this entry starts at byte 300000 of the folder's data. Nine
        // blocks of 32768 bytes end at 294912, so it begins 5088 bytes into the tenth block, and
        // the reader has to skip to it.
        const auto second = cab::entrySha256(path(archive), "notiz.txt");
        ASSERT_TRUE(first.ok()) << first.error().toStdString();
        ASSERT_TRUE(second.ok()) << second.error().toStdString();
        EXPECT_EQ(first.value(), sha(big));
        EXPECT_EQ(second.value(), sha(small));
        const QByteArray good = readFile(path(archive));
        // One copy ends in the middle, the other keeps its length but has 40 bytes overwritten
        // there. The middle lies in the data of daten.mad, which makes up 300000 of the 300007
        // packed bytes.
        for (const QByteArray &bad : {good.left(good.size() / 2),
                                      patched(good, good.mid(good.size() / 2, 40), QByteArray(40, 'x'))}) {
            ASSERT_TRUE(writeFile(path("bad.cab"), bad));
            const auto h = cab::entrySha256(path("bad.cab"), "daten.mad");
            // Either an error or a different hash counts as noticing the damage. What must not
            // happen is that a damaged archive yields the hash of the intact file.
            EXPECT_TRUE(!h.ok() || h.value() != sha(big));
        }
    }
}

TEST_F(Cab, DamagedOrForeignArchiveLeavesTargetAsItWas)
{
    ASSERT_TRUE(writeFile(path("src/daten.mad"), mixedContent(200000, 9)));
    ASSERT_TRUE(cab::compressFiles({path("src/daten.mad")}, path("good.cab")));
    const QByteArray good = readFile(path("good.cab"));
    const QByteArray notCab = "Dies ist keine Sicherung.\r\n";

    struct Case { const char *name; QByteArray bytes; const char *message; };
    // The cases reach different stages of reading: a header that stops after 20 bytes, data that
    // ends too early by half or by one byte, a block with wrong content at full length, and files
    // that were no archive to begin with.
    const Case cases[] = {
        {"cut in the data", good.left(good.size() / 2), "beschädigt"},
        {"last byte missing", good.left(good.size() - 1), "beschädigt"},
        {"header only", good.left(20), "beschädigt"},
        {"data block garbled", patched(good, good.mid(good.size() - 300, 40), QByteArray(40, 'x')), "beschädigt"},
        {"text file", notCab, "kein CAB-Archiv"},
        {"empty file", QByteArray(), "beschädigt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        const QString target = parent.filePath("Daten");
        // The target already holds a file with the same name as the entry and one the archive does
        // not know. Both must survive, so unpacking may not clear or overwrite the target before
        // the whole archive has proved readable.
        ASSERT_TRUE(writeFile(target + "/daten.mad", "bisherige Daten"));
        ASSERT_TRUE(writeFile(target + "/andere.txt", "bleibt"));
        ASSERT_TRUE(writeFile(path("bad.cab"), c.bytes));

        const Status s = cab::extractAll(path("bad.cab"), target);
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.message))) << s.error().toStdString();
        EXPECT_EQ(readFile(target + "/daten.mad"), QByteArray("bisherige Daten"));
        EXPECT_EQ(folderListing(target), (QStringList{"andere.txt", "daten.mad"}));
        // The parent holds nothing but the target, so a working folder created beside it, hidden
        // or not, would appear in this listing.
        EXPECT_EQ(folderListing(parent.path()), QStringList{"Daten"}) << "staging folder left behind";
    }
    const Status missing = cab::extractAll(path("fehlt.cab"), path("x"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains("kann nicht gelesen werden"));
}

TEST_F(Cab, ABombIsRefusedBeforeAByteIsWritten)
{
    // 16 MiB of zeros packs into some kilobytes, as a bomb does; the bounds are scaled down to it.
    const qint64 unpacked = qint64(16) << 20;
    {
        // QFile::open() creates no folders, so src has to exist first.
        QDir().mkpath(path("src"));
        QFile zeros(path("src/NULLEN.mad"));
        // resize() sets the length without 16 MiB passing through the test. The enclosing block
        // closes the file before gcab reads it.
        ASSERT_TRUE(zeros.open(QIODevice::WriteOnly) && zeros.resize(unpacked));
    }
    const QString bomb = path("bomb.cab");
    QByteArray out;
    ASSERT_EQ(runProgram("gcab", {"-c", "-n", "-z", bomb, path("src/NULLEN.mad")}, &out), 0) << out.constData();
    // Checks the premise of the test: the archive must be below 167772 bytes, a hundredth of its
    // content, or it would not stand for a bomb.
    ASSERT_LT(QFileInfo(bomb).size(), unpacked / 100);

    const qint64 free = QStorageInfo(tmp.path()).bytesAvailable();
    struct Case { const char *name; cab::Limits limits; const char *message; };
    // The first bound is one byte too small, 16777215, which still rounds to 16,0 MB in the
    // message. In the second case the margin leaves free - (free - 16 MiB + 1 MiB) = 15 MiB for 16
    // MiB of content. The spare 1 MiB keeps the refusal stable if a little disk space becomes free
    // meanwhile.
    const Case cases[] = {
        {"above the bound of its kind", {unpacked - 1, 0}, "höchstens 16,0 MB vorgesehen"},
        {"more than the free space less the margin", {cab::kDatabaseBytes, free - unpacked + (1 << 20)}, "frei"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir outer;
        // Neither "a" nor "Ziel" exists yet, so even a folder created ahead of the check would
        // show in the tree listing.
        const Status s = cab::extractAll(bomb, outer.filePath("a/Ziel"), {}, c.limits);
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().startsWith("Das Archiv \"" + QDir::toNativeSeparators(bomb) + "\" wird nicht entpackt"))
            << s.error().toStdString();
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.message))) << s.error().toStdString();
        EXPECT_EQ(treeListing(outer.path()), QStringList()) << "refused archive wrote something";
    }
    // Within both the archive unpacks.
    const Status s = cab::extractAll(bomb, path("ok"), {}, {unpacked, 0});
    // The content is exactly as large as the bound, so the bound itself is still allowed.
    ASSERT_TRUE(s) << s.error().toStdString();
    EXPECT_EQ(QFileInfo(path("ok/NULLEN.mad")).size(), unpacked);
}

TEST_F(Cab, EntriesNamingPathsAreRefused)
{
    // The name has seven characters, like each replacement below, so patching shifts nothing in
    // the header.
    ASSERT_TRUE(writeFile(path("ABCDEFG"), "evil"));
    ASSERT_TRUE(cab::compressFiles({path("ABCDEFG")}, path("plain.cab")));
    const QByteArray plain = readFile(path("plain.cab"));
    // Names patched in the header; the data checksums do not cover names.
    for (const QByteArray &name : {QByteArray("..\\..\\x"), QByteArray("sub\\xyz"), QByteArray("../../x"),
                                   QByteArray("..\0DEFG", 7)}) {
        SCOPED_TRACE(name.constData());
        // In the last name a zero byte follows the two dots. Entry names end at the first zero, so
        // a reader sees "..", and the length 7 has to be given because QByteArray would otherwise
        // stop there too.
        ASSERT_TRUE(writeFile(path("evil.cab"), patched(plain, "ABCDEFG", name)));
        QTemporaryDir outer;
        // Two levels below `outer`, so "..\\..\\x" taken from the target would land in outer/a.
        // The tree listing covers that place.
        const QString target = outer.filePath("a/b/Ziel");
        const Status s = cab::extractAll(path("evil.cab"), target);
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().contains("unzulässigen Dateinamen")) << s.error().toStdString();
        EXPECT_FALSE(cab::list(path("evil.cab")).ok());
        EXPECT_EQ(treeListing(outer.path()), QStringList()) << "refused archive wrote something";
    }
}

TEST_F(Cab, PackingFailureKeepsAnExistingArchive)
{
    ASSERT_TRUE(writeFile(path("alt.cab"), "altes Archiv"));
    ASSERT_TRUE(writeFile(path("ok.txt"), "ok"));
    struct Case { const char *name; QList<cab::Source> sources; const char *message; };
    // The first case puts a readable file ahead of the missing one, so packing may already have
    // begun when it fails. The old archive must survive that too.
    const Case cases[] = {
        {"missing input", {{path("ok.txt"), {}}, {path("fehlt.txt"), {}}}, "kann nicht gelesen werden"},
        {"entry name with a path", {{path("ok.txt"), "a\\b.txt"}}, "kein zulässiger Dateiname"},
        {"folder as input", {{tmp.path(), {}}}, "kann nicht gelesen werden"},
        {"nothing to pack", {}, "keine Dateien"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Status s = cab::compress(c.sources, path("alt.cab"));
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.message))) << s.error().toStdString();
        EXPECT_EQ(readFile(path("alt.cab")), QByteArray("altes Archiv"));
    }
    // Packing does not create the missing folders of its target; it fails instead.
    EXPECT_FALSE(cab::compressFiles({path("ok.txt")}, path("kein/Ordner/x.cab")));
    // A successful run replaces the archive and leaves no temporary file.
    ASSERT_TRUE(cab::compressFiles({path("ok.txt")}, path("alt.cab")));
    EXPECT_EQ(readFile(path("alt.cab")).left(4), QByteArray("MSCF"));
    for (const QString &f : folderListing(tmp.path()))
        EXPECT_FALSE(f.startsWith('.')) << f.toStdString();
}

TEST(CabNames, BareNames)
{
    // Dots are refused only when they are the whole name, so "..x" and "x.." pass.
    for (const char *ok : {"VELMORA.mad", "a b.txt", "Grüße", "..x", "x.."})
        EXPECT_TRUE(cab::isBareName(QString::fromUtf8(ok))) << ok;
    // Both separators are refused on whatever platform this runs, since an archive may come from a
    // system that uses the other one.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "/x", "\\x"})
        EXPECT_FALSE(cab::isBareName(QString::fromUtf8(bad))) << bad;
}
