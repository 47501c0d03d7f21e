// Backup with read-back check and restore of registers of 57 and 500 MB
// (tools/dbgen), each run as a whole process, against the command-line tools
// doing the same work in the same run: for the backup `gcab -c -z` plus
// unpacking the entry and hashing it and the database (the read-back check),
// for the restore `cabextract` plus `PRAGMA quick_check` of the unpacked file.
// Time: median of the runs; memory: the largest peak resident size of the
// processes of one run (wait4).
//   bench_backup [runs] [megabytes...]
#include "backup/Backup.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

const QDate kDay(2016, 8, 10);

struct Run {
    double ms = 0;
    double peakMiB = 0;
    bool ok = true;
};

// One process; its own peak memory (and that of the processes it waited for).
Run spawn(const QStringList &args)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    Run r;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // The tools' own output is not wanted here.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return {0, 0, false};
    int status = 0;
    rusage use {};
    if (wait4(pid, &status, 0, &use) != pid)
        return {0, 0, false};
    r.ms = t.nsecsElapsed() / 1e6;
    r.peakMiB = use.ru_maxrss / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Processes one after the other: times add up, the peak is the largest.
Run chain(const std::vector<QStringList> &steps)
{
    Run all;
    for (const QStringList &s : steps) {
        const Run r = spawn(s);
        all.ms += r.ms;
        all.peakMiB = std::max(all.peakMiB, r.peakMiB);
        all.ok = all.ok && r.ok;
    }
    return all;
}

bool makeRegister(const QString &file, double megabytes)
{
    const QDir scripts(QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL"));
    for (const QString &script : scripts.entryList({QStringLiteral("*.SQL")}, QDir::Files, QDir::Name))
        if (!spawn({"sqlite3", file, ".read " + scripts.filePath(script)}).ok)
            return false;
    return spawn({"/usr/bin/python3", QStringLiteral(VELMORA_SOURCE_DIR "/tools/dbgen/dbgen.py"), file,
                  QString::number(megabytes)})
        .ok;
}

struct Series {
    std::vector<double> ms, mib;
    bool ok = true;
    void add(const Run &r)
    {
        ms.push_back(r.ms);
        mib.push_back(r.peakMiB);
        ok = ok && r.ok;
    }
    double time() const { return vm::bench::median(ms); }
    double peak() const { return mib.empty() ? 0 : *std::max_element(mib.begin(), mib.end()); }
};

void line(const char *job, const Series &ours, const Series &floor, double aim, bool memoryAim)
{
    const double ratio = ours.time() / floor.time();
    const double memLimit = 2 * floor.peak() + 30;
    const bool misses = !ours.ok || !floor.ok || ratio > aim || (memoryAim && ours.peak() > memLimit);
    std::printf("  %-34s Velmora %8.1f ms %6.1f MiB | floor %8.1f ms %6.1f MiB | ratio %.2f (aim <= %.1f%s)%s\n", job,
                ours.time(), ours.peak(), floor.time(), floor.peak(), ratio, aim,
                memoryAim ? QStringLiteral(", memory <= %1 MiB").arg(memLimit, 0, 'f', 1).toUtf8().constData() : "",
                misses ? "  MISSES" : "");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--backup") == 0) {
        QCoreApplication app(argc, argv);
        return vm::backup::writeBackup(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), kDay,
                                       [](qint64, qint64) {})
                   .ok()
            ? 0
            : 1;
    }
    if (argc >= 4 && qstrcmp(argv[1], "--restore") == 0) {
        QCoreApplication app(argc, argv);
        return vm::backup::restore(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])).ok() ? 0 : 1;
    }

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(7, atoi(argv[1])) : 7;
    std::vector<double> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(atof(argv[i]));
    if (sizes.empty())
        sizes = {57, 500};
    const QString self = QCoreApplication::applicationFilePath();

    for (double mb : sizes) {
        QTemporaryDir dir;
        const QString data = dir.filePath("Daten"), target = dir.filePath("Sicherung"), restored = dir.filePath("R/Daten");
        for (const QString &d : {data, target, restored, dir.filePath("x")})
            QDir().mkpath(d);
        const QString db = data + "/Velmora.mad";
        if (!makeRegister(db, mb))
            return 1;
        const QString archive = target + "/" + vm::backup::archiveName(kDay), floorArchive = dir.filePath("gcab.cab");
        const QString into = restored + "/Velmora.mad";
        const QString sh = QStringLiteral("/bin/sh");

        Series backup, backupFloor, restoreFirst, restoreAgain, restoreFloor;
        for (int i = 0; i < runs; ++i) {
            backupFloor.add(chain({{"gcab", "-c", "-z", "-n", floorArchive, db},
                                   {sh, "-c", "cabextract -q -p \"$0\" | sha256sum >/dev/null", floorArchive},
                                   {"sha256sum", db}}));
            backup.add(spawn({self, "--backup", db, target}));

            QDir(dir.filePath("x")).removeRecursively();
            restoreFloor.add(chain({{"cabextract", "-q", "-d", dir.filePath("x"), archive},
                                    {"sqlite3", dir.filePath("x/VELMORA.mad"), "PRAGMA quick_check"}}));
            // A first restore, and one over an earlier restore's VELMORA.bak.
            QFile::remove(into);
            QFile::remove(restored + "/VELMORA.bak");
            QFile::copy(db, into);
            restoreFirst.add(spawn({self, "--restore", archive, into}));
            restoreAgain.add(spawn({self, "--restore", archive, into}));
        }
        std::printf("register %.1f MB, median of %d runs:\n", QFileInfo(db).size() / 1e6, runs);
        line("backup with read-back check", backup, backupFloor, 1.2, true);
        line("restore", restoreFirst, restoreFloor, 1.5, false);
        line("restore over an earlier VELMORA.bak", restoreAgain, restoreFloor, 1.5, false);
    }
    return 0;
}
