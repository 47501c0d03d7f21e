#pragma once
// The player lists without a window: the six seasons of the age-class list,
// the two 22-column grids (every player / the players to print), choosing,
// take-over and removal, and the scratch table of the print.
#include "platform/Result.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

namespace vm::lists {

struct SeasonEntry {
    QString kind;    // "Feld" or "Halle"
    QString season;  // "2026" or "2026/2027"
    bool indoor = false;
    int year = 0;    // reference year of the age classes (the first year of a hall season)
};

// "Feld" Y-1, "Halle" Y-1/Y, "Feld" Y, "Halle" Y/Y+1, "Feld" Y+1, "Halle" Y+1/Y+2.
QList<SeasonEntry> seasonEntries(int year);
// The entry equal to the current season; otherwise the nearest one in time
// (older seasons land on the first entry, later ones on the last), so every
// player has an age class from the start. A text that is no season at all
// takes the season of today's date. -1 only for an empty list.
int chooseSeason(const QList<SeasonEntry> &entries, const QString &currentSeason, const QDate &today);

// "alle Spieler/-innen", "Frauen und Frauen 30", then every AKBezeichnung in table order.
QStringList ageClassEntries(QSqlDatabase db);

// Columns of both grids.
enum PlayerColumn {
    ColPass = 0, ColName, ColVorname, ColGebDat, ColAltersklasse, ColSpielBerPflicht, ColAktiv,
    ColStrasse, ColPLZ, ColOrt, ColTelefon1, ColTelefon2, ColTelMobil, ColTelefax, ColEMail,
    ColSpBerEndeJahr, ColGeschlecht, ColBemerkung, ColSpBerHalle, ColSpBerFeld, ColKorbhueter,
    ColTaken, PlayerColumnCount
};
constexpr int kFirstHiddenColumn = ColSpielBerPflicht;

// One grid of players. Rows are chosen by toggling; a chosen row is painted
// in the highlight colour. sort() reorders the rows themselves, so the row
// order is the order the grid shows and prints.
class PlayerGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlayerGrid(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Every player of the register, ordered by name and first name, with the
    // age class of the season.
    Status load(QSqlDatabase db, const SeasonEntry &season);
    // Column 4 again for every row with a birth date.
    void setSeason(const SeasonEntry &season);

    const QStringList &row(int r) const { return m_rows.at(r); }
    QString cell(int r, int column) const { return m_rows.at(r).value(column); }
    void setCell(int r, int column, const QString &value);
    void appendRow(const QStringList &cells);
    void removeRowAt(int r);
    void clear();

    bool isChosen(int r) const { return m_chosen.at(r); }
    void toggleChosen(int r);
    void setChosen(int r, bool chosen);
    void clearChoice();
    QList<int> chosenRows() const;
    int lastSortColumn() const { return m_sortColumn; }

private:
    QList<QStringList> m_rows;
    QList<bool> m_chosen;
    int m_sortColumn = ColName;
};

// The age-class filter of the left grid. Entry 0 shows all, entry 1 "Frauen"
// and "Frauen 30", later entries exactly their age class.
class AgeClassFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit AgeClassFilter(QObject *parent = nullptr);
    void setEntry(int entry, const QString &ageClass);
    bool shows(const QString &ageClass) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_entry = 0;
    QString m_ageClass;
};

// Copies every chosen, not yet taken row of `from` (top to bottom) into `to`
// and marks it taken; clears both choices and sorts `to` by its last sort
// column. Returns how many rows were added.
int takeOver(PlayerGrid &from, PlayerGrid &to);
// Removes the chosen rows of `to` (last to first) and frees the rows of
// `from` with the same pass number for another take-over.
int removeChosen(PlayerGrid &to, PlayerGrid &from);

// Scratch table Temp of the list, filled from the grid in its order; the
// private fields stay empty (flags 0) unless privateData.
QString playerListTableSql();
Status fillPlayerList(QSqlDatabase tempDb, const PlayerGrid &grid, bool privateData);

inline const QString kPrintCaption = QStringLiteral("Spielerdaten drucken");
inline const QString kNoPlayersText = QStringLiteral("Es sind keine Spieler/-innen ausgewählt !");

} // namespace vm::lists
