#pragma once
// The loaded plan of the match operations window: what was read of it, the
// matchday shown, the navigation between matchdays and the saving of the
// results typed for that matchday. It owns the models of the three grids;
// the print windows receive it as a parameter.
#include "platform/Result.h"
#include "season/MatchdayModels.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vm::season {

struct PlanTeam {
    int staffNr = 0;
    QString stammNr;
    QString name;
    int abzug = 0;
};

class SelectedPlan {
public:
    explicit SelectedPlan(QSqlDatabase db);

    // ---- what was loaded (plan number 0: none)
    int planId = 0;
    QString bezeichnung;
    QString season;
    QString plantyp;
    QString kennung;
    QString meldeKennung;
    int spieltage = 0;
    int anzSpiele = 0;
    Zones zones;
    int teamCount = 0;
    int altersstufe = 0;
    QString ageClass;
    bool halle = false;
    bool dreipunkte = false;
    bool tordifferenz = false;   // equal points ranked by goal difference, else quotient
    QList<PlanTeam> teams;     // in StaffNr order
    QString ownClub;           // the club record's VereinNr
    bool printScheduleOnly = false;

    bool isLoaded() const { return planId != 0; }
    int winValue() const { return dreipunkte ? 3 : 2; }
    // Name of a team by StaffNr; empty for 0 and unknown numbers.
    QString teamName(int staffNr) const;
    // The own team's StaffNr when exactly one team of the plan is the own club's, else 0.
    int ownTeam() const { return m_ownTeam; }

    // Reads plan idNr (PlanID, StVereine) and chooses the current matchday:
    // the last one with a result, else 1. Shows it.
    Status load(int idNr, const QString &ownClubNumber, const QStringList &ageClassNames);

    // ---- the matchday
    int currentMatchday() const { return m_matchday; }
    // Why the team in this row of the shown table has its place, in one German
    // sentence; empty when there is none to give.
    QString placeExplanation(int row) const;
    // Reads the shown matchday into the three models and the headings.
    Status showMatchday();
    QString reportCodeHeading() const;   // "Kennung für Ergebnismeldung: <b>code</b>"
    QString heading() const { return m_heading; }
    QString byeText() const { return m_bye; }

    // Navigation: each saves pending results first; a step beyond either
    // end then changes nothing, a matchday outside 1..Spieltage neither.
    Status goToMatchday(int day);
    Status firstMatchday() { return goToMatchday(1); }
    Status previousMatchday();
    Status nextMatchday();
    Status lastMatchday() { return goToMatchday(spieltage); }

    // ---- results entry
    bool resultsChanged() const { return m_changed; }
    void setResultsChanged(bool changed) { m_changed = changed; }
    // Saves when results were typed since the last save.
    Status savePending();
    // Writes every row of the results grid (tidied; rows whose match is gone
    // are skipped), recomputes the whole season, shows the matchday again.
    // afterMatchday: called by the computation after each matchday.
    Status saveResults(const std::function<void(int)> &afterMatchday = {});

    // ---- one step back (kept in the database per plan)
    // When the shown plan was last saved, while that save can be taken back.
    Result<std::optional<QDateTime>> lastSave() const;
    // Results and tables as before the last save; the matchday shown again.
    Status undoLastSave();
    // Drops what was typed since the last save; the matchday shown again.
    Status discardTyping();

    // The order of the plan's table in one line ("Reihenfolge: mehr Punkte, ...").
    QString rankingRuleLine() const;

    StoredPlansModel &storedPlans() { return m_stored; }
    PlanGridModel &planModel() { return m_plan; }
    ResultsModel &resultsModel() { return m_results; }
    StandingsGridModel &tableModel() { return m_table; }

private:
    QSqlDatabase m_db;
    int m_matchday = 1;
    int m_ownTeam = 0;
    bool m_changed = false;
    QString m_heading;
    QString m_bye;
    StoredPlansModel m_stored;
    PlanGridModel m_plan;
    ResultsModel m_results;
    StandingsGridModel m_table;
};

} // namespace vm::season
