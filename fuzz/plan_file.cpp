// The plan file ".VXSP" as the plan import reads it.
#include "fuzz/FuzzInput.h"
#include "season/PlanFile.h"

#include <QBuffer>

void vm::fuzz::planFile(const uint8_t *data, size_t size)
{
    QByteArray b = bytes(data, size);
    QBuffer buffer(&b);
    buffer.open(QIODevice::ReadOnly);
    auto plan = season::readPlanFile(buffer, QStringLiteral("FUZZ.VXSP"));
    if (plan)
        (void)plan->season();
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::planFile)
#endif
