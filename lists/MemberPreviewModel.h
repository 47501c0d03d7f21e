#pragma once
// The merge preview as a grid: one row per data row of the member list, a
// check box per row (column 0) and per changed field (its cell); the choices
// are written back into the merge that storeMerge takes.
#include "lists/MemberImport.h"

#include <QAbstractTableModel>

namespace vm::members {

class MemberPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Column 0 "Übernehmen" (row check box and state text), 1 "Zeile",
    // then one column per mapped field in file order, last "Hinweis".
    enum Column { ColTake = 0, ColLine = 1, FirstFieldColumn = 2 };
    enum Role {
        StateRole = Qt::UserRole + 1, // int(RowState) of the row
        ChangedRole,                  // bool: the cell is a changed field
        OldTextRole,                  // QString: the register's value of a changed field
        NewTextRole,                  // QString: the file's value
        FieldRole,                    // int(Field) of the column; -1 outside the fields
    };

    explicit MemberPreviewModel(QObject *parent = nullptr);

    void setMerge(Merge merge);
    // The merge with the user's choices.
    const Merge &merge() const { return m_merge; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Column of a field; -1 when it is not mapped.
    int columnOf(Field field) const;
    int hintColumn() const { return FirstFieldColumn + int(m_fields.size()); }
    // Takes or leaves every row that can be taken (New, Changed, takeable problems).
    void setAllTaken(bool take);
    // Rows that storeMerge would write now.
    int takenRows() const;

signals:
    void choicesChanged();

private:
    bool rowCheckable(int row) const;
    Merge m_merge;
    QList<Field> m_fields;   // mapped fields in file order
};

// Register players the file does not hold, listed beside the preview:
// "Passnummer", "Name", "Vorname", "Geburtsdatum".
class MemberMissingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemberMissingModel(QObject *parent = nullptr);
    void setPlayers(QList<RegisterPlayer> players);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<RegisterPlayer> m_players;
};

} // namespace vm::members
