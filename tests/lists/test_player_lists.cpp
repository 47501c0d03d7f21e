// The player lists without a window, on a real database file.
#include "ListFixture.h"
#include "lists/PlayerLists.h"

#include <QDate>
#include <QSqlRecord>

using namespace vm;
using namespace vm::lists;

namespace {

// Checks the player lists at model level: season entries, age classes and their filter, moving
// players between two grids, sorting and the scratch table. A PlayerGrid is loaded for one season
// and derives the age classes from it. takeOver copies the chosen rows of the left grid into the
// right one and marks them on the left as taken; removeChosen undoes both. fillPlayerList then
// writes the right grid to Temp in the scratch database.
QStringList column(const PlayerGrid &g, int col)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.cell(r, col);
    return out;
}

// Sorting and removing move rows, so the tests ask for a row by name right before using it. Gives
// -1 for an unknown name and the first row for a repeated one.
int rowOf(const PlayerGrid &g, const QString &name)
{
    for (int r = 0; r < g.rowCount(); ++r)
        if (g.cell(r, ColName) == name)
            return r;
    return -1;
}

} // namespace

// The list spans the year before to the year after, Feld ahead of Halle. A Halle season carries
// the year it begins in, so 2025/2026 has 2025.
TEST(PlayerLists, SixSeasonsAroundTheYear)
{
    QStringList shown;
    for (const SeasonEntry &e : seasonEntries(2026))
        shown << e.kind + QLatin1Char(' ') + e.season + QLatin1Char(' ') + QString::number(e.year);
    EXPECT_EQ(shown, QStringList({"Feld 2025 2025", "Halle 2025/2026 2025", "Feld 2026 2026", "Halle 2026/2027 2026",
                                  "Feld 2027 2027", "Halle 2027/2028 2027"}));
}

// The current season is chosen when listed; otherwise the nearest entry, so
// age classes can always be computed.
TEST(PlayerLists, CurrentOrNearestSeasonIsChosen)
{
    const QList<SeasonEntry> entries = seasonEntries(2026);
    const QDate today(2026, 12, 15); // season of the day: 2026/2027
    const struct {
        const char *current;
        int expected;
    } cases[] = {
        {"2026/2027", 3}, {"2026", 2}, {"2025", 0}, {"2027/2028", 5},
        {"2019", 0}, {"2019/2020", 0}, {"2024/2025", 0}, // older leagues: the first entry
        {"2031", 5}, {"2028", 5},                       // later: the last
        {"", 3}, {"Saison", 3},                         // no season at all: today's
    };
    for (const auto &c : cases)
        EXPECT_EQ(chooseSeason(entries, QString::fromUtf8(c.current), today), c.expected) << c.current;
    // Without entries there is no nearest one, so the result is -1 and not a usable index.
    EXPECT_EQ(chooseSeason({}, QStringLiteral("2026"), today), -1);
}

TEST(PlayerLists, AgeClassesAndTheirFilter)
{
    test::ListFixture f;
    f.player("1", "Adam", "Ute", "2014-08-01");
    f.player("2", "Bach", "Eva", "1980-03-01");
    f.player("3", "Cordes", "Ina", "2000-05-05");
    f.player("4", "Dorn", "Lea", ""); // no birth date
    const QStringList entries = ageClassEntries(f.dm.db());
    // Guards the fixed positions that follow; the entries come from the database.
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries.mid(0, 4), QStringList({"alle Spieler/-innen", "Frauen und Frauen 30", "Frauen 30", "Frauen"}));

    const QList<SeasonEntry> seasons = seasonEntries(2026);
    PlayerGrid grid;
    ASSERT_TRUE(grid.load(f.dm.db(), seasons.at(3)).ok()); // Halle 2026/2027
    EXPECT_EQ(column(grid, ColName), QStringList({"Adam", "Bach", "Cordes", "Dorn"}));
    EXPECT_EQ(column(grid, ColAltersklasse), QStringList({"Jugend 12", "Frauen 30", "Frauen", ""}));
    EXPECT_EQ(grid.cell(0, ColGebDat), QStringLiteral("01.08.2014"));
    // Changes the season of the loaded grid without reading the players again. 2026 - 2014 = 12
    // still fits Jugend 12.
    grid.setSeason(seasons.at(2)); // Feld 2026: a year difference of 12
    EXPECT_EQ(column(grid, ColAltersklasse), QStringList({"Jugend 12", "Frauen 30", "Frauen", ""}));
    grid.setSeason(seasons.at(5)); // Halle 2027/2028: Jugend 12 needs a birth from 1 July 2015
    EXPECT_EQ(grid.cell(0, ColAltersklasse), QStringLiteral("Jugend 15"));

    AgeClassFilter filter;
    filter.setSourceModel(&grid);
    // Returns to the season in which the first player is Jugend 12. The filter is already
    // attached, so it has to work with the classes as they are now.
    grid.setSeason(seasons.at(3));
    // Entry 0 also keeps the player without an age class. Entry 1 covers two classes, so comparing
    // its text with the class of a row would find nobody.
    const struct {
        int entry;
        QStringList shown;
    } cases[] = {
        {0, {"Adam", "Bach", "Cordes", "Dorn"}},
        {1, {"Bach", "Cordes"}},
        {entries.indexOf("Frauen"), {"Cordes"}},
        {entries.indexOf("Jugend 12"), {"Adam"}},
        {entries.indexOf("Jugend 7"), {}},
    };
    for (const auto &c : cases) {
        // Index and text describe the same entry and have to be passed as a pair.
        filter.setEntry(c.entry, entries.at(c.entry));
        QStringList shown;
        for (int r = 0; r < filter.rowCount(); ++r)
            shown << filter.index(r, ColName).data().toString();
        EXPECT_EQ(shown, c.shown) << c.entry;
    }
}

// Twice taken over is in the list once; removed, it can be taken again; the
// right grid keeps the order it was last sorted by.
TEST(PlayerLists, TakeOverOnceRemoveAndTakeAgain)
{
    test::ListFixture f;
    f.player("30", "Zeller", "Eva", "1990-01-01");
    f.player("10", "Ärmel", "Ina", "1995-01-01");
    f.player("20", "Bauer", "Uta", "1985-01-01");
    PlayerGrid left, right;
    ASSERT_TRUE(left.load(f.dm.db(), seasonEntries(2026).at(3)).ok());
    EXPECT_EQ(column(left, ColName), QStringList({"Ärmel", "Bauer", "Zeller"}));

    // Chosen in the reverse of the grid order; the right grid must come out sorted by name all the
    // same.
    left.setChosen(rowOf(left, "Zeller"), true);
    left.setChosen(rowOf(left, "Ärmel"), true);
    EXPECT_EQ(takeOver(left, right), 2);
    // A take-over uses up the choice, so pressing again adds nothing by itself.
    EXPECT_TRUE(left.chosenRows().isEmpty());
    EXPECT_EQ(column(right, ColName), QStringList({"Ärmel", "Zeller"}));
    EXPECT_EQ(column(left, ColTaken), QStringList({"1", "0", "1"}));

    // Includes the two players already taken. They must be skipped, so the result counts the rows
    // added, not the rows chosen.
    for (int r = 0; r < left.rowCount(); ++r)
        left.setChosen(r, true);
    EXPECT_EQ(takeOver(left, right), 1); // only Bauer is new
    EXPECT_EQ(column(right, ColName), QStringList({"Ärmel", "Bauer", "Zeller"}));

    // By birth the order is 1985, 1990, 1995, which differs from the order by name.
    right.sort(ColGebDat); // remembered for the next take-over
    EXPECT_EQ(column(right, ColName), QStringList({"Bauer", "Zeller", "Ärmel"}));
    right.setChosen(rowOf(right, "Zeller"), true);
    right.setChosen(rowOf(right, "Ärmel"), true);
    EXPECT_EQ(removeChosen(right, left), 2);
    EXPECT_EQ(column(right, ColName), QStringList({"Bauer"}));
    // The left grid is still sorted by name; only the middle player, who stayed on the right,
    // keeps the mark.
    EXPECT_EQ(column(left, ColTaken), QStringList({"0", "1", "0"}));

    left.setChosen(rowOf(left, "Ärmel"), true);
    left.setChosen(rowOf(left, "Zeller"), true);
    EXPECT_EQ(takeOver(left, right), 2);
    // No new sort call was made. Appending would give another order, and so would sorting by name.
    EXPECT_EQ(column(right, ColName), QStringList({"Bauer", "Zeller", "Ärmel"})); // by birth date again
}

// Players without a pass number share one mark: removing one frees both.
TEST(PlayerLists, PlayersWithoutPassShareTheMark)
{
    test::ListFixture f;
    f.player("", "Adam", "Ute", "");
    f.player("", "Bach", "Eva", "");
    PlayerGrid left, right;
    ASSERT_TRUE(left.load(f.dm.db(), seasonEntries(2026).at(0)).ok());
    left.setChosen(0, true);
    left.setChosen(1, true);
    // Both have the same empty pass, but that must not count as already taken over, or the second
    // player would be lost.
    ASSERT_EQ(takeOver(left, right), 2);
    right.setChosen(0, true);
    // One player leaves the right grid and the other stays there, yet both are free again on the
    // left.
    removeChosen(right, left);
    EXPECT_EQ(column(left, ColTaken), QStringList({"0", "0"}));
    EXPECT_EQ(right.rowCount(), 1);
}

// Names sort by language rules, with ü treated like u, so "Mue" comes before "Mül" and "Mus". A
// missing birth date comes first. Pass numbers compare as text, which gives 1, 10, 2, 3.
TEST(PlayerLists, SortByHeader)
{
    test::ListFixture f;
    f.player("3", "Öztürk", "Ayla", "2001-02-03");
    f.player("1", "Muster", "Uta", "1999-12-31");
    f.player("2", "Müller", "Bernd", "");
    f.player("10", "Mueller", "Anna", "2001-01-01");
    PlayerGrid g;
    ASSERT_TRUE(g.load(f.dm.db(), seasonEntries(2026).at(0)).ok());
    const struct {
        int column;
        Qt::SortOrder order;
        QStringList names;
    } cases[] = {
        {ColName, Qt::AscendingOrder, {"Mueller", "Müller", "Muster", "Öztürk"}},
        {ColName, Qt::DescendingOrder, {"Öztürk", "Muster", "Müller", "Mueller"}},
        {ColGebDat, Qt::AscendingOrder, {"Müller", "Muster", "Mueller", "Öztürk"}}, // dates, not texts
        {ColVorname, Qt::AscendingOrder, {"Mueller", "Öztürk", "Müller", "Muster"}},
        {ColPass, Qt::AscendingOrder, {"Muster", "Mueller", "Müller", "Öztürk"}},
    };
    for (const auto &c : cases) {
        // The same grid is sorted again and again, so a case must not depend on the order left by
        // the one before.
        g.sort(c.column, c.order);
        EXPECT_EQ(column(g, ColName), c.names) << c.column;
        EXPECT_EQ(g.lastSortColumn(), c.column);
    }
}

// "nicht ausgeben" leaves address, telephone, fax and mail empty and the three flags unset.
TEST(PlayerLists, ScratchTableWithAndWithoutPrivateData)
{
    test::ListFixture f;
    f.player("7", "Adam", "Ute", "2014-08-01");
    f.player("8", "Bach", "Eva", "");
    PlayerGrid left, right;
    ASSERT_TRUE(left.load(f.dm.db(), seasonEntries(2026).at(0)).ok());
    left.setChosen(0, true);
    left.setChosen(1, true);
    takeOver(left, right);
    // Names its columns, so the check does not depend on their order in Temp.
    const QString query = QStringLiteral(
        "SELECT Passnummer, Name, Vorname, GebDat, Aktiv, Strasse, PLZ, Ort, Telefon1, Telefon2, TelMobil, "
        "Telefax, EMail, SpBerEndeJahr, Geschlecht, Bemerkung, SpBerHalle, SpBerFeld, Korbhueter FROM Temp");
    // Without private data the three flags become 0, not empty, while end year, sex and remark
    // stay. Both cases fill the same table, so the second fill has to replace the rows of the
    // first.
    const struct {
        bool privateData;
        QStringList rows;
    } cases[] = {
        {true,
         {"7|Adam|Ute|2014-08-01|1|Weg 1|97355|Abtswind|0931-1|0931-2|0171-3|0931-4|a@b.de|2030|1|Bem|1|1|1",
          "8|Bach|Eva||1|Weg 1|97355|Abtswind|0931-1|0931-2|0171-3|0931-4|a@b.de|2030|1|Bem|1|1|1"}},
        {false,
         {"7|Adam|Ute|2014-08-01|1|||||||||2030|1|Bem|0|0|0", "8|Bach|Eva||1|||||||||2030|1|Bem|0|0|0"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(fillPlayerList(f.dm.tempDb(), right, c.privateData).ok());
        EXPECT_EQ(f.rows(f.dm.tempDb(), query), c.rows) << c.privateData;
    }
    // rows() shows null and empty text alike, so SQL has to count here: the missing birth date
    // must arrive in Temp as null.
    EXPECT_EQ(f.rows(f.dm.tempDb(), "SELECT count(*) FROM Temp WHERE GebDat IS NULL"), QStringList({"1"}));
}
