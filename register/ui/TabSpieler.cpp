/*
 * Runs the player page, a form beside a grid over the table Spieler. m_mode (Browse, Edit, Insert)
 * and m_shownRow say what the form holds. User input turns Browse into Edit, and post() writes the
 * form back when the user moves on, sorts, filters or saves. Entering the page recalculates the
 * age classes directly in the database, so the players are selected again afterwards. While the
 * code itself fills the form or moves the grid it sets m_loading, so that its own changes are not
 * taken for the user's.
 */
#include "register/ui/TabSpieler.h"

#include "core/Global.h"
#include "core/RegisterRules.h"
#include "core/RoleProxy.h"
#include "core/Sql.h"
#include "core/TableModel.h"
#include "core/widgets/FadingAlert.h"
#include "core/widgets/FileTextHint.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/MaskedDatePicker.h"
#include "platform/Messages.h"
#include "register/AddressReferee.h"
#include "register/PlayerPrivacy.h"
#include "ui_TabSpieler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QHeaderView>
#include <QIntValidator>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QUrl>

namespace vm {

namespace {

using U = Ui::TabSpieler;

struct TextField {
    QLineEdit *U::*edit;
    const char *field;
};
// Ties each text edit to its column. Connecting, clearing, enabling, showing and collecting values
// all loop over this table, as does the test for a blank new player, so an entry added here takes
// part in all of them.
const TextField kTextFields[] = {
    {&U::EditPassnummer, "Passnummer"}, {&U::Name, "Name"},         {&U::Vorname, "Vorname"},
    {&U::Strasse, "Strasse"},           {&U::PLZ, "PLZ"},           {&U::Ort, "Ort"},
    {&U::Telefon1, "Telefon1"},         {&U::Telefon2, "Telefon2"}, {&U::TelMobil, "TelMobil"},
    {&U::Telefax, "Telefax"},           {&U::Bemerkung, "Bemerkung"}, {&U::EMail, "EMail"},
};
struct CheckField {
    QCheckBox *U::*box;
    const char *field;
};
// Stored as 1 or 0, where any other number also shows as checked. These boxes do not count in
// newPlayerIsBlank(), because a new player starts with some of them set.
const CheckField kCheckFields[] = {
    {&U::Geschlecht, "Geschlecht"}, {&U::SpBerHalle, "SpBerHalle"},
    {&U::SpBerFeld, "SpBerFeld"},   {&U::Korbhueter, "Korbhueter"},
};
struct DateField {
    MaskedDatePicker *U::*picker;
    const char *field;
};
const DateField kDateFields[] = {{&U::edGebDat, "GebDat"}, {&U::edSpielBerPflicht, "SpielBerPflicht"}};

QString f(const char *name) { return QString::fromLatin1(name); }

// Header hints of "H" and "F"; the grid is read-only, so its check boxes cannot be toggled.
class PlayerGridProxy : public RoleProxy {
public:
    using RoleProxy::RoleProxy;
    // Keyed by column number, which depends on the table's fields, so applyColumns() fills it anew
    // after each model reset.
    QHash<int, QString> hints;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::ToolTipRole && hints.contains(section))
            return hints.value(section);
        return RoleProxy::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return RoleProxy::flags(index) & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    }
};

// Gives the position of the checked button among the direct children, in child order, or -1 if
// none is checked. This position is the number kept in the selection, so reordering the buttons in
// the form changes its meaning.
int radioIndex(QWidget *group)
{
    const auto radios = group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return i;
    return -1;
}

// An index outside the group leaves the present choice alone. A change emits toggled, which
// rewrites the description of the selection.
void setRadioIndex(QWidget *group, int index)
{
    const auto radios = group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (index >= 0 && index < radios.size())
        radios[index]->setChecked(true);
}

// 2 March 2010 becomes "2010-03-02". An invalid date, as from an empty picker, becomes a null
// value.
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); }

} // namespace

// Builds the page without reading any players: that waits for enterPage() when the page is first
// shown. club is held as a writable reference, because saving the panel stores the selection in
// it.
TabSpieler::TabSpieler(TDM &dm, ClubIdentity &club, const QString &currentSeason, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabSpieler>()), m_dm(dm), m_club(club),
      m_currentSeason(currentSeason), m_model(new TableModel(QString::fromLatin1(TDM::kMainConnection), this)),
      m_proxy(new PlayerGridProxy(this)), m_alert(new FadingAlert(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabSpieler1"));
    QFont bold = ui->lblSpielerAuswahl->font();
    bold.setBold(true);
    ui->lblSpielerAuswahl->setFont(bold);
    ui->lblAuswahlTitel->setFont(bold);
    // At the minimum width the count wraps before the season captions are cut.
    ui->lblAnzahl->setWordWrap(true);
    ui->pnlAuswahl->setFrameShadow(QFrame::Raised);
    ui->pnlAuswahl->setLineWidth(1);
    ui->AnzSpiele->setValidator(new QIntValidator(0, 999999, ui->AnzSpiele));
    ui->rbAktiv->setChecked(true);
    ui->rbSortName->setChecked(true);

    for (const QString &y : players::passEndYears(today().year()))
        ui->cmbSpBerEnde->addItem(y);
    ui->cmbSpBerEnde->setCurrentIndex(0);

    // The order matters: setting the grid's model gives it a new selection model, and
    // connectEdits() connects to that one. clearEdits() comes last and leaves the form empty and
    // locked until a player is shown.
    setUpGrid();
    setUpSeasonButtons();
    connectEdits();
    clearEdits();
}

// Members such as ui are destroyed before QWidget deletes the child widgets, so a late signal
// would run a slot on members that no longer exist.
TabSpieler::~TabSpieler()
{
    // Edits losing the focus while the page goes must not reach a half-destroyed page.
    for (QObject *c : findChildren<QObject *>())
        c->disconnect(this);
}

// Fixes the date the page works with; an invalid date goes back to the system clock. The season
// buttons follow at once, the stored age classes at the next RecalcAgeClasses().
void TabSpieler::setToday(const QDate &day)
{
    m_fixedToday = day;
    setUpSeasonButtons();
}

QDate TabSpieler::today() const { return m_fixedToday.isValid() ? m_fixedToday : QDate::currentDate(); }

void TabSpieler::report(const Status &s) const { FramePage::report(s); }

// ---------------------------------------------------------------- set-up

void TabSpieler::setUpGrid()
{
    m_model->setTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"));
    // Runs for each row the model posts. The rule works on a QSqlRecord, so the four fields are
    // copied into one, and SpBerEndeJahr is input alone. The active state comes from the radio
    // button, not from the row.
    m_model->setBeforePost([this](RowEdit &edit) {
        QSqlRecord r;
        for (const char *name : {"SpBerEndeJahr", "SpBerEnde", "NeuerPass", "Aktiv"}) {
            QSqlField field(f(name));
            field.setValue(edit.value(f(name)));
            r.append(field);
        }
        rules::beforePostPlayer(r, ui->rbAktiv->isChecked(), today());
        // Writes back just the fields the rule changed, so the others are not marked as edited.
        for (const char *name : {"SpBerEnde", "NeuerPass", "Aktiv"})
            if (r.value(f(name)) != edit.value(f(name)))
                edit.setValue(f(name), r.value(f(name)));
        return Status::success();
    });
    // The cast holds because the constructor puts a PlayerGridProxy into m_proxy.
    auto *proxy = static_cast<PlayerGridProxy *>(m_proxy);
    proxy->setSourceModel(m_model);
    ui->DBSpielerGrid->setModel(proxy);
    ui->DBSpielerGrid->verticalHeader()->hide();
    ui->DBSpielerGrid->verticalHeader()->setDefaultSectionSize(ui->DBSpielerGrid->fontMetrics().height() + 6);
    ui->DBSpielerGrid->horizontalHeader()->setHighlightSections(false);
    ui->DBSpielerGrid->setWordWrap(false);

    // Colours by the row's pass state; the first column keeps the grid's own look.
    proxy->setBackground([this](const QModelIndex &i) -> QVariant {
        if (i.column() == 0)
            return {};
        // The row number goes straight to m_model. The whole page treats rows of proxy and model
        // as the same number, so sorting and filtering have to be done in the model, not in the
        // proxy.
        return players::rowBackground(m_model->value(i.row(), QStringLiteral("NeuerPass")).toInt());
    });
    auto goalkeeper = [this](const QModelIndex &i) {
        return m_model->value(i.row(), QStringLiteral("Korbhueter")).toInt() != 0;
    };
    // Goalkeepers are red in each column. Other rows get black text on the coloured cells, while
    // the first column keeps the grid's own text colour.
    proxy->setForeground([this, goalkeeper](const QModelIndex &i) -> QVariant {
        if (goalkeeper(i))
            return QColor(Qt::red);
        return i.column() == 0 ? QVariant() : QVariant(QColor(Qt::black));
    });
    proxy->setRoleHook(Qt::FontRole, [goalkeeper, this](const QModelIndex &i) -> QVariant {
        if (!goalkeeper(i))
            return {};
        QFont font = ui->DBSpielerGrid->font();
        font.setBold(true);
        return font;
    });
}

// Hides the columns not listed here and sets headers, check columns and widths. It runs after each
// model reset, because column numbers come from the fields just read.
void TabSpieler::applyColumns()
{
    static const char *const shown[] = {"LfdNr", "Passnummer", "Name", "Vorname", "Altersklasse", "SpBerHalle", "SpBerFeld"};
    QTableView *grid = ui->DBSpielerGrid;
    const QStringList &fields = m_model->fieldNames();
    for (int c = 0; c < fields.size(); ++c) {
        bool visible = false;
        for (const char *name : shown)
            visible = visible || fields[c] == QLatin1String(name);
        grid->setColumnHidden(c, !visible);
    }
    auto *proxy = static_cast<PlayerGridProxy *>(m_proxy);
    const int halle = m_model->fieldIndex(QStringLiteral("SpBerHalle"));
    const int feld = m_model->fieldIndex(QStringLiteral("SpBerFeld"));
    // Without both fields there is nothing to lay out, and a negative column number must not reach
    // the header calls below.
    if (halle < 0 || feld < 0)
        return;
    m_model->setHeaderData(halle, Qt::Horizontal, QStringLiteral("H"));
    m_model->setHeaderData(feld, Qt::Horizontal, QStringLiteral("F"));
    proxy->hints = {{halle, QStringLiteral("spielberechtigt für Halle")}, {feld, QStringLiteral("spielberechtigt für Feld")}};
    proxy->setCheckColumn(halle);
    proxy->setCheckColumn(feld);
    QHeaderView *h = grid->horizontalHeader();
    // Widths are measured with the grid's font, so they follow the font size instead of cutting
    // captions.
    const int narrow = grid->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16;
    h->resizeSection(halle, narrow);
    h->resizeSection(feld, narrow);
    h->resizeSection(0, grid->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    h->resizeSection(m_model->fieldIndex(QStringLiteral("Passnummer")),
                     grid->fontMetrics().horizontalAdvance(QStringLiteral("Passnummer")) + 12);
    h->resizeSection(m_model->fieldIndex(QStringLiteral("Altersklasse")),
                     grid->fontMetrics().horizontalAdvance(QStringLiteral("Altersklasse")) + 12);
    // Name takes the width left over by the other columns, so the last column must not stretch as
    // well.
    h->setStretchLastSection(false);
    h->setSectionResizeMode(m_model->fieldIndex(QStringLiteral("Name")), QHeaderView::Stretch);
}

// Captions, reference years and the preselected season come from the current date. The radios
// array has to stand in the same order as the entries of players::seasonButtons().
void TabSpieler::setUpSeasonButtons()
{
    const auto buttons = players::seasonButtons(today());
    QRadioButton *radios[] = {ui->chkAlterHalle, ui->chkAlterHallePlus, ui->chkAlterFeld, ui->chkAlterFeldPlus};
    for (int i = 0; i < 4; ++i) {
        QSignalBlocker block(radios[i]);
        radios[i]->setText(buttons[i].caption);
        // The tooltip is also data: seasonChosen() reads the reference year back from it, so it
        // must hold the bare number.
        radios[i]->setToolTip(QString::number(buttons[i].referenceYear));
    }
    const auto checked = players::checkedSeasonButton(buttons, m_currentSeason);
    {
        // Blocked so that checking the button does not start seasonChosen(), with its
        // recalculation and new selection. The lines below set the indoor flag and the year
        // themselves.
        QSignalBlocker block(radios[checked]);
        radios[checked]->setChecked(true);
    }
    m_indoor = buttons[checked].indoor;
    m_referenceYear = buttons[checked].referenceYear;
    ui->lblStichjahr->setText(QString::number(m_referenceYear));
    FillAgeClassList();
}

void TabSpieler::connectEdits()
{
    // Changing the season emits toggled twice, once for the button going off and once for the one
    // going on. Just the second one starts the recalculation.
    auto season = [this](bool indoorButton) {
        return [this, indoorButton](bool on) {
            if (on)
                seasonChosen(indoorButton);
        };
    };
    connect(ui->chkAlterHalle, &QRadioButton::toggled, this, season(true));
    connect(ui->chkAlterHallePlus, &QRadioButton::toggled, this, season(true));
    connect(ui->chkAlterFeld, &QRadioButton::toggled, this, season(false));
    connect(ui->chkAlterFeldPlus, &QRadioButton::toggled, this, season(false));

    // textEdited, clicked and activated report input by the user, not setText() or
    // setCurrentIndex(). Filling the form from a record therefore does not turn it into an edit.
    for (const TextField &t : kTextFields)
        connect(ui.get()->*(t.edit), &QLineEdit::textEdited, this, &TabSpieler::edited);
    // The pass number keeps its own colour for a blank number; the writers still name it.
    for (const TextField &t : kTextFields)
        if (t.edit != &U::EditPassnummer)
            watchFileText(ui.get()->*(t.edit));
    connect(ui->AnzSpiele, &QLineEdit::textEdited, this, &TabSpieler::edited);
    for (const CheckField &c : kCheckFields)
        connect(ui.get()->*(c.box), &QCheckBox::clicked, this, &TabSpieler::edited);
    for (const DateField &d : kDateFields)
        connect((ui.get()->*(d.picker))->lineEdit(), &QLineEdit::textEdited, this, &TabSpieler::edited);
    connect(ui->cmbSpBerEnde, QOverload<int>::of(&QComboBox::activated), this, &TabSpieler::edited);

    // textChanged, unlike textEdited, also fires when the code sets the text, so the colour
    // follows the shown player too.
    connect(ui->EditPassnummer, &QLineEdit::textChanged, this, &TabSpieler::EditPassnummerChange);
    connect(ui->EditPassnummer, &QLineEdit::editingFinished, this, &TabSpieler::EditPassnummerExit);
    connect(ui->edGebDat, &MaskedDatePicker::editingFinished, this, &TabSpieler::edGebDatExit);
    // A day picked in the calendar has to be marked as an edit first: edGebDatExit() does nothing
    // in Browse mode and would leave the age class as it was.
    connect(ui->edGebDat, &MaskedDatePicker::daySelected, this, [this] {
        edited();
        edGebDatExit();
        ui->edSpielBerPflicht->setFocus();
    });
    connect(ui->edSpielBerPflicht, &MaskedDatePicker::editingFinished, this, &TabSpieler::edSpielBerPflichtExit);
    connect(ui->edSpielBerPflicht, &MaskedDatePicker::daySelected, this, &TabSpieler::edited);
    connect(ui->rbAktiv, &QRadioButton::clicked, this, &TabSpieler::chkAktiv1Click);
    connect(ui->rbPassiv, &QRadioButton::clicked, this, &TabSpieler::chkAktiv1Click);
    connect(ui->rbSortName, &QRadioButton::clicked, this, &TabSpieler::chkSpielerSortClick);
    connect(ui->rbSortGebDat, &QRadioButton::clicked, this, &TabSpieler::chkSpielerSortClick);
    ui->edSpielerSuchen->installEventFilter(this);
    connect(ui->edSpielerSuchen, &QLineEdit::textEdited, this, &TabSpieler::edSpielerSuchenKeyUp);

    connect(ui->btnNeu, &QPushButton::clicked, this, &TabSpieler::btnNeuClick);
    connect(ui->btnSpeichern, &QPushButton::clicked, this, [this] { report(post()); });
    connect(ui->btnLoeschen, &QPushButton::clicked, this, &TabSpieler::btnLoeschenClick);
    connect(ui->btnDatenExportieren, &QPushButton::clicked, this, &TabSpieler::btnDatenExportierenClick);
    connect(ui->btnAnonymisieren, &QPushButton::clicked, this, &TabSpieler::btnAnonymisierenClick);
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TabSpieler::printRequested);
    connect(ui->btnPassAntrag, &QPushButton::clicked, this, [this] {
        m_alert->dismiss();
        Q_EMIT passApplicationRequested();
    });
    connect(ui->btnExport, &QPushButton::clicked, this, [this] {
        m_alert->dismiss();
        Q_EMIT exchangeRequested();
    });
    connect(ui->btnMitgliederliste, &QPushButton::clicked, this, [this] {
        m_alert->dismiss();
        Q_EMIT memberImportRequested();
    });
    connect(ui->DBAdvEditBtn1, &QToolButton::clicked, this, &TabSpieler::DBAdvEditBtn1ClickBtn);

    connect(ui->btnSpielerAuswahl, &QPushButton::clicked, this, &TabSpieler::btnSpielerAuswahlClick);
    connect(ui->btnAuswahlSpeichern, &QPushButton::clicked, this, &TabSpieler::btnAuswahlSpeichernClick);
    connect(ui->btnAuswahlSchliessen, &QPushButton::clicked, this, &TabSpieler::btnAuswahlSchliessenClick);
    // Every control of the panel rewrites the description.
    connect(ui->cmbAltersklasse3, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TabSpieler::AuswahlBeschreibung);
    for (QAbstractButton *b : ui->pnlAuswahl->findChildren<QAbstractButton *>())
        if (b != ui->btnAuswahlSpeichern && b != ui->btnAuswahlSchliessen)
            connect(b, &QAbstractButton::toggled, this, &TabSpieler::AuswahlBeschreibung);

    // Both clicks in the grid and setCurrentIndex() calls from the code arrive here. An invalid
    // index is passed on as row -1.
    connect(ui->DBSpielerGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { currentRowChanged(current.isValid() ? current.row() : -1); });
    // Row numbers from before a reset mean nothing afterwards, so no row counts as shown. An
    // unfinished new player is not in the model, and its entries stay in the form. Other edits are
    // cleared, which is why a pending edit is posted before the players are selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        m_shownRow = -1;
        if (m_mode != Mode::Insert)
            clearEdits();
    });
}

// ---------------------------------------------------------------- entering

void TabSpieler::showEvent(QShowEvent *event)
{
    FramePage::showEvent(event);
    // Entering does its full work once per visit. hideEvent() resets the flag when the page is
    // really left.
    if (!m_entered) {
        m_entered = true;
        report(enterPage());
    }
    placePanel();
}

void TabSpieler::hideEvent(QHideEvent *event)
{
    // Minimising the window also sends a hide event but leaves isVisible() true, so coming back
    // from it does not enter the page anew.
    FramePage::hideEvent(event);
    // Shown again later (another page, or the window after a modal one): entered anew.
    if (!isVisible())
        m_entered = false;
    m_alert->dismiss();
}

void TabSpieler::resizeEvent(QResizeEvent *event)
{
    FramePage::resizeEvent(event);
    placePanel();
}

// Prepares the page for a visit. loadPanel() has to run before Spielerauswahl(), because the age
// class of the filter is taken from the combo box it sets. The age classes are recalculated before
// the players are read, so the grid shows the new values.
Status TabSpieler::enterPage()
{
    if (!m_dm.mainOpen())
        return Status::success();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Datentest();
    // All players on the first visit, the current selection later.
    RecalcAgeClasses();
    m_firstVisit = false;
    loadPanel();
    ui->pnlAuswahl->hide();
    Spielerauswahl();
    QApplication::restoreOverrideCursor();
    // The reset caused by the selection left no row shown, so the first player is loaded into the
    // form here. An empty selection leaves the form locked.
    if (m_model->rowCount() > 0)
        selectRow(0);
    ui->EditPassnummer->setFocus();
    return Status::success();
}

void TabSpieler::Datentest() { report(rules::datentest(m_dm.db(), m_club.number)); }

// Rebuilds the list of age classes and goes back to its first entry, so an earlier choice is lost
// unless loadPanel() restores it. Signals are blocked, so callers refresh the description
// themselves. With the database closed, the list is built from no names.
void TabSpieler::FillAgeClassList()
{
    QSignalBlocker block(ui->cmbAltersklasse3);
    ui->cmbAltersklasse3->clear();
    QStringList names;
    if (m_dm.mainOpen()) {
        QSqlQuery q(m_dm.db());
        if (q.exec(QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY rowid")))
            while (q.next())
                names << q.value(0).toString();
    }
    ui->cmbAltersklasse3->addItems(players::ageClassList(names));
    ui->cmbAltersklasse3->setCurrentIndex(0);
}

// Takes over the season whose button was just checked. The grid is not redrawn between the steps,
// so the half-finished state does not flicker.
void TabSpieler::seasonChosen(bool indoorButton)
{
    QRadioButton *checked = nullptr;
    QRadioButton *const pair[2] = {indoorButton ? ui->chkAlterHalle : ui->chkAlterFeld,
                                   indoorButton ? ui->chkAlterHallePlus : ui->chkAlterFeldPlus};
    for (QRadioButton *b : pair)
        if (b->isChecked())
            checked = b;
    if (!checked)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->lblStichjahr->setText(checked->toolTip());
    m_referenceYear = checked->toolTip().toInt();
    m_indoor = indoorButton;
    SuspendGridRedraw(ui->DBSpielerGrid, true);
    // This puts the age class back to the first entry. RecalcAgeClasses() still works on the
    // filter of the players on screen; Spielerauswahl() then sets the new filter.
    FillAgeClassList();
    RecalcAgeClasses();
    Spielerauswahl();
    SuspendGridRedraw(ui->DBSpielerGrid, false);
    QApplication::restoreOverrideCursor();
}

void TabSpieler::RecalcAgeClasses()
{
    m_alert->dismiss();
    if (!m_dm.mainOpen())
        return;
    // A pending edit is posted first: the batch must not overwrite it.
    if (m_mode == Mode::Edit)
        report(post());
    // The players of the shown selection (all on the first visit), straight in
    // the table; every caller selects the players afterwards (Spielerauswahl).
    const auto r = players::recalcStored(m_dm.db(), m_firstVisit ? QString() : m_model->filter(),
                                         m_firstVisit ? QVariantList() : m_model->filterValues(), m_indoor,
                                         m_referenceYear, today());
    // On failure the alert stays closed. The callers still select the players afterwards, so the
    // grid shows what the table holds.
    if (!r) {
        report(r.status());
        return;
    }
    const QString text = players::alertText(r->yellow, r->red);
    // Only on the shown page.
    if (!text.isEmpty() && isVisible())
        m_alert->popup(text, window()->pos() + QPoint(440, 350), 200);
}

// The selection that filters the grid. Activity, gender and permissions come from m_club, so
// changes to them in the panel have no effect until they are saved. The age class is read from the
// combo box and applies without saving.
players::Selection TabSpieler::storedSelection() const
{
    players::Selection s;
    s.active = m_club.selActive;
    s.gender = m_club.selGender;
    s.indoor = m_club.selIndoor;
    s.outdoor = m_club.selOutdoor;
    s.ignorePermission = m_club.selIgnorePermission;
    s.ageClassEntry = std::max(0, ui->cmbAltersklasse3->currentIndex());
    s.ageClassText = ui->cmbAltersklasse3->currentText();
    return s;
}

// What the panel shows right now, saved or not. A group with no checked button gives -1, which is
// raised to 0, the first choice.
players::Selection TabSpieler::panelSelection() const
{
    players::Selection s;
    s.ageClassEntry = std::max(0, ui->cmbAltersklasse3->currentIndex());
    s.ageClassText = ui->cmbAltersklasse3->currentText();
    s.active = std::max(0, radioIndex(ui->chkSpielerAktiv));
    s.gender = std::max(0, radioIndex(ui->chkSpielerGeschlecht));
    s.indoor = ui->chkAuswahlHalle->isChecked();
    s.outdoor = ui->chkAuswahlFeld->isChecked();
    s.ignorePermission = ui->chkAuswahlHalleFeld->isChecked();
    return s;
}

// Reads the players of the current selection into the grid. A pending edit is posted first,
// because the model reset in select() clears the form. Afterwards no row is shown, so callers that
// want a player in the form call selectRow().
void TabSpieler::Spielerauswahl()
{
    if (m_mode == Mode::Edit)
        report(post());
    const players::Filter filter = players::selectionFilter(storedSelection());
    AuswahlBeschreibung();
    m_model->setFilter(filter.condition, filter.values);
    report(m_model->select());
    ui->lblAnzahl->setText(players::countText(m_model->rowCount()));
}

void TabSpieler::AuswahlBeschreibung()
{
    ui->lblSpielerAuswahl->setText(players::selectionDescription(panelSelection()));
}

// Sets the panel back to the stored selection. The combo box entries are handed over so that the
// returned age class is a position in this very list.
void TabSpieler::loadPanel()
{
    const QSignalBlocker block(ui->cmbAltersklasse3);
    QStringList entries;
    for (int i = 0; i < ui->cmbAltersklasse3->count(); ++i)
        entries << ui->cmbAltersklasse3->itemText(i);
    const players::Selection s = players::selectionOf(m_club, entries);
    ui->cmbAltersklasse3->setCurrentIndex(s.ageClassEntry);
    // A stored number outside the three choices is pulled to the nearest one, for example 5 to 2,
    // since setRadioIndex() would ignore it and leave the old choice.
    setRadioIndex(ui->chkSpielerAktiv, std::clamp(s.active, 0, 2));
    setRadioIndex(ui->chkSpielerGeschlecht, std::clamp(s.gender, 0, 2));
    ui->chkAuswahlHalle->setChecked(s.indoor);
    ui->chkAuswahlFeld->setChecked(s.outdoor);
    ui->chkAuswahlHalleFeld->setChecked(s.ignorePermission);
    AuswahlBeschreibung();
}

// Called when the page is shown or resized and when the panel opens, because the grid moves with
// the layout. The size is adjusted first, as the panel is not placed by its own content.
void TabSpieler::placePanel()
{
    // Over the grid's top left corner, in front of it.
    QWidget *grid = ui->DBSpielerGrid;
    ui->pnlAuswahl->adjustSize();
    ui->pnlAuswahl->move(grid->mapTo(this, QPoint(8, 8)));
}

// Loading first drops choices left from an earlier opening that was closed without saving.
void TabSpieler::btnSpielerAuswahlClick()
{
    loadPanel();
    placePanel();
    ui->pnlAuswahl->raise();
    ui->pnlAuswahl->show();
}

// The recalculation runs first, on the players still shown. Then the selection goes into m_club,
// where Spielerauswahl() reads it, and into the database. If writing to the database fails, the
// new selection still applies in memory.
void TabSpieler::btnAuswahlSpeichernClick()
{
    SuspendGridRedraw(ui->DBSpielerGrid, true);
    RecalcAgeClasses();
    const players::Selection s = panelSelection();
    players::storeSelectionIn(m_club, s);
    report(players::storeSelection(m_dm.db(), s));
    Spielerauswahl();
    ui->pnlAuswahl->hide();
    SuspendGridRedraw(ui->DBSpielerGrid, false);
}

void TabSpieler::btnAuswahlSchliessenClick()
{
    Spielerauswahl();
    ui->pnlAuswahl->hide();
}

// ---------------------------------------------------------------- the current player

int TabSpieler::currentRow() const { return m_mode == Mode::Insert ? -1 : m_shownRow; }

// Finds a player by LfdNr and shows them. If the shown selection lacks the player, the age class
// is widened to the first entry and the search repeated. The other limits stay, so a player hidden
// by gender or activity gives false, with the widened selection left in place.
bool TabSpieler::showPlayer(qint64 playerId)
{
    const auto rowOfPlayer = [this, playerId] {
        const int column = m_model->fieldIndex(QStringLiteral("LfdNr"));
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (m_model->index(row, column).data().toLongLong() == playerId)
                return row;
        return -1;
    };
    int row = rowOfPlayer();
    if (row < 0 && ui->cmbAltersklasse3->currentIndex() != 0) {
        ui->cmbAltersklasse3->setCurrentIndex(0);
        Spielerauswahl();
        row = rowOfPlayer();
    }
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

// Makes a row current in the grid and loads it into the form. Rows outside the model are ignored.
void TabSpieler::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_proxy->index(row, 1);
    ui->DBSpielerGrid->setCurrentIndex(index);
    ui->DBSpielerGrid->scrollTo(index);
    // The grid sends no signal if the row was already current, for example when m_shownRow was
    // reset but the grid's index was not. The form is then loaded by this direct call.
    if (m_shownRow != row)
        currentRowChanged(row);
}

// Each change of player passes through here, from the mouse, the search or the code. It settles
// the record being left before the next one is shown. Calls made while m_loading is set are the
// page's own and are ignored.
void TabSpieler::currentRowChanged(int row)
{
    if (m_loading)
        return;
    if (row == m_shownRow && m_mode == Mode::Browse)
        return;
    // A new player that cannot be stored is kept, or thrown away only when the user says so.
    if (newPlayerIsIncomplete() && !mayLeave()) {
        m_loading = true;
        ui->DBSpielerGrid->selectionModel()->clearSelection();
        m_loading = false;
        return;
    }
    // Moving to another player posts the pending edit, as leaving a record does.
    if (m_mode != Mode::Browse) {
        // The target is remembered by its row id, because posting can move rows. If the edited
        // player is renamed and sorts from behind the target to before it, target row 7 becomes
        // row 8.
        const qint64 target = m_model->rowId(row);
        const Status s = post();
        report(s);
        row = m_model->rowOf(target);
        if (row >= 0) {
            // Moving the grid would call this method again, so the flag stops that inner call.
            m_loading = true;
            ui->DBSpielerGrid->setCurrentIndex(m_proxy->index(row, 1));
            m_loading = false;
        }
    }
    showRow(row);
}

// Empties the form without counting as user input. m_pendingAgeClass becomes a null string, which
// means that no new age class waits to be stored.
void TabSpieler::clearEdits()
{
    m_loading = true;
    for (const TextField &t : kTextFields)
        (ui.get()->*(t.edit))->clear();
    for (const CheckField &c : kCheckFields)
        (ui.get()->*(c.box))->setChecked(false);
    for (const DateField &d : kDateFields)
        (ui.get()->*(d.picker))->clear();
    ui->cmbSpBerEnde->setCurrentIndex(0);
    ui->AnzSpiele->setText(QStringLiteral("0"));
    m_pendingAgeClass.clear();
    m_loading = false;
    // Called directly, because textChanged stays silent when the edit was already empty.
    EditPassnummerChange();
    updateEditable();
}

// Entries make sense for a shown player or a new one. Otherwise the fields are locked, so nothing
// can be typed that post() could not assign to a record.
void TabSpieler::updateEditable()
{
    const bool editable = m_mode == Mode::Insert || m_shownRow >= 0;
    for (const TextField &t : kTextFields)
        (ui.get()->*(t.edit))->setEnabled(editable);
    for (const CheckField &c : kCheckFields)
        (ui.get()->*(c.box))->setEnabled(editable);
    for (const DateField &d : kDateFields)
        (ui.get()->*(d.picker))->setEnabled(editable);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->AnzSpiele, ui->cmbSpBerEnde, ui->rbAktiv, ui->rbPassiv,
                                                       ui->DBAdvEditBtn1})
        w->setEnabled(editable);
}

// Tells whether the user has entered anything for a new player. The dots of the date mask are
// removed, since they are there even in an empty date. Check boxes and AnzSpiele are left out
// because they start with preset values.
bool TabSpieler::newPlayerIsBlank() const
{
    QVariantList typed;
    for (const TextField &t : kTextFields)
        typed << (ui.get()->*(t.edit))->text();
    for (const DateField &d : kDateFields)
        typed << (ui.get()->*(d.picker))->lineEdit()->text().remove(QLatin1Char('.'));
    typed << ui->cmbSpBerEnde->currentText();
    return people::isBlank(typed);
}

// True for a new player who has some entries but lacks the pass number or the name. With just a
// first name typed it is true; with nothing typed it is false, and post() drops the record
// silently.
bool TabSpieler::newPlayerIsIncomplete() const
{
    return m_mode == Mode::Insert && !newPlayerIsBlank()
           && (ui->EditPassnummer->text().trimmed().isEmpty() || ui->Name->text().trimmed().isEmpty());
}

void TabSpieler::focusMissingKey()
{
    if (ui->EditPassnummer->text().trimmed().isEmpty())
        ui->EditPassnummer->setFocus();
    else
        ui->Name->setFocus();
}

// Loads a row into the form and enters Browse mode without posting, so callers must have stored or
// dropped the previous record. A row outside the model gives an empty, locked form.
void TabSpieler::showRow(int row)
{
    m_mode = Mode::Browse;
    m_shownRow = row;
    if (row < 0 || row >= m_model->rowCount()) {
        m_shownRow = -1;
        clearEdits();
        return;
    }
    m_loading = true;
    for (const TextField &t : kTextFields)
        (ui.get()->*(t.edit))->setText(m_model->value(row, f(t.field)).toString());
    for (const CheckField &c : kCheckFields)
        (ui.get()->*(c.box))->setChecked(m_model->value(row, f(c.field)).toInt() != 0);
    for (const DateField &d : kDateFields)
        (ui.get()->*(d.picker))->setDate(players::dateOf(m_model->value(row, f(d.field))));
    // findText() gives -1 for a year that is not in the list, which max() turns into 0, the first
    // entry.
    const int year = ui->cmbSpBerEnde->findText(m_model->value(row, QStringLiteral("SpBerEndeJahr")).toString().trimmed());
    ui->cmbSpBerEnde->setCurrentIndex(std::max(0, year));
    ui->AnzSpiele->setText(QString::number(m_model->value(row, QStringLiteral("AnzSpiele")).toInt()));
    // After scrolling: the active choice follows the record.
    const bool active = m_model->value(row, QStringLiteral("Aktiv")).toInt() != 0;
    (active ? ui->rbAktiv : ui->rbPassiv)->setChecked(true);
    m_pendingAgeClass.clear();
    m_loading = false;
    EditPassnummerChange();
    updateEditable();
}

void TabSpieler::edited()
{
    if (m_loading)
        return;
    // A new player stays in Insert, and without a shown player there is nothing to edit.
    if (m_mode == Mode::Browse && m_shownRow >= 0)
        m_mode = Mode::Edit;
}

// Collects the form by column name for post(). Verein and Aktiv are missing here: post() adds them
// for a new player. An empty year becomes NULL, and an empty number of games becomes 0.
QHash<QString, QVariant> TabSpieler::editValues() const
{
    QHash<QString, QVariant> v;
    for (const TextField &t : kTextFields)
        v.insert(f(t.field), (ui.get()->*(t.edit))->text());
    for (const CheckField &c : kCheckFields)
        v.insert(f(c.field), (ui.get()->*(c.box))->isChecked() ? 1 : 0);
    for (const DateField &d : kDateFields)
        v.insert(f(d.field), dateValue((ui.get()->*(d.picker))->date()));
    const QString year = ui->cmbSpBerEnde->currentText();
    v.insert(QStringLiteral("SpBerEndeJahr"), year.isEmpty() ? QVariant() : QVariant(year));
    v.insert(QStringLiteral("AnzSpiele"), ui->AnzSpiele->text().toInt());
    // Present just when the birth date was left during this edit; otherwise the stored age class
    // is not touched.
    if (!m_pendingAgeClass.isNull())
        v.insert(QStringLiteral("Altersklasse"), m_pendingAgeClass);
    return v;
}

// Stores what the form holds, depending on the mode: nothing in Browse, a new row in Insert, the
// changed fields in Edit. On success the page is back in Browse. A new player that cannot be
// stored stays in the form.
Status TabSpieler::post()
{
    if (m_mode == Mode::Browse)
        return Status::success();
    // A new player nobody filled in is not stored (as "Neu" pressed twice).
    if (m_mode == Mode::Insert && newPlayerIsBlank()) {
        cancelInsert();
        return Status::success();
    }
    if (newPlayerIsIncomplete()) {
        focusMissingKey();
        return Status::failure(QStringLiteral("Der neue Spieler wurde nicht gespeichert: Passnummer und Name müssen "
                                              "eingetragen sein."));
    }
    const QHash<QString, QVariant> values = editValues();
    if (m_mode == Mode::Insert) {
        // A QHash has no fixed order, so the values are gathered by the same key list to keep both
        // lists in step.
        QStringList fields = values.keys();
        QVariantList list;
        for (const QString &k : fields)
            list << values.value(k);
        fields << QStringLiteral("Verein") << QStringLiteral("Aktiv");
        list << m_club.number << (ui->rbAktiv->isChecked() ? 1 : 0);
        // Set before the insert, so that a change of row during insertRecord() finds Browse and
        // does not post the same player again. If the insert fails, Insert is restored and the
        // user can correct the entries.
        m_mode = Mode::Browse;
        auto row = m_model->insertRecord(fields, list);
        if (!row) {
            m_mode = Mode::Insert;
            return row.status();
        }
        ui->lblAnzahl->setText(players::countText(m_model->rowCount()));
        // A negative row means the stored player has no row in the grid, so there is none to show.
        if (row.value() >= 0)
            selectRow(row.value());
        else
            showRow(-1);
        return Status::success();
    }
    const int row = m_shownRow;
    m_mode = Mode::Browse;
    if (row < 0)
        return Status::success();
    // A changed name or birth date can move the row in the sort order, so the player is found
    // again by id after posting.
    const qint64 id = m_model->rowId(row);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int column = m_model->fieldIndex(it.key());
        const QVariant old = m_model->value(row, column);
        // Unchanged values stay out of the statement ("" and NULL count as equal).
        if (old.toString() == it.value().toString() && old.isNull() == it.value().isNull())
            continue;
        // Catches NULL against an empty text, which the test above treats as different because of
        // isNull().
        if (old.toString().isEmpty() && it.value().toString().isEmpty())
            continue;
        m_model->setData(m_model->index(row, column), it.value());
    }
    // Text typed and then changed back leaves no difference. Aktiv is set in that case, so the row
    // still has a field to post.
    if (!m_model->isDirty(row))
        m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("Aktiv"))),
                         ui->rbAktiv->isChecked() ? 1 : 0);
    const Status s = m_model->postRow(row);
    if (!s) {
        // Takes the new values out of the model again, so the grid does not show data that was not
        // stored.
        m_model->revertRow(row);
        return s;
    }
    // Negative if the player no longer has a row in the grid after the change; the form is then
    // emptied.
    m_shownRow = m_model->rowOf(id);
    if (m_shownRow >= 0) {
        m_loading = true;
        ui->DBSpielerGrid->setCurrentIndex(m_proxy->index(m_shownRow, 1));
        m_loading = false;
        showRow(m_shownRow);
    } else {
        showRow(-1);
    }
    ui->lblAnzahl->setText(players::countText(m_model->rowCount()));
    return Status::success();
}

// Asks before an incomplete new player is lost; in all other cases it agrees at once. After "Yes"
// the entries are gone and the page is in Browse, so a following post() has nothing to do. After
// "No" the cursor stands in the field still to be filled.
bool TabSpieler::mayLeave()
{
    if (!newPlayerIsIncomplete())
        return true;
    const Question q{QStringLiteral("Spieler speichern"),
                     QStringLiteral("Der neue Spieler hat noch keine Passnummer oder keinen Namen und kann so nicht "
                                    "gespeichert werden.\n\nSollen die Eingaben verworfen werden ?"),
                     Yes | No, No, Icon::Question};
    if (Messages::ask(q) == Yes) {
        cancelInsert();
        return true;
    }
    focusMissingKey();
    return false;
}

Status TabSpieler::leave()
{
    // Reached without the question only while the program starts or ends.
    if (newPlayerIsIncomplete()) {
        cancelInsert();
        return Status::success();
    }
    return post();
}

// Nothing has to be undone in the model, because a new player lives in the form alone until
// insertRecord().
void TabSpieler::cancelInsert()
{
    m_mode = Mode::Browse;
    m_shownRow = -1;
    clearEdits();
}

void TabSpieler::btnNeuClick()
{
    // A new player that cannot be stored stays on the page instead of being cleared.
    if (const Status s = post(); !s) {
        report(s);
        return;
    }
    // Mode and row are set before clearEdits(), because updateEditable() inside it leaves the
    // fields open just for Insert or a shown row.
    m_mode = Mode::Insert;
    m_shownRow = -1;
    ui->DBSpielerGrid->selectionModel()->clearSelection();
    clearEdits();
    // Usual starting values for a new player. They do not count as input, so pressing the button
    // and moving on stores nothing.
    m_loading = true;
    ui->Geschlecht->setChecked(true);
    ui->rbAktiv->setChecked(true);
    ui->SpBerHalle->setChecked(true);
    ui->SpBerFeld->setChecked(true);
    ui->Korbhueter->setChecked(false);
    m_loading = false;
    updateEditable();
    ui->EditPassnummer->setFocus();
}

void TabSpieler::btnLoeschenClick()
{
    // Gives -1 during Insert, so an unfinished new player cannot be deleted here.
    const int row = currentRow();
    if (row < 0)
        return;
    if (Messages::ask(rules::deleteQuestion(rules::RegisterKind::Player)) != Yes)
        return;
    // Drops a pending edit of the player to be deleted; otherwise the selection below would try to
    // post it.
    m_mode = Mode::Browse;
    report(m_model->deleteRow(row));
    ui->lblAnzahl->setText(players::countText(m_model->rowCount()));
    // Forces selectRow() to load the form even if the row number stays the same. Deleting row 2
    // shows the player who moved up to 2; deleting the last of five rows, row 4, shows min(4, 3) =
    // 3.
    m_shownRow = -1;
    if (m_model->rowCount() > 0)
        selectRow(std::min(row, m_model->rowCount() - 1));
    else
        clearEdits();
}

void TabSpieler::btnDatenExportierenClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The export reads the database, so the edits on screen have to be stored first.
    if (const Status pending = post(); !pending) {
        report(pending);
        return;
    }
    // The row is asked for again, because posting may have moved the player.
    const auto out = privacy::exportPlayerData(m_dm.db(), m_dm.folders(), m_model->rowId(currentRow()));
    if (!out) {
        Messages::error(privacy::kExportCaption, out.error());
        return;
    }
    Messages::show(out.value().notice);
}

void TabSpieler::btnAnonymisierenClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (const Status pending = post(); !pending) {
        report(pending);
        return;
    }
    // Taken after post(), when the row number is current again. The id is used from here on, since
    // it still finds the player after the new selection.
    const qint64 id = m_model->rowId(currentRow());
    const auto question = privacy::anonymiseQuestion(m_dm.db(), id);
    if (!question) {
        Messages::error(privacy::kAnonymiseCaption, question.error());
        return;
    }
    if (Messages::ask(question.value()) != Yes)
        return;
    // Changes the database past the model, so the grid holds old values until the players are
    // selected again below.
    const auto done = privacy::anonymisePlayer(m_dm.db(), id);
    if (!done) {
        Messages::error(privacy::kAnonymiseCaption, done.error());
        return;
    }
    // The grid shows the stored row again.
    m_shownRow = -1;
    Spielerauswahl();
    if (const int again = m_model->rowOf(id); again >= 0)
        selectRow(again);
    Messages::show(done.value());
}

void TabSpieler::EditPassnummerChange()
{
    QPalette p = ui->EditPassnummer->palette();
    // The text is fixed to black so that it stays readable on the coloured background whatever the
    // theme.
    p.setColor(QPalette::Base, players::passNumberBackground(ui->EditPassnummer->text()));
    p.setColor(QPalette::Text, Qt::black);
    ui->EditPassnummer->setPalette(p);
}

// Checks, when the field is left, whether a new player's pass number is already taken. If so, the
// user is told who has it, the new entry is dropped and the existing player is shown. Stored
// players are not checked here.
void TabSpieler::EditPassnummerExit()
{
    if (m_mode != Mode::Insert || m_checkingPass)
        return;
    const QString number = ui->EditPassnummer->text().trimmed();
    if (number.isEmpty())
        return;
    // The message box takes the focus, which can emit editingFinished again while this check is
    // still running. The flag keeps a second message from opening.
    m_checkingPass = true;
    QSqlQuery q(m_dm.db());
    // Upper and lower case count as equal, so "ab12" finds "AB12". If several players match, the
    // one with the lowest rowid is reported.
    q.prepare(QStringLiteral("SELECT rowid, Name, Vorname FROM Spieler WHERE Passnummer = ? COLLATE NOCASE "
                             "ORDER BY rowid LIMIT 1"));
    q.addBindValue(number);
    if (!q.exec()) {
        report(sql::failure(q));
    } else if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString name = q.value(1).toString(), first = q.value(2).toString();
        Messages::error(players::duplicatePassCaption(), players::duplicatePassText(number, name, first));
        cancelInsert();
        int row = m_model->rowOf(id);
        // The owner of the number may be outside the shown selection. In name order the grid then
        // goes to the nearest name instead.
        if (row < 0 && m_model->indexName() == QStringLiteral("IdxNameVorname"))
            row = m_model->nearestRow(name);
        if (row >= 0)
            selectRow(row);
    }
    m_checkingPass = false;
}

// Works out the age class for the typed birth date with the chosen season. It waits in
// m_pendingAgeClass until post() stores it. In Browse mode nothing is computed, so tabbing through
// the field changes nothing.
void TabSpieler::edGebDatExit()
{
    if (!CheckDateEdit(ui->edGebDat->lineEdit()))
        return;
    if (m_mode == Mode::Browse)
        return;
    m_pendingAgeClass = AgeClass(m_indoor, ui->edGebDat->lineEdit()->text(), m_referenceYear);
}

void TabSpieler::edSpielBerPflichtExit() { CheckDateEdit(ui->edSpielBerPflicht->lineEdit()); }

// Outside Insert and Edit a click on active or passive is stored at once, without the save button.
// If the player then has no row in the grid, the form is emptied; otherwise the same player is
// selected again.
void TabSpieler::chkAktiv1Click()
{
    if (m_mode != Mode::Browse || m_shownRow < 0)
        return; // taken over when the record is posted
    const int row = m_shownRow;
    const qint64 id = m_model->rowId(row);
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("Aktiv"))), ui->rbAktiv->isChecked() ? 1 : 0);
    const Status s = m_model->postRow(row);
    if (!s)
        m_model->revertRow(row);
    report(s);
    const int now = m_model->rowOf(id);
    ui->lblAnzahl->setText(players::countText(m_model->rowCount()));
    if (now >= 0)
        selectRow(now);
    else
        showRow(-1);
}

void TabSpieler::chkSpielerSortClick()
{
    // Posted before the id is read, since posting can change m_shownRow. After the new order is
    // read, the same player is looked up by id.
    report(post());
    const bool byName = ui->rbSortName->isChecked();
    const qint64 id = m_model->rowId(m_shownRow);
    m_model->setTable(QStringLiteral("Spieler"), byName ? QStringLiteral("IdxNameVorname") : QStringLiteral("IdxGebDat"));
    report(m_model->select());
    // The search looks for names, so it is switched off while the list is ordered by birth date.
    ui->edSpielerSuchen->setEnabled(byName);
    const int row = m_model->rowOf(id);
    if (row >= 0)
        selectRow(row);
}

bool TabSpieler::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the search edit empties it.
    if (watched == ui->edSpielerSuchen && event->type() == QEvent::FocusIn)
        ui->edSpielerSuchen->clear();
    // The focus event is passed on, so the edit still gets the focus. clear() does not emit
    // textEdited and therefore starts no search.
    return FramePage::eventFilter(watched, event);
}

void TabSpieler::edSpielerSuchenKeyUp()
{
    if (m_model->indexName() != QStringLiteral("IdxNameVorname"))
        return;
    // Each typed character moves the grid to the nearest name. This is a normal change of player,
    // so a pending edit is posted on the way.
    const int row = m_model->nearestRow(ui->edSpielerSuchen->text());
    if (row >= 0)
        selectRow(row);
}

void TabSpieler::DBAdvEditBtn1ClickBtn()
{
    // Uses the address in the form, stored or not. A blank one does nothing.
    const QString address = ui->EMail->text().trimmed();
    if (!address.isEmpty())
        Messages::openUrl(QUrl(QStringLiteral("mailto:") + address));
}

} // namespace vm
