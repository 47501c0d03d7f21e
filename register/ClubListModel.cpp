/*
 * Presents a fixed list of clubs to a Qt view as a flat, read-only table. The constructor takes
 * the list over, the two counts give its size, and data() answers by cell and role from the
 * matching entry.
 */
#include "register/ClubListModel.h"

namespace vm::club {

ClubListModel::ClubListModel(QVector<ClubListEntry> clubs, QObject *parent)
    : QAbstractTableModel(parent), m_clubs(std::move(clubs))
{
}

int ClubListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children here, so views see a table and not a
    // tree.
    return parent.isValid() ? 0 : int(m_clubs.size());
}

int ClubListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ClubListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_clubs.size()))
        return {};
    const ClubListEntry &e = m_clubs[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case Number: return e.number;
        case Name: return e.name;
        case Verband: return e.verband;
        case Bezirk: return e.bezirkNr;
        case Kreis: return e.kreisNr;
        default: return {};
        }
    }
    if (index.column() == Name && role == Qt::UserRole)
        return e.number;
    if (index.column() == Name && role == Qt::ToolTipRole)
        return e.number + QStringLiteral("  ") + e.name;
    return {};
}

} // namespace vm::club
