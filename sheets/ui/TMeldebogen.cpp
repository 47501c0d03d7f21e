/*
 * Runs the editor for a team's sheet, from the form fields and the address panel to saving,
 * printing and uploading. LoadSheetFile fills the screen from a stored file and sheet() gathers it
 * back; WriteSheetFile puts that into a temp file, which copyTempTo brings to its target, so a
 * write must come before a copy. m_gespeichert says whether the screen counts as stored: edits
 * clear it, so code that fills fields sets it afterwards. m_halle selects the register lines,
 * seasons and calendar month, and m_source says which rows the address panel offers.
 */
#include "sheets/ui/TMeldebogen.h"

#include "ui_TMeldebogen.h"

#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/ChildWindow.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/FileTextHint.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/ServerUi.h"
#include "platform/FileWrite.h"
#include "platform/Messages.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetServer.h"
#include "sheets/ui/TMannschaftsmeldung.h"
#include "sheets/ui/TMeldVonServer.h"
#include "platform/ui/BusyCursor.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"
#include "platform/ui/WindowFit.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QUrl>

namespace vm {

using namespace sheets;

namespace {

// A private format, so that text or files dragged in from elsewhere are not taken for a row of the
// panel.
const QString kPanelMime = QStringLiteral("application/x-velmora-address-row");
const QString kFileCaption = QStringLiteral("Mannschafts-Meldebogen");

// The address panel's list: one shown column; a drag carries the row number.
class PanelModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return {kPanelMime}; }
    // The row number travels as decimal text, row 12 as "12", and indexes m_panelRows at the drop.
    // The caller takes ownership of the returned object; with no index there is nothing to drag.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        data->setData(kPanelMime, QByteArray::number(indexes.first().row()));
        return data;
    }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
};

// Reads the row back from a drag. Foreign data and text that is no number both give -1, which
// eventFilter and dropAddress refuse.
int draggedRow(const QMimeData *data)
{
    if (!data || !data->hasFormat(kPanelMime))
        return -1;
    bool ok = false;
    const int row = data->data(kPanelMime).toInt(&ok);
    return ok ? row : -1;
}

} // namespace

// Sets up the widgets, then the connections, then the data. A sheet file passed in is not read
// here but at the first showEvent; without one the form starts as an empty sheet filled from the
// club's data.
TMeldebogen::TMeldebogen(TDM &dm, const ClubIdentity &club, const QString &currentSheetFile, QWidget *parent,
                         const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TMeldebogen>()), m_dm(dm), m_club(club), m_today(today),
      m_currentSheetFile(currentSheetFile)
{
    ui->setupUi(this);
    setWindowTitle(editorCaption(QString()));
    // The sheet looks like the printed form in every skin.
    MarkPaper(ui->Blatt);
    ui->Kalender->setFirstDayOfWeek(Qt::Monday);
    ui->Kalender->setLocale(QLocale(QLocale::German, QLocale::Germany));
    ui->lblSpielerdaten->setTextFormat(Qt::RichText);
    // Never so narrow that a button's caption is cut.
    setMinimumWidth(std::max(minimumWidth(), layout()->contentsMargins().left() + layout()->contentsMargins().right()
                                                 + ui->pnlKopf->sizeHint().width()));
    fitToScreen(this, size());

    // Every sheet field shares one change handler; place and date and the
    // referee telephones do not take part.
    for (QLineEdit *e : {ui->edVereinsanschrift, ui->edTelefon, ui->edAbteilungsleiter, ui->edTelefonPrivat,
                         ui->edAbteilungMail, ui->edTelefonGesch, ui->edSpielfuehrer, ui->edSpFhrTelefon,
                         ui->edBetreuer, ui->edBetreuerTelefon, ui->edTermine, ui->edTermineTelefon, ui->edPlatz,
                         ui->edPlatzTelefon, ui->edTerminZusatz, ui->edTrikot1, ui->edTrikot2, ui->edSchiri1,
                         ui->edSchiri2, ui->edSchiri3})
        connect(e, &QLineEdit::textChanged, this, &TMeldebogen::changed);
    // Every edit of the form goes into the file; inner edits of lists and the calendar do not.
    for (QLineEdit *e : ui->Blatt->findChildren<QLineEdit *>())
        if (e->objectName().startsWith(QLatin1String("ed")))
            watchFileText(e);
    for (QComboBox *c : {ui->cmbSpielart, ui->cmbSpielklasse, ui->cmbAltersklasse, ui->cmbMannschaft})
        connect(c, &QComboBox::currentTextChanged, this, &TMeldebogen::changed);
    connect(ui->chkKAMO, &QCheckBox::toggled, this, &TMeldebogen::changed);
    connect(ui->chkDTB, &QCheckBox::toggled, this, &TMeldebogen::changed);
    connect(ui->cmbSpieljahr, &QComboBox::currentTextChanged, this, &TMeldebogen::seasonTextChanged);

    connect(ui->btnNeu, &QPushButton::clicked, this, &TMeldebogen::btnNeuClick);
    connect(ui->btnLaden, &QPushButton::clicked, this, &TMeldebogen::btnLadenClick);
    connect(ui->btnSpeichern, &QPushButton::clicked, this, &TMeldebogen::btnSpeichernClick);
    connect(ui->btnMannschaftsmeldung, &QPushButton::clicked, this, &TMeldebogen::btnMannschaftsmeldungClick);
    connect(ui->btnMenueAdressen, &QPushButton::clicked, this, &TMeldebogen::btnMenueAdressenClick);
    connect(ui->btnTerminLoeschen, &QPushButton::clicked, this, &TMeldebogen::btnTerminLoeschenClick);
    connect(ui->btnKalender, &QPushButton::clicked, this, &TMeldebogen::btnKalenderClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TMeldebogen::btnHilfeClick);
    connect(ui->btnMeldAufServer, &QPushButton::clicked, this, &TMeldebogen::btnMeldAufServerClick);
    connect(ui->btnMeldebogenZeigen, &QPushButton::clicked, this, &TMeldebogen::btnMeldebogenZeigenClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->chkPlatzHalle, &QRadioButton::clicked, this, &TMeldebogen::chkPlatzClick);
    connect(ui->chkPlatzFeld, &QRadioButton::clicked, this, &TMeldebogen::chkPlatzClick);
    connect(ui->Kalender, &QCalendarWidget::clicked, this, &TMeldebogen::KalenderClick);
    // activated comes from a choice by the user, not from setCurrentIndex. KalenderClick can
    // therefore return the list to entry 0 without hiding the calendar, and several dates can be
    // clicked one after another.
    connect(ui->cmbTermine, QOverload<int>::of(&QComboBox::activated), this, &TMeldebogen::cmbTermineClick);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ppDruck"));
    const std::pair<QString, SheetPrintMode> entries[] = {
        {QStringLiteral("Meldebogen mit Spielermeldung"), SheetPrintMode::SheetWithPlayers},
        {QStringLiteral("Meldebogen"), SheetPrintMode::SheetOnly},
        {QStringLiteral("Spielermeldung"), SheetPrintMode::PlayersOnly},
        {QStringLiteral("Leerformular"), SheetPrintMode::BlankForm}};
    int n = 0;
    for (const auto &[entry, mode] : entries) {
        QAction *action = menu->addAction(entry);
        action->setObjectName(QStringLiteral("mnuDruck%1").arg(++n));
        // A structured binding cannot be captured directly in C++17, hence the copy mode = mode.
        // The action names count from mnuDruck1 to mnuDruck4.
        connect(action, &QAction::triggered, this, [this, mode = mode] { PrintSheet(mode); });
    }
    connect(ui->btnDruck, &QPushButton::clicked, this, [menu] { menu->popup(QCursor::pos()); });

    // Address panel: three exclusive sources, a list to drag from.
    auto *sources = new QButtonGroup(this);
    sources->setExclusive(true);
    sources->addButton(ui->btnAdressen);
    sources->addButton(ui->btnSpieler);
    sources->addButton(ui->btnSchiri);
    connect(ui->btnAdressen, &QPushButton::clicked, this, [this] { showPanelSource(PanelSource::Addresses); });
    connect(ui->btnSpieler, &QPushButton::clicked, this, [this] { showPanelSource(PanelSource::Players); });
    connect(ui->btnSchiri, &QPushButton::clicked, this, [this] { showPanelSource(PanelSource::Referees); });
    connect(ui->btnStammdatenEinklappen, &QToolButton::clicked, this, &TMeldebogen::toggleCollapsed);
    m_panelModel = new PanelModel(this);
    ui->GD->setModel(m_panelModel);
    ui->GD->horizontalHeader()->setStretchLastSection(true);
    ui->GD->horizontalHeader()->hide();
    ui->GD->verticalHeader()->hide();
    ui->GD->verticalHeader()->setDefaultSectionSize(ui->GD->fontMetrics().height() + 6);
    ui->pnlStammdaten->installEventFilter(this);
    ui->lblStammdaten->installEventFilter(this);
    ui->pnlStammdaten->resize(300, 380);
    // These are the six edits for which phoneOf knows a telephone field. An edit added here also
    // needs its pair there, or eventFilter passes its drags on.
    for (QLineEdit *e : {ui->edSpielfuehrer, ui->edBetreuer, ui->edTermine, ui->edSchiri1, ui->edSchiri2, ui->edSchiri3}) {
        e->setAcceptDrops(true);
        e->installEventFilter(this);
    }
    ui->cmbAltersklasse->installEventFilter(this);
    ui->pnlServer->hide();
    QLineEdit *refereeNames[] = {ui->edSchiri1, ui->edSchiri2, ui->edSchiri3};
    QLabel *refereeNumbers[] = {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3};
    for (int i = 0; i < 3; ++i) {
        // A number belongs to the referee that was dropped or loaded; what the
        // user types is looked up in the register again.
        connect(refereeNames[i], &QLineEdit::textEdited, refereeNumbers[i], &QLabel::clear);
        connect(refereeNames[i], &QLineEdit::editingFinished, this, [this] { resolveReferees(); });
    }

    // Creation: implausible dates of players become no value.
    reportError(cleanPlayerDates(m_dm.db()));

    // The editor is not shown yet while it checks: the panel stands on its own
    // over the calling window.
    ui->pnlServer->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    ui->pnlServer->adjustSize();
    const QRect over = parent ? parent->window()->frameGeometry() : screen()->availableGeometry();
    // Puts the panel's centre on the centre of the calling window. With a frame of 1001 x 801 at
    // (0,0) the centre is (500,400); a panel of 201 x 101 has its own at (100,50) and moves to
    // (400,350).
    ui->pnlServer->move(over.center() - ui->pnlServer->rect().center());
    // Tested once for the two buttons. An upload tests the connection again, as it may have been
    // lost since.
    const bool connected = CheckServerConnection(ui->pnlServer, ui->lblServer, ui->LED);
    ui->btnMeldAufServer->setEnabled(connected);
    ui->btnMeldebogenZeigen->setEnabled(connected);

    showPanelSource(PanelSource::Addresses);
    if (m_currentSheetFile.isEmpty())
        ClearSheet();
    // Set after the filling above. A new sheet counts as unsaved, while a passed file sets the
    // flag to true once it has loaded.
    m_gespeichert = false;
}

// The Ui class is complete only here, and unique_ptr needs that for deleting it.
TMeldebogen::~TMeldebogen() = default;

// The two parts are joined without adding a separator, so they must bring it themselves.
QString TMeldebogen::tempSheetFile() const { return m_dm.folders().temp + kTempSheetName; }

// A successful status shows nothing, so callers can pass any result straight in.
void TMeldebogen::reportError(const Status &s)
{
    if (!s)
        Messages::error(kFileCaption, s.error());
}

void TMeldebogen::changed()
{
    m_gespeichert = false;
}

// The calendar page follows the season. While the text gives no valid month, as when the list is
// being rebuilt, the calendar keeps its page.
void TMeldebogen::seasonTextChanged()
{
    m_gespeichert = false;
    const QDate month = calendarMonth(ui->cmbSpieljahr->currentText(), m_halle);
    if (month.isValid())
        ui->Kalender->setCurrentPage(month.year(), month.month());
}

void TMeldebogen::setCaption() { setWindowTitle(editorCaption(m_currentSheetFile)); }

void TMeldebogen::updateStatusLabel() { setColouredText(ui->lblSpielerdaten, playerStatusText(m_players)); }

// Both lists are read in stored order. The position in the age-class list is handed on as
// ageClassIndex, and the team registration looks it up in its own list of the same table, so the
// two orders must agree.
void TMeldebogen::fillLists()
{
    const QString lists[] = {QStringLiteral("SELECT KlBezeichnung FROM Spielklassen ORDER BY rowid"),
                                 QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY rowid")};
    QComboBox *combos[] = {ui->cmbSpielklasse, ui->cmbAltersklasse};
    for (int i = 0; i < 2; ++i) {
        QStringList items;
        QSqlQuery q(m_dm.db());
        // A query that fails leaves its list empty.
        if (q.exec(lists[i]))
            while (q.next())
                items << q.value(0).toString();
        combos[i]->clear();
        combos[i]->addItems(items);
        // addItems selects the first entry of an empty combo box, so the choice is taken back: the
        // user has to pick one.
        combos[i]->setCurrentIndex(-1);
    }
    ui->cmbSpielklasse->setEditText(QString());
}

// Depends on m_halle, so it must run again after a change between indoor and outdoor. When reading
// fails, the former register lines stay in use.
void TMeldebogen::fillRegister()
{
    auto lines = registerLines(m_dm.db(), m_club, m_halle);
    if (!lines) {
        reportError(lines.status());
        return;
    }
    m_register = lines.value();
}

// Resets the form to an empty sheet with the club's own data. The fields set here trigger changed,
// so a caller that wants the sheet to count as saved sets m_gespeichert after this call.
// m_currentSheetFile is left alone; only the name of the last save is forgotten.
void TMeldebogen::ClearSheet()
{
    ui->ScrollBox->verticalScrollBar()->setValue(0);
    m_players.clear();
    ui->Kalender->hide();
    m_sheetSaveName.clear();
    updateStatusLabel();

    // Must come before the fields below, which show the club telephone and the department head
    // from m_register.
    fillRegister();
    ui->edBezirk->setText(m_club.region);
    ui->edKreis->setText(m_club.district);
    ui->edVerein->setText(m_club.name);
    ui->edVereinsnummer->setText(m_club.number);
    ui->edVereinsanschrift->setText(clubAddressLine(m_club));
    ui->edTelefon->setText(m_register.clubPhone);
    ui->edTrikot1->clear();
    ui->edTrikot2->clear();
    ui->cmbSpielart->setCurrentIndex(0);
    fillLists();
    ui->edAbteilungsleiter->setText(m_register.departmentHead.line);
    ui->edTelefonPrivat->setText(m_register.headPrivatePhone);
    ui->edTelefonGesch->setText(m_register.headBusinessPhone);
    ui->edAbteilungMail->setText(m_register.headMail);
    for (QLineEdit *e : {ui->edSpielfuehrer, ui->edSpFhrTelefon, ui->edBetreuer, ui->edBetreuerTelefon, ui->edTermine,
                         ui->edTermineTelefon, ui->edPlatz, ui->edPlatzTelefon, ui->edTerminZusatz})
        e->clear();
    ui->cmbTermine->clear();
    // Entry 0 is reserved for the summary of the dates; the dates themselves start at entry 1.
    ui->cmbTermine->addItem(QString());
    ui->cmbTermine->setCurrentIndex(0);
    ui->btnTerminLoeschen->setEnabled(false);
    for (QLineEdit *e : {ui->edSchiri1, ui->edSchiri2, ui->edSchiri3, ui->edSchiriTel1, ui->edSchiriTel2, ui->edSchiriTel3})
        e->clear();
    for (QLabel *l : {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3})
        l->clear();
    ui->chkKAMO->setChecked(false);
    ui->chkDTB->setChecked(false);
    for (QCheckBox *c : {ui->chkVerteiler1, ui->chkVerteiler2, ui->chkVerteiler3, ui->chkVerteiler4})
        c->setChecked(false);
    ui->edDatum->setText(m_club.postcodeTown + QStringLiteral(", ") + longGermanDate(m_today));
    ui->cmbMannschaft->setCurrentIndex(-1);

    const bool indoor = startsIndoor(m_today);
    ui->chkPlatzHalle->setChecked(indoor);
    ui->chkPlatzFeld->setChecked(!indoor);
    // Comes last because it fills the venue only where the register has one: the fields were
    // emptied above, so nothing of the former sheet remains. It also sets m_halle to the season
    // chosen from today's date.
    chkPlatzClick();
}

// Brings everything that depends on indoor or outdoor up to date. m_halle is set first because the
// season list, the register lines and the calendar month are all worked out from it.
void TMeldebogen::chkPlatzClick()
{
    m_halle = ui->chkPlatzHalle->isChecked();
    const SeasonChoice seasons = seasonChoice(m_halle, m_today);
    ui->cmbSpieljahr->clear();
    ui->cmbSpieljahr->addItems(seasons.items);
    ui->cmbSpieljahr->setCurrentIndex(seasons.selected);

    fillRegister();
    // Without a venue in the register, the entered text stays.
    if (!m_register.venueLine.isEmpty())
        ui->edPlatz->setText(m_register.venueLine);
    if (!m_register.venuePhone.isEmpty())
        ui->edPlatzTelefon->setText(m_register.venuePhone);
    // Called directly so that the calendar also follows a change of m_halle that leaves the season
    // text the same.
    seasonTextChanged();
}

// Skips entry 0, the summary. A list of the summary, "01.09.2012" and "08.09.2012" gives the two
// dates, and a list with the summary alone gives none.
QStringList TMeldebogen::dates() const
{
    QStringList d;
    for (int i = 1; i < ui->cmbTermine->count(); ++i)
        d << ui->cmbTermine->itemText(i);
    return d;
}

// Requires entry 0 to exist, since setItemText does not add one; ClearSheet and LoadSheetFile both
// create it.
void TMeldebogen::rebuildSummary(const QString &separator)
{
    ui->cmbTermine->setItemText(0, dateSummary(dates(), separator));
}

// Dates are appended in the order of the clicks, not sorted. The summary is built after the new
// entry so that it includes it.
void TMeldebogen::KalenderClick(const QDate &date)
{
    ui->cmbTermine->addItem(date.toString(QStringLiteral("dd.MM.yyyy")));
    rebuildSummary(kSummaryAdded);
    ui->cmbTermine->setCurrentIndex(0);
    changed();
}

void TMeldebogen::cmbTermineClick(int index)
{
    ui->Kalender->hide();
    // The summary at entry 0 is not a date and cannot be deleted.
    ui->btnTerminLoeschen->setEnabled(index > 0);
}

void TMeldebogen::btnTerminLoeschenClick()
{
    // Covers both the summary (0) and no selection (-1). The index is read before the removal,
    // which moves the current entry.
    const int index = ui->cmbTermine->currentIndex();
    if (index <= 0)
        return;
    ui->cmbTermine->removeItem(index);
    rebuildSummary(kSummaryDeleted);
    ui->cmbTermine->setCurrentIndex(0);
    ui->btnTerminLoeschen->setEnabled(false);
    changed();
}

void TMeldebogen::btnKalenderClick() { ui->Kalender->setVisible(!ui->Kalender->isVisible()); }

void TMeldebogen::btnHilfeClick() { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kEditorHelpTopic))); }

void TMeldebogen::btnMenueAdressenClick()
{
    ui->pnlStammdaten->setVisible(!ui->pnlStammdaten->isVisible());
    if (ui->pnlStammdaten->isVisible())
        ui->pnlStammdaten->raise();
}

// Folds the panel down to its title or opens it again. Open, it has the 380 pixels set in the
// constructor; folded, it is the margins, the title and 8 more: with margins of 6 and a title of
// 20 that is 6 + 20 + 6 + 8 = 40.
void TMeldebogen::toggleCollapsed()
{
    const bool open = !ui->pnlStammdatenInhalt->isVisible();
    ui->pnlStammdatenInhalt->setVisible(open);
    ui->btnStammdatenEinklappen->setText(open ? QStringLiteral("▲") : QStringLiteral("▼"));
    const int height = open ? 380 : ui->pnlStammdaten->layout()->contentsMargins().top()
            + ui->lblStammdaten->sizeHint().height() + ui->pnlStammdaten->layout()->contentsMargins().bottom() + 8;
    ui->pnlStammdaten->resize(ui->pnlStammdaten->width(), height);
}

// Loads one of the three sources into the panel. It is called by the buttons and also by sheet(),
// which needs the referee rows, so the button states are set here and not left to the click.
void TMeldebogen::showPanelSource(PanelSource source)
{
    m_source = source;
    ui->btnAdressen->setChecked(source == PanelSource::Addresses);
    ui->btnSpieler->setChecked(source == PanelSource::Players);
    ui->btnSchiri->setChecked(source == PanelSource::Referees);
    auto rows = panelRows(m_dm.db(), source);
    if (!rows) {
        reportError(rows.status());
        return;
    }
    m_panelRows = rows.value();
    // The model gets one line per entry of m_panelRows, in the same order. The dragged row number
    // relies on this, so the list must not be sorted or filtered on its own.
    m_panelModel->clear();
    for (const QStringList &r : std::as_const(m_panelRows))
        m_panelModel->appendRow(new QStandardItem(r.value(0)));
    if (!m_panelRows.isEmpty())
        ui->GD->selectRow(0);
}

// Pairs a drop target with its telephone field. A null result also tells eventFilter and
// dropAddress that the edit takes no addresses.
QLineEdit *TMeldebogen::phoneOf(QLineEdit *edit) const
{
    if (edit == ui->edSpielfuehrer)
        return ui->edSpFhrTelefon;
    if (edit == ui->edBetreuer)
        return ui->edBetreuerTelefon;
    if (edit == ui->edTermine)
        return ui->edTermineTelefon;
    if (edit == ui->edSchiri1)
        return ui->edSchiriTel1;
    if (edit == ui->edSchiri2)
        return ui->edSchiriTel2;
    if (edit == ui->edSchiri3)
        return ui->edSchiriTel3;
    return nullptr;
}

// Gives 0 to 2 for the referee edits, matching the arrays of numbers and telephones used
// elsewhere, and -1 for other edits.
int TMeldebogen::refereeIndex(QLineEdit *edit) const
{
    if (edit == ui->edSchiri1)
        return 0;
    if (edit == ui->edSchiri2)
        return 1;
    if (edit == ui->edSchiri3)
        return 2;
    return -1;
}

// Puts a panel row into an edit and its telephone field. All checks come before the first setText,
// so a refused drop changes nothing. Column 1 is the text, 2 the telephone and 3 the referee
// number: a referee row dropped on edSchiri2 has index 1 and sets lblSRNummer2.
bool TMeldebogen::dropAddress(QLineEdit *target, int row)
{
    QLineEdit *phone = phoneOf(target);
    const int referee = refereeIndex(target);
    if (!phone || row < 0 || row >= m_panelRows.size())
        return false;
    // Rows of the other sources are refused, because a referee's number is looked up among the
    // referee rows.
    if (referee >= 0 && m_source != PanelSource::Referees)
        return false;
    const QStringList &r = m_panelRows.at(row);
    target->setText(r.value(1));
    phone->setText(r.value(2));
    if (referee >= 0) {
        QLabel *numbers[] = {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3};
        numbers[referee]->setText(r.value(3));
    }
    return true;
}

// Gathers the sheet from the form, the register and m_players. It is not a pure read: when a
// referee has to be looked up, it switches the address panel to the referees and selects the
// matching row.
Sheet TMeldebogen::sheet()
{
    Sheet s;
    s.indoor = m_halle;
    s.season = ui->cmbSpieljahr->currentText();
    // Line 0 names the club of the register, not what the edits show.
    s.clubNumber = m_club.number;
    s.clubName = m_club.name;
    s.league = ui->cmbSpielklasse->currentText();
    s.ageClass = ui->cmbAltersklasse->currentText();
    s.team = ui->cmbMannschaft->currentText();
    s.programVersion = FileVersion(m_dm.folders().program + QStringLiteral("VelmoraKB"));
    s.grassPitches = m_register.grassPitches;
    s.hardPitches = m_register.hardPitches;
    s.region = ui->edBezirk->text();
    s.district = ui->edKreis->text();
    // The register supplies the whole address, then its line is replaced by what the form shows,
    // which the user may have edited. The department head is handled the same way.
    s.clubAddress = m_register.clubAddress;
    s.clubAddress.line = ui->edVereinsanschrift->text();
    s.departmentHead = m_register.departmentHead;
    s.departmentHead.line = ui->edAbteilungsleiter->text();
    s.sport = ui->cmbSpielart->currentText();
    s.captain = ui->edSpielfuehrer->text();
    s.captainPhone = ui->edSpFhrTelefon->text();
    s.official = ui->edBetreuer->text();
    s.officialPhone = ui->edBetreuerTelefon->text();
    s.fixtureAddress = ui->edTermine->text();
    s.fixturePhone = ui->edTermineTelefon->text();
    s.venueLine = ui->edPlatz->text();
    s.venueClubNumber = ui->edVereinsnummer->text();
    s.venueFields = m_register.venueFields;
    // Makes sure that index 4 exists before it is written below; a register row with three fields
    // gets two empty ones.
    while (s.venueFields.size() < 5)
        s.venueFields << QString();
    // Field 7 is read back as the venue telephone: it carries the sheet's one.
    s.venueFields[4] = ui->edPlatzTelefon->text();
    s.dateSummary = ui->cmbTermine->itemText(0);
    s.dates = dates();
    s.jerseyTeam = ui->edTrikot1->text();
    s.jerseyGoalkeeper = ui->edTrikot2->text();

    QLineEdit *names[] = {ui->edSchiri1, ui->edSchiri2, ui->edSchiri3};
    QLineEdit *phones[] = {ui->edSchiriTel1, ui->edSchiriTel2, ui->edSchiriTel3};
    QLabel *numbers[] = {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3};
    for (int i = 0; i < 3; ++i) {
        RefereeEntry &r = s.referees[std::size_t(i)];
        r.name = names[i]->text();
        r.number = numbers[i]->text();
        // A skipped referee keeps the typed name in the sheet but gets no details.
        if (!r.isStored())
            continue;
        // The register's referee with that number gives the stored fields.
        if (m_source != PanelSource::Referees)
            showPanelSource(PanelSource::Referees);
        for (int row = 0; row < m_panelRows.size(); ++row)
            if (m_panelRows.at(row).value(3) == r.number)
                ui->GD->selectRow(row);
        r.details = refereeDetails(m_panelRows, r.number);
        if (r.details.isEmpty()) {
            // No register referee carries the number: the sheet's own values.
            r.details = QStringList(14, QString());
            r.details[1] = r.number;
        }
        // Set after both cases, so the telephone on the form takes precedence over the one from
        // the register.
        r.details[0] = phones[i]->text();
    }
    s.memberUmbrella = ui->chkKAMO->isChecked();
    s.memberFederation = ui->chkDTB->isChecked();
    s.placeDate = ui->edDatum->text();
    s.remarks = ui->edTerminZusatz->text();
    s.players = m_players;
    return s;
}

// Stores the present screen in the temp file, not in the user's file, and leaves m_gespeichert
// alone. The summary is rebuilt before sheet() reads it, because deleting a date leaves it with
// another separator.
Status TMeldebogen::WriteSheetFile()
{
    // Stored and printed summaries use three blanks.
    rebuildSummary(kSummaryAdded);
    QDir().mkpath(m_dm.folders().temp);
    return saveSheetFile(tempSheetFile(), sheet());
}

// Copies whatever the last WriteSheetFile left, so that call has to succeed first. The temp folder
// is emptied on closing, before an upload and by the server dialog, so an older temp file cannot
// be counted on.
Status TMeldebogen::copyTempTo(const QString &target)
{
    if (target.isEmpty())
        return Status::failure(QStringLiteral("Der Mannschafts-Meldebogen hat noch keinen Dateinamen."));
    // Written whole, then renamed over an existing file.
    return copyFileWhole(tempSheetFile(), target);
}

// Gives a number to each referee who has a name but none yet, and returns the positions 0 to 2 of
// the names not found. An empty name loses its number, and a number already present is kept
// without a lookup. With a known first, an unknown second and an empty third referee the result is
// {1}.
QList<int> TMeldebogen::resolveReferees()
{
    QLineEdit *names[] = {ui->edSchiri1, ui->edSchiri2, ui->edSchiri3};
    QLineEdit *phones[] = {ui->edSchiriTel1, ui->edSchiriTel2, ui->edSchiriTel3};
    QLabel *numbers[] = {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3};
    QVector<QStringList> rows;
    bool read = false;
    QList<int> unknown;
    for (int i = 0; i < 3; ++i) {
        if (names[i]->text().trimmed().isEmpty()) {
            numbers[i]->clear();
            continue;
        }
        if (!numbers[i]->text().isEmpty())
            continue;
        // The register is read at the first name that needs it and then reused, so a failed read
        // is reported once and not for each referee.
        if (!read) {
            auto r = panelRows(m_dm.db(), PanelSource::Referees);
            reportError(r.status());
            if (r)
                rows = r.value();
            read = true;
        }
        const int row = refereeRowForName(rows, names[i]->text());
        if (row < 0) {
            unknown << i;
            continue;
        }
        numbers[i]->setText(rows.at(row).value(3));
        // A telephone the user entered is kept; the register fills an empty field only.
        if (phones[i]->text().isEmpty())
            phones[i]->setText(rows.at(row).value(2));
    }
    return unknown;
}

// Reads m_currentSheetFile into the form and returns false when there is no file or it is refused.
// On a refusal m_currentSheetFile still names that file, so callers have to restore or clear it.
bool TMeldebogen::LoadSheetFile()
{
    if (m_currentSheetFile.isEmpty())
        return false;
    // Checked whole before the screen changes, so a refused file leaves the sheet shown.
    auto read = loadSheetFile(m_currentSheetFile);
    if (!read) {
        Messages::error(kFileCaption, read.error());
        return false;
    }
    setCaption();
    // Empties the form and fills the lists first, as the combo boxes below can only select entries
    // that exist.
    ClearSheet();
    m_players.clear();
    const Sheet &s = read.value();
    ui->chkPlatzHalle->setChecked(s.indoor);
    ui->chkPlatzFeld->setChecked(!s.indoor);
    // Must run before the season and the venue are set: it rebuilds the season list and may write
    // the register's venue, both of which the file's values then replace.
    chkPlatzClick();
    // Shown even when it is not among the listed seasons.
    ui->cmbSpieljahr->setEditText(s.season);
    ui->edVereinsnummer->setText(s.clubNumber);
    ui->edVerein->setText(s.clubName);
    ui->edBezirk->setText(s.region);
    ui->edKreis->setText(s.district);

    // The match is exact and case-sensitive, and a value that is not listed gives -1, so no entry
    // is selected. The league is also set as text, which keeps one that is missing from the list.
    ui->cmbSpielart->setCurrentIndex(ui->cmbSpielart->findText(s.sport, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->cmbSpielklasse->setCurrentIndex(ui->cmbSpielklasse->findText(s.league, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->cmbSpielklasse->setEditText(s.league);
    ui->cmbAltersklasse->setCurrentIndex(ui->cmbAltersklasse->findText(s.ageClass, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->cmbMannschaft->setCurrentIndex(ui->cmbMannschaft->findText(s.team, Qt::MatchExactly | Qt::MatchCaseSensitive));

    ui->edSpielfuehrer->setText(s.captain);
    ui->edSpFhrTelefon->setText(s.captainPhone);
    ui->edBetreuer->setText(s.official);
    ui->edBetreuerTelefon->setText(s.officialPhone);
    ui->edTermine->setText(s.fixtureAddress);
    ui->edTermineTelefon->setText(s.fixturePhone);
    ui->edPlatz->setText(s.venueLine);
    ui->edPlatzTelefon->setText(s.venuePhone());

    ui->cmbTermine->clear();
    ui->cmbTermine->addItem(s.dateSummary);
    // Empty dates are dropped, so the entries after the summary are all real ones.
    for (const QString &d : s.dates)
        if (!d.isEmpty())
            ui->cmbTermine->addItem(d);
    ui->cmbTermine->setCurrentIndex(0);

    ui->edTrikot1->setText(s.jerseyTeam);
    ui->edTrikot2->setText(s.jerseyGoalkeeper);
    QLineEdit *names[] = {ui->edSchiri1, ui->edSchiri2, ui->edSchiri3};
    QLineEdit *phones[] = {ui->edSchiriTel1, ui->edSchiriTel2, ui->edSchiriTel3};
    QLabel *numbers[] = {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3};
    for (int i = 0; i < 3; ++i) {
        const RefereeEntry &r = s.referees[std::size_t(i)];
        names[i]->setText(r.name);
        phones[i]->setText(r.telephone());
        // Set together with the name. setText does not emit textEdited, so the handler that clears
        // the number stays quiet.
        numbers[i]->setText(r.number);
    }
    ui->chkKAMO->setChecked(s.memberUmbrella);
    ui->chkDTB->setChecked(s.memberFederation);
    ui->edDatum->setText(s.placeDate);
    ui->edTerminZusatz->setText(s.remarks);
    m_players = s.players;
    // Column 0 is not stored: the running number is given again.
    m_players.renumber();
    updateStatusLabel();
    // Comes at the end because filling the fields above has cleared the flag through changed and
    // seasonTextChanged.
    m_gespeichert = true;
    return true;
}

// Asks before the sheet on screen is replaced. True means the caller may go on: nothing was
// unsaved, the save succeeded or the user gave up the changes.
bool TMeldebogen::offerSave()
{
    if (m_gespeichert)
        return true;
    switch (Messages::ask(unsavedQuestion())) {
    case Yes:
        btnSpeichernClick();
        // A save that stopped or failed keeps the sheet on screen.
        return m_gespeichert;
    case No:
        return true;
    default:
        return false;
    }
}

// Saves in stages: check the entries, settle the referees, write the temp file, ask for the
// target, copy. Any stage can end the save early, and until the copy has succeeded m_gespeichert
// is not set. Callers therefore read that flag to learn the outcome.
void TMeldebogen::btnSpeichernClick()
{
    m_abbruch = false;
    if (const auto problem = checkBeforeSave(ui->cmbSpielklasse->currentText(), ui->cmbAltersklasse->currentText(),
                                             ui->cmbMannschaft->currentText())) {
        Messages::warning(kSaveCaption, problem->message);
        QWidget *focus[] = {ui->cmbSpielklasse, ui->cmbAltersklasse, ui->cmbMannschaft};
        // problem->field indexes this array, so its order of league, age class and team must match
        // the numbers checkBeforeSave gives.
        focus[problem->field]->setFocus();
        m_abbruch = true;
        return;
    }

    const Folders &folders = m_dm.folders();
    QString proposal = m_sheetSaveName;
    if (proposal.isEmpty())
        proposal = proposedSheetName(folders.importExport, m_club.name, QString(),
                                     [](const QString &p) { return QFileInfo::exists(p); });
    // A sheet that already has a file proposes that file, ahead of the last saved name and of a
    // newly formed one.
    if (!m_currentSheetFile.isEmpty())
        proposal = cleanedSheetPath(m_currentSheetFile);

    // Only a referee with a number is stored; a name alone counts as none.
    QLineEdit *refereeNames[] = {ui->edSchiri1, ui->edSchiri2, ui->edSchiri3};
    QLabel *refereeNumbers[] = {ui->lblSRNummer1, ui->lblSRNummer2, ui->lblSRNummer3};
    const QList<int> unknown = resolveReferees();
    if (!unknown.isEmpty()) {
        QVector<QPair<int, QString>> fields;
        for (int i : unknown)
            fields.append({i, refereeNames[i]->text()});
        // Any answer but Ok ends the save before a file is written, so the names can be corrected.
        if (Messages::ask(unstoredRefereesQuestion(fields)) != Ok)
            return;
    }
    // Built after resolveReferees, which may just have added numbers. A name without a number goes
    // in as an empty string, so the question below counts it as no referee.
    QStringList storedReferees;
    for (int i = 0; i < 3; ++i)
        storedReferees << (refereeNumbers[i]->text().isEmpty() ? QString() : refereeNames[i]->text());
    if (needsRefereeQuestion(storedReferees) && Messages::ask(noRefereeQuestion()) != Ok)
        return;

    // Written before the file dialog opens, so a sheet that cannot be written is reported without
    // asking for a name.
    if (Status s = WriteSheetFile(); !s) {
        Messages::error(kSavedCaption, s.error());
        return;
    }
    QString chosen = Messages::saveFile(kSavedCaption, proposal, kSheetFilter);
    if (chosen.isEmpty())
        return;
    // A name without an ending gets one: "Team" becomes "Team.vxb", while "Team.txt" stays as
    // entered.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".vxb");
    if (Status s = copyTempTo(chosen); !s) {
        // Nothing was stored: the sheet stays unsaved and closing still asks.
        Messages::error(kSavedCaption, s.error() + QStringLiteral("\n\nDer Mannschafts-Meldebogen wurde NICHT gespeichert !"));
        return;
    }
    // Kept for the second copy further down, which must go to the same file.
    m_sheetSaveName = chosen;
    m_gespeichert = true;
    // Letters the file cannot hold went in as their proposal; the message says which.
    auto savedText = [this] {
        const auto note = sheetTextNote(sheet());
        return note && !note->isEmpty() ? kSavedText + QStringLiteral("\n\n") + *note : kSavedText;
    };

    // The question appears only for a sheet without players. Any answer other than No goes on to
    // the registration below.
    if (m_players.hasPlayers() || Messages::ask(addPlayersQuestion()) == No) {
        Messages::info(kSavedCaption, savedText());
        m_currentSheetFile = chosen;
        setCaption();
        return;
    }
    m_currentSheetFile = chosen;
    setCaption();
    // The second store with the players: when it fails, the file lacks them.
    Status s = runTeamRegistration();
    // The registration has already written the temp file with the new team; it is copied only if
    // that worked.
    if (s)
        s = copyTempTo(m_sheetSaveName);
    if (!s) {
        m_gespeichert = false;
        Messages::error(kSavedCaption, s.error() + QStringLiteral("\n\nDie Spielermeldung wurde NICHT gespeichert !"));
    } else if (const QString text = savedText(); text != kSavedText) {
        Messages::info(kSavedCaption, text);
    }
}

// Builds the data for a print from the screen, not from the stored file. It goes through sheet(),
// so it too can switch the address panel to the referees.
SheetPrintJob TMeldebogen::printJob()
{
    SheetPrintJob job;
    job.sheet = sheet();
    // The club as the form shows it (a loaded sheet may name another).
    job.sheet.clubName = ui->edVerein->text();
    job.sheet.clubNumber = ui->edVereinsnummer->text();
    job.clubPhone = ui->edTelefon->text();
    job.headPrivatePhone = ui->edTelefonPrivat->text();
    job.headBusinessPhone = ui->edTelefonGesch->text();
    job.headMail = ui->edAbteilungMail->text();
    job.refereePhones = {ui->edSchiriTel1->text(), ui->edSchiriTel2->text(), ui->edSchiriTel3->text()};
    // The print shows the referees the file holds: a name without a number is not stored.
    for (std::size_t i = 0; i < 3; ++i)
        if (!job.sheet.referees[i].isStored()) {
            // Only the copy for the print is emptied; the name stays on the form. The telephone is
            // kept apart from the entry and has to be cleared along with it.
            job.sheet.referees[i] = RefereeEntry();
            job.refereePhones[i].clear();
        }
    job.distribution = {ui->chkVerteiler1->isChecked(), ui->chkVerteiler2->isChecked(),
                        ui->chkVerteiler3->isChecked(), ui->chkVerteiler4->isChecked()};
    return job;
}

// An unsaved sheet is offered for saving first, but the print goes on whatever the outcome, since
// it takes its data from the screen.
void TMeldebogen::PrintSheet(SheetPrintMode mode)
{
    // The blank form needs no sheet.
    if (mode != SheetPrintMode::BlankForm) {
        if (!m_gespeichert)
            btnSpeichernClick();
        // The save may not have run, or may have stopped before its own lookup, so typed referees
        // get their numbers here. Without a number they would be missing from the print.
        resolveReferees();
    }
    const SheetPrintFolders folders{m_dm.folders().reports, m_dm.folders().importExport};
    reportError(printSheet(printJob(), mode, folders, m_dm.tempDb()));
}

// Uploads the stored file, so the steps before make sure that there is one and that the sheet
// counts as saved. Each step that fails ends with a notice and without an upload.
void TMeldebogen::btnMeldAufServerClick()
{
    BusyCursor busy;
    DeleteFiles(m_dm.folders().temp, QStringLiteral("*.*"));
    // The date field is not connected to changed, so renewing it does not turn a saved sheet into
    // an unsaved one.
    ui->edDatum->setText(m_club.postcodeTown + QStringLiteral(", ") + longGermanDate(m_today));
    // Frees the cursor before the notice opens, so the user does not answer it under a busy
    // cursor.
    const auto stop = [&busy](const Notice &n) {
        busy.release();
        Messages::show(n);
    };

    // A saved sheet can still lack entries, for example when a loaded age class is not in the
    // list. An unsaved one is checked by btnSpeichernClick further down.
    if (m_gespeichert) {
        const QStringList missing = missingEntryMessages(ui->cmbSpielklasse->currentText(),
                                                         ui->cmbAltersklasse->currentText(),
                                                         ui->cmbMannschaft->currentText());
        if (!missing.isEmpty()) {
            busy.release();
            for (const QString &m : missing)
                Messages::warning(kSaveCaption, m);
            Messages::show(notStoredNotice());
            return;
        }
    }
    if (!serverConnected())
        return stop(noConnectionNotice());
    if (!m_gespeichert) {
        busy.release();
        if (Messages::ask(saveFirstQuestion()) == Yes)
            btnSpeichernClick();
        // Covers a refused question as well as a save that stopped or failed.
        if (!m_gespeichert || m_currentSheetFile.isEmpty())
            return Messages::show(notStoredNotice());
    }
    if (m_currentSheetFile.isEmpty())
        return stop(notStoredNotice());

    UploadRequest r;
    r.sheetFile = m_currentSheetFile;
    r.tempFolder = m_dm.folders().temp;
    r.clubNumberField = ui->edVereinsnummer->text();
    // Looked up by text because the league can be typed in: one that is not in the list gives -1.
    r.leagueIndex = ui->cmbSpielklasse->findText(ui->cmbSpielklasse->currentText());
    r.ageClassIndex = ui->cmbAltersklasse->currentIndex();
    r.teamIndex = ui->cmbMannschaft->currentIndex();
    r.indoor = m_halle;
    r.season = ui->cmbSpieljahr->currentText();
    r.clubName = ui->edVerein->text();
    r.league = ui->cmbSpielklasse->currentText();
    r.ageClass = ui->cmbAltersklasse->currentText();
    r.team = ui->cmbMannschaft->currentText();
    // One entry per team row, in the order of the rows.
    for (const PlayerRow &p : m_players.rows())
        r.passNumbers << p[PlayerRow::PassNumber];
    r.clubNumber = m_club.number;
    r.today = m_today;
    r.db = m_dm.db();
    // The first busy cursor may already have been released for the save question, so the transfer
    // gets its own.
    BusyCursor transfer;
    const Notice result = uploadSheet(r);
    transfer.release();
    busy.release();
    Messages::show(result);
}

void TMeldebogen::btnMeldebogenZeigenClick()
{
    // The editor is hidden while the server's sheets are shown.
    TMeldVonServer dialog(m_dm, m_club, this, m_today);
    openChild(this, dialog, Caller::Hidden);
}

// Lets the user edit the team, then writes the sheet with the new team to the temp file and
// returns the result of that write. The user's file is not touched; copying is left to the caller.
Status TMeldebogen::runTeamRegistration()
{
    {
        TeamSheetInfo info;
        info.indoor = m_halle;
        info.season = ui->cmbSpieljahr->currentText();
        info.league = ui->cmbSpielklasse->currentText();
        info.ageClass = ui->cmbAltersklasse->currentText();
        info.team = ui->cmbMannschaft->currentText();
        // The position in the list, -1 when none is chosen; the dialog adds one for its leading
        // entry "alle Spieler/-innen".
        info.ageClassIndex = ui->cmbAltersklasse->currentIndex();
        TMannschaftsmeldung dialog(m_dm, info, m_players, this);
        openChild(this, dialog);
        // The team comes back however the dialog closed.
        m_players = dialog.players();
    }
    const Status written = WriteSheetFile();
    updateStatusLabel();
    return written;
}

void TMeldebogen::btnMannschaftsmeldungClick()
{
    // The file changes only by a save, so any change of the team makes the
    // sheet unsaved (also removing every player).
    const SheetPlayers before = m_players;
    reportError(runTeamRegistration());
    // Compared with the copy taken before the dialog, so opening and closing it without a change
    // keeps a saved sheet saved.
    if (m_players != before)
        m_gespeichert = false;
}

// Replaces the sheet with one chosen from the archive window, renews the players' permissions from
// the register and writes the result back to the file.
void TMeldebogen::btnLadenClick()
{
    if (!offerSave())
        return;
    QString chosen;
    {
        TfrmMeldebogenVerwalten archive(m_dm.folders().importExport, m_dm.folders().archive, this);
        openChild(this, archive);
        chosen = archive.chosenSheet();
    }
    if (chosen.isEmpty())
        return;
    const QString shown = m_currentSheetFile;
    // LoadSheetFile reads the path from this member, so it is swapped before the call, and the
    // former path is put back if the file is refused.
    m_currentSheetFile = chosen;
    // A refused file is neither shown nor written back.
    if (!LoadSheetFile()) {
        m_currentSheetFile = shown;
        return;
    }
    // The stored sheet takes the current permissions of the register.
    reportError(refreshPermissions(m_dm.db(), m_players));
    if (Status s = WriteSheetFile(); !s)
        reportError(s);
    else if (Status c = copyTempTo(cleanedSheetPath(m_currentSheetFile)); !c) {
        // The file keeps its old permissions: the screen differs from it.
        m_gespeichert = false;
        Messages::error(kFileCaption, c.error() + QStringLiteral("\n\nDie aktuellen Spielberechtigungen wurden NICHT in den Meldebogen gespeichert."));
    }
    updateStatusLabel();
}

void TMeldebogen::btnNeuClick()
{
    if (!offerSave())
        return;
    m_currentSheetFile.clear();
    setWindowTitle(kEditorCaption);
    ClearSheet();
    // After ClearSheet, whose filling cleared the flag. An untouched new sheet can then be left
    // without a question.
    m_gespeichert = true;
}

// Decides whether the window may close: true when nothing is unsaved or the user gives up the
// changes with No. Emptying the temp folder first does no harm to a save from here, which writes
// its temp file again.
bool TMeldebogen::closeQuery()
{
    DeleteFiles(m_dm.folders().temp, QStringLiteral("*.*"));
    if (!m_gespeichert) {
        switch (Messages::ask(unsavedQuestion())) {
        case Yes:
            btnSpeichernClick();
            return false;
        case No:
            break;
        default:
            // Abbrechen (and Esc): the window stays open with its input.
            return false;
        }
    }
    m_currentSheetFile.clear();
    setWindowTitle(kEditorCaption);
    return true;
}

// Esc, the window's close box and btnEnde all arrive here, since QDialog turns a close into
// reject(). The question about unsaved input thus stands in one place.
void TMeldebogen::reject()
{
    if (closeQuery())
        QDialog::reject();
}

// Loads the passed file when the window first appears. m_xStart keeps later show events, as after
// the window was hidden for the server dialog, from loading the file again over the user's input.
void TMeldebogen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placePanels();
    if (!m_xStart)
        return;
    MarkHolidays(ui->Kalender);
    // A refused file must not become the target of the next save.
    if (!m_currentSheetFile.isEmpty() && !LoadSheetFile())
        m_currentSheetFile.clear();
    m_xStart = false;
}

void TMeldebogen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placePanels();
}

// Keeps the floating panel inside the window. It runs on showing, on resizing and during a drag,
// and gives the panel its first place once the window is visible.
void TMeldebogen::placePanels()
{
    QWidget *panel = ui->pnlStammdaten;
    if (!m_panelPlaced && isVisible()) {
        // First shown: beside the sheet's right edge, below the buttons.
        m_panelPlaced = true;
        // Brings the layout up to date, since the positions read below would otherwise still be
        // the old ones. In a window 1000 wide the panel of 300 starts at x = 1000 - 300 - 28 =
        // 672.
        layout()->activate();
        panel->move(width() - panel->width() - 28, ui->ScrollBox->y() + 8);
        // Where it would hide the sheet's fields it starts folded to its title.
        const int sheetRight = ui->Blatt->mapTo(this, QPoint(ui->Blatt->width(), 0)).x();
        if (panel->x() < sheetRight && ui->pnlStammdatenInhalt->isVisible())
            toggleCollapsed();
    }
    // Never lost outside the window.
    const int x = std::clamp(panel->x(), 0, std::max(0, width() - panel->width()));
    const int y = std::clamp(panel->y(), 0, std::max(0, height() - 40));
    panel->move(x, y);
    panel->raise();
}

void TMeldebogen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        btnHilfeClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Handles events of the panel, its heading, the age-class box and the drop targets. Returning true
// ends the event here; the rest goes on to QDialog.
bool TMeldebogen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->pnlStammdaten && event->type() == QEvent::Enter) {
        ui->pnlStammdaten->raise();
    } else if (watched == ui->lblStammdaten) {
        // The panel's heading moves it.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(event);
            // Stores the distance between cursor and panel. With the cursor at (500,300) and the
            // panel at (400,250) it is (100,50); moving the cursor to (520,310) puts the panel at
            // (420,260). The window's own offset cancels out, although one position is global and
            // the other is not.
            m_dragStart = m->globalPosition().toPoint() - ui->pnlStammdaten->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *m = static_cast<QMouseEvent *>(event);
            if (m->buttons() & Qt::LeftButton) {
                ui->pnlStammdaten->move(m->globalPosition().toPoint() - m_dragStart);
                placePanels();
            }
            return true;
        }
    } else if (watched == ui->cmbAltersklasse && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter moves on to the team and stops here, so that it does not reach the dialog and
        // press a default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ui->cmbMannschaft->setFocus();
            return true;
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && phoneOf(edit)) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto *d = static_cast<QDragMoveEvent *>(event);
            const bool refereeEdit = refereeIndex(edit) >= 0;
            // Applies the same source rule as dropAddress, so the cursor already shows during the
            // drag whether the edit will take the row.
            if (draggedRow(d->mimeData()) >= 0 && (!refereeEdit || m_source == PanelSource::Referees))
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *d = static_cast<QDropEvent *>(event);
            if (dropAddress(edit, draggedRow(d->mimeData())))
                d->acceptProposedAction();
            else
                d->ignore();
            // Returned for refused drops too; otherwise QLineEdit would insert dropped text by
            // itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm
