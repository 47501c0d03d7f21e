// Timing harness: saving one full matchday of a 24-team double round robin
// (12 typed results written, the whole season recomputed, the matchday read
// again into the three grids) against the floor of that save, the season's
// recomputation alone (ComputeStandings over every matchday after the same
// kind of change, written directly), measured in the same run on the same plan. Prints the medians and the ratio; the aim
// is at most 1.5.
#include "core/Schema.h"
#include "core/TDM.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/SelectedPlan.h"
#include "season/Standings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vm;
using namespace vm::season;

namespace {

double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const Folders folders = Folders::fromProgramFolder(dir.path() + '/');
    folders.createMissing();
    QProcess::execute("cp", {"-r", VELMORA_SOURCE_DIR "/Daten/SQL", folders.data});
    TDM tdm(folders);
    if (!tdm.create()) {
        std::fprintf(stderr, "database cannot be opened\n");
        return 1;
    }
    QSqlDatabase db = tdm.db();
    schema::runTableScripts(db, folders.sql);

    const int teams = 24;
    const QString file = dir.filePath(QStringLiteral("plan24.VXSP"));
    QProcess::execute("/usr/bin/python3", {VELMORA_SOURCE_DIR "/tools/plangen/plangen.py", "--teams",
                                           QString::number(teams), "--double", "--played", "0.5", "--code",
                                           "BENCHDAY", "--out", file});
    const auto data = readPlanFile(file);
    if (!data) {
        std::fprintf(stderr, "%s\n", qPrintable(data.error()));
        return 1;
    }
    const int id = storePlan(db, data.value()).value();

    SelectedPlan plan(db);
    if (Status s = plan.load(id, QStringLiteral("60001"), {}); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    // The matchday after the last one with results: 12 open matches to type.
    const int day = std::min(plan.currentMatchday() + 1, plan.spieltage);
    plan.goToMatchday(day);
    ComputeStandings(db, id, 1, plan.spieltage);   // rows in their computed shape
    ResultsModel &results = plan.resultsModel();
    const int matches = results.rowCount();

    const int runs = 15;
    int round = 0;
    auto typeMatchday = [&] {
        ++round;
        for (int r = 0; r < matches; ++r) {
            results.setData(results.index(r, ResultsModel::ColHeimTore), QString::number((r + round) % 9));
            results.setData(results.index(r, ResultsModel::ColGastTore), QString::number((r * 3 + round) % 7));
        }
    };
    const double save = medianMs(runs, typeMatchday, [&] { plan.saveResults(); });
    // The floor recomputes after the same kind of change, written directly
    // beforehand: an unchanged season would rewrite identical rows, which
    // SQLite does not even count as changed pages.
    std::vector<int> numbers;
    for (const ResultsModel::Row &row : results.rows())
        numbers.push_back(row.match.spielNr);
    auto writeMatchday = [&] {
        ++round;
        db.transaction();
        QSqlQuery u(db);
        u.prepare("UPDATE Spielplan SET ToreV1 = ?, ToreV2 = ?, ToreV1Orig = ?, ToreV2Orig = ?, ToreV1Wert = ?, "
                  "ToreV2Wert = ?, GToreV1Wert = ?, GToreV2Wert = ?, PktV1 = ?, PktV2 = ? "
                  "WHERE PlanID = ? AND SpielNr = ?");
        for (int r = 0; r < int(numbers.size()); ++r) {
            const int a = (r + round) % 9, b = (r * 3 + round) % 7;
            const int w = plan.winValue();
            for (const QVariant &v : QVariantList{a, b, a, b, a, b, b, a, a > b ? w : a == b ? 1 : 0,
                                                  a < b ? w : a == b ? 1 : 0, id, numbers[r]})
                u.addBindValue(v);
            u.exec();
        }
        db.commit();
    };
    const double floor = medianMs(runs, writeMatchday, [&] { ComputeStandings(db, id, 1, plan.spieltage); });

    std::printf("teams matchdays results | save ms  floor ms  ratio\n");
    std::printf("%5d %9d %7d | %7.2f %9.2f %6.2f\n", teams, plan.spieltage, matches, save, floor, save / floor);
    return 0;
}
