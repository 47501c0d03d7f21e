#pragma once
// The list of report codes of the plans the plan list shows.
#include "season/MatchdayModels.h"

namespace vm {

class TDM;

// hall: the chosen season is a hall season.
void printCodeList(TDM &dm, const QList<season::StoredPlan> &shown, const QString &season, bool hall);

} // namespace vm
