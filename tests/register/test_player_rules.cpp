// The player page's rules without a window: selection filter and description,
// season buttons by month, pass state and colours, recalculation, texts.
#include "core/Sql.h"
#include "core/TDM.h"
#include "register/PlayerRules.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::players;

namespace {

// A small Spieler table: the filter is checked by what it selects, not by its text.
struct PlayerDb {
    // Declared before db and so destroyed after it; the destructor has closed the database file by
    // the time the folder is removed.
    QTemporaryDir dir;
    QSqlDatabase db;
    // The connection has a fixed name, and adding a second one under that name replaces the first,
    // so only one PlayerDb may exist at a time.
    PlayerDb()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("player_rules"));
        db.setDatabaseName(dir.filePath(QStringLiteral("p.db")));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("CREATE TABLE Spieler (Name TEXT, Altersklasse TEXT, Aktiv INT, Geschlecht INT, "
                           "SpBerHalle INT, SpBerFeld INT)"));
        // The last row has no name, to show which selections drop it. No row has both permission
        // columns at 0, so a filter for "neither" finds nobody.
        const char *rows[] = {
            "('Ahrens', 'Frauen', 1, 1, 1, 1)",    "('Bauer', 'Frauen', 0, 1, 1, 0)",
            "('Conrad', 'Frauen 30', 1, 1, 1, 0)", "('Dietz', 'Jugend 15', 1, 0, 0, 1)",
            "('Ernst', 'Jugend 15', 0, 0, 1, 0)",  "('', 'Frauen', 1, 1, 1, 1)",
        };
        for (const char *r : rows)
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Spieler VALUES %1").arg(QLatin1String(r))));
    }
    // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member is
    // first replaced by an empty one.
    ~PlayerDb()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("player_rules"));
    }
    // Runs the condition of selectionFilter() against the table, binding its values in the order
    // given. Sorting makes the result comparable as one string; an empty name comes first, which
    // gives the leading comma in ",Ahrens,Conrad".
    QStringList names(const Selection &s)
    {
        const Filter f = selectionFilter(s);
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT Name FROM Spieler WHERE ") + f.condition + " ORDER BY Name"));
        for (const QVariant &v : f.values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// Builds a Selection from list positions. Entry 0 means all players, 1 both women's classes
// together, and from 2 on a single class taken by its text. For active and gender, 2 means no
// restriction. With ignore set, indoor and outdoor have no effect.
Selection sel(int entry, const char *text, int active, int gender, bool ignore, bool indoor = false,
              bool outdoor = false)
{
    Selection s;
    s.ageClassEntry = entry;
    s.ageClassText = QString::fromUtf8(text);
    s.active = active;
    s.gender = gender;
    s.ignorePermission = ignore;
    s.indoor = indoor;
    s.outdoor = outdoor;
    return s;
}

} // namespace

TEST(PlayerRules, SelectionFilterSelectsTheRightPlayers)
{
    PlayerDb p;
    // The positions run against the stored values: active 0 selects Aktiv = 1, and gender 1
    // selects Geschlecht = 0, here Dietz and Ernst. The two permission flags must both match
    // exactly: indoor alone finds Bauer, Conrad and Ernst but not Ahrens, who has both.
    const struct {
        Selection s;
        const char *expected;
    } cases[] = {
        {sel(0, "alle Spieler/-innen", 2, 2, true), "Ahrens,Bauer,Conrad,Dietz,Ernst"}, // no nameless player
        // Passive Bauer hidden; only "alle" asks for a name.
        {sel(1, "Frauen und Frauen 30", 0, 2, true), ",Ahrens,Conrad"},
        {sel(1, "Frauen und Frauen 30", 1, 2, true), "Bauer"},
        {sel(2, "Jugend 15", 2, 1, true), "Dietz,Ernst"},
        {sel(0, "alle Spieler/-innen", 2, 2, false, true, false), "Bauer,Conrad,Ernst"}, // indoor only
        {sel(0, "alle Spieler/-innen", 2, 2, false, false, false), ""},
        {sel(0, "alle Spieler/-innen", 2, 0, false, true, true), "Ahrens"},
        {sel(2, "Jugend 7", 2, 2, true), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(p.names(c.s).join(','), QString::fromUtf8(c.expected)) << c.s.ageClassText.toStdString();
}

TEST(PlayerRules, SelectionDescription)
{
    // Parts are joined by commas, and a position of 2 adds none. With neither indoor nor outdoor
    // ticked the text is silent about permission, although the same flags make the filter above
    // select nobody.
    const struct {
        Selection s;
        const char *text;
    } cases[] = {
        {sel(0, "alle Spieler/-innen", 2, 2, true), "alle Spieler/-innen"},
        {sel(1, "Frauen und Frauen 30", 0, 0, true), "Frauen und Frauen 30, aktiv, weiblich"},
        {sel(2, "Jugend 15", 1, 1, false, true, true), "Jugend 15, nicht aktiv, männlich, spielberechtigt für Halle und Feld"},
        {sel(2, "Jugend 15", 2, 2, false, true, false), "Jugend 15, spielberechtigt für Halle"},
        {sel(2, "Jugend 15", 2, 2, false, false, true), "Jugend 15, spielberechtigt für Feld"},
        {sel(2, "Jugend 15", 2, 2, false, false, false), "Jugend 15"},
        {sel(2, "Jugend 15", 2, 2, true, true, true), "Jugend 15"}, // "alle" ticked: no permission text
    };
    for (const auto &c : cases)
        EXPECT_EQ(selectionDescription(c.s), QString::fromUtf8(c.text));
    EXPECT_EQ(countText(0), QStringLiteral("0 Spieler/-innen in der Anzeige"));
}

TEST(PlayerRules, SeasonButtonsByMonth)
{
    // The indoor pair changes on 1 July: on 30 June 2012 it starts with 2011/2012, a day later
    // with 2012/2013. The outdoor pair is the current and the next calendar year on each of these
    // days. The season to be checked is handed in separately, so 1 July appears twice, once for
    // each "Plus" button.
    const struct {
        QDate day;
        const char *season;
        const char *captions[4];
        int hints[4];
        SeasonButtonId checked;
    } cases[] = {
        {{2012, 8, 15}, "2012", {"Hallenrunde 2012/2013", "Hallenrunde 2013/2014", "Feldrunde 2012", "Feldrunde 2013"},
         {2012, 2013, 2012, 2013}, AlterFeld},
        {{2012, 10, 1}, "2012/2013", {"Hallenrunde 2012/2013", "Hallenrunde 2013/2014", "Feldrunde 2012", "Feldrunde 2013"},
         {2012, 2013, 2012, 2013}, AlterHalle},
        {{2012, 3, 31}, "2011/2012", {"Hallenrunde 2011/2012", "Hallenrunde 2012/2013", "Feldrunde 2012", "Feldrunde 2013"},
         {2011, 2012, 2012, 2013}, AlterHalle}, // no button names Y-1/Y among the compared ones
        {{2012, 6, 30}, "2012", {"Hallenrunde 2011/2012", "Hallenrunde 2012/2013", "Feldrunde 2012", "Feldrunde 2013"},
         {2011, 2012, 2012, 2013}, AlterFeld},
        {{2012, 7, 1}, "2013/2014", {"Hallenrunde 2012/2013", "Hallenrunde 2013/2014", "Feldrunde 2012", "Feldrunde 2013"},
         {2012, 2013, 2012, 2013}, AlterHallePlus},
        {{2012, 7, 1}, "2013", {"Hallenrunde 2012/2013", "Hallenrunde 2013/2014", "Feldrunde 2012", "Feldrunde 2013"},
         {2012, 2013, 2012, 2013}, AlterFeldPlus},
    };
    for (const auto &c : cases) {
        const auto b = seasonButtons(c.day);
        // The first two buttons are indoor, the last two outdoor. The reference year is the year
        // in which the season starts, so 2012/2013 gives 2012.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b[i].caption, QStringLiteral("Altersklassen ") + QString::fromUtf8(c.captions[i]))
                << c.day.toString().toStdString();
            EXPECT_EQ(b[i].referenceYear, c.hints[i]);
            EXPECT_EQ(b[i].indoor, i < 2);
        }
        EXPECT_EQ(checkedSeasonButton(b, QString::fromLatin1(c.season)), c.checked) << c.season;
    }
}

TEST(PlayerRules, PassStateAndColours)
{
    // From 2 October to 31 December 2026 there are 29 + 30 + 31 = 90 days, which is still valid;
    // with 89 the warning starts. The last day itself already counts as ended.
    const QDate end(2026, 12, 31);
    const struct {
        QDate today;
        PassState state;
        QColor colour;
    } cases[] = {
        {{2026, 10, 2}, PassValid, Qt::white},                // 90 days left
        {{2026, 10, 3}, PassEndsSoon, QColor(255, 255, 170)}, // 89 days
        {{2026, 12, 30}, PassEndsSoon, QColor(255, 255, 170)},
        {{2026, 12, 31}, PassEnded, QColor(255, 206, 206)},
        {{2027, 1, 5}, PassEnded, QColor(255, 206, 206)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(passState(end, c.today), c.state) << c.today.toString().toStdString();
        EXPECT_EQ(rowBackground(c.state), c.colour);
    }
    EXPECT_EQ(passState(QDate(), {2026, 12, 31}), PassValid); // no end
    // A pass number made only of blanks counts as missing and gets the red background; leading
    // blanks before digits do no harm.
    EXPECT_EQ(passNumberBackground(QStringLiteral("   ")), QColor(255, 202, 202));
    EXPECT_EQ(passNumberBackground(QStringLiteral(" 12")), QColor(Qt::white));
}

TEST(PlayerRules, RecalculationOfOnePlayer)
{
    const QDate today(2026, 10, 3);
    // Indoor season 2012/2013: the cut-off is 1 July.
    EXPECT_EQ(recalcPlayer({{2005, 7, 1}, {}, {}}, true, 2012, today).altersklasse, QStringLiteral("Jugend 7"));
    // One day decides: born on 1 July 2005 the player turns 7 on the cut-off day and stays in
    // Jugend 7, born on 30 June she moves up to Jugend 9.
    EXPECT_EQ(recalcPlayer({{2005, 6, 30}, {}, {}}, true, 2012, today).altersklasse, QStringLiteral("Jugend 9"));
    EXPECT_EQ(recalcPlayer({{2004, 1, 1}, {}, {}}, false, 2012, today).altersklasse, QStringLiteral("Jugend 9"));

    // No birth date: nothing changes, not even the pass state.
    const Recalc none = recalcPlayer({{}, {2026, 12, 31}, QStringLiteral("2026")}, true, 2026, today);
    EXPECT_FALSE(none.changed);
    EXPECT_FALSE(none.yellow);

    // The state follows the end date that will be stored, while yellow and red are noted from the
    // end found before. In the last case 2025-12-31 has passed, so both are noted, but the year
    // 2027 moves the end to 2027-12-31 and the state becomes 0. For 2026-12-31 there are 89 days
    // left on 3 October, hence state 1 and yellow alone.
    const struct {
        QDate end;
        const char *year;
        int state;
        bool yellow, red;
        QDate storedEnd;
    } cases[] = {
        {{}, "", 0, false, false, {}},
        {{2027, 6, 30}, "", 0, false, false, {2027, 6, 30}},
        {{2026, 12, 31}, "2026", 1, true, false, {2026, 12, 31}},
        {{2026, 10, 3}, "", 2, true, true, {2026, 10, 3}},     // ended today: both noted
        {{2025, 12, 31}, "2027", 0, true, true, {2027, 12, 31}}, // a new last year wins when posted
    };
    for (const auto &c : cases) {
        const Recalc r = recalcPlayer({{1990, 5, 5}, c.end, QString::fromLatin1(c.year)}, true, 2026, today);
        // A birth date is enough for a change, since the age class is then worked out; this holds
        // even for the case without an end date.
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.neuerPass, c.state) << c.end.toString().toStdString();
        EXPECT_EQ(r.yellow, c.yellow);
        EXPECT_EQ(r.red, c.red);
        EXPECT_EQ(r.spBerEnde, c.storedEnd);
    }
}

// The stored players of a selection are recalculated in the table; players
// outside it and players without birth date keep what they have, and a second
// run has nothing left to write.
TEST(PlayerRules, RecalculationOfTheStoredSelection)
{
    // The folder and the removal of the connection stay outside the inner block, so the query and
    // the database object are gone before removeDatabase() runs.
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recalc"));
        db.setDatabaseName(dir.filePath(QStringLiteral("r.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Spieler (Name TEXT, Aktiv INT, GebDat TEXT, SpBerEnde TEXT, "
                           "SpBerEndeJahr TEXT, Altersklasse TEXT, NeuerPass INT)"));
        // Ahrens lacks all computed values, Bauer has a passed end but a later last year, Conrad
        // has no birth date, and Dietz is passive and so outside the first selection.
        ASSERT_TRUE(q.exec("INSERT INTO Spieler VALUES "
                           "('Ahrens', 1, '2005-07-01', NULL, NULL, NULL, NULL),"
                           "('Bauer', 1, '1990-05-05', '2026-10-01', '2027', 'Frauen', 2),"
                           "('Conrad', 1, NULL, '2020-01-01', NULL, 'Jugend 9', 0),"
                           "('Dietz', 0, '2005-07-01', NULL, NULL, 'alt', NULL)"));
        const QDate today(2026, 10, 3);
        // The condition and its values are passed separately, as a Filter holds them; the 1 is
        // bound to the question mark.
        const auto r = recalcStored(db, QStringLiteral("Aktiv = ?"), {1}, true, 2012, today);
        ASSERT_TRUE(r) << r.error().toStdString();
        // Ahrens and Bauer are written. Conrad fits the condition but is not counted, as nothing
        // can be worked out without a birth date.
        EXPECT_EQ(r->written, 2);
        EXPECT_TRUE(r->red); // noted from the stored end, before the new last year is posted
        ASSERT_TRUE(q.exec("SELECT Name, Altersklasse, NeuerPass, SpBerEnde FROM Spieler ORDER BY Name"));
        QStringList rows;
        // NULL columns read as empty text, so the row of Ahrens ends with a bare separator and
        // that of Dietz with two.
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join('|');
        EXPECT_EQ(rows, QStringList({"Ahrens|Jugend 7|0|", "Bauer|Frauen|0|2027-12-31",
                                     "Conrad|Jugend 9|0|2020-01-01", "Dietz|alt||"}));
        // An empty condition selects the whole table. Ahrens and Bauer already hold what would be
        // computed, so they are compared and not written again.
        const auto again = recalcStored(db, QString(), {}, true, 2012, today);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->written, 1); // only Dietz, now that every player is meant
        // Lets go of the last SELECT so that no statement holds the connection when the block
        // ends.
        q.clear();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recalc"));
}

TEST(PlayerRules, AlertTextAndLists)
{
    EXPECT_TRUE(alertText(false, false).isEmpty());
    // The first argument is yellow, the second red, but the red section comes first in the text.
    // The closing request for a pass stands once, after the last section.
    const QString both = alertText(true, true);
    EXPECT_TRUE(both.startsWith(QStringLiteral("<B>rote Markierung:</P><BR><FONT color=\"clRed\">Spieler-/in mit "
                                               "abgelaufener<BR>Spielberechtigung !</FONT><BR><hr><BR><B>gelbe "
                                               "Markierung:</P>")));
    EXPECT_TRUE(both.endsWith(QStringLiteral("<B><FONT color=\"clBlue\">Beantragen Sie einen Spielerpass !")));
    EXPECT_EQ(alertText(true, false),
              QStringLiteral("<B>gelbe Markierung:</P><BR><FONT color=\"clRed\">Spielberechtigung endet in wenigen "
                             "Tagen!</FONT><BR><hr><BR><B><FONT color=\"clBlue\">Beantragen Sie einen Spielerpass !"));

    const QStringList years = passEndYears(2026);
    // One empty entry plus the years 2023 to 2076, three before and fifty after the given year: 1
    // + 54 = 55.
    ASSERT_EQ(years.size(), 55);
    EXPECT_TRUE(years.first().isEmpty());
    EXPECT_EQ(years[1], QStringLiteral("2023"));
    EXPECT_EQ(years.last(), QStringLiteral("2076"));

    EXPECT_EQ(duplicatePassText("123", "Müller", "Anna"),
              QStringLiteral("Ein Spieler mit der Passnummer 123 wurde bereits erfasst !\n\nMüller Anna\n"));
    // Two fixed entries are put before the stored classes. Their positions 0 and 1 are the ones
    // selectionFilter() treats specially, so their order matters.
    EXPECT_EQ(ageClassList({"Frauen 30"}), (QStringList{"alle Spieler/-innen", "Frauen und Frauen 30", "Frauen 30"}));
    EXPECT_EQ(dateOf(QStringLiteral("2005-07-01")), QDate(2005, 7, 1));
    // A NULL column arrives as an empty QVariant and must give an invalid date, which passState()
    // reads as "no end".
    EXPECT_FALSE(dateOf(QVariant()).isValid());
}
