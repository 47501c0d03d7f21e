#pragma once
// The filled match report: candidates from the register or a saved sheet,
// their ages and age classes, the minimum-age rule of the chosen match, the
// line-up of eleven rows and its two prints. Holds no widget; the window
// shows the state through the models below.
#include "platform/Result.h"
#include "sheets/LineUp.h"
#include "sheets/SheetFile.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSqlDatabase>
#include <QVector>

namespace vm::report { class Report; }

namespace vm::sheets {

// One entry of "Altersklassen für Spieljahr".
struct AgeSeason {
    bool indoor = true;
    QString season;        // "2012/2013" or "2012"
    QString kind() const { return indoor ? QStringLiteral("Halle") : QStringLiteral("Feld"); }
    QString text() const { return kind() + QStringLiteral("  ") + season; }
    // The reference year of the age class rules: the first year of an indoor season.
    int year() const { return season.left(4).toInt(); }
};

// Year + 2 down to year - 2, each year indoor ("N/N+1") before outdoor ("N").
QVector<AgeSeason> ageSeasons(int year);
// The entry for today: January to March last winter's indoor season, April to
// August this year's outdoor season, September on this winter's indoor season.
int preselectedAgeSeason(const QVector<AgeSeason> &list, const QDate &today);
// The first entry whose season text equals `season`, -1 when none.
int ageSeasonIndex(const QVector<AgeSeason> &list, const QString &season);

// Minimum age on the match day for the match's age class, 0 when none applies.
int minimumAge(const QString &matchAgeClass);
inline const QString kUnderAgeCaption = QStringLiteral("Mindestalter nicht erreicht");
QString underAgeText(const QString &matchAgeClass);

// A player offered for the line-up.
struct ReportCandidate {
    QString surname;
    QString firstName;
    QString passNumber;
    QString birthDate;     // dd.mm.yyyy, empty when unknown
    QString ageClass;      // for the chosen age season
    int age = -1;          // completed years, -1 without a date of birth
    bool placed = false;
    bool underAge = false; // below the chosen match's minimum age
};

// Every register player by surname and first name in German order.
Result<QVector<ReportCandidate>> registerCandidates(QSqlDatabase db);
// The "Spieler" lines of a sheet file: pass 1, surname 2, first name 3, birth 4.
QVector<ReportCandidate> sheetCandidates(const SheetCells &cells);
Result<QVector<ReportCandidate>> sheetFileCandidates(const QString &path);

// The saved team sheets of the folder: only files whose extension reads
// ".VXB" in upper case, in name order.
QVector<SheetHeader> savedTeamSheets(const QString &folder);

// The match a report is for; empty until one is chosen.
struct ChosenMatch {
    QString group;
    QDate date;
    QString ageClass;
    bool isChosen() const { return date.isValid() || !group.isEmpty(); }
};

class MatchReport
{
public:
    enum class Placing { Placed, AlreadyPlaced, Full, UnderAge, NoRow };  // NoRow: no such shown row

    explicit MatchReport(const QDate &today = QDate::currentDate()) : m_today(today) {}

    // Replaces the candidates, keeps the line-up and marks its players.
    void setCandidates(QVector<ReportCandidate> candidates);
    // Age classes by the age season; ages today, or on the match date with
    // the match's minimum age, when a match is chosen.
    void computeAges(const AgeSeason &season, const ChosenMatch &match);
    // Shows the candidates whose age class the filter position admits (0: all).
    void applyFilter(int position);

    const QVector<ReportCandidate> &candidates() const { return m_candidates; }
    const QVector<int> &shown() const { return m_shown; }
    const ReportCandidate &shownCandidate(int row) const { return m_candidates.at(m_shown.at(row)); }
    const LineUp &lineUp() const { return m_lineUp; }

    // Puts the shown candidate into the first row without a surname.
    Placing place(int shownRow);
    // Empties columns 2 to 6 of a filled row (the jersey stays) and frees its candidate.
    bool remove(int row);
    // A row dragged to another position; the others close up.
    bool moveRow(int from, int to);
    // Digits only; false when refused.
    bool setJersey(int row, const QString &jersey);
    void numberJerseys();
    void clearLineUp();
    // Marks exactly the candidates that are in the line-up.
    void markPlaced();

private:
    int candidateOf(const LineUpRow &row) const;

    QDate m_today;
    QVector<ReportCandidate> m_candidates;
    QVector<int> m_shown;
    LineUp m_lineUp;
};

// The candidate grid GSpieler: 0 surname, 1 first name, 2 pass number,
// 3 date of birth, 4 "Alterskl.", 5 placed 0/1 (hidden), 6 age.
class CandidateListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { PlacedColumn = 5, AgeColumn = 6, ColumnCount = 7 };
    explicit CandidateListModel(const MatchReport &state, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_state(state) {}
    void refresh();
    // "Alter heute" or "Alter am dd.mm.yyyy".
    void setAgeHeading(const QString &heading);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const MatchReport &m_state;
    QString m_ageHeading = QStringLiteral("Alter heute");
};

// The line-up grid GA: 0 position, 1 "T.-Nr." (editable), 2 surname,
// 3 first name, 4 pass number, 5 date of birth, 6 age class (hidden).
class LineUpModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { PositionColumn = 0, JerseyColumn = 1, AgeClassColumn = 6, ColumnCount = 7 };
    explicit LineUpModel(MatchReport &state, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_state(state) {}
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    MatchReport &m_state;
};

// Windows colour words (0x00BBGGRR) of the grids.
QColor windowsColor(unsigned value);
constexpr unsigned kOtherClassColor = 13553407;  // line-up row of another age class
constexpr unsigned kJerseyColor = 0xCCFFFF;      // jersey column
constexpr unsigned kPlacedColor = 0xAAFFFF;      // candidate in the line-up

inline const QString kHomeTemplate = QStringLiteral("VMX_Spielbericht.fr3");
inline const QString kGuestTemplate = QStringLiteral("VMX_BerichtAusw.fr3");

// The home club's report: team A at positions 1-11, team B at 21-31, printed
// `copies` times. The guest club's report fills three blocks and prints the
// number of reports as variable "Anzahl". Both show the preview and leave the
// report's copies at 1 afterwards.
bool printHomeReport(report::Report &report, const QString &reportsFolder, const QString &exportFolder,
                     const LineUp &lineUp, bool teamB, int copies);
bool printGuestReport(report::Report &report, const QString &reportsFolder, const QString &exportFolder,
                      const LineUp &lineUp, int count);

} // namespace vm::sheets
