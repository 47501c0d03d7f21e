// The player exchange file ".KSPI" as the import page lists and reads it.
#include "fuzz/FuzzInput.h"
#include "core/Win1252.h"
#include "lists/PlayerExchange.h"

#include <QBuffer>

void vm::fuzz::exchangeFile(const uint8_t *data, size_t size)
{
    QByteArray b = bytes(data, size);
    QBuffer buffer(&b);
    buffer.open(QIODevice::ReadOnly);
    auto file = exchange::readExchangeFile(buffer);
    if (!file)
        return;
    for (const exchange::PlayerLine &p : file->players) {
        if (p.values.size() != exchange::kFieldCount || p.line < 2)
            __builtin_trap();
    }
    // Written again, it reads back with the same players, field for field.
    QByteArray again = exchange::exchangeBytes(*file);
    QBuffer second(&again);
    second.open(QIODevice::ReadOnly);
    auto reread = exchange::readExchangeFile(second);
    if (!reread || reread->players.size() != file->players.size())
        __builtin_trap();
    for (int i = 0; i < file->players.size(); ++i) {
        for (int f = 0; f < exchange::kFieldCount; ++f) {
            const QString &v = file->players[i].values[f];
            if (reread->players[i].values[f] != win1252::decode(win1252::encode(v)))
                __builtin_trap();
        }
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::exchangeFile)
#endif
