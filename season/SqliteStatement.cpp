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
        fail();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Status Statement::fail()
{
    const int code = sqlite3_extended_errcode(m_db);
    m_status = sql::failure(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_db)), QSqlError::StatementError,
                                      QString::number(code)));
    return m_status;
}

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
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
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
    case QMetaType::Double:
    case QMetaType::Float:
        bind(i, value.toDouble());
        return;
    default: {
        const QString text = value.toString();
        sqlite3_bind_text16(m_stmt, i + 1, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        return;
    }
    }
}

Status Statement::run()
{
    if (!m_stmt)
        return m_status;
    const int rc = sqlite3_step(m_stmt);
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
    if (rc != SQLITE_DONE)
        fail();
    sqlite3_reset(m_stmt);
    return false;
}

int Statement::intAt(int column) const { return sqlite3_column_int(m_stmt, column); }
qint64 Statement::int64At(int column) const { return sqlite3_column_int64(m_stmt, column); }
bool Statement::isNullAt(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

void Statement::appendRowTo(QByteArray &out) const
{
    const int columns = sqlite3_column_count(m_stmt);
    for (int c = 0; c < columns; ++c) {
        const int type = sqlite3_column_type(m_stmt, c);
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
