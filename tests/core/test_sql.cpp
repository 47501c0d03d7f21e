// The SQL helper on real SQLite files: the transaction guard, first records,
// German error texts, start-up under another program's lock, and a database
// file that the stock sqlite3 shell can read and write.
#include "core/RegisterRules.h"
#include "core/Schema.h"
#include "core/SharedTable.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "support/SmallDisk.h"
#include "support/TestHome.h"

#include <QFile>
#include <algorithm>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace vm;

namespace {

// Another program reading the file: a transaction that has read and stays open.
class ReadLock {
public:
    // BEGIN alone takes no lock in SQLite; the SELECT after it does, and the open transaction
    // keeps it. Others can then still read and begin a change but cannot commit it, which the
    // tests below rely on.
    explicit ReadLock(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_ok = sqlite3_exec(m_db, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadLock() { release(); }
    bool ok() const { return m_ok; }
    void release()
    {
        // The destructor calls this again after an explicit release(). Setting m_db to null makes
        // that second call do nothing.
        if (m_db) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};

// Reads one value through a connection of its own, as another program would.
QString freshValue(const QString &file, const char *statement)
{
    sqlite3 *db = nullptr;
    // The file is opened read-only, so looking at it can neither create nor change it.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out = QStringLiteral("<error>");
    if (sqlite3_prepare_v2(db, statement, -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else if (rc == SQLITE_DONE)
            out = QStringLiteral("<none>");
    }
    // The statement has to go first, because sqlite3_close refuses while one is open. Finalizing a
    // null statement does nothing, so a failed prepare needs no case of its own.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QString scalar(QSqlDatabase db, const QString &statement)
{
    // A failed query turns into a text that no expectation here contains, so the comparison fails
    // and shows "<error>".
    auto v = sql::value(db, statement);
    return v ? v->toString() : QStringLiteral("<error>");
}

// The stock shell on a file: exit code and output.
int shell(const QString &file, const QString &statements, QByteArray *out)
{
    // With -bail the shell stops at the first failing statement, so a fault in the middle of a
    // script shows in the exit code.
    return test::runProgram(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-bail"), file, statements}, out);
}

class SqlDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests may take an
        // open database for granted.
        ASSERT_TRUE(dm.create().ok());
        // Waits for another program's lock only briefly, so the tests stay quick.
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("PRAGMA busy_timeout = 100")).ok());
    }
    // sharedTable() is reached through a global function and outlives the fixture, so it is closed
    // before dm and home are destroyed. TearDown also runs when an ASSERT has left the test body
    // early.
    void TearDown() override { sharedTable().close(); }
    QSqlDatabase db() const { return dm.db(); }
    QString file() const { return dm.mainFile(); }

    // The schema steps of the start, in the frame's order.
    Status startSteps()
    {
        // The first step that fails ends the sequence and its status is handed back, so no later
        // step runs on a half-prepared database.
        if (auto seeded = schema::seedClubList(db()); !seeded)
            return seeded.status();
        if (auto created = schema::runTableScripts(db(), home.file(QStringLiteral("Daten/SQL"))); !created)
            return created.status();
        if (Status s = schema::ensureZugang(db()); !s)
            return s;
        return schema::runMigrations(db());
    }

    // home stands before dm because dm is built from its path; in reverse, dm is destroyed while
    // the folder still exists.
    test::TestHome home{true, false};
    TDM dm{Folders::fromProgramFolder(home.path())};
};

} // namespace

TEST_F(SqlDb, GuardRollsBackUnlessCommittedAndNestsAsSavepoint)
{
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("CREATE TABLE T (A INTEGER)")).ok());
    {
        // This guard is left without commit(), so its destructor has to undo the insert, and the
        // count below is 0.
        sql::Transaction tx(db());
        ASSERT_TRUE(tx);
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1}).ok());
        EXPECT_TRUE(sql::inTransaction(db()));
    }
    EXPECT_FALSE(sql::inTransaction(db()));
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("0"));

    {
        // Row 1 belongs to the outer transaction, row 2 to an inner one that is dropped, row 3 to
        // an inner one that is committed. The outer commit keeps rows 1 and 3, hence "1,3" below.
        sql::Transaction outer(db());
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES (1)")).ok());
        {
            sql::Transaction inner(db()); // left without commit: only its own rows go
            ASSERT_TRUE(inner);
            ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES (2)")).ok());
        }
        {
            sql::Transaction inner(db());
            ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES (3)")).ok());
            ASSERT_TRUE(inner.commit().ok());
        }
        // Committing the inner level ends its savepoint and not the transaction; row 3 is stored
        // for good with outer.commit().
        EXPECT_TRUE(sql::inTransaction(db()));
        ASSERT_TRUE(outer.commit().ok());
        EXPECT_FALSE(outer.commit().ok()); // a second commit is a fault of the caller, not a success
    }
    EXPECT_FALSE(sql::inTransaction(db()));
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT group_concat(A) FROM T")), QStringLiteral("1,3"));

    // A failing statement inside execAll leaves nothing behind.
    const Status s = sql::execAll(db(), {QStringLiteral("INSERT INTO T VALUES (4)"), QStringLiteral("INSERT INTO Fehlt VALUES (1)")});
    // The first insert would succeed alone but is undone together with the failing second one, so
    // T keeps its 2 rows below and does not get a third. A missing table is an ordinary error,
    // unlike the lock or the full disk in the tests that follow, which are fatal.
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.isFatal());
    EXPECT_TRUE(s.error().startsWith(QStringLiteral("Datenbankfehler: ")));
    // German first; the driver's English only behind "Details:".
    EXPECT_FALSE(s.error().section(QStringLiteral("\nDetails:\n"), 0, 0).contains(QStringLiteral("no such table")))
        << s.error().toStdString();
    EXPECT_TRUE(s.error().section(QStringLiteral("\nDetails:\n"), 1).contains(QStringLiteral("no such table")))
        << s.error().toStdString();
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("2"));
    EXPECT_FALSE(sql::inTransaction(db()));
}

TEST_F(SqlDb, FailedCommitUnderAnotherProgramsLockRollsBack)
{
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("CREATE TABLE T (A INTEGER)")).ok());
    ReadLock lock(file());
    ASSERT_TRUE(lock.ok());
    {
        sql::Transaction tx(db());
        ASSERT_TRUE(tx);
        // The insert still succeeds, because a reader does not stop a writer from preparing its
        // change. The commit has to write to the file itself and gives up after the 100 ms busy
        // timeout from SetUp.
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES (1)")).ok());
        const Status s = tx.commit();
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(sql::startupMustEnd(s));
        EXPECT_TRUE(s.error().contains(QStringLiteral("„Velmora.mad“ wird gerade von einem anderen Programm benutzt")))
            << s.error().toStdString();
        EXPECT_TRUE(s.error().contains(QStringLiteral("versuchen Sie es dann erneut")));
        // The connection is out of the transaction at once, not only when the guard goes.
        EXPECT_FALSE(sql::inTransaction(db()));
    }
    // The reader has to go before the next insert, which runs without a guard and so commits at
    // once.
    lock.release();
    EXPECT_EQ(freshValue(file(), "SELECT COUNT(*) FROM T"), QStringLiteral("0"));
    // The connection works on: the next store lands.
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES (2)")).ok());
    // "2" and not "1,2" shows that the row of the failed commit was not held back and stored along
    // with the next one.
    EXPECT_EQ(freshValue(file(), "SELECT group_concat(A) FROM T"), QStringLiteral("2"));
}

TEST_F(SqlDb, ErrorTextsSayWhatToDo)
{
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("CREATE TABLE T (A TEXT)")).ok());
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO T VALUES ('x')")).ok());
    // The cases below open connections of their own, so the program's connection is closed and has
    // no part in their faults.
    dm.closeMain();

    struct Case {
        const char *name;
        // A fault is set up and carried out inside the function, and its status is the result. The
        // lambdas capture by reference, so path and garbage have to live until the loop has run.
        std::function<Status()> fault;
        const char *says;
    };
    const QString path = file();
    const QString garbage = home.file(QStringLiteral("Daten/Kaputt.mad"));
    // A run of 4096 letters lacks the header that a SQLite file starts with.
    ASSERT_TRUE(test::writeFile(garbage, QByteArray(4096, 'x')));
    const Case cases[] = {
        {"read-only file",
         [&] {
             // The fault may be reported on opening or on the first write, so the case takes
             // whichever status comes.
             sql::Connection c(path, sql::ReadOnly);
             return c.isOpen() ? sql::exec(c.db(), QStringLiteral("INSERT INTO T VALUES ('y')")) : c.status();
         },
         "„Velmora.mad“ oder ihr Ordner „Daten“ ist schreibgeschützt"},
        {"disk full",
         [&] {
             sql::Connection c(path);
             // Held to 3 pages, which is 12 KB at SQLite's usual 4096 bytes a page, the file has
             // no room for a text of 100000 letters. This brings about the error without filling a
             // real disk.
             sql::exec(c.db(), QStringLiteral("PRAGMA max_page_count = 3"));
             return sql::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {QString(100000, QLatin1Char('a'))});
         },
         "kein Platz mehr frei"},
        {"not a database",
         [&] {
             sql::Connection c(garbage);
             return c.status();
         },
         "„Kaputt.mad“ ist keine Datenbank dieses Programms oder sie ist beschädigt"},
        {"locked",
         [&] {
             ReadLock lock(path);
             sql::Connection c(path);
             // A busy timeout belongs to one connection, so the one from SetUp does not reach this
             // new one. The INSERT stands alone, has to commit at once and therefore meets the
             // lock.
             sql::exec(c.db(), QStringLiteral("PRAGMA busy_timeout = 50"));
             return sql::exec(c.db(), QStringLiteral("INSERT INTO T VALUES ('z')"));
         },
         "wird gerade von einem anderen Programm benutzt"},
    };
    for (const Case &c : cases) {
        const Status s = c.fault();
        EXPECT_FALSE(s.ok()) << c.name;
        EXPECT_TRUE(s.isFatal()) << c.name;
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.says))) << c.name << ": " << s.error().toStdString();
        // SQLite's own messages for these four faults contain the word "database", as in "database
        // is locked". Its absence shows that the driver's wording was not passed on.
        EXPECT_FALSE(s.error().contains(QLatin1String("database"))) << c.name << ": " << s.error().toStdString();
    }
    // The row from before the cases is the sole one left: neither 'y' nor 'z' nor the long text
    // was stored.
    EXPECT_EQ(freshValue(path, "SELECT group_concat(A) FROM T"), QStringLiteral("x"));
}

TEST_F(SqlDb, FirstRecordIsUpdatedOrCreatedAndNamesAreQuoted)
{
    // The table name holds a quotation mark, which SQL writes doubled inside a quoted name. A name
    // pasted in without quoting would break the statements below.
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("CREATE TABLE \"Zu\"\"gang\" (A TEXT, B INTEGER)")).ok());
    const QString table = QStringLiteral("Zu\"gang");
    EXPECT_EQ(sql::quoteIdentifier(table), QStringLiteral("\"Zu\"\"gang\""));
    // The table is still empty, so this call has to create the record.
    ASSERT_TRUE(sql::writeFirstRecord(db(), table, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("eins"), 1}).ok());
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO \"Zu\"\"gang\" VALUES ('zwei', 2)")).ok());
    // Two rows exist now, and just column B of the first one may change: 'eins' keeps its text and
    // goes from 1 to 7, while 'zwei' stays at 2.
    ASSERT_TRUE(sql::writeFirstRecord(db(), table, {QStringLiteral("B")}, {7}).ok());
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT group_concat(A || B) FROM \"Zu\"\"gang\"")), QStringLiteral("eins7,zwei2"));
    EXPECT_FALSE(sql::writeFirstRecord(db(), table, {QStringLiteral("Fehlt")}, {1}).ok());
    EXPECT_FALSE(sql::inTransaction(db()));
    // Finding no row is a success that holds a null value, so a caller can tell it from a query
    // that failed.
    auto none = sql::value(db(), QStringLiteral("SELECT A FROM \"Zu\"\"gang\" WHERE B = ?"), {99});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isNull());
}

// Another program reads "Velmora.mad" through the whole start: every schema step
// reports it in German, no step leaves the connection inside its transaction,
// and a player stored afterwards either lands or fails visibly.
TEST_F(SqlDb, StartUnderAnotherProgramsLockEndsAndLosesNothing)
{
    ReadLock lock(file());
    ASSERT_TRUE(lock.ok());

    // Unlike in startSteps(), the next steps are called although this one failed. Each of the
    // three has to report the lock itself and leave no transaction open.
    auto seeded = schema::seedClubList(db());
    ASSERT_FALSE(seeded.ok());
    EXPECT_TRUE(sql::startupMustEnd(seeded.status()));
    EXPECT_TRUE(seeded.error().contains(QStringLiteral("anderen Programm"))) << seeded.error().toStdString();
    EXPECT_TRUE(sql::startupEndText(seeded.status()).contains(QStringLiteral("Das Programm wird jetzt beendet")));
    EXPECT_FALSE(sql::inTransaction(db()));

    auto created = schema::runTableScripts(db(), home.file(QStringLiteral("Daten/SQL")));
    ASSERT_FALSE(created.ok());
    EXPECT_TRUE(sql::startupMustEnd(created.status()));
    EXPECT_FALSE(sql::inTransaction(db()));

    const Status zugang = schema::ensureZugang(db());
    EXPECT_TRUE(sql::startupMustEnd(zugang));
    EXPECT_FALSE(sql::inTransaction(db()));

    // A script error is no reason to end the program; a lock is.
    EXPECT_FALSE(sql::startupMustEnd(Status::failure(QStringLiteral("Fehler im Tabellenskript"))));
    EXPECT_FALSE(sql::startupMustEnd(Status::success()));

    // A BEGIN works: the connection is really free.
    {
        sql::Transaction tx(db());
        EXPECT_TRUE(tx);
    }

    // A migration with work to do (an older file) under the same lock.
    lock.release();
    ASSERT_TRUE(startSteps().ok());
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO Spieler (Passnummer, Name) VALUES ('9', 'Vorher')")).ok());
    // Without the column Skin the file looks like an older one and gives runMigrations something
    // to write. A file that is up to date might need no write and would then not meet the lock.
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("ALTER TABLE Lizenz DROP COLUMN Skin")).ok());
    // A second object is needed, because release() has closed the connection of the first one.
    ReadLock again(file());
    const Status migrated = schema::runMigrations(db());
    EXPECT_TRUE(sql::startupMustEnd(migrated)) << migrated.error().toStdString();
    EXPECT_FALSE(sql::inTransaction(db()));
    ASSERT_TRUE(sql::value(db(), QStringLiteral("SELECT COUNT(*) FROM Spieler")).ok()); // reading still works
    // The data check runs into the lock too and has to report it as a reason to end, like the
    // schema steps.
    const Status checked = rules::datentest(db(), QStringLiteral("60002"));
    EXPECT_TRUE(sql::startupMustEnd(checked)) << checked.error().toStdString();
    EXPECT_FALSE(sql::inTransaction(db()));

    // The store of a player while the lock is held fails visibly...
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname")).ok());
    SharedTable &t = sharedTable();
    // The lock does not hinder opening the table or filling a new row; it is post() that has to
    // write and fails.
    ASSERT_TRUE(t.append());
    t.setField(QStringLiteral("Passnummer"), QStringLiteral("4711"));
    t.setField(QStringLiteral("Name"), QStringLiteral("Müller"));
    const Status stored = t.post();
    EXPECT_FALSE(stored.ok());
    EXPECT_TRUE(stored.error().contains(QStringLiteral("anderen Programm"))) << stored.error().toStdString();
    EXPECT_FALSE(sql::inTransaction(db()));
    // cancel() gives up the row that could not be stored, before the second append() begins a new
    // one.
    t.cancel();
    // ...and lands once the other program has let go.
    again.release();
    ASSERT_TRUE(t.append());
    t.setField(QStringLiteral("Passnummer"), QStringLiteral("4711"));
    t.setField(QStringLiteral("Name"), QStringLiteral("Müller"));
    ASSERT_TRUE(t.post().ok());
    t.close();
    // With the table and the main database closed, the name read below has to come from the file
    // and not from the program's memory.
    dm.closeMain();
    EXPECT_EQ(freshValue(file(), "SELECT Name FROM Spieler WHERE Passnummer = '4711'"), QStringLiteral("Müller"));
}

// The model places a posted row with germanCompare; SQL sorts with the collation: they must agree.
TEST_F(SqlDb, CollationInSqlAgreesWithGermanCompare)
{
    // The texts differ in case, umlauts, accents, ß against ss, a leading blank and an empty text.
    // The emoji and U+E000 are there because UTF-16 and UTF-8 order them in opposite ways: unit
    // D83D comes before E000, but byte F0 comes after EE.
    const QStringList texts = {"Müller", "Mueller", "muller", "MÜLLER", "Mumm", "Muß", "Muss", "Mus", "Öz", "oz",
                               "Oz", "Zäh", "zah", "", " a", "Émile", "emile", "A😀", "A\uE000", "straße", "Strasse"};
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("CREATE TABLE N (T TEXT)")).ok());
    for (const QString &t : texts)
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO N VALUES (?)"), {t}).ok());
    QStringList bySql;
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT T FROM N ORDER BY T COLLATE GERMAN")));
    while (q.next())
        bySql << q.value(0).toString();
    QStringList byCompare = texts;
    // Neither std::sort nor SQL promises an order for equal texts, so the two lists agree reliably
    // just when germanCompare also separates texts such as "Oz" and "oz".
    std::sort(byCompare.begin(), byCompare.end(), [](const QString &a, const QString &b) { return germanCompare(a, b) < 0; });
    EXPECT_EQ(bySql, byCompare);
    // "ü" counts as "u", so after "mu" the letters e, l and m decide: Mueller, Müller, Mumm.
    EXPECT_LT(germanCompare(QStringLiteral("Mueller"), QStringLiteral("Müller")), 0);
    EXPECT_LT(germanCompare(QStringLiteral("Müller"), QStringLiteral("Mumm")), 0);
    EXPECT_EQ(germanCompare(QStringLiteral("Muß"), QStringLiteral("Muß")), 0);
}

TEST_F(SqlDb, ProgramMadeDatabaseOpensInTheStockShell)
{
    ASSERT_TRUE(startSteps().ok());
    // Fill the name tables the program's way; German order comes from the queries.
    for (const char *n : {"Mumm", "Müller", "Mueller", "Öztürk", "Otto"}) {
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO Spieler (Passnummer, Name) VALUES ('1', ?)"), {QString::fromUtf8(n)}).ok());
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO Adressen (AdrName) VALUES (?)"), {QString::fromUtf8(n)}).ok());
        ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO Schiri (SRName) VALUES (?)"), {QString::fromUtf8(n)}).ok());
    }
    EXPECT_EQ(schema::foreignSchemaObjects(db()), QStringList());
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname")).ok());
    QStringList order;
    for (sharedTable().first(); !sharedTable().eof(); sharedTable().next())
        order << sharedTable().field(QStringLiteral("Name")).toString();
    // Öztürk comes last because "ö" counts as "o" and t stands before z; sorted by plain character
    // codes, Müller would come after Mumm.
    EXPECT_EQ(order, (QStringList{"Mueller", "Müller", "Mumm", "Otto", "Öztürk"}));
    // "ü" counts as "u": "mü" finds the first name beginning with "mu".
    EXPECT_TRUE(sharedTable().locateNearest(QStringLiteral("mü")));
    EXPECT_EQ(sharedTable().field(QStringLiteral("Name")).toString(), QStringLiteral("Mueller"));
    // Mueller is passed over this time: "mue" stands before "mul", so the first name that fits is
    // Müller.
    EXPECT_TRUE(sharedTable().locateNearest(QStringLiteral("mül")));
    EXPECT_EQ(sharedTable().field(QStringLiteral("Name")).toString(), QStringLiteral("Müller"));
    sharedTable().close();

    QStringList tables;
    {
        // The block destroys the query before closeMain(), so that no open statement holds on to
        // the connection.
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
        while (q.next())
            tables << q.value(0).toString();
    }
    // This guards the loop below, which would check nothing and still pass if the list were empty.
    ASSERT_GE(tables.size(), 18);
    dm.closeMain();

    QByteArray out;
    ASSERT_EQ(shell(file(), QStringLiteral("PRAGMA integrity_check;"), &out), 0) << out.constData();
    EXPECT_EQ(out.trimmed(), QByteArray("ok"));
    for (const QString &t : std::as_const(tables)) {
        const QString q = sql::quoteIdentifier(t);
        // The insert and the delete make the shell maintain the table's indexes too, so an index
        // it cannot handle fails here. last_insert_rowid() is the row just added, so the two
        // counts have to be equal.
        const QString script = QStringLiteral("SELECT COUNT(*) FROM %1; INSERT INTO %1 DEFAULT VALUES; "
                                              "DELETE FROM %1 WHERE rowid = last_insert_rowid(); SELECT COUNT(*) FROM %1;")
                                   .arg(q);
        EXPECT_EQ(shell(file(), script, &out), 0) << t.toStdString() << ": " << out.constData();
        // The two SELECTs print one line each; further output, such as an error text, would change
        // the number of lines.
        const QList<QByteArray> counts = out.trimmed().split('\n');
        ASSERT_EQ(counts.size(), 2) << t.toStdString() << ": " << out.constData();
        EXPECT_EQ(counts[0], counts[1]) << t.toStdString();
    }
    // Names are found in the index order other tools use as well.
    ASSERT_EQ(shell(file(), QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Name = 'müller' COLLATE NOCASE OR Name = 'Müller';"), &out), 0);
    // NOCASE folds just the ASCII letters: 'müller' finds 'Müller' because nothing but the M
    // differs. The row counts once although both conditions meet it, and 'Mueller' meets neither.
    EXPECT_EQ(out.trimmed(), QByteArray("1"));
}

TEST_F(SqlDb, OldDatabaseWithCollatedIndexesIsMigrated)
{
    ASSERT_TRUE(startSteps().ok());
    // The indexes as older program versions stored them (a fixture of old files, not our schema).
    QFile legacy(QStringLiteral(TEST_DATA_DIR "/core/legacy/collated_indexes.sql"));
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly | QIODevice::Text));
    // The file is split at line ends, so a statement in it has to stand on one line; blank lines
    // are skipped.
    for (const QString &statement : QString::fromUtf8(legacy.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ASSERT_TRUE(sql::exec(db(), statement).ok()) << statement.toStdString();
    EXPECT_EQ(schema::foreignSchemaObjects(db()),
              (QStringList{"IdxNameVorname", "IdxNameVorname_Adressen", "IdxNameVorname_Schiri", "IdxVName"}));
    dm.closeMain();
    QByteArray out;
    // Even a plain count fails in the shell, which does not know the collation GERMAN that the
    // program brings along.
    EXPECT_NE(shell(file(), QStringLiteral("SELECT COUNT(*) FROM Adressen;"), &out), 0);
    EXPECT_TRUE(out.contains("no such collation sequence: GERMAN")) << out.constData();

    // The file is opened again and not created, because the changed file itself has to be
    // migrated.
    ASSERT_TRUE(dm.openMain().ok());
    ASSERT_TRUE(schema::runMigrations(db()).ok());
    EXPECT_EQ(schema::foreignSchemaObjects(db()), QStringList());
    // The index keeps its name and columns but now uses NOCASE, which is built into SQLite. German
    // order comes from the ORDER BY of the query, as the next check shows.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'IdxNameVorname'")),
              QStringLiteral("CREATE INDEX IdxNameVorname ON Spieler (Name COLLATE NOCASE, Vorname COLLATE NOCASE)"));
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT group_concat(Name) FROM (SELECT Name FROM Spieler ORDER BY Name COLLATE GERMAN)")),
              QStringLiteral("Mueller,Müller,Mumm"));
    // The same index name is asked for on another table, and it has to lead to the fields of
    // Schiri and not to those of Spieler.
    ASSERT_TRUE(OpenTable(QStringLiteral("Schiri"), QStringLiteral("IdxNameVorname")).ok());
    EXPECT_EQ(sharedTable().indexFields(), (QStringList{"SRName", "SRVorname"}));
    sharedTable().close();
    dm.closeMain();
    ASSERT_EQ(shell(file(), QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM Adressen;"), &out), 0) << out.constData();
    // The shell prints one line per statement: the integrity check reports ok, and the count that
    // failed before the migration is now 0.
    EXPECT_EQ(out.trimmed(), QByteArray("ok\n0"));
}

// On a real full disk a write fails with the German reason and the rows stored before stay.
TEST(SqlFullDisk, WriteOnAFullDiskSaysSoAndKeepsTheStoredRows)
{
    test::SmallDisk disk(512);
    // Where the small disk cannot be set up, the test is skipped with the reason and does not
    // fail.
    if (!disk.ok())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.file(QStringLiteral("Velmora.mad"));
    {
        // This connection closes with its block, so the row 'x' is stored before the disk is
        // filled.
        sql::Connection c(path);
        ASSERT_TRUE(c.isOpen()) << c.status().error().toStdString();
        ASSERT_TRUE(sql::exec(c.db(), QStringLiteral("CREATE TABLE T (A TEXT)")).ok());
        ASSERT_TRUE(sql::exec(c.db(), QStringLiteral("INSERT INTO T VALUES ('x')")).ok());
    }
    // A row below carries 64 * 1024 letters, eight times the amount left free here.
    disk.fillLeaving(8 * 1024);
    sql::Connection c(path);
    ASSERT_TRUE(c.isOpen()) << c.status().error().toStdString();
    // s starts as a success so that the loop runs at all. It stops at the first failure, and 20
    // rows are the bound if the disk takes more than expected.
    Status s = Status::success();
    for (int i = 0; i < 20 && s.ok(); ++i)
        s = sql::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {QString(64 * 1024, QLatin1Char('a'))});
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("kein Platz mehr frei"))) << s.error().toStdString();
    EXPECT_FALSE(sql::inTransaction(c.db()));
    // A second connection reads the file: the first row is still 'x', and the integrity check
    // shows that the failed write left the file whole.
    EXPECT_EQ(freshValue(path, "SELECT A FROM T ORDER BY rowid LIMIT 1"), QStringLiteral("x"));
    EXPECT_EQ(freshValue(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
}
