// The version note of an executable, through both copies of the reader
// (program and updater); they must agree.
#include "fuzz/FuzzInput.h"
#include "platform/VersionNote.h"
#include "updater/VersionInfo.h"

#include <cstdlib>

void vm::fuzz::versionNote(const uint8_t *data, size_t size)
{
    const QString program = vm::versionNoteFromBytes(data, size);
    const QString updater = vmx::versionNoteFromBytes(data, size);
    if (program != updater)
        std::abort();
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::versionNote)
#endif
