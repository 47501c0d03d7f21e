#pragma once
// Data protection for the player register: everything the program keeps
// about one player in one readable file, and replacing the personal data of a
// player who has left with neutral values. No dialogue: the window asks the
// returned question and shows the returned notice through vm::Messages.
#include "core/AppState.h"
#include "platform/Question.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace vm::privacy {

inline const QString kExportCaption = QStringLiteral("Daten exportieren");
inline const QString kAnonymiseCaption = QStringLiteral("Spieler/-in anonymisieren");

struct ExportOutcome {
    QString path;   // the text file written into the import/export folder
    Notice notice;  // German message naming the file
};

// Writes the register fields of the player (Spieler.LfdNr) and every line of
// the sheet files (".vxb", import/export and archive folder) and player
// exchange files (".KSPI", import/export folder) that names the pass number
// into "Spielerdaten-<pass>-<date>.txt" in the import/export folder (UTF-8).
Result<ExportOutcome> exportPlayerData(QSqlDatabase db, const Folders &folders, qint64 lfdNr,
                                       const QDateTime &now = QDateTime::currentDateTime());

// The question before anonymising (No preselected); a failure with its German
// text when the player is unknown, still active or anonymised already.
Result<Question> anonymiseQuestion(QSqlDatabase db, qint64 lfdNr);

// Replaces name ("Anonym"), first name, birth date, street, postcode, town,
// telephones, fax, mail and remark with neutral values; pass number, club,
// seasons, permissions and classes stay. Refuses an active player.
Result<Notice> anonymisePlayer(QSqlDatabase db, qint64 lfdNr);

} // namespace vm::privacy
