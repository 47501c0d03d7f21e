/*
 * Holds a merge of file rows and register players as a flat grid and keeps the user's choices
 * inside that same merge. setMerge replaces the merge and works out the field columns, from which
 * the column numbers in the other methods follow. data and flags read the rows, while setData and
 * setAllTaken change their take marks and emit choicesChanged, after which takenRows gives the new
 * count and merge() the current choices. A second, read-only grid lists register players with four
 * fixed columns.
 */
#include "lists/MemberPreviewModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace vm::members {

namespace {

// The switch has no default, so a compiler can warn when a state is added without a colour. A
// value outside the four states gets an invalid QColor.
QColor stateColour(RowState state)
{
    switch (state) {
    case RowState::New: return QColor(220, 245, 220);
    case RowState::Changed: return QColor(255, 255, 170);
    case RowState::Unchanged: return QColor(255, 255, 255);
    case RowState::Problem: return QColor(255, 206, 206);
    }
    return {};
}

// A changed row taken again with every field left would write nothing: it takes its fields.
void takeFieldsIfNone(MergeRow &r)
{
    // none_of is also true for an empty list; the loop then does nothing, so a row without changes
    // passes through untouched. One taken field is enough to keep the user's selection as it is.
    if (std::none_of(r.changes.begin(), r.changes.end(), [](const FieldChange &c) { return c.take; })) {
        for (FieldChange &c : r.changes)
            c.take = true;
    }
}

} // namespace

MemberPreviewModel::MemberPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

void MemberPreviewModel::setMerge(Merge merge)
{
    // The field list decides the column count, so it has to be rebuilt between begin and end of
    // the reset, together with the rows. Views drop their old indexes here.
    beginResetModel();
    m_merge = std::move(merge);
    m_fields.clear();
    // Unmapped file columns and repeated fields get no column. A mapping of A, None, B, A gives
    // the fields A and B in columns 2 and 3, with the hint in column 4.
    for (Field f : std::as_const(m_merge.mapping)) {
        if (f != Field::None && !m_fields.contains(f))
            m_fields.append(f);
    }
    endResetModel();
    emit choicesChanged();
}

int MemberPreviewModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table; the same holds for
    // columnCount.
    return parent.isValid() ? 0 : int(m_merge.rows.size());
}

int MemberPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : hintColumn() + 1;
}

int MemberPreviewModel::columnOf(Field field) const
{
    const int i = int(m_fields.indexOf(field));
    return i < 0 ? -1 : FirstFieldColumn + i;
}

bool MemberPreviewModel::rowCheckable(int row) const
{
    // Indexes the row unchecked: callers must have tested the range first. data, flags,
    // setAllTaken and takenRows all rely on this one rule for which rows can be taken.
    const MergeRow &r = m_merge.rows[row];
    switch (r.state) {
    case RowState::New:
    case RowState::Changed: return true;
    case RowState::Problem: return r.takeable;
    case RowState::Unchanged: return false;
    }
    return false;
}

QVariant MemberPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_merge.rows.size() || index.column() > hintColumn())
        return {};
    const MergeRow &r = m_merge.rows[index.row()];
    const int col = index.column();
    // State and background belong to the whole row, so they are answered before the column is
    // looked at.
    if (role == StateRole)
        return int(r.state);
    if (role == Qt::BackgroundRole)
        return QBrush(stateColour(r.state));
    // m_fields may be indexed only under this condition; take, line and hint columns would fall
    // outside the list.
    const bool fieldColumn = col >= FirstFieldColumn && col < hintColumn();
    const Field field = fieldColumn ? m_fields[col - FirstFieldColumn] : Field::None;
    if (role == FieldRole)
        return fieldColumn ? int(field) : -1;
    // Only a row matched to a register player has old values to set against.
    const FieldChange *change = fieldColumn && r.state != RowState::New && r.playerId != 0 ? r.change(field) : nullptr;
    if (role == ChangedRole)
        return change != nullptr;
    if (role == OldTextRole)
        return change ? change->oldText : QString();
    if (col == ColTake) {
        if (role == Qt::DisplayRole)
            return stateName(r.state);
        // A row that cannot be taken falls through to an empty value, and Qt then draws no check
        // box at all.
        if (role == Qt::CheckStateRole && rowCheckable(index.row()))
            return r.take ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole && !r.problems.isEmpty())
            return r.problems.join(QLatin1Char('\n'));
        return {};
    }
    if (col == ColLine) {
        if (role == Qt::DisplayRole)
            return r.line;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (col == hintColumn()) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return r.problems.join(role == Qt::DisplayRole ? QStringLiteral(" ") : QStringLiteral("\n"));
        return {};
    }
    // A row carries its own field list, so the text is found by the field's position there and not
    // by the grid column. A missing field or a short text list gives an empty text.
    const int at = int(r.fields.indexOf(field));
    const QString text = at >= 0 ? r.texts.value(at) : QString();
    if (role == NewTextRole)
        return change ? change->newText : text;
    if (role == Qt::DisplayRole) {
        // An empty old value is spelled out, so a newly filled field reads "(leer) → 12" and not
        // just an arrow.
        if (change)
            return (change->oldText.isEmpty() ? QStringLiteral("(leer)") : change->oldText) + QStringLiteral(" → ")
                + change->newText;
        return text;
    }
    // Must match the condition in flags. A problem row may show old and new text here, but its
    // fields have no boxes of their own.
    if (role == Qt::CheckStateRole && change && r.state == RowState::Changed)
        return change->take ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole && change)
        return QStringLiteral("bisher: %1\nneu: %2").arg(change->oldText, change->newText);
    if (role == Qt::FontRole && change) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant MemberPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == ColTake)
        return QStringLiteral("Übernehmen");
    if (section == ColLine)
        return QStringLiteral("Zeile");
    if (section == hintColumn())
        return QStringLiteral("Hinweis");
    if (section > ColLine && section < hintColumn())
        return fieldLabel(m_fields[section - FirstFieldColumn]);
    return {};
}

Qt::ItemFlags MemberPreviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_merge.rows.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const MergeRow &r = m_merge.rows[index.row()];
    if (index.column() == ColTake && rowCheckable(index.row()))
        f |= Qt::ItemIsUserCheckable;
    if (r.state == RowState::Changed && index.column() >= FirstFieldColumn && index.column() < hintColumn()
        && r.change(m_fields[index.column() - FirstFieldColumn]))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool MemberPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags does the checking for both kinds of box: valid index, takeable row or changed field.
    // Past this point the row and, outside column 0, the field index are in range.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const bool take = value.toInt() == Qt::Checked;
    MergeRow &r = m_merge.rows[index.row()];
    if (index.column() == ColTake) {
        if (r.take == take)
            return true;
        r.take = take;
        if (take)
            takeFieldsIfNone(r);
        // The whole row is reported, because taking it may also have ticked its field boxes.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), hintColumn()));
    } else {
        const Field field = m_fields[index.column() - FirstFieldColumn];
        for (FieldChange &c : r.changes) {
            if (c.field == field)
                c.take = take;
        }
        // Taking a field of a left row takes the row; leaving its last field leaves it.
        const bool anyField = std::any_of(r.changes.begin(), r.changes.end(), [](const FieldChange &c) { return c.take; });
        // With two taken fields, leaving one keeps the row; leaving the second one leaves the row
        // too. Ticking the row again then takes both fields through takeFieldsIfNone.
        const bool rowTake = take ? true : (r.take && anyField);
        const bool rowChanged = rowTake != r.take;
        r.take = rowTake;
        // If the row's own mark changed, the range starts at column 0 so that its box is redrawn
        // as well.
        emit dataChanged(rowChanged ? this->index(index.row(), 0) : index, index);
    }
    emit choicesChanged();
    return true;
}

void MemberPreviewModel::setAllTaken(bool take)
{
    bool any = false;
    for (int i = 0; i < m_merge.rows.size(); ++i) {
        // Leaving a row does not clear its field marks, so taking it later brings back the earlier
        // selection of fields.
        if (rowCheckable(i) && m_merge.rows[i].take != take) {
            m_merge.rows[i].take = take;
            if (take)
                takeFieldsIfNone(m_merge.rows[i]);
            any = true;
        }
    }
    // One signal covers the whole grid instead of one per row.
    if (any && !m_merge.rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_merge.rows.size()) - 1, hintColumn()));
    emit choicesChanged();
}

int MemberPreviewModel::takenRows() const
{
    int n = 0;
    for (int i = 0; i < m_merge.rows.size(); ++i) {
        const MergeRow &r = m_merge.rows[i];
        if (!rowCheckable(i) || !r.take)
            continue;
        // A changed row with no field taken would write nothing and is not counted.
        if (r.state == RowState::Changed
            && std::none_of(r.changes.begin(), r.changes.end(), [](const FieldChange &c) { return c.take; }))
            continue;
        ++n;
    }
    return n;
}

// ---- players the file does not hold

MemberMissingModel::MemberMissingModel(QObject *parent) : QAbstractTableModel(parent) {}

void MemberMissingModel::setPlayers(QList<RegisterPlayer> players)
{
    beginResetModel();
    m_players = std::move(players);
    endResetModel();
}

int MemberMissingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_players.size());
}

int MemberMissingModel::columnCount(const QModelIndex &parent) const
{
    // The four columns must agree with the cases in data and headerData.
    return parent.isValid() ? 0 : 4;
}

QVariant MemberMissingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_players.size() || role != Qt::DisplayRole)
        return {};
    const RegisterPlayer &p = m_players[index.row()];
    switch (index.column()) {
    case 0: return p.passNumber;
    case 1: return p.name;
    case 2: return p.firstName;
    // A player without a valid birth date shows an empty cell.
    case 3: return p.birth.isValid() ? p.birth.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    return {};
}

QVariant MemberMissingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("Passnummer");
    case 1: return QStringLiteral("Name");
    case 2: return QStringLiteral("Vorname");
    case 3: return QStringLiteral("Geburtsdatum");
    }
    return {};
}

} // namespace vm::members
