#pragma once
// A table of the main database as a model for QTableView and QDataWidgetMapper.
// All rows of the table (or of its filter) are read at once, in the order of
// one of its indexes with names in German order, so rowCount() is the number
// of records. An edit is kept with its row until the row is posted; posting
// writes that row only and reads it back (no reload of the table). Table,
// index and field names are checked against the database; values typed by the
// user reach SQL only as bound values.
#include "core/TDM.h"
#include "platform/Result.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace vm {

class TableModel;

// One record on its way into the table: the stored values and the new ones.
// A hook before posting may change values or refuse the post.
class RowEdit {
public:
    bool isInsert() const { return m_row < 0; }
    int row() const { return m_row; } // -1 for a new record
    const QStringList &fieldNames() const { return *m_fields; }
    QVariant value(const QString &field) const;       // new value, else the stored one
    QVariant storedValue(const QString &field) const; // empty for a new record
    bool setValue(const QString &field, const QVariant &value); // false for an unknown field
    bool isChanged(const QString &field) const;
    bool hasChanges() const;

private:
    friend class TableModel;
    RowEdit(const QStringList *fields, int row, QVector<QVariant> stored);
    int column(const QString &field) const;

    const QStringList *m_fields;
    int m_row;
    QVector<QVariant> m_stored;
    QVector<QVariant> m_values;
    QVector<bool> m_changed;
};

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // May change the values of the edit; a failure refuses the post with its German text.
    using PostHook = std::function<Status(RowEdit &edit)>;
    // A failure refuses the deletion with its German text.
    using DeleteHook = std::function<Status(const TableModel &model, int row)>;

    explicit TableModel(QString connection = QString::fromLatin1(TDM::kMainConnection), QObject *parent = nullptr);
    ~TableModel() override;

    // Takes effect at the next select(). Empty index: order of insertion (rowid).
    void setTable(const QString &table, const QString &index = QString());
    // A condition written by the program with '?' where the values go; empty: all rows.
    void setFilter(const QString &condition, const QVariantList &values = {});
    const QString &tableName() const { return m_table; }
    const QString &indexName() const { return m_index; }
    const QString &filter() const { return m_filter; }
    const QVariantList &filterValues() const { return m_filterValues; }

    // Checks the names and reads every row (one model reset). Pending edits are dropped.
    Status select();
    // Empties the model; the table stays set.
    void clear();
    bool isSelected() const { return m_selected; }

    const QStringList &fieldNames() const { return m_fields; }
    const QStringList &indexFields() const { return m_indexFields; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when unknown
    qint64 rowId(int row) const;
    int rowOf(qint64 rowId) const; // -1 when not in the model
    // The value as shown, with a pending edit.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;

    // First row whose leading index field is >= value in index order (text in
    // German order: "mü" finds names beginning with "mu" or "mü"); -1 when none.
    int nearestRow(const QVariant &value) const;
    // First row, in model order, whose field equals the value; -1 when none.
    int findRow(const QString &field, const QVariant &value) const;

    // ---- editing
    void setBeforePost(PostHook hook) { m_beforePost = std::move(hook); }
    void setBeforeDelete(DeleteHook hook) { m_beforeDelete = std::move(hook); }
    bool isDirty(int row) const;
    // Writes the pending edit of one row (hook first), reads that row back and
    // announces only it; a row that moves in the order is moved, a row that
    // leaves the filter is removed.
    Status postRow(int row);
    void revertRow(int row);
    // A new record with the given fields (hook first). Returns its row, or -1
    // when it lies outside the filter.
    Result<int> insertRecord(const QStringList &fields, const QVariantList &values);
    // Deletes one record (hook first) and removes its row.
    Status deleteRow(int row);
    // Many rows in one transaction: `change` is called for every row and sets
    // the values it wants; rows without a change are not written. The post hook
    // does not run (the program's own recalculations). Nothing is written when
    // one row fails.
    Status updateRows(const std::function<void(RowEdit &edit)> &change);
    // The failure of the last submit() or removeRows().
    const Status &lastError() const { return m_lastError; }

    // ---- QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

public slots:
    // Posts every pending row (QDataWidgetMapper::submit() ends here).
    bool submit() override;
    void revert() override;

private:
    struct Row {
        qint64 id = -1;
        QVector<QVariant> values;
        QVector<QVariant> edit; // empty: no pending edit
        QVector<bool> changed;
    };

    QSqlDatabase db() const;
    Status checkNames(QStringList &fields, QStringList &indexFields) const;
    QString selectList() const;
    QString whereClause(const QString &extra) const;
    QString orderClause() const;
    Result<QVector<Row>> readRows(const QString &extraCondition, const QVariantList &extraValues) const;
    Status writeEdit(qint64 id, const RowEdit &edit);
    // Reads one record again and puts it where the order wants it (or removes it).
    Status refreshRecord(qint64 id, int currentRow);
    int placeFor(const Row &row, int ignoreRow) const;
    bool lessThan(const Row &a, const Row &b) const;
    void emitRowChanged(int row);

    QString m_connection;
    QString m_table;
    QString m_index;
    QString m_filter;
    QVariantList m_filterValues;
    bool m_selected = false;

    QStringList m_fields;
    QStringList m_indexFields;
    QVector<int> m_indexColumns;
    QVector<QString> m_headers;
    QVector<Row> m_rows;

    PostHook m_beforePost;
    DeleteHook m_beforeDelete;
    Status m_lastError;
};

// SQLite's order of values (NULL, numbers, text, blobs) with text in German order.
int compareSqlValues(const QVariant &a, const QVariant &b);

} // namespace vm
