// Grabs the import page of the match operations window (alone, as the window
// shows it) with generated plan files in the import/export folder, one of them
// already stored and marked, at a normal size and at the minimum size, into a
// folder (offscreen). Run by scripts/screenshots.sh.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ui/TabImport.h"
#include "tools/screenshots/ShotSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <cstdio>

// Generates five plan files with the Python plan generator, stores one of them in the database and
// photographs the import page at two sizes. The files land in the import/export folder of the same
// Folders object that openDatabase handed to app(), and both they and the stored plan are in place
// before the page is built. The process returns 2 without a target folder and 1 when a preparation
// step or a picture fails. The page borrows the data module owned by tool, so tool is declared
// first and outlives it.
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
    QSqlQuery ages(dm.db());
    // The age class names in app() are filled by hand here, in LfdNr order, before the page
    // exists.
    ages.exec(QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr"));
    while (ages.next())
        vm::app().ageClassNames << ages.value(0).toString();

    // Plans as the association sends them.
    const struct { const char *name, *code, *season; int teams, age; bool hall; } plans[] = {
        {"Bezirksliga Frauen Unterfranken", "KBBLF", "2014", 10, 2, false},
        {"Kreisliga Jugend 15 Schweinfurt", "KBKJ15", "2014/2015", 8, 4, true},
        {"Bezirksoberliga Frauen 30", "KBBOF30", "2014", 6, 1, false},
        {"Kreispokal Jugend 12", "KBKPJ12", "2014/2015", 8, 5, true},
        {"Landesliga Frauen Nord", "KBLLF", "2013/2014", 12, 2, true},
    };
    for (const auto &p : plans) {
        QStringList args{QStringLiteral(VELMORA_SOURCE_DIR "/tools/plangen/plangen.py"), QStringLiteral("--teams"),
                         QString::number(p.teams), QStringLiteral("--double"), QStringLiteral("--season"),
                         QLatin1String(p.season), QStringLiteral("--code"), QLatin1String(p.code),
                         QStringLiteral("--name"), QString::fromUtf8(p.name), QStringLiteral("--age"),
                         QString::number(p.age), QStringLiteral("--out"),
                         folders.importExport + QLatin1String(p.code) + QStringLiteral(".VXSP")};
        if (p.hall)
            args << QStringLiteral("--hall");
        // execute() blocks until the script ends and gives a negative value when Python cannot
        // start or crashes, so the test against 0 catches those cases as well as an error exit.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), args) != 0) {
            std::fprintf(stderr, "Spielplan %s nicht erzeugt\n", p.code);
            return 1;
        }
    }
    // One of them is stored already: marking it shows the red note.
    const auto stored = vm::season::readPlanFile(folders.importExport + QStringLiteral("KBBLF.VXSP"));
    if (!stored || !vm::season::storePlan(dm.db(), stored.value())) {
        std::fprintf(stderr, "Spielplan nicht gespeichert\n");
        return 1;
    }

    vm::TabImport page(dm);
    page.setWindowTitle(QStringLiteral("Spielbetrieb – Spielplan importieren"));
    page.show();
    auto *grid = page.findChild<QTableView *>(QStringLiteral("GImport"));
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r) {
        // The match is on the start of the text in column 0: "Bezirksliga Frauen Unterfranken",
        // the stored plan, fits, while "Bezirksoberliga Frauen 30" does not. Without a grid or a
        // match the pictures are still taken, just with nothing marked here.
        if (grid->model()->index(r, 0).data().toString().startsWith(QLatin1String("Bezirksliga Frauen"))) {
            grid->selectionModel()->setCurrentIndex(grid->model()->index(r, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
    int failures = 0;
    // Both sizes are worked out before the first resize, and the comparison with 900x560 below
    // picks the file name.
    for (const QSize size : {QSize(900, 560), page.minimumSizeHint()}) {
        page.resize(size);
        QTest::qWait(100);
        failures += !tool.save(page, size == QSize(900, 560) ? "spielplan_import.png" : "spielplan_import_minimum.png");
    }
    return failures == 0 ? 0 : 1;
}
