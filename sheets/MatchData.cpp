/*
 * Gathers the data of a match report step by step in one MatchReportFields and prints it into the
 * report template. applyGroup sets the group and discards the match, applyMatch fills in the match
 * and finds the own side, and setTakeOver copies or clears the details from a saved team sheet.
 * fillMatchReport only reads the fields, so the choices must be made before it runs.
 */
#include "sheets/MatchData.h"

#include "platform/report/Report.h"
#include "sheets/MatchReport.h"
#include "sheets/SheetFile.h"

#include <QFile>

namespace vm::sheets {

QVector<SheetMatchData> matchDataSheets(const QString &folder, const QString &season)
{
    QVector<SheetMatchData> rows;
    if (season.isEmpty())
        return rows;
    for (const SheetHeader &h : savedTeamSheets(folder)) {
        // The season is compared in the header first, so only sheets of that season are opened and
        // read in full.
        if (h.fields.value(1) != season)
            continue;
        QFile file(h.path);
        // A sheet that cannot be opened or read is left out without a message, and the remaining
        // ones are still listed.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const Result<SheetCells> cells = readCells(file);
        if (!cells)
            continue;
        const Sheet s = sheetFromCells(*cells);
        // The values are assigned by position and must follow the member order of SheetMatchData.
        rows.append({h.path, season, s.league, s.ageClass, s.official, s.jerseyTeam, s.jerseyGoalkeeper});
    }
    return rows;
}

void applyGroup(MatchReportFields &f, const MatchGroup &group)
{
    f.group = group.name;
    f.ageClass = group.ageClass;
    f.reportCode = group.reportCode;
    // The match of another group no longer applies.
    f.matchChosen = false;
    f.match = f.matchNumber = f.date = f.start = f.venue = QString();
    f.home = f.guest = f.homeClub = f.guestClub = QString();
}

void applyMatch(MatchReportFields &f, const MatchEntry &match, const QString &ownClub,
                const SheetMatchData *sheet)
{
    f.matchChosen = true;
    f.match = match.pairing();
    f.matchNumber = match.matchNumber;
    f.date = match.date;
    f.start = match.time;
    f.venue = match.venue;
    f.home = match.home;
    f.guest = match.guest;
    f.homeClub = match.homeClub;
    f.guestClub = match.guestClub;

    // Cleared before the side is known, so that a match without the own club keeps no team,
    // official or jersey colour from the match chosen before.
    f.takeOver = false;
    f.teamA = false;
    f.teamB = false;
    f.official1.clear();
    f.official2.clear();
    f.jerseyTeam.clear();
    f.jerseyGoalkeeper.clear();
    const OwnSide side = ownSide(match, ownClub);
    if (side == OwnSide::None)
        return;
    // Exactly one of the two is true from here on, as None has returned above.
    f.teamA = side == OwnSide::Home;
    f.teamB = side == OwnSide::Guest;
    // Switched on by default for an own match. official2 stays empty, because setTakeOver does not
    // touch it.
    setTakeOver(f, true, sheet);
}

void setTakeOver(MatchReportFields &f, bool on, const SheetMatchData *sheet)
{
    f.takeOver = on;
    if (on) {
        // A null sheet is allowed and gives empty texts, so switching on without a sheet also
        // removes the values of an earlier one.
        f.official1 = sheet ? sheet->official : QString();
        f.jerseyTeam = sheet ? sheet->jerseyTeam : QString();
        f.jerseyGoalkeeper = sheet ? sheet->jerseyGoalkeeper : QString();
    } else {
        f.official1.clear();
        f.jerseyTeam.clear();
        f.jerseyGoalkeeper.clear();
    }
}

void fillMatchReport(report::Report &report, const MatchReportFields &f, const LineUp &lineUp,
                     const QString &ownClub)
{
    // Written only when the own club plays. Row 1 goes to "MemT1" for team A and, with the offset
    // of 20, to "MemT21" for team B.
    if (f.ownClubPlays(ownClub))
        fillLineUp(report, lineUp, f.teamB ? kTeamBOffset : kTeamAOffset);

    // An empty value leaves the object untouched, so the template's own text stays there and no
    // label is printed without its value.
    const auto setWhenFilled = [&report](const QString &object, const QString &label, const QString &value,
                                         const QString &tail = QString()) {
        if (!value.isEmpty())
            report.setText(object, label + value + tail);
    };
    if (!f.group.isEmpty()) {
        report.setText(QStringLiteral("Memo1"), QStringLiteral("Spielbericht Nummer  ") + f.matchNumber
                                                    + QStringLiteral("  -  ") + f.group);
        report.setText(QStringLiteral("Memo3"), f.ageClass);
    }
    report.setText(QStringLiteral("Memo2"), QStringLiteral("Meisterschaftsspiel"));
    report.setText(QStringLiteral("MKenn"), f.reportCode);
    // Date, venue and start stand in boxes the template labels itself.
    setWhenFilled(QStringLiteral("Memo4"), QString(), f.date);
    setWhenFilled(QStringLiteral("Memo5"), QString(), f.venue);
    setWhenFilled(QStringLiteral("Memo6"), QString(), f.start, QStringLiteral(" Uhr"));

    if (f.takeOver && (f.teamA || f.teamB)) {
        // Number of the first of four consecutive memos: team A uses Memo20 to Memo23, team B
        // Memo39 to Memo42. The lambda adds the position, so memo(2) for team B is Memo41.
        const int first = f.teamB ? 39 : 20;
        const auto memo = [first](int i) { return QStringLiteral("Memo") + QString::number(first + i); };
        setWhenFilled(memo(0), QStringLiteral("Betreuer 1:  "), f.official1);
        setWhenFilled(memo(1), QStringLiteral("Betreuer 2:  "), f.official2);
        setWhenFilled(memo(2), QStringLiteral("Trikotfarbe Feldspielerinnen:  "), f.jerseyTeam);
        setWhenFilled(memo(3), QStringLiteral("Trikotfarbe Korbhüterin:  "), f.jerseyGoalkeeper);
    }
    // Without a chosen match both team lines keep the template's text.
    if (f.matchChosen) {
        report.setText(QStringLiteral("Memo16"), QStringLiteral("Mannschaft A: ") + f.home);
        report.setText(QStringLiteral("Memo35"), QStringLiteral("Mannschaft B: ") + f.guest);
    }
}

bool printMatchReport(const QString &reportsFolder, const QString &exportFolder, const MatchReportFields &f,
                      const LineUp &lineUp, const QString &ownClub)
{
    report::Report r;
    // The file name is appended directly, so reportsFolder must end with a separator. The template
    // is loaded before filling because the texts go into its objects.
    r.load(reportsFolder + QStringLiteral("VMX_Spielbericht1.fr3"));
    r.setExportFolder(exportFolder);
    r.setCopies(1);
    fillMatchReport(r, f, lineUp, ownClub);
    return r.showPreview();
}

} // namespace vm::sheets
