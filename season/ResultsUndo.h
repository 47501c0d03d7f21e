#pragma once
// One step back per plan: the match results and tables of a plan as they were
// before its last save from the results page. The step lives in the database,
// so it outlasts the window and the program until that plan is saved again;
// it is offered only while the plan's results, teams and table rows are still
// as that save left them (a result import meanwhile takes it away).
#include "platform/Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace vm::season {

// The match fields a save from the results page may write.
QStringList savedMatchFields();

// Inside the save's transaction, before its first write: keeps the plan's
// results and tables as they are. Returns the number of the kept state.
Result<qint64> keepBeforeSave(QSqlDatabase db, int planId, const QDateTime &now = QDateTime::currentDateTime());
// After the writes and the recomputation, in the same transaction: the kept
// state becomes the plan's one step back. A save that changed nothing leaves
// the step before it in place.
Status sealSave(QSqlDatabase db, int planId, qint64 kept);

// When the plan's last save was made, while it can still be taken back.
Result<std::optional<QDateTime>> lastSave(QSqlDatabase db, int planId);
// Puts the plan's results and tables back as they were before its last save
// and removes the step; all or nothing.
Status undoLastSave(QSqlDatabase db, int planId);

// Removes a plan's step (the plan is deleted or replaced); joins the caller's transaction.
Status dropSaveUndo(QSqlDatabase db, int planId);

} // namespace vm::season
