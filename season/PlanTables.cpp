#include "season/PlanTables.h"

#include "core/Sql.h"
#include "platform/Messages.h"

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
        if (Status s = execBound(db, QStringLiteral("DELETE FROM %1 WHERE PlanID = ?").arg(QLatin1String(t)), {idNr}); !s)
            return s;
    }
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

Status askAndDeletePlan(QSqlDatabase db, int idNr, const QString &bezeichnung, const QString &season, bool *deleted)
{
    if (deleted)
        *deleted = false;
    const QString text = QStringLiteral("Soll der Spielplan\n\n%1, Spielzeit %2\n\nwirklich gelöscht werden ?")
                             .arg(bezeichnung, season);
    if (Messages::ask(QStringLiteral("Spielplan löschen"), text, Yes | No, No) != Yes)
        return Status::success();
    Status s = deletePlan(db, idNr);
    if (s && deleted)
        *deleted = true;
    return s;
}

} // namespace vm::season
