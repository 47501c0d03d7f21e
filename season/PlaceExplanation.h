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

} // namespace vm::season
