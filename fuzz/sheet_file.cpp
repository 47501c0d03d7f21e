// The sheet file ".vxb" as the editor, the archive and the match report read it.
#include "fuzz/FuzzInput.h"
#include "sheets/SheetFile.h"

#include <QBuffer>

void vm::fuzz::sheetFile(const uint8_t *data, size_t size)
{
    QByteArray b = bytes(data, size);
    QBuffer buffer(&b);
    buffer.open(QIODevice::ReadOnly);
    auto sheet = sheets::readSheet(buffer);
    if (!sheet)
        return;
    // What was read goes out again, passes the check and reads back with the same players.
    const QByteArray out = sheets::sheetBytes(*sheet);
    if (!sheets::checkSheetBytes(out, QString()))
        __builtin_trap();
    const sheets::Sheet again = sheets::sheetFromCells(sheets::parseCells(out));
    if (again.players.count() != sheet->players.count())
        __builtin_trap();
    for (int i = 0; i < again.players.count(); ++i) {
        for (int c : {sheets::PlayerRow::PassNumber, sheets::PlayerRow::Surname, sheets::PlayerRow::Goalkeeper}) {
            if (again.players.row(i)[c] != sheet->players.row(i)[c])
                __builtin_trap();
        }
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::sheetFile)
#endif
