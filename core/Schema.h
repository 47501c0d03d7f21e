#pragma once
// Creation of missing tables from the table scripts, the club list seed and the
// start-up migrations that bring an older database file up to date. Every step
// is idempotent: a second start changes nothing.
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vm::schema {

// Splits a script into statements on ';' outside quotes; "--" comments are dropped.
QStringList splitStatements(const QString &script);
// Runs every statement of a script in one transaction.
Status execScript(QSqlDatabase db, const QString &script, const QString &origin = QString());

bool tableExists(QSqlDatabase db, const QString &table);
bool columnExists(QSqlDatabase db, const QString &table, const QString &column);

// For every "*.SQL" file of size above zero in the folder, in name order: when no
// table named like the file (without its extension) exists, run the script.
// Existing tables are never altered. Returns the tables created.
Result<QStringList> runTableScripts(QSqlDatabase db, const QString &sqlFolder);

// When RUVEL_Vereine is missing: create and fill it, rebuild Kreise and empty the
// club's number, name, district and region in the club record. Returns whether it seeded.
Result<bool> seedClubList(QSqlDatabase db);

// Indexes, views and triggers whose SQL names the program's collation GERMAN
// (or its function GFOLD): a stock sqlite3 shell cannot read their tables.
QStringList foreignSchemaObjects(QSqlDatabase db);
// Makes those indexes again with NOCASE, in one transaction. Part of runMigrations.
Status dropProgramCollations(QSqlDatabase db);

// First migration (run with the server settings): table Zugang with SMSNummer.
Status ensureZugang(QSqlDatabase db);
// The remaining start-up migrations, in their fixed order.
Status runMigrations(QSqlDatabase db);

} // namespace vm::schema
