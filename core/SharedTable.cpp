#include "core/SharedTable.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace vm {

namespace {

Status dbFailure(const QSqlQuery &q)
{
    return Status::failure(QStringLiteral("Fehler beim Zugriff auf die Datenbank:\n%1").arg(q.lastError().text()));
}

Status run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        return dbFailure(q);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() ? Status::success() : dbFailure(q);
}

QSqlDatabase openConnection(const QString &name)
{
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase();
}

Status notOpen() { return Status::failure(QStringLiteral("Die Datenbank ist nicht geöffnet.")); }

} // namespace

// ---- SharedQuery ----

SharedQuery::SharedQuery(QString connection) : m_connection(std::move(connection)) {}

Status SharedQuery::exec(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = openConnection(m_connection);
    if (!db.isOpen())
        return notOpen();
    m_query = QSqlQuery(db);
    return run(m_query, sql, values);
}

// ---- SharedTable ----

SharedTable::SharedTable(QString connection) : m_connection(std::move(connection)) {}

QSqlDatabase SharedTable::db() const { return openConnection(m_connection); }

QString SharedTable::quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\""))
        + QLatin1Char('"');
}

void SharedTable::setFilter(const QString &condition, const QVariantList &values)
{
    m_filter = condition;
    m_filterValues = values;
}

int SharedTable::column(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SharedTable::fromClause(const QString &condition) const
{
    QStringList conditions;
    if (m_filtered && !m_filter.trimmed().isEmpty())
        conditions << QLatin1Char('(') + m_filter + QLatin1Char(')');
    if (!condition.isEmpty())
        conditions << condition;
    QString s = QStringLiteral("FROM ") + quoted(m_table);
    if (!conditions.isEmpty())
        s += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return s;
}

QVariantList SharedTable::filterValues() const
{
    return m_filtered && !m_filter.trimmed().isEmpty() ? m_filterValues : QVariantList();
}

QString SharedTable::orderClause() const
{
    QStringList keys;
    for (const QString &c : m_indexColumns)
        keys << quoted(c) + QStringLiteral(" COLLATE GERMAN");
    keys << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

Status SharedTable::open()
{
    close();
    QSqlDatabase database = db();
    if (!database.isOpen())
        return notOpen();

    // Names come from the table's own description, so no text of a caller enters SQL unchecked.
    QSqlQuery q(database);
    if (Status s = run(q, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {m_table}); !s)
        return s;
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    if (columns.isEmpty())
        return Status::failure(QStringLiteral("Die Tabelle \"%1\" gibt es nicht.").arg(m_table));

    QStringList indexColumns;
    if (!m_index.isEmpty()) {
        if (Status s = run(q, QStringLiteral("SELECT name FROM pragma_index_list(?)"), {m_table}); !s)
            return s;
        // Index names are global in SQLite: a name that several tables use is
        // stored as name + "_" + table ("IdxNameVorname_Adressen").
        const QString qualified = m_index + QLatin1Char('_') + m_table;
        QString found;
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (name.compare(m_index, Qt::CaseInsensitive) == 0
                || (found.isEmpty() && name.compare(qualified, Qt::CaseInsensitive) == 0))
                found = name;
        }
        if (found.isEmpty())
            return Status::failure(QStringLiteral("Den Index \"%1\" gibt es in der Tabelle \"%2\" nicht.")
                                       .arg(m_index, m_table));
        if (Status s = run(q, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {found}); !s)
            return s;
        while (q.next())
            if (!q.value(0).isNull()) // expression parts of an index have no name
                indexColumns << q.value(0).toString();
    }
    m_columns = columns;
    m_indexColumns = indexColumns;
    if (Status s = load(-1); !s) {
        m_columns.clear();
        m_indexColumns.clear();
        return s;
    }
    m_open = true;
    m_pos = 0;
    m_atBof = true;
    return Status::success();
}

Status SharedTable::load(qint64 keepRowid)
{
    QStringList cols;
    for (const QString &c : m_columns)
        cols << quoted(c);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT rowid, ") + cols.join(QStringLiteral(", ")) + QLatin1Char(' ')
        + fromClause() + orderClause();
    if (Status s = run(q, sql, filterValues()); !s)
        return s;
    m_rowids.clear();
    m_rows.clear();
    while (q.next()) {
        m_rowids << q.value(0).toLongLong();
        QVector<QVariant> row(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            row[i] = q.value(i + 1);
        m_rows << row;
    }
    const int kept = keepRowid >= 0 ? int(m_rowids.indexOf(keepRowid)) : -1;
    m_pos = kept >= 0 ? kept : qMin(m_pos, int(m_rows.size()));
    return Status::success();
}

void SharedTable::close()
{
    if (m_open && m_state != State::Browse)
        post(); // best effort, as a dataset posts pending edits when it is closed
    m_open = false;
    m_state = State::Browse;
    m_rowids.clear();
    m_rows.clear();
    m_columns.clear();
    m_indexColumns.clear();
    m_pos = 0;
    m_atBof = true;
}

Status SharedTable::refresh()
{
    if (!m_open)
        return open();
    return load(eof() ? -1 : m_rowids[m_pos]);
}

bool SharedTable::leaveRecord() { return m_state == State::Browse || post().ok(); }

bool SharedTable::first()
{
    if (!leaveRecord())
        return false;
    m_pos = 0;
    m_atBof = true;
    return !eof();
}

bool SharedTable::last()
{
    if (!leaveRecord())
        return false;
    m_pos = qMax(0, int(m_rows.size()) - 1);
    m_atBof = m_rows.isEmpty();
    return !eof();
}

bool SharedTable::next()
{
    if (!leaveRecord())
        return false;
    if (m_pos < m_rows.size())
        ++m_pos;
    m_atBof = false;
    return !eof();
}

bool SharedTable::prior()
{
    if (!leaveRecord())
        return false;
    if (m_pos > 0) {
        --m_pos;
        m_atBof = false;
        return true;
    }
    m_atBof = true;
    return false;
}

QVariant SharedTable::field(const QString &name) const
{
    const int c = column(name);
    if (c < 0)
        return {};
    if (m_state != State::Browse)
        return m_buffer[c];
    return eof() ? QVariant() : m_rows[m_pos][c];
}

bool SharedTable::setField(const QString &name, const QVariant &value)
{
    const int c = column(name);
    if (!m_open || c < 0)
        return false;
    if (m_state == State::Browse) {
        if (eof())
            return false;
        m_state = State::Edit;
        m_editRowid = m_rowids[m_pos];
        m_buffer = m_rows[m_pos];
        m_changed = QVector<bool>(m_columns.size(), false);
    }
    m_buffer[c] = value;
    m_changed[c] = true;
    return true;
}

bool SharedTable::append()
{
    if (!m_open || !leaveRecord())
        return false;
    m_state = State::Insert;
    m_buffer = QVector<QVariant>(m_columns.size());
    m_changed = QVector<bool>(m_columns.size(), false);
    return true;
}

void SharedTable::cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

Status SharedTable::post()
{
    if (m_state == State::Browse)
        return Status::success();
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_changed[i]) {
            names << quoted(m_columns[i]);
            values << m_buffer[i];
        }
    QSqlQuery q(db());
    qint64 rowid = -1;
    if (m_state == State::Insert) {
        QString sql = QStringLiteral("INSERT INTO ") + quoted(m_table);
        if (names.isEmpty())
            sql += QStringLiteral(" DEFAULT VALUES");
        else
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                + QLatin1Char(')');
        if (Status s = run(q, sql, values); !s)
            return s;
        rowid = q.lastInsertId().toLongLong();
    } else {
        rowid = m_editRowid; // the edited record, even when a refresh moved the position
        if (!names.isEmpty()) {
            values << rowid;
            const QString sql = QStringLiteral("UPDATE ") + quoted(m_table) + QStringLiteral(" SET ")
                + names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?");
            if (Status s = run(q, sql, values); !s)
                return s;
        }
    }
    cancel();
    return load(rowid);
}

Status SharedTable::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return Status::success();
    }
    if (!m_open || eof())
        return Status::failure(QStringLiteral("Es ist kein Datensatz ausgewählt."));
    cancel();
    QSqlQuery q(db());
    const QString sql = QStringLiteral("DELETE FROM ") + quoted(m_table) + QStringLiteral(" WHERE rowid = ?");
    if (Status s = run(q, sql, {m_rowids[m_pos]}); !s)
        return s;
    return load(-1);
}

bool SharedTable::locateNearest(const QVariant &value)
{
    // An empty text is the smallest key, never NULL (which matches nothing).
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return locateNearest(QVariant(QString(QLatin1String(""))));
    const QString key = m_indexColumns.isEmpty()
        ? QStringLiteral("rowid >= ?")
        : quoted(m_indexColumns.first()) + QStringLiteral(" >= ? COLLATE GERMAN");
    return locateWhere(key, value);
}

bool SharedTable::locate(const QString &fieldName, const QVariant &value)
{
    const int c = column(fieldName);
    return c >= 0 && locateWhere(quoted(m_columns[c]) + QStringLiteral(" = ?"), value);
}

bool SharedTable::locateWhere(const QString &condition, const QVariant &value)
{
    if (!m_open || !leaveRecord())
        return false;
    QVariantList values = filterValues();
    values << value;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("SELECT rowid ") + fromClause(condition) + orderClause() + QStringLiteral(" LIMIT 1"),
             values)
        || !q.next()) {
        m_pos = m_rows.size();
        return false;
    }
    const qint64 rowid = q.value(0).toLongLong();
    if (!m_rowids.contains(rowid) && !load(-1))
        return false;
    m_pos = int(m_rowids.indexOf(rowid));
    if (m_pos < 0)
        m_pos = m_rows.size();
    m_atBof = false;
    return !eof();
}

Status OpenTable(const QString &tableName, const QString &indexName, bool doNotOpen)
{
    SharedTable &t = sharedTable();
    t.close();
    t.setTableName(tableName);
    t.setIndexName(indexName);
    if (doNotOpen)
        return Status::success();
    t.setFilter(QString());
    t.setFiltered(false);
    return t.open();
}

SharedQuery &sharedQuery()
{
    static SharedQuery query;
    return query;
}

SharedTable &sharedTable()
{
    static SharedTable table;
    return table;
}

} // namespace vm
