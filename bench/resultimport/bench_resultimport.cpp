// Timing harness: a season's results file of about 2,000 lines read and
// compared with the stored plans (parseResults, resultRows, compareResults)
// against the floor that splits the same lines and looks each match up with
// one prepared statement. Prints the medians and the ratio; the aim is at most 2.
#include "../season/SeasonBench.h"
#include "core/Win1252.h"
#include "season/ResultImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QVariant>

using namespace vm;
using namespace vm::season;
using vm::bench::medianMs;

int main(int argc, char **argv)
{
    // The application object comes first because Qt's SQL driver plugins need one.
    QCoreApplication app(argc, argv);
    bench::SeasonBenchDb env;
    if (!env.open())
        return 1;
    QSqlDatabase db = env.db();

    // 23 plans of ten teams, double round robin: 2,070 matches.
    for (int i = 0; i < 23; ++i) {
        // Ten teams meeting twice give 10 * 9 = 90 matches a plan. Code and seed change with i, so
        // the plans differ in both.
        if (!env.storeGeneratedPlan(QStringLiteral("p%1.VXSP").arg(i),
                                    {"--teams", "10", "--double", "--hall", "--season", "2014/2015", "--code",
                                     QStringLiteral("KB%1").arg(i), "--seed", QString::number(100 + i)})) {
            std::fprintf(stderr, "plan %d not stored\n", i);
            return 1;
        }
    }
    QStringList lines;
    QSqlQuery q(db);
    q.exec("SELECT P.MeldeKennung, S.SpielNr, S.ToreV1, S.ToreV2, S.Geprueft, S.Datum FROM Spielplan S "
           "JOIN PlanID P ON P.IDNr = S.PlanID ORDER BY S.PlanID, S.SpielNr");
    while (q.next()) {
        // One negative goal count is enough for the match to go out as unplayed, with -1 on both
        // sides.
        const int t1 = q.value(2).toInt(), t2 = q.value(3).toInt();
        const bool played = t1 >= 0 && t2 >= 0;
        // The order of these ten fields matters: the floor below takes its lookup key from field
        // 0, the MeldeKennung, and field 1, the SpielNr.
        lines << QStringList{q.value(0).toString(), q.value(1).toString(), QString::number(played ? t1 : -1),
                             QString::number(played ? t2 : -1), q.value(4).toBool() ? "1" : "0",
                             QDate::fromString(q.value(5).toString().left(10), Qt::ISODate).toString("dd.MM.yyyy"),
                             "", "Staffel", "Heim", "Gast"}
                     .join(';');
    }
    const QByteArray bytes = win1252::encodeLines(lines);

    int rows = 0;
    // All three steps count towards the program's time. The row count is taken from the last run
    // and serves only the printout.
    const double program = medianMs(9, [&] {
        const auto parsed = parseResults(bytes);
        SkippedLines skipped;
        auto r = resultRows(db, "2014-2015", parsed.lines, &skipped).value();
        compareResults(db, r);
        rows = r.size();
    });
    int found = 0;
    // Preparing is part of each timed run but happens once per run, not per line. Setting found
    // back to 0 makes it the count of a single pass.
    const double floor = medianMs(9, [&] {
        QSqlQuery look(db);
        look.prepare("SELECT S.ToreV1, S.ToreV2, S.Geprueft FROM Spielplan S JOIN PlanID P ON P.IDNr = S.PlanID "
                     "WHERE P.MeldeKennung = ? AND S.SpielNr = ?");
        found = 0;
        for (const QString &l : win1252::splitLines(win1252::decode(bytes))) {
            const QStringList f = l.split(';');
            look.addBindValue(f[0]);
            look.addBindValue(f[1].toInt());
            look.exec();
            if (look.next())
                ++found;
            // Ends the current result so that the statement can be bound and executed for the next
            // line without being prepared again.
            look.finish();
        }
    });
    std::printf("lines rows found | program ms  floor ms  ratio\n");
    std::printf("%5lld %4d %5d | %10.2f %9.2f %6.2f\n", static_cast<long long>(lines.size()), rows, found, program,
                floor, program / floor);
    return 0;
}
