/*
 * Removes a stored plan table by table, the rows that carry its number first and its PlanID row
 * last. deletePlan wraps deletePlanRows in a transaction of its own, so code that already holds
 * one must call deletePlanRows directly.
 */
#include "season/PlanTables.h"

#include "core/Sql.h"
#include "season/ResultsUndo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vm::season {

Status execBound(QSqlDatabase db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    return sql::exec(q, statement, values);
}

Status deletePlanRows(QSqlDatabase db, int idNr)
{
    static const char *const tables[] = {"Spielplan", "Termine", "PSpielfrei", "StVereine", "Tabellen"};
    for (const char *t : tables) {
        // The table name is put in as text because an SQL placeholder can stand only for a value;
        // the plan number is bound.
        if (Status s = execBound(db, QStringLiteral("DELETE FROM %1 WHERE PlanID = ?").arg(QLatin1String(t)), {idNr}); !s)
            return s;
    }
    if (Status s = dropSaveUndo(db, idNr); !s)
        return s;
    return execBound(db, QStringLiteral("DELETE FROM PlanID WHERE IDNr = ?"), {idNr});
}

Status deletePlan(QSqlDatabase db, int idNr)
{
    sql::Transaction tx(db);
    if (!tx)
        return tx.status();
    if (Status s = deletePlanRows(db, idNr); !s)
        return s;
    return tx.commit();
}

Question deletePlanQuestion(const QString &bezeichnung, const QString &season)
{
    return {QStringLiteral("Spielplan löschen"),
            QStringLiteral("Soll der Spielplan\n\n%1, Spielzeit %2\n\nwirklich gelöscht werden ?").arg(bezeichnung, season)};
}

} // namespace vm::season
