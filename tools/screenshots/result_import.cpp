// Grabs the result and the date import windows with two generated hall plans
// and the season files of the local association server (one result and one
// date changed), at a normal size and at the minimum size, into a folder
// (offscreen). Run by scripts/screenshots.sh.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/ServerExchange.h"
#include "core/TDM.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ui/TErgImport.h"
#include "season/ui/TTerminImport.h"
#include "tools/screenshots/ShotSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Returns how many of its two images could not be written (0 to 2), so main can add up the results
// of several calls. The first pass takes the given size under the plain name, the second the
// window's minimum size under "_minimum". The suffix hangs on comparing sizes, so normal must
// differ from the minimum size, or both passes write the same file.
int shoot(QWidget &w, const QDir &out, const QString &name, const QSize &normal)
{
    int failures = 0;
    for (const QSize size : {normal, w.minimumSize()}) {
        w.resize(size);
        // Runs the event loop for 300 ms, so the new layout and painting are done before the
        // window is grabbed.
        QTest::qWait(300);
        // For example "termine_import" gives termine_import.png at 1040x640 and
        // termine_import_minimum.png at the minimum size.
        const QString file = out.filePath(name + (size == normal ? QString() : QStringLiteral("_minimum")) + ".png");
        if (!w.grab().save(file)) {
            std::fprintf(stderr, "Bild %s nicht geschrieben\n", qPrintable(file));
            ++failures;
            continue;
        }
        // Prints the size the window really has, which can differ from the one asked for.
        std::printf("%s  (%dx%d)\n", qPrintable(file), w.width(), w.height());
    }
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    if (!tool.openDatabase(false))
        return 1;
    const vm::Folders &folders = tool.folders;
    vm::TDM &dm = *tool.dm;
    const QDir &out = tool.out;

    // Holds the plan files and the server's root folder. It is declared before the server process,
    // so it is destroyed after it, and the folder is deleted only once the process is gone.
    QTemporaryDir work;
    const QString py = QStringLiteral("/usr/bin/python3");
    // The code is both the file name and the key by which the --result and --date arguments
    // further down name a plan, so a code changed here must be changed there too.
    const struct { const char *name, *code, *seed; } plans[] = {
        {"Kreisliga Jugend 15 Schweinfurt", "KBKJ15", "11"},
        {"Bezirksliga Frauen Halle", "KBBLFH", "12"},
    };
    QStringList files;
    for (const auto &p : plans) {
        const QString file = work.filePath(QLatin1String(p.code) + QStringLiteral(".VXSP"));
        const QStringList args{QStringLiteral(VELMORA_SOURCE_DIR "/tools/plangen/plangen.py"), "--teams", "8", "--double",
                               "--hall", "--season", "2014/2015", "--played", "0.7", "--forfeits", "0", "--postponed", "0.05", "--cancelled", "0", "--code", QLatin1String(p.code),
                               "--name", QString::fromUtf8(p.name), "--seed", QLatin1String(p.seed), "--out", file};
        // execute() waits for the script and returns its exit code, or a negative number if it did
        // not start or crashed. Only 0 leads to reading the file; otherwise an error result takes
        // the same way out as an unreadable plan.
        const auto data = QProcess::execute(py, args) == 0 ? vm::season::readPlanFile(file)
                                                             : vm::Result<vm::season::PlanFileData>::failure("plangen");
        if (!data || !vm::season::storePlan(dm.db(), data.value())) {
            std::fprintf(stderr, "Spielplan %s nicht gespeichert\n", p.code);
            return 1;
        }
        files << file;
    }

    // The local association server with the season's files.
    const QString root = work.filePath(QStringLiteral("server"));
    // The plans are already stored in the database as generated. The server's files are made from
    // the same plan files plus the changes listed here, which gives the import windows differences
    // to show.
    if (QProcess::execute(py, QStringList{VELMORA_SOURCE_DIR "/tools/assoc_server/make_results.py", "--base",
                                          root + "/ftp/haupt2/Korbball", "--season", "2014/2015", "--result",
                                          "KBKJ15:3=12:9:g", "--result", "KBBLFH:2=7:7", "--date",
                                          "KBKJ15:20=14.12.2014@16:30"}
                                  + files)
        != 0) {
        std::fprintf(stderr, "Serverdateien nicht erzeugt\n");
        return 1;
    }
    QProcess server;
    server.start(py, {QStringLiteral(VELMORA_SOURCE_DIR "/tools/assoc_server/assoc_server.py"), "--root", root,
                      "--exit-on-stdin-eof"});
    // The first output is the line with the ports, so the address can be built only after it has
    // arrived.
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(20000)) {
        std::fprintf(stderr, "Server nicht gestartet\n");
        return 1;
    }
    const QJsonObject ports = QJsonDocument::fromJson(server.readLine()).object();
    vm::ServerSettings settings;
    settings.server = QStringLiteral("127.0.0.1:%1").arg(ports.value(QStringLiteral("ftp_port")).toInt());
    settings.path = QStringLiteral("verband");
    settings.user = QStringLiteral("Korbball");
    settings.password = QStringLiteral("demo");
    // Both the shared settings and the session get the address before a window is built, since its
    // port is known only at run time.
    vm::serverSettings() = settings;
    vm::configureSession(settings);

    int failures = 0;
    {
        // The block ends the window's life before the session is disconnected and the server
        // stopped.
        vm::TErgImport w(dm, folders, QStringLiteral("2014/2015"));
        w.show();
        // Keeps the event loop running until the first row arrives, for 10 seconds at most.
        QTest::qWaitFor([&] { return w.model().rowCount() > 0; }, 10000);
        // Controls are found by object name, so a name changed in the window class must be changed
        // here as well.
        w.findChild<QPushButton *>(QStringLiteral("btnNurGeaenderteMarkieren"))->click();
        failures += shoot(w, out, QStringLiteral("ergebnisse_import"), QSize(1040, 640));
        // The window still has its minimum size from the call before; shoot() sets it back to
        // 1040x640 first.
        w.findChild<QCheckBox *>(QStringLiteral("chkNurGeaendert"))->setChecked(true);
        failures += shoot(w, out, QStringLiteral("ergebnisse_import_geaendert"), QSize(1040, 640));
    }
    {
        vm::TTerminImport w(dm, folders, QStringLiteral("2014/2015"));
        w.show();
        QTest::qWaitFor([&] { return w.model().rowCount() > 0; }, 10000);
        failures += shoot(w, out, QStringLiteral("termine_import"), QSize(1040, 640));
    }
    vm::serverSession().disconnect();
    // The server was started with --exit-on-stdin-eof, so closing its input is the signal to end.
    // If it still runs after 5 seconds, the QProcess destructor kills it.
    server.closeWriteChannel();
    server.waitForFinished(5000);
    return failures == 0 ? 0 : 1;
}
