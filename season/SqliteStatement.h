#pragma once
// A prepared statement on the program's own SQLite connection, for the season
// tables' bulk writes (plan import, standings): one statement reused for every
// row, values bound without going through QVariant conversions per call. Runs
// on the handle under the Qt connection, so it joins the caller's transaction.
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QByteArray>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vm::season {

class Statement {
public:
    Statement(QSqlDatabase db, const QString &statement);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Whether it was prepared; status() holds the database's message otherwise.
    explicit operator bool() const { return m_stmt != nullptr; }
    const Status &status() const { return m_status; }

    // Parameters count from 0, as with QSqlQuery::bindValue.
    void bind(int i, int value);
    void bind(int i, qint64 value);
    void bind(int i, double value);
    void bindNull(int i);
    // Null, booleans and integers, floating point, text (as Qt's driver stores them).
    void bind(int i, const QVariant &value);

    // Runs a statement that returns no rows and makes it ready for the next.
    Status run();
    // Reading: true while there is a row; the statement is reset after the last.
    bool next();
    Status readStatus() const { return m_status; }
    int intAt(int column) const;
    qint64 int64At(int column) const;
    bool isNullAt(int column) const;
    // Appends every column of the current row as stored (storage class and bytes), for change checks.
    void appendRowTo(QByteArray &out) const;

    // Row id of the connection's last INSERT.
    static qint64 lastInsertId(QSqlDatabase db);

private:
    Status fail();

    void bindText(int i, const QString &text);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    Status m_status;
    // UTF-8 of each bound text, kept until it is bound anew: SQLite reads it in place.
    std::vector<QByteArray> m_texts;
};

} // namespace vm::season
