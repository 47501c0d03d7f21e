/*
 * Turns a prepared Document into files: exportDocument() refuses an empty path or page list and
 * hands the rest to one writer per format. PDF and images paint the pages, HTML places the items
 * at their page positions, and the remaining formats work on rows of text. OpenDocument files are
 * packed by ZipWriter, whose entries must all be added before finish(). Apart from PDF, which is
 * streamed, the writers build a file's bytes in memory before the target is touched. On success
 * they return the paths written, which mailReport() uses to clean up after a failed hand-over.
 */
#include "platform/report/Export.h"

#include "platform/FileWrite.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <xlsxwriter.h>

namespace vm::report {

// The table drives more than the display: withExportExtension() reads the masks behind the "|" of
// the filter and takes the suffix of the default name as the one to append. A new row therefore
// needs a filter of the form "label|*.a;*.b" and a default name with an extension. It is built
// once and not changed afterwards, so references into it stay valid.
const QVector<ExportFormatInfo> &exportFormats()
{
    static const QVector<ExportFormatInfo> formats = {
        {ExportFormat::Pdf, QStringLiteral("PDF"), QStringLiteral("PDF-Datei"), QStringLiteral("Druck.pdf"),
         QStringLiteral("PDF-Dateien (*.pdf)|*.pdf")},
        {ExportFormat::Html, QStringLiteral("HTML"), QStringLiteral("HTML-Datei"), QStringLiteral("Druck.html"),
         QStringLiteral("HTML-Dateien (*.html *.htm)|*.html;*.htm")},
        {ExportFormat::Rtf, QStringLiteral("RTF"), QStringLiteral("RTF-Datei (Textverarbeitung)"), QStringLiteral("Druck.RTF"),
         QStringLiteral("RTF-Dateien (*.rtf *.RTF)|*.rtf;*.RTF")},
        {ExportFormat::Jpeg, QStringLiteral("JPEG"), QStringLiteral("JPEG-Bild (je Seite)"), QStringLiteral("Druck.jpg"),
         QStringLiteral("JPEG-Bilder (*.jpg *.jpeg)|*.jpg;*.jpeg")},
        {ExportFormat::Png, QStringLiteral("PNG"), QStringLiteral("PNG-Bild (je Seite)"), QStringLiteral("Druck.png"),
         QStringLiteral("PNG-Bilder (*.png)|*.png")},
        {ExportFormat::Csv, QStringLiteral("CSV"), QStringLiteral("CSV-Datei (Datenzeilen)"), QStringLiteral("Druck.csv"),
         QStringLiteral("CSV-Dateien (*.csv)|*.csv")},
        {ExportFormat::Xlsx, QStringLiteral("XLSX"), QStringLiteral("Excel-Tabelle"), QStringLiteral("Druck.xlsx"),
         QStringLiteral("Excel-Tabellen (*.xlsx)|*.xlsx")},
        {ExportFormat::Odt, QStringLiteral("ODT"), QStringLiteral("OpenDocument-Text"), QStringLiteral("Druck.odt"),
         QStringLiteral("OpenDocument-Texte (*.odt)|*.odt")},
        {ExportFormat::Ods, QStringLiteral("ODS"), QStringLiteral("OpenDocument-Tabelle"), QStringLiteral("Druck.ods"),
         QStringLiteral("OpenDocument-Tabellen (*.ods)|*.ods")},
        {ExportFormat::Text, QStringLiteral("TXT"), QStringLiteral("Textdatei"), QStringLiteral("Druck.txt"),
         QStringLiteral("Textdateien (*.txt)|*.txt")},
    };
    return formats;
}

const ExportFormatInfo &exportFormatInfo(ExportFormat format)
{
    for (const ExportFormatInfo &f : exportFormats())
        if (f.format == format)
            return f;
    // A format without a row falls back to the first one, PDF, so callers get a usable reference
    // in every case.
    return exportFormats().first();
}

// Makes a file name out of free text. "Angebot 4/7." becomes "Angebot 4-7." in the loop, loses its
// final dot and ends as "Angebot 4-7.pdf" for PDF.
QString exportFileName(const QString &documentName, ExportFormat format)
{
    QString name;
    // simplified() has already turned tabs and line breaks into single spaces, so only the other
    // control characters are left to become "-" here.
    for (const QChar ch : documentName.simplified())
        name += (ch.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(ch))
                    ? QLatin1Char('-') : ch;
    // No hidden files and nothing Windows would cut off at the end.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Dots and spaces are taken off in one loop because they can alternate: "Brief . ." needs
    // several rounds before it ends in a letter.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // A name of nothing but dots and spaces is empty by now and would otherwise yield a bare
    // ".pdf".
    if (name.isEmpty())
        name = QStringLiteral("Druck");
    return withExportExtension(name, format);
}

// Keeps a path whose suffix fits one of the format's masks, in upper or lower case, and appends
// the default suffix to any other. For HTML "a.HTM" stays as it is, while "a.pdf" becomes
// "a.pdf.html": a foreign suffix is not replaced, since it may be part of the name, as in "Brief
// Nr. 5".
QString withExportExtension(const QString &path, ExportFormat format)
{
    const ExportFormatInfo &info = exportFormatInfo(format);
    const QString suffix = QFileInfo(path).suffix();
    const QStringList masks = info.filter.section(QLatin1Char('|'), 1).split(QLatin1Char(';'));
    // mid(2) drops the "*." of a mask, so that "*.htm" is compared as "htm".
    for (const QString &mask : masks)
        if (!suffix.isEmpty() && mask.mid(2).compare(suffix, Qt::CaseInsensitive) == 0)
            return path;
    return path + QLatin1Char('.') + QFileInfo(info.defaultName).suffix();
}

// ---------------------------------------------------------------- ZIP

quint32 crc32(const QByteArray &data)
{
    // Filled on the first call only; each of the 256 entries holds the effect of shifting one byte
    // through the reflected polynomial bit by bit.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    // The cast to quint8 matters where char is signed: without it a byte from 0x80 up would be
    // widened with ones in its upper bits.
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

// ZIP stores numbers with the low byte first. Shifting instead of copying memory gives that order
// on every processor: 0x0800 is written as 00 08.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// 1 January 2024, 12:00 would do as well; the export date is what users expect.
quint32 dosDateTime()
{
    // The day takes the lowest 5 bits, the month the next 4, and the years since 1980 the upper 7.
    const QDate d = QDate::currentDate();
    const quint16 date = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    // The hour starts at bit 11, so this is 12:00 with no minutes or seconds.
    const quint16 time = quint16(12 << 11);
    // With the date in the upper half, put32() writes the time first and the date after it, the
    // order both ZIP headers expect.
    return (quint32(date) << 16) | time;
}

} // namespace

// Appends a local header, the name and the data to m_body and remembers the entry for the
// directory that finish() writes. The order and width of the put calls are the file format itself;
// a field moved or resized makes the archive unreadable. Sizes and offsets are 32-bit fields, the
// length of the name a 16-bit one.
void ZipWriter::add(const QString &name, const QByteArray &data)
{
    Entry e;
    e.name = name.toUtf8();
    e.data = data;
    e.crc = crc32(data);
    // Taken before anything is appended, because the directory has to point at the first byte of
    // this entry's header.
    e.offset = quint32(m_body.size());
    const quint32 dt = dosDateTime();
    put32(m_body, 0x04034b50);
    put16(m_body, 10);                  // version needed
    put16(m_body, 0x0800);              // UTF-8 names
    put16(m_body, 0);                   // stored
    put32(m_body, dt);
    put32(m_body, e.crc);
    // The size appears twice, as packed and as unpacked size; they are equal because the data is
    // stored without compression.
    put32(m_body, quint32(data.size()));
    put32(m_body, quint32(data.size()));
    put16(m_body, quint16(e.name.size()));
    // No extra field. OpenDocument relies on this for its first entry: 30 bytes of header and the
    // 8 letters of "mimetype" put the media type at byte 38, where programs look for it.
    put16(m_body, 0);
    m_body.append(e.name);
    m_body.append(data);
    m_entries.append(e);
}

// Adds the central directory and the end record to a copy of the body. The writer itself stays
// unchanged, so a second call, or one after further add() calls, gives a complete archive again.
QByteArray ZipWriter::finish() const
{
    QByteArray out = m_body;
    const quint32 dirStart = quint32(out.size());
    const quint32 dt = dosDateTime();
    // One directory record per entry, in the order of the add() calls. Flags, method, checksum,
    // sizes and name repeat the local header and must agree with it, so a change in add() needs
    // the same change here.
    for (const Entry &e : m_entries) {
        put32(out, 0x02014b50);
        put16(out, 20);
        put16(out, 10);
        put16(out, 0x0800);
        put16(out, 0);
        put32(out, dt);
        put32(out, e.crc);
        put32(out, quint32(e.data.size()));
        put32(out, quint32(e.data.size()));
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        // Where the entry's local header begins, counted from the start of the archive; this holds
        // because out starts with m_body.
        put32(out, e.offset);
        out.append(e.name);
    }
    // Has to be measured before the end record is appended, as that record is not part of the
    // directory.
    const quint32 dirSize = quint32(out.size()) - dirStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The number of entries is written twice, for this disk and for the whole archive, which are
    // the same in a single file.
    put16(out, quint16(m_entries.size()));
    put16(out, quint16(m_entries.size()));
    put32(out, dirSize);
    put32(out, dirStart);
    put16(out, 0);
    return out;
}

namespace {

// ---------------------------------------------------------------- helpers

Status writeWhole(const QString &path, const QByteArray &bytes)
{
    return writeFileWhole(path, bytes);
}

// Column positions shared by all rows, so that list columns line up in tables.
QVector<double> columnGrid(const QVector<QVector<FlowRow>> &pages)
{
    QVector<double> xs;
    for (const auto &rows : pages)
        for (const FlowRow &r : rows)
            for (const FlowCell &c : r)
                xs.append(c.x);
    std::sort(xs.begin(), xs.end());
    QVector<double> grid;
    // Each position is compared with the start of the current column, not with its neighbour, so
    // many small steps cannot stretch one column without end. Positions 28, 30 and 90 give the
    // columns 28 and 90. Sorting first is what makes the comparison with the last start
    // sufficient.
    for (double x : xs)
        if (grid.isEmpty() || x - grid.last() > 3)
            grid.append(x);
    return grid;
}

// Finds the last column that starts no further right than x + 3, the same tolerance columnGrid()
// uses; change both together. With the columns 28 and 90, x = 30 looks up 33 and gives column 0,
// and x = 89 looks up 92 and gives column 1. An empty grid, or a position left of it, gives 0.
int columnOf(const QVector<double> &grid, double x)
{
    const auto it = std::upper_bound(grid.begin(), grid.end(), x + 3);
    return std::max(0, int(it - grid.begin()) - 1);
}

// The table writers need the rows of all pages before they can write the first one, because the
// column grid is made from every position in the document.
QVector<QVector<FlowRow>> allFlowRows(const Document &doc)
{
    QVector<QVector<FlowRow>> pages;
    for (const Page &p : doc.pages)
        pages.append(flowRows(p));
    return pages;
}

// Cells of one row placed in the grid's columns; cells that meet in a column are joined.
QStringList gridRow(const QVector<double> &grid, const FlowRow &row, QVector<bool> *bold = nullptr)
{
    // The list ends at the last column the row reaches, so rows may differ in length. For the
    // columns 28, 90 and 200, a lone text at 200 gives two empty cells and then the text.
    QStringList cells;
    if (bold)
        bold->clear();
    for (const FlowCell &c : row) {
        const int col = columnOf(grid, c.x);
        // Fills skipped columns with empty cells, and keeps the bold list at the same length so
        // that one index serves both.
        while (cells.size() <= col) {
            cells.append(QString());
            if (bold)
                bold->append(false);
        }
        cells[col] = cells[col].isEmpty() ? c.text : cells[col] + QLatin1Char(' ') + c.text;
        // One bold part makes the whole joined cell bold, since a cell carries a single format.
        if (bold)
            (*bold)[col] = (*bold)[col] || c.bold;
    }
    return cells;
}

// HexRgb leaves out the alpha value, giving the "#rrggbb" form that CSS and SVG understand.
QString cssColor(const QColor &c) { return c.name(QColor::HexRgb); }

// QString::number() writes a decimal point whatever the system language is; a German comma would
// make the CSS value invalid.
QString pt(double v) { return QString::number(v, 'f', 2) + QStringLiteral("pt"); }

// ---------------------------------------------------------------- PDF and images

Result<QStringList> writePdf(const Document &doc, const QString &path)
{
    FileWriter f(path);
    if (!f.open())
        return Result<QStringList>::failure(f.status());
    {
        QPdfWriter w(&f);
        // Must be set before painting, because paintDocument() takes its scale from the device:
        // 600 / 72 gives about 8.33 units per point.
        w.setResolution(600);
        w.setCreator(QStringLiteral("Velmora"));
        w.setTitle(doc.title.isEmpty() ? doc.templateName : doc.title);
        const Status s = paintDocument(doc, w);
        if (!s)
            return Result<QStringList>::failure(s.error());
    }
    if (Status s = f.commit(); !s)
        return Result<QStringList>::failure(s);
    return QStringList{path};
}

// Writes one image per page. A single page goes to the path as given; with three pages "Druck.jpg"
// becomes "Druck_1.jpg" to "Druck_3.jpg", and the given name itself is not written. The returned
// list therefore holds the real file names.
Result<QStringList> writeImages(const Document &doc, const QString &path, const char *format)
{
    QStringList written;
    const QFileInfo fi(path);
    for (int i = 0; i < doc.pages.size(); ++i) {
        QString target = path;
        if (doc.pages.size() > 1)
            target = fi.dir().filePath(QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(i + 1).arg(fi.suffix()));
        // At 150 dpi an A4 page of 595.3 x 841.9 points becomes 1240 x 1754 pixels.
        const QImage img = renderPageImage(doc.pages[i], 150);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        // Encoding into memory first keeps a picture that cannot be encoded apart from a file that
        // cannot be written; each has its own message.
        if (!img.save(&buf, format, 90))
            return Result<QStringList>::failure(QStringLiteral("Das Bild \"%1\" kann nicht erzeugt werden.").arg(target));
        const Status s = writeWhole(target, bytes);
        if (!s)
            return Result<QStringList>::failure(s.error());
        written << target;
    }
    return written;
}

// ---------------------------------------------------------------- HTML

QString htmlEscape(const QString &s)
{
    // Escaping comes before the line breaks are inserted; the other way round the "<" of "<br>"
    // would be escaped and show up as text.
    QString out = s.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

QString htmlText(const Item &it)
{
    // Runs exist only for text with markup; plain text takes the short way and gets its look from
    // the style of the surrounding box.
    if (it.runs.isEmpty())
        return htmlEscape(it.text);
    QString out;
    for (const Run &r : it.runs) {
        QString t = htmlEscape(r.text);
        if (r.bold) t = QStringLiteral("<b>%1</b>").arg(t);
        if (r.italic) t = QStringLiteral("<i>%1</i>").arg(t);
        if (r.underline) t = QStringLiteral("<u>%1</u>").arg(t);
        // Both values go into one arg() call, which replaces them in a single pass, so a "%1"
        // inside the printed text stays as it is. Two chained calls would treat it as a
        // placeholder.
        if (r.color.isValid()) t = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(cssColor(r.color), t);
        out += t;
    }
    return out;
}

// Style shared by texts, shapes and pictures: position and size in points from the page's corner,
// then fill and frame. The page's style sheet sets border-box, so a border lies inside the given
// width and does not enlarge the box.
QString boxStyle(const Item &it)
{
    QString s = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                    .arg(pt(it.rect.left()), pt(it.rect.top()), pt(it.rect.width()), pt(it.rect.height()));
    if (it.fill.isValid())
        s += QStringLiteral("background:%1;").arg(cssColor(it.fill));
    if (it.frame && it.frameWidth > 0) {
        const QString border = QStringLiteral("%1 solid %2;").arg(pt(it.frameWidth), cssColor(it.frameColor));
        if (it.frame & FrameLeft) s += QStringLiteral("border-left:") + border;
        if (it.frame & FrameTop) s += QStringLiteral("border-top:") + border;
        if (it.frame & FrameRight) s += QStringLiteral("border-right:") + border;
        if (it.frame & FrameBottom) s += QStringLiteral("border-bottom:") + border;
    }
    return s;
}

// Puts the picture into the page itself as base64, so the HTML export stays a single file that can
// be moved or mailed. PNG keeps the pixels and any transparency unchanged.
QByteArray imageDataUri(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return "data:image/png;base64," + bytes.toBase64();
}

// Rebuilds each page as a block of the page's size in which the items stand at absolute positions.
// Items are written in list order, so later ones cover earlier ones where they overlap.
Result<QStringList> writeHtml(const Document &doc, const QString &path)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
             .arg(htmlEscape(doc.title.isEmpty() ? doc.templateName : doc.title));
    h += QStringLiteral("<style>\nbody{background:#808080;margin:0;padding:8pt}\n"
                        ".page{position:relative;background:#fff;margin:0 auto 12pt auto;overflow:hidden}\n"
                        ".page>div,.page>img,.page>svg{position:absolute;box-sizing:border-box;overflow:hidden}\n"
                        ".t{white-space:pre-wrap;line-height:1.15}\n</style>\n</head>\n<body>\n");
    for (const Page &p : doc.pages) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(pt(p.size.width()), pt(p.size.height()));
        for (const Item &it : p.items) {
            switch (it.kind) {
            case ObjectKind::Text: {
                const Qt::Alignment a(it.align);
                QString style = boxStyle(it);
                style += QStringLiteral("padding:%1;font-family:'%2',sans-serif;font-size:%3;color:%4;")
                             .arg(pt(it.padding), it.font.family, pt(it.font.size), cssColor(it.color));
                if (it.font.bold) style += QStringLiteral("font-weight:bold;");
                if (it.font.italic) style += QStringLiteral("font-style:italic;");
                if (it.font.underline) style += QStringLiteral("text-decoration:underline;");
                if (a & Qt::AlignHCenter) style += QStringLiteral("text-align:center;");
                else if (a & Qt::AlignRight) style += QStringLiteral("text-align:right;");
                else if (a & Qt::AlignJustify) style += QStringLiteral("text-align:justify;");
                // The class "t" allows wrapping; this inline value overrides it for a text that
                // must stay on its own lines.
                if (!it.wrap) style += QStringLiteral("white-space:pre;");
                // CSS does not move text vertically in a plain block, so centred and bottom texts
                // become a flex column. Text at the top needs nothing, as that is where a block
                // starts.
                if (a & (Qt::AlignVCenter | Qt::AlignBottom))
                    style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                                 .arg(a & Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("flex-end"));
                h += QStringLiteral("<div class=\"t\" style=\"%1\"><span>%2</span></div>\n").arg(style, htmlText(it));
                break;
            }
            case ObjectKind::Shape: {
                QString style = boxStyle(it);
                // A shape is outlined all round as soon as any frame bit is set. The "border"
                // shorthand comes after the single sides of boxStyle() and so overrides them.
                if (it.frame && it.frameWidth > 0)
                    style += QStringLiteral("border:%1 solid %2;").arg(pt(it.frameWidth), cssColor(it.frameColor));
                if (it.shape == ShapeKind::Ellipse) style += QStringLiteral("border-radius:50%;");
                if (it.shape == ShapeKind::RoundRect) style += QStringLiteral("border-radius:%1;").arg(pt(it.radius));
                h += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
            case ObjectKind::Line: {
                // The box is widened by the line width on every side, otherwise a horizontal or
                // vertical line would have a box without height or width. A line from (10, 20) to
                // (110, 20) with width 0.5 gets a box of 101 x 1 points starting at (9.5, 19.5).
                const QRectF r = QRectF(it.line.p1(), it.line.p2()).normalized().adjusted(-it.frameWidth, -it.frameWidth,
                                                                                          it.frameWidth, it.frameWidth);
                // The viewBox has the size of the box in points, so one unit inside the drawing is
                // one point. The end points are given relative to the box; y = 20 from the example
                // above becomes 0.5.
                h += QStringLiteral("<svg style=\"left:%1;top:%2;width:%3;height:%4\" viewBox=\"0 0 %5 %6\">"
                                    "<line x1=\"%7\" y1=\"%8\" x2=\"%9\" y2=\"%10\" stroke=\"%11\" stroke-width=\"%12\"/></svg>\n")
                         .arg(pt(r.left()), pt(r.top()), pt(r.width()), pt(r.height()))
                         .arg(r.width()).arg(r.height())
                         .arg(it.line.x1() - r.left()).arg(it.line.y1() - r.top())
                         .arg(it.line.x2() - r.left()).arg(it.line.y2() - r.top())
                         .arg(cssColor(it.frameColor)).arg(it.frameWidth);
                break;
            }
            case ObjectKind::Picture:
                // An empty picture is left out, as a browser would show a broken image in its
                // place.
                if (!it.image.isNull())
                    h += QStringLiteral("<img style=\"%1object-fit:%2\" src=\"%3\" alt=\"\">\n")
                             .arg(boxStyle(it), it.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"),
                                  QString::fromLatin1(imageDataUri(it.image)));
                break;
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    const Status s = writeWhole(path, h.toUtf8());
    if (!s)
        return Result<QStringList>::failure(s.error());
    return QStringList{path};
}

// ---------------------------------------------------------------- RTF

QByteArray rtfEscape(const QString &s)
{
    QByteArray out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (c == QLatin1Char('\n')) {
            // The blank after the control word ends it and is not printed; without it the next
            // letter would be read as part of the word.
            out += "\\line ";
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (u < 0x80) {
            out += char(u);
        } else if (u <= 0xFF) {
            // Two hex digits in the code page named in the file's header: "ä" becomes \'e4.
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// RTF measures in twentieths of a point; an A4 width of 595.3 points gives 11906.
int twips(double points) { return int(std::lround(points * 20)); }

// Writes flowing text instead of placed boxes: a row with one text becomes a paragraph, a row with
// several becomes a table row. Paper size and orientation are taken from the first page and hold
// for the whole file.
Result<QStringList> writeRtf(const Document &doc, const QString &path)
{
    const QSizeF size = doc.pages.isEmpty() ? QSizeF(595.3, 841.9) : doc.pages.first().size;
    const bool landscape = !doc.pages.isEmpty() && doc.pages.first().landscape;
    // These 10 mm are 567 twips, the value written into the four margins below. Cell edges are
    // computed from this variable, so both have to be changed together.
    const double margin = 10 * kPointsPerMm;
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\n";
    r += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" + QByteArray::number(twips(size.height()));
    r += "\\margl567\\margr567\\margt567\\margb567";
    if (landscape)
        r += "\\landscape";
    r += "\n";
    const double usable = size.width() - 2 * margin;
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            r += "\\page\n";
        for (const FlowRow &row : flowRows(doc.pages[p])) {
            if (row.size() == 1) {
                r += "\\pard\\plain\\f0\\fs20 ";
                // The braces limit bold to this text; without the group it would run on into what
                // follows.
                r += row[0].bold ? "{\\b " + rtfEscape(row[0].text) + "}" : rtfEscape(row[0].text);
                r += "\\par\n";
                continue;
            }
            // Several texts side by side: a table row, cell edges at the next text's position.
            r += "\\trowd\\trgaph60";
            int last = 0;
            for (int c = 0; c < row.size(); ++c) {
                // RTF counts cell edges from the left margin, while the texts are placed from the
                // paper's edge. Texts at 28.35, 128.35 and 300 points on A4 give the edges 2000,
                // 5433 and 10772; the last one is the right margin.
                const double right = c + 1 < row.size() ? row[c + 1].x - margin : usable;
                // Edges must grow from cell to cell, so each cell gets at least 200 twips (10
                // points) even if two texts start almost at the same place.
                int edge = std::max(twips(right), last + 200);
                r += "\\cellx" + QByteArray::number(edge);
                last = edge;
            }
            r += "\n";
            // Each \cellx above needs its \cell here; both loops run over the same row, which
            // keeps the numbers equal.
            for (const FlowCell &cell : row) {
                r += "\\pard\\intbl\\plain\\f0\\fs20 ";
                r += cell.bold ? "{\\b " + rtfEscape(cell.text) + "}" : rtfEscape(cell.text);
                r += "\\cell\n";
            }
            r += "\\row\n";
        }
    }
    r += "}\n";
    const Status s = writeWhole(path, r);
    if (!s)
        return Result<QStringList>::failure(s.error());
    return QStringList{path};
}

// ---------------------------------------------------------------- OpenDocument

const char *const kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char *const kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char *const kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char *const kStyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char *const kFoNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";

// Writes the part of content.xml that text and table documents share. It returns with
// "document-content" and "body" still open: the caller adds its own content element inside, and
// writeEndDocument() closes everything.
void startContent(QXmlStreamWriter &x)
{
    // Indentation would put extra white space into the text of paragraphs.
    x.setAutoFormatting(false);
    x.writeStartDocument();
    // Namespaces declared before the first element are written on that element, so the prefixes
    // hold for the whole document.
    x.writeNamespace(QLatin1String(kOfficeNs), QStringLiteral("office"));
    x.writeNamespace(QLatin1String(kTextNs), QStringLiteral("text"));
    x.writeNamespace(QLatin1String(kTableNs), QStringLiteral("table"));
    x.writeNamespace(QLatin1String(kStyleNs), QStringLiteral("style"));
    x.writeNamespace(QLatin1String(kFoNs), QStringLiteral("fo"));
    x.writeStartElement(QLatin1String(kOfficeNs), QStringLiteral("document-content"));
    x.writeAttribute(QLatin1String(kOfficeNs), QStringLiteral("version"), QStringLiteral("1.2"));
    x.writeStartElement(QLatin1String(kOfficeNs), QStringLiteral("automatic-styles"));
    x.writeStartElement(QLatin1String(kStyleNs), QStringLiteral("style"));
    // writeOdt() refers to this style and to "Seitenumbruch" by name; a name changed in one place
    // only would lose the format.
    x.writeAttribute(QLatin1String(kStyleNs), QStringLiteral("name"), QStringLiteral("Fett"));
    x.writeAttribute(QLatin1String(kStyleNs), QStringLiteral("family"), QStringLiteral("text"));
    x.writeEmptyElement(QLatin1String(kStyleNs), QStringLiteral("text-properties"));
    // An attribute written after writeEmptyElement() still belongs to that element, as long as
    // nothing else is written in between.
    x.writeAttribute(QLatin1String(kFoNs), QStringLiteral("font-weight"), QStringLiteral("bold"));
    x.writeEndElement();
    x.writeStartElement(QLatin1String(kStyleNs), QStringLiteral("style"));
    x.writeAttribute(QLatin1String(kStyleNs), QStringLiteral("name"), QStringLiteral("Seitenumbruch"));
    x.writeAttribute(QLatin1String(kStyleNs), QStringLiteral("family"), QStringLiteral("paragraph"));
    x.writeEmptyElement(QLatin1String(kStyleNs), QStringLiteral("paragraph-properties"));
    x.writeAttribute(QLatin1String(kFoNs), QStringLiteral("break-before"), QStringLiteral("page"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(QLatin1String(kOfficeNs), QStringLiteral("body"));
}

void writeTextWithBreaks(QXmlStreamWriter &x, const QString &text)
{
    // A raw line feed counts as ordinary white space in OpenDocument text, so it has to become an
    // element: "a\nb" is written as "a", a line-break element and "b".
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            x.writeEmptyElement(QLatin1String(kTextNs), QStringLiteral("line-break"));
        x.writeCharacters(lines[i]);
    }
}

// Lists the contents of the package. The media type goes in unescaped, which is fine for the
// constants passed by writeOdt() and writeOds(). A further file in the package would need its own
// entry here.
QByteArray manifest(const QString &mediaType)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
                          " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"%1\"/>\n"
                          " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
                          "</manifest:manifest>\n")
        .arg(mediaType)
        .toUtf8();
}

Result<QStringList> writeOpenDocument(const QString &path, const QString &mediaType, const QByteArray &content)
{
    ZipWriter zip;
    // The standard wants this entry first and uncompressed, so that the file type can be
    // recognised without unpacking. It must match the type in the manifest, which is why both come
    // from the same parameter.
    zip.add(QStringLiteral("mimetype"), mediaType.toLatin1());
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest(mediaType));
    zip.add(QStringLiteral("content.xml"), content);
    const Status s = writeWhole(path, zip.finish());
    if (!s)
        return Result<QStringList>::failure(s.error());
    return QStringList{path};
}

Result<QStringList> writeOdt(const Document &doc, const QString &path)
{
    QByteArray content;
    QXmlStreamWriter x(&content);
    startContent(x);
    x.writeStartElement(QLatin1String(kOfficeNs), QStringLiteral("text"));
    for (int p = 0; p < doc.pages.size(); ++p) {
        bool first = true;
        for (const FlowRow &row : flowRows(doc.pages[p])) {
            x.writeStartElement(QLatin1String(kTextNs), QStringLiteral("p"));
            // The break is a property of a page's first paragraph, so the first page gets none,
            // and a page without any text adds no break of its own.
            if (first && p > 0)
                x.writeAttribute(QLatin1String(kTextNs), QStringLiteral("style-name"), QStringLiteral("Seitenumbruch"));
            first = false;
            for (int c = 0; c < row.size(); ++c) {
                // Texts of one row are separated by tabs only; their distance on the page is not
                // carried over.
                if (c > 0)
                    x.writeEmptyElement(QLatin1String(kTextNs), QStringLiteral("tab"));
                if (row[c].bold) {
                    x.writeStartElement(QLatin1String(kTextNs), QStringLiteral("span"));
                    x.writeAttribute(QLatin1String(kTextNs), QStringLiteral("style-name"), QStringLiteral("Fett"));
                    writeTextWithBreaks(x, row[c].text);
                    x.writeEndElement();
                } else {
                    writeTextWithBreaks(x, row[c].text);
                }
            }
            x.writeEndElement();
        }
    }
    // Closes the elements still open, including those from startContent(). The content is complete
    // only after this call.
    x.writeEndDocument();
    return writeOpenDocument(path, QStringLiteral("application/vnd.oasis.opendocument.text"), content);
}

// Puts all pages below each other into one sheet, with one column grid for the whole document, so
// a list that runs over several pages keeps its columns.
Result<QStringList> writeOds(const Document &doc, const QString &path)
{
    const auto pages = allFlowRows(doc);
    const QVector<double> grid = columnGrid(pages);
    QByteArray content;
    QXmlStreamWriter x(&content);
    startContent(x);
    x.writeStartElement(QLatin1String(kOfficeNs), QStringLiteral("spreadsheet"));
    x.writeStartElement(QLatin1String(kTableNs), QStringLiteral("table"));
    x.writeAttribute(QLatin1String(kTableNs), QStringLiteral("name"), QStringLiteral("Druck"));
    x.writeEmptyElement(QLatin1String(kTableNs), QStringLiteral("table-column"));
    // A document without text has an empty grid, but the repeat count must be at least 1.
    x.writeAttribute(QLatin1String(kTableNs), QStringLiteral("number-columns-repeated"), QString::number(std::max(1, int(grid.size()))));
    for (const auto &rows : pages) {
        for (const FlowRow &row : rows) {
            x.writeStartElement(QLatin1String(kTableNs), QStringLiteral("table-row"));
            for (const QString &cell : gridRow(grid, row)) {
                // Empty cells are written as well, because a cell's column follows from its place
                // in the row alone.
                x.writeStartElement(QLatin1String(kTableNs), QStringLiteral("table-cell"));
                if (!cell.isEmpty()) {
                    // Everything is stored as text, so numbers and dates look as they do on the
                    // page and are not reinterpreted.
                    x.writeAttribute(QLatin1String(kOfficeNs), QStringLiteral("value-type"), QStringLiteral("string"));
                    x.writeStartElement(QLatin1String(kTextNs), QStringLiteral("p"));
                    writeTextWithBreaks(x, cell);
                    x.writeEndElement();
                }
                x.writeEndElement();
            }
            x.writeEndElement();
        }
    }
    x.writeEndDocument();
    return writeOpenDocument(path, QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"), content);
}

// ---------------------------------------------------------------- XLSX, CSV, text

Result<QStringList> writeXlsx(const Document &doc, const QString &path)
{
    const auto pages = allFlowRows(doc);
    const QVector<double> grid = columnGrid(pages);
    // The Excel library writes to a path of its own, so the workbook is made in a temporary folder
    // and then copied to the target through writeWhole(). The folder disappears when the function
    // returns.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return Result<QStringList>::failure(QStringLiteral("Es kann kein temporärer Ordner angelegt werden."));
    const QString tmpFile = tmp.filePath(QStringLiteral("Druck.xlsx"));
    lxw_workbook *wb = workbook_new(QFile::encodeName(tmpFile).constData());
    if (!wb)
        return Result<QStringList>::failure(QStringLiteral("Die Excel-Tabelle kann nicht angelegt werden."));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Druck");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *wrap = workbook_add_format(wb);
    format_set_text_wrap(wrap);
    // A column is as wide as the distance to the next one, at about 5.5 points per character and
    // between 4 and 60 characters: 110 points give 20, while 11 points would give 2 and are raised
    // to 4. The last column has no neighbour and keeps the default width.
    for (int c = 0; c + 1 < grid.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp((grid[c + 1] - grid[c]) / 5.5, 4.0, 60.0), nullptr);
    // Runs on across the pages, so each page continues below the one before.
    lxw_row_t r = 0;
    for (const auto &rows : pages) {
        for (const FlowRow &row : rows) {
            QVector<bool> isBold;
            const QStringList cells = gridRow(grid, row, &isBold);
            for (int c = 0; c < cells.size(); ++c) {
                if (cells[c].isEmpty())
                    continue;
                // Excel allows 32767 characters in a cell and the library refuses longer strings;
                // cutting a little earlier keeps the start of a long text.
                const QByteArray utf8 = cells[c].left(32000).toUtf8();
                // A cell takes one format only, and bold goes before wrapping.
                worksheet_write_string(ws, r, lxw_col_t(c), utf8.constData(),
                                       isBold[c] ? bold : (cells[c].contains(QLatin1Char('\n')) ? wrap : nullptr));
            }
            ++r;
        }
    }
    // Closing is what writes the file, and it also frees the workbook whatever the result, so wb,
    // ws and the formats must not be used after this.
    if (workbook_close(wb) != LXW_NO_ERROR)
        return Result<QStringList>::failure(QStringLiteral("Die Excel-Tabelle kann nicht geschrieben werden."));
    QFile in(tmpFile);
    if (!in.open(QIODevice::ReadOnly))
        return Result<QStringList>::failure(QStringLiteral("Die Excel-Tabelle kann nicht geschrieben werden."));
    const Status s = writeWhole(path, in.readAll());
    if (!s)
        return Result<QStringList>::failure(s.error());
    return QStringList{path};
}

// Quotes a field only where a reader would otherwise split or trim it: with a separator, a quote,
// a line break, or white space at either end. Quotes inside are doubled, so 5" Rohr; lang becomes
// "5"" Rohr; lang".
QString csvField(const QString &s)
{
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r')) || s != s.trimmed()) {
        QString q = s;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return s;
}

Result<QStringList> writeCsv(const Document &doc, const QString &path)
{
    // Data rows take precedence over the page: when there are any, headings and totals printed
    // around them do not appear in the file.
    QVector<QStringList> rows = doc.dataRows;
    if (rows.isEmpty()) {
        // A form without data rows: its texts row by row.
        for (const Page &p : doc.pages)
            for (const FlowRow &r : flowRows(p)) {
                QStringList cells;
                for (const FlowCell &c : r)
                    cells << c.text;
                rows.append(cells);
            }
    }
    QString out;
    for (const QStringList &r : rows) {
        QStringList cells;
        for (const QString &c : r)
            cells << csvField(c);
        out += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    // UTF-8 with a byte order mark, so spreadsheet programs read the umlauts right.
    const Status s = writeWhole(path, "\xEF\xBB\xBF" + out.toUtf8());
    if (!s)
        return Result<QStringList>::failure(s.error());
    return QStringList{path};
}

// Imitates the page with blanks, so columns line up only in a font of fixed width. Pages are
// separated by a form feed.
Result<QStringList> writeText(const Document &doc, const QString &path)
{
    constexpr double kPointsPerChar = 5.0;
    QString out;
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        const double left = 10 * kPointsPerMm;
        for (const FlowRow &row : flowRows(doc.pages[p])) {
            QString line;
            for (const FlowCell &c : row) {
                // Counts from a left margin of 10 mm at 5 points per character: a text at 128.35
                // points starts at column 20. Texts further left are placed at column 0.
                const int col = std::max(0, int(std::lround((c.x - left) / kPointsPerChar)));
                // This blank comes before the padding and is added in any case, so that two texts
                // stay apart even when the first already reaches past the second one's column.
                if (!line.isEmpty())
                    line += QLatin1Char(' ');
                if (line.size() < col)
                    line += QString(col - line.size(), QLatin1Char(' '));
                // A line break inside a text would tear the row apart and shift everything after
                // it.
                line += QString(c.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            out += line + QLatin1Char('\n');
        }
    }
    const Status s = writeWhole(path, out.toUtf8());
    if (!s)
        return Result<QStringList>::failure(s.error());
    return QStringList{path};
}

} // namespace

QImage renderPageImage(const Page &page, double dpi)
{
    const double scale = dpi / 72.0;
    QImage img(QSize(int(std::lround(page.size.width() * scale)), int(std::lround(page.size.height() * scale))),
               QImage::Format_RGB32);
    // Stores the resolution in the image, 5906 dots per metre at 150 dpi, so that programs print
    // it at the size of the page.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new QImage has undefined contents, and the page paints only its items, so the paper has to
    // be filled in first.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, scale);
    return img;
}

// Paints a range of pages onto a PDF writer or printer. Page numbers start at 1, and 0 or less
// leaves that end open. With 5 pages, 2 to 9 prints pages 2 to 5, while a start at 6 is reported
// as an empty range.
Status paintDocument(const Document &doc, QPagedPaintDevice &device, int fromPage, int toPage)
{
    if (doc.pages.isEmpty())
        return Status::failure(QStringLiteral("Der Bericht hat keine Seiten."));
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, int(doc.pages.size())) - 1 : int(doc.pages.size()) - 1;
    // Qt wants the paper size upright and the orientation apart from it, whereas the size of a
    // landscape page is already turned. So 297 x 210 mm is turned back to 210 x 297 and marked as
    // landscape. The margins are zero because items are placed from the paper's edge.
    auto layoutOf = [](const Page &p) {
        const QSizeF mm = p.size / kPointsPerMm;
        const QSizeF portrait = p.landscape ? mm.transposed() : mm;
        return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                           p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    if (first > last)
        return Status::failure(QStringLiteral("Der gewählte Seitenbereich ist leer."));
    // The first layout has to be set before the painter begins, since beginning opens the first
    // page.
    device.setPageLayout(layoutOf(doc.pages[first]));
    QPainter painter;
    if (!painter.begin(&device))
        return Status::failure(QStringLiteral("Das Ausgabegerät kann nicht beschrieben werden."));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // A new layout takes effect with the next page, so it must be set before newPage();
            // that is how upright and landscape pages can follow each other in one document.
            device.setPageLayout(layoutOf(doc.pages[i]));
            if (!device.newPage()) {
                painter.end();
                return Status::failure(QStringLiteral("Eine neue Seite kann nicht begonnen werden."));
            }
        }
        // Turns points into device units, so the same page fits a 600 dpi PDF and a printer of
        // another resolution.
        paintPage(painter, doc.pages[i], device.logicalDpiY() / 72.0);
    }
    painter.end();
    return Status::success();
}

// The single way to the writers, which can therefore count on a path and at least one page.
// Success carries the files really written, which for images may be several.
Result<QStringList> exportDocument(const Document &doc, ExportFormat format, const QString &path)
{
    if (path.isEmpty())
        return Result<QStringList>::failure(QStringLiteral("Es wurde kein Dateiname angegeben."));
    if (doc.pages.isEmpty())
        return Result<QStringList>::failure(QStringLiteral("Der Bericht hat keine Seiten."));
    switch (format) {
    case ExportFormat::Pdf: return writePdf(doc, path);
    case ExportFormat::Html: return writeHtml(doc, path);
    case ExportFormat::Rtf: return writeRtf(doc, path);
    case ExportFormat::Jpeg: return writeImages(doc, path, "JPG");
    case ExportFormat::Png: return writeImages(doc, path, "PNG");
    case ExportFormat::Csv: return writeCsv(doc, path);
    case ExportFormat::Xlsx: return writeXlsx(doc, path);
    case ExportFormat::Odt: return writeOdt(doc, path);
    case ExportFormat::Ods: return writeOds(doc, path);
    case ExportFormat::Text: return writeText(doc, path);
    }
    // Reached only by a value outside the cases above.
    return Result<QStringList>::failure(QStringLiteral("Unbekanntes Ausgabeformat."));
}

Result<QStringList> exportWithChooser(const Report &report, ExportFormat format)
{
    if (!report.isPrepared())
        return Result<QStringList>::failure(QStringLiteral("Der Bericht ist nicht vorbereitet."));
    const ExportFormatInfo &info = exportFormatInfo(format);
    const QString suggested = QDir(report.exportFolder()).filePath(exportFileName(report.documentName(), format));
    const QString path = Messages::saveFile(QStringLiteral("Exportieren als %1").arg(info.caption), suggested, info.filter);
    // Closing the dialog is not an error: it gives a success with an empty list, and callers can
    // tell it from an export by that.
    if (path.isEmpty())
        return QStringList();
    // The user may have typed a name without an extension, so it is checked again after the
    // dialog.
    return exportDocument(report.document(), format, withExportExtension(path, format));
}

// Exports the report as a PDF and passes it to the mail program as an attachment. After a
// successful hand-over the PDF stays in place, in the export folder or, if none is set, in the
// system's temporary folder.
Status mailReport(const Report &report)
{
    if (!report.isPrepared())
        return Status::failure(QStringLiteral("Der Bericht ist nicht vorbereitet."));
    const QString folder = report.exportFolder().isEmpty() ? QDir::tempPath() : report.exportFolder();
    const QString pdf = QDir(folder).filePath(exportFileName(report.documentName(), ExportFormat::Pdf));
    const auto written = exportDocument(report.document(), ExportFormat::Pdf, pdf);
    if (!written)
        return written.status();
    MailMessage mail;
    // The subject keeps the document name as it is; only the file name had characters replaced.
    mail.subject = report.documentName();
    mail.body = QStringLiteral("Im Anhang: %1 (PDF).").arg(mail.subject);
    mail.attachment = pdf;
    const int code = Messages::sendMail(mail);
    if (code != 0) {
        // Nobody took the mail: the PDF made for it would only linger in the export folder.
        for (const QString &file : written.value())
            QFile::remove(file);
        return Status::failure(
            QStringLiteral("Die Mail konnte nicht an das Mailprogramm übergeben werden (Fehler %1).").arg(code));
    }
    return Status::success();
}

} // namespace vm::report
