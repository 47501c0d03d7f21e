/*
 * Runs the league window, whose pages list the stored plans and show one loaded plan as schedule,
 * results entry, tables, series and development. The plan pages share m_plan: loading fills it,
 * navigate moves its matchday, and showHeadings copies its texts and undo state to the labels.
 * Handlers that switch the page call savePending before the switch, so typed goals get their
 * chance to be saved. Goal keys reach resultsKey from an open cell editor through the delegate, or
 * from the grid through eventFilter. While m_redirecting is set, resultsCurrentChanged ignores
 * cell moves that the code makes itself.
 */
#include "season/ui/TSpielbetrieb.h"

#include "season/ui/TErgImport.h"
#include "season/ui/TTerminImport.h"
#include "ui_TSpielbetrieb.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "core/RoleProxy.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/widgets/ChildWindow.h"
#include "platform/Messages.h"
#include "platform/ui/BusyCursor.h"
#include "season/PlanTables.h"
#include "season/SeasonRules.h"
#include "season/ui/TabImport.h"
#include "season/ui/CodeListPrint.h"
#include "season/ui/DevelopmentPage.h"
#include "season/ui/SeriesPage.h"
#include "season/ui/TDruck.h"
#include "season/ui/TPBSpVerein.h"
#include "core/widgets/ToolbarIcons.h"
#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>

namespace vm {

using season::ResultsModel;

namespace {

const QString kCaption = QStringLiteral("Spielbetrieb");

// Hands every key of a goal cell's editor to the window before the
// delegate's own handling (which would end the edit on Enter).
class ResultsDelegate : public QStyledItemDelegate {
public:
    ResultsDelegate(std::function<bool(QWidget *, QKeyEvent *)> hook, QObject *parent)
        : QStyledItemDelegate(parent), m_hook(std::move(hook))
    {
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only key presses go to the hook. Other events, such as the loss of focus on which the
        // base class commits the editor, keep their usual handling.
        if (event->type() == QEvent::KeyPress) {
            auto *editor = qobject_cast<QWidget *>(object);
            // A true answer from the hook means the key is used up: neither the editor nor the
            // base delegate sees it afterwards.
            if (editor && m_hook(editor, static_cast<QKeyEvent *>(event)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

public:
    // The editor looks like the cell it edits.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // If the base class returns no editor, or one that is not a line edit, the cast gives null
        // and the editor is passed on unchanged.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setAlignment(Qt::AlignCenter);
            // A style sheet, since the skins' style sheets win over a palette.
            line->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: black; border: none; }")
                                    .arg(season::kGoalCellColour.name()));
        }
        return editor;
    }

    void commitAndClose(QWidget *editor)
    {
        // The data must be committed before the editor is closed, because closing lets the view
        // dispose of the editor and its text. NoHint keeps the view from choosing a next cell,
        // which moveToNextGoalCell does instead.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    std::function<bool(QWidget *, QKeyEvent *)> m_hook;
};

// Common look of the grids. The row height follows the font: with a font height of 16 pixels each
// row gets 16 + 8 = 24.
void prepareGrid(QTableView *view)
{
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
}

} // namespace

// The date only decides which season the window starts with. Each grid gets its model before its
// columns are sized, since the header has no sections to size until a model is set.
TSpielbetrieb::TSpielbetrieb(TDM &dm, QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TSpielbetrieb>()), m_dm(dm), m_plan(dm.db())
{
    ui->setupUi(this);
    fitToScreen(this, size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The import page is a class of its own; a stored or replaced plan refreshes the plan list.
    m_import = new TabImport(dm, ui->TabImport);
    ui->TabImportLayout->addWidget(m_import);
    connect(m_import, &TabImport::planImported, this, &TSpielbetrieb::ListStoredPlans);
    // Series and development pages: the team box above the series chooses its team.
    m_series = new SeriesPage(dm, m_plan, ui->TabSerien);
    ui->TabSerienLayout->addWidget(m_series, 1);
    // This signal also comes when code changes the box, so filling it in btnPlanLadenClick fills
    // the series page too. Clearing the box reports index -1, which the check skips. The item data
    // is the team's staffNr, not its position in the list.
    connect(ui->cmbVereine, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0)
            m_series->FillSeries(ui->cmbVereine->itemData(index).toInt());
    });
    m_development = new DevelopmentPage(dm, m_plan, ui->TabEntwick);
    ui->TabEntwickLayout->addWidget(m_development, 1);
    connect(ui->btnSerien, &QToolButton::clicked, this, &TSpielbetrieb::btnSerienClick);
    connect(ui->btnEntwicklung, &QToolButton::clicked, this, &TSpielbetrieb::btnEntwicklungClick);
    connect(ui->btnMeldekennungDrucken, &QPushButton::clicked, this, &TSpielbetrieb::btnMeldekennungDruckenClick);

    // Toolbar pictograms from the style: the same names as the actions.
    const struct { QToolButton *button; QStyle::StandardPixmap pixmap; } icons[] = {
        {ui->btnStaffelladen, QStyle::SP_DialogOpenButton},
        {ui->btnSpielplanImportieren, QStyle::SP_ArrowDown},
        {ui->btnSpDruck, QStyle::SP_FileDialogDetailedView},
        {ui->btnErgebnisse, QStyle::SP_FileDialogContentsView},
        {ui->btnTabellen, QStyle::SP_FileDialogListView},
        {ui->btnErgDruck, QStyle::SP_FileDialogDetailedView},
        {ui->btnSpielplan, QStyle::SP_FileDialogInfoView},
        {ui->btnSerien, QStyle::SP_FileDialogToParent},
        {ui->btnEntwicklung, QStyle::SP_ArrowUp},
        {ui->btnHilfe, QStyle::SP_DialogHelpButton},
        {ui->btnEnde, QStyle::SP_DialogCloseButton},
    };
    for (const auto &i : icons) {
        i.button->setIcon(style()->standardIcon(i.pixmap));
        i.button->setIconSize(QSize(24, 24));
    }
    // The program's own signs: the style's help lifebuoy reads as "close".
    ui->btnHilfe->setIcon(toolbarIcon(ToolbarIcon::Help, 24));
    ui->btnEnde->setIcon(toolbarIcon(ToolbarIcon::Quit, 24));

    // Plan list.
    ui->G->setModel(&m_plan.storedPlans());
    prepareGrid(ui->G);
    ui->G->horizontalHeader()->setSectionResizeMode(season::StoredPlansModel::ColBezeichnung, QHeaderView::Stretch);
    for (int c = 1; c < season::StoredPlansModel::ColumnCount; ++c)
        ui->G->setColumnWidth(c, 140);

    // Match plan.
    ui->GS->setModel(&m_plan.planModel());
    prepareGrid(ui->GS);
    ui->GS->setSelectionMode(QAbstractItemView::NoSelection);
    ui->GS->setFocusPolicy(Qt::NoFocus);
    {
        using P = season::PlanGridModel;
        // Indexed by column number, so the list needs an entry for every column up to ColumnCount.
        // A 0 sets no fixed width; the two team columns stretch over the space that is left.
        const int widths[] = {70, 110, 60, 0, 0, 80, 180};
        for (int c = 0; c < P::ColumnCount; ++c)
            if (widths[c] > 0)
                ui->GS->setColumnWidth(c, widths[c]);
        ui->GS->horizontalHeader()->setSectionResizeMode(P::ColHeim, QHeaderView::Stretch);
        ui->GS->horizontalHeader()->setSectionResizeMode(P::ColGast, QHeaderView::Stretch);
    }

    // Results entry.
    ResultsModel &results = m_plan.resultsModel();
    ui->GErg->setModel(&results);
    prepareGrid(ui->GErg);
    ui->GErg->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui->GErg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Always in edit mode: the editor follows the current goal cell.
    ui->GErg->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    // The results grid must keep a delegate of this class, because resultsKey casts itemDelegate()
    // to ResultsDelegate without a check. The grid is its parent and deletes it.
    ui->GErg->setItemDelegate(new ResultsDelegate(
        [this](QWidget *editor, QKeyEvent *e) { return resultsKey(editor, e); }, ui->GErg));
    // The column is only hidden in the view. It stays in the model and still counts in the column
    // numbers and in the width list below.
    ui->GErg->setColumnHidden(ResultsModel::ColSpielNr, true);
    {
        const int widths[] = {70, 110, 60, 0, 0, 60, 20, 60, 0, 30};
        for (int c = 0; c < ResultsModel::ColumnCount; ++c)
            if (widths[c] > 0)
                ui->GErg->setColumnWidth(c, widths[c]);
        ui->GErg->horizontalHeader()->setSectionResizeMode(ResultsModel::ColHeim, QHeaderView::Stretch);
        ui->GErg->horizontalHeader()->setSectionResizeMode(ResultsModel::ColGast, QHeaderView::Stretch);
    }
    // Two filters are needed: the grid itself receives the keys while no editor is open, and its
    // viewport receives the mouse events.
    ui->GErg->installEventFilter(this);
    ui->GErg->viewport()->installEventFilter(this);
    // Without tracking, mouse moves would arrive only while a button is held, and the cursor shape
    // set in eventFilter would not follow the pointer.
    ui->GErg->viewport()->setMouseTracking(true);
    // Must come after setModel, which gives the view a new selection model. Setting a model again
    // later would lose this connection.
    connect(ui->GErg->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSpielbetrieb::resultsCurrentChanged);
    // Whatever changed a goal cell (typing, a pasted text) may be saved.
    connect(&results, &QAbstractItemModel::dataChanged, this, [this] {
        // A data change alone does not prove unsaved input, so the plan's own flag decides whether
        // saving and undo are offered.
        if (m_plan.resultsChanged()) {
            ui->btnErgSpeichern->setEnabled(true);
            offerTypingUndo();
        }
    });

    // Table.
    m_tableProxy = new RoleProxy(this);
    m_tableProxy->setSourceModel(&m_plan.tableModel());
    // Pointing at a team says which rule of the ordering gave it its place.
    m_tableProxy->setRoleHook(Qt::ToolTipRole, [this](const QModelIndex &index) -> QVariant {
        // The proxy row is used directly as the table row, so the proxy must not reorder or filter
        // rows. An empty explanation becomes an invalid QVariant, the usual model answer for "no
        // data".
        const QString text = m_plan.placeExplanation(index.row());
        return text.isEmpty() ? QVariant() : QVariant(text);
    });
    // Every row stands on a light zone colour.
    m_tableProxy->setDarkTextOnCellColours(true);
    ui->GTab->setModel(m_tableProxy);
    prepareGrid(ui->GTab);
    ui->GTab->setSelectionMode(QAbstractItemView::NoSelection);
    ui->GTab->setFocusPolicy(Qt::NoFocus);
    {
        using S = season::StandingsGridModel;
        const int widths[] = {40, 50, 0, 40, 36, 36, 36, 48, 14, 48, 50, 60, 40};
        for (int c = 0; c < S::ColumnCount; ++c)
            if (widths[c] > 0)
                ui->GTab->setColumnWidth(c, widths[c]);
        ui->GTab->horizontalHeader()->setSectionResizeMode(S::ColName, QHeaderView::Stretch);
    }

    ui->lblSpeichern->hide();
    ui->lblSpielfrei->hide();
    ui->btnErgSpeichern->setEnabled(false);
    ui->btnRueckgaengig->setEnabled(false);

    connect(ui->btnStaffelladen, &QToolButton::clicked, this, &TSpielbetrieb::btnStaffelLadenClick);
    connect(ui->btnSpielplanImportieren, &QToolButton::clicked, this, &TSpielbetrieb::btnSpielplanImportierenClick);
    connect(ui->btnSpDruck, &QToolButton::clicked, this, &TSpielbetrieb::btnSpDruckClick);
    connect(ui->btnErgDruck, &QToolButton::clicked, this, &TSpielbetrieb::btnErgDruckClick);
    connect(ui->btnSpielplan, &QToolButton::clicked, this, &TSpielbetrieb::btnSpielplanClick);
    connect(ui->btnErgebnisse, &QToolButton::clicked, this, &TSpielbetrieb::btnErgebnisseClick);
    connect(ui->btnTabellen, &QToolButton::clicked, this, &TSpielbetrieb::btnTabellenClick);
    connect(ui->btnHilfe, &QToolButton::clicked, this, &TSpielbetrieb::btnHilfeClick);
    connect(ui->btnEnde, &QToolButton::clicked, this, &TSpielbetrieb::btnEndeClick);
    connect(ui->btnPlanLaden, &QPushButton::clicked, this, &TSpielbetrieb::btnPlanLadenClick);
    connect(ui->G, &QTableView::doubleClicked, this, [this] { btnPlanLadenClick(); });
    connect(ui->btnPlanLoeschen, &QPushButton::clicked, this, &TSpielbetrieb::btnPlanLoeschenClick);
    connect(ui->btnErgSpeichern, &QPushButton::clicked, this, &TSpielbetrieb::btnErgSpeichernClick);
    connect(ui->btnRueckgaengig, &QPushButton::clicked, this, &TSpielbetrieb::btnRueckgaengigClick);
    connect(ui->btnVereinsspielePlan, &QPushButton::clicked, this, &TSpielbetrieb::btnVereinsspieleClick);
    connect(ui->btnVereinsspieleErg, &QPushButton::clicked, this, &TSpielbetrieb::btnVereinsspieleClick);
    connect(ui->btnVereinsspieleTab, &QPushButton::clicked, this, &TSpielbetrieb::btnVereinsspieleClick);
    connect(ui->btnErsterSpieltag, &QPushButton::clicked, this, &TSpielbetrieb::btnErsterSpieltagClick);
    connect(ui->btnSpieltagZurueck, &QPushButton::clicked, this, &TSpielbetrieb::btnSpieltagZurueckClick);
    connect(ui->btnSpieltagVor, &QPushButton::clicked, this, &TSpielbetrieb::btnSpieltagVorClick);
    connect(ui->btnLetzterSpieltag, &QPushButton::clicked, this, &TSpielbetrieb::btnLetzterSpieltagClick);
    // The activated signal comes only from a choice by the user, so an index set in code does not
    // start a navigation.
    connect(ui->cmbSpieltag, QOverload<int>::of(&QComboBox::activated), this, &TSpielbetrieb::cmbSpieltagChange);
    connect(ui->cmbSpieljahr, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // The item data holds the bare season, while the visible text has the kind of season in
        // front. The age classes depend on the season, so their box is built anew and falls back
        // to "keine Auswahl" before the list is filtered.
        app().currentSeason = ui->cmbSpieljahr->itemData(index).toString();
        const QSignalBlocker block(ui->cmbAltersklasse);
        ui->cmbAltersklasse->clear();
        ui->cmbAltersklasse->addItem(QStringLiteral("keine Auswahl"));
        ui->cmbAltersklasse->addItems(season::storedAgeClasses(m_allPlans, app().currentSeason));
        filterPlans();
    });
    connect(ui->cmbAltersklasse, QOverload<int>::of(&QComboBox::activated), this, [this] { filterPlans(); });
    // Results and dates from the server: modal windows; the shown plan is read again afterwards.
    const auto openServerImport = [this](QDialog *window) {
        // Takes ownership of the window, which therefore lives until the plan list and the loaded
        // plan have been read again.
        const std::unique_ptr<QDialog> owned(window);
        openChild(this, *window);
        ListStoredPlans();
        if (m_plan.isLoaded()) {
            // Remembered before load and set again after it, so the user stays on the same
            // matchday. If loading fails, no move is tried.
            const int day = m_plan.currentMatchday();
            if (report(m_plan.load(m_plan.planId, app().club.number, app().ageClassNames)))
                report(m_plan.goToMatchday(day));
            // The import may have taken the step back away.
            showHeadings();
            refreshSeries();
        }
    };
    connect(ui->btnErgAktualisieren, &QPushButton::clicked, this, [this, openServerImport] {
        openServerImport(new TErgImport(m_dm, app().folders, app().currentSeason, this));
    });
    connect(ui->btnTermineAktualisieren, &QPushButton::clicked, this, [this, openServerImport] {
        openServerImport(new TTerminImport(m_dm, app().folders, app().currentSeason, this));
    });
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &TSpielbetrieb::btnHilfeClick);

    // FormCreate.
    app().currentSeason = season::matchWindowSeason(today);
    enableToolbar(false);
    ui->PageControl->setCurrentWidget(ui->TabLaden);
    // Starts with the same steps as the toolbar button. The current season has to be set by then,
    // since fillSeasonBox passes it to chooseSeason as the preferred one.
    btnStaffelLadenClick();
}

// Defined here and not in the header because destroying the form needs the complete Ui type, which
// only ui_TSpielbetrieb.h provides.
TSpielbetrieb::~TSpielbetrieb() = default;

// Shows a message only on failure and hands the outcome back, so a call can stand directly in a
// condition.
bool TSpielbetrieb::report(const Status &status)
{
    if (!status)
        Messages::error(kCaption, status.error());
    return status.ok();
}

// Covers the buttons that need a loaded plan. Plan list, import, help and quit are left out and
// stay usable without one.
void TSpielbetrieb::enableToolbar(bool loaded)
{
    // The casts give the list one element type; an initializer list of different button classes
    // could not be deduced.
    for (QWidget *w : {static_cast<QWidget *>(ui->btnSpDruck), static_cast<QWidget *>(ui->btnErgDruck),
                       static_cast<QWidget *>(ui->btnSpielplan), static_cast<QWidget *>(ui->btnErgebnisse),
                       static_cast<QWidget *>(ui->btnTabellen), static_cast<QWidget *>(ui->btnSerien),
                       static_cast<QWidget *>(ui->btnEntwicklung)})
        w->setEnabled(loaded);
}

// ---------------------------------------------------------------- saving

void TSpielbetrieb::commitResultsEdit()
{
    // Afterwards no goal cell is current, so callers that want typing to go on must choose one
    // again, as startResultsEntry does. A second call in a row finds no current cell and does
    // nothing.
    QTableView *view = ui->GErg;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    // Moving the current cell away commits an open editor.
    m_redirecting = true;
    view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    m_redirecting = false;
    // resultsCurrentChanged returned early because of the flag, so the row is finished by hand
    // here. The saved index still names the row after the selection has moved away.
    m_plan.resultsModel().leaveRow(current.row());
}

// True means that no typed result is left unsaved. Success is read from the plan's changed flag
// after the attempt; the save itself has already reported an error to the user.
bool TSpielbetrieb::savePending()
{
    commitResultsEdit();
    if (!m_plan.resultsChanged())
        return true;
    btnErgSpeichernClick();
    return !m_plan.resultsChanged();
}

void TSpielbetrieb::btnErgSpeichernClick()
{
    // Noted first, because commitResultsEdit leaves the grid without a current cell.
    const QModelIndex was = ui->GErg->currentIndex();
    commitResultsEdit();
    ui->lblSpeichern->show();
    BusyCursor busy;
    // Handling events between the steps lets the window repaint, so the saving label becomes
    // visible. User input is held back, so no click or key can change the results in the middle of
    // the save.
    const Status s = m_plan.saveResults([](int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Released before any message, so that the message box does not appear under the busy cursor.
    busy.release();
    ui->lblSpeichern->hide();
    showHeadings();
    refreshSeries();
    // After a failure the button stays as it was, so the user can try again.
    if (report(s))
        ui->btnErgSpeichern->setEnabled(false);
    // Typing goes on where it was.
    if (was.isValid() && ui->PageControl->currentWidget() == ui->TabErgebnisse
        && was.row() < m_plan.resultsModel().rowCount())
        ui->GErg->setCurrentIndex(m_plan.resultsModel().index(was.row(), was.column()));
}

// Works in two stages. Someone who saves, then types 2:1 and clicks here loses only the 2:1; a
// second click asks whether the save itself should be taken back.
void TSpielbetrieb::btnRueckgaengigClick()
{
    // Brings the text of an open editor into the model first, so that half-finished typing counts
    // as a change and is discarded below.
    commitResultsEdit();
    if (m_plan.resultsChanged()) {
        // Typing not yet saved goes first; the step back of the last save stays.
        report(m_plan.discardTyping());
        ui->btnErgSpeichern->setEnabled(false);
        showHeadings();
        startResultsEntry();
        return;
    }
    const auto last = m_plan.lastSave();
    // The order matters: the value is looked at only when the query succeeded. With an error, or
    // with no save to take back, only the button state is refreshed.
    if (!report(last.status()) || !last->has_value()) {
        updateUndo();
        return;
    }
    const QDateTime at = last->value();
    const QString question =
        QStringLiteral("Soll das Speichern der Ergebnisse vom %1 um %2 Uhr zurückgenommen werden ?\n\n"
                       "Die Ergebnisse und Tabellen dieses Spielplans werden wieder so, wie sie davor waren.")
            .arg(at.toString(QStringLiteral("dd.MM.yyyy")), at.toString(QStringLiteral("hh:mm")));
    // The last argument makes No the default answer, so a careless Enter does not take the save
    // back.
    if (Messages::ask(kCaption, question, Yes | No, No) == Yes) {
        BusyCursor busy;
        const Status s = m_plan.undoLastSave();
        busy.release();
        report(s);
        ui->btnErgSpeichern->setEnabled(false);
        showHeadings();
        refreshSeries();
    }
    // Also needed after a No, since the commit at the top took the current cell away and typing
    // could not go on.
    startResultsEntry();
}

// Used on each goal key, so it sets the button directly and does not query the last save as
// updateUndo does.
void TSpielbetrieb::offerTypingUndo()
{
    ui->btnRueckgaengig->setEnabled(true);
    ui->btnRueckgaengig->setToolTip(QStringLiteral("Die noch nicht gespeicherten Eingaben verwerfen"));
}

// Unsaved typing comes before the last save, in the same order as btnRueckgaengigClick works them
// off. A failed query for the last save only disables the button here, without a message, because
// this runs with every refresh of the headings.
void TSpielbetrieb::updateUndo()
{
    if (m_plan.resultsChanged()) {
        offerTypingUndo();
        return;
    }
    const auto last = m_plan.lastSave();
    const bool can = last.ok() && last->has_value();
    ui->btnRueckgaengig->setEnabled(can);
    ui->btnRueckgaengig->setToolTip(
        can ? QStringLiteral("Das Speichern vom %1 um %2 Uhr zurücknehmen: Ergebnisse und Tabellen wie davor")
                  .arg(last->value().toString(QStringLiteral("dd.MM.yyyy")),
                       last->value().toString(QStringLiteral("hh:mm")))
            : QStringLiteral("Nichts rückgängig zu machen"));
}

// ---------------------------------------------------------------- plan list

void TSpielbetrieb::btnStaffelLadenClick()
{
    // The quit button also leads here, from every page but the plan list.
    savePending();
    // Empty referee, line judge and pitch numbers read as "none".
    QSqlDatabase db = m_dm.db();
    // Column names cannot be bound as SQL parameters, so they are put into the text from this
    // fixed list. Each of the four updates reports its own error and the next one still runs.
    // Repeating them is harmless, as only NULL values are touched.
    for (const char *field : {"SchiriNr", "Linie1", "Linie2", "PlatzNr"})
        report(sql::exec(db, QStringLiteral("UPDATE Spielplan SET %1 = '0' WHERE %1 IS NULL").arg(QLatin1String(field))));
    ui->pnlSteuer->hide();
    ui->PageControl->setCurrentWidget(ui->TabLaden);
    ListStoredPlans();
}

void TSpielbetrieb::ListStoredPlans()
{
    m_allPlans = season::readStoredPlans(m_dm.db(), app().ageClassNames);
    // Has to come before the age classes are read, because it may change the current season when
    // that season has no stored plan.
    fillSeasonBox();
    const QSignalBlocker block(ui->cmbAltersklasse);
    ui->cmbAltersklasse->clear();
    ui->cmbAltersklasse->addItem(QStringLiteral("keine Auswahl"));
    ui->cmbAltersklasse->addItems(season::storedAgeClasses(m_allPlans, app().currentSeason));
    filterPlans();
}

void TSpielbetrieb::fillSeasonBox()
{
    // Blocks the signals while the box is rebuilt, so that its temporary states reach no handler.
    const QSignalBlocker block(ui->cmbSpieljahr);
    ui->cmbSpieljahr->clear();
    const QStringList seasons = season::storedSeasons(m_allPlans);
    for (const QString &s : seasons)
        ui->cmbSpieljahr->addItem(season::seasonKind(s) + QStringLiteral("   ") + s, s);
    // With no season to choose, the result is empty and the current season keeps its value.
    // Otherwise box and current season are set together, so that they agree.
    const QString chosen = season::chooseSeason(seasons, app().currentSeason);
    if (!chosen.isEmpty()) {
        ui->cmbSpieljahr->setCurrentIndex(int(seasons.indexOf(chosen)));
        app().currentSeason = chosen;
    }
}

void TSpielbetrieb::filterPlans()
{
    // Entry 0 is "keine Auswahl". It is passed on as an empty string, and so is index -1 of an
    // empty box.
    const QString ageClass = ui->cmbAltersklasse->currentIndex() > 0 ? ui->cmbAltersklasse->currentText() : QString();
    m_plan.storedPlans().setPlans(m_allPlans, app().currentSeason, ageClass);
    const bool any = m_plan.storedPlans().rowCount() > 0;
    // Selecting a row also makes it the current one, and that is what loading and deleting read.
    // So the two buttons work at once without a click into the list.
    if (any)
        ui->G->selectRow(0);
    ui->btnPlanLaden->setEnabled(any);
    ui->btnPlanLoeschen->setEnabled(any);
}

void TSpielbetrieb::btnPlanLadenClick()
{
    const QModelIndex row = ui->G->currentIndex();
    if (!row.isValid())
        return;
    // A copy, so it stays valid whatever happens to the list model afterwards.
    const season::StoredPlan chosen = m_plan.storedPlans().plan(row.row());
    // A row with a blank name is not treated as a plan.
    if (chosen.bezeichnung.trimmed().isEmpty())
        return;
    BusyCursor busy;
    const Status loaded = m_plan.load(chosen.idNr, app().club.number, app().ageClassNames);
    busy.release();
    if (!report(loaded))
        return;
    // From here on the season of the loaded plan counts, and the other windows opened from here
    // are given it.
    app().currentSeason = m_plan.season;
    const QString code = m_plan.reportCodeHeading();
    ui->lblKennungPlan->setText(code);
    ui->lblKennungErg->setText(code);
    ui->lblKennungTab->setText(code);
    ui->cmbVereine->clear();
    for (const season::PlanTeam &t : m_plan.teams)
        ui->cmbVereine->addItem(QString::number(t.staffNr) + QStringLiteral("   ") + t.name, t.staffNr);
    // The series page takes its first team from here; -1 stands for a plan without teams.
    ui->cmbVereine->setCurrentIndex(ui->cmbVereine->count() > 0 ? 0 : -1);
    {
        const QSignalBlocker block(ui->cmbSpieltag);
        ui->cmbSpieltag->clear();
        // Matchday d lies at index d - 1: matchday 1 is index 0, matchday 18 is index 17.
        // cmbSpieltagChange and syncMatchdayBox rely on this.
        for (int d = 1; d <= m_plan.spieltage; ++d)
            ui->cmbSpieltag->addItem(QString::number(d));
    }
    syncMatchdayBox();
    // Reached only after a successful load, so a failed first load leaves the plan buttons
    // disabled.
    enableToolbar(true);
    showHeadings();
    btnTabellenClick();
}

bool TSpielbetrieb::openAt(int planId, int matchday, bool results)
{
    // Searches the plans last read by ListStoredPlans. The result is false when the id is not
    // among them or the plan does not get loaded.
    const auto stored = std::find_if(m_allPlans.cbegin(), m_allPlans.cend(),
                                     [planId](const season::StoredPlan &p) { return p.idNr == planId; });
    if (stored == m_allPlans.cend())
        return false;
    // The plan's season and every age class, so its row is in the list.
    app().currentSeason = stored->season;
    // This call replaces m_allPlans, so the iterator found above must not be used after it; the
    // season was copied out just before.
    ListStoredPlans();
    for (int row = 0; row < m_plan.storedPlans().rowCount(); ++row) {
        if (m_plan.storedPlans().plan(row).idNr != planId)
            continue;
        ui->G->selectRow(row);
        btnPlanLadenClick();
        // The load handler returns nothing, so the id of the plan now held tells whether loading
        // worked.
        if (m_plan.planId != planId)
            return false;
        // A matchday that cannot be reached is reported by navigate, but does not turn the result
        // into false.
        navigate([this, matchday] { return m_plan.goToMatchday(matchday); });
        if (results)
            btnErgebnisseClick();
        else
            btnSpielplanClick();
        return true;
    }
    return false;
}

void TSpielbetrieb::btnPlanLoeschenClick()
{
    const QModelIndex row = ui->G->currentIndex();
    if (!row.isValid())
        return;
    const season::StoredPlan chosen = m_plan.storedPlans().plan(row.row());
    // Any answer other than Yes leaves the plan alone.
    if (Messages::ask(season::deletePlanQuestion(chosen.bezeichnung, chosen.season)) != Yes)
        return;
    report(season::deletePlan(m_dm.db(), chosen.idNr));
    // Read again even after an error, so that the list shows what the database really holds.
    ListStoredPlans();
}

// ---------------------------------------------------------------- pages

void TSpielbetrieb::showPlanPage(QWidget *page, bool panel)
{
    // The panel carries the matchday controls; pages that do not depend on a matchday pass false.
    ui->pnlSteuer->setVisible(panel);
    ui->PageControl->setCurrentWidget(page);
    // Set after the switch: the headings may have been set while another page was shown.
    ui->lblSpielfrei->setVisible(page == ui->TabPlan && !m_plan.byeText().isEmpty());
}

void TSpielbetrieb::startResultsEntry()
{
    // Callers such as navigate need not check which page is shown, because away from the results
    // page this does nothing.
    if (ui->PageControl->currentWidget() != ui->TabErgebnisse)
        return;
    ResultsModel &results = m_plan.resultsModel();
    if (results.rowCount() == 0)
        return;
    // Always in edit mode: the first home goals cell takes the input.
    ui->GErg->setFocus();
    // Setting a new current cell opens its editor through the CurrentChanged trigger. If the cell
    // is already current, no change is signalled, so the editor has to be opened explicitly.
    const QModelIndex first = results.index(0, ResultsModel::ColHeimTore);
    if (ui->GErg->currentIndex() == first)
        ui->GErg->edit(first);
    else
        ui->GErg->setCurrentIndex(first);
}

void TSpielbetrieb::btnSpielplanImportierenClick()
{
    // The lamp on the import page tells whether the server list can be loaded.
    m_import->checkConnection();
    savePending();
    // The import page lists the import/export folder when it is shown.
    showPlanPage(ui->TabImport, false);
    m_import->showPage();
}

void TSpielbetrieb::btnSpDruckClick()
{
    ui->pnlSteuer->hide();
    // Both print buttons open the same TDruck window on the same plan. This flag tells it which
    // one was used and must be set before the window is built.
    m_plan.printScheduleOnly = true;
    savePending();
    TDruck window(m_dm, m_plan, this);
    openChild(this, window);
    // The button can be used from any page, so whether the panel returns depends on the page shown
    // and not on its former state.
    const QWidget *page = ui->PageControl->currentWidget();
    ui->pnlSteuer->setVisible(page == ui->TabPlan || page == ui->TabErgebnisse || page == ui->TabTabellen);
}

void TSpielbetrieb::btnErgDruckClick()
{
    m_plan.printScheduleOnly = false;
    savePending();
    TDruck window(m_dm, m_plan, this);
    openChild(this, window);
}

void TSpielbetrieb::btnVereinsspieleClick()
{
    savePending();
    // Hidden while the club's matches are shown.
    TPBSpVerein window(m_dm, m_plan, this);
    openChild(this, window, Caller::Hidden);
}

void TSpielbetrieb::btnSpielplanClick()
{
    savePending();
    report(m_plan.showMatchday());
    showHeadings();
    m_plan.setResultsChanged(false);
    showPlanPage(ui->TabPlan, true);
}

void TSpielbetrieb::btnErgebnisseClick()
{
    // Typing on the results page must not be dropped by opening it again.
    savePending();
    m_plan.setResultsChanged(false);
    ui->btnErgSpeichern->setEnabled(false);
    showPlanPage(ui->TabErgebnisse, true);
    // Must follow the page switch, since startResultsEntry returns at once while another page is
    // current.
    startResultsEntry();
}

void TSpielbetrieb::btnTabellenClick()
{
    savePending();
    ui->lblSpielfrei->hide();
    m_plan.setResultsChanged(false);
    showPlanPage(ui->TabTabellen, true);
}

void TSpielbetrieb::btnSerienClick()
{
    savePending();
    // Comes after the save, so the series are built with the results just typed.
    refreshSeries();
    showPlanPage(ui->TabSerien, false);
}

void TSpielbetrieb::refreshSeries()
{
    // Without a plan or a chosen team there is nothing to rebuild, so this can be called after
    // every save.
    if (m_plan.isLoaded() && m_series->team() > 0)
        m_series->FillSeries(m_series->team());
}

void TSpielbetrieb::btnEntwicklungClick()
{
    savePending();
    m_development->open();
    showPlanPage(ui->TabEntwick, false);
}

void TSpielbetrieb::btnMeldekennungDruckenClick()
{
    QList<season::StoredPlan> shown;
    // Takes the rows of the filtered list, so season and age class chosen on the page also limit
    // what is printed.
    for (int r = 0; r < m_plan.storedPlans().rowCount(); ++r)
        shown.append(m_plan.storedPlans().plan(r));
    printCodeList(m_dm, shown, app().currentSeason, season::seasonKind(app().currentSeason) == QLatin1String("Halle"));
}

// The number depends on the current page. Pages without a number of their own, such as the plan
// list and the import page, share the last one.
int TSpielbetrieb::helpTopic() const
{
    const QWidget *page = ui->PageControl->currentWidget();
    if (page == ui->TabPlan)
        return 330;
    if (page == ui->TabTabellen)
        return 145;
    if (page == ui->TabEntwick)
        return 340;
    if (page == ui->TabSerien)
        return 350;
    if (page == ui->TabErgebnisse)
        return 85;
    return 310;
}

void TSpielbetrieb::btnHilfeClick()
{
    // On the schedule page, for example, this opens "help:330".
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(helpTopic())));
}

void TSpielbetrieb::btnEndeClick()
{
    // Quitting goes in two steps: from any other page it returns to the plan list, and only from
    // there does it close the window.
    savePending();
    if (ui->PageControl->currentWidget() == ui->TabLaden) {
        accept();
        return;
    }
    btnStaffelLadenClick();
}

void TSpielbetrieb::done(int result)
{
    // QDialog sends accept, reject and closing the window through here. The flag is set before
    // saving, so a second call in the meantime neither saves nor cleans up again.
    if (!m_closing) {
        m_closing = true;
        savePending();
        // The pattern matches every name in the temp folder, so nothing that should outlast this
        // window may be kept there.
        DeleteFiles(m_dm.folders().temp, QStringLiteral("*"));
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- matchday

void TSpielbetrieb::showHeadings()
{
    const QString heading = m_plan.heading();
    ui->lblUeberschriftPlan->setText(heading);
    ui->lblUeberschriftErg->setText(heading);
    ui->lblUeberschriftTab->setText(heading);
    const QString bye = m_plan.byeText();
    ui->lblSpielfrei->setText(QStringLiteral("spielfrei: ") + bye);
    // The label belongs to the schedule page only. showPlanPage applies the same condition once
    // more, because the page may change after this.
    ui->lblSpielfrei->setVisible(!bye.isEmpty() && ui->PageControl->currentWidget() == ui->TabPlan);
    ui->lblReihenfolge->setText(m_plan.rankingRuleLine());
    // Refreshing the undo button here keeps it right after loading, saving, undoing and moving, as
    // all of them end in showHeadings.
    updateUndo();
}

void TSpielbetrieb::syncMatchdayBox()
{
    const QSignalBlocker block(ui->cmbSpieltag);
    // Matchday 5 is entry 4. Taking the value from the plan and not from the user's choice makes
    // the box show where the plan really is.
    ui->cmbSpieltag->setCurrentIndex(m_plan.currentMatchday() - 1);
}

void TSpielbetrieb::ShowMatchday()
{
    // Shows the plan's current matchday again without moving to another one.
    report(m_plan.showMatchday());
    showHeadings();
}

// Common path of all matchday moves; the step does the move itself and returns its status.
void TSpielbetrieb::navigate(const std::function<Status()> &step)
{
    // The step may put other matches into the grid, so an open editor has to be written back
    // first.
    commitResultsEdit();
    const bool wasChanged = m_plan.resultsChanged();
    BusyCursor busy;
    const Status s = step();
    busy.release();
    report(s);
    // Typed results are not saved here. If the step has cleared the changed flag, nothing is left
    // to save and the button goes off; if the flag is still set, the button stays on.
    if (wasChanged && !m_plan.resultsChanged())
        ui->btnErgSpeichern->setEnabled(false);
    // Runs after a failure too. If the user picks 7 and the plan stays on 5, the box goes back to
    // 5.
    syncMatchdayBox();
    showHeadings();
    startResultsEntry();
}

void TSpielbetrieb::cmbSpieltagChange(int index)
{
    // Entry 4 of the box is matchday 5.
    navigate([this, index] { return m_plan.goToMatchday(index + 1); });
}

void TSpielbetrieb::btnErsterSpieltagClick()
{
    navigate([this] { return m_plan.firstMatchday(); });
}

void TSpielbetrieb::btnSpieltagZurueckClick()
{
    navigate([this] { return m_plan.previousMatchday(); });
}

void TSpielbetrieb::btnSpieltagVorClick()
{
    navigate([this] { return m_plan.nextMatchday(); });
}

void TSpielbetrieb::btnLetzterSpieltagClick()
{
    navigate([this] { return m_plan.lastMatchday(); });
}

// ---------------------------------------------------------------- results entry

void TSpielbetrieb::resultsCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_redirecting)
        return;
    // A row is finished only when the cursor leaves it. Going from home goals to guest goals in
    // the same row does not count, since the result is still being typed.
    if (previous.isValid() && (!current.isValid() || current.row() != previous.row()))
        m_plan.resultsModel().leaveRow(previous.row());
    // Columns to the right of the separator lead to the guest goals; the separator and everything
    // to its left lead to the home goals.
    if (current.isValid() && !ResultsModel::isGoalColumn(current.column())) {
        // Only the goal cells take the input: the nearer one of the row.
        const int column = current.column() > ResultsModel::ColTrenner ? ResultsModel::ColGastTore
                                                                        : ResultsModel::ColHeimTore;
        // The move signals a change of its own, which the flag silences; the row left behind has
        // already been finished above.
        m_redirecting = true;
        ui->GErg->setCurrentIndex(current.sibling(current.row(), column));
        m_redirecting = false;
    }
}

void TSpielbetrieb::moveToNextGoalCell()
{
    const QModelIndex current = ui->GErg->currentIndex();
    if (!current.isValid())
        return;
    // The order is home goals, guest goals, then home goals of the next row. In the last guest
    // cell no successor is found, the index stays invalid and the cursor stays put.
    QModelIndex next;
    if (current.column() == ResultsModel::ColHeimTore)
        next = current.sibling(current.row(), ResultsModel::ColGastTore);
    else if (current.row() + 1 < m_plan.resultsModel().rowCount())
        next = current.sibling(current.row() + 1, ResultsModel::ColHeimTore);
    if (next.isValid())
        ui->GErg->setCurrentIndex(next);
}

// Returns true when the key is used up and false when the editor or the grid should go on with it.
// The editor is null when the key comes from the grid itself.
bool TSpielbetrieb::resultsKey(QWidget *editor, QKeyEvent *event)
{
    using season::EntryKey;
    const EntryKey key = season::classifyEntryKey(event->key(), event->text());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int row = ui->GErg->currentIndex().row();
    // Covers the keys that would alter the row. Enter is excluded, since it only confirms, and
    // Delete is tested by its key code, whatever class it was given.
    const bool changes = key == EntryKey::Cancelled || key == EntryKey::Postponed
                         || (key == EntryKey::Accept && !enter) || event->key() == Qt::Key_Delete;
    // If the user refuses, the key is swallowed and the stored award stays.
    if (changes && !mayTypeOver(row))
        return true;
    if (key == EntryKey::NotAChar)
        return false;
    if (key == EntryKey::Discard)
        return true;
    // Set with the key and not only on commit, so saving is possible while the editor is still
    // open; commitResultsEdit then fetches its text.
    m_plan.setResultsChanged(true);
    ui->btnErgSpeichern->setEnabled(true);
    offerTypingUndo();
    if (key == EntryKey::Accept) {
        // The character itself is left to the editor. With none open, the grid's AnyKeyPressed
        // trigger starts one with it.
        if (!enter)
            return false;
        // Committed before the move, so the goals are in the model when the next cell becomes
        // current.
        if (editor)
            static_cast<ResultsDelegate *>(ui->GErg->itemDelegate())->commitAndClose(editor);
        moveToNextGoalCell();
        return true;
    }
    // "a" or "v": the row takes the word, whatever the editor held.
    if (editor)
        emit static_cast<ResultsDelegate *>(ui->GErg->itemDelegate())
            ->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // Written after the editor was closed without a commit, so its old text cannot overwrite the
    // word.
    m_plan.resultsModel().applyKey(row, key);
    return true;
}

bool TSpielbetrieb::mayTypeOver(int row)
{
    ResultsModel &results = m_plan.resultsModel();
    if (!results.asksBeforeTyping(row))
        return true;
    // The tooltip of the home goals cell supplies the wording of the award shown in the question.
    const QString what = results.index(row, ResultsModel::ColHeimTore).data(Qt::ToolTipRole).toString();
    if (Messages::ask(kCaption, QStringLiteral("Für dieses Spiel ist eine Wertung gespeichert (%1).\n\n"
                                               "Soll sie durch die Eingabe ersetzt werden ?").arg(what),
                      Yes | No, No)
        != Yes)
        return false;
    // Hands the consent to the model, which asksBeforeTyping consults at the next key.
    results.confirmTyping(row);
    return true;
}

bool TSpielbetrieb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->GErg && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        // Without a current cell there is no row to type into, so the grid handles the key as
        // usual and resultsKey never sees row -1 from here.
        if (!ui->GErg->currentIndex().isValid())
            return false;
        if (resultsKey(nullptr, e))
            return true;
    }
    // The position is relative to the viewport, which is what indexAt expects. Beyond the last row
    // the index is invalid and the arrow is shown.
    if (watched == ui->GErg->viewport() && event->type() == QEvent::MouseMove) {
        // The text cursor over the cells that take input (and the separator between them).
        const QModelIndex at = ui->GErg->indexAt(static_cast<QMouseEvent *>(event)->pos());
        const bool input = at.isValid() && at.column() >= ResultsModel::ColHeimTore
                           && at.column() <= ResultsModel::ColGastTore;
        ui->GErg->viewport()->setCursor(input ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm
