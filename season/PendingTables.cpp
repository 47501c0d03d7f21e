/*
 * Keeps a flag per plan in PlanID that says its tables are behind its results. markTablesPending
 * sets it, clearTablesPending resets it, and recomputePendingTables works through whatever is
 * still set. The flag's column may be absent, and each function copes with that.
 */
#include "season/PendingTables.h"

#include "core/Schema.h"
#include "core/Sql.h"
#include "season/ResultImport.h"

#include <QSqlQuery>
#include <QVariant>

namespace vm::season {

namespace {

const QString kTable = QStringLiteral("PlanID");
const QString kFlag = QStringLiteral("TabelleOffen");

bool hasFlag(QSqlDatabase db) { return schema::columnExists(db, kTable, kFlag); }

} // namespace

Status markTablesPending(QSqlDatabase db, int planId)
{
    // Older files lack the field; it comes with the first change of results.
    if (!hasFlag(db))
        if (Status s = sql::exec(db, QStringLiteral("ALTER TABLE PlanID ADD COLUMN TabelleOffen SMALLINT")); !s)
            return s;
    // Uses the column, so it must follow the ALTER above. Marking a plan twice does no harm.
    return sql::exec(db, QStringLiteral("UPDATE PlanID SET TabelleOffen = 1 WHERE IDNr = ?"), {planId});
}

Status clearTablesPending(QSqlDatabase db, int planId)
{
    // Without the column no plan can have been marked, so there is nothing to reset.
    if (!hasFlag(db))
        return Status::success();
    return sql::exec(db, QStringLiteral("UPDATE PlanID SET TabelleOffen = 0 WHERE IDNr = ?"), {planId});
}

Result<QList<int>> pendingTablePlans(QSqlDatabase db)
{
    QList<int> plans;
    // A missing table or column means nothing is pending, not a failure.
    if (!schema::tableExists(db, kTable) || !hasFlag(db))
        return plans;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT IDNr FROM PlanID WHERE TabelleOffen = 1 ORDER BY IDNr")))
        return Result<QList<int>>::failure(sql::failure(q));
    while (q.next())
        plans << q.value(0).toInt();
    return plans;
}

Result<QList<int>> recomputePendingTables(QSqlDatabase db)
{
    const auto pending = pendingTablePlans(db);
    if (!pending)
        return pending;
    QList<int> done;
    for (const int planId : pending.value()) {
        // Recomputing and unmarking are committed together. Plans finished before a failure stay
        // committed, though the failure returned does not list them.
        sql::Transaction tx(db);
        if (!tx)
            return Result<QList<int>>::failure(tx.status());
        if (Status s = recomputePlan(db, planId); !s)
            return Result<QList<int>>::failure(s);
        if (Status s = clearTablesPending(db, planId); !s)
            return Result<QList<int>>::failure(s);
        if (Status s = tx.commit(); !s)
            return Result<QList<int>>::failure(s);
        done << planId;
    }
    return done;
}

} // namespace vm::season
