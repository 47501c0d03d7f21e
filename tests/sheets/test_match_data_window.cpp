// The match data dialog built alone on a register with a stored plan and saved
// team sheets, driven by its control names; its print read back from PDF.
#include "MatchPlanFixture.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/ReportTestSupport.h"
#include "sheets/ui/TMeldebogenDaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

namespace {

// Builds the dialog on a test register and checks how choosing a season, group, match or team
// sheet flows into its edit fields and from there into the printed report. A Dialog saves its
// sheets first and only then constructs the window over them; the tests reach the controls through
// child() and clickRow(). Prints and help calls both end up in the fixture's message recorder, the
// first through its preview hook, the second in its call list. The steps of a test build on the
// state left by the steps before, so their order matters.
const QStringList kAgeClasses = {"Frauen 30", "Frauen", "Jugend 19", "Jugend 15"};

// findChild() matches on widget class and object name together, so a renamed control and one of
// another class both come back null. The expectation then puts the name into the test log.
template <class W>
W *child(QWidget &w, const char *name)
{
    W *c = w.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

QString text(QWidget &w, const char *edit) { return child<QLineEdit>(w, edit)->text(); }
bool ticked(QWidget &w, const char *box) { return child<QCheckBox>(w, box)->isChecked(); }

// Sends a real mouse click to the centre of the row's first cell, so the same signals run as for a
// user. A failed ASSERT leaves this helper only; the calling test goes on.
void clickRow(QWidget &w, const char *grid, int row)
{
    auto *view = child<QTableWidget>(w, grid);
    ASSERT_LT(row, view->rowCount()) << grid;
    const QModelIndex i = view->model()->index(row, 0);
    // visualRect() is in viewport coordinates, so the row has to be scrolled into view before its
    // centre is a point that can be clicked.
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}

// Member order counts: w is declared after db and is therefore destroyed first, while the register
// it was built on still exists.
struct Dialog {
    test::MatchPlanDb db;
    std::unique_ptr<TMeldebogenDaten> w;

    explicit Dialog(const sheets::MatchPick &pick)
    {
        // Two sheets belong to season "2012" and one to "2012/2013". The row counts 2 and 1
        // expected of GMeldebogen in the tests rest on this split.
        db.sheet("Abtswind I.VXB", "2012", "Uta Berg", "rot", "gelb");
        db.sheet("Abtswind II.VXB", "2012", "Eva Roth", "blau", "weiß", "Kreisliga");
        db.sheet("Abtswind Halle.VXB", "2012/2013", "Ina Kuhn", "grün", "schwarz");
        w = std::make_unique<TMeldebogenDaten>(db.dm, db.club, kAgeClasses, pick, test::lineUpOfTwo());
        w->show();
    }
};

} // namespace

TEST(TMeldebogenDaten, PresetMatchOfTheOwnClubAsGuestTakesTheSheetData)
{
    // Seasons newest first: "2012/2013", "2012"; match 12 is the second of its group.
    Dialog d({1, 0, 1});
    QWidget &w = *d.w;
    EXPECT_EQ(w.windowTitle(), "Daten für Spielberichtsbogen");
    EXPECT_EQ(child<QGroupBox>(w, "GroupBox1")->title(), " für Spiele des Vereins TSV Abtswind ");
    EXPECT_EQ(child<QComboBox>(w, "cmbSpielzeit")->currentIndex(), 1);
    // The group holds matches 11, 12 and 13 in rows 0 to 2, so the pick's zero-based match index 1
    // lands on number 12.
    EXPECT_EQ(child<QTableWidget>(w, "GSpiele")->rowCount(), 3);
    auto *sheetsGrid = child<QTableWidget>(w, "GMeldebogen");
    // This has to stop the test on failure, because item(1, 2) below is null when the second row
    // does not exist.
    ASSERT_EQ(sheetsGrid->rowCount(), 2);                 // the season's sheets only
    EXPECT_EQ(sheetsGrid->item(1, 2)->text(), "Eva Roth");

    // The group and match values come from the stored plan, the first official and both colours
    // from the first sheet of the season. Keeping the pairs in a table lets a failure name its
    // field while the others are still checked.
    const struct { const char *edit, *value; } shown[] = {
        {"edStaffel", "Bezirksliga"}, {"edAltersklasse", "Frauen"}, {"edMeldekennung", "MK-4711"},
        {"edSpiel", "SV Wiesentheid - TSV Abtswind"}, {"edSpielNr", "12"}, {"edDatum", "01.06.2012"},
        {"edBeginn", "14:30"}, {"edSpielort", "Sportplatz Wiesentheid"}, {"edBetreuer1", "Uta Berg"},
        {"edBetreuer2", ""}, {"edTrikot1", "rot"}, {"edTrikot2", "gelb"},
    };
    for (const auto &s : shown)
        EXPECT_EQ(text(w, s.edit), QString::fromUtf8(s.value)) << s.edit;
    // The own club is named second in "SV Wiesentheid - TSV Abtswind", so it is the guest and B is
    // preset.
    EXPECT_FALSE(ticked(w, "chkMannschaftA"));
    EXPECT_TRUE(ticked(w, "chkMannschaftB"));
    EXPECT_TRUE(ticked(w, "chkUebernehmen"));

    // Another sheet while taking over brings its data.
    clickRow(w, "GMeldebogen", 1);
    EXPECT_EQ(text(w, "edBetreuer1"), "Eva Roth");
    EXPECT_EQ(text(w, "edTrikot2"), "weiß");

    // Unticking empties the first official and both colours, not the typed second official.
    QTest::keyClicks(child<QLineEdit>(w, "edBetreuer2"), "Jan Kurz");
    // click() toggles the box and emits clicked() as a user's click does; setChecked() would not
    // emit that signal.
    child<QCheckBox>(w, "chkUebernehmen")->click();
    EXPECT_EQ(text(w, "edBetreuer1"), "");
    EXPECT_EQ(text(w, "edTrikot1"), "");
    EXPECT_EQ(text(w, "edTrikot2"), "");
    EXPECT_EQ(text(w, "edBetreuer2"), "Jan Kurz");
    EXPECT_TRUE(ticked(w, "chkMannschaftB"));

    {
        SCOPED_TRACE("print without take-over");
        // Declared before the recorder so that the folder outlives it; the PDF has to be read
        // inside this block, before the folder is deleted.
        QTemporaryDir out;
        report::PreviewRecorder recorder(out.path());
        d.db.messages.onPreview = recorder;
        child<QPushButton>(w, "btnDrucken")->click();
        // last() needs a recorded preview, so a print that never arrived ends the test here with
        // the recorder's error text.
        ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString();
        const QString pdf = report::test::pdfText(recorder.last().pdfPath);
        EXPECT_TRUE(pdf.contains(QRegularExpression("Spielbericht Nummer\\s+12\\s+-\\s+Bezirksliga")));
        EXPECT_TRUE(pdf.contains("01.06.2012"));
        EXPECT_TRUE(pdf.contains("Sportplatz Wiesentheid"));
        EXPECT_TRUE(pdf.contains("14:30 Uhr"));
        EXPECT_FALSE(pdf.contains("Datum:"));
        EXPECT_TRUE(pdf.contains("Mannschaft A: SV Wiesentheid"));
        // "Jan Kurz" is still in the edit field, yet without take-over the second official does
        // not reach the paper.
        EXPECT_FALSE(pdf.contains("Betreuer 2:"));
        EXPECT_FALSE(pdf.contains("Trikotfarbe Feldspielerinnen:  "));
        // Searching only from this heading onwards ties the player line to team B; the same line
        // under team A would not count.
        const int teamB = pdf.indexOf("Mannschaft B: TSV Abtswind");
        ASSERT_GE(teamB, 0);
        // The leading \b keeps the 2 from matching the end of a number such as 12, and \s+ allows
        // for whatever spacing the text extraction yields.
        EXPECT_TRUE(pdf.mid(teamB).contains(QRegularExpression("\\b2\\s+9\\s+Öztürk Ayla\\s+KB-1002")));
        EXPECT_EQ(recorder.last().copies, 1);
    }
    {
        SCOPED_TRACE("print with take-over");
        child<QCheckBox>(w, "chkUebernehmen")->click();
        // Ticking again refills from the sheet selected last, row 1, not from the first sheet the
        // dialog started with.
        EXPECT_EQ(text(w, "edBetreuer1"), "Eva Roth");
        QTemporaryDir out;
        report::PreviewRecorder recorder(out.path());
        // The new recorder replaces the one of the first print, so its count is 1 again and not 2.
        d.db.messages.onPreview = recorder;
        child<QPushButton>(w, "btnDrucken")->click();
        ASSERT_EQ(recorder.count(), 1);
        const QString pdf = report::test::pdfText(recorder.last().pdfPath);
        EXPECT_TRUE(pdf.contains(QRegularExpression("Betreuer 1:\\s+Eva Roth")));
        EXPECT_TRUE(pdf.contains(QRegularExpression("Betreuer 2:\\s+Jan Kurz")));
        // The second colour field is the one printed for the Korbhüterin: the selected sheet holds
        // "blau" and "weiß".
        EXPECT_TRUE(pdf.contains(QRegularExpression("Trikotfarbe Korbhüterin:\\s+weiß")));
    }
}

TEST(TMeldebogenDaten, ChoosingMatchGroupAndSeasonRefillsTheFields)
{
    Dialog d({1, 0, 1});
    QWidget &w = *d.w;
    // Typed in only so that its disappearance after the next match choice can be seen.
    child<QLineEdit>(w, "edBetreuer2")->setText("Jan Kurz");

    clickRow(w, "GSpiele", 2);                    // match 13: own club at home
    EXPECT_EQ(text(w, "edSpiel"), "TSV Abtswind - TV Dettelbach");
    EXPECT_TRUE(ticked(w, "chkMannschaftA"));
    EXPECT_FALSE(ticked(w, "chkMannschaftB"));
    EXPECT_EQ(text(w, "edBetreuer1"), "Uta Berg");
    EXPECT_EQ(text(w, "edBetreuer2"), "");        // a new match starts the team data afresh

    clickRow(w, "GSpiele", 0);                    // match 11: other clubs
    // Neither side is the own club, so no team is preset and the take-over is switched off, which
    // also empties the first official.
    EXPECT_FALSE(ticked(w, "chkMannschaftA"));
    EXPECT_FALSE(ticked(w, "chkMannschaftB"));
    EXPECT_FALSE(ticked(w, "chkUebernehmen"));
    EXPECT_EQ(text(w, "edBetreuer1"), "");

    // The team choice is one of two.
    child<QCheckBox>(w, "chkMannschaftB")->click();
    child<QCheckBox>(w, "chkMannschaftA")->click();
    EXPECT_TRUE(ticked(w, "chkMannschaftA"));
    EXPECT_FALSE(ticked(w, "chkMannschaftB"));

    auto *season = child<QComboBox>(w, "cmbSpielzeit");
    season->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it itself.
    Q_EMIT season->activated(0);
    // Index 0 is "2012/2013", and Ina Kuhn's sheet is the only one saved for it.
    EXPECT_EQ(child<QTableWidget>(w, "GMeldebogen")->rowCount(), 1);
    EXPECT_EQ(child<QTableWidget>(w, "GMeldebogen")->item(0, 2)->text(), "Ina Kuhn");
    EXPECT_EQ(text(w, "edStaffel"), "Kreisliga");
    EXPECT_EQ(text(w, "edAltersklasse"), "Jugend 19");
    EXPECT_EQ(text(w, "edMeldekennung"), "MK-0815");
    EXPECT_EQ(text(w, "edSpiel"), "");            // the former group's match is gone
    EXPECT_EQ(text(w, "edSpielNr"), "");
    EXPECT_EQ(child<QTableWidget>(w, "GSpiele")->rowCount(), 0);

    // Dropping the earlier calls leaves only those of the two help requests to be counted.
    d.db.messages.clear();
    child<QPushButton>(w, "btnHilfe")->click();
    // The key press below needs a window that is shown and active, with the focus in one of its
    // fields.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    child<QLineEdit>(w, "edSpielort")->setFocus();
    QTest::keyClick(child<QLineEdit>(w, "edSpielort"), Qt::Key_F1);
    int helps = 0;
    for (const test::Call &c : d.db.messages.calls())
        if (c.kind == test::CallKind::OpenUrl && c.text == "help:175")
            ++helps;
    // One call comes from the button and one from F1 in an edit field; both must lead to the same
    // topic.
    EXPECT_EQ(helps, 2);
}

TEST(TMeldebogenDaten, WithoutPlansTheSeasonListIsOffAndNothingIsChosen)
{
    test::RegisterDb db;
    ClubIdentity club;
    club.number = "60003";
    club.name = "TSV Abtswind";
    // The empty braces pass a default pick, and this register has no stored plan for it to refer
    // to.
    TMeldebogenDaten w(db.dm, club, kAgeClasses, {}, test::lineUpOfTwo());
    EXPECT_FALSE(child<QComboBox>(w, "cmbSpielzeit")->isEnabled());
    EXPECT_EQ(child<QTableWidget>(w, "GStaffeln")->rowCount(), 0);
    EXPECT_EQ(child<QTableWidget>(w, "GMeldebogen")->rowCount(), 0);
    EXPECT_EQ(text(w, "edStaffel"), "");
    EXPECT_FALSE(ticked(w, "chkUebernehmen"));
}
