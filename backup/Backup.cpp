#include "backup/Backup.h"
#include "core/Schema.h"

#include "core/Global.h"

#include "core/DbSafety.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "platform/FileReplace.h"
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStorageInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace vm::backup {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The likely cause of a failed write, in German (the system's texts are English).
QString diskHint(const QString &folder, qint64 needed)
{
    // Meant for use after a write has failed: the causes are tried in order, the first that fits
    // wins, and the last text is the general advice when none can be shown to apply.
    const QFileInfo fi(folder);
    if (fi.exists() && !fi.isWritable())
        return QStringLiteral("Der Ordner ist schreibgeschützt.");
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("Das Laufwerk ist schreibgeschützt.");
    // Leaves a margin of 1 MiB above the need: for 5,000,000 bytes, 6,048,576 or fewer free bytes
    // count as too little. Callers that don't know the size pass 0, so only a nearly full drive is
    // reported.
    if (storage.isValid() && storage.bytesAvailable() <= needed + (1 << 20))
        return QStringLiteral("Auf dem Laufwerk ist nicht genug Platz frei.");
    return QStringLiteral("Bitte prüfen Sie, ob das Laufwerk bereit ist und genug Platz frei hat.");
}

// A private connection on one database file; a damaged file opens too, so repair can read it.
class FileDb : public sql::Connection {
public:
    // Opens for writing unless readOnly is given. A failed open is not thrown, so callers ask
    // isOpen() before they rely on a query.
    explicit FileDb(const QString &file, bool readOnly = false)
        : sql::Connection(file, sql::Unchecked | (readOnly ? sql::ReadOnly : 0))
    {
    }
    const QString &error() const { return status().error(); }
};

QString quoted(const QString &identifier) { return sql::quoteIdentifier(identifier); }

// Opens read-only and runs the quick check: a file that is not a database fails here.
bool isHealthyDatabase(const QString &file)
{
    FileDb db(file, true);
    if (!db.isOpen())
        return false;
    QSqlQuery q(db.db());
    // A sound file answers with the single row "ok", a damaged one with descriptions of the
    // damage, so the first value decides. The quick check does not compare index contents with the
    // tables, which the integrity_check in repair() does.
    return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == QLatin1String("ok");
}

// Unpacks the archive into a hidden staging folder of the data folder (same file
// system, so the database moves into place by one rename) and finds the database.
struct Unpacked {
    // Owns the staging folder and deletes it with everything inside when destroyed. The database
    // path below points into it, so this object must live until the file has been moved out.
    std::unique_ptr<QTemporaryDir> dir;
    QString database;
};

Result<Unpacked> unpackDatabase(const QString &archivePath, const QString &dataFolder, const cab::Progress &progress)
{
    Unpacked u;
    u.dir = std::make_unique<QTemporaryDir>(withSeparator(dataFolder) + dbsafety::restoreStagingPrefix()
                                            + QStringLiteral("XXXXXX"));
    if (!u.dir->isValid())
        return Result<Unpacked>::failure(
            QStringLiteral("Im Datenordner \"%1\" kann nicht entpackt werden. %2").arg(shown(dataFolder), diskHint(dataFolder, 0)));
    const auto entries = cab::list(archivePath);
    if (!entries.ok())
        return Result<Unpacked>::failure(entries.error());
    QString found;
    qint64 size = 0;
    for (const cab::Entry &e : entries.value()) {
        if (e.name.compare(entryName(), Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return Result<Unpacked>::failure(
                QStringLiteral("Das Archiv \"%1\" enthält die Datenbank \"%2\" mehrfach.")
                    .arg(shown(archivePath), entryName()));
        found = e.name;
        size = e.size;
    }
    if (found.isEmpty())
        return Result<Unpacked>::failure(QStringLiteral("Das Archiv \"%1\" enthält keine Datenbank \"%2\".")
                                             .arg(shown(archivePath), entryName()));
    const QString into = u.dir->filePath(QStringLiteral("x"));
    if (Status s = cab::extractAll(archivePath, into, progress, {cab::kDatabaseBytes}); !s) {
        // libgcab's own texts are English: say it in German, with the likely cause.
        if (s.error().contains(QLatin1String("kann nicht entpackt werden"))
            || s.error().contains(QLatin1String("kann nicht in den Ordner")))
            return Result<Unpacked>::failure(QStringLiteral("Das Archiv \"%1\" kann nicht entpackt werden. %2")
                                                 .arg(shown(archivePath), diskHint(dataFolder, size)));
        return Result<Unpacked>::failure(s.error());
    }
    u.database = into + QLatin1Char('/') + found;
    return u;
}

// What copyRows could take of one table.
struct Copied {
    qint64 rows = 0;
    bool damaged = false; // a part of the table could not be read
};

// The next skip after a read error: doubled, or nothing more once past any
// rowid a damaged page can still hand out (doubling on would overflow).
bool growStep(qint64 &step)
{
    constexpr qint64 kLargestStep = qint64(1) << 40;
    if (step >= kLargestStep)
        return false;
    step = step == 0 ? 1 : step * 2;
    return true;
}

// Copies the readable rows of one table from `src` into the same table of `dst`.
// A read error skips ahead by growing rowid steps until rows can be read again.
Copied copyRows(QSqlDatabase &src, QSqlDatabase &dst, const QString &table, bool withoutRowid)
{
    Copied copied;
    QStringList columns;
    bool rowidIsColumn = false;
    {
        QSqlQuery info(src);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) {
            copied.damaged = true;
            return copied;
        }
        int pkColumns = 0;
        bool integerPk = false;
        while (info.next()) {
            columns << info.value(1).toString();
            if (info.value(5).toInt() > 0) {
                ++pkColumns;
                integerPk = info.value(2).toString().trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        rowidIsColumn = pkColumns == 1 && integerPk;
    }
    if (columns.isEmpty()) {
        copied.damaged = true;
        return copied;
    }
    const bool explicitRowid = !withoutRowid && !rowidIsColumn;

    QStringList quotedColumns;
    for (const QString &c : std::as_const(columns))
        quotedColumns << quoted(c);
    QString insertColumns = quotedColumns.join(QLatin1Char(','));
    QString selectColumns = insertColumns;
    if (explicitRowid) {
        insertColumns.prepend(QStringLiteral("rowid,"));
        selectColumns.prepend(QStringLiteral("rowid,"));
    }
    const int n = int(columns.size()) + (explicitRowid ? 1 : 0);
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(dst);
    insert.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(table), insertColumns, marks.join(QLatin1Char(','))));

    auto copyFrom = [&](QSqlQuery &read) -> bool { // false: stopped at a read error
        while (read.next()) {
            for (int i = 0; i < n; ++i)
                insert.bindValue(i, read.value(i));
            if (insert.exec())
                ++copied.rows;
        }
        return !read.lastError().isValid();
    };

    if (withoutRowid) {
        QSqlQuery read(src);
        read.setForwardOnly(true);
        copied.damaged = !read.exec(QStringLiteral("SELECT %1 FROM %2").arg(selectColumns, quoted(table)))
            || !copyFrom(read);
        return copied;
    }

    // Rows in rowid order; the last rowid copied tells where to go on after damage.
    const QString rowidSelect = QStringLiteral("SELECT rowid AS vm_rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                                    .arg(quotedColumns.join(QLatin1Char(',')), quoted(table));
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 step = 0;
    for (int attempts = 0; attempts < 200; ++attempts) {
        QSqlQuery read(src);
        read.setForwardOnly(true);
        read.prepare(rowidSelect);
        const qint64 from = step == 0 ? last : (last > std::numeric_limits<qint64>::max() - step ? last : last + step);
        read.addBindValue(from);
        if (!read.exec()) {
            copied.damaged = true;
            if (!growStep(step))
                return copied;
            continue;
        }
        bool any = false;
        bool damagedHere = false;
        while (true) {
            if (!read.next()) {
                damagedHere = read.lastError().isValid();
                break;
            }
            any = true;
            last = read.value(0).toLongLong();
            for (int i = 0; i < n; ++i)
                insert.bindValue(i, read.value(explicitRowid ? i : i + 1));
            if (insert.exec())
                ++copied.rows;
        }
        if (!damagedHere)
            return copied; // reached the end of the table
        copied.damaged = true;
        if (any)
            step = 1;
        else if (!growStep(step))
            return copied;
    }
    copied.damaged = true;
    return copied;
}

Status rebuild(const QString &dbFile)
{
    const QString unrepairable =
        QStringLiteral("Die Datenbank \"%1\" ist zu stark beschädigt und kann nicht repariert werden.").arg(shown(dbFile));
    const QFileInfo info(dbFile);
    QString newFile;
    {
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        if (!reserve.open())
            return Status::failure(QStringLiteral("Im Ordner \"%1\" kann keine neue Datenbank angelegt werden.")
                                       .arg(shown(info.absolutePath())));
        newFile = reserve.fileName();
    }
    auto fail = [&](const QString &message) {
        QFile::remove(newFile);
        return Status::failure(message);
    };

    {
        FileDb src(dbFile, true);
        FileDb dst(newFile);
        if (!src.isOpen() || !dst.isOpen())
            return fail(unrepairable);
        QSqlDatabase s = src.db();
        QSqlDatabase d = dst.db();

        struct Item { QString type, name, sql; };
        QList<Item> schema;
        {
            QSqlQuery q(s);
            if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid")))
                return fail(unrepairable);
            while (q.next())
                schema << Item{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            if (q.lastError().isValid())
                return fail(unrepairable);
        }
        QSqlQuery pragma(s);
        qint64 userVersion = 0;
        if (pragma.exec(QStringLiteral("PRAGMA user_version")) && pragma.next())
            userVersion = pragma.value(0).toLongLong();

        QSqlQuery w(d);
        w.exec(QStringLiteral("PRAGMA user_version = %1").arg(userVersion)); // a number read back from SQLite
        sql::Transaction tx(d);
        if (!tx)
            return fail(unrepairable);
        bool damaged = false;
        for (const Item &it : std::as_const(schema)) {
            if (it.type != QLatin1String("table") || it.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            if (!w.exec(it.sql))
                continue;
            const bool withoutRowid = it.sql.simplified().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
            const Copied copied = copyRows(s, d, it.name, withoutRowid);
            damaged = damaged || copied.damaged;
            // A register table of which nothing could be read is no repair but a loss.
            if (copied.damaged && copied.rows == 0
                && dbsafety::registerTables().contains(it.name, Qt::CaseInsensitive))
                return fail(unrepairable);
        }
        if (damaged) {
            // Nothing of the register survived: keep the damaged file for the support desk instead.
            QSqlQuery left(d);
            if (!left.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Spieler) + (SELECT COUNT(*) FROM Lizenz)"))
                || !left.next() || left.value(0).toLongLong() == 0)
                return fail(unrepairable);
        }
        // Keep the AUTOINCREMENT counters, so numbers of deleted rows are not handed out again.
        QSqlQuery seq(s);
        if (seq.exec(QStringLiteral("SELECT name, seq FROM sqlite_sequence"))) {
            QSqlQuery put(d);
            put.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?"));
            QSqlQuery add(d);
            add.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? "
                                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"));
            while (seq.next()) {
                put.addBindValue(seq.value(1));
                put.addBindValue(seq.value(0));
                put.exec();
                add.addBindValue(seq.value(0));
                add.addBindValue(seq.value(1));
                add.addBindValue(seq.value(0));
                add.exec();
            }
        }
        // Indexes, views and triggers after the rows; one that no longer fits the rows is dropped.
        for (const Item &it : std::as_const(schema)) {
            if (it.type != QLatin1String("table"))
                w.exec(it.sql);
        }
        if (Status c = tx.commit(); !c)
            return fail(QStringLiteral("Die reparierte Datenbank kann nicht gespeichert werden: %1").arg(c.error()));
    }
    if (!isHealthyDatabase(newFile))
        return fail(unrepairable);
    if (!replaceFile(newFile, dbFile))
        return fail(QStringLiteral("Die Datenbank \"%1\" kann nicht ersetzt werden. %2")
                        .arg(shown(dbFile), diskHint(info.absolutePath(), 0)));
    return Status::success();
}

Status needExisting(const QString &dbFile)
{
    if (!QFileInfo(dbFile).isFile())
        return Status::failure(QStringLiteral("Die Datenbank \"%1\" ist nicht vorhanden.").arg(shown(dbFile)));
    return Status::success();
}

} // namespace

QString archiveName(const QDate &day)
{
    // Year first with fixed widths, so archives sort by day in a file list; a second backup on the
    // same day gets the same name and replaces the first.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-VELMORA.max");
}

QString withSeparator(const QString &folder)
{
    // An empty folder stays empty, since adding the separator would turn it into the root folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString initialTarget(const QString &remembered, const QString &backupFolder)
{
    // The remembered folder counts only while it exists, for example not when its drive is
    // missing; then the standard backup folder is proposed.
    if (!remembered.trimmed().isEmpty() && QFileInfo(remembered).isDir())
        return withSeparator(QDir::fromNativeSeparators(remembered));
    return withSeparator(backupFolder);
}

bool sameFileSystem(const QString &a, const QString &b)
{
    // A folder that does not exist yet lies on the file system of its nearest existing parent.
    auto device = [](const QString &path, dev_t *dev) {
        QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        struct stat st {};
        // Climbs one folder at a time until something exists. The root is its own parent, so
        // reaching it without success ends the loop and the answer is false.
        while (::stat(QFile::encodeName(p).constData(), &st) != 0) {
            const QString parent = QFileInfo(p).path();
            if (parent == p)
                return false;
            p = parent;
        }
        *dev = st.st_dev;
        return true;
    };
    dev_t da = 0;
    dev_t db = 0;
    return device(a, &da) && device(b, &db) && da == db;
}

bool isArchiveName(const QString &path)
{
    // The ending may be in either case, but a name must stand before it: "a.MAX" is accepted, a
    // bare ".max" has an empty base name and is not.
    return path.toLower().endsWith(QLatin1String(".max")) && !QFileInfo(path).completeBaseName().isEmpty();
}

qint64 fileSize(const QString &path)
{
    const QFileInfo fi(path);
    // A missing file and a folder both give 0, the same as an empty file.
    return fi.isFile() ? fi.size() : 0;
}

QString bytesText(qint64 bytes) { return QString::number(bytes) + QStringLiteral(" Bytes"); }

Status copyReplacing(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return copyFileWhole(from, to);
}

Status makeSafetyCopy(const QString &dbFile, const QString &scratchFolder)
{
    const QString copy = withSeparator(scratchFolder) + entryName();
    QDir().mkpath(scratchFolder);
    // An older copy that holds more than the database now is kept, not overwritten.
    if (Status s = dbsafety::keepBetterCopy(dbFile, copy, keptSafetyCopyName()); !s)
        return s;
    if (Status s = copyFileWhole(dbFile, copy); !s)
        return Status::failure(QStringLiteral("Die Sicherheitskopie der Datenbank wurde nicht angelegt. %1").arg(s.error()));
    return Status::success();
}

Status compact(const QString &dbFile)
{
    if (Status s = needExisting(dbFile); !s)
        return s;
    FileDb db(dbFile);
    QSqlQuery q(db.db());
    // VACUUM writes the whole database anew, so it needs free space for a copy and fails while
    // another connection holds a lock. The error comes from the query or, if the file did not
    // open, from the connection.
    if (!db.isOpen() || !q.exec(QStringLiteral("VACUUM")))
        return Status::failure(QStringLiteral("Die Datenbank \"%1\" kann nicht komprimiert werden: %2")
                                   .arg(shown(dbFile), db.isOpen() ? sql::errorText(q.lastError(), dbFile) : db.error()));
    return Status::success();
}

Status repair(const QString &dbFile)
{
    if (Status s = needExisting(dbFile); !s)
        return s;
    bool intact = false;
    {
        FileDb db(dbFile, true);
        QSqlQuery q(db.db());
        // A sound file gives exactly one row, "ok"; any further row would be a finding. A file
        // that cannot be opened or checked counts as damaged and goes to rebuild(). The block
        // closes this connection before the file is opened again for the actual work.
        if (db.isOpen() && q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
            intact = q.value(0).toString() == QLatin1String("ok") && !q.next();
    }
    // An intact file only needs compacting; rebuilding it would gain nothing more.
    return intact ? compact(dbFile) : rebuild(dbFile);
}

static QString pendingArchiveName(const QDate &day)
{
    // The leading dot hides the unfinished archive, and the changed ending keeps isArchiveName()
    // from accepting it. The pattern in removeLeftovers() must match this form.
    return QLatin1Char('.') + archiveName(day) + QStringLiteral(".neu");
}

Result<QString> writeBackup(const QString &dbFile, const QString &targetFolder, const QDate &day,
                            const cab::Progress &progress, const AfterWrite &afterWrite)
{
    if (Status s = needExisting(dbFile); !s)
        return Result<QString>::failure(s.error());
    if (!QFileInfo(targetFolder).isDir())
        return Result<QString>::failure(
            QStringLiteral("Der Sicherungsordner \"%1\" ist nicht vorhanden.").arg(shown(targetFolder)));
    // Checked under a hidden name: a failed check leaves an earlier archive of the day as it was.
    const QString archive = withSeparator(targetFolder) + archiveName(day);
    const QString pending = withSeparator(targetFolder) + pendingArchiveName(day);
    const QString cannotWrite = QStringLiteral("Die Sicherungsdatei \"%1\" kann nicht geschrieben werden. %2");
    auto fail = [&](const QString &message) {
        QFile::remove(pending);
        return Result<QString>::failure(message);
    };
    // Noted while it runs: a kill while the archive is written leaves a file the next start finds.
    const QString dataFolder = QFileInfo(dbFile).absolutePath();
    dbsafety::noteBackupTarget(dataFolder, targetFolder);
    struct Forget {
        QString data, target;
        ~Forget() { dbsafety::forgetBackupTarget(data, target); }
    } forget{dataFolder, targetFolder};
    if (Status s = cab::compress({{dbFile, entryName()}}, pending, progress); !s)
        return fail(cannotWrite.arg(shown(archive), diskHint(targetFolder, fileSize(dbFile))));
    if (afterWrite)
        afterWrite(pending);
    if (Status s = verifyBackup(pending, dbFile, archive); !s)
        return fail(s.error());
    if (!replaceFile(pending, archive))
        return fail(cannotWrite.arg(shown(archive), diskHint(targetFolder, 0)));
    dbsafety::syncPath(targetFolder);
    return archive;
}

Status verifyBackup(const QString &archivePath, const QString &dbFile, const QString &shownName)
{
    // Unpacked in memory: the check needs no second copy of the database on disk.
    const QString broken = QStringLiteral("Die Prüfung der Sicherungsdatei \"%1\" ist fehlgeschlagen: ")
                               .arg(shown(shownName.isEmpty() ? archivePath : shownName));
    if (QFile original(dbFile); !original.open(QIODevice::ReadOnly))
        return Status::failure(broken + QStringLiteral("Die Datenbank kann nicht gelesen werden."));
    // Compared block by block as the entry is unpacked: hashing both would cost more than the packing.
    const auto same = cab::entryMatchesFile(archivePath, entryName(), dbFile);
    if (!same.ok())
        return Status::failure(broken + QStringLiteral("Die Sicherungsdatei ist beschädigt oder enthält die Datenbank nicht."));
    if (!same.value())
        return Status::failure(broken + QStringLiteral("Die Datenbank im Archiv weicht von der gesicherten Datei ab."));
    return Status::success();
}

Status storeTargetFolder(const QString &dbFile, const QString &folder)
{
    if (Status s = needExisting(dbFile); !s)
        return s;
    FileDb db(dbFile);
    // An empty club record gets its first row.
    const Status s = db.isOpen() ? sql::writeFirstRecord(db.db(), QStringLiteral("Lizenz"),
                                                         {QStringLiteral("Datensicherung")}, {folder})
                                 : db.status();
    if (!s)
        return Status::failure(QStringLiteral("Der Sicherungsordner kann nicht gespeichert werden: %1").arg(s.error()));
    return Status::success();
}

Status storeLastBackup(const QString &dbFile, const QString &archivePath, const QDateTime &when)
{
    if (Status s = needExisting(dbFile); !s)
        return s;
    FileDb db(dbFile);
    // A file the start-up has not brought up to date has no place for it.
    if (db.isOpen() && !schema::columnExists(db.db(), QStringLiteral("Lizenz"), QStringLiteral("LetzteSicherung")))
        return Status::success();
    const Status s = db.isOpen() ? sql::writeFirstRecord(db.db(), QStringLiteral("Lizenz"),
                                                         {QStringLiteral("LetzteSicherung"),
                                                          QStringLiteral("LetzteSicherungDatei")},
                                                         {when.toString(Qt::ISODate), archivePath})
                                 : db.status();
    if (!s)
        return Status::failure(QStringLiteral("Die Datensicherung kann nicht vermerkt werden: %1").arg(s.error()));
    return Status::success();
}

LastBackup lastBackup(QSqlDatabase db)
{
    LastBackup last;
    if (!schema::tableExists(db, QStringLiteral("Lizenz"))
        || !schema::columnExists(db, QStringLiteral("Lizenz"), QStringLiteral("LetzteSicherung")))
        return last;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT LetzteSicherung, LetzteSicherungDatei FROM Lizenz ORDER BY rowid LIMIT 1"))
        && q.next()) {
        last.when = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
        last.archive = q.value(1).toString();
    }
    return last;
}

namespace {

LastBackup lastBackupIn(const QString &dbFile)
{
    FileDb db(dbFile, true);
    return db.isOpen() ? lastBackup(db.db()) : LastBackup{};
}

} // namespace

Status restore(const QString &archivePath, const QString &dbFile, const cab::Progress &progress)
{
    const QString dataFolder = QFileInfo(dbFile).absolutePath();
    // Unpacked and checked beside the database before anything is replaced.
    auto unpacked = unpackDatabase(archivePath, dataFolder, progress);
    if (!unpacked.ok())
        return Status::failure(unpacked.error());
    const QString staged = unpacked.value().database;
    // The one damage check of a restore: the unpacked file decides.
    const dbsafety::DbCheck check = dbsafety::checkDatabase(staged, false);
    if (!check.isProgramDatabase())
        return Status::failure(QStringLiteral("Die Datei \"%1\" im Archiv \"%2\" ist keine gültige Datenbank "
                                              "dieses Programms. %3")
                                   .arg(entryName(), shown(archivePath), check.reason));
    // The archive's record was written before its own backup: the newer note of
    // the database in use goes along, so the overview still knows that backup.
    if (const LastBackup now = lastBackupIn(dbFile); now.when.isValid()) {
        const LastBackup archived = lastBackupIn(staged);
        if (!archived.when.isValid() || archived.when < now.when) {
            if (Status s = storeLastBackup(staged, now.archive, now.when); !s)
                return s;
        }
    }
    if (!dbsafety::syncPath(staged))
        return Status::failure(QStringLiteral("Die entpackte Datenbank kann nicht gespeichert werden. %1")
                                   .arg(diskHint(dataFolder, 0)));

    // The database in use becomes VELMORA.bak (a second name for the same file)
    // before one rename puts the restored file in its place: at every moment
    // "Velmora.mad" is the old or the new database. An empty or damaged one
    // does not push out an earlier good VELMORA.bak.
    const QString previous = withSeparator(dataFolder) + previousName();
    // After a kill just before the last rename both names still share one file: no separate copy then.
    struct stat db {}, prev {};
    const bool separatePrevious = ::stat(QFile::encodeName(previous).constData(), &prev) == 0
        && !(::stat(QFile::encodeName(dbFile).constData(), &db) == 0 && db.st_ino == prev.st_ino && db.st_dev == prev.st_dev);
    // The database in use is looked at only when it might push out a separate VELMORA.bak,
    // and then by its tables and counts: the unpacked file's check is the one that reads
    // a whole file. A VELMORA.bak whose counts cannot be read is worth nothing to keep.
    if (QFileInfo::exists(dbFile) && (!separatePrevious || dbsafety::checkSchema(dbFile).isProgramDatabase())) {
        // A VELMORA.bak that holds more than the database in use stays under a name of its own.
        if (separatePrevious) {
            if (Status s = dbsafety::keepBetterCopy(dbFile, previous, keptPreviousName(), false); !s)
                return s;
        }
        const QString link = withSeparator(dataFolder) + QLatin1Char('.') + previousName() + QStringLiteral(".neu");
        QFile::remove(link);
        const bool kept = ::link(QFile::encodeName(dbFile).constData(), QFile::encodeName(link).constData()) == 0
            ? true
            : dbsafety::durableCopy(dbFile, link).ok();
        if (!kept || !replaceFile(link, previous)) {
            QFile::remove(link);
            return Status::failure(QStringLiteral("Die bisherige Datenbank kann nicht als \"%1\" aufbewahrt werden. %2")
                                       .arg(previousName(), diskHint(dataFolder, fileSize(dbFile))));
        }
    }
    if (!replaceFile(staged, dbFile))
        return Status::failure(QStringLiteral("Die Datenbank \"%1\" kann nicht ersetzt werden. %2")
                                   .arg(shown(dbFile), diskHint(dataFolder, 0)));
    dbsafety::syncPath(dataFolder);
    return Status::success();
}

void removeLeftovers(const Folders &folders, const QStringList &targetFolders)
{
    // Staging folders of restores and checks; the files go as at every start.
    const QDir data(folders.data);
    for (const QString &dir : data.entryList({dbsafety::restoreStagingPrefix() + QLatin1Char('*'),
                                              QStringLiteral(".vm-sicherung-*"), QStringLiteral(".vm-cab-*")},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(data.filePath(dir)).removeRecursively();
    dbsafety::removeLeftoverFiles(folders, targetFolders);
}

// The vm:: is needed: without it the name would find this function itself and call it without end.
QString supportMailAddress() { return vm::supportMailAddress(); }

MailMessage supportMail(const QString &archivePath)
{
    MailMessage m;
    m.subject = QStringLiteral("VELMORA für Korbball - Daten");
    m.body = QStringLiteral("Bitte fügen Sie hier eine möglichst ausführliche Beschreibung des Problems an!");
    m.attachment = archivePath;
    m.toAddress = supportMailAddress();
    return m;
}

} // namespace vm::backup
