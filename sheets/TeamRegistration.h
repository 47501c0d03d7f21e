#pragma once
// The player registration of a sheet: the active register players as
// candidates with their age class for the sheet's season, the filter by age
// class and playing permission, and the team list that choosing and removing
// build, kept sorted by surname and first name.
#include "platform/Result.h"
#include "sheets/Sheet.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QVector>

namespace vm::sheets {

// What the team registration needs to know of the sheet in the editor.
struct TeamSheetInfo {
    bool indoor = true;
    QString season;        // "2012/2013" or "2013"
    QString league;
    QString ageClass;
    QString team;
    int ageClassIndex = -1; // position in the editor's age-class list, -1 when none is chosen
};

// One register player offered for the team.
struct Candidate {
    PlayerRow row;          // columns 1..10 as a team row would hold them
    QString ageClass;       // for the sheet's season
    bool chosen = false;
};

// "SELECT ... FROM Spieler" of the active players with a pass (NeuerPass < 2),
// by surname and first name in German order, dates as "dd.mm.yyyy".
Result<QVector<Candidate>> loadCandidates(QSqlDatabase db, const TeamSheetInfo &sheet);
// The age classes of table Altersklassen in stored order.
Result<QStringList> loadAgeClassNames(QSqlDatabase db);

// The age classes the choice at `position` admits (0 = "alle Spieler/-innen":
// empty list, no condition). The positions follow the table's order from
// "Frauen 30" (1) to "Jugend 7" (7).
QStringList ageClassesForChoice(int position);

// The label above the lists, rich text.
QString headerText(const TeamSheetInfo &sheet);

// The state of the dialog without the dialog: candidates, which are shown,
// and the team list.
class TeamRegistration
{
public:
    TeamRegistration(QVector<Candidate> candidates, const SheetPlayers &initial);

    // Marks the candidates whose pass number is in the team list.
    void markChosen();
    // Rebuilds the shown candidates: the age-class choice, and unless
    // `showAll` the permission for the indoor or the outdoor season.
    void applyFilter(int agePosition, bool showAll, bool indoorPermission);

    const QVector<Candidate> &candidates() const { return m_candidates; }
    // Indexes into candidates() of the shown rows, in list order.
    const QVector<int> &shown() const { return m_shown; }
    const SheetPlayers &players() const { return m_players; }

    // Takes the shown candidate into the team; false when it was chosen already.
    bool choose(int shownRow);
    // Removes a team row and frees its candidate; the only row is emptied.
    bool removePlayer(int row);

private:
    void sortAndNumber();

    QVector<Candidate> m_candidates;
    QVector<int> m_shown;
    SheetPlayers m_players;
};

// The candidate grid GS: 0 running number of the shown rows, 1 "Passnr.",
// 2 "Name", 3 "Vorname", 4 "Geb.-Dat.", 5 "Altersklasse", then (hidden)
// 6 chosen 0/1, 7 permission from, 8 until, 9 indoor, 10 outdoor, 11 goalkeeper.
// Chosen rows have a light red background.
class CandidateModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { ColumnCount = 12, FirstHiddenColumn = 6 };
    explicit CandidateModel(const TeamRegistration &state, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_state(state) {}
    // Call after the state changed.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TeamRegistration &m_state;
};

// The team grid GM over the player rows (columns 0..11; 0..3 are shown).
class TeamModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { ColumnCount = PlayerRow::ColumnCount, FirstHiddenColumn = 4 };
    explicit TeamModel(const TeamRegistration &state, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_state(state) {}
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TeamRegistration &m_state;
};

} // namespace vm::sheets
