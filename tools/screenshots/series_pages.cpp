// Grabs the series page and the development chart with two teams of the match
// operations window with a generated plan of 12 teams, at a normal and at the
// minimum size.
// Run by scripts/screenshots.sh.
#include "app/TStart.h"
#include "tools/screenshots/PlanSupport.h"
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Sql.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ui/TSpielbetrieb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace vm;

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

    // A 12-team double round robin, half played, with zones of every kind.
    QTemporaryDir dir;
    // The result is the id of the stored plan, or 0 on failure. The season is the current year,
    // matching the date handed to the window below.
    const int id = shots::storeGeneratedPlan(
        db, dir.filePath(QStringLiteral("plan.VXSP")),
        {"--teams", "12", "--double", "--played", "0.5", "--code", "KBBZLF1", "--name", "Bezirksliga Frauen",
         "--season", QString::number(QDate::currentDate().year()), "--age", "2", "--seed", "4"});
    if (!id)
        return 1;
    // With 12 teams the values mark 1 + 1 + 2 + 1 = 5 places and leave 7 unmarked. They are
    // written before the window loads the plan.
    sql::exec(db, QStringLiteral("UPDATE PlanID SET Aufsteiger = 1, Relegation = 1, Absteiger = 2, "
                                 "RelegationAbstieg = 1 WHERE IDNr = ?"),
              {id});
    app().club.number = sql::value(db, QStringLiteral("SELECT StammNr FROM StVereine WHERE PlanID = ? AND StaffNr = 3"),
                                   {id})
                            .value()
                            .toString();

    int failures = 0;
    // Takes 1 June of the current year instead of today, so the images do not depend on the day of
    // the year they are made.
    TSpielbetrieb w(start.dataModule(), nullptr, QDate(QDate::currentDate().year(), 6, 1));
    w.show();
    // The load button works on the selected row, so the selection comes first, and selectedPlan()
    // is used only after loading.
    w.findChild<QTableView *>(QStringLiteral("G"))->selectRow(0);
    w.btnPlanLadenClick();
    w.selectedPlan().saveResults();   // the tables of every matchday

    const auto grab = [&](const char *name) { failures += !tool.save(w, name); };
    // The list is built once before the first pass, so the minimum sizes are read before the
    // window is resized.
    for (const auto &[width, height, series, chart] :
         {std::tuple{1100, 720, "spielbetrieb_serien.png", "spielbetrieb_entwicklung.png"},
          std::tuple{w.minimumWidth(), w.minimumHeight(), "spielbetrieb_serien_min.png",
                     "spielbetrieb_entwicklung_min.png"}}) {
        w.resize(width, height);
        // In the second pass this click leads back from the chart to the series page. The team is
        // chosen after the page is opened; index 2 is the third entry of the list.
        w.btnSerienClick();
        w.findChild<QComboBox *>(QStringLiteral("cmbVereine"))->setCurrentIndex(2);
        grab(series);
        w.btnEntwicklungClick();
        // The chart has a team list of its own, so its entry is set separately from cmbVereine.
        w.findChild<QComboBox *>(QStringLiteral("cmbVereine2"))->setCurrentIndex(2);
        grab(chart);
    }
    w.reject();
    start.close();
    return failures == 0 ? 0 : 1;
}
