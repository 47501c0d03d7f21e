// The server's season files: corrections (separator detected), results and
// dates. The first byte chooses the reader, the rest is the file's text.
#include "fuzz/FuzzInput.h"
#include "season/ResultImport.h"

void vm::fuzz::resultFiles(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const QByteArray text = bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        const auto p = season::parseCorrections(text);
        (void)p.skipped.note();
        break;
    }
    case 1: {
        const auto p = season::parseResults(text);
        for (const season::ServerResultLine &l : p.lines)
            (void)season::dateText(l.date);
        (void)p.skipped.note();
        break;
    }
    default: {
        auto p = season::parseFixtures(text);
        (void)p.skipped.note();
        break;
    }
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::resultFiles)
#endif
