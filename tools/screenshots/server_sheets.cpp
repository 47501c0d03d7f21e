// Grabs the list of the club's sheets stored on the server, with demo sheets
// served from a local folder, at a normal size and at the minimum size
// (offscreen). Run by scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "platform/cab/Cab.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetServer.h"
#include "sheets/ui/TMeldVonServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>

namespace {

// "Meldebogen/2025-2026/..." as the association's server would hold it.
bool addServerSheets(const QString &server)
{
    const QString season = QStringLiteral("2025/2026");
    // The folder has a hyphen between the years, because the slash of the season text would make
    // it two folders.
    const QString folder = server + QStringLiteral("Meldebogen/2025-2026/");
    QDir().mkpath(folder);
    // The number of players decides how many rows a sheet gets; 0 makes a sheet without players.
    // The date goes only into the index line, not into the sheet itself.
    const struct {
        const char *club, *league, *ageClass, *team, *date;
        int players;
    } sheets[] = {
        {"TSV Abtswind", "Bezirksliga", "Frauen", "I", "14.09.2025", 9},
        {"TSV Abtswind", "Kreisliga", "Jugend 15", "I", "02.10.2025", 7},
        {"TSV Abtswind", "Bezirksklasse", "Frauen 30", "II", "21.09.2025", 0},
        {"TV Gerolzhofen", "Bezirksliga", "Frauen", "I", "01.10.2025", 8},
    };
    // There are nine names, and the largest player count above is 9, so i ends at 8. A higher
    // count needs more names here, or the loop reads past the end.
    const char *names[][2] = {{"Albrecht", "Anna"}, {"Bäcker", "Bettina"}, {"Brandt", "Carla"}, {"Dietrich", "Doris"},
                              {"Engel", "Eva"},     {"Fischer", "Franziska"}, {"Günther", "Greta"}, {"Jäger", "Jana"},
                              {"Lorenz", "Lea"}};
    QByteArray index;
    int n = 0;
    for (const auto &s : sheets) {
        vm::sheets::Sheet sheet;
        sheet.season = season;
        sheet.clubNumber = QStringLiteral("60003");
        sheet.clubName = QString::fromUtf8(s.club);
        sheet.league = QString::fromUtf8(s.league);
        sheet.ageClass = QString::fromUtf8(s.ageClass);
        sheet.team = QString::fromUtf8(s.team);
        QStringList passes;
        for (int i = 0; i < s.players; ++i) {
            vm::sheets::PlayerRow row;
            row[vm::sheets::PlayerRow::Number] = QString::number(i + 1);
            // Steps of 37 give different numbers within a sheet: KB-10231, KB-10268 and so on up
            // to KB-10527 for the ninth player. Sheets share numbers, as each starts again at i =
            // 0.
            row[vm::sheets::PlayerRow::PassNumber] = QStringLiteral("KB-%1").arg(10231 + 37 * i);
            row[vm::sheets::PlayerRow::Surname] = QString::fromUtf8(names[i][0]);
            row[vm::sheets::PlayerRow::FirstName] = QString::fromUtf8(names[i][1]);
            // The days run from 10 to 18, so they have two digits without padding.
            row[vm::sheets::PlayerRow::BirthDate] = QStringLiteral("%1.04.2005").arg(10 + i);
            row[vm::sheets::PlayerRow::PermissionFrom] = QStringLiteral("01.09.2025");
            row[vm::sheets::PlayerRow::PermissionUntil] = QStringLiteral("31.08.2026");
            sheet.players.append(row);
            passes << row[vm::sheets::PlayerRow::PassNumber];
        }
        // n counts the sheets from 0 to 3 and goes into the name, while n % 2 alternates between 0
        // and 1.
        const QString file = vm::sheets::sheetStem(QStringLiteral("60003"), n, 5, n % 2) + QStringLiteral(".vxb");
        ++n;
        if (!vm::sheets::saveSheetFile(folder + file, sheet))
            return false;
        vm::sheets::IndexLine line;
        // The fields are given by position, so their order matters. The file entry has to be the
        // name the sheet was just saved under, as it links the line to its file.
        line.fields = QStringList{QStringLiteral("Halle"), season, sheet.clubName, sheet.league, sheet.ageClass,
                                  sheet.team, vm::sheets::playerCountField(passes), QString::fromLatin1(s.date),
                                  file, QStringLiteral("60003")};
        index += vm::sheets::indexLineBytes(line);
    }
    // The index lines are first written to a plain file, which is then packed into s.MELD beside
    // the sheets.
    QFile f(server + QStringLiteral("Temp.XXX"));
    // A short write counts as a failure too, so a truncated index is not packed.
    if (!f.open(QIODevice::WriteOnly) || f.write(index) != index.size())
        return false;
    // Closing writes out the buffer; compressFiles() opens the file by its name and would
    // otherwise miss data.
    f.close();
    return vm::cab::compressFiles({server + QStringLiteral("Temp.XXX")}, folder + QStringLiteral("s.MELD")).ok();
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
    const vm::Folders &folders = tool.folders;
    vm::TDM &dm = *tool.dm;
    // The slash at the end is needed, since folder and file names are appended to this text
    // directly.
    const QString server = folders.program + QStringLiteral("Server/");
    if (!addServerSheets(server))
        return 1;
    // Serves a download by copying from the local folder. QFile::copy does not overwrite, so an
    // older local file is removed first; a file that does not exist on the server side gives
    // false. The lambda holds server by reference, which therefore has to outlive the window.
    const vm::DownloadFn download = [&server](const QString &remote, const QString &local) {
        QFile::remove(local);
        return QFile::copy(server + remote, local);
    };
    vm::ClubIdentity club;
    // Name and number match three of the four sheets; the fourth has the same number but another
    // club name.
    club.name = QStringLiteral("TSV Abtswind");
    club.number = QStringLiteral("60003");

    int failures = 0;
    {
        // The fixed day lies after the latest sheet date, 02.10.2025, and keeps the images
        // independent of the day of the run.
        vm::TMeldVonServer w(dm, club, nullptr, QDate(2025, 10, 15), download);
        w.resize(900, 560);
        w.show();
        failures += !tool.save(w, "meldebogen_server.png");
        // Takes the larger value for width and height separately. A minimum size that was not set
        // is 0x0, and then the layout's hint decides.
        w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
        failures += !tool.save(w, "meldebogen_server_min.png");
    }
    return failures == 0 ? 0 : 1;
}
