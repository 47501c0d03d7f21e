/*
 * Finds what can mend or replace a damaged register database and carries out the way chosen.
 * rescueOffer() only reads: it collects the newest backup archive and the newest dated copy that
 * passes a check. The three rescueBy functions change the data folder; each calls keepDamaged()
 * first and stops when that fails. A repair leaves the journal beside the database, while the two
 * replacements move it away.
 */
#include "backup/Rescue.h"

#include "backup/Backup.h"
#include "core/DbSafety.h"
#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace vm::backup {

namespace {

QString mainFile(const Folders &folders) { return folders.data + QStringLiteral("Velmora.mad"); }

// The remembered backup folder, read without the program's checks: the file is damaged.
QString rememberedFolder(const QString &dbFile)
{
    // Qt keeps connections by name, and adding a name again replaces the earlier one; the counter
    // gives each call its own.
    static int serial = 0;
    const QString name = QStringLiteral("vm_rescue_%1").arg(++serial);
    QString folder;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // An unreadable table, no row or NULL leaves the folder empty, which rescueOffer()
            // takes as none remembered.
            if (q.exec(QStringLiteral("SELECT Datensicherung FROM Lizenz ORDER BY rowid LIMIT 1")) && q.next())
                folder = q.value(0).toString().trimmed();
        }
        db.close();
    }
    // Must follow the inner block: no QSqlDatabase or QSqlQuery may still use the connection when
    // it is removed.
    QSqlDatabase::removeDatabase(name);
    return folder;
}

// Newest file of a folder whose name is "yyyy-mm-dd" + suffix (case ignored), or empty.
QString newestDated(const QString &folder, const QString &suffix, QDate *day,
                    const std::function<bool(const QString &)> &usable = {})
{
    const QRegularExpression dated(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})") + QRegularExpression::escape(suffix) + QStringLiteral("$"),
                                   QRegularExpression::CaseInsensitiveOption);
    QStringList names = QDir(folder).entryList(QDir::Files);
    // Descending text order puts the newest day first, 2016-08-10 before 2016-08-09, so the first
    // hit is the answer and `usable` runs no further back than needed.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    for (const QString &n : names) {
        const auto m = dated.match(n);
        // "2016-02-30" fits the pattern but is no date, so such a name is skipped.
        const QDate d = m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
        const QString path = QDir(folder).filePath(n);
        if (d.isValid() && (!usable || usable(path))) {
            *day = d;
            return path;
        }
    }
    return {};
}

// Keeps the damaged file (and a journal that belongs to it) under the kept name.
// `replacing`: another file takes its place, so its journal goes aside with it.
Status keepDamaged(const Folders &folders, bool replacing)
{
    const QString db = mainFile(folders);
    const QString keptFile = folders.data + damagedName();
    if (QFileInfo::exists(db)) {
        if (Status s = dbsafety::durableCopy(db, keptFile); !s)
            return Status::failure(QStringLiteral("Die beschädigte Datenbank kann nicht als „%1“ aufbewahrt werden; "
                                                  "es wurde nichts verändert.")
                                       .arg(damagedName()));
    }
    // SQLite finds a rollback journal by its name alone. Under the same suffix after the kept name
    // it still pairs with the kept database.
    const QString journal = db + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return Status::success();
    // A journal left by the damaged file must never be played into the file that takes
    // its place; a repair still needs it.
    const bool moved = replacing ? replaceFile(journal, keptFile + QStringLiteral("-journal"))
                                 : dbsafety::durableCopy(journal, keptFile + QStringLiteral("-journal")).ok();
    if (!moved)
        return Status::failure(QStringLiteral("Das Journal der beschädigten Datenbank kann nicht beiseitegelegt werden."));
    return Status::success();
}

} // namespace

RescueOffer rescueOffer(const Folders &folders)
{
    RescueOffer offer;
    QStringList places;
    const QString remembered = rememberedFolder(mainFile(folders));
    if (!remembered.isEmpty())
        places << remembered;
    places << folders.backup;
    for (const QString &place : places) {
        QDate day;
        const QString archive = newestDated(place, QStringLiteral("-VELMORA.max"), &day);
        // Only a strictly later day wins: with 2016-08-10 in both places the remembered folder's
        // archive stays, and a folder listed twice changes nothing.
        if (!archive.isEmpty() && (offer.archive.isEmpty() || day > offer.archiveDay)) {
            offer.archive = archive;
            offer.archiveDay = day;
        }
    }
    // Dated copies are checked here, archives only by name and day; restore() checks an archive's
    // content when it is chosen.
    offer.datedCopy = newestDated(folders.backup, QStringLiteral("-Velmora.mad"), &offer.datedCopyDay,
                                  [](const QString &path) {
                                      return dbsafety::checkDatabase(path, false).isProgramDatabase();
                                  });
    return offer;
}

Status rescueByRepair(const Folders &folders)
{
    // `false` copies the journal and leaves the original, so repair() finds it beside the
    // database.
    if (Status s = keepDamaged(folders, false); !s)
        return s;
    return repair(mainFile(folders));
}

Status rescueByRestore(const QString &archive, const Folders &folders)
{
    if (Status s = keepDamaged(folders, true); !s)
        return s;
    return restore(archive, mainFile(folders));
}

Status rescueByDatedCopy(const QString &copy, const Folders &folders)
{
    // Checked before keepDamaged(), so an unusable copy leaves the data folder unchanged.
    if (!dbsafety::checkDatabase(copy, false).isProgramDatabase())
        return Status::failure(QStringLiteral("Die Tageskopie „%1“ ist keine lesbare Datenbank dieses Programms.")
                                   .arg(QFileInfo(copy).fileName()));
    if (Status s = keepDamaged(folders, true); !s)
        return s;
    return dbsafety::durableCopy(copy, mainFile(folders));
}

} // namespace vm::backup
