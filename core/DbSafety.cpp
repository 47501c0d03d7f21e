/*
 * Judges what a database file is and what it holds, and uses that to protect copies and to bring
 * back a lost register. inspect() sorts a file into one DbState; holdings() counts its rows, and
 * keepBetterCopy() compares those counts before a copy is replaced. At start findRecoverable()
 * picks a copy, and putBack() puts it in place and checks it there. Backup targets are remembered
 * in a small note file, filled by noteBackupTarget() and cleared by forgetBackupTarget() or, after
 * a killed backup, by removeLeftoverFiles().
 */
#include "core/DbSafety.h"

#include "core/Sql.h"
#include "core/TDM.h"
#include "platform/FileReplace.h"
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace vm::dbsafety {

namespace {

QString mainName() { return QStringLiteral("Velmora.mad"); }

// Schema skips the search for damage, Quick accepts an earlier good result for the same file, Full
// searches every time.
enum class Depth { Schema, Quick, Full };

// The result starts as Unreadable and is replaced only once the schema has been read, so a failed
// open, found damage and a file that is no database all end there without a branch of their own.
DbCheck inspect(const QString &file, Depth depth)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        return {DbState::Missing, QStringLiteral("Die Datenbank ist nicht vorhanden.")};
    if (fi.size() == 0)
        return {DbState::Empty, QStringLiteral("Die Datenbank ist leer.")};

    static int serial = 0;
    // Qt keeps connections by name, and adding a name again would replace the existing connection.
    // The counter gives every call its own: vm_dbcheck_1, vm_dbcheck_2.
    const QString name = QStringLiteral("vm_dbcheck_%1").arg(++serial);
    DbCheck result{DbState::Unreadable, unreadableReason()};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            registerGermanCollation(db); // old name indexes are ordered by it
            // The same unchanged file is checked once per process (sql::knownIntact).
            const bool full = depth == Depth::Full;
            const bool intact = depth == Depth::Schema || (!full && sql::knownIntact(file))
                || sql::damageCheckPasses(db, full);
            if (intact) {
                // A schema look has not searched for damage. Noting it as intact would let a later
                // quick check pass without reading the file.
                if (depth != Depth::Schema)
                    sql::noteIntact(file);
                QStringList tables;
                QSqlQuery t(db);
                // Reading the schema fails on a file that is no database.
                bool schemaRead = t.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
                if (schemaRead)
                    while (t.next())
                        tables << t.value(0).toString().toLower();
                // next() returns false at the end of the rows and on an error alike. Asking for
                // the error keeps a table list cut short by a read failure from being judged
                // Foreign; it stays Unreadable.
                schemaRead = schemaRead && !t.lastError().isValid();
                t.finish();
                bool complete = true;
                // Compared in lower case because SQLite table names ignore case: "SPIELER" counts
                // as "Spieler".
                for (const QString &needed : registerTables())
                    complete = complete && tables.contains(needed.toLower());
                if (schemaRead && !complete) {
                    result = {DbState::Foreign, QStringLiteral("Die Datenbank enthält die Tabellen des Registers nicht.")};
                } else if (schemaRead) {
                    QSqlQuery c(db);
                    // EXISTS stops at the first row: no count over every player.
                    const bool empty = c.exec(QStringLiteral(
                                           "SELECT EXISTS (SELECT 1 FROM Spieler) OR EXISTS (SELECT 1 FROM Lizenz "
                                           "WHERE TRIM(COALESCE(Verein, '')) <> '')"))
                        && c.next() && c.value(0).toLongLong() == 0;
                    // No player and a Lizenz row whose Verein is only blanks give 0, an empty
                    // register; a single player gives 1 and Good. A query that fails leaves
                    // `empty` false, so the file is not called empty without proof.
                    result = empty ? DbCheck{DbState::EmptyRegister, QStringLiteral("Das Register ist leer.")}
                                   : DbCheck{DbState::Good, QString()};
                }
            }
        }
        db.close();
    }
    // Must stay outside the block above: the database handle and its queries have to be gone
    // first, or Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString noteName() { return QStringLiteral(".vm-sicherungsziele"); }

// The note holds one folder per line in UTF-8. Blank lines and repeats are dropped, and a missing
// note reads as an empty list.
QStringList notedTargets(const QString &dataFolder)
{
    QFile f(QDir(dataFolder).filePath(noteName()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList folders;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !folders.contains(QString::fromUtf8(line.trimmed())))
            folders << QString::fromUtf8(line.trimmed());
    return folders;
}

void writeNote(const QString &dataFolder, const QStringList &folders)
{
    const QString note = QDir(dataFolder).filePath(noteName());
    if (folders.isEmpty()) {
        QFile::remove(note);
        return;
    }
    writeFileWhole(note, folders.join(QLatin1Char('\n')).toUtf8() + '\n');
}

// Looks at this folder alone, not below it, and includes hidden names because most leftovers begin
// with a dot. A pattern matches anywhere in a name, so it has to be anchored with ^ and $ to spare
// longer names.
void removeMatching(const QString &folder, const QRegularExpression &pattern)
{
    const QDir dir(folder);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (pattern.match(f).hasMatch())
            QFile::remove(dir.filePath(f));
}

QString when(const QDateTime &t)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(t, QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'"));
}

} // namespace

const QStringList &registerTables()
{
    static const QStringList tables = {QStringLiteral("Lizenz"), QStringLiteral("Spieler")};
    return tables;
}

DbCheck checkDatabase(const QString &file, bool full) { return inspect(file, full ? Depth::Full : Depth::Quick); }

DbCheck checkSchema(const QString &file) { return inspect(file, Depth::Schema); }

void settleJournal(QSqlDatabase db)
{
    if (!db.isOpen() || !QFileInfo::exists(db.databaseName() + QStringLiteral("-journal")))
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return; // another program is writing: its journal is live
    // Writing user_version back with the value just read changes nothing in meaning but makes this
    // a real write transaction, whose COMMIT lets SQLite deal with the journal.
    QSqlQuery version(db);
    const bool written = version.exec(QStringLiteral("PRAGMA user_version")) && version.next()
        && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version.value(0).toLongLong()));
    // Ends the reading statement so that it holds no lock beyond the COMMIT.
    version.finish();
    // Whichever step failed, the rollback keeps the caller's connection from being left inside an
    // open transaction: `db` is a handle to that same connection, not a second one.
    if (!written || !q.exec(QStringLiteral("COMMIT")))
        q.exec(QStringLiteral("ROLLBACK"));
}

// Opening read-only is enough for fsync() and is the one way to open a folder, so the same call
// serves files and folders.
bool syncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

Status durableCopy(const QString &from, const QString &to) { return copyFileWhole(from, to); }

std::optional<Holdings> holdings(const QString &file, bool checked)
{
    if (checked && !checkDatabase(file, false).isProgramDatabase())
        return std::nullopt;
    static int serial = 0;
    const QString name = QStringLiteral("vm_holdings_%1").arg(++serial);
    std::optional<Holdings> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, so counting neither changes the file nor creates a missing one; a missing
        // file fails to open and the result stays empty.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QStringList tables;
            QSqlQuery t(db);
            if (t.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
                while (t.next())
                    tables << t.value(0).toString();
            // Older registers lack some tables: they hold none of those rows.
            auto count = [&](const char *table) -> qint64 {
                if (!tables.contains(QString::fromLatin1(table).toLower()))
                    return 0;
                QSqlQuery q(db);
                return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) && q.next()
                    ? q.value(0).toLongLong()
                    : 0;
            };
            // Unchecked, a file without the register's tables is none of this program's.
            bool complete = true;
            for (const QString &needed : registerTables())
                complete = complete && tables.contains(needed.toLower());
            if (checked || complete)
                result = Holdings{count("Spieler"), count("Adressen"), count("Schiri"), count("PlanID")};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// One smaller count is enough. 120 players and 80 addresses hold less than 100 players and 90
// addresses, because 80 < 90; the other way round is true as well, so this is no ordering and
// !holdsLess(a, b) does not follow from holdsLess(b, a).
bool holdsLess(const Holdings &candidate, const Holdings &kept)
{
    return candidate.players < kept.players || candidate.addresses < kept.addresses
        || candidate.referees < kept.referees || candidate.plans < kept.plans;
}

bool mayReplaceCopy(const QString &from, const QString &to, bool checked)
{
    if (!QFileInfo::exists(to))
        return true;
    const auto old = holdings(to, checked);
    // Nothing usable would be lost. In the opposite case, a usable old copy and an unusable
    // `from`, the last line answers no. Equal counts allow the replacement.
    if (!old)
        return true;
    const auto incoming = holdings(from, checked);
    return incoming && !holdsLess(*incoming, *old);
}

// With 90 players in `from`, 100 in `copy` and 95 under `keptName`, the other counts being equal,
// `copy` moves over the kept file. With 120 kept, nothing moves. Success means the caller may go
// on to replace `copy`; after a move there is no file at that name.
Status keepBetterCopy(const QString &from, const QString &copy, const QString &keptName, bool checked)
{
    if (mayReplaceCopy(from, copy, checked))
        return Status::success();
    const QString kept = QFileInfo(copy).absolutePath() + QLatin1Char('/') + keptName;
    if (!mayReplaceCopy(copy, kept, checked))
        return Status::success(); // what is kept there already holds more
    if (!replaceFile(copy, kept))
        return Status::failure(QStringLiteral("Die bisherige Kopie \"%1\" kann nicht als \"%2\" aufbewahrt werden.")
                                   .arg(QDir::toNativeSeparators(copy), keptName));
    syncPath(QFileInfo(copy).absolutePath());
    return Status::success();
}

void noteBackupTarget(const QString &dataFolder, const QString &targetFolder)
{
    QStringList folders = notedTargets(dataFolder);
    // The absolute, cleaned path makes different spellings of a folder equal: "/media/stick/" and
    // "/media/./stick" both become "/media/stick". forgetBackupTarget() has to build it the same
    // way, or it would not find the entry.
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    if (!folders.contains(target))
        writeNote(dataFolder, folders << target);
}

void forgetBackupTarget(const QString &dataFolder, const QString &targetFolder)
{
    QStringList folders = notedTargets(dataFolder);
    if (folders.removeAll(QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath())) > 0)
        writeNote(dataFolder, folders);
}

// Must not run while a backup is being written: the unfinished archive would match the pattern
// below, and a noted folder that is present is swept and dropped from the note.
void removeLeftoverFiles(const Folders &folders, const QStringList &targetFolders)
{
    // The repair's new database and its journal (the journal is that file's
    // alone and worthless once the file goes), the second name of the previous
    // database, copies of earlier versions.
    static const QRegularExpression dataFiles(
        QStringLiteral("^\\.(Velmora\\.mad\\.[A-Za-z0-9]{6}(-journal)?|Velmora\\.mad\\.part|\\.?VELMORA\\.bak\\.neu(\\.part)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    // The leading dot in the pattern is what spares the live files: ".Velmora.mad.a1B2c3-journal"
    // goes, "Velmora.mad" and "Velmora.mad-journal" stay.
    removeMatching(folders.data, dataFiles);
    // The safety copy written through a temporary file by earlier versions.
    static const QRegularExpression scratchFiles(QStringLiteral("^VELMORA\\.mad\\.[A-Za-z0-9]{6}$"));
    removeMatching(folders.scratch, scratchFiles);
    for (const QString &folder : {folders.program, folders.importExport, folders.archive, folders.reports, folders.temp,
                                  folders.backup, folders.data, folders.scratch})
        removeUnfinishedWrites(folder);

    // Archives that were being written or checked.
    static const QRegularExpression archives(
        QStringLiteral("^\\.+\\d{4}-\\d{2}-\\d{2}-VELMORA\\.max\\.neu(\\.[A-Za-z0-9]{6})?$"));
    QStringList stillNoted;
    QStringList targets = targetFolders;
    targets << folders.backup;
    for (const QString &noted : notedTargets(folders.data)) {
        // A stick that is not plugged in is looked at next time.
        if (QFileInfo(noted).isDir())
            targets << noted;
        else
            stillNoted << noted;
    }
    for (const QString &folder : std::as_const(targets)) {
        // An empty path would make QDir use the current working directory and sweep that.
        if (folder.isEmpty())
            continue;
        removeMatching(folder, archives);
        removeUnfinishedWrites(folder);
    }
    if (stillNoted != notedTargets(folders.data))
        writeNote(folders.data, stillNoted);
}

std::optional<Recoverable> findRecoverable(const Folders &folders)
{
    const QString db = folders.data + mainName();
    const QFileInfo current(db);
    // Any file with content ends the search here, even a damaged one; only a missing or 0-byte
    // database is this function's case.
    if (current.isFile() && current.size() > 0)
        return std::nullopt;

    QList<Recoverable> candidates;
    // Runs the full damage check on each candidate, since checkDatabase() defaults to it. A
    // register without players or club name is accepted too.
    auto consider = [&](const QString &file, bool leftover) {
        const QFileInfo fi(file);
        if (!fi.isFile() || !checkDatabase(file).isProgramDatabase())
            return;
        candidates << Recoverable{file, leftover, fi.lastModified(), fi.size(), QString()};
    };
    consider(folders.data + previousName(), false);
    // A restore that did not finish leaves its checked database in its staging folder.
    const QDir data(folders.data);
    const QStringList staging = data.entryList({restoreStagingPrefix() + QLatin1Char('*'), QStringLiteral(".vm-sicherung-*")},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // The unpacked database lies one level down, in the subfolder "x" of the staging folder. Its
    // name is compared without regard to case.
    for (const QString &dir : staging) {
        const QDir inner(data.filePath(dir) + QStringLiteral("/x"));
        for (const QString &f : inner.entryList(QDir::Files | QDir::Hidden)) {
            if (f.compare(stagedName(), Qt::CaseInsensitive) == 0)
                consider(inner.filePath(f), true);
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // Only a strictly newer file takes over, so on equal times the one considered first wins,
    // which is VELMORA.bak if it passed the check.
    Recoverable best = candidates.first();
    for (const Recoverable &c : std::as_const(candidates))
        if (c.modified > best.modified)
            best = c;

    const QString what = current.exists() ? QStringLiteral("Die Datenbank \"Velmora.mad\" im Datenordner ist leer.")
                                          : QStringLiteral("Die Datenbank \"Velmora.mad\" fehlt im Datenordner.");
    // Both texts take the same arguments in the same order, the date as %1 and the size as %2,
    // because they are filled in together below.
    const QString copy = best.restoreLeftover
        ? QStringLiteral("Eine Datenwiederherstellung wurde nicht abgeschlossen. Die dabei entpackte und geprüfte "
                         "Datenbank vom %1 (%2 Bytes) ist noch vorhanden.")
        : QStringLiteral("Die vorherige Datenbank \"VELMORA.bak\" vom %1 (%2 Bytes) ist noch vorhanden.");
    best.question = what + QStringLiteral("\n\n") + copy.arg(when(best.modified)).arg(best.size)
        + QStringLiteral("\n\nSoll sie wieder als Datenbank eingesetzt werden?\n\n"
                         "Bei \"Nein\" wird ein leeres Register angelegt; die Kopie bleibt erhalten.");
    return best;
}

Status putBack(const Recoverable &found, const Folders &folders)
{
    const QString db = folders.data + mainName();
    const QString failed = QStringLiteral("Die Datenbank konnte nicht wieder eingesetzt werden.");
    if (found.restoreLeftover) {
        // The staging folder lies in the data folder: one rename puts the file in place.
        syncPath(found.file);
        // The contents were flushed just before, so that after a crash the new name does not stand
        // for data that never reached the disk.
        if (!replaceFile(found.file, db))
            return Status::failure(failed);
        // The file's folder is "x", so one step up is the staging folder itself. Removing it has
        // to wait until the database has been moved out.
        QDir staging = QFileInfo(found.file).absoluteDir();
        if (staging.cdUp())
            staging.removeRecursively();
    } else if (Status s = durableCopy(found.file, db); !s) {
        return Status::failure(failed);
    }
    syncPath(folders.data);
    // Checked in full again at its final place, so success speaks for the file that will be opened
    // and not only for the copy it came from.
    const DbCheck placed = checkDatabase(db);
    if (!placed.isProgramDatabase())
        return Status::failure(failed + QLatin1Char(' ') + placed.reason);
    return Status::success();
}

} // namespace vm::dbsafety
