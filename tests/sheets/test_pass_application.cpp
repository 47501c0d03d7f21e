// The pass application's start values on a real register file and its two
// prints rendered to PDF.
#include "sheets/PassApplication.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTestSupport.h"
#include "support/TestHome.h"
#include "SheetFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vm;
using namespace vm::sheets;

namespace {

using report::test::pdfText;

// Every test gets a fresh register with three players: P1 has a full address and birth date, P2
// has no birth date, and P3 has one just before 1900.
class PassApplication : public ::testing::Test {
protected:
    test::RegisterDb db;
    // Pass number and season stay at empty and false here; start() sets them on a copy, so one
    // call can't affect the next.
    PassSource source{QStringLiteral("60003"), QStringLiteral("TSV Abtswind"), QStringLiteral("97355"),
                      QStringLiteral("Abtswind"), QString(), false};
    // A fixed day keeps the printed date predictable: 2 January 2027 must come out as "Samstag, 2.
    // Januar 2027", which two tests compare word for word.
    const QDate today{2027, 1, 2};

    void SetUp() override
    {
        db.player("P1", "Müller", "Anna", "1990-05-04");
        db.player("P2", "Ohne", "Olga", "");
        db.player("P3", "Alt", "Berta", "1899-12-31");
        QSqlQuery q(db.dm.db());
        // db.player() is given only pass number, names and birth date, so P1's address is added by
        // SQL. If this fails, the ASSERT ends SetUp and the test body doesn't run.
        ASSERT_TRUE(q.exec("UPDATE Spieler SET PLZ = '97320', Ort = 'Großlangheim', Strasse = 'Hauptstraße 5' "
                           "WHERE Passnummer = 'P1'"));
    }
    // Builds the start form for one pass number. An error is recorded without stopping the test,
    // because ASSERT can't be used in a function that returns a value; the caller then gets an
    // empty form.
    PassForm start(const QString &pass, bool indoor = false)
    {
        PassSource s = source;
        s.passNumber = pass;
        s.indoor = indoor;
        const Result<PassForm> form = passStartForm(db.dm.db(), s, today);
        EXPECT_TRUE(form.ok()) << form.error().toStdString();
        return form ? form.value() : PassForm{};
    }
};

} // namespace

TEST_F(PassApplication, StartValuesFromTheRegisterAndTheClub)
{
    const PassForm f = start("P1");
    // The list is matched by position, so it must follow the order of the field indexes and hold
    // at least PassFieldCount entries. The two empty entries are texts that neither the club nor
    // the register supplies.
    const QStringList expected = {"60003",  "TSV Abtswind",  "97355", "Abtswind", "",           "Müller", "Anna",
                                  "97320",  "Großlangheim", "Hauptstraße 5", "04.05.1990", "",     "Samstag, 2. Januar 2027"};
    for (int i = 0; i < PassFieldCount; ++i)
        EXPECT_EQ(f.texts[i], expected[i]) << passFields()[i].control;
}

TEST_F(PassApplication, PlayerFieldsStayEmptyWithoutAPlayerInTheRegister)
{
    // No player marked, a pass number not in the register, and one that tries to widen the query.
    for (const char *pass : {"", "X9", "x' OR '1'='1"}) {
        SCOPED_TRACE(pass);
        // Were the pass number pasted into the SQL text, the third value would make the condition
        // true for every row and some player's name would appear. Staying empty shows it is
        // compared as a plain value.
        const PassForm f = start(pass);
        // The loop relies on the player's fields from PassName to PassStrasseSpieler having
        // consecutive indexes. The birth date is checked separately after it.
        for (int i = PassName; i <= PassStrasseSpieler; ++i)
            EXPECT_EQ(f.texts[i], QString()) << passFields()[i].control;
        EXPECT_EQ(f.texts[PassGebDat], QString());
        EXPECT_EQ(f.texts[PassVNr], "60003");
        EXPECT_EQ(f.texts[PassVerein], "TSV Abtswind");
        EXPECT_EQ(f.texts[PassPLZ], "97355");
        EXPECT_EQ(f.texts[PassOrt], "Abtswind");
    }
    // P2 is found, so an empty birth date doesn't mean a missing player. P3's stored 1899-12-31 is
    // treated like no date at all.
    EXPECT_EQ(start("P2").texts[PassName], "Ohne");
    EXPECT_EQ(start("P2").texts[PassGebDat], QString());
    EXPECT_EQ(start("P3").texts[PassGebDat], QString());
}

TEST_F(PassApplication, KorbballTickFollowsTheSeasonOfTheAgeClasses)
{
    for (bool indoor : {false, true}) {
        const PassForm f = start("P1", indoor);
        // Each tick is compared, not just the expected one, so a stray second tick fails too. With
        // indoor false only TickKorbballFeld may be set, with true only TickKorbballHalle.
        for (int t = 0; t < PassTickCount; ++t)
            EXPECT_EQ(f.ticks[t], t == (indoor ? TickKorbballHalle : TickKorbballFeld)) << passTicks()[t].control;
    }
}

TEST(PassBirthDate, OnlyDatesAfter1899)
{
    // The limit lies between 1899-12-31, which gives an empty text, and 1900-01-01, which is
    // shown. ISO and German notation are both read; 30 February and plain words come out empty
    // instead of as an error.
    const struct { const char *stored, *shown; } cases[] = {
        {"1990-05-04", "04.05.1990"}, {"1900-01-01", "01.01.1900"}, {"1899-12-31", ""},
        {"0001-01-01", ""},           {"", ""},                     {"kein Datum", ""},
        {"04.05.1990", "04.05.1990"}, {"2001-02-30", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passBirthDate(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST(PassTemplate, HoldsEveryTextObjectAndTickShape)
{
    test::TestHome home;
    report::Report r;
    ASSERT_TRUE(r.load(home.path() + "Berichte/" + kPassTemplate).ok());
    // EXPECT lets the loop run on, so one run lists each object name the template doesn't accept.
    for (const PassFieldInfo &f : passFields())
        EXPECT_TRUE(r.setText(QString::fromLatin1(f.reportObject), "x").ok()) << f.reportObject;
    for (const PassTickInfo &t : passTicks())
        EXPECT_TRUE(r.setFill(QString::fromLatin1(t.shape), kTickedColor).ok()) << t.shape;
}

TEST_F(PassApplication, FilledPrintSetsTheTextsAndColoursTheTickedShapes)
{
    QTemporaryDir out;
    report::PreviewRecorder rec(out.path());
    db.messages.onPreview = rec;
    PassForm f = start("P1");
    f.texts[PassKreis] = "Kitzingen";
    f.texts[PassLand] = "deutsch";
    // With the Korbball tick already set by start(), five ticks are on, which is the number of
    // green shapes expected below.
    for (PassTick t : {TickBuliNein, TickPassVerbandWechsel, TickPassVerlustErklaerung, TickAusnahmeArzt})
        f.ticks[t] = true;

    report::Report r;
    ASSERT_TRUE(printPassApplication(r, db.dm.folders().reports, db.dm.folders().importExport, &f));
    ASSERT_EQ(rec.count(), 1) << rec.lastError().toStdString();
    EXPECT_TRUE(db.messages.messages().isEmpty()) << db.messages.texts().join("\n").toStdString();
    EXPECT_EQ(rec.last().pages, 1);
    const QString record = rec.last().record;
    for (int i = 0; i < PassFieldCount; ++i)
        EXPECT_TRUE(record.contains(QStringLiteral("Text %1 = %2").arg(passFields()[i].reportObject, f.texts[i])))
            << passFields()[i].reportObject;
    // The two boxes whose shapes carry other names.
    EXPECT_TRUE(record.contains("Farbe chkVerbandwechsel = #008000"));
    EXPECT_TRUE(record.contains("Farbe chkPassVerlusterklaerung = #008000"));

    // Exactly the ticked shapes are green on the page.
    ASSERT_TRUE(r.isPrepared());
    // The record tells what was set; this looks at the prepared page itself, where a shape
    // coloured without being ticked would also show up.
    QStringList green;
    for (const report::Item &item : r.document().pages.first().items)
        if (item.kind == report::ObjectKind::Shape && item.fill == kTickedColor)
            green << item.name;
    // Sorting makes the comparison independent of the order in which the shapes stand on the page.
    green.sort();
    EXPECT_EQ(green, QStringList({"chkAusnahmeArzt", "chkBuliNein", "chkKorbballFeld", "chkPassVerlusterklaerung",
                                  "chkVerbandwechsel"}));

    const QString text = pdfText(rec.last().pdfPath);
    for (const char *s : {"TSV Abtswind", "60003", "97355", "Abtswind", "Kitzingen", "Müller", "Anna", "Hauptstraße 5",
                          "97320", "Großlangheim", "04.05.1990", "deutsch", "Samstag, 2. Januar 2027"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST_F(PassApplication, BlankPrintSetsNoObject)
{
    QTemporaryDir out;
    report::PreviewRecorder rec(out.path());
    db.messages.onPreview = rec;
    report::Report r;
    // A filled print before must leave nothing behind in the next one.
    const PassForm f = start("P1");
    ASSERT_TRUE(printPassApplication(r, db.dm.folders().reports, db.dm.folders().importExport, &f));
    // A null form asks for the blank print. The same report object is used again on purpose, since
    // a new one could not show leftovers.
    ASSERT_TRUE(printPassApplication(r, db.dm.folders().reports, db.dm.folders().importExport, nullptr));
    ASSERT_EQ(rec.count(), 2) << rec.lastError().toStdString();
    const QString record = rec.last().record;
    // With MultilineOption the ^ matches at the start of each line; without it only the first line
    // of the record would be checked.
    EXPECT_FALSE(record.contains(QRegularExpression("^(Text|Farbe) ", QRegularExpression::MultilineOption)))
        << record.toStdString();
    for (const report::Item &item : r.document().pages.first().items)
        EXPECT_NE(item.fill, kTickedColor) << item.name.toStdString();

    const QString text = pdfText(rec.last().pdfPath);
    // The form's own captions must still be there, otherwise an entirely empty page would pass the
    // checks above.
    for (const char *s : {"Spielerpasses", "Unvollständige oder nicht lesbare Anträge werden ausnahmslos zurückgeschickt",
                          "Startrecht im Fachgebiet", "Korbball - Halle", "Wechsel des Verbandes -3-",
                          "Verlusterklärung", "Ausnahmegenehmigung", "Unterschrift Spieler/-in",
                          "Unterschrift eines Erziehungsberechtigten"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    for (const char *s : {"Müller", "TSV Abtswind", "04.05.1990"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
}
