/*
 * Builds plan lines in two steps: a function returns the fields of one record as a list, a caller
 * may patch entries by index, and line() joins them with tabs. Entry 0 is the record tag, so list
 * index and field number agree. smallPlan does this with fields 6 and 26 of the PID record before
 * it puts the whole plan together. Inserting or dropping an entry shifts the fields behind it and
 * breaks such patches.
 */
#pragma once
// Small hand-made plan files: a PID line and helpers for the other lines.
#include <QString>
#include <QStringList>

namespace vm::test {

inline QString line(const QStringList &fields) { return fields.join(QLatin1Char('\t')); }

// Field 15, Altersstufe 2, is "Frauen" (AgeClassNames count from 1).
inline QStringList pidFields()
{
    return {"PID", "Kreisliga Frauen", "Feld", "3", "2", "1", "2014", "01.05.2014 10:30:00", "S", "S", "0",
            "2 x 20 min", "1", "", "", "2", "Kreisliga", "w", "99", "1", "0", "1", "", "1", "1", "K1",
            "KBTEST", "1", "0", "1", "0", "", "Titel A", "Titel B", "Titel C"};
}

// A match with its points under the win value w; fields 24 to 37 blank
// except the displayed number.
inline QStringList splanFields(int day, int home, int away, int t1, int t2, int nr, int w = 2)
{
    // A negative goal count on either side means not played: no points for either team and a blank
    // score text. 5:3 with w = 2 gives 2 and 0; 4:4 gives 1 and 1 whatever w is.
    const bool played = t1 >= 0 && t2 >= 0;
    const int p1 = !played ? 0 : t1 > t2 ? w : t1 == t2 ? 1 : 0;
    const int p2 = !played ? 0 : t2 > t1 ? w : t1 == t2 ? 1 : 0;
    // Matchday 1 falls on 07.05., matchday 4 on 28.05. From day 5 on this is no calendar date, so
    // a longer plan has to set fields 16 and 17 itself.
    const QString date = QStringLiteral("%1.05.2014").arg(day * 7, 2, 10, QLatin1Char('0'));
    QStringList f = {"SPLAN", QString::number(day), QString::number(home), QString::number(away),
                     QStringLiteral("600%1").arg(home, 2, 10, QLatin1Char('0')),
                     QStringLiteral("600%1").arg(away, 2, 10, QLatin1Char('0')), QString::number(t1),
                     QString::number(t2), QString::number(t1), QString::number(t2), "-1", "-1", "101", "P-1", "0",
                     "0", date, date, "14:00", "0", "0", played ? QStringLiteral("%1 : %2").arg(t1).arg(t2) : "",
                     "", QString::number(nr)};
    // The list holds fields 0 to 23 here, so the blanks become 24 to 37. Field 25 exists only
    // after this loop; match 1 gets 101 there.
    for (int i = 24; i <= 37; ++i)
        f << QString();
    f[25] = QString::number(100 + nr);
    // Fields 38 to 51. Fields 43 and 44 hold the goals with the away team first; the points follow
    // in 45 and 46.
    f << "0" << QString::number(t1) << QString::number(t2) << QString::number(t1) << QString::number(t2)
      << QString::number(t2) << QString::number(t1) << QString::number(p1) << QString::number(p2) << "0" << ""
      << "" << "" << "1";
    return f;
}

inline QStringList stvFields(int nr, const QString &abzug = "0", const QString &ak = "0", const QString &korrTore = "0",
                             const QString &korrGegen = "0")
{
    return {"STV", QString::number(nr), QStringLiteral("600%1").arg(nr, 2, 10, QLatin1Char('0')),
            QStringLiteral("Mannschaft %1").arg(nr), abzug, ak, korrTore, korrGegen, "01", "0", "", "rot", "blau"};
}

// A complete small plan: 3 teams, 2 matchdays, 3 matches, tables of matchday 1.
inline QStringList smallPlan(const QString &code = "KBTEST", const QString &season = "2014")
{
    QStringList pid = pidFields();
    pid[26] = code;
    pid[6] = season;
    // Both rows follow from match 1, the 5:3 of team 1 over team 2: goals 5 and 3, points 2 and 0,
    // mirrored for team 2. If that score changes, these rows must change with it.
    QStringList tab1 = {"TAB", "1", "1", "1", "0", "1", "1", "0", "0", "5", "3", "2", "0"};
    QStringList tab2 = {"TAB", "2", "1", "2", "0", "1", "0", "0", "1", "3", "5", "0", "2"};
    for (int i = 0; i < 16; ++i) {
        tab1 << "0";
        tab2 << "0";
    }
    tab1 << "1,5" << "" << "";
    tab2 << "" << "" << "";
    // Irregular records stand among the regular ones: an unknown tag XYZ, a blank deduction for
    // team 2, a second TERM line two fields shorter than the first, and two V lines for 60001.
    return {line({"VELMORA-SPIELPLAN", "1"}),
            line(pid),
            line({"SL", "Kraus", "Martina", "Hauptstraße 4", "97525 Schwebheim", "09723 1234", "sl@example.org"}),
            line({"PW", "Öhrlein", "Jürgen", "Am Markt 2", "97447 Gerolzhofen", "09382 555", "pw@example.org"}),
            line({"XYZ", "unbekannte Zeile"}),
            line(stvFields(1)),
            line(stvFields(2, "")),
            line(stvFields(3)),
            line({"TERM", "1", "S", "07.05.2014", "14:00", "1. Spieltag", "Mannschaft 3", "0", "Röthlein", "", "",
                  "Sportplatz", "60001"}),
            line({"TERM", "2", "S", "14.05.2014", "14:00", "2. Spieltag", "", "", "Abtswind", "", ""}),
            line({"PSPF", "1", "3", "60003"}),
            line(splanFields(1, 1, 2, 5, 3, 1)),
            line(splanFields(2, 2, 3, -1, -1, 2)),
            line(splanFields(2, 3, 1, 4, 4, 3)),
            line(tab1),
            line(tab2),
            line({"V", "60001", "TSV Röthlein"}),
            line({"V", "60001", "TSV Röthlein doppelt"}),
            line({"K", "1", "Anderer Name", "", "", "", "", "", "", "", "1"}),
            line({"K", "7", "Haßberge", "", "", "", "", "", "", "", "1"}),
            line({"P", "P-60001", "Sportplatz Röthlein", "60001"}),
            line({"SR", "101", "x", "Weiß", "Jörg"})};
}

} // namespace vm::test
