// Grabs the match data dialog with a chosen match of a stored plan and saved
// team sheets, at a normal and at the minimum size, and the filled match
// report as a page image. Run by scripts/screenshots.sh.
#include "tools/screenshots/ShotSupport.h"
#include "core/Sql.h"
#include "platform/report/Report.h"
#include "sheets/SheetFile.h"
#include "sheets/ui/TMeldebogenDaten.h"

#include <QApplication>

using namespace vm;

// Exit code 2 means no target folder was given or the database could not be set up, 1 that a
// statement, a team sheet or an image failed, 0 that everything wanted was written.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    shots::Tool tool;
    // The order matters: start() sets the target folder and the quiet message service, and without
    // a folder the || stops before any database is created.
    if (!tool.start(argc, argv) || !tool.openDatabase())
        return 2;
    QSqlDatabase db = tool.dm->db();
    ClubIdentity club;
    club.number = QStringLiteral("60003");
    club.name = QStringLiteral("TSV Abtswind");

    // The rows hang together by number: Verein1 and Verein2 hold the StaffNr of a club in the same
    // plan, and the Stamm columns hold 60000 plus that number. Match 12 pairs 2 with 3, so SV
    // Wiesentheid plays TSV Abtswind, whose '60003' equals club.number above. Plan 2 has no clubs
    // or matches.
    const char *statements[] = {
        "INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
        "VALUES (1, 'Bezirksliga Frauen', '2012', 0, 2, 'KBBZLF1', 'BZ-F-12')",
        "INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
        "VALUES (2, 'Kreisliga Jugend 15', '2012', 0, 4, 'KBKLJ15', 'KL-J15-12')",
        "INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 1, 'TV Dettelbach')",
        "INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 2, 'SV Wiesentheid')",
        "INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 3, 'TSV Abtswind')",
        "INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 4, 'DJK Kitzingen')",
        "INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 1, 'Sportplatz Wiesentheid')",
        "INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 2, 'Sportgelände Abtswind')",
        "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
        "DatumAngesetzt, Zeit) VALUES (1, 1, 1, 4, '60001', '60004', 11, '2012-06-02', '13:00')",
        "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
        "DatumAngesetzt, Zeit) VALUES (1, 1, 2, 3, '60002', '60003', 12, '2012-06-02', '14:30')",
        "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
        "DatumAngesetzt, Zeit) VALUES (1, 2, 3, 1, '60003', '60001', 21, '2012-06-16', '14:00')",
        "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
        "DatumAngesetzt, Zeit) VALUES (1, 2, 4, 2, '60004', '60002', 22, '2012-06-16', '15:30')",
    };
    // The texts hold umlauts, hence fromUtf8. The first statement that fails is printed and ends
    // the run, since later rows build on earlier ones.
    for (const char *s : statements)
        if (!sql::exec(db, QString::fromUtf8(s))) {
            std::fprintf(stderr, "%s\n", s);
            return 1;
        }
    const struct { const char *file, *team, *league, *official, *jersey, *goalkeeper; } sheetFiles[] = {
        {"TSV Abtswind I.VXB", "I", "Bezirksliga", "Uta Berg", "rot/weiß", "gelb"},
        {"TSV Abtswind II.VXB", "II", "Kreisliga", "Eva Roth", "blau", "grün"},
    };
    for (const auto &f : sheetFiles) {
        sheets::Sheet s;
        s.indoor = false;
        s.season = QStringLiteral("2012");
        s.clubNumber = club.number;
        s.clubName = club.name;
        s.league = QString::fromUtf8(f.league);
        s.ageClass = QStringLiteral("Frauen");
        s.team = QString::fromUtf8(f.team);
        s.official = QString::fromUtf8(f.official);
        s.jerseyTeam = QString::fromUtf8(f.jersey);
        s.jerseyGoalkeeper = QString::fromUtf8(f.goalkeeper);
        // The folder and the file name are joined without a separator, so importExport has to end
        // with one.
        if (!sheets::saveSheetFile(tool.folders.importExport + QString::fromUtf8(f.file), s))
            return 1;
    }
    sheets::LineUp lineUp;
    const char *players[][4] = {{"Berg", "Uta", "KB-1001", "12.03.1990"},   {"Öztürk", "Ayla", "KB-1002", "01.06.1994"},
                                {"Müller", "Anna", "KB-1003", "23.11.1988"}, {"Roth", "Eva", "KB-1004", "07.07.1996"},
                                {"Weiß", "Lena", "KB-1005", "30.01.1992"}};
    // The bound 5 must match the rows of players. Shirt numbers count from 1: i = 0 gives "1",
    // Berg, Uta.
    for (int i = 0; i < 5; ++i)
        lineUp[size_t(i)] = {QString::number(i + 1), QString::fromUtf8(players[i][0]), QString::fromUtf8(players[i][1]),
                             QString::fromUtf8(players[i][2]), QString::fromUtf8(players[i][3]), QStringLiteral("Frauen")};

    // Counted from 1, the positions fit the Altersstufe of the plans above: 2 is "Frauen", 4 is
    // "Jugend 15". Keep the order when changing the list.
    const QStringList ageClasses = {"Frauen 30", "Frauen", "Jugend 19", "Jugend 15", "Jugend 12", "Jugend 9", "Jugend 7"};
    TMeldebogenDaten w(*tool.dm, club, ageClasses, sheets::MatchPick{0, 0, 1}, lineUp);
    w.show();
    w.resize(1100, 660);
    bool ok = tool.save(w, "meldebogen_daten.png");
    w.resize(w.minimumSize());
    // save() stands before && ok so that this grab is still tried after a failed one. In the
    // doc-shot step only "meldebogen_daten.png" is written, as topic175.png; the other two names
    // have no help topic and count as success.
    ok = tool.save(w, "meldebogen_daten_min.png") && ok;

    // The print of the chosen match as a page.
    report::Report r;
    r.load(tool.folders.reports + QStringLiteral("VMX_Spielbericht1.fr3"));
    // A local copy: the second official set here appears in the print but not in the window. The
    // report has to be filled before saveReportPage(), which prepares it and takes the first page.
    sheets::MatchReportFields f = w.fields();
    f.official2 = QStringLiteral("Jan Kurz");
    sheets::fillMatchReport(r, f, lineUp, club.number);
    ok = tool.saveReportPage(r, QStringLiteral("spielbericht_mit_spieldaten.png")) && ok;
    w.reject();
    return ok ? 0 : 1;
}
