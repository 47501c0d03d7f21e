/*
 * Turns a report template in XML into a Template of pages, bands and objects, or into one German
 * error message. loadTemplate opens the file and readTemplate hands the device to a Reader, which
 * walks the XML forward once: read() takes the root, readPage() a page, readBand() a band with its
 * nested bands, and readObject() the things printed in it. The helpers for numbers, flags, colours
 * and expressions work on the attributes of the element the reader stands on, so a method takes
 * its attributes before it moves on to the content. Errors are not returned step by step but kept
 * in the Reader, and the loops stop once one is set. Unknown elements and attributes count as
 * errors at the places that check for them.
 */
#include "platform/report/Template.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace vm::report {

QString templateError(const QString &templateName, const Place &place, const QString &detail)
{
    if (place.line > 0)
        return QStringLiteral("Fehler in der Berichtsvorlage \"%1\", Zeile %2, Spalte %3: %4")
            .arg(templateName).arg(place.line).arg(place.column).arg(detail);
    return QStringLiteral("Fehler in der Berichtsvorlage \"%1\": %2").arg(templateName, detail);
}

namespace {

// Limits the recursion of readBand(). Bands directly in a page have depth 0, so depth 16 is still
// read and depth 17 is refused.
constexpr int kMaxBandNesting = 16;

// Maps element names to band kinds, case-sensitively. It returns a reference to one static table
// because callers compare an iterator from one call with constEnd() from another; with a copy per
// call the two would belong to different containers.
const QHash<QString, BandKind> &bandKinds()
{
    static const QHash<QString, BandKind> kinds = {
        {QStringLiteral("ReportTitle"), BandKind::ReportTitle},
        {QStringLiteral("PageHeader"), BandKind::PageHeader},
        {QStringLiteral("Header"), BandKind::Header},
        {QStringLiteral("GroupHeader"), BandKind::GroupHeader},
        {QStringLiteral("MasterData"), BandKind::MasterData},
        {QStringLiteral("GroupFooter"), BandKind::GroupFooter},
        {QStringLiteral("Footer"), BandKind::Footer},
        {QStringLiteral("PageFooter"), BandKind::PageFooter},
        {QStringLiteral("ReportSummary"), BandKind::ReportSummary},
        {QStringLiteral("Child"), BandKind::Child},
    };
    return kinds;
}

// Holds the state of a single pass: the XML position and the first error. Neither is reset, so
// each template needs a Reader of its own. A method that reads an element must leave the XML
// reader on that element's end tag, or the caller's loop would take inner elements for siblings.
class Reader {
public:
    Reader(QIODevice &dev, const QString &name) : m_xml(&dev), m_name(name) {}

    Result<Template> read(const QString &path)
    {
        Template t;
        t.path = path;
        t.name = m_name;
        // Returns false for an empty file as well as for broken XML, so the error state decides
        // which message is given.
        if (!m_xml.readNextStartElement()) {
            fail(m_xml.hasError() ? xmlError() : QStringLiteral("Die Datei enthält keine Berichtsvorlage."));
        } else if (m_xml.name() != QLatin1String("Report")) {
            fail(QStringLiteral("Das äußere Element muss <Report> sein, nicht <%1>.").arg(m_xml.name().toString()));
        } else if (checkAttributes({"title", "version"})) {
            t.title = attr("title");
            while (ok() && m_xml.readNextStartElement()) {
                if (m_xml.name() == QLatin1String("Variables"))
                    readVariables(t);
                else if (m_xml.name() == QLatin1String("Page"))
                    readPage(t);
                else
                    unknownElement();
            }
        }
        // The loop above ends in the same way at </Report> and at malformed XML. Without this
        // check a file cut off after its first page would pass as a complete template.
        if (ok() && m_xml.hasError())
            fail(xmlError());
        if (ok() && t.pages.empty())
            fail(QStringLiteral("Die Vorlage enthält keine Seite (<Page>)."));
        // The partly filled template is dropped here, which is why the methods below may leave
        // half-read pages and bands behind after a failure.
        if (!ok())
            return Result<Template>::failure(m_error);
        return t;
    }

private:
    bool ok() const { return m_error.isEmpty(); }

    // The position after the token just read, so for an element it points behind its start tag.
    // Take it before reading on if an error may only show up later.
    Place place() const { return {int(m_xml.lineNumber()), int(m_xml.columnNumber())}; }

    // Keeps only the first error. After a failure the helpers return fallback values and the
    // calling code often runs on for a few lines; complaints that follow from those values must
    // not replace the real cause.
    void fail(const QString &detail)
    {
        if (ok())
            m_error = templateError(m_name, place(), detail);
    }

    // For errors found after the reader has moved on, with a place noted earlier.
    void fail(const Place &p, const QString &detail)
    {
        if (ok())
            m_error = templateError(m_name, p, detail);
    }

    QString xmlError() const
    {
        return QStringLiteral("Die Datei ist kein gültiges XML (%1).").arg(m_xml.errorString());
    }

    void unknownElement()
    {
        fail(QStringLiteral("Unbekanntes Element <%1>.").arg(m_xml.name().toString()));
    }

    // Gives an empty string both for a missing attribute and for an empty one; where the
    // difference matters, has() is asked first. Works only while the reader stands on the start
    // tag.
    QString attr(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char *name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // Refuses attributes outside the list, so a misspelt "widht" is reported instead of quietly
    // leaving the default in force. An empty list allows no attributes. The comparison is
    // case-sensitive.
    bool checkAttributes(std::initializer_list<const char *> allowed)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            bool known = false;
            for (const char *n : allowed)
                known = known || a.name() == QLatin1String(n);
            if (!known) {
                fail(QStringLiteral("Unbekannte Angabe \"%1\" bei <%2>.")
                         .arg(a.name().toString(), m_xml.name().toString()));
                return false;
            }
        }
        return true;
    }

    // A missing attribute gives the fallback, but one that is present and empty is an error. A
    // decimal comma is accepted: "12,5" gives 12.5. Thousands separators are not: "1.234,5" turns
    // into "1.234.5" and fails to convert.
    double number(const char *name, double fallback)
    {
        if (!has(name))
            return fallback;
        QString s = attr(name).trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool good = false;
        const double d = s.toDouble(&good);
        if (!good || d < -10000 || d > 10000) {
            fail(QStringLiteral("\"%1\" ist keine gültige Zahl für \"%2\".").arg(attr(name), QLatin1String(name)));
            return fallback;
        }
        return d;
    }

    // Accepts true/1/ja and false/0/nein in upper or lower case. An empty value is an error, not
    // the fallback.
    bool flag(const char *name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString s = attr(name).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("ja"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("nein"))
            return false;
        fail(QStringLiteral("\"%1\" ist kein Wahrheitswert für \"%2\" (true oder false).").arg(attr(name), QLatin1String(name)));
        return fallback;
    }

    // Has three normal results: the fallback if the attribute is missing, an invalid QColor for ""
    // or "none", and otherwise the parsed colour. Callers use the invalid colour as a value of its
    // own (no fill, or unchanged in a highlight), so it must not be treated as a failure.
    QColor color(const char *name, const QColor &fallback)
    {
        if (!has(name))
            return fallback;
        const QString s = attr(name).trimmed();
        if (s.isEmpty() || s == QLatin1String("none"))
            return QColor();
        QColor c;
        const QStringList rgb = s.split(QLatin1Char(','));
        // Three parts are red, green and blue, as in "255,128,0"; anything else goes to Qt as a
        // colour name or #RRGGBB. A part outside 0 to 255 makes the QColor invalid and is reported
        // below.
        if (rgb.size() == 3) {
            bool a = false, b = false, d = false;
            c = QColor(rgb[0].trimmed().toInt(&a), rgb[1].trimmed().toInt(&b), rgb[2].trimmed().toInt(&d));
            // toInt() gives 0 for text that is not a number, so without the flags "255,x,0" would
            // pass as pure red.
            if (!(a && b && d))
                c = QColor();
        } else {
            c = QColor::fromString(s);
        }
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" ist keine gültige Farbe für \"%2\".").arg(s, QLatin1String(name)));
        return c;
    }

    // A missing or blank attribute gives a null expression without an error. A syntax error gives
    // null too, so callers that require an expression test ok() before isNull(), to tell "missing"
    // from "wrong".
    Expression expression(const char *name)
    {
        if (!has(name) || attr(name).trimmed().isEmpty())
            return {};
        auto e = Expression::parse(attr(name));
        if (!e) {
            fail(QStringLiteral("Ausdruck \"%1\" in \"%2\": %3").arg(attr(name), QLatin1String(name), e.error()));
            return {};
        }
        return e.value();
    }

    void readVariables(Template &t)
    {
        if (!checkAttributes({}))
            return;
        while (ok() && m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Variable")) {
                unknownElement();
                return;
            }
            if (!checkAttributes({"name", "value"}))
                return;
            VariableDef v{attr("name").trimmed(), attr("value"), place()};
            if (v.name.isEmpty()) {
                fail(QStringLiteral("Eine Variable hat keinen Namen."));
                return;
            }
            // Parsed only to report a syntax error at load time with its position; the result is
            // thrown away and the template keeps the text. A blank value is allowed.
            if (!v.expression.trimmed().isEmpty()) {
                auto e = Expression::parse(v.expression);
                if (!e) {
                    fail(QStringLiteral("Wert der Variablen \"%1\": %2").arg(v.name, e.error()));
                    return;
                }
            }
            t.variables.append(v);
            // Moves to the end tag of <Variable>, so that the next readNextStartElement() finds
            // its sibling and not something inside it.
            m_xml.skipCurrentElement();
        }
    }

    // Reads the paper and margins first, then the bands in file order. Page-level bands are
    // ReportTitle, PageHeader, MasterData, PageFooter and ReportSummary.
    void readPage(Template &t)
    {
        if (!checkAttributes({"size", "orientation", "width", "height", "left", "top", "right", "bottom"}))
            return;
        PageDef p;
        p.place = place();
        const QString size = attr("size").trimmed();
        if (!size.isEmpty() && size.compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0 &&
            size.compare(QLatin1String("A5"), Qt::CaseInsensitive) != 0) {
            fail(QStringLiteral("Unbekanntes Papierformat \"%1\" (A4 oder A5, sonst width/height).").arg(size));
            return;
        }
        // Without a size the page is A4. width and height then replace the paper's values one by
        // one, so size="A5" with height="100" gives 148 x 100.
        QSizeF s = size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0 ? QSizeF(148, 210) : QSizeF(210, 297);
        s = QSizeF(number("width", s.width()), number("height", s.height()));
        const QString orientation = attr("orientation").trimmed().toLower();
        if (orientation == QLatin1String("landscape"))
            p.landscape = true;
        else if (!orientation.isEmpty() && orientation != QLatin1String("portrait")) {
            fail(QStringLiteral("Unbekannte Ausrichtung \"%1\" (portrait oder landscape).").arg(attr("orientation")));
            return;
        }
        // Sizes are given as for portrait and turned here: A4 landscape becomes 297 x 210, and an
        // explicit width of 100 and height of 200 becomes 200 x 100. The margins are not turned;
        // they apply to the page as it is printed.
        p.size = p.landscape ? s.transposed() : s;
        p.margins = QMarginsF(number("left", 10), number("top", 10), number("right", 10), number("bottom", 10));
        // Compares with the turned size, and margins that use up the whole page are refused too:
        // on A5 portrait, left 74 and right 74 add up to 148 and leave nothing. ok() comes first
        // because after a bad number the values are only fallbacks.
        if (ok() && (p.size.width() < 20 || p.size.height() < 20 ||
                     p.margins.left() + p.margins.right() >= p.size.width() ||
                     p.margins.top() + p.margins.bottom() >= p.size.height())) {
            fail(QStringLiteral("Seitengröße und Ränder lassen keinen Platz zum Drucken."));
            return;
        }
        while (ok() && m_xml.readNextStartElement()) {
            const auto kind = bandKinds().constFind(m_xml.name().toString());
            // The test for constEnd() must come first, since the others dereference the iterator.
            // Bands that exist but belong inside another band get a message of their own, not
            // "unknown element".
            if (kind == bandKinds().constEnd() || *kind == BandKind::Child || *kind == BandKind::Header ||
                *kind == BandKind::Footer || *kind == BandKind::GroupHeader || *kind == BandKind::GroupFooter) {
                if (kind != bandKinds().constEnd())
                    fail(QStringLiteral("<%1> gehört in ein Datenband (<MasterData>) oder ein anderes Band.")
                             .arg(m_xml.name().toString()));
                else
                    unknownElement();
                return;
            }
            Band b;
            readBand(*kind, b, 0);
            p.bands.push_back(std::move(b));
        }
        t.pages.push_back(std::move(p));
    }

    // Fills b from the current element and calls itself for nested bands, with depth counting the
    // levels. On failure b stays incomplete and the error is in m_error.
    void readBand(BandKind kind, Band &b, int depth)
    {
        b.kind = kind;
        b.place = place();
        if (depth > kMaxBandNesting) {
            fail(QStringLiteral("Die Bänder sind zu tief verschachtelt."));
            return;
        }
        if (!checkAttributes({"name", "height", "visible", "stretch", "startNewPage", "reprint", "firstPage",
                              "dataset", "condition"}))
            return;
        b.name = attr("name");
        b.height = number("height", 0);
        b.visible = expression("visible");
        b.stretch = flag("stretch", false);
        b.startNewPage = flag("startNewPage", false);
        b.reprint = flag("reprint", false);
        b.firstPage = flag("firstPage", true);
        b.dataset = attr("dataset").trimmed();
        // Tests for the attribute itself, so even an empty dataset="" is refused on other bands.
        if (has("dataset") && kind != BandKind::MasterData)
            fail(QStringLiteral("Nur <MasterData> kann einen Datensatz (dataset) haben."));
        if (kind == BandKind::GroupHeader) {
            b.condition = expression("condition");
            if (ok() && b.condition.isNull())
                fail(QStringLiteral("<GroupHeader> braucht eine Bedingung (condition)."));
        } else if (has("condition")) {
            fail(QStringLiteral("Nur <GroupHeader> hat eine Bedingung (condition)."));
        }
        if (b.height < 0)
            fail(QStringLiteral("Die Höhe eines Bandes darf nicht negativ sein."));
        while (ok() && m_xml.readNextStartElement()) {
            const QString el = m_xml.name().toString();
            const auto k = bandKinds().constFind(el);
            if (k != bandKinds().constEnd()) {
                // Decides which list a nested band goes into. Child is allowed in every band;
                // Header, Footer, GroupHeader and GroupFooter only directly in MasterData. Other
                // combinations leave the pointer null and are refused, for example a MasterData
                // inside a MasterData.
                std::vector<Band> *target = nullptr;
                if (*k == BandKind::Child)
                    target = &b.children;
                else if (kind == BandKind::MasterData && *k == BandKind::Header)
                    target = &b.headers;
                else if (kind == BandKind::MasterData && *k == BandKind::Footer)
                    target = &b.footers;
                else if (kind == BandKind::MasterData && *k == BandKind::GroupHeader)
                    target = &b.groupHeaders;
                else if (kind == BandKind::MasterData && *k == BandKind::GroupFooter)
                    target = &b.groupFooters;
                if (!target) {
                    fail(QStringLiteral("<%1> ist an dieser Stelle nicht erlaubt.").arg(el));
                    return;
                }
                Band inner;
                // Returns with the reader on the nested band's end tag, so the loop goes on with
                // the next sibling. If it failed, the loop ends through ok().
                readBand(*k, inner, depth + 1);
                target->push_back(std::move(inner));
                continue;
            }
            // What is not a band must be a printable object; readObject() reports unknown names.
            Object o;
            if (!readObject(el, o))
                return;
            b.objects.push_back(std::move(o));
        }
        // Can only be checked once the children are read. Fewer footers than headers are fine: two
        // group headers with one footer pass, one header with two footers does not. The reader is
        // at the end tag by now, hence the band's own place.
        if (ok() && b.groupFooters.size() > b.groupHeaders.size())
            fail(b.place, QStringLiteral("Es gibt mehr <GroupFooter> als <GroupHeader>."));
    }

    // Missing values count as 0. Negative left and top are accepted, negative sizes are not.
    void readGeometry(Object &o)
    {
        o.rect = QRectF(number("left", 0), number("top", 0), number("width", 0), number("height", 0));
        if (ok() && (o.rect.width() < 0 || o.rect.height() < 0))
            fail(QStringLiteral("Breite und Höhe dürfen nicht negativ sein."));
    }

    // Shared by texts, shapes and pictures. Sides are combined as bits, so "left,top" gives 1 | 2
    // = 3. "none" adds 0 and does not clear the others: "none,left" still draws the left side. A
    // missing attribute leaves the frame as it was.
    void readFrame(Object &o)
    {
        const QString f = attr("frame").trimmed().toLower();
        static const QHash<QString, int> sides = {{QStringLiteral("left"), FrameLeft},
                                                  {QStringLiteral("top"), FrameTop},
                                                  {QStringLiteral("right"), FrameRight},
                                                  {QStringLiteral("bottom"), FrameBottom},
                                                  {QStringLiteral("all"), FrameAll},
                                                  {QStringLiteral("none"), 0}};
        for (const QString &s : f.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto it = sides.constFind(s.trimmed());
            if (it == sides.constEnd()) {
                fail(QStringLiteral("Unbekannte Rahmenseite \"%1\" (left, top, right, bottom, all, none).").arg(s.trimmed()));
                return;
            }
            o.frame |= *it;
        }
        o.frameWidth = number("frameWidth", o.frameWidth);
        o.frameColor = color("frameColor", o.frameColor);
        o.fill = color("fill", QColor());
    }

    // Returns false once an error is set. On success each branch has consumed its element up to
    // the end tag, through readText() for texts and skipCurrentElement() for the rest.
    bool readObject(const QString &el, Object &o)
    {
        o.place = place();
        if (el == QLatin1String("Text")) {
            o.kind = ObjectKind::Text;
            if (!checkAttributes({"name", "left", "top", "width", "height", "visible", "font", "size", "bold",
                                  "italic", "underline", "color", "align", "valign", "wrap", "markup", "padding",
                                  "stretch", "frame", "frameWidth", "frameColor", "fill"}))
                return false;
            readCommon(o);
            readFrame(o);
            o.font.family = has("font") ? attr("font") : o.font.family;
            o.font.size = number("size", o.font.size);
            if (ok() && (o.font.size < 1 || o.font.size > 200))
                fail(QStringLiteral("Die Schriftgröße muss zwischen 1 und 200 liegen."));
            o.font.bold = flag("bold", false);
            o.font.italic = flag("italic", false);
            o.font.underline = flag("underline", false);
            o.color = color("color", Qt::black);
            o.wrap = flag("wrap", true);
            o.markup = flag("markup", false);
            o.padding = number("padding", o.padding);
            readAlignment(o);
            // Unlike a band's stretch this is not a plain flag; "true" and "false" are taken as
            // other words for grow and none.
            const QString st = attr("stretch").trimmed().toLower();
            if (st == QLatin1String("grow") || st == QLatin1String("true"))
                o.stretch = Stretch::Grow;
            else if (st == QLatin1String("max"))
                o.stretch = Stretch::Max;
            else if (!st.isEmpty() && st != QLatin1String("none") && st != QLatin1String("false"))
                fail(QStringLiteral("Unbekannte Dehnung \"%1\" (none, grow, max).").arg(st));
            // Must stay last in this branch: it reads past the start tag, after which the
            // attributes are gone.
            readText(o);
        } else if (el == QLatin1String("Shape")) {
            o.kind = ObjectKind::Shape;
            if (!checkAttributes({"name", "left", "top", "width", "height", "visible", "kind", "radius", "frame",
                                  "frameWidth", "frameColor", "fill"}))
                return false;
            readCommon(o);
            readFrame(o);
            // A shape is outlined unless the template says otherwise. The test is for the
            // attribute and not for o.frame == 0, so that frame="none" can still give a shape
            // without an outline.
            if (!has("frame"))
                o.frame = FrameAll;
            o.radius = number("radius", o.radius);
            const QString k = attr("kind").trimmed().toLower();
            if (k.isEmpty() || k == QLatin1String("rect") || k == QLatin1String("rectangle"))
                o.shape = ShapeKind::Rectangle;
            else if (k == QLatin1String("ellipse"))
                o.shape = ShapeKind::Ellipse;
            else if (k == QLatin1String("roundrect"))
                o.shape = ShapeKind::RoundRect;
            else
                fail(QStringLiteral("Unbekannte Form \"%1\" (rect, ellipse, roundrect).").arg(k));
            m_xml.skipCurrentElement();
        } else if (el == QLatin1String("Line")) {
            o.kind = ObjectKind::Line;
            if (!checkAttributes({"name", "x1", "y1", "x2", "y2", "width", "color", "visible"}))
                return false;
            o.name = attr("name");
            o.visible = expression("visible");
            o.line = QLineF(number("x1", 0), number("y1", 0), number("x2", 0), number("y2", 0));
            // The enclosing rectangle, normalised because a line may run in either direction: from
            // (50, 10) to (10, 10) gives left 10, top 10, width 40, height 0. The direction itself
            // stays in o.line.
            o.rect = QRectF(o.line.p1(), o.line.p2()).normalized();
            // For a line, "width" is the thickness of the stroke, not an extent as for the other
            // objects, so it goes into frameWidth.
            o.frameWidth = number("width", 0.5);
            o.frameColor = color("color", Qt::black);
            m_xml.skipCurrentElement();
        } else if (el == QLatin1String("Picture")) {
            o.kind = ObjectKind::Picture;
            if (!checkAttributes({"name", "left", "top", "width", "height", "visible", "file", "keepAspect",
                                  "frame", "frameWidth", "frameColor", "fill"}))
                return false;
            readCommon(o);
            readFrame(o);
            // Only the file name is stored; the picture is not opened here, so a missing file does
            // not make loading fail.
            o.picture = attr("file");
            o.keepAspect = flag("keepAspect", true);
            m_xml.skipCurrentElement();
        } else {
            unknownElement();
            return false;
        }
        return ok();
    }

    void readCommon(Object &o)
    {
        o.name = attr("name");
        o.visible = expression("visible");
        readGeometry(o);
    }

    // Combines one horizontal and one vertical Qt flag: "right" with "bottom" gives 0x2 | 0x40 =
    // 0x42. Missing values mean left and top.
    void readAlignment(Object &o)
    {
        const QString h = attr("align").trimmed().toLower();
        const QString v = attr("valign").trimmed().toLower();
        int a = 0;
        if (h.isEmpty() || h == QLatin1String("left"))
            a |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            a |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            a |= Qt::AlignRight;
        else if (h == QLatin1String("justify"))
            a |= Qt::AlignJustify;
        else
            fail(QStringLiteral("Unbekannte Ausrichtung \"%1\" (left, center, right, justify).").arg(h));
        if (v.isEmpty() || v == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (v == QLatin1String("center"))
            a |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            fail(QStringLiteral("Unbekannte senkrechte Ausrichtung \"%1\" (top, center, bottom).").arg(v));
        o.align = a;
    }

    // The element's text (trimmed) and its <Highlight> children.
    void readText(Object &o)
    {
        // Noted now because the text is parsed only after the end tag, when the reader's own
        // position may be many lines further on.
        const Place textPlace = place();
        QString text;
        while (ok() && !m_xml.atEnd()) {
            // Uses readNext() because readNextStartElement() would skip the characters between the
            // elements, and these are the text to be printed.
            const auto tok = m_xml.readNext();
            if (tok == QXmlStreamReader::Characters) {
                // Text can arrive in several pieces, for instance before and after a <Highlight>;
                // they are joined without a gap.
                text += m_xml.text();
            } else if (tok == QXmlStreamReader::StartElement) {
                if (m_xml.name() != QLatin1String("Highlight")) {
                    unknownElement();
                    return;
                }
                if (!checkAttributes({"condition", "color", "fill", "bold"}))
                    return;
                Highlight h;
                h.place = place();
                h.condition = expression("condition");
                if (ok() && h.condition.isNull())
                    fail(QStringLiteral("<Highlight> braucht eine Bedingung (condition)."));
                h.color = color("color", QColor());
                h.fill = color("fill", QColor());
                // Three states: without the attribute bold stays -1 and leaves the font alone,
                // while bold="false" gives 0 and switches it off.
                if (has("bold"))
                    h.bold = flag("bold", false) ? 1 : 0;
                o.highlights.append(h);
                // Consumes the end tag of <Highlight>, so the EndElement seen by this loop is that
                // of the text itself.
                m_xml.skipCurrentElement();
            } else if (tok == QXmlStreamReader::EndElement) {
                break;
            }
        }
        // Broken XML ends the loop through atEnd(); it is reported before the incomplete text is
        // parsed, which could give a misleading message.
        if (m_xml.hasError()) {
            fail(xmlError());
            return;
        }
        // Removes the indentation and line breaks around the text; those inside it are kept. Both
        // this text and its parsed parts are stored.
        o.text = text.trimmed();
        auto parts = parseTextTemplate(o.text);
        if (!parts)
            fail(textPlace, QStringLiteral("Text von \"%1\": %2").arg(o.name.isEmpty() ? QStringLiteral("(ohne Namen)") : o.name, parts.error()));
        else
            o.parts = parts.value();
    }

    QXmlStreamReader m_xml;
    QString m_name;
    // Also serves as the state: empty means no error so far, see ok().
    QString m_error;
};

} // namespace

// The device must already be open for reading. name appears in messages only, and path is just
// stored in the template.
Result<Template> readTemplate(QIODevice &device, const QString &name, const QString &path)
{
    Reader r(device, name);
    return r.read(path);
}

Result<Template> loadTemplate(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    // isFile() is also false for a folder, which is therefore reported as not found. These two
    // messages name the full path and have no line or column, as nothing has been read yet.
    if (!QFileInfo(path).isFile())
        return Result<Template>::failure(QStringLiteral("Die Berichtsvorlage \"%1\" wurde nicht gefunden.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        return Result<Template>::failure(
            QStringLiteral("Die Berichtsvorlage \"%1\" kann nicht gelesen werden: %2").arg(path, f.errorString()));
    return readTemplate(f, name, path);
}

} // namespace vm::report
