/*
 * Runs SQL on SQLite databases through Qt and turns driver errors into German messages for the
 * user. An error passes through classify(), which picks the kind of trouble, then errorText() for
 * the wording and failure() for the severity. Multi-statement writes go through a Transaction,
 * which nests by savepoints and rolls back unless commit() succeeded. open() checks a file before
 * handing it out and shares a process-wide, mutex-guarded record of files that passed, so an
 * unchanged file is not checked whole again. A Connection owns one uniquely named Qt connection
 * and must outlive the handles and queries taken from it.
 */
#include "core/Sql.h"

#include "core/TDM.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>

#include <sqlite3.h>
#include <sys/stat.h>
#include <time.h>

namespace vm::sql {

namespace {

// An empty path falls back to "Velmora.mad", so a message names a file even when the caller has
// none to give.
QString fileName(const QString &file)
{
    return file.isEmpty() ? QStringLiteral("Velmora.mad") : QFileInfo(file).fileName();
}

// Gives only the last folder of the path: "/srv/Daten/Velmora.mad" yields "Daten". A file directly
// in the root has no folder name and gets the same fallback as an empty path.
QString folderName(const QString &file)
{
    const QString dir = file.isEmpty() ? QString() : QFileInfo(file).absoluteDir().dirName();
    return dir.isEmpty() ? QStringLiteral("Daten") : dir;
}

// SQLite's extended codes keep the primary code in the low 8 bits: 778 (a write fault) & 0xff is
// 10, SQLITE_IOERR. An error without a numeric code gives -1, which matches no SQLite code and
// sends classify() on to the message text.
int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

QString databaseFile(const QSqlDatabase &db) { return db.databaseName(); }

// Builds an error that carries nothing but the code, for faults found here and not reported by the
// driver. classify() reads it like a real one: 11 (SQLITE_CORRUPT) becomes NotADatabase.
QSqlError codeError(int code) { return QSqlError(QString(), QString(), QSqlError::UnknownError, QString::number(code)); }

} // namespace

// The code decides first; the English driver text is searched only when the code is missing or not
// in the list. The five named kinds matter beyond the wording, because failure() makes exactly
// those fatal.
Trouble classify(const QSqlError &error)
{
    if (!error.isValid())
        return Trouble::None;
    switch (primaryCode(error)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Trouble::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return Trouble::ReadOnly;
    case SQLITE_FULL:
        return Trouble::DiskFull;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Trouble::NotADatabase;
    case SQLITE_IOERR:
        return Trouble::Io;
    default:
        break;
    }
    // The driver reports a few faults without a code.
    const QString text = error.databaseText();
    if (text.contains(QLatin1String("database is locked")))
        return Trouble::Locked;
    if (text.contains(QLatin1String("readonly database")))
        return Trouble::ReadOnly;
    return Trouble::Other;
}

QString errorText(const QSqlError &error, const QString &file)
{
    const QString name = fileName(file);
    switch (classify(error)) {
    case Trouble::None:
        return QString();
    case Trouble::Locked:
        return QStringLiteral("Die Datei „%1“ wird gerade von einem anderen Programm benutzt, deshalb kann "
                              "die Datenbank nicht geändert werden. Schließen Sie das andere Programm, das "
                              "„%1“ geöffnet hat, und versuchen Sie es dann erneut.")
            .arg(name);
    // The text covers the folder too, because SQLite creates its journal beside the database: a
    // writable file in a write-protected folder still cannot be changed.
    case Trouble::ReadOnly:
        return QStringLiteral("Die Datei „%1“ oder ihr Ordner „%2“ ist schreibgeschützt, deshalb kann die "
                              "Datenbank nicht geändert werden. Heben Sie den Schreibschutz der Datei und des "
                              "Ordners auf und versuchen Sie es dann erneut.")
            .arg(name, folderName(file));
    case Trouble::DiskFull:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei, deshalb kann die Datenbank „%1“ "
                              "nicht geändert werden. Schaffen Sie Platz, zum Beispiel durch Löschen nicht "
                              "mehr benötigter Dateien, und versuchen Sie es dann erneut.")
            .arg(name);
    case Trouble::NotADatabase:
        return QStringLiteral("Die Datei „%1“ ist keine Datenbank dieses Programms oder sie ist beschädigt. "
                              "Stellen Sie die letzte Datensicherung wieder her oder lassen Sie die Datenbank "
                              "im Fenster „Datensicherung“ reparieren.")
            .arg(name);
    case Trouble::Io:
        return QStringLiteral("Die Datei „%1“ kann nicht gelesen oder geschrieben werden (Fehler beim Zugriff "
                              "auf den Datenträger). Prüfen Sie den Datenträger und versuchen Sie es dann "
                              "erneut.")
            .arg(name);
    case Trouble::Other:
        break;
    }
    // The driver's text is English: it stays behind "Details:" for the support desk.
    return QStringLiteral("Datenbankfehler: Ein Befehl an die Datenbank konnte nicht ausgeführt werden.\n\n"
                          "Details:\n%1")
        .arg(error.text().trimmed());
}

// Troubles with the file or its medium become fatal, which startupMustEnd() acts on. A plain
// statement error, such as a syntax error, stays an ordinary failure, so the start is not ended by
// it.
Status failure(const QSqlError &error, const QString &file)
{
    const QString text = errorText(error, file);
    switch (classify(error)) {
    case Trouble::Locked:
    case Trouble::ReadOnly:
    case Trouble::DiskFull:
    case Trouble::NotADatabase:
    case Trouble::Io:
        return Status::fatal(text);
    default:
        return Status::failure(text);
    }
}

// Passes no file, so the message uses the fallback names. Where the database is at hand, the other
// routines pass its file name instead.
Status failure(const QSqlQuery &query) { return failure(query.lastError()); }

bool startupMustEnd(const Status &status) { return status.isFatal(); }

QString startupEndText(const Status &status)
{
    return status.error()
        + QStringLiteral("\n\nDas Programm wird jetzt beendet, damit keine Eingaben verloren gehen. Starten Sie es "
                         "erneut, wenn die Ursache behoben ist.");
}

// Prepares the statement anew, so one query object can run several statements in turn, as
// writeFirstRecord() does. The caller keeps the query and can read its rows or its affected count
// afterwards.
Status exec(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return failure(query);
    for (const QVariant &v : values)
        query.addBindValue(v);
    return query.exec() ? Status::success() : failure(query);
}

Status exec(QSqlDatabase db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    if (values.isEmpty()) {
        // Without values the statement runs as it is (PRAGMA and DDL need no preparing).
        if (!q.exec(statement))
            return failure(q.lastError(), databaseFile(db));
        return Status::success();
    }
    if (!q.prepare(statement))
        return failure(q.lastError(), databaseFile(db));
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() ? Status::success() : failure(q.lastError(), databaseFile(db));
}

// Returns the first column of the first row. No row at all is a success holding an invalid
// QVariant, so callers must tell that apart from a failure.
Result<QVariant> value(QSqlDatabase db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        return Result<QVariant>::failure(failure(q.lastError(), databaseFile(db)));
    if (!q.next()) {
        // next() also returns false when reading a row fails, for instance on a locked or damaged
        // file; only lastError() separates that from an empty result.
        if (q.lastError().isValid())
            return Result<QVariant>::failure(failure(q.lastError(), databaseFile(db)));
        return QVariant();
    }
    return q.value(0);
}

// All or nothing: the first failing statement returns early and the Transaction's destructor
// undoes the ones before it. Inside an already open transaction only this list is undone, since
// the guard is then a savepoint.
Status execAll(QSqlDatabase db, const QStringList &statements)
{
    if (statements.isEmpty())
        return Status::success();
    Transaction tx(db);
    if (!tx)
        return tx.status();
    for (const QString &s : statements) {
        if (Status st = exec(db, s); !st)
            return st; // the guard rolls back
    }
    return tx.commit();
}

// Table and column names cannot be bound to '?', so they are quoted into the text. Inner quotes
// are doubled: a"b becomes "a""b".
QString quoteIdentifier(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// "First" means the smallest rowid, so the table must have rowids. In an empty table MIN gives
// NULL, and a comparison with NULL matches no row.
QString firstRecordCondition(const QString &table)
{
    return QStringLiteral("rowid = (SELECT MIN(rowid) FROM %1)").arg(quoteIdentifier(table));
}

// Updates the first record and inserts one only if the update matched none, both inside one
// transaction. Fields and values must pair up by position, and at least one field is needed, as an
// UPDATE with an empty SET list is a syntax error.
Status writeFirstRecord(QSqlDatabase db, const QString &table, const QStringList &fields,
                        const QVariantList &values)
{
    Q_ASSERT(fields.size() == values.size());
    Transaction tx(db);
    if (!tx)
        return tx.status();
    QStringList sets;
    QStringList names;
    for (const QString &f : fields) {
        sets << quoteIdentifier(f) + QStringLiteral(" = ?");
        names << quoteIdentifier(f);
    }
    QSqlQuery q(db);
    if (Status s = exec(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(quoteIdentifier(table), sets.join(QStringLiteral(", ")),
                                    firstRecordCondition(table)),
                        values);
        !s)
        return s;
    // SQLite counts matched rows, even when the new values equal the old ones. Zero therefore
    // means an empty table, and saving unchanged values does not add a second record.
    if (q.numRowsAffected() == 0) {
        const QStringList marks(fields.size(), QStringLiteral("?"));
        // The column list follows the same order as the SET list, so the same values fit both
        // statements.
        if (Status s = exec(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))),
                            values);
            !s)
            return s;
    }
    return tx.commit();
}

// Gives the raw SQLite handle, or null when the database is closed or the driver is another one.
// The type name is checked before the cast because the QVariant holds an untyped pointer. The
// handle belongs to the driver: do not close it or keep it past the connection.
sqlite3 *handle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

// SQLite leaves autocommit mode while a transaction is open, so 0 means "inside one". This asks
// SQLite itself and so also notices a transaction that SQLite rolled back on its own after an
// error.
bool inTransaction(const QSqlDatabase &db)
{
    sqlite3 *h = handle(db);
    return h && sqlite3_get_autocommit(h) == 0;
}

// ---- Transaction ----

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.isOpen()) {
        m_status = Status::failure(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        return;
    }
    if (inTransaction(m_db)) {
        static QAtomicInt serial;
        m_savepoint = QStringLiteral("vm_sp_%1").arg(serial.fetchAndAddRelaxed(1) + 1);
        m_status = exec(m_db, QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        m_status = exec(m_db, QStringLiteral("BEGIN"));
    }
    m_active = m_status.ok();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

// Ends the transaction, or on failure rolls it back, so the guard is finished either way. A second
// call reports failure; a call after a failed BEGIN returns that first error. For a nested guard
// success is provisional, as the outer transaction can still undo the work.
Status Transaction::commit()
{
    if (!m_active)
        return m_status.ok() ? Status::failure(QStringLiteral("Die Transaktion ist bereits beendet.")) : m_status;
    const QSqlDatabase db = m_db;
    QSqlQuery q(m_db);
    const bool ok = q.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint);
    // After COMMIT the connection must really be out of the transaction. After RELEASE the outer
    // one is rightly still open, so that test would be wrong there.
    if (ok && (m_savepoint.isEmpty() ? !inTransaction(m_db) : true)) {
        m_active = false;
        return Status::success();
    }
    Status s = failure(q.lastError(), databaseFile(db));
    // The error is copied first, then the failed statement is reset so that it does not stand in
    // the way of the rollback.
    q.finish();
    rollback();
    if (m_savepoint.isEmpty() && inTransaction(m_db)) {
        // The transaction could not be closed: nothing stored from here on would last.
        return Status::fatal(s.error());
    }
    return s;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    QSqlQuery q(m_db);
    if (m_savepoint.isEmpty()) {
        // A failed ROLLBACK is tried once more: the connection must leave the transaction.
        if (inTransaction(m_db) && !q.exec(QStringLiteral("ROLLBACK")) && inTransaction(m_db))
            q.exec(QStringLiteral("ROLLBACK"));
    } else if (inTransaction(m_db)) {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE then removes
        // it. The outer transaction goes on with its earlier work intact.
        q.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        q.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
}

// ---- Damage checks ----

namespace {


// Identity and state of a file at one moment. Device and inode reveal a file replaced under the
// same name, such as a restored backup; size and time reveal a rewrite in place.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

bool stampOf(const QString &file, FileStamp &out)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    // Seconds are widened to 64 bits before the multiplication: 1,700,000,000 s gives 1.7e18 ns,
    // which fits well below the limit of about 9.2e18.
    out = {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

// Guards both maps below; take it for any access to them. It is not recursive, so do not call the
// functions that lock it while holding it.
QMutex g_intactLock;
QHash<QString, FileStamp> g_intact;
QHash<QString, int> g_checks;

// Makes relative and absolute spellings of a path share one entry. Symbolic links are not
// resolved, so a link and its target are recorded separately.
QString key(const QString &file) { return QFileInfo(file).absoluteFilePath(); }

} // namespace

void noteIntact(const QString &file)
{
    FileStamp s;
    if (!stampOf(file, s))
        return;
    // File times move in coarse steps: a file written within the last second could be
    // written again without its time changing, so only an older one is vouched for.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A file written 0.4 s ago gives 400,000,000 and is not recorded; one written 2 s ago is. A
    // time in the future gives a negative difference and is not recorded either, so such a file is
    // checked again at the next open.
    if (qint64(now.tv_sec) * 1000000000 + now.tv_nsec - s.mtimeNs < 1000000000)
        return;
    QMutexLocker lock(&g_intactLock);
    g_intact.insert(key(file), s);
}

// True only if the file passed a check in this process and its stamp is still the same. Every
// doubtful case returns false, which costs one more check and nothing else.
bool knownIntact(const QString &file)
{
    FileStamp now;
    if (!stampOf(file, now))
        return false;
    // A hot journal beside the file may still change it when it is opened.
    if (QFileInfo::exists(file + QStringLiteral("-journal")) || QFileInfo::exists(file + QStringLiteral("-wal")))
        return false;
    QMutexLocker lock(&g_intactLock);
    const auto it = g_intact.constFind(key(file));
    return it != g_intact.constEnd() && *it == now;
}

// Counts the checks started for this file in this process, 0 for an unknown one. Opens that only
// read the schema do not raise it.
int damageChecks(const QString &file)
{
    QMutexLocker lock(&g_intactLock);
    return g_checks.value(key(file));
}

// Runs SQLite's check; the quick form skips comparing index contents with the tables. `error` may
// be null and is written only on failure. The run is counted before it starts, so a check that
// could not run counts too.
bool damageCheckPasses(QSqlDatabase db, bool full, QSqlError *error)
{
    {
        QMutexLocker lock(&g_intactLock);
        ++g_checks[key(db.databaseName())];
    }
    QSqlQuery query(db);
    const bool ran = query.exec(full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"))
        && query.next();
    if (!ran) {
        if (error)
            *error = query.lastError();
        return false;
    }
    // An intact file yields exactly one row, "ok"; damage comes as rows of text. Those rows are no
    // SQL error, so the corruption code is supplied below for classify() to recognise.
    const bool ok = query.value(0).toString() == QLatin1String("ok") && !query.next();
    if (!ok && error)
        *error = codeError(SQLITE_CORRUPT);
    return ok;
}

// ---- Connections ----

Status open(QSqlDatabase &db, const QString &connectionName, const QString &file, int options)
{
    // A known name is reused, since adding it again would replace a connection others may hold. It
    // is closed first because the file name and options take effect only at the next open.
    if (QSqlDatabase::contains(connectionName))
        db = QSqlDatabase::database(connectionName, false);
    else
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(file);
    db.setConnectOptions((options & ReadOnly) ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
    if (!db.open()) {
        const QSqlError e = db.lastError();
        if (classify(e) != Trouble::Other)
            return failure(e, file);
        return Status::fatal(QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: %2")
                                 .arg(QDir::toNativeSeparators(file), e.text()));
    }
    // Queries sort and search names in German order.
    registerGermanCollation(db);
    if (!(options & Unchecked)) {
        // Opening a file that is not a database succeeds; the first read tells.
        // A file checked whole in this process and unchanged since needs only its schema read.
        Status bad;
        QSqlQuery check(db);
        if ((options & SchemaOnly) || knownIntact(file)) {
            if (!check.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !check.next()) {
                const QSqlError e = check.lastError();
                // A first read that fails for an unnamed reason is reported as "not a database". A
                // recognised trouble keeps its own message, so a locked file is not called
                // damaged.
                bad = failure(classify(e) == Trouble::Other ? codeError(SQLITE_NOTADB) : e, file);
            }
        } else if (QSqlError e; !damageCheckPasses(db, false, &e)) {
            bad = failure(classify(e) == Trouble::Other ? codeError(SQLITE_NOTADB) : e, file);
        } else {
            noteIntact(file);
        }
        // The SELECT may still be active after its first row and hold a read lock; finishing it
        // releases the lock before the connection is closed or handed to the caller.
        check.finish();
        // A Status tests true when all is well, so this branch runs when a check failed. The
        // connection name stays registered but closed.
        if (!bad) {
            db.close();
            return bad;
        }
    }
    // SQLite keeps this setting per connection and not in the file, so it is set at each
    // successful open.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    return Status::success();
}

// The running number gives every object its own Qt connection, so two of them can have the same
// file open side by side. A failed open is kept in the status, and db() then returns a closed
// database.
Connection::Connection(const QString &file, int options)
{
    static QAtomicInt serial;
    m_name = QStringLiteral("vm_sql_%1").arg(serial.fetchAndAddRelaxed(1) + 1);
    QSqlDatabase db;
    m_status = open(db, m_name, file, options);
}

// The inner block ends the local handle before removeDatabase(), because Qt warns and leaves
// queries unusable if a connection is removed while a handle to it exists. Copies from db() must
// be gone by then for the same reason.
Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

// The false keeps Qt from reopening a closed connection, which would bypass the checks in open().
QSqlDatabase Connection::db() const { return QSqlDatabase::database(m_name, false); }

} // namespace vm::sql
