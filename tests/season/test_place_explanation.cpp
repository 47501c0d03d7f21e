// The sentence that explains a team's place, from the ranking's own keys.
#include "season/PlaceExplanation.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/SelectedPlan.h"
#include "season/Standings.h"
#include "PlanText.h"
#include "SeasonTestDb.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Checks the German sentence that explains a team's place in three ways: on tables made by hand,
// on seasons computed from random scores, and on a stored plan read through SelectedPlan. Tables
// made by hand are already in ranking order and only get their place numbers; explainPlace then
// reads them together with the ranking options and the team list, which carries deductions and the
// out-of-competition flag. The random seasons tie the sentence to rankKey and to the order
// computeSeason gives. The stored plan adds the question whether the program has computed the
// shown table at all.
StandingsRow line(int team, int plus, int minus, int goals, int against)
{
    StandingsRow r;
    r.verein = team;
    r.g[Plus] = plus;
    r.g[Minus] = minus;
    r.g[Tore] = goals;
    r.g[Gegen] = against;
    return r;
}

// Places in the given order (the order the computation would give them).
std::vector<StandingsRow> placed(std::vector<StandingsRow> rows)
{
    // The rows are numbered, not sorted. A case must pass them best team first, or the sentence
    // would be asked to justify an order the ranking does not give.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].platz = int(i) + 1;
    return rows;
}

// Team i stands at index i - 1. The cases that set a flag or a deduction by index, and the key
// lookup by team number further down, rely on this.
std::vector<StandingsTeam> plain(int n)
{
    std::vector<StandingsTeam> t;
    for (int i = 1; i <= n; ++i)
        t.push_back({i});
    return t;
}

// The first value is the points for a win; the second chooses goal difference (true) or goal
// quotient (false) as the next criterion. With 2 points for a win, minus points are compared
// before the goals.
const StandingsOptions threeDiff{3, true};
const StandingsOptions threeQuot{3, false};
const StandingsOptions twoQuot{2, false};

} // namespace

TEST(PlaceExplanation, NamesTheRuleThatSeparatesTheNeighbours)
{
    struct Case {
        const char *name;
        StandingsOptions options;
        std::vector<StandingsRow> table;
        std::vector<StandingsTeam> teams;
        int row;
        QString expected;
    };
    // Team 3 gets 30 points in these cases, far more than the others, and is still placed last:
    // the flag outranks the points.
    std::vector<StandingsTeam> akThree = plain(3);
    akThree[2].ausserKon = true;
    // The rows already hold the points after the deduction. Team 2 has 10 in the table and the
    // sentence says 10, not 8; the 2 only appear in the closing remark.
    std::vector<StandingsTeam> deduction = plain(3);
    deduction[1].abzug = 2;
    std::vector<StandingsTeam> oneOff = plain(2);
    oneOff[0].abzug = 1;
    // The row is an index from 0, while the sentence counts places from 1. Differences are taken
    // from the goals: 30:23 gives +7 and 25:22 gives +3. Quotients are printed as goal pairs, so
    // 3:0 needs no division; 12:4 and 9:3 are equal, and there the goals scored decide. If all
    // keys are equal, the higher team number is in front, so team 5 stands before team 2. A row
    // behind the end of the table gives an empty sentence.
    const Case cases[] = {
        {"goal difference above, points below", threeDiff,
         placed({line(1, 20, 0, 30, 23), line(2, 20, 0, 25, 22), line(3, 18, 0, 40, 10)}), plain(3), 1,
         "Platz 2 – hinter Mannschaft 1: gleiche Punkte, schlechtere Tordifferenz (+3 gegenüber +7); "
         "vor Mannschaft 3: mehr Punkte (20 gegenüber 18)."},
        {"first place", threeDiff,
         placed({line(1, 20, 0, 30, 23), line(2, 20, 0, 25, 22), line(3, 18, 0, 40, 10)}), plain(3), 0,
         "Platz 1 – vor Mannschaft 2: gleiche Punkte, bessere Tordifferenz (+7 gegenüber +3)."},
        {"last place, negative difference", threeDiff,
         placed({line(1, 20, 0, 30, 23), line(3, 18, 0, 10, 40)}), plain(3), 1,
         "Platz 2 – hinter Mannschaft 1: weniger Punkte (18 gegenüber 20)."},
        {"goals after equal difference", threeDiff, placed({line(1, 20, 0, 25, 21), line(2, 20, 0, 21, 17)}),
         plain(2), 0,
         "Platz 1 – vor Mannschaft 2: gleiche Punkte und Tordifferenz, mehr erzielte Tore (25 gegenüber 21)."},
        {"2-point rule: minus points", twoQuot, placed({line(1, 10, 4, 5, 5), line(2, 10, 6, 9, 1)}), plain(2), 1,
         "Platz 2 – hinter Mannschaft 1: gleiche Punkte, mehr Minuspunkte (6 gegenüber 4)."},
        {"goal quotient", threeQuot, placed({line(1, 9, 0, 3, 0), line(2, 9, 0, 30, 10)}), plain(2), 0,
         "Platz 1 – vor Mannschaft 2: gleiche Punkte, besserer Torquotient (3:0 gegenüber 30:10)."},
        {"equal quotient, more goals", threeQuot, placed({line(2, 9, 0, 12, 4), line(1, 9, 0, 9, 3)}), plain(2), 1,
         "Platz 2 – hinter Mannschaft 2: gleiche Punkte und gleicher Torquotient, weniger erzielte Tore "
         "(9 gegenüber 12)."},
        {"2-point rule, equal minus points, quotient", twoQuot, placed({line(1, 8, 2, 10, 5), line(2, 8, 2, 10, 6)}),
         plain(2), 0,
         "Platz 1 – vor Mannschaft 2: gleiche Punkte und Minuspunkte, besserer Torquotient (10:5 gegenüber 10:6)."},
        {"complete tie", threeQuot, placed({line(5, 4, 0, 6, 6), line(2, 4, 0, 6, 6)}), plain(5), 0,
         "Platz 1 – vor Mannschaft 2: in allem gleich, es entscheidet die höhere Mannschaftsnummer (5 gegenüber 2)."},
        {"out of competition, from above", threeQuot,
         placed({line(1, 12, 0, 9, 9), line(2, 6, 0, 9, 9), line(3, 30, 0, 40, 2)}), akThree, 1,
         "Platz 2 – hinter Mannschaft 1: weniger Punkte (6 gegenüber 12); "
         "vor Mannschaft 3: Mannschaft 3 spielt außer Konkurrenz."},
        {"out of competition, itself", threeQuot,
         placed({line(1, 12, 0, 9, 9), line(2, 6, 0, 9, 9), line(3, 30, 0, 40, 2)}), akThree, 2,
         "Platz 3 – hinter Mannschaft 2: außer Konkurrenz, daher hinter allen Mannschaften im Wettbewerb."},
        {"deduction", threeQuot, placed({line(1, 12, 0, 9, 9), line(2, 10, 0, 9, 9), line(3, 3, 0, 9, 9)}),
         deduction, 1,
         "Platz 2 – hinter Mannschaft 1: weniger Punkte (10 gegenüber 12); vor Mannschaft 3: mehr Punkte "
         "(10 gegenüber 3); 2 Punkte Abzug sind eingerechnet."},
        {"one point deducted", threeQuot, placed({line(1, 5, 0, 1, 1), line(2, 3, 0, 1, 1)}), oneOff, 0,
         "Platz 1 – vor Mannschaft 2: mehr Punkte (5 gegenüber 3); 1 Punkt Abzug ist eingerechnet."},
        {"only team", threeQuot, placed({line(1, 0, 0, 0, 0)}), plain(1), 0,
         "Platz 1 – einzige Mannschaft der Tabelle."},
        {"row outside", threeQuot, placed({line(1, 0, 0, 0, 0)}), plain(1), 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(explainPlace(c.table, c.row, c.options, c.teams), c.expected) << c.name;

    // Names come from the plan when given.
    const QHash<int, QString> names{{1, "TSV Röthlein"}, {2, "TV Abtswind"}};
    EXPECT_EQ(explainPlace(placed({line(1, 20, 0, 30, 23), line(2, 20, 0, 25, 22)}), 1, threeDiff, plain(2), names),
              "Platz 2 – hinter TSV Röthlein: gleiche Punkte, schlechtere Tordifferenz (+3 gegenüber +7).");
}

// Computed seasons: every neighbour pair the computation ranked is told apart
// by the keys the sentence reads, the team above always the greater.
TEST(PlaceExplanation, AgreesWithTheComputedOrder)
{
    // The fixed seed gives the same scores in every run, so a failure can be repeated.
    QRandomGenerator rng(17);
    for (const StandingsOptions &options : {threeDiff, threeQuot, twoQuot, StandingsOptions{2, true}}) {
        std::vector<StandingsTeam> teams = plain(8);
        // Index 5 is team 6 and index 2 is team 3, so a team out of competition and one with a
        // deduction take part in each computed season.
        teams[5].ausserKon = true;
        teams[2].abzug = 2;
        std::vector<StandingsMatch> matches;
        for (int day = 1; day <= 7; ++day)
            for (int i = 0; i < 4; ++i) {
                StandingsMatch m;
                m.spieltag = day;
                // Pairs index i with 7 - i and shifts both by the day, so each team plays exactly
                // once a day. Day 1 gives 2-1, 3-8, 4-7 and 5-6. From day 5 on the pairs of day 1
                // onward come back with home and away exchanged.
                m.verein1 = 1 + (i + day) % 8;
                m.verein2 = 1 + (7 - i + day) % 8;
                const int a = rng.bounded(4), b = rng.bounded(4);   // small scores: many ties
                // The goals are entered from both sides: a is scored by team 1 of the match and
                // conceded by team 2, and b the other way round.
                m.toreV1 = m.toreV1Wert = m.gToreV2Wert = a;
                m.toreV2 = m.toreV2Wert = m.gToreV1Wert = b;
                // A win is worth what the options say, 2 or 3, and a draw 1 to each side, so the
                // points fit the rule the season is computed with.
                m.pktV1 = a > b ? options.winValue : a == b ? 1 : 0;
                m.pktV2 = b > a ? options.winValue : a == b ? 1 : 0;
                matches.push_back(m);
            }
        const auto season = computeSeason(options, teams, matches, 7);
        for (const auto &table : season) {
            for (size_t r = 0; r < table.size(); ++r) {
                const QString sentence = explainPlace(table, int(r), options, teams);
                EXPECT_TRUE(sentence.startsWith(QStringLiteral("Platz %1 – ").arg(r + 1))) << sentence.toStdString();
                // Nobody stands above the first row, so there is no neighbour to compare it with.
                if (r == 0)
                    continue;
                const auto key = [&](const StandingsRow &l) {
                    return rankKey(l, teams[size_t(l.verein - 1)].ausserKon, options);
                };
                // The comparison is strict. Since the team number is the last criterion, two rows
                // must not tie, and an equal key would leave the sentence without a reason.
                EXPECT_TRUE(key(table[r - 1]) > key(table[r])) << sentence.toStdString();
                EXPECT_TRUE(sentence.contains(QStringLiteral("hinter Mannschaft %1: ").arg(table[r - 1].verein)))
                    << sentence.toStdString();
            }
        }
    }
}

// The sentence speaks of the program's rule only where the stored lines are
// the program's computation: not on the association's table as delivered with
// the plan, not on a matchday after the last one a server import computed.
TEST(PlaceExplanation, OnlyTheProgramsOwnTablesAreExplained)
{
    SeasonDb s;
    QStringList lines = smallPlan();
    // The index rests on the line order of smallPlan, as does the 13 below; a line added to that
    // plan moves both. The line() called here joins fields for the plan file and is chosen by its
    // argument, not the helper above that makes a table row.
    lines[7] = line(stvFields(3, "5"));                  // 5 points deducted from team 3
    lines[13] = line(splanFields(2, 3, 1, -1, -1, 3));   // matchday 2 still open
    QByteArray bytes = win1252::encodeLines(lines);
    QBuffer buf(&bytes);
    const auto data = readPlanFile(buf, "t.VXSP");
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    const int id = storePlan(s.db, data.value()).value();

    const QString delivered = "Diese Tabelle ist die des Verbands, wie sie geliefert wurde; das Programm hat sie "
                              "noch nicht selbst berechnet.";
    const QString notYet = "Für diesen Spieltag ist noch keine Tabelle berechnet; die Reihenfolge ist die gespeicherte.";
    struct Case {
        const char *name;
        int computedUpTo;   // 0: as stored
        int matchday, row;
        QString sentence;
    };
    // The -5 is what remains of 0 points after 5 are deducted; the table goes below zero instead
    // of stopping there.
    const QList<Case> cases = {
        {"as delivered", 0, 1, 0, delivered},
        {"computed", 1, 1, 0, "Platz 1 – vor Mannschaft 2: mehr Punkte (2 gegenüber 0)."},
        {"computed, deduction", 1, 1, 2,
         "Platz 3 – hinter Mannschaft 2: weniger Punkte (-5 gegenüber 0); 5 Punkte Abzug sind eingerechnet."},
        {"after the last computed matchday", 1, 2, 2, notYet},
        {"after the last computed matchday, top", 1, 2, 0, notYet},
    };
    // The cases share one database and their order counts: once ComputeStandings has run, the
    // delivered table is gone, so "as delivered" has to come first.
    for (const Case &c : cases) {
        if (c.computedUpTo > 0)
            ASSERT_TRUE(ComputeStandings(s.db, id, 1, c.computedUpTo).ok());
        // Loaded anew for each case, after the computation, so that the plan sees the tables as
        // they are stored at that point.
        SelectedPlan plan(s.db);
        ASSERT_TRUE(plan.load(id, "60001", {"Frauen 30", "Frauen"}).ok());
        ASSERT_TRUE(plan.goToMatchday(c.matchday).ok());
        EXPECT_EQ(plan.placeExplanation(c.row), c.sentence) << c.name;
    }
}

// The line above the table names the steps of the ranking in its order.
TEST(PlaceExplanation, RankingRuleFollowsThePlansOptions)
{
    struct Case {
        StandingsOptions options;
        bool deductions;
        const char *rule;
    };
    // The 2-point rule puts the minus points between points and quotient. A deduction adds no step
    // to the order, only the remark at the end.
    for (const Case &c : {Case{threeDiff, false, "Reihenfolge: mehr Punkte, dann bessere Tordifferenz, dann mehr erzielte "
                                                 "Tore, zuletzt die höhere Mannschaftsnummer."},
                          Case{twoQuot, true, "Reihenfolge: mehr Punkte, dann weniger Minuspunkte, dann besserer "
                                              "Torquotient, dann mehr erzielte Tore, zuletzt die höhere "
                                              "Mannschaftsnummer; Punktabzüge sind eingerechnet."}})
        EXPECT_EQ(rankingRule(c.options, c.deductions), QString::fromUtf8(c.rule));
}
