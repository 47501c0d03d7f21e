// The team registration's rules on a real register: candidates and their age
// class for the sheet's season, the filter, choosing and removing.
#include "sheets/TeamRegistration.h"
#include "SheetFixtures.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

// Candidates are loaded from a register database, filtered, chosen into the team and shown through
// two table models. TeamRegistration holds the shared state: applyFilter fills shown() with
// indexes into candidates(), while choose and removePlayer keep the team list and the candidates'
// chosen flags in step. The models read that state but are refreshed by hand after each change.
// The sheet built here decides season and kind, and with them the age class a candidate gets.
TeamSheetInfo indoorSheet()
{
    TeamSheetInfo s;
    s.indoor = true;
    s.season = "2012/2013";
    s.league = "Bezirksliga";
    s.ageClass = "Jugend 9";
    s.team = "II";
    // Zero-based place of "Jugend 9" in the list from loadAgeClassNames, where "Frauen 30" is 0.
    s.ageClassIndex = 5;
    return s;
}

// The first name is the same for all, so a test that depends on the order of equal surnames has to
// set its own.
Candidate candidate(const char *pass, const char *surname, const char *ageClass, const char *indoor,
                    const char *outdoor)
{
    Candidate c;
    c.row[PlayerRow::PassNumber] = pass;
    c.row[PlayerRow::Surname] = surname;
    c.row[PlayerRow::FirstName] = "V";
    c.row[PlayerRow::Indoor] = indoor;
    c.row[PlayerRow::Outdoor] = outdoor;
    c.ageClass = ageClass;
    return c;
}

// Putting the number in front lets one comparison check order and numbering together.
QStringList surnames(const SheetPlayers &p)
{
    QStringList out;
    for (const PlayerRow &r : p.rows())
        out << r[PlayerRow::Number] + " " + r[PlayerRow::Surname] + " " + r[PlayerRow::FirstName];
    return out;
}

} // namespace

TEST(TeamRegistration, CandidatesAreActivePassHoldersWithTheSeasonsAgeClass)
{
    test::RegisterDb db;
    db.player("P1", "Öztürk", "Ayla", "2005-07-01", 1, 1, 0, 1);
    db.player("P2", "Müller", "Bernd", "2005-06-30", 1, 0, 1);
    db.player("P3", "Muster", "Uta", "1990-01-01", 1, 1, 1, 0, -1);
    // P3 and P5 differ in their last argument, -1 against 2: the first is listed and the second is
    // not. P4 is dropped as inactive.
    db.player("P4", "Alt", "Inaktiv", "1990-01-01", 0);
    db.player("P5", "Neu", "Antrag", "1990-01-01", 1, 1, 1, 0, 2);
    // Without a birth date there is no age class, yet the player stays a candidate; both show as
    // empty text in the expected row.
    db.player("P6", "Mueller", "Anna", "", 1);

    const auto indoor = loadCandidates(db.dm.db(), indoorSheet());
    ASSERT_TRUE(indoor.ok()) << indoor.error().toStdString();
    QStringList rows;
    for (const Candidate &c : *indoor)
        rows << c.row[PlayerRow::PassNumber] + " " + c.row[PlayerRow::BirthDate] + " " + c.ageClass + " "
                    + c.row[PlayerRow::Indoor] + c.row[PlayerRow::Outdoor] + c.row[PlayerRow::Goalkeeper];
    // German order, umlauts folded; the 2012 indoor cut-off is 1 July 2005.
    EXPECT_EQ(rows, QStringList({"P6   110", "P2 30.06.2005 Jugend 9 010", "P3 01.01.1990 Frauen 110",
                                 "P1 01.07.2005 Jugend 7 101"}));
    const Candidate &first = indoor->at(1);
    EXPECT_EQ(first.row[PlayerRow::PermissionFrom], "01.09.2012");
    EXPECT_EQ(first.row[PlayerRow::PermissionUntil], "31.08.2013");
    EXPECT_EQ(first.row[PlayerRow::Constant], "1");
    EXPECT_FALSE(first.chosen);

    TeamSheetInfo outdoor = indoorSheet();
    outdoor.indoor = false;
    outdoor.season = "2013";
    const auto field = loadCandidates(db.dm.db(), outdoor);
    ASSERT_TRUE(field.ok());
    // Outdoors only the year of birth counts, so P2 and P1, born a day apart on either side of the
    // indoor cut-off, land in the same class.
    EXPECT_EQ(field->at(1).ageClass, "Jugend 9");  // 2013 - 2005 = 8
    EXPECT_EQ(field->at(3).ageClass, "Jugend 9");

    const auto names = loadAgeClassNames(db.dm.db());
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, QStringList({"Frauen 30", "Frauen", "Jugend 19", "Jugend 15", "Jugend 12", "Jugend 9", "Jugend 7"}));
}

TEST(TeamRegistration, FilterByAgeClassChoiceAndPermission)
{
    const QVector<Candidate> all = {
        candidate("1", "A", "Frauen 30", "1", "0"), candidate("2", "B", "Frauen", "1", "1"),
        candidate("3", "C", "Jugend 19", "0", "1"), candidate("4", "D", "Jugend 15", "1", "1"),
        candidate("5", "E", "Jugend 12", "1", "1"), candidate("6", "F", "Jugend 9", "1", "1"),
        candidate("7", "G", "Jugend 7", "0", "0"),  candidate("8", "H", "", "1", "1"),
    };
    // Position 0 means every age class; from 1 on it is the place in the class list plus one. The
    // indoor flag matters only when showAll is false, and then picks which permission a candidate
    // must have.
    struct Case {
        int position;
        bool showAll;
        bool indoor;
        const char *shown;
    };
    // A position can admit neighbouring classes too: 5 is "Jugend 12" and shows E, F and G. With
    // showAll off, G drops out for lack of an indoor permission. H has no class and appears only
    // at position 0.
    const Case cases[] = {
        {0, true, true, "ABCDEFGH"}, {0, false, true, "ABDEFH"}, {0, false, false, "BCDEFH"},
        {1, true, true, "A"},        {2, true, false, "ABC"},    {2, false, false, "BC"},
        {3, true, true, "CD"},       {4, true, true, "DE"},      {5, true, true, "EFG"},
        {5, false, true, "EF"},      {6, true, true, "FG"},      {7, true, true, "G"},
        {7, false, true, ""},
    };
    // One state serves all the cases, so each applyFilter must replace the earlier result
    // completely.
    TeamRegistration state(all, SheetPlayers());
    for (const Case &c : cases) {
        state.applyFilter(c.position, c.showAll, c.indoor);
        QString shown;
        for (int i : state.shown())
            shown += state.candidates().at(i).row[PlayerRow::Surname];
        EXPECT_EQ(shown, c.shown) << c.position << " all=" << c.showAll << " indoor=" << c.indoor;
    }
}

TEST(TeamRegistration, ChoosingSortsAndNumbersRemovingFreesTheCandidate)
{
    QVector<Candidate> all = {candidate("1", "Zander", "Frauen", "1", "1"), candidate("2", "Ärmel", "Frauen", "1", "1"),
                              candidate("3", "Arm", "Frauen", "1", "1")};
    all[0].row[PlayerRow::FirstName] = "Zoe";
    all[1].row[PlayerRow::FirstName] = "Bea";
    all[2].row[PlayerRow::FirstName] = "Udo";
    // A player of the sheet who has since left the register.
    PlayerRow gone = candidate("9", "Ärmel", "", "1", "1").row;
    gone[PlayerRow::FirstName] = "Anna";
    SheetPlayers initial;
    initial.append(gone);

    TeamRegistration state(all, initial);
    // Nobody in the register has pass "9", so no candidate is marked and all three can still be
    // chosen.
    state.markChosen();
    state.applyFilter(0, true, true);
    EXPECT_EQ(surnames(state.players()), QStringList({"1 Ärmel Anna"}));
    ASSERT_TRUE(state.choose(0));
    EXPECT_FALSE(state.choose(0)) << "a chosen candidate is taken once";
    ASSERT_TRUE(state.choose(1));
    ASSERT_TRUE(state.choose(2));
    // Ä sorts as A, which puts "Arm" before "Ärmel"; spelt out as "Ae" it would come first. Equal
    // surnames are ordered by first name, Anna before Bea.
    EXPECT_EQ(surnames(state.players()), QStringList({"1 Arm Udo", "2 Ärmel Anna", "3 Ärmel Bea", "4 Zander Zoe"}));
    EXPECT_EQ(state.players().row(0)[PlayerRow::Constant], "1");
    EXPECT_TRUE(state.candidates().at(0).chosen);

    // Row 3 is Zander, who is candidate 0, so removing him must make choose(0) work again.
    ASSERT_TRUE(state.removePlayer(3));
    EXPECT_FALSE(state.candidates().at(0).chosen);
    EXPECT_TRUE(state.choose(0));
    ASSERT_TRUE(state.removePlayer(1));  // the one without a candidate
    EXPECT_EQ(surnames(state.players()), QStringList({"1 Arm Udo", "2 Ärmel Bea", "3 Zander Zoe"}));
    // The rows move up after each removal, so index 0 reaches all three in turn.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(state.removePlayer(0));
    EXPECT_FALSE(state.players().hasPlayers());
    EXPECT_EQ(state.players().rows().size(), 1);
    EXPECT_EQ(state.players().row(0), PlayerRow());
    EXPECT_FALSE(state.removePlayer(0)) << "the empty row is no player";
    for (const Candidate &c : state.candidates())
        EXPECT_FALSE(c.chosen);
}

TEST(TeamRegistration, ModelsShowTheStateAndTheHeaderNamesTheSheet)
{
    TeamRegistration state({candidate("1", "A", "Frauen", "1", "1"), candidate("2", "B", "Jugend 7", "0", "1")},
                           SheetPlayers());
    CandidateModel candidates(state);
    TeamModel team(state);
    // In Fatal mode the testers abort on inconsistent model signals, so they are attached before
    // the first refresh to watch every row change.
    QAbstractItemModelTester t1(&candidates, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t2(&team, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Only A may play indoors, which leaves one row; the outdoor filter further down lets both
    // through.
    state.applyFilter(0, false, true);
    candidates.refresh();
    EXPECT_EQ(candidates.rowCount(), 1);
    state.applyFilter(0, false, false);
    candidates.refresh();
    ASSERT_EQ(candidates.rowCount(), 2);
    EXPECT_EQ(candidates.index(1, 0).data().toString(), "2");
    EXPECT_EQ(candidates.index(1, 5).data().toString(), "Jugend 7");
    EXPECT_FALSE(candidates.index(1, 0).data(Qt::BackgroundRole).isValid());
    state.choose(1);
    candidates.refresh();
    team.refresh();
    // Column 6 carries the chosen flag, and the same flag colours the row, which had no background
    // before.
    EXPECT_EQ(candidates.index(1, 6).data().toInt(), 1);
    EXPECT_EQ(candidates.index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 206, 206));
    EXPECT_EQ(team.rowCount(), 1);
    EXPECT_EQ(team.index(0, 2).data().toString(), "B");
    EXPECT_EQ(team.headerData(1, Qt::Horizontal).toString(), "Passnummer");

    // The markup is compared as one string, so any change to tags, order or spacing shows here.
    // "Halle" comes from the indoor flag.
    EXPECT_EQ(headerText(indoorSheet()),
              "<FONT color=\"#0000FF\" face=\"Tahoma\"><B>Mannschaftsmeldung für Meldebogen: </FONT></B>"
              "<B>Halle</B>, Spielzeit <B>2012/2013</B>, Spielklasse <B>Bezirksliga</B>, Altersklasse <B>Jugend 9</B>, "
              "Mannschaft <B>II</B>");
}
