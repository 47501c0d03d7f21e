// Backing up a 50 MB register database (pack, read back, compare), against
// the gcab command packing the same file in the same run.
#include "backup/Backup.h"
#include "bench/cab/BenchSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Daten"));
    QDir().mkpath(dir.filePath("Sicherung"));
    const QString db = dir.filePath("Daten/Velmora.mad");
    if (!vm::bench::makeSampleDatabase(db, 50 * 1000 * 1000))
        return 1;
    const qint64 size = QFileInfo(db).size();
    double ours = 1e300, floor = 1e300;
    for (int i = 0; i < 3; ++i) {
        floor = std::min(floor, vm::bench::bestOf(1, [&] { return vm::bench::gcabCompress(db, dir.filePath("gcab.cab")); }));
        ours = std::min(ours, vm::bench::bestOf(1, [&] {
            return vm::backup::writeBackup(db, dir.filePath("Sicherung"), QDate(2016, 8, 10), [](qint64, qint64) {}).ok();
        }));
    }
    return vm::bench::report("Backup with read-back check", size, ours, floor, 1.2,
                             dir.filePath("Sicherung/2016-08-10-VELMORA.max"), dir.filePath("gcab.cab"));
}
