// The standings: ranking and counting rules on small hand-made seasons, and
// ComputeStandings on the season tables.
#include "PlanText.h"
#include "SeasonTestDb.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/Standings.h"

#include <QBuffer>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// A match with every scored field given.
StandingsMatch scored(int day, int home, int away, int t1, int t2, int p1, int p2)
{
    // A home goal is also a goal against the away team, so t1 fills toreV1, its Wert twin and
    // gToreV2Wert, and t2 the mirrored three. The points come from the caller and need not fit the
    // goals, which lets a case store 5:5 with 10:4 points.
    StandingsMatch m;
    m.spieltag = day;
    m.verein1 = home;
    m.verein2 = away;
    m.toreV1 = m.toreV1Wert = m.gToreV2Wert = t1;
    m.toreV2 = m.toreV2Wert = m.gToreV1Wert = t2;
    m.pktV1 = p1;
    m.pktV2 = p2;
    return m;
}

// A played match with its points under the win value w.
StandingsMatch played(int day, int home, int away, int a, int b, int w)
{
    // Points follow from the goals alone: 6:1 with w = 2 stores 2:0, and 5:5 stores 1:1 whatever w
    // is. Cases whose points differ from the score have to use scored() instead.
    return scored(day, home, away, a, b, a > b ? w : a == b ? 1 : 0, b > a ? w : a == b ? 1 : 0);
}

std::vector<StandingsTeam> teams(int n, std::initializer_list<StandingsTeam> special = {})
{
    // Slot i - 1 holds team i. A special entry replaces the plain team at its own number, so
    // staffNr must lie between 1 and n, otherwise the index leaves the vector.
    std::vector<StandingsTeam> t;
    for (int i = 1; i <= n; ++i)
        t.push_back({i});
    for (const StandingsTeam &s : special)
        t[size_t(s.staffNr - 1)] = s;
    return t;
}

const StandingsRow &rowOf(const std::vector<StandingsRow> &table, int team)
{
    // The result points into the given table, so that table has to outlive it. A team without a
    // row yields a shared default row, which keeps the call valid and lets the following
    // expectation compare against default values.
    static const StandingsRow none;
    for (const StandingsRow &r : table)
        if (r.verein == team)
            return r;
    return none;
}

std::vector<int> order(const std::vector<StandingsRow> &table)
{
    // Takes the teams in the order the rows are stored, without sorting by platz, so a comparison
    // with it also checks that the table itself is sorted.
    std::vector<int> out;
    for (const StandingsRow &r : table)
        out.push_back(r.verein);
    return out;
}

// One season and the result it must give. Both the ranking and the optional check work on the
// output of a single computeSeason call.
struct RankCase {
    const char *name;
    StandingsOptions options;
    std::vector<StandingsTeam> teams;
    std::vector<StandingsMatch> matches;
    std::vector<int> ranking;                                      // after the last matchday
    // Gets the tables of all matchdays, with t[0] being matchday 1. An empty function means that
    // the ranking says enough.
    std::function<void(const std::vector<std::vector<StandingsRow>> &)> check;
};

// The first value is the points for a win; the second chooses goal difference instead of goal
// quotient for teams level on points.
const StandingsOptions twoPoints{2, false};
const StandingsOptions threePoints{3, false};
const StandingsOptions twoPointsDiff{2, true};

} // namespace

TEST(Standings, RankingAndCountingRules)
{
    // In each StandingsTeam the values after the number are: out of competition, points deducted,
    // correction of goals, correction of goals against. So {1, false, 0, -5, 0} is team 1 in
    // competition, with five goals to be taken away.
    const RankCase cases[] = {
        {"2-point rule: fewer minus points rank first", twoPoints, teams(4),
         {scored(1, 1, 3, 5, 5, 10, 4), scored(1, 2, 4, 5, 5, 10, 6)}, {1, 2, 4, 3}, {}},
        {"3-point rule ignores minus points; complete tie to the higher number", threePoints, teams(4),
         {scored(1, 1, 3, 5, 5, 10, 4), scored(1, 2, 4, 5, 5, 10, 6)}, {2, 1, 4, 3}, {}},
        {"quotient: 3:0 above 30:10", twoPoints, teams(4),
         {played(1, 1, 3, 3, 0, 2), played(1, 2, 4, 30, 10, 2)}, {1, 2, 4, 3}, {}},
        {"quotient equal (9:3, 12:4): more goals rank higher", twoPoints, teams(4),
         {played(1, 1, 3, 9, 3, 2), played(1, 2, 4, 12, 4, 2)}, {2, 1, 4, 3}, {}},
        {"quotient computed exactly: 23:5 gives 460, above 459:100", twoPoints, teams(4),
         {played(1, 1, 3, 23, 5, 2), played(1, 2, 4, 459, 100, 2)}, {1, 2, 4, 3}, {}},
        {"goal difference, then goals", twoPointsDiff, teams(4),
         {played(1, 1, 3, 6, 1, 2), played(1, 2, 4, 10, 5, 2)}, {2, 1, 4, 3}, {}},
        {"complete tie: the higher team number first", twoPoints, teams(2), {played(1, 1, 2, 5, 5, 2)}, {2, 1}, {}},
        {"out of competition ranks last; its matches count only for itself", twoPoints,
         teams(3, {{1, true}}), {played(1, 1, 2, 9, 1, 2), played(2, 3, 1, 1, 9, 2), played(3, 2, 3, 4, 4, 2)},
         {3, 2, 1},
         [](const auto &t) {
             // Team 1 wins 9:1 at home against team 2 and 9:1 away at team 3. Neither opponent may
             // show those matches: both keep only their 4:4, tie completely, and the higher number
             // 3 goes first. Team 1 stays last in spite of its four points.
             const auto &last = t.back();
             EXPECT_EQ(rowOf(last, 2).g[Spiele], 1);
             EXPECT_EQ(rowOf(last, 3).g[Spiele], 1);
             EXPECT_EQ(rowOf(last, 2).g[Tore], 4);
             const StandingsRow &ak = rowOf(last, 1);
             EXPECT_EQ(ak.g[Spiele], 2);
             EXPECT_EQ(ak.h[Spiele], 1);
             EXPECT_EQ(ak.a[Spiele], 1);
             EXPECT_EQ(ak.g[Gew], 2);
             EXPECT_EQ(ak.g[Plus], 4);
             EXPECT_EQ(ak.g[Tore], 18);
             EXPECT_EQ(ak.a[Plus], 2);
         }},
        {"out of competition losing at home: minus points from the match and the loss", twoPoints,
         teams(2, {{1, true}}), {played(1, 1, 2, 1, 3, 2)}, {2, 1},
         [](const auto &t) {
             const StandingsRow &ak = rowOf(t.back(), 1);
             EXPECT_EQ(ak.g[Verl], 1);
             EXPECT_EQ(ak.g[Minus], 4);   // 2 stored + W
             // The extra W goes into the total only: the home column has 2 where the total has 4.
             // For such a team the total therefore can't be rebuilt from the home and away
             // columns.
             EXPECT_EQ(ak.h[Minus], 2);
             // The opponent won 3:1, yet gets no match from it. It leads the table only because a
             // team out of competition is placed behind it.
             EXPECT_EQ(rowOf(t.back(), 2).g[Spiele], 0);
         }},
        {"out of competition away in a double forfeit: counted as its win", twoPoints,
         teams(2, {{2, true}}), {scored(1, 1, 2, -7, -7, 0, 0)}, {1, 2},
         [](const auto &t) {
             // The stored points are 0:0, so the two plus points in the away column come from the
             // win value and not from the match.
             EXPECT_EQ(rowOf(t.back(), 2).g[Gew], 1);
             EXPECT_EQ(rowOf(t.back(), 2).a[Plus], 2);
         }},
        {"negative goal correction: applied as far as goals allow, the rest later", twoPoints,
         teams(3, {{1, false, 0, -5, 0}}), {played(1, 1, 2, 3, 1, 2), played(2, 1, 3, 4, 0, 2)}, {1, 2, 3},
         [](const auto &t) {
             // Matchday 1 brings 3 goals, so only 3 of the 5 can be taken and the total stops at 0
             // rather than -2. The remaining 2 come off the 4 goals of matchday 2, which leaves 2.
             EXPECT_EQ(rowOf(t[0], 1).g[Tore], 0);
             EXPECT_EQ(rowOf(t[0], 1).h[Tore], 3);   // home and away goals are not corrected
             EXPECT_EQ(rowOf(t[1], 1).g[Tore], 2);
         }},
        {"positive corrections added once with the first match", twoPoints,
         teams(2, {{2, false, 0, 4, 2}}), {played(1, 1, 2, 3, 1, 2), played(2, 2, 1, 0, 0, 2)}, {1, 2},
         [](const auto &t) {
             // Goals are 1 + 4 = 5 and goals against 3 + 2 = 5. The second match ends 0:0, so a
             // correction added once more on matchday 2 would show as 9 and 7.
             EXPECT_EQ(rowOf(t[1], 2).g[Tore], 5);
             EXPECT_EQ(rowOf(t[1], 2).g[Gegen], 5);
         }},
        {"deduction: points lower from matchday 1 on", twoPoints, teams(2, {{1, false, 2}}),
         {played(1, 1, 2, 5, 3, 2), played(2, 2, 1, 5, 5, 2)}, {1, 2},   // equal points, fewer minus
         [](const auto &t) {
             // The win gives 2 - 2 = 0, and the draw then lifts the total to 1. A deduction
             // repeated on each matchday would give -1 here. The home column keeps its full 2
             // points.
             EXPECT_EQ(rowOf(t[0], 1).g[Plus], 0);
             EXPECT_EQ(rowOf(t[1], 1).g[Plus], 1);
             EXPECT_EQ(rowOf(t[1], 1).h[Plus], 2);
         }},
        {"awarded home win without score (-7 : 0)", threePoints, teams(2), {scored(1, 1, 2, -7, 0, 3, 0)}, {1, 2},
         [](const auto &t) {
             // The -7 marks the award and must not reach the goal sums, so the home team shows 0
             // goals. Win, loss and the 3:0 points are booked as for a played match.
             const StandingsRow &h = rowOf(t[0], 1), &a = rowOf(t[0], 2);
             EXPECT_EQ(h.g[Gew], 1);
             EXPECT_EQ(h.g[Tore], 0);
             EXPECT_EQ(h.h[Plus], 3);
             EXPECT_EQ(a.g[Verl], 1);
             EXPECT_EQ(a.a[Minus], 3);
             EXPECT_EQ(a.g[Spiele], 1);
         }},
        {"draw scored against both: a loss and W minus points each", threePoints, teams(2),
         {scored(1, 1, 2, 4, 4, 0, 0)}, {2, 1},
         [](const auto &t) {
             // The stored points decide, not the goals: 4:4 with 0:0 points is no draw for either
             // team. The minus points are the win value 3 for each, though the match itself stores
             // none.
             for (int team : {1, 2}) {
                 EXPECT_EQ(rowOf(t[0], team).g[Verl], 1);
                 EXPECT_EQ(rowOf(t[0], team).g[Unent], 0);
                 EXPECT_EQ(rowOf(t[0], team).g[Minus], 3);
             }
         }},
        {"double forfeit counts a match and nothing else; postponed, cancelled, open do not count", twoPoints,
         teams(2),
         {scored(1, 1, 2, -7, -7, 0, 0), scored(1, 1, 2, -3, -3, 0, 0), scored(1, 2, 1, -5, -5, 0, 0),
          scored(1, 2, 1, -1, -1, 0, 0)},
         {2, 1},
         [](const auto &t) {
             // Of the four stored matches only the -7 : -7 one raises Spiele. Unlike the 4:4 with
             // 0:0 points above, it brings neither team a loss, and unlike the case out of
             // competition it brings no win.
             for (int team : {1, 2}) {
                 EXPECT_EQ(rowOf(t[0], team).g[Spiele], 1);
                 EXPECT_EQ(rowOf(t[0], team).g[Gew] + rowOf(t[0], team).g[Verl] + rowOf(t[0], team).g[Plus], 0);
             }
         }},
        {"open cup slot (team 0) affects no ranked team on its side", twoPoints, teams(2),
         {played(1, 0, 2, 1, 6, 2), played(1, 0, 0, 5, 5, 2)}, {2, 1},
         [](const auto &t) {
             // Team 2 keeps its 6:1 away win although the opponent is no team of the plan. The 0
             // against 0 match has to pass without touching a row, since no team 0 exists in the
             // table.
             EXPECT_EQ(rowOf(t[0], 2).g[Gew], 1);
             EXPECT_EQ(rowOf(t[0], 1).g[Spiele], 0);
         }},
        {"places carried: previous place from the matchday before, 0 on matchday 1", twoPoints, teams(3),
         {played(1, 1, 2, 1, 0, 2), played(2, 3, 1, 9, 0, 2)}, {3, 1, 2},
         [](const auto &t) {
             for (const StandingsRow &r : t[0])
                 EXPECT_EQ(r.platzVor, 0);
             // On matchday 1 team 3 has not played and team 2 has lost, so the order is 1, 3, 2.
             // That place 2 is what team 3 carries into matchday 2, where its 9:0 takes it to the
             // top.
             EXPECT_EQ(rowOf(t[1], 3).platzVor, 2);
             EXPECT_EQ(rowOf(t[1], 3).platz, 1);
             EXPECT_EQ(rowOf(t[1], 1).platzVor, 1);
             // With no goals against there is nothing to divide by: 9:0 gives 9000, which puts it
             // far above ordinary quotients. Without a goal scored the value turns negative, so
             // 0:1 gives -1000 and ranks below 1:9 with its 1/9.
             EXPECT_DOUBLE_EQ(rowOf(t[1], 3).gQuotient, 9000.0);
             EXPECT_DOUBLE_EQ(rowOf(t[1], 1).gQuotient, 1.0 / 9.0);
             EXPECT_DOUBLE_EQ(rowOf(t[1], 2).gQuotient, -1000.0);
         }},
    };
    for (const RankCase &c : cases) {
        // The season ends with the highest matchday used in the case, so the matches need not be
        // listed in matchday order.
        int last = 0;
        for (const StandingsMatch &m : c.matches)
            last = std::max(last, m.spieltag);
        const auto tables = computeSeason(c.options, c.teams, c.matches, last);
        // Fatal on purpose of what follows: back() and the t[1] in the checks need one table for
        // each matchday. The ranking below is only expected, so one wrong case does not hide the
        // others.
        ASSERT_EQ(int(tables.size()), last) << c.name;
        EXPECT_EQ(order(tables.back()), c.ranking) << c.name;
        if (c.check) {
            // The check functions don't know their case, so the trace adds its name to any failure
            // inside them.
            SCOPED_TRACE(c.name);
            c.check(tables);
        }
    }
}

namespace {

// A season database that is filled the way an import does it: plan lines are encoded, read back by
// readPlanFile and stored by storePlan. The tests thus work on rows that the importer really
// writes.
struct PlanDb : SeasonDb {
    int load(const QStringList &lines)
    {
        // QBuffer works on this array without copying it, so the array has to live until the plan
        // has been read.
        QByteArray bytes = win1252::encodeLines(lines);
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(db, data.value()).value();
    }
    std::vector<int> ranking(int id, int day) const
    {
        // An unknown plan or a matchday without rows gives an empty list. ORDER BY Platz is
        // essential, since SQL promises no row order without it.
        std::vector<int> out;
        QSqlQuery q(db);
        q.prepare("SELECT Verein FROM Tabellen WHERE PlanID = ? AND Spieltag = ? ORDER BY Platz");
        q.addBindValue(id);
        q.addBindValue(day);
        q.exec();
        while (q.next())
            out.push_back(q.value(0).toInt());
        return out;
    }
};

// Four teams, three matchdays, all played.
QStringList fourTeams(const QString &abzug3 = "0")
{
    // Keeps the first four lines of the small plan and replaces everything after them. Teams 1 to
    // 4 then sit at indexes 4 to 7 and the matches start at index 8; the test with odd team
    // numbers edits the list by these positions.
    QStringList l = smallPlan();
    QStringList out = l.mid(0, 4);
    for (int i = 1; i <= 4; ++i)
        out << line(stvFields(i, i == 3 ? abzug3 : "0"));
    // The arguments are matchday, home, away, both scores and match number. Team 3 plays 2:2, 7:1
    // and 4:0, which makes 13:3 goals and, at 2 points for a win, 1 + 2 + 2 = 5 points.
    out << line(splanFields(1, 1, 2, 5, 3, 1)) << line(splanFields(1, 3, 4, 2, 2, 2))
        << line(splanFields(2, 2, 3, 1, 7, 3)) << line(splanFields(2, 4, 1, 6, 6, 4))
        << line(splanFields(3, 1, 3, 0, 4, 5)) << line(splanFields(3, 2, 4, 2, 1, 6));
    return out;
}

} // namespace

TEST(ComputeStandings, RecreatesRowsAndWritesEveryMatchday)
{
    PlanDb s;
    const int id = s.load(fourTeams());
    ASSERT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 0);
    ASSERT_TRUE(ComputeStandings(s.db, id, 1, 3).ok());
    // Four teams on three matchdays give 12 rows, made from an empty table.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 12);
    // Teams 3 and 4 drew 2:2 with each other and tie completely, so the higher number comes first.
    // Team 1 has won 5:3 and team 2 has lost.
    EXPECT_EQ(s.ranking(id, 1), (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(s.ranking(id, 3), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(s.count("SELECT SUM(PlatzVor) FROM Tabellen WHERE PlanID = ? AND Spieltag = 1", {id}), 0);
    EXPECT_EQ(s.count("SELECT GPlus FROM Tabellen WHERE PlanID = ? AND Spieltag = 3 AND Verein = 3", {id}), 5);
    EXPECT_DOUBLE_EQ(s.value("SELECT GTorquotient FROM Tabellen WHERE PlanID = ? AND Spieltag = 3 AND Verein = 3",
                             {id}).toDouble(), 13.0 / 3.0);

    // Only the first matchday asked: later matchdays keep their rows.
    s.value("UPDATE Tabellen SET GTore = 77 WHERE PlanID = ? AND Spieltag = 3", {id});
    ASSERT_TRUE(ComputeStandings(s.db, id, 1, 1).ok());
    // The planted 77 can't come from the results, so finding it as the minimum shows that no row
    // of matchday 3 was computed anew.
    EXPECT_EQ(s.count("SELECT MIN(GTore) FROM Tabellen WHERE PlanID = ? AND Spieltag = 3", {id}), 77);
    // A last matchday beyond the plan or below the first: no harm.
    EXPECT_TRUE(ComputeStandings(s.db, id, 1, 99).ok());
    EXPECT_TRUE(ComputeStandings(s.db, id, 3, 2).ok());
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 12);
}

TEST(ComputeStandings, AppendedRowsOfMatchdaysNotComputedCarryNoCountsAndNoQuotients)
{
    PlanDb s;
    const int id = s.load(fourTeams());
    ASSERT_TRUE(ComputeStandings(s.db, id, 1, 1).ok());   // no stored rows: matchdays 2 and 3 are appended
    ASSERT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 12);
    // All 24 counters are added up in one condition. A NULL in one of them would make the sum NULL
    // and drop the row from the count, so the check demands real zeros.
    const QString counters = "GSpiele+GGew+GUnent+GVerl+GTore+GGegen+GPlus+GMinus+HSpiele+HGew+HUnent+HVerl+HTore+"
                             "HGegen+HPlus+HMinus+ASpiele+AGew+AUnent+AVerl+ATore+AGegen+APlus+AMinus";
    for (int day : {2, 3}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ? AND Spieltag = ? AND " + counters + " = 0 "
                          "AND PlatzVor = 0 AND Platz = Verein AND GTorquotient IS NULL AND HTorquotient IS NULL "
                          "AND ATorquotient IS NULL", {id, day}), 4);
    }
    // The computed matchday has its quotients, 0 : 0 included.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND GTorquotient IS NOT NULL "
                      "AND HTorquotient IS NOT NULL AND ATorquotient IS NOT NULL", {id}), 4);
    // Computing them later fills them in.
    ASSERT_TRUE(ComputeStandings(s.db, id, 1, 3).ok());
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ? AND GTorquotient IS NULL", {id}), 0);
}

TEST(ComputeStandings, ImportedTablesOfAnotherShapeAreReplaced)
{
    PlanDb s;
    const int id = s.load(smallPlan());   // TAB rows of matchday 1 only
    ASSERT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 2);
    // The start at matchday 2 would need a stored table of matchday 1 to build on. Two rows
    // instead of the six for three teams and two matchdays can't serve, so the order of matchday 1
    // is checked as well.
    ASSERT_TRUE(ComputeStandings(s.db, id, 2, 2).ok());   // wrong count: from matchday 1
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 6);
    EXPECT_EQ(s.ranking(id, 1), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(s.ranking(id, 2), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(s.count("SELECT GUnent FROM Tabellen WHERE PlanID = ? AND Spieltag = 2 AND Verein = 3", {id}), 1);
}

TEST(ComputeStandings, LaterStartContinuesUnlessADeductionExists)
{
    for (const char *abzug : {"0", "2"}) {
        SCOPED_TRACE(abzug);
        // A fresh database for each round, so the second one does not find tables or plans of the
        // first.
        PlanDb s;
        const int id = s.load(fourTeams(abzug));
        ASSERT_TRUE(ComputeStandings(s.db, id, 1, 3).ok());
        // A result of matchday 1 changes behind the tables' back.
        s.value("UPDATE Spielplan SET ToreV1 = 0, ToreV1Wert = 0, GToreV2Wert = 0, PktV1 = 0, PktV2 = 2 "
                "WHERE PlanID = ? AND SpielNr = 1", {id});
        ASSERT_TRUE(ComputeStandings(s.db, id, 3, 3).ok());
        const int day1 = s.count("SELECT GPlus FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 2", {id});
        if (QLatin1String(abzug) == QLatin1String("0")) {
            EXPECT_EQ(day1, 0);   // matchday 1 kept its stored table
        } else {
            EXPECT_EQ(day1, 2);   // recomputed from matchday 1
            // The 2:2 brings team 3 one point and the deduction takes two: 1 - 2 = -1, so a total
            // may fall below zero.
            EXPECT_EQ(s.count("SELECT GPlus FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 3", {id}), -1);
        }
    }
}

TEST(ComputeStandings, OddPlansNeverWriteOutsideThePlan)
{
    PlanDb s;
    // A second, ordinary plan in the same database, whose rows would show any write that goes
    // beyond the odd plan.
    const int other = s.load(fourTeams());
    ASSERT_TRUE(ComputeStandings(s.db, other, 1, 3).ok());
    const int otherRows = s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {other});

    // Team numbers with a gap, a duplicate and one above 24.
    QStringList l = fourTeams();
    // Index 6 is the line of team 3, which now names team 4 a second time; index 8 is the place
    // right after the teams. The plan lists 1, 2, 4, 4 and 30, while its matches still name team
    // 3.
    l[6] = line(stvFields(4));
    l.insert(8, line(stvFields(30)));
    const int id = s.load(l);
    ASSERT_TRUE(ComputeStandings(s.db, id, 1, 3).ok());
    // Only 1, 2 and 4 get rows, the repeated 4 just once: three teams on three matchdays make 9.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 9);
    EXPECT_EQ(s.ranking(id, 3).size(), 3u);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ? AND Verein NOT IN (1, 2, 4)", {id}), 0);

    // No teams: the plan's rows go.
    s.value("DELETE FROM StVereine WHERE PlanID = ?", {id});
    ASSERT_TRUE(ComputeStandings(s.db, id, 1, 3).ok());
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 0);

    // No PlanID row: 3 points for a win, goal quotient.
    s.value("DELETE FROM PlanID WHERE IDNr = ?", {other});
    s.value("UPDATE StVereine SET Abzug = NULL, KorrTore = NULL, AusserKon = NULL WHERE PlanID = ?", {other});
    ASSERT_TRUE(ComputeStandings(s.db, other, 1, 3).ok());
    // The 5:3 home win of team 1 now counts 3 points, where the same plan with its PlanID row uses
    // 2 for a win.
    EXPECT_EQ(s.count("SELECT HPlus FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 1", {other}), 3);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {other}), otherRows);
    // Computing also writes values back to StVereine: the three columns were set to NULL just
    // before and may not be NULL any more.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM StVereine WHERE Abzug IS NULL OR KorrTore IS NULL OR AusserKon IS NULL"), 0);
}
