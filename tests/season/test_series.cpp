// Series of one team and the places of the development chart, from plans
// stored in a real database.
#include "season/Series.h"
#include "SeriesPlan.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Keyed by team number. The hint checks further down spell these names out, as in "Mannschaft 3 -
// Mannschaft 1", so a change to the pattern breaks them.
QHash<int, QString> names()
{
    QHash<int, QString> n;
    for (int i = 1; i <= 4; ++i)
        n.insert(i, QStringLiteral("Mannschaft %1").arg(i));
    return n;
}

// A failed read is recorded with EXPECT, because the ASSERT macros of gtest need a function that
// returns void. The caller then goes on with a default grid, which is why
// RunsColoursAndHomeAwayRows asserts the columns and rows before it indexes any cell.
SeriesGrid series(SeasonDb &s, int plan, int team)
{
    const auto g = FillSeries(s.db, plan, team, names());
    EXPECT_TRUE(g.ok()) << g.error().toStdString();
    return g.ok() ? g.value() : SeriesGrid();
}

// Joins the cells of a row without a separator, leaving out column 0 because it holds the heading.
// An empty cell becomes a dot, so "HA." also proves that the third column is empty. Column numbers
// stay readable only while they have one digit.
QString rowText(const SeriesGrid &g, int row)
{
    QString t;
    for (int c = 1; c < g.columns; ++c)
        t += g.cells[row][c].text.isEmpty() ? QStringLiteral(".") : g.cells[row][c].text;
    return t;
}

} // namespace

// The goals keep their order for both sides and only the outcome turns with atHome: 5 : 3 is a win
// at home and a loss away. -7 is shown as X and counts only against 0 or another -7: the X side
// wins X : 0, and X : X is a loss for both. The pairs of -1, -3 or -5 and the mixed -7 : 3 give
// empty goals and no outcome.
TEST(ShownResult, GoalsAndOutcomeForBothSides)
{
    struct Case {
        int v1, v2;
        bool atHome;
        const char *g1, *g2;
        Outcome outcome;
    } cases[] = {
        {5, 3, true, "5", "3", Outcome::Win},   {5, 3, false, "5", "3", Outcome::Loss},
        {2, 2, false, "2", "2", Outcome::Draw}, {0, 0, true, "0", "0", Outcome::Draw},
        {-7, 0, true, "X", "0", Outcome::Win},  {-7, 0, false, "X", "0", Outcome::Loss},
        {0, -7, false, "0", "X", Outcome::Win}, {0, -7, true, "0", "X", Outcome::Loss},
        {-7, -7, true, "X", "X", Outcome::Loss}, {-7, -7, false, "X", "X", Outcome::Loss},
        {-1, -1, true, "", "", Outcome::None},  {-3, -3, false, "", "", Outcome::None},
        {-5, -5, true, "", "", Outcome::None},  {-7, 3, true, "", "", Outcome::None},
    };
    for (const Case &c : cases) {
        const ShownResult r = shownResult(c.v1, c.v2, c.atHome);
        EXPECT_EQ(r.goals1, QString::fromLatin1(c.g1)) << c.v1 << ":" << c.v2;
        EXPECT_EQ(r.goals2, QString::fromLatin1(c.g2)) << c.v1 << ":" << c.v2;
        EXPECT_EQ(r.outcome, c.outcome) << c.v1 << ":" << c.v2 << " home " << c.atHome;
    }
}

TEST(Series, RunsColoursAndHomeAwayRows)
{
    SeasonDb s;
    const int plan = storeSeriesPlan(s, seriesPlan(gUVGGUMatches()));
    const SeriesGrid g = series(s, plan, 1);
    // One heading column plus six matchdays. The 14 rows form three blocks starting at rows 0, 5
    // and 10 for all, home and away matches; in each block the row two below the start marks
    // matches without defeat and the row three below marks matches without a win.
    ASSERT_EQ(g.columns, 7);
    ASSERT_EQ(g.cells.size(), 14);
    EXPECT_EQ(g.lastPlayed, 6);
    EXPECT_EQ(rowText(g, 0), "HAHAHA");
    const QColor row0[] = {kSeriesWin, kSeriesDraw, kSeriesLoss, kSeriesWin, kSeriesWin, kSeriesDraw};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(g.cells[0][c].background, row0[c - 1]) << c;
        const bool noDefeat = row0[c - 1] != kSeriesLoss;
        const bool noWin = row0[c - 1] != kSeriesWin;
        // A draw colours both rows, as it is neither a defeat nor a win: column 2 (4 : 4) takes
        // the win colour in row 2 and the loss colour in row 3.
        EXPECT_EQ(g.cells[2][c].background, noDefeat ? kSeriesWin : QColor(Qt::white)) << c;
        EXPECT_EQ(g.cells[3][c].background, noWin ? kSeriesLoss : QColor(Qt::white)) << c;
    }
    // All: G U V G G U; home: G V G; away: U G U.
    const int runs[6] = {3, 2, 1, 1, 3, 1};
    // The values come in pairs, the longest run without defeat and then the longest without a win,
    // for all, home and away matches. For all matches, G G U gives 3 and U V gives 2.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.runs[i], runs[i]) << i;
    EXPECT_EQ(g.runText(0), "3 Spiele");
    EXPECT_EQ(g.runText(2), "1 Spiel");

    // Home and away rows packed from column 1, naming their column of row 0 invisibly.
    EXPECT_EQ(rowText(g, 5), "135...");
    EXPECT_EQ(rowText(g, 10), "246...");
    // The second away match falls on matchday 4, so this cell points to column 4 of row 0.
    EXPECT_EQ(g.referencedColumn(10, 2), 4);
    EXPECT_EQ(g.cells[10][2].foreground, g.cells[10][2].background);
    EXPECT_EQ(g.cells[10][2].background, kSeriesWin);
    EXPECT_EQ(g.cells[12][3].background, kSeriesWin);   // away draw
    EXPECT_EQ(g.cells[13][3].background, kSeriesLoss);
    // The second home match is matchday 3, the defeat.
    EXPECT_EQ(g.cells[5][2].background, kSeriesLoss);
    EXPECT_TRUE(g.cells[5][4].hint.isEmpty());           // no hint over an empty cell

    // Headings, hints and row heights.
    EXPECT_EQ(g.cells[0][0].text, "<B>alle Spiele</B>");
    EXPECT_EQ(g.cells[5][0].text, "<B>Heimspiele</B>");
    EXPECT_EQ(g.cells[10][0].text, QString::fromUtf8("<B>Auswärtssp.</B>"));
    EXPECT_EQ(g.cells[0][2].hint,
              QString::fromUtf8("<b><font color=\"blue\">Mannschaft 3 - Mannschaft 1   4 : 4</font></b><br><br>"
                                "2. Spieltag<br>Datum: 03.05.2014<br>Anstoß: 14:00"));
    EXPECT_EQ(g.cells[10][1].hint, g.cells[0][2].hint);
    EXPECT_TRUE(g.cells[7][3].hint.contains("Serien ohne Niederlage"));
    EXPECT_TRUE(g.cells[13][3].hint.contains("Serien ohne Sieg"));
    const int heights[14] = {0, 8, 14, 14, 40, 0, 8, 14, 14, 40, 0, 8, 14, 14};
    for (int r = 0; r < 14; ++r) {
        EXPECT_EQ(SeriesGrid::rowHeight(r), heights[r]) << r;
        EXPECT_EQ(SeriesGrid::isSpacer(r), heights[r] == 8 || heights[r] == 40) << r;
    }
}

// Byes, unplayed matchdays and forfeits, each as a sequence of team 1.
TEST(Series, ByesUnplayedAndForfeits)
{
    struct Case {
        const char *what;
        QList<PlanMatch> matches;
        QString row0;
        int lastPlayed;
        int runs[6];
    } cases[] = {
        // Win, bye, win: the runs count adjacent matches, not matchdays.
        {"bye", {{1, 1, 2, 3, 1}, {2, 3, 4, 1, 1}, {3, 4, 1, 0, 2}, {3, 2, 3, 1, 1}}, "HA.", 3, {2, 0, 1, 0, 1, 0}},
        // Only the matchdays up to the last with a result count.
        {"unplayed", {{1, 1, 2, 3, 1}, {2, 3, 1, 1, 1}, {3, 1, 4, -1, -1}}, "HAH", 2, {2, 1, 1, 0, 1, 1}},
        // 0 : X away is a win, X : 0 away a loss, X : X a loss.
        {"forfeit", {{1, 2, 1, 0, -7}, {2, 3, 1, -7, 0}, {3, 1, 4, -7, -7}}, "AAH", 3, {1, 2, 0, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        // Each case gets its own database, so team 1 has no matches left over from the case
        // before.
        SeasonDb s;
        const int plan = storeSeriesPlan(s, seriesPlan(c.matches, 3), 3);
        const SeriesGrid g = series(s, plan, 1);
        // The width follows the matchdays of the plan, three plus the heading, even where a bye
        // leaves the team only two matches. Those are packed to the left, hence "HA." and not
        // "H.A".
        EXPECT_EQ(g.columns, 4) << c.what;
        EXPECT_EQ(rowText(g, 0), c.row0) << c.what;
        EXPECT_EQ(g.lastPlayed, c.lastPlayed) << c.what;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(g.runs[i], c.runs[i]) << c.what << " run " << i;
    }
    SeasonDb s;
    const int plan = storeSeriesPlan(s, seriesPlan({{1, 2, 1, 0, -7}}, 1), 1);
    const SeriesGrid g = series(s, plan, 1);
    EXPECT_EQ(g.cells[0][1].background, kSeriesWin);
    EXPECT_TRUE(g.cells[0][1].hint.contains("Mannschaft 2 - Mannschaft 1   0 : X")) << g.cells[0][1].hint.toStdString();
}

TEST(Series, TeamWithoutMatchesLeavesTheGridEmpty)
{
    SeasonDb s;
    const int plan = storeSeriesPlan(s, seriesPlan({{1, 1, 2, 3, 1}}, 1), 1);
    // Team 3 does not play in this plan: the only match is 1 against 2. The headings are filled in
    // all the same.
    const SeriesGrid g = series(s, plan, 3);
    EXPECT_FALSE(g.hasMatches);
    EXPECT_EQ(rowText(g, 0), ".");
    EXPECT_EQ(g.cells[5][0].text, "<B>Heimspiele</B>");
}

TEST(Development, PlacesUpToTheLastPlayedMatchday)
{
    SeasonDb s;
    QList<PlanMatch> matches = gUVGGUMatches();
    // Taking the results away from matchday 5 on leaves four played matchdays, although six are
    // requested from readDevelopment below.
    for (PlanMatch &m : matches)
        if (m.day >= 5)
            m.t1 = m.t2 = -1;
    const int plan = storeSeriesPlan(s, seriesPlan(matches));
    const auto d = readDevelopment(s.db, plan, 6);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.value().lastPlayed, 4);
    for (int team = 1; team <= 4; ++team) {
        const QList<QPointF> points = d.value().points(team);
        ASSERT_EQ(points.size(), 4) << team;
        // Point m - 1 belongs to matchday m. The place is compared with the stored table row and
        // not with a fixed number, so the chart data must agree with Tabellen for all four teams.
        for (int m = 1; m <= 4; ++m) {
            EXPECT_EQ(points[m - 1].x(), m);
            EXPECT_EQ(int(points[m - 1].y()),
                      s.count("SELECT Platz FROM Tabellen WHERE PlanID = ? AND Spieltag = ? AND Verein = ?",
                              {plan, m, team}));
        }
    }
    EXPECT_EQ(d.value().points(1).first().y(), 1);   // 5 : 3 on matchday 1
    // A team number that is not in the plan gives an empty list, not an error.
    EXPECT_TRUE(d.value().points(9).isEmpty());
    EXPECT_EQ(developmentTitle("A", "B", true), "Tabellenentwicklung A / B");
    EXPECT_EQ(developmentTitle("A", "B", false), "Tabellenentwicklung A");
}

TEST(Development, GradientRunsFromEndToStartColour)
{
    ASSERT_EQ(gradientDirections().size(), 7);
    // Direction 2 is missing from the table because it is radial and has no start and end point of
    // this kind; it is checked after the loop. The points lie in the unit square, with y growing
    // downwards, so direction 0 runs from bottom to top.
    struct Case {
        int direction;
        QPointF from, to;
    } cases[] = {{0, {0, 1}, {0, 0}}, {1, {0, 1}, {1, 0}}, {3, {0, 0}, {1, 1}},
                 {4, {0, 0}, {1, 0}}, {5, {1, 0}, {0, 0}}, {6, {0, 0}, {0, 1}}};
    for (const Case &c : cases) {
        const QGradient g = developmentGradient(c.direction, Qt::yellow, Qt::blue);
        // This must stay an ASSERT ahead of the cast, since start() and finalStop() are only
        // meaningful for a linear gradient.
        ASSERT_EQ(g.type(), QGradient::LinearGradient) << c.direction;
        const auto &l = static_cast<const QLinearGradient &>(g);
        EXPECT_EQ(l.start(), c.from) << c.direction;
        EXPECT_EQ(l.finalStop(), c.to) << c.direction;
        // The first stop carries the third argument and the last stop the second, so the colours
        // run opposite to the order of the parameters.
        EXPECT_EQ(g.stops().first().second, QColor(Qt::blue));
        EXPECT_EQ(g.stops().last().second, QColor(Qt::yellow));
    }
    EXPECT_EQ(developmentGradient(2, Qt::yellow, Qt::blue).type(), QGradient::RadialGradient);
}
