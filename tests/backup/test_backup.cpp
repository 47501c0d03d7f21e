/*
 * Runs the backup functions on real SQLite files and CAB archives in temporary folders: writing
 * and reading back an archive, restoring, compacting, repairing and making the safety copy. The
 * fixture gives each of its tests a fresh register of 300 players in Daten/ and an empty Ziel/.
 * Results are mostly compared byte for byte and folders by their listing, so a forgotten working
 * file fails a test just as changed content does. Failures are provoked by spoiling the written
 * file through a callback, by handing prepared archives to restore, and by limiting file sizes or
 * filling a small disk. The programs cabextract and gcab must be installed.
 */
#include "backup/Backup.h"
#include "core/TDM.h"
#include "support/SmallDisk.h"
#include "support/TestHome.h"
#include "BackupFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>
#include <csignal>

#include <gtest/gtest.h>

using namespace vm;
using vm::test::makeRegister;
using vm::test::readFile;
using vm::test::runProgram;
using vm::test::scalar;
using vm::test::writeFile;

namespace {

const QDate kDay(2016, 8, 10);

// Hidden entries are included so that a leftover whose name starts with a dot shows up. Sorting by
// name gives the comparisons a fixed order.
QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A database that opens as the program opens it (quick check included).
bool opensCleanly(const QString &file)
{
    QSqlDatabase db;
    const bool ok = openSqlite(db, QStringLiteral("backup_check"), file).ok();
    // Qt wants no QSqlDatabase object to refer to a connection that is being removed. Dropping the
    // handle first lets the next call use the same name again.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("backup_check"));
    return ok;
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    // The limit holds for the whole process and for each file by itself, not for their sum. Keep
    // the object in a narrow block, so that only the call under test runs under it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the tested code has to handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        // Only the soft limit goes down. A process without special rights can raise it again up to
        // the hard limit, which the destructor relies on.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        // The limit goes up before the old handler returns; the other way round, a write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

// The folder and all it holds vanish with the fixture, so no test sees another's files. data() and
// target() end in a slash because the tests append file names to them directly.
class Backup : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString data() const { return tmp.filePath("Daten/"); }
    QString db() const { return data() + "Velmora.mad"; }
    QString target() const { return tmp.filePath("Ziel/"); }
    void SetUp() override
    {
        // SQLite creates a missing database file but not a missing folder, so this has to come
        // before makeRegister.
        QDir().mkpath(data());
        QDir().mkpath(target());
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely
        // on the register being there.
        ASSERT_TRUE(makeRegister(db(), 300));
    }
};

} // namespace

TEST(BackupRules, NamesAndFolders)
{
    EXPECT_EQ(backup::archiveName(kDay), QStringLiteral("2016-08-10-VELMORA.max"));
    EXPECT_EQ(backup::archiveName(QDate(2012, 3, 1)), QStringLiteral("2012-03-01-VELMORA.max"));

    QTemporaryDir tmp;
    const QString stick = tmp.filePath("Stick");
    QDir().mkpath(stick);
    const QString fallback = tmp.filePath("Sicherung/");
    struct Case { QString remembered; QString expected; };
    // A remembered folder counts only while it exists, and it comes back with one slash at its end
    // whether or not it was stored with one. Empty and blank entries give the fallback, which is
    // returned although it has not been created here.
    const Case cases[] = {
        {stick + "/", stick + "/"},
        {stick, stick + "/"},
        {tmp.filePath("abgezogen/"), fallback}, // a removed USB stick
        {QString(), fallback},
        {"   ", fallback},
    };
    for (const Case &c : cases)
        EXPECT_EQ(backup::initialTarget(c.remembered, fallback), c.expected) << c.remembered.toStdString();

    // The ending is compared without regard to case and must be the last part of the name, dot
    // included: "max" alone and "a.max.txt" are refused.
    for (const char *yes : {"a/2016-08-10-VELMORA.max", "b.MAX", "c.Max"})
        EXPECT_TRUE(backup::isArchiveName(yes)) << yes;
    for (const char *no : {"a.mad", "a.max.txt", "max", "a.maxi", ""})
        EXPECT_FALSE(backup::isArchiveName(no)) << no;

    // The number is written without grouping marks, whatever its length.
    EXPECT_EQ(backup::bytesText(0), QStringLiteral("0 Bytes"));
    EXPECT_EQ(backup::bytesText(1234567), QStringLiteral("1234567 Bytes"));
}

TEST(BackupRules, SameFileSystemComparesDevices)
{
    QTemporaryDir a;
    QTemporaryDir b;
    EXPECT_TRUE(backup::sameFileSystem(a.path(), b.path()));
    // The target may not exist yet. Here three levels are missing below a, and the answer must
    // still be that of the disk they would be created on.
    EXPECT_TRUE(backup::sameFileSystem(a.path(), a.filePath("noch/nicht/da")));
    // On Linux /proc is a file system of its own, so it never shares a device with a temporary
    // folder.
    EXPECT_FALSE(backup::sameFileSystem(a.path(), "/proc"));
}

TEST_F(Backup, ArchiveUnpacksWithCabextractToTheDatabase)
{
    QList<qint64> seen;
    // Progress counts bytes of the database, not of the smaller archive: the total equals the
    // database size at each call, and the last step reaches it.
    const auto archive = backup::writeBackup(db(), target(), kDay, [&](qint64 d, qint64 t) {
        EXPECT_EQ(t, QFileInfo(db()).size());
        seen << d;
    });
    ASSERT_TRUE(archive.ok()) << archive.error().toStdString();
    EXPECT_EQ(archive.value(), target() + "2016-08-10-VELMORA.max");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QFileInfo(db()).size());

    // Unpacking with a foreign tool shows that the archive follows the CAB format, and not merely
    // that the program can read what it wrote itself.
    QByteArray out;
    ASSERT_EQ(runProgram("cabextract", {"-q", "-d", tmp.filePath("cx"), archive.value()}, &out), 0) << out.constData();
    // The entry is called VELMORA.mad although the packed file is Velmora.mad; its name does not
    // follow the source.
    EXPECT_EQ(listing(tmp.filePath("cx")), QStringList{"VELMORA.mad"});
    EXPECT_EQ(readFile(tmp.filePath("cx/VELMORA.mad")), readFile(db()));
    EXPECT_EQ(listing(target()), QStringList{"2016-08-10-VELMORA.max"});
    EXPECT_EQ(listing(data()), QStringList{"Velmora.mad"}) << "check left files beside the database";
}

TEST_F(Backup, CorruptedWriteIsCaughtByTheReadBack)
{
    // This becomes an intact archive with a valid register in it, so only a comparison with the
    // source database can tell that it is the wrong one.
    ASSERT_TRUE(makeRegister(tmp.filePath("andere.mad"), 10, "Anderer Verein"));
    ASSERT_TRUE(cab::compress({{tmp.filePath("andere.mad"), "VELMORA.mad"}}, tmp.filePath("andere.max")));
    const QByteArray otherArchive = readFile(tmp.filePath("andere.max"));

    struct Case { const char *name; std::function<QByteArray(QByteArray)> spoil; };
    // XOR with a value other than zero is sure to change the byte. Besides damaged data, the cases
    // cover a file that ends too early and one with nothing in it.
    const Case cases[] = {
        {"byte flipped in the data", [](QByteArray b) { b[b.size() - 100] = char(b[b.size() - 100] ^ 0x5A); return b; }},
        {"cut short", [](QByteArray b) { return b.left(b.size() - 10); }},
        {"another database packed", [&](QByteArray) { return otherArchive; }},
        {"emptied", [](QByteArray) { return QByteArray(); }},
    };
    // The day's earlier archive survives a spoiled second one.
    const auto first = backup::writeBackup(db(), target(), kDay);
    ASSERT_TRUE(first.ok());
    const QByteArray firstBytes = readFile(first.value());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is called with the path of the file just written, before it is read
        // back, so the spoiling plays the part of a faulty write.
        const auto r = backup::writeBackup(db(), target(), kDay, {}, [&](const QString &written) {
            ASSERT_TRUE(writeFile(written, c.spoil(readFile(written))));
        });
        ASSERT_FALSE(r.ok());
        // Both backups share a day and thus a name, so the message has to name the path of the
        // first archive even though the spoiled data lay in a working file.
        EXPECT_TRUE(r.error().startsWith("Die Prüfung der Sicherungsdatei \"" + first.value() + "\" ist fehlgeschlagen"))
            << r.error().toStdString();
        EXPECT_FALSE(r.error().contains(".neu")) << "an internal file name is shown";
        // Two things must hold after the failure: the rejected file is gone, and the earlier
        // archive still has its old bytes.
        EXPECT_EQ(listing(target()), QStringList{"2016-08-10-VELMORA.max"});
        EXPECT_EQ(readFile(first.value()), firstBytes);
    }
}

TEST_F(Backup, TwoBackupsOnOneDayGiveOneArchive)
{
    ASSERT_TRUE(backup::writeBackup(db(), target(), kDay).ok());
    // The club name changes between the two backups, so the restored content tells which of them
    // the single archive holds.
    ASSERT_TRUE(vm::test::withDatabase(db(), [](QSqlDatabase &d) {
        return vm::test::exec(d, "UPDATE Lizenz SET Verein = 'Zweite Sicherung'");
    }));
    ASSERT_TRUE(backup::writeBackup(db(), target(), kDay).ok());
    EXPECT_EQ(listing(target()), QStringList{"2016-08-10-VELMORA.max"});
    QDir().mkpath(tmp.filePath("zweiter/Daten"));
    // Here restore writes to a folder that has no database yet, so it must also work with nothing
    // to set aside.
    ASSERT_TRUE(backup::restore(target() + "2016-08-10-VELMORA.max", tmp.filePath("zweiter/Daten/Velmora.mad")));
    EXPECT_EQ(scalar(tmp.filePath("zweiter/Daten/Velmora.mad"), "SELECT Verein FROM Lizenz").toString(),
              QStringLiteral("Zweite Sicherung"));
}

TEST_F(Backup, RestoresOnASecondProgramFolderAndKeepsThePrevious)
{
    const auto archive = backup::writeBackup(db(), target(), kDay);
    ASSERT_TRUE(archive.ok());

    QTemporaryDir second;
    const QString otherDb = second.filePath("Daten/Velmora.mad");
    QDir().mkpath(second.filePath("Daten"));
    ASSERT_TRUE(makeRegister(otherDb, 5, "Bisheriger Verein"));
    // These bytes are expected in VELMORA.bak afterwards, since restore sets aside the database it
    // replaces.
    const QByteArray before = readFile(otherDb);
    // A VELMORA.bak is already there, so restore must replace it rather than stop at the existing
    // name.
    ASSERT_TRUE(writeFile(second.filePath("Daten/VELMORA.bak"), "uralt"));

    QList<qint64> seen;
    const Status s = backup::restore(archive.value(), otherDb, [&](qint64 d, qint64) { seen << d; });
    ASSERT_TRUE(s) << s.error().toStdString();
    EXPECT_EQ(readFile(otherDb), readFile(db()));
    EXPECT_EQ(readFile(second.filePath("Daten/VELMORA.bak")), before);
    EXPECT_TRUE(opensCleanly(otherDb));
    // Restoring counts its progress in bytes of the archive, whereas writing a backup counts those
    // of the database.
    EXPECT_EQ(seen.last(), QFileInfo(archive.value()).size());
    EXPECT_EQ(listing(second.filePath("Daten")), (QStringList{"VELMORA.bak", "Velmora.mad"}));
}

// An archive holds the note of the backup before it; after restoring it the
// register still names the newest backup it knew of.
TEST_F(Backup, RestoreKeepsTheNoteOfTheNewestBackup)
{
    // The table that makeRegister creates lacks these two columns, so the test adds them before a
    // note is stored.
    ASSERT_TRUE(vm::test::withDatabase(db(), [](QSqlDatabase &d) {
        return vm::test::exec(d, "ALTER TABLE Lizenz ADD COLUMN LetzteSicherung TEXT")
            && vm::test::exec(d, "ALTER TABLE Lizenz ADD COLUMN LetzteSicherungDatei TEXT");
    }));
    const QDateTime earlier(kDay.addDays(-30), QTime(18, 0));
    ASSERT_TRUE(backup::storeLastBackup(db(), "/stick/ältere-VELMORA.max", earlier));
    // Packed between the two notes, so the database inside the archive knows only the one from 30
    // days earlier.
    const auto archive = backup::writeBackup(db(), target(), kDay);
    ASSERT_TRUE(archive.ok());
    const QDateTime made(kDay, QTime(20, 15));
    ASSERT_TRUE(backup::storeLastBackup(db(), archive.value(), made));

    // The restored file brings the old note with it. For the newer one to survive, restore must
    // take it over from the database being replaced.
    ASSERT_TRUE(backup::restore(archive.value(), db()));
    // In SQL, joining with NULL gives NULL, so if either column were empty the whole text would be
    // empty and the comparison would fail.
    EXPECT_EQ(scalar(db(), "SELECT LetzteSicherung || ' ' || LetzteSicherungDatei FROM Lizenz").toString(),
              made.toString(Qt::ISODate) + " " + archive.value());
    EXPECT_TRUE(opensCleanly(db()));
}

TEST_F(Backup, ArchivesOfTheGcabToolRestore)
{
    // Earlier installations wrote the same form; the entry's case does not matter.
    for (const QString &entry : {QStringLiteral("VELMORA.mad"), QStringLiteral("velmora.MAD")}) {
        SCOPED_TRACE(entry.toStdString());
        QTemporaryDir src;
        ASSERT_TRUE(QFile::copy(db(), src.filePath(entry)));
        const QString archive = src.filePath("alt.max");
        QByteArray out;
        // -c creates the archive, -z compresses it, and -n leaves the folder out of the entry's
        // name, which restore has to find whatever its case.
        ASSERT_EQ(runProgram("gcab", {"-c", "-z", "-n", archive, src.filePath(entry)}, &out), 0) << out.constData();

        QTemporaryDir home;
        const QString target = home.filePath("Daten/Velmora.mad");
        QDir().mkpath(home.filePath("Daten"));
        // A register with a single player is in place, so equality with the 300-player source
        // proves that it was replaced.
        ASSERT_TRUE(makeRegister(target, 1));
        const Status s = backup::restore(archive, target);
        ASSERT_TRUE(s) << s.error().toStdString();
        EXPECT_EQ(readFile(target), readFile(db()));
    }
}

TEST_F(Backup, FailedRestoreKeepsTheDatabaseInPlace)
{
    const auto good = backup::writeBackup(db(), target(), kDay);
    ASSERT_TRUE(good.ok());
    const QByteArray goodBytes = readFile(good.value());
    ASSERT_TRUE(writeFile(tmp.filePath("fremd.txt"), "kein Datenbankinhalt"));
    // compressFiles takes the entry's name from the file, so this archive is valid but holds no
    // VELMORA.mad. The next line packs the same text under the right name, which leaves only the
    // content wrong.
    ASSERT_TRUE(cab::compressFiles({tmp.filePath("fremd.txt")}, tmp.filePath("ohne.max")));
    ASSERT_TRUE(cab::compress({{tmp.filePath("fremd.txt"), "VELMORA.mad"}}, tmp.filePath("keinedb.max")));
    // The eleven letters keep a place in the archive for the path put in below. That path is
    // eleven characters long too, so all offsets in the archive still fit.
    ASSERT_TRUE(writeFile(tmp.filePath("ABCDEFGHIJK"), readFile(db())));
    ASSERT_TRUE(cab::compressFiles({tmp.filePath("ABCDEFGHIJK")}, tmp.filePath("pfad.max")));
    QByteArray withPath = readFile(tmp.filePath("pfad.max"));
    withPath.replace(withPath.indexOf("ABCDEFGHIJK"), 11, "..\\..\\x.mad");

    // An empty entry, and a whole database whose size field says 0 or 1 byte.
    ASSERT_TRUE(writeFile(tmp.filePath("leer/VELMORA.mad"), QByteArray()));
    ASSERT_TRUE(cab::compressFiles({tmp.filePath("leer/VELMORA.mad")}, tmp.filePath("leer.max")));
    // Changes only the stated length of the first file and works on a copy, so goodBytes stays
    // intact. The packed data is still complete and contradicts the size field.
    auto withSizeField = [&](quint32 size) {
        QByteArray b = goodBytes;
        // The header holds, at byte 16, the offset of the first file entry, and that entry begins
        // with the unpacked size. Both are four bytes, lowest first, which is why they are
        // converted explicitly.
        const quint32 files = qFromLittleEndian<quint32>(b.constData() + 16); // CFHEADER.coffFiles
        qToLittleEndian<quint32>(size, b.data() + files);                      // CFFILE.cbFile
        return b;
    };
    // A database of another program, and one without the club record.
    ASSERT_TRUE(vm::test::withDatabase(tmp.filePath("fremd.mad"), [](QSqlDatabase &d) {
        // A valid SQLite file, so a test for the file format alone would let it pass; restore has
        // to look for the register's tables.
        return vm::test::exec(d, "CREATE TABLE Kunden (Nr INTEGER, Name TEXT)")
            && vm::test::exec(d, "INSERT INTO Kunden VALUES (1, 'Meier')");
    }));
    ASSERT_TRUE(cab::compress({{tmp.filePath("fremd.mad"), "VELMORA.mad"}}, tmp.filePath("fremd.max")));
    ASSERT_TRUE(makeRegister(tmp.filePath("ohnelizenz.mad"), 20));
    // The player table stays, so finding one of the register's tables is not enough either.
    ASSERT_TRUE(vm::test::withDatabase(tmp.filePath("ohnelizenz.mad"),
                                       [](QSqlDatabase &d) { return vm::test::exec(d, "DROP TABLE Lizenz"); }));
    ASSERT_TRUE(cab::compress({{tmp.filePath("ohnelizenz.mad"), "VELMORA.mad"}}, tmp.filePath("ohnelizenz.max")));

    // message is a part of the expected text, so a case passes only if restore fails for the
    // intended reason and not merely somehow.
    struct Case { const char *name; QByteArray archive; const char *message; };
    // A size field of 0 must give the same message as an entry that really is empty, while a size
    // of 1 must be refused as no database of this program.
    const Case cases[] = {
        {"truncated", goodBytes.left(goodBytes.size() * 2 / 3), "beschädigt"},
        {"without the database", readFile(tmp.filePath("ohne.max")), "keine Datenbank"},
        {"database entry is no database", readFile(tmp.filePath("keinedb.max")), "keine gültige Datenbank"},
        {"entry names a path", withPath, "unzulässigen Dateinamen"},
        {"not an archive", "Hallo", "kein CAB-Archiv"},
        {"empty database entry", readFile(tmp.filePath("leer.max")), "Die Datenbank ist leer."},
        {"size field says 0 bytes", withSizeField(0), "Die Datenbank ist leer."},
        {"size field says 1 byte", withSizeField(1), "keine gültige Datenbank dieses Programms"},
        {"database of another program", readFile(tmp.filePath("fremd.max")), "Tabellen des Registers"},
        {"register without the club record", readFile(tmp.filePath("ohnelizenz.max")), "Tabellen des Registers"},
    };
    const QByteArray original = readFile(db());
    // Plain text that no restore would produce, so finding it unchanged shows that a failed
    // attempt leaves the previous copy alone as well.
    ASSERT_TRUE(writeFile(data() + "VELMORA.bak", "vorige Sicherung"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(tmp.filePath("kaputt.max"), c.archive));
        const Status s = backup::restore(tmp.filePath("kaputt.max"), db());
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.message))) << s.error().toStdString();
        EXPECT_EQ(readFile(db()), original);
        EXPECT_EQ(readFile(data() + "VELMORA.bak"), QByteArray("vorige Sicherung"));
        EXPECT_EQ(listing(data()), (QStringList{"VELMORA.bak", "Velmora.mad"}));
        // Two levels up from a folder inside Daten/ is tmp, so this is where the entry with the
        // path would land if its name were followed.
        EXPECT_FALSE(QFile::exists(tmp.filePath("x.mad")));
    }
    EXPECT_TRUE(opensCleanly(db()));
}

TEST_F(Backup, DiskFullDuringRestoreKeepsTheDatabase)
{
    ASSERT_TRUE(makeRegister(tmp.filePath("gross.mad"), 20000));
    // 2 << 20 is 2 MiB, twice the limit set below, so unpacking is certain to hit the limit
    // partway.
    ASSERT_GT(QFileInfo(tmp.filePath("gross.mad")).size(), 2 << 20);
    ASSERT_TRUE(cab::compress({{tmp.filePath("gross.mad"), "VELMORA.mad"}}, tmp.filePath("gross.max")));
    const QByteArray original = readFile(db());
    Status s;
    {
        // The archive is built before and the files are compared after this block, so only restore
        // runs under the limit of 1 MiB.
        FileSizeLimit full(1 << 20);
        s = backup::restore(tmp.filePath("gross.max"), db());
    }
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.error().contains("kann nicht entpackt werden")) << s.error().toStdString();
    // Unpacking fails before the database is touched, so the old one keeps its bytes, and the
    // half-written file must be gone from the folder.
    EXPECT_EQ(readFile(db()), original);
    EXPECT_EQ(listing(data()), QStringList{"Velmora.mad"});
    EXPECT_TRUE(opensCleanly(db()));
}

TEST_F(Backup, ReadBackCheckNeedsNoSecondCopyOnDisk)
{
    // A disk with room for the archive but not for another copy of the database.
    QFile::remove(db());
    // makeRegister creates the player table without IF NOT EXISTS, so it would fail on the
    // register from SetUp if that were not removed first.
    ASSERT_TRUE(makeRegister(db(), 20000));
    ASSERT_TRUE(cab::compress({{db(), "VELMORA.mad"}}, tmp.filePath("probe.max")));
    const qint64 archiveSize = QFileInfo(tmp.filePath("probe.max")).size();
    const qint64 dbSize = QFileInfo(db()).size();
    // Makes sure the limit separates the two sizes. With a database of 4,000,000 bytes and an
    // archive of 1,000,000, files may reach 1,004,096 bytes: enough for the archive, far too
    // little for a copy of the database.
    ASSERT_LT(archiveSize * 2, dbSize);
    // The result has to outlive the block with the limit. It starts as a failure, so only
    // writeBackup can turn it into a success.
    Result<QString> written = Result<QString>::failure(QString());
    {
        FileSizeLimit full(rlim_t(archiveSize + 4096));
        written = backup::writeBackup(db(), target(), kDay);
    }
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    // Checks the archive once more without the limit, so the success reported above does not rest
    // on a check that was cut short.
    EXPECT_TRUE(backup::verifyBackup(written.value(), db()));
    EXPECT_EQ(listing(data()), QStringList{"Velmora.mad"});

    // No room even for the archive: a German message without internal names, nothing left behind.
    QDir().mkpath(tmp.filePath("Ziel2"));
    Result<QString> failed = Result<QString>::failure(QString());
    {
        // Half the archive's size lets writing begin and then fail partway, which leaves a partial
        // file to be removed.
        FileSizeLimit full(rlim_t(archiveSize / 2));
        // The next day gives another archive name, 2016-08-11, which the message must show in
        // full.
        failed = backup::writeBackup(db(), tmp.filePath("Ziel2"), kDay.addDays(1));
    }
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().startsWith("Die Sicherungsdatei \"" + tmp.filePath("Ziel2/2016-08-11-VELMORA.max")
                                          + "\" kann nicht geschrieben werden.")) << failed.error().toStdString();
    // The English texts are those of the operating system; the user is to see neither them nor the
    // ending of the working file.
    for (const char *internal : {".neu", "File too large", "No space", "Error"})
        EXPECT_FALSE(failed.error().contains(internal)) << internal;
    EXPECT_TRUE(listing(tmp.filePath("Ziel2")).isEmpty());
}

TEST_F(Backup, RestoreKeepsAGoodPreviousAgainstAnEmptyCurrentFile)
{
    const auto archive = backup::writeBackup(db(), target(), kDay);
    ASSERT_TRUE(archive.ok());
    ASSERT_TRUE(makeRegister(data() + "VELMORA.bak", 40, "Letzte gute Kopie"));
    const QByteArray goodPrevious = readFile(data() + "VELMORA.bak");
    const QByteArray restored = readFile(db());
    ASSERT_TRUE(writeFile(db(), QByteArray())); // what a faulty earlier restore left in place
    // The current file is empty and not worth setting aside. Moved to VELMORA.bak, it would push
    // out the only good earlier copy.
    ASSERT_TRUE(backup::restore(archive.value(), db()));
    EXPECT_EQ(readFile(db()), restored);
    EXPECT_EQ(readFile(data() + "VELMORA.bak"), goodPrevious);

    // A good current database becomes VELMORA.bak once the new one has been checked.
    ASSERT_TRUE(backup::restore(archive.value(), db()));
    EXPECT_EQ(readFile(data() + "VELMORA.bak"), restored);
    EXPECT_EQ(listing(data()), (QStringList{"VELMORA.bak", "Velmora.mad"}));
}

TEST_F(Backup, CompactionGainsNothingOnACompactDatabase)
{
    // The first run brings the file down to its smallest size, so the second measures what
    // compacting gains when nothing is left to gain.
    ASSERT_TRUE(backup::compact(db()));
    const qint64 compactSize = backup::fileSize(db());
    ASSERT_TRUE(backup::compact(db()));
    EXPECT_EQ(compactSize - backup::fileSize(db()), 0);

    ASSERT_TRUE(vm::test::withDatabase(db(), [](QSqlDatabase &d) {
        // SQLite keeps the pages of deleted rows in the file for later use, so removing 280 of the
        // 300 players does not by itself make it smaller.
        return vm::test::exec(d, "DELETE FROM Spieler WHERE LfdNr > 20");
    }));
    const qint64 withGaps = backup::fileSize(db());
    ASSERT_TRUE(backup::compact(db()));
    EXPECT_LT(backup::fileSize(db()), withGaps);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM Spieler").toInt(), 20);
    // Opening a missing file with SQLite normally creates it. compact has to report failure and
    // must not leave an empty database behind.
    EXPECT_FALSE(backup::compact(tmp.filePath("fehlt.mad")));
    EXPECT_FALSE(QFile::exists(tmp.filePath("fehlt.mad")));
}

TEST_F(Backup, RepairRecoversTheReadableRows)
{
    const int players = 2000;
    QFile::remove(db());
    ASSERT_TRUE(makeRegister(db(), players));
    ASSERT_TRUE(vm::test::withDatabase(db(), [](QSqlDatabase &d) {
        return vm::test::exec(d, "DELETE FROM Spieler WHERE LfdNr = 2000"); // the counter stays at 2000
    }));

    // Garble the table page that holds player 1000 (the index holds the name too, not the date).
    QByteArray bytes = readFile(db());
    // Finds the row in the table by its neighbouring fields. For i = 1000: 1000 % 97 = 30 gives
    // "Anna 30", and 60 + 1000 % 40 = 60, 1 + 1000 % 9 = 2 and 1000 % 10 = 0 give 1960-02-10.
    const int at = bytes.indexOf(QStringLiteral("Müller-1000Anna 301960-02-10").toUtf8());
    // Beyond the first page, which holds the file header and the schema. Damage there would spoil
    // the whole database instead of some players.
    ASSERT_GT(at, 4096);
    // Counted from 0, with pages of 4096 bytes: offset 10000 lies in page 2, which starts at 8192.
    // The filling is computed, not random, so each run has the same damage.
    const int page = at / 4096;
    for (int i = 0; i < 4096; ++i)
        bytes[page * 4096 + i] = char((i * 7919 + 13) & 0xFF);
    ASSERT_TRUE(writeFile(db(), bytes));
    // Confirms that SQLite notices the damage; otherwise the repair below would prove nothing.
    ASSERT_NE(scalar(db(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));

    const Status s = backup::repair(db());
    ASSERT_TRUE(s) << s.error().toStdString();
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const int recovered = scalar(db(), "SELECT COUNT(*) FROM Spieler").toInt();
    // 1999 rows were left after the deletion, and the overwritten page held some of them, so fewer
    // must come back.
    EXPECT_LT(recovered, players - 1);
    // A row near player 1000 carries about 149 bytes of text, so a page holds 27 at most. The
    // allowance of 60 covers one lost page but not three.
    EXPECT_GE(recovered, players - 1 - 60) << "more than the damaged page was lost";
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM Spieler WHERE LfdNr = 1999").toInt(), 1) << "rows after the damage";
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM Spieler WHERE LfdNr = 1000").toInt(), 0);
    EXPECT_EQ(scalar(db(), "SELECT Verein FROM Lizenz").toString(), QStringLiteral("TV Musterstadt"));
    // A bare copy of the rows would lose the version, the counter and the index. The counter must
    // still be 2000 although the highest remaining number is 1999, or a number once used would be
    // given out again.
    EXPECT_EQ(scalar(db(), "PRAGMA user_version").toInt(), 7);
    EXPECT_EQ(scalar(db(), "SELECT seq FROM sqlite_sequence WHERE name = 'Spieler'").toInt(), 2000);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'IdxName'").toInt(), 1);
    EXPECT_TRUE(opensCleanly(db()));
    EXPECT_EQ(listing(data()), QStringList{"Velmora.mad"});
}

TEST_F(Backup, RepairOfAnIntactOrHopelessFile)
{
    // Intact: only compacted, every row stays.
    ASSERT_TRUE(backup::repair(db()));
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM Spieler").toInt(), 300);

    // Refused, the file stays as it was: not a database at all, and a database
    // whose register tables cannot be read at any rowid (once repaired "ok" into an empty register).
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        {"junk", QByteArray(20000, 'x')},
        {"unreadable register",
         readFile(TEST_DATA_DIR "/fuzz/backup_database/register_unreadable_rowid_steps_overflow.mad")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An input that could not be read would be empty and would test something other than the
        // damage meant here.
        ASSERT_FALSE(c.bytes.isEmpty());
        ASSERT_TRUE(writeFile(db(), c.bytes));
        const Status s = backup::repair(db());
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().contains("nicht repariert werden")) << s.error().toStdString();
        // Repair must not replace the file until it has something better, so a refusal leaves even
        // the junk byte for byte as it was.
        EXPECT_EQ(readFile(db()), c.bytes);
        EXPECT_EQ(listing(data()), QStringList{"Velmora.mad"});
    }
}

TEST_F(Backup, TargetFolderIsStoredInTheClubRecord)
{
    ASSERT_TRUE(backup::storeTargetFolder(db(), "/media/stick/Sicherung/"));
    EXPECT_EQ(scalar(db(), "SELECT Datensicherung FROM Lizenz").toString(), QStringLiteral("/media/stick/Sicherung/"));
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM Lizenz").toInt(), 1);

    // Without a row an UPDATE changes nothing, so storing the folder must add the club record
    // itself.
    ASSERT_TRUE(vm::test::withDatabase(db(), [](QSqlDatabase &d) { return vm::test::exec(d, "DELETE FROM Lizenz"); }));
    // The quote would end the string if the path were pasted into the SQL text. Reading back
    // exactly the same path shows that it is handled as a value.
    ASSERT_TRUE(backup::storeTargetFolder(db(), "/x/'; DROP TABLE Lizenz; --/"));
    EXPECT_EQ(scalar(db(), "SELECT Datensicherung FROM Lizenz").toString(), QStringLiteral("/x/'; DROP TABLE Lizenz; --/"));
}

TEST(BackupMail, SupportAddressAndText)
{
    // Kept so that the end of the test can put it back; the environment belongs to the whole
    // process and later tests would see the change.
    const QByteArray previous = qgetenv("VELMORA_SUPPORT_MAIL");
    qunsetenv("VELMORA_SUPPORT_MAIL");
    // Read while the variable is unset, so this is the address used when nothing is configured.
    const QString builtIn = backup::supportMailAddress();
    EXPECT_TRUE(builtIn.contains('@'));
    qputenv("VELMORA_SUPPORT_MAIL", "hilfe@example.org");
    const MailMessage m = backup::supportMail("/s/2016-08-10-VELMORA.max");
    EXPECT_EQ(m.toAddress, QStringLiteral("hilfe@example.org"));
    EXPECT_EQ(m.subject, QStringLiteral("VELMORA für Korbball - Daten"));
    EXPECT_EQ(m.body, QStringLiteral("Bitte fügen Sie hier eine möglichst ausführliche Beschreibung des Problems an!"));
    EXPECT_EQ(m.attachment, QStringLiteral("/s/2016-08-10-VELMORA.max"));
    // A null array means the variable was not set, an empty one that it was set to nothing, so the
    // two are restored differently.
    if (previous.isNull())
        qunsetenv("VELMORA_SUPPORT_MAIL");
    else
        qputenv("VELMORA_SUPPORT_MAIL", previous);
}

TEST(BackupFullDisk, SafetyCopyArchiveAndRestoreNeverLeaveLess)
{
    test::SmallDisk disk(512);
    SMALL_DISK_OR_SKIP(disk);
    QTemporaryDir elsewhere;
    const QString data = disk.file("Daten/");
    const QString scratch = data + "Temp/";
    const QString target = disk.file("Ziel/");
    // Temp/ lies inside Daten/, so this one call creates both folders.
    QDir().mkpath(scratch);
    QDir().mkpath(target);
    const QString dbFile = data + "Velmora.mad";
    ASSERT_TRUE(makeRegister(dbFile, 300));
    ASSERT_TRUE(backup::makeSafetyCopy(dbFile, scratch));
    const auto first = backup::writeBackup(dbFile, target, kDay);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    // The safety copy and the archive made while there was room; both must still have these bytes
    // after the failed attempts.
    const QByteArray safety = readFile(scratch + "VELMORA.mad");
    const QByteArray archive = readFile(first.value());
    // A bigger register to restore, from another drive.
    ASSERT_TRUE(makeRegister(elsewhere.filePath("gross.mad"), 3000));
    ASSERT_TRUE(cab::compress({{elsewhere.filePath("gross.mad"), "VELMORA.mad"}}, elsewhere.filePath("gross.max")));

    // The database changed since; then the disk fills: none of the new files fits any more.
    ASSERT_TRUE(test::withDatabase(dbFile, [](QSqlDatabase &d) { return test::exec(d, "UPDATE Lizenz SET Verein = 'TV Neu'"); }));
    // Differs from the safety copy since the update, so a copy replaced in spite of the error
    // would be noticed.
    const QByteArray grown = readFile(dbFile);
    // Leaves 8192 bytes. The notes of 300 players alone take 36,000, so a second copy of the
    // database cannot fit.
    disk.fillLeaving(8 * 1024);

    const Status copied = backup::makeSafetyCopy(dbFile, scratch);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(copied.error().contains("nicht genug Platz")) << copied.error().toStdString();
    EXPECT_EQ(readFile(scratch + "VELMORA.mad"), safety);

    const auto again = backup::writeBackup(dbFile, target, kDay);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(readFile(first.value()), archive);

    const Status restored = backup::restore(elsewhere.filePath("gross.max"), dbFile);
    EXPECT_FALSE(restored);
    EXPECT_EQ(readFile(dbFile), grown);
    // The database must not be moved aside before the new one is complete, so no VELMORA.bak may
    // exist after the failure.
    EXPECT_FALSE(QFileInfo::exists(data + "VELMORA.bak"));

    disk.removeBallast();
    // The folders still hold their regular files, so only names that start with a dot are taken as
    // leftovers of an interrupted write.
    for (const QString &folder : {data, scratch, target})
        for (const QString &e : listing(folder))
            EXPECT_FALSE(e.startsWith('.')) << "left over: " << e.toStdString();
}

TEST_F(Backup, ACopyThatHeldMoreIsKeptBesideTheNewOne)
{
    // Safety copy and VELMORA.bak of a full register; the database now holds ten players.
    const QString scratch = data() + "Temp/";
    ASSERT_TRUE(backup::makeSafetyCopy(db(), scratch));
    const QByteArray full = readFile(db());
    const auto archive = backup::writeBackup(db(), target(), kDay);
    ASSERT_TRUE(archive.ok());
    ASSERT_TRUE(backup::restore(archive.value(), db())); // the full register is VELMORA.bak now
    ASSERT_TRUE(test::withDatabase(db(), [](QSqlDatabase &d) { return test::exec(d, "DELETE FROM Spieler WHERE LfdNr > 10"); }));
    // Deleting rows does not shrink the file, so the fuller copy can only be recognised by its
    // content.
    ASSERT_EQ(QFileInfo(db()).size(), qint64(full.size())); // the size tells nothing

    ASSERT_TRUE(backup::makeSafetyCopy(db(), scratch));
    EXPECT_EQ(readFile(scratch + "VELMORA.mad"), readFile(db()));
    // The new safety copy takes the usual name, and the old one with 300 players moves to a name
    // of its own instead of being overwritten.
    EXPECT_EQ(readFile(scratch + backup::keptSafetyCopyName()), full);

    const QByteArray fewer = readFile(db());
    // The same rule for restore: the register with ten players becomes VELMORA.bak, and the full
    // one that had that name is kept under keptPreviousName().
    ASSERT_TRUE(backup::restore(archive.value(), db()));
    EXPECT_EQ(readFile(data() + "VELMORA.bak"), fewer);
    EXPECT_EQ(readFile(data() + backup::keptPreviousName()), full);
}
