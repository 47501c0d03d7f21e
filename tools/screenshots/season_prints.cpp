// Grabs the two print windows of the match operations with a generated plan
// of 12 teams: both pages of the plan and tables print and the club's
// matches, each at a normal and at the minimum size. Run by scripts/screenshots.sh.
#include "app/TStart.h"
#include "tools/screenshots/PlanSupport.h"
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Sql.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/SelectedPlan.h"
#include "season/ui/TDruck.h"
#include "season/ui/TPBSpVerein.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace vm;

// Returns 2 if the tool does not start, 1 if the setup or an image fails, and 0 if each image was
// written. The main window is built for its data module and database but is not shown.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    installPlatformHooks();

    TStart start;
    if (start.startupFailed() || start.endRequested())
        return 1;
    QSqlDatabase db = start.dataModule().db();

    QTemporaryDir dir;
    const QString year = QString::number(QDate::currentDate().year());
    int id = 0;
    // Stores both plans, but id keeps only the first one, KBBZLF1, because it is set only while it
    // is still 0. A stored id of 0 means failure and ends the run.
    for (const auto &[code, name, seed] : {std::tuple{"KBBZLF1", "Bezirksliga Frauen", "4"},
                                           std::tuple{"KBKLF2", "Kreisliga Frauen", "7"}}) {
        const int stored = shots::storeGeneratedPlan(
            db, dir.filePath(QString::fromLatin1(code) + QStringLiteral(".VXSP")),
            {"--teams", "12", "--double", "--played", "0.5", "--code", code, "--name", name, "--season", year,
             "--age", "2", "--seed", seed});
        if (!stored)
            return 1;
        if (!id)
            id = stored;
    }
    // Makes the team with StaffNr 3 of the first plan the program's own club. This has to come
    // before plan.load(), which is given the club number.
    app().club.number = sql::value(db, QStringLiteral("SELECT StammNr FROM StVereine WHERE PlanID = ? AND StaffNr = 3"),
                                   {id})
                            .value()
                            .toString();
    app().club.name = sql::value(db, QStringLiteral("SELECT Name FROM StVereine WHERE PlanID = ? AND StaffNr = 3"), {id})
                          .value()
                          .toString();
    season::SelectedPlan plan(db);
    if (!plan.load(id, app().club.number, app().ageClassNames))
        return 1;
    plan.saveResults();

    int failures = 0;
    // Adds 1 for an image that was not saved and carries on, so one failure does not keep the
    // other images from being made.
    const auto grab = [&](QWidget &w, const QString &name) { failures += !tool.save(w, name); };
    // The flag is set before TDruck is built on the plan. The first pass, with true, writes
    // druck_spielplan.png and druck_spielplan_min.png, the second the same pair for
    // druck_tabellen.
    for (bool schedule : {true, false}) {
        plan.printScheduleOnly = schedule;
        TDruck w(start.dataModule(), plan);
        w.show();
        const QString base = schedule ? QStringLiteral("druck_spielplan") : QStringLiteral("druck_tabellen");
        w.resize(820, 600);
        grab(w, base + QStringLiteral(".png"));
        w.resize(w.minimumSize());
        grab(w, base + QStringLiteral("_min.png"));
        w.reject();
    }
    {
        // Works on the same plan object as the loop above, which leaves printScheduleOnly at
        // false.
        TPBSpVerein w(start.dataModule(), plan);
        w.show();
        w.resize(1100, 600);
        grab(w, QStringLiteral("spiele_eines_vereins.png"));
        w.resize(w.minimumSize());
        grab(w, QStringLiteral("spiele_eines_vereins_min.png"));
        w.reject();
    }
    start.close();
    return failures == 0 ? 0 : 1;
}
