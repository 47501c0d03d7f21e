/*
 * Paints pages of positioned items, measures how tall their text becomes, and turns a page back
 * into rows of plain cells. Everything is laid out in points: paintPage() scales the painter once,
 * and the fonts are corrected for the device's resolution to match. Measuring and painting share
 * the same fonts, flags and run layout, which keeps a measured height valid for the painted text.
 * Text with markup is first split by parseMarkup() into runs, which QTextLayout draws; text
 * without runs goes through drawText().
 */
#include "platform/report/Document.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace vm::report {

namespace {

// Text is measured at 72 dpi, so a font of n points is n units tall; painting
// scales the same metrics, which keeps line breaks identical on every device.
const QImage &measureDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return img;
}

// Qt turns points into device units by the factor dpiY / 72, but the painter is already scaled to
// points. The inverse factor cancels this: 12 points at 96 dpi are set as 9, which Qt makes 12
// units tall again. Hinting is turned down because it would fit glyph widths to one device's
// pixels and could shift line breaks.
QFont makeFont(const FontSpec &spec, bool bold, bool italic, bool underline, double dpiY)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size * 72.0 / dpiY);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont itemFont(const Item &item, double dpiY)
{
    return makeFont(item.font, item.font.bold, item.font.italic, item.font.underline, dpiY);
}

int textFlags(const Item &item)
{
    return item.align | (item.wrap ? Qt::TextWordWrap : 0);
}

// Padding larger than the item gives an empty rectangle instead of a negative one: width 8 with
// padding 5 would be -2 and becomes 0.
QRectF innerRect(const Item &item)
{
    const double p = item.padding;
    QRectF r = item.rect.adjusted(p, p, -p, -p);
    if (r.width() < 0)
        r.setWidth(0);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

// Lays marked-up text out in `width`; returns its height.
double layoutRuns(QTextLayout &layout, const Item &item, double width)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const Run &r : item.runs) {
        QTextLayout::FormatRange fr;
        // Formats address the joined text: runs "ab" and "cde" cover start 0, length 2 and start
        // 2, length 3.
        fr.start = int(text.size());
        fr.length = int(r.text.size());
        // Markup can only add to the item's font; a run without bold stays bold when the item is
        // bold.
        fr.format.setFontWeight(r.bold || item.font.bold ? QFont::Bold : QFont::Normal);
        fr.format.setFontItalic(r.italic || item.font.italic);
        fr.format.setFontUnderline(r.underline || item.font.underline);
        fr.format.setForeground(r.color.isValid() ? r.color : item.color);
        formats.append(fr);
        text += r.text;
    }
    // QTextLayout breaks lines at the separator character, not at a newline. One character
    // replaces one, so the format ranges above still fit.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The font came with the layout's paint device; setting it again would drop that device's resolution.
    layout.setText(text);
    layout.setFormats(formats);
    // Only the horizontal part applies here; paintText() handles vertical alignment once the
    // height is known.
    QTextOption opt(Qt::Alignment(item.align & Qt::AlignHorizontal_Mask));
    opt.setWrapMode(item.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    double y = 0;
    layout.beginLayout();
    // createLine() returns an invalid line when the text is used up. Each line needs its width
    // before its height can be read, and the heights add up to the result.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A width of 0 has to be skipped, since Qt would draw such a pen as a hairline. The sides are
// separate bits and may be combined; the square caps close the corners where two of them meet.
void paintFrame(QPainter &p, const Item &item)
{
    if (!item.frame || item.frameWidth <= 0)
        return;
    p.setPen(QPen(item.frameColor, item.frameWidth, Qt::SolidLine, Qt::SquareCap));
    const QRectF &r = item.rect;
    if (item.frame == FrameAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (item.frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (item.frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (item.frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Fill, text and frame are painted in this order so that the fill covers neither of the others.
void paintText(QPainter &p, const Item &item, double dpiY)
{
    if (item.fill.isValid())
        p.fillRect(item.rect, item.fill);
    if (!item.text.isEmpty()) {
        const QFont font = itemFont(item, dpiY);
        const QRectF inner = innerRect(item);
        if (item.runs.isEmpty()) {
            p.setFont(font);
            p.setPen(item.color);
            p.drawText(inner, textFlags(item), item.text);
        } else {
            QTextLayout layout(QString(), font, p.device());
            const double h = layoutRuns(layout, item, inner.width());
            // With an inner height of 100 and text 40 high, the text starts at 60 for bottom and
            // at 30 for centre alignment. Text taller than the box gets a start above it, and the
            // clip below cuts off what leaves the item, as QTextLayout does not clip by itself.
            double y = inner.top();
            if (item.align & Qt::AlignBottom)
                y = inner.bottom() - h;
            else if (item.align & Qt::AlignVCenter)
                y = inner.top() + (inner.height() - h) / 2;
            p.save();
            p.setClipRect(item.rect, Qt::IntersectClip);
            p.setPen(item.color);
            layout.draw(&p, QPointF(inner.left(), y));
            p.restore();
        }
    }
    paintFrame(p, item);
}

void paintShape(QPainter &p, const Item &item)
{
    p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    if (item.frame && item.frameWidth > 0)
        p.setPen(QPen(item.frameColor, item.frameWidth));
    else
        p.setPen(Qt::NoPen);
    switch (item.shape) {
    case ShapeKind::Rectangle: p.drawRect(item.rect); break;
    case ShapeKind::Ellipse: p.drawEllipse(item.rect); break;
    case ShapeKind::RoundRect: p.drawRoundedRect(item.rect, item.radius, item.radius); break;
    }
    // The painter is shared by all items of the page, so the fill must not carry over to the next
    // one.
    p.setBrush(Qt::NoBrush);
}

void paintPicture(QPainter &p, const Item &item)
{
    if (item.fill.isValid())
        p.fillRect(item.rect, item.fill);
    if (!item.image.isNull()) {
        QRectF target = item.rect;
        if (item.keepAspect) {
            // The image grows or shrinks to the largest size that fits, then is centred: a square
            // image in a 200 x 100 item becomes 100 x 100 with 50 points free on each side.
            const QSizeF s = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(item.rect.center().x() - s.width() / 2, item.rect.center().y() - s.height() / 2), s);
        }
        p.drawImage(target, item.image);
    }
    paintFrame(p, item);
}

// Blank runs are ignored, so "<b>Total</b> " still counts as bold despite the plain space at its
// end.
bool isBold(const Item &item)
{
    if (item.font.bold)
        return true;
    if (item.runs.isEmpty())
        return false;
    return std::all_of(item.runs.begin(), item.runs.end(),
                       [](const Run &r) { return r.bold || r.text.trimmed().isEmpty(); });
}

} // namespace

// Scans once from left to right, gathering text in `current`. Counters let equal tags nest, and a
// stack of colours brings back the outer colour after </font>. For "a<b>c</b>" the result is a
// plain run "a" and a bold run "c".
QList<Run> parseMarkup(const QString &text)
{
    QList<Run> runs;
    int bold = 0, italic = 0, underline = 0;
    QList<QColor> colors;
    Run current;
    // Stores the gathered text, if there is any, and starts a new run in the style now in force.
    // It is called before a style change to close the old run and again after it to take over the
    // new style.
    auto flush = [&] {
        if (!current.text.isEmpty())
            runs.append(current);
        current = Run();
        current.bold = bold > 0;
        current.italic = italic > 0;
        current.underline = underline > 0;
        current.color = colors.isEmpty() ? QColor() : colors.last();
    };
    flush();
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            static const std::pair<const char *, QChar> entities[] = {
                {"&lt;", QLatin1Char('<')}, {"&gt;", QLatin1Char('>')}, {"&amp;", QLatin1Char('&')},
                {"&quot;", QLatin1Char('"')}, {"&nbsp;", QChar(0xA0)}};
            // A decoded entity is skipped as a whole, so "&amp;lt;" yields the text "&lt;" and is
            // not decoded twice. An ampersand that starts no listed entity stays text.
            bool done = false;
            for (const auto &e : entities) {
                if (text.mid(i, int(strlen(e.first))).compare(QLatin1String(e.first), Qt::CaseInsensitive) == 0) {
                    current.text += e.second;
                    i += int(strlen(e.first));
                    done = true;
                    break;
                }
            }
            if (!done)
                current.text += text[i++];
            continue;
        }
        // A "<" with no ">" after it cannot be a tag and is kept as text.
        const int close = c == QLatin1Char('<') ? int(text.indexOf(QLatin1Char('>'), i)) : -1;
        if (close < 0) {
            current.text += text[i++];
            continue;
        }
        const QString tag = text.mid(i + 1, close - i - 1).trimmed().toLower();
        bool known = true;
        int *counter = nullptr;
        bool closing = tag.startsWith(QLatin1Char('/'));
        const QString nameOnly = closing ? tag.mid(1).trimmed() : tag;
        if (nameOnly == QLatin1String("b"))
            counter = &bold;
        else if (nameOnly == QLatin1String("i"))
            counter = &italic;
        else if (nameOnly == QLatin1String("u"))
            counter = &underline;
        // The counter stops at 0, so a surplus closing tag has no effect on later opening tags.
        if (counter) {
            flush();
            *counter = std::max(0, *counter + (closing ? -1 : 1));
            flush();
        } else if (tag == QLatin1String("br") || tag == QLatin1String("br/") || tag == QLatin1String("br /")) {
            current.text += QLatin1Char('\n');
        } else if (tag == QLatin1String("/font")) {
            flush();
            if (!colors.isEmpty())
                colors.removeLast();
            flush();
        } else if (tag.startsWith(QLatin1String("font "))) {
            QString value = tag.mid(5).trimmed();
            if (value.startsWith(QLatin1String("color"))) {
                value = value.mid(5).trimmed();
                if (value.startsWith(QLatin1Char('=')))
                    value = value.mid(1).trimmed();
                value.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
            } else {
                value.clear();
            }
            // The tag was lowered before, so names and hex values match in either case. A font tag
            // that does not begin with a colour attribute ends up with an invalid colour and stays
            // text.
            const QColor col = QColor::fromString(value);
            if (col.isValid()) {
                flush();
                colors.append(col);
                flush();
            } else {
                known = false;
            }
        } else {
            known = false;
        }
        // For an unknown tag only the "<" is taken as text and the scan goes on right behind it.
        // In "1 < 2 <b>x</b>" the first "<" reaches up to the ">" of <b>; skipping that whole
        // stretch would lose the real tag.
        if (known) {
            i = close + 1;
        } else {
            current.text += text[i++];
        }
    }
    flush();
    return runs;
}

QString runsToPlain(const QList<Run> &runs)
{
    QString s;
    for (const Run &r : runs)
        s += r.text;
    return s;
}

// An item without text needs just its padding. The width is kept at 1 or more so that a very
// narrow item can still be laid out, and the rectangle for plain text is made so tall that it does
// not limit the height.
double measureTextHeight(const Item &item)
{
    const double pad = 2 * item.padding;
    if (item.text.isEmpty())
        return pad;
    const QFont font = itemFont(item, 72);
    const double width = std::max(1.0, item.rect.width() - pad);
    if (item.runs.isEmpty()) {
        QFontMetricsF fm(font, &measureDevice());
        return fm.boundingRect(QRectF(0, 0, width, 1e6), textFlags(item), item.text).height() + pad;
    }
    QTextLayout layout(QString(), font, &measureDevice());
    return layoutRuns(layout, item, width) + pad;
}

void paintPage(QPainter &painter, const Page &page, double scale)
{
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // makeFont() needs the device's real resolution to cancel it; the fallback of 72 leaves font
    // sizes unchanged.
    const double dpiY = painter.device() ? painter.device()->logicalDpiY() : 72;
    // Items are painted in list order, so a later one covers an earlier one where they overlap.
    for (const Item &item : page.items) {
        switch (item.kind) {
        case ObjectKind::Text: paintText(painter, item, dpiY); break;
        case ObjectKind::Shape: paintShape(painter, item); break;
        case ObjectKind::Line:
            painter.setPen(QPen(item.frameColor, item.frameWidth));
            painter.drawLine(item.line);
            break;
        case ObjectKind::Picture: paintPicture(painter, item); break;
        }
    }
    painter.restore();
}

// Keeps pointers into page.items, which stay valid because the page is not changed here. Items
// with blank text, shapes, lines and pictures give no cells.
QVector<FlowRow> flowRows(const Page &page)
{
    QVector<const Item *> texts;
    for (const Item &item : page.items)
        if (item.kind == ObjectKind::Text && !item.text.trimmed().isEmpty())
            texts.append(&item);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Item *a, const Item *b) { return a->rect.top() < b->rect.top(); });
    QVector<FlowRow> rows;
    double rowTop = -1e9;
    for (const Item *item : texts) {
        // The distance is taken from the first item of the row, not from the previous one, so
        // small steps cannot add up. Tops of 100, 101.5 and 102.5 give two rows: 101.5 joins the
        // first, while 102.5 is 2.5 points below 100 and opens the second.
        if (rows.isEmpty() || item->rect.top() - rowTop > 2) {
            rows.append(FlowRow());
            rowTop = item->rect.top();
        }
        rows.last().append(FlowCell{item->text.trimmed(), isBold(*item), item->rect.left()});
    }
    // Cells were added by their top edge, so slightly uneven items can be out of order from left
    // to right until this sort.
    for (FlowRow &row : rows)
        std::stable_sort(row.begin(), row.end(), [](const FlowCell &a, const FlowCell &b) { return a.x < b.x; });
    return rows;
}

} // namespace vm::report
