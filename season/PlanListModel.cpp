/*
 * Presents the available plans to a Qt view as a read-only table. setPlans stores the full list
 * and an equal shown list, and setFilter rebuilds the shown list from the full one. Row numbers in
 * rowCount, data and entry refer to the shown list, so a row number taken before a filter change
 * may mean another plan afterwards.
 */
#include "season/PlanListModel.h"

namespace vm::season {

PlanListModel::PlanListModel(QObject *parent) : QAbstractTableModel(parent) {}

void PlanListModel::setPlans(const QList<PlanListEntry> &plans, PlanSource source)
{
    beginResetModel();
    m_all = plans;
    m_shown = plans;
    m_source = source;
    endResetModel();
    // The "Spieltage" column is headed "Stand" for the server list.
    emit headerDataChanged(Qt::Horizontal, Spieltage, Spieltage);
}

// Keeps the source, so the heading "Stand" or "Spieltage" stays as it was.
void PlanListModel::clear() { setPlans({}, m_source); }

void PlanListModel::setFilter(const QString &season, const QString &ageClass)
{
    beginResetModel();
    // Filters m_all and not m_shown, so a wider filter brings back rows that a narrower one
    // removed.
    m_shown = filterPlanList(m_all, season, ageClass);
    endResetModel();
}

const PlanListEntry *PlanListModel::entry(int row) const
{
    // The pointer leads into m_shown and must not be kept across setPlans, clear or setFilter,
    // which replace that list.
    return row >= 0 && row < m_shown.size() ? &m_shown[row] : nullptr;
}

bool PlanListModel::isHidden(int column)
{
    return column == Kennung || column == Meldekennung || column == Vereine || column == Ordner;
}

// A valid parent is a cell, and cells of a table have no children, hence 0.
int PlanListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int PlanListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PlanListModel::data(const QModelIndex &index, int role) const
{
    const PlanListEntry *e = index.isValid() ? entry(index.row()) : nullptr;
    if (!e || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    switch (index.column()) {
    case Bezeichnung: return e->bezeichnung;
    case Ort: return e->ort;
    case Spieljahr: return e->season;
    case Altersstufe: return e->ageClass;
    case Kennung: return e->kennung;
    case Meldekennung: return e->meldeKennung;
    case Vereine: return e->vereine;
    case Spieltage: return e->spieltage;
    case Ordner: return e->file;
    default: return {};
    }
}

QVariant PlanListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Bezeichnung: return QStringLiteral("Bezeichnung");
    case Ort: return QStringLiteral("Ort");
    case Spieljahr: return QStringLiteral("Spieljahr");
    case Altersstufe: return QStringLiteral("Altersstufe");
    case Kennung: return QStringLiteral("Kennung");
    case Meldekennung: return QStringLiteral("Meldekennung");
    case Vereine: return QStringLiteral("Vereine");
    case Spieltage: return m_source == PlanSource::Server ? QStringLiteral("Stand") : QStringLiteral("Spieltage");
    case Ordner: return QStringLiteral("Ordner");
    default: return {};
    }
}

} // namespace vm::season
