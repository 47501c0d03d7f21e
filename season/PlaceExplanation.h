#pragma once
// Why a team stands where it stands: one German sentence naming the rule of
// the ranking that put it behind the team above and ahead of the team below,
// read from the same keys the standings computation ranks by (rankKey).
#include "season/Standings.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vm::season {

// table: one matchday's lines in place order, as computed or as stored
// (Tabellen ordered by Platz); row: index into it. teams: the plan's teams
// (out of competition, point deductions); names: team name by StaffNr
// ("Mannschaft n" when missing). Empty for a row outside the table.
QString explainPlace(const std::vector<StandingsRow> &table, int row, const StandingsOptions &options,
                     const std::vector<StandingsTeam> &teams, const QHash<int, QString> &names = {});

// The ranking rule of a plan in one line, as the table is ordered:
// "Reihenfolge: mehr Punkte, dann weniger Minuspunkte, dann bessere Tordifferenz, dann
// mehr erzielte Tore, zuletzt die höhere Mannschaftsnummer; Punktabzüge sind eingerechnet."
QString rankingRule(const StandingsOptions &options, bool deductions);

// Whose order a stored table of a matchday shows. Computed: the lines are what
// the program computes from the stored matches (same teams in the same places,
// same counters); else NotComputed after the last matchday with a counted
// match, Delivered before it (the association's table as it came).
enum class TableSource { Computed, Delivered, NotComputed };
TableSource tableSource(const std::vector<StandingsRow> &stored, int matchday, const StandingsOptions &options,
                        const std::vector<StandingsTeam> &teams, const std::vector<StandingsMatch> &matches);

// explainPlace where the stored lines are the program's computation; elsewhere
// one sentence saying that the order is not the program's.
QString explainStoredPlace(const std::vector<StandingsRow> &stored, int row, int matchday,
                           const StandingsOptions &options, const std::vector<StandingsTeam> &teams,
                           const std::vector<StandingsMatch> &matches, const QHash<int, QString> &names = {});

} // namespace vm::season
