#pragma once
// The one way the program talks SQL: statements with bound values, a single
// value, a transaction guard, the first record of a one-record table, quoted
// names, connections on a file, and German error texts that say what to do.
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace vm::sql {

// What went wrong, as far as the user can do something about it.
enum class Trouble {
    None,
    Locked,       // another program holds the file
    ReadOnly,     // the file or its folder cannot be written
    DiskFull,
    NotADatabase, // not a database or damaged
    Io,           // the disk could not be read or written
    Other,        // a fault of the statement itself
};

Trouble classify(const QSqlError &error);
// German sentences for the user. `file` is the database file (path or name);
// its name appears in the text. Other faults keep the driver's text.
QString errorText(const QSqlError &error, const QString &file = QString());
// A failed Status with errorText(); locks, read-only files, a full disk and
// damaged files are marked startupMustEnd().
Status failure(const QSqlError &error, const QString &file = QString());
Status failure(const QSqlQuery &query);
// True when a start-up step failed because the database cannot be written
// (locked by another program, read-only, disk full, damaged) or a transaction
// could not be closed: running on would lose every later store.
bool startupMustEnd(const Status &status);
// The message for such a start: the reason, then that the program ends.
QString startupEndText(const Status &status);

// Runs one statement; `values` are bound to its '?' placeholders in order.
Status exec(QSqlDatabase db, const QString &statement, const QVariantList &values = {});
// Runs one statement and leaves the query on its result for reading.
Status exec(QSqlQuery &query, const QString &statement, const QVariantList &values = {});
// The first column of the first row; a null QVariant when there is no row.
Result<QVariant> value(QSqlDatabase db, const QString &statement, const QVariantList &values = {});
// Runs the statements in one transaction; nothing of them stays when one fails.
Status execAll(QSqlDatabase db, const QStringList &statements);

// "name" with inner quotes doubled: for table and field names the program checked.
QString quoteIdentifier(const QString &name);
// "rowid = (SELECT MIN(rowid) FROM table)"
QString firstRecordCondition(const QString &table);
// Writes the fields into the first record of a one-record table (Lizenz,
// Abteilungsleiter, Platz, Zugang), inserting it when the table is empty.
Status writeFirstRecord(QSqlDatabase db, const QString &table, const QStringList &fields,
                        const QVariantList &values);

sqlite3 *handle(const QSqlDatabase &db);
// True while the connection is inside a transaction (BEGIN without COMMIT/ROLLBACK).
bool inTransaction(const QSqlDatabase &db);

// Transaction guard. Begins in the constructor; the destructor rolls back
// unless commit() succeeded. When COMMIT fails (another program holds a lock)
// it rolls back at once, so the connection never stays inside a transaction
// where later stores would "succeed" and be lost at close. Inside a running
// transaction the guard works on a savepoint and the outer one decides.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether BEGIN worked; status() tells why not.
    explicit operator bool() const { return m_active; }
    const Status &status() const { return m_status; }
    bool active() const { return m_active; }

    Status commit();
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_savepoint; // empty: own transaction
    Status m_status;
    bool m_active = false;
};

// A file that passed the damage check in this process and has not changed
// since (same inode, size, modification time) is not checked again: a start
// would otherwise read the whole file several times before the first paint.
void noteIntact(const QString &file);
bool knownIntact(const QString &file);
// Damage checks (quick_check or integrity_check) of `file` run in this process so far.
int damageChecks(const QString &file);
// Runs PRAGMA quick_check (or integrity_check) on an open connection, counted.
bool damageCheckPasses(QSqlDatabase db, bool full, QSqlError *error = nullptr);

enum OpenOption {
    ReadOnly = 1,
    Unchecked = 2, // no quick check (a damaged file that is to be repaired)
    SchemaOnly = 4, // the header and the schema are read; the caller runs the damage check soon after
};
// Opens (or creates) an SQLite file on a named connection with the program's
// settings: German collation registered, the file checked to be a database.
Status open(QSqlDatabase &db, const QString &connectionName, const QString &file, int options = 0);

// A private connection on one file, removed again when it goes.
class Connection {
public:
    explicit Connection(const QString &file, int options = 0);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isOpen() const { return m_status.ok(); }
    const Status &status() const { return m_status; }
    QSqlDatabase db() const;

private:
    QString m_name;
    Status m_status;
};

} // namespace vm::sql
