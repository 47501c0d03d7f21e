// A cabinet archive: listed, then unpacked into a scratch folder (libgcab reads files only).
#include "fuzz/FuzzInput.h"
#include "platform/cab/Cab.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

void vm::fuzz::cabinet(const uint8_t *data, size_t size)
{
    // RAM-backed when possible: every input is written and unpacked.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/velmora-fuzz-cab-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/velmora-fuzz-cab-XXXXXX"));
    const QString archive = dir.filePath(QStringLiteral("in.cab"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();
    if (cab::list(archive))
        (void)cab::extractAll(archive, out);
    QDir(out).removeRecursively();
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::cabinet)
#endif
