#pragma once
// The sheets that went up to the server, remembered in table MeldebogenServer
// (one row per remote sheet: a new upload to the same name replaces the row),
// so the program can tell a saved sheet that never went up or changed since.
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace vm::sheets {

struct UploadRecord {
    QString remote;        // "Meldebogen/<season folder>/<stem>.vxb"
    QString file;          // the local sheet file as it was uploaded
    QByteArray checksum;   // of the bytes that went up
    QDateTime when;
};

// SHA-256 of a sheet file's bytes, hex.
QByteArray sheetChecksum(const QByteArray &bytes);
Status recordUpload(QSqlDatabase db, const UploadRecord &record);
Result<QVector<UploadRecord>> uploadRecords(QSqlDatabase db);

} // namespace vm::sheets
