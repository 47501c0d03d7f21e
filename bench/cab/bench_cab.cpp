// Packing a 20 MB register database into a CAB archive, against the gcab
// command on the same file in the same run.
#include "bench/cab/BenchSupport.h"
#include "platform/cab/Cab.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = dir.filePath("VELMORA.mad");
    if (!vm::bench::makeSampleDatabase(db, 20 * 1000 * 1000))
        return 1;
    const qint64 size = QFileInfo(db).size();
    const int runs = 3;
    // Alternate, so both meet the same disk cache and load.
    double ours = 1e300, floor = 1e300;
    for (int i = 0; i < runs; ++i) {
        floor = std::min(floor, vm::bench::bestOf(1, [&] { return vm::bench::gcabCompress(db, dir.filePath("gcab.cab")); }));
        ours = std::min(ours, vm::bench::bestOf(1, [&] {
            qint64 calls = 0;
            return vm::cab::compressFiles({db}, dir.filePath("ours.cab"), [&](qint64, qint64) { ++calls; }).ok();
        }));
    }
    return vm::bench::report("CAB packing", size, ours, floor, 1.2, dir.filePath("ours.cab"), dir.filePath("gcab.cab"));
}
