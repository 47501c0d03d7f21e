/*
 * Derives the program's folder paths from one base folder, holds the single AppState and turns a
 * month into a season label. locateProgramFolder chooses the base and fromProgramFolder builds the
 * other paths as text only. createMissing is the step that touches the disk.
 */
#include "core/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {
QString withSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

Folders Folders::fromProgramFolder(const QString &programFolder)
{
    Folders f;
    f.program = withSeparator(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    f.importExport = f.program + QStringLiteral("Import-Export/");
    f.archive = f.importExport + QStringLiteral("Archiv/");
    f.reports = f.program + QStringLiteral("Berichte/");
    f.temp = f.program + QStringLiteral("Temp/");
    f.backup = f.program + QStringLiteral("Sicherung/");
    f.data = f.program + QStringLiteral("Daten/");
    f.sql = f.data + QStringLiteral("SQL/");
    f.scratch = f.data + QStringLiteral("Temp/");
    return f;
}

QString Folders::locateProgramFolder()
{
    const QString home = qEnvironmentVariable("VELMORA_HOME");
    if (!home.isEmpty())
        return withSeparator(home);
    // applicationDirPath needs an application object; before one exists the working directory
    // serves instead.
    if (QCoreApplication::instance())
        return withSeparator(QCoreApplication::applicationDirPath());
    return withSeparator(QDir::currentPath());
}

// Reports, sql and scratch are not created here. mkpath also makes missing parents and succeeds on
// folders that exist, so repeated calls do no harm.
void Folders::createMissing() const
{
    // A folder that cannot be created is not reported; later file work fails where it happens.
    for (const QString &d : {importExport, temp, archive, backup, data})
        QDir().mkpath(d);
}

AppState &app()
{
    // Built on the first call, so the order of static initialisation in other files does not
    // matter.
    static AppState state;
    return state;
}

QString seasonForDate(int year, int month)
{
    if (month >= 10)
        return QStringLiteral("%1/%2").arg(year).arg(year + 1);
    if (month <= 3)
        return QStringLiteral("%1/%2").arg(year - 1).arg(year);
    return QString::number(year);
}

} // namespace vm
