// The match data of a match report: the sheets offered for a season, the
// take-over of official and colours, and the filled report read back from PDF.
#include "MatchPlanFixture.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTestSupport.h"
#include "sheets/MatchData.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vm;
using namespace vm::sheets;

namespace {

// Looks the number up among the matches of plan 1. An unknown number fails the test but still
// returns an empty entry, so the caller carries on with blank values.
MatchEntry matchNumber(test::MatchPlanDb &db, const QString &number)
{
    const auto matches = groupMatches(db.dm.db(), 1);
    EXPECT_TRUE(matches.ok());
    for (const MatchEntry &m : matches.value())
        if (m.matchNumber == number)
            return m;
    ADD_FAILURE() << "no match " << number.toStdString();
    return {};
}

// Fills the fields in the order a user would choose: first the group, then the match. A null sheet
// stands for no saved team sheet, which leaves official and colours empty.
MatchReportFields chosen(test::MatchPlanDb &db, const QString &number, const SheetMatchData *sheet)
{
    MatchReportFields f;
    const auto groups = seasonGroups(db.dm.db(), QStringLiteral("2012"), {"Frauen 30", "Frauen", "Jugend 19"});
    EXPECT_EQ(groups.value().size(), 1);
    // value(0) gives a default group if the list is empty, so a failed size check above does not
    // lead to an access out of range.
    applyGroup(f, groups.value().value(0));
    applyMatch(f, matchNumber(db, number), db.club.number, sheet);
    return f;
}

// Lines "Name: text" of the printed page for the objects the program named.
QString printedObject(const QString &record, const QString &name)
{
    // The multiline option lets ^ and $ match at each line of the record. The colon after the name
    // keeps "Memo1" from matching the line of "Memo16".
    const QRegularExpression re(QStringLiteral("^%1: (.*)$").arg(name), QRegularExpression::MultilineOption);
    // The search starts at the heading of page 1, so nothing before it can match. An empty result
    // means either that the object has no line or that its text is empty.
    const auto m = re.match(record.mid(record.indexOf(QStringLiteral("--- Seite 1"))));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Prints once in the constructor and keeps the results for the checks. The folder is declared
// before the recorder because the recorder is initialised with its path, and the PDF is read while
// the folder still exists.
struct Printed {
    QTemporaryDir out;
    report::PreviewRecorder recorder{out.path()};
    QString record, pdf;
    int copies = 0;

    Printed(test::MatchPlanDb &db, const MatchReportFields &f, const LineUp &lineUp)
    {
        // Has to be set before printing, since the preview reaches the recorder through this hook.
        // Each further Printed on the same db replaces it with its own.
        db.messages.onPreview = recorder;
        EXPECT_TRUE(printMatchReport(db.dm.folders().reports, db.dm.folders().importExport, f, lineUp,
                                     db.club.number));
        // With exactly one preview, last() below can only be the report printed here.
        EXPECT_EQ(recorder.count(), 1) << recorder.lastError().toStdString();
        record = recorder.last().record;
        copies = recorder.last().copies;
        pdf = report::test::pdfText(recorder.last().pdfPath);
    }
};

} // namespace

// Seven files go into the folder and four must come back for 2012: I, II, III and IV. The others
// drop out for their season, their file ending or their content.
TEST(MatchData, SheetsOfTheChosenSeasonWithOfficialAndColours)
{
    test::MatchPlanDb db;
    db.sheet("Abtswind I.VXB", "2012", "Uta Berg", "rot", "gelb");
    db.sheet("Abtswind II.VXB", "2012", "Eva Roth", "blau", "weiß", "Kreisliga");
    // The season has to match as a whole: "2012" must not pick up "2012/2013" just because it
    // starts the same.
    db.sheet("Abtswind Halle.VXB", "2012/2013", "Ina Kuhn", "grün", "schwarz");
    db.sheet("Abtswind III.vxb", "2012", "Ola Lang", "rot", "rot");   // as the editor saves it
    db.sheet("Abtswind IV.Vxb", "2012", "Pia Mohr", "grün", "rot");
    db.sheet("Abtswind V.vxb.bak", "2012", "Rita Noll", "rot", "rot");  // not a sheet
    // Right ending but no usable sheet content; it must be skipped without spoiling the rest of
    // the list.
    test::writeFile(db.dm.folders().importExport + "kaputt.VXB", QByteArray("Feld"));

    const QVector<SheetMatchData> sheets = matchDataSheets(db.dm.folders().importExport, "2012");
    ASSERT_EQ(sheets.size(), 4);
    // The positions checked here follow the file names, and the upper or lower case of the ending
    // makes no difference.
    EXPECT_TRUE(sheets[0].path.endsWith("Abtswind I.VXB"));
    EXPECT_TRUE(sheets[2].path.endsWith("Abtswind III.vxb"));
    EXPECT_EQ(sheets[2].official, "Ola Lang");
    EXPECT_TRUE(sheets[3].path.endsWith("Abtswind IV.Vxb"));
    EXPECT_EQ(sheets[0].league, "Bezirksliga");
    EXPECT_EQ(sheets[0].ageClass, "Frauen");
    EXPECT_EQ(sheets[0].official, "Uta Berg");
    EXPECT_EQ(sheets[0].jerseyTeam, "rot");
    EXPECT_EQ(sheets[0].jerseyGoalkeeper, "gelb");
    EXPECT_EQ(sheets[1].official, "Eva Roth");
    EXPECT_EQ(sheets[1].jerseyGoalkeeper, "weiß");
    EXPECT_EQ(sheets[1].league, "Kreisliga");

    EXPECT_EQ(matchDataSheets(db.dm.folders().importExport, "2012/2013").size(), 1);
    EXPECT_TRUE(matchDataSheets(db.dm.folders().importExport, "2013").isEmpty());
    // A folder that does not exist counts as one without sheets.
    EXPECT_TRUE(matchDataSheets(db.dm.folders().importExport + "fehlt/", "2012").isEmpty());
}

TEST(MatchData, OwnClubChoosesTheTeamAndTakesTheSheetData)
{
    test::MatchPlanDb db;
    // No such file is written; the expected values come from this struct alone.
    const SheetMatchData sheet{"x.VXB", "2012", "Bezirksliga", "Frauen", "Uta Berg", "rot", "gelb"};
    // The last row shows that the take-over depends on the own club playing, not on a sheet being
    // there: it stays on while official and colours are empty.
    const struct {
        const char *match;
        const SheetMatchData *sheet;
        bool teamA, teamB, takeOver;
        const char *official;
        const char *jersey;
    } cases[] = {
        {"13", &sheet, true, false, true, "Uta Berg", "rot"},   // own club at home
        {"12", &sheet, false, true, true, "Uta Berg", "rot"},   // own club as guest
        {"11", &sheet, false, false, false, "", ""},            // not playing
        {"12", nullptr, false, true, true, "", ""},             // no saved sheet of the season
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.match);
        MatchReportFields f = chosen(db, c.match, nullptr);
        // Planted leftovers of an earlier choice. Applying the match again must overwrite or clear
        // them, also when no sheet is given.
        f.official2 = "vorher";
        f.jerseyGoalkeeper = "vorher";
        applyMatch(f, matchNumber(db, c.match), db.club.number, c.sheet);
        EXPECT_EQ(f.group, "Bezirksliga");
        EXPECT_EQ(f.ageClass, "Frauen");
        EXPECT_EQ(f.reportCode, "MK-4711");
        EXPECT_EQ(f.teamA, c.teamA);
        EXPECT_EQ(f.teamB, c.teamB);
        EXPECT_EQ(f.takeOver, c.takeOver);
        EXPECT_EQ(f.official1, c.official);
        EXPECT_EQ(f.official2, "");
        EXPECT_EQ(f.jerseyTeam, c.jersey);
        // Needs both conditions: match 11 has a sheet but not the own club, and the last case has
        // the club but no sheet.
        EXPECT_EQ(f.jerseyGoalkeeper, c.sheet && c.takeOver ? "gelb" : "");
    }

    MatchReportFields f = chosen(db, "12", &sheet);
    EXPECT_EQ(f.match, "SV Wiesentheid - TSV Abtswind");
    EXPECT_EQ(f.matchNumber, "12");
    EXPECT_EQ(f.date, "01.06.2012");
    EXPECT_EQ(f.start, "14:30");
    EXPECT_EQ(f.venue, "Sportplatz Wiesentheid");
    f.official2 = "Jan Kurz";
    // Switching off takes back only what came from the sheet. The typed second official and the
    // choice of team B must survive.
    setTakeOver(f, false, &sheet);
    EXPECT_FALSE(f.takeOver);
    EXPECT_EQ(f.official1, "");
    EXPECT_EQ(f.official2, "Jan Kurz");   // typed, not from the sheet
    EXPECT_EQ(f.jerseyTeam, "");
    EXPECT_EQ(f.jerseyGoalkeeper, "");
    EXPECT_TRUE(f.teamB);
}

TEST(MatchData, GuestPrintShowsMatchDataAndLineUpOfTeamB)
{
    test::MatchPlanDb db;
    const SheetMatchData sheet{"x.VXB", "2012", "Bezirksliga", "Frauen", "Uta Berg", "rot", "gelb"};
    MatchReportFields f = chosen(db, "12", &sheet);
    f.official2 = "Jan Kurz";
    LineUp lineUp = test::lineUpOfTwo();
    // Index 5 is the sixth row, which is MemT26 for team B. Without a name in the row its number
    // must not be printed.
    lineUp[5].jersey = "6";       // numbered, but nobody in the row
    Printed p(db, f, lineUp);

    EXPECT_EQ(printedObject(p.record, "MemT26"), "");
    EXPECT_EQ(printedObject(p.record, "Memo1"), "Spielbericht Nummer  12  -  Bezirksliga");
    EXPECT_EQ(printedObject(p.record, "Memo2"), "Meisterschaftsspiel");
    EXPECT_EQ(printedObject(p.record, "Memo3"), "Frauen");
    EXPECT_EQ(printedObject(p.record, "MKenn"), "MK-4711");
    EXPECT_EQ(printedObject(p.record, "Memo4"), "01.06.2012");
    EXPECT_EQ(printedObject(p.record, "Memo5"), "Sportplatz Wiesentheid");
    EXPECT_EQ(printedObject(p.record, "Memo6"), "14:30 Uhr");
    EXPECT_EQ(printedObject(p.record, "Memo16"), "Mannschaft A: SV Wiesentheid");
    EXPECT_EQ(printedObject(p.record, "Memo35"), "Mannschaft B: TSV Abtswind");
    EXPECT_EQ(printedObject(p.record, "Memo39"), "Betreuer 1:  Uta Berg");
    EXPECT_EQ(printedObject(p.record, "Memo40"), "Betreuer 2:  Jan Kurz");
    EXPECT_EQ(printedObject(p.record, "Memo41"), "Trikotfarbe Feldspielerinnen:  rot");
    EXPECT_EQ(printedObject(p.record, "Memo42"), "Trikotfarbe Korbhüterin:  gelb");
    // Officials, colours and players belong to the guest here, so the boxes of team A have to stay
    // empty.
    for (const char *teamA : {"Memo20", "Memo21", "Memo22", "Memo23", "MemN1", "MemT1"})
        EXPECT_EQ(printedObject(p.record, teamA), "") << teamA;
    // Rows of team B count from 21, so index 0 of the line-up lands in MemT21 and index 1 in
    // MemN22.
    EXPECT_EQ(printedObject(p.record, "MemT21"), "4");
    EXPECT_EQ(printedObject(p.record, "MemN22"), "Öztürk Ayla");
    EXPECT_EQ(p.copies, 1);

    // On paper: the texts, and team B's first row as one line under its heading.
    // Each value once, under the label of its box.
    for (const char *s : {"Spielbericht Nummer\\s+12\\s+-\\s+Bezirksliga", "Datum\\s+Spielbeginn\\s+Spielort / Halle\\s+"
                          "01\\.06\\.2012\\s+14:30 Uhr\\s+Sportplatz Wiesentheid",
                          "Mannschaft A: SV Wiesentheid", "Betreuer 1:\\s+Uta Berg",
                          "Trikotfarbe Korbhüterin:\\s+gelb"})
        EXPECT_TRUE(p.pdf.contains(QRegularExpression(QString::fromUtf8(s)))) << s;
    // The form already has these labels as box headings without a colon; a second label beside the
    // value would be a repetition.
    for (const char *twice : {"Datum:", "Spielort:", "Spielbeginn:"})
        EXPECT_FALSE(p.pdf.contains(QString::fromUtf8(twice))) << twice;
    // Splits the page text at the heading of team B. If it is missing the test must stop, because
    // the position -1 would not divide anything.
    const int teamB = p.pdf.indexOf(QStringLiteral("Mannschaft B: TSV Abtswind"));
    ASSERT_GE(teamB, 0) << p.pdf.toStdString();
    // Row number 1, then jersey 4, name, pass and birth date, separated only by white space.
    EXPECT_TRUE(p.pdf.mid(teamB).contains(
        QRegularExpression(QStringLiteral("\\b1\\s+4\\s+Berg Uta\\s+KB-1001\\s+02\\.06\\.2001"))))
        << p.pdf.toStdString();
    EXPECT_FALSE(p.pdf.left(teamB).contains(QStringLiteral("Berg Uta")));
}

TEST(MatchData, PrintLeavesOutWhatIsNotSet)
{
    test::MatchPlanDb db;
    const SheetMatchData sheet{"x.VXB", "2012", "Bezirksliga", "Frauen", "Uta Berg", "rot", "gelb"};
    {
        SCOPED_TRACE("home match without take-over");
        MatchReportFields f = chosen(db, "13", &sheet);
        // Clears the sheet's official and colours but leaves team A chosen, so the players are
        // still printed below.
        setTakeOver(f, false, &sheet);
        // Typed by hand, yet expected nowhere on the page: without the take-over neither the name
        // nor its label is printed.
        f.official2 = "Jan Kurz";
        f.venue.clear();
        Printed p(db, f, test::lineUpOfTwo());
        for (const char *none : {"Memo20", "Memo21", "Memo22", "Memo23", "Memo39", "Memo40", "Memo5"})
            EXPECT_EQ(printedObject(p.record, none), "") << none;
        EXPECT_FALSE(p.pdf.contains(QStringLiteral("Betreuer 2:")));
        EXPECT_FALSE(p.pdf.contains(QStringLiteral("Spielort:")));
        EXPECT_EQ(printedObject(p.record, "MemN1"), "Berg Uta");   // team A
        EXPECT_EQ(printedObject(p.record, "MemN21"), "");
    }
    {
        SCOPED_TRACE("a match of other clubs");
        // The sheet is passed, but neither team is the own club, so the line-up has no place to
        // go. The names of the two clubs are still printed.
        MatchReportFields f = chosen(db, "11", &sheet);
        Printed p(db, f, test::lineUpOfTwo());
        EXPECT_FALSE(p.pdf.contains(QStringLiteral("Berg Uta")));
        EXPECT_EQ(printedObject(p.record, "Memo16"), "Mannschaft A: TV Dettelbach");
    }
    {
        SCOPED_TRACE("nothing chosen");
        // Default fields choose no team either. Boxes that depend on a choice must be blank, while
        // the form's fixed texts remain.
        Printed p(db, MatchReportFields(), test::lineUpOfTwo());
        for (const char *none : {"Memo1", "Memo3", "Memo4", "Memo6", "MKenn", "MemN1"})
            EXPECT_EQ(printedObject(p.record, none), "") << none;
        // The form's own team headings stay.
        EXPECT_EQ(printedObject(p.record, "Memo16"), "Mannschaft A");
        EXPECT_EQ(printedObject(p.record, "Memo35"), "Mannschaft B");
        EXPECT_EQ(printedObject(p.record, "Memo2"), "Meisterschaftsspiel");
        EXPECT_TRUE(p.pdf.contains(QStringLiteral("Spielbericht Korbball")));
    }
}

// Sets a text on each object by name, which fails for a name the template lacks. That catches a
// renamed or deleted object here instead of as a gap in a printed report.
TEST(MatchData, TemplateHoldsEveryMatchDataObject)
{
    test::TestHome home;
    report::Report r;
    ASSERT_TRUE(r.load(home.path() + "Berichte/VMX_Spielbericht1.fr3").ok());
    QStringList names = {"Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Memo6", "Memo16", "Memo20", "Memo21",
                         "Memo22", "Memo23", "Memo35", "Memo39", "Memo40", "Memo41", "Memo42", "MKenn"};
    // Team A has rows 1 to 11, team B the same rows plus 20, so 21 to 31. With four objects in
    // each of the 22 rows this adds 88 names to the 17 above.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        for (const char *prefix : {"MemT", "MemN", "MemP", "MemG"})
            names << QString::fromLatin1(prefix) + QString::number(n);
    for (const QString &name : names)
        EXPECT_TRUE(r.setText(name, "x").ok()) << name.toStdString();
    // One past the last row of team A. It shows that setText() does refuse unknown names, without
    // which the loop above would prove nothing.
    EXPECT_FALSE(r.setText("MemN12", "x").ok());
    // The pages are counted after preparing, with all the boxes filled.
    ASSERT_TRUE(r.prepare().ok());
    EXPECT_EQ(r.document().pages.size(), 1);   // one A4 sheet
}
