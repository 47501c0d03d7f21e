// Timing harness: saving one full matchday of a 24-team double round robin
// (12 typed results written, the whole season recomputed, the matchday read
// again into the three grids) against the floor of that save, the season's
// recomputation alone (ComputeStandings over every matchday after the same
// kind of change, written directly), measured in the same run on the same plan. Prints the medians and the ratio; the aim
// is at most 1.5.
#include "../season/SeasonBench.h"
#include "season/SelectedPlan.h"
#include "season/Standings.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

using namespace vm;
using namespace vm::season;
using vm::bench::medianMs;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::SeasonBenchDb env;
    if (!env.open())
        return 1;
    QSqlDatabase db = env.db();

    const int teams = 24;
    const int id = env.storeGeneratedPlan("plan24.VXSP", {"--teams", QString::number(teams), "--double", "--played",
                                                          "0.5", "--code", "BENCHDAY"});
    if (!id)
        return 1;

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
    const double save = medianMs(runs, [&] { plan.saveResults(); }, typeMatchday);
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
    const double floor = medianMs(runs, [&] { ComputeStandings(db, id, 1, plan.spieltage); }, writeMatchday);

    std::printf("teams matchdays results | save ms  floor ms  ratio\n");
    std::printf("%5d %9d %7d | %7.2f %9.2f %6.2f\n", teams, plan.spieltage, matches, save, floor, save / floor);
    return 0;
}
