#pragma once
// Tables that may not match their results. A plan is marked in the transaction
// that changes its results and unmarked once its tables are written again, so a
// start after a crash finds every plan whose tables are behind and recomputes it.
#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>

namespace vm::season {

// Inside the caller's transaction: the results of the plan are about to change.
Status markTablesPending(QSqlDatabase db, int planId);
// Inside the same transaction, after the plan's tables were computed.
Status clearTablesPending(QSqlDatabase db, int planId);
// Plans marked and not unmarked, ascending.
Result<QList<int>> pendingTablePlans(QSqlDatabase db);

// At start: recomputes each marked plan (its own transaction each) and unmarks
// it. Returns the plans recomputed.
Result<QList<int>> recomputePendingTables(QSqlDatabase db);

} // namespace vm::season
