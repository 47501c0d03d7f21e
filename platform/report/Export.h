#pragma once
// Writes a prepared report to files: PDF and images as the pages look; HTML
// with positioned boxes; RTF, ODT, ODS, XLSX, CSV and plain text as flowing
// rows of text. Every file is written whole and then renamed into place.
#include "platform/Result.h"
#include "platform/report/Document.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QPagedPaintDevice;

namespace vm::report {

class Report;

enum class ExportFormat { Pdf, Html, Rtf, Jpeg, Png, Csv, Xlsx, Odt, Ods, Text };

struct ExportFormatInfo {
    ExportFormat format;
    QString id;            // short name, also the objectName suffix of the menu entry
    QString caption;       // menu text
    QString defaultName;   // file name offered in the export folder
    QString filter;        // "Text|mask" chooser filter
};

const QVector<ExportFormatInfo> &exportFormats();
const ExportFormatInfo &exportFormatInfo(ExportFormat format);

// A bare file name for an export: `documentName` with every character a file
// name cannot hold replaced by "-" ("2025/2026" -> "2025-2026"), "Druck" when
// nothing is left, and the format's extension.
QString exportFileName(const QString &documentName, ExportFormat format);
// `path` with the format's extension appended unless it already ends in one of
// the format's extensions (any case).
QString withExportExtension(const QString &path, ExportFormat format);

// Writes the document; returns the files written (images: one a page,
// "Druck.png" for one page, "Druck_1.png", "Druck_2.png" ... for more).
Result<QStringList> exportDocument(const Document &doc, ExportFormat format, const QString &path);

// Paints the pages onto a PDF writer or a printer (page size and orientation
// set per page). `fromPage`/`toPage` are 1-based, 0 = all.
Status paintDocument(const Document &doc, QPagedPaintDevice &device, int fromPage = 0, int toPage = 0);
// One page as an image at `dpi`, white background.
QImage renderPageImage(const Page &page, double dpi);

// Asks for the file through vm::Messages (starting in the export folder with
// the report's document name) and writes it, adding a missing extension; an empty list when the user cancelled.
Result<QStringList> exportWithChooser(const Report &report, ExportFormat format);

// Writes the report as PDF into its export folder and hands it to the mail service.
Status mailReport(const Report &report);

// Minimal ZIP writer for the OpenDocument files: stored entries, CRC-32.
class ZipWriter {
public:
    void add(const QString &name, const QByteArray &data);
    QByteArray finish() const;

private:
    struct Entry {
        QByteArray name;
        QByteArray data;
        quint32 crc = 0;
        quint32 offset = 0;
    };
    QVector<Entry> m_entries;
    QByteArray m_body;
};
quint32 crc32(const QByteArray &data);

} // namespace vm::report
