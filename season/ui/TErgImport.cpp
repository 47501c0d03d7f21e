/*
 * Shows the server's results for a season beside the stored ones and saves the rows the user
 * marks. A read fills m_rows with the whole list; fillGrid then filters it into m_shown and
 * rebuilds the model, so grid row k stands for m_rows[m_shown[k]]. Changing a filter repeats just
 * this second step, without the server. Changing the season empties the list until the next read,
 * and a successful save reads everything again. The first display of the dialog starts the
 * connection test and the first read.
 */
#include "season/ui/TErgImport.h"

#include "core/TDM.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/ServerUi.h"
#include "platform/Messages.h"
#include "platform/ui/BusyCursor.h"
#include "season/ui/ImportGrid.h"
#include "ui_TErgImport.h"
#include "platform/ui/WindowFit.h"

#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

namespace vm {

using namespace season;

namespace {

const QString kCaption = QString::fromUtf8(kErgImportCaption);
// No help button here: the topic of the plan list, where the import is started.
constexpr int kImportHelpTopic = 310;

} // namespace

// The download function is only stored here, not called, so setDownload can still replace it
// before the dialog is shown.
TErgImport::TErgImport(TDM &dm, const Folders &folders, const QString &currentSeason, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TErgImport>()), m_dm(dm), m_folders(folders),
      m_download(&ServerDownload), m_model(0, ColumnCount)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    markColoured(ui->lblHinweis, QColor(0xa0, 0, 0));
    ui->pnlTest->hide();
    showConnectionLamp(ui->LED, ui->lblVerbindung, serverConnected());

    // Headings and widths follow the order of the Column enum, 15 of each. The zero widths fall on
    // PlanNr, Geaendert and AltGeprueft, the same columns named in the list before the widths. A
    // new column has to be added to the enum, to both lists here and to the cells in fillGrid.
    GroupHeader *header = setUpImportGrid(
        ui->G, m_model,
        {{QStringLiteral("Staffel"), QStringLiteral("Datum"), QStringLiteral("Nr."), QStringLiteral("Mannschaft A"),
          QStringLiteral("Mannschaft B"), QStringLiteral("Tore"), QStringLiteral(":"), QStringLiteral("Tore"),
          QStringLiteral("Tore"), QStringLiteral(":"), QStringLiteral("Tore"), QStringLiteral("Plan"),
          QStringLiteral("geändert"), QStringLiteral("g"), QStringLiteral("geprüft")},
         {NeuV1, NeuDp, NeuV2, NeuGeprueft},
         {AltV1, AltDp, AltV2},
         {PlanNr, Geaendert, AltGeprueft},
         {190, 80, 50, 170, 170, 40, 16, 40, 40, 16, 40, 0, 0, 20, 0},
         Staffel});
    // The new check mark sits right of the new goals, inside the "neu" heading.
    header->moveSection(NeuGeprueft, NeuV2 + 1);
    header->setStretchLastSection(false);

    // A negative index means no season was chosen; m_fileSeason then stays empty until
    // cmbSpielzeitChange sets it.
    const int chosen = fillSeasonBox(ui->cmbSpielzeit, listPlanSeasons(dm.db()), currentSeason);
    if (chosen >= 0)
        m_fileSeason = season::fileSeason(currentSeason);
    ui->edAnzeigeAb->setDate(showFromDate(seasonAt(ui->cmbSpielzeit, ui->cmbSpielzeit->currentIndex())));

    // activated fires only on a choice by the user, so setting the box from code does not empty
    // the list.
    connect(ui->cmbSpielzeit, QOverload<int>::of(&QComboBox::activated), this, &TErgImport::cmbSpielzeitChange);
    connect(ui->btnVerbindung, &QPushButton::clicked, this, &TErgImport::btnVerbindungClick);
    connect(ui->btnEinlesen, &QPushButton::clicked, this, &TErgImport::btnEinlesenClick);
    connect(ui->btnSpeichern, &QPushButton::clicked, this, &TErgImport::btnSpeichernClick);
    connect(ui->btnAlleMarkieren, &QPushButton::clicked, this, &TErgImport::btnAlleMarkierenClick);
    connect(ui->btnMarkierungLoeschen, &QPushButton::clicked, this, &TErgImport::btnMarkierungLoeschenClick);
    connect(ui->btnNurGeaenderteMarkieren, &QPushButton::clicked, this, &TErgImport::btnNurGeaenderteMarkierenClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [] { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kImportHelpTopic))); });
    connect(ui->chkNurGeaendert, &QCheckBox::toggled, this, &TErgImport::applyFilters);
    // A typed date is checked before it filters; a day picked in the calendar needs no such check
    // and goes straight to applyFilters.
    connect(ui->edAnzeigeAb, &MaskedDatePicker::editingFinished, this, [this] {
        if (CheckDateEdit(ui->edAnzeigeAb->lineEdit()))
            applyFilters();
    });
    connect(ui->edAnzeigeAb, &MaskedDatePicker::daySelected, this, &TErgImport::applyFilters);
}

TErgImport::~TErgImport() = default;

void TErgImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events come again each time the dialog is shown, but the automatic read must run once.
    if (!m_activated) {
        m_activated = true;
        // Delayed to the event loop so that the show event is finished before the connection test
        // and the download hold up the window.
        QTimer::singleShot(0, this, &TErgImport::firstActivation);
    }
}

void TErgImport::firstActivation()
{
    MarkHolidays(ui->edAnzeigeAb->calendar());
    // Without this condition btnEinlesenClick would repeat the failed test and report it a second
    // time.
    if (btnVerbindungClick())
        btnEinlesenClick();
}

bool TErgImport::btnVerbindungClick() { return CheckServerConnection(ui->pnlTest, ui->lblVerbindung, ui->LED); }

void TErgImport::cmbSpielzeitChange(int index)
{
    const SeasonEntry entry = seasonAt(ui->cmbSpielzeit, index);
    m_fileSeason = season::fileSeason(entry.season);
    ui->edAnzeigeAb->setDate(showFromDate(entry));
    // Rows of the former season must not stay markable under the new one. With the list empty,
    // fillGrid also disables the save button.
    m_rows.clear();
    ui->lblHinweis->clear();
    fillGrid();
}

void TErgImport::progress(const QString &text)
{
    ui->lblFortschritt->setText(text);
    // setText alone only schedules a redraw, which would wait until the running read or save
    // returns to the event loop; repaint draws the text at once.
    ui->lblFortschritt->repaint();
}

void TErgImport::btnEinlesenClick()
{
    // A failed test is reported by the check itself.
    if (!btnVerbindungClick())
        return;
    // Declared outside the block so that the outcome outlives the busy cursor and the messages
    // appear with the normal one.
    ResultRead read;
    {
        BusyCursor busy;
        read = ReadServerResults(m_dm.db(), m_fileSeason, m_download, m_folders.temp,
                                 [this](const QString &t) { progress(t); });
        // The comparison runs only on a successful read and puts its own status in place, so the
        // one check below covers both steps.
        if (read.status.ok())
            read.status = compareResults(m_dm.db(), read.rows, [this](const QString &t) { progress(t); });
    }
    // Taken over even after a failure: the grid then shows whatever rows the read delivered, not
    // those of the read before.
    m_rows = read.rows;
    ui->lblHinweis->setText(read.skipped.note());
    fillGrid();
    if (!read.status.ok())
        Messages::error(kCaption, read.status.error());
    else if (!read.warning.isEmpty())
        Messages::warning(kCaption, read.warning);
}

// Works on the rows in memory. Rebuilding the model also drops the marking, so rows have to be
// marked after filtering.
void TErgImport::applyFilters() { fillGrid(); }

namespace {
// As on the results page: "verl." and "ausg." stand alone, without ":".
QString separator(const QString &home, const QString &away)
{
    // Goals 3 and 1 get the colon; one empty side is enough to leave the middle cell blank.
    return home.isEmpty() || away.isEmpty() ? QString() : QStringLiteral(":");
}
} // namespace

void TErgImport::fillGrid()
{
    const QDate from = ui->edAnzeigeAb->date();
    // Holds positions in m_rows, not rows. If only entries 1 and 4 pass the filter, m_shown is {1,
    // 4} and grid row 1 stands for m_rows[4]. It must be rebuilt together with the model.
    m_shown = filterResults(m_rows, from, ui->chkNurGeaendert->isChecked());
    // Removing the rows keeps the column headings, which clear() would drop too.
    m_model.removeRows(0, m_model.rowCount());
    for (int i : m_shown) {
        const ResultRow &r = m_rows[i];
        QList<QStandardItem *> items;
        const QStringList cells = {r.staffel, dateText(r.date), QString::number(r.spielNr), r.homeTeam, r.awayTeam,
                                   r.newHome, separator(r.newHome, r.newAway), r.newAway,
                                   r.oldHome, separator(r.oldHome, r.oldAway), r.oldAway,
                                   QString::number(r.planId), r.changed ? QStringLiteral("1") : QString(),
                                   r.newChecked ? QStringLiteral("*") : QString(),
                                   r.oldChecked ? QStringLiteral("*") : QString()};
        // c is the model column. The moved header section changes only where NeuGeprueft is seen,
        // not its place in cells or in the enum.
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QStandardItem(cells[c]);
            if (c == Nr || (c >= NeuV1 && c <= AltV2) || c == NeuGeprueft)
                item->setTextAlignment(Qt::AlignCenter);
            // Only the new goals are coloured: black when unchanged, red when changed, and bold
            // red when the changed result is also checked.
            if (c >= NeuV1 && c <= NeuV2) {
                item->setBackground(r.changed ? kChangedCellColor : kNewCellColor);
                item->setForeground(Qt::black);   // the light cell colours, whatever the skin
                if (r.changed) {
                    item->setForeground(QColor(Qt::red));
                    QFont f = item->font();
                    f.setBold(r.newChecked);
                    item->setFont(f);
                }
            }
            if (r.newChecked)
                item->setToolTip(QStringLiteral("geprüft"));
            items << item;
        }
        // The model takes ownership of the items.
        m_model.appendRow(items);
    }
    // Depends on rows being shown, not on marked ones, so btnSpeichernClick still has to test the
    // marking.
    ui->btnSpeichern->setEnabled(m_model.rowCount() > 0);
}

// Rows hidden by the filter are not in the model, so they are neither marked nor saved.
void TErgImport::btnAlleMarkierenClick() { ui->G->selectAll(); }

void TErgImport::btnMarkierungLoeschenClick() { ui->G->clearSelection(); }

// m_shown is passed along because the selection counts grid rows while the changed flag sits in
// m_rows.
void TErgImport::btnNurGeaenderteMarkierenClick() { selectRows(ui->G, changedRows(m_rows, m_shown)); }

void TErgImport::btnSpeichernClick()
{
    const QList<int> marked = selectedRows(ui->G);
    if (marked.isEmpty()) {
        Messages::warning(QString::fromUtf8(kErgSaveCaption), QString::fromUtf8(kNothingMarked));
        return;
    }
    // Translates grid rows into results: with m_shown {1, 4}, marked row 1 gives m_rows[4]. The
    // rows are copied, so the save does not depend on the grid.
    QList<ResultRow> selected;
    for (int k : marked)
        selected << m_rows[m_shown[k]];
    // Only a start value, replaced inside the block; declared here so that it can be read after
    // the busy cursor has ended.
    Result<QList<int>> saved = Result<QList<int>>::failure(QString());
    {
        BusyCursor busy;
        saved = saveResults(m_dm.db(), selected, [this](const QString &t) { progress(t); });
    }
    // The marking goes in either case; after a failed save the rows must be marked again.
    ui->G->clearSelection();
    if (!saved.ok()) {
        Messages::error(QString::fromUtf8(kErgSaveCaption), saved.error());
        return;
    }
    // Changed only by a successful save; after a failure the list of the save before remains.
    m_recomputed = saved.value();
    Messages::info(QString::fromUtf8(kErgSaveCaption), QString::fromUtf8(kResultsSaved));
    // Reads again so that the stored side of the grid shows what has just been saved.
    btnEinlesenClick();
}

} // namespace vm
