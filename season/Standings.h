#pragma once
// The league table of a plan, matchday by matchday. The counting and ranking
// run in memory (StandingsCalculator); ComputeStandings reads the plan from
// the season tables and writes its Tabellen rows.
#include "platform/Result.h"

#include <QSqlDatabase>
#include <array>
#include <functional>
#include <vector>

namespace vm::season {

inline constexpr int kMaxTeams = 24;

struct StandingsOptions {
    int winValue = 3;             // 3 when Dreipunkte, else 2 (and minus points rank)
    bool goalDifference = false;  // else the goal quotient
};

struct StandingsTeam {
    int staffNr = 0;
    bool ausserKon = false;
    int abzug = 0;       // points to deduct
    int korrTore = 0;    // correction of goals for
    int korrGegen = 0;   // correction of goals against
};

// A match as it counts; NULL scores read as -1 (no result).
struct StandingsMatch {
    int spieltag = 0;
    int verein1 = 0, verein2 = 0;
    int toreV1 = -1, toreV2 = -1;
    int toreV1Wert = 0, gToreV1Wert = 0, toreV2Wert = 0, gToreV2Wert = 0;
    int pktV1 = 0, pktV2 = 0;
};

enum Counter { Spiele, Gew, Unent, Verl, Tore, Gegen, Plus, Minus };

// One table line: all matches (g), home (h), away (a).
struct StandingsRow {
    int verein = 0;
    int platz = 0;
    int platzVor = 0;
    std::array<int, 8> g{}, h{}, a{};
    double gQuotient = 0, hQuotient = 0, aQuotient = 0;
};

// What a table line is ranked by, compared in this order, greatest first:
// regular (1) before out of competition (0); points; under the 2-point rule
// minus points (negated, fewer is greater); then goal difference and goals, or
// the quotient part and goals; a complete tie goes to the higher team number.
struct RankKey {
    enum Part { Regular, Points, MinusPoints, First, Second, Team, PartCount };
    std::array<long long, PartCount> parts{};
    bool operator<(const RankKey &o) const { return parts < o.parts; }
    bool operator>(const RankKey &o) const { return o.parts < parts; }
    bool operator==(const RankKey &o) const { return parts == o.parts; }
    // The first part in which the two differ; PartCount when they are equal.
    static int firstDifference(const RankKey &a, const RankKey &b);
};
RankKey rankKey(const StandingsRow &line, bool ausserKon, const StandingsOptions &options);

// The stored value of a goal quotient: for x 1000 against none,
// -(against x 1000) for none, 0 for 0 : 0, else for / against.
double goalQuotient(int goalsFor, int goalsAgainst);

class StandingsCalculator {
public:
    // Teams with a number outside 1..24 take no part; of duplicated numbers the
    // first counts.
    StandingsCalculator(const StandingsOptions &options, const std::vector<StandingsTeam> &teams);

    // The ranked team numbers, ascending.
    const std::vector<int> &teamNumbers() const { return m_numbers; }
    bool hasDeduction() const;

    // Starts from matchday 1 (previous empty) or from the stored table of the
    // matchday before; rows whose team takes no part are ignored.
    void start(const std::vector<StandingsRow> &previous = {});
    // Counts the matches of one matchday (in stored order) and returns the
    // table in place order; it becomes the previous table of the next call.
    std::vector<StandingsRow> addMatchday(const std::vector<StandingsMatch> &matches);

private:
    struct Pending { bool present = false; bool ak = false; int abzug = 0, tore = 0, gegen = 0; };
    void count(const StandingsMatch &m);
    void countOneSide(StandingsRow &line, std::array<int, 8> &side, Pending &pending, int goalsFor,
                      int goalsAgainst, int points, int pointsAgainst, bool goals, bool won, bool lost,
                      bool lossCountsMinus, bool drawn);

    StandingsOptions m_options;
    std::array<Pending, kMaxTeams + 1> m_teams{};
    std::vector<int> m_numbers;
    std::array<StandingsRow, kMaxTeams + 1> m_lines{};   // index 0: matches of no ranked team
    bool m_first = true;
};

// Whole seasons in memory: tables of matchdays 1..lastMatchday, matches in
// stored order. result[k - 1] is the table of matchday k in place order.
std::vector<std::vector<StandingsRow>> computeSeason(const StandingsOptions &options,
                                                     const std::vector<StandingsTeam> &teams,
                                                     const std::vector<StandingsMatch> &matches,
                                                     int lastMatchday);

// ComputeStandings: rebuilds the Tabellen rows of the plan for the matchdays
// first..last (whole season from 1 when a deduction exists or the stored rows
// do not fit). afterMatchday is called after each matchday (the window lets
// itself repaint there). Writes happen in one transaction.
Status ComputeStandings(QSqlDatabase db, int planId, int firstMatchday, int lastMatchday,
                        const std::function<void(int)> &afterMatchday = {});

} // namespace vm::season
