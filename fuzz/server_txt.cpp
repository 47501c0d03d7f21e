// "Server.txt" in the program folder, through the main program's reader and the
// updater's, which builds its download addresses from it.
#include "core/ServerExchange.h"
#include "fuzz/FuzzInput.h"
#include "updater/Updater.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

void vm::fuzz::serverTxt(const uint8_t *data, size_t size)
{
    // Static, so one folder serves all the inputs of a process instead of being made and removed
    // for each.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/velmora-fuzz-srv-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/velmora-fuzz-srv-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("Server.txt"));
    {
        // The inner scope closes the file, which flushes it, before both readers open it by its
        // path.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString address = readServerTxt(dir.path());
    // Whatever the file holds, the address must stay on one line.
    if (address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('\r')))
        std::abort();
    vmx::Updater updater(vmx::Folders::fromProgramFolder(dir.path()), QByteArray(32, '\0'));
    if (updater.readServerName())
        (void)updater.serverName();
    // The folder outlives the call, so the input is removed here and does not reach a later run.
    QFile::remove(file);
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::serverTxt)
#endif
