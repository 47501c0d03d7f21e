#pragma once
// Rules of the sheet editor that need no window: the checks before a save,
// the proposed file name, the date summary, the season lists, the lines the
// register fills in, the address panel's sources and the refresh of player
// permissions. They return texts and outcomes; the editor shows them.
#include "core/AppState.h"
#include "platform/Question.h"
#include "platform/Result.h"
#include "sheets/Sheet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>
#include <functional>
#include <optional>

namespace vm::sheets {

inline const QString kEditorCaption = QStringLiteral("Mannschafts- Meldebogen");
inline const QString kSaveCaption = QStringLiteral("Mannschaftsmeldebogen speichern");
inline const QString kSavedCaption = QStringLiteral("Meldebogen speichern");
inline const QString kSavedText = QStringLiteral("Der Mannschafts-Meldebogen wurde gespeichert !");
inline const QString kTempSheetName = QStringLiteral("Temp.vxb");
inline const QString kSheetFilter = QStringLiteral("Meldebogen (*.vxb)|*.vxb");
constexpr int kEditorHelpTopic = 9;

// ---- saving

// The first field a save is missing, in the order league, age class, team.
struct SaveProblem {
    enum Field { League, AgeClass, Team } field;
    QString message;
};
std::optional<SaveProblem> checkBeforeSave(const QString &league, const QString &ageClass, const QString &team);

// Asked when no referee name is filled (OK saves, Cancel goes back to the sheet).
bool needsRefereeQuestion(const QStringList &refereeNames);
Question noRefereeQuestion();
// After a save of a sheet without players.
Question addPlayersQuestion();
// Before leaving a sheet that is not saved: Ja saves, Nein discards, Abbrechen
// (and Esc) goes back to the sheet with its input.
Question unsavedQuestion();
// Referee fields (0 to 2) with a name that names no referee of the register:
// they have no referee number and are not stored. OK saves without them.
Question unstoredRefereesQuestion(const QVector<QPair<int, QString>> &fields);

// The first free name folder + CleanFileName(club) + " - " + n + ".vxb", n from 1;
// an open sheet's own file replaces it. `exists` is asked for the cleaned path.
QString proposedSheetName(const QString &folder, const QString &clubName, const QString &currentSheetFile,
                          const std::function<bool(const QString &)> &exists);
// The path with CleanFileName applied to its file name (the folders stay).
QString cleanedSheetPath(const QString &path);
// The window caption with a sheet file, or without one.
QString editorCaption(const QString &sheetFile);

// ---- dates

// "Sa., 14.01.2012": German weekday abbreviation whatever the machine's locale.
QString summaryDate(const QDate &date);
// The dates ("dd.mm.yyyy") as one summary; invalid entries are skipped.
QString dateSummary(const QStringList &dates, const QString &separator);
inline const QString kSummaryAdded = QStringLiteral(",   ");   // on adding and writing
inline const QString kSummaryDeleted = QStringLiteral(", ");   // after deleting
// "12. März 2012": place and date with the German month name.
QString longGermanDate(const QDate &date);

// ---- seasons

// December to March: outdoor ("Feld"); April to November: indoor ("Halle").
bool startsIndoor(const QDate &today);
struct SeasonChoice {
    QStringList items;
    int selected = 0;
};
// Indoor: Y-1/Y, Y/Y+1, Y+1/Y+2 with Y/Y+1 chosen; outdoor: Y-1, Y, Y+1 with Y
// chosen before October, else Y+1.
SeasonChoice seasonChoice(bool indoor, const QDate &today);
// The calendar's first month for a season: October (indoor) or April (outdoor)
// of the season's first year; invalid for an unreadable season.
QDate calendarMonth(const QString &season, bool indoor);

// ---- lines from the register

// Contact, street and postcode/town of the club record.
QString clubAddressLine(const ClubIdentity &club);

struct RegisterLines {
    QString clubPhone;                       // Lizenz.TelefonP
    PersonLine clubAddress;                  // line 7 with the club page's fields
    PersonLine departmentHead;               // line 8
    QString headPrivatePhone, headBusinessPhone, headMail;
    QString grassPitches = QStringLiteral("0"), hardPitches = QStringLiteral("0");
    QString venueLine;                       // for the chosen season kind
    QString venuePhone;
    QStringList venueFields;                 // name, street, postcode, town, telephone
};
// Reads Lizenz, Abteilungsleiter and the first record of Platz.
Result<RegisterLines> registerLines(QSqlDatabase db, const ClubIdentity &club, bool indoor);

// Turns implausible dates of players into no value (before 1900).
Status cleanPlayerDates(QSqlDatabase db);

// ---- the address panel

enum class PanelSource { Addresses, Players, Referees };
// Rows of a source: column 0 the shown name, 1 the address line, 2 the
// telephone, then the source's further fields (addresses and referees).
Result<QVector<QStringList>> panelRows(QSqlDatabase db, PanelSource source);
// The fields a referee line stores after name and number: columns 2 to 15 of
// the referee's row; empty when no row has that number.
QStringList refereeDetails(const QVector<QStringList> &refereeRows, const QString &number);
// The row of the register referee a typed name names, -1 for none: "first name
// surname", "surname first name" or "surname, first name", alone or before the
// address (a dropped line); compared in German (case and umlauts folded).
int refereeRowForName(const QVector<QStringList> &refereeRows, const QString &typed);

// ---- players

// Columns 5 to 10 of every row whose pass number is in the register; other rows
// keep what the sheet holds. The pass number is a bound value.
Status refreshPermissions(QSqlDatabase db, SheetPlayers &players);

// "Der Mannschafts-Meldebogen enthält ..." for the status label.
QString playerStatusText(const SheetPlayers &players);

} // namespace vm::sheets
