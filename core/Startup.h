#pragma once
// Start-up and close steps of the main window that need no window.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace vm::startup {

// Copies Daten/Velmora.mad to Sicherung/yyyy-mm-dd-Velmora.mad (replacing that day's
// copy) and keeps the ten newest copies of size above zero. Only a database of this
// program is copied; an empty register never replaces a larger copy. Failures are ignored.
// `registerChecked`: the register passed the damage check when this start opened it,
// so it and the day's copy are judged by their tables and counts alone.
void makeDatedCopy(const Folders &folders, const QDate &today, bool registerChecked = false);

// Files that earlier runs may have left behind, the hidden files of killed
// writes, copies, repairs and backups among them (dbsafety::removeLeftoverFiles).
void deleteLeftovers(const Folders &folders);

// Altersklassen ordered by LfdNr.
Result<QStringList> readAgeClassNames(QSqlDatabase db);

// The sport list: numbers 0..5 with their names.
const QStringList &sportNames();

// Close: "*.EPX" in the import/export and archive folders, then every file of the temporary folder.
void cleanUpAtClose(const Folders &folders);

} // namespace vm::startup
