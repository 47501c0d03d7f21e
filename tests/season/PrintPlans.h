#pragma once
// Plans for the print tests: four named teams, matchdays with venues.
#include "PlanText.h"

#include <QStringList>

namespace vm::test {

// Four teams, three matchdays (Termine for days 1 and 2 only unless allTerms);
// the own club 60001 is team 1, with twoOwn also team 2.
inline QStringList printPlan(const QString &name, const QString &season, const QStringList &matches, bool twoOwn = false,
                      bool allTerms = true, const QString &deduction = "0")
{
    QStringList pid = pidFields();
    pid[1] = name;
    pid[3] = "4";
    pid[4] = "3";
    pid[6] = season;
    pid[26] = name.left(4).toUpper();
    QStringList l = {line({"VELMORA-SPIELPLAN", "1"}), line(pid),
                     line({"SL", "Kraus", "Martina", "Hauptstraße 4", "97525 Schwebheim", "09723 1234", "sl@example.org"}),
                     line({"PW", "Öhrlein", "Jürgen", "Am Markt 2", "97447 Gerolzhofen", "09382 555", "pw@example.org"})};
    const QStringList names = {"", "TSV Röthlein", "SC Zell", "DJK Abtswind", "FC Bergtheim"};
    for (int i = 1; i <= 4; ++i) {
        QStringList f = stvFields(i, i == 3 ? deduction : "0");
        f[3] = names[i] + (twoOwn && i == 2 ? QStringLiteral(" II") : QString());
        if (twoOwn && i == 2)
            f[2] = "60001";
        l << line(f);
    }
    // The matches carry the association number of each team.
    QStringList games = matches;
    if (twoOwn)
        for (QString &g : games)
            g.replace(QStringLiteral("\t60002\t"), QStringLiteral("\t60001\t"));
    for (int d = 1; d <= (allTerms ? 3 : 2); ++d)
        l << line({"TERM", QString::number(d), "S", QStringLiteral("%1.05.2014").arg(d * 7, 2, 10, QLatin1Char('0')),
                   "14:00", QStringLiteral("%1. Spieltag").arg(d), d == 1 ? "DJK Abtswind" : "", "0", "Röthlein", "", "",
                   QStringLiteral("Halle Nord, Eingang %1").arg(d), ""});
    return l + games;
}

inline QStringList matches(int day3Home = -1)
{
    return {line(splanFields(1, 1, 2, 12, 8, 1)), line(splanFields(1, 3, 4, 5, 9, 2)),
            line(splanFields(2, 2, 3, 4, 4, 3)),  line(splanFields(2, 4, 1, 7, 10, 4)),
            line(splanFields(3, 1, 3, day3Home, -1, 5)), line(splanFields(3, 2, 4, -1, -1, 6))};
}

} // namespace vm::test
