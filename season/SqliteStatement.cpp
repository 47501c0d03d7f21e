/*
 * Keeps one prepared SQL statement on the connection behind a Qt database and runs it again and
 * again with new values. The constructor leaves either a statement with one text buffer per
 * parameter, or a null statement and an error status, which run() and next() check for. A caller
 * binds its values, then calls run() for a write, or loops on next() and reads the columns of the
 * current row. A reset does not clear the bindings, so a parameter that is not bound again keeps
 * its last value.
 */
#include "season/SqliteStatement.h"

#include "core/Sql.h"

#include <QByteArray>
#include <QSqlError>
#include <sqlite3.h>

namespace vm::season {

Statement::Statement(QSqlDatabase db, const QString &statement) : m_db(sql::handle(db))
{
    if (!m_db) {
        m_status = Status::failure(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        return;
    }
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // The error is read first, because it belongs to the connection and a later SQLite call
        // may replace it.
        fail();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // One buffer per parameter position; the vector keeps this size, and bindText() checks its
    // index against it.
    m_texts.resize(size_t(sqlite3_bind_parameter_count(m_stmt)));
}

// Finalizing null does nothing. The text buffers are members and die after this body, so they
// outlast the statement that points into them.
Statement::~Statement() { sqlite3_finalize(m_stmt); }

Status Statement::fail()
{
    // The extended code tells the causes apart: a broken UNIQUE constraint gives 2067 here, not
    // just the general 19.
    const int code = sqlite3_extended_errcode(m_db);
    m_status = sql::failure(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_db)), QSqlError::StatementError,
                                      QString::number(code)));
    return m_status;
}

// SQLite numbers parameters from 1, callers from 0, hence i + 1 in each bind call.
void Statement::bind(int i, int value) { sqlite3_bind_int(m_stmt, i + 1, value); }
void Statement::bind(int i, qint64 value) { sqlite3_bind_int64(m_stmt, i + 1, value); }
void Statement::bind(int i, double value) { sqlite3_bind_double(m_stmt, i + 1, value); }
void Statement::bindNull(int i) { sqlite3_bind_null(m_stmt, i + 1); }

void Statement::bind(int i, const QVariant &value)
{
    if (value.isNull()) {
        bindNull(i);
        return;
    }
    // The common types read in place, without QVariant's conversions.
    switch (value.userType()) {
    // The cast is valid only because userType() has just named the exact type stored in the
    // variant.
    case QMetaType::Int:
        bind(i, *static_cast<const int *>(value.constData()));
        return;
    case QMetaType::Double:
        bind(i, *static_cast<const double *>(value.constData()));
        return;
    case QMetaType::QString:
        bindText(i, *static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        bind(i, value.toInt());
        return;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        bind(i, value.toLongLong());
        return;
    case QMetaType::Float:
        bind(i, value.toDouble());
        return;
    default:
        bindText(i, value.toString());
        return;
    }
}

// Stored as the UTF-8 the database keeps; an empty text stays a text, not NULL.
void Statement::bindText(int i, const QString &text)
{
    if (!m_stmt || i < 0 || size_t(i) >= m_texts.size())
        return;
    QByteArray &bytes = m_texts[size_t(i)];
    const qsizetype n = text.size();
    const ushort *src = text.utf16();
    qsizetype k = 0;
    bytes.resize(n);
    char *dst = bytes.data();
    // Pure ASCII is copied byte for byte into the reused buffer. "FC Köln" stops at k = 4, before
    // its 7 characters are through, and is converted as a whole to 8 bytes.
    for (; k < n && src[k] < 0x80; ++k)
        dst[k] = char(src[k]);
    if (k < n)
        bytes = text.toUtf8();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the bytes must stay
    // unchanged in m_texts until the next bind. A null pointer would bind NULL, hence the literal.
    sqlite3_bind_text(m_stmt, i + 1, bytes.isNull() ? "" : bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

Status Statement::run()
{
    if (!m_stmt)
        return m_status;
    const int rc = sqlite3_step(m_stmt);
    // fail() has to read the error before the reset below. A returned row also counts as success,
    // but no further step is made.
    Status s = rc == SQLITE_DONE || rc == SQLITE_ROW ? Status::success() : fail();
    sqlite3_reset(m_stmt);
    return s;
}

bool Statement::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // False means either the end of the rows or an error; readStatus() tells which.
    if (rc != SQLITE_DONE)
        fail();
    // A loop left before next() returns false skips this reset and leaves the read open.
    sqlite3_reset(m_stmt);
    return false;
}

// Columns count from 0 and are valid only after next() returned true. NULL reads as 0, so
// isNullAt() is needed to tell the two apart.
int Statement::intAt(int column) const { return sqlite3_column_int(m_stmt, column); }
qint64 Statement::int64At(int column) const { return sqlite3_column_int64(m_stmt, column); }
bool Statement::isNullAt(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

void Statement::appendRowTo(QByteArray &out) const
{
    const int columns = sqlite3_column_count(m_stmt);
    for (int c = 0; c < columns; ++c) {
        const int type = sqlite3_column_type(m_stmt, c);
        // The type byte keeps the integer 1 and the text "1" distinct. A NULL column adds this
        // byte and nothing else.
        out.append(char(type));
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(m_stmt, c);
            out.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(m_stmt, c);
            out.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *p = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(m_stmt, c))
                                                : sqlite3_column_blob(m_stmt, c);
            // Asked after the text pointer was fetched, so that the count is that of the UTF-8
            // form. Written ahead of the bytes, it keeps the columns "AB", "C" from looking like
            // "A", "BC".
            const int n = sqlite3_column_bytes(m_stmt, c);
            out.append(reinterpret_cast<const char *>(&n), sizeof n);
            if (p && n > 0)
                out.append(static_cast<const char *>(p), n);
            break;
        }
        default:
            break;
        }
    }
}

qint64 Statement::lastInsertId(QSqlDatabase db)
{
    sqlite3 *h = sql::handle(db);
    return h ? sqlite3_last_insert_rowid(h) : 0;
}

} // namespace vm::season
