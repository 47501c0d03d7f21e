#include "sheets/SheetArchive.h"

#include "core/Global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vm::sheets {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QVector<SheetHeader> listSheets(const QString &folder)
{
    QVector<SheetHeader> rows;
    QDir dir(folder);
    if (!dir.exists())
        return rows;
    // ".vxb", ".VXB", ".Vxb": the extension is compared in upper case.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (fi.suffix().toUpper() != QLatin1String("VXB"))
            continue;
        const Result<SheetHeader> h = readSheetHeader(fi.absoluteFilePath());
        if (h) {
            rows << *h;
        } else {
            // The seven blank fields keep the row in the same shape as a readable one, so columns
            // 0 to 6 show as blank while the path column still names the file.
            SheetHeader empty;
            for (int i = 0; i < 7; ++i)
                empty.fields << QString();
            empty.path = fi.absoluteFilePath();
            rows << empty;
        }
    }
    return rows;
}

void sortBySeasonDescending(QVector<SheetHeader> &rows)
{
    // The sort is stable, so sheets of one season keep the name order listSheets gave them.
    // value(1) yields an empty text for a missing season, which puts such rows last.
    std::stable_sort(rows.begin(), rows.end(), [](const SheetHeader &a, const SheetHeader &b) {
        return a.fields.value(1) > b.fields.value(1);
    });
}

Question deleteSheetQuestion(const QString &path)
{
    Question q;
    q.caption = QStringLiteral("Datei löschen");
    q.text = QStringLiteral("Datei\n\n") + shown(path) + QStringLiteral("\n\nlöschen ?");
    q.buttons = Yes | No;
    q.defaultButton = No;
    return q;
}

bool deleteSheet(const QString &path)
{
    // SheetListModel::path gives an empty text for a row out of range, and the first test turns
    // that into a plain false instead of a call to remove.
    return !path.isEmpty() && QFile::remove(path);
}

QString moveTargetName(const QString &targetFolder, const QString &fileName, const QString &clubName)
{
    // Nothing is created here; the name is free only at the time of the call, so moveSheet copies
    // right after it. With "a.vxb" taken and the club "TSV", the tries are "TSV - 1.vxb", "TSV -
    // 2.vxb" and so on until one is free.
    const QDir dir(targetFolder);
    if (!dir.exists(fileName))
        return fileName;
    // The club name comes from the file; it must stay a bare name.
    QString club = CleanFileName(clubName).replace(QLatin1Char('\\'), QLatin1Char('-')).trimmed();
    if (club.isEmpty() || club == QLatin1String(".") || club == QLatin1String(".."))
        club = QStringLiteral("Meldebogen");
    for (int n = 1;; ++n) {
        const QString candidate = club + QStringLiteral(" - ") + QString::number(n) + QStringLiteral(".vxb");
        if (!dir.exists(candidate))
            return candidate;
    }
}

Result<Notice> moveSheet(const QString &source, const QString &clubName, const QString &targetFolder,
                         MoveTarget target)
{
    const bool toArchive = target == MoveTarget::Archive;
    const QString where = toArchive ? QStringLiteral("Archivverzeichnis") : QStringLiteral("Exportverzeichnis");
    const QString from = toArchive ? QStringLiteral("Exportverzeichnis") : QStringLiteral("Archivverzeichnis");
    Notice notice;
    notice.caption = QStringLiteral("Datei in ") + where + QStringLiteral(" verschieben");

    const QFileInfo src(source);
    const QString folder = withSlash(targetFolder);
    // The result of mkpath is not tested here; if the folder cannot be made, the copy below fails
    // and reports it.
    QDir().mkpath(folder);
    const QString name = moveTargetName(folder, src.fileName(), clubName);
    const QString dest = folder + name;

    // The size is taken before the copy and compared with the target afterwards, because the
    // source is deleted on the strength of this test. QFile::copy does not overwrite, so a target
    // that already exists counts as a failed copy too.
    const qint64 size = src.size();
    const bool copied = src.exists() && QFile::copy(source, dest) && QFileInfo(dest).size() == size;
    if (!copied) {
        // Never delete the only copy: a half-written target goes, the source stays.
        if (QFileInfo::exists(dest) && QFileInfo(dest).size() != size)
            QFile::remove(dest);
        return Result<Notice>::failure(QStringLiteral("Die Datei\n\n") + shown(source)
                                       + QStringLiteral("\n\nkonnte nicht in das ") + where
                                       + QStringLiteral(" kopiert werden.\n\nSie bleibt unverändert im ") + from
                                       + QStringLiteral("."));
    }
    if (!QFile::remove(source)) {
        // Both folders hold the file now; say so rather than "verschoben".
        notice.icon = Icon::Warning;
        notice.text = QStringLiteral("Die Datei wurde in das ") + where + QStringLiteral(" kopiert")
                      + (name != src.fileName() ? QStringLiteral(" (unter dem Namen ") + name + QStringLiteral(")")
                                                : QString())
                      + QStringLiteral(", aber im ") + from + QStringLiteral(" nicht gelöscht:\n\n") + shown(source)
                      + QStringLiteral("\n\nSie liegt jetzt in beiden Verzeichnissen.");
        return notice;
    }
    if (name != src.fileName())
        notice.text = QStringLiteral("Die Datei wurde unter dem Namen\n\n") + name + QStringLiteral("\n\nin das ")
                      + where + QStringLiteral(" verschoben.");
    else
        notice.text = QStringLiteral("Die Datei wurde in das ") + where + QStringLiteral(" verschoben.");
    return notice;
}

void SheetListModel::setSheets(QVector<SheetHeader> rows)
{
    // The reset makes attached views drop their indexes and read the new counts; changing m_rows
    // outside the begin and end pair would leave them with stale rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString SheetListModel::path(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).path : QString();
}

QString SheetListModel::clubName(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).fields.value(3) : QString();
}

int SheetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SheetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SheetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (index.row() >= m_rows.size())
        return QString();
    const SheetHeader &h = m_rows.at(index.row());
    if (index.column() == PathColumn)
        return role == Qt::ToolTipRole ? shown(h.path) : h.path;
    if (role == Qt::ToolTipRole)
        return shown(h.path);
    return h.fields.value(index.column());
}

QVariant SheetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const names[ColumnCount] = {"Ort", "Spieljahr", "Vereinsnr.", "Verein", "Liga",
                                                    "Altersklasse", "Mannschaft", "Datei"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

} // namespace vm::sheets
