// Build tool: turns the manual's chapters (Markdown, docs/handbuch/*.md) into the
// PDF that ships beside the program, with a title page, a table of contents with
// page numbers, bookmarks for chapters and sections, running heads and page numbers.
//
//   mkmanual [--version V] [--logo picture] <output.pdf> <chapter folder> <image folder>...
//
// Images are named bare in the chapters (![Text](topic9.png)); the first image
// folder that holds the name wins. A missing image or chapter fails the build, so a
// manual with holes is never shipped.
#include "platform/FileWrite.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Title and subtitle appear on the title page, in every running head and in the PDF's metadata.
const QString kTitle = QStringLiteral("Velmora für Korbball");
const QString kSubtitle = QStringLiteral("Handbuch");
// Page breaks depend on the metrics of this font. Where it is not installed, Qt picks a substitute
// and the pages come out differently.
const QString kFontFamily = QStringLiteral("DejaVu Sans");

// No ligatures, so that searching and copying "fi" or "fl" in a viewer works.
QFont manualFont(double points, int weight = QFont::Normal)
{
    QFont f(kFontFamily);
    f.setPointSizeF(points);
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// One line of the table of contents and one bookmark. The page is kept relative to the chapters
// because the number of contents pages in front of them is not known when headings are collected.
struct Heading {
    int level;
    QString text;
    int page;   // counted from 0 within the chapters
    double top; // within its page, in the layout's device units
};

// Ends the process with status 1 and does not return, so callers carry on without handling the
// error. The output file is written as the last step of main, so a failure before that leaves an
// existing manual untouched.
void fail(const QString &text)
{
    std::fprintf(stderr, "mkmanual: %s\n", qPrintable(text));
    std::exit(1);
}

QString findImage(const QString &name, const QStringList &dirs)
{
    // A path would bypass the search order of the image folders, so it stops the build even if the
    // file exists.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        fail(QStringLiteral("image names must be bare names: %1").arg(name));
    for (const QString &dir : dirs) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo::exists(path))
            return QFileInfo(path).absoluteFilePath();
    }
    fail(QStringLiteral("image %1 not found in %2").arg(name, dirs.join(QStringLiteral(", "))));
    // Not reached, because fail() exits; the function still needs a return value since fail() is
    // not declared as non-returning.
    return {};
}

// All chapters in name order, image references turned into absolute file URLs.
QString readChapters(const QString &dir, const QStringList &imageDirs)
{
    // The sort is by text, so file names decide the order of the chapters: "10-x.md" would come
    // before "2-x.md". Numbers in names need leading zeros.
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        fail(QStringLiteral("no chapters (*.md) in %1").arg(dir));
    // Group 1 is the alternative text, group 2 the target up to the bracket. A target followed by
    // a title in quotes does not match and would be passed on unchanged.
    static const QRegularExpression image(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)\))"));
    QString all;
    for (const QString &name : files) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(f.fileName()));
        QString text = QString::fromUtf8(f.readAll());
        QString out;
        // "last" marks the end of what has been copied. For "a ![x](p.png) b" the loop copies "a
        // ", writes the reference with its file URL, and the rest " b" is added after the loop.
        qsizetype last = 0;
        for (auto it = image.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            // Both values go into one arg() call, so a "%1" or "%2" inside the alternative text is
            // not taken for a placeholder.
            out += QStringLiteral("![%1](%2)").arg(
                m.captured(1), QUrl::fromLocalFile(findImage(m.captured(2), imageDirs)).toString());
            last = m.capturedEnd();
        }
        out += text.mid(last);
        // The blank line keeps the last paragraph of a file apart from the next file's heading,
        // even when the file does not end in a newline.
        all += out + QStringLiteral("\n\n");
    }
    return all;
}

// Sets fonts, spacing and picture sizes block by block. It has to run before the page positions
// are read, because all of these move the text. textWidthPx is in 96-dpi pixels, the unit of image
// widths, and not in the printer's units.
void styleDocument(QTextDocument &doc, double textWidthPx)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        // The level is 0 for every block that is not a heading.
        const int level = b.blockFormat().headingLevel();
        QTextBlockFormat bf = b.blockFormat();
        if (level > 0) {
            // A whole new format: the importer's relative size would win over a merged one.
            QTextCharFormat cf;
            cf.setFontWeight(QFont::Bold);
            cf.setFontPointSize(level == 1 ? 20 : level == 2 ? 14 : 11.5);
            cf.setForeground(QColor(level == 1 ? 0x1f3d7a : 0x24488f));
            QTextCursor text(b);
            text.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            // Replaces the format of the whole line, so italics or code marks inside a heading are
            // lost on purpose of a uniform look.
            text.setCharFormat(cf);
            bf.setTopMargin(level == 1 ? 0 : level == 2 ? 16 : 10);
            bf.setBottomMargin(level == 1 ? 18 : 6);
            // Every chapter starts on a page of its own.
            if (level == 1 && b != doc.begin())
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // Headings are not wrapped, so a long one has to be shortened in the chapter text.
            bf.setProperty(QTextFormat::BlockNonBreakableLines, true);
        } else {
            // Raises small margins to 5 and leaves larger ones from the importer as they are.
            bf.setBottomMargin(qMax(bf.bottomMargin(), 5.0));
            // Qt stores a picture as this one placeholder character in the block's text. Such a
            // block is centred and gets no 115 percent line height, which would be reckoned from
            // the height of the picture and leave a gap.
            if (b.text().contains(QChar::ObjectReplacementCharacter)) {
                bf.setAlignment(Qt::AlignHCenter);
                bf.setTopMargin(6);
                bf.setBottomMargin(4);
            } else {
                bf.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
            }
        }
        c.setBlockFormat(bf);

        // Screenshots at most as wide as the text and never larger than they are.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat())
                continue;
            QTextImageFormat img = frag.charFormat().toImageFormat();
            // Reads the size from the picture's file without loading the whole image. The name is
            // the file URL that readChapters put in, so it has to be turned back into a path.
            const QSize size = QImageReader(QUrl(img.name()).toLocalFile()).size();
            if (!size.isValid())
                fail(QStringLiteral("unreadable image %1").arg(img.name()));
            // Screenshots are grabbed at screen size; print them at 0.75 of it.
            double w = size.width() * 0.75;
            // The text is about 627 pixels wide: a screenshot of 600 pixels is printed at 450,
            // while one of 1200 would need 900 and is cut down to 627.
            if (w > textWidthPx)
                w = textWidthPx;
            img.setWidth(w);
            // The height follows from the final width, so the proportions hold after the limit:
            // 1200 by 800 at a width of 627 becomes 418 high.
            img.setHeight(w * size.height() / size.width());
            // The format is set on a selection of just the picture's characters, so text beside it
            // in the same block keeps its own format.
            QTextCursor ic(&doc);
            ic.setPosition(frag.position());
            ic.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            ic.setCharFormat(img);
        }
    }
}

// Tables with thin rules and a shaded header row.
void styleTables(QTextDocument &doc)
{
    // Looks at the frames directly below the root, which is where the top-level tables are; a
    // table nested inside another frame would not be styled.
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat tf = table->format();
        tf.setBorder(0.5);
        tf.setBorderBrush(QColor(0x9aa7c0));
        // Neighbouring cells share one rule; without this each would draw its own and the lines
        // would look double.
        tf.setBorderCollapse(true);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setCellPadding(3);
        tf.setCellSpacing(0);
        tf.setTopMargin(4);
        tf.setBottomMargin(8);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // Marks the first row as a header, so that it is repeated when a table runs over to
        // another page.
        tf.setHeaderRowCount(1);
        table->setFormat(tf);
        for (int col = 0; col < table->columns(); ++col) {
            QTextTableCell cell = table->cellAt(0, col);
            // The format is a copy, so it is changed and set again; this keeps whatever else the
            // importer had put on the header cell.
            QTextCharFormat cf = cell.format();
            cf.setBackground(QColor(0xe3e9f4));
            cell.setFormat(cf);
        }
    }
}

// A heading left alone at the foot of a page moves to the next one with its text.
void keepHeadingsWithText(QTextDocument &doc)
{
    // One tall column of pages: the page of a position is its y divided by this height, rounded
    // down.
    const double pageHeight = doc.pageSize().height();
    // The first line, not the block: a line that does not fit is pushed down
    // inside its block.
    auto pageOf = [&](const QTextBlock &b) {
        double top = doc.documentLayout()->blockBoundingRect(b).top();
        if (b.layout() && b.layout()->lineCount() > 0)
            top += b.layout()->lineAt(0).y();
        // The added unit absorbs rounding. With a page of about 2799 units, a line at 2798.5 is
        // meant to open the second page and would otherwise be counted on the first.
        return int((top + 1) / pageHeight);
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlock next = b.next();
        // Skips blocks that are not headings, a heading at the very end with nothing to keep it
        // with, and headings already on the same page as the block after them.
        if (b.blockFormat().headingLevel() == 0 || !next.isValid() || pageOf(next) == pageOf(b))
            continue;
        QTextBlockFormat bf = b.blockFormat();
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // The change lays the document out again, so the blocks that follow are measured with this
        // break already in place. Going from front to back is therefore necessary.
        QTextCursor(b).setBlockFormat(bf);
    }
}

// Chapter and section headings with the page each starts on.
QList<Heading> collectHeadings(QTextDocument &doc)
{
    QList<Heading> out;
    const double pageHeight = doc.pageSize().height();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        // Level 3 and deeper appear in neither the table of contents nor the bookmarks.
        if (level < 1 || level > 2)
            continue;
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        const int page = int((r.top() + 1) / pageHeight);
        // The remainder is the height within the page: a heading at 6000 with pages of 2799 units
        // is on page 2, counted from 0, at 402.
        out.append({level, b.text().trimmed(), page, r.top() - page * pageHeight});
    }
    return out;
}

// The table of contents as a document of its own; firstPage is the printed number
// of the first chapter page.
std::unique_ptr<QTextDocument> buildToc(const QList<Heading> &headings, int firstPage, QPaintDevice *device,
                                        const QSizeF &pageSize)
{
    auto toc = std::make_unique<QTextDocument>();
    // Uses the same device as the chapters, so that points turn into the same units and the page
    // count found here matches what is drawn later.
    toc->documentLayout()->setPaintDevice(device);
    toc->setPageSize(pageSize);
    toc->setDocumentMargin(0);
    toc->setDefaultFont(manualFont(10));
    QTextCursor c(toc.get());
    QTextBlockFormat hf;
    hf.setBottomMargin(18);
    QTextCharFormat hc;
    hc.setFontPointSize(20);
    hc.setFontWeight(QFont::Bold);
    hc.setForeground(QColor(0x1f3d7a));
    c.setBlockFormat(hf);
    c.insertText(QStringLiteral("Inhaltsverzeichnis"), hc);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(2);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 88),
                                  QTextLength(QTextLength::PercentageLength, 12)});
    c.movePosition(QTextCursor::End);
    // One row for each heading; the caller has made sure that there is at least one.
    QTextTable *table = c.insertTable(int(headings.size()), 2, tf);
    for (int i = 0; i < headings.size(); ++i) {
        const Heading &h = headings[i];
        QTextCharFormat cf;
        cf.setFontPointSize(h.level == 1 ? 11 : 10);
        cf.setFontWeight(h.level == 1 ? QFont::Bold : QFont::Normal);
        QTextBlockFormat left;
        left.setLeftMargin(h.level == 1 ? 0 : 18);
        if (h.level == 1 && i > 0)
            left.setTopMargin(6);
        QTextCursor lc = table->cellAt(i, 0).firstCursorPosition();
        lc.setBlockFormat(left);
        lc.insertText(h.text, cf);
        // Copied from the left cell to take over its top margin; a different margin would put the
        // page number on another height than its heading.
        QTextBlockFormat right = left;
        right.setLeftMargin(0);
        right.setAlignment(Qt::AlignRight);
        QTextCursor rc = table->cellAt(i, 1).firstCursorPosition();
        rc.setBlockFormat(right);
        rc.insertText(QString::number(h.page + firstPage), cf);
    }
    return toc;
}

// A PDF text string: UTF-16BE with its byte-order mark, as hex.
QByteArray pdfText(const QString &text)
{
    QByteArray out = "<FEFF";
    // Goes through the UTF-16 units, each as four hex digits, so "fü" becomes <FEFF006600FC>.
    // Characters outside the basic plane come out correctly as their two surrogates.
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + ">";
}

// Object numbers of the pages, in page order, from the flat page tree the
// writer makes; empty when the file is not laid out that way.
QList<int> pageObjects(const QByteArray &pdf)
{
    // Searching the raw bytes as Latin-1 works because every byte becomes one character, whatever
    // the compressed streams contain.
    static const QRegularExpression pagesRef(QStringLiteral(R"(/Type /Catalog\s*/Pages (\d+) 0 R)"));
    const auto m = pagesRef.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return {};
    const QByteArray head = m.captured(1).toLatin1() + " 0 obj\n";
    // The newline in front makes the match start at a line, so object 5 is not found inside "15 0
    // obj".
    qsizetype at = pdf.indexOf("\n" + head);
    if (at < 0)
        return {};
    const qsizetype open = pdf.indexOf('[', at), close = pdf.indexOf(']', open);
    const qsizetype end = pdf.indexOf("endobj", at);
    // The bracket must close before the object ends and be preceded by the page tree's type.
    // Otherwise it belongs to something else, and an empty list reports the layout as unknown.
    if (open < 0 || close < 0 || close > end || pdf.mid(at, open - at).contains("/Type /Pages") == false)
        return {};
    QList<int> out;
    static const QRegularExpression ref(QStringLiteral(R"((\d+) 0 R)"));
    // "5 0 R" and "9 0 R" in the array give 5 and 9. The position in the result is the page's
    // index, which appendOutline uses for the jump targets.
    for (auto it = ref.globalMatch(QString::fromLatin1(pdf.mid(open, close - open))); it.hasNext();)
        out.append(it.next().captured(1).toInt());
    return out;
}

// The values are already in the PDF's own terms: y grows upwards from the foot of the page, unlike
// in Heading, where it grows downwards.
struct OutlineEntry {
    QString title;
    int page;      // counted from 0 over the whole file
    double top;    // points from the bottom of the page
    QList<OutlineEntry> children;
};

// Adds bookmarks for the chapters and their sections as an incremental update:
// new objects, a catalog that names them, and a cross-reference section that
// points back to the writer's one. Fails (false) on a layout it does not know.
bool appendOutline(QByteArray &pdf, const QList<OutlineEntry> &chapters)
{
    const QList<int> pages = pageObjects(pdf);
    // Expects exactly these three trailer entries in this order at the very end of the file. A
    // further entry would not match, and that is intended: the new trailer repeats only what is
    // known here.
    static const QRegularExpression tail(
        QStringLiteral(R"(trailer\s*<<\s*/Size (\d+)\s*/Info (\d+) 0 R\s*/Root (\d+) 0 R\s*>>\s*startxref\s*(\d+)\s*%%EOF\s*$)"));
    const auto t = tail.match(QString::fromLatin1(pdf.right(400)));
    if (pages.isEmpty() || !t.hasMatch())
        return false;
    const int size = t.captured(1).toInt(), info = t.captured(2).toInt(), root = t.captured(3).toInt();
    const qint64 oldXref = t.captured(4).toLongLong();
    const QByteArray catalogHead = "\n" + QByteArray::number(root) + " 0 obj\n";
    const qsizetype catAt = pdf.indexOf(catalogHead);
    const qsizetype catOpen = pdf.indexOf("<<", catAt), catClose = pdf.indexOf(">>\nendobj", catAt);
    if (catAt < 0 || catOpen < 0 || catClose < 0)
        return false;
    // Keeps the catalog's present entries, so that the new version of the object can repeat them
    // and add to them.
    const QByteArray catalogBody = pdf.mid(catOpen + 2, catClose - catOpen - 2);

    // Object numbers: the outline root, then every entry depth first.
    int next = size;
    // /Size is one more than the highest object number in use, so it is the first free one.
    const int outlineRoot = next++;
    struct Placed {
        const OutlineEntry *entry;
        int number;
        int parent;
    };
    QList<Placed> placed;
    QMap<int, QList<int>> kids; // outline object -> its entries in order
    // A number is taken before the children are placed. With a size of 50 the root is 50, the
    // first chapter 51, its two sections 52 and 53 and the second chapter 54; kids then holds 51
    // and 54 for 50, and 52 and 53 for 51. A std::function is used because the lambda calls
    // itself.
    std::function<void(const OutlineEntry &, int)> place = [&](const OutlineEntry &e, int parent) {
        const int number = next++;
        placed.append({&e, number, parent});
        kids[parent].append(number);
        for (const OutlineEntry &c : e.children)
            place(c, number);
    };
    for (const OutlineEntry &c : chapters)
        place(c, outlineRoot);
    const QList<int> top = kids.value(outlineRoot);
    // An outline without entries has no first and last to name, so it is refused instead of
    // written.
    if (top.isEmpty())
        return false;

    // Must be sorted by object number, because the cross-reference section below is built from
    // runs of consecutive keys.
    QMap<int, qint64> offsets;
    QByteArray add = "\n";
    // The offset is where the object will stand once "add" is attached, so it is taken before the
    // text is added, and pdf must not change until the end of the function.
    auto object = [&](int number, const QByteArray &body) {
        offsets[number] = pdf.size() + add.size();
        add += QByteArray::number(number) + " 0 obj\n<<\n" + body + ">>\nendobj\n";
    };
    // Links an entry to its neighbours. Of 51 and 54, the first gets only a /Next and the last
    // only a /Prev.
    auto siblings = [](const QList<int> &list, int number, QByteArray &body) {
        const qsizetype i = list.indexOf(number);
        if (i > 0)
            body += "/Prev " + QByteArray::number(list[i - 1]) + " 0 R\n";
        if (i + 1 < list.size())
            body += "/Next " + QByteArray::number(list[i + 1]) + " 0 R\n";
    };
    // /Count gives the entries visible when the file is opened. That is the number of chapters, as
    // their sections start folded.
    object(outlineRoot, "/Type /Outlines\n/First " + QByteArray::number(top.first()) + " 0 R\n/Last "
                            + QByteArray::number(top.last()) + " 0 R\n/Count " + QByteArray::number(top.size())
                            + "\n");
    for (const Placed &p : placed) {
        // Nothing has been attached to pdf yet, so the caller's bytes are unchanged when this
        // gives up.
        if (p.entry->page < 0 || p.entry->page >= pages.size())
            return false;
        // Jumps to the given height on the page; the two nulls leave the reader's horizontal
        // position and zoom as they are.
        QByteArray body = "/Title " + pdfText(p.entry->title) + "\n/Parent " + QByteArray::number(p.parent)
                          + " 0 R\n/Dest [" + QByteArray::number(pages[p.entry->page]) + " 0 R /XYZ null "
                          + QByteArray::number(p.entry->top, 'f', 1) + " null]\n";
        siblings(kids.value(p.parent), p.number, body);
        // A negative /Count means that the entry is shown closed, with this many sections below
        // it.
        const QList<int> children = kids.value(p.number);
        if (!children.isEmpty())
            body += "/First " + QByteArray::number(children.first()) + " 0 R\n/Last "
                    + QByteArray::number(children.last()) + " 0 R\n/Count -" + QByteArray::number(children.size())
                    + "\n";
        object(p.number, body);
    }
    // The catalog is written again under its old number. Readers take the newest cross-reference
    // entry for a number, so this copy replaces the one further up in the file.
    object(root, catalogBody.trimmed() + "\n/Outlines " + QByteArray::number(outlineRoot)
                     + " 0 R\n/PageMode /UseOutlines\n");

    const qint64 xref = pdf.size() + add.size();
    // Object 0 is the fixed head of the list of free objects.
    add += "xref\n0 1\n0000000000 65535 f \n";
    for (auto it = offsets.cbegin(); it != offsets.cend();) {
        // Runs of consecutive numbers form one subsection.
        auto end = it;
        int count = 0;
        while (end != offsets.cend() && end.key() == it.key() + count) {
            ++end;
            ++count;
        }
        // With the catalog as object 1 and new objects 50 to 54, the subsections are "1 1" and "50
        // 5". Each entry below must be exactly 20 bytes long, which is why there is a space before
        // its newline.
        add += QByteArray::number(it.key()) + " " + QByteArray::number(count) + "\n";
        for (; it != end; ++it)
            add += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
    }
    // /Prev leads readers to the writer's own table for all objects not listed here.
    add += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Info " + QByteArray::number(info)
           + " 0 R\n/Root " + QByteArray::number(root) + " 0 R\n/Prev " + QByteArray::number(oldXref)
           + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    pdf += add;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // A build machine has no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString version, logoFile;
    // Options come in pairs and before the other arguments; the loop stops at the first argument
    // that is not a known option.
    while (args.size() >= 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--version"))
            version = args[1];
        else if (args[0] == QLatin1String("--logo"))
            logoFile = args[1];
        else
            break;
        args = args.mid(2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: mkmanual [--version V] [--logo picture] <output.pdf> <chapter folder> "
                             "<image folder>...\n");
        return 2;
    }
    QImage logo;
    if (!logoFile.isEmpty() && !logo.load(logoFile))
        fail(QStringLiteral("unreadable logo %1").arg(logoFile));
    const QString output = args[0];
    const QString chapters = readChapters(args[1], args.mid(2));

    // The PDF is produced in memory, since the bookmarks have to be added to the finished bytes
    // before anything reaches the disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    pdf.setTitle(kTitle + QStringLiteral(" – ") + kSubtitle);
    pdf.setCreator(kTitle);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(22, 20, 22, 18),
                                  QPageLayout::Millimeter));
    // The printable area inside the margins, about 166 by 259 mm. The painter's origin is its top
    // left corner, not that of the sheet.
    const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const double mm = pdf.resolution() / 25.4;
    // Room for the running head and the page number inside the margins.
    const QRectF body(0, 10 * mm, page.width(), page.height() - 22 * mm);
    // Image widths are in the layout's 96-dpi pixels.
    const double textWidthPx = body.width() * 96.0 / pdf.resolution();

    QTextDocument doc;
    // Set before any text is laid out, so that font sizes in points are turned into units at the
    // writer's 300 dpi.
    doc.documentLayout()->setPaintDevice(&pdf);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(manualFont(10));
    doc.setMarkdown(chapters);
    doc.setPageSize(body.size());
    // The order of these calls matters: styling changes heights, moving headings needs the final
    // heights, and the pages of the headings are right only when nothing moves any more.
    styleDocument(doc, textWidthPx);
    styleTables(doc);
    keepHeadingsWithText(doc);
    QList<Heading> headings = collectHeadings(doc);
    // Sections are later attached to the chapter before them, so a section in first place would
    // have none to go to.
    if (headings.isEmpty() || headings.first().level != 1)
        fail(QStringLiteral("the chapters must start with a level-1 heading"));

    // The contents pages push the chapters back; lay them out until the count holds.
    int tocPages = 1;
    std::unique_ptr<QTextDocument> toc;
    for (int round = 0; round < 4; ++round) {
        // The title is page 1 and the contents start on page 2, so the first chapter page is 2
        // plus the contents pages. If one page is assumed and two are needed, the next round
        // prints 4 instead of 3 for it.
        toc = buildToc(headings, 2 + tocPages, &pdf, body.size());
        if (toc->pageCount() == tocPages)
            break;
        tocPages = toc->pageCount();
    }

    // Starting the painter also starts the first page, which is why the title page is drawn
    // without a call to newPage.
    QPainter p(&pdf);
    const QFont small = manualFont(8);
    auto furniture = [&](int number, const QString &head) {
        p.save();
        p.setFont(small);
        p.setPen(QColor(0x555555));
        const QRectF top(0, 0, page.width(), 6 * mm);
        p.drawText(top, Qt::AlignLeft | Qt::AlignBottom, kTitle + QStringLiteral(" – ") + kSubtitle);
        p.drawText(top, Qt::AlignRight | Qt::AlignBottom, head);
        p.setPen(QPen(QColor(0x9aa7c0), 0.25 * mm));
        p.drawLine(QPointF(0, 7 * mm), QPointF(page.width(), 7 * mm));
        p.setPen(QColor(0x555555));
        p.drawText(QRectF(0, page.height() - 6 * mm, page.width(), 6 * mm), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Seite %1").arg(number));
        p.restore();
    };
    // Moves the whole document up until the wanted page lies in the body area; for index 2 that is
    // two body heights. The clip is set after the shift and so in the document's coordinates, and
    // keeps neighbouring pages out of the margins.
    auto drawPage = [&](QTextDocument &d, int index) {
        p.save();
        p.translate(body.left(), body.top() - index * body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, index * body.height(), body.width(), body.height());
        p.setClipRect(ctx.clip);
        d.documentLayout()->draw(&p, ctx);
        p.restore();
    };

    // Title page.
    {
        if (!logo.isNull()) {
            const double side = 45 * mm;
            // The picture is fitted into a square of 45 mm that ends 12 mm above the title. One
            // that is not square would be stretched.
            p.drawImage(QRectF((page.width() - side) / 2, page.height() * 0.28 - side - 12 * mm, side, side), logo);
        }
        QFont big = manualFont(30, QFont::Bold);
        p.setFont(big);
        p.setPen(QColor(0x1f3d7a));
        const QRectF band(0, page.height() * 0.28, page.width(), 22 * mm);
        p.drawText(band, Qt::AlignCenter, kTitle);
        p.setFont(manualFont(20));
        p.drawText(band.translated(0, 22 * mm), Qt::AlignCenter, kSubtitle);
        p.setFont(manualFont(11));
        p.setPen(QColor(0x333333));
        QString line = QStringLiteral("Vereinsprogramm für die Korbball-Abteilung");
        p.drawText(band.translated(0, 48 * mm), Qt::AlignCenter, line);
        if (!version.isEmpty())
            p.drawText(band.translated(0, 58 * mm), Qt::AlignCenter, QStringLiteral("Version %1").arg(version));
        p.setFont(small);
        p.drawText(QRectF(0, page.height() - 10 * mm, page.width(), 10 * mm), Qt::AlignCenter,
                   QStringLiteral("Stand: %1").arg(QLocale(QLocale::German).toString(QDate::currentDate(),
                                                                                       QStringLiteral("MMMM yyyy"))));
    }
    int number = 1;
    for (int i = 0; i < toc->pageCount(); ++i) {
        // Each page is opened before it is drawn, so no empty page is left at the end.
        pdf.newPage();
        ++number;
        furniture(number, QStringLiteral("Inhaltsverzeichnis"));
        drawPage(*toc, i);
    }
    QString chapter;
    for (int i = 0; i < doc.pageCount(); ++i) {
        pdf.newPage();
        ++number;
        // The headings are in page order, so the last match wins. With chapters starting on pages
        // 0 and 4, page 3 still bears the first title and page 4 the second.
        for (const Heading &h : headings)
            if (h.level == 1 && h.page <= i)
                chapter = h.text;
        furniture(number, chapter);
        drawPage(doc, i);
    }
    // Finishes the PDF: the page tree and trailer that appendOutline looks for are written now, so
    // buffer must not be read earlier.
    p.end();

    // Bookmarks: chapters with their sections, each at its heading.
    const double pointsPerUnit = 72.0 / pdf.resolution();
    const QPageLayout layout = pdf.pageLayout();
    // The upper edge of the printable area in points from the foot of the sheet: 842 for A4 less a
    // margin of about 57 gives 785.
    const double pageTop = layout.fullRect(QPageLayout::Point).height() - layout.margins(QPageLayout::Point).top();
    // An index from 0 for the bookmarks, one less than the printed number: title page 0, then the
    // contents pages.
    const int firstChapterPage = 1 + toc->pageCount();
    QList<OutlineEntry> outline;
    for (const Heading &h : headings) {
        // Heights in the layout grow downwards and are subtracted. A heading at the very top lies
        // 10 mm, or about 28 points, below the printable edge, which gives 757.
        OutlineEntry e{h.text, firstChapterPage + h.page, pageTop - (body.top() + h.top) * pointsPerUnit, {}};
        if (h.level == 1)
            outline.append(e);
        else
            outline.last().children.append(e);
    }
    QByteArray bytes = buffer.data();
    if (!appendOutline(bytes, outline))
        fail(QStringLiteral("the PDF writer's layout is unknown; no bookmarks"));

    if (!vm::writeFileWhole(output, bytes))
        fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
