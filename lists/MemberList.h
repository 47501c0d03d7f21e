#pragma once
// A club's member list as a table of texts: CSV (delimiter and encoding
// detected), XLSX and ODS (one sheet of the workbook). The containers go
// through libzip, their XML through QXmlStreamReader. Everything read from
// the file is bounded: rows, cell size, unpacked size of every zip entry.
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vm::members {

// More rows (the heading row counted) and the file is refused.
constexpr int kMaxRows = 100000;
// A longer cell (in characters) and the file is refused.
constexpr int kMaxCellChars = 64 * 1024;
// Columns past this one holding a value refuse the file (no member list has them;
// a cell address far to the right must not make every row that wide).
constexpr int kMaxColumns = 512;
// The file itself, and every entry of an XLSX or ODS once unpacked.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxUnpackedBytes = 256LL * 1024 * 1024;

enum class Format { Csv, Xlsx, Ods };
enum class Encoding { Utf8, Utf8Bom, Utf16, Windows1252 };

// "UTF-8", "UTF-8 mit Byte-Order-Mark", "UTF-16", "Windows-1252"
QString encodingName(Encoding e);
// "Semikolon", "Komma", "Tabulator"
QString delimiterName(QChar delimiter);

// A file opened for reading: its bytes, its kind and, for workbooks, the sheets.
struct MemberSource {
    QString name;            // the file as messages name it
    Format format = Format::Csv;
    QByteArray bytes;
    QStringList sheets;      // XLSX/ODS: sheet names in workbook order; CSV: empty
    // CSV only, found while opening
    Encoding encoding = Encoding::Utf8;
    QChar delimiter = QLatin1Char(';');
};

// What the window shows under the file name: "CSV, Trennzeichen Semikolon,
// Windows-1252", "XLSX, 3 Tabellenblätter", "ODS, 1 Tabellenblatt".
QString describe(const MemberSource &source);

struct MemberTable {
    // Every non-empty row as read; the first one holds the headings. Rows are
    // as long as the longest row (missing cells are empty texts).
    QList<QStringList> rows;
    // For each row, the line (CSV: where its record begins) or the sheet's row
    // number, as the user finds it in the file.
    QList<int> lineNumbers;
    QString sheet;           // the sheet read; empty for CSV
};

// Reads the file (bounded by kMaxFileBytes), tells the kind from its content
// (zip with a workbook or a spreadsheet document, else text), lists the sheets
// or detects the CSV's encoding and delimiter. A file that is none of them (an
// old binary ".xls", an encrypted workbook, a PDF) is refused with a German message.
Result<MemberSource> openMemberList(const QString &path);
// The same on bytes already read (tests, fuzzing); `name` is used in messages.
Result<MemberSource> openMemberBytes(const QByteArray &bytes, const QString &name);

// The table of one sheet (index into source.sheets; ignored for CSV). Dates
// with a date format come as "dd.mm.yyyy"; other numbers as their digits
// ("97080", "1.5"); an XLSX number with a zero-padded format keeps its zeros.
Result<MemberTable> readTable(const MemberSource &source, int sheet = 0);

// CSV parts, used by the reader and its tests.
struct CsvGuess {
    Encoding encoding = Encoding::Utf8;
    QChar delimiter = QLatin1Char(';');
    QString text;            // decoded, byte-order mark and a "sep=" line removed
    int firstLine = 1;       // the file's line that `text` begins with
};
Result<CsvGuess> guessCsv(const QByteArray &bytes, const QString &name);
Result<MemberTable> parseCsv(const QString &text, QChar delimiter, const QString &name, int firstLine = 1);

} // namespace vm::members
