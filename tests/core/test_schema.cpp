// Table scripts, club list seed and start-up migrations on real SQLite files.
#include "core/Schema.h"
#include "core/SharedTable.h"
#include "core/TDM.h"
#include "support/TestHome.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Schema and every row of every table, as text, to compare two states of a database.
QString snapshot(QSqlDatabase db)
{
    QString out;
    QSqlQuery m(db);
    // SQLite's own objects are left out, and sorting by name makes two snapshots comparable as
    // plain text. The sql column carries the full definition, so an added column shows up even in
    // an empty table.
    m.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList tables;
    while (m.next()) {
        out += m.value(0).toString() + QLatin1Char(' ') + m.value(2).toString() + QLatin1Char('\n');
        if (m.value(0).toString() == QLatin1String("table"))
            tables << m.value(1).toString();
    }
    for (const QString &t : tables) {
        QSqlQuery q(db);
        // Without ORDER BY SQLite promises no row order, and equal tables could give different
        // texts.
        q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        while (q.next()) {
            out += t + QLatin1Char(':');
            for (int i = 0; i < q.record().count(); ++i)
                out += QLatin1Char('|') + q.value(i).toString();
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Returns the first column of the first row. If the statement fails or finds no row, the result is
// an invalid QVariant, which is null and converts to 0 or an empty string.
QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// The schema steps in start-up order.
void startSteps(QSqlDatabase db, const QString &sqlFolder)
{
    // A failed ASSERT leaves only this helper: the test is marked as failed, but the calling test
    // goes on after startSteps.
    ASSERT_TRUE(schema::seedClubList(db).ok());
    auto created = schema::runTableScripts(db, sqlFolder);
    ASSERT_TRUE(created.ok()) << created.error().toStdString();
    ASSERT_TRUE(schema::ensureZugang(db).ok());
    // The migrations come last, when the table scripts and ensureZugang have already run.
    Status s = schema::runMigrations(db);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}

} // namespace

TEST(Schema, FreshDatabaseGetsEveryTableAndStartingTwiceChangesNothing)
{
    test::TestHome home;
    TDM dm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(dm.create().ok());
    QSqlDatabase db = dm.db();
    startSteps(db, home.file("Daten/SQL"));
    for (const char *t : {"Lizenz", "Abteilungsleiter", "Platz", "Spieler", "Adressen", "Schiri", "Altersklassen",
                          "Spielklassen", "Kreise", "Bezirk", "Vereine", "Zugang", "RUVEL_Vereine"})
        EXPECT_TRUE(schema::tableExists(db, QLatin1String(t))) << t;
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM RUVEL_Vereine").toInt(), 115);
    // group_concat has no order of its own, so the inner query sorts the rows by LfdNr first.
    EXPECT_EQ(scalar(db, "SELECT group_concat(AKBezeichnung, ',') FROM (SELECT AKBezeichnung FROM Altersklassen "
                         "ORDER BY LfdNr)").toString(),
              QStringLiteral("Frauen 30,Frauen,Jugend 19,Jugend 15,Jugend 12,Jugend 9,Jugend 7"));

    const QString before = snapshot(db);
    startSteps(db, home.file("Daten/SQL"));
    // Equal snapshots mean that the second start neither added rows again, such as the 115 clubs,
    // nor touched a definition.
    EXPECT_EQ(snapshot(db), before);
}

TEST(Schema, OldDatabaseIsBroughtUpToDate)
{
    test::TestHome home;
    TDM dm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(dm.create().ok());
    QSqlDatabase db = dm.db();
    QFile f(QStringLiteral(TEST_DATA_DIR "/core/old_schema.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old tables must be there before the start-up steps, so that these meet existing data and
    // not an empty database.
    ASSERT_TRUE(schema::execScript(db, QString::fromUtf8(f.readAll())).ok());

    startSteps(db, home.file("Daten/SQL"));

    // The seed ran: the club must be chosen again, Kreise was rebuilt.
    EXPECT_TRUE(scalar(db, "SELECT VereinNr FROM Lizenz").isNull());
    EXPECT_TRUE(scalar(db, "SELECT Verein FROM Lizenz").isNull());
    // The name is still there, so the licence row was kept and only its club fields were emptied.
    EXPECT_EQ(scalar(db, "SELECT Name FROM Lizenz").toString(), QStringLiteral("Vorstand"));
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Kreise").toInt(), 3);
    // Migrated fields with their defaults.
    EXPECT_EQ(scalar(db, "SELECT Skin FROM Lizenz").toInt(), 4);
    // The operator || joins as text: 0, Korbball and 1 give "0Korbball1". A single NULL would make
    // the whole result NULL, so this one comparison checks that all three fields are filled.
    EXPECT_EQ(scalar(db, "SELECT SportartNr || Sportart || Verband FROM Lizenz").toString(), QStringLiteral("0Korbball1"));
    EXPECT_EQ(scalar(db, "SELECT AnzRasen + AnzHart FROM Platz").toInt(), 0);
    EXPECT_TRUE(schema::columnExists(db, "Spieler", "AnzSpiele"));
    EXPECT_TRUE(schema::columnExists(db, "Zugang", "SMSNummer"));
    EXPECT_TRUE(schema::columnExists(db, "Termine", "VNrOrt"));
    EXPECT_TRUE(schema::columnExists(db, "Termine", "Platz"));
    EXPECT_EQ(scalar(db, "SELECT PWServer FROM Zugang").toString(), QStringLiteral("geheim"));
    // League names of the youth classes.
    EXPECT_EQ(scalar(db, "SELECT group_concat(KlBezeichnung, ',') FROM Spielklassen").toString(),
              QStringLiteral("Kreisliga/,Kreisklasse 7/,Kreisklasse 9/,Kreisklasse 12/,Kreisklasse 15/,Kreisklasse 19/"));
    // Player clean-up: without pass number or name gone, defaults set, old dates dropped.
    EXPECT_EQ(scalar(db, "SELECT group_concat(Passnummer, ',') FROM Spieler").toString(), QStringLiteral("1001,1003"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT Aktiv, Geschlecht, GebDat, SpBerEnde, Korbhueter FROM Spieler WHERE Passnummer = '1001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_TRUE(q.value(2).isNull());
    // The end date survives in the same row whose birth date was dropped, so each date is judged
    // by itself.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2013-12-31"));
    EXPECT_EQ(q.value(4).toInt(), 0);
    // Aktiv is 0 and Korbhueter 1, the reverse of player 1001. The clean-up must therefore not
    // write its defaults over every row.
    EXPECT_EQ(scalar(db, "SELECT Aktiv || Korbhueter FROM Spieler WHERE Passnummer = '1003'").toString(),
              QStringLiteral("01"));

    // Now the same check on a migrated database: the steps must recognise their own work and leave
    // it alone.
    const QString before = snapshot(db);
    startSteps(db, home.file("Daten/SQL"));
    EXPECT_EQ(snapshot(db), before);
}

TEST(Schema, ScriptsRunOnlyForMissingTablesAndSkipEmptyFiles)
{
    test::TestHome home(false, false);
    TDM dm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(dm.create().ok());
    QSqlDatabase db = dm.db();
    const QString sql = home.file("Daten/SQL/");
    // An empty script is no error; it creates nothing and is missing from the list of created
    // tables.
    test::writeFile(sql + "Leer.SQL", QByteArray());
    test::writeFile(sql + "Neu.SQL", "CREATE TABLE Neu (A INTEGER);\nINSERT INTO Neu VALUES (1);\n");
    // The script would give Alt a column B that the existing table lacks, so the absence of B
    // later shows that it was not run.
    test::writeFile(sql + "Alt.SQL", "CREATE TABLE Alt (A INTEGER, B TEXT);");
    // Alt must exist before the scripts run. Its row with 7 shows afterwards that the table was
    // not replaced.
    ASSERT_TRUE(schema::execScript(db, "CREATE TABLE Alt (A INTEGER); INSERT INTO Alt VALUES (7);").ok());

    auto created = schema::runTableScripts(db, sql);
    ASSERT_TRUE(created.ok());
    // The result names only the tables created in this run, after the file name without its
    // ending.
    EXPECT_EQ(created.value(), QStringList{"Neu"});
    EXPECT_FALSE(schema::tableExists(db, "Leer"));
    EXPECT_FALSE(schema::columnExists(db, "Alt", "B"));
    EXPECT_EQ(scalar(db, "SELECT A FROM Alt").toInt(), 7);

    // A failing script reports the file and leaves no half table behind.
    test::writeFile(sql + "Kaputt.SQL", "CREATE TABLE Kaputt (A INTEGER);\nINSERT INTO Nirgends VALUES (1);\n");
    // Neu and Alt exist by now and are passed over. In Kaputt.SQL the first statement succeeds and
    // the second fails on a missing table, so the table already created has to be taken back.
    auto failed = schema::runTableScripts(db, sql);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains("Kaputt.SQL"));
    EXPECT_FALSE(schema::tableExists(db, "Kaputt"));

    // An unfinished statement: the box speaks German, the driver's words follow "Details:".
    QFile::remove(sql + "Kaputt.SQL");
    // The closing bracket is missing. The broken script before it had to go first, or its error
    // could be reported instead of this one.
    test::writeFile(sql + "Halb.SQL", "CREATE TABLE Halb (A INTEGER");
    failed = schema::runTableScripts(db, sql);
    ASSERT_FALSE(failed.ok());
    // Takes the part before the marker. section() returns the whole text if there is no marker,
    // which is why "Details:" is checked separately at the end.
    const QString shown = failed.error().section(QStringLiteral("\nDetails:\n"), 0, 0);
    EXPECT_TRUE(shown.contains("Halb.SQL")) << failed.error().toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("konnte nicht ausgeführt werden"))) << failed.error().toStdString();
    // "incomplete" is SQLite's own wording and may only appear after the marker.
    EXPECT_FALSE(shown.contains("incomplete")) << failed.error().toStdString();
    EXPECT_TRUE(failed.error().contains("Details:"));
}

TEST(Schema, SplitStatementsKeepsSemicolonsInsideQuotes)
{
    // Three semicolons must not split: in single quotes, in the comment and in double quotes. The
    // comment itself is dropped and the blank end gives no empty statement, so two parts remain,
    // without their closing semicolons.
    const QStringList parts = schema::splitStatements(
        "INSERT INTO T VALUES ('a;b'); -- comment; here\nINSERT INTO T VALUES (\"c;d\");\n\n");
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("INSERT INTO T VALUES ('a;b')"));
    EXPECT_EQ(parts[1], QStringLiteral("INSERT INTO T VALUES (\"c;d\")"));
}

TEST(Schema, GermanCollationSortsAndFindsUmlauts)
{
    test::TestHome home;
    TDM dm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(dm.create().ok());
    QSqlDatabase db = dm.db();
    ASSERT_TRUE(schema::runTableScripts(db, home.file("Daten/SQL")).ok());
    for (const char *n : {"Muster", "Mayer", "Müller", "Naumann", "Mutz", "Muck"}) {
        QSqlQuery q(db);
        q.prepare("INSERT INTO Spieler (Passnummer, Name) VALUES ('1', ?)");
        q.addBindValue(QString::fromUtf8(n));
        ASSERT_TRUE(q.exec());
    }
    // The collation sorts ü like u, so Müller stands between Muck and Muster (c, l, s). By plain
    // bytes it would come after Mutz.
    EXPECT_EQ(scalar(db, "SELECT group_concat(Name, ',') FROM (SELECT Name FROM Spieler ORDER BY Name COLLATE GERMAN)")
                  .toString(),
              QStringLiteral("Mayer,Muck,Müller,Muster,Mutz,Naumann"));
    QSqlQuery q(db);
    // Finds the first name at or after the typed beginning. "mül" comes after Muck and before
    // Müller, so Müller is the hit despite the small m. By plain bytes a small m lies behind every
    // capital, and no row would match.
    q.prepare("SELECT Name FROM Spieler WHERE Name COLLATE GERMAN >= ? ORDER BY Name COLLATE GERMAN LIMIT 1");
    q.addBindValue(QStringLiteral("mül"));
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Müller"));
}

TEST(Schema, IndexNamesSharedByTablesOpenOnEachTable)
{
    test::TestHome home;
    TDM dm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(dm.create().ok());
    ASSERT_TRUE(schema::runTableScripts(dm.db(), home.file("Daten/SQL")).ok());
    ASSERT_TRUE(schema::seedClubList(dm.db()).ok());
    // SQLite allows an index name only once per database, yet IdxNameVorname is asked for on three
    // tables and IdxVNr on two. OpenTable must therefore resolve the name together with the table.
    const struct { const char *table, *index; } cases[] = {
        {"Spieler", "IdxNameVorname"}, {"Adressen", "IdxNameVorname"}, {"Schiri", "IdxNameVorname"},
        {"Schiri", "IdxSRNummer"}, {"Vereine", "IdxVNr"}, {"RUVEL_Vereine", "IdxVNr"}, {"Kreise", "IdxNr"},
        {"Bezirk", "IdxBezNummer"}, {"Platz", "IdxNummer"}};
    for (const auto &c : cases) {
        const Status s = OpenTable(QLatin1String(c.table), QLatin1String(c.index), false);
        EXPECT_TRUE(s.ok()) << c.table << " " << c.index << ": " << s.error().toStdString();
    }
    // IdxSRNummer is valid for Schiri, so it must not be accepted for another table merely because
    // the name is known.
    EXPECT_FALSE(OpenTable("Adressen", "IdxSRNummer", false).ok());
    // The shared table outlives this test, so it is closed before dm and the test folder are
    // destroyed.
    sharedTable().close();
}
