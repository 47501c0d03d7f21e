#pragma once
// Sheets on the association's server: the upload of a stored sheet file with
// its index line, and the reading of the season's index archive "s.MELD" and
// of a stored sheet's players. Remote names are relative to the base folder.
//
//   Meldebogen/<season folder>/<stem>.vxb   the sheet file
//   Daten/<stem>.MBG                        its index line
//   Meldebogen/<season folder>/s.MELD       cabinet with "Temp.XXX", the index
//                                           lines of the season (made by the
//                                           association's side)
#include "core/ServerExchange.h"
#include "platform/Question.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace vm::sheets {

inline const QString kUploadCaption = QStringLiteral("Mannschafts-Meldebogen auf Server speichern");
inline const QString kUploadCheckCaption = QStringLiteral("Mannschaftsmeldebogen auf Server speichern");
inline const QString kUploadConnectionCaption = QStringLiteral("Meldebogen auf Server speichern");
inline const QString kListCaption = QStringLiteral("auf Server gespeicherte Mannschaftsmeldebögen ");
inline const QString kListLoadCaption = QStringLiteral("Informationen von Server laden");
inline const QString kSheetLoadCaption = QStringLiteral("Mannschaftsmeldebögen von Server laden");
inline const QString kIndexArchiveName = QStringLiteral("s.MELD");
inline const QString kIndexEntryName = QStringLiteral("Temp.XXX");
inline const QString kServerReport = QStringLiteral("VMX_MeldSvr.fr3");
constexpr int kServerListHelpTopic = 9;

// ---- names

// The season text with every "/" replaced by "-".
QString seasonFolder(const QString &season);
// "<club number>-<league>-<age class>-<team>", positions counted from 0.
QString sheetStem(const QString &clubNumber, int leagueIndex, int ageClassIndex, int teamIndex);

// ---- the index line

struct IndexLine {
    enum Field {
        Kind = 0,      // "Halle" / "Feld"
        Season = 1,
        ClubName = 2,
        League = 3,
        AgeClass = 4,
        Team = 5,
        Players = 6,   // number of player rows
        Date = 7,      // "dd.mm.yyyy"
        FileName = 8,  // stem + ".vxb"
        ClubNumber = 9,
        FieldCount = 10
    };
    QStringList fields = QStringList(FieldCount);

    QString field(int f) const { return fields.value(f); }
    bool operator==(const IndexLine &o) const { return fields == o.fields; }
};

// Field 6: the number of player rows, "0" when the first row has no pass number.
QString playerCountField(const QStringList &passNumbers);
// One line of ten ";"-separated fields, Windows-1252, ended by CR LF. A ";"
// or a line break inside a field would break the line apart; they become a
// blank.
QByteArray indexLineBytes(const IndexLine &line);
// Lines of an index text (Windows-1252, CR LF or LF). Blank lines are
// passed over; a line without exactly ten fields (a ";" inside a value shifts
// the columns) is skipped and counted in `skipped`.
QVector<IndexLine> parseIndexLines(const QByteArray &bytes, int *skipped = nullptr);
// The note under the list for skipped lines; empty for none.
QString skippedIndexLinesNote(int skipped);

// ---- upload

struct UploadRequest {
    QString sheetFile;        // the stored sheet (CurrentSheetFile)
    QString tempFolder;
    QString clubNumberField;  // as shown in the sheet's club number field
    int leagueIndex = -1, ageClassIndex = -1, teamIndex = -1;
    bool indoor = true;
    QString season, clubName, league, ageClass, team;
    QStringList passNumbers;  // counted by planUpload; uploadSheet takes them from sheetFile
    QString clubNumber;       // of the club record
    QDate today;
    QSqlDatabase db;          // a successful upload is remembered here (MeldebogenServer); invalid: not
};

// What the upload does on the server; the default runs ServerConnect, the
// session's folder creation and ServerUpload.
struct UploadServer {
    std::function<bool()> connect;
    std::function<void(const QString &remoteFolder)> makeFolder;   // errors ignored
    std::function<void()> disconnect;
    std::function<bool(const QString &local, const QString &remote)> put;
    std::function<void(int ms)> wait;
    static UploadServer session();
};

struct UploadPlan {
    QString stem;
    QString remoteFolder;   // "Meldebogen/<season folder>"
    QString remoteSheet;    // remoteFolder + "/" + stem + ".vxb"
    QString remoteIndex;    // "Daten/" + stem + ".MBG"
    IndexLine line;
};
UploadPlan planUpload(const UploadRequest &request);
// The values of the index line before anything is written: none may hold a
// ";" or a line break (the server's list would split it elsewhere), and the
// league, age class and team must be in their lists. The failure names the
// value and ends with the NICHT sentence.
Status checkIndexValues(const UploadRequest &request);

// Steps 5 to 9: folder, the temp copies, the two puts. The notice is the
// success message only when both puts succeeded.
Notice uploadSheet(const UploadRequest &request, const UploadServer &server = UploadServer::session());

// The messages before the transfer.
Notice notStoredNotice();        // "... NICHT auf den Server gespeichert !"
Notice noConnectionNotice();
Question saveFirstQuestion();
// Every missing entry of league, age class and team (all three are checked).
QStringList missingEntryMessages(const QString &league, const QString &ageClass, const QString &team);

// ---- the list of stored sheets

struct ServerSeason {
    QString kind;    // "Feld" / "Halle"
    QString season;  // "2014" / "2014/2015"
    QString text() const { return kind + QLatin1Char(' ') + season; }
};
// From next year down to 2010: ("Feld", N), ("Halle", N/N+1).
QVector<ServerSeason> serverSeasonChoices(const QDate &today);
// Index of ("Halle", Y/Y+1) from June on, else of ("Feld", Y).
int preselectedSeason(const QVector<ServerSeason> &choices, const QDate &today);

// Reads "Temp.XXX" out of an "s.MELD" archive (unpacked into `folder`).
Result<QVector<IndexLine>> readIndexArchive(const QString &archivePath, const QString &folder,
                                            int *skipped = nullptr);
// Fetches and reads the season's "s.MELD" into `tempFolder`; a missing archive
// is a failure with the warning text.
Result<QVector<IndexLine>> fetchSeasonIndex(const QString &season, const QString &tempFolder,
                                            const DownloadFn &download = ServerDownload,
                                            int *skipped = nullptr);
// The club's lines, newest upload first (field 7 compared as a date).
QVector<IndexLine> clubSheets(QVector<IndexLine> lines, const QString &clubName);

// The "Spieler" lines of a sheet file as TAB-separated fields.
QVector<QStringList> storedSheetPlayers(const QByteArray &sheetBytes);
// Fetches "Meldebogen/<season folder>/<file name>" and reads its players; a
// missing sheet (or a file name that is not a bare name) is a failure with
// the warning text.
Result<QVector<QStringList>> fetchStoredSheetPlayers(const QString &season, const QString &fileName,
                                                     const QString &tempFolder,
                                                     const DownloadFn &download = ServerDownload);

// Rebuilds scratch table Temp with one row per shown list row.
QString serverListTableSql();
Status fillServerList(QSqlDatabase tempDb, const ServerSeason &season, const QVector<IndexLine> &rows);

} // namespace vm::sheets
