#include "core/RegisterRules.h"

#include "core/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vm::rules {

int passState(const QDate &spBerEnde, const QDate &today)
{
    // An invalid QDate sorts before valid ones, so without this test a player with no end date
    // would read as ended.
    if (!spBerEnde.isValid())
        return 0;
    if (spBerEnde <= today)
        return 2;
    // On 2 October 2025 an end of 31 December 2025 is 90 days away and gives 0; one day later it
    // is 89 and gives 1.
    if (today.daysTo(spBerEnde) < 90)
        return 1;
    return 0;
}

void beforePostPlayer(QSqlRecord &player, bool activeChosen, const QDate &today)
{
    const QString year = player.value(QStringLiteral("SpBerEndeJahr")).toString().trimmed();
    bool ok = false;
    const int y = year.toInt(&ok);
    // A blank or non-numeric year leaves SpBerEnde and NeuerPass as they were; 2026 gives
    // 2026-12-31.
    if (!year.isEmpty() && ok) {
        const QDate end(y, 12, 31);
        player.setValue(QStringLiteral("SpBerEnde"), end.toString(Qt::ISODate));
        player.setValue(QStringLiteral("NeuerPass"), passState(end, today));
    }
    player.setValue(QStringLiteral("Aktiv"), activeChosen ? 1 : 0);
}

void beforePostReferee(QSqlRecord &referee, const ClubIdentity &club)
{
    referee.setValue(QStringLiteral("SRVereinNr"), club.number);
    referee.setValue(QStringLiteral("SRVerein"), club.name);
}

Question deleteQuestion(RegisterKind kind)
{
    QString caption;
    switch (kind) {
    case RegisterKind::Player: caption = QStringLiteral("Spieler/-in löschen"); break;
    case RegisterKind::Address: caption = QStringLiteral("Adresse löschen"); break;
    case RegisterKind::Referee: caption = QStringLiteral("Schiedsrichter löschen"); break;
    }
    return {caption, QStringLiteral("Soll der Datensatz gelöscht werden ?")};
}

Status deleteRecord(QSqlDatabase db, RegisterKind kind, qint64 rowId)
{
    QString table;
    switch (kind) {
    case RegisterKind::Player: table = QStringLiteral("Spieler"); break;
    case RegisterKind::Address: table = QStringLiteral("Adressen"); break;
    case RegisterKind::Referee: table = QStringLiteral("Schiri"); break;
    }
    QSqlQuery q(db);
    // A table name cannot be bound as a parameter, so it comes from the fixed list above. A rowid
    // that matches no row still counts as success.
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    q.addBindValue(rowId);
    if (!q.exec())
        return sql::failure(q);
    return Status::success();
}

} // namespace vm::rules

namespace vm::rules {
Status datentest(QSqlDatabase db, const QString &clubNumber)
{
    // A partial index holds exactly the rows a statement below would change: asking
    // for them reads a few pages, not the whole table (this runs at every start).
    {
        const QString rows = QStringLiteral("Verein IS NULL OR SpBerHalle IS NULL "
                                            "OR SpBerFeld IS NULL OR SpBerHalleFeld IS NULL OR (SpBerEnde IS NOT NULL AND "
                                            "SpBerEnde > '' AND SpBerEndeJahr IS NOT substr(SpBerEnde, 1, 4))");
        QSqlQuery probe(db);
        // Without the index (a read-only or locked file) the question still works, by reading the table.
        probe.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IdxSpielerNachtragen ON Spieler (LfdNr) WHERE ") + rows);
        if (probe.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Spieler WHERE ") + rows + QStringLiteral(")"))
            && probe.next() && probe.value(0).toInt() == 0)
            return Status::success();
    }
    sql::Transaction tx(db);
    if (!tx)
        return tx.status();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE Spieler SET Verein = ? WHERE Verein IS NULL"));
    q.addBindValue(clubNumber);
    if (!q.exec())
        return sql::failure(q);
    for (const char *sql : {"UPDATE Spieler SET SpBerHalle = 0 WHERE SpBerHalle IS NULL",
                            "UPDATE Spieler SET SpBerFeld = 0 WHERE SpBerFeld IS NULL",
                            "UPDATE Spieler SET SpBerHalleFeld = 1 WHERE SpBerHalleFeld IS NULL",
                            // Rows that already agree are not written.
                            "UPDATE Spieler SET SpBerEndeJahr = substr(SpBerEnde, 1, 4) "
                            "WHERE SpBerEnde IS NOT NULL AND SpBerEnde > '' "
                            "AND SpBerEndeJahr IS NOT substr(SpBerEnde, 1, 4)"}) {
        if (!q.exec(QLatin1String(sql)))
            return sql::failure(q);
    }
    return tx.commit();
}
} // namespace vm::rules
