/*
 * Shows and stores the club's own record and lets the user pick the club from a list read from the
 * database. Data comes in through reload() and showRecord(), which fill the widgets and then match
 * the club number against the list. Control meets in selectClubInList(): start, a user's choice
 * and a list refresh all pass through it, and on a match it ends in leave(), which writes the
 * widgets back. The edits and m_club are the shared state, so both must be filled before leave()
 * runs. Colours are applied again on each palette or style change.
 */
#include "register/ui/TabVerein.h"

#include "core/ServerExchange.h"
#include "core/Startup.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/ServerUi.h"
#include "core/widgets/ToolbarIcons.h"
#include "platform/Messages.h"
#include "register/ClubListModel.h"
#include "register/ui/RegisterPages.h"
#include "ui_TabVerein.h"

#include <QCompleter>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QFormLayout>
#include <QTableView>

namespace vm {

namespace {
// Columns of the club list: number and name shown, the rest hidden.
enum ClubColumn {
    // Taken from the model so both share one numbering. fillClubList() hides everything from
    // ColVerband up to ClubColumns, so a column that is to stay visible must come before
    // ColVerband.
    ColNumber = club::ClubListModel::Number,
    ColName = club::ClubListModel::Name,
    ColVerband = club::ClubListModel::Verband,
    ColBezirk = club::ClubListModel::Bezirk,
    ColKreis = club::ClubListModel::Kreis,
    ClubColumns = club::ClubListModel::ColumnCount
};

QIcon mailIcon(const QColor &ink)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
    return QIcon(pm);
}

// Pairs an edit with the record field it shows, as member pointers. showRecord() copies from field
// to edit and leave() from edit to field over the same table, so a new row here is both shown and
// stored.
struct EditField {
    QLineEdit *Ui::TabVerein::*edit;
    QString club::ClubPage::*field;
};
const EditField kEdits[] = {
    {&Ui::TabVerein::edVName, &club::ClubPage::name},         {&Ui::TabVerein::edVVorname, &club::ClubPage::vorname},
    {&Ui::TabVerein::edVStrasse, &club::ClubPage::strasse},   {&Ui::TabVerein::edVPLZ, &club::ClubPage::plz},
    {&Ui::TabVerein::edVOrt, &club::ClubPage::ort},           {&Ui::TabVerein::edVTelefonP, &club::ClubPage::telefonP},
    {&Ui::TabVerein::edVTelefonG, &club::ClubPage::telefonG}, {&Ui::TabVerein::edVMobil, &club::ClubPage::mobil},
    {&Ui::TabVerein::edVFax, &club::ClubPage::fax},           {&Ui::TabVerein::edVEMail, &club::ClubPage::eMail},
    {&Ui::TabVerein::edKreis, &club::ClubPage::kreis},        {&Ui::TabVerein::edBezirk, &club::ClubPage::bezirk},
};
} // namespace

// The address is read at the click, not when the button is wired, so later edits count; a blank
// one does nothing. The edit is the connection's context object, which ends the connection when
// the edit is destroyed and keeps the captured pointer valid.
void wireMailButton(QToolButton *button, QLineEdit *address, const QString &caption)
{
    button->setIcon(mailIcon(QColor(40, 60, 110)));
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, address, [address, caption] {
        const QString to = address->text().trimmed();
        if (!to.isEmpty())
            Messages::openOrReport(QUrl(QStringLiteral("mailto:") + to), caption);
    });
}

TabVerein::TabVerein(TDM &dm, ClubIdentity &club, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabVerein>()), m_dm(dm), m_club(club)
{
    ui->setupUi(this);
    // Both halves start with their heading on one line.
    const QFormLayout::TakeRowResult taken = ui->formVorstand->takeRow(ui->lblVorstand);
    // takeRow() hands over the layout items, which must be deleted here. The label itself is not
    // deleted with its item and is placed in the page layout below.
    delete taken.labelItem;
    delete taken.fieldItem;
    ui->layPage->removeWidget(ui->lblHeading);
    // Both headings on one row, right under the toolbar.
    ui->layPage->addWidget(ui->lblHeading, 1, 0);
    ui->layPage->addWidget(ui->lblVorstand, 1, 1);
    setObjectName(QStringLiteral("TabVerein1"));
    markHeading(ui->lblHeading);
    markHeading(ui->lblVorstand);
    for (QLineEdit *e : {ui->edVereinsnummer, ui->edVName, ui->edVStrasse, ui->edVOrt})
        markMustFill(e);
    ui->btnRUVEL_Vereine_Aktu->setIcon(toolbarIcon(ToolbarIcon::Update, 16));
    ui->btnWWWspeichern->setIcon(toolbarIcon(ToolbarIcon::Backup, 16));
    ui->HTMLabel2->hide();
    wireMailButton(ui->btnVEMail, ui->edVEMail, QStringLiteral("Vereinsdaten"));

    // The club list: number and name in a table under the combo box, the
    // name in its edit; typing completes a name.
    auto *view = new QTableView(ui->cmbRUVEL_Vereine);
    view->setObjectName(QStringLiteral("cmbRUVEL_VereineView"));
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrap(false);
    view->setMinimumWidth(420);
    // The table must be in place before fillClubList(), which casts the combo box's view to
    // QTableView, and before colourHints(), which colours that view.
    ui->cmbRUVEL_Vereine->setView(view);
    colourHints();
    // Both buttons as high as the two-line one.
    const int buttonHeight = ui->btnAenderungenSpeichern->sizeHint().height();
    for (QPushButton *b : {ui->btnAenderungenSpeichern, ui->AdvGlowButton1})
        b->setMinimumSize(120, buttonHeight);
    ui->cmbRUVEL_Vereine->setMaxVisibleItems(16);
    // Its width comes from the layout: measuring every club's name would only slow the start.
    ui->cmbRUVEL_Vereine->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->cmbRUVEL_Vereine->setMinimumContentsLength(16);
    fillClubList();
    connect(ui->cmbRUVEL_Vereine->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // A typed text that names no club gives way to the chosen club again.
        QComboBox *list = ui->cmbRUVEL_Vereine;
        // findText() matches the whole text and its case by default, so a fragment such as the
        // first letters of a name counts as no club. With nothing chosen the edit is emptied.
        if (list->findText(list->currentText()) < 0)
            list->setEditText(list->currentIndex() >= 0 ? list->itemText(list->currentIndex()) : QString());
    });
    connect(ui->edVereinsnummer, &QLineEdit::editingFinished, this,
            [this] { ui->edVereinsnummer->setText(ui->edVereinsnummer->text().trimmed()); });
    connect(ui->btnRUVEL_Vereine_Aktu, &QToolButton::clicked, this, &TabVerein::btnRUVEL_Vereine_AktuClick);
    // Items are added in the order of the names, so an item's index is its sport number;
    // showRecord() and cmbSportartClick() rely on that.
    for (int i = 0; i < startup::sportNames().size(); ++i)
        ui->cmbSportart->addItem(startup::sportNames()[i], i);
    m_server = wireServerControls(ui->edWWW, ui->btnWWWspeichern, ui->LED, ui->lblVerbindung, ui->lblSMS);
    m_server->setNoticeLabel(ui->lblServerHinweis);

    connect(ui->btnAenderungenSpeichern, &QPushButton::clicked, this, [this] { report(leave()); });
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, [this] { Q_EMIT requestPage(PageAbteilungsleiter); });
    // activated() fires only on a user's choice, not on setCurrentIndex(), so selectClubInList()
    // can set the index without calling this slot again.
    connect(ui->cmbRUVEL_Vereine, QOverload<int>::of(&QComboBox::activated), this, &TabVerein::cmbRUVEL_VereineClick);
    connect(ui->cmbSportart, QOverload<int>::of(&QComboBox::activated), this, &TabVerein::cmbSportartClick);
}

// Defined here because std::unique_ptr needs the complete Ui::TabVerein to delete it.
TabVerein::~TabVerein() = default;

void TabVerein::fillClubList()
{
    QComboBox *list = ui->cmbRUVEL_Vereine;
    // A closed database or an unreadable list leaves the list empty.
    auto clubs = m_dm.mainOpen() ? club::clubList(m_dm.db()) : QVector<club::ClubListEntry>();
    auto *model = new club::ClubListModel(clubs ? clubs.value() : QVector<club::ClubListEntry>(), list);
    // Built before it is handed over: one change for the combo box, not several per club.
    list->setModel(model); // deletes the model it owned before
    list->setModelColumn(ColName);
    if (QCompleter *c = list->completer()) {
        c->setCompletionColumn(ColName);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::InlineCompletion);
    }
    // A new model brings new header sections, so hiding and resize modes are set again after each
    // setModel(); a section must exist before its mode can be set.
    auto *view = static_cast<QTableView *>(list->view());
    for (int col = ColVerband; col < ClubColumns; ++col)
        view->setColumnHidden(col, true);
    view->horizontalHeader()->setSectionResizeMode(ColNumber, QHeaderView::ResizeToContents);
    view->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    // setModel() selects the first entry by itself; without this line a club nobody chose would
    // appear as the current one.
    list->setCurrentIndex(-1);
}

// Reads the model directly, so columns hidden in the view are available too.
QString TabVerein::listColumn(int row, int column) const
{
    const QAbstractItemModel *m = ui->cmbRUVEL_Vereine->model();
    return m->index(row, column).data().toString();
}

// The edits are filled first because selectClubInList() may call leave(), which writes them back.
// The players are stamped here as well, since leave() is not reached when the number is not in the
// list. Of two failures the one from the selection is returned.
Status TabVerein::showRecord(const club::ClubPage &p)
{
    ui->edVereinsnummer->setText(p.vereinNr);
    for (const EditField &e : kEdits)
        (ui.get()->*(e.edit))->setText(p.*(e.field));
    ui->chkKAMO->setChecked(p.mitgliedKamo);
    // A number outside the list leaves the box without a choice: with three sports, 2 selects the
    // last one, while 3 and -1 both give -1.
    ui->cmbSportart->setCurrentIndex(p.sportartNr >= 0 && p.sportartNr < ui->cmbSportart->count() ? p.sportartNr : -1);
    ui->HTMLabel2->setVisible(p.sportartNr < 0);
    ui->cmbRUVEL_Vereine->setCurrentIndex(-1);
    const Status chosen = selectClubInList();
    if (!m_dm.mainOpen())
        return chosen;
    const Status stamped = club::stampPlayers(m_dm.db(), m_club.number);
    return chosen ? stamped : chosen;
}

Status TabVerein::reload()
{
    if (!m_dm.mainOpen())
        return Status::success();
    auto record = club::loadClubPage(m_dm.db());
    if (!record)
        return record.status();
    return showRecord(record.value());
}

// Looks up m_club.number among the entries' user data and takes over name, region and district
// from the match, then stores the page. With an empty or unknown number nothing is stored, and the
// hint HTMLabel1 appears if no entry is current.
Status TabVerein::selectClubInList()
{
    QComboBox *list = ui->cmbRUVEL_Vereine;
    int found = -1;
    if (!m_club.number.isEmpty())
        found = list->findData(m_club.number);
    Status stored;
    if (found >= 0) {
        list->setCurrentIndex(found);
        // leave() copies this edit back into m_club.number, so it has to hold the chosen number
        // before that call.
        ui->edVereinsnummer->setText(m_club.number);
        m_club.name = list->itemText(found);
        const QString region = club::regionName(m_dm.db(), listColumn(found, ColBezirk));
        // An empty lookup result keeps the text already in the edit, and m_club.region then takes
        // that text; the district below works the same way.
        if (!region.isEmpty())
            ui->edBezirk->setText(region);
        m_club.region = ui->edBezirk->text();
        const QString district = club::districtName(m_dm.db(), listColumn(found, ColKreis));
        if (!district.isEmpty())
            ui->edKreis->setText(district);
        m_club.district = ui->edKreis->text();
        stored = leave();
    }
    ui->HTMLabel1->setVisible(list->currentIndex() < 0);
    return stored;
}

void TabVerein::cmbRUVEL_VereineClick(int index)
{
    if (index < 0)
        return;
    m_club.number = ui->cmbRUVEL_Vereine->itemData(index).toString();
    m_club.name = ui->cmbRUVEL_Vereine->itemText(index);
    report(selectClubInList());
}

// The choice is stored at once, since leave() does not collect the sport. With the database closed
// it still reaches m_club and the session user.
void TabVerein::cmbSportartClick(int index)
{
    if (index < 0)
        return;
    m_club.sportNumber = index;
    m_club.sportName = ui->cmbSportart->itemText(index);
    if (m_dm.mainOpen())
        report(club::storeSport(m_dm.db(), index, m_club.sportName));
    setSessionUser(m_club.sportName);
    ui->HTMLabel2->hide();
}

// Serves the save button and selectClubInList() alike. A failed store returns before m_club is
// updated and the players are stamped; a closed database counts as success with nothing written.
Status TabVerein::leave()
{
    if (!m_dm.mainOpen())
        return Status::success();
    club::ClubPage p;
    p.vereinNr = m_club.number;
    p.verein = m_club.name;
    for (const EditField &e : kEdits)
        p.*(e.field) = (ui.get()->*(e.edit))->text();
    p.mitgliedKamo = ui->chkKAMO->isChecked();
    p.skin = m_skin;
    const Status stored = club::storeClubPage(m_dm.db(), p);
    if (!stored)
        return stored;
    m_club.number = ui->edVereinsnummer->text().trimmed();
    // The chosen entry's name, not a half-typed search text in the edit.
    if (const int chosen = ui->cmbRUVEL_Vereine->currentIndex(); chosen >= 0)
        m_club.name = ui->cmbRUVEL_Vereine->itemText(chosen);
    club::fillContact(m_club, p);
    return club::stampPlayers(m_dm.db(), m_club.number);
}

void TabVerein::btnRUVEL_Vereine_AktuClick()
{
    if (!m_dm.mainOpen())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const club::ClubListRefresh r = club::refreshClubList(m_dm.db(), m_dm.folders().temp);
    // Restored before any message opens, so the dialogs do not show the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!r.connected)
        Messages::error(club::kNoConnectionCaption, club::kNoConnectionForUpdate);
    else if (!r.status)
        Messages::error(club::kClubListCaption, r.status.error());
    // Runs after a failed refresh too. Refilling clears the current entry, so the club has to be
    // selected again right after it.
    fillClubList();
    report(selectClubInList());
    if (const QString text = club::clubListMessage(r); !text.isEmpty())
        Messages::info(club::kClubListCaption, text);
}

void TabVerein::colourHints()
{
    // Only the text colour is the hints' own; everything else follows the skin.
    const QColor red = hintRed(QApplication::palette());
    for (QLabel *hint : {ui->HTMLabel1, ui->HTMLabel2}) {
        if (!hint->font().bold()) {
            QFont bold = hint->font();
            bold.setBold(true);
            hint->setFont(bold);
        }
        // A fresh palette with one role set leaves the other roles inherited; starting from the
        // hint's current palette would fix its other colours against the next skin.
        QPalette p;
        p.setColor(QPalette::WindowText, red);
        if (hint->palette().color(QPalette::WindowText) != red)
            hint->setPalette(p);
    }
    // The drop-down list keeps the skin's colours under the yellow combo box.
    QAbstractItemView *view = ui->cmbRUVEL_Vereine->view();
    QPalette p = view->palette();
    // These roles are set on the view itself so that it does not inherit the colours the combo box
    // gets in markListsMustFill().
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Button, QPalette::ButtonText})
        p.setColor(role, QApplication::palette().color(role));
    if (p != view->palette())
        view->setPalette(p);
    markListsMustFill();
}

void TabVerein::markListsMustFill()
{
    // The lists are required too. A closed combo box paints in the button
    // colour; the base colour stays on the edit part so the drop-down list
    // keeps the skin's. Marked again with every skin: a new style sheet
    // polishes the combo box's edit afresh.
    MarkMustFill(ui->cmbRUVEL_Vereine->lineEdit());
    MarkMustFill(ui->cmbRUVEL_Vereine);
    for (QComboBox *list : {ui->cmbRUVEL_Vereine, ui->cmbSportart}) {
        QPalette p = list->palette();
        p.setColor(QPalette::Button, QColor(255, 250, 176));
        p.setColor(QPalette::ButtonText, Qt::black);
        // Set only when something differs, so repeated skin events do not trigger needless palette
        // changes.
        if (p != list->palette())
            list->setPalette(p);
    }
}

void TabVerein::changeEvent(QEvent *event)
{
    FramePage::changeEvent(event);
    // A new skin sets the application's palette and then its style sheet.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        colourHints();
}

} // namespace vm
