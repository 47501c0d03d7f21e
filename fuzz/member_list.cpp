// A club's member list (CSV, XLSX, ODS) as the import reads it, every sheet.
#include "fuzz/FuzzInput.h"
#include "lists/MemberImport.h"
#include "lists/MemberList.h"

void vm::fuzz::memberList(const uint8_t *data, size_t size)
{
    auto source = members::openMemberBytes(bytes(data, size), QStringLiteral("liste"));
    if (!source)
        return;
    const int sheets = source->format == members::Format::Csv ? 1 : std::min<int>(3, int(source->sheets.size()));
    for (int s = 0; s < sheets; ++s) {
        auto table = members::readTable(*source, s);
        // A sheet may hold no row at all; the import refuses it before it looks at headings.
        if (!table || table->rows.isEmpty())
            continue;
        if (table->rows.size() != table->lineNumbers.size() || table->rows.size() > members::kMaxRows)
            __builtin_trap();
        for (const QStringList &row : table->rows) {
            if (row.size() != table->rows.first().size() || row.size() > members::kMaxColumns)
                __builtin_trap();
            for (const QString &cell : row) {
                if (cell.size() > members::kMaxCellChars)
                    __builtin_trap();
            }
        }
        // The proposal gives one entry per heading and never a field twice.
        const members::Mapping m = members::proposeMapping(table->rows.first());
        if (m.size() != table->rows.first().size())
            __builtin_trap();
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::memberList)
#endif
