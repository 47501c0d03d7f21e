#pragma once
// The prints of the team registration sheet: the sheet itself
// ("VMX_Meldebogen.fr3") and its player registration
// ("VMX_Spieler_Meldebogen.fr3", read from scratch table Temp). Holds no
// widget; the editor collects the values and calls printSheet().
#include "sheets/TickedShape.h"
#include "platform/Result.h"
#include "sheets/Sheet.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <array>

namespace vm::report { class Report; }

namespace vm::sheets {

// The entries of the editor's print menu, in menu order.
enum class SheetPrintMode {
    SheetWithPlayers = 0,   // "Meldebogen mit Spielermeldung"
    SheetOnly = 1,          // "Meldebogen"
    PlayersOnly = 2,        // "Spielermeldung"
    BlankForm = 3,          // "Leerformular"
};

inline const QString kSheetTemplate = QStringLiteral("VMX_Meldebogen.fr3");
inline const QString kPlayerSheetTemplate = QStringLiteral("VMX_Spieler_Meldebogen.fr3");

// What the printed sheet shows beyond the sheet file: fields the file does
// not keep, and the club as the form shows it.
struct SheetPrintJob {
    Sheet sheet;                              // clubName/clubNumber as on the form
    QString clubPhone;
    QString headPrivatePhone, headBusinessPhone, headMail;
    std::array<QString, 3> refereePhones;
    // "Geschäftsstelle", "Fachwart", "Staffelleiter", "eigene Verwendung".
    std::array<bool, 4> distribution{};
};

// Where the templates come from and where exports go.
struct SheetPrintFolders {
    QString reports;
    QString exportFolder;
};

// Fills a loaded "VMX_Meldebogen.fr3": every text object and the ticked boxes.
// A failure names the first object the template lacks (the rest is filled).
Status fillSheetReport(report::Report &report, const SheetPrintJob &job);
// "Meldebogen Frauen I 2025/2026", "Spielermeldung Frauen I 2025/2026": what the export offers as file name.
QString sheetDocumentName(const Sheet &sheet, bool players);

// Drops and creates scratch table Temp (Name, Vorname, Passnummer, GebDat)
// and writes the players in list order.
Status writePlayerTable(QSqlDatabase scratch, const SheetPlayers &players);

// Fills a loaded "VMX_Spieler_Meldebogen.fr3" and binds frxDBTemp to Temp.
Status fillPlayerReport(report::Report &report, const SheetPrintJob &job, QSqlDatabase scratch);

// Loads, fills and shows the reports of a mode. The player registration is
// left out silently when the sheet has no players; mode 0 shows the sheet,
// then the registration. A failure is a scratch table that cannot be written
// (template faults are shown by the report layer itself).
Status printSheet(const SheetPrintJob &job, SheetPrintMode mode, const SheetPrintFolders &folders,
                  QSqlDatabase scratch);

} // namespace vm::sheets
