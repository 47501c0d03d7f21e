/*
 * Fetches the fixture dates of one season from the server, compares them with the stored plans and
 * saves the rows the user marks. Showing the window starts a connection check and a read; choosing
 * another season only empties the list. The rows of the last read stay in m_rows, m_shown holds
 * the indexes that pass the filter, and m_model has one grid row per entry of m_shown. Grid row k
 * therefore stands for m_rows[m_shown[k]], and a change to m_rows or the filter must be followed
 * by fillGrid to keep the three in step.
 */
#include "season/ui/TTerminImport.h"

#include "core/TDM.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/ServerUi.h"
#include "platform/Messages.h"
#include "platform/ui/BusyCursor.h"
#include "season/ui/ImportGrid.h"
#include "ui_TTerminImport.h"
#include "platform/ui/WindowFit.h"

#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

namespace vm {

using namespace season;

namespace {

const QString kCaption = QString::fromUtf8(kTerminImportCaption);
// No help button here: the topic of the plan list, where the import is started.
constexpr int kImportHelpTopic = 310;

} // namespace

TTerminImport::TTerminImport(TDM &dm, const Folders &folders, const QString &currentSeason, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TTerminImport>()), m_dm(dm), m_folders(folders),
      m_download(&ServerDownload), m_model(0, ColumnCount)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    markColoured(ui->lblHinweis, QColor(0xa0, 0, 0));
    ui->pnlTest->hide();
    showConnectionLamp(ui->LED, ui->lblVerbindung, serverConnected());

    setUpImportGrid(ui->G, m_model,
                    {{QStringLiteral("Staffel"), QStringLiteral("Nr."), QStringLiteral("Mannschaft A"),
                      QStringLiteral("Mannschaft B"), QStringLiteral("Datum"), QStringLiteral("Zeit"),
                      QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Plan"),
                      QStringLiteral("geändert")},
                     {NeuDatum, NeuZeit},
                     {AltDatum, AltZeit},
                     {PlanNr, Geaendert},
                     {200, 50, 180, 180, 85, 55, 85, 55},
                     Staffel});

    // Without a usable index from the box, m_fileSeason keeps its initial value until the user
    // picks a season.
    if (fillSeasonBox(ui->cmbSpielzeit, listPlanSeasons(dm.db()), currentSeason) >= 0)
        m_fileSeason = season::fileSeason(currentSeason);

    // The activated signal comes from the user's choice only, so filling the box in code does not
    // reach the slot. It also fires when the same season is picked again, which empties the list
    // too.
    connect(ui->cmbSpielzeit, QOverload<int>::of(&QComboBox::activated), this, &TTerminImport::cmbSpielzeitChange);
    connect(ui->btnVerbindung, &QPushButton::clicked, this, &TTerminImport::btnVerbindungClick);
    connect(ui->btnEinlesen, &QPushButton::clicked, this, &TTerminImport::btnEinlesenClick);
    connect(ui->btnSpeichern, &QPushButton::clicked, this, &TTerminImport::btnSpeichernClick);
    connect(ui->btnAlleMarkieren, &QPushButton::clicked, this, &TTerminImport::btnAlleMarkierenClick);
    connect(ui->btnMarkierungLoeschen, &QPushButton::clicked, this, &TTerminImport::btnMarkierungLoeschenClick);
    connect(ui->btnNurGeaenderteMarkieren, &QPushButton::clicked, this,
            &TTerminImport::btnNurGeaenderteMarkierenClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [] { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kImportHelpTopic))); });
    connect(ui->chkNurGeaendert, &QCheckBox::toggled, this, &TTerminImport::applyFilters);
    // Nothing has been read yet: this first call sets the count to 1 for the heading row and
    // disables saving.
    fillGrid();
}

TTerminImport::~TTerminImport() = default;

// Read when the window is shown; a message box closing re-activates the window
// and must not start another read.
void TTerminImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer lets the show event finish before the blocking read starts. Spontaneous
    // events come from the window system, for example when a minimised window is restored, and
    // start no read.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &TTerminImport::activation);
}

// A failed check ends the automatic read. btnEinlesenClick repeats the check because it is also
// reached directly from its button.
void TTerminImport::activation()
{
    if (btnVerbindungClick())
        btnEinlesenClick();
}

bool TTerminImport::btnVerbindungClick() { return CheckServerConnection(ui->pnlTest, ui->lblVerbindung, ui->LED); }

void TTerminImport::cmbSpielzeitChange(int index)
{
    // The rows belong to the season they were read for. They are dropped together with the change,
    // so rows of the former season cannot be saved under the new one; saving stays disabled until
    // a read brings rows.
    m_fileSeason = season::fileSeason(seasonAt(ui->cmbSpielzeit, index).season);
    m_rows.clear();
    ui->lblHinweis->clear();
    fillGrid();
}

void TTerminImport::progress(const QString &text)
{
    ui->lblFortschritt->setText(text);
    // Reading and saving call this from within a slot, without returning to the event loop.
    // setText alone would only schedule a paint, so the label is painted at once.
    ui->lblFortschritt->repaint();
}

void TTerminImport::btnEinlesenClick()
{
    if (!btnVerbindungClick())
        return;
    FixtureRead read;
    {
        // The inner block ends the busy cursor before one of the message boxes below can open.
        BusyCursor busy;
        read = ReadServerFixtures(m_dm.db(), m_fileSeason, m_download, m_folders.temp,
                                  [this](const QString &t) { progress(t); });
        // The comparison needs a complete read. Its status takes the place of the read's, so a
        // single check below covers both steps.
        if (read.status.ok())
            read.status = compareFixtures(m_dm.db(), read.rows, [this](const QString &t) { progress(t); });
    }
    // The rows, the note and the grid are updated on failure as well, so the window shows what
    // this read returned and not the previous list. An error takes precedence over a warning.
    m_rows = read.rows;
    ui->lblHinweis->setText(read.skipped.note());
    fillGrid();
    if (!read.status.ok())
        Messages::error(kCaption, read.status.error());
    else if (!read.warning.isEmpty())
        Messages::warning(kCaption, read.warning);
}

void TTerminImport::applyFilters() { fillGrid(); }

void TTerminImport::fillGrid()
{
    // Built together with the model, since saving translates grid rows back through it. With
    // m_shown = {1, 3}, grid row 1 stands for m_rows[3].
    m_shown = filterFixtures(m_rows, ui->chkNurGeaendert->isChecked());
    // Removing the rows keeps the column headings, which clear() would drop. The marks go with the
    // rows, so switching the filter also unmarks everything.
    m_model.removeRows(0, m_model.rowCount());
    for (int i : m_shown) {
        const FixtureRow &r = m_rows[i];
        // The order must follow the column enum, because the loop below picks each text by its
        // column number. A new column needs an entry here and a heading in the constructor.
        const QStringList cells = {r.staffel,  QString::number(r.spielNr), r.homeTeam, r.awayTeam,
                                   dateText(r.newDate), r.newTime, r.oldDate, r.oldTime, QString::number(r.planId),
                                   r.changed ? QStringLiteral("1") : QString()};
        QList<QStandardItem *> items;
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QStandardItem(cells[c]);
            // The range test relies on the new and old date and time columns being neighbours in
            // the enum.
            if (c == Nr || (c >= NeuDatum && c <= AltZeit))
                item->setTextAlignment(Qt::AlignCenter);
            if (c == NeuDatum || c == NeuZeit) {
                item->setBackground(r.changed ? kChangedCellColor : kNewCellColor);
                item->setForeground(Qt::black);   // the light cell colours, whatever the skin
                if (r.changed)
                    item->setForeground(QColor(Qt::red));
            }
            items << item;
        }
        m_model.appendRow(items);
    }
    // The count includes the heading row, as the grid always has one.
    ui->lblAnzahl->setText(QString::number(m_model.rowCount() + 1));
    // Depends on the rows shown, not on the marks; saving with nothing marked is caught in
    // btnSpeichernClick.
    ui->btnSpeichern->setEnabled(m_model.rowCount() > 0);
}

void TTerminImport::btnAlleMarkierenClick() { ui->G->selectAll(); }

void TTerminImport::btnMarkierungLoeschenClick() { ui->G->clearSelection(); }

void TTerminImport::btnNurGeaenderteMarkierenClick() { selectRows(ui->G, changedRows(m_rows, m_shown)); }

void TTerminImport::btnSpeichernClick()
{
    const QList<int> marked = selectedRows(ui->G);
    if (marked.isEmpty()) {
        Messages::warning(QString::fromUtf8(kTerminSaveCaption), QString::fromUtf8(kNothingMarked));
        return;
    }
    // Copies the marked rows by way of m_shown, so rows hidden by the filter are not saved.
    QList<FixtureRow> selected;
    for (int k : marked)
        selected << m_rows[m_shown[k]];
    // Declared outside the block so that it outlives the busy cursor; the initial failure is
    // overwritten by the call.
    Result<int> saved = Result<int>::failure(QString());
    {
        BusyCursor busy;
        saved = saveFixtures(m_dm.db(), selected, [this](const QString &t) { progress(t); });
    }
    // A failure leaves rows and marks as they are, so the user can try the same selection again.
    if (!saved.ok()) {
        Messages::error(QString::fromUtf8(kTerminSaveCaption), saved.error());
        return;
    }
    Messages::info(QString::fromUtf8(kTerminSaveCaption), QString::fromUtf8(kFixturesSaved));
}

} // namespace vm
