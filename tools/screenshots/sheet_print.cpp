// Renders the prints of the team registration sheet as page images of their
// PDF: the filled sheet, the blank form and the player registration. Run by
// scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "sheets/SheetPrint.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace vm::sheets;

// Builds the one data set that both filled prints share: fillSheetReport() gets the whole job, and
// the player registration uses its player list as well. The blank form does without it.
SheetPrintJob demoJob()
{
    SheetPrintJob job;
    // A reference into the job, so what is set through s is part of the returned value.
    Sheet &s = job.sheet;
    s.indoor = true;
    s.season = QStringLiteral("2025/2026");
    s.clubNumber = QStringLiteral("60003");
    s.clubName = QStringLiteral("TSV Abtswind");
    s.region = QStringLiteral("Unterfranken");
    s.district = QStringLiteral("Kitzingen");
    s.clubAddress.line = QStringLiteral("Karl Kurz, Hauptstraße 1,  97355 Abtswind");
    s.departmentHead.line = QStringLiteral("Sabine Schäfer, Kirchweg 4, 97355 Abtswind");
    s.league = QStringLiteral("Kreisliga/");
    s.ageClass = QStringLiteral("Frauen");
    s.team = QStringLiteral("I");
    s.captain = QStringLiteral("Eva Engel, Lindenweg 3, 97355 Abtswind");
    s.captainPhone = QStringLiteral("09383 111");
    s.official = QStringLiteral("Hanna Hoffmann, Bergstraße 12, 97332 Volkach");
    s.officialPhone = QStringLiteral("09381 222");
    s.fixtureAddress = QStringLiteral("Katrin Keller, Rosengasse 7, 97355 Abtswind");
    s.fixturePhone = QStringLiteral("09383 333");
    s.venueLine = QStringLiteral("Mehrzweckhalle, Schulstraße 8, 97355 Abtswind");
    // The same venue as in venueLine, split into its parts, with the phone number as a fifth
    // field.
    s.venueFields = {QStringLiteral("Mehrzweckhalle"), QStringLiteral("Schulstraße 8"), QStringLiteral("97355"),
                     QStringLiteral("Abtswind"), QStringLiteral("09383 901")};
    s.dateSummary = QStringLiteral("Sa., 15.11.2025,   So., 16.11.2025");
    s.remarks = QStringLiteral("Heimspiele bevorzugt samstags");
    s.jerseyTeam = QStringLiteral("blau / weiß");
    s.jerseyGoalkeeper = QStringLiteral("gelb");
    // Two referees are set. Their phone numbers are kept apart in job.refereePhones in the same
    // order, where the third stays empty.
    s.referees[0] = {QStringLiteral("Paul Pfeiffer, Am Anger 5, 97355 Abtswind"), QStringLiteral("SR-1047"), {}};
    s.referees[1] = {QStringLiteral("Ida Ärmel, Gartenstraße 9, 97357 Prichsenstadt"), QStringLiteral("SR-1102"), {}};
    s.memberUmbrella = true;
    s.placeDate = QStringLiteral("97355 Abtswind, 20. Oktober 2025");
    job.clubPhone = QStringLiteral("09383 1234");
    job.headPrivatePhone = QStringLiteral("09383 5678");
    job.headBusinessPhone = QStringLiteral("0931 4455");
    job.headMail = QStringLiteral("abteilung@tsv-abtswind.de");
    job.refereePhones = {QStringLiteral("09383 444"), QStringLiteral("09383 555"), QString()};
    job.distribution = {false, false, true, true};

    // The columns are pass number, surname, first name and birth date, read below as p[0] to p[3].
    const char *players[][4] = {
        {"KB-10231", "Albrecht", "Anna", "12.04.1999"}, {"KB-10244", "Bäcker", "Bettina", "03.09.1998"},
        {"KB-10317", "Brandt", "Carla", "30.08.2001"},  {"KB-10402", "Dietrich", "Doris", "19.07.2000"},
        {"KB-10418", "Engel", "Eva", "05.11.1979"},     {"KB-10533", "Fischer", "Franziska", "14.02.1999"},
        {"KB-10609", "Hoffmann", "Hanna", "08.08.1996"}, {"KB-10650", "Jäger", "Jana", "01.12.1998"},
        {"KB-10702", "Keller", "Katrin", "27.03.1985"}, {"KB-10801", "Müller", "Marie", "30.06.1999"},
        {"KB-10912", "Öztürk", "Selin", "16.01.2001"},  {"KB-11004", "Schäfer", "Sophie", "03.03.1997"},
    };
    for (const auto &p : players) {
        PlayerRow row;
        row[PlayerRow::PassNumber] = QString::fromLatin1(p[0]);
        // Names can contain umlauts, such as Bäcker or Öztürk, and need UTF-8; pass numbers and
        // dates are plain ASCII.
        row[PlayerRow::Surname] = QString::fromUtf8(p[1]);
        row[PlayerRow::FirstName] = QString::fromUtf8(p[2]);
        row[PlayerRow::BirthDate] = QString::fromLatin1(p[3]);
        s.players.append(row);
    }
    return job;
}

// The first page as printed: written as PDF, turned into an image by pdftoppm.
bool savePage(const vm::shots::Tool &tool, vm::report::Report &r, const char *name)
{
    // Preparing lays the report out into pages. A report that gives no page counts as a failure,
    // like one that cannot be prepared, because there would be nothing to turn into an image.
    const vm::Status prepared = r.prepare();
    if (!prepared || r.document().pages.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(prepared.error()));
        return false;
    }
    // Deleted with the PDF when the function returns, which is after pdftoppm has ended.
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("Druck.pdf"));
    if (!vm::report::exportDocument(r.document(), vm::report::ExportFormat::Pdf, pdf))
        return false;
    const QString file = tool.out.filePath(QString::fromLatin1(name));
    QString stem = file;
    // Cuts exactly four characters: "meldebogen_leer.png" becomes "meldebogen_leer". The name
    // passed in therefore has to end in ".png".
    stem.chop(4);   // ".png": pdftoppm adds it
    QProcess convert;
    // With -singlefile pdftoppm writes only the first page and adds no page number to the name. At
    // 100 dpi an A4 page becomes about 827 x 1169 pixels.
    convert.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                               QStringLiteral("-singlefile"), pdf, stem});
    // The wait fails if the program could not be started or takes longer than 60 seconds. A crash
    // is checked separately, as the exit code is only valid after a normal exit.
    if (!convert.waitForFinished(60000) || convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0) {
        std::fprintf(stderr, "%s: pdftoppm fehlgeschlagen\n", name);
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    // Needed although the demo data is fixed: the player registration goes through the temporary
    // database of tool.dm.
    if (!tool.openDatabase())
        return 1;
    const SheetPrintJob job = demoJob();
    // Each failed step adds 1 and the run goes on, so a problem with one print does not stop the
    // next.
    int failures = 0;

    vm::report::Report sheet;
    sheet.load(tool.folders.reports + kSheetTemplate);
    failures += !fillSheetReport(sheet, job);
    failures += !savePage(tool, sheet, "meldebogen_druck.png");

    // Loads the same template again into a new report and leaves it unfilled. Reusing the first
    // report would print the demo data.
    vm::report::Report blank;
    blank.load(tool.folders.reports + kSheetTemplate);
    failures += !savePage(tool, blank, "meldebogen_leer.png");

    // The players have to be in the table before fillPlayerReport() runs, which is handed the same
    // database.
    failures += !writePlayerTable(tool.dm->tempDb(), job.sheet.players);
    vm::report::Report players;
    players.load(tool.folders.reports + kPlayerSheetTemplate);
    failures += !fillPlayerReport(players, job, tool.dm->tempDb());
    failures += !savePage(tool, players, "spielermeldung_druck.png");
    return failures == 0 ? 0 : 1;
}
