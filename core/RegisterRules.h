#pragma once
// Rules that run when players, addresses and referees are posted or deleted.
// The register pages only call these.
#include "core/AppState.h"
#include "platform/Question.h"
#include "platform/Result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>

namespace vm::rules {

enum class RegisterKind { Player, Address, Referee };

// Pass state of a player: 0 valid, 1 ends within 90 days, 2 ended (end on or before today).
int passState(const QDate &spBerEnde, const QDate &today);

// Before a player is posted: SpBerEnde and NeuerPass from SpBerEndeJahr, Aktiv from the page's choice.
void beforePostPlayer(QSqlRecord &player, bool activeChosen, const QDate &today);
// Before a referee is posted: the club's number and name.
void beforePostReferee(QSqlRecord &referee, const ClubIdentity &club);

// The page asks "Soll der Datensatz gelöscht werden ?" (No preselected) before deleteRecord.
Question deleteQuestion(RegisterKind kind);

// Deletes one row of Spieler, Adressen or Schiri by its rowid.
Status deleteRecord(QSqlDatabase db, RegisterKind kind, qint64 rowId);

} // namespace vm::rules

namespace vm::rules {
// Player clean-up before the register pages are shown: club number where missing,
// permission flags where null, last year of the permission from its end date.
Status datentest(QSqlDatabase db, const QString &clubNumber);
} // namespace vm::rules
