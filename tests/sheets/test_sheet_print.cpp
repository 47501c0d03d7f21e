// The sheet prints without a window: the delivered templates filled from a
// sheet, the player registration through the real scratch table, every mode,
// read back from the report's object model and with pdftotext.
#include "sheets/SheetPrint.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"
#include "SheetFixtures.h"
#include "ShownReport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

// The pass number comes first in the arguments although the scratch table lists it third. Only
// these four fields are set; the indoor, outdoor and goalkeeper fields stay as a new row has them.
PlayerRow player(const QString &pass, const QString &surname, const QString &first, const QString &birth)
{
    PlayerRow p;
    p[PlayerRow::PassNumber] = pass;
    p[PlayerRow::Surname] = surname;
    p[PlayerRow::FirstName] = first;
    p[PlayerRow::BirthDate] = birth;
    return p;
}

// Fills every group of entries the sheet template shows but leaves the player list empty. A test
// that wants the registration printed has to call addPlayers as well, since without players that
// report is left out.
SheetPrintJob filledJob()
{
    SheetPrintJob job;
    Sheet &s = job.sheet;
    s.indoor = true;
    s.season = "2012/2013";
    s.clubNumber = "60003";
    s.clubName = "TSV Abtswind";
    s.region = "Unterfranken";
    s.district = "Kitzingen";
    // The two spaces before the postcode are deliberate input: the PDF check compares simplified
    // text, where a run of blanks counts as one.
    s.clubAddress.line = "Karl Kurz, Hauptstraße 1,  97355 Abtswind";
    s.departmentHead.line = "Sabine Schäfer, Kirchweg 4, 97355 Abtswind";
    s.league = "Bezirksliga Süd";
    s.ageClass = "Jugend 15";
    s.team = "II";
    s.captain = "Eva Engel, Lindenweg 3, 97355 Abtswind";
    s.captainPhone = "09383 111";
    s.official = "Hanna Hoffmann, Bergstraße 12, 97332 Volkach";
    s.officialPhone = "09381 222";
    s.fixtureAddress = "Katrin Keller, Rosengasse 7";
    s.fixturePhone = "09383 333";
    s.venueLine = "Mehrzweckhalle, Schulstraße 8, 97355 Abtswind";
    s.venueFields = {"Mehrzweckhalle", "Schulstraße 8", "97355", "Abtswind", "09383 901"};
    s.dateSummary = "Sa., 15.11.2025,   So., 16.11.2025";
    s.remarks = "Heimspiele bevorzugt samstags";
    s.jerseyTeam = "blau / weiß";
    s.jerseyGoalkeeper = "gelb";
    // Slots 0 and 2 are filled and slot 1 stays empty, so one job covers a referee, a gap and a
    // referee after the gap. The phone numbers are held apart in refereePhones and belong together
    // with the slots by index.
    s.referees[0] = {"Paul Pfeiffer, Am Anger 5", "SR-1047", {}};
    s.referees[2] = {"Ida Ärmel", "SR-1102", {}};
    s.memberUmbrella = true;
    s.placeDate = "97355 Abtswind, 20. Oktober 2012";
    job.clubPhone = "09383 1234";
    job.headPrivatePhone = "09383 5678";
    job.headBusinessPhone = "0931 4455";
    job.headMail = "abteilung@tsv-abtswind.de";
    job.refereePhones = {"09383 444", "", "09383 555"};
    job.distribution = {true, false, true, false};
    return job;
}

// List order, not name order; texts that would break quoted SQL.
void addPlayers(SheetPrintJob &job)
{
    // The order is Zander, O'Neil, Albrecht with passes KB-3, KB-1 and 9'. Sorting upwards by
    // surname or by pass would turn the list round, so a sort creeping into the print shows up in
    // the order checks.
    job.sheet.players.append(player("KB-3", "Zander", "Zoe", "02.06.2001"));
    job.sheet.players.append(player("KB-1", "O'Neil", "Ümit", "01.06.2001"));
    job.sheet.players.append(player("9'); DROP--", "Albrecht", "Anna", "12.04.1999"));
}

using Shown = test::ShownReport;

// Each preview is recorded twice by the hook: as a copy of the report's objects in shown, and as
// an entry with a PDF in rec. Both grow together, so shown[1] and rec.entries().at(1) are the same
// report as long as a test does not clear one of them.
class SheetPrintTest : public ::testing::Test {
protected:
    test::RegisterDb db;
    QTemporaryDir out;
    // Has to be declared after the temporary folder, because members are initialised in
    // declaration order and this one takes its path. On the way out the recorder goes first and
    // the folder is deleted after it.
    report::PreviewRecorder rec{out.path()};
    QList<Shown> shown;
    SheetPrintFolders folders;

    void SetUp() override
    {
        // File names are appended directly to the reports folder, as in folders.reports +
        // kSheetTemplate, so a separator has to end it. QTemporaryDir::path() brings none, hence
        // the added slash.
        folders = {db.dm.folders().reports, out.path() + "/"};
        // The object model is copied before the recorder runs, while the report is at hand; the
        // reference is not kept. What the recorder returns is handed on as the answer of the
        // preview.
        db.messages.onPreview = [this](report::Report &r) {
            shown << Shown::of(r);
            return rec(r);
        };
    }
    QStringList shownTemplates() const
    {
        QStringList names;
        for (const Shown &s : shown)
            names << s.templateName;
        return names;
    }
    QString pdfText(int entry) const
    {
        QByteArray text;
        // With "-" as its output pdftotext writes to standard output, which lands in text. The
        // check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(test::runProgram("pdftotext", {"-layout", rec.entries().at(entry).pdfPath, "-"}, &text), 0);
        return QString::fromUtf8(text);
    }
};

} // namespace

TEST_F(SheetPrintTest, SheetWithPlayersShowsTheFilledSheetThenTheRegistration)
{
    SheetPrintJob job = filledJob();
    addPlayers(job);
    ASSERT_TRUE(printSheet(job, SheetPrintMode::SheetWithPlayers, folders, db.dm.tempDb()).ok());
    // Has to stop the test on a mismatch, since shown[0] and shown[1] are indexed further down.
    ASSERT_EQ(shownTemplates(), QStringList({kSheetTemplate, kPlayerSheetTemplate}));
    EXPECT_TRUE(db.messages.messages().isEmpty()) << db.messages.texts().join("|").toStdString();

    // The sheet: composed texts as they are printed.
    const Shown &sheet = shown[0];
    // The object holds two blanks before the dash. The PDF check below expects "2012/2013 - Halle"
    // with one, because it looks at simplified text.
    EXPECT_EQ(sheet.texts["edSpieljahr"], "2012/2013  - Halle");
    EXPECT_EQ(sheet.documentName, "Meldebogen Jugend 15 II 2012/2013");
    EXPECT_EQ(sheet.texts["edSchiri1"], "SR-1047 Paul Pfeiffer, Am Anger 5");
    // An empty referee slot is set to a single blank, not to an empty text.
    EXPECT_EQ(sheet.texts["edSchiri2"], " ");
    // Object names count from 1 and the job's arrays from 0, so edSchiriTel3 shows
    // refereePhones[2].
    EXPECT_EQ(sheet.texts["edSchiriTel3"], "09383 555");
    EXPECT_EQ(sheet.texts["edOrtTel"], "09383 901");
    EXPECT_EQ(sheet.texts["edFeldrundeHeim"], "Heimspiele bevorzugt samstags");
    const QString text = pdfText(0);
    // simplified() folds the column padding of -layout and any line breaks into single blanks, so
    // a text can be found wherever it stands on the page. "Korbball" is not in the job; the report
    // itself has to supply it.
    for (const char *expected :
         {"Mannschafts-Meldebogen", "2012/2013 - Halle", "TSV Abtswind", "60003", "Unterfranken", "Kitzingen",
          "Karl Kurz, Hauptstraße 1, 97355 Abtswind", "09383 1234", "Sabine Schäfer", "09383 5678", "0931 4455",
          "abteilung@tsv-abtswind.de", "Korbball", "Bezirksliga Süd", "Jugend 15", "Eva Engel", "09383 111",
          "Hanna Hoffmann", "09381 222", "Katrin Keller", "09383 333", "Mehrzweckhalle, Schulstraße 8",
          "Sa., 15.11.2025, So., 16.11.2025", "blau / weiß", "gelb", "SR-1102 Ida Ärmel",
          "97355 Abtswind, 20. Oktober 2012"})
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(rec.entries().at(0).pages, 1);

    // The registration: the players in list order, their values untouched.
    const Shown &players = shown[1];
    EXPECT_EQ(players.texts["edSpieljahr"], "Spieljahr 2012/2013");
    EXPECT_EQ(players.texts["edMannschaft"], "Mannschaft  II");
    EXPECT_EQ(players.documentName, "Spielermeldung Jugend 15 II 2012/2013");
    const QString list = pdfText(1);
    EXPECT_EQ(players.texts["edOrtDatum"], "97355 Abtswind, 20. Oktober 2012");
    // The gap between label and value depends on the layout, so it is matched as any run of white
    // space.
    EXPECT_TRUE(list.contains(QRegularExpression("Ort, Datum\\s+97355 Abtswind, 20\\. Oktober 2012"))) << list.toStdString();
    for (const char *expected : {"Spielermeldung", "TSV Abtswind", "60003", "Bezirksliga Süd", "Jugend 15",
                                 "Seite 1 von 1"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(expected))) << expected << "\n" << list.toStdString();
    // indexOf gives -1 for a missing name. Checking only Zander against 0 is enough: each later
    // name has to stand behind the one before it, which -1 cannot.
    const qsizetype zander = list.indexOf("Zander"), oneil = list.indexOf("O'Neil"), albrecht = list.indexOf("Albrecht");
    EXPECT_TRUE(zander >= 0 && zander < oneil && oneil < albrecht) << list.toStdString();
    EXPECT_TRUE(list.contains("9'); DROP--"));
    EXPECT_TRUE(list.contains("01.06.2001"));
    EXPECT_TRUE(list.contains(QString::fromUtf8("Ümit")));

    // The scratch table still holds its rows after the print, so they can be compared with the
    // input field by field. The whole list is compared, so a leftover or doubled row fails too.
    QSqlQuery q(db.dm.tempDb());
    ASSERT_TRUE(q.exec("SELECT Name, Vorname, Passnummer, GebDat FROM Temp ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}.join("|");
    EXPECT_EQ(rows, QStringList({"Zander|Zoe|KB-3|02.06.2001", QString::fromUtf8("O'Neil|Ümit|KB-1|01.06.2001"),
                                 "Albrecht|Anna|9'); DROP--|12.04.1999"}));
}

TEST_F(SheetPrintTest, EachModeShowsItsReports)
{
    struct Case {
        SheetPrintMode mode;
        bool players;
        QStringList templates;
    };
    const Case cases[] = {
        {SheetPrintMode::SheetWithPlayers, true, {kSheetTemplate, kPlayerSheetTemplate}},
        {SheetPrintMode::SheetWithPlayers, false, {kSheetTemplate}},
        {SheetPrintMode::SheetOnly, true, {kSheetTemplate}},
        {SheetPrintMode::PlayersOnly, true, {kPlayerSheetTemplate}},
        {SheetPrintMode::PlayersOnly, false, {}},
        {SheetPrintMode::BlankForm, true, {kSheetTemplate}},
    };
    for (const Case &c : cases) {
        // The trace number is the mode times ten plus 1 with players or 0 without, so its last
        // digit tells the two cases of a mode apart.
        SCOPED_TRACE(int(c.mode) * 10 + int(c.players));
        // Only shown and the messages are emptied between cases, not rec, so from here on their
        // indices no longer match.
        shown.clear();
        db.messages.clear();
        SheetPrintJob job = filledJob();
        if (c.players)
            addPlayers(job);
        // A mode with nothing to print, such as PlayersOnly without players, still reports
        // success.
        EXPECT_TRUE(printSheet(job, c.mode, folders, db.dm.tempDb()).ok());
        EXPECT_EQ(shownTemplates(), c.templates);
        // Nothing to print is said by nothing at all.
        EXPECT_TRUE(db.messages.messages().isEmpty()) << db.messages.texts().join("|").toStdString();
    }
}

TEST_F(SheetPrintTest, BlankFormSetsNoObject)
{
    // The job is full on purpose: any value that slipped into the blank form would be seen.
    SheetPrintJob job = filledJob();
    addPlayers(job);
    ASSERT_TRUE(printSheet(job, SheetPrintMode::BlankForm, folders, db.dm.tempDb()).ok());
    ASSERT_EQ(shown.size(), 1);
    const QString record = rec.last().record;
    EXPECT_FALSE(record.contains("Text ")) << record.toStdString();
    EXPECT_FALSE(record.contains("Farbe "));
    for (auto it = shown[0].texts.cbegin(); it != shown[0].texts.cend(); ++it)
        EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString() << ": " << it.value().toStdString();
    for (const char *box : {"chkGesch", "chkFach", "chkStaffel", "chkEigen", "chkKAMO", "chkDTB"})
        EXPECT_NE(shown[0].fills.value(box), kTickedColor) << box;
    const QString text = pdfText(0);
    EXPECT_TRUE(text.contains("Mannschafts-Meldebogen"));
    EXPECT_FALSE(text.contains("TSV Abtswind"));
}

TEST_F(SheetPrintTest, TickedBoxesAreGreenAndTheOthersNot)
{
    struct Case {
        std::array<bool, 4> distribution;
        bool kamo, dtb;
    };
    // The second case is the exact opposite of the first, so each of the six boxes is seen once
    // ticked and once not.
    for (const Case &c : {Case{{true, false, true, false}, true, false}, Case{{false, true, false, true}, false, true}}) {
        SheetPrintJob job = filledJob();
        job.distribution = c.distribution;
        job.sheet.memberUmbrella = c.kamo;
        job.sheet.memberFederation = c.dtb;
        report::Report r;
        ASSERT_TRUE(r.load(folders.reports + kSheetTemplate).ok());
        // The template holds every object the print sets.
        ASSERT_TRUE(fillSheetReport(r, job).ok()) << fillSheetReport(r, job).error().toStdString();
        // The page items read below exist only once the report is prepared, and the fill has to
        // come before that to reach them.
        ASSERT_TRUE(r.prepare().ok());
        QHash<QString, QColor> fills;
        // Shapes without a name are passed over, as they would all share the empty key.
        for (const report::Item &it : r.document().pages.at(0).items)
            if (it.kind == report::ObjectKind::Shape && !it.name.isEmpty())
                fills.insert(it.name, it.fill);
        const std::pair<const char *, bool> boxes[] = {{"chkGesch", c.distribution[0]}, {"chkFach", c.distribution[1]},
                                                       {"chkStaffel", c.distribution[2]}, {"chkEigen", c.distribution[3]},
                                                       {"chkKAMO", c.kamo},               {"chkDTB", c.dtb}};
        for (const auto &[name, ticked] : boxes) {
            // A missing box would give an invalid colour, which counts as not ticked; so its
            // presence is checked first.
            ASSERT_TRUE(fills.contains(name)) << name;
            EXPECT_EQ(fills.value(name) == kTickedColor, ticked) << name;
        }
    }
}

TEST_F(SheetPrintTest, OutdoorSeasonAndALongRegistrationOverSeveralPages)
{
    SheetPrintJob job = filledJob();
    job.sheet.indoor = false;
    job.sheet.season = "2013";
    // 45 rows are more than one page holds, which the page count of 2 below confirms.
    for (int i = 1; i <= 45; ++i)
        job.sheet.players.append(player(QStringLiteral("KB-%1").arg(i), QStringLiteral("Spielerin%1").arg(i), "Vor",
                                        "01.01.2000"));
    ASSERT_TRUE(printSheet(job, SheetPrintMode::SheetWithPlayers, folders, db.dm.tempDb()).ok());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].texts["edSpieljahr"], "2013  - Feld");
    EXPECT_EQ(shown[1].texts["edSpieljahr"], "Spieljahr 2013");
    EXPECT_EQ(rec.entries().at(1).pages, 2);
    const QString list = pdfText(1);
    EXPECT_TRUE(list.contains("Seite 2 von 2")) << list.toStdString();
    EXPECT_TRUE(list.contains("Spielerin45"));
    // The heading stands on every page.
    EXPECT_EQ(list.count("Spieljahr 2013"), 2);
}

TEST_F(SheetPrintTest, ScratchTableThatCannotBeWrittenStopsTheRegistration)
{
    SheetPrintJob job = filledJob();
    addPlayers(job);
    // Closed before the print, so the filling of the scratch table fails while the sheet, which
    // needs no table, still goes through.
    db.dm.closeTemp();
    // The sheet comes first and is not taken back, so an error from this mode does not mean that
    // nothing was shown.
    const Status s = printSheet(job, SheetPrintMode::SheetWithPlayers, folders, db.dm.tempDb());
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.error().isEmpty());
    // The sheet was shown; the registration was not.
    EXPECT_EQ(shownTemplates(), QStringList({kSheetTemplate}));
}
