#pragma once
// The sheet file ".vxb": Windows-1252 text, CR LF lines, TAB-separated
// fields, the first field of every line from line 1 on a key. Readers take
// fields by line and field number and find player lines by "Spieler"; a file
// with missing lines leaves fields empty.
#include "platform/Result.h"
#include "sheets/Sheet.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

class QIODevice;

namespace vm::sheets {

// A sheet file read as a table of cells (line, field), both from 0.
class SheetCells
{
public:
    SheetCells() = default;
    explicit SheetCells(QVector<QStringList> lines) : m_lines(std::move(lines)) {}
    // Empty for a line or field the file does not have.
    QString cell(int line, int field) const { return m_lines.value(line).value(field); }
    int lineCount() const { return m_lines.size(); }
    const QStringList &line(int i) const { return m_lines.at(i); }
    const QVector<QStringList> &lines() const { return m_lines; }

private:
    QVector<QStringList> m_lines;
};

// Decodes Windows-1252 bytes into cells.
SheetCells parseCells(const QByteArray &bytes);
// Reads the whole device; a read error is a failure with a German message.
Result<SheetCells> readCells(QIODevice &device);

// The file's bytes for a sheet, in line order 0 .. 30 and the player lines.
// A letter Windows-1252 lacks goes in as win1252::proposal.
QByteArray sheetBytes(const Sheet &sheet);
// What the file holds other than typed, for the success message ("" when
// nothing); a failure naming the field when a text has no proposal, which
// writeSheet and saveSheetFile then refuse to write.
Result<QString> sheetTextNote(const Sheet &sheet);
Status writeSheet(QIODevice &device, const Sheet &sheet);
// Writes the file whole and then replaces the target (vm::FileWriter).
Status saveSheetFile(const QString &path, const Sheet &sheet);

Sheet sheetFromCells(const SheetCells &cells);

// Longest remarks the editor holds; a longer text in a file is refused, not cut.
constexpr int kRemarksLength = 100;
// Checks the bytes as a whole sheet file before anything takes them: Windows-1252
// text, CR LF or LF line ends, the keys and field counts of lines 0 to 30, dates,
// flags, field lengths and "Spieler" lines after them. The failure names the file
// (`name` as shown), the first wrong line and what is wrong.
Status checkSheetBytes(const QByteArray &bytes, const QString &name);
// Read whole and checked; a file that fails the check gives no sheet.
Result<Sheet> readSheet(QIODevice &device, const QString &name = QString());
Result<Sheet> loadSheetFile(const QString &path);

// Line 0 of a sheet file as the sheet lists show it: fields 0 to 6 (Ort,
// Spieljahr, Vereinsnr., Verein, Liga, Altersklasse, Mannschaft).
struct SheetHeader {
    QStringList fields; // always 7 entries
    QString path;
};
Result<SheetHeader> readSheetHeader(const QString &path);

} // namespace vm::sheets
