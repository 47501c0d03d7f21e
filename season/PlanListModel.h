#pragma once
// The grid of the import page: the available plans of the chosen source,
// filtered by season and age class. Logic floor; the page shows it in a view.
#include "season/PlanImport.h"

#include <QAbstractTableModel>

namespace vm::season {

class PlanListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Bezeichnung, Ort, Spieljahr, Altersstufe, Kennung, Meldekennung, Vereine, Spieltage, Ordner,
                  ColumnCount };

    explicit PlanListModel(QObject *parent = nullptr);

    // Replaces the list; the filter is cleared.
    void setPlans(const QList<PlanListEntry> &plans, PlanSource source);
    void clear();
    // "keine Auswahl" or empty does not filter.
    void setFilter(const QString &season, const QString &ageClass);

    PlanSource source() const { return m_source; }
    const QList<PlanListEntry> &allPlans() const { return m_all; }
    // The shown row; nullptr outside the list.
    const PlanListEntry *entry(int row) const;
    static bool isHidden(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<PlanListEntry> m_all;
    QList<PlanListEntry> m_shown;
    PlanSource m_source = PlanSource::ImportExportFolder;
};

} // namespace vm::season
