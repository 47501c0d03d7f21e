/*
 * Runs the address page on top of a RecordBinder, which holds the current record and does the
 * loading, storing and deleting. The constructor sets the table, creates the binder, binds the
 * edits and then reads, in that order, because reading fills just the edits bound by then.
 * Buttons, keys and the search all end in calls to the binder. Showing the page again first stores
 * what was edited and then reads the table anew.
 */
#include "register/ui/TabAdressen.h"

#include "core/widgets/FileTextHint.h"
#include "core/widgets/FormLook.h"
#include "platform/Messages.h"
#include "register/AddressReferee.h"
#include "register/ui/RecordBinder.h"
#include "ui_TabAdressen.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QShowEvent>

namespace vm {

namespace {
// Pairs an edit of the generated form, as a pointer to member, with its table field, so that one
// loop can bind them all. The salutation is a list and is bound separately.
struct AddressEdit {
    QLineEdit *Ui::TabAdressen::*edit;
    const char *field;
};
using U = Ui::TabAdressen;
const AddressEdit kEdits[] = {
    {&U::AdrVerein, "AdrVerein"},     {&U::AdrFunktion, "AdrFunktion"}, {&U::AdrName, "AdrName"},
    {&U::AdrVorname, "AdrVorname"},   {&U::AdrStrasse, "AdrStrasse"},   {&U::AdrPLZ, "AdrPLZ"},
    {&U::AdrOrt, "AdrOrt"},           {&U::AdrTelPriv, "AdrTelPriv"},   {&U::AdrTelGesch, "AdrTelGesch"},
    {&U::AdrTelFax, "AdrTelFax"},     {&U::AdrTelMobil, "AdrTelMobil"}, {&U::AdrEMail, "AdrEMail"},
    {&U::AdrBemerk, "AdrBemerk"},
};

// Entering the search edit empties it.
class SearchFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // clear() doesn't emit textEdited, so emptying the edit starts no search. The cast
        // requires that this filter is installed on line edits only.
        if (event->type() == QEvent::FocusIn)
            static_cast<QLineEdit *>(watched)->clear();
        return false;
    }
};
} // namespace

TabAdressen::TabAdressen(TDM &dm, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabAdressen>()), m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabAdressen1"));
    markHeading(ui->lblAdressen);
    // Room for nine digits plus 12 pixels: with digits 8 pixels wide, 9 * 8 + 12 = 84.
    ui->AdrPLZ->setMaximumWidth(ui->AdrPLZ->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9 + 12);
    ui->edAdresseSuchen->setMinimumWidth(220);
    ui->edAdresseSuchen->setClearButtonEnabled(false);

    QAction *mail = ui->AdrEMail->addAction(QIcon::fromTheme(QStringLiteral("mail-send"),
                                                              style()->standardIcon(QStyle::SP_ArrowForward)),
                                            QLineEdit::TrailingPosition);
    mail->setObjectName(QStringLiteral("EditAdrEmailBtn"));
    mail->setToolTip(QStringLiteral("Mail schreiben"));
    connect(mail, &QAction::triggered, this, &TabAdressen::EditAdrEmailClickBtn);

    m_model.setTable(QStringLiteral("Adressen"), QStringLiteral("IdxNameVorname"));
    m_binder = new RecordBinder(m_model, ui->DBGridAdressen, rules::RegisterKind::Address, this);
    m_binder->bindChoice(ui->AdrAnrede, QStringLiteral("AdrAnrede"));
    for (const AddressEdit &e : kEdits) {
        m_binder->bindText(ui.get()->*(e.edit), QLatin1String(e.field));
        watchFileText(ui.get()->*(e.edit));
    }

    connect(ui->btnAdrNeu, &QPushButton::clicked, this, &TabAdressen::btnAdrNeuClick);
    connect(ui->btnAdrSpeichern, &QPushButton::clicked, this, [this] { report(m_binder->post()); });
    connect(ui->btnAdrLoeschen, &QPushButton::clicked, this, [this] { report(m_binder->deleteCurrent()); });
    connect(ui->btnAdrDrucken, &QPushButton::clicked, this, [this] {
        // Stored before the signal, so that a receiver reading the table finds the edited record
        // in it.
        report(m_binder->postIfModified());
        Q_EMIT printRequested();
    });
    // The hints name F3 and F4: the keys do what they promise.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this, this, &TabAdressen::btnAdrNeuClick);
    // The key works only while the focus is inside this page, which leaves it free for other
    // pages.
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    // Going through the button's click() means that F4 does nothing while the button is disabled.
    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this, ui->btnAdrSpeichern, &QPushButton::click);
    f4->setContext(Qt::WidgetWithChildrenShortcut);
    ui->edAdresseSuchen->installEventFilter(new SearchFilter(this));
    // Only a key that changes the text searches: the Tab that arrives in the
    // edit must not move away from the record just typed.
    connect(ui->edAdresseSuchen, &QLineEdit::textEdited, this, &TabAdressen::edAdresseSuchenKeyUp);
    reload();
}

TabAdressen::~TabAdressen() = default;

Status TabAdressen::reload()
{
    if (!m_dm.mainOpen())
        return Status::success();
    if (Status s = m_binder->reload(); !s)
        return s;
    // Needs the columns of the table just read, so it follows the binder's reload().
    m_binder->showColumns({{QStringLiteral("AdrAnrede"), QStringLiteral("Anrede")},
                           {QStringLiteral("AdrVerein"), QStringLiteral("Verein")},
                           {QStringLiteral("AdrName"), QStringLiteral("Name")},
                           {QStringLiteral("AdrVorname"), QStringLiteral("Vorname")},
                           {QStringLiteral("AdrFunktion"), QStringLiteral("Funktion")}});
    QHeaderView *h = ui->DBGridAdressen->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    // The last visible column fills the rest of the grid. The widths below are set at each read
    // and replace those dragged by hand.
    h->setStretchLastSection(true);
    for (const auto &[field, width] : {std::pair{"AdrAnrede", 60}, {"AdrVerein", 220}, {"AdrName", 180}, {"AdrVorname", 150}})
        ui->DBGridAdressen->setColumnWidth(m_model.fieldIndex(QLatin1String(field)), width);
    ui->AdrVerein->setFocus();
    return Status::success();
}

Status TabAdressen::leave()
{
    // Without an open database or a table that was read there is nothing to store, and success
    // lets the caller go on.
    if (!m_dm.mainOpen() || !m_model.isSelected())
        return Status::success();
    return m_binder->postIfModified();
}

void TabAdressen::showEvent(QShowEvent *event)
{
    FramePage::showEvent(event);
    // Shown again: read the table again (other windows add addresses).
    if (!m_fresh && !event->spontaneous()) {
        // Has to precede reload(), which overwrites the edits with stored values. The first
        // showing skips both, as the constructor has just read; so do spontaneous events, such as
        // restoring a minimised window.
        report(leave());
        report(reload());
    }
    m_fresh = false;
    ui->AdrVerein->setFocus();
}

void TabAdressen::btnAdrNeuClick()
{
    // On a failed store the binder has already reported the error, and the focus stays where it
    // was.
    if (m_binder->startNew())
        ui->AdrVerein->setFocus();
}

void TabAdressen::edAdresseSuchenKeyUp()
{
    const int row = people::searchRow(m_model, ui->edAdresseSuchen->text());
    // No match leaves the record shown. The current row is left out because moveTo() would store
    // its edits without going anywhere.
    if (row >= 0 && row != m_binder->currentRow())
        m_binder->moveTo(row);
}

void TabAdressen::EditAdrEmailClickBtn()
{
    const QUrl url = people::mailtoUrl(ui->AdrEMail->text());
    // Text that yields no valid URL opens nothing and brings no message.
    if (url.isValid())
        Messages::openOrReport(url, QStringLiteral("Mail"));
}

} // namespace vm
