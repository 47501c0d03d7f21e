#pragma once
// The models behind the grids of the match operations window: the stored
// plans, and for one matchday the match plan, the results being typed and the
// table. Colours come through the roles, so the window only shows them.
#include "season/ResultsEntry.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm::season {

// ---------------------------------------------------------------- stored plans

struct StoredPlan {
    int idNr = 0;
    QString bezeichnung;
    QString season;
    QString plantyp;
    int spieltage = 0;
    int anzSpiele = 0;
    QString kennung;
    int aufsteiger = 0, absteiger = 0, relegation = 0, relegationAbstieg = 0;
    int vereine = 0;
    QString meldeKennung;
    int altersstufe = 0;
    QString ageClass;   // name from AgeClassNames
};

// Every PlanID row, by season (newest first), then name.
QList<StoredPlan> readStoredPlans(QSqlDatabase db, const QStringList &ageClassNames);
// Distinct seasons, newest first.
QStringList storedSeasons(const QList<StoredPlan> &plans);
// The season box's choice: the current season when listed, else the newest.
QString chooseSeason(const QStringList &seasons, const QString &currentSeason);
// Distinct age-class names of the plans of a season, ascending.
QStringList storedAgeClasses(const QList<StoredPlan> &plans, const QString &season);

class StoredPlansModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColBezeichnung, ColSpielzeit, ColKennung, ColAgeClass, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    // The plans of one season, of one age class unless it is empty or
    // "keine Auswahl", sorted by name.
    void setPlans(const QList<StoredPlan> &all, const QString &season, const QString &ageClass);
    const StoredPlan &plan(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<StoredPlan> m_rows;
};

// ---------------------------------------------------------------- one matchday

inline const QColor kOwnTeamColour = QColor(0, 0, 255);
inline const QColor kGoalCellColour = QColor(0xFF, 0xFF, 0xC6);
// Goal cells of an award or a decision: typing over them asks first.
inline const QColor kMarkedCellColour = QColor(0xFF, 0xDD, 0xA8);

// A match of the shown matchday as the three grids need it.
struct MatchdayMatch {
    int spielNr = 0;
    QString shownNr;          // SpielNrAnzeige for an "S" plan, else SpielNr
    QDate angesetzt;          // DatumAngesetzt; null when zero
    QString zeit;
    QString heim, gast;       // names, or "Sieger Spiel n" for an open cup slot
    int toreV1 = -1, toreV2 = -1;
    QString referee;
    bool geprueft = false;
    bool wertung = false;     // decided by the association
    bool own = false;         // a match of the own team
};

// "ddd., dd.mm.yy" with German day names; empty for a null date.
QString shortMatchDate(const QDate &date);
// "dddd, d. mmmm yyyy" with German names.
QString longMatchDate(const QDate &date);
// The result column of the match plan.
QString resultText(int toreV1, int toreV2);

class PlanGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNr, ColDatum, ColZeit, ColHeim, ColGast, ColErgebnis, ColSchiri, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setMatches(const QList<MatchdayMatch> &matches);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<MatchdayMatch> m_rows;
};

// The results grid: only the two goal cells are editable (and selectable).
class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNr, ColDatum, ColZeit, ColHeim, ColGast, ColHeimTore, ColTrenner, ColGastTore, ColSpielNr,
                  ColGeprueft, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    struct Row {
        MatchdayMatch match;
        ResultCells cells;
        ResultCells shown;        // as read, to tell a changed row
        bool confirmed = false;   // the user agreed to type over an award or decision
    };
    void setMatches(const QList<MatchdayMatch> &matches);
    const QList<Row> &rows() const { return m_rows; }
    static bool isGoalColumn(int column) { return column == ColHeimTore || column == ColGastTore; }

    // Called for every change the user made (typing, a letter key).
    void setEditedHook(std::function<void()> hook) { m_edited = std::move(hook); }
    // "a"/"v" on a row.
    void applyKey(int row, EntryKey key);
    // The input left the row: the separator rule.
    void leaveRow(int row);
    // Tidies every row before saving.
    void tidyAll();
    // The goal cells differ from what was read (after tidying both).
    bool isChanged(int row) const;
    // An award or a decision of the association.
    bool isMarked(int row) const;
    bool asksBeforeTyping(int row) const;
    void confirmTyping(int row);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void setCells(int row, const ResultCells &cells);
    QList<Row> m_rows;
    std::function<void()> m_edited;
};

// Zone colour of a table place (white when in no zone); later zones win
// where they overlap: promoted, promotion play-off, relegated, relegation play-off.
QColor zoneColour(int platz, int teams, int aufsteiger, int relegation, int absteiger, int relegationAbstieg);

struct TableLine {
    int platz = 0, platzVor = 0, verein = 0;
    QString name;
    int spiele = 0, gew = 0, unent = 0, verl = 0, tore = 0, gegen = 0, plus = 0;
    bool abzug = false;
    bool own = false;
};

struct Zones {
    int aufsteiger = 0, relegation = 0, absteiger = 0, relegationAbstieg = 0;
};

class StandingsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColPlatz, ColVor, ColName, ColSpiele, ColGew, ColUnent, ColVerl, ColTore, ColTrenner, ColGegen,
                  ColDiff, ColPunkte, ColAbzug, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setLines(const QList<TableLine> &lines, const Zones &zones);
    const QList<TableLine> &lines() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TableLine> m_rows;
    Zones m_zones;
};

} // namespace vm::season
