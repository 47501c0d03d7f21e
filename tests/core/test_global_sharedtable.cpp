/*
 * Exercises table opening, cursor movement, searching, filtering, editing, parameter binding and
 * referee lookup against a real SQLite file. The fixture fills two small tables for each test, and
 * the tests then work through the process-wide objects that sharedTable() and sharedQuery()
 * return. OpenTable() points that shared table at a name and index, so a reference taken once
 * stays usable across later OpenTable() calls. Changes made through the table are checked with a
 * separate query, which sees only what was really stored. The shared objects outlive a single test
 * and must be closed before its database goes away.
 */
#include "core/Global.h"
#include "core/SharedTable.h"
#include "core/TDM.h"
#include "support/TestHome.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// A real program folder with "Velmora.mad" holding a small player and referee table.
class GlobalDb : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body. A failed ASSERT inside insert()
    // leaves only insert(), but it still marks the test as failed.
    void SetUp() override
    {
        ASSERT_TRUE(tdm.create().ok());
        for (const char *sql : {
                 "CREATE TABLE Spieler (LfdNr INTEGER, Name VARCHAR(30), Vorname VARCHAR(20), Verein VARCHAR(10))",
                 "CREATE INDEX IdxNameVorname ON Spieler (Name, Vorname)",
                 "CREATE TABLE Schiri (SRNummer VARCHAR(15), SRName VARCHAR(30), SRVorname VARCHAR(20))",
                 "CREATE INDEX IdxSRNummer ON Schiri (SRNummer)",
             })
            ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QString::fromLatin1(sql)));
        // The rows are deliberately unsorted, so index order and insertion order cannot be
        // confused: Zander comes first here but last by name. Six players belong to 60002 and four
        // to 60003, and the counts expected further down rest on this split.
        const char *players[][3] = {
            {"Zander", "Lea", "60002"}, {"Müller", "Bernd", "60002"}, {"Mayer", "Eva", "60003"},
            {"Öztürk", "Ayla", "60002"}, {"Muster", "Uta", "60003"}, {"Ahrens", "Ina", "60002"},
            {"Mundt", "Pia", "60003"}, {"meier", "Jo", "60002"}, {"Müller", "Anna", "60003"},
            {"Otto", "Kim", "60002"},
        };
        // Incremented before use, so LfdNr runs from 1 to 10 in insertion order.
        int n = 0;
        for (const auto &p : players)
            insert("INSERT INTO Spieler (LfdNr, Name, Vorname, Verein) VALUES (?, ?, ?, ?)",
                   {++n, QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2])});
        insert("INSERT INTO Schiri VALUES (?, ?, ?)", {QStringLiteral("101"), QStringLiteral("Maier"), QStringLiteral("Anna")});
        // This row has a null string as first name and the next one an invalid QVariant.
        // RefereeName must give the bare surname for both, without a trailing comma.
        insert("INSERT INTO Schiri VALUES (?, ?, ?)", {QStringLiteral("102"), QStringLiteral("Huber"), QString()});
        insert("INSERT INTO Schiri VALUES (?, ?, ?)", {QStringLiteral("103"), QStringLiteral("Özdemir"), QVariant()});
    }
    // Runs before the members are destroyed, so the shared table and query let go of the database
    // while tdm still exists.
    void TearDown() override { sharedTable().close(); sharedQuery().close(); }

    // Values are bound by position, so the list must match the question marks in number and order.
    void insert(const char *sql, const QVariantList &values)
    {
        QSqlQuery q(tdm.db());
        q.prepare(QString::fromLatin1(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    // Walks the whole table and leaves the cursor at the end, so callers must position it again
    // before they read a field.
    static QStringList names(SharedTable &t)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(QStringLiteral("Name")).toString() + QLatin1Char(' ') + t.field(QStringLiteral("Vorname")).toString();
        return out;
    }
    QString scalar(const QString &sql)
    {
        QSqlQuery q(tdm.db());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // home must be declared before tdm: its path is needed to build tdm, and members are destroyed
    // in reverse order, so the folder outlasts the database.
    test::TestHome home{false, false};
    TDM tdm{Folders::fromProgramFolder(home.path())};
};

} // namespace

TEST_F(GlobalDb, RefereeNameLooksUpTheNumber)
{
    EXPECT_EQ(RefereeName(QStringLiteral("101")), QStringLiteral("Maier, Anna"));
    EXPECT_EQ(RefereeName(QStringLiteral("102")), QStringLiteral("Huber"));
    EXPECT_EQ(RefereeName(QStringLiteral("103")), QStringLiteral("Özdemir"));
    EXPECT_EQ(RefereeName(QStringLiteral("999")), QString());
    // Pasted between quotes into SQL, this text would make the condition true for every row. As a
    // plain value it matches no number.
    EXPECT_EQ(RefereeName(QStringLiteral("0' OR '1'='1")), QString());
}

TEST_F(GlobalDb, OpenTableOrdersByIndexInGermanOrder)
{
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"), false).ok());
    SharedTable &t = sharedTable();
    EXPECT_EQ(t.indexFields(), (QStringList{QStringLiteral("Name"), QStringLiteral("Vorname")}));
    // Case is ignored and umlauts sort with their base letter: "meier" follows "Mayer", "Müller"
    // precedes "Mundt", and "Otto" precedes "Öztürk". Plain byte order would put "meier" and
    // "Öztürk" after "Zander".
    EXPECT_EQ(names(t), (QStringList{"Ahrens Ina", "Mayer Eva", "meier Jo", "Müller Anna", "Müller Bernd",
                                     "Mundt Pia", "Muster Uta", "Otto Kim", "Öztürk Ayla", "Zander Lea"}));
    // Without an index: the order of insertion.
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QString(), false).ok());
    // No first() is needed, because opening already puts the cursor on the first record.
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Zander"));
    EXPECT_TRUE(t.last());
    EXPECT_EQ(t.field(QStringLiteral("LfdNr")).toInt(), 10);
    EXPECT_FALSE(t.next());
    EXPECT_TRUE(t.eof());
    // The end position lies one step behind the last record, so going back from it lands on record
    // 10, "Otto", and not on record 9.
    EXPECT_TRUE(t.prior());
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Otto"));

    // doNotOpen only points the table at its name and index.
    ASSERT_TRUE(OpenTable(QStringLiteral("Schiri"), QStringLiteral("IdxSRNummer"), true).ok());
    // The table was open on Spieler until now, so this call must also have closed it.
    EXPECT_FALSE(t.isOpen());
    EXPECT_EQ(t.tableName(), QStringLiteral("Schiri"));
    EXPECT_EQ(t.indexName(), QStringLiteral("IdxSRNummer"));
}

TEST_F(GlobalDb, OpenTableReportsUnknownTablesAndIndexes)
{
    const Status noTable = OpenTable(QStringLiteral("Fehlt"), QString(), false);
    EXPECT_FALSE(noTable.ok());
    EXPECT_EQ(noTable.error(), QStringLiteral("Die Tabelle \"Fehlt\" gibt es nicht."));
    // This index does exist, but on Schiri. The name has to be checked against the requested
    // table, not just looked up in the database.
    const Status noIndex = OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxSRNummer"), false);
    EXPECT_FALSE(noIndex.ok());
    EXPECT_TRUE(noIndex.error().contains(QStringLiteral("IdxSRNummer")));
    EXPECT_FALSE(sharedTable().isOpen());
    // A table name is never SQL text.
    EXPECT_FALSE(OpenTable(QStringLiteral("Spieler; DROP TABLE Spieler"), QString(), false).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler")), QStringLiteral("10"));
}

TEST_F(GlobalDb, LocateNearestUsesTheGermanCollation)
{
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"), false).ok());
    SharedTable &t = sharedTable();
    // The search finds the first record whose Name is not below the typed text. "Mf" has no match
    // of its own and moves on to "Müller". "Müllerb" skips both Müllers, since Vorname takes no
    // part in the comparison, and stops at "Mundt". Empty text gives the first record.
    const struct { const char *typed; const char *found; } cases[] = {
        {"mü", "Müller Anna"}, {"MÜ", "Müller Anna"}, {"mu", "Müller Anna"}, {"Müllerb", "Mundt Pia"},
        {"mun", "Mundt Pia"}, {"me", "meier Jo"}, {"Mf", "Müller Anna"}, {"ö", "Otto Kim"},
        {"öz", "Öztürk Ayla"}, {"", "Ahrens Ina"}, {"z", "Zander Lea"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(t.locateNearest(QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_EQ(t.field(QStringLiteral("Name")).toString() + QLatin1Char(' ') + t.field(QStringLiteral("Vorname")).toString(),
                  QString::fromUtf8(c.found)) << c.typed;
    }
    // No name sorts at or after "zz", so the search fails and leaves the cursor at the end. The
    // locate() below must still find its record from there.
    EXPECT_FALSE(t.locateNearest(QStringLiteral("zz")));
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.locate(QStringLiteral("Vorname"), QStringLiteral("Uta")));
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Muster"));
}

TEST_F(GlobalDb, FilterTakesValuesAsBoundParameters)
{
    SharedTable &t = sharedTable();
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"), false).ok());
    // Setting the filter text and switching it on are separate steps, and the table is opened
    // again after each change before results are read.
    t.setFilter(QStringLiteral("Verein = ?"), {QStringLiteral("60003")});
    t.setFiltered(true);
    ASSERT_TRUE(t.open().ok());
    EXPECT_EQ(names(t), (QStringList{"Mayer Eva", "Müller Anna", "Mundt Pia", "Muster Uta"}));
    // The nearest match stays inside the filter.
    EXPECT_TRUE(t.locateNearest(QStringLiteral("Mun")));
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Mundt"));
    // The last name left by the filter is "Muster", which sorts before "N".
    EXPECT_FALSE(t.locateNearest(QStringLiteral("N"))); // "Otto" is filtered out
    EXPECT_TRUE(t.eof());

    // The whole text is compared as one value, so the quotes in it cannot widen the condition and
    // no record remains.
    t.setFilter(QStringLiteral("Verein = ?"), {QStringLiteral("x' OR '1'='1")});
    ASSERT_TRUE(t.open().ok());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());

    t.setFiltered(false);
    ASSERT_TRUE(t.open().ok());
    EXPECT_EQ(t.recordCount(), 10);
    // OpenTable clears the filter.
    t.setFiltered(true);
    // The filter from above still has its text and was just switched on again. Without the reset
    // only the filtered rows would show.
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"), false).ok());
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 10);
}

TEST_F(GlobalDb, AppendEditAndDeleteRecords)
{
    SharedTable &t = sharedTable();
    ASSERT_TRUE(OpenTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"), false).ok());

    ASSERT_TRUE(t.append());
    EXPECT_TRUE(t.setField(QStringLiteral("Name"), QStringLiteral("Neumann")));
    EXPECT_TRUE(t.setField(QStringLiteral("vorname"), QStringLiteral("Nina"))); // field names ignore case
    EXPECT_FALSE(t.setField(QStringLiteral("Gibtsnicht"), 1));
    // A pending value can be read back before post() stores it.
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Neumann"));
    ASSERT_TRUE(t.post().ok());
    EXPECT_EQ(t.recordCount(), 11);
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Neumann"));
    // Positions count from 0 in index order. Ahrens is 0, Muster is 6, and the cursor follows the
    // new record to its sorted place at 7.
    EXPECT_EQ(t.position(), 7); // after "Muster", before "Otto"
    EXPECT_EQ(scalar(QStringLiteral("SELECT Vorname FROM Spieler WHERE Name = 'Neumann'")), QStringLiteral("Nina"));

    // Moving on stores an edited record.
    ASSERT_TRUE(t.locateNearest(QStringLiteral("Otto")));
    // Setting a field is enough to start editing; no separate call is needed.
    EXPECT_TRUE(t.setField(QStringLiteral("Vorname"), QStringLiteral("Karl")));
    EXPECT_TRUE(t.editing());
    EXPECT_TRUE(t.next());
    EXPECT_FALSE(t.editing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Vorname FROM Spieler WHERE Name = 'Otto'")), QStringLiteral("Karl"));

    // Cancel forgets the change.
    EXPECT_TRUE(t.setField(QStringLiteral("Vorname"), QStringLiteral("Vergessen")));
    t.cancel();
    // next() moved from "Otto" to "Öztürk", so the cancelled change belonged to Ayla's record.
    EXPECT_EQ(t.field(QStringLiteral("Vorname")).toString(), QStringLiteral("Ayla"));

    ASSERT_TRUE(t.locateNearest(QStringLiteral("Mundt")));
    // After the removal the cursor keeps its position number, which now holds the following
    // record, "Muster".
    const int at = t.position();
    ASSERT_TRUE(t.remove().ok());
    EXPECT_EQ(t.recordCount(), 10);
    EXPECT_EQ(t.position(), at);
    EXPECT_EQ(t.field(QStringLiteral("Name")).toString(), QStringLiteral("Muster"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Name = 'Mundt'")), QStringLiteral("0"));

    t.last();
    t.next();
    EXPECT_FALSE(t.remove().ok()); // nothing selected at the end

    // A record deleted behind the table's back: storing the edit touches no other record.
    ASSERT_TRUE(t.locateNearest(QStringLiteral("Otto")));
    EXPECT_TRUE(t.setField(QStringLiteral("Vorname"), QStringLiteral("Geist")));
    // The delete goes through its own query while the edit is still pending. refresh() and post()
    // must both succeed although the record is gone.
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("DELETE FROM Spieler WHERE Name = 'Otto'")));
    ASSERT_TRUE(t.refresh().ok());
    ASSERT_TRUE(t.post().ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Vorname = 'Geist'")), QStringLiteral("0"));
}

TEST_F(GlobalDb, SharedQueryBindsValuesAndReportsErrors)
{
    SharedQuery &q = sharedQuery();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Verein = ? AND Name <> ?"),
                       {QStringLiteral("60002"), QStringLiteral("Otto")}).ok());
    ASSERT_TRUE(q.next());
    // Six players belong to 60002, and leaving out Otto makes five.
    EXPECT_EQ(q.value(0).toInt(), 5);
    const Status bad = q.exec(QStringLiteral("SELECT * FROM Fehlt"));
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().startsWith(QStringLiteral("Fehler beim Zugriff auf die Datenbank")));
    q.close();
    tdm.closeMain();
    // A closed database has its own message, distinct from the general access error above.
    EXPECT_EQ(q.exec(QStringLiteral("SELECT 1")).error(), QStringLiteral("Die Datenbank ist nicht geöffnet."));
    // Number 101 exists, but with the database closed the lookup yields an empty name instead of
    // failing.
    EXPECT_EQ(RefereeName(QStringLiteral("101")), QString());
}
