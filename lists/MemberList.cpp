/*
 * Turns the bytes of a member list into a table of plain texts, whether they hold delimited text,
 * an XLSX workbook or an ODS document. openMemberBytes tells the format from the leading bytes
 * and, for text or archives, keeps the bytes together with the encoding and delimiter or the sheet
 * names. readTable later parses those kept bytes from the start, so no reader object lives on
 * between the two calls. The three parsers hand their rows with line numbers to TableBuilder,
 * which drops blank rows, enforces the row limit and evens out the widths. The inner helpers
 * report a failure as false plus a German sentence, which the public functions wrap with refusal.
 */
#include "lists/MemberList.h"

#include "core/Win1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace vm::members {

namespace {

// ODS elements and attributes are matched by namespace URI, because a document may bind these
// namespaces to prefixes of its own choice.
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Mitgliederliste") : name;
}

// The reason is a full German sentence; many begin with "Sie", which refers back to "Die Datei" in
// the first line. Both texts go into one arg call, so a "%2" inside a file name stays plain text.
QString refusal(const QString &name, const QString &why)
{
    return QStringLiteral("Die Datei „%1“ kann nicht als Mitgliederliste gelesen werden.\n\n%2")
        .arg(shownName(name), why);
}

// Numbers in messages with German digit grouping, whatever the machine's locale.
QString number(qint64 n)
{
    return QLocale(QLocale::German).toString(n);
}

QString tooManyRows()
{
    return QStringLiteral("Sie hat mehr als %1 Zeilen; so viele liest das Programm nicht. "
                          "Teilen Sie die Liste bitte auf.")
        .arg(number(kMaxRows));
}

QString cellTooLong(qint64 line)
{
    return QStringLiteral("Zeile %1 enthält eine Zelle mit mehr als %2 Zeichen; so lange Zellen "
                          "hat keine Mitgliederliste.")
        .arg(number(line), number(kMaxCellChars));
}

QString tooManyColumns(qint64 line)
{
    return QStringLiteral("Zeile %1 hat Werte in mehr als %2 Spalten.").arg(number(line), number(kMaxColumns));
}

// Collects rows; drops rows without any visible text and pads every row to the widest.
class TableBuilder {
public:
    // Returns false only at the row limit, with error set. A blank row counts as success although
    // nothing is stored, so callers need not filter, and the line numbers may have gaps.
    bool add(QStringList row, qint64 line, QString *error)
    {
        // Trailing blanks go first, so that formatted but empty cells at the right do not widen
        // the table: "Meier", "", " " counts as one column. Blanks between values stay, as they
        // hold the column positions.
        while (!row.isEmpty() && row.constLast().trimmed().isEmpty())
            row.removeLast();
        if (row.isEmpty())
            return true;
        // Checked after the blank rows are gone, so only rows with text count towards the limit.
        if (m_table.rows.size() >= kMaxRows) {
            *error = tooManyRows();
            return false;
        }
        m_width = std::max<int>(m_width, int(row.size()));
        m_table.rows.append(std::move(row));
        // Stays parallel to rows: entry i is the line of row i in the source. The 64-bit number is
        // capped because the list holds int.
        m_table.lineNumbers.append(int(std::min<qint64>(line, std::numeric_limits<int>::max())));
        return true;
    }
    int size() const { return int(m_table.rows.size()); }
    // Pads at the end because the widest row is known only then; afterwards every row has m_width
    // cells. The table is moved out, so the builder is spent after this call.
    MemberTable finish()
    {
        for (QStringList &r : m_table.rows) {
            while (r.size() < m_width)
                r.append(QString());
        }
        return std::move(m_table);
    }

private:
    MemberTable m_table;
    int m_width = 0;
};

// ---- zip through libzip

class Zip {
public:
    // The archive is opened read-only, so it is discarded rather than closed with a write. m_zip
    // is null when open was not called or failed.
    ~Zip()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    // The source buffer is used in place, without a copy and without ownership (the 0). The bytes
    // must therefore outlive this object, as later reads still fetch from them.
    bool open(const QByteArray &bytes, QString *error)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
            // A successful open takes over the source, and the archive frees it later. After a
            // failure it still belongs to this function and has to be freed here.
            if (!m_zip)
                zip_source_free(src);
        }
        if (!m_zip) {
            *error = QStringLiteral("Das ZIP-Archiv der Arbeitsmappe ist beschädigt oder unvollständig (%1).")
                         .arg(QString::fromUtf8(zip_error_strerror(&err)));
        }
        // The message above is built before this, since the error text may be owned by err and go
        // away with it.
        zip_error_fini(&err);
        return m_zip != nullptr;
    }

    // Needs an archive opened before. The flag 0 makes the name comparison case-sensitive.
    bool has(const QString &entry) const
    {
        return zip_name_locate(m_zip, entry.toUtf8().constData(), 0) >= 0;
    }

    // The whole entry, refused once it unpacks to more than kMaxUnpackedBytes
    // (the declared size is not trusted: the count is of bytes actually read).
    bool read(const QString &entry, QByteArray *out, QString *error) const
    {
        const QByteArray name = entry.toUtf8();
        const zip_int64_t index = zip_name_locate(m_zip, name.constData(), 0);
        if (index < 0) {
            *error = QStringLiteral("In der Arbeitsmappe fehlt der Teil „%1“.").arg(entry);
            return false;
        }
        // The init clears the valid bits. If the stat call fails, the size and encryption tests
        // below are both skipped, and opening the entry decides.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size > zip_uint64_t(kMaxUnpackedBytes)) {
            *error = unpackedTooLarge(entry);
            return false;
        }
        // Asked before the entry is opened, so that a protected workbook gets advice on what to do
        // instead of a general unpacking error.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            *error = QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort geschützt. Speichern Sie sie bitte "
                                    "ohne Kennwort oder als CSV.");
            return false;
        }
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            *error = QStringLiteral("Der Teil „%1“ der Arbeitsmappe kann nicht entpackt werden (%2).")
                         .arg(entry, QString::fromUtf8(zip_strerror(m_zip)));
            return false;
        }
        out->clear();
        char buffer[64 * 1024];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n < 0) {
                *error = QStringLiteral("Der Teil „%1“ der Arbeitsmappe ist beschädigt (%2).")
                             .arg(entry, QString::fromUtf8(zip_file_strerror(f)));
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // Tested before the append, so out does not grow past the limit even by one buffer.
            if (out->size() + n > kMaxUnpackedBytes) {
                *error = unpackedTooLarge(entry);
                ok = false;
                break;
            }
            out->append(buffer, qsizetype(n));
        }
        // Closed after the loop, because the error text in the read branch still comes from f. On
        // failure the caller then gets an empty array rather than half an entry.
        zip_fclose(f);
        if (!ok)
            out->clear();
        return ok;
    }

private:
    static QString unpackedTooLarge(const QString &entry)
    {
        return QStringLiteral("Der Teil „%1“ der Arbeitsmappe wäre entpackt größer als %2 MB; so große "
                              "Mitgliederlisten liest das Programm nicht.")
            .arg(entry, number(kMaxUnpackedBytes / (1024 * 1024)));
    }
    zip_t *m_zip = nullptr;
};

QString xmlError(const QXmlStreamReader &xml, const QString &entry)
{
    return QStringLiteral("Der Teil „%1“ der Arbeitsmappe ist kein gültiges XML (Zeile %2: %3).")
        .arg(entry)
        .arg(xml.lineNumber())
        .arg(xml.errorString());
}

// "AB12" -> 27 (0-based column); -1 when there are no letters.
qint64 columnOfReference(QStringView ref)
{
    qint64 col = 0;
    int letters = 0;
    for (QChar c : ref) {
        const char16_t u = c.unicode();
        // Letters are digits of base 26 that start at 1, not 0. "AB" gives 1, then 1 * 26 + 2 =
        // 28, and the final minus one makes it 27; "A" gives 0.
        if (u >= 'A' && u <= 'Z')
            col = col * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            col = col * 26 + (u - 'a' + 1);
        else
            break;
        // The eighth letter ends the sum long before 64 bits could overflow. The huge column
        // returned is then refused by the sheet's column limit if the cell has a value.
        if (++letters > 7)
            return std::numeric_limits<int>::max();
    }
    return letters ? col - 1 : -1;
}

// Serial day number of a spreadsheet (1900 system with its phantom 29.02.1900, or 1904).
QDate serialDate(double serial, bool date1904)
{
    // Also keeps NaN and infinity away from the conversion to an integer below, which would be
    // undefined for them.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // up to 31.12.9999
        return {};
    const qint64 days = qint64(std::floor(serial));
    // In this system day 0 is a real date, 01.01.1904, so it is answered before the special cases
    // of the 1900 system.
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    if (days == 0)
        return {};
    // Before the phantom day the count starts from 31.12.1899: serial 1 is 01.01.1900 and serial
    // 59 is 28.02.1900.
    if (days < 60)
        return QDate(1899, 12, 31).addDays(days);
    if (days == 60)
        return {}; // 29.02.1900 never was
    // The phantom day has used up one number, so the base moves back by a day: serial 61 is
    // 30.12.1899 plus 61 days, which is 01.03.1900.
    return QDate(1899, 12, 30).addDays(days);
}

// Brings a stored number into the form a person would type: "49170.0" becomes "49170" and "1.2E3"
// becomes "1200". Text that is no number comes back unchanged, so an empty value stays empty and
// the sheet loops treat the cell as missing.
QString numberText(const QString &raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return raw;
    // Below 1e15 a double holds whole numbers exactly, so the integer conversion loses no digit
    // and avoids exponent notation for long numbers.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // Fifteen significant digits hide binary rounding noise: a stored 0.30000000000000004 reads
    // 0.3.
    return QString::number(v, 'g', 15);
}

// ---- XLSX

struct XlsxSheet {
    QString name;
    QString part; // "xl/worksheets/sheet1.xml"
};

struct XlsxStyle {
    bool date = false;
    int zeroPad = 0; // "00000": numbers keep that many digits
};

// Built-in formats have an id but usually no format code in the styles part. readStyles therefore
// asks here when the workbook defines no code for the id.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A format code shows a date when it has day, month or year letters outside
// quotes, escapes and brackets ("[Red]", "[$-407]"), and not only time letters.
XlsxStyle styleOfFormat(const QString &code)
{
    XlsxStyle style;
    QString plain;
    bool quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three characters take the next one with them, as a literal, a space of its
            // width or a fill. Skipping it keeps the d of "\d" from passing for a day.
            ++i;
        } else {
            plain += c.toLower();
        }
    }
    // Sections are split by ';', and the first one is the format for positive numbers, which is
    // what dates are. Quoted or escaped semicolons are already gone from plain and cannot split
    // it.
    const QString section = plain.section(QLatin1Char(';'), 0, 0);
    // The letters j and t cover German codes such as "TT.MM.JJJJ". An m by itself does not decide,
    // as it also stands for minutes: "mm:ss" sets no date here. A section of zeros alone sets the
    // padding, so "00000" gives 5 while "0.00" gives none.
    if (section.contains(QLatin1Char('y')) || section.contains(QLatin1Char('d'))
        || section.contains(QLatin1Char('j')) || section.contains(QLatin1Char('t')))
        style.date = true;
    else if (!section.isEmpty() && std::all_of(section.begin(), section.end(), [](QChar c) { return c == QLatin1Char('0'); }))
        style.zeroPad = int(section.size());
    return style;
}

// An open workbook and the parts its cells depend on. open must succeed before sheetNames or
// readSheet; it fills the sheet list, and the index given to readSheet is a position in that list.
// Shared strings and styles are loaded on the first readSheet, as listing the names does not need
// them.
class XlsxBook {
public:
    bool open(const QByteArray &bytes, QString *error)
    {
        if (!m_zip.open(bytes, error))
            return false;
        return readWorkbook(error);
    }
    static bool looksLike(const Zip &zip) { return zip.has(QStringLiteral("xl/workbook.xml")); }

    QStringList sheetNames() const
    {
        QStringList names;
        for (const XlsxSheet &s : m_sheets)
            names << s.name;
        return names;
    }

    bool readSheet(int index, MemberTable *table, QString *error)
    {
        if (index < 0 || index >= m_sheets.size()) {
            *error = QStringLiteral("Die Arbeitsmappe hat kein Tabellenblatt Nummer %1.").arg(index + 1);
            return false;
        }
        // Must come before the first cell: readCell looks up text cells in m_strings and the
        // meaning of numbers in m_styles. Without the styles a birth date would come out as its
        // bare day count.
        if (!readSharedStrings(error) || !readStyles(error))
            return false;
        QByteArray data;
        const XlsxSheet &sheet = m_sheets[index];
        if (!m_zip.read(sheet.part, &data, error))
            return false;
        QXmlStreamReader xml(data);
        TableBuilder builder;
        QStringList row;
        qint64 rowNumber = 0;
        qint64 column = -1;
        bool inRow = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = xml.name();
                if (name == QLatin1String("row")) {
                    const QStringView r = xml.attributes().value(QLatin1String("r"));
                    bool ok = false;
                    const qint64 n = r.toLongLong(&ok);
                    // The row's own number is optional. It is taken only if it moves forward,
                    // otherwise the row counts as the next one, so numbers rise strictly: after
                    // row 5, r="9" gives 9, and a missing or repeated number gives 6.
                    rowNumber = ok && n > rowNumber ? n : rowNumber + 1;
                    row.clear();
                    column = -1;
                    inRow = true;
                } else if (name == QLatin1String("c") && inRow) {
                    const auto attrs = xml.attributes();
                    const qint64 refColumn = columnOfReference(attrs.value(QLatin1String("r")));
                    // Files may leave out blank cells, so the reference decides the position. A
                    // cell without one goes to the right of its predecessor: after C3 it lands in
                    // column D.
                    column = refColumn >= 0 ? refColumn : column + 1;
                    const QString type = attrs.value(QLatin1String("t")).toString();
                    // A missing attribute converts to 0, which is the first cell format and also
                    // the default of the file format.
                    const int styleIndex = attrs.value(QLatin1String("s")).toInt();
                    QString value;
                    if (!readCell(xml, type, styleIndex, &value, rowNumber, error))
                        return false;
                    // Blank cells leave before the column limit is tested, so formatting far out
                    // to the right does not get a list refused. Their position is not lost,
                    // because column has already moved on.
                    if (value.isEmpty())
                        continue;
                    if (column >= kMaxColumns) {
                        *error = tooManyColumns(rowNumber);
                        return false;
                    }
                    // Runs after the limit check, so a far-off reference cannot make the row grow
                    // without bound. It fills the cells the file left out: with one value in A and
                    // the next in D, B and C become empty texts.
                    while (row.size() <= column)
                        row.append(QString());
                    row[column] = value;
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("row")) {
                inRow = false;
                if (!builder.add(row, rowNumber, error))
                    return false;
            }
        }
        if (xml.hasError()) {
            *error = xmlError(xml, sheet.part);
            return false;
        }
        *table = builder.finish();
        // The table is handed over only after the whole part was read without an XML error, so a
        // broken sheet yields no partial list.
        table->sheet = sheet.name;
        return true;
    }

private:
    // Expects the reader on the start of a c element and consumes it up to its end. The value is
    // collected first and interpreted afterwards, because its meaning depends on the cell type.
    // False means a refusal with error set; broken XML returns true with an empty value.
    bool readCell(QXmlStreamReader &xml, const QString &type, int styleIndex, QString *value, qint64 rowNumber,
                  QString *error)
    {
        QString v, inline_;
        int depth = 1;
        // The rPh elements hold phonetic readings of the text. Their t elements would otherwise be
        // added to the cell's value a second time.
        bool inRph = false;
        while (depth > 0 && !xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (xml.name() == QLatin1String("rPh"))
                    inRph = true;
                else if (xml.name() == QLatin1String("v")) {
                    v = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth; // the text read took its end element
                } else if (xml.name() == QLatin1String("t") && !inRph) {
                    inline_ += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (xml.name() == QLatin1String("rPh"))
                    inRph = false;
            }
            // Tested after each token, so the text gathered from many small runs is limited as
            // well as a single long one.
            if (v.size() > kMaxCellChars || inline_.size() > kMaxCellChars) {
                *error = cellTooLong(rowNumber);
                return false;
            }
        }
        if (xml.hasError()) {
            value->clear(); // the sheet's loop reports the broken XML
            return true;
        }
        if (type == QLatin1String("s")) {
            // The v element of such a cell holds a position in the shared strings, counted from 0,
            // not the text. A bad position is refused instead of read as blank, since a value
            // would go missing unnoticed.
            bool ok = false;
            const qint64 i = v.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= m_strings.size()) {
                *error = QStringLiteral("Zeile %1 verweist auf einen Text, den die Arbeitsmappe nicht enthält.")
                             .arg(number(rowNumber));
                return false;
            }
            *value = m_strings[int(i)];
        } else if (type == QLatin1String("inlineStr")) {
            *value = inline_;
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("b")) {
            *value = v;
        } else if (type == QLatin1String("d")) {
            // The first ten characters are the date part of an ISO value: "2001-03-04T00:00:00"
            // becomes "04.03.2001". If they are no date, the stored text is kept.
            const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
            *value = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v;
        } else {
            // A style without an entry gives the default: no date and no padding. Dates come out
            // as dd.MM.yyyy, and a serial without a real day, such as 60, falls back to its
            // number. With padding 5 the number 1067 becomes "01067"; longer numbers are not cut.
            const XlsxStyle style = m_styles.value(styleIndex);
            bool ok = false;
            const double number = v.toDouble(&ok);
            if (ok && style.date) {
                const QDate d = serialDate(number, m_date1904);
                *value = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : numberText(v);
            } else if (ok && style.zeroPad > 0 && number >= 0 && number == std::floor(number) && number < 1e15) {
                *value = QString::number(qint64(number)).rightJustified(style.zeroPad, QLatin1Char('0'));
            } else {
                *value = numberText(v);
            }
        }
        return true;
    }

    // Joins two parts: the workbook lists sheet names with relation ids, and the relations map
    // those ids to archive entries. Sheets stay in workbook order.
    bool readWorkbook(QString *error)
    {
        const QString workbook = QStringLiteral("xl/workbook.xml");
        QByteArray data;
        if (!m_zip.read(workbook, &data, error))
            return false;
        struct Entry {
            QString name, id;
        };
        QList<Entry> entries;
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView d = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = d == QLatin1String("1") || d == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                Entry e;
                // The relation id is recognised by having a namespace at all, not by a particular
                // one, because the strict and the transitional variants of the format use
                // different URIs.
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("name") && a.namespaceUri().isEmpty())
                        e.name = a.value().toString();
                    else if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        e.id = a.value().toString();
                }
                entries.append(e);
            }
        }
        if (xml.hasError()) {
            *error = xmlError(xml, workbook);
            return false;
        }
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        QHash<QString, QString> targets;
        // Without this part no id can be resolved, the list stays empty, and the check at the end
        // reports a workbook without sheets.
        if (m_zip.has(relsPart)) {
            if (!m_zip.read(relsPart, &data, error))
                return false;
            QXmlStreamReader rels(data);
            while (!rels.atEnd()) {
                if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship")) {
                    const auto a = rels.attributes();
                    // Comparing the end alone covers both URI families of the format and leaves
                    // out other relations such as styles or chart sheets.
                    if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/worksheet")))
                        targets.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
                }
            }
            if (rels.hasError()) {
                *error = xmlError(rels, relsPart);
                return false;
            }
        }
        for (const Entry &e : entries) {
            const auto t = targets.constFind(e.id);
            if (t == targets.constEnd())
                continue; // a chart sheet or a dialog sheet holds no cells
            QString part = *t;
            // A target with a leading slash counts from the root of the archive, another one from
            // xl/: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". Entry names in the
            // archive have no leading slash.
            part = part.startsWith(QLatin1Char('/')) ? part.mid(1) : QStringLiteral("xl/") + part;
            // Archive entries are found by their exact name, so "xl/../xl/worksheets/sheet1.xml"
            // has to be reduced to its plain form first. A path that still climbs out of the root
            // cannot name an entry and is skipped.
            part = QDir::cleanPath(part);
            if (part.startsWith(QLatin1String("../")) || !m_zip.has(part))
                continue;
            // A nameless sheet is called after its place in this list, beginning with "Tabelle1".
            m_sheets.append({e.name.isEmpty() ? QStringLiteral("Tabelle%1").arg(m_sheets.size() + 1) : e.name, part});
        }
        if (m_sheets.isEmpty()) {
            *error = QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt mit Zellen.");
            return false;
        }
        return true;
    }

    // Fills m_strings in file order, because cells refer to a text by its position.
    bool readSharedStrings(QString *error)
    {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        // The part is optional: a workbook with only numbers or inline texts may lack it. A cell
        // that refers to a shared text is then refused in readCell.
        if (m_stringsRead || !m_zip.has(part))
            return true;
        QByteArray data;
        if (!m_zip.read(part, &data, error))
            return false;
        QXmlStreamReader xml(data);
        QString current;
        bool inSi = false, inRph = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("si")) {
                    inSi = true;
                    current.clear();
                } else if (xml.name() == QLatin1String("rPh")) {
                    inRph = true;
                } else if (xml.name() == QLatin1String("t") && inSi && !inRph) {
                    // A text with mixed formatting is split into several runs, each with its own t
                    // element. They are joined without a separator: "Mül" and "ler" give "Müller".
                    current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (current.size() > kMaxCellChars) {
                        *error = QStringLiteral("Die Arbeitsmappe enthält einen Text mit mehr als %1 Zeichen; so "
                                                "lange Zellen hat keine Mitgliederliste.")
                                     .arg(number(kMaxCellChars));
                        return false;
                    }
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("si")) {
                    // Empty texts are appended too. Leaving one out would shift every later
                    // position and put wrong values into cells.
                    m_strings.append(current);
                    inSi = false;
                } else if (xml.name() == QLatin1String("rPh")) {
                    inRph = false;
                }
            }
        }
        if (xml.hasError()) {
            *error = xmlError(xml, part);
            return false;
        }
        m_stringsRead = true;
        return true;
    }

    // Fills m_styles, keyed by the position of an xf inside cellXfs, which is the number a cell's
    // s attribute gives. Without the part, numbers are shown without date or padding.
    bool readStyles(QString *error)
    {
        const QString part = QStringLiteral("xl/styles.xml");
        if (m_stylesRead || !m_zip.has(part))
            return true;
        QByteArray data;
        if (!m_zip.read(part, &data, error))
            return false;
        QHash<int, QString> formats;
        QXmlStreamReader xml(data);
        // The named cell styles have xf elements too, in a list of their own. Counting those as
        // well would shift the indexes.
        bool inCellXfs = false;
        int xfIndex = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const auto a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt")) {
                    // The file format places the number formats before cellXfs, so the codes are
                    // known by the time the loop reaches the xf elements, and one pass is enough.
                    formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (xml.name() == QLatin1String("xf") && inCellXfs) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    XlsxStyle style;
                    if (formats.contains(id))
                        style = styleOfFormat(formats.value(id));
                    else
                        style.date = isBuiltinDateFormat(id);
                    // Formats that change nothing are not stored; the default from the lookup in
                    // readCell stands for them. The counter below still advances for them, as it
                    // must match the position in the file.
                    if (style.date || style.zeroPad)
                        m_styles.insert(xfIndex, style);
                    ++xfIndex;
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (xml.hasError()) {
            *error = xmlError(xml, part);
            return false;
        }
        m_stylesRead = true;
        return true;
    }

    Zip m_zip;
    QList<XlsxSheet> m_sheets;
    QStringList m_strings;
    QHash<int, XlsxStyle> m_styles;
    // Set by readWorkbook from the workbook's properties. The two day counts lie 1462 days apart,
    // so with the wrong one birth dates would be about four years off.
    bool m_date1904 = false;
    bool m_stringsRead = false;
    bool m_stylesRead = false;
};

// ---- ODS

// Text of a cell's paragraphs: spans and links inside, <text:s c="n"/> as blanks,
// tabs and line breaks; notes and annotations are not part of the value.
bool odsParagraph(QXmlStreamReader &xml, QString *out, qint64 line, QString *error)
{
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView n = xml.name();
            if (n == QLatin1String("annotation") || n == QLatin1String("note")) {
                // Consumes the element including its end, so depth must not have been raised for
                // it yet.
                xml.skipCurrentElement();
                continue;
            }
            ++depth;
            if (xml.namespaceUri() == kTextNs) {
                if (n == QLatin1String("s")) {
                    // A blank element without a count means one blank: the missing attribute
                    // converts to 0 and is raised to 1. The upper bound is one above the cell
                    // limit, so an absurd count still triggers the refusal below without a huge
                    // allocation.
                    const int c = std::clamp(xml.attributes().value(kTextNs, QLatin1String("c")).toInt(), 1, kMaxCellChars + 1);
                    out->append(QString(c, QLatin1Char(' ')));
                } else if (n == QLatin1String("tab")) {
                    out->append(QLatin1Char('\t'));
                } else if (n == QLatin1String("line-break")) {
                    out->append(QLatin1Char('\n'));
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            out->append(xml.text());
        }
        if (out->size() > kMaxCellChars) {
            *error = cellTooLong(line);
            return false;
        }
    }
    return true;
}

// The value of the cell the reader stands on (its start element); leaves the reader on its end.
bool odsCell(QXmlStreamReader &xml, QString *value, qint64 line, QString *error)
{
    // Taken before the loop, because the reader's attributes belong to the current token and are
    // gone once it moves on.
    const auto a = xml.attributes();
    const QStringView type = a.value(kOfficeNs, QLatin1String("value-type"));
    const QString dateValue = a.value(kOfficeNs, QLatin1String("date-value")).toString();
    const QString numberValue = a.value(kOfficeNs, QLatin1String("value")).toString();
    const QString stringValue = a.value(kOfficeNs, QLatin1String("string-value")).toString();
    QString text;
    int paragraphs = 0;
    while (!xml.atEnd()) {
        // Both branches below consume a child element to its end. The first end element seen here
        // is therefore the cell's own.
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("p") && xml.namespaceUri() == kTextNs) {
            // False for the first paragraph, so line breaks stand between paragraphs and not
            // before them.
            if (paragraphs++)
                text += QLatin1Char('\n');
            if (!odsParagraph(xml, &text, line, error))
                return false;
        } else {
            xml.skipCurrentElement(); // annotations, drawings, sub-tables
        }
    }
    if (type == QLatin1String("date")) {
        // The stored date wins over the shown text, whose format may lack the year or spell out
        // the month: "2001-03-04" gives "04.03.2001" however it is displayed. An unreadable date
        // falls back to the shown text.
        const QDate d = QDate::fromString(dateValue.left(10), Qt::ISODate);
        *value = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : text;
    } else if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        // What the sheet shows keeps a postcode's leading zero; the bare value serves without it.
        *value = text.isEmpty() ? numberText(numberValue) : text;
    } else {
        *value = text.isEmpty() ? stringValue : text;
    }
    // odsParagraph has limited the shown text, but the value may come from an attribute instead,
    // so the length is tested once more.
    if (value->size() > kMaxCellChars) {
        *error = cellTooLong(line);
        return false;
    }
    return true;
}

// A missing, unreadable or non-positive count means one. The cap at 2^31 keeps sums of counts far
// from the limits of 64 bits.
qint64 repeatOf(const QXmlStreamAttributes &a, const QString &attribute)
{
    bool ok = false;
    const qint64 n = a.value(kTableNs, attribute).toLongLong(&ok);
    return ok && n > 0 ? std::min<qint64>(n, 1LL << 31) : 1;
}

// Holds the unpacked content.xml and walks it twice, first in open for the names and then in
// readSheet for one sheet. Both passes must count tables in the same way, because the index from
// the first selects the table in the second.
class OdsBook {
public:
    static bool looksLike(const Zip &zip, QString *mimetype)
    {
        QByteArray m;
        QString ignored;
        // A missing or unreadable entry leaves the type empty, and then the presence of
        // content.xml decides. Comparing just the beginning also accepts templates, whose type has
        // a suffix.
        if (zip.has(QStringLiteral("mimetype")) && zip.read(QStringLiteral("mimetype"), &m, &ignored))
            *mimetype = QString::fromUtf8(m.left(200)).trimmed();
        return mimetype->startsWith(QLatin1String("application/vnd.oasis.opendocument.spreadsheet"))
            || (mimetype->isEmpty() && zip.has(QStringLiteral("content.xml")));
    }

    bool open(const QByteArray &bytes, QString *error)
    {
        if (!m_zip.open(bytes, error) || !m_zip.read(QStringLiteral("content.xml"), &m_content, error))
            return false;
        // One pass for the names; the chosen sheet is read in a second one.
        QXmlStreamReader xml(m_content);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("table") && xml.namespaceUri() == kTableNs) {
                QString name = xml.attributes().value(kTableNs, QLatin1String("name")).toString();
                m_sheets << (name.isEmpty() ? QStringLiteral("Tabelle%1").arg(m_sheets.size() + 1) : name);
                // Skips the content of the table, so that tables nested inside cells do not appear
                // as sheets.
                xml.skipCurrentElement();
            }
        }
        if (xml.hasError()) {
            *error = xmlError(xml, QStringLiteral("content.xml"));
            return false;
        }
        if (m_sheets.isEmpty()) {
            *error = QStringLiteral("Das Dokument enthält kein Tabellenblatt.");
            return false;
        }
        return true;
    }

    const QStringList &sheetNames() const { return m_sheets; }

    bool readSheet(int index, MemberTable *table, QString *error)
    {
        if (index < 0 || index >= m_sheets.size()) {
            *error = QStringLiteral("Das Dokument hat kein Tabellenblatt Nummer %1.").arg(index + 1);
            return false;
        }
        QXmlStreamReader xml(m_content);
        int seen = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table")
                && xml.namespaceUri() == kTableNs) {
                // Stops on the start element of the wanted table, and the row loop goes on from
                // there. Tables before it are skipped whole, as in open.
                if (++seen == index)
                    break;
                xml.skipCurrentElement();
            }
        }
        TableBuilder builder;
        qint64 line = 0;
        // The open table element itself counts as 1; the loop ends when its end element brings
        // this to 0. Rows and skipped elements consume their own ends and do not change it.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.namespaceUri() == kTableNs && xml.name() == QLatin1String("table-row")) {
                // Read before readRow, which moves the reader past the row and its attributes.
                const qint64 repeat = repeatOf(xml.attributes(), QStringLiteral("number-rows-repeated"));
                QStringList row;
                if (!readRow(xml, &row, line + 1, error))
                    return false;
                const bool empty = std::all_of(row.begin(), row.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
                if (empty) {
                    line += repeat;
                    continue;
                }
                // Refuses a repeat count that could not fit anyway before copying rows. Smaller
                // counts still meet the limit in add.
                if (repeat > kMaxRows) {
                    *error = tooManyRows();
                    return false;
                }
                for (qint64 r = 0; r < repeat; ++r) {
                    if (!builder.add(row, ++line, error))
                        return false;
                }
            } else if (xml.namespaceUri() == kTableNs
                       && (xml.name() == QLatin1String("table-header-rows") || xml.name() == QLatin1String("table-rows")
                           || xml.name() == QLatin1String("table-row-group"))) {
                ++depth; // rows inside are read as the sheet's own
            } else {
                xml.skipCurrentElement(); // columns, shapes, named ranges
            }
        }
        if (xml.hasError()) {
            *error = xmlError(xml, QStringLiteral("content.xml"));
            return false;
        }
        *table = builder.finish();
        table->sheet = m_sheets[index];
        return true;
    }

private:
    static bool readRow(QXmlStreamReader &xml, QStringList *row, qint64 line, QString *error)
    {
        qint64 column = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                return true;
            if (token != QXmlStreamReader::StartElement)
                continue;
            // A cell covered by a merged neighbour still takes up a column. Skipping it would move
            // the values after it to the left.
            const bool cell = xml.namespaceUri() == kTableNs
                && (xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell"));
            if (!cell) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 repeat = repeatOf(xml.attributes(), QStringLiteral("number-columns-repeated"));
            QString value;
            if (!odsCell(xml, &value, line, error))
                return false;
            if (!value.isEmpty()) {
                // The limit applies to cells with a value. The blank filler cells at the end of a
                // row, often repeated up to the sheet's edge, just advance column.
                if (column + repeat > kMaxColumns) {
                    *error = tooManyColumns(line);
                    return false;
                }
                // Blank cells are made up for only when a value follows them, so trailing ones
                // cost no memory. After this the row has exactly column entries, and the repeated
                // values are appended at the right place.
                while (row->size() < column)
                    row->append(QString());
                for (qint64 i = 0; i < repeat; ++i)
                    row->append(value);
            }
            column += repeat;
        }
        return true;
    }

    Zip m_zip;
    QByteArray m_content;
    QStringList m_sheets;
};

// ---- CSV

// Fields per record of the first records, with `delimiter`; quotes respected.
QList<int> fieldCounts(const QString &text, QChar delimiter, int records)
{
    QList<int> counts;
    int fields = 1;
    // The flag any tells whether the record has a delimiter, a quote at the start of a field or a
    // visible character. Lines without any of these give no count, so blank lines do not distort
    // the comparison.
    bool quoted = false, atFieldStart = true, any = false;
    for (int i = 0; i < text.size() && counts.size() < records; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        // A quotation mark opens a quoted field only as its first character; in the middle of a
        // name it is ordinary text. With ';' the line a;"b;c" therefore counts as 2 fields.
        if (c == QLatin1Char('"') && atFieldStart) {
            quoted = true;
            atFieldStart = false;
            any = true;
        } else if (c == delimiter) {
            ++fields;
            atFieldStart = true;
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (any)
                counts << fields;
            fields = 1;
            atFieldStart = true;
            any = false;
            // CR LF is one line end, so the LF is skipped with it.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            atFieldStart = false;
            if (!c.isSpace())
                any = true;
        }
    }
    // The last record may lack a line end.
    if (any && counts.size() < records)
        counts << fields;
    return counts;
}

QChar detectDelimiter(const QString &text)
{
    // German programs write ';' first; on a tie it wins, then TAB, then ','.
    const QChar candidates[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')};
    QChar best = candidates[0];
    int bestAgree = -1, bestFields = 0;
    for (QChar d : candidates) {
        const QList<int> counts = fieldCounts(text, d, 30);
        // The first record, normally the headings, has to contain the delimiter. If none of the
        // three occurs there, ';' stays, and the list is read as a single column.
        if (counts.isEmpty() || counts.first() < 2)
            continue;
        // Counts the records that have as many fields as the first one. For "Name;Vorname" with an
        // address "Hauptstr. 3, Hof" further down, the comma is already out, as it does not occur
        // in the headings.
        const int agree = int(std::count(counts.begin(), counts.end(), counts.first()));
        // A later candidate must be strictly better, by more agreeing records or, at equal
        // agreement, by more columns.
        if (agree > bestAgree || (agree == bestAgree && counts.first() > bestFields)) {
            best = d;
            bestAgree = agree;
            bestFields = counts.first();
        }
    }
    return best;
}

} // namespace

QString encodingName(Encoding e)
{
    switch (e) {
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Utf8Bom: return QStringLiteral("UTF-8 mit Byte-Order-Mark");
    case Encoding::Utf16: return QStringLiteral("UTF-16");
    case Encoding::Windows1252: return QStringLiteral("Windows-1252");
    }
    return {};
}

QString delimiterName(QChar delimiter)
{
    if (delimiter == QLatin1Char(';'))
        return QStringLiteral("Semikolon");
    if (delimiter == QLatin1Char(','))
        return QStringLiteral("Komma");
    if (delimiter == QLatin1Char('\t'))
        return QStringLiteral("Tabulator");
    // Reached for an unusual character taken over from a "sep=" line.
    return QStringLiteral("„%1“").arg(delimiter);
}

QString describe(const MemberSource &source)
{
    switch (source.format) {
    case Format::Csv:
        return QStringLiteral("CSV, Trennzeichen %1, %2").arg(delimiterName(source.delimiter), encodingName(source.encoding));
    case Format::Xlsx:
    case Format::Ods: {
        const QString kind = source.format == Format::Xlsx ? QStringLiteral("XLSX") : QStringLiteral("ODS");
        const int n = int(source.sheets.size());
        return QStringLiteral("%1, %2 %3").arg(kind).arg(n).arg(n == 1 ? QStringLiteral("Tabellenblatt")
                                                                       : QStringLiteral("Tabellenblätter"));
    }
    }
    return {};
}

// Tries the encodings from the most to the least certain: a byte-order mark, then strict UTF-8,
// then Windows-1252 for what remains. readTable calls it again on the same bytes, so the result
// must depend on nothing else but the name used in messages.
Result<CsvGuess> guessCsv(const QByteArray &bytes, const QString &name)
{
    CsvGuess guess;
    const auto refuse = [&name](const QString &why) { return Result<CsvGuess>::failure(refusal(name, why)); };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        guess.encoding = Encoding::Utf8Bom;
        QStringDecoder dec(QStringDecoder::Utf8);
        guess.text = dec.decode(bytes.mid(3));
        if (dec.hasError())
            return refuse(QStringLiteral("Sie beginnt wie UTF-8-Text, enthält aber Bytes, die kein UTF-8 sind."));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        guess.encoding = Encoding::Utf16;
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        guess.text = dec.decode(bytes.mid(2));
        if (dec.hasError())
            return refuse(QStringLiteral("Sie beginnt wie UTF-16-Text, ist aber keiner."));
    } else {
        // Text without a byte-order mark has no zero bytes in the encodings tried below, so one
        // means a binary file.
        if (bytes.contains('\0'))
            return refuse(QStringLiteral("Sie ist weder eine Textdatei (CSV) noch eine Arbeitsmappe (XLSX, ODS)."));
        QStringDecoder dec(QStringDecoder::Utf8);
        QString text = dec.decode(bytes);
        // Plain ASCII passes as UTF-8, with the same text either way. An "ü" in Windows-1252 is
        // the byte FC, which cannot occur in UTF-8, so such a file fails here and takes the other
        // branch.
        if (!dec.hasError()) {
            guess.encoding = Encoding::Utf8;
            guess.text = std::move(text);
        } else {
            guess.encoding = Encoding::Windows1252;
            guess.text = win1252::decode(bytes);
        }
    }
    // Windows-1252 decoding gives a text for nearly any bytes, so the characters are checked as
    // well. Control characters other than tab and line ends, or a replacement character, reveal a
    // file that is no text. The count serves the message.
    int line = 1;
    for (QChar c : std::as_const(guess.text)) {
        const char16_t u = c.unicode();
        if (u == '\n')
            ++line;
        else if ((u < 0x20 && u != '\t' && u != '\r') || (u >= 0x7F && u < 0xA0) || u == 0xFFFD)
            return refuse(QStringLiteral("Zeile %1 enthält Steuerzeichen; sie ist keine Textdatei (CSV) und keine "
                                         "Arbeitsmappe (XLSX, ODS).")
                              .arg(number(line)));
    }
    // Excel's own line naming the delimiter.
    if (guess.text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && guess.text.size() >= 5) {
        const QChar d = guess.text[4];
        const int end = int(guess.text.indexOf(QLatin1Char('\n')));
        // What follows the delimiter on that line has to be blank. A heading that merely begins
        // with "sep=" therefore stays part of the data, while the CR of a CR LF line end is
        // trimmed away.
        const QString rest = guess.text.mid(5, end < 0 ? -1 : end - 5).trimmed();
        if (rest.isEmpty() && d != QLatin1Char('\r') && d != QLatin1Char('\n')) {
            guess.delimiter = d;
            guess.text = end < 0 ? QString() : guess.text.mid(end + 1);
            // The line is cut from the text but still exists in the file, so parseCsv must begin
            // counting at 2 for its line numbers to match what an editor shows.
            guess.firstLine = 2;
            return guess;
        }
    }
    guess.delimiter = detectDelimiter(guess.text);
    return guess;
}

// Reads character by character with two states, inside and outside quotes. Line ends and
// delimiters inside quotes belong to the field. Expects the text without byte-order mark and
// "sep=" line, as guessCsv returns it.
Result<MemberTable> parseCsv(const QString &text, QChar delimiter, const QString &name, int firstLine)
{
    const auto refuse = [&name](const QString &why) { return Result<MemberTable>::failure(refusal(name, why)); };
    TableBuilder builder;
    QStringList row;
    QString field;
    qint64 line = firstLine, recordLine = firstLine, quoteLine = 0;
    bool quoted = false, atFieldStart = true;
    QString error;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotation marks inside a quoted field stand for one. A single one ends the
                // quoting; text after it, up to the delimiter, still joins the field.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Counts CR LF once, at its LF, and a lone CR by itself. Both characters stay in
                // the field.
                if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !(i + 1 < n && text[i + 1] == QLatin1Char('\n'))))
                    ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"') && atFieldStart) {
            quoted = true;
            quoteLine = line;
            atFieldStart = false;
        } else if (c == delimiter) {
            // Columns beyond the limit are dropped while they are blank, so surplus delimiters at
            // the line end do no harm. A value there is refused, since it would be lost.
            if (row.size() < kMaxColumns)
                row.append(field);
            else if (!field.trimmed().isEmpty())
                return refuse(tooManyColumns(recordLine));
            field.clear();
            atFieldStart = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (row.size() < kMaxColumns)
                row.append(field);
            else if (!field.trimmed().isEmpty())
                return refuse(tooManyColumns(recordLine));
            field.clear();
            if (!builder.add(std::move(row), recordLine, &error))
                return refuse(error);
            // The row was moved from, so it gets a fresh list before the next fields are added.
            row = QStringList();
            atFieldStart = true;
            recordLine = ++line;
        } else {
            field += c;
            atFieldStart = false;
        }
        // Runs after each character. A forgotten closing quote, which would draw in the following
        // lines, is thus stopped at the cell limit if the rest of the file is longer than that.
        if (field.size() > kMaxCellChars)
            return refuse(cellTooLong(recordLine));
    }
    if (quoted)
        return refuse(QStringLiteral("In Zeile %1 beginnt ein Feld mit Anführungszeichen, das bis zum Ende der "
                                     "Datei nicht geschlossen wird.")
                          .arg(number(quoteLine)));
    // Stores a last record without a line end: for "a;b" the row holds "a" and field still holds
    // "b". After a closing line end both are empty, and no extra row arises.
    if (!field.isEmpty() || !row.isEmpty()) {
        if (row.size() < kMaxColumns)
            row.append(field);
        else if (!field.trimmed().isEmpty())
            return refuse(tooManyColumns(recordLine));
        if (!builder.add(std::move(row), recordLine, &error))
            return refuse(error);
    }
    return builder.finish();
}

Result<MemberSource> openMemberBytes(const QByteArray &bytes, const QString &name)
{
    const auto refuse = [&name](const QString &why) { return Result<MemberSource>::failure(refusal(name, why)); };
    MemberSource source;
    source.name = name;
    // The whole content goes along in the source, so readTable works on the bytes judged here even
    // if the file changes in the meantime.
    source.bytes = bytes;
    if (bytes.isEmpty())
        return refuse(QStringLiteral("Die Datei ist leer."));
    if (bytes.size() > kMaxFileBytes)
        return refuse(QStringLiteral("Sie ist größer als %1 MB.").arg(number(kMaxFileBytes / (1024 * 1024))));
    // Old Excel files and password-protected workbooks share this container signature and cannot
    // be told apart by it, so the message names both.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return refuse(QStringLiteral("Sie ist eine Excel-Datei im alten Format (XLS) oder eine mit Kennwort "
                                     "geschützte Arbeitsmappe. Speichern Sie sie bitte ohne Kennwort als XLSX, "
                                     "ODS oder CSV."));
    // The first signature starts an archive with entries, the second an empty one. The empty one
    // ends in the message about a ZIP archive that is no workbook.
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06")) {
        QString error;
        // This archive serves for telling the format; the book then opens the bytes again in an
        // archive of its own.
        Zip zip;
        if (!zip.open(bytes, &error))
            return refuse(error);
        QString mimetype;
        // XLSX is asked first because its test looks for a specific entry, while the ODS test may
        // settle for the presence of content.xml.
        if (XlsxBook::looksLike(zip)) {
            XlsxBook book;
            if (!book.open(bytes, &error))
                return refuse(error);
            source.format = Format::Xlsx;
            source.sheets = book.sheetNames();
            return source;
        }
        if (OdsBook::looksLike(zip, &mimetype)) {
            OdsBook book;
            if (!book.open(bytes, &error))
                return refuse(error);
            source.format = Format::Ods;
            source.sheets = book.sheetNames();
            return source;
        }
        return refuse(QStringLiteral("Sie ist ein ZIP-Archiv, aber keine Arbeitsmappe im Format XLSX oder ODS."));
    }
    // Keeps the encoding and the delimiter for display and for readTable, but not the decoded
    // text.
    auto guess = guessCsv(bytes, name);
    if (!guess)
        return Result<MemberSource>::failure(guess.error());
    source.format = Format::Csv;
    source.encoding = guess->encoding;
    source.delimiter = guess->delimiter;
    return source;
}

Result<MemberSource> openMemberList(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<MemberSource>::failure(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // Tested before reading, so that a huge file is not loaded just to be refused. openMemberBytes
    // repeats the test on the bytes actually read.
    if (f.size() > kMaxFileBytes)
        return Result<MemberSource>::failure(
            refusal(name, QStringLiteral("Sie ist größer als %1 MB.").arg(number(kMaxFileBytes / (1024 * 1024)))));
    const QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading breaks off, so the file's error state has to
    // be asked, or a cut-off list would pass as complete.
    if (f.error() != QFileDevice::NoError)
        return Result<MemberSource>::failure(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return openMemberBytes(bytes, name);
}

// Parses the kept bytes anew on each call, so another sheet or delimiter can be chosen without
// opening the file again. For CSV the sheet index is not used.
Result<MemberTable> readTable(const MemberSource &source, int sheet)
{
    QString error;
    MemberTable table;
    switch (source.format) {
    case Format::Csv: {
        auto guess = guessCsv(source.bytes, source.name);
        if (!guess)
            return Result<MemberTable>::failure(guess.error());
        // Text and first line come from the repeated guess, but the delimiter comes from the
        // source, so a choice the caller has set there takes effect. If a "sep=" line was found,
        // it is already cut off.
        return parseCsv(guess->text, source.delimiter, source.name, guess->firstLine);
    }
    case Format::Xlsx: {
        XlsxBook book;
        // The order matters: readSheet needs the sheet list that open fills, and is not reached
        // when open fails. Either one leaves its reason in error.
        if (!book.open(source.bytes, &error) || !book.readSheet(sheet, &table, &error))
            return Result<MemberTable>::failure(refusal(source.name, error));
        return table;
    }
    case Format::Ods: {
        OdsBook book;
        if (!book.open(source.bytes, &error) || !book.readSheet(sheet, &table, &error))
            return Result<MemberTable>::failure(refusal(source.name, error));
        return table;
    }
    }
    return Result<MemberTable>::failure(refusal(source.name, QString()));
}

} // namespace vm::members
