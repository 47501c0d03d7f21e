/*
 * Lets the user build a team from the register by clicking in two tables. The widgets hold no team
 * data: clicks and filter choices go to m_state, and the two models read from it, so each change
 * is followed by a refresh of the models it touches. The constructor must create the state before
 * the models and mark the chosen candidates before the first filter. The caller fetches the result
 * with players() after the dialog has closed.
 */
#include "sheets/ui/TMannschaftsmeldung.h"

#include "ui_TMannschaftsmeldung.h"

#include "core/TDM.h"
#include "core/widgets/FormLook.h"
#include "platform/Messages.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <algorithm>
#include <QShortcut>
#include <QUrl>

namespace vm {

namespace {

constexpr int kHelpTopic = 10;
const QString kCaption = QStringLiteral("Mannschaftsmeldung");

} // namespace

TMannschaftsmeldung::TMannschaftsmeldung(TDM &dm, const sheets::TeamSheetInfo &sheet,
                                         const sheets::SheetPlayers &initial, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TMannschaftsmeldung>()), m_sheet(sheet)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    // Without this, Enter would press one of the push buttons, since a QDialog makes them
    // auto-default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // The team list stays usable when the register cannot be read.
    Result<QVector<sheets::Candidate>> candidates = sheets::loadCandidates(dm.db(), sheet);
    if (!candidates)
        Messages::error(kCaption, candidates.error());
    // The state must exist first because both models keep a reference to it. After a failed read
    // it starts with no candidates but still with the team passed in.
    m_state = std::make_unique<sheets::TeamRegistration>(candidates ? candidates.value() : QVector<sheets::Candidate>(),
                                                         initial);
    m_candidates = std::make_unique<sheets::CandidateModel>(*m_state);
    m_team = std::make_unique<sheets::TeamModel>(*m_state);
    ui->GS->setModel(m_candidates.get());
    ui->GM->setModel(m_team.get());
    for (int c = sheets::CandidateModel::FirstHiddenColumn; c < sheets::CandidateModel::ColumnCount; ++c)
        ui->GS->setColumnHidden(c, true);
    for (int c = sheets::TeamModel::FirstHiddenColumn; c < sheets::TeamModel::ColumnCount; ++c)
        ui->GM->setColumnHidden(c, true);
    for (QTableView *v : {ui->GS, ui->GM}) {
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
        v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }

    (sheet.indoor ? ui->chkHalle : ui->chkFeld)->setChecked(true);
    ui->cmbAltersklasse->addItem(QStringLiteral("alle Spieler/-innen"));
    const Result<QStringList> classes = sheets::loadAgeClassNames(dm.db());
    if (classes)
        ui->cmbAltersklasse->addItems(*classes);
    setColouredText(ui->lblMeldebogen, sheets::headerText(sheet));
    setColouredText(ui->lblGM, ui->lblGM->text());

    // Activation: mark the team's players and filter by the sheet's age class.
    m_state->markChosen();
    // Entry 0 is "alle Spieler/-innen", so the editor's index moves up by one: -1 (none chosen)
    // becomes 0, and 2 becomes 3. A position beyond the list, as when the age classes could not be
    // read, falls back to 0.
    const int position = sheet.ageClassIndex + 1;
    ui->cmbAltersklasse->setCurrentIndex(position >= 0 && position < ui->cmbAltersklasse->count() ? position : 0);
    applyFilter();
    m_team->refresh();
    ui->GS->resizeColumnsToContents();
    fitTeamColumns();

    connect(ui->GS, &QTableView::clicked, this, [this](const QModelIndex &i) { GSClick(i.row()); });
    connect(ui->GM, &QTableView::clicked, this, [this](const QModelIndex &i) { GMClick(i.row()); });
    // These signals come from user actions, so the setCurrentIndex and setChecked calls above do
    // not run the filter.
    connect(ui->cmbAltersklasse, qOverload<int>(&QComboBox::activated), this, &TMannschaftsmeldung::applyFilter);
    connect(ui->chkHalle, &QRadioButton::clicked, this, &TMannschaftsmeldung::applyFilter);
    connect(ui->chkFeld, &QRadioButton::clicked, this, &TMannschaftsmeldung::applyFilter);
    connect(ui->chkAlle, &QCheckBox::clicked, this, &TMannschaftsmeldung::chkAlleClick);
    connect(ui->btnSpeichern, &QPushButton::clicked, this, &TMannschaftsmeldung::btnSpeichernClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TMannschaftsmeldung::btnHilfeClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TMannschaftsmeldung::btnHilfeClick);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TMannschaftsmeldung::~TMannschaftsmeldung() = default;

void TMannschaftsmeldung::fitTeamColumns()
{
    // Names stay readable while the list is still empty.
    ui->GM->resizeColumnsToContents();
    // The floor is nine times the width of "M": with an M of 10 pixels the column gets at least
    // 90.
    for (int c : {sheets::PlayerRow::PassNumber, sheets::PlayerRow::Surname})
        ui->GM->setColumnWidth(c, std::max(ui->GM->columnWidth(c), ui->GM->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 9));
}

sheets::SheetPlayers TMannschaftsmeldung::players() const
{
    return m_state->players();
}

// An unchecked chkHalle stands for the outdoor season. The state is filtered first, as the refresh
// shows what the state then holds.
void TMannschaftsmeldung::applyFilter()
{
    m_state->applyFilter(ui->cmbAltersklasse->currentIndex(), ui->chkAlle->isChecked(), ui->chkHalle->isChecked());
    m_candidates->refresh();
}

// The radio buttons are only disabled and keep their choice, which applies again once the tick is
// removed.
void TMannschaftsmeldung::chkAlleClick()
{
    const bool all = ui->chkAlle->isChecked();
    ui->chkHalle->setEnabled(!all);
    ui->chkFeld->setEnabled(!all);
    applyFilter();
}

// The row counts within the shown candidates, not the whole list; the state translates it. Both
// tables are refreshed because a choice changes the candidate's mark as well as the team.
void TMannschaftsmeldung::GSClick(int row)
{
    if (!m_state->choose(row))
        return;
    m_candidates->refresh();
    m_team->refresh();
    fitTeamColumns();
}

// Removing a player also frees the candidate on the left, so both models are refreshed here too.
void TMannschaftsmeldung::GMClick(int row)
{
    if (!m_state->removePlayer(row))
        return;
    m_candidates->refresh();
    m_team->refresh();
    fitTeamColumns();
}

void TMannschaftsmeldung::btnSpeichernClick()
{
    // The editor takes the list when the dialog closes.
    Messages::info(QStringLiteral("Mannschaftsmeldung speichern"),
                   QStringLiteral("Die Mannschaftsmeldung wurde dem Mannschafts-Meldebogen hinzugefügt !"));
}

void TMannschaftsmeldung::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic)));
}

} // namespace vm
