/*
 * Joins the referee form to the table Schiri: one model holds the rows, and a record binder moves
 * values between the grid, the model and the edits listed in kEdits. Storing and deleting go
 * through the binder, and their results end in report(). Just before a row is stored, a hook in
 * the model stamps it with the club. Printing takes a longer way: the pending edit is stored, the
 * list is written into the temporary database, and the report reads it there over a second
 * connection.
 */
#include "register/ui/TabSchiri.h"

#include "core/Sql.h"
#include "core/widgets/FileTextHint.h"
#include "core/widgets/FormLook.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "register/AddressReferee.h"
#include "register/ui/RecordBinder.h"
#include "ui_TabSchiri.h"

#include <QHeaderView>
#include <QShowEvent>

namespace vm {

namespace {
// Pairs a line edit of the form, as a pointer to member, with the column it shows. One loop in the
// constructor can then bind and watch all entries of kEdits.
struct RefereeEdit {
    QLineEdit *Ui::TabSchiri::*edit;
    const char *field;
};
using U = Ui::TabSchiri;
const RefereeEdit kEdits[] = {
    {&U::SRNummer, "SRNummer"},     {&U::SRName, "SRName"},         {&U::SRVorname, "SRVorname"},
    {&U::SRStrasse, "SRStrasse"},   {&U::SRPLZ, "SRPLZ"},           {&U::SROrt, "SROrt"},
    {&U::SRTelefonP, "SRTelefonP"}, {&U::SRTelefonG, "SRTelefonG"}, {&U::SRTelMobil, "SRTelMobil"},
    {&U::SRFax, "SRFax"},           {&U::SRMail, "SRMail"},
};
} // namespace

TabSchiri::TabSchiri(TDM &dm, const ClubIdentity &club, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabSchiri>()), m_dm(dm), m_club(club)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabSchiri1"));
    markHeading(ui->lblSchiri);
    // Widths are counted in digits of the current font plus a fixed margin. With digits 8 pixels
    // wide, SRPLZ gets at most 8 * 9 + 12 = 84 pixels.
    const int digit = ui->SRPLZ->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    ui->SRPLZ->setMaximumWidth(digit * 9 + 12);
    ui->cmbLizenz->setMaximumWidth(digit * 8 + 40);
    for (QLineEdit *date : {ui->edSRGebDat, ui->edSRSeit})
        date->setMaximumWidth(digit * 14 + 40);

    m_model.setTable(QStringLiteral("Schiri"), QStringLiteral("IdxNameVorname"));
    // A stored referee belongs to the club in memory.
    m_model.setBeforePost([this](RowEdit &edit) {
        // Both values are overwritten at each post, whatever the row held before. m_club is a
        // reference, so a club renamed in memory meanwhile is stored under its new name.
        edit.setValue(QStringLiteral("SRVereinNr"), m_club.number);
        edit.setValue(QStringLiteral("SRVerein"), m_club.name);
        return Status::success();
    });
    m_binder = new RecordBinder(m_model, ui->GSchiri, rules::RegisterKind::Referee, this);
    for (const RefereeEdit &e : kEdits) {
        m_binder->bindText(ui.get()->*(e.edit), QLatin1String(e.field));
        watchFileText(ui.get()->*(e.edit));
    }
    m_binder->bindChoice(ui->cmbLizenz, QStringLiteral("Lizenz"));
    m_binder->bindDate(ui->edSRGebDat, QStringLiteral("SRGebDat"));
    m_binder->bindDate(ui->edSRSeit, QStringLiteral("SRSeit"));

    connect(ui->AdvGlowButton3, &QPushButton::clicked, this, &TabSchiri::AdvGlowButton3Click);
    connect(ui->btnSchiriSpeichern, &QPushButton::clicked, this, [this] { report(m_binder->post()); });
    connect(ui->btnSchiriLoeschen, &QPushButton::clicked, this, [this] { report(m_binder->deleteCurrent()); });
    connect(ui->btnSchiriDrucken, &QPushButton::clicked, this, &TabSchiri::btnSchiriDruckenClick);
    // Fills the page at once. m_fresh stays true, so the first showEvent does not read the table a
    // second time.
    reload();
}

TabSchiri::~TabSchiri() = default;

Status TabSchiri::reload()
{
    // A closed main database is no error here: the page simply stays as it is.
    if (!m_dm.mainOpen())
        return Status::success();
    if (Status s = m_binder->reload(); !s)
        return s;
    m_binder->showColumns({{QStringLiteral("SRName"), QStringLiteral("Name")},
                           {QStringLiteral("SRVorname"), QStringLiteral("Vorname")}});
    QHeaderView *h = ui->GSchiri->horizontalHeader();
    h->setStretchLastSection(true);
    ui->GSchiri->setColumnWidth(m_model.fieldIndex(QStringLiteral("SRName")), 220);
    ui->SRNummer->setFocus();
    return Status::success();
}

Status TabSchiri::leave()
{
    if (!m_dm.mainOpen() || !m_model.isSelected())
        return Status::success();
    return m_binder->postIfModified();
}

void TabSchiri::showEvent(QShowEvent *event)
{
    FramePage::showEvent(event);
    // Shown again: read the table again (the plan import adds referees).
    if (!m_fresh && !event->spontaneous()) {
        // The pending edit is stored before the table is read again. Spontaneous show events, such
        // as restoring a minimised window, do not come here.
        report(leave());
        report(reload());
    }
    m_fresh = false;
    ui->SRNummer->setFocus();
}

void TabSchiri::AdvGlowButton3Click()
{
    if (m_binder->startNew())
        ui->SRNummer->setFocus();
}

void TabSchiri::btnSchiriDruckenClick()
{
    // The list shows what the page shows: the edited referee is stored first.
    if (!report(m_binder->postIfModified()))
        return;
    // The list is written through the main connection into the temporary file, while the report
    // below reads the same file through tempDb().
    if (!report(people::fillRefereeList(m_dm.db(), m_dm.tempFile())))
        return;
    // The scratch connection learns the new layout of Temp before the report
    // reads it (Qt's driver fails on a table changed by another connection).
    if (!report(sql::exec(m_dm.tempDb(), QStringLiteral("SELECT count(*) FROM sqlite_master"))))
        return;
    report::Report r;
    r.load(m_dm.folders().reports + QStringLiteral("VMX_Schiri.fr3"));
    r.bindDataset(QStringLiteral("frxDBTemp"), m_dm.tempDb(), QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setValue(QStringLiteral("VName"), m_club.name);
    r.setExportFolder(m_dm.folders().importExport);
    r.showPreview();
}

} // namespace vm
