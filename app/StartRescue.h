#pragma once
// Before the start: a register database that is damaged is offered to be
// repaired or replaced by the newest backup or dated copy. The program never
// runs on a damaged file.
#include "core/AppState.h"

namespace vm {

// True when the start may go on (the file is intact, missing, or was mended);
// false when the user chose to end. `schemaOnly`: only the header and the schema
// are read (main(): the window checks the whole file after its first paint).
bool rescueDamagedRegister(const Folders &folders, bool schemaOnly = false);
// The same offer for damage found later in the start (`reason`, German); the
// register must be closed.
bool offerRescue(const Folders &folders, const QString &reason);

} // namespace vm
