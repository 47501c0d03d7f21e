#pragma once
// The published file list "TEST_VMX.CSV" and the check against the local
// files: one line per file, tab-separated: name, size, date "dd.mm.yyyy",
// program version (first line only), SHA-256 (hex). The position of a line
// fixes its role: program file, manual, help file, then report templates.
// A line "<tab>Version<tab>1.4.0.10" names the release the list belongs to;
// its empty name makes older readers drop it.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vmx {

// The updater's folders, each with a trailing '/'.
struct Folders {
    QString program;   // the updater's own folder, which is the main program's
    QString reports;   // program + "Berichte/"
    QString scratch;   // program + "Daten/Temp/" (receives the file list)

    static Folders fromProgramFolder(const QString &programFolder);
};

// Looks for `name` in `folder` without regard to case, as the desktop's file
// system does; the existing path, or empty when there is none.
QString findFile(const QString &folder, const QString &name);
// Deletes every file in `folder` named `name` without regard to case.
void removeFile(const QString &folder, const QString &name);

enum class Role { Program, Manual, Help, Template };
Role roleOfRow(int row); // row counted from 0

struct ListRow {
    int line = 0;            // line number in the list file, for reports
    QString name;
    qint64 size = 0;
    QString dateText;        // field 3 as published
    QDate date;
    QString version;         // field 4 (program file)
    QByteArray sha256;       // field 5, lower-case hex
    QString refused;         // why the line is not used; empty when usable
    QString localDate;       // "dd.mm.yyyy" of the local file, when it exists
    QString localVersion;    // program file only
    bool mark = false;       // to be installed
};

// Lines with an empty name are dropped before the roles are counted; a line
// with a bad name, size, date or checksum keeps its place but is refused.
QVector<ListRow> parseList(const QByteArray &bytes);

// The release version of a signed list: its version line, else field 4 of the
// program file's line; empty when neither holds a version.
QString releaseVersion(const QByteArray &bytes);

// Marks rows whose local file is missing or older than the published one.
void examine(QVector<ListRow> &rows, const Folders &folders);

int markedCount(const QVector<ListRow> &rows);
qint64 markedBytes(const QVector<ListRow> &rows);

// The memo line for a row to be installed.
QString reportLine(const ListRow &row, int index);
// The memo text of a check: the result, the marked files, the total, and a
// note for every refused line.
QStringList checkReport(const QVector<ListRow> &rows);

} // namespace vmx
