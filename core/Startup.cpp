#include "core/Startup.h"

#include "core/Global.h"
#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vm::startup {

void makeDatedCopy(const Folders &folders, const QDate &today)
{
    const QString source = folders.data + QStringLiteral("Velmora.mad");
    if (QFileInfo::exists(source)) {
        const QString target = folders.backup + today.toString(QStringLiteral("yyyy-MM-dd-")) + QStringLiteral("Velmora.mad");
        // Written beside the target first, so a failed copy never destroys that day's older copy.
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        if (QFile::copy(source, part)) {
            QFile::remove(target);
            if (!QFile::rename(part, target))
                QFile::remove(part);
        }
    }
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
    QFile::remove(folders.program + QStringLiteral("VMX_Update2"));
    QFile::remove(folders.program + QStringLiteral("VMX_Update2.exe"));
    QFile::remove(folders.temp + QStringLiteral("Update.CSV"));
    QFile::remove(folders.temp + QStringLiteral("TEST_VM3.CSV"));
    QFile::remove(folders.program + QStringLiteral("VMXUpdate.download"));
}

Result<QStringList> readAgeClassNames(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr")))
        return Result<QStringList>::failure(sql::failure(q));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

const QStringList &sportNames()
{
    static const QStringList names = {QStringLiteral("Korbball"), QStringLiteral("Faustball"),
                                      QStringLiteral("Prellball"), QStringLiteral("Indiaca"),
                                      QStringLiteral("Ringtennis"), QStringLiteral("Korfball")};
    return names;
}

void cleanUpAtClose(const Folders &folders)
{
    DeleteFiles(folders.importExport, QStringLiteral("*.EPX"));
    DeleteFiles(folders.archive, QStringLiteral("*.EPX"));
    DeleteFiles(folders.temp, QStringLiteral("*"));
}

} // namespace vm::startup
