#pragma once
// Shared by every fuzz target. Each target's file defines one reader function
// vm::fuzz::<name>(data, size); built with VELMORA_FUZZ_TARGET it also defines
// libFuzzer's entry point, otherwise the regression test calls the function
// with every kept input (tests/data/fuzz/<name>/).
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#define VELMORA_FUZZ_ENTRY(fn)                                                     \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)        \
    {                                                                              \
        fn(data, size);                                                            \
        return 0;                                                                  \
    }

namespace vm::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void planFile(const uint8_t *data, size_t size);
void planList(const uint8_t *data, size_t size);
void settingsFile(const uint8_t *data, size_t size);
void updateList(const uint8_t *data, size_t size);
void cabinet(const uint8_t *data, size_t size);
void reportTemplate(const uint8_t *data, size_t size);
void versionNote(const uint8_t *data, size_t size);
void sheetFile(const uint8_t *data, size_t size);
void exchangeFile(const uint8_t *data, size_t size);
void resultFiles(const uint8_t *data, size_t size);
void sheetIndex(const uint8_t *data, size_t size);
void clubList(const uint8_t *data, size_t size);
void backupDatabase(const uint8_t *data, size_t size);
void versionFile(const uint8_t *data, size_t size);
void serverTxt(const uint8_t *data, size_t size);
void memberList(const uint8_t *data, size_t size);

} // namespace vm::fuzz
