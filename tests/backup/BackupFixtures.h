#pragma once
#include "core/TDM.h"
// Small register databases for the backup tests: real SQLite files with a
// club record (Lizenz) and a player table of a chosen size.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

namespace vm::test {

// Runs `work` on a private connection to `file` and closes it again.
inline bool withDatabase(const QString &file, const std::function<bool(QSqlDatabase &)> &work)
{
    static int serial = 0;
    const QString name = QStringLiteral("backup_test_%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open() && registerGermanCollation(db) && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

inline bool exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql);
}

// Lizenz with one club row, Spieler with `players` rows (ids 1..players), an
// index and an AUTOINCREMENT counter; user_version 7.
inline bool makeRegister(const QString &file, int players, const QString &club = QStringLiteral("TV Musterstadt"))
{
    return withDatabase(file, [&](QSqlDatabase &db) {
        bool ok = exec(db, QStringLiteral("PRAGMA user_version = 7"))
            && exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Lizenz (VereinNr VARCHAR(10), Verein VARCHAR(30), "
                                       "Datensicherung TEXT)"))
            && exec(db, QStringLiteral("CREATE TABLE Spieler (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "Name VARCHAR(30), Vorname VARCHAR(30), GebDatum DATE, Notiz TEXT)"))
            && exec(db, QStringLiteral("CREATE INDEX IdxName ON Spieler (Name COLLATE NOCASE, Vorname COLLATE NOCASE)"))
            && exec(db, QStringLiteral("BEGIN"));
        QSqlQuery c(db);
        c.prepare(QStringLiteral("INSERT INTO Lizenz (VereinNr, Verein) VALUES ('4711', ?)"));
        c.addBindValue(club);
        ok = ok && c.exec();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Spieler (Name, Vorname, GebDatum, Notiz) VALUES (?, ?, ?, ?)"));
        for (int i = 1; ok && i <= players; ++i) {
            q.addBindValue(QStringLiteral("Müller-%1").arg(i));
            q.addBindValue(QStringLiteral("Anna %1").arg(i % 97));
            q.addBindValue(QStringLiteral("19%1-0%2-1%3").arg(60 + i % 40).arg(1 + i % 9).arg(i % 10));
            q.addBindValue(QString(120, QChar(u'a' + i % 26)));
            ok = q.exec();
        }
        return ok && exec(db, QStringLiteral("COMMIT"));
    });
}

// First value of a query on `file`; invalid when the query fails.
inline QVariant scalar(const QString &file, const QString &sql)
{
    QVariant v;
    withDatabase(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return false;
        v = q.value(0);
        return true;
    });
    return v;
}

} // namespace vm::test
