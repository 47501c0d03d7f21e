#pragma once
// A small data-access layer on the main database: SharedQuery runs one
// statement with bound values; SharedTable is a cursor over a TableModel: one
// table in the order of one of its indexes, with a filter, editing and a
// nearest-match search. Grids bind to the TableModel itself.
#include "core/TDM.h"
#include "core/TableModel.h"
#include "platform/Result.h"

#include <memory>

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vm {

class SharedQuery {
public:
    explicit SharedQuery(QString connection = QString::fromLatin1(TDM::kMainConnection));

    // Runs one statement; `values` are bound to its '?' placeholders in order.
    Status exec(const QString &sql, const QVariantList &values = {});
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString &field) const { return m_query.value(field); }
    // Releases the result so the connection can be closed.
    void close() { m_query = QSqlQuery(); }
    QSqlQuery &query() { return m_query; }

private:
    QString m_connection;
    QSqlQuery m_query;
};

class SharedTable {
public:
    explicit SharedTable(QString connection = QString::fromLatin1(TDM::kMainConnection));
    ~SharedTable();

    void setTableName(const QString &table) { close(); m_table = table; }
    const QString &tableName() const { return m_table; }
    // Empty index name: rowid order.
    void setIndexName(const QString &index) { close(); m_index = index; }
    const QString &indexName() const { return m_index; }

    // The filter is a condition written by the program with '?' where values go;
    // it applies while filtering is on and takes effect at the next open().
    void setFilter(const QString &condition, const QVariantList &values = {});
    const QString &filter() const { return m_filter; }
    void setFiltered(bool on) { m_filtered = on; }
    bool filtered() const { return m_filtered; }

    Status open();
    void close();
    bool isOpen() const { return m_open; }
    // Reads the rows again and stays on the current record when it is still there.
    Status refresh();

    int recordCount() const { return m_model->rowCount(); }
    int position() const { return m_pos; }
    bool eof() const { return m_pos >= recordCount(); }
    bool bof() const { return m_atBof; }
    // Moving away from an edited record stores it first; false when that fails.
    bool first();
    bool last();
    bool next();
    bool prior();

    const QStringList &fieldNames() const { return m_model->fieldNames(); }
    const QStringList &indexFields() const { return m_model->indexFields(); }
    QVariant field(const QString &name) const;
    // Starts editing the current record (or the appended one); false for an unknown field.
    bool setField(const QString &name, const QVariant &value);
    bool editing() const { return m_state != State::Browse; }

    // A new empty record; post() stores it. False when the edited record cannot be stored first.
    bool append();
    Status post();
    void cancel();
    // Deletes the current record and stays at the same position.
    Status remove();

    // Moves to the first record whose leading index field is >= value, in index
    // order (text compared by the German collation); false and eof when none.
    bool locateNearest(const QVariant &value);
    // Moves to the first record whose field equals the value.
    bool locate(const QString &fieldName, const QVariant &value);

    // The rows as a model (the same rows the cursor walks).
    TableModel &model() { return *m_model; }

private:
    enum class State { Browse, Edit, Insert };
    bool leaveRecord();
    bool moveTo(int row);

    std::unique_ptr<TableModel> m_model;
    QString m_table;
    QString m_index;
    QString m_filter;
    QVariantList m_filterValues;
    bool m_filtered = false;
    bool m_open = false;

    int m_pos = 0;
    bool m_atBof = true;

    State m_state = State::Browse;
    qint64 m_editRowid = -1;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
};

// OpenTable: points the process-wide table at a table and index and, unless
// doNotOpen is set, clears its filter and opens it.
Status OpenTable(const QString &tableName, const QString &indexName, bool doNotOpen = false);

SharedQuery &sharedQuery();
SharedTable &sharedTable();

} // namespace vm
