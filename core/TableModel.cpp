#include "core/TableModel.h"

#include "core/Sql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>

namespace vm {

namespace {

Status notOpen() { return Status::failure(QStringLiteral("Die Datenbank ist nicht geöffnet.")); }

// SQLite's storage classes in its sort order.
int storageRank(const QVariant &v)
{
    // An invalid QVariant and a typed null both count as SQL NULL, which sorts before everything
    // else.
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    // Text and any other type, a date for instance, rank as text and are later compared through
    // toString().
    default:
        return 2;
    }
}

bool isIntegral(const QVariant &v) { return v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float; }

// Two integers are compared as 64-bit values because a double is exact only up to 2^53:
// 9007199254740993 and 9007199254740992 would come out equal. As soon as one side is a
// floating-point number, both are compared as doubles.
int compareNumbers(const QVariant &a, const QVariant &b)
{
    if (isIntegral(a) && isIntegral(b)) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A typed text against a number column: SQLite turns a text that reads as a number into one.
QVariant asNumberIfPossible(const QVariant &v)
{
    if (storageRank(v) != 2)
        return v;
    // The integer reading is tried first so that long numbers keep all their digits. "12" becomes
    // 12 and "1.5" becomes 1.5, while "1,5" and "12a" stay text, as QString reads numbers with a
    // decimal point regardless of the system's language.
    bool ok = false;
    const QString s = v.toString().trimmed();
    const qlonglong i = s.toLongLong(&ok);
    if (ok)
        return i;
    const double d = s.toDouble(&ok);
    return ok ? QVariant(d) : v;
}

} // namespace

// Returns -1, 0 or 1. Different storage classes are settled by rank alone, so the number 99 sorts
// before the text "1"; values are looked at only within one class. lessThan() relies on this
// giving the same order as the ORDER BY of orderClause().
int compareSqlValues(const QVariant &a, const QVariant &b)
{
    const int ra = storageRank(a), rb = storageRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        return compareNumbers(a, b);
    case 3: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        // Compares the common length as unsigned bytes. If that part is equal, the shorter blob
        // comes first, so the bytes 01 02 sort before 01 02 00.
        const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    default:
        return germanCompare(a.toString(), b.toString());
    }
}

// ---- RowEdit

RowEdit::RowEdit(const QStringList *fields, int row, QVector<QVariant> stored)
    : m_fields(fields), m_row(row), m_stored(std::move(stored))
{
    // A list of the wrong length, such as the empty one insertRecord() passes, is replaced by one
    // invalid value per field. The three vectors thus share the indexes of the field list. That
    // list is held by pointer, not copied, so an edit must not outlive the model's field names.
    if (m_stored.size() != fields->size())
        m_stored = QVector<QVariant>(fields->size());
    m_values = m_stored;
    m_changed = QVector<bool>(fields->size(), false);
}

int RowEdit::column(const QString &field) const
{
    for (int i = 0; i < m_fields->size(); ++i)
        if (m_fields->at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowEdit::value(const QString &field) const
{
    const int c = column(field);
    return c < 0 ? QVariant() : m_values[c];
}

QVariant RowEdit::storedValue(const QString &field) const
{
    const int c = column(field);
    return c < 0 ? QVariant() : m_stored[c];
}

bool RowEdit::setValue(const QString &field, const QVariant &value)
{
    const int c = column(field);
    if (c < 0)
        return false;
    // Setting a field marks it as changed even if the value equals the stored one, so it becomes
    // part of the written statement.
    m_values[c] = value;
    m_changed[c] = true;
    return true;
}

bool RowEdit::isChanged(const QString &field) const
{
    const int c = column(field);
    return c >= 0 && m_changed[c];
}

bool RowEdit::hasChanges() const { return m_changed.contains(true); }

// ---- TableModel

TableModel::TableModel(QString connection, QObject *parent)
    : QAbstractTableModel(parent), m_connection(std::move(connection))
{
}

TableModel::~TableModel() = default;

// The second argument stops Qt from reopening a closed connection, which matters while the backup
// window works on the file. An unknown name gives an invalid database whose isOpen() is false.
QSqlDatabase TableModel::db() const
{
    return QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false) : QSqlDatabase();
}

// Clearing first drops the rows and fields of the previous table, which would not fit the new
// name. The filter is left as it was, so a caller that changes tables has to set or empty it as
// well.
void TableModel::setTable(const QString &table, const QString &index)
{
    clear();
    m_table = table;
    m_index = index;
}

// Rows already loaded stay as they are until select(). Single-record reads and updateRows() take
// the condition from here at once, so a new filter should be followed by select() before anything
// is edited. Without a condition the values are dropped, since they would have no '?' to bind to.
void TableModel::setFilter(const QString &condition, const QVariantList &values)
{
    m_filter = condition.trimmed();
    m_filterValues = m_filter.isEmpty() ? QVariantList() : values;
}

void TableModel::clear()
{
    beginResetModel();
    m_selected = false;
    m_rows.clear();
    m_fields.clear();
    m_indexFields.clear();
    m_indexColumns.clear();
    m_headers.clear();
    endResetModel();
}

int TableModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Appends to both lists, so they must come in empty. An empty index name leaves indexFields empty,
// which later means plain rowid order.
Status TableModel::checkNames(QStringList &fields, QStringList &indexFields) const
{
    QSqlDatabase database = db();
    if (!database.isOpen())
        return notOpen();
    // Names come from the table's own description, so no text of a caller enters SQL unchecked.
    QSqlQuery q(database);
    if (Status s = sql::exec(q, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {m_table}); !s)
        return s;
    while (q.next())
        fields << q.value(0).toString();
    if (fields.isEmpty())
        return Status::failure(QStringLiteral("Die Tabelle \"%1\" gibt es nicht.").arg(m_table));
    if (m_index.isEmpty())
        return Status::success();
    if (Status s = sql::exec(q, QStringLiteral("SELECT name FROM pragma_index_list(?)"), {m_table}); !s)
        return s;
    // Index names are global in SQLite: a name that several tables use is
    // stored as name + "_" + table ("IdxNameVorname_Adressen").
    const QString qualified = m_index + QLatin1Char('_') + m_table;
    QString found;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // An exact match always wins, whatever order SQLite lists the indexes in: it overwrites a
        // qualified name found earlier, and a qualified name is taken only while nothing has been
        // found.
        if (name.compare(m_index, Qt::CaseInsensitive) == 0
            || (found.isEmpty() && name.compare(qualified, Qt::CaseInsensitive) == 0))
            found = name;
    }
    if (found.isEmpty())
        return Status::failure(
            QStringLiteral("Den Index \"%1\" gibt es in der Tabelle \"%2\" nicht.").arg(m_index, m_table));
    if (Status s = sql::exec(q, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {found}); !s)
        return s;
    while (q.next())
        if (!q.value(0).isNull()) // expression parts of an index have no name
            indexFields << q.value(0).toString();
    return Status::success();
}

// The rowid comes first, so field i of m_fields is column i + 1 of the result. readRows() depends
// on this shift.
QString TableModel::selectList() const
{
    QStringList cols{QStringLiteral("rowid")};
    for (const QString &c : m_fields)
        cols << sql::quoteIdentifier(c);
    return cols.join(QStringLiteral(", "));
}

QString TableModel::whereClause(const QString &extra) const
{
    QStringList conditions;
    // The brackets keep an OR inside the filter together. Without them, a = ? OR b = ? joined with
    // AND rowid = ? would let through every row that matches a.
    if (!m_filter.isEmpty())
        conditions << QLatin1Char('(') + m_filter + QLatin1Char(')');
    if (!extra.isEmpty())
        conditions << extra;
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The rowid as last key makes the order unique even for equal or NULL index values. lessThan()
// applies the same keys in the same sequence; a change here has to be made there too.
QString TableModel::orderClause() const
{
    QStringList keys;
    for (const QString &c : m_indexFields)
        keys << sql::quoteIdentifier(c) + QStringLiteral(" COLLATE GERMAN");
    keys << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

// Uses m_fields and m_indexFields, so they must be set before the call. Filter values are bound
// ahead of the extra ones because whereClause() puts the filter first.
Result<QVector<TableModel::Row>> TableModel::readRows(const QString &extraCondition,
                                                      const QVariantList &extraValues) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    const QString statement = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ")
        + sql::quoteIdentifier(m_table) + whereClause(extraCondition) + orderClause();
    if (Status s = sql::exec(q, statement, m_filterValues + extraValues); !s)
        return Result<QVector<Row>>::failure(s);
    QVector<Row> rows;
    const int n = int(m_fields.size());
    while (q.next()) {
        Row r;
        r.id = q.value(0).toLongLong();
        r.values.resize(n);
        for (int i = 0; i < n; ++i)
            r.values[i] = q.value(i + 1);
        rows.push_back(std::move(r));
    }
    // next() returns false at the end of the data and also on an error; this check keeps a list
    // that broke off halfway from passing as complete.
    if (q.lastError().isValid())
        return Result<QVector<Row>>::failure(sql::failure(q));
    return rows;
}

Status TableModel::select()
{
    QStringList fields, indexFields;
    if (Status s = checkNames(fields, indexFields); !s) {
        clear();
        return s;
    }
    // A window's column captions belong to the fields, not to one reading:
    // a select after a delete or a filter change keeps them.
    QHash<QString, QString> captions;
    for (int i = 0; i < m_fields.size() && i < m_headers.size(); ++i)
        if (!m_headers[i].isEmpty())
            captions.insert(m_fields[i].toLower(), m_headers[i]);
    beginResetModel();
    m_fields = fields;
    m_indexFields = indexFields;
    m_indexColumns.clear();
    for (const QString &f : m_indexFields)
        m_indexColumns << int(m_fields.indexOf(f));
    m_headers = QVector<QString>(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        m_headers[i] = captions.value(m_fields[i].toLower());
    auto rows = readRows(QString(), {});
    if (!rows) {
        m_rows.clear();
        m_selected = false;
        m_fields.clear();
        m_indexFields.clear();
        m_indexColumns.clear();
        endResetModel();
        return rows.status();
    }
    m_rows = std::move(rows.value());
    m_selected = true;
    endResetModel();
    return Status::success();
}

qint64 TableModel::rowId(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1; }

// Walks through the rows one by one, since they are sorted by index fields and not by rowid.
int TableModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

QVariant TableModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    const Row &r = m_rows[row];
    // A pending edit covers just its changed columns; the others come from the stored values, so a
    // later re-read of the row shows through.
    return !r.edit.isEmpty() && r.changed[column] ? r.edit[column] : r.values[column];
}

QVariant TableModel::value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

// Compares stored values, not pending edits: a row keeps its place while it is being edited and
// moves only once it has been posted.
bool TableModel::lessThan(const Row &a, const Row &b) const
{
    for (int c : m_indexColumns) {
        const int d = compareSqlValues(a.values[c], b.values[c]);
        if (d != 0)
            return d < 0;
    }
    return a.id < b.id;
}

// Finds the first place whose row is not smaller than the given one. The row being replaced is
// left out because its old values may no longer fit the order.
int TableModel::placeFor(const Row &row, int ignoreRow) const
{
    // Binary search over the rows without ignoreRow; the result counts in that list.
    int lo = 0, hi = int(m_rows.size()) - (ignoreRow >= 0 ? 1 : 0);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Translates a position in the shortened list into one in m_rows. With five rows and
        // ignoreRow 2, the search starts with hi = 4 and mid = 2, which is row 3 of the full list.
        const int at = ignoreRow >= 0 && mid >= ignoreRow ? mid + 1 : mid;
        if (lessThan(m_rows[at], row))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int TableModel::nearestRow(const QVariant &value) const
{
    // An empty text is the smallest text key; a missing value matches nothing.
    QVariant key = value;
    if (key.typeId() == QMetaType::QString && key.toString().isNull())
        key = QString(QLatin1String(""));
    if (!key.isValid() || key.isNull())
        return -1;
    const int column = m_indexColumns.isEmpty() ? -1 : m_indexColumns.first();
    // This test must be false up to some row and true from there on, or the halving below would
    // miss the boundary. Without an index, the rowid itself serves as the key.
    auto atLeast = [&](const Row &r) {
        if (column < 0)
            return compareNumbers(r.id, asNumberIfPossible(key)) >= 0;
        const QVariant &cell = r.values[column];
        if (storageRank(cell) == 0)
            return false; // NULL is never >= anything
        // The key is adapted to each cell. For the numbers 3, 7, 12 and the typed text "5", the
        // key becomes 5: row 1 holds, row 0 does not, so the result is row 1.
        const QVariant k = storageRank(cell) == 1 ? asNumberIfPossible(key) : key;
        return compareSqlValues(cell, k) >= 0;
    };
    // Rows are in index order; NULLs and numbers come first, so the first match is the answer.
    int lo = 0, hi = int(m_rows.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (atLeast(m_rows[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < m_rows.size() ? lo : -1;
}

// Looks at stored values and ignores pending edits. A linear search is needed because the field
// need not be part of the index.
int TableModel::findRow(const QString &field, const QVariant &value) const
{
    const int c = fieldIndex(field);
    if (c < 0 || !value.isValid() || value.isNull())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant &cell = m_rows[i].values[c];
        const int rank = storageRank(cell);
        if (rank == 0)
            continue;
        const QVariant k = rank == 1 ? asNumberIfPossible(value) : value;
        // A key of another class cannot be equal: the typed text "12" finds the number 12, but the
        // number 12 does not find the text "12".
        if (storageRank(k) != rank)
            continue;
        const bool equal = rank == 2 ? cell.toString() == k.toString() : compareSqlValues(cell, k) == 0;
        if (equal)
            return i;
    }
    return -1;
}

// ---- editing

bool TableModel::isDirty(int row) const
{
    return row >= 0 && row < m_rows.size() && !m_rows[row].edit.isEmpty();
}

void TableModel::revertRow(int row)
{
    if (!isDirty(row))
        return;
    m_rows[row].edit.clear();
    m_rows[row].changed.clear();
    emitRowChanged(row);
}

void TableModel::emitRowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

// Builds one UPDATE from the changed fields, and does nothing if there are none. For two fields a
// and b, the join gives "a" = ?, "b" = ? WHERE rowid = ?, so the id has to be the last bound
// value.
Status TableModel::writeEdit(qint64 id, const RowEdit &edit)
{
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i)
        if (edit.m_changed[i]) {
            names << sql::quoteIdentifier(m_fields[i]);
            values << edit.m_values[i];
        }
    if (names.isEmpty())
        return Status::success();
    values << id;
    return sql::exec(db(), QStringLiteral("UPDATE ") + sql::quoteIdentifier(m_table) + QStringLiteral(" SET ")
                               + names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?"),
                     values);
}

// currentRow is the row's present place, or -1 for a record the model does not hold yet. The
// database is read again instead of trusting the edit, so values SQLite converted or filled in are
// shown as stored.
Status TableModel::refreshRecord(qint64 id, int currentRow)
{
    // The filter applies here as well, so an empty result covers both a deleted record and one the
    // filter no longer admits.
    auto read = readRows(QStringLiteral("rowid = ?"), {id});
    if (!read)
        return read.status();
    if (read->isEmpty()) {
        // Deleted meanwhile or outside the filter now.
        if (currentRow >= 0) {
            beginRemoveRows(QModelIndex(), currentRow, currentRow);
            m_rows.remove(currentRow);
            endRemoveRows();
        }
        return Status::success();
    }
    Row fresh = read->first();
    const int place = placeFor(fresh, currentRow);
    if (currentRow < 0) {
        beginInsertRows(QModelIndex(), place, place);
        m_rows.insert(place, fresh);
        endInsertRows();
        return Status::success();
    }
    if (place != currentRow) {
        // Qt counts the target before the row is taken out, whereas place counts without it.
        // Moving row 1 to place 3 therefore needs target 4; a move upwards needs no correction.
        beginMoveRows(QModelIndex(), currentRow, currentRow, QModelIndex(), place > currentRow ? place + 1 : place);
        m_rows.remove(currentRow);
        m_rows.insert(place, fresh);
        endMoveRows();
        // A move tells views about the new position but not about new contents, so the values are
        // announced separately.
        emitRowChanged(place);
    } else {
        m_rows[currentRow] = fresh;
        emitRowChanged(currentRow);
    }
    return Status::success();
}

Status TableModel::postRow(int row)
{
    if (!isDirty(row))
        return Status::success();
    // This reference into m_rows is used again after the hook, so a hook must not reload the model
    // or add or remove rows. Changes to values go through the edit it is given.
    Row &r = m_rows[row];
    RowEdit edit(&m_fields, row, r.values);
    for (int i = 0; i < m_fields.size(); ++i)
        if (r.changed[i]) {
            edit.m_values[i] = r.edit[i];
            edit.m_changed[i] = true;
        }
    if (m_beforePost)
        if (Status s = m_beforePost(edit); !s)
            return s; // the edit stays, so the user can mend it
    const qint64 id = r.id;
    if (Status s = writeEdit(id, edit); !s)
        return s;
    // The record is written by now, so the edit is dropped before the re-read; even if that read
    // fails, the row is no longer pending.
    r.edit.clear();
    r.changed.clear();
    return refreshRecord(id, row);
}

// A field without a matching entry in values is bound as NULL, and a field named twice takes the
// later value. The result comes from rowOf(), which gives -1 when the filter kept refreshRecord()
// from adding the record.
Result<int> TableModel::insertRecord(const QStringList &fields, const QVariantList &values)
{
    if (!m_selected)
        return Result<int>::failure(notOpen());
    RowEdit edit(&m_fields, -1, {});
    for (int i = 0; i < fields.size(); ++i)
        if (!edit.setValue(fields[i], values.value(i)))
            return Result<int>::failure(
                QStringLiteral("Das Feld \"%1\" gibt es in der Tabelle \"%2\" nicht.").arg(fields[i], m_table));
    if (m_beforePost)
        if (Status s = m_beforePost(edit); !s)
            return Result<int>::failure(s);
    QStringList names;
    QVariantList bound;
    for (int i = 0; i < m_fields.size(); ++i)
        if (edit.m_changed[i]) {
            names << sql::quoteIdentifier(m_fields[i]);
            bound << edit.m_values[i];
        }
    QString statement = QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(m_table);
    // SQLite accepts no empty column list, so a record without any given field needs this form.
    if (names.isEmpty())
        statement += QStringLiteral(" DEFAULT VALUES");
    else
        statement += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    QSqlQuery q(db());
    if (Status s = sql::exec(q, statement, bound); !s)
        return Result<int>::failure(s);
    const qint64 id = q.lastInsertId().toLongLong();
    if (Status s = refreshRecord(id, -1); !s)
        return Result<int>::failure(s);
    return rowOf(id);
}

Status TableModel::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return Status::failure(QStringLiteral("Es ist kein Datensatz ausgewählt."));
    // The hook sees the row while it is still in the model and the database, so it can read its
    // values. The row leaves the model only after the DELETE has succeeded.
    if (m_beforeDelete)
        if (Status s = m_beforeDelete(*this, row); !s)
            return s;
    if (Status s = sql::exec(db(), QStringLiteral("DELETE FROM ") + sql::quoteIdentifier(m_table)
                                        + QStringLiteral(" WHERE rowid = ?"),
                             {m_rows[row].id});
        !s)
        return s;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
    return Status::success();
}

Status TableModel::updateRows(const std::function<void(RowEdit &)> &change)
{
    if (!m_selected)
        return notOpen();
    QSqlDatabase database = db();
    sql::Transaction tx(database);
    if (!tx)
        return tx.status();
    // One prepared statement per set of changed fields.
    QHash<QString, QSqlQuery> statements;
    int first = -1, last = -1;
    bool keyTouched = false;
    QVector<bool> touchedColumns(m_fields.size(), false);
    for (int row = 0; row < m_rows.size(); ++row) {
        // The callback gets stored values, not edits still pending in the view.
        RowEdit edit(&m_fields, row, m_rows[row].values);
        change(edit);
        if (!edit.hasChanges())
            continue;
        QStringList names;
        QVariantList values;
        for (int i = 0; i < m_fields.size(); ++i)
            if (edit.m_changed[i]) {
                names << sql::quoteIdentifier(m_fields[i]);
                values << edit.m_values[i];
                keyTouched = keyTouched || m_indexColumns.contains(i);
                touchedColumns[i] = true;
            }
        // The field names in table order identify the statement. If 500 rows change the same two
        // fields, it is prepared once and bound 500 times.
        const QString key = names.join(QLatin1Char(','));
        auto it = statements.find(key);
        if (it == statements.end()) {
            QSqlQuery q(database);
            if (!q.prepare(QStringLiteral("UPDATE ") + sql::quoteIdentifier(m_table) + QStringLiteral(" SET ")
                           + names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?")))
                return sql::failure(q);
            it = statements.insert(key, q);
        }
        QSqlQuery &q = it.value();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        q.bindValue(int(values.size()), m_rows[row].id);
        if (!q.exec())
            return sql::failure(q);
        if (first < 0)
            first = row;
        last = row;
    }
    // Releases the prepared statements so that none is still held on the connection when the
    // transaction is committed.
    statements.clear();
    if (Status s = tx.commit(); !s)
        return s;
    if (first < 0)
        return Status::success();
    // Read back once. When no sort field changed and every row is still in the
    // filter, the rows keep their places and only the touched span is announced.
    if (!keyTouched) {
        // Only the written fields are read back.
        QVector<int> columns;
        QStringList names{QStringLiteral("rowid")};
        for (int i = 0; i < touchedColumns.size(); ++i)
            if (touchedColumns[i]) {
                columns << i;
                names << sql::quoteIdentifier(m_fields[i]);
            }
        QSqlQuery q(database);
        q.setForwardOnly(true);
        if (Status s = sql::exec(q, QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                        + sql::quoteIdentifier(m_table) + whereClause(QString()),
                                 m_filterValues);
            !s)
            return s;
        QHash<qint64, QVector<QVariant>> fresh;
        fresh.reserve(m_rows.size());
        while (q.next()) {
            QVector<QVariant> values(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                values[i] = q.value(i + 1);
            fresh.insert(q.value(0).toLongLong(), std::move(values));
        }
        // Rowids are unique, so equal counts plus each old id being present mean the same set of
        // rows. With the index fields untouched the order is unchanged too, which is why the query
        // above needs no ORDER BY.
        bool same = fresh.size() == m_rows.size();
        for (int i = 0; same && i < m_rows.size(); ++i)
            same = fresh.contains(m_rows[i].id);
        if (same) {
            // The span can include rows that were not written: changes in rows 4 and 9 refresh and
            // announce 4 to 9 with one signal. Pending edits in these rows are kept.
            for (int i = first; i <= last; ++i) {
                const QVector<QVariant> values = fresh.value(m_rows[i].id);
                for (int k = 0; k < columns.size(); ++k)
                    m_rows[i].values[columns[k]] = values[k];
            }
            emit dataChanged(index(first, 0), index(last, int(m_fields.size()) - 1));
            return Status::success();
        }
    }
    auto rows = readRows(QString(), {});
    if (!rows)
        return rows.status();
    // Reached when an index field was written or the set of rows changed. Ids are compared place
    // by place, so a mere change of order also counts as different.
    bool sameRows = rows->size() == m_rows.size();
    for (int i = 0; sameRows && i < m_rows.size(); ++i)
        sameRows = rows->at(i).id == m_rows[i].id;
    if (!sameRows) {
        // A reset replaces the row objects, and edits not yet posted go with them; the path below
        // keeps them.
        beginResetModel();
        m_rows = std::move(rows.value());
        endResetModel();
        return Status::success();
    }
    for (int i = first; i <= last; ++i)
        m_rows[i].values = rows->at(i).values;
    emit dataChanged(index(first, 0), index(last, int(m_fields.size()) - 1));
    return Status::success();
}

// ---- QAbstractItemModel

int TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

// Stores the value with the row and touches no database; postRow() or submit() writes it later.
bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
        return false;
    Row &r = m_rows[index.row()];
    const int c = index.column();
    if (r.edit.isEmpty()) {
        // The type counts as well: 5 and 5.0 are equal as QVariants but not the same stored value.
        // This shortcut applies only before an edit has begun; later on, even a return to the old
        // value is recorded.
        if (value == r.values[c] && value.typeId() == r.values[c].typeId())
            return true; // nothing to post
        r.edit = r.values;
        r.changed = QVector<bool>(m_fields.size(), false);
    }
    r.edit[c] = value;
    r.changed[c] = true;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_fields.size())
        return {};
    return m_headers[section].isEmpty() ? m_fields[section] : m_headers[section];
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // An empty caption makes headerData() fall back to the field name.
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool TableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 0 || row + count > m_rows.size())
        return false;
    // Goes from back to front so the numbers of the rows still to be deleted stay valid: row 2
    // with count 3 deletes 4, 3, 2. If one deletion fails, those already done remain.
    for (int i = row + count - 1; i >= row; --i) {
        if (Status s = deleteRow(i); !s) {
            m_lastError = s;
            return false;
        }
    }
    m_lastError = Status::success();
    return true;
}

// Stops at the first failure and keeps it in m_lastError. Rows posted before it stay written, and
// the remaining ones stay pending.
bool TableModel::submit()
{
    m_lastError = Status::success();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!isDirty(row))
            continue;
        const qint64 id = m_rows[row].id;
        if (Status s = postRow(row); !s) {
            m_lastError = s;
            return false;
        }
        // Posting may move the row; go on after its old place.
        if (rowOf(id) != row)
            row = -1;
    }
    return true;
}

void TableModel::revert()
{
    for (int row = 0; row < m_rows.size(); ++row)
        revertRow(row);
}

} // namespace vm
