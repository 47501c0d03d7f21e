/*
 * Runs the updater's window around one Updater object. The constructor sets up the controls and
 * goes straight into the first check, unless no server name can be read. Check and installation
 * both run on the window's own thread: each sets the busy state, blocks inside m_updater and lets
 * the window repaint from callbacks. The rows belong to m_updater and the grid is a painted copy
 * of them, so a changed row has to be painted again. Closing the window leaves the result note and
 * starts the main program.
 */
#include "updater/ui/TStart.h"
#include "ui_TStart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScreen>
#include <climits>

namespace vmx {

namespace {

const QString kCaptionInstall = QStringLiteral("Internet-Updates installieren");
#ifndef VMX_RELEASE_VERSION
#define VMX_RELEASE_VERSION ""
#endif
constexpr char kReleaseVersion[] = VMX_RELEASE_VERSION;
const QColor kMarked(255, 196, 196);
constexpr int kColumns = 7;
// The order must match the cells list in paintRow, and kColumns must equal the number of entries,
// because paintRow indexes the list with the column number.
enum Column { ColName, ColSize, ColDate, ColVersion, ColLocalDate, ColLocalVersion, ColMark };

// Progress bars take int, so larger byte counts are capped: 3000000000 becomes 2147483647, and a
// negative count becomes 0.
int bar(qint64 bytes) { return int(std::clamp<qint64>(bytes, 0, INT_MAX)); }

// Lets the window repaint while the work blocks its thread; user input waits,
// so no button can start a second run meanwhile.
void repaintNow() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Override cursors form a stack, so each set needs exactly one restore. m_on makes the destructor
// do nothing after an early release(), which callers use to get the normal cursor back before a
// message box opens.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { release(); }
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

class TStart::Progress final : public InstallListener {
public:
    explicit Progress(TStart &w) : m_w(w) {}
    void fileStarted(const ListRow &row) override
    {
        m_w.ui->PB->setRange(0, bar(row.size));
        m_w.ui->PB->setValue(0);
        m_w.ui->lblDatei->setText(row.name);
        repaintNow();
    }
    void bytes(qint64 fileBytes, qint64 runBytes) override
    {
        // QProgressBar ignores a value above its maximum, so the count is limited to it: with a
        // range up to 1000, a report of 1200 bytes shows a full bar instead of leaving it at its
        // last position.
        m_w.ui->PB->setValue(bar(std::min(fileBytes, qint64(m_w.ui->PB->maximum()))));
        m_w.ui->PBGesamt->setValue(bar(std::min(runBytes, qint64(m_w.ui->PBGesamt->maximum()))));
        repaintNow();
    }
    void fileInstalled(int index, const ListRow &row) override
    {
        m_w.ui->PB->setValue(0);
        m_w.ui->Memo1->appendPlainText(QStringLiteral("Datei \"%1\" wurde installiert").arg(row.name));
        m_w.paintRow(index);
        repaintNow();
    }

private:
    TStart &m_w;
};

TStart::TStart(const Folders &folders, const QByteArray &publicKey, Desktop &desktop, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TStart>()), m_updater(folders, publicKey), m_desktop(desktop)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TStart"));
    setWindowTitle(QStringLiteral("VELMORA - Internet-Updates installieren - Version ") + QLatin1String(kReleaseVersion));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(215, 226, 242));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ui->G->setColumnCount(kColumns);
    ui->G->setColumnWidth(ColName, 318);
    ui->G->verticalHeader()->setDefaultSectionSize(20);
    // Only the name column is shown. The other cells are still filled, and the mark reaches the
    // user as the row's background colour.
    for (int c = 1; c < kColumns; ++c)
        ui->G->setColumnHidden(c, true);

    connect(ui->btnTest, &QPushButton::clicked, this, &TStart::btnTestClick);
    connect(ui->btnUpdate, &QPushButton::clicked, this, &TStart::btnUpdateClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &TStart::btnEndeClick);

    m_updater.removeLeftovers();
    if (!m_updater.readServerName()) {
        m_desktop.message(Icon::Error, QStringLiteral("VELMORA - Update"),
                          QStringLiteral("Der Server wurde nicht gefunden.\r\n\r\nDas Update kann nicht "
                                         "durchgeführt werden.\r\n"));
        // The main program's next start must not send the user straight back here.
        m_updater.writeResultNote();
        m_endRequested = true;
        return;
    }
    m_updater.removeScratchList();
    ui->lblDatei->clear();
    // This runs before main shows the window, so a failed first check brings up its message box
    // first.
    btnTestClick();
}

TStart::~TStart() = default;

void TStart::setBusy(bool busy)
{
    m_busy = busy;
    ui->btnTest->setEnabled(!busy);
    ui->btnEnde->setEnabled(!busy);
    // The install button is only switched off here, never back on: whether it may be used depends
    // on the marked rows, so the callers decide that after setBusy(false).
    if (busy)
        ui->btnUpdate->setEnabled(false);
}

void TStart::resetProgress()
{
    ui->PB->setValue(0);
    ui->PBGesamt->setValue(0);
}

void TStart::paintRow(int row)
{
    const ListRow &r = m_updater.rows().at(row);
    const QStringList cells{r.name,       QString::number(r.size), r.dateText,
                            r.version,    r.localDate,             r.localVersion,
                            r.mark ? QStringLiteral("1") : QStringLiteral("0")};
    for (int c = 0; c < kColumns; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setBackground(r.mark ? kMarked : QColor(Qt::white));
        if (!r.refused.isEmpty())
            item->setToolTip(r.refused);
        // The table takes ownership of the item and deletes the one it replaces, so a row can be
        // painted repeatedly without leaking.
        ui->G->setItem(row, c, item);
    }
}

void TStart::fillGrid()
{
    ui->G->setRowCount(int(m_updater.rows().size()));
    for (int i = 0; i < m_updater.rows().size(); ++i)
        paintRow(i);
}

void TStart::btnTestClick()
{
    BusyCursor cursor;
    setBusy(true);
    ui->Memo1->clear();
    // The old rows leave the grid before the check, so a failed check does not leave an outdated
    // list on screen.
    ui->G->setRowCount(0);
    const CheckResult res = m_updater.check([](qint64) { repaintNow(); });
    resetProgress();
    setBusy(false);
    cursor.release();

    switch (res.outcome) {
    case CheckResult::NoServer:
        // No message box here: the constructor already reports a missing server name itself.
        ui->btnUpdate->setEnabled(false);
        return;
    case CheckResult::Checked:
        fillGrid();
        ui->Memo1->setPlainText(checkReport(m_updater.rows()).join(QLatin1Char('\n')));
        ui->btnUpdate->setEnabled(markedCount(m_updater.rows()) > 0);
        return;
    case CheckResult::DownloadFailed:
    case CheckResult::ListMissing:
    case CheckResult::SignatureBad:
    case CheckResult::ListOutdated:
        // Nothing is listed, so nothing can be installed.
        ui->btnUpdate->setEnabled(false);
        ui->Memo1->setPlainText(res.message + (res.detail.isEmpty() ? QString() : QStringLiteral("\n\n") + res.detail));
        m_desktop.message(Icon::Error, res.caption, res.message);
        return;
    }
}

void TStart::btnUpdateClick()
{
    BusyCursor cursor;
    setBusy(true);
    // The overall bar's range has to be set before install(), because Progress::bytes caps the
    // run's byte count at this maximum.
    ui->PBGesamt->setRange(0, bar(m_updater.total()));
    ui->PBGesamt->setValue(0);
    ui->Memo1->clear();
    Progress progress(*this);
    const InstallResult res = m_updater.install(progress);
    resetProgress();
    ui->lblDatei->clear();
    setBusy(false);
    cursor.release();

    if (!res.ok) {
        ui->Memo1->appendPlainText(res.failure);
        // The button stays usable while marked rows remain, so the user can try again without a
        // new check.
        ui->btnUpdate->setEnabled(markedCount(m_updater.rows()) > 0);
        m_desktop.message(Icon::Warning, kCaptionInstall,
                          QStringLiteral("Die Installation wurde abgebrochen oder es ist ein Fehler aufgetreten.\n\n"
                                         "Wiederholen Sie Installation der Updates zu einem späteren Zeitpunkt.\n\n"
                                         "Beenden Sie dieses Programm.\nVELMORA wird anschließend automatisch "
                                         "gestartet.\n"));
        return;
    }
    ui->G->scrollToTop();
    m_desktop.message(Icon::Information, kCaptionInstall,
                      QStringLiteral("Die Updates wurden installiert.\n\nBeenden Sie dieses Programm.\nVELMORA wird "
                                     "anschließend automatisch gestartet.\n"));
    ui->btnUpdate->setEnabled(false);
}

void TStart::closeEvent(QCloseEvent *event)
{
    // A close during a check or installation is refused; otherwise the main program would be
    // started while its files may still be being replaced.
    if (m_busy) {
        event->ignore();
        return;
    }
    // A widget can receive more than one close event; the flag keeps the clean-up, the note and
    // above all the program start to a single run.
    if (!m_closed) {
        m_closed = true;
        m_updater.removeScratchList();
        // Tells the main program started next whether its new version arrived.
        m_updater.writeResultNote();
        // An empty path means the program file was not found; the window then closes without
        // starting anything.
        const QString program = m_updater.mainProgramPath();
        if (!program.isEmpty())
            m_desktop.startProgram(program);
    }
    event->accept();
}

} // namespace vmx
