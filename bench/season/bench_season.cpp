// Timing harness: ComputeStandings and the plan import on generated double
// round robins of 6 to 24 teams, each against a floor measured in the same run.
// The floors are the physical ones: the same rows written with the SQLite C API
// directly (one prepared statement per table, values bound from memory, one
// transaction), on the same connection and file.
//  (1) ComputeStandings of every matchday  vs  UPDATE of the same Tabellen rows;
//  (2) import of the file (read and stored) vs  INSERT of the same plan rows;
//  (3) storing the read plan and computing every matchday in one transaction
//      vs  INSERT of the same plan rows and the computed Tabellen rows;
//      the file's reading is left out here, it writes nothing.
// Prints the fastest of 21 runs (wall clock and processor time) and the ratios; the aim is at most 2 for 24 teams.
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/PlanTables.h"
#include "season/Standings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vm;
using namespace vm::season;

namespace {

struct Timing {
    double wall = 0;   // ms, fastest run
    double cpu = 0;    // ms of this process's processor time, fastest run
};

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The machine is shared: the fastest run is the cost of the work itself, the
// others add what other processes and the disk did meanwhile. Processor time
// leaves out waiting for the disk and for the other processes.
Timing measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    Timing best{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        const double cpu0 = cpuNow();
        timer.start();
        work();
        best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e6);
        best.cpu = std::min(best.cpu, cpuNow() - cpu0);
    }
    return best;
}

int scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// ---- the floor: values ready for sqlite3_bind_*, converted before timing

struct Cell {
    enum Kind { Null, Int, Real, Text } kind = Null;
    qint64 i = 0;
    double d = 0;
    QString t;
};
using Row = std::vector<Cell>;

Cell cellOf(const QVariant &v)
{
    Cell c;
    if (v.isNull())
        return c;
    switch (v.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        c.kind = Cell::Int;
        c.i = v.toLongLong();
        break;
    case QMetaType::Double:
        c.kind = Cell::Real;
        c.d = v.toDouble();
        break;
    default:
        c.kind = Cell::Text;
        c.t = v.toString();
    }
    return c;
}

struct FloorTable {
    QByteArray insert;       // INSERT with PlanID as the first parameter
    std::vector<Row> rows;
};

struct FloorPlan {
    QByteArray planInsert;
    Row plan;
    std::vector<FloorTable> tables;
};

FloorTable floorTable(const char *table, const QStringList &columns, const QList<QVariantList> &rows)
{
    FloorTable t;
    t.insert = QStringLiteral("INSERT INTO %1 (PlanID,%2) VALUES (?%3)")
                   .arg(QLatin1String(table), columns.join(','), QStringLiteral(",?").repeated(columns.size()))
                   .toUtf8();
    for (const QVariantList &r : rows) {
        Row row;
        for (const QVariant &v : r)
            row.push_back(cellOf(v));
        t.rows.push_back(std::move(row));
    }
    return t;
}

void bindCell(sqlite3_stmt *st, int i, const Cell &c)
{
    switch (c.kind) {
    case Cell::Null: sqlite3_bind_null(st, i); break;
    case Cell::Int: sqlite3_bind_int64(st, i, c.i); break;
    case Cell::Real: sqlite3_bind_double(st, i, c.d); break;
    case Cell::Text:
        sqlite3_bind_text16(st, i, c.t.utf16(), int(c.t.size() * 2), SQLITE_STATIC);
        break;
    }
}

void floorInsert(sqlite3 *h, const FloorPlan &p)
{
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, p.planInsert.constData(), -1, &st, nullptr);
    for (size_t i = 0; i < p.plan.size(); ++i)
        bindCell(st, int(i) + 1, p.plan[i]);
    sqlite3_step(st);
    sqlite3_finalize(st);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
    for (const FloorTable &t : p.tables) {
        sqlite3_prepare_v2(h, t.insert.constData(), -1, &st, nullptr);
        for (const Row &r : t.rows) {
            sqlite3_bind_int64(st, 1, id);
            for (size_t i = 0; i < r.size(); ++i)
                bindCell(st, int(i) + 2, r[i]);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

const char *const kTableColumns =
    "Verein, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, GTore, GGegen, GPlus, GMinus, HSpiele, HGew, HUnent, "
    "HVerl, HTore, HGegen, HPlus, HMinus, ASpiele, AGew, AUnent, AVerl, ATore, AGegen, APlus, AMinus, "
    "GTorquotient, HTorquotient, ATorquotient";

// The plan's Tabellen rows as stored: LfdNr, Spieltag, then the 30 columns.
std::vector<Row> storedTables(sqlite3 *h, int planId)
{
    std::vector<Row> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT LfdNr, Spieltag, %1 FROM Tabellen WHERE PlanID = %2 ORDER BY LfdNr")
                               .arg(QLatin1String(kTableColumns))
                               .arg(planId)
                               .toUtf8();
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            Cell c;
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: c.kind = Cell::Int; c.i = sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: c.kind = Cell::Real; c.d = sqlite3_column_double(st, i); break;
            case SQLITE_NULL: break;
            default:
                c.kind = Cell::Text;
                c.t = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            }
            r.push_back(c);
        }
        out.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return out;
}

FloorPlan floorPlan(const PlanFileData &data, const std::vector<Row> &computed)
{
    FloorPlan p;
    QVariantMap plan = data.plan;
    plan.insert(QStringLiteral("AnzSpiele"), int(data.matches.rows.size()));
    p.planInsert = QStringLiteral("INSERT INTO PlanID (%1) VALUES (%2)")
                       .arg(plan.keys().join(','), QStringLiteral("?,").repeated(plan.size()).chopped(1))
                       .toUtf8();
    for (const QVariant &v : plan.values())
        p.plan.push_back(cellOf(v));
    p.tables.push_back(floorTable("Spielplan", data.matches.columns, data.matches.rows));
    p.tables.push_back(floorTable("Termine", data.matchdays.columns, data.matchdays.rows));
    p.tables.push_back(floorTable("PSpielfrei", data.byes.columns, data.byes.rows));
    p.tables.push_back(floorTable("StVereine", data.teams.columns, data.teams.rows));
    if (computed.empty()) {
        p.tables.push_back(floorTable("Tabellen", data.tables.columns, data.tables.rows));
    } else {
        FloorTable t;
        t.insert = QStringLiteral("INSERT INTO Tabellen (PlanID, Spieltag, %1) VALUES (?%2)")
                       .arg(QLatin1String(kTableColumns), QStringLiteral(",?").repeated(31))
                       .toUtf8();
        for (const Row &r : computed)
            t.rows.emplace_back(r.begin() + 1, r.end());
        p.tables.push_back(std::move(t));
    }
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An optional folder for the scratch program folder: on a shared machine a
    // memory file system (/dev/shm) takes the disk's sync times out of both sides.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench_season-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/bench_season-XXXXXX"));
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
    sqlite3 *h = sql::handle(db);

    std::printf("ms: wall clock / processor time, fastest of 21 runs; ratio = program / floor\n");
    std::printf("teams matches rows | standings  floor  ratio | import (read+store)  floor  ratio | "
                "store+standings  floor  ratio\n");
    for (int teams : {6, 12, 18, 24}) {
        const QString file = dir.filePath(QStringLiteral("plan%1.VXSP").arg(teams));
        QProcess::execute("/usr/bin/python3", {VELMORA_SOURCE_DIR "/tools/plangen/plangen.py", "--teams",
                                               QString::number(teams), "--double", "--played", "1", "--tab",
                                               "--corrections", "0.2", "--code", QStringLiteral("BENCH%1").arg(teams),
                                               "--out", file});
        const auto data = readPlanFile(file);
        if (!data) {
            std::fprintf(stderr, "%s\n", qPrintable(data.error()));
            return 1;
        }
        const int id = storePlan(db, data.value()).value();
        const int days = scalar(db, "SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ?", {id});
        ComputeStandings(db, id, 1, days);   // rows in their computed shape
        const std::vector<Row> computed = storedTables(h, id);

        const int rows = int(computed.size());
        const int runs = 21;

        // (1) the program recomputing every matchday, and the floor writing the same rows
        // Before each run the rows are emptied: SQLite leaves a page alone when a
        // row is rewritten with its own bytes, so rewriting equal rows would
        // measure next to nothing.
        const QByteArray zero = QStringLiteral("UPDATE Tabellen SET %1=0 WHERE PlanID = %2")
                                    .arg(QString::fromLatin1(kTableColumns).replace(", ", "=0, "))
                                    .arg(id)
                                    .toUtf8();
        const auto emptyRows = [&] { sqlite3_exec(h, zero.constData(), nullptr, nullptr, nullptr); };
        const Timing standings = measure(runs, emptyRows, [&] { ComputeStandings(db, id, 1, days); });
        const QByteArray update = QStringLiteral("UPDATE Tabellen SET Spieltag=?, %1=? WHERE LfdNr=?")
                                      .arg(QString::fromLatin1(kTableColumns).replace(", ", "=?, "))
                                      .toUtf8();
        const Timing floor1 = measure(runs, emptyRows, [&] {
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(h, update.constData(), -1, &st, nullptr);
            for (const Row &r : computed) {
                for (size_t i = 1; i < r.size(); ++i)
                    bindCell(st, int(i), r[i]);
                bindCell(st, int(r.size()), r[0]);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        });
        deletePlan(db, id);

        // (2) the import of the file, and the floor inserting the same rows
        int last = 0;
        auto dropLast = [&] {
            if (last)
                deletePlan(db, last);
            last = 0;
        };
        const Timing import = measure(runs, dropLast, [&] { last = storePlan(db, readPlanFile(file).value()).value(); });
        const FloorPlan plain = floorPlan(data.value(), {});
        const Timing floor2 = measure(runs, dropLast, [&] {
            floorInsert(h, plain);
            last = int(sqlite3_last_insert_rowid(h));
            last = scalar(db, "SELECT MAX(IDNr) FROM PlanID");
        });

        // (3) import and computation in one transaction, and the floor inserting the final rows
        const Timing both = measure(runs, dropLast, [&] {
            sql::Transaction tx(db);
            last = storePlan(db, data.value()).value();
            ComputeStandings(db, last, 1, days);
            tx.commit();
        });
        const FloorPlan full = floorPlan(data.value(), computed);
        const Timing floor3 = measure(runs, dropLast, [&] {
            floorInsert(h, full);
            last = scalar(db, "SELECT MAX(IDNr) FROM PlanID");
        });
        dropLast();
        const auto cell = [](const Timing &program, const Timing &floor) {
            return QStringLiteral("%1/%2 %3/%4 %5/%6")
                .arg(program.wall, 0, 'f', 1).arg(program.cpu, 0, 'f', 1)
                .arg(floor.wall, 0, 'f', 1).arg(floor.cpu, 0, 'f', 1)
                .arg(program.wall / floor.wall, 0, 'f', 2).arg(program.cpu / floor.cpu, 0, 'f', 2);
        };
        std::printf("%5d %7d %4d | %s | %s | %s\n", teams, int(data->matches.rows.size()), rows,
                    qPrintable(cell(standings, floor1)), qPrintable(cell(import, floor2)),
                    qPrintable(cell(both, floor3)));
    }
    return 0;
}
