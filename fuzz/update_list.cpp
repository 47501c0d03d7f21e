// The updater's file list "TEST_VMX.CSV" and the report made from it.
#include "fuzz/FuzzInput.h"
#include "updater/UpdateList.h"

void vm::fuzz::updateList(const uint8_t *data, size_t size)
{
    QVector<vmx::ListRow> rows = vmx::parseList(bytes(data, size));
    for (int i = 0; i < rows.size(); ++i)
        rows[i].mark = rows[i].refused.isEmpty();
    (void)vmx::markedBytes(rows);
    (void)vmx::checkReport(rows);
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::updateList)
#endif
