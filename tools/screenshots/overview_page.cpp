// Grabs the overview page of the main window with one entry of each kind
// (players, matches, a saved sheet, no backup) at 1024 x 768, in a light and
// two dark skins, and the first page of its print, into a folder (offscreen).
#include "app/TStart.h"
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Sql.h"
#include "overview/Overview.h"
#include "overview/ui/TabUebersicht.h"
#include "register/ui/RegisterPages.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QTest>

namespace {

// Gives the form used in the SQL texts, such as 2026-03-14; an invalid date gives an empty string.
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// Writes the demo rows into the database of the running main window and one sheet file into its
// import folder. The sheet is written only when all statements went through, and main stops if
// either part fails.
bool addDemo(vm::TStart &start)
{
    QSqlDatabase db = start.dataModule().db();
    const QDate today = QDate::currentDate();
    const QString season = vm::seasonForDate(today.year(), today.month());
    // The dates count from today, so the entries keep their state whenever the tool runs: one
    // permission ended 12 days ago, one ends in 40 days. The third player has no birth date and
    // the fourth an empty pass number.
    QStringList sql = {
        QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, SpBerEnde, Aktiv) VALUES "
                       "('Brandt', 'Carla', 'KB-10317', '1988-01-30', '%1', 1), "
                       "('Hoffmann', 'Hanna', 'KB-10609', '1996-08-08', '%2', 1), "
                       "('Günther', 'Greta', 'KB-10561', NULL, NULL, 1), "
                       "('Öztürk', 'Selin', '', '2008-01-16', NULL, 1), "
                       "('Şahin', 'Ayşe', 'KB-10977', '2009-05-02', NULL, 1)")
            .arg(iso(today.addDays(-12)), iso(today.addDays(40))),
        QStringLiteral("INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Spieltage, Altersstufe, PlanTyp) "
                       "VALUES (1, 'Bezirksliga', '%1', 3, 6, 'S')").arg(season),
        QStringLiteral("INSERT INTO StVereine (PlanID, StaffNr, StammNr, Name) VALUES (1, 1, '60002', 'TSV Abtswind'), "
                       "(1, 2, '60010', 'TV Dettelbach'), (1, 3, '60020', 'DJK Sommerach')"),
    };
    // The matchdays fall on today - 7, today and today + 7 for d = 1, 2 and 3, which gives a past,
    // a current and a coming match.
    for (int d = 1; d <= 3; ++d) {
        const QString day = iso(today.addDays(-14 + 7 * d));
        // arg() replaces every occurrence of the lowest remaining marker, so %1 fills matchday,
        // match number and display number at once. For d = 2 the match is number 2, club 1 against
        // club 3 with '60020', dated today; the other two are against club 2 with '60010'.
        sql << QStringLiteral("INSERT INTO Termine (PlanID, Spieltag, Bezeichnung, Datum, Ort, Platz) "
                              "VALUES (1, %1, '%1. Spieltag', '%2', 'Abtswind', 'Sporthalle Abtswind')").arg(d).arg(day)
            << QStringLiteral("INSERT INTO Spielplan (PlanID, Spieltag, SpielNr, SpielNrAnzeige, Verein1, Verein2, "
                              "Verein1Stamm, Verein2Stamm, ToreV1, ToreV2, Datum, DatumAngesetzt, Zeit) VALUES "
                              "(1, %1, %1, %1, 1, %2, '60002', '%3', -1, -1, '%4', '%4', '14:00')")
                   .arg(d).arg(d == 2 ? 3 : 2).arg(d == 2 ? "60020" : "60010", day);
    }
    if (!vm::sql::execAll(db, sql).ok())
        return false;
    // One line of eight fields separated by tabs. The length of the season text decides the first
    // field: four characters, as in 2026, give Feld, and a longer text such as 2025/2026 gives
    // Halle.
    const QByteArray sheet = QStringLiteral("%1\t%2\t60002\tTSV Abtswind\tBezirksliga\tFrauen\tI\t1.0.0.1\r\n")
                                 .arg(season.size() == 4 ? "Feld" : "Halle", season)
                                 .toLatin1();
    // Success needs the whole line to be accepted, not just a part of it; the file is closed when
    // the object goes out of scope.
    QFile file(vm::app().folders.importExport + QStringLiteral("TSV Abtswind - 1.vxb"));
    return file.open(QIODevice::WriteOnly) && file.write(sheet) == sheet.size();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    // Installed before the main window is built, so the hooks are in place during its startup.
    vm::installPlatformHooks();

    vm::TStart start;
    if (start.startupFailed() || start.endRequested())
        return 1;
    // setCurrentIndex alone does not emit activated, which Qt reserves for a choice by the user,
    // so the signal is sent by hand to run the window's own handling. findData returns -1 if the
    // club is not in the list.
    if (auto *clubs = start.findChild<QComboBox *>(QStringLiteral("cmbRUVEL_Vereine"))) {
        const int own = clubs->findData(QStringLiteral("60002"));
        clubs->setCurrentIndex(own);
        emit clubs->activated(own);
    }
    if (!addDemo(start))
        return 1;
    start.resize(1024, 768);
    start.show();
    start.showPage(vm::PageUebersicht);
    // The page is looked up after showPage. The cast gives null if there is no page or one of
    // another type, and the run then ends. reload() makes the page read the rows added by addDemo.
    auto *page = qobject_cast<vm::TabUebersicht *>(start.builtPage(vm::PageUebersicht));
    if (!page || !page->reload())
        return 1;
    int failures = !tool.save(start, "uebersicht.png");
    failures += !tool.saveInSkins(start, QStringLiteral("uebersicht"));

    // The print goes through the temporary database: fillPrint stores what the page is showing,
    // and the report then reads it from the table Temp. If filling fails, no report is made and
    // one failure is counted.
    if (vm::overview::fillPrint(start.dataModule().tempDb(), page->shown()).ok()) {
        vm::report::Report r;
        r.load(vm::app().folders.reports + vm::overview::kPrintTemplate);
        // The dataset name has to be the same here and in clearAliases, and the template has to be
        // loaded before both.
        r.bindDataset(QStringLiteral("frxDBTemp"), start.dataModule().tempDb(), QStringLiteral("Temp"));
        r.clearAliases(QStringLiteral("frxDBTemp"));
        // Taken from the page's own data and not from the clock, so page and print carry the same
        // day even if midnight passes in between.
        r.setValue(QStringLiteral("Datum"), page->shown().today.toString(QStringLiteral("dd.MM.yyyy")));
        r.setValue(QStringLiteral("Verein"), vm::app().club.name);
        failures += !tool.saveReportPage(r, QStringLiteral("uebersicht_druck.png"));
    } else {
        ++failures;
    }
    start.close();
    return failures == 0 ? 0 : 1;
}
