/*
 * Hashes a sheet's bytes and keeps one row per uploaded sheet, where the checksum is stored as hex
 * text and read back into the same bytes.
 */
#include "sheets/SheetUploads.h"

#include "core/Sql.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace vm::sheets {

QByteArray sheetChecksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Status recordUpload(QSqlDatabase db, const UploadRecord &record)
{
    // The values follow the column list by position, so both change together. Qt::ISODate text
    // keeps whole seconds, and sorting it as text in uploadRecords gives time order.
    return sql::exec(db,
                     QStringLiteral("INSERT OR REPLACE INTO MeldebogenServer (ServerDatei, Datei, Pruefsumme, "
                                    "Hochgeladen) VALUES (?, ?, ?, ?)"),
                     {record.remote, record.file, QString::fromLatin1(record.checksum),
                      record.when.toString(Qt::ISODate)});
}

Result<QVector<UploadRecord>> uploadRecords(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT ServerDatei, Datei, Pruefsumme, Hochgeladen FROM MeldebogenServer "
                                               "ORDER BY Hochgeladen"));
        !s)
        return Result<QVector<UploadRecord>>::failure(s);
    QVector<UploadRecord> records;
    // Unreadable time text gives an invalid QDateTime; the row is still returned.
    while (q.next())
        records.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString().toLatin1(),
                        QDateTime::fromString(q.value(3).toString(), Qt::ISODate)});
    return records;
}

} // namespace vm::sheets
