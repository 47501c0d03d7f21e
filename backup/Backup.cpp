#include "backup/Backup.h"

#include "core/Global.h"

#include "core/Sql.h"
#include "core/TDM.h"
#include "platform/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVariant>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace vm::backup {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A private connection on one database file; a damaged file opens too, so repair can read it.
class FileDb : public sql::Connection {
public:
    explicit FileDb(const QString &file, bool readOnly = false)
        : sql::Connection(file, sql::Unchecked | (readOnly ? sql::ReadOnly : 0))
    {
    }
    const QString &error() const { return status().error(); }
};

QString quoted(const QString &identifier) { return sql::quoteIdentifier(identifier); }

Result<QByteArray> sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(shown(path)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return Result<QByteArray>::failure(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(shown(path)));
    return hash.result();
}

// Opens read-only and runs the quick check: a file that is not a database fails here.
bool isHealthyDatabase(const QString &file)
{
    FileDb db(file, true);
    if (!db.isOpen())
        return false;
    QSqlQuery q(db.db());
    return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == QLatin1String("ok");
}

// Unpacks the archive into a fresh folder and finds the database in it.
struct Unpacked {
    std::unique_ptr<QTemporaryDir> dir;
    QString database;
};

Result<Unpacked> unpackDatabase(const QString &archivePath, const QString &nearFolder, const cab::Progress &progress)
{
    Unpacked u;
    u.dir = std::make_unique<QTemporaryDir>(withSeparator(nearFolder) + QStringLiteral(".vm-sicherung-XXXXXX"));
    if (!u.dir->isValid())
        return Result<Unpacked>::failure(
            QStringLiteral("Im Ordner \"%1\" kann nicht entpackt werden.").arg(shown(nearFolder)));
    const auto entries = cab::list(archivePath);
    if (!entries.ok())
        return Result<Unpacked>::failure(entries.error());
    QString found;
    for (const cab::Entry &e : entries.value()) {
        if (e.name.compare(entryName(), Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return Result<Unpacked>::failure(
                QStringLiteral("Das Archiv \"%1\" enthält die Datenbank \"%2\" mehrfach.")
                    .arg(shown(archivePath), entryName()));
        found = e.name;
    }
    if (found.isEmpty())
        return Result<Unpacked>::failure(QStringLiteral("Das Archiv \"%1\" enthält keine Datenbank \"%2\".")
                                             .arg(shown(archivePath), entryName()));
    const QString into = u.dir->filePath(QStringLiteral("x"));
    if (Status s = cab::extractAll(archivePath, into, progress); !s)
        return Result<Unpacked>::failure(s.error());
    u.database = into + QLatin1Char('/') + found;
    return u;
}

// Copies the readable rows of one table from `src` into the same table of `dst`.
// A read error skips ahead by growing rowid steps until rows can be read again.
void copyRows(QSqlDatabase &src, QSqlDatabase &dst, const QString &table, bool withoutRowid)
{
    QStringList columns;
    bool rowidIsColumn = false;
    {
        QSqlQuery info(src);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
            return;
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
    if (columns.isEmpty())
        return;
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
            insert.exec();
        }
        return !read.lastError().isValid();
    };

    if (withoutRowid) {
        QSqlQuery read(src);
        read.setForwardOnly(true);
        if (read.exec(QStringLiteral("SELECT %1 FROM %2").arg(selectColumns, quoted(table))))
            copyFrom(read);
        return;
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
            step = step == 0 ? 1 : step * 2;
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
            insert.exec();
        }
        if (!damagedHere)
            return; // reached the end of the table
        if (any)
            step = 1;
        else
            step = step == 0 ? 1 : step * 2;
        if (step > (qint64(1) << 40))
            return;
    }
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
        for (const Item &it : std::as_const(schema)) {
            if (it.type != QLatin1String("table") || it.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            if (!w.exec(it.sql))
                continue;
            const bool withoutRowid = it.sql.simplified().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
            copyRows(s, d, it.name, withoutRowid);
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
        return fail(QStringLiteral("Die Datenbank \"%1\" kann nicht ersetzt werden: %2").arg(shown(dbFile), errnoText()));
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
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-VELMORA.max");
}

QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString initialTarget(const QString &remembered, const QString &backupFolder)
{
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
    return path.toLower().endsWith(QLatin1String(".max")) && !QFileInfo(path).completeBaseName().isEmpty();
}

qint64 fileSize(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() ? fi.size() : 0;
}

QString bytesText(qint64 bytes) { return QString::number(bytes) + QStringLiteral(" Bytes"); }

Status copyReplacing(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(shown(from)));
    QDir().mkpath(QFileInfo(to).absolutePath());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                   .arg(shown(to), out.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(shown(from)));
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            break; // commit() reports it
    }
    if (!out.commit())
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                   .arg(shown(to), out.errorString()));
    return Status::success();
}

Status compact(const QString &dbFile)
{
    if (Status s = needExisting(dbFile); !s)
        return s;
    FileDb db(dbFile);
    QSqlQuery q(db.db());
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
        if (db.isOpen() && q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
            intact = q.value(0).toString() == QLatin1String("ok") && !q.next();
    }
    // An intact file only needs compacting; rebuilding it would gain nothing more.
    return intact ? compact(dbFile) : rebuild(dbFile);
}

Result<QString> writeBackup(const QString &dbFile, const QString &targetFolder, const QDate &day,
                            const cab::Progress &progress, const AfterWrite &afterWrite)
{
    if (Status s = needExisting(dbFile); !s)
        return Result<QString>::failure(s.error());
    if (!QFileInfo(targetFolder).isDir())
        return Result<QString>::failure(
            QStringLiteral("Der Sicherungsordner \"%1\" ist nicht vorhanden.").arg(shown(targetFolder)));
    // Checked under a temporary name: a failed check leaves an earlier archive of the day as it was.
    const QString archive = withSeparator(targetFolder) + archiveName(day);
    const QString pending = withSeparator(targetFolder) + QLatin1Char('.') + archiveName(day) + QStringLiteral(".neu");
    auto fail = [&](const QString &message) {
        QFile::remove(pending);
        return Result<QString>::failure(message);
    };
    if (Status s = cab::compress({{dbFile, entryName()}}, pending, progress); !s)
        return fail(QString(s.error()).replace(shown(pending), shown(archive)));
    if (afterWrite)
        afterWrite(pending);
    if (Status s = verifyBackup(pending, dbFile, archive); !s)
        return fail(s.error());
    if (!replaceFile(pending, archive))
        return fail(QStringLiteral("Die Sicherungsdatei \"%1\" kann nicht geschrieben werden: %2").arg(shown(archive), errnoText()));
    return archive;
}

Status verifyBackup(const QString &archivePath, const QString &dbFile, const QString &shownName)
{
    const QString broken = QStringLiteral("Die Prüfung der Sicherungsdatei \"%1\" ist fehlgeschlagen: ")
                               .arg(shown(shownName.isEmpty() ? archivePath : shownName));
    auto unpacked = unpackDatabase(archivePath, QFileInfo(dbFile).absolutePath(), {});
    if (!unpacked.ok())
        return Status::failure(broken + unpacked.error());
    const auto inArchive = sha256Of(unpacked.value().database);
    const auto original = sha256Of(dbFile);
    if (!inArchive.ok())
        return Status::failure(broken + inArchive.error());
    if (!original.ok())
        return Status::failure(broken + original.error());
    if (inArchive.value() != original.value())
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

Status restore(const QString &archivePath, const QString &dbFile, const cab::Progress &progress)
{
    const QString dataFolder = QFileInfo(dbFile).absolutePath();
    // Unpacked and checked beside the database before anything is replaced.
    auto unpacked = unpackDatabase(archivePath, dataFolder, progress);
    if (!unpacked.ok())
        return Status::failure(unpacked.error());
    if (!isHealthyDatabase(unpacked.value().database))
        return Status::failure(QStringLiteral("Die Datei \"%1\" im Archiv \"%2\" ist keine gültige Datenbank.")
                                   .arg(entryName(), shown(archivePath)));

    const QString previous = withSeparator(dataFolder) + previousName();
    const bool hadDatabase = QFileInfo::exists(dbFile);
    if (hadDatabase) {
        QFile::remove(previous);
        if (!replaceFile(dbFile, previous))
            return Status::failure(QStringLiteral("Die Datenbank \"%1\" kann nicht in \"%2\" umbenannt werden: %3")
                                       .arg(shown(dbFile), previousName(), errnoText()));
    }
    if (!replaceFile(unpacked.value().database, dbFile)) {
        const QString why = errnoText();
        if (hadDatabase)
            replaceFile(previous, dbFile);
        return Status::failure(QStringLiteral("Die Datenbank \"%1\" kann nicht ersetzt werden: %2").arg(shown(dbFile), why));
    }
    return Status::success();
}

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
