#pragma once
// The club's own data: the first records of Lizenz, Abteilungsleiter and Platz,
// and the club identity kept in memory for every window.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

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

// ---- the association's club list, refreshed from the server

// Remote name below the server's base folder, and the local name in the temporary folder.
inline const QString kClubListRemote = QStringLiteral("Vereine/RUVEL_Vereine.csv");
inline const QString kClubListFile = QStringLiteral("RUVEL_Vereine.csv");
inline const QString kClubListCaption = QStringLiteral("Vereinsliste aktualisieren");
inline const QString kClubListUpdated = QStringLiteral("Die Vereinsliste wurde aktualisiert.");
inline const QString kClubListCurrent =
    QStringLiteral("Die Vereinsliste ist bereits aktuell: Die Liste des Servers enthält keine neuen oder geänderten "
                   "Vereine.");
inline const QString kClubListEmpty =
    QStringLiteral("Die Vereinsliste des Servers enthält keine Vereine; die Vereinsliste bleibt unverändert.");
inline const QString kNoConnectionCaption = QStringLiteral("Server-Verbindung");
inline const QString kNoConnectionForUpdate =
    QStringLiteral("Keine Verbindung zum Server !\nEine Datenaktualisierung kann nicht durchgeführt werden!");

// One club a line (Windows-1252), TAB between number, name, association,
// region number and district number; further fields are ignored. Lines
// without a club number are skipped.
QVector<ClubListEntry> parseClubList(const QByteArray &bytes);

struct ClubListMerge {
    int added = 0;
    int changed = 0;     // rows whose values differed from the file's
    int unchanged = 0;
};
// Every entry updates the row with its number or is added; rows missing from
// the entries stay. One transaction: a failure leaves the table as it was.
Result<ClubListMerge> mergeClubList(QSqlDatabase db, const QVector<ClubListEntry> &entries);

struct ClubListRefresh {
    bool connected = false; // false: kNoConnectionForUpdate under kNoConnectionCaption
    bool updated = false;   // the file was read into the table
    bool emptyFile = false; // fetched, but without a club
    ClubListMerge merge;
    Status status;          // the file could not be fetched, read or stored
};
// What the refresh did, for the information box: kClubListUpdated with the
// numbers added and changed, kClubListCurrent or kClubListEmpty; empty when
// there is nothing to report (no connection, a failure).
QString clubListMessage(const ClubListRefresh &refresh);
// Tests the connection, fetches the club list into `tempFolder` and merges it.
// connect: true when the server answers (the caller keeps the connection flag).
ClubListRefresh refreshClubList(QSqlDatabase db, const QString &tempFolder, const std::function<bool()> &connect,
                                const DownloadFn &download);
// The same against the program's server session; sets the connection flag.
ClubListRefresh refreshClubList(QSqlDatabase db, const QString &tempFolder);

// The contact part of the club identity (chair, street, postcode and town,
// telephone, fax, mail, district) from the club page, trimmed.
void fillContact(ClubIdentity &identity, const ClubPage &page);
// Fills the club identity in memory from the club record at start (trimmed as the program expects).
void fillIdentity(ClubIdentity &identity, const ClubPage &page, const QString &defaultBackupFolder);
// The toolbar's reload: number, name, contact, district, player selection and
// backup folder from the record; region and sport stay as the page set them.
void reloadIdentity(ClubIdentity &identity, const ClubPage &page, const QString &defaultBackupFolder);

} // namespace vm::club
