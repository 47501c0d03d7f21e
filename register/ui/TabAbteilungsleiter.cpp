/*
 * Shows and stores one department head through a fixed set of line edits. reload() copies the
 * loaded record into the edits and leave() collects them into a new record and stores it; both
 * walk the same table kEdits. While the main database is closed, both do nothing and report
 * success.
 */
#include "register/ui/TabAbteilungsleiter.h"

#include "core/widgets/FormLook.h"
#include "register/ClubRecord.h"
#include "register/ui/RegisterPages.h"
#include "register/ui/TabVerein.h"
#include "ui_TabAbteilungsleiter.h"

namespace vm {

namespace {
// Pairs an edit with its record field through member pointers, so one table serves each direction.
// An edit missing from it would be neither shown nor stored.
struct HeadField {
    QLineEdit *Ui::TabAbteilungsleiter::*edit;
    QString club::DepartmentHead::*field;
};
using U = Ui::TabAbteilungsleiter;
using H = club::DepartmentHead;
const HeadField kEdits[] = {
    {&U::AbtName, &H::name},   {&U::AbtVorname, &H::vorname},   {&U::AbtStrasse, &H::strasse},
    {&U::AbtPLZ, &H::plz},     {&U::AbtOrt, &H::ort},           {&U::AbtTelPriv, &H::telPriv},
    {&U::AbtTelGesch, &H::telGesch}, {&U::AbtFax, &H::fax},     {&U::AbtMobil, &H::mobil},
    {&U::AbtMail, &H::mail},
};
} // namespace

TabAbteilungsleiter::TabAbteilungsleiter(TDM &dm, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabAbteilungsleiter>()), m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabAbteilungsleiter1"));
    markHeading(ui->lblHeading);
    wireMailButton(ui->btnAbtMail, ui->AbtMail, QStringLiteral("Abteilungsleiter/-in"));
    connect(ui->btnAbtSpeichern, &QPushButton::clicked, this, [this] { report(leave()); });
    connect(ui->btnAbtPlatz, &QPushButton::clicked, this, [this] { Q_EMIT requestPage(PagePlatz); });
    connect(ui->btnAbtVerein, &QPushButton::clicked, this, [this] { Q_EMIT requestPage(PageVerein); });
    reload();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header just
// declares it.
TabAbteilungsleiter::~TabAbteilungsleiter() = default;

Status TabAbteilungsleiter::reload()
{
    if (!m_dm.mainOpen())
        return Status::success();
    auto head = club::loadDepartmentHead(m_dm.db());
    if (!head)
        return head.status();
    for (const HeadField &e : kEdits)
        (ui.get()->*(e.edit))->setText(head.value().*(e.field));
    return Status::success();
}

Status TabAbteilungsleiter::leave()
{
    if (!m_dm.mainOpen())
        return Status::success();
    // Starts from an empty record and stores it without checking for changes.
    club::DepartmentHead h;
    for (const HeadField &e : kEdits)
        h.*(e.field) = (ui.get()->*(e.edit))->text();
    return club::storeDepartmentHead(m_dm.db(), h);
}

} // namespace vm
