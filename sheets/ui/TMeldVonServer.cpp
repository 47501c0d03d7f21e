/*
 * Shows which sheets of the club are stored on the server for a season, and prints that list.
 * Choosing a season fetches its index, keeps the club's lines in m_shown and then loads the
 * players of the first sheet; a click on another row loads that sheet's players. Row r of the
 * upper grid is entry r of m_shown, so both must be filled and emptied together. Downloads go
 * through m_download into the temp folder, which is emptied when the dialog ends.
 */
#include "sheets/ui/TMeldVonServer.h"

#include "ui_TMeldVonServer.h"

#include "core/Global.h"
#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QUrl>

namespace vm {

using namespace sheets;

namespace {

// fillRow puts field c into column c, so the headings must keep the order of the IndexLine fields.
const QStringList kListHeadings{QString(), QString(), QStringLiteral("Verein"), QStringLiteral("Staffel"),
                                QStringLiteral("Altersklasse"), QStringLiteral("Mannschaft"),
                                QStringLiteral("Spieler/-innen"), QStringLiteral("gemeldet am"), QString(),
                                QString()};
const QStringList kPlayerHeadings{QString(), QStringLiteral("Passnummer"), QStringLiteral("Name"),
                                  QStringLiteral("Vorname"), QStringLiteral("Geb.-Dat."),
                                  QStringLiteral("Spielber. ab"), QStringLiteral("Spielber. bis")};

// The column count must be set beforehand, since it drives the loop. A row with too few fields
// gets empty cells through value(), and surplus fields are dropped. The grid takes ownership of
// the items.
void fillRow(QTableWidget *grid, int row, const QStringList &fields)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        auto *item = new QTableWidgetItem(fields.value(c));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, c, item);
    }
}

} // namespace

TMeldVonServer::TMeldVonServer(TDM &dm, const ClubIdentity &club, QWidget *parent, const QDate &today,
                               DownloadFn download)
    : QDialog(parent), ui(std::make_unique<Ui::TMeldVonServer>()), m_dm(dm), m_club(club),
      m_download(std::move(download))
{
    ui->setupUi(this);
    fitToScreen(this, size());
    ui->G->setColumnCount(IndexLine::FieldCount);
    ui->G->setHorizontalHeaderLabels(kListHeadings);
    for (int c : {int(IndexLine::Kind), int(IndexLine::Season), int(IndexLine::FileName), int(IndexLine::ClubNumber)})
        ui->G->setColumnHidden(c, true);
    ui->G->horizontalHeader()->setSectionResizeMode(IndexLine::League, QHeaderView::Stretch);
    ui->G2->setColumnCount(kPlayerHeadings.size());
    ui->G2->setHorizontalHeaderLabels(kPlayerHeadings);
    ui->G2->setColumnHidden(0, true);
    ui->G2->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (QTableWidget *g : {ui->G, ui->G2}) {
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    ui->btnDrucken->setEnabled(false);

    connect(ui->btnDrucken, &QPushButton::clicked, this, &TMeldVonServer::btnDruckenClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TMeldVonServer::btnHilfeClick);
    connect(ui->G, &QTableWidget::cellClicked, this, [this](int row, int) { GClick(row); });

    m_seasons = serverSeasonChoices(today);
    for (const ServerSeason &s : m_seasons)
        ui->cmbSpieljahr->addItem(s.text());
    ui->cmbSpieljahr->setCurrentIndex(preselectedSeason(m_seasons, today));
    // Connected after the list is filled and preselected, so that filling does not start
    // downloads. The direct call below then loads the preselected season once.
    connect(ui->cmbSpieljahr, &QComboBox::currentIndexChanged, this, &TMeldVonServer::cmbSpieljahrChange);
    cmbSpieljahrChange();
}

// The Ui class is complete only in this file, which unique_ptr needs for deleting it.
TMeldVonServer::~TMeldVonServer() = default;

// With no season selected the index is -1, and value() gives a default ServerSeason instead of
// reading outside the list.
ServerSeason TMeldVonServer::currentSeason() const { return m_seasons.value(ui->cmbSpieljahr->currentIndex()); }

void TMeldVonServer::cmbSpieljahrChange()
{
    // Everything of the former season goes first, so a failed download leaves an empty list and a
    // disabled print button rather than old rows under the new season.
    ui->G->setRowCount(0);
    ui->G2->setRowCount(0);
    m_shown.clear();
    ui->btnDrucken->setEnabled(false);
    const ServerSeason season = currentSeason();
    if (season.season.isEmpty())
        return;
    BusyCursor busy;
    int skipped = 0;
    auto index = fetchSeasonIndex(season.season, m_dm.folders().temp, m_download, &skipped);
    ui->lblHinweis->setText(skippedIndexLinesNote(skipped));
    if (!index) {
        // The busy cursor ends before the message box opens, as the user has to answer it.
        busy.release();
        Messages::warning(kListLoadCaption, index.error());
        return;
    }
    m_shown = clubSheets(index.value(), m_club.name);
    ui->G->setRowCount(m_shown.size());
    for (int r = 0; r < m_shown.size(); ++r)
        fillRow(ui->G, r, m_shown.at(r).fields);
    ui->G->resizeColumnsToContents();
    ui->btnDrucken->setEnabled(!m_shown.isEmpty());
    busy.release();
    if (!m_shown.isEmpty()) {
        ui->G->selectRow(0);
        // selectRow does not emit cellClicked, so the players of the first sheet are loaded by a
        // direct call.
        GClick(0);
    }
}

// Loads the players of one listed sheet. A row outside m_shown is ignored, and after a failed
// fetch the player grid stays empty while the sheet list remains usable.
void TMeldVonServer::GClick(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    // The list is locked so that no second click starts another fetch meanwhile. Each way out
    // below must enable it again, and the error path does so before its message.
    ui->G->setEnabled(false);
    ui->G2->setRowCount(0);
    BusyCursor busy;
    auto players = fetchStoredSheetPlayers(currentSeason().season, m_shown.at(row).field(IndexLine::FileName),
                                           m_dm.folders().temp, m_download);
    busy.release();
    if (!players) {
        ui->G->setEnabled(true);
        Messages::warning(kSheetLoadCaption, players.error());
        return;
    }
    ui->G2->setRowCount(players->size());
    for (int r = 0; r < players->size(); ++r)
        fillRow(ui->G2, r, players->at(r));
    ui->G2->resizeColumnsToContents();
    ui->G->setEnabled(true);
}

// The list reaches the report through the temporary database, so it is filled before the report is
// bound to it. If filling fails, no preview opens.
void TMeldVonServer::btnDruckenClick()
{
    if (m_shown.isEmpty())
        return;
    BusyCursor busy;
    if (Status s = fillServerList(m_dm.tempDb(), currentSeason(), m_shown); !s) {
        busy.release();
        Messages::error(kListCaption.trimmed(), s.error());
        return;
    }
    report::Report r;
    r.load(m_dm.folders().reports + kServerReport);
    r.bindDataset(QStringLiteral("frxDBTemp"), m_dm.tempDb(), QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setExportFolder(m_dm.folders().importExport);
    busy.release();
    r.showPreview();
}

void TMeldVonServer::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kServerListHelpTopic)));
}

void TMeldVonServer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        btnHilfeClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Both accept() and reject() end here, so the temp folder is emptied whichever way the dialog
// closes. The sheet editor uses the same folder and writes its temp sheet anew before each copy.
void TMeldVonServer::done(int result)
{
    DeleteFiles(m_dm.folders().temp, QStringLiteral("*.*"));
    QDialog::done(result);
}

} // namespace vm
