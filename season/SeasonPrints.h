#pragma once
// The prints of a loaded plan (match plan; results and tables) and the
// club's own matches across leagues: scratch tables, report variables,
// headings, the listing and its calendar export.
#include "platform/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vm::season {

class SelectedPlan;

namespace prints {

inline const QString kDefaultHeading1 = QStringLiteral("Ruvel-Spielverband Korbball");

// A report variable: a string value goes to the template as a plain value,
// a number as a number.
using Variable = QPair<QString, QVariant>;
using Variables = QList<Variable>;

// ---- headings of the plan print

struct Headings {
    QString titel1, titel2, titel3;
    QString meldeKennung;
};

// Heading 1: the league's Titel1, else the standard heading, else the fixed
// one; heading 2: Titel2, else "Feldrunde "/"Hallenrunde " + season;
// heading 3: Titel3, else age class + " " + league name.
Result<Headings> loadHeadings(QSqlDatabase db, const SelectedPlan &plan);
// which: 1..3 writes PlanID.Titel<which> of the plan.
Status saveHeading(QSqlDatabase db, int planId, int which, const QString &text);
// Lizenz.StandardTitel of the club record.
Status saveStandardHeading(QSqlDatabase db, const QString &text);

// The last matchday with a recorded result (goals >= 0 or -7), at least 1.
Result<int> maxLoaded(QSqlDatabase db, int planId);

// ---- plan print

// Drops and fills Temp (matches with their matchday data), Temp1 (teams by
// name) and Temp2 (contacts) in the scratch file.
Status fillPlanPrint(QSqlDatabase mainDb, const QString &scratchFile, const SelectedPlan &plan);

struct PlanPrintOptions {
    Headings headings;
    QString markTeam;         // empty: none
    bool byes = true;
    bool large = true;
    QString smsNumber;
};
QString planTemplate(bool large);   // "VMX_Spielplan.fr3" / "VMX_Spielplan1.fr3"
Variables planVariables(const SelectedPlan &plan, const PlanPrintOptions &options);

// ---- results and tables print

// Drops and fills Temp (matches of matchdays from..to, by SpielNrAnzeige)
// and Temp1 (standings of those matchdays by matchday and rank); from > to
// gives empty tables.
Status fillResultsPrint(QSqlDatabase mainDb, const QString &scratchFile, const SelectedPlan &plan, int from, int to);

enum class Output { ResultsAndTables = 0, Results = 1, Tables = 2 };
struct ResultsPrintOptions {
    Output output = Output::ResultsAndTables;
    QString ownTeam;          // empty: none marked
    bool zones = true;
};
inline const QString kResultsTemplate = QStringLiteral("VMX_ErgTab.fr3");
Variables resultsVariables(const SelectedPlan &plan, const ResultsPrintOptions &options);
// Document names, which the export offers as file names:
// "Tabelle Bezirksliga Frauen 11. Spieltag", "Ergebnisse Bezirksliga Frauen 3. bis 5. Spieltag".
QString resultsDocumentName(const SelectedPlan &plan, Output output, int from, int to);
QString planDocumentName(const SelectedPlan &plan);   // "Spielplan Bezirksliga Frauen 2025/2026"

// ---- the club's own matches

enum class Side { All, Home, Away };

// 1 Sep..31 Mar for an indoor season "2016/2017", 1 Apr..31 Aug for "2016".
QPair<QDate, QDate> seasonRange(const QString &season);
// Seasons of the leagues whose PlanTyp is not "F", newest first.
Result<QStringList> clubSeasons(QSqlDatabase db);

struct League {
    int idNr = 0;
    QString name;
    QString ageClass;
};
Result<QList<League>> seasonLeagues(QSqlDatabase db, const QString &season, const QStringList &ageClassNames);

struct ClubListQuery {
    QString ownClub;          // VereinNr
    int league = 0;           // 0: every league
    Side side = Side::All;
    QDate from, to;
};

struct ClubMatch {
    int planId = 0;
    int spielNr = 0;
    QString league;           // "Bezeichnung (age class)"
    QString leagueName;
    QString season;           // Spielzeit of the plan
    QString meldeKennung;     // the association's report code of the plan
    QDate date;
    QString time;
    int matchday = 0;
    QString home, away;
    QString result;
    int goals1 = -1, goals2 = -1;
    QString venue;            // Termine.Platz; field plans name only the town (Ort)
};

struct ClubListing {
    QList<ClubMatch> matches;
    bool rangeCorrected = false;   // the end lay before the start
    QDate to;                      // the end date used
};

// When the end lies before the start, the end becomes start + 28 days and
// that range is listed.
Result<ClubListing> listClubMatches(QSqlDatabase db, const ClubListQuery &query, const QStringList &ageClassNames);

// Drops and fills Temp of the scratch database with the listed matches.
Status fillClubPrint(QSqlDatabase scratchDb, const QList<ClubMatch> &matches);
QString clubTemplate(bool withVenue);   // "VMX_SPVQ.fr3" / "VMX_SPV.fr3"
// "Spielzeit 2014, alle Staffeln, alle Spiele vom 01.04.2014 bis 31.08.2014."
QString clubRemark(const QString &season, const QString &leagueName, Side side, const QDate &from, const QDate &to);

// The matches as an iCalendar file (RFC 5545: CRLF, folded lines, escaped texts).
// The UID comes from what names the match for the association (season, report
// code or league, match number) and the club number, so a re-imported plan
// keeps it; stamp gives LAST-MODIFIED and a SEQUENCE that grows with it.
QByteArray clubCalendar(const QList<ClubMatch> &matches, const QString &clubName, const QString &clubNumber,
                        const QDateTime &stamp);
// "2014-KRNO-7-60001@velmora.invalid"
QString clubCalendarUid(const ClubMatch &match, const QString &clubNumber);

} // namespace prints
} // namespace vm::season
