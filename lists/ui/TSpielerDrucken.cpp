/*
 * Gathers players into a print list and shows that list as a report preview. The left grid shows
 * m_gs through m_filter, the right one shows m_gd directly; both keep marks, and
 * AdvGlowButton1Click and AdvGlowButton2Click move marked players from one to the other. Season
 * and age class act on the left grid alone. For printing, m_gd is written to the temporary
 * database, from which the report reads.
 */
#include "lists/ui/TSpielerDrucken.h"

#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "ui_TSpielerDrucken.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <QShortcut>

namespace vm {

namespace {

// The lists have no help button; the player page's topic describes them.
constexpr int kHelpTopic = 6;

// Sets up both grids alike. Columns from kFirstHiddenColumn on stay in the model but out of sight;
// widths needs an entry for each shown column, so showing one more means adding one there.
void setUpGrid(QTableView *view, QAbstractItemModel *model)
{
    view->setModel(model);
    for (int c = lists::kFirstHiddenColumn; c < lists::PlayerColumnCount; ++c)
        view->hideColumn(c);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setSortIndicatorShown(true);
    // Wide enough for a date and the longest age class, whatever the font.
    const QFontMetrics fm = view->fontMetrics();
    const int date = fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 16;
    const int widths[] = {fm.horizontalAdvance(QStringLiteral("KB-000000")) + 16, date + 20, date, date,
                          fm.horizontalAdvance(QStringLiteral("Frauen 30")) + 24};
    for (int c = 0; c < lists::kFirstHiddenColumn; ++c)
        view->setColumnWidth(c, widths[c]);
    // The names share what is left, so the age class stays in sight without scrolling on a small screen.
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->setMinimumSectionSize(fm.horizontalAdvance(QStringLiteral("Name")) + 24);
    for (int c : {lists::ColName, lists::ColVorname})
        view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
}

} // namespace

TSpielerDrucken::TSpielerDrucken(TDM &dm, const ClubIdentity &club, const QString &currentSeason, QWidget *parent,
                                 const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TSpielerDrucken>()), m_dm(dm), m_club(club)
{
    ui->setupUi(this);
    setMinimumSize(960, 440);
    fitToScreen(this, size());
    ui->edBeschreibung->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    m_filter.setSourceModel(&m_gs);
    setUpGrid(ui->GS, &m_filter);
    setUpGrid(ui->GD, &m_gd);
    ui->GS->horizontalHeader()->setSortIndicator(lists::ColName, Qt::AscendingOrder);
    ui->GD->horizontalHeader()->setSortIndicator(lists::ColName, Qt::AscendingOrder);

    // The combo is filled in the order of m_seasons, so its index also picks the season from that
    // list.
    m_seasons = lists::seasonEntries(today.year());
    for (const lists::SeasonEntry &s : m_seasons)
        ui->cmbSpielzeit->addItem(s.kind + QStringLiteral("\t") + s.season);
    ui->cmbSpielzeit->setCurrentIndex(lists::chooseSeason(m_seasons, currentSeason, today));
    m_ageClasses = lists::ageClassEntries(m_dm.db());
    ui->cmbAlter->addItems(m_ageClasses);
    ui->cmbAlter->setCurrentIndex(0);
    ui->edBeschreibung->setText(m_ageClasses.value(0));

    if (Status s = m_gs.load(m_dm.db(), m_seasons.value(ui->cmbSpielzeit->currentIndex())); !s)
        Messages::error(windowTitle(), s.error());

    connect(ui->cmbSpielzeit, qOverload<int>(&QComboBox::activated), this, &TSpielerDrucken::cmbSpielzeitClick);
    connect(ui->cmbAlter, qOverload<int>(&QComboBox::activated), this, &TSpielerDrucken::cmbAlterClick);
    connect(ui->GS, &QTableView::clicked, this, &TSpielerDrucken::GSClick);
    connect(ui->GD, &QTableView::clicked, this, &TSpielerDrucken::GDClick);
    // The click sorts m_gs itself and not the filter. Qt turns the arrow round when the same
    // heading is clicked again, so it is set back to ascending each time.
    connect(ui->GS->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        m_gs.sort(c);
        ui->GS->horizontalHeader()->setSortIndicator(c, Qt::AscendingOrder);
    });
    connect(ui->GD->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        m_gd.sort(c);
        ui->GD->horizontalHeader()->setSortIndicator(c, Qt::AscendingOrder);
    });
    // Walks the rows of the filter and maps each to m_gs, so players of other age classes are not
    // marked out of sight.
    connect(ui->btnAllesMarkieren, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < m_filter.rowCount(); ++r)
            m_gs.setChosen(m_filter.mapToSource(m_filter.index(r, 0)).row(), true);
    });
    connect(ui->btnMarkierungLoeschen, &QPushButton::clicked, this, [this] { m_gs.clearChoice(); });
    connect(ui->AdvGlowButton4, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < m_gd.rowCount(); ++r)
            m_gd.setChosen(r, true);
    });
    connect(ui->AdvGlowButton3, &QPushButton::clicked, this, [this] { m_gd.clearChoice(); });
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &TSpielerDrucken::AdvGlowButton1Click);
    connect(ui->AdvGlowButton2, &QPushButton::clicked, this, &TSpielerDrucken::AdvGlowButton2Click);
    connect(ui->btnDruck, &QPushButton::clicked, this, &TSpielerDrucken::btnDruckClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [] { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic))); });
    showChosenCount();
}

TSpielerDrucken::~TSpielerDrucken() = default;

// New age classes can change which rows match, so the filter is set again after setSeason although
// the combo has not moved. Marks are kept only with the first age entry, index 0.
void TSpielerDrucken::cmbSpielzeitClick()
{
    m_gs.setSeason(m_seasons.value(ui->cmbSpielzeit->currentIndex()));
    // The shown rows follow the new age classes; a choice the filter now hides goes.
    if (ui->cmbAlter->currentIndex() > 0)
        m_gs.clearChoice();
    m_filter.setEntry(ui->cmbAlter->currentIndex(), ui->cmbAlter->currentText());
    showChosenCount();
}

// The chosen entry also replaces the description that btnDruckClick prints, whatever stood there
// before.
void TSpielerDrucken::cmbAlterClick()
{
    ui->edBeschreibung->setText(ui->cmbAlter->currentText());
    // Rows the filter hides are no longer chosen: a take-over moves only what is seen.
    m_gs.clearChoice();
    m_filter.setEntry(ui->cmbAlter->currentIndex(), ui->cmbAlter->currentText());
    showChosenCount();
}

// The view hands over a row of the filter, while m_gs counts its own rows. With rows 0, 1 and 4 of
// m_gs shown, a click on the third line arrives as 2 and must toggle 4.
void TSpielerDrucken::GSClick(const QModelIndex &index)
{
    if (index.isValid())
        m_gs.toggleChosen(m_filter.mapToSource(index).row());
}

// No filter lies between this view and m_gd, so the row number fits as it is.
void TSpielerDrucken::GDClick(const QModelIndex &index)
{
    if (index.isValid())
        m_gd.toggleChosen(index.row());
}

void TSpielerDrucken::AdvGlowButton1Click()
{
    lists::takeOver(m_gs, m_gd);
    ui->GD->scrollToTop();
    showChosenCount();
}

void TSpielerDrucken::AdvGlowButton2Click()
{
    if (m_gd.rowCount() == 0)
        return;
    lists::removeChosen(m_gd, m_gs);
    showChosenCount();
}

// The left number counts the rows the filter lets through, not all players, so it has to be
// refreshed after each filter change as well as after a move between the grids.
void TSpielerDrucken::showChosenCount()
{
    ui->lblGD->setText(QStringLiteral("Liste zum Drucken (%1)").arg(m_gd.rowCount()));
    ui->lblGS->setText(QStringLiteral("Spieler/-innen (%1)").arg(m_filter.rowCount()));
}

// The Temp table must be filled before the report is bound to it. The busy cursor is released by
// hand before the error message and the preview, or it would stay on while the user works with
// them.
void TSpielerDrucken::btnDruckClick()
{
    if (m_gd.rowCount() == 0) {
        Messages::error(lists::kPrintCaption, lists::kNoPlayersText);
        return;
    }
    BusyCursor busy;
    if (Status s = lists::fillPlayerList(m_dm.tempDb(), m_gd, ui->chkPrivatEin->isChecked()); !s) {
        busy.release();
        Messages::error(lists::kPrintCaption, s.error());
        return;
    }
    report::Report r;
    // The folder must end in a separator, as the name is simply appended.
    r.load(m_dm.folders().reports + QStringLiteral("VMX_Spieler.fr3"));
    r.bindDataset(QStringLiteral("frxDBTemp"), m_dm.tempDb(), QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setValue(QStringLiteral("VName"), m_club.name);
    r.setValue(QStringLiteral("VNummer"), m_club.number);
    r.setValue(QStringLiteral("Beschreibung"), ui->edBeschreibung->text());
    r.setExportFolder(m_dm.folders().importExport);
    busy.release();
    r.showPreview();
}

} // namespace vm
