#pragma once
// The association's club list as the club page's drop-down shows it: one row
// per club, columns number, name, association, region and district. The name
// column carries the club number (Qt::UserRole) and "number  name" as its tooltip.
#include "register/ClubRecord.h"

#include <QAbstractTableModel>
#include <QVector>

namespace vm::club {

class ClubListModel : public QAbstractTableModel {
public:
    enum Column { Number, Name, Verband, Bezirk, Kreis, ColumnCount };

    explicit ClubListModel(QVector<ClubListEntry> clubs, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<ClubListEntry> m_clubs;
};

} // namespace vm::club
