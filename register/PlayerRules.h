#pragma once
// Rules of the player page without a window: the selection (its filter and its
// description), the season buttons by month, pass state and row colour, and the
// recalculation of age classes and pass states.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

namespace vm::players {

// ---- selection

// Fixed entries of the age-class list before the rows of Altersklassen.
QStringList fixedAgeClassEntries(); // "alle Spieler/-innen", "Frauen und Frauen 30"
// The age-class list: the fixed entries, then the names in stored order.
QStringList ageClassList(const QStringList &altersklassen);

// The stored selection (Lizenz.Auswahl*), with the age-class entry as shown.
struct Selection {
    int ageClassEntry = 0;   // row of the age-class list
    QString ageClassText;    // its text (a class name for entries from 2 on)
    int active = 0;          // 0 active, 1 not active, 2 all
    int gender = 2;          // 0 female, 1 male, 2 all
    bool indoor = false;     // SpBerHalle wanted (when not ignoring the permission)
    bool outdoor = false;    // SpBerFeld wanted
    bool ignorePermission = true; // AuswahlHalleFeld
};

Selection selectionOf(const ClubIdentity &club, const QStringList &ageClassList);
void storeSelectionIn(ClubIdentity &club, const Selection &s);

// The condition on table Spieler ('?' for every value) and its bound values.
struct Filter {
    QString condition;
    QVariantList values;
};
Filter selectionFilter(const Selection &s);

// lblSpielerAuswahl: the class text, then ", aktiv"/", nicht aktiv", ", weiblich"/", männlich",
// then the permission unless every player is wanted.
QString selectionDescription(const Selection &s);
// lblAnzahl
QString countText(int shown);

// Writes the selection into the club record of Lizenz.
Status storeSelection(QSqlDatabase db, const Selection &s);

// ---- seasons

struct SeasonButton {
    QString caption;    // "Altersklassen Hallenrunde 2012/2013"
    QString season;     // "2012/2013"
    int referenceYear;  // the hint
    bool indoor;
};
enum SeasonButtonId { AlterHalle = 0, AlterHallePlus = 1, AlterFeld = 2, AlterFeldPlus = 3 };
// chkAlterHalle, chkAlterHallePlus, chkAlterFeld, chkAlterFeldPlus for a day.
std::array<SeasonButton, 4> seasonButtons(const QDate &today);
// The button whose season is the current season; chkAlterHalle when none is.
SeasonButtonId checkedSeasonButton(const std::array<SeasonButton, 4> &buttons, const QString &currentSeason);

// ---- pass state and colours

enum PassState { PassValid = 0, PassEndsSoon = 1, PassEnded = 2 };
PassState passState(const QDate &spBerEnde, const QDate &today);
// Background of a grid cell by NeuerPass: white, light yellow or light red.
QColor rowBackground(int neuerPass);
// The pass-number edit while typing: light red when it holds nothing but blanks.
QColor passNumberBackground(const QString &text);

// ---- recalculation

struct PlayerValues {
    QDate gebDat;
    QDate spBerEnde;
    QString spBerEndeJahr;
};
struct Recalc {
    bool changed = false;   // false: the player has no birth date and stays as stored
    QString altersklasse;
    int neuerPass = 0;
    QDate spBerEnde;        // after the posting rule (31 December of SpBerEndeJahr)
    bool yellow = false;
    bool red = false;
};
Recalc recalcPlayer(const PlayerValues &p, bool indoor, int referenceYear, const QDate &today);
// Recalculates class and pass state of the stored players that meet the
// condition (written by the program, '?' for the values; empty: all) and writes
// the changed ones in one transaction. Reads only the fields it needs.
struct RecalcSummary {
    int written = 0;
    bool yellow = false;
    bool red = false;
};
Result<RecalcSummary> recalcStored(QSqlDatabase db, const QString &condition, const QVariantList &values, bool indoor,
                                   int referenceYear, const QDate &today);
// The alert's markup; empty when neither colour was noted.
QString alertText(bool yellow, bool red);

// ---- other texts

// cmbSpBerEnde: an empty entry, then currentYear-3 .. currentYear+50.
QStringList passEndYears(int currentYear);
QString duplicatePassCaption();
QString duplicatePassText(const QString &number, const QString &name, const QString &firstName);

// Stored dates are ISO text; shown ones "dd.mm.yyyy".
QDate dateOf(const QVariant &stored);

} // namespace vm::players
