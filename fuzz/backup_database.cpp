// The database inside a backup archive, as restore and repair meet it: checked,
// then repaired. A repair that reports success must leave a readable database.
#include "backup/Backup.h"
#include "core/DbSafety.h"
#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

void vm::fuzz::backupDatabase(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/velmora-fuzz-db-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/velmora-fuzz-db-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("VELMORA.mad"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    (void)dbsafety::checkDatabase(file, false);
    const Status repaired = backup::repair(file);
    if (repaired && dbsafety::checkDatabase(file, false).state == dbsafety::DbState::Unreadable)
        std::abort();
    // Whatever the repair left (a new database, temporary files) goes before the next input.
    for (const QString &e : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(e));
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::backupDatabase)
#endif
