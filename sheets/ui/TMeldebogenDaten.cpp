/*
 * Runs the match data dialog, which gathers group, match, officials and jersey colours for a
 * report and prints them with the line-up handed in. The season box fills the group and sheet
 * grids, a group fills the match grid, and each choice is merged into the input fields. The
 * handlers follow one pattern: fields() reads the controls, a rule function changes the copy, and
 * showFields writes it back, so typed text enters each step. The lists m_groups, m_matches and
 * m_sheets run parallel to the grid rows and must be replaced together with them.
 */
#include "sheets/ui/TMeldebogenDaten.h"

#include "ui_TMeldebogenDaten.h"

#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUrl>

namespace vm {

namespace {

constexpr int kHelpTopic = 175;

// The number of headings fixes the number of columns, so the rows later given to fillGrid must
// list their values in the same order.
void setUpGrid(QTableWidget *grid, const QStringList &headings)
{
    grid->setColumnCount(headings.size());
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
}

// Replaces the whole content; an empty list leaves a grid without rows. The grid owns the items
// and deletes the old ones in clearContents. Callers block the grid's signals meanwhile, so that
// no selection handler works on half-filled rows.
void fillGrid(QTableWidget *grid, const QList<QStringList> &rows)
{
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    grid->resizeColumnsToContents();
}

// selectedRows reports just rows that are selected across all columns. The result is -1 if there
// is none, and callers check it against their list before using it.
int chosenRow(const QTableWidget *grid)
{
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

// Unlike the report window, this one connects its signals before filling the grids, because the
// preselection relies on the selection handlers to load the dependent data.
TMeldebogenDaten::TMeldebogenDaten(TDM &dm, const ClubIdentity &club, const QStringList &ageClassNames,
                                   const sheets::MatchPick &pick, const sheets::LineUp &lineUp, QWidget *parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TMeldebogenDaten>()),
      m_dm(dm),
      m_club(club),
      m_ageClassNames(ageClassNames),
      m_lineUp(lineUp)
{
    ui->setupUi(this);
    setMinimumSize(960, 560);
    fitToScreen(this, size());
    ui->GroupBox1->setTitle(QStringLiteral(" für Spiele des Vereins ") + m_club.name + QStringLiteral(" "));
    setUpGrid(ui->GStaffeln, {QStringLiteral("Staffel"), QStringLiteral("Altersklasse"),
                              QStringLiteral("Meldekennung")});
    setUpGrid(ui->GSpiele, {QStringLiteral("Spieltag"), QStringLiteral("Spiel-Nr."), QStringLiteral("Datum"),
                            QStringLiteral("Zeit"), QStringLiteral("Spiel"), QStringLiteral("Spielort")});
    setUpGrid(ui->GMeldebogen, {QStringLiteral("Liga"), QStringLiteral("Altersklasse"), QStringLiteral("Betreuer"),
                                QStringLiteral("Trikotfarbe"), QStringLiteral("Korbhüterin")});

    connect(ui->cmbSpielzeit, qOverload<int>(&QComboBox::activated), this, &TMeldebogenDaten::cmbSpielzeitChange);
    connect(ui->GStaffeln, &QTableWidget::itemSelectionChanged, this, &TMeldebogenDaten::GStaffelnClick);
    connect(ui->GSpiele, &QTableWidget::itemSelectionChanged, this, &TMeldebogenDaten::GSpieleClick);
    connect(ui->GMeldebogen, &QTableWidget::itemSelectionChanged, this, [this] {
        // Another sheet while taking over: its data replaces the former sheet's.
        if (ui->chkUebernehmen->isChecked())
            chkUebernehmenClick();
    });
    connect(ui->chkUebernehmen, &QCheckBox::clicked, this, &TMeldebogenDaten::chkUebernehmenClick);
    connect(ui->chkMannschaftA, &QCheckBox::clicked, this, [this](bool on) { chooseTeam(false, on); });
    connect(ui->chkMannschaftB, &QCheckBox::clicked, this, [this](bool on) { chooseTeam(true, on); });
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TMeldebogenDaten::btnDruckenClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TMeldebogenDaten::btnHilfeClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::reject);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TMeldebogenDaten::btnHilfeClick);

    const auto seasons = sheets::planSeasons(m_dm.db());
    if (!seasons)
        Messages::error(windowTitle(), seasons.error());
    m_seasons = seasons.ok() ? seasons.value() : QList<sheets::PlanSeason>();
    for (const sheets::PlanSeason &s : m_seasons)
        ui->cmbSpielzeit->addItem(s.kind() + QStringLiteral("  ") + s.season);
    ui->cmbSpielzeit->setEnabled(!m_seasons.isEmpty());
    if (m_seasons.isEmpty()) {
        // Without seasons there are no groups or matches to choose, but the saved sheets are still
        // listed, with an empty season.
        listSheets();
        return;
    }
    // The pick comes as positions and each is checked against the list just loaded; -1 or a
    // position past the end falls back to season 0, or leaves the selection alone for group and
    // match.
    ui->cmbSpielzeit->setCurrentIndex(pick.season >= 0 && pick.season < m_seasons.size() ? pick.season : 0);
    cmbSpielzeitChange();
    if (pick.group >= 0 && pick.group < m_groups.size())
        ui->GStaffeln->selectRow(pick.group);
    // Must follow the group selection, since GStaffelnClick loads the matches this position refers
    // to. For a pick of season 0, group 2, match 5, row 5 is checked against the matches of group
    // 2.
    if (pick.match >= 0 && pick.match < m_matches.size())
        ui->GSpiele->selectRow(pick.match);
}

TMeldebogenDaten::~TMeldebogenDaten() = default;

QString TMeldebogenDaten::chosenSeason() const
{
    const int i = ui->cmbSpielzeit->currentIndex();
    return i >= 0 && i < m_seasons.size() ? m_seasons[i].season : QString();
}

// Reloads everything below the season. The old matches are dropped along with the groups, so no
// match of the former season can be applied to the new one.
void TMeldebogenDaten::cmbSpielzeitChange()
{
    const auto groups = sheets::seasonGroups(m_dm.db(), chosenSeason(), m_ageClassNames);
    if (!groups)
        Messages::error(windowTitle(), groups.error());
    m_groups = groups.ok() ? groups.value() : QList<sheets::MatchGroup>();
    QList<QStringList> rows;
    for (const sheets::MatchGroup &g : m_groups)
        rows << QStringList{g.name, g.ageClass, g.reportCode};
    {
        // The inner block ends the signal blocking right after the fill; the row selection further
        // down must be able to reach GStaffelnClick.
        const QSignalBlocker block(ui->GStaffeln);
        fillGrid(ui->GStaffeln, rows);
    }
    m_matches.clear();
    {
        const QSignalBlocker block(ui->GSpiele);
        fillGrid(ui->GSpiele, {});
    }
    listSheets();
    if (!m_groups.isEmpty())
        ui->GStaffeln->selectRow(0);
}

void TMeldebogenDaten::GStaffelnClick()
{
    const int row = chosenRow(ui->GStaffeln);
    if (row < 0 || row >= m_groups.size())
        return;
    // Starting from the controls rather than from m_chosen keeps what the user typed in the fields
    // the group does not set.
    sheets::MatchReportFields f = fields();
    sheets::applyGroup(f, m_groups[row]);
    m_chosen = f;
    showFields(f);

    const auto matches = sheets::groupMatches(m_dm.db(), m_groups[row].idNr);
    // After a failed query the match grid becomes empty, while the group's own data stays in the
    // fields.
    if (!matches)
        Messages::error(windowTitle(), matches.error());
    m_matches = matches.ok() ? matches.value() : QList<sheets::MatchEntry>();
    QList<QStringList> rows;
    for (const sheets::MatchEntry &m : m_matches)
        rows << QStringList{QString::number(m.matchday), m.matchNumber, m.date, m.time, m.pairing(), m.venue};
    const QSignalBlocker block(ui->GSpiele);
    fillGrid(ui->GSpiele, rows);
}

// The club's number and the chosen sheet go into the rule as well; the sheet is a null pointer if
// none is selected.
void TMeldebogenDaten::GSpieleClick()
{
    const int row = chosenRow(ui->GSpiele);
    if (row < 0 || row >= m_matches.size())
        return;
    sheets::MatchReportFields f = fields();
    sheets::applyMatch(f, m_matches[row], m_club.number, chosenSheet());
    m_chosen = f;
    showFields(f);
}

void TMeldebogenDaten::chkUebernehmenClick()
{
    sheets::MatchReportFields f = fields();
    sheets::setTakeOver(f, ui->chkUebernehmen->isChecked(), chosenSheet());
    showFields(f);
}

// Called for clicks by the user alone, as setChecked emits no clicked signal; unticking the other
// box therefore does not come back here. With B ticked, a click on A clears B. Unticking a box
// leaves the other alone, so both can be off.
void TMeldebogenDaten::chooseTeam(bool teamB, bool on)
{
    // One team is the own one; ticking it unticks the other.
    if (on)
        (teamB ? ui->chkMannschaftA : ui->chkMannschaftB)->setChecked(false);
}

// Prints what the fields show at this moment, including changes typed after the last choice.
void TMeldebogenDaten::btnDruckenClick()
{
    sheets::printMatchReport(m_dm.folders().reports, m_dm.folders().importExport, fields(), m_lineUp,
                             m_club.number);
}

void TMeldebogenDaten::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic)));
}

void TMeldebogenDaten::listSheets()
{
    m_sheets = sheets::matchDataSheets(m_dm.folders().importExport, chosenSeason());
    QList<QStringList> rows;
    for (const sheets::SheetMatchData &s : m_sheets)
        rows << QStringList{s.league, s.ageClass, s.official, s.jerseyTeam, s.jerseyGoalkeeper};
    const QSignalBlocker block(ui->GMeldebogen);
    fillGrid(ui->GMeldebogen, rows);
    // The signal blocker is still in force, so marking the first sheet does not run the take-over
    // handler; the sheet is merely there for chosenSheet to find.
    if (!m_sheets.isEmpty())
        ui->GMeldebogen->selectRow(0);
}

// The pointer leads into m_sheets and is valid until listSheets replaces that list, so callers use
// it at once and do not keep it.
const sheets::SheetMatchData *TMeldebogenDaten::chosenSheet() const
{
    const int row = chosenRow(ui->GMeldebogen);
    return row >= 0 && row < m_sheets.size() ? &m_sheets[row] : nullptr;
}

// Starts from m_chosen, so that anything without a control keeps the value of the last choice, and
// lays the controls' contents over it.
sheets::MatchReportFields TMeldebogenDaten::fields() const
{
    sheets::MatchReportFields f = m_chosen;
    f.group = ui->edStaffel->text();
    f.ageClass = ui->edAltersklasse->text();
    f.reportCode = ui->edMeldekennung->text();
    f.match = ui->edSpiel->text();
    f.matchNumber = ui->edSpielNr->text();
    f.date = ui->edDatum->text();
    f.start = ui->edBeginn->text();
    f.venue = ui->edSpielort->text();
    f.teamA = ui->chkMannschaftA->isChecked();
    f.teamB = ui->chkMannschaftB->isChecked();
    f.takeOver = ui->chkUebernehmen->isChecked();
    f.official1 = ui->edBetreuer1->text();
    f.official2 = ui->edBetreuer2->text();
    f.jerseyTeam = ui->edTrikot1->text();
    f.jerseyGoalkeeper = ui->edTrikot2->text();
    return f;
}

// Counterpart of fields(): both must cover the same controls, or a value set by a rule would be
// overwritten by the old control content on the next read. Setting the boxes here emits no clicked
// signal, so no handler runs.
void TMeldebogenDaten::showFields(const sheets::MatchReportFields &f)
{
    ui->edStaffel->setText(f.group);
    ui->edAltersklasse->setText(f.ageClass);
    ui->edMeldekennung->setText(f.reportCode);
    ui->edSpiel->setText(f.match);
    ui->edSpielNr->setText(f.matchNumber);
    ui->edDatum->setText(f.date);
    ui->edBeginn->setText(f.start);
    ui->edSpielort->setText(f.venue);
    ui->chkMannschaftA->setChecked(f.teamA);
    ui->chkMannschaftB->setChecked(f.teamB);
    ui->chkUebernehmen->setChecked(f.takeOver);
    ui->edBetreuer1->setText(f.official1);
    ui->edBetreuer2->setText(f.official2);
    ui->edTrikot1->setText(f.jerseyTeam);
    ui->edTrikot2->setText(f.jerseyGoalkeeper);
}

} // namespace vm
