#include "register/ui/TabVerein.h"

#include "core/ServerExchange.h"
#include "core/Startup.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/ServerUi.h"
#include "core/widgets/ToolbarIcons.h"
#include "register/ui/RegisterPages.h"
#include "ui_TabVerein.h"

#include <QStandardItemModel>

namespace vm {

namespace {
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

TabVerein::TabVerein(TDM &dm, ClubIdentity &club, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabVerein>()), m_dm(dm), m_club(club)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabVerein1"));
    markHeading(ui->lblHeading);
    markHeading(ui->lblVorstand);
    for (QLineEdit *e : {ui->edVereinsnummer, ui->edVName, ui->edVStrasse, ui->edVOrt})
        markMustFill(e);
    ui->btnRUVEL_Vereine_Aktu->setIcon(toolbarIcon(ToolbarIcon::Update, 16));
    ui->btnWWWspeichern->setIcon(toolbarIcon(ToolbarIcon::Backup, 16));
    ui->HTMLabel2->hide();
    for (int i = 0; i < startup::sportNames().size(); ++i)
        ui->cmbSportart->addItem(startup::sportNames()[i], i);
    m_server = wireServerControls(ui->edWWW, ui->btnWWWspeichern, ui->LED, ui->lblVerbindung, ui->lblSMS);

    connect(ui->btnAenderungenSpeichern, &QPushButton::clicked, this, [this] { report(leave()); });
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, [this] { Q_EMIT requestPage(PageAbteilungsleiter); });
    connect(ui->cmbRUVEL_Vereine, QOverload<int>::of(&QComboBox::activated), this, &TabVerein::cmbRUVEL_VereineClick);
    connect(ui->cmbSportart, QOverload<int>::of(&QComboBox::activated), this, &TabVerein::cmbSportartClick);
}

TabVerein::~TabVerein() = default;

void TabVerein::fillClubList()
{
    QComboBox *list = ui->cmbRUVEL_Vereine;
    auto clubs = club::clubList(m_dm.db());
    if (!clubs) {
        list->clear();
        return;
    }
    // The rows are made first and handed over in a model of their own: one
    // change for the combo box, not several per club.
    QList<QStandardItem *> rows;
    rows.reserve(clubs.value().size());
    for (const club::ClubListEntry &e : clubs.value()) {
        auto *item = new QStandardItem(e.name);
        item->setData(e.number, Qt::UserRole);
        item->setData(e.bezirkNr, Qt::UserRole + 1);
        item->setData(e.kreisNr, Qt::UserRole + 2);
        item->setData(e.number + QStringLiteral("  ") + e.name, Qt::ToolTipRole);
        rows.append(item);
    }
    auto *model = new QStandardItemModel(list);
    model->appendColumn(rows);
    list->setModel(model); // deletes the model it owned before
    list->setCurrentIndex(-1);
}

Status TabVerein::showRecord(const club::ClubPage &p)
{
    ui->edVereinsnummer->setText(p.vereinNr);
    for (const EditField &e : kEdits)
        (ui.get()->*(e.edit))->setText(p.*(e.field));
    ui->chkKAMO->setChecked(p.mitgliedKamo);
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

Status TabVerein::selectClubInList()
{
    QComboBox *list = ui->cmbRUVEL_Vereine;
    int found = -1;
    if (!m_club.number.isEmpty())
        found = list->findData(m_club.number);
    Status stored;
    if (found >= 0) {
        list->setCurrentIndex(found);
        ui->edVereinsnummer->setText(m_club.number);
        m_club.name = list->itemText(found);
        const QString region = club::regionName(m_dm.db(), list->itemData(found, Qt::UserRole + 1).toString());
        if (!region.isEmpty())
            ui->edBezirk->setText(region);
        m_club.region = ui->edBezirk->text();
        const QString district = club::districtName(m_dm.db(), list->itemData(found, Qt::UserRole + 2).toString());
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
    if (ui->cmbRUVEL_Vereine->currentIndex() >= 0)
        m_club.name = ui->cmbRUVEL_Vereine->currentText();
    club::fillContact(m_club, p);
    return club::stampPlayers(m_dm.db(), m_club.number);
}

} // namespace vm
