// The filled match report without its window: candidates from a real
// register and from saved sheets, ages and the minimum-age rule, the line-up,
// and both prints rendered to PDF and read back with pdftotext.
#include "sheets/MatchReport.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"
#include "SheetFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

// Exercises MatchReport and the functions around it with no window involved. Candidates are set
// first, computeAges() then fills in age, age class and the under-age mark, and filtering and
// placing work on that result. Two kinds of index occur: candidates() is the full list, while
// shown() holds indexes into it for the filtered view, and place() takes a row of that view. The
// prints go through a PreviewRecorder, whose field record and PDF are then checked.
QStringList surnames(const MatchReport &m)
{
    QStringList out;
    for (int i : m.shown())
        out << m.candidates().at(i).surname;
    return out;
}

// Gives a row of the shown list, the index place() takes, not an index into candidates(). A name
// that is filtered out gives -1 just like an unknown one.
int shownRowOf(const MatchReport &m, const QString &surname)
{
    for (int r = 0; r < m.shown().size(); ++r)
        if (m.shownCandidate(r).surname == surname)
            return r;
    return -1;
}

// The name has to be among the shown rows, since the row found is passed on without a check.
const ReportCandidate &candidate(const MatchReport &m, const QString &surname)
{
    return m.shownCandidate(shownRowOf(m, surname));
}

// The "-" sends the text to standard output, where runProgram() collects it; -layout keeps the
// columns of a printed line side by side. The pdftotext program must be installed for the print
// tests.
QString pdfText(const report::PreviewRecorder &rec)
{
    QByteArray text;
    EXPECT_EQ(test::runProgram("pdftotext", {"-layout", rec.last().pdfPath, "-"}, &text), 0);
    return QString::fromUtf8(text);
}

// The report templates are taken from the source tree through a path fixed at build time. The
// trailing slash matches the form in which the output folder is passed to the print functions.
const QString kReports = QStringLiteral(VELMORA_SOURCE_DIR "/Berichte/");

} // namespace

TEST(MatchReport, AgeSeasonsAndTheirPreselectionByMonth)
{
    const QVector<AgeSeason> list = ageSeasons(2012);
    QStringList texts;
    for (const AgeSeason &s : list)
        texts << s.text();
    // The list runs from two years ahead to two years back, newest first, with the hall season of
    // a year before its outdoor season: five years times two make ten entries.
    EXPECT_EQ(texts, QStringList({"Halle  2014/2015", "Feld  2014", "Halle  2013/2014", "Feld  2013",
                                  "Halle  2012/2013", "Feld  2012", "Halle  2011/2012", "Feld  2011",
                                  "Halle  2010/2011", "Feld  2010"}));
    // The months sit on both sides of each change: up to March the hall season begun the year
    // before applies, from April to August the outdoor season, from September the new hall season.
    struct Case { int month; QString season; };
    for (const Case &c : {Case{1, "2011/2012"}, Case{3, "2011/2012"}, Case{4, "2012"}, Case{8, "2012"},
                          Case{9, "2012/2013"}, Case{12, "2012/2013"}}) {
        const int i = preselectedAgeSeason(list, QDate(2012, c.month, 15));
        // A season that was not found would give a negative index, which must not reach list[i].
        ASSERT_GE(i, 0);
        EXPECT_EQ(list[i].season, c.season) << c.month;
    }
    // Counting from the top: 2014/2015 is 0, 2014 is 1, 2013/2014 is 2 and 2013 is 3.
    EXPECT_EQ(ageSeasonIndex(list, "2013"), 3);
    EXPECT_EQ(ageSeasonIndex(list, "2020"), -1);
}

TEST(MatchReport, RegisterCandidatesAgesAndTheMinimumAgeOfTheMatch)
{
    test::RegisterDb db;
    db.player("P1", "Zehn", "Zoe", "2001-06-02");    // 10 on 01.06.2012
    db.player("P2", "Elf", "Ella", "2001-06-01");     // 11 on 01.06.2012
    db.player("P3", "Öztürk", "Ayla", "1996-06-02");  // 15
    // A player without a birth date, to show that a missing date neither fails the loading nor
    // counts as under age.
    db.player("P4", "Ohne", "Datum", "");
    db.player("P5", "Muster", "Uta", "1990-01-01");
    const auto loaded = registerCandidates(db.dm.db());
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();

    // The report's idea of today is fixed at 01.10.2012, so the ages do not depend on the day the
    // test runs.
    MatchReport m(QDate(2012, 10, 1));
    m.setCandidates(loaded.value());
    // German order: Ö sorts as O.
    EXPECT_EQ(surnames(m), QStringList({"Elf", "Muster", "Ohne", "Öztürk", "Zehn"}));
    // The register stores ISO dates; candidates carry them in the German display form.
    EXPECT_EQ(candidate(m, "Zehn").birthDate, "02.06.2001");

    const AgeSeason outdoor2012{false, "2012"};
    // No match: ages today, nobody red.
    m.computeAges(outdoor2012, ChosenMatch());
    // Born on 02.06.2001 she is 11 on the fixed today, but still 10 on the match day used further
    // down.
    EXPECT_EQ(candidate(m, "Zehn").age, 11);
    // -1 stands for an age that cannot be computed.
    EXPECT_EQ(candidate(m, "Ohne").age, -1);
    for (const ReportCandidate &c : m.candidates())
        EXPECT_FALSE(c.underAge) << c.surname.toStdString();
    EXPECT_EQ(candidate(m, "Zehn").ageClass, "Jugend 12");

    // With a match the age is taken on its date instead of today: on 01.06.2012 "Zehn" is one day
    // short of 11, the minimum for "Jugend 15", while "Elf" turns 11 that very day.
    m.computeAges(outdoor2012, ChosenMatch{"Kreisliga", QDate(2012, 6, 1), "Jugend 15"});
    EXPECT_EQ(candidate(m, "Zehn").age, 10);
    EXPECT_TRUE(candidate(m, "Zehn").underAge);
    EXPECT_EQ(candidate(m, "Elf").age, 11);
    EXPECT_FALSE(candidate(m, "Elf").underAge);
    EXPECT_FALSE(candidate(m, "Ohne").underAge);   // no date, no judgement
    // The red one cannot be placed; the others can.
    EXPECT_EQ(m.place(shownRowOf(m, "Zehn")), MatchReport::Placing::UnderAge);
    EXPECT_EQ(m.place(shownRowOf(m, "Elf")), MatchReport::Placing::Placed);
    // Row 1 being empty shows that the refused player took no row; only "Elf" stands in the
    // line-up.
    EXPECT_TRUE(m.lineUp()[1].isEmpty());

    // The other classes of the rule, at the boundary.
    struct Case { QString ageClass; QString born; bool red; };
    // Each minimum is tested one day short and exactly reached: 16 years for "Frauen", 14 for
    // "Jugend 19". The last case is 4 years old and still not red, as "Jugend 12" has no minimum
    // age.
    for (const Case &c : {Case{"Frauen", "1996-06-02", true}, Case{"Frauen", "1996-06-01", false},
                          Case{"Jugend 19", "1998-06-02", true}, Case{"Jugend 19", "1998-06-01", false},
                          Case{"Jugend 12", "2008-01-01", false}}) {
        MatchReport one;
        ReportCandidate p;
        p.surname = "X";
        // Candidates expect the display form of the date, so the ISO text of the table is
        // converted first.
        p.birthDate = QDate::fromString(c.born, Qt::ISODate).toString("dd.MM.yyyy");
        one.setCandidates({p});
        one.computeAges(outdoor2012, ChosenMatch{"Liga", QDate(2012, 6, 1), c.ageClass});
        EXPECT_EQ(one.candidates()[0].underAge, c.red) << c.ageClass.toStdString() << " " << c.born.toStdString();
    }
    // The age in brackets follows from the class passed in: 11, 16 and 14 years for the three
    // classes checked here.
    EXPECT_EQ(underAgeText("Jugend 15"),
              "Die gewählte Spielerin hat am Spieltag das Mindestalter für die Altersklasse \"Jugend 15\" "
              "(11 Jahre) noch nicht erreicht !\n");
    EXPECT_EQ(underAgeText("Frauen").contains("(16 Jahre)"), true);
    EXPECT_EQ(underAgeText("Jugend 19").contains("(14 Jahre)"), true);
}

TEST(MatchReport, AgeClassFilterAdmitsItsClasses)
{
    MatchReport m;
    QVector<ReportCandidate> list;
    // For season 2012 the birth years 1990, 1999, 2001 and 2005 fall into four different classes,
    // so each filter index can be told by the names it lets through.
    for (const auto &[name, born] : {std::pair<QString, QString>{"Frau", "01.01.1990"}, {"Jung", "01.01.1999"},
                                     {"Kind", "01.01.2001"}, {"Klein", "01.01.2005"}}) {
        ReportCandidate c;
        c.surname = name;
        c.birthDate = born;
        list << c;
    }
    m.setCandidates(list);
    // Has to run before the filter is applied: the candidates are created with a birth date only,
    // and it is this call that gives them the age class the filter goes by.
    m.computeAges({false, "2012"}, ChosenMatch());
    EXPECT_EQ(m.candidates()[2].ageClass, "Jugend 12");
    m.applyFilter(4);   // Jugend 15 admits Jugend 15 and 12
    EXPECT_EQ(surnames(m), QStringList({"Jung", "Kind"}));
    m.applyFilter(7);
    EXPECT_EQ(surnames(m), QStringList({"Klein"}));
    // Index 0 is the entry for all players and lifts the filter again.
    m.applyFilter(0);
    EXPECT_EQ(surnames(m).size(), 4);
}

TEST(MatchReport, PlacingRemovingMovingAndNumbering)
{
    MatchReport m;
    QVector<ReportCandidate> list;
    // Twelve candidates for eleven rows, so that the last one meets a full line-up. The number is
    // padded to two digits, which lets right(2) identify a player further down.
    for (int i = 1; i <= 12; ++i) {
        ReportCandidate c;
        c.surname = QStringLiteral("Spielerin%1").arg(i, 2, 10, QLatin1Char('0'));
        c.firstName = "V";
        c.passNumber = QString::number(100 + i);
        c.birthDate = "01.01.1990";
        list << c;
    }
    m.setCandidates(list);
    m.computeAges({false, "2012"}, ChosenMatch());
    // Each placing takes the first free row, so afterwards row i holds candidate i.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(m.place(i), MatchReport::Placing::Placed);
    EXPECT_EQ(m.place(0), MatchReport::Placing::AlreadyPlaced);
    // The twelfth with eleven rows taken changes nothing.
    const LineUp before = m.lineUp();
    EXPECT_EQ(m.place(11), MatchReport::Placing::Full);
    // A refused player must stay unmarked, or the list would show her as placed without a row of
    // her own.
    EXPECT_FALSE(m.candidates()[11].placed);
    for (int r = 0; r < kLineUpRows; ++r)
        EXPECT_EQ(m.lineUp()[r].surname, before[r].surname);
    EXPECT_EQ(m.lineUp()[10].ageClass, "Frauen");

    // Row r receives the number r + 1, so the rows 0 to 10 get "1" to "11".
    m.numberJerseys();
    EXPECT_EQ(m.lineUp()[0].jersey, "1");
    EXPECT_EQ(m.lineUp()[10].jersey, "11");
    // Only digits are accepted. The valid "33" then replaces the "3" in this row, which makes the
    // jersey easy to follow through the steps below.
    EXPECT_FALSE(m.setJersey(2, "7a"));
    EXPECT_TRUE(m.setJersey(2, "33"));

    // Removing empties the player's columns, keeps the jersey and frees the candidate;
    // the next placing takes that row.
    EXPECT_TRUE(m.remove(2));
    // Removing from a row that is already empty changes nothing and reports false.
    EXPECT_FALSE(m.remove(2));
    EXPECT_TRUE(m.lineUp()[2].isEmpty());
    EXPECT_TRUE(m.lineUp()[2].passNumber.isEmpty() && m.lineUp()[2].ageClass.isEmpty());
    EXPECT_EQ(m.lineUp()[2].jersey, "33");
    EXPECT_FALSE(m.candidates()[2].placed);
    // Candidate 11 was refused while the line-up was full; she now gets the freed row 2, not one
    // at the end.
    EXPECT_EQ(m.place(11), MatchReport::Placing::Placed);
    EXPECT_EQ(m.lineUp()[2].surname, "Spielerin12");

    // A dragged row takes its jersey along; the others close up.
    EXPECT_TRUE(m.moveRow(0, 3));
    QStringList order;
    for (const LineUpRow &r : m.lineUp())
        order << r.surname.right(2) + "/" + r.jersey;
    // Before the move the rows were 01/1, 02/2, 12/33, 04/4, 05/5. Row 0 ends up at index 3, rows
    // 1 to 3 move up by one, and everything from row 4 on stays.
    EXPECT_EQ(order.mid(0, 5), QStringList({"02/2", "12/33", "04/4", "01/1", "05/5"}));
    // The reverse move restores the former order, so the target index means the final position in
    // both directions.
    EXPECT_TRUE(m.moveRow(3, 0));
    EXPECT_EQ(m.lineUp()[0].surname, "Spielerin01");
    // The last row has index 10, so 11 is out of range and refused.
    EXPECT_FALSE(m.moveRow(0, 11));

    // A new candidate list keeps the line-up and marks its players.
    m.setCandidates(list);
    // The entries of list were never marked themselves, so the mark has to come from comparing
    // them with the line-up. Candidate 2 was removed and her row went to another player, so she
    // stays free.
    EXPECT_TRUE(m.candidates()[0].placed);
    EXPECT_FALSE(m.candidates()[2].placed);
    // Unlike remove(), this empties the jersey numbers as well.
    m.clearLineUp();
    for (const LineUpRow &r : m.lineUp())
        EXPECT_TRUE(r.isEmpty() && r.jersey.isEmpty());
    for (const ReportCandidate &c : m.candidates())
        EXPECT_FALSE(c.placed);
}

TEST(MatchReport, CandidatesFromASavedSheetAndTheListOfSavedSheets)
{
    test::TestHome home;
    const QString folder = home.path() + "Import-Export/";
    QDir().mkpath(folder);
    Sheet s = test::smallSheet("2012", "TSV Nord");
    PlayerRow p;
    p[PlayerRow::Number] = "1";
    p[PlayerRow::PassNumber] = "4711";
    p[PlayerRow::Surname] = "Kraus";
    p[PlayerRow::FirstName] = "Ida";
    p[PlayerRow::BirthDate] = "03.04.2000";
    s.players.append(p);
    // The same row object is used again: only pass number and surname change, so both players
    // share first name and birth date. "Kraus" before "Abel" is not alphabetical, which makes a
    // sorted result distinguishable from file order.
    p[PlayerRow::PassNumber] = "4712";
    p[PlayerRow::Surname] = "Abel";
    s.players.append(p);
    ASSERT_TRUE(test::writeSheetFile(folder + "Nord.VXB", s));
    ASSERT_TRUE(test::writeSheetFile(folder + "Klein.vxb", test::smallSheet("2013", "Klein")));
    ASSERT_TRUE(test::writeSheetFile(folder + "Misch.Vxb", test::smallSheet("2013", "Misch")));

    const auto cands = sheetFileCandidates(folder + "Nord.VXB");
    ASSERT_TRUE(cands.ok()) << cands.error().toStdString();
    ASSERT_EQ(cands.value().size(), 2);   // in file order
    EXPECT_EQ(cands.value()[0].surname, "Kraus");
    EXPECT_EQ(cands.value()[0].firstName, "Ida");
    EXPECT_EQ(cands.value()[0].passNumber, "4711");
    EXPECT_EQ(cands.value()[0].birthDate, "03.04.2000");
    // A missing file comes back as an error result, not as an empty list.
    EXPECT_FALSE(sheetFileCandidates(folder + "fehlt.VXB").ok());

    // Every case of the extension counts: the editor itself writes ".vxb".
    const QVector<SheetHeader> sheets = savedTeamSheets(folder);
    // "Nord" was written first and is listed last, so the order is not that of writing. The count
    // is asserted because the three entries are accessed by index next.
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_TRUE(sheets[0].path.endsWith("Klein.vxb"));
    EXPECT_TRUE(sheets[1].path.endsWith("Misch.Vxb"));
    // Field 1 of the header is the season and field 3 the team name.
    EXPECT_EQ(sheets[2].fields.value(1), "2012");
    EXPECT_EQ(sheets[2].fields.value(3), "TSV Nord");
}

// Only the first and the last line-up row are filled, so the checks can cover both ends of a block
// of report fields. The recorder writes into out and is therefore declared after it.
class MatchReportPrints : public ::testing::Test {
protected:
    test::RegisterDb db;
    QTemporaryDir out;
    report::PreviewRecorder rec{out.path()};
    LineUp lineUp;

    void SetUp() override
    {
        db.messages.onPreview = rec;
        // The values are in the order jersey, surname, first name, pass number, birth date, age
        // class.
        lineUp[0] = {"7", "Kraus", "Ida", "4711", "03.04.2000", "Jugend 15"};
        lineUp[10] = {"99", "Zorn", "Ulla", "4799", "05.06.1999", "Jugend 15"};
    }
};

TEST_F(MatchReportPrints, HomeReportFillsTeamAOrBAndPrintsTheCopiesOnce)
{
    report::Report r;
    // The flag selects the block for team B. Its fields start at 21, so row 0 becomes MemN21 and
    // row 10 MemT31, while the fields of team A from 1 on stay free of the players.
    ASSERT_TRUE(printHomeReport(r, kReports, out.path() + "/", lineUp, true, 3));
    EXPECT_EQ(rec.last().templateName, kHomeTemplate);
    EXPECT_EQ(rec.last().copies, 3);
    // The three copies apply to that one print; the report object is back at one copy afterwards.
    EXPECT_EQ(r.copies(), 1);
    const QString rec1 = rec.last().record;
    EXPECT_TRUE(rec1.contains("MemN21: Kraus Ida")) << rec1.toStdString();
    EXPECT_TRUE(rec1.contains("MemT31: 99"));
    EXPECT_TRUE(rec1.contains("MemG31: 05.06.1999"));
    EXPECT_FALSE(rec1.contains("MemN1: Kraus"));
    const QString text = pdfText(rec);
    EXPECT_TRUE(text.contains("Kraus Ida")) << text.toStdString();
    EXPECT_TRUE(text.contains("4799"));

    // The next print starts with one copy again.
    ASSERT_TRUE(printHomeReport(r, kReports, out.path() + "/", lineUp, false, 1));
    EXPECT_EQ(rec.last().copies, 1);
    EXPECT_TRUE(rec.last().record.contains("MemN1: Kraus Ida"));
    // For team A the fields start at 1, so the last row, index 10, is number 11.
    EXPECT_TRUE(rec.last().record.contains("MemP11: 4799"));
}

TEST_F(MatchReportPrints, GuestReportFillsThreeBlocksAndTheNumber)
{
    report::Report r;
    r.setCopies(2);   // left over from elsewhere: the guest print ends on one copy
    // The 3 is a number printed on the form here, not a count of copies.
    ASSERT_TRUE(printGuestReport(r, kReports, out.path() + "/", lineUp, 3));
    EXPECT_EQ(rec.last().templateName, kGuestTemplate);
    EXPECT_EQ(r.copies(), 1);
    const QString record = rec.last().record;
    // The blocks begin at 1, 21 and 41 for the first row; the last row lies ten higher, at 11, 31
    // and 51.
    for (int n : {1, 21, 41})
        EXPECT_TRUE(record.contains(QStringLiteral("MemN%1: Kraus Ida").arg(n))) << n;
    for (int n : {11, 31, 51})
        EXPECT_TRUE(record.contains(QStringLiteral("MemT%1: 99").arg(n))) << n;
    EXPECT_TRUE(record.contains("Variable Anzahl = '3'")) << record.toStdString();
    EXPECT_TRUE(record.contains("edAnzahl: 3"));
    const QString text = pdfText(rec);
    // One occurrence per block shows that all three really reach the paper, and the page count
    // below that they share one page.
    EXPECT_EQ(text.count("Kraus Ida"), 3) << text.toStdString();
    EXPECT_EQ(text.count("05.06.1999"), 3);
    EXPECT_EQ(rec.last().pages, 1);
}
