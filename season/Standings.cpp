/*
 * Computes the table after each matchday from the matches and, for the database, stores it in
 * Tabellen. StandingsCalculator carries one line per team from matchday to matchday, so start()
 * comes first and addMatchday() must follow in ascending order. Corrections and deductions wait in
 * m_teams until they are applied and are then cleared, which makes a calculator good for one pass.
 * computeSeason runs it in memory; ComputeStandings reads the plan, picks the matchday to start
 * from and writes the rows in one transaction.
 */
#include "season/Standings.h"

#include "core/Sql.h"
#include "season/PlanTables.h"
#include "season/SeasonRules.h"
#include "season/SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <set>

namespace vm::season {

namespace {

// Seen from the match, not from one team; None covers pairs of values that are no countable
// result.
enum class Outcome { HomeWin, Draw, AwayWin, DoubleForfeit, None };

Outcome outcomeOf(int e, int g)
{
    if (e >= 0 && g >= 0)
        return e > g ? Outcome::HomeWin : e == g ? Outcome::Draw : Outcome::AwayWin;
    // As for the shown results, -7 : 0 is a home win and 0 : -7 an away win. A mixed pair such as
    // -7 : 3 is None.
    if (e == -7 && g == 0)
        return Outcome::HomeWin;
    if (e == 0 && g == -7)
        return Outcome::AwayWin;
    if (e == -7 && g == -7)
        return Outcome::DoubleForfeit;
    return Outcome::None;
}

// A pending correction of a regular team: a positive one at once; a negative
// one as far as the count allows, the rest stays pending.
void applyCorrection(int &count, int &pending)
{
    if (pending > 0) {
        count += pending;
        pending = 0;
    } else if (pending < 0) {
        // With 2 goals and -5 pending, the count becomes 0 and -3 stays pending, to be taken off
        // after later matches.
        const int before = count;
        count += pending;
        if (count < 0) {
            count = 0;
            pending += before;
        } else {
            pending = 0;
        }
    }
}

// Out of competition: a pending amount applies once the total reaches it.
void applyWhenReached(int &count, int &pending, bool subtract)
{
    // With 3 pending, a total of 2 waits; a total of 4 becomes 7, or 1 when subtracting. Once
    // applied the amount is 0, and further calls change nothing.
    if (count >= pending) {
        count += subtract ? -pending : pending;
        pending = 0;
    }
}

} // namespace

// Goals compare as numbers, so more goals rank higher.
RankKey rankKey(const StandingsRow &l, bool ak, const StandingsOptions &o)
{
    const long long t = l.g[Tore], g = l.g[Gegen];
    long long first = 0, second = 0;
    if (o.goalDifference) {
        first = t - g;
        second = t;
    } else {
        // The base is part of every branch and leaves the order alone. A team that has only
        // conceded falls below it (0 : 4 gives 49996000), one without any goals sits on it, and
        // one that has conceded none gets 1000 per goal (3 : 0 gives 50003000).
        const long long base = 50000000;
        if (t <= 0 && g <= 0)
            first = base;
        else if (g <= 0)
            first = t * 1000 + base;
        else if (t <= 0)
            first = base - g * 1000;
        else
            first = t * 100 / g + base;   // exact integer part: 23 : 5 gives 460
        // Settles equal quotients by goals scored: 1 : 3 and 33 : 100 both give 33 after the
        // division, and the team with 33 goals ranks higher.
        second = t < 1 ? 0 : t;
    }
    RankKey k;
    // The parts are compared from left to right and the larger one ranks higher, so teams out of
    // competition come after all others. Minus points are negated, as fewer are better, and count
    // only under the two-point rule. The team number comes last so that two teams cannot tie; the
    // higher number goes first.
    k.parts = {ak ? 0 : 1, l.g[Plus], o.winValue == 2 ? -(long long)l.g[Minus] : 0, first, second, l.verein};
    return k;
}

int RankKey::firstDifference(const RankKey &a, const RankKey &b)
{
    // The index follows the order of the parts in rankKey, so it names the criterion that
    // separated two teams; PartCount means the keys are equal.
    for (int i = 0; i < PartCount; ++i)
        if (a.parts[size_t(i)] != b.parts[size_t(i)])
            return i;
    return PartCount;
}

double goalQuotient(int goalsFor, int goalsAgainst)
{
    // This is the value stored with a row; ranking uses the whole numbers of rankKey instead. 23 :
    // 5 gives 4.6, 3 : 0 gives 3000, 0 : 4 gives -4000 and 0 : 0 gives 0.
    if (goalsFor > 0 && goalsAgainst <= 0)
        return goalsFor * 1000.0;
    if (goalsFor <= 0 && goalsAgainst > 0)
        return -(goalsAgainst * 1000.0);
    if (goalsFor <= 0 && goalsAgainst <= 0)
        return 0;
    return double(goalsFor) / double(goalsAgainst);
}

StandingsCalculator::StandingsCalculator(const StandingsOptions &options, const std::vector<StandingsTeam> &teams)
    : m_options(options)
{
    for (const StandingsTeam &t : teams) {
        // Numbers outside the fixed array and repeated numbers are dropped, so the first entry for
        // a number wins.
        if (t.staffNr < 1 || t.staffNr > kMaxTeams || m_teams[t.staffNr].present)
            continue;
        m_teams[t.staffNr] = Pending{true, t.ausserKon, t.abzug, t.korrTore, t.korrGegen};
        m_numbers.push_back(t.staffNr);
    }
    // Sorted numbers give the placeholder rows of computeInTransaction their team order.
    std::sort(m_numbers.begin(), m_numbers.end());
}

bool StandingsCalculator::hasDeduction() const
{
    // Must be asked before the first addMatchday(), which clears the deductions.
    return std::any_of(m_teams.begin(), m_teams.end(), [](const Pending &p) { return p.abzug >= 1; });
}

void StandingsCalculator::start(const std::vector<StandingsRow> &previous)
{
    m_lines = {};
    // An empty table means the start of the season; addMatchday() then creates the lines. Pending
    // amounts are not restored here, so a second pass needs a new calculator.
    m_first = previous.empty();
    for (const StandingsRow &r : previous)
        if (r.verein >= 1 && r.verein <= kMaxTeams && m_teams[r.verein].present)
            m_lines[r.verein] = r;
}

void StandingsCalculator::count(const StandingsMatch &m)
{
    // A number outside the array becomes 0, which keeps the indexing below in range.
    const auto slot = [](int n) { return n >= 1 && n <= kMaxTeams ? n : 0; };
    const int c = slot(m.verein1), d = slot(m.verein2);
    // Line and pending amounts 0 collect matches of no ranked team.
    Pending none;
    Pending &pc = c ? m_teams[c] : none;
    Pending &pd = d ? m_teams[d] : none;
    StandingsRow &lc = m_lines[c];
    StandingsRow &ld = m_lines[d];
    const int W = m_options.winValue;
    // Counting uses the Wert columns, while addMatchday() decides from toreV1 and toreV2 whether a
    // match counts. The two may differ for an awarded match.
    const int e = m.toreV1Wert, f = m.gToreV1Wert, g = m.toreV2Wert, h = m.gToreV2Wert;
    const int p1 = m.pktV1, p2 = m.pktV2;
    const bool goals = e >= 0 && g >= 0;
    const Outcome out = outcomeOf(e, g);

    // Both sides are ranked, or both are out of competition: the match counts for both.
    if (pc.ak == pd.ak) {
        lc.g[Spiele]++; lc.h[Spiele]++;
        ld.g[Spiele]++; ld.a[Spiele]++;
        if (goals) {
            lc.g[Tore] += e; lc.h[Tore] += e; lc.g[Gegen] += f; lc.h[Gegen] += f;
        }
        // Runs even when the match brought no goals, so a correction takes effect with the team's
        // next counted match. It changes the total only, not the home or away part.
        applyCorrection(lc.g[Tore], pc.tore);
        applyCorrection(lc.g[Gegen], pc.gegen);
        if (goals) {
            ld.g[Tore] += g; ld.a[Tore] += g; ld.g[Gegen] += h; ld.a[Gegen] += h;
        }
        applyCorrection(ld.g[Tore], pd.tore);
        applyCorrection(ld.g[Gegen], pd.gegen);
        // Total points come from the stored pktV1 and pktV2, whereas the home and away parts below
        // are worked out from the outcome and the win value. A home win stored as 3 and 0 adds 3
        // plus points to the home side and 3 minus points to the away side.
        lc.g[Plus] += p1; lc.g[Minus] += p2;
        ld.g[Plus] += p2; ld.g[Minus] += p1;
        switch (out) {
        case Outcome::HomeWin:
            lc.g[Gew]++; lc.h[Gew]++; lc.h[Plus] += W;
            ld.g[Verl]++; ld.a[Verl]++; ld.a[Minus] += W;
            break;
        case Outcome::Draw:
            // A draw for which neither side has points is a loss for both. The stored points added
            // nothing above, so the totals get their minus points here: 3 each when a win is worth
            // 3.
            if (p1 > 0 || p2 > 0) {
                lc.g[Unent]++; lc.h[Unent]++; lc.h[Plus]++; lc.h[Minus]++;
                ld.g[Unent]++; ld.a[Unent]++; ld.a[Plus]++; ld.a[Minus]++;
            } else {   // both scored as losers
                lc.g[Verl]++; lc.h[Verl]++; lc.g[Minus] += W; lc.h[Minus] += W;
                ld.g[Verl]++; ld.a[Verl]++; ld.g[Minus] += W; ld.a[Minus] += W;
            }
            break;
        case Outcome::AwayWin:
            lc.g[Verl]++; lc.h[Verl]++; lc.h[Minus] += W;
            ld.g[Gew]++; ld.a[Gew]++; ld.a[Plus] += W;
            break;
        // Counts as a game played, with whatever points are stored, but as neither won, drawn nor
        // lost.
        case Outcome::DoubleForfeit:
        case Outcome::None:
            break;
        }
        return;
    }

    // One side out of competition: the match counts only for that side.
    if (pc.ak) {
        countOneSide(lc, lc.h, pc, e, f, p1, p2, goals, out == Outcome::HomeWin,
                     out == Outcome::AwayWin || out == Outcome::DoubleForfeit, true, out == Outcome::Draw);
    } else {
        // Goals and points are swapped so that they arrive from the away side's view. The
        // opponent's line stays untouched.
        countOneSide(ld, ld.a, pd, g, h, p2, p1, goals, out == Outcome::AwayWin || out == Outcome::DoubleForfeit,
                     out == Outcome::HomeWin, false, out == Outcome::Draw);
    }
}

void StandingsCalculator::countOneSide(StandingsRow &l, std::array<int, 8> &side, Pending &p, int goalsFor,
                                       int goalsAgainst, int points, int pointsAgainst, bool goals, bool won,
                                       bool lost, bool lossCountsMinus, bool drawn)
{
    const int W = m_options.winValue;
    l.g[Spiele]++; side[Spiele]++;
    if (goals) {
        l.g[Tore] += goalsFor; side[Tore] += goalsFor; l.g[Gegen] += goalsAgainst; side[Gegen] += goalsAgainst;
    }
    // Unlike applyCorrection, the amount waits until the total is at least as large, and is then
    // applied whole.
    applyWhenReached(l.g[Tore], p.tore, false);
    applyWhenReached(l.g[Gegen], p.gegen, false);
    l.g[Plus] += points;
    // With 3 plus points and a deduction of 2, the team keeps 1 and nothing is pending, so
    // addMatchday() does not deduct again at the end of the matchday.
    applyWhenReached(l.g[Plus], p.abzug, true);
    l.g[Minus] += pointsAgainst;
    if (won) {
        l.g[Gew]++; side[Gew]++; side[Plus] += W;
    } else if (drawn) {
        l.g[Unent]++; side[Unent]++; side[Plus]++; side[Minus]++;
    } else if (lost) {
        // Only a home side out of competition also takes the total minus points.
        l.g[Verl]++; side[Verl]++; side[Minus] += W;
        if (lossCountsMinus)
            l.g[Minus] += W;
    }
}

std::vector<StandingsRow> StandingsCalculator::addMatchday(const std::vector<StandingsMatch> &matches)
{
    // Every team of the plan gets a line on the first matchday, so a team that has not yet played
    // still appears in the table.
    if (m_first) {
        m_lines = {};
        for (int n : m_numbers)
            m_lines[n].verein = n;
        m_first = false;
    }
    // Matches without a result are passed over entirely and do not count as games played.
    for (const StandingsMatch &m : matches)
        if ((m.toreV1 >= 0 && m.toreV2 >= 0) || m.toreV1 == Awarded || m.toreV2 == Awarded)
            count(m);

    std::vector<std::pair<RankKey, int>> keys;
    for (int i = 1; i <= kMaxTeams; ++i) {
        // Whatever deduction is left after counting is taken in full, even below zero: 1 point
        // less 3 gives -2. Clearing it keeps it from being taken again on the next matchday.
        if (m_teams[i].abzug > 0) {
            m_lines[i].g[Plus] -= m_teams[i].abzug;
            m_teams[i].abzug = 0;
        }
        // Numbers that belong to no team of the plan may have collected counts, but their lines
        // carry no team number and stay out of the ranking.
        if (m_lines[i].verein > 0)
            keys.emplace_back(rankKey(m_lines[i], m_teams[i].ak, m_options), i);
    }
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    std::vector<StandingsRow> table;
    table.reserve(keys.size());
    for (size_t j = 0; j < keys.size(); ++j) {
        StandingsRow r = m_lines[keys[j].second];
        // The line still holds the place from the previous table, so it must be saved before the
        // new one is set.
        r.platzVor = r.platz;
        r.platz = int(j) + 1;
        r.gQuotient = goalQuotient(r.g[Tore], r.g[Gegen]);
        r.hQuotient = goalQuotient(r.h[Tore], r.h[Gegen]);
        r.aQuotient = goalQuotient(r.a[Tore], r.a[Gegen]);
        table.push_back(r);
    }
    // The next matchday starts from this table.
    m_lines = {};
    for (const StandingsRow &r : table)
        m_lines[r.verein] = r;
    return table;
}

std::vector<std::vector<StandingsRow>> computeSeason(const StandingsOptions &options,
                                                     const std::vector<StandingsTeam> &teams,
                                                     const std::vector<StandingsMatch> &matches, int lastMatchday)
{
    // Slot 0 stays unused so that a matchday is its own index; the returned list, however, starts
    // with matchday 1 at position 0. Matches outside 1 to lastMatchday are left out, and a limit
    // of 0 or less gives an empty list.
    std::vector<std::vector<StandingsMatch>> byDay(size_t(std::max(lastMatchday, 0)) + 1);
    for (const StandingsMatch &m : matches)
        if (m.spieltag >= 1 && m.spieltag <= lastMatchday)
            byDay[size_t(m.spieltag)].push_back(m);
    StandingsCalculator calc(options, teams);
    calc.start();
    std::vector<std::vector<StandingsRow>> out;
    for (int k = 1; k <= lastMatchday; ++k)
        out.push_back(calc.addMatchday(byDay[size_t(k)]));
    return out;
}

// ---- the season tables ----------------------------------------------------

namespace {

const QStringList &tableColumns()
{
    // bindRow and readRow rely on this order: 3 columns for team and places, 3 times 8 counts,
    // then 3 quotients, 30 in all. A change here needs the same change there.
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("Verein"), QStringLiteral("Platz"), QStringLiteral("PlatzVor")};
        for (const char *p : {"G", "H", "A"})
            for (const char *n : {"Spiele", "Gew", "Unent", "Verl", "Tore", "Gegen", "Plus", "Minus"})
                c << QLatin1String(p) + QLatin1String(n);
        c << QStringLiteral("GTorquotient") << QStringLiteral("HTorquotient") << QStringLiteral("ATorquotient");
        return c;
    }();
    return cols;
}

// A computed row carries its quotients; a row of a matchday not computed
// leaves them NULL.
void bindRow(Statement &q, const StandingsRow &r, int i, bool computed)
{
    // i is the position of the first value: 0 for the UPDATE, 2 for the INSERT, where plan and
    // matchday come first.
    q.bind(i++, r.verein);
    q.bind(i++, r.platz);
    q.bind(i++, r.platzVor);
    for (const auto *part : {&r.g, &r.h, &r.a})
        for (int v : *part)
            q.bind(i++, v);
    for (double quotient : {r.gQuotient, r.hQuotient, r.aQuotient}) {
        if (computed)
            q.bind(i++, quotient);
        else
            q.bindNull(i++);
    }
}

StandingsRow readRow(const Statement &q)
{
    StandingsRow r;
    r.verein = q.intAt(0);
    r.platz = q.intAt(1);
    r.platzVor = q.intAt(2);
    // Counts begin after the three leading columns. The quotients are not read, since
    // addMatchday() works them out anew from the goals.
    int i = 3;
    for (auto *part : {&r.g, &r.h, &r.a})
        for (int &v : *part)
            v = q.intAt(i++);
    return r;
}

// SQLite returns 0 for a NULL integer, which would turn an open match into 0 goals; the fallback
// keeps them apart.
int intOr(const Statement &q, int column, int fallback) { return q.isNullAt(column) ? fallback : q.intAt(column); }

// Reads every row; a failed step comes back as the statement's status.
template <class Each>
Status readAll(Statement &q, Each each)
{
    if (!q)
        return q.status();
    while (q.next())
        each();
    return q.readStatus();
}

// Expects an open transaction and commits nothing itself. All reading and the choice of the first
// matchday come before the first write to Tabellen; a failed step returns at once and leaves the
// outcome to the caller.
Status computeInTransaction(QSqlDatabase db, int planId, int firstMatchday, int lastMatchday,
                            const std::function<void(int)> &afterMatchday)
{
    // These updates cover the whole of StVereine, not just the plan being computed.
    for (const char *sql : {"UPDATE StVereine SET AusserKon = 0 WHERE AusserKon IS NULL",
                            "UPDATE StVereine SET KorrTore = 0 WHERE KorrTore IS NULL",
                            "UPDATE StVereine SET KorrGegen = 0 WHERE KorrGegen IS NULL",
                            "UPDATE StVereine SET Abzug = 0 WHERE Abzug IS NULL"}) {
        Statement normalise(db, QLatin1String(sql));
        if (!normalise)
            return normalise.status();
        if (Status s = normalise.run(); !s)
            return s;
    }

    StandingsOptions options;   // no PlanID row: 3 points, goal quotient
    {
        Statement q(db, QStringLiteral("SELECT Dreipunkte, Tordifferenz FROM PlanID WHERE IDNr = ?"));
        q.bind(0, planId);
        // The first row decides. Any others are read without effect, so that the loop reaches its
        // end and the statement is reset.
        bool first = true;
        if (Status s = readAll(q, [&] {
                if (!first)
                    return;
                first = false;
                options.winValue = q.intAt(0) != 0 ? 3 : 2;
                options.goalDifference = q.intAt(1) != 0;
            });
            !s)
            return s;
    }

    std::vector<StandingsTeam> teams;
    {
        // Stored order matters when a StaffNr occurs twice, because the calculator keeps the first
        // one.
        Statement q(db, QStringLiteral("SELECT StaffNr, AusserKon, Abzug, KorrTore, KorrGegen FROM StVereine "
                                       "WHERE PlanID = ? ORDER BY rowid"));
        q.bind(0, planId);
        if (Status s = readAll(q, [&] {
                teams.push_back({q.intAt(0), q.intAt(1) != 0, q.intAt(2), q.intAt(3), q.intAt(4)});
            });
            !s)
            return s;
    }
    StandingsCalculator calc(options, teams);
    const std::vector<int> &numbers = calc.teamNumbers();
    // Counts the teams the calculator accepted, which can be fewer than the rows in StVereine.
    const int T = int(numbers.size());

    // Matches in stored order, by matchday.
    std::map<int, std::vector<StandingsMatch>> byDay;
    int M = 0;
    {
        Statement q(db, QStringLiteral("SELECT Spieltag, Verein1, Verein2, ToreV1, ToreV2, ToreV1Wert, GToreV1Wert, "
                                       "ToreV2Wert, GToreV2Wert, PktV1, PktV2 FROM Spielplan WHERE PlanID = ? "
                                       "ORDER BY Spieltag, rowid"));
        q.bind(0, planId);
        if (Status s = readAll(q, [&] {
                StandingsMatch m;
                m.spieltag = q.intAt(0);
                m.verein1 = q.intAt(1);
                m.verein2 = q.intAt(2);
                m.toreV1 = intOr(q, 3, NoResult);
                m.toreV2 = intOr(q, 4, NoResult);
                m.toreV1Wert = q.intAt(5);
                m.gToreV1Wert = q.intAt(6);
                m.toreV2Wert = q.intAt(7);
                m.gToreV2Wert = q.intAt(8);
                m.pktV1 = q.intAt(9);
                m.pktV2 = q.intAt(10);
                // M ends as the highest Spieltag of the plan, played or not, and sets how many
                // tables are stored.
                M = std::max(M, m.spieltag);
                byDay[m.spieltag].push_back(m);
            });
            !s)
            return s;
    }

    // The stored rows fit when every matchday 1..M holds exactly T rows.
    std::map<int, std::vector<qint64>> rowIds;
    int stored = 0;
    {
        Statement q(db, QStringLiteral("SELECT Spieltag, LfdNr FROM Tabellen WHERE PlanID = ? ORDER BY Spieltag, LfdNr"));
        q.bind(0, planId);
        if (Status s = readAll(q, [&] {
                rowIds[q.intAt(0)].push_back(q.int64At(1));
                ++stored;
            });
            !s)
            return s;
    }
    // With 18 teams and 34 matchdays, 612 rows are needed. The total alone would accept 17 rows on
    // one day and 19 on another, so each day is checked as well.
    bool fits = stored == T * M;
    for (int k = 1; fits && k <= M; ++k)
        fits = int(rowIds[k].size()) == T;

    // A deduction is applied on the first matchday computed, so a later start would put it in the
    // wrong table. When the rows do not fit they are all replaced, so every matchday from 1 has to
    // be worked out.
    int start = std::max(firstMatchday, 1);
    if (calc.hasDeduction() || !fits)
        start = 1;
    const int last = std::min(lastMatchday, M);

    // A later start continues from the stored table of the matchday before,
    // when that table holds exactly the plan's teams.
    const QString cols = tableColumns().join(QLatin1Char(','));
    std::vector<StandingsRow> previous;
    if (start > 1 && start <= last) {
        Statement q(db, QStringLiteral("SELECT %1 FROM Tabellen WHERE PlanID = ? AND Spieltag = ? ORDER BY LfdNr")
                            .arg(cols));
        q.bind(0, planId);
        q.bind(1, start - 1);
        std::set<int> seen;
        if (Status s = readAll(q, [&] {
                previous.push_back(readRow(q));
                seen.insert(previous.back().verein);
            });
            !s)
            return s;
        // The set finds missing or foreign teams, the row count finds repeated ones. Either way
        // the computation falls back to matchday 1, and the rows already read are dropped.
        if (seen != std::set<int>(numbers.begin(), numbers.end()) || int(previous.size()) != T) {
            start = 1;
            previous.clear();
        }
    }
    calc.start(start > 1 ? previous : std::vector<StandingsRow>{});

    // Rows that fit are updated in place and keep their LfdNr; otherwise all rows of the plan are
    // removed and inserted afresh.
    if (!fits) {
        Statement remove(db, QStringLiteral("DELETE FROM Tabellen WHERE PlanID = ?"));
        if (!remove)
            return remove.status();
        remove.bind(0, planId);
        if (Status s = remove.run(); !s)
            return s;
    }
    QString writing;
    if (!fits) {
        // One placeholder each for PlanID and Spieltag, then one for each of the 30 columns.
        writing = QStringLiteral("INSERT INTO Tabellen (PlanID, Spieltag, %1) VALUES (?, ?%2)")
                      .arg(cols, QStringLiteral(",?").repeated(int(tableColumns().size())));
    } else {
        QStringList sets;
        for (const QString &c : tableColumns())
            sets << c + QStringLiteral(" = ?");
        writing = QStringLiteral("UPDATE Tabellen SET %1 WHERE LfdNr = ?").arg(sets.join(QLatin1Char(',')));
    }
    Statement write(db, writing);
    if (!write)
        return write.status();
    // In the UPDATE the columns take positions 0 to n - 1, which leaves position n for LfdNr.
    const int n = int(tableColumns().size());
    if (!fits)
        write.bind(0, planId);   // stays bound for every row
    auto writeRows = [&](int k, const std::vector<StandingsRow> &rows, bool computed) -> Status {
        for (size_t j = 0; j < rows.size(); ++j) {
            if (fits) {
                bindRow(write, rows[j], 0, computed);
                // The j-th place goes into the day's j-th row by LfdNr. The fit check guarantees
                // that there are as many row ids as teams.
                write.bind(n, rowIds[k][j]);
            } else {
                write.bind(1, k);
                bindRow(write, rows[j], 2, computed);
            }
            if (Status s = write.run(); !s)
                return s;
        }
        return Status::success();
    };

    // Rows of matchdays not computed now: team order, no counts, no quotients.
    std::vector<StandingsRow> fresh;
    for (int j = 0; j < T; ++j) {
        StandingsRow r;
        r.verein = numbers[size_t(j)];
        r.platz = j + 1;
        fresh.push_back(r);
    }
    // When the rows were removed, days after the last computed one get placeholders: with 34
    // matchdays and last 10, days 11 to 34. Each day then holds one row per team again, so the
    // next run can update in place. When the rows fit, days outside the range keep what they have.
    for (int k = 1; k <= M; ++k) {
        if (k >= start && k <= last) {
            if (Status s = writeRows(k, calc.addMatchday(byDay[k]), true); !s)
                return s;
            // Runs inside the open transaction, so the matchday reported is written but not yet
            // committed.
            if (afterMatchday)
                afterMatchday(k);
        } else if (!fits) {
            if (Status s = writeRows(k, fresh, false); !s)
                return s;
        }
    }
    return Status::success();
}

} // namespace

Status ComputeStandings(QSqlDatabase db, int planId, int firstMatchday, int lastMatchday,
                        const std::function<void(int)> &afterMatchday)
{
    // Inside a caller's transaction the guard takes a savepoint and the caller decides.
    sql::Transaction tx(db);
    if (!tx)
        return tx.status();
    // Any failure returns before the commit, including one that comes after afterMatchday has
    // already reported some matchdays.
    if (Status s = computeInTransaction(db, planId, firstMatchday, lastMatchday, afterMatchday); !s)
        return s;
    return tx.commit();
}

} // namespace vm::season
