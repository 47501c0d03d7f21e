#pragma once
// Backup and restore of the register database: archive naming, the choice of
// the target folder, backup into a cabinet archive with a read-back check,
// restore with rollback, compaction and repair of the closed database file.
#include "core/AppState.h"
#include "core/DbSafety.h"
#include "platform/Messages.h"
#include "platform/Result.h"
#include "platform/cab/Cab.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vm::backup {

// The database's name inside an archive and beside it (safety copy, previous database).
inline QString entryName() { return QStringLiteral("VELMORA.mad"); }
inline QString previousName() { return dbsafety::previousName(); }

// "yyyy-mm-dd-VELMORA.max"
QString archiveName(const QDate &day);
QString withSeparator(const QString &folder);
// The remembered target when it still exists, else the backup folder; with a separator.
QString initialTarget(const QString &remembered, const QString &backupFolder);
// Both paths on one file system (device of the nearest existing folder).
bool sameFileSystem(const QString &a, const QString &b);
// Restoring is offered only for a ".max" file, in any case.
bool isArchiveName(const QString &path);

// Size of a file, 0 when missing; "<n> Bytes".
qint64 fileSize(const QString &path);
QString bytesText(qint64 bytes);

// Copies `from` to `to` whole (hidden file, read back, then rename), replacing an older copy.
Status copyReplacing(const QString &from, const QString &to);

// Where a better copy goes that a database holding less would have replaced.
inline QString keptSafetyCopyName() { return QStringLiteral("VELMORA-vorher.mad"); }
inline QString keptPreviousName() { return QStringLiteral("VELMORA-vorher.bak"); }
// The safety copy made when the window opens: scratch folder + "VELMORA.mad".
// The old copy stays until the new one is complete and checked; an old copy that
// holds more than the database is kept as keptSafetyCopyName().
Status makeSafetyCopy(const QString &dbFile, const QString &scratchFolder);

// Compacts the closed database file (VACUUM).
Status compact(const QString &dbFile);
// Checks the closed database file; a damaged one is rebuilt from what can
// still be read (tables, rows, indexes, sequences); the result is compact.
Status repair(const QString &dbFile);

// Called between writing the archive and checking it (test seam).
using AfterWrite = std::function<void(const QString &archivePath)>;

// Packs the database as "VELMORA.mad" into targetFolder + archiveName(day),
// reads the archive back (in memory) and compares the database inside with the
// file; only a checked archive takes that name. Result: the archive's path.
Result<QString> writeBackup(const QString &dbFile, const QString &targetFolder, const QDate &day,
                            const cab::Progress &progress = {}, const AfterWrite &afterWrite = {});
// The archive holds one database identical to dbFile; messages name the
// archive as `shownName` when given.
Status verifyBackup(const QString &archivePath, const QString &dbFile, const QString &shownName = {});

// Stores the folder in Lizenz.Datensicherung of the closed database file.
Status storeTargetFolder(const QString &dbFile, const QString &folder);
// Remembers a checked backup in Lizenz.LetzteSicherung / LetzteSicherungDatei of the closed database file.
Status storeLastBackup(const QString &dbFile, const QString &archivePath, const QDateTime &when);

// Lizenz.LetzteSicherung / LetzteSicherungDatei; an invalid time when none.
struct LastBackup {
    QDateTime when;
    QString archive;
};
LastBackup lastBackup(QSqlDatabase db);

// Replaces dbFile with the database of the archive, once it has been checked to
// be a database of this program (integrity, the register's tables). The file
// replaced is kept as "VELMORA.bak"; dbFile is replaced by one rename, so it is
// always the old or the new database; on any failure it is as it was.
Status restore(const QString &archivePath, const QString &dbFile, const cab::Progress &progress = {});

// Removes what a backup, check, restore or repair killed midway left behind:
// staging folders and temporary files in the data and scratch folders, hidden
// unfinished archives in the target folders. Never touches SQLite's journals.
void removeLeftovers(const Folders &folders, const QStringList &targetFolders);

// The maker's support address for mailed backups (vm::supportMailAddress).
QString supportMailAddress();
MailMessage supportMail(const QString &archivePath);

} // namespace vm::backup
