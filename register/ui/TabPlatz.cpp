/*
 * Shows the pitch and the hall in line edits and two number lists and writes them back as one
 * record. The table kEdits pairs each line edit with its field, and reload() and leave() both walk
 * it, so reading and storing cover the same fields.
 */
#include "register/ui/TabPlatz.h"

#include "core/widgets/FormLook.h"
#include "register/ClubRecord.h"
#include "register/ui/RegisterPages.h"
#include "ui_TabPlatz.h"

#include <algorithm>

namespace vm {

namespace {
struct PitchField {
    QLineEdit *Ui::TabPlatz::*edit;
    QString club::PitchHall::*field;
};
using U = Ui::TabPlatz;
using P = club::PitchHall;
const PitchField kEdits[] = {
    {&U::PlBezeichnung, &P::plBezeichnung}, {&U::PlStrasse, &P::plStrasse}, {&U::PlPLZ, &P::plPlz},
    {&U::PlOrt, &P::plOrt},                 {&U::PlTelefon, &P::plTelefon}, {&U::HBezeichnung, &P::hBezeichnung},
    {&U::HStrasse, &P::hStrasse},           {&U::HPLZ, &P::hPlz},           {&U::HOrt, &P::hOrt},
    {&U::HTelefon, &P::hTelefon},
};
} // namespace

TabPlatz::TabPlatz(TDM &dm, const ClubIdentity &club, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabPlatz>()), m_dm(dm), m_club(club)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabPlatz1"));
    markHeading(ui->lblPlatz);
    markHeading(ui->lblHalle);
    // Entry i carries the number i, so the current index is the count itself and no text has to be
    // parsed.
    for (int i = 0; i <= 10; ++i) {
        ui->AnzRasen->addItem(QString::number(i));
        ui->AnzHart->addItem(QString::number(i));
    }
    connect(ui->btnPlatzSpeichern, &QPushButton::clicked, this, [this] { report(leave()); });
    connect(ui->btnPlatzAbt, &QPushButton::clicked, this, [this] { Q_EMIT requestPage(PageAbteilungsleiter); });
    reload();
}

TabPlatz::~TabPlatz() = default;

Status TabPlatz::reload()
{
    // A closed database counts as success: the page stays as it is and leaving it is not held up.
    if (!m_dm.mainOpen())
        return Status::success();
    auto pitch = club::loadPitchHall(m_dm.db());
    if (!pitch)
        return pitch.status();
    for (const PitchField &e : kEdits)
        (ui.get()->*(e.edit))->setText(pitch.value().*(e.field));
    // Clamped to the entries 0 to 10: a stored 14 shows 10, a stored -1 shows 0.
    ui->AnzRasen->setCurrentIndex(std::clamp(pitch.value().anzRasen, 0, 10));
    ui->AnzHart->setCurrentIndex(std::clamp(pitch.value().anzHart, 0, 10));
    return Status::success();
}

Status TabPlatz::leave()
{
    if (!m_dm.mainOpen())
        return Status::success();
    club::PitchHall p;
    for (const PitchField &e : kEdits)
        p.*(e.field) = (ui.get()->*(e.edit))->text();
    p.anzRasen = ui->AnzRasen->currentIndex();
    p.anzHart = ui->AnzHart->currentIndex();
    // m_club is a reference, so the number is the one valid at the time of storing.
    return club::storePitchHall(m_dm.db(), p, m_club.number);
}

} // namespace vm
