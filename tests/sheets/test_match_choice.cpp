// Seasons, groups and matches offered for a match report, on a real register
// with stored plans.
#include "sheets/MatchChoice.h"
#include "SheetFixtures.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

// Binds the values to the question marks in order. A failing statement is reported with its SQL
// error, but the test goes on.
void exec(QSqlDatabase db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// Both codes come from the id, so plan 1 gets K1 and MK1, which the test looks for later.
void plan(QSqlDatabase db, int id, const QString &name, const QString &season, bool indoor, int level)
{
    exec(db, "INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
             "VALUES (?,?,?,?,?,?,?)",
         {id, name, season, indoor, level, "K" + QString::number(id), "MK" + QString::number(id)});
}

} // namespace

TEST(MatchChoice, SeasonsGroupsAndMatchesOfTheStoredPlans)
{
    test::RegisterDb r;
    QSqlDatabase db = r.dm.db();
    // Has to run before the first plan is stored: an empty register gives an empty list.
    EXPECT_TRUE(planSeasons(db).value().isEmpty());

    // Plans 1 and 2 share a season, so three plans make two seasons.
    plan(db, 1, "Kreisliga", "2012", false, 2);
    plan(db, 2, "Bezirksliga", "2012", false, 1);
    plan(db, 3, "Bezirksliga", "2012/2013", true, 3);
    const auto seasons = planSeasons(db);
    ASSERT_TRUE(seasons.ok());
    ASSERT_EQ(seasons.value().size(), 2);
    // The indoor season was stored last but is expected first.
    EXPECT_EQ(seasons.value()[0].season, "2012/2013");
    EXPECT_EQ(seasons.value()[0].kind(), "Halle");
    EXPECT_EQ(seasons.value()[1].kind(), "Feld");

    // A season name that looks like SQL is only a value.
    EXPECT_TRUE(seasonGroups(db, "2012' OR '1'='1", {"Frauen 30"}).value().isEmpty());
    // The level picks from this list, counted from 1: level 1 of plan 2 gives "Frauen 30", level 2
    // of plan 1 gives "Frauen". Bezirksliga is expected ahead of Kreisliga although it was stored
    // after it.
    const auto groups = seasonGroups(db, "2012", {"Frauen 30", "Frauen", "Jugend 19"});
    ASSERT_EQ(groups.value().size(), 2);
    EXPECT_EQ(groups.value()[0].name, "Bezirksliga");
    EXPECT_EQ(groups.value()[0].ageClass, "Frauen 30");   // Altersstufe counts from 1
    EXPECT_EQ(groups.value()[1].ageClass, "Frauen");
    EXPECT_EQ(groups.value()[1].reportCode, "MK1");
    EXPECT_EQ(groups.value()[1].idNr, 1);

    for (int nr : {1, 2, 3})
        exec(db, "INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, ?, ?)", {nr, "Verein " + QString::number(nr)});
    exec(db, "INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 1, 'Halle Nord')", {});
    // Stored before match 11 but expected after it, so the order of insertion must not decide.
    exec(db, "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
             "DatumAngesetzt, Zeit) VALUES (1, 1, 2, 3, '60002', '60003', 12, '2012-06-01', '14:00')", {});
    // Date and time stay NULL here; the match must still be listed, with an empty date.
    exec(db, "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr) "
             "VALUES (1, 1, 1, 2, '60001', '60002', 11)", {});
    // matchday without a Termine row: not listed
    exec(db, "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, SpielNr) VALUES (1, 2, 1, 3, 13)", {});
    const auto matches = groupMatches(db, 1);
    ASSERT_TRUE(matches.ok());
    ASSERT_EQ(matches.value().size(), 2);
    EXPECT_EQ(matches.value()[0].matchNumber, "11");
    EXPECT_EQ(matches.value()[0].date, "");
    // StaffNr 2 and 3 turn into club names, and the stored ISO date into day.month.year.
    const MatchEntry &m = matches.value()[1];
    EXPECT_EQ(m.pairing(), "Verein 2 - Verein 3");
    EXPECT_EQ(m.date, "01.06.2012");
    EXPECT_EQ(m.time, "14:00");
    EXPECT_EQ(m.venue, "Halle Nord");
    EXPECT_EQ(m.homeClub, "60002");
    EXPECT_EQ(m.guestClub, "60003");
}
