// Does one kind of real work on a program folder over and over until it is
// killed. After the first round it prints "bereit" and that round's length in
// microseconds; the kill test then kills it with SIGKILL after a delay of its
// choosing, so the kill lands somewhere inside the work.
//
//   killtest_child backup  <program folder> <target folder>
//   killtest_child restore <program folder> <archive A> <archive B>
//   killtest_child plan    <program folder> <plan file>
//   killtest_child results <program folder>   (stored plan: every match gets new results)
#include "backup/Backup.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ResultImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

using namespace vm;

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    return 2;
}

// Runs `work` once, reports the time it took, then runs it until killed.
template <class Work>
int repeat(Work work)
{
    QElapsedTimer timer;
    timer.start();
    if (Status s = work(0); !s)
        return fail(s.error());
    std::printf("bereit %lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    std::fflush(stdout);
    for (int i = 1;; ++i)
        if (Status s = work(i); !s)
            return fail(s.error());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < (args.value(1) == QLatin1String("results") ? 3 : 4))
        return fail(QStringLiteral("Aufruf: killtest_child backup|restore|plan|results <Programmordner> ..."));
    const QString mode = args[1];
    const Folders folders = Folders::fromProgramFolder(args[2]);
    const QString dbFile = folders.data + QStringLiteral("Velmora.mad");
    const QDate day(2016, 8, 10);

    if (mode == QLatin1String("backup"))
        return repeat([&](int) { return backup::writeBackup(dbFile, args[3], day).status(); });
    if (mode == QLatin1String("restore") && args.size() >= 5)
        return repeat([&](int i) { return backup::restore(args[3 + i % 2], dbFile); });
    if (mode == QLatin1String("plan")) {
        const auto data = season::readPlanFile(args[3]);
        if (!data)
            return fail(data.error());
        QSqlDatabase db;
        if (Status s = openSqlite(db, QStringLiteral("DBAbs"), dbFile); !s)
            return fail(s.error());
        return repeat([&](int) {
            const QList<int> stored = season::storedPlanIds(db, data->season(), data->meldeKennung());
            return season::storePlan(db, data.value(), stored).status();
        });
    }
    if (mode == QLatin1String("results")) {
        QSqlDatabase db;
        if (Status s = openSqlite(db, QStringLiteral("DBAbs"), dbFile); !s)
            return fail(s.error());
        QList<season::ResultRow> rows;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT PlanID, SpielNr FROM Spielplan ORDER BY PlanID, SpielNr")))
            return fail(QStringLiteral("Spielplan nicht lesbar"));
        while (q.next()) {
            season::ResultRow r;
            r.planId = q.value(0).toInt();
            r.spielNr = q.value(1).toInt();
            rows << r;
        }
        q.finish();
        if (rows.isEmpty())
            return fail(QStringLiteral("Kein Spiel gespeichert"));
        return repeat([&](int i) {
            // Each round other scores, now and then a match without a result.
            for (season::ResultRow &r : rows) {
                const bool none = (r.spielNr + i) % 7 == 0;
                r.newHome = none ? QString() : QString::number((r.spielNr * 3 + i) % 6);
                r.newAway = none ? QString() : QString::number((r.spielNr + i * 5) % 5);
                r.newChecked = (i % 2) == 1;
            }
            return season::saveResults(db, rows).status();
        });
    }
    return fail(QStringLiteral("Unbekannte Betriebsart: ") + mode);
}
