#pragma once
// A stored plan: its PlanID row and every row of the season tables that
// carries its number.
#include "platform/Question.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vm::season {

// Deletes plan n in one transaction; on failure nothing is deleted.
Status deletePlan(QSqlDatabase db, int idNr);
// The same inside a transaction the caller holds.
Status deletePlanRows(QSqlDatabase db, int idNr);

// "Spielplan löschen": the window asks this (No preselected) before deletePlan.
Question deletePlanQuestion(const QString &bezeichnung, const QString &season);

// Runs an SQL text with bound values; the error carries the database's text.
Status execBound(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

} // namespace vm::season
