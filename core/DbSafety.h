#pragma once
// Guards around the register database file: what counts as a database of this
// program before it replaces or displaces a copy, durable copies, and putting
// a kept copy back when "Velmora.mad" is gone at start.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vm::dbsafety {

enum class DbState {
    Missing,
    Empty,          // 0 bytes: SQLite would take it as a new, empty database
    Unreadable,     // not a database, or the check found damage
    Foreign,        // a database without the register's tables
    EmptyRegister,  // the register's tables without a club name and without players
    Good,
};

struct DbCheck {
    DbState state = DbState::Missing;
    QString reason;  // German, names no file
    bool isProgramDatabase() const { return state == DbState::Good || state == DbState::EmptyRegister; }
};

// Why a file that is no database, or a damaged one, cannot be used (German, names no file).
inline QString unreadableReason() { return QStringLiteral("Die Datei ist keine lesbare Datenbank oder sie ist beschädigt."); }

// Tables every register of this program holds since its first start.
const QStringList &registerTables();

// Opens the file on a private connection (a hot journal is rolled back as any
// opening would) and runs PRAGMA integrity_check (full) or quick_check.
DbCheck checkDatabase(const QString &file, bool full = true);
// The same judgement from the header and the schema alone, without reading the
// whole file: a start checks the file whole after its first paint.
DbCheck checkSchema(const QString &file);

// A journal whose header was never finished (killed before the transaction
// touched the database) is not replayed and would stay until the next change.
// With the database open and no other writer, one header write lets SQLite
// remove it. Journals are never deleted by hand.
void settleJournal(QSqlDatabase db);

// Copies whole: a hidden file beside `to`, flushed to disk, read back, then renamed over `to`.
Status durableCopy(const QString &from, const QString &to);

// What a register holds, by count; the file's size says nothing (SQLite keeps
// its size when rows are deleted).
struct Holdings {
    qint64 players = 0, addresses = 0, referees = 0, plans = 0;
};
// Empty when the file is not a database of this program.
// `checked` false: only the schema and the counts are read, not the whole file.
std::optional<Holdings> holdings(const QString &file, bool checked = true);
// `candidate` has fewer rows than `kept` in one of the counts.
bool holdsLess(const Holdings &candidate, const Holdings &kept);
// `from` may take the place of the copy `to` without a loss: `to` is missing,
// is no database of this program, or holds nothing that `from` lacks by count.
// `checked` false: both files are judged by their tables and counts alone (the caller checked `from`).
bool mayReplaceCopy(const QString &from, const QString &to, bool checked = true);
// Before `copy` is replaced by `from`: a copy that holds more in some count is
// moved to `keptName` (beside it), unless the one kept there already holds more
// than it. `checked` false: the files are judged by their tables and counts
// alone, without reading each whole for damage.
Status keepBetterCopy(const QString &from, const QString &copy, const QString &keptName, bool checked = true);
// Flushes a file, or a folder's entries after renames, to disk.
bool syncPath(const QString &path);

// The hidden folder a restore unpacks into: data folder + prefix + random letters.
inline QString restoreStagingPrefix() { return QStringLiteral(".vm-wiederherstellung-"); }
// The database name inside a staging folder (and inside the archive).
inline QString stagedName() { return QStringLiteral("VELMORA.mad"); }
inline QString previousName() { return QStringLiteral("VELMORA.bak"); }

// Folders outside the program folder that hold an archive being written: noted in
// the data folder before the archive is begun, so a killed backup's hidden file is
// found even when its folder was never remembered.
void noteBackupTarget(const QString &dataFolder, const QString &targetFolder);
// Once the archive is in place or its hidden file removed.
void forgetBackupTarget(const QString &dataFolder, const QString &targetFolder);
// Files (never folders, never journals of a database in use) that a killed repair,
// copy, write or backup left: the repair's new database with its journal, the
// hidden files of unfinished writes in every folder of the program, hidden
// unfinished archives in `targetFolders` and in the noted ones.
void removeLeftoverFiles(const Folders &folders, const QStringList &targetFolders = {});

// A copy that can take the place of a missing register database.
struct Recoverable {
    QString file;
    bool restoreLeftover = false;  // unpacked by a restore that did not finish
    QDateTime modified;
    qint64 size = 0;
    QString question;              // German; Yes puts it back
};

// When "Velmora.mad" is missing or empty: the newest kept database of this
// program (VELMORA.bak, or one a killed restore had unpacked and checked).
std::optional<Recoverable> findRecoverable(const Folders &folders);
// Puts the copy in place as "Velmora.mad"; VELMORA.bak itself stays.
Status putBack(const Recoverable &found, const Folders &folders);
inline QString recoveryCaption() { return QStringLiteral("Datenbank wiederherstellen"); }

} // namespace vm::dbsafety
