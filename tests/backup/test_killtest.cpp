// Backup, restore, plan import and the storing of imported results killed with
// SIGKILL at many points of their work on a real program folder; after each
// kill the next start must find the database intact with the old or the new
// state (tables that match the results), and leave no leftovers and no lost
// dated copy.
#include "backup/Backup.h"
#include "core/AppState.h"
#include "core/DbSafety.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Startup.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "season/PlanFile.h"
#include "season/PendingTables.h"
#include "season/PlanImport.h"
#include "season/ResultImport.h"
#include "support/TestHome.h"
#include "../season/PlanText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace vm;
using vm::test::readFile;

namespace {

// The dated copies made in SetUp carry the three days before this one, so the copy made by a start
// adds a fourth name that the checks can spell out in full.
const QDate kToday(2016, 8, 10);
constexpr int kRounds = 17; // 68 kills over the four kinds of work

// Gives the first column of the first row. A failed statement and an empty result look alike to
// the caller: both give an invalid QVariant, which toInt() turns into 0 and toString() into an
// empty string.
QVariant value(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// A failure is recorded with the statement and the driver's text, but the test runs on; a caller
// that must stop has to look at the returned value.
bool exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
}

// Hidden entries are listed too, because half-written files here have names that start with a dot.
// Sorting by name lets callers compare a whole folder with a fixed list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One round is a child process working in the program folder, a SIGKILL, and then a start played
// in this process. The database is not reset between rounds, so each round begins with what the
// kill and the start before it left behind.
class KillTest : public ::testing::Test {
protected:
    // Must stay the first member: folders and target are initialised from it, and members are
    // built in the order of their declaration.
    test::TestHome home;
    Folders folders = Folders::fromProgramFolder(home.path());
    QString target = home.file("Ziel/");
    QString db() const { return folders.data + "Velmora.mad"; }
    QByteArray m_roundStart; // the database file before the round's kill

    // Builds a real register with 300 players and closes both databases before the file is copied.
    // The child opens the same files later, so no connection of this process may stay behind.
    void SetUp() override
    {
        folders.createMissing();
        QDir().mkpath(target);
        TDM dm(folders);
        ASSERT_TRUE(dm.create());
        ASSERT_TRUE(schema::runTableScripts(dm.db(), folders.sql).ok());
        setRegister(dm.db(), "TV Musterstadt", 300);
        dm.closeMain();
        dm.closeTemp();
        // Gives 2016-08-07, 2016-08-08 and 2016-08-09. nextStart() expects these three after every
        // round, so a start that drops an older copy is noticed.
        for (int day = 7; day <= 9; ++day)
            ASSERT_TRUE(QFile::copy(db(), folders.backup + QStringLiteral("2016-08-0%1-Velmora.mad").arg(day)));
    }

    // Replaces the club and all players, so it works on a new database as well as on a copy that
    // already holds a register. Club name and player count together identify the register later in
    // the Restore test.
    static void setRegister(QSqlDatabase db, const QString &club, int players)
    {
        exec(db, "DELETE FROM Lizenz");
        exec(db, "DELETE FROM Spieler");
        // One transaction around all inserts; otherwise SQLite would commit each of the up to 450
        // players on its own, which is slow.
        exec(db, "BEGIN");
        QSqlQuery q(db);
        q.prepare("INSERT INTO Lizenz (VereinNr, Verein) VALUES ('4711', ?)");
        q.addBindValue(club);
        EXPECT_TRUE(q.exec());
        for (int i = 1; i <= players; ++i)
            exec(db, QStringLiteral("INSERT INTO Spieler (Name, Vorname, GebDat) VALUES ('Müller-%1', 'Anna', '1990-01-01')")
                         .arg(i));
        exec(db, "COMMIT");
    }

    // Starts the child and kills it `share` percent of one round of its work
    // after its first round (from 0 to 200: up to two rounds later).
    void runAndKill(const QStringList &args, int share)
    {
        // If an assertion below leaves the function early, the destructor of QProcess ends a child
        // that is still running, so it cannot go on working in the folder.
        QProcess child;
        child.start(QStringLiteral(KILLTEST_CHILD), args);
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        // The pipe may deliver the line in pieces, so reading goes on up to the line end. The loop
        // also ends when the child exits or is silent for 60 seconds; the check of the two words
        // then fails the round.
        while (!out.contains('\n') && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        // The line reads "bereit" and the length of one round of work in microseconds. With
        // "bereit 40000" and a share of 150 the wait is 40000 * 150 / 100 = 60000 microseconds,
        // the middle of the second round after the signal.
        const QList<QByteArray> ready = out.trimmed().split(' ');
        ASSERT_TRUE(ready.size() == 2 && ready[0] == "bereit") << child.readAllStandardError().constData();
        QThread::usleep(ulong(ready[1].toLongLong() * share / 100));
        // SIGKILL cannot be caught, so the child gets no chance to roll back, close files or
        // remove its temporary ones.
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(20000));
        // CrashExit shows that the signal ended the child. A child that had finished or given up
        // earlier would report a normal exit, and the round would have tested no interruption.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the work stopped by itself: " << child.readAllStandardError().constData();
    }

    // Did the kill leave work unfinished (a journal or a hidden file)?
    bool unfinishedWork() const
    {
        // Has to be asked before nextStart(), which clears these traces away. A kill between two
        // steps may leave none, so the count built from this is a lower limit.
        for (const QString &folder : {folders.data, target, folders.scratch})
            for (const QString &e : entries(folder))
                if (e.startsWith('.') || e.endsWith("-journal"))
                    return true;
        return false;
    }

    // The next start: recovery check, data module, dated copy, journal, leftovers;
    // then the backup window's opening clean-up. `state` checks the database as
    // the start found it.
    void nextStart(const std::function<void(QSqlDatabase)> &state)
    {
        // Looks at the files just as the kill left them, before the data module below opens the
        // database.
        EXPECT_FALSE(dbsafety::findRecoverable(folders).has_value()) << "Velmora.mad was missing or empty";
        QByteArray copied;
        // A register that holds less than the day's copy leaves that copy as it was.
        const QString todays = folders.backup + "2016-08-10-Velmora.mad";
        // Read before the start can touch the copy. In the Restore test a register of 450 players
        // can give way to one of 120; the bytes kept here then show whether the fuller copy of the
        // day survived.
        const QByteArray datedBefore = readFile(todays);
        const auto before = dbsafety::holdings(todays);
        const auto now = dbsafety::holdings(db());
        const bool keepsDated = before && now && dbsafety::holdsLess(*now, *before);
        {
            TDM dm(folders);
            const Status created = dm.create();
            ASSERT_TRUE(created) << created.error().toStdString();
            startup::makeDatedCopy(folders, kToday);
            // Taken right after the dated copy is made and before the later steps, which may write
            // to the database. Read any later, it could differ from a dated copy that is correct.
            copied = readFile(db());
            EXPECT_EQ(value(dm.db(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
            state(dm.db());
            startup::deleteLeftovers(folders);
            dbsafety::settleJournal(dm.db());
            dm.closeMain();
            dm.closeTemp();
        }
        // The archive may have been under way in the target folder, so that folder is cleaned as
        // well as the program's own backup folder.
        backup::removeLeftovers(folders, {target, folders.backup});

        // These names are allowed, not required: whether a previous database is present depends on
        // the kind of work and the moment of the kill. A journal or a hidden file is in neither
        // case on the list.
        for (const QString &e : entries(folders.data))
            EXPECT_TRUE(QStringList({"SQL", "Temp", "Velmora.mad", "VELMORA.bak", backup::keptPreviousName()}).contains(e))
                << "left over: " << e.toStdString();
        EXPECT_EQ(entries(folders.scratch), QStringList{"T.mad"});
        for (const QString &e : entries(target))
            EXPECT_EQ(e, backup::archiveName(kToday)) << "left over in the target folder";
        // Comparing the whole list catches a lost copy and an extra file at once.
        const QStringList dated = entries(folders.backup);
        EXPECT_EQ(dated, (QStringList{"2016-08-07-Velmora.mad", "2016-08-08-Velmora.mad", "2016-08-09-Velmora.mad",
                                      "2016-08-10-Velmora.mad"}));
        EXPECT_TRUE(dbsafety::checkDatabase(todays, false).isProgramDatabase());
        if (keepsDated)
            EXPECT_EQ(readFile(todays), datedBefore) << "a register holding less replaced the dated copy";
        else
            EXPECT_EQ(readFile(todays), copied) << "the dated copy is not the database of this start";
        const QString previous = folders.data + "VELMORA.bak";
        // The kept previous database may be missing, but if it is there it must be usable and not
        // a half-written file.
        if (QFileInfo::exists(previous))
            EXPECT_TRUE(dbsafety::checkDatabase(previous, false).isProgramDatabase());
    }

    void rounds(const QStringList &args, const std::function<void(QSqlDatabase)> &state, int seed)
    {
        int interrupted = 0;
        // With seed 1 the shares run 11, 48, 85, 122, 159, 196 and then 233 % 200 = 33. As 37 and
        // 200 have no common factor, the 17 shares of a test all differ, and the seed shifts them
        // from test to test.
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
            // Uneven steps over two rounds of the work, so the kills fall all over it.
            const int share = (round * 37 + seed * 11) % 200;
            m_roundStart = readFile(db());
            runAndKill(args, share);
            // An ASSERT inside runAndKill() leaves just that function, so the loop has to ask for
            // the failure itself.
            if (HasFatalFailure())
                return;
            if (unfinishedWork())
                ++interrupted;
            nextStart(state);
            // Stops at any failure, since the next round would start from a damaged state and
            // report errors that follow from this one.
            if (HasFailure())
                return;
        }
        // If each kill had missed the work, all other checks would pass without having tested
        // anything.
        EXPECT_GT(interrupted, 0) << "no kill fell inside the work";
        std::printf("%d of %d kills fell inside unfinished work\n", interrupted, kRounds);
    }
};

} // namespace

TEST_F(KillTest, Backup)
{
    rounds({"backup", home.path(), target},
           [&](QSqlDatabase) {
               // The comparison runs after create() and the dated copy, so it also shows that
               // these leave the file unchanged byte for byte.
               EXPECT_EQ(readFile(db()), m_roundStart) << "a backup changed the database";
               const QString archive = target + backup::archiveName(kToday);
               // No archive is a valid result, as the kill may come before the file gets its final
               // name. The register stays the same through all rounds, so an archive from an
               // earlier round must match it too.
               if (QFileInfo::exists(archive))
                   EXPECT_TRUE(backup::verifyBackup(archive, db())) << "an archive under its final name is incomplete";
           },
           1);
}

TEST_F(KillTest, Restore)
{
    // Two archives of other registers; each restore replaces one by the other.
    struct Variant { QString club; int players; QString archive; };
    // The first entry is the register from SetUp. It has no archive because it is never restored,
    // but it is still a valid state until the first restore has finished.
    QList<Variant> variants = {{"TV Musterstadt", 300, {}}, {"Verein A", 120, {}}, {"Verein B", 450, {}}};
    for (int i = 1; i < variants.size(); ++i) {
        // Each source gets its own folder, since database and archive have the same file names for
        // both registers and would overwrite each other.
        const QString file = home.file(QStringLiteral("quelle%1/Velmora.mad").arg(i));
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(QFile::copy(db(), file));
        {
            // The handle lives in its own block because removeDatabase() needs all QSqlDatabase
            // objects of the connection to be gone.
            QSqlDatabase other;
            ASSERT_TRUE(openSqlite(other, "killtest_source", file));
            setRegister(other, variants[i].club, variants[i].players);
            other.close();
        }
        QSqlDatabase::removeDatabase("killtest_source");
        const auto archive = backup::writeBackup(file, QFileInfo(file).absolutePath(), kToday);
        ASSERT_TRUE(archive.ok()) << archive.error().toStdString();
        variants[i].archive = archive.value();
    }
    rounds({"restore", home.path(), variants[1].archive, variants[2].archive},
           [&](QSqlDatabase d) {
               const QString club = value(d, "SELECT Verein FROM Lizenz").toString();
               const int players = value(d, "SELECT COUNT(*) FROM Spieler").toInt();
               bool known = false;
               // Club and count must fit the same entry. "Verein A" with 450 players would be a
               // mix of two registers and is not accepted.
               for (const Variant &v : variants)
                   known = known || (v.club == club && v.players == players);
               EXPECT_TRUE(known) << club.toStdString() << " with " << players << " players";
           },
           2);
}

TEST_F(KillTest, PlanImport)
{
    const QString planFile = home.file("Import-Export/KBTEST.VXSP");
    ASSERT_TRUE(test::writeFile(planFile, win1252::encodeLines(test::smallPlan())));
    const auto data = season::readPlanFile(planFile);
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    const QStringList tables = {"PlanID", "Spielplan", "Termine", "PSpielfrei", "StVereine", "Tabellen",
                                "Vereine", "Kreise", "Platz", "Schiri", "Spieler", "Lizenz"};
    // Row counts after one complete import. Each later import replaces the same plan, so a higher
    // count means a plan stored twice and a lower one a plan stored in part.
    QMap<QString, int> counts;
    int firstId = 0;
    {
        TDM dm(folders);
        ASSERT_TRUE(dm.create());
        const auto id = season::storePlan(dm.db(), data.value());
        ASSERT_TRUE(id.ok()) << id.error().toStdString();
        firstId = id.value();
        for (const QString &t : tables)
            counts[t] = value(dm.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
        dm.closeMain();
        dm.closeTemp();
    }
    ASSERT_GT(counts["Spielplan"], 0);
    rounds({"plan", home.path(), planFile},
           [&](QSqlDatabase d) {
               // The plan stored once, whole: the old one or the one that replaced it.
               for (const QString &t : tables)
                   EXPECT_EQ(value(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), counts[t]) << t.toStdString();
               // A replacing import may give the plan a new number, so the number may grow but not
               // fall below the first.
               EXPECT_GE(value(d, "SELECT IDNr FROM PlanID").toInt(), firstId);
               // Finds matches whose plan is gone, which the row counts alone would not show.
               EXPECT_EQ(value(d, "SELECT COUNT(*) FROM Spielplan WHERE PlanID NOT IN (SELECT IDNr FROM PlanID)").toInt(), 0);
           },
           3);
}

TEST_F(KillTest, ResultImportStore)
{
    const QString planFile = home.file("Import-Export/KBTEST.VXSP");
    ASSERT_TRUE(test::writeFile(planFile, win1252::encodeLines(test::smallPlan())));
    const auto data = season::readPlanFile(planFile);
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    {
        TDM dm(folders);
        ASSERT_TRUE(dm.create());
        ASSERT_TRUE(season::storePlan(dm.db(), data.value()).ok());
        dm.closeMain();
        dm.closeTemp();
    }
    // Every table row but its running number, in a fixed order.
    const auto tables = [](QSqlDatabase d, int plan) {
        QStringList rows;
        QSqlQuery q(d);
        q.prepare("SELECT * FROM Tabellen WHERE PlanID = ? ORDER BY Spieltag, Verein");
        q.addBindValue(plan);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            QStringList fields;
            for (int i = 1; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(',');
        }
        return rows;
    };
    rounds({"results", home.path()},
           [&](QSqlDatabase d) {
               // What the start runs after the migrations.
               const auto redone = season::recomputePendingTables(d);
               // This ASSERT leaves the lambda only; rounds() sees the failure afterwards and
               // stops.
               ASSERT_TRUE(redone.ok()) << redone.error().toStdString();
               EXPECT_TRUE(season::pendingTablePlans(d).value().isEmpty());
               const int plan = value(d, "SELECT IDNr FROM PlanID").toInt();
               const QStringList stored = tables(d, plan);
               // Two empty lists would be equal, and the comparison below would prove nothing.
               ASSERT_FALSE(stored.isEmpty());
               {
                   // The tables are computed afresh from the stored results and compared inside a
                   // transaction that is not committed. The check thus leaves no trace in the
                   // database that the next round starts from.
                   sql::Transaction tx(d);
                   ASSERT_TRUE(season::recomputePlan(d, plan).ok());
                   EXPECT_EQ(tables(d, plan), stored) << "the stored tables do not match the stored results";
               } // rolled back
           },
           4);
}
