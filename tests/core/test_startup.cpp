// Start-up steps without a window: dated copies, leftovers, close clean-up, posting rules.
#include "core/AppState.h"
#include "core/DbSafety.h"
#include "core/RegisterRules.h"
#include "core/Sql.h"
#include "core/Startup.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vm;

namespace {
// The dated names begin with year, month and day, so sorting by name also sorts by date, and two
// calls can be compared as whole lists. Hidden files are not asked for.
QStringList madFiles(const Folders &f)
{
    return QDir(f.backup).entryList({"*.mad"}, QDir::Files, QDir::Name);
}

// A small register database: Lizenz with the club, Spieler with `players` rows;
// without `withLizenz` a database of some other program.
bool makeDb(const QString &file, const QString &club, int players, bool withLizenz = true)
{
    // The tables are made with plain CREATE TABLE, which fails if the file already holds them, so
    // every call starts from no file.
    QFile::remove(file);
    static int serial = 0;
    // The counter gives each call its own connection name; adding a connection under a name in use
    // would replace the earlier one.
    const QString name = QStringLiteral("startup_test_%1").arg(++serial);
    bool ok = false;
    {
        // The handle and the query live in this inner block because removeDatabase below wants no
        // object left that still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        if (withLizenz) {
            ok = ok && q.exec("CREATE TABLE Lizenz (VereinNr TEXT, Verein TEXT)");
            q.prepare("INSERT INTO Lizenz (VereinNr, Verein) VALUES ('4711', ?)");
            q.addBindValue(club);
            ok = ok && q.exec();
        }
        // AUTOINCREMENT numbers the rows from 1 to `players`, so a test can pick out a row by
        // LfdNr.
        ok = ok && q.exec("CREATE TABLE Spieler (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)");
        // Each name is 200 times one letter, so the row count drives the file size: 30 players
        // bring 6000 characters, while an empty register stays clearly smaller. After 'z' the
        // letters start again at 'a'.
        for (int i = 0; ok && i < players; ++i)
            ok = q.exec(QStringLiteral("INSERT INTO Spieler (Name) VALUES ('%1')").arg(QString(200, QChar('a' + i % 26))));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Temporary program folder with its subfolders, made anew for each test that declares one. Members
// are initialised in the order of declaration, so `home` has to stand before `f`, which is built
// from its path. The folder strings end in a slash, which is why file names are simply appended.
struct Home {
    test::TestHome home;
    Folders f = Folders::fromProgramFolder(home.path());
    Home() { f.createMissing(); }
    QString db() const { return f.data + "Velmora.mad"; }
    QString bak() const { return f.data + "VELMORA.bak"; }
};
} // namespace

// Ten older copies plus today's make eleven, one more than is kept. The older ones hold only the
// text "alt", so what counts as a copy here is a file with content, not a readable database.
TEST(DatedCopies, KeepTheTenNewestAndIgnoreEmptyOnes)
{
    test::TestHome home;
    const Folders f = Folders::fromProgramFolder(home.path());
    f.createMissing();
    ASSERT_TRUE(makeDb(f.data + "Velmora.mad", "Heute", 3));
    // The day is padded to two digits (1 becomes "01"), without which the names would not sort by
    // date.
    for (int day = 1; day <= 10; ++day)
        test::writeFile(f.backup + QStringLiteral("2012-03-%1-Velmora.mad").arg(day, 2, 10, QChar('0')), "alt");
    test::writeFile(f.backup + "2011-01-01-Velmora.mad", QByteArray()); // size zero: neither counted nor deleted

    startup::makeDatedCopy(f, QDate(2012, 3, 31));
    QStringList files = madFiles(f);
    EXPECT_TRUE(files.contains("2011-01-01-Velmora.mad"));
    EXPECT_FALSE(files.contains("2012-03-01-Velmora.mad")); // eleventh copy: the oldest goes
    EXPECT_TRUE(files.contains("2012-03-02-Velmora.mad"));
    EXPECT_EQ(test::readFile(f.backup + "2012-03-31-Velmora.mad"), test::readFile(f.data + "Velmora.mad"));
    // Left are the nine copies of 2 to 10 March, the one of 31 March and the empty file of 2011,
    // which makes eleven names.
    EXPECT_EQ(files.size(), 11);

    // A second start on the same day overwrites that day's copy and deletes nothing.
    ASSERT_TRUE(makeDb(f.data + "Velmora.mad", "Später", 4));
    // The register now has four players against three in the copy. With fewer it would not replace
    // the copy, as ARegisterThatHoldsLessLeavesTheDaysCopy shows.
    startup::makeDatedCopy(f, QDate(2012, 3, 31));
    EXPECT_EQ(madFiles(f), files);
    EXPECT_EQ(test::readFile(f.backup + "2012-03-31-Velmora.mad"), test::readFile(f.data + "Velmora.mad"));
}

// Runs makeDatedCopy with sources that must not replace a good copy of the same day, then shows
// that an empty register is still better than no copy at all.
TEST(DatedCopies, AnEmptyOrUnreadableDatabaseNeverDisplacesAGoodCopy)
{
    Home h;
    const QString today = h.f.backup + "2012-03-31-Velmora.mad";
    const QString scratch = h.home.file("quelle.mad");
    // The sources are built in a scratch file and kept as bytes, so each case can put exactly
    // these bytes in the place of the database.
    ASSERT_TRUE(makeDb(scratch, QString(), 0));
    const QByteArray emptyRegister = test::readFile(scratch);
    // This one has two players but no Lizenz table: a valid SQLite file that is still not a
    // register.
    ASSERT_TRUE(makeDb(scratch, "Fremd", 2, false));
    const QByteArray foreign = test::readFile(scratch);
    struct Case { const char *name; QByteArray source; };
    const Case cases[] = {
        {"0 bytes, as a start creates it", QByteArray()},
        {"1 byte", QByteArray("S")},
        {"not a database", QByteArray(5000, 'x')},
        {"a database without the register's tables", foreign},
        {"an empty register smaller than the copy", emptyRegister},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case builds the good copy and the nine older ones again, so a case that damages
        // them cannot spoil the next.
        ASSERT_TRUE(makeDb(today, "Gute Kopie", 30));
        for (int day = 1; day <= 9; ++day)
            test::writeFile(h.f.backup + QStringLiteral("2012-03-%1-Velmora.mad").arg(day, 2, 10, QChar('0')), "alt");
        const QByteArray good = test::readFile(today);
        ASSERT_TRUE(test::writeFile(h.db(), c.source));
        startup::makeDatedCopy(h.f, QDate(2012, 3, 31));
        EXPECT_EQ(test::readFile(today), good);
        // Nine older copies and the one of the day make ten, the number that is kept. One file too
        // many or too few would show here.
        EXPECT_EQ(madFiles(h.f).size(), 10) << "a good copy was pushed out";
    }
    // Without a copy of the day an empty register is copied; a real one replaces it later that day.
    QFile::remove(today);
    ASSERT_TRUE(test::writeFile(h.db(), emptyRegister));
    startup::makeDatedCopy(h.f, QDate(2012, 3, 31));
    EXPECT_EQ(test::readFile(today), emptyRegister);
    // One player is more than none, so this register may take the place of the empty copy made
    // just before.
    ASSERT_TRUE(makeDb(h.db(), "Verein", 1));
    startup::makeDatedCopy(h.f, QDate(2012, 3, 31));
    EXPECT_EQ(test::readFile(today), test::readFile(h.db()));
}

// Each case makes a copy of the day, changes the register in place and asks for the copy again.
// One count that falls is enough to keep the old copy, even if another rises: in the fourth case
// players go from 30 to 31 but addresses from 1 to 0. With equal or higher counts the copy is
// replaced.
TEST(DatedCopies, ARegisterThatHoldsLessLeavesTheDaysCopy)
{
    // Rows deleted in place: SQLite keeps the file's size, so only the counts tell.
    Home h;
    const QString today = h.f.backup + "2012-03-31-Velmora.mad";
    struct Case { const char *name; const char *change; bool replaces; };
    const Case cases[] = {
        {"every player deleted (an empty register)", "DELETE FROM Spieler", false},
        {"one player deleted", "DELETE FROM Spieler WHERE LfdNr = 3", false},
        {"the addresses deleted", "DELETE FROM Adressen", false},
        {"a player more, the addresses deleted", "DELETE FROM Adressen; INSERT INTO Spieler (Name) VALUES ('neu')", false},
        {"the club renamed", "UPDATE Lizenz SET Verein = 'Neu'", true},
        {"a plan more", "INSERT INTO PlanID (Name) VALUES ('Kreisliga')", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(makeDb(h.db(), "Verein", 30));
        {
            // The inner block ends the connection before the file is copied and compared byte by
            // byte. The same holds for the block with the change below.
            sql::Connection db(h.db());
            ASSERT_TRUE(db.isOpen());
            for (const char *s : {"CREATE TABLE Adressen (AdrName TEXT)", "INSERT INTO Adressen VALUES ('Muster')",
                                  "CREATE TABLE PlanID (Name TEXT)"})
                ASSERT_TRUE(sql::exec(db.db(), QString::fromLatin1(s)).ok());
        }
        // Without this the copy left by the previous case would take part in the first
        // makeDatedCopy, and `good` might not match the fresh register.
        QFile::remove(today);
        startup::makeDatedCopy(h.f, QDate(2012, 3, 31));
        const QByteArray good = test::readFile(today);
        ASSERT_FALSE(good.isEmpty());
        {
            sql::Connection db(h.db());
            // One case holds two statements; they are split at "; " and handed over one at a time.
            for (const QString &s : QString::fromLatin1(c.change).split(QStringLiteral("; ")))
                ASSERT_TRUE(sql::exec(db.db(), s).ok());
        }
        // Precondition for the case: the size has to be the same before and after the change,
        // otherwise a comparison of sizes could decide and the counts would not be tested.
        ASSERT_EQ(QFileInfo(h.db()).size(), qint64(good.size()));
        startup::makeDatedCopy(h.f, QDate(2012, 3, 31));
        if (c.replaces)
            EXPECT_EQ(test::readFile(today), test::readFile(h.db()));
        else
            EXPECT_EQ(test::readFile(today), good);
    }
}

// Both spellings of an unfinished copy go, with and without the leading dot. A .part file whose
// name does not follow the dated pattern belongs to the user and stays.
TEST(DatedCopies, AHalfWrittenCopyOfAKilledStartIsRemoved)
{
    Home h;
    for (const char *name : {".2012-03-30-Velmora.mad.part", "2012-03-29-Velmora.mad.part"})
        ASSERT_TRUE(test::writeFile(h.f.backup + name, QByteArray(3000, 'h')));
    ASSERT_TRUE(test::writeFile(h.f.backup + "eigene.part", "bleibt"));
    startup::deleteLeftovers(h.f);
    // QDir::Hidden is needed here: without it a dotted leftover would be missing from the list and
    // the test would pass although the file is still there.
    EXPECT_EQ(QDir(h.f.backup).entryList(QDir::Files | QDir::Hidden), QStringList{"eigene.part"});
}

TEST(Leftovers, KilledWritesRepairsAndBackupsLeaveNothingAfterTheNextStart)
{
    Home h;
    QTemporaryDir stick; // a backup target that was never remembered
    // The target is noted in a file in the data folder, and that note is how deleteLeftovers
    // learns of a folder outside the program's own.
    dbsafety::noteBackupTarget(h.f.data, stick.path());
    const QString target = stick.path() + QLatin1Char('/');
    // Temporary names in these folders are a leading dot, the name of the final file and a suffix.
    // The list has one or more for each folder that is searched, and for the noted target.
    const QStringList gone = {h.f.data + ".Velmora.mad.Xy12Ab", h.f.data + ".Velmora.mad.Xy12Ab-journal",
                              h.f.importExport + ".Meldebogen.vxb.neu-a1B2c3", h.f.archive + ".alt.vxb.neu-a1B2c3",
                              h.f.program + ".Server.txt.neu-000aaa", h.f.backup + ".2012-03-31-Velmora.mad.neu-q1w2e3",
                              h.f.scratch + ".VELMORA.mad.neu-q1w2e3", target + ".2012-03-31-VELMORA.max.neu"};
    // Velmora.mad-journal has no leading dot and is SQLite's own rollback journal. Deleting it
    // after a crash would take away the pages SQLite needs to undo a half-written change.
    const QStringList kept = {h.f.data + "Velmora.mad-journal", h.f.data + "VELMORA.bak",
                              h.f.importExport + "Meldebogen.vxb", h.f.importExport + "Meldebogen.vxb.backup",
                              target + "2012-03-31-VELMORA.max"};
    // All files get the same content, so only name and place can decide which are deleted.
    for (const QString &f : gone + kept)
        ASSERT_TRUE(test::writeFile(f, QByteArray(5000, 'x'))) << qPrintable(f);
    startup::deleteLeftovers(h.f);
    for (const QString &f : gone)
        EXPECT_FALSE(QFileInfo::exists(f)) << qPrintable(f);
    for (const QString &f : kept)
        EXPECT_TRUE(QFileInfo::exists(f)) << qPrintable(f);
    EXPECT_FALSE(QFileInfo::exists(h.f.data + ".vm-sicherungsziele")) << "a cleaned folder stays noted";

    // A stick that is not plugged in stays noted until it is back.
    dbsafety::noteBackupTarget(h.f.data, h.home.file("Stick"));
    startup::deleteLeftovers(h.f);
    EXPECT_TRUE(QFileInfo::exists(h.f.data + ".vm-sicherungsziele"));
}

// findRecoverable looks for a copy and words the question, putBack carries it out. The test takes
// both through a missing and an empty database file.
TEST(MissingDatabase, AKeptCopyIsOfferedAndPutBack)
{
    Home h;
    ASSERT_TRUE(makeDb(h.bak(), "Vorher", 5));
    const QByteArray kept = test::readFile(h.bak());

    // In place and not empty: nothing to offer.
    ASSERT_TRUE(makeDb(h.db(), "Aktuell", 1));
    EXPECT_FALSE(dbsafety::findRecoverable(h.f).has_value());

    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "missing file");
        // The previous round has put the copy back as Velmora.mad, so it has to go before the next
        // state is set up.
        QFile::remove(h.db());
        if (emptyFile)
            ASSERT_TRUE(test::writeFile(h.db(), QByteArray()));
        const auto found = dbsafety::findRecoverable(h.f);
        // ASSERT and not EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->file, h.bak());
        EXPECT_FALSE(found->restoreLeftover);
        EXPECT_TRUE(found->question.startsWith(emptyFile ? "Die Datenbank \"Velmora.mad\" im Datenordner ist leer."
                                                         : "Die Datenbank \"Velmora.mad\" fehlt im Datenordner."))
            << found->question.toStdString();
        EXPECT_TRUE(found->question.contains("\"VELMORA.bak\"")) << found->question.toStdString();
        EXPECT_TRUE(found->question.contains(QString::number(kept.size()) + " Bytes"));
        ASSERT_TRUE(dbsafety::putBack(*found, h.f));
        EXPECT_EQ(test::readFile(h.db()), kept);
        EXPECT_EQ(test::readFile(h.bak()), kept) << "VELMORA.bak stays";
        // Exactly two files remain, hidden ones included, so putting back leaves no temporary file
        // or journal behind.
        EXPECT_EQ(QDir(h.f.data).entryList(QDir::Files | QDir::Hidden), (QStringList{"VELMORA.bak", "Velmora.mad"}));
    }

    // Copies that are no register are not offered.
    QFile::remove(h.db());
    for (const QByteArray &junk : {QByteArray(), QByteArray("S"), QByteArray(4096, 'x')}) {
        ASSERT_TRUE(test::writeFile(h.bak(), junk));
        EXPECT_FALSE(dbsafety::findRecoverable(h.f).has_value());
    }
}

TEST(MissingDatabase, ARestoreKilledBetweenItsRenamesIsPutBack)
{
    // What an earlier restore left when killed between "Velmora.mad -> VELMORA.bak"
    // and moving the unpacked database in: no Velmora.mad, the old database as
    // VELMORA.bak, the new one in the staging folder.
    Home h;
    ASSERT_TRUE(makeDb(h.bak(), "Alt", 5));
    // The pause is longer than a second, so the two files differ in time even where a file system
    // keeps only whole seconds.
    QThread::msleep(1100); // the unpacked file is the newer one
    const QString staged = h.f.data + ".vm-wiederherstellung-Ab12Cd/x/VELMORA.mad";
    // SQLite creates a missing file but not a missing folder, so the path must exist before
    // makeDb.
    QDir().mkpath(QFileInfo(staged).absolutePath());
    ASSERT_TRUE(makeDb(staged, "Neu", 7));
    // Both contents are read now because putBack moves files and clears the staging folder;
    // afterwards there would be nothing left to compare with.
    const QByteArray restored = test::readFile(staged);
    const QByteArray old = test::readFile(h.bak());

    const auto found = dbsafety::findRecoverable(h.f);
    ASSERT_TRUE(found.has_value());
    // Two candidates exist here, and the unfinished restore wins over VELMORA.bak.
    EXPECT_TRUE(found->restoreLeftover);
    EXPECT_TRUE(found->question.contains("Datenwiederherstellung wurde nicht abgeschlossen")) << found->question.toStdString();
    ASSERT_TRUE(dbsafety::putBack(*found, h.f));
    EXPECT_EQ(test::readFile(h.db()), restored);
    EXPECT_EQ(test::readFile(h.bak()), old);
    // Folders are listed too, so this also shows that the whole staging folder has gone and not
    // just the file in it.
    EXPECT_EQ(QDir(h.f.data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"SQL", "VELMORA.bak", "Velmora.mad"}));

    // A staging folder whose unpacked file is damaged is not offered: VELMORA.bak is.
    QFile::remove(h.db());
    QDir().mkpath(QFileInfo(staged).absolutePath());
    // The first half of a real database still begins with a valid SQLite header. Looking at the
    // header alone would accept this file.
    ASSERT_TRUE(test::writeFile(staged, restored.left(restored.size() / 2)));
    const auto second = dbsafety::findRecoverable(h.f);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->file, h.bak());
}

// In the exchange and archive folders only .epx files go, in upper or lower case; in the temp
// folder everything goes, whatever its name.
TEST(CloseCleanUp, RemovesExportLeftoversAndEmptiesTemp)
{
    test::TestHome home;
    const Folders f = Folders::fromProgramFolder(home.path());
    f.createMissing();
    test::writeFile(f.importExport + "a.EPX", "x");
    test::writeFile(f.archive + "b.epx", "x");
    test::writeFile(f.importExport + "keep.vxb", "x");
    test::writeFile(f.temp + "Version.txt", "x");
    test::writeFile(f.temp + "Update.CSV", "x");
    startup::cleanUpAtClose(f);
    EXPECT_FALSE(QFileInfo::exists(f.importExport + "a.EPX"));
    EXPECT_FALSE(QFileInfo::exists(f.archive + "b.epx"));
    EXPECT_TRUE(QFileInfo::exists(f.importExport + "keep.vxb"));
    EXPECT_TRUE(QDir(f.temp).isEmpty());
}

// The permission ends on 2012-12-31. From 3 October that is 28 + 30 + 31 = 89 days, which gives 1;
// from 2 October it is 90, which still gives 0. From the last day itself onwards the result is 2.
TEST(PostingRules, PassStateFollowsTheEndOfThePermission)
{
    struct Case { QDate today; int expected; };
    const Case cases[] = {
        {QDate(2012, 6, 1), 0},    // more than 90 days ahead
        {QDate(2012, 10, 3), 1},   // 89 days ahead
        {QDate(2012, 10, 2), 0},   // exactly 90 days ahead
        {QDate(2012, 12, 31), 2},  // ends today
        {QDate(2013, 1, 1), 2},
    };
    for (const Case &c : cases) {
        // The record is put together by hand, without a database. QSqlRecord ignores setValue for
        // a field it does not have, so every field the rule writes must be appended first.
        QSqlRecord player;
        player.append(QSqlField("SpBerEndeJahr", QMetaType(QMetaType::QString)));
        player.append(QSqlField("SpBerEnde", QMetaType(QMetaType::QString)));
        player.append(QSqlField("NeuerPass", QMetaType(QMetaType::Int)));
        player.append(QSqlField("Aktiv", QMetaType(QMetaType::Int)));
        player.setValue("SpBerEndeJahr", "2012");
        rules::beforePostPlayer(player, false, c.today);
        EXPECT_EQ(player.value("NeuerPass").toInt(), c.expected) << c.today.toString().toStdString();
        // Only the year was given; the rule makes the full date from it, the last day of that
        // year.
        EXPECT_EQ(player.value("SpBerEnde").toString(), QStringLiteral("2012-12-31"));
        EXPECT_EQ(player.value("Aktiv").toInt(), 0);
    }
}

TEST(PostingRules, DeleteAsksWithNoPreselected)
{
    // The page asks the rules' question through the message service.
    test::MessagesDouble messages;
    messages.answer(No);
    EXPECT_NE(Messages::ask(rules::deleteQuestion(rules::RegisterKind::Referee)), Yes);
    // ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(messages.messages().size(), 1);
    const test::Call c = messages.messages().first();
    EXPECT_EQ(c.caption, QStringLiteral("Schiedsrichter löschen"));
    EXPECT_EQ(c.text, QStringLiteral("Soll der Datensatz gelöscht werden ?"));
    // With No as the default button, pressing Enter without reading does not delete anything.
    EXPECT_EQ(c.defaultButton, No);
    EXPECT_EQ(c.buttons, Yes | No);
    messages.answer(Yes);
    EXPECT_EQ(Messages::ask(rules::deleteQuestion(rules::RegisterKind::Player)), Yes);
    EXPECT_EQ(messages.messages().last().caption, QStringLiteral("Spieler/-in löschen"));
    // deleteQuestion only builds the question, so its caption can be checked without asking.
    EXPECT_EQ(rules::deleteQuestion(rules::RegisterKind::Address).caption, QStringLiteral("Adresse löschen"));
}

TEST(PostingRules, DeleteRecordRemovesOneRowWithoutAsking)
{
    test::MessagesDouble messages;   // any dialogue would fail the test
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rules-delete");
    {
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Schiri (SRName TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO Schiri VALUES ('Weiß'), ('Öhrlein')"));
        // The table has no key of its own, so the row is addressed by SQLite's rowid; 1 is the
        // first one inserted, "Weiß".
        EXPECT_TRUE(rules::deleteRecord(db, rules::RegisterKind::Referee, 1).ok());
        // group_concat puts all names into one string, which checks number and content together:
        // with both rows left it would hold two names.
        ASSERT_TRUE(q.exec("SELECT group_concat(SRName) FROM Schiri") && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Öhrlein"));
        // This database has only the table Schiri, so deleting a player has to fail with an error
        // text and not with a dialogue.
        const Status missingTable = rules::deleteRecord(db, rules::RegisterKind::Player, 1);
        EXPECT_FALSE(missingTable.ok());
        EXPECT_FALSE(missingTable.error().isEmpty());
        EXPECT_TRUE(messages.calls().isEmpty());
    }
    db.close();
    // `db` is still a handle to the connection; assigning an empty one lets go of it, so that
    // removeDatabase finds the connection unused.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("rules-delete");
}

// settleJournal has to tell a dead journal from one in use. Both are called Velmora.mad-journal,
// so the name does not help.
TEST(Journal, AnUnfinishedJournalIsSettledButALiveOneIsLeft)
{
    Home h;
    ASSERT_TRUE(makeDb(h.db(), "Verein", 20));
    const QString journal = h.db() + "-journal";
    auto open = [&](const QString &name) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(h.db());
        // With a timeout of 0 a locked database reports busy at once, so a call that meets the
        // writer's lock does not wait for it.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        EXPECT_TRUE(db.open());
        return db;
    };
    {
        // What a kill before the journal's header was finished leaves: a zeroed header, old pages.
        ASSERT_TRUE(test::writeFile(journal, QByteArray(512, '\0') + QByteArray(4096, 'p')));
        QSqlDatabase db = open("journal_a");
        dbsafety::settleJournal(db);
        EXPECT_FALSE(QFileInfo::exists(journal));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM Spieler") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 20);

        // Another connection in the middle of a change: its journal stays.
        QSqlDatabase writer = open("journal_b");
        QSqlQuery w(writer);
        // BEGIN IMMEDIATE takes the write lock at once, and the DELETE then makes SQLite save the
        // old pages in the journal.
        ASSERT_TRUE(w.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(w.exec("DELETE FROM Spieler"));
        // Without a journal on disk at this point the check after settleJournal would say nothing.
        ASSERT_TRUE(QFileInfo::exists(journal));
        dbsafety::settleJournal(db);
        EXPECT_TRUE(QFileInfo::exists(journal));
        // The rollback needs the journal that was left alone: it brings back the deleted players.
        ASSERT_TRUE(w.exec("ROLLBACK"));
        writer.close();
        db.close();
    }
    QSqlDatabase::removeDatabase("journal_a");
    QSqlDatabase::removeDatabase("journal_b");
    // After all this the file must still be recognised as a register, so neither the filler pages
    // nor the broken-off change has harmed it.
    EXPECT_TRUE(dbsafety::checkDatabase(h.db()).isProgramDatabase());
}
