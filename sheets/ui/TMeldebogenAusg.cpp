/*
 * Runs the match report dialog: players are clicked from a candidate list into a line-up,
 * numbered, ordered and printed for the home or the guest club. Candidates, ages, filter and
 * line-up live in m_state; the grids show it through models, two of them wrapped in colouring
 * proxies, and handlers change m_state first and then call refreshGrids. A change of age season or
 * match goes through recompute, because both decide the ages. The match panel is a cascade in
 * which a season loads its groups and a group its matches, and the chosen match then sets the age
 * class and date for the minimum age check.
 */
#include "sheets/ui/TMeldebogenAusg.h"

#include "sheets/ui/TMeldebogenDaten.h"

#include "ui_TMeldebogenAusg.h"

#include "core/AppState.h"
#include "core/RoleProxy.h"
#include "core/TDM.h"
#include "core/widgets/ChildWindow.h"
#include "core/widgets/FormLook.h"
#include "platform/Messages.h"
#include "sheets/SheetArchive.h"
#include "sheets/TeamRegistration.h"
#include "platform/ui/WindowFit.h"

#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QUrl>

namespace vm {

namespace {

constexpr int kHelpTopic = 165;
const QString kCaption = QStringLiteral("Spielberichtsbogen");
const QString kAgeToday = QStringLiteral("Alter heute");
// These two texts are the entries of the player source list, and fromSheet compares the current
// entry with them, so list and comparison must keep using the same constants.
const QString kFromRegister = QStringLiteral("Stammdaten");
const QString kFromSheet = QStringLiteral("Mannschaftsmeldebogen");

// Display text only: the age check runs in m_state when a player is placed, so editing the ages
// here changes no rule.
const QString kRule = QStringLiteral(
    "<b>Ab dem Spieljahr \"Feldrunde 2011\" gilt in den Altersklassen Jugend 15, Jugend 19 und Frauen ein "
    "Mindestalter (11, 14 bzw. 16 Jahre), welches die eingesetzten Spielerinnen am Spieltag erreicht haben "
    "müssen.</b> Wählen Sie mit \"Spiel auswählen\" das Spiel, für das der Spielberichtsbogen gedruckt wird; das "
    "Alter wird dann für den Spieltag berechnet. Spielerinnen, die das Mindestalter am Spieltag noch nicht "
    "erreicht haben, werden <font color=\"#d00000\">rot</font> angezeigt und können nicht aufgestellt werden.");

// The jersey number takes digits only; Enter ends the edit.
class JerseyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class picks the editor from the cell's data type. For text it is a line edit and
    // gets the limits below; any other editor passes through unchanged.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setObjectName(QStringLiteral("edTrikotNr"));
            edit->setMaxLength(3);
            // The pattern also matches an empty text, so a number can be deleted again. With the
            // length limit, "7" and "123" can be entered, while "1234" and "7a" cannot.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        return w;
    }
};

} // namespace

// Builds the lists and grids before connecting any signal, so filling them runs no handler; where
// a handler's work is needed during the build, it is called directly. The models and proxies refer
// to m_state, which must therefore outlive them.
TMeldebogenAusg::TMeldebogenAusg(TDM &dm, const ClubIdentity &club, const QStringList &ageClassNames,
                                 QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TMeldebogenAusg>()), m_dm(dm), m_club(club),
      m_ageClassNames(ageClassNames), m_today(today), m_state(today)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    // In a dialog Qt makes push buttons auto-default, so Enter could press one of them. Enter has
    // to stay free for ending a jersey number edit.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    ui->lblRegel->setText(kRule);
    markColoured(ui->lblSpielerAus, QColor(0, 0, 0xc0));
    // The wrapped rule needs three lines at the narrowest width; the layout's hint counts fewer.
    ui->lblRegel->setMinimumHeight(3 * ui->lblRegel->fontMetrics().lineSpacing() + 2 * ui->lblRegel->margin()
                                   + 2 * ui->lblRegel->frameWidth() + 4);
    m_filling = true;

    // Age seasons, preselected by today's month.
    m_ageSeasons = sheets::ageSeasons(today.year());
    for (const sheets::AgeSeason &s : m_ageSeasons)
        ui->cmbSpielzeit->addItem(s.text());
    // A negative answer means that no season was preselected; the first entry is taken then, so
    // the box does not stand empty.
    ui->cmbSpielzeit->setCurrentIndex(std::max(0, sheets::preselectedAgeSeason(m_ageSeasons, today)));

    // Entry 0 must stay the one for all players: the filter is passed on as an index, and the
    // line-up colours and the resets to 0 rely on that position. If the class names cannot be
    // loaded, it is the sole entry.
    ui->cmbAltersklasse->addItem(QStringLiteral("alle Spieler/-innen"));
    if (const Result<QStringList> classes = sheets::loadAgeClassNames(dm.db()))
        ui->cmbAltersklasse->addItems(*classes);
    ui->cmbSpielerAus->addItems({kFromSheet, kFromRegister});
    ui->cmbSpielerAus->setCurrentIndex(1);
    ui->cmbBogenFuer->addItems({QStringLiteral("ausrichtenden Verein"), QStringLiteral("Gastverein")});
    ui->cmbAnzahl->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});

    // Grids.
    m_candidates = std::make_unique<sheets::CandidateListModel>(m_state);
    m_candidateColours = std::make_unique<RoleProxy>();
    m_candidateColours->setSourceModel(m_candidates.get());
    // The lookup goes by the shown row, that is the position after filtering, not the position in
    // the full candidate list.
    m_candidateColours->setBackground([this](const QModelIndex &i) -> QVariant {
        if (m_state.shownCandidate(i.row()).placed)
            return QBrush(sheets::windowsColor(sheets::kPlacedColor));
        return {};
    });
    // Red text marks a player below the minimum age. It is independent of the background, so a
    // placed player can carry both colours.
    m_candidateColours->setForeground([this](const QModelIndex &i) -> QVariant {
        if (m_state.shownCandidate(i.row()).underAge)
            return QBrush(Qt::red);
        return {};
    });
    m_candidateColours->setDarkTextOnCellColours(true);
    ui->GSpieler->setModel(m_candidateColours.get());
    ui->GSpieler->setColumnHidden(sheets::CandidateListModel::PlacedColumn, true);

    m_lineUpModel = std::make_unique<sheets::LineUpModel>(m_state);
    m_lineUpColours = std::make_unique<RoleProxy>();
    m_lineUpColours->setSourceModel(m_lineUpModel.get());
    // The jersey column has its fixed colour in every row. Elsewhere a row is coloured when a
    // class filter is set and its player belongs to another class: with "Frauen" chosen, a "Jugend
    // 19" row is marked and an empty row is not. With entry 0 no row is marked.
    m_lineUpColours->setBackground([this](const QModelIndex &i) -> QVariant {
        if (i.column() == sheets::LineUpModel::JerseyColumn)
            return QBrush(sheets::windowsColor(sheets::kJerseyColor));
        const sheets::LineUpRow &r = m_state.lineUp()[size_t(i.row())];
        if (ui->cmbAltersklasse->currentIndex() > 0 && !r.isEmpty()
            && r.ageClass != ui->cmbAltersklasse->currentText())
            return QBrush(sheets::windowsColor(sheets::kOtherClassColor));
        return {};
    });
    m_lineUpColours->setDarkTextOnCellColours(true);
    m_lineUpColours->setRoleHook(Qt::ToolTipRole, [](const QModelIndex &i) -> QVariant {
        if (i.column() == sheets::LineUpModel::PositionColumn)
            return QStringLiteral("Zeile an die gewünschte Position ziehen");
        if (i.column() == sheets::LineUpModel::JerseyColumn)
            return QStringLiteral("Trikotnummer eingeben");
        return QStringLiteral("Klick entfernt den Spieler / die Spielerin aus der Aufstellung");
    });
    ui->GA->setModel(m_lineUpColours.get());
    ui->GA->setColumnHidden(sheets::LineUpModel::AgeClassColumn, true);
    // The view does not take ownership of a delegate, so the grid is passed as its parent and
    // deletes it.
    ui->GA->setItemDelegateForColumn(sheets::LineUpModel::JerseyColumn, new JerseyDelegate(ui->GA));
    // Editing starts from GAClick alone. With the usual triggers a double click or a key could
    // open an editor in other cells as well.
    ui->GA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An item view receives its mouse events on the viewport, so a filter on GA itself would miss
    // the presses and releases that make up a row drag.
    ui->GA->viewport()->installEventFilter(this);

    m_sheets = std::make_unique<sheets::SheetListModel>();
    ui->G2->setModel(m_sheets.get());
    ui->G2->setColumnHidden(sheets::SheetListModel::PathColumn, true);

    for (QTableView *v : {ui->GSpieler, ui->GA, ui->G2}) {
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
        v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        v->horizontalHeader()->setStretchLastSection(true);
    }
    ui->GA->setSelectionMode(QAbstractItemView::NoSelection);
    // Leaves room for the heading and all line-up rows, so that the whole team is visible and a
    // row can be dragged to any position without scrolling.
    ui->GA->setMinimumHeight(ui->GA->horizontalHeader()->sizeHint().height()
                             + sheets::kLineUpRows * ui->GA->verticalHeader()->defaultSectionSize() + 4);
    ui->pnlMeldebogen->hide();
    ui->pnlSpiel->hide();

    // Match panel: the seasons with stored plans.
    if (const auto seasons = sheets::planSeasons(dm.db()))
        m_planSeasons = seasons.value();
    for (const sheets::PlanSeason &s : m_planSeasons)
        ui->cmbSpielSpielzeit->addItem(s.kind() + QStringLiteral("  ") + s.season);
    ui->cmbSpielSpielzeit->setEnabled(!m_planSeasons.isEmpty());
    m_filling = false;
    if (!m_planSeasons.isEmpty()) {
        ui->cmbSpielSpielzeit->setCurrentIndex(0);
        // Loads the groups and matches of the first season and sets the OK button by the result.
        // The other branch has nothing to load and disables the button itself.
        cmbSpielSpielzeitChange();
    } else {
        ui->btnSpielOK->setEnabled(false);
    }

    setMatchLabels({}, {}, {});
    listSavedSheets();
    loadRegisterPlayers();
    cmbBogenFuerChange();

    connect(ui->GSpieler, &QTableView::clicked, this, [this](const QModelIndex &i) { GSpielerClick(i.row()); });
    connect(ui->GA, &QTableView::clicked, this, &TMeldebogenAusg::GAClick);
    connect(ui->G2, &QTableView::doubleClicked, this, &TMeldebogenAusg::btnSpielerAnzeigenClick);
    // currentIndexChanged also fires when code sets the index, so the handlers of the age class
    // and season boxes check m_filling. The boxes connected through activated react to the user
    // alone; that lets loadRegisterPlayers set the source box without calling itself again through
    // cmbSpielerAusChange.
    connect(ui->cmbAltersklasse, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMeldebogenAusg::cmbAltersklasseChange);
    connect(ui->cmbSpielzeit, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMeldebogenAusg::cmbSpielzeitChange);
    connect(ui->cmbSpielerAus, qOverload<int>(&QComboBox::activated), this, &TMeldebogenAusg::cmbSpielerAusChange);
    connect(ui->cmbBogenFuer, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMeldebogenAusg::cmbBogenFuerChange);
    connect(ui->cmbSpielSpielzeit, qOverload<int>(&QComboBox::activated), this,
            &TMeldebogenAusg::cmbSpielSpielzeitChange);
    connect(ui->cmbSpielStaffel, qOverload<int>(&QComboBox::activated), this,
            &TMeldebogenAusg::cmbSpielStaffelChange);
    connect(ui->btnSpielerAnzeigen, &QPushButton::clicked, this, &TMeldebogenAusg::btnSpielerAnzeigenClick);
    connect(ui->btnSchliessen, &QPushButton::clicked, this, &TMeldebogenAusg::btnSchliessenClick);
    connect(ui->btnSpielAuswaehlen, &QPushButton::clicked, this, &TMeldebogenAusg::btnSpielAuswaehlenClick);
    connect(ui->btnSpielOK, &QPushButton::clicked, this, &TMeldebogenAusg::btnSpielOKClick);
    connect(ui->btnSpielAbbrechen, &QPushButton::clicked, this, &TMeldebogenAusg::btnSpielAbbrechenClick);
    connect(ui->btnTrikotNr, &QPushButton::clicked, this, &TMeldebogenAusg::btnTrikotNrClick);
    connect(ui->btnEintraegeLoeschen, &QPushButton::clicked, this, &TMeldebogenAusg::btnEintraegeLoeschenClick);
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TMeldebogenAusg::btnDruckenClick);
    connect(ui->btnDruckenGast, &QPushButton::clicked, this, &TMeldebogenAusg::btnDruckenGastClick);
    connect(ui->btnDruckenDaten, &QPushButton::clicked, this, &TMeldebogenAusg::openMatchData);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TMeldebogenAusg::btnHilfeClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TMeldebogenAusg::btnHilfeClick);
}

TMeldebogenAusg::~TMeldebogenAusg() = default;

// A list without entries gives -1. The positions mean the same in the match data dialog because it
// loads seasons, groups and matches through the same calls and with the same class names; a
// different order or filter on one side would preselect the wrong match.
sheets::MatchPick TMeldebogenAusg::matchPick() const
{
    return {ui->cmbSpielSpielzeit->currentIndex(), ui->cmbSpielStaffel->currentIndex(),
            ui->cmbSpielSpiel->currentIndex()};
}

const sheets::LineUp &TMeldebogenAusg::lineUp() const
{
    return m_state.lineUp();
}

void TMeldebogenAusg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They are skipped, so that restoring the window does not replace the candidates the
    // user is working with.
    if (!event->spontaneous())
        activate();
}

void TMeldebogenAusg::activate()
{
    ui->pnlMeldebogen->hide();
    listSavedSheets();
    loadRegisterPlayers();
}

bool TMeldebogenAusg::fromSheet() const
{
    return ui->cmbSpielerAus->currentText() == kFromSheet;
}

// With no current entry the index is -1, and value() then returns a default season instead of
// reading outside the list.
sheets::AgeSeason TMeldebogenAusg::ageSeason() const
{
    return m_ageSeasons.value(ui->cmbSpielzeit->currentIndex());
}

sheets::ChosenMatch TMeldebogenAusg::chosenMatch() const
{
    return m_match;
}

// Reads the folder anew on each call, so sheets saved in the meantime appear. Without any sheet
// the source is forced to the register and locked, since the sheet panel would have nothing to
// offer.
void TMeldebogenAusg::listSavedSheets()
{
    m_sheets->setSheets(sheets::savedTeamSheets(m_dm.folders().importExport));
    ui->G2->resizeColumnsToContents();
    if (!m_sheets->hasSheets()) {
        ui->cmbSpielerAus->setCurrentText(kFromRegister);
        ui->cmbSpielerAus->setEnabled(false);
    } else {
        ui->cmbSpielerAus->setEnabled(true);
    }
}

// Replaces the candidates by the register's players. If the query fails, the error is shown and
// the list becomes empty, so no players of an earlier source remain under the register heading.
void TMeldebogenAusg::loadRegisterPlayers()
{
    const Result<QVector<sheets::ReportCandidate>> players = sheets::registerCandidates(m_dm.db());
    if (!players)
        Messages::error(kCaption, players.error());
    // The players of the line-up stay marked, so nobody is placed twice.
    m_state.setCandidates(players ? players.value() : QVector<sheets::ReportCandidate>());
    // Needed when the user had chosen the sheet source before: box, label and candidates must name
    // the same source.
    ui->cmbSpielerAus->setCurrentText(kFromRegister);
    ui->lblSpielerAus->setText(QStringLiteral("Spieler/-innen aus Stammdaten"));
    recompute();
}

// The full update after new candidates, another age season or another match. The ages are renewed
// before the grids are drawn; a mere filter change skips this step and goes through
// cmbAltersklasseChange.
void TMeldebogenAusg::recompute()
{
    m_state.computeAges(ageSeason(), chosenMatch());
    m_state.applyFilter(ui->cmbAltersklasse->currentIndex());
    refreshGrids();
}

// Redraws both grids from m_state and changes no data, so each handler that alters m_state has to
// call it afterwards.
void TMeldebogenAusg::refreshGrids()
{
    // The heading names a day only if a match is chosen and its date could be read: 05.03.2011
    // gives "Alter am 05.03.2011". A match with an unreadable date is headed like no match at all.
    m_candidates->setAgeHeading(m_match.isChosen() && m_match.date.isValid()
                                    ? QStringLiteral("Alter am ") + m_match.date.toString(QStringLiteral("dd.MM.yyyy"))
                                    : kAgeToday);
    m_candidates->refresh();
    m_lineUpModel->refresh();
    // The row colours also depend on the age class box, which is not part of the line-up data, so
    // the proxy is refreshed in its own right.
    m_lineUpColours->refreshRoles();
    ui->GSpieler->resizeColumnsToContents();
    ui->GA->resizeColumnsToContents();
    // Names stay readable while the line-up is still empty.
    const int em = ui->GA->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // The fitted width counts unless it falls below the minimum. With an M of 10 pixels, a jersey
    // column fitted to 25 pixels becomes 40, while one of 55 stays 55.
    ui->GA->setColumnWidth(sheets::LineUpModel::JerseyColumn, std::max(ui->GA->columnWidth(1), em * 4));
    for (int c : {2, 3})
        ui->GA->setColumnWidth(c, std::max(ui->GA->columnWidth(c), em * 8));
    for (int c : {4, 5})
        ui->GA->setColumnWidth(c, std::max(ui->GA->columnWidth(c), em * 6));
}

void TMeldebogenAusg::setMatchLabels(const QString &group, const QString &date, const QString &ageClass)
{
    ui->lblStaffel->setText(group);
    ui->lblSpieldatum->setText(date);
    ui->lblSpielAltersklasse->setText(ageClass);
}

// Tries to put the player in the given shown row into the line-up. An under-age player is refused
// with a message naming the class of the chosen match; any other refusal is silent. The grids are
// redrawn only after a successful placing.
void TMeldebogenAusg::GSpielerClick(int row)
{
    switch (m_state.place(row)) {
    case sheets::MatchReport::Placing::UnderAge:
        Messages::error(sheets::kUnderAgeCaption, sheets::underAgeText(m_match.ageClass));
        return;
    case sheets::MatchReport::Placing::Placed:
        refreshGrids();
        return;
    default:
        return;
    }
}

// The column decides what a click does: the jersey cell opens its editor, the position cell does
// nothing, and any other cell takes the player out of the line-up.
void TMeldebogenAusg::GAClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.column() == sheets::LineUpModel::JerseyColumn) {
        ui->GA->edit(index);
        return;
    }
    // The position cell is the drag handle. A press and release on the same cell arrives here as a
    // click and must not remove the player.
    if (index.column() == sheets::LineUpModel::PositionColumn)
        return;
    if (m_state.remove(index.row()))
        refreshGrids();
}

void TMeldebogenAusg::moveLineUpRow(int from, int to)
{
    if (m_state.moveRow(from, to))
        refreshGrids();
}

// Turns a press on a position cell and a later release into a row move. Pressing on row 2 and
// releasing on row 5 calls moveLineUpRow(2, 5); releasing on row 2 again, or below the last row,
// where rowAt gives -1, moves nothing.
bool TMeldebogenAusg::eventFilter(QObject *watched, QEvent *event)
{
    // Rows are dragged by their position cell.
    if (watched == ui->GA->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            const QModelIndex i = ui->GA->indexAt(e->position().toPoint());
            // A press on any other cell stores -1, which makes the matching release pass without a
            // move.
            m_dragFrom = i.isValid() && i.column() == sheets::LineUpModel::PositionColumn ? i.row() : -1;
            if (m_dragFrom >= 0)
                ui->GA->viewport()->setCursor(Qt::SizeVerCursor);
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragFrom >= 0) {
            auto *e = static_cast<QMouseEvent *>(event);
            const int to = ui->GA->rowAt(e->position().toPoint().y());
            const int from = m_dragFrom;
            // The drag is ended before the target is looked at, so cursor and state are reset even
            // if the row was dropped nowhere.
            m_dragFrom = -1;
            ui->GA->viewport()->unsetCursor();
            if (to >= 0 && to != from)
                moveLineUpRow(from, to);
        }
    }
    // The events are watched, not consumed: the grid still gets them and can report its clicks to
    // GAClick.
    return QDialog::eventFilter(watched, event);
}

void TMeldebogenAusg::cmbAltersklasseChange()
{
    if (m_filling)
        return;
    m_state.applyFilter(ui->cmbAltersklasse->currentIndex());
    refreshGrids();
}

void TMeldebogenAusg::cmbSpielzeitChange()
{
    if (m_filling)
        return;
    recompute();
}

void TMeldebogenAusg::cmbSpielerAusChange()
{
    if (fromSheet()) {
        // The list stays empty until a sheet is picked in the panel, so register players are not
        // offered under the sheet heading.
        m_state.setCandidates({});
        ui->lblSpielerAus->setText(QStringLiteral("Spieler/-innen aus Mannschaftsmeldebogen"));
        ui->pnlMeldebogen->show();
        refreshGrids();
        return;
    }
    ui->pnlMeldebogen->hide();
    // The flag keeps the reset of the filter from refreshing the grids with the old candidates;
    // loadRegisterPlayers does the one full update afterwards.
    m_filling = true;
    ui->cmbAltersklasse->setCurrentIndex(0);
    m_filling = false;
    loadRegisterPlayers();
}

// Loads the players of the marked sheet, or of the first one if none is marked. If the file cannot
// be read, the candidates stay as they are and the panel stays open for another choice.
void TMeldebogenAusg::btnSpielerAnzeigenClick()
{
    const QModelIndex current = ui->G2->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const QString path = m_sheets->path(row);
    if (path.isEmpty())
        return;
    const Result<QVector<sheets::ReportCandidate>> players = sheets::sheetFileCandidates(path);
    if (!players) {
        Messages::error(kCaption, players.error());
        return;
    }
    m_state.setCandidates(players.value());
    m_filling = true;
    ui->cmbAltersklasse->setCurrentIndex(0);
    // Column 1 of the sheet list is looked up as the season. If it matches none of the offered age
    // seasons, the result is negative and the user's season stays.
    const int season = sheets::ageSeasonIndex(m_ageSeasons, m_sheets->sheets().at(row).fields.value(1));
    if (season >= 0)
        ui->cmbSpielzeit->setCurrentIndex(season);
    m_filling = false;
    ui->pnlMeldebogen->hide();
    // The box handlers were held back above, so ages, filter and grids are brought up to date here
    // in one go.
    recompute();
}

void TMeldebogenAusg::btnSchliessenClick()
{
    ui->pnlMeldebogen->hide();
}

// Entry 0 is the organising club. The team boxes go with the home print, as the guest print takes
// no team.
void TMeldebogenAusg::cmbBogenFuerChange()
{
    const bool home = ui->cmbBogenFuer->currentIndex() == 0;
    ui->btnDrucken->setEnabled(home);
    ui->btnDruckenDaten->setEnabled(home);
    ui->chkMannschaftA->setEnabled(home);
    ui->chkMannschaftB->setEnabled(home);
    ui->btnDruckenGast->setEnabled(!home);
}

void TMeldebogenAusg::btnSpielAuswaehlenClick()
{
    ui->pnlSpiel->setVisible(!ui->pnlSpiel->isVisible());
}

// First step of the cascade. Entries of the group box and of m_groups correspond by position, so
// both are emptied and filled together. A failed query leaves no groups, and the next step then
// finds no matches and disables the OK button.
void TMeldebogenAusg::cmbSpielSpielzeitChange()
{
    m_groups.clear();
    ui->cmbSpielStaffel->clear();
    const int i = ui->cmbSpielSpielzeit->currentIndex();
    if (i >= 0 && i < m_planSeasons.size()) {
        const auto groups = sheets::seasonGroups(m_dm.db(), m_planSeasons.at(i).season, m_ageClassNames);
        if (!groups)
            Messages::error(kCaption, groups.error());
        else
            m_groups = groups.value();
    }
    for (const sheets::MatchGroup &g : m_groups)
        ui->cmbSpielStaffel->addItem(g.name + QStringLiteral("  (") + g.ageClass + QLatin1Char(')'));
    // Filling the box selects its first entry without emitting activated, so the next step has to
    // be called explicitly.
    cmbSpielStaffelChange();
}

void TMeldebogenAusg::cmbSpielStaffelChange()
{
    m_matches.clear();
    ui->cmbSpielSpiel->clear();
    const int i = ui->cmbSpielStaffel->currentIndex();
    if (i >= 0 && i < m_groups.size()) {
        const auto matches = sheets::groupMatches(m_dm.db(), m_groups.at(i).idNr);
        if (!matches)
            Messages::error(kCaption, matches.error());
        else
            m_matches = matches.value();
    }
    for (const sheets::MatchEntry &m : m_matches)
        ui->cmbSpielSpiel->addItem(QStringLiteral("Nr. %1   %2  %3   %4")
                                       .arg(m.matchNumber, m.date, m.time, m.pairing()));
    ui->btnSpielOK->setEnabled(!m_matches.isEmpty());
}

// Makes the marked match the basis of the age check. Season and class filter follow its group
// where the boxes offer them; otherwise they keep their setting. Both are set under m_filling, so
// that recompute runs once at the end, with all values in place.
void TMeldebogenAusg::btnSpielOKClick()
{
    const int g = ui->cmbSpielStaffel->currentIndex();
    const int m = ui->cmbSpielSpiel->currentIndex();
    if (g < 0 || g >= m_groups.size() || m < 0 || m >= m_matches.size())
        return;
    const sheets::MatchGroup &group = m_groups.at(g);
    const sheets::MatchEntry &match = m_matches.at(m);
    // A text in any other form than dd.MM.yyyy gives an invalid date, while the label still shows
    // the text as stored.
    m_match = {group.name, QDate::fromString(match.date, QStringLiteral("dd.MM.yyyy")), group.ageClass};
    setMatchLabels(group.name, match.date, group.ageClass);
    m_filling = true;
    const int season = sheets::ageSeasonIndex(m_ageSeasons, group.season);
    if (season >= 0)
        ui->cmbSpielzeit->setCurrentIndex(season);
    const int filter = ui->cmbAltersklasse->findText(group.ageClass);
    if (filter >= 0)
        ui->cmbAltersklasse->setCurrentIndex(filter);
    m_filling = false;
    // A match of another club leaves the team choice as the user set it.
    const sheets::OwnSide side = sheets::ownSide(match, m_club.number);
    if (side == sheets::OwnSide::Home)
        ui->chkMannschaftA->setChecked(true);
    else if (side == sheets::OwnSide::Guest)
        ui->chkMannschaftB->setChecked(true);
    ui->pnlSpiel->hide();
    recompute();
}

// Cancelling does more than close the panel: an earlier chosen match is dropped too. The season
// and class filter set for that match stay as they are.
void TMeldebogenAusg::btnSpielAbbrechenClick()
{
    m_match = {};
    setMatchLabels({}, {}, {});
    ui->pnlSpiel->hide();
    recompute();
}

// Neither season nor match changes here, so redrawing is enough and the ages need no recompute.
// The same holds for clearing the line-up.
void TMeldebogenAusg::btnTrikotNrClick()
{
    m_state.numberJerseys();
    refreshGrids();
}

void TMeldebogenAusg::btnEintraegeLoeschenClick()
{
    m_state.clearLineUp();
    refreshGrids();
}

// The line-up goes to print as it stands, with the number from the box, whose entries run from 1
// to 3. Of the two team boxes it is B whose state is handed over.
void TMeldebogenAusg::btnDruckenClick()
{
    sheets::printHomeReport(m_report, m_dm.folders().reports, m_dm.folders().importExport, m_state.lineUp(),
                            ui->chkMannschaftB->isChecked(), ui->cmbAnzahl->currentText().toInt());
}

void TMeldebogenAusg::btnDruckenGastClick()
{
    sheets::printGuestReport(m_report, m_dm.folders().reports, m_dm.folders().importExport, m_state.lineUp(),
                             ui->cmbAnzahl->currentText().toInt());
}

void TMeldebogenAusg::openMatchData()
{
    // Hidden meanwhile; showing it again counts as an activation (showEvent).
    TMeldebogenDaten dialog(m_dm, m_club, m_ageClassNames, matchPick(), lineUp(), this);
    openChild(this, dialog, Caller::Hidden);
}

void TMeldebogenAusg::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic)));
}

} // namespace vm
