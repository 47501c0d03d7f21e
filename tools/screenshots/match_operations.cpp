// Grabs the match operations window with a generated plan of 12 teams: the
// list of stored plans, the plan page, the table page with its coloured zones
// and the own team, and the results page while results are being typed, the
// last two at a normal and at the minimum size.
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
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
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
    const int id = shots::storeGeneratedPlan(
        db, dir.filePath(QStringLiteral("plan.VXSP")),
        {"--teams", "12", "--double", "--played", "0.5", "--code", "KBBZLF1", "--name", "Bezirksliga Frauen",
         "--season", QString::number(QDate::currentDate().year()), "--age", "2", "--seed", "4"});
    if (!id)
        return 1;
    sql::exec(db, QStringLiteral("UPDATE PlanID SET Aufsteiger = 1, Relegation = 1, Absteiger = 2, "
                                 "RelegationAbstieg = 1 WHERE IDNr = ?"),
              {id});
    app().club.number = sql::value(db, QStringLiteral("SELECT StammNr FROM StVereine WHERE PlanID = ? AND StaffNr = 3"),
                                   {id})
                            .value()
                            .toString();

    int failures = 0;
    // April to August: the field season of the current year.
    TSpielbetrieb w(start.dataModule(), nullptr, QDate(QDate::currentDate().year(), 6, 1));
    w.show();
    w.resize(1100, 720);
    w.findChild<QTableView *>(QStringLiteral("G"))->selectRow(0);
    const auto grab = [&](const char *name) { failures += !tool.save(w, name); };
    grab("spielbetrieb_plaene.png");
    w.btnPlanLadenClick();
    w.selectedPlan().saveResults();   // the tables of every matchday
    w.ShowMatchday();
    w.btnSpielplanClick();
    grab("spielbetrieb_spielplan.png");

    for (const auto &[width, height, table, results] :
         {std::tuple{1100, 720, "spielbetrieb_tabelle.png", "spielbetrieb_ergebnisse.png"},
          std::tuple{w.minimumWidth(), w.minimumHeight(), "spielbetrieb_tabelle_min.png",
                     "spielbetrieb_ergebnisse_min.png"}}) {
        w.resize(width, height);
        w.btnTabellenClick();
        grab(table);

        // The next matchday while results are being typed.
        w.btnSpieltagVorClick();
        w.btnErgebnisseClick();
        auto *grid = w.findChild<QTableView *>(QStringLiteral("GErg"));
        auto &model = w.selectedPlan().resultsModel();
        model.setData(model.index(0, season::ResultsModel::ColHeimTore), QStringLiteral("12"));
        model.setData(model.index(0, season::ResultsModel::ColGastTore), QStringLiteral("9"));
        model.leaveRow(0);
        if (model.rowCount() > 2)
            model.applyKey(1, season::EntryKey::Cancelled);
        grid->setCurrentIndex(model.index(std::min(2, model.rowCount() - 1), season::ResultsModel::ColHeimTore));
        for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
            if (!editor->isHidden())
                QTest::keyClicks(editor, QStringLiteral("7"));
        grab(results);
        // Back without keeping the typing.
        w.selectedPlan().setResultsChanged(false);
        w.btnSpieltagZurueckClick();
    }
    w.selectedPlan().setResultsChanged(false);
    w.reject();
    start.close();
    return failures == 0 ? 0 : 1;
}
