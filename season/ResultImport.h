#pragma once
// Results, corrections and changed dates from the association's server: the
// three files of a season, their readers, the comparison with the stored
// matches and the saving of the rows the user marks.
//
//   Abzug/S/S.ABZ     corrections, plain text, one line a team (separator detected)
//   Ergebnisse/S.ERG  results, cabinet archive holding "Temp.XXX" (";")
//   Termine/S.Term    dates, cabinet archive holding "Temp.XXX" (";")
//
// A line that cannot be taken (too few fields, a number that is none, a date
// that is none, a report code of no stored plan) is skipped and counted; the
// count comes back as a note for the window.
#include "core/ServerExchange.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm::season {

// "Ergebnisse einlesen 40%": the text the window shows in its progress label.
using ProgressText = std::function<void(const QString &text)>;

// ---- skipped lines
struct SkippedLines {
    int tooFewFields = 0;
    int notANumber = 0;    // a number or date field that holds none
    int unknownPlan = 0;   // report code of no stored plan; not part of the note
    // Lines of stored plans that could not be read.
    int total() const { return tooFewFields + notANumber; }
    // Empty when nothing was skipped; else a German sentence naming the counts.
    // A season file holds every group of the association, so lines of groups
    // not stored here are the rule and never named.
    QString note() const;
    SkippedLines &operator+=(const SkippedLines &o);
};

// ---- the lines of the files
struct CorrectionLine {
    QString meldeKennung;
    int staffNr = 0;
    int abzug = 0, korrTore = 0, korrGegen = 0;
};

struct ServerResultLine {
    QString meldeKennung;
    int spielNr = 0;
    bool hasResult = false;   // home goals not "-1"
    int home = 0, away = 0;
    bool checked = false;     // field 4 is "1"
    QDate date;
    QString group, homeTeam, awayTeam;
};

struct ServerFixtureLine {
    QString meldeKennung;
    int spielNr = 0;
    QString group, homeTeam, awayTeam;
    QDate date;
    QString time;             // as the file has it, trimmed
};

template <typename T> struct ParsedLines {
    QList<T> lines;
    SkippedLines skipped;
};

// The separator of a corrections text: the first of ";", TAB, ",", "|" that
// splits its first non-empty line into at least five fields; ";" otherwise.
QChar detectSeparator(const QString &text);

// Readers of the file contents (Windows-1252). Empty lines and results lines
// whose first field is empty are passed over without counting. With `stored`,
// a line whose report code it refuses is passed over unread and uncounted.
using StoredCode = std::function<bool(const QString &meldeKennung)>;
ParsedLines<CorrectionLine> parseCorrections(const QByteArray &bytes, const StoredCode &stored = {});
ParsedLines<ServerResultLine> parseResults(const QByteArray &bytes, const StoredCode &stored = {});
ParsedLines<ServerFixtureLine> parseFixtures(const QByteArray &bytes, const StoredCode &stored = {});

// ---- file season and remote names
// "2014/2015" -> "2014-2015".
QString fileSeason(const QString &season);
QString correctionsRemote(const QString &fileSeason);   // "Abzug/S/S.ABZ"
QString resultsRemote(const QString &fileSeason);       // "Ergebnisse/S.ERG"
QString fixturesRemote(const QString &fileSeason);      // "Termine/S.Term"

// The season box: every distinct Spielzeit of the stored plans, newest first.
struct SeasonEntry {
    QString ort;      // "Halle" or "Feld"
    QString season;
};
QList<SeasonEntry> listPlanSeasons(QSqlDatabase db);
// First day of "Anzeige ab": 01.10. of the first year for a hall season,
// 01.04. of the season's year for a field season.
QDate showFromDate(const SeasonEntry &entry);

// ---- rows of the lists
struct ResultRow {
    QString staffel;
    QDate date;
    int spielNr = 0;
    QString homeTeam, awayTeam;
    QString newHome, newAway;       // empty for "-1"
    QString oldHome, oldAway;       // empty when the stored match has no result
    int planId = 0;
    bool changed = false;
    bool newChecked = false;
    bool oldChecked = false;
};

struct FixtureRow {
    QString staffel;
    int spielNr = 0;
    QString homeTeam, awayTeam;
    QDate newDate;
    QString newTime;
    QString oldDate, oldTime;       // stored DatumAngesetzt ("dd.MM.yyyy") and Zeit
    int planId = 0;
    bool changed = false;
};

// Date shown in the lists and compared as text.
QString dateText(const QDate &date);

struct ResultRead {
    bool correctionsArrived = false;
    QList<int> correctedPlans;      // recomputed after the corrections, ascending
    bool filePresent = false;       // the results archive arrived and unpacked
    QString warning;                // message for the window (missing file, "Fehler")
    QList<ResultRow> rows;
    SkippedLines skipped;
    Status status;                  // a database failure
};

// ReadServerResults after the connection test: corrections (taken over at
// once, each touched plan recomputed), then the results archive into rows.
// The temporary folder is emptied at the end.
// An empty file season fetches nothing and asks for a season.
inline const QString kChooseSeason = QStringLiteral("Bitte wählen Sie zuerst eine Spielzeit aus.");
ResultRead ReadServerResults(QSqlDatabase db, const QString &fileSeason, const DownloadFn &download,
                             const QString &tempFolder, const ProgressText &progress = {});

struct FixtureRead {
    bool filePresent = false;
    QString warning;
    QList<FixtureRow> rows;
    SkippedLines skipped;
    Status status;
};
FixtureRead ReadServerFixtures(QSqlDatabase db, const QString &fileSeason, const DownloadFn &download,
                               const QString &tempFolder, const ProgressText &progress = {});

// Turns server lines into rows. A report code names the plan of the file's
// season; a code stored only in other seasons names the newest such plan.
Result<QList<ResultRow>> resultRows(QSqlDatabase db, const QString &fileSeason, const QList<ServerResultLine> &lines,
                                    SkippedLines *skipped);
Result<QList<FixtureRow>> fixtureRows(QSqlDatabase db, const QString &fileSeason,
                                      const QList<ServerFixtureLine> &lines, SkippedLines *skipped);

// Fill "bisher" from the stored matches, set the changed flag, then sort.
Status compareResults(QSqlDatabase db, QList<ResultRow> &rows, const ProgressText &progress = {});
Status compareFixtures(QSqlDatabase db, QList<FixtureRow> &rows, const ProgressText &progress = {});
void sortResults(QList<ResultRow> &rows);    // date, group, match number
void sortFixtures(QList<FixtureRow> &rows);  // new date, new time

// The rows shown: dated on or after `from` (an invalid date shows all), changed only when asked.
QList<int> filterResults(const QList<ResultRow> &rows, const QDate &from, bool changedOnly);
QList<int> filterFixtures(const QList<FixtureRow> &rows, bool changedOnly);
// "nur geänderte markieren".
QList<int> changedRows(const QList<ResultRow> &rows, const QList<int> &shown);
QList<int> changedRows(const QList<FixtureRow> &rows, const QList<int> &shown);

// Writes the rows, skips rows whose match is gone, then recomputes each
// touched plan once, in ascending order of its number as text. Returns the
// recomputed plans in that order.
Result<QList<int>> saveResults(QSqlDatabase db, const QList<ResultRow> &selected, const ProgressText &progress = {});
// Writes date and time of the rows (and the date of the matchday); no recomputation.
Result<int> saveFixtures(QSqlDatabase db, const QList<FixtureRow> &selected, const ProgressText &progress = {});

// ComputeStandings(plan, 1, highest matchday with a result).
Status recomputePlan(QSqlDatabase db, int planId);

// Messages and captions of the two windows.
inline const char kErgImportCaption[] = "Ergebnisse importieren";
inline const char kTerminImportCaption[] = "Termine importieren";
inline const char kErgSaveCaption[] = "Ergebnisse aktualisieren";
inline const char kTerminSaveCaption[] = "Termine aktualisieren";
inline const char kNothingMarked[] = "Es sind keine Spiele markiert !";
inline const char kResultsSaved[] = "Die Ergebnisse wurden aktualisiert und die Tabellen neu berechnet !";
inline const char kFixturesSaved[] = "Die Termine wurden aktualisiert !";
inline const char kNoFixturesFile[] = "Auf dem Server sind keine Termine gespeichert !";
QString noResultsFileMessage(const QString &fileSeason);

} // namespace vm::season
