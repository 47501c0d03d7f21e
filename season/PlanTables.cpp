#include "season/PlanTables.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vm::season {

Status execBound(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return Status::failure(QStringLiteral("Datenbankfehler: %1").arg(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Status::failure(QStringLiteral("Datenbankfehler: %1").arg(q.lastError().text()));
    return Status::success();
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
    if (!db.transaction())
        return Status::failure(QStringLiteral("Datenbankfehler: %1").arg(db.lastError().text()));
    Status s = deletePlanRows(db, idNr);
    if (s && !db.commit())
        s = Status::failure(QStringLiteral("Datenbankfehler: %1").arg(db.lastError().text()));
    if (!s)
        db.rollback();
    return s;
}

Question deletePlanQuestion(const QString &bezeichnung, const QString &season)
{
    return {QStringLiteral("Spielplan löschen"),
            QStringLiteral("Soll der Spielplan\n\n%1, Spielzeit %2\n\nwirklich gelöscht werden ?").arg(bezeichnung, season)};
}

} // namespace vm::season
