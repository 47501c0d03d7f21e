/*
 * Shows a report in a scrolling preview window and passes it on to printing, export and mail.
 * Control starts at showPreviewWindow, which starts the layout and runs the dialog; the
 * constructor lays out two pages, and layOutMore adds the rest in turns from the event loop. Pages
 * flow from the report through relayout, which turns their sizes into a scale and pixel
 * rectangles, to PreviewPages, which paints them. The current page m_page is shared by scroll bar,
 * spin box and buttons, with m_syncing stopping them from triggering one another. Printing, export
 * and mail first finish the layout through layOutTo.
 */
#include "platform/report/ui/TfrmPreview.h"

#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "ui_TfrmPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <functional>
#include <limits>
#include <utility>

namespace vm::report {

// The pages as the preview shows them, painted from the prepared display list.
class PreviewPages : public QWidget {
public:
    PreviewPages(const Report &report, QWidget *parent) : QWidget(parent), m_report(report)
    {
        setObjectName(QStringLiteral("Seiten"));
        setAutoFillBackground(false);
    }

    // At least as large as the view, so the grey around the pages is one colour.
    void setPages(const QVector<QRect> &rects, double scale, const QSize &view)
    {
        // These rectangles are a snapshot in widget pixels, so setPages must run again whenever
        // pages are added or the zoom or the width changes.
        m_rects = rects;
        m_scale = scale;
        resize(PreviewGeometry::contentSize(rects).expandedTo(view).expandedTo(QSize(1, 1)));
        update();
    }

    const QVector<QRect> &rects() const { return m_rects; }
    // Runs once, queued behind the first paint of the pages.
    void afterFirstPaint(std::function<void()> next) { m_afterFirstPaint = std::move(next); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Exchanging the member for an empty function makes this a one-time step. The zero timer
        // fires only after control is back in the event loop, so the layout work does not hold up
        // this paint.
        if (m_afterFirstPaint)
            QTimer::singleShot(0, this, std::exchange(m_afterFirstPaint, {}));
        QPainter p(this);
        p.fillRect(event->rect(), QColor(128, 128, 128));
        const Document &doc = m_report.pagesSoFar();
        const bool layingOut = m_report.isLayingOut();
        // The document can grow between two relayouts, so the loop stops at the shorter of the two
        // lists.
        for (int i = 0; i < m_rects.size() && i < doc.pages.size(); ++i) {
            const QRect &r = m_rects[i];
            // The shadow reaches 3 pixels past the right and bottom edges. Testing the bare page
            // would leave it unpainted when only that strip is exposed.
            if (!r.adjusted(0, 0, 4, 4).intersects(event->rect()))
                continue;
            p.fillRect(r.translated(3, 3), QColor(80, 80, 80));
            p.fillRect(r, Qt::white);
            // Translation and clip add up in the painter, so each page restores them before the
            // next one is placed.
            p.save();
            p.translate(r.topLeft());
            p.setClipRect(QRect(QPoint(0, 0), r.size()));
            if (layingOut)
                paintPage(p, m_report.pageForShowing(i), m_scale);
            else
                paintPage(p, doc.pages[i], m_scale);
            p.restore();
        }
    }

private:
    // Held by reference and read at each paint: the report must outlive this widget.
    const Report &m_report;
    QVector<QRect> m_rects;
    double m_scale = 1;
    std::function<void()> m_afterFirstPaint;
};

namespace {

// Room for the title bar and borders, which the desktop adds around the window.
const QMargins kFrameAllowance(8, 32, 8, 8);

// Pages laid out before the window opens; the rest follow a few at a time.
constexpr int kFirstPages = 2;
// Small turns keep the window responsive: from 2 complete pages, a turn asks for 26 and then
// returns to the event loop.
constexpr int kPagesPerTurn = 24;

// Limited to count, so that a page still being filled by the layout gets no rectangle.
QVector<QSizeF> pageSizes(const Document &doc, int count)
{
    QVector<QSizeF> sizes;
    for (int i = 0; i < count && i < doc.pages.size(); ++i)
        sizes.append(doc.pages[i].size);
    return sizes;
}

} // namespace

TfrmPreview::TfrmPreview(Report &report, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPreview>()), m_report(report)
{
    ui->setupUi(this);
    if (report.isLayingOut())
        report.layOutPages(kFirstPages);
    const Document &doc = report.pagesSoFar();
    setWindowTitle(QStringLiteral("Vorschau - %1").arg(doc.title.isEmpty() ? report.templateName() : doc.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The scroll area takes ownership through setWidget; m_pages is only a borrowed pointer. It
    // must exist before the handlers below are connected, since they read its rectangles.
    m_pages = new PreviewPages(report, ui->scrVorschau);
    ui->scrVorschau->setWidget(m_pages);
    ui->scrVorschau->setBackgroundRole(QPalette::Dark);

    // Filled before currentIndexChanged is connected, because the first entry of an empty combo
    // box already changes the index and would start a relayout here.
    ui->cmbZoom->addItems(zoomCaptions());

    auto *menu = new QMenu(ui->btnExport);
    menu->setObjectName(QStringLiteral("mnuExport"));
    for (const ExportFormatInfo &f : exportFormats()) {
        QAction *a = menu->addAction(f.caption);
        a->setObjectName(QStringLiteral("act") + f.id);
        // Copied, because the action triggers long after the loop variable has gone.
        const ExportFormat format = f.format;
        connect(a, &QAction::triggered, this, [this, format] { exportTo(format); });
    }
    ui->btnExport->setMenu(menu);

    connect(ui->btnErsteSeite, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(ui->btnVorherigeSeite, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(ui->btnNaechsteSeite, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    // The last page is unknown until the layout is finished, so the largest int asks for all pages
    // before pageCount is read.
    connect(ui->btnLetzteSeite, &QToolButton::clicked, this, [this] {
        layOutTo(std::numeric_limits<int>::max());
        showPage(pageCount());
    });
    // syncPageControls also sets this value; without the guard that would scroll the view back to
    // the top of the page.
    connect(ui->edSeite, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_syncing)
            showPage(v);
    });
    connect(ui->cmbZoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Remembered first, because the relayout can move the scroll bar, whose handler then
        // overwrites m_page.
        const int page = currentPage();
        m_zoom = zoomChoice(i);
        relayout();
        showPage(page);
    });
    connect(ui->btnDrucken, &QToolButton::clicked, this, &TfrmPreview::print);
    connect(ui->btnMail, &QToolButton::clicked, this, &TfrmPreview::mail);
    connect(ui->btnSchliessen, &QToolButton::clicked, this, &QDialog::accept);
    // Scrolling by hand picks the page from the position; pageAt counts from 0, m_page from 1.
    // Moves made by showPage are skipped, as the page is already chosen there.
    connect(ui->scrVorschau->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int y) {
        if (m_syncing)
            return;
        m_page = PreviewGeometry::pageAt(m_pages->rects(), y) + 1;
        syncPageControls();
    });

    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated, this, &TfrmPreview::print);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { showPage(currentPage() + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { showPage(currentPage() - 1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this), &QShortcut::activated, this,
            [this] { showPage(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this), &QShortcut::activated, this, [this] {
        layOutTo(std::numeric_limits<int>::max());
        showPage(pageCount());
    });
    // The zoom keys stay within the entries from index 2 on: from index 0 zooming in goes to 2,
    // from 4 to 5, and it stops at the last entry.
    connect(new QShortcut(QKeySequence::ZoomIn, this), &QShortcut::activated, this, [this] {
        ui->cmbZoom->setCurrentIndex(std::min(ui->cmbZoom->count() - 1, std::max(2, ui->cmbZoom->currentIndex() + 1)));
    });
    // From index 3 this goes to 2 and stays there; from 0 or 1 it also goes to 2.
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, [this] {
        ui->cmbZoom->setCurrentIndex(std::max(2, ui->cmbZoom->currentIndex() - 1));
    });

    // Open within the screen's free area (without panels), however small the screen.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(PreviewGeometry::windowRect(size(), screen->availableGeometry(), kFrameAllowance));

    ui->scrVorschau->viewport()->installEventFilter(this);
    // The rectangles have to be set before the controls are synchronised and the window can be
    // used, since showPage indexes them by page.
    relayout();
    syncPageControls();
    ui->scrVorschau->setFocus();
    // The remaining pages after the first paint, between the window's events: a
    // timer queued now would run before the window reaches the screen.
    if (report.isLayingOut())
        m_pages->afterFirstPaint([this] { layOutMore(); });
}

TfrmPreview::~TfrmPreview() = default;

bool TfrmPreview::pageCountKnown() const { return !m_report.isLayingOut(); }

int TfrmPreview::pageCount() const { return m_report.completePages(); }

// True means the layout can be relied on, not that so many pages exist: a report of 5 pages asked
// for 9 ends with 5. Callers therefore clamp or read pageCount again.
bool TfrmPreview::layOutTo(int pages)
{
    if (!m_report.isLayingOut() || pageCount() >= pages)
        return true;
    const Status s = m_report.layOutPages(pages);
    if (!s) {
        // A fault on a later page: the pages shown so far cannot be printed either.
        Messages::error(kReportCaption, s.error());
        // Closing is queued so that the calling handler can return before the dialog ends.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    // New pages need rectangles at once, because showPage reads the one of its page right after
    // this call.
    relayout();
    syncPageControls();
    return true;
}

void TfrmPreview::layOutMore()
{
    // Queues itself again only while pages are left, so input and paint events get their turn in
    // between. A fault or the end of the layout breaks the chain.
    if (layOutTo(pageCount() + kPagesPerTurn) && m_report.isLayingOut())
        QTimer::singleShot(0, this, &TfrmPreview::layOutMore);
}

int TfrmPreview::currentPage() const { return m_page; }

double TfrmPreview::scale() const { return m_scale; }

void TfrmPreview::showPage(int page)
{
    // Turning past the pages laid out so far fetches the missing ones first. If the report ends at
    // page 5, asking for 9 shows 5, and asking for 0 shows 1.
    if (page > pageCount())
        layOutTo(page);
    // Without pages the clamp below would have an upper bound under its lower one, and there would
    // be no rectangle to read.
    if (pageCount() == 0)
        return;
    m_page = std::clamp(page, 1, pageCount());
    // Short last pages cannot be scrolled to the top; the chosen page still counts.
    m_syncing = true;
    ui->scrVorschau->verticalScrollBar()->setValue(m_pages->rects()[m_page - 1].top() - PreviewGeometry::kGap);
    m_syncing = false;
    syncPageControls();
}

void TfrmPreview::setZoomIndex(int index) { ui->cmbZoom->setCurrentIndex(index); }

void TfrmPreview::relayout()
{
    // Only complete pages are measured. The scale comes from their sizes and the viewport, the
    // rectangles from that scale, so the order is fixed.
    const QVector<QSizeF> sizes = pageSizes(m_report.pagesSoFar(), pageCount());
    const QSize viewport = ui->scrVorschau->viewport()->size();
    m_scale = PreviewGeometry::scale(m_zoom, sizes, viewport, logicalDpiX());
    m_pages->setPages(PreviewGeometry::pageRects(sizes, m_scale, viewport.width()), m_scale, viewport);
}

void TfrmPreview::syncPageControls()
{
    const int page = m_page;
    // Both calls can emit valueChanged, setRange too when it cuts the old value. The range goes
    // first, or setValue would be clamped to the old maximum.
    m_syncing = true;
    ui->edSeite->setRange(1, std::max(1, pageCount()));
    ui->edSeite->setValue(page);
    m_syncing = false;
    // The count is filled in once the last page is laid out.
    ui->lblSeiten->setText(pageCountKnown() ? QStringLiteral("von %1").arg(pageCount()) : QStringLiteral("von …"));
    ui->btnErsteSeite->setEnabled(page > 1);
    ui->btnVorherigeSeite->setEnabled(page > 1);
    // While the count is open, Next stays enabled even on the newest page: on page 2 of 2 it asks
    // for page 3, which continues the layout.
    ui->btnNaechsteSeite->setEnabled(page < pageCount() || !pageCountKnown());
    ui->btnLetzteSeite->setEnabled(page < pageCount() || !pageCountKnown());
}

bool TfrmPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The fitting zooms follow the visible area, which the layout sizes after the dialog.
    if (watched == ui->scrVorschau->viewport() && event->type() == QEvent::Resize && m_zoom.mode != ZoomMode::Percent) {
        const int page = currentPage();
        relayout();
        showPage(page);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPreview::keyPressEvent(QKeyEvent *event)
{
    // Enter in the page number must not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPreview::exportTo(ExportFormat format)
{
    // layOutTo has already shown the fault and queued the closing, so a plain return is enough.
    if (!layOutTo(std::numeric_limits<int>::max()))
        return;
    const auto r = exportWithChooser(m_report, format);
    if (!r)
        Messages::error(QStringLiteral("Exportieren"), r.error());
}

void TfrmPreview::mail()
{
    if (!layOutTo(std::numeric_limits<int>::max()))
        return;
    const Status s = mailReport(m_report);
    if (!s)
        Messages::error(QStringLiteral("Mail"), s.error());
}

void TfrmPreview::print()
{
    if (!layOutTo(std::numeric_limits<int>::max()))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setCopyCount(m_report.copies());
    printer.setDocName(windowTitle());
    // Set before the dialog opens, so the user starts from the first page's orientation and can
    // still change it.
    if (pageCount() > 0 && m_report.document().pages.first().landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // At least 1, so that a report without pages still gives a valid range.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Status s = printReport(m_report, printer);
    if (!s)
        Messages::error(QStringLiteral("Drucken"), s.error());
}

Status printReport(const Report &report, QPrinter &printer)
{
    // Full page puts the origin at the corner of the paper instead of the printable area. It is
    // set here too, for callers that bring their own printer.
    printer.setFullPage(true);
    // The page numbers count only when the user chose a range: pages 3 to 5 pass 3 and 5, printing
    // everything passes 0 and 0.
    const bool range = printer.printRange() == QPrinter::PageRange;
    return paintDocument(report.document(), printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}

bool startPreview(Report &report)
{
    // A report that is prepared or already laying out is left as it is, so opening the window does
    // not start its layout again.
    if (!report.isPrepared() && !report.isLayingOut()) {
        const Status s = report.startLayout();
        if (!s) {
            Messages::error(kReportCaption, s.error());
            return false;
        }
    }
    return true;
}

bool showPreviewWindow(Report &report)
{
    if (!startPreview(report))
        return false;
    TfrmPreview window(report, QApplication::activeWindow());
    // Blocks until the window closes. The result says that the window was shown, however it was
    // closed; false means startPreview has already reported the failure.
    window.exec();
    return true;
}

} // namespace vm::report
