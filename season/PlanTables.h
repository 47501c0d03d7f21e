#pragma once
// A stored plan: its PlanID row and every row of the season tables that
// carries its number.
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vm::season {

// Deletes plan n in one transaction; on failure nothing is deleted.
Status deletePlan(QSqlDatabase db, int idNr);
// The same inside a transaction the caller holds.
Status deletePlanRows(QSqlDatabase db, int idNr);

// "Spielplan löschen": asks (No preselected) and deletes on Yes.
// Returns false in *deleted when the user declined.
Status askAndDeletePlan(QSqlDatabase db, int idNr, const QString &bezeichnung, const QString &season,
                        bool *deleted = nullptr);

// Runs an SQL text with bound values; the error carries the database's text.
Status execBound(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

} // namespace vm::season
