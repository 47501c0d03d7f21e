// Grabs the filled match report window with a chosen "Jugend 15" match,
// red-marked players and a line-up, at a normal and at the minimum size, and
// the guest club's line-up print as a page image (offscreen). Run by
// scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "core/Sql.h"
#include "platform/report/Report.h"
#include "sheets/TeamRegistration.h"
#include "sheets/ui/TMeldebogenAusg.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <QTableView>
#include <cstdio>

namespace {

// Fills the table that the candidate list in main draws on. All rows go in under one transaction,
// and the function returns at the first failing insert, before the commit, so true means that
// every row was stored and committed.
bool addPlayers(QSqlDatabase db)
{
    const char *players[][4] = {
        {"Albrecht", "Anna", "KB-10231", "1999-04-12"}, {"Bäcker", "Bettina", "KB-10244", "1998-09-03"},
        {"Brandt", "Carla", "KB-10317", "2001-08-30"},  {"Dietrich", "Doris", "KB-10402", "2000-07-19"},
        {"Engel", "Eva", "KB-10418", "1979-11-05"},     {"Fischer", "Franziska", "KB-10533", "1999-02-14"},
        {"Günther", "Greta", "KB-10561", "2001-06-22"}, {"Jäger", "Jana", "KB-10650", "1998-12-01"},
        {"Lorenz", "Lea", "KB-10733", "2000-10-10"},    {"Müller", "Marie", "KB-10801", "1999-06-30"},
        {"Öztürk", "Selin", "KB-10912", "2001-01-16"},  {"Schäfer", "Sophie", "KB-11004", "1997-03-03"},
        {"Vogel", "Vera", "KB-11102", "2002-03-08"},    {"Weber", "Wiebke", "KB-11187", "1998-05-27"},
    };
    vm::sql::Transaction tx(db);
    for (const auto &p : players) {
        // The values are bound in the order of the column list, with Aktiv fixed at 1. The names
        // contain umlauts and need fromUtf8; pass numbers and dates are plain ASCII, so fromLatin1
        // is enough.
        if (!vm::sql::exec(db, QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, Aktiv) "
                                              "VALUES (?, ?, ?, ?, 1)"),
                           {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromLatin1(p[2]),
                            QString::fromLatin1(p[3])}))
            return false;
    }
    return tx.commit().ok();
}

bool addPlan(QSqlDatabase db)
{
    // All rows hang on PlanID 1. Club 60003 is StaffNr 1: in match 101 it is Verein1 against club
    // 2, in match 104 it is Verein2 against club 3. A changed StaffNr has to be changed in Verein1
    // and Verein2 as well.
    const QStringList statements = {
        QStringLiteral("INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
                       "VALUES (1, 'Bezirksliga Süd', '2012', 0, 4, 'BZS', 'J15BZS')"),
        QStringLiteral("INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 1, 'TSV Abtswind'), "
                       "(1, 2, 'SV Rödelsee'), (1, 3, 'TV Iphofen')"),
        QStringLiteral("INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 1, 'Sportplatz Abtswind'), "
                       "(1, 2, 'Sportgelände Iphofen')"),
        QStringLiteral("INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
                       "DatumAngesetzt, Zeit) VALUES (1, 1, 1, 2, '60003', '60011', 101, '2012-06-01', '14:00'), "
                       "(1, 2, 3, 1, '60017', '60003', 104, '2012-06-16', '10:30')"),
    };
    return vm::sql::execAll(db, statements).ok();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    if (!tool.openDatabase())
        return 1;
    // The reference is taken only after openDatabase has succeeded, and both fill functions and
    // the window work on this one data module.
    vm::TDM &dm = *tool.dm;
    if (!addPlayers(dm.db()) || !addPlan(dm.db()))
        return 1;
    vm::ClubIdentity club;
    // Must stay equal to the number used in Verein1Stamm and Verein2Stamm of the demo matches.
    club.number = QStringLiteral("60003");
    club.name = QStringLiteral("TSV Abtswind");
    const QStringList ageClasses = vm::sheets::loadAgeClassNames(dm.db()).value();

    int failures = 0;
    // The fixed day lies before both demo matches (1 and 16 June 2012), so the pictures do not
    // depend on the day of the run.
    vm::TMeldebogenAusg w(dm, club, ageClasses, nullptr, QDate(2012, 5, 20));
    w.resize(1240, 800);
    w.show();
    // The first match of the Jugend 15 group, chosen as a user would.
    w.btnSpielAuswaehlenClick();
    // A failed save adds 1 and the run goes on, so one missing picture does not cost the later
    // ones; the sum decides the exit code.
    failures += !tool.save(w, "spielbericht_spielauswahl.png");
    w.btnSpielOKClick();
    auto *candidates = w.findChild<QTableView *>(QStringLiteral("GSpieler"));
    const QStringList take = {"Albrecht", "Dietrich", "Fischer", "Lorenz", "Müller", "Öztürk", "Weber"};
    // Column 0 must hold exactly the surname for a row to be picked. The row count is read again
    // on each pass, and a name that the window does not offer is skipped without an error.
    for (int row = 0; row < candidates->model()->rowCount(); ++row)
        if (take.contains(candidates->model()->index(row, 0).data().toString()))
            w.GSpielerClick(row);
    w.btnTrikotNrClick();
    failures += !tool.save(w, "spielbericht_ausgefuellt.png");
    failures += !tool.saveInSkins(w, QStringLiteral("spielbericht_ausgefuellt"));
    // expandedTo takes the larger value for width and height separately: 800 x 0 and 700 x 500
    // give 800 x 500.
    w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
    failures += !tool.save(w, "spielbericht_ausgefuellt_min.png");

    // The guest club's print of that line-up as a page image.
    vm::report::Report r;
    r.load(tool.folders.reports + vm::sheets::kGuestTemplate);
    // The same line-up is written once per block, each time shifted by that block's offset. Anzahl
    // below is set to 3 to go with the three blocks.
    for (int offset : {vm::sheets::kTeamAOffset, vm::sheets::kTeamBOffset, vm::sheets::kThirdBlockOffset})
        vm::sheets::fillLineUp(r, w.lineUp(), offset);
    r.setValue(QStringLiteral("Anzahl"), QStringLiteral("3"));
    failures += !tool.saveReportPage(r, QStringLiteral("bericht_gastverein.png"));
    return failures == 0 ? 0 : 1;
}
