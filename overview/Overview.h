#pragma once
// What needs doing, gathered for one day from the register, the saved sheets,
// the stored plans and the backup record: each entry says what it refers to,
// so a window can lead to the place where it is done.
#include "backup/Backup.h"
#include "platform/Result.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vm::overview {

// Limits of the rules, in days.
constexpr int kPermissionDays = 90;   // the register's own pass-state rule
constexpr int kMatchDays = 14;        // today up to and including today + 14
constexpr int kBackupDays = 30;       // a backup older than this gets a note

enum class Kind {
    PermissionEnding,   // ends in less than 90 days
    PermissionEnded,    // ended today or before
    NoPassNumber,
    NoBirthDate,
    NameNotInFiles,     // a letter the association's Windows-1252 files cannot hold
    MatchSoon,
    ResultMissing,
    SheetNotUploaded,
    SheetChanged,       // changed since its last upload
    BackupRecent,
    BackupOld,
    BackupNone,
};

enum class Group { Permissions, PassData, Names, MatchesSoon, ResultsMissing, Sheets, Backup };
constexpr int kGroupCount = 7;
Group groupOf(Kind kind);
// "Spielberechtigungen", ... as the page and the print head the groups.
QString groupTitle(Group group);

// The place that deals with an entry.
struct Target {
    enum Type { Player, SheetFile, Matchday, Backup } type = Backup;
    qint64 playerId = 0;       // Spieler.LfdNr
    QString sheetFile;         // full path
    int planId = 0;
    int matchday = 0;
};

struct Entry {
    Kind kind = Kind::BackupNone;
    QString text;              // one German line
    Target target;
    QDate date;                // the day the entry is about, when it has one

    bool operator==(const Entry &o) const
    {
        return kind == o.kind && text == o.text && target.type == o.target.type
            && target.playerId == o.target.playerId && target.sheetFile == o.target.sheetFile
            && target.planId == o.target.planId && target.matchday == o.target.matchday && date == o.date;
    }
};

struct Sources {
    QDate today;
    QString clubNumber;                // the own club's matches
    QStringList ageClassNames;         // league names in the match lines
    QStringList sheetFolders;          // the import/export folder and its archive
    QStringList sheetSeasons;          // seasons whose sheets count
};

struct Overview {
    QDate today;
    QVector<Entry> entries;            // in group order, each group in its own order
    int count(Group group) const;
    QVector<Entry> of(Group group) const;
};

// The seasons whose sheets count on a day: the program's current season and
// the one a new sheet starts on, each once.
QStringList sheetSeasons(const QDate &today);

// Reads everything; a failing read of the database is the failure.
Result<Overview> gather(QSqlDatabase db, const Sources &sources);

// ---- what is remembered in the club record

// Lizenz.LetzteSicherung / LetzteSicherungDatei, as the backup stores it.
using backup::LastBackup;
using backup::lastBackup;

// "Übersicht beim Start zeigen" (Lizenz.UebersichtStart).
bool showAtStart(QSqlDatabase db);
Status storeShowAtStart(QSqlDatabase db, bool show);

// ---- print

inline const QString kPrintTemplate = QStringLiteral("VMX_Uebersicht.fr3");
inline const QString kPrintTitle = QStringLiteral("Was zu tun ist");
// Lines of the one-page print at most; longer groups end in "... und n weitere".
constexpr int kPrintLines = 42;
// Drops and fills Temp of the scratch database: Gruppe (title with count),
// Nr (group order), Zeile (the entry), one row "nichts zu tun" for an empty group.
Status fillPrint(QSqlDatabase scratchDb, const Overview &overview, int lines = kPrintLines);

} // namespace vm::overview
