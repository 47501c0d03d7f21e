#pragma once
// The club's own data: the first records of Lizenz, Abteilungsleiter and Platz,
// and the club identity kept in memory for every window.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace vm::club {

// Values of the club page (first record of Lizenz).
struct ClubPage {
    QString vereinNr, verein, kreis, bezirk;
    bool mitgliedKamo = false;
    QString name, vorname, strasse, plz, ort, telefonP, telefonG, mobil, fax, eMail;
    int sportartNr = 0;
    QString sportart = QStringLiteral("Korbball");
    int skin = 4;
    int auswahlAltersklasse = 0, auswahlAktiv = 0, auswahlGeschlecht = 2;
    bool auswahlHalle = false, auswahlFeld = false, auswahlHalleFeld = true;
    QString datensicherung;
};

struct DepartmentHead {
    QString name, vorname, strasse, plz, ort, telPriv, telGesch, fax, mobil, mail;
};

struct PitchHall {
    QString plBezeichnung, plStrasse, plPlz, plOrt, plTelefon;
    int anzRasen = 0, anzHart = 0;
    QString hBezeichnung, hStrasse, hPlz, hOrt, hTelefon;
};

struct ClubListEntry {
    QString number, name, verband, bezirkNr, kreisNr;
};

Result<ClubPage> loadClubPage(QSqlDatabase db);
// Writes the club page into the first record of Lizenz (creating it when empty).
Status storeClubPage(QSqlDatabase db, const ClubPage &page);
Result<DepartmentHead> loadDepartmentHead(QSqlDatabase db);
Status storeDepartmentHead(QSqlDatabase db, const DepartmentHead &head);
Result<PitchHall> loadPitchHall(QSqlDatabase db);
// PlNummer "P-" + club number and HNummer "H-" + club number.
Status storePitchHall(QSqlDatabase db, const PitchHall &pitch, const QString &clubNumber);

// Every player's Verein becomes the club number.
Status stampPlayers(QSqlDatabase db, const QString &clubNumber);
// Sport number and name of the club record.
Status storeSport(QSqlDatabase db, int number, const QString &name);

// The association club list in name order.
Result<QVector<ClubListEntry>> clubList(QSqlDatabase db);
// Region and district names for their numbers; empty when not found.
QString regionName(QSqlDatabase db, const QString &number);
QString districtName(QSqlDatabase db, const QString &number);

// The contact part of the club identity (chair, street, postcode and town,
// telephone, fax, mail, district) from the club page, trimmed.
void fillContact(ClubIdentity &identity, const ClubPage &page);
// Fills the club identity in memory from the club page values (trimmed as the program expects).
void fillIdentity(ClubIdentity &identity, const ClubPage &page, const QString &defaultBackupFolder);

} // namespace vm::club
