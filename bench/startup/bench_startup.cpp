// Start-up to the first painted main window on registers of 3, 57 and 500 MB
// (tools/dbgen), against the same program on an empty register in the same run
// (a fresh process each, alternating). A bare Qt window started the same way
// is shown beside it for scale.
//   bench_startup [runs] [megabytes...]   prints median, min and max times and the ratios
#include "../BenchSpread.h"
#include "app/StartRescue.h"
#include "app/TStart.h"
#include "core/DbSafety.h"
#include "core/Sql.h"
#include "overview/Overview.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Prints the marker "painted" at the first paint event of one window and ends the event loop;
// runOnce() waits for that marker. The filter sits on the application object, so it sees an event
// before the widget handles it: the marker stands for the beginning of the paint. Several widgets
// may still paint before the loop ends, so it can be printed more than once, and the parent stops
// reading at the first.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window) : m_window(window) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(o);
            // Child widgets count through window(), which returns their top-level window. A dialog
            // is a window of its own and does not match.
            if (w && w->window() == m_window) {
                std::printf("painted\n");
                // The parent reads through a pipe, where stdout is fully buffered. Without the
                // flush the marker would arrive at process exit and the measured time would
                // include tearing the window down.
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

enum class Mode { Bare, Text, Velmora };

int child(int argc, char **argv, Mode mode)
{
    QApplication app(argc, argv);
    vm::QtMessages messages;
    vm::Messages::setBackend(&messages);
    QWidget *window = nullptr;
    if (mode == Mode::Velmora) {
        // As main() does it: a missing register's copy, then the damage check.
        const vm::Folders folders = vm::Folders::fromProgramFolder(vm::Folders::locateProgramFolder());
        (void)vm::dbsafety::findRecoverable(folders);
        if (!vm::rescueDamagedRegister(folders, true))
            return 1;
        window = new vm::TStart();
    } else {
        auto *bare = new QMainWindow();
        if (mode == Mode::Text)
            bare->setCentralWidget(new QLabel(QStringLiteral("Velmora für Korbball")));
        window = bare;
    }
    FirstPaint probe(window);
    app.installEventFilter(&probe);
    window->show();
    const int rc = app.exec();
    // The window has to go before the QApplication on this stack frame, which a widget needs as
    // long as it lives.
    delete window;
    return rc;
}

// `to` must end with a separator, because the relative path is appended directly: "/x/leer/" and
// "Daten/a.sql" give "/x/leer/Daten/a.sql". A target that already exists stays as it is, since
// QFile::copy() does not overwrite.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString target = to + QDir(from).relativeFilePath(p);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(p, target);
    }
}

// Returns the milliseconds from just before the process is started to its marker, so loading the
// program counts and its shutdown does not. `home` needs a trailing separator.
double runOnce(const QString &self, const char *mode, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_HOME", home);
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    // The settings fetch meets a refused port instead of the real web servers.
    for (const char *name : {"VELMORA_MAKER_WWW", "VELMORA_VERBAND_WWW"})
        if (!env.contains(QLatin1String(name)))
            env.insert(QLatin1String(name), QStringLiteral("127.0.0.1:9"));
    p.setProcessEnvironment(env);
    // As at a real start the register was last written in an earlier session, not a moment ago.
    QFile db(home + "Daten/Velmora.mad");
    if (db.open(QIODevice::ReadWrite))
        db.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    db.close();
    QElapsedTimer t;
    t.start();
    p.start(self, {"--child", mode});
    // Ends at the marker, but also when the child exits or stays silent for 30 s; the time up to
    // that point is returned in each case.
    while (p.waitForReadyRead(30000)) {
        if (p.readAll().contains("painted"))
            break;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(30000);
    return ms;
}

bool generate(const QString &database, double megabytes)
{
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(VELMORA_SOURCE_DIR "/tools/dbgen/dbgen.py"), database, QString::number(megabytes)});
    // -1 waits without a limit. The exit code has a meaning only after a normal exit, so that is
    // asked first.
    return gen.waitForFinished(-1) && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QCoreApplication below: child() builds a QApplication, and a process
    // may hold only one application object.
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv,
                     qstrcmp(argv[2], "velmora") == 0 ? Mode::Velmora
                     : qstrcmp(argv[2], "text") == 0  ? Mode::Text
                                                      : Mode::Bare);

    QCoreApplication app(argc, argv);
    // At least 7 runs: "3" and text that is no number both give 7, no argument gives 9.
    const int runs = argc > 1 ? std::max(7, atoi(argv[1])) : 9;
    std::vector<double> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(atof(argv[i]));
    if (sizes.empty())
        sizes = {3, 57, 500};
    QTemporaryDir dir;
    const QString empty = dir.path() + "/leer/";
    copyTree(QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL/"), empty + "Daten/SQL/");
    copyTree(QStringLiteral(VELMORA_SOURCE_DIR "/Berichte/"), empty + "Berichte/");
    const QString self = QCoreApplication::applicationFilePath();
    runOnce(self, "velmora", empty); // the first start creates the register
    std::vector<QString> homes;
    for (double mb : sizes) {
        const QString home = dir.path() + QStringLiteral("/%1MB/").arg(mb);
        copyTree(empty, home);
        if (!generate(home + "Daten/Velmora.mad", mb))
            return 1;
        runOnce(self, "velmora", home); // migrations and the day's copy, as on any later start
        homes.push_back(home);
    }
    runOnce(self, "bare", empty);
    // The first register again, with the overview chosen as the start page.
    const QString overviewHome = dir.path() + QStringLiteral("/%1MB-Uebersicht/").arg(sizes.front());
    copyTree(homes.front(), overviewHome);
    {
        // The braces end the life of the connection object before the next child opens the same
        // file.
        vm::sql::Connection db(overviewHome + "Daten/Velmora.mad");
        if (!db.isOpen() || !vm::overview::storeShowAtStart(db.db(), true).ok())
            return 1;
    }
    runOnce(self, "velmora", overviewHome);

    std::vector<double> bare, floor, text, overview;
    std::vector<std::vector<double>> velmora(sizes.size());
    // Each round starts every variant once, so a slow spell of the machine falls on all series
    // rather than on one. With three sizes a round is 7 starts, 63 for 9 runs; the times of the
    // starts before this loop are dropped.
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runOnce(self, "bare", empty));
        floor.push_back(runOnce(self, "velmora", empty));
        for (size_t k = 0; k < sizes.size(); ++k)
            velmora[k].push_back(runOnce(self, "velmora", homes[k]));
        text.push_back(runOnce(self, "text", empty));
        overview.push_back(runOnce(self, "velmora", overviewHome));
    }
    using vm::bench::printRatio;
    using vm::bench::spreadOf;
    const vm::bench::Spread f = spreadOf(floor), b = spreadOf(bare);
    std::printf("start-up to first paint, median of %d [min-max]: empty register %.1f ms [%.1f-%.1f], "
                "bare window %.1f ms [%.1f-%.1f]\n",
                runs, f.median, f.min, f.max, b.median, b.min, b.max);
    for (size_t k = 0; k < sizes.size(); ++k) {
        // The label shows the size on disk after the runs, not the size asked for, in units of
        // 1,000,000 bytes: 57,340,000 bytes print as 57.3.
        const qint64 bytes = QFileInfo(homes[k] + "Daten/Velmora.mad").size();
        printRatio(qPrintable(QStringLiteral("first paint, %1 MB register").arg(bytes / 1e6, 0, 'f', 1)),
                   spreadOf(velmora[k]), "the same program on an empty register", f, 1.5);
    }
    const vm::bench::Spread o = spreadOf(overview);
    printRatio(qPrintable(QStringLiteral("first paint, overview as start page, %1 MB register")
                              .arg(QFileInfo(overviewHome + "Daten/Velmora.mad").size() / 1e6, 0, 'f', 1)),
               o, "a window drawing a text, started the same way", spreadOf(text), 1.5);
    // The line above sets the overview against the text window, this one against the empty
    // register: 300 ms to 200 ms prints 1.50. A median of 0 prints 0.00 instead of dividing by it.
    std::printf("  to the empty register: %.2f\n", f.median > 0 ? o.median / f.median : 0);
    return 0;
}
