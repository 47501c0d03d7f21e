#pragma once
// The player pass application: a form that is filled from the register and
// the club record, completed by hand and printed; nothing of it is stored.
// Holds no widget; TPassantrag shows it.
#include "sheets/TickedShape.h"
#include "platform/Result.h"

#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>

namespace vm::report { class Report; }

namespace vm::sheets {

// The text fields in the order of the form.
enum PassField {
    PassVNr, PassVerein, PassPLZ, PassOrt, PassKreis,
    PassName, PassVorname, PassPLZSpieler, PassOrtSpieler, PassStrasseSpieler,
    PassGebDat, PassLand, PassDatum,
    PassFieldCount
};

struct PassFieldInfo {
    const char *control;       // objectName on the form
    int limit;                 // maximum length, 0: none
    const char *reportObject;  // text object of the template
};
const std::array<PassFieldInfo, PassFieldCount> &passFields();

// The tick boxes and radio buttons, group by group.
enum PassTick {
    TickFaustballFeld, TickFaustballHalle, TickKorbballFeld, TickKorbballHalle, TickKorfball, TickPrellball,
    TickRingtennis, TickIndiaca,
    TickBuliJa, TickBuliNein,
    TickWechselOhneSperreJa, TickWechselOhneSperreNein,
    TickPassErst, TickPassNeu, TickPassAblauf, TickPassUnbrauchbar, TickPassVerbandWechsel, TickPassVerlust,
    TickPassVerlustErklaerung, TickPassNamen, TickPassUmmelde, TickPassVereinswechsel,
    TickAusnahmeSchueler, TickAusnahmeJugend, TickAusnahmeArzt,
    PassTickCount
};

struct PassTickInfo {
    const char *control;  // objectName on the form
    const char *caption;
    const char *shape;    // shape of the template coloured when ticked
};
const std::array<PassTickInfo, PassTickCount> &passTicks();

inline const QString kPassTemplate = QStringLiteral("VMX_Passantrag.fr3");

// What the main window shows when the application is opened.
struct PassSource {
    QString clubNumber;    // the club number of the club page
    QString clubName;      // the club chosen in the association's list
    QString clubPostcode;  // the club contact's postcode and town
    QString clubTown;
    QString passNumber;    // the marked player's pass number, empty for none
    bool indoor = false;   // the player page shows the indoor season's age classes
};

struct PassForm {
    std::array<QString, PassFieldCount> texts;  // date of birth as "dd.mm.yyyy" or empty
    std::array<bool, PassTickCount> ticks{};
};

// The form as it opens: club fields from `source`, the player's fields from
// table Spieler when the pass number is there, "Korbball - Halle" or
// "Korbball - Feld" ticked by the season, today as the date.
Result<PassForm> passStartForm(QSqlDatabase db, const PassSource &source, const QDate &today);

// A stored date of birth as the form shows it: empty unless a date after 31.12.1899.
QString passBirthDate(const QString &stored);

// Sets the thirteen text objects and colours the shapes of the ticks.
void fillPassApplication(report::Report &report, const PassForm &form);
// Loads the template and shows it filled, or blank when `form` is null.
bool printPassApplication(report::Report &report, const QString &reportsFolder, const QString &exportFolder,
                          const PassForm *form);

} // namespace vm::sheets
