/*
 * Puts a record cursor with an edit buffer on top of TableModel, next to a small query on a named
 * connection. While browsing, fields are read from the model at m_pos; setField and append switch
 * to a buffer whose content reaches the model in post. Moving, locating and closing post pending
 * edits first, and a failed post stops the move. A position equal to the record count stands for
 * the end of the table. OpenTable works on one process-wide table, so its callers share position,
 * filter and pending edits.
 */
#include "core/SharedTable.h"

#include "core/Sql.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace vm {

namespace {

// Troubles that sql::classify recognises get their message from sql::failure; only the rest show
// the driver's own text.
Status dbFailure(const QSqlQuery &q)
{
    if (sql::classify(q.lastError()) != sql::Trouble::Other)
        return sql::failure(q);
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

// The false argument returns the connection without opening it. An unknown name gives an invalid
// database object, whose isOpen() is false, so the caller needs just one check.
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
    // Replaces the previous query, so results of an earlier exec are gone even when this one
    // fails.
    m_query = QSqlQuery(db);
    return run(m_query, sql, values);
}

// ---- SharedTable ----

SharedTable::SharedTable(QString connection) : m_model(std::make_unique<TableModel>(std::move(connection))) {}

SharedTable::~SharedTable() = default;

void SharedTable::setFilter(const QString &condition, const QVariantList &values)
{
    m_filter = condition;
    m_filterValues = values;
}

Status SharedTable::open()
{
    close();
    m_model->setTable(m_table, m_index);
    if (m_filtered)
        m_model->setFilter(m_filter, m_filterValues);
    else
        m_model->setFilter(QString());
    // On failure m_open stays false, as close() left it.
    if (Status s = m_model->select(); !s)
        return s;
    m_open = true;
    m_pos = 0;
    m_atBof = true;
    return Status::success();
}

void SharedTable::close()
{
    if (m_open && m_state != State::Browse)
        post(); // best effort, as a dataset posts pending edits when it is closed
    m_open = false;
    // Edits that post could not store are dropped here; closing is not held up by them.
    m_state = State::Browse;
    m_model->clear();
    m_pos = 0;
    m_atBof = true;
}

Status SharedTable::refresh()
{
    if (!m_open)
        return open();
    // Remembers the record by rowid, because its row number may change when the model is read
    // again; -1 stands for no record.
    const qint64 keep = eof() ? -1 : m_model->rowId(m_pos);
    if (Status s = m_model->select(); !s)
        return s;
    const int kept = keep >= 0 ? m_model->rowOf(keep) : -1;
    // If the record is gone the position is kept but limited: position 7 with 5 records left
    // becomes 5, the end.
    m_pos = kept >= 0 ? kept : qMin(m_pos, recordCount());
    return Status::success();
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
    // qMax keeps the position at 0 when the table is empty.
    m_pos = qMax(0, recordCount() - 1);
    m_atBof = recordCount() == 0;
    return !eof();
}

bool SharedTable::next()
{
    if (!leaveRecord())
        return false;
    // May step one past the last record: with three records the position goes from 2 to 3 and
    // stays there.
    if (m_pos < recordCount())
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
    // Already at the first record: the position stays and only the begin mark is set.
    m_atBof = true;
    return false;
}

QVariant SharedTable::field(const QString &name) const
{
    const int c = m_model->fieldIndex(name);
    if (c < 0)
        return {};
    // During an edit or insert the buffer answers, so callers see their own values before they are
    // posted.
    if (m_state != State::Browse)
        return m_buffer[c];
    return eof() ? QVariant() : m_model->value(m_pos, c);
}

bool SharedTable::setField(const QString &name, const QVariant &value)
{
    const int c = m_model->fieldIndex(name);
    if (!m_open || c < 0)
        return false;
    // The first change starts the edit by itself. All columns are copied so that field() still
    // answers for untouched ones, while m_changed marks those that post has to store.
    if (m_state == State::Browse) {
        if (eof())
            return false;
        m_state = State::Edit;
        m_editRowid = m_model->rowId(m_pos);
        m_buffer.resize(fieldNames().size());
        for (int i = 0; i < m_buffer.size(); ++i)
            m_buffer[i] = m_model->value(m_pos, i);
        m_changed = QVector<bool>(fieldNames().size(), false);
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
    // Starts with empty values; m_pos is not moved, so cancel returns to the record that was
    // current before.
    m_buffer = QVector<QVariant>(fieldNames().size());
    m_changed = QVector<bool>(fieldNames().size(), false);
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
    if (m_state == State::Insert) {
        QStringList names;
        QVariantList values;
        // Only columns that were set are named in the insert, the others are left out instead of
        // being sent as NULL.
        for (int i = 0; i < m_changed.size(); ++i)
            if (m_changed[i]) {
                names << fieldNames()[i];
                values << m_buffer[i];
            }
        auto row = m_model->insertRecord(names, values);
        // State and buffer survive a failure, so the caller can correct the values and post again
        // or cancel.
        if (!row)
            return row.status();
        cancel();
        // A negative row means the new record has no place in the model's rows; the old position
        // is then kept within range.
        m_pos = row.value() >= 0 ? row.value() : qMin(m_pos, recordCount());
        return Status::success();
    }
    // The edited record, even when a refresh moved the position; gone means nothing to store.
    const int row = m_model->rowOf(m_editRowid);
    if (row >= 0) {
        for (int i = 0; i < m_changed.size(); ++i)
            if (m_changed[i])
                m_model->setData(m_model->index(row, i), m_buffer[i]);
        if (Status s = m_model->postRow(row); !s) {
            // Takes the values back out of the model, while the buffer still holds them for
            // another attempt.
            m_model->revertRow(row);
            return s;
        }
    }
    const qint64 id = m_editRowid;
    cancel();
    // Storing may have moved the record to another row, so it is looked up again by its rowid.
    const int now = m_model->rowOf(id);
    m_pos = now >= 0 ? now : qMin(m_pos, recordCount());
    return Status::success();
}

Status SharedTable::remove()
{
    // A record still being inserted is not in the table yet, so discarding the buffer is enough.
    if (m_state == State::Insert) {
        cancel();
        return Status::success();
    }
    if (!m_open || eof())
        return Status::failure(QStringLiteral("Es ist kein Datensatz ausgewählt."));
    // Pending edits of the record are discarded and not posted, as it is about to be deleted.
    cancel();
    return m_model->deleteRow(m_pos);
}

bool SharedTable::moveTo(int row)
{
    // A search without a hit, reported as a negative row, puts the cursor at the end.
    m_pos = row >= 0 ? row : recordCount();
    m_atBof = false;
    return row >= 0;
}

bool SharedTable::locateNearest(const QVariant &value)
{
    if (!m_open || !leaveRecord())
        return false;
    return moveTo(m_model->nearestRow(value));
}

bool SharedTable::locate(const QString &fieldName, const QVariant &value)
{
    if (!m_open || !leaveRecord())
        return false;
    return moveTo(m_model->findRow(fieldName, value));
}

Status OpenTable(const QString &tableName, const QString &indexName, bool doNotOpen)
{
    SharedTable &t = sharedTable();
    // Must come before the new name is set, since closing posts pending edits to the table they
    // belong to.
    t.close();
    t.setTableName(tableName);
    t.setIndexName(indexName);
    // The previous filter stays set in this case; the caller can set its own before calling
    // open().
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
