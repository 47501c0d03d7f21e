#pragma once
// A generated plan for the series and development tests: four teams, six
// matchdays, stored through the plan file reader and with its tables computed.
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/Standings.h"
#include "PlanText.h"
#include "SeasonTestDb.h"

#include <QBuffer>

namespace vm::test {

struct PlanMatch {
    int day, home, away, t1, t2;
};

inline QStringList seriesPlan(const QList<PlanMatch> &matches, int days = 6, const QString &code = "KBS")
{
    QStringList pid = pidFields();
    pid[1] = QStringLiteral("Bezirksliga ") + code;
    pid[3] = "4";
    pid[4] = QString::number(days);
    pid[19] = "0";
    pid[26] = code;
    QStringList l = {line({"VELMORA-SPIELPLAN", "1"}), line(pid)};
    for (int i = 1; i <= 4; ++i)
        l << line(stvFields(i));
    for (int d = 1; d <= days; ++d)
        l << line({"TERM", QString::number(d), "S", QStringLiteral("%1.05.2014").arg(d + 1, 2, 10, QLatin1Char('0')),
                   "14:00", QStringLiteral("%1. Spieltag").arg(d), "", "0", "Ort", "", "", "", ""});
    int nr = 0;
    for (const PlanMatch &m : matches) {
        QStringList f = splanFields(m.day, m.home, m.away, qMax(m.t1, -1), qMax(m.t2, -1), ++nr);
        // Forfeits (-7) are stored as given.
        f[6] = QString::number(m.t1);
        f[7] = QString::number(m.t2);
        f[16] = f[17] = QStringLiteral("%1.05.2014").arg(m.day + 1, 2, 10, QLatin1Char('0'));
        l << line(f);
    }
    return l;
}

inline int storeSeriesPlan(SeasonDb &s, const QStringList &lines, int days = 6)
{
    QByteArray bytes = win1252::encodeLines(lines);
    QBuffer buf(&bytes);
    const auto data = season::readPlanFile(buf, "t.VXSP");
    EXPECT_TRUE(data.ok()) << data.error().toStdString();
    const int id = season::storePlan(s.db, data.value()).value();
    const Status c = season::ComputeStandings(s.db, id, 1, days);
    EXPECT_TRUE(c.ok()) << c.error().toStdString();
    return id;
}

// Team 1 plays G, U, V, G, G, U (home, away alternating) against teams 2, 3, 4.
inline QList<PlanMatch> gUVGGUMatches()
{
    return {{1, 1, 2, 5, 3}, {1, 3, 4, 2, 2}, {2, 3, 1, 4, 4}, {2, 2, 4, 1, 0}, {3, 1, 4, 1, 6}, {3, 2, 3, 3, 3},
            {4, 2, 1, 2, 7}, {4, 4, 3, 1, 1}, {5, 1, 3, 3, 0}, {5, 4, 2, 0, 2}, {6, 4, 1, 2, 2}, {6, 3, 2, 1, 4}};
}

} // namespace vm::test
