// The server's plan list "PLANM.CSV".
#include "fuzz/FuzzInput.h"
#include "season/PlanFile.h"

#include <QBuffer>

// Results are dropped, because only a crash while reading the list or checking its file names
// matters; input the reader rejects just ends the run.
void vm::fuzz::planList(const uint8_t *data, size_t size)
{
    QByteArray b = bytes(data, size);
    QBuffer buffer(&b);
    buffer.open(QIODevice::ReadOnly);
    auto list = season::readServerPlanList(buffer, QStringLiteral("PLANM.CSV"));
    if (list) {
        for (const season::ServerPlanEntry &e : list.value())
            (void)season::isBareFileName(e.fileName());
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::planList)
#endif
