#pragma once
// Before the start: a register database that is damaged is offered to be
// repaired or replaced by the newest backup or dated copy. The program never
// runs on a damaged file.
#include "core/AppState.h"

namespace vm {

// True when the start may go on (the file is intact, missing, or was mended);
// false when the user chose to end.
bool rescueDamagedRegister(const Folders &folders);

} // namespace vm
