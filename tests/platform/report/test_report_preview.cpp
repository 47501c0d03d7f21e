// The preview window, driven offscreen by objectName, and its geometry logic.
#include "ReportTestSupport.h"
#include "support/MessagesDouble.h"

#include "platform/report/PreviewGeometry.h"
#include "platform/report/Report.h"
#include "platform/report/ui/TfrmPreview.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace vm::report;
using vm::report::test::ScratchDb;
using vm::report::test::pdfText;
using vm::report::test::templatesDir;

TEST(ReportPreviewGeometry, ZoomScalesAndPagePositions)
{
    // Two upright pages and one lying page, in points. Both fit choices divide by 842, but for
    // different reasons: it is the width of the third page and the height of the first two. A
    // scale is pixels per point, so the view's 824 x 600 pixels, less a gap on both sides, give
    // the first two expected values.
    const QVector<QSizeF> a4{QSizeF(595, 842), QSizeF(595, 842), QSizeF(842, 595)};
    const QSize viewport(824, 600);
    const double dpi = 96;
    // The index is the position in the zoom box. A point is 1/72 inch, so at 96 dpi 100 % means 96
    // / 72 = 1.333 pixels per point and 150 % means 2.0.
    const struct { int index; double expected; } cases[] = {
        {0, (824.0 - 2 * PreviewGeometry::kGap) / 842},     // fit width: the widest page fills the view
        {1, (600.0 - 2 * PreviewGeometry::kGap) / 842},     // fit page: the tallest page fits
        {5, 96.0 / 72},                                     // 100 %
        {6, 96.0 / 72 * 1.5},                               // 150 %
    };
    for (const auto &c : cases)
        EXPECT_NEAR(PreviewGeometry::scale(zoomChoice(c.index), a4, viewport, dpi), c.expected, 1e-9) << c.index;
    // Ties index 5 of the table above to its caption, so a zoom step inserted before it shows up
    // here.
    EXPECT_EQ(zoomCaptions().at(5), QStringLiteral("100 %"));

    const QVector<QRect> rects = PreviewGeometry::pageRects(a4, 0.5, 824);
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[0].top(), PreviewGeometry::kGap);
    // QRect::bottom() is the last row inside the rectangle, so the gap starts at bottom() + 1.
    EXPECT_EQ(rects[1].top(), rects[0].bottom() + 1 + PreviewGeometry::kGap);
    // The edges are inclusive and center() rounds down, so a page centred in 824 pixels reports
    // 411, not 412.
    EXPECT_EQ(rects[0].center().x(), 824 / 2 - 1);
    // A y outside the pages still finds one, counted from 0: above the first page it is 0, five
    // pixels above the second page it is already that page, and far below the content it is the
    // last.
    const struct { int y; int page; } at[] = {{0, 0}, {rects[1].top() - 5, 1}, {rects[1].bottom(), 1}, {100000, 2}};
    for (const auto &c : at)
        EXPECT_EQ(PreviewGeometry::pageAt(rects, c.y), c.page) << c.y;
    EXPECT_EQ(PreviewGeometry::contentSize(rects).height(), rects[2].bottom() + 1 + PreviewGeometry::kGap);
}

namespace {

// A referee list over 120 rows in a folder of its own. The order of the members matters: scratch
// is built from dir's path, and on destruction the report goes first, then the database, then the
// folder. A window made from the report is declared after this object, so it is gone before the
// report is.
struct RefereePreview {
    QTemporaryDir dir;
    ScratchDb scratch{dir.path(), QStringLiteral("DBTempVorschau")};
    Report report;

    // With prepare false the report is left without a layout, so that startPreview() can begin it
    // and the window can finish it.
    explicit RefereePreview(bool prepare = true)
    {
        scratch.refereeTable(120);
        report.load(templatesDir() + QStringLiteral("VMX_Schiri.fr3"));
        report.bindDataset(QStringLiteral("frxDBTemp"), scratch.db(), QStringLiteral("Temp"));
        report.setValue(QStringLiteral("VName"), QStringLiteral("TSV Abtswind"));
        report.setExportFolder(dir.path());
        report.setCopies(2);
        // The ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed layout is recorded here and the test runs on.
        if (prepare)
            EXPECT_TRUE(report.prepare().ok());
    }
};

// Every text of every page, in order.
QStringList pageTexts(const Document &doc)
{
    // Each entry joins the page index, the top edge and the text, so two layouts compare equal
    // when the same texts stand in the same order on the same pages at the same heights. The
    // horizontal position is not part of it.
    QStringList out;
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const Item &it : doc.pages[p].items)
            out << QStringLiteral("%1 %2 %3").arg(p).arg(it.rect.top()).arg(it.text);
    return out;
}

// A name that is not found is recorded as a failure, but the null pointer is still returned.
// Callers that use the result directly depend on the objectName being there.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

} // namespace

TEST(ReportPreviewWindow, TurnsPagesAndZooms)
{
    RefereePreview p;
    TfrmPreview w(p.report);
    w.resize(900, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int pages = w.pageCount();
    // With three pages or more, page 2 is neither the first nor the last, so the steps below
    // really move: from 2 to the last page, and back by one.
    ASSERT_GE(pages, 3);
    auto *page = child<QSpinBox>(w, "edSeite");
    EXPECT_EQ(child<QLabel>(w, "lblSeiten")->text(), QStringLiteral("von %1").arg(pages));
    EXPECT_EQ(page->value(), 1);
    EXPECT_FALSE(child<QToolButton>(w, "btnVorherigeSeite")->isEnabled());

    QTest::mouseClick(child<QToolButton>(w, "btnNaechsteSeite"), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_EQ(page->value(), 2);
    QTest::mouseClick(child<QToolButton>(w, "btnLetzteSeite"), Qt::LeftButton);
    EXPECT_EQ(page->value(), pages);
    EXPECT_FALSE(child<QToolButton>(w, "btnNaechsteSeite")->isEnabled());
    // The key goes to the window itself, not to a button or the page box, so the window has to
    // handle it.
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(page->value(), pages - 1);
    // Setting the value in code emits the same change signal as typing it, and the window has to
    // follow.
    page->setValue(2);
    EXPECT_EQ(w.currentPage(), 2);
    QTest::mouseClick(child<QToolButton>(w, "btnErsteSeite"), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), 1);

    w.resize(1200, 500);                            // a wide, low window: the height limits "whole page"
    // Lets the resize reach the scroll area; the fit scale read below depends on the size of the
    // view.
    QCoreApplication::processEvents();
    auto *zoom = child<QComboBox>(w, "cmbZoom");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Seitenbreite"));
    const double fitWidth = w.scale();
    zoom->setCurrentIndex(1);                       // whole page is smaller than page width
    EXPECT_LT(w.scale(), fitWidth);
    // Looked up by caption, so the step does not depend on its place in the list. At 96 dpi the
    // scale is then 96 / 72 * 2 = 2.667.
    zoom->setCurrentIndex(zoomCaptions().indexOf(QStringLiteral("200 %")));
    EXPECT_NEAR(w.scale(), w.logicalDpiX() / 72.0 * 2, 1e-9);
    // Turning pages still works at another zoom.
    QTest::mouseClick(child<QToolButton>(w, "btnNaechsteSeite"), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), 2);
}

// Opened as the program opens it, the window shows the first pages before the
// rest are laid out; the page count follows, and the pages equal a whole layout.
TEST(ReportPreviewWindow, LaysOutPagesAsTheyAreShownAndFillsInTheCountAfter)
{
    // The reference, laid out completely in one go; p gets the same data but is laid out by the
    // window.
    RefereePreview whole;
    RefereePreview p(false);
    ASSERT_TRUE(startPreview(p.report));
    TfrmPreview w(p.report);
    // The checks up to show() come before the test waits for events, so the remaining pages are
    // still outstanding.
    ASSERT_FALSE(w.pageCountKnown());
    EXPECT_LT(w.pageCount(), whole.report.document().pages.size());
    EXPECT_EQ(child<QLabel>(w, "lblSeiten")->text(), QStringLiteral("von …"));
    // A page count not yet known is shown as "…", never as the layout's mark.
    bool placeholder = false;
    for (const Item &it : p.report.pageForShowing(0).items) {
        EXPECT_FALSE(it.text.contains(QChar(1))) << it.text.toStdString();
        placeholder = placeholder || it.text.contains(QStringLiteral("…"));
    }
    EXPECT_TRUE(placeholder);
    // With the count open, the next page must stay reachable even though the window cannot tell
    // which page is the last.
    EXPECT_TRUE(child<QToolButton>(w, "btnNaechsteSeite")->isEnabled());

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Runs the event loop until the condition holds or the macro's time is up; the rest of the
    // layout gets done meanwhile.
    QTRY_VERIFY(w.pageCountKnown());
    EXPECT_TRUE(p.report.isPrepared());
    EXPECT_EQ(w.pageCount(), whole.report.document().pages.size());
    EXPECT_EQ(child<QLabel>(w, "lblSeiten")->text(), QStringLiteral("von %1").arg(w.pageCount()));
    EXPECT_EQ(pageTexts(p.report.document()), pageTexts(whole.report.document()));
    QTest::mouseClick(child<QToolButton>(w, "btnLetzteSeite"), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), w.pageCount());
}

// The last page asked for before the rest is laid out: laid out at once.
TEST(ReportPreviewWindow, LastPageBeforeTheCountIsKnown)
{
    RefereePreview whole;
    RefereePreview p(false);
    ASSERT_TRUE(startPreview(p.report));
    TfrmPreview w(p.report);
    ASSERT_FALSE(w.pageCountKnown());
    // No wait stands between this click and the checks, so the click itself has to finish the
    // layout before it can know which page is the last.
    QTest::mouseClick(child<QToolButton>(w, "btnLetzteSeite"), Qt::LeftButton);
    EXPECT_TRUE(w.pageCountKnown());
    EXPECT_EQ(w.currentPage(), whole.report.document().pages.size());
    EXPECT_EQ(child<QSpinBox>(w, "edSeite")->value(), w.currentPage());
}

TEST(ReportPreviewWindow, OpensWithinTheScreenAndWholePageShowsTheWholePage)
{
    // Where it opens, for screens large and small (panels take part of the area).
    const QMargins frame(8, 32, 8, 8);
    const struct { QRect available; QSize expected; } screens[] = {
        {QRect(0, 0, 1600, 1000), QSize(900, 960)},
        {QRect(0, 0, 800, 600), QSize(784, 560)},
        {QRect(0, 0, 1920, 1200), QSize(900, 1000)},
        {QRect(1920, 40, 1280, 984), QSize(900, 944)},
    };
    for (const auto &c : screens) {
        const QRect r = PreviewGeometry::windowRect(QSize(900, 1000), c.available, frame);
        EXPECT_EQ(r.size(), c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(r.marginsAdded(frame))) << c.available.width();
    }

    // The window itself, on the test screen, as the program opens it.
    RefereePreview p;
    // No resize here, unlike in the other tests: the size checked is the one the window chose.
    TfrmPreview w(p.report);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect available = w.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(w.frameGeometry()))
        << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " on " << available.width() << "x"
        << available.height();

    // "Ganze Seite": the page turned to lies wholly inside the view, at any page.
    child<QComboBox>(w, "cmbZoom")->setCurrentIndex(zoomCaptions().indexOf(QStringLiteral("Ganze Seite")));
    auto *view = child<QScrollArea>(w, "scrVorschau")->viewport();
    // The widget that is scrolled inside the viewport. Its pos() goes negative as the view scrolls
    // down, so adding it to a page rectangle gives viewport coordinates.
    auto *pages = view->findChild<QWidget *>(QStringLiteral("Seiten"));
    ASSERT_TRUE(pages);
    QVector<QSizeF> sizes;
    for (const Page &page : p.report.document().pages)
        sizes << page.size;
    // Each turn checks the page on show and then moves on. On the last page the button is disabled
    // and the click has no effect, so the loop ends with the last page still current.
    for (int turn = 0; turn < w.pageCount(); ++turn) {
        QCoreApplication::processEvents();
        const QVector<QRect> rects = PreviewGeometry::pageRects(sizes, w.scale(), view->width());
        // currentPage() counts from 1, the rectangles from 0.
        const QRect shown = rects[w.currentPage() - 1].translated(pages->pos());
        EXPECT_TRUE(view->rect().contains(shown))
            << "page " << w.currentPage() << ": " << shown.top() << ".." << shown.bottom() << " in a view of "
            << view->height();
        QTest::mouseClick(child<QToolButton>(w, "btnNaechsteSeite"), Qt::LeftButton);
    }
    EXPECT_EQ(w.currentPage(), w.pageCount());
}

TEST(ReportPreviewWindow, ExportMenuAndMailGoThroughTheMessageService)
{
    RefereePreview p;
    // Not handed to the window: while it exists it answers and records what the program asks
    // through the message service.
    vm::test::MessagesDouble messages;
    TfrmPreview w(p.report);
    auto *menu = child<QToolButton>(w, "btnExport")->menu();
    ASSERT_TRUE(menu);
    QStringList ids;
    for (QAction *a : menu->actions())
        ids << a->objectName();
    EXPECT_EQ(ids, QStringList({QStringLiteral("actPDF"), QStringLiteral("actHTML"), QStringLiteral("actRTF"),
                                QStringLiteral("actJPEG"), QStringLiteral("actPNG"), QStringLiteral("actCSV"),
                                QStringLiteral("actXLSX"), QStringLiteral("actODT"), QStringLiteral("actODS"),
                                QStringLiteral("actTXT")}));
    const QString target = p.dir.filePath(QStringLiteral("liste.odt"));
    messages.answerFile(target);
    w.findChild<QAction *>(QStringLiteral("actODT"))->trigger();
    // The proposed name is the report's own.
    EXPECT_EQ(messages.calls().last().text, p.dir.filePath(QStringLiteral("Schiedsrichterliste.odt")));
    EXPECT_TRUE(vm::report::test::zipEntry(target, QStringLiteral("content.xml")).contains(QStringLiteral("Name120")));

    messages.answerFile(p.dir.filePath(QStringLiteral("fehlt/liste.pdf")));
    w.findChild<QAction *>(QStringLiteral("actPDF"))->trigger();
    // One message in all, so the ODT export before it succeeded without a box.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("kann nicht geschrieben werden")));

    QTest::mouseClick(child<QToolButton>(w, "btnMail"), Qt::LeftButton);
    EXPECT_EQ(messages.calls().last().kind, vm::test::CallKind::Mail);
    // The PDF has to outlast the click, because a mail program reads the attachment later.
    EXPECT_TRUE(QFileInfo::exists(messages.calls().last().mail.attachment));

    // No mail program took it: the message says so and the PDF made for it is gone.
    messages.answerMail(3);
    QTest::mouseClick(child<QToolButton>(w, "btnMail"), Qt::LeftButton);
    // The message box follows the mail call and is the last entry, so the mail is the one before
    // it.
    EXPECT_EQ(messages.calls().at(messages.calls().size() - 2).kind, vm::test::CallKind::Mail);
    EXPECT_FALSE(QFileInfo::exists(messages.calls().at(messages.calls().size() - 2).mail.attachment));
    EXPECT_TRUE(messages.messages().last().text.contains(QStringLiteral("nicht an das Mailprogramm")));
}

TEST(ReportPreviewWindow, PrintsThroughAPrinter)
{
    RefereePreview p;
    QPrinter printer(QPrinter::HighResolution);
    // Output to a PDF file needs no printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = p.dir.filePath(QStringLiteral("gedruckt.pdf"));
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_TRUE(printReport(p.report, printer).ok());
    // Pages are separated by form feeds; skipping empty parts keeps one after the last page from
    // counting as a page.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // The printed pages keep their numbers in the report: the first sheet of the range 2 to 3 says
    // 2, not 1.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 2 von")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 3 von")));
}

TEST(ReportPreviewWindow, BlankMatchReportScreenshot)
{
    // No dataset is bound and no value is set, which gives the blank form.
    Report r;
    ASSERT_TRUE(r.load(templatesDir() + QStringLiteral("VMX_Spielbericht.fr3")).ok());
    ASSERT_TRUE(r.prepare().ok());
    TfrmPreview w(r);
    w.resize(900, 1000);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage shot = w.grab().toImage();
    // The page is white paper with dark form lines on the grey background.
    int dark = 0;
    // Samples every third pixel both ways and leaves out a border, so the tool bar and window
    // edges add little. A 900 x 1000 shot gives 284 x 234 = 66456 samples, of which more than 500
    // must be dark.
    for (int y = 100; y < shot.height() - 50; y += 3)
        for (int x = 100; x < shot.width() - 100; x += 3)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 500);
    const QString out = QStringLiteral(VELMORA_BINARY_DIR "/screenshots/preview_spielbericht.png");
    // QImage::save() does not create folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(out).path());
    EXPECT_TRUE(shot.save(out));
}
