#include "core/Startup.h"

#include "core/DbSafety.h"
#include "core/Global.h"
#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vm::startup {

namespace {

// An empty or unreadable database is never copied: it would count among the
// ten copies and push good ones out. A register that holds fewer players,
// addresses, referees or plans than that day's copy leaves the copy as it is
// (the file keeps its size when rows go, so sizes tell nothing).
bool mayReplaceDatedCopy(const QString &source, const QString &target, bool registerChecked)
{
    if (registerChecked)
        return dbsafety::holdings(source, false).has_value() && dbsafety::mayReplaceCopy(source, target, false);
    return dbsafety::checkDatabase(source, false).isProgramDatabase() && dbsafety::mayReplaceCopy(source, target);
}

} // namespace

void makeDatedCopy(const Folders &folders, const QDate &today, bool registerChecked)
{
    const QString source = folders.data + QStringLiteral("Velmora.mad");
    const QString target = folders.backup + today.toString(QStringLiteral("yyyy-MM-dd-")) + QStringLiteral("Velmora.mad");
    if (QFileInfo::exists(source) && mayReplaceDatedCopy(source, target, registerChecked))
        dbsafety::durableCopy(source, target); // a failure leaves that day's older copy as it was
    QDir dir(folders.backup);
    QStringList names;
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.mad")}, QDir::Files, QDir::Name)) {
        if (fi.size() > 0)
            names << fi.fileName();
    }
    while (names.size() > 10) {
        QFile::remove(folders.backup + names.takeFirst());
    }
}

void deleteLeftovers(const Folders &folders)
{
    // Half-written dated copies of a start that was killed while copying.
    for (const QString &name : QDir(folders.backup).entryList({QStringLiteral(".*-Velmora.mad.part"),
                                                                QStringLiteral("*-Velmora.mad.part")},
                                                               QDir::Files | QDir::Hidden))
        QFile::remove(folders.backup + name);
    QFile::remove(folders.program + QStringLiteral("VMX_Update2"));
    QFile::remove(folders.program + QStringLiteral("VMX_Update2.exe"));
    QFile::remove(folders.temp + QStringLiteral("Update.CSV"));
    QFile::remove(folders.temp + QStringLiteral("TEST_VM3.CSV"));
    QFile::remove(folders.program + QStringLiteral("VMXUpdate.download"));
    // Hidden files of writes, copies, repairs and backups that were killed midway.
    dbsafety::removeLeftoverFiles(folders);
}

Result<QStringList> readAgeClassNames(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr")))
        return Result<QStringList>::failure(sql::failure(q));
    QStringList names;
    // A name's place in the list is its rank, not its LfdNr: numbers 1, 2 and 5 land at 0, 1 and
    // 2. A NULL name becomes an empty string and keeps its place.
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The position is the sport's number, so Korbball is 0 and Korfball 5. Inserting or reordering
// names would change the meaning of numbers already in use.
const QStringList &sportNames()
{
    static const QStringList names = {QStringLiteral("Korbball"), QStringLiteral("Faustball"),
                                      QStringLiteral("Prellball"), QStringLiteral("Indiaca"),
                                      QStringLiteral("Ringtennis"), QStringLiteral("Korfball")};
    return names;
}

// The first two folders lose only their *.EPX files, while the temporary folder is cleared with
// "*", so nothing in it may be needed after closing.
void cleanUpAtClose(const Folders &folders)
{
    DeleteFiles(folders.importExport, QStringLiteral("*.EPX"));
    DeleteFiles(folders.archive, QStringLiteral("*.EPX"));
    DeleteFiles(folders.temp, QStringLiteral("*"));
}

} // namespace vm::startup
