// The scrambled settings file "Server.inx" (the input is the file as served).
#include "core/ServerExchange.h"
#include "fuzz/FuzzInput.h"

void vm::fuzz::settingsFile(const uint8_t *data, size_t size)
{
    auto s = parseSettingsFile(bytes(data, size), QStringLiteral("K0rbB1"));
    if (s)
        (void)baseFolder(s.value());
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::settingsFile)
#endif
