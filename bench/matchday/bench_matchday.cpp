// Timing harness: saving one full matchday of a 24-team double round robin
// (12 typed results written, the step back kept, the whole season recomputed,
// the matchday read again into the three grids) against the floor of that
// click with the SQLite C API on the same file: the copy for the step back and
// its change check, the matches updated, the season read, recomputed in memory
// and its rows updated, the matchday read again. Median, min and max of 15
// runs and the ratio; the aim is at most 1.5.
#include "../season/SeasonBench.h"
#include "../BenchSpread.h"
#include "core/Sql.h"
#include "season/ResultsUndo.h"
#include "season/SelectedPlan.h"
#include "season/Standings.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

using namespace vm;
using namespace vm::season;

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
    const bench::Spread save = bench::spreadMs(runs, [&] { plan.saveResults(); }, typeMatchday);

    // The floor: the same necessary work of the click with the SQLite C API on
    // the same file, after the same kind of change. The step back is a copy of
    // the plan's matches and tables into tables of the same shape (the previous
    // copy removed), with the check whether a result changed.
    sqlite3 *h = sql::handle(db);
    const auto exec = [h](const QString &statement) {
        const QByteArray text = statement.toUtf8();
        if (sqlite3_exec(h, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s: %s\n", text.constData(), sqlite3_errmsg(h));
    };
    const auto prepare = [h](const QString &statement) {
        sqlite3_stmt *st = nullptr;
        const QByteArray text = statement.toUtf8();
        if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s: %s\n", text.constData(), sqlite3_errmsg(h));
        return st;
    };
    const QString matchFields = savedMatchFields().join(',');
    QStringList tableFields;
    {
        QSqlQuery q(db);
        q.exec("PRAGMA table_info(Tabellen)");
        while (q.next())
            tableFields << q.value(1).toString();
    }
    exec(QStringLiteral("CREATE TABLE FloorSpielplan (Nr, Zeile, %1, PRIMARY KEY (Nr, Zeile)) WITHOUT ROWID").arg(matchFields));
    exec(QStringLiteral("CREATE TABLE FloorTabellen (Nr, Zeile, %1, PRIMARY KEY (Nr, Zeile)) WITHOUT ROWID")
             .arg(tableFields.join(',')));
    const QString tableCounters = QStringLiteral("Verein, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, GTore, "
                                                 "GGegen, GPlus, GMinus, HSpiele, HGew, HUnent, HVerl, HTore, HGegen, "
                                                 "HPlus, HMinus, ASpiele, AGew, AUnent, AVerl, ATore, AGegen, APlus, "
                                                 "AMinus, GTorquotient, HTorquotient, ATorquotient");
    std::vector<int> numbers;
    for (const ResultsModel::Row &row : results.rows())
        numbers.push_back(row.match.spielNr);
    int copy = 0;
    const int w = plan.winValue();
    StandingsOptions options;
    options.winValue = w;
    options.goalDifference = plan.tordifferenz;
    int shownRows = 0;
    auto floorSave = [&] {
        exec("BEGIN");
        // the step back: the previous copy out, the plan as it is in
        exec(QStringLiteral("DELETE FROM FloorSpielplan WHERE Nr = %1").arg(copy));
        exec(QStringLiteral("DELETE FROM FloorTabellen WHERE Nr = %1").arg(copy));
        ++copy;
        exec(QStringLiteral("INSERT INTO FloorSpielplan SELECT %1, rowid, %2 FROM Spielplan WHERE PlanID = %3")
                 .arg(copy).arg(matchFields).arg(id));
        exec(QStringLiteral("INSERT INTO FloorTabellen SELECT %1, rowid, %2 FROM Tabellen WHERE PlanID = %3")
                 .arg(copy).arg(tableFields.join(',')).arg(id));
        // the typed results
        sqlite3_stmt *u = prepare("UPDATE Spielplan SET ToreV1 = ?, ToreV2 = ?, ToreV1Orig = ?, ToreV2Orig = ?, "
                                  "ToreV1Wert = ?, ToreV2Wert = ?, GToreV1Wert = ?, GToreV2Wert = ?, PktV1 = ?, "
                                  "PktV2 = ?, ErgText = ? WHERE PlanID = ? AND SpielNr = ?");
        for (int r = 0; r < int(numbers.size()); ++r) {
            const int a = (r + round) % 9, b = (r * 3 + round) % 7;
            const int values[] = {a, b, a, b, a, b, b, a, a > b ? w : a == b ? 1 : 0, a < b ? w : a == b ? 1 : 0};
            for (int i = 0; i < 10; ++i)
                sqlite3_bind_int(u, i + 1, values[i]);
            char text[32];
            std::snprintf(text, sizeof text, "%d : %d", a, b);
            sqlite3_bind_text(u, 11, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(u, 12, id);
            sqlite3_bind_int(u, 13, numbers[size_t(r)]);
            sqlite3_step(u);
            sqlite3_reset(u);
        }
        sqlite3_finalize(u);
        // the season read and recomputed in memory
        std::vector<StandingsTeam> teams;
        sqlite3_stmt *q = prepare(QStringLiteral("SELECT StaffNr, AusserKon, Abzug, KorrTore, KorrGegen FROM StVereine "
                                                 "WHERE PlanID = %1 ORDER BY rowid").arg(id));
        while (sqlite3_step(q) == SQLITE_ROW)
            teams.push_back({sqlite3_column_int(q, 0), sqlite3_column_int(q, 1) != 0, sqlite3_column_int(q, 2),
                             sqlite3_column_int(q, 3), sqlite3_column_int(q, 4)});
        sqlite3_finalize(q);
        std::vector<StandingsMatch> matchesOfSeason;
        q = prepare(QStringLiteral("SELECT Spieltag, Verein1, Verein2, ToreV1, ToreV2, ToreV1Wert, GToreV1Wert, "
                                   "ToreV2Wert, GToreV2Wert, PktV1, PktV2 FROM Spielplan WHERE PlanID = %1 "
                                   "ORDER BY Spieltag, rowid").arg(id));
        while (sqlite3_step(q) == SQLITE_ROW) {
            StandingsMatch m;
            int *fields[] = {&m.spieltag, &m.verein1, &m.verein2, &m.toreV1, &m.toreV2, &m.toreV1Wert,
                             &m.gToreV1Wert, &m.toreV2Wert, &m.gToreV2Wert, &m.pktV1, &m.pktV2};
            for (int c = 0; c < 11; ++c)
                *fields[c] = sqlite3_column_type(q, c) == SQLITE_NULL ? -1 : sqlite3_column_int(q, c);
            matchesOfSeason.push_back(m);
        }
        sqlite3_finalize(q);
        std::vector<sqlite3_int64> rowIds;
        q = prepare(QStringLiteral("SELECT LfdNr FROM Tabellen WHERE PlanID = %1 ORDER BY Spieltag, LfdNr").arg(id));
        while (sqlite3_step(q) == SQLITE_ROW)
            rowIds.push_back(sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
        const auto season = computeSeason(options, teams, matchesOfSeason, plan.spieltage);
        // the rows updated
        QStringList sets;
        for (const QString &c : tableCounters.split(", "))
            sets << c + " = ?";
        sqlite3_stmt *t = prepare(QStringLiteral("UPDATE Tabellen SET %1 WHERE LfdNr = ?").arg(sets.join(',')));
        size_t k = 0;
        for (const auto &day : season) {
            for (const StandingsRow &r : day) {
                int i = 1;
                sqlite3_bind_int(t, i++, r.verein);
                sqlite3_bind_int(t, i++, r.platz);
                sqlite3_bind_int(t, i++, r.platzVor);
                for (const auto *part : {&r.g, &r.h, &r.a})
                    for (int v : *part)
                        sqlite3_bind_int(t, i++, v);
                for (double quotient : {r.gQuotient, r.hQuotient, r.aQuotient})
                    sqlite3_bind_double(t, i++, quotient);
                sqlite3_bind_int64(t, i, k < rowIds.size() ? rowIds[k] : 0);
                ++k;
                sqlite3_step(t);
                sqlite3_reset(t);
            }
        }
        sqlite3_finalize(t);
        // did a result change
        q = prepare(QStringLiteral("SELECT EXISTS (SELECT rowid, %1 FROM Spielplan WHERE PlanID = %2 EXCEPT "
                                   "SELECT Zeile, %1 FROM FloorSpielplan WHERE Nr = %3)")
                        .arg(matchFields).arg(id).arg(copy));
        sqlite3_step(q);
        sqlite3_finalize(q);
        exec("COMMIT");
        // the matchday shown again: its matches and its table
        shownRows = 0;
        for (const QString &read : {QStringLiteral("SELECT * FROM Spielplan WHERE PlanID = %1 AND Spieltag = %2 ORDER BY rowid"),
                                    QStringLiteral("SELECT * FROM Tabellen WHERE PlanID = %1 AND Spieltag = %2 ORDER BY Platz")}) {
            q = prepare(read.arg(id).arg(day));
            while (sqlite3_step(q) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(q); ++c)
                    (void)sqlite3_column_text(q, c);
                ++shownRows;
            }
            sqlite3_finalize(q);
        }
    };
    const bench::Spread floor = bench::spreadMs(runs, floorSave, [&] { ++round; });
    if (shownRows != matches + teams) {
        std::fprintf(stderr, "the floor showed %d rows, not %d\n", shownRows, matches + teams);
        return 1;
    }

    std::printf("%d teams, %d matchdays, %d results typed; median [min-max] of %d runs\n", teams, plan.spieltage,
                matches, runs);
    bench::printRatio("save a matchday (one click)", save,
                      "SQLite C API: update the matches, read the season, recompute in memory, update the rows, "
                      "with the copy for the step back",
                      floor, 1.5);
    return 0;
}
