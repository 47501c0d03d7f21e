/*
 * Turns the bytes of the published list into rows, compares them with the local files and words
 * the outcome for the user. parseList builds the rows, examine then sets their marks and local
 * details, and the counting and report functions only read what examine left. A row's index
 * decides its role, and with it the folder and the wording, so rows must not be removed or
 * reordered between these steps. A bad row therefore stays in place with a reason in `refused`,
 * and examine leaves it unmarked.
 */
#include "updater/UpdateList.h"

#include "updater/VersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vmx {

namespace {

QString withSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Serves both directions: parsing the list's date field and printing the local file's day.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Names from the list are used as bare file names only.
QString nameProblem(const QString &name)
{
    // The name is later appended to a folder path, so a separator or a parent step could point
    // outside that folder. The test for ".." is broad: "a..b" is refused as well.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral(".."))
        || name == QLatin1String("."))
        return QStringLiteral("ungültiger Dateiname \"%1\"").arg(name);
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("ungültiger Dateiname \"%1\"").arg(name);
    return {};
}

} // namespace

Folders Folders::fromProgramFolder(const QString &programFolder)
{
    Folders f;
    // cleanPath drops a trailing slash and withSeparator puts exactly one back, so "/opt/v" and
    // "/opt/v/" give the same folder. The subfolders below rely on that slash.
    f.program = withSeparator(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    f.reports = f.program + QStringLiteral("Berichte/");
    f.scratch = f.program + QStringLiteral("Daten/Temp/");
    return f;
}

QString findFile(const QString &folder, const QString &name)
{
    // An exact spelling wins over other spellings; only without one is the folder listed and
    // compared without case.
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

void removeFile(const QString &folder, const QString &name)
{
    // Repeats because several spellings of one name can exist side by side. A failed delete must
    // end the loop, or findFile would return the same file again for ever.
    for (QString p = findFile(folder, name); !p.isEmpty(); p = findFile(folder, name))
        if (!QFile::remove(p))
            return;
}

Role roleOfRow(int row)
{
    switch (row) {
    case 0: return Role::Program;
    case 1: return Role::Manual;
    case 2: return Role::Help;
    default: return Role::Template;
    }
}

QVector<ListRow> parseList(const QByteArray &bytes)
{
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    QVector<ListRow> rows;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        // value(n) yields an empty text for a missing field, so a short line ends up refused
        // instead of reading past the end.
        const QStringList f = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        ListRow row;
        row.line = i + 1;
        row.name = f.value(0).trimmed();
        if (row.name.isEmpty())
            continue;
        bool sizeOk = false;
        row.size = f.value(1).trimmed().toLongLong(&sizeOk);
        row.dateText = f.value(2).trimmed();
        row.date = QDate::fromString(row.dateText, kDateFormat);
        row.version = f.value(3).trimmed();
        // Lower case here, because the installer compares it byte for byte with a lower-case hash.
        row.sha256 = f.value(4).trimmed().toLatin1().toLower();

        // The checks run in order and the first problem found is the one reported.
        row.refused = nameProblem(row.name);
        if (row.refused.isEmpty() && (!sizeOk || row.size < 0))
            row.refused = QStringLiteral("ungültige Größe \"%1\"").arg(f.value(1).trimmed());
        if (row.refused.isEmpty() && !row.date.isValid())
            row.refused = QStringLiteral("ungültiges Datum \"%1\"").arg(row.dateText);
        if (row.refused.isEmpty() && !hex64.match(QString::fromLatin1(row.sha256)).hasMatch())
            row.refused = QStringLiteral("keine gültige Prüfsumme");
        // Refused rows are added too; leaving one out would move each later file into the role
        // before it.
        rows << row;
    }
    return rows;
}

QString releaseVersion(const QByteArray &bytes)
{
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f.size() >= 3 && f[0].trimmed().isEmpty()
            && f[1].trimmed().compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            return isVersionText(f[2].trimmed()) ? f[2].trimmed() : QString();
    }
    const QVector<ListRow> rows = parseList(bytes);
    if (rows.isEmpty() || !isVersionText(rows.first().version))
        return {};
    return rows.first().version;
}

void examine(QVector<ListRow> &rows, const Folders &folders)
{
    for (int i = 0; i < rows.size(); ++i) {
        ListRow &row = rows[i];
        // Clears earlier results, so the same rows can be examined again after files have changed.
        row.mark = false;
        row.localDate.clear();
        row.localVersion.clear();
        if (!row.refused.isEmpty())
            continue;
        const Role role = roleOfRow(i);
        const QString local = findFile(role == Role::Template ? folders.reports : folders.program, row.name);
        if (local.isEmpty()) {
            row.mark = true;
            continue;
        }
        // The local date carries no time: compare calendar days.
        const QDate localDay = QFileInfo(local).lastModified().date();
        row.localDate = localDay.toString(kDateFormat);
        // Only a later day marks the row. With 05.03.2024 in the list, a local file from any hour
        // of that day counts as current, one from 04.03.2024 does not.
        row.mark = row.date > localDay;
        // The version test can only add a mark: a program file with a recent date but a lower
        // version is still offered.
        if (role == Role::Program) {
            row.localVersion = dateiVersion(local);
            // Number by number; a file without a version is not marked by it.
            if (isVersionText(row.localVersion) && isVersionText(row.version)
                && compareVersions(row.localVersion, row.version) < 0)
                row.mark = true;
        }
    }
}

int markedCount(const QVector<ListRow> &rows)
{
    int n = 0;
    for (const ListRow &r : rows)
        n += r.mark ? 1 : 0;
    return n;
}

// Relies on examine having left refused rows unmarked, since their size may be unreadable or
// negative.
qint64 markedBytes(const QVector<ListRow> &rows)
{
    qint64 n = 0;
    for (const ListRow &r : rows)
        n += r.mark ? r.size : 0;
    return n;
}

// `index` is the position in the whole list, not among the marked rows, because the role comes
// from it.
QString reportLine(const ListRow &row, int index)
{
    switch (roleOfRow(index)) {
    case Role::Program:
        return QStringLiteral("VELMORA - Programmdatei, Version ") + row.version + QStringLiteral(" vom ") + row.dateText;
    case Role::Manual:
        return QStringLiteral("VELMORA - Handbuch vom ") + row.dateText;
    case Role::Help:
        return QStringLiteral("VELMORA - Hilfedatei vom ") + row.dateText;
    case Role::Template:
        break;
    }
    return QStringLiteral("Druckdatei \"") + row.name + QStringLiteral("\" vom ") + row.dateText;
}

QStringList checkReport(const QVector<ListRow> &rows)
{
    QStringList out;
    const int count = markedCount(rows);
    if (count == 0) {
        out << QStringLiteral("Ihr VELMORA - Programmsystem ist aktuell.");
    } else {
        out << (count == 1 ? QStringLiteral("Im Internet steht eine neue Version zur Installation bereit")
                           : QStringLiteral("Im Internet stehen %1 neue Versionen zur Installation bereit").arg(count));
        out << QString();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].mark)
                out << reportLine(rows[i], i);
        out << QString() << QString()
            << QStringLiteral("Gesamtgröße des Downloads: %1 Bytes").arg(markedBytes(rows))
            << QString() << QString()
            << QStringLiteral("Klicken Sie auf \"Updates installieren\" um das")
            << QStringLiteral("VELMORA - Programmsystem zu aktualisieren.");
    }
    bool first = true;
    for (const ListRow &r : rows) {
        if (r.refused.isEmpty())
            continue;
        if (first)
            out << QString();
        first = false;
        // The reason goes in last, so a "%1" inside a published file name is not taken for a
        // placeholder.
        out << QStringLiteral("Zeile %1 der Update-Liste wird nicht verwendet: %2").arg(r.line).arg(r.refused);
    }
    return out;
}

} // namespace vmx
