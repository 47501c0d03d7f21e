/*
 * Puts into German words why a team stands where it does. explainPlace builds a RankKey for the
 * row and its neighbours, and reason turns the first difference between two keys into a phrase.
 * Such a phrase holds only if the table follows the program's own ranking, so explainStoredPlace
 * first has tableSource recompute the matchday and compare; tables that differ get a fixed
 * sentence instead.
 */
#include "season/PlaceExplanation.h"

#include <algorithm>

namespace vm::season {

namespace {

// Null when the number is not among the teams; explainPlace then treats the row as in competition
// and without a deduction.
const StandingsTeam *teamOf(const std::vector<StandingsTeam> &teams, int staffNr)
{
    for (const StandingsTeam &t : teams)
        if (t.staffNr == staffNr)
            return &t;
    return nullptr;
}

QString nameOf(const QHash<int, QString> &names, int staffNr)
{
    const QString n = names.value(staffNr);
    return n.isEmpty() ? QStringLiteral("Mannschaft %1").arg(staffNr) : n;
}

// QString::number already writes the minus, so only positive values need a sign added: +5, 0, -3.
QString signedNumber(long long v) { return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v); }

QString pair(const QString &own, const QString &other) { return QStringLiteral("(%1 gegenüber %2)").arg(own, other); }

// The rule that tells `own` and `other` apart, said from `own`'s side:
// ahead = true when `own` ranks above `other`.
QString reason(const StandingsRow &own, const StandingsRow &other, const RankKey &ownKey, const RankKey &otherKey,
               const StandingsOptions &o, bool ahead, const QString &otherName)
{
    // With two points for a win, minus points are a ranking step of their own. A tie that goes
    // beyond them must therefore name both as equal.
    const bool twoPoints = o.winValue == 2;
    const QString equalPoints = twoPoints ? QStringLiteral("gleiche Punkte und Minuspunkte")
                                          : QStringLiteral("gleiche Punkte");
    const long long ownGoals = own.g[Tore], otherGoals = other.g[Tore];
    // Everything ranked before the first difference is equal, which is why each later case may
    // open with "gleiche Punkte". The direction comes from ahead, that is from the position in the
    // table, and is not checked against the keys.
    switch (RankKey::firstDifference(ownKey, otherKey)) {
    case RankKey::Regular:
        return ahead ? QStringLiteral("%1 spielt außer Konkurrenz").arg(otherName)
                     : QStringLiteral("außer Konkurrenz, daher hinter allen Mannschaften im Wettbewerb");
    case RankKey::Points:
        return (ahead ? QStringLiteral("mehr Punkte ") : QStringLiteral("weniger Punkte "))
            + pair(QString::number(own.g[Plus]), QString::number(other.g[Plus]));
    case RankKey::MinusPoints:
        return (ahead ? QStringLiteral("gleiche Punkte, weniger Minuspunkte ")
                      : QStringLiteral("gleiche Punkte, mehr Minuspunkte "))
            + pair(QString::number(own.g[Minus]), QString::number(other.g[Minus]));
    case RankKey::First:
        // Goals of 30:20 against 25:18 give "bessere Tordifferenz (+10 gegenüber +7)" seen from
        // the upper team. Without goalDifference the quotient decides, and the goals are shown as
        // they are, 30:20 and 25:18.
        if (o.goalDifference)
            return equalPoints + (ahead ? QStringLiteral(", bessere Tordifferenz ")
                                        : QStringLiteral(", schlechtere Tordifferenz "))
                + pair(signedNumber(own.g[Tore] - own.g[Gegen]), signedNumber(other.g[Tore] - other.g[Gegen]));
        return equalPoints + (ahead ? QStringLiteral(", besserer Torquotient ")
                                    : QStringLiteral(", schlechterer Torquotient "))
            + pair(QStringLiteral("%1:%2").arg(own.g[Tore]).arg(own.g[Gegen]),
                   QStringLiteral("%1:%2").arg(other.g[Tore]).arg(other.g[Gegen]));
    case RankKey::Second:
        return equalPoints
            + (o.goalDifference ? QStringLiteral(" und Tordifferenz") : QStringLiteral(" und gleicher Torquotient"))
            + (ahead ? QStringLiteral(", mehr erzielte Tore ") : QStringLiteral(", weniger erzielte Tore "))
            + pair(QString::number(ownGoals), QString::number(otherGoals));
    case RankKey::Team:
        return QStringLiteral("in allem gleich, es entscheidet die %1 Mannschaftsnummer ")
                   .arg(ahead ? QStringLiteral("höhere") : QStringLiteral("niedrigere"))
            + pair(QString::number(own.verein), QString::number(other.verein));
    default:
        return QStringLiteral("in allem gleich");
    }
}

} // namespace

QString explainPlace(const std::vector<StandingsRow> &table, int row, const StandingsOptions &options,
                     const std::vector<StandingsTeam> &teams, const QHash<int, QString> &names)
{
    if (row < 0 || row >= int(table.size()))
        return {};
    const auto keyOf = [&](const StandingsRow &r) {
        // The team list supplies whether a team is out of competition; the table row alone does
        // not tell this function.
        const StandingsTeam *t = teamOf(teams, r.verein);
        return rankKey(r, t && t->ausserKon, options);
    };
    const StandingsRow &own = table[size_t(row)];
    const RankKey ownKey = keyOf(own);
    // A row without a stored place takes its position: index 3 becomes place 4.
    const int place = own.platz > 0 ? own.platz : row + 1;

    QStringList parts;
    bool akSaid = false;
    if (row > 0) {
        const StandingsRow &above = table[size_t(row - 1)];
        const RankKey aboveKey = keyOf(above);
        // Noted so that "außer Konkurrenz" is not said twice. The first such team differs from the
        // one above by exactly this rule, so the phrase is already there; a second one below it
        // differs by points or goals, and the sentence is added further down.
        akSaid = RankKey::firstDifference(ownKey, aboveKey) == RankKey::Regular;
        parts << QStringLiteral("hinter %1: ").arg(nameOf(names, above.verein))
                + reason(own, above, ownKey, aboveKey, options, false, nameOf(names, above.verein));
    }
    if (row + 1 < int(table.size())) {
        const StandingsRow &below = table[size_t(row + 1)];
        parts << QStringLiteral("vor %1: ").arg(nameOf(names, below.verein))
                + reason(own, below, ownKey, keyOf(below), options, true, nameOf(names, below.verein));
    }
    // Neither neighbour exists only in a table of one row.
    if (parts.isEmpty())
        parts << QStringLiteral("einzige Mannschaft der Tabelle");

    const StandingsTeam *team = teamOf(teams, own.verein);
    if (team && team->ausserKon && !akSaid)
        parts << QStringLiteral("spielt außer Konkurrenz und steht daher hinter allen Mannschaften im Wettbewerb");
    if (team && team->abzug > 0)
        parts << (team->abzug == 1 ? QStringLiteral("1 Punkt Abzug ist eingerechnet")
                                   : QStringLiteral("%1 Punkte Abzug sind eingerechnet").arg(team->abzug));
    return QStringLiteral("Platz %1 – %2.").arg(place).arg(parts.join(QStringLiteral("; ")));
}

// With three points for a win and goal difference this gives "Reihenfolge: mehr Punkte, dann
// bessere Tordifferenz, dann mehr erzielte Tore, zuletzt die höhere Mannschaftsnummer." The steps
// have to stay in line with the cases of reason.
QString rankingRule(const StandingsOptions &options, bool deductions)
{
    QStringList steps = {QStringLiteral("mehr Punkte")};
    if (options.winValue == 2)
        steps << QStringLiteral("weniger Minuspunkte");
    steps << (options.goalDifference ? QStringLiteral("bessere Tordifferenz") : QStringLiteral("besserer Torquotient"))
          << QStringLiteral("mehr erzielte Tore");
    QString text = QStringLiteral("Reihenfolge: ") + steps.join(QStringLiteral(", dann "))
                   + QStringLiteral(", zuletzt die höhere Mannschaftsnummer");
    if (deductions)
        text += QStringLiteral("; Punktabzüge sind eingerechnet");
    return text + QLatin1Char('.');
}

TableSource tableSource(const std::vector<StandingsRow> &stored, int matchday, const StandingsOptions &options,
                        const std::vector<StandingsTeam> &teams, const std::vector<StandingsMatch> &matches)
{
    // Latest matchday with a match that counts: goals on both sides, or -7 on either one. It stays
    // 0 when there is none.
    int lastCounted = 0;
    for (const StandingsMatch &m : matches)
        if ((m.toreV1 >= 0 && m.toreV2 >= 0) || m.toreV1 == -7 || m.toreV2 == -7)
            lastCounted = std::max(lastCounted, m.spieltag);
    // The answer for a table that does not match. If matches count up to matchday 12, matchday 14
    // is NotComputed and matchday 10 is Delivered.
    const TableSource other = matchday > lastCounted ? TableSource::NotComputed : TableSource::Delivered;
    // Must come before the computation, as season.back() needs at least one entry.
    if (matchday < 1)
        return other;
    const auto season = computeSeason(options, teams, matches, matchday);
    const std::vector<StandingsRow> &computed = season.back();
    if (computed.size() != stored.size())
        return other;
    // Compared row by row, so the order matters as well as the figures: equal numbers in another
    // order are not Computed. The stored platz is left out of the comparison.
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i].verein != computed[i].verein || stored[i].g != computed[i].g)
            return other;
    return TableSource::Computed;
}

QString explainStoredPlace(const std::vector<StandingsRow> &stored, int row, int matchday,
                           const StandingsOptions &options, const std::vector<StandingsTeam> &teams,
                           const std::vector<StandingsMatch> &matches, const QHash<int, QString> &names)
{
    // Ends here for a bad row, before a whole season is computed for nothing.
    if (row < 0 || row >= int(stored.size()))
        return {};
    switch (tableSource(stored, matchday, options, teams, matches)) {
    case TableSource::Computed:
        // Only here is the order known to follow the ranking rules, which reason depends on.
        return explainPlace(stored, row, options, teams, names);
    case TableSource::Delivered:
        return QStringLiteral("Diese Tabelle ist die des Verbands, wie sie geliefert wurde; das Programm hat sie "
                              "noch nicht selbst berechnet.");
    case TableSource::NotComputed:
        break;
    }
    return QStringLiteral("Für diesen Spieltag ist noch keine Tabelle berechnet; die Reihenfolge ist die gespeicherte.");
}

} // namespace vm::season
