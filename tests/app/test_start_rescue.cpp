// A start on a damaged register: repaired, or replaced by the newest backup or
// dated copy, or the program ends; the damaged file is always kept.
#include "app/StartRescue.h"
#include "app/TStart.h"
#include "backup/Backup.h"
#include "backup/Rescue.h"
#include "core/AppState.h"
#include "core/DbSafety.h"
#include "core/Sql.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

int players(const QString &file)
{
    QByteArray out;
    test::runProgram("sqlite3", {file, "SELECT COUNT(*) FROM Spieler"}, &out);
    return out.trimmed().isEmpty() ? -1 : out.trimmed().toInt();
}

void addPlayers(const QString &file, int first, int count)
{
    QString sql = "BEGIN;";
    for (int i = first; i < first + count; ++i)
        sql += QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, Verein) VALUES ('K-%1', 'Name%1', 'Ida', '60002');").arg(i);
    sql += "COMMIT;";
    ASSERT_EQ(test::runProgram("sqlite3", {file, sql}), 0);
}

// Overwrites the first page of an index of Spieler: the rows stay readable, the file is damaged.
void damageAnIndex(const QString &file)
{
    QByteArray out;
    ASSERT_EQ(test::runProgram("sqlite3", {file, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND "
                                                  "tbl_name = 'Spieler' AND sql IS NOT NULL LIMIT 1; PRAGMA page_size;"},
                               &out),
              0);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    const qint64 page = lines[0].trimmed().toLongLong(), size = lines[1].trimmed().toLongLong();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((page - 1) * size);
    f.write(QByteArray(int(size), char(0x5A)));
    f.close();
    ASSERT_EQ(dbsafety::checkDatabase(file, false).state, dbsafety::DbState::Unreadable);
}

// The first start on a new program folder: it makes the register.
void firstStart()
{
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed());
    w.close();
}

QByteArray hash(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

TEST(StartRescue, DamagedRegisterIsRepairedOrReplacedOrTheProgramEnds)
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    struct Case {
        const char *name;
        int answer;             // 0 repair, 1 backup, 2 dated copy, 3 end
        int playersAfter;       // -1: the damaged file stays
    };
    // 30 players in the dated copy, 40 in the backup, 50 in the damaged register.
    const Case cases[] = {{"repair", 0, 50}, {"backup", 1, 40}, {"dated copy", 2, 30}, {"end", 3, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestHome home;
        test::MessagesDouble messages;
        const Folders folders = Folders::fromProgramFolder(home.path());
        const QString db = home.file("Daten/Velmora.mad");
        firstStart();
        addPlayers(db, 1, 30);
        ASSERT_TRUE(dbsafety::durableCopy(db, folders.backup + "2012-03-30-Velmora.mad").ok());
        addPlayers(db, 31, 10);
        ASSERT_TRUE(backup::writeBackup(db, folders.backup, QDate(2012, 3, 31)).ok());
        addPlayers(db, 41, 10);
        damageAnIndex(db);
        const QByteArray damaged = hash(db);

        messages.answerChoice(c.answer);
        const bool goOn = rescueDamagedRegister(folders);
        ASSERT_EQ(messages.messages().size(), c.answer == 3 ? 1u : 2u) << messages.texts().join("\n").toStdString();
        const test::Call asked = messages.messages().first();
        EXPECT_EQ(asked.caption, "Datenbank beschädigt");
        EXPECT_EQ(asked.arguments, QStringList({"Reparieren", "Sicherung vom 31.03.2012 zurückspielen",
                                                "Tageskopie vom 30.03.2012 zurückholen", "Beenden"}));
        if (c.playersAfter < 0) {
            EXPECT_FALSE(goOn);
            EXPECT_EQ(hash(db), damaged);
            EXPECT_FALSE(QFile::exists(home.file("Daten/Velmora.mad.beschaedigt")));
            continue;
        }
        EXPECT_TRUE(goOn);
        EXPECT_EQ(messages.messages().last().text, "Die Datenbank ist wieder lesbar; Velmora startet jetzt.");
        EXPECT_EQ(hash(home.file("Daten/Velmora.mad.beschaedigt")), damaged);
        EXPECT_EQ(players(db), c.playersAfter);
        // And the program starts on it.
        messages.clear();
        TStart w(nullptr, QDate(2012, 3, 31));
        EXPECT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
        EXPECT_FALSE(w.mustEnd());
        w.close();
    }
}

// main()'s road: the header and schema read before the window, the window shown,
// the whole file checked after the first paint. Returns the window's end.
struct Road {
    bool goOn = false;     // the check before the window let the start go on
    bool ended = false;    // the window ended by itself (damage found, not mended)
    bool restart = false;  // the register was mended: a new window is to start
    int checksBeforePaint = -1;
};

Road startAsMainDoes(const Folders &folders)
{
    Road road;
    const QString db = folders.data + "Velmora.mad";
    road.goOn = rescueDamagedRegister(folders, true);
    if (!road.goOn)
        return road;
    TStart w(nullptr, QDate(2012, 3, 31));
    EXPECT_FALSE(w.startupFailed());
    road.checksBeforePaint = sql::damageChecks(db);
    w.show();
    for (int i = 0; i < 500 && w.startPending() && !w.mustEnd(); ++i)
        QTest::qWait(10);
    road.ended = w.mustEnd();
    road.restart = w.restartRequested();
    w.close();
    return road;
}

// The register is read whole once per start, after the first paint, and a player
// whose values already agree is not written again; a damaged register is still
// refused, with the same offer as before the window and nothing written to it.
TEST(StartRescue, AStartChecksTheRegisterOnceAfterThePaintAndRewritesNoAgreeingPlayer)
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    const Folders folders = Folders::fromProgramFolder(home.path());
    const QString db = home.file("Daten/Velmora.mad");
    firstStart();
    addPlayers(db, 1, 30);
    ASSERT_EQ(test::runProgram("sqlite3", {db, "INSERT INTO Lizenz (VereinNr) SELECT '60002' WHERE NOT EXISTS "
                                               "(SELECT 1 FROM Lizenz); UPDATE Lizenz SET VereinNr = '60002';"
                                               "INSERT INTO Spieler (Passnummer, Name, Verein, SpBerEndeJahr) "
                                               "VALUES ('K-99', 'Anders', '60099', '2014');"
                                               "CREATE TABLE Geschrieben (Passnummer TEXT);"
                                               "CREATE TRIGGER Mitschrift AFTER UPDATE ON Spieler BEGIN "
                                               "INSERT INTO Geschrieben VALUES (NEW.Passnummer); END;"}),
              0);
    auto written = [&] {
        QByteArray out;
        test::runProgram("sqlite3", {db, "SELECT DISTINCT Passnummer FROM Geschrieben; DELETE FROM Geschrieben;"}, &out);
        return QString::fromUtf8(out.trimmed());
    };
    auto writtenEarlier = [&] {
        // Written in an earlier session, not a moment ago.
        QFile file(db);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    };
    const QString dated = folders.backup + "2012-03-31-Velmora.mad";
    for (const char *expectWritten : {"K-99", ""}) {
        SCOPED_TRACE(expectWritten);
        messages.clear();
        writtenEarlier();
        const int before = sql::damageChecks(db);
        ASSERT_FALSE(dbsafety::findRecoverable(folders).has_value());
        const Road road = startAsMainDoes(folders);
        ASSERT_TRUE(road.goOn);
        EXPECT_FALSE(road.ended) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(road.checksBeforePaint - before, 0);
        EXPECT_EQ(sql::damageChecks(db) - before, 1);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(written(), QString::fromLatin1(expectWritten));
        EXPECT_EQ(players(dated), 31);
    }

    // Damage inside the file: the window paints, then the offer comes; ended there,
    // the file is as it was and no dated copy takes it in.
    damageAnIndex(db);
    writtenEarlier();
    const QByteArray damaged = hash(db);
    const QByteArray datedBefore = hash(dated);
    struct Case {
        const char *name;
        int answer; // 0 repair, 3 end
        bool restart;
    };
    for (const Case &c : {Case{"end", 3, false}, Case{"repair", 0, true}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.answerChoice(c.answer);
        const Road road = startAsMainDoes(folders);
        ASSERT_TRUE(road.goOn);
        EXPECT_TRUE(road.ended);
        EXPECT_EQ(road.restart, c.restart);
        ASSERT_GE(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages().first().caption, "Datenbank beschädigt");
        EXPECT_EQ(hash(dated), datedBefore);
        if (!c.restart)
            EXPECT_EQ(hash(db), damaged);
    }
    // Mended, the next window starts on it.
    messages.clear();
    const Road road = startAsMainDoes(folders);
    EXPECT_FALSE(road.ended) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(players(db), 31);
}
