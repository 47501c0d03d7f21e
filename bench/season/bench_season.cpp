// Timing harness: ComputeStandings and the plan import on generated double
// round robins of 6 to 24 teams, each against a floor measured in the same run.
//  (1) floor: the same Tabellen rows written with one prepared statement in one transaction;
//  (2) floor: the same plan rows inserted directly from memory, one prepared statement per table.
// Prints the median times and the ratios; the aim is at most 2 for 24 teams.
#include "core/Schema.h"
#include "core/TDM.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/PlanTables.h"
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

int scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void insertDirect(QSqlDatabase db, const PlanFileData &data)
{
    db.transaction();
    QVariantMap plan = data.plan;
    QSqlQuery p(db);
    p.prepare(QStringLiteral("INSERT INTO PlanID (%1) VALUES (%2)")
                  .arg(plan.keys().join(','), QStringLiteral("?,").repeated(plan.size()).chopped(1)));
    for (const QVariant &v : plan.values())
        p.addBindValue(v);
    p.exec();
    const QVariant id = p.lastInsertId();
    const struct { const char *table; const PlanRecords *r; } tables[] = {
        {"Spielplan", &data.matches}, {"Termine", &data.matchdays}, {"PSpielfrei", &data.byes},
        {"StVereine", &data.teams},   {"Tabellen", &data.tables}};
    for (const auto &t : tables) {
        if (t.r->rows.isEmpty())
            continue;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO %1 (PlanID,%2) VALUES (?%3)")
                      .arg(QLatin1String(t.table), t.r->columns.join(','), QStringLiteral(",?").repeated(t.r->columns.size())));
        for (const QVariantList &row : t.r->rows) {
            q.bindValue(0, id);
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i + 1, row[i]);
            q.exec();
        }
    }
    db.commit();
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

    std::printf("teams matches rows | standings ms  floor ms  ratio | import ms  floor ms  ratio\n");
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
        const int rows = scalar(db, "SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id});

        // (1) the program recomputing every matchday, and the floor writing the same rows
        const int runs = 15;
        const double standings = medianMs(runs, [] {}, [&] { ComputeStandings(db, id, 1, days); });
        std::vector<std::pair<qint64, QVariantList>> stored;
        {
            QSqlQuery q(db);
            q.prepare("SELECT LfdNr, Verein, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, GTore, GGegen, GPlus, "
                      "GMinus, HSpiele, HGew, HUnent, HVerl, HTore, HGegen, HPlus, HMinus, ASpiele, AGew, AUnent, "
                      "AVerl, ATore, AGegen, APlus, AMinus, GTorquotient, HTorquotient, ATorquotient "
                      "FROM Tabellen WHERE PlanID = ?");
            q.addBindValue(id);
            q.exec();
            while (q.next()) {
                QVariantList v;
                for (int i = 1; i < 31; ++i)
                    v << q.value(i);
                stored.push_back({q.value(0).toLongLong(), v});
            }
        }
        const double floor1 = medianMs(runs, [] {}, [&] {
            db.transaction();
            QSqlQuery u(db);
            u.prepare("UPDATE Tabellen SET Verein=?, Platz=?, PlatzVor=?, GSpiele=?, GGew=?, GUnent=?, GVerl=?, "
                      "GTore=?, GGegen=?, GPlus=?, GMinus=?, HSpiele=?, HGew=?, HUnent=?, HVerl=?, HTore=?, HGegen=?, "
                      "HPlus=?, HMinus=?, ASpiele=?, AGew=?, AUnent=?, AVerl=?, ATore=?, AGegen=?, APlus=?, AMinus=?, "
                      "GTorquotient=?, HTorquotient=?, ATorquotient=? WHERE LfdNr=?");
            for (const auto &[lfd, values] : stored) {
                for (int i = 0; i < values.size(); ++i)
                    u.bindValue(i, values[i]);
                u.bindValue(int(values.size()), lfd);
                u.exec();
            }
            db.commit();
        });

        // (2) the import of the file, and the floor inserting the same rows
        int last = id;
        auto dropLast = [&] { deletePlan(db, last); };
        const double import = medianMs(runs, dropLast, [&] {
            last = storePlan(db, readPlanFile(file).value()).value();
        });
        const double floor2 = medianMs(runs, dropLast, [&] {
            insertDirect(db, data.value());
            last = scalar(db, "SELECT MAX(IDNr) FROM PlanID");
        });
        dropLast();
        std::printf("%5d %7d %4d | %12.2f %9.2f %6.2f | %9.2f %9.2f %6.2f\n", teams, int(data->matches.rows.size()),
                    rows, standings, floor1, standings / floor1, import, floor2, import / floor2);
    }
    return 0;
}
