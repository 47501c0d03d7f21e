// The print windows of the match operations offscreen, driven by objectName,
// every dialogue through the message double and every print read back as PDF text.
#include "core/AppState.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/SelectedPlan.h"
#include "season/ui/TDruck.h"
#include "season/ui/TPBSpVerein.h"
#include "season/ui/TSpielbetrieb.h"
#include "core/widgets/MaskedDatePicker.h"
#include "platform/report/PreviewRecorder.h"
#include "support/MessagesDouble.h"
#include "PlanText.h"
#include "PrintPlans.h"
#include "SeasonTestDb.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// The members build on each other: the plan is bound to the database of the season store, and the
// recorder writes into the temporary directory. C++ constructs them in declaration order and
// destroys them in reverse, so each must stay below what it uses.
class PrintWindows : public ::testing::Test {
protected:
    SeasonDb s;
    MessagesDouble messages;
    QTemporaryDir out;
    report::PreviewRecorder recorder{out.path()};
    SelectedPlan plan{s.db};

    // The application state is global, so it is reset here and again in TearDown; otherwise
    // folders, club or age classes would leak from one test into the next. The club number matches
    // the one load() passes on, and the age classes must be set before load() hands them to the
    // plan.
    void SetUp() override
    {
        app() = AppState();
        app().folders = s.folders;
        app().club.number = QStringLiteral("60001");
        app().club.name = QStringLiteral("TSV Röthlein");
        app().ageClassNames = {"Frauen 30", "Frauen"};
        messages.onPreview = recorder;
    }
    void TearDown() override { app() = AppState(); }

    // Takes the plan through the real reader instead of filling tables by hand: the lines are
    // encoded as Windows-1252, read from memory as a plan file and stored. The result is the id
    // that load() gives to the selected plan. The buffer works directly on the byte array, which
    // therefore has to outlive it.
    int store(const QStringList &lines)
    {
        QByteArray bytes = win1252::encodeLines(lines);
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(s.db, data.value()).value();
    }
    // Stores the lines and makes them the fixture's current plan. It returns void because the
    // ASSERT macros can only be used in functions without a return value.
    void load(const QStringList &lines)
    {
        ASSERT_TRUE(plan.load(store(lines), "60001", app().ageClassNames).ok());
        ASSERT_TRUE(plan.saveResults().ok());
    }
    // Searches the whole widget tree by objectName and type, so a widget with the right name but
    // another class counts as missing. The failure text then names the object that was looked for.
    template <class T> static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Looking up the common button base class lets one helper serve tool buttons and push buttons
    // alike. The click is delivered synchronously, so its effects can be checked on the next line;
    // if it opens a modal dialogue, it returns only once that is closed.
    static void click(QWidget &w, const char *name) { QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton); }
    // Needs the pdftotext program on the test machine. The dash sends the text to standard output,
    // and -layout keeps columns next to each other as on the page.
    QString lastPdf()
    {
        QByteArray text;
        EXPECT_EQ(runProgram("pdftotext", {"-layout", recorder.last().pdfPath, "-"}, &text), 0);
        return QString::fromUtf8(text);
    }
};

} // namespace

TEST_F(PrintWindows, DruckWithoutResultsOffersMatchdayOne)
{
    load(printPlan("Kreisliga Nord", "2014",
                   {line(splanFields(1, 1, 2, -1, -1, 1)), line(splanFields(2, 3, 4, -1, -1, 2))}));
    // Set before the window is built, because the start page is expected to follow it: false opens
    // the tables page, true the schedule page.
    plan.printScheduleOnly = false;
    TDruck w(*s.tdm, plan);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Spielpläne, Ergebnisse und Tabellen drucken");
    EXPECT_EQ(child<QStackedWidget>(w, "PageControl")->currentWidget()->objectName(), "TabTabellen");
    EXPECT_TRUE(child<QToolButton>(w, "btnErgTab")->isChecked());
    // With no result entered the last matchday still counts as 1, not 0, so both range boxes hold
    // exactly one entry. They stay disabled until RadioButton2 is chosen.
    EXPECT_EQ(w.MaxGeladen(), 1);
    EXPECT_TRUE(child<QRadioButton>(w, "chkLetzterErfassungsspieltag")->text().endsWith("(1)"));
    for (const char *box : {"cmbSpTagVon", "cmbSpTagBis"}) {
        EXPECT_EQ(child<QComboBox>(w, box)->count(), 1) << box;
        EXPECT_FALSE(child<QComboBox>(w, box)->isEnabled()) << box;
    }
    child<QRadioButton>(w, "RadioButton2")->setChecked(true);
    EXPECT_TRUE(child<QComboBox>(w, "cmbSpTagVon")->isEnabled());
    EXPECT_EQ(w.helpTopic(), 380);
    // Help requests appear in calls() but not in messages(), which is why the list of messages can
    // still be empty at the end.
    click(w, "btnHilfe");
    EXPECT_EQ(messages.calls().last().text, "help:380");
    click(w, "btnSpielplan");
    EXPECT_EQ(w.helpTopic(), 370);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PrintWindows, DruckPlanPageHeadingsAndPrints)
{
    load(printPlan("Kreisliga Nord", "2014", matches(), true));
    // Heading 2 is saved empty before the window opens; the field is nevertheless expected to show
    // "Feldrunde 2014" and not a blank.
    ASSERT_TRUE(prints::saveHeading(s.db, plan.planId, 2, "").ok());
    plan.printScheduleOnly = true;
    TDruck w(*s.tdm, plan);
    w.show();
    EXPECT_EQ(child<QStackedWidget>(w, "PageControl")->currentWidget()->objectName(), "TabSpielplan");
    EXPECT_EQ(child<QLabel>(w, "Panel2")->text(), "Kreisliga Nord, Spielzeit 2014");
    EXPECT_EQ(child<QLabel>(w, "lblKennung")->text(), "KREI");
    EXPECT_EQ(child<QLineEdit>(w, "edTitel1")->text(), "Titel A");
    EXPECT_EQ(child<QLineEdit>(w, "edTitel2")->text(), "Feldrunde 2014");
    EXPECT_TRUE(child<QCheckBox>(w, "chkSpielfrei")->isChecked());
    // Two own teams: the last stays chosen.
    auto *grid = child<QTableWidget>(w, "GPlan");
    // Row 0 is the entry for marking no team, which leaves four rows for teams. The visible text
    // sits in column 1 because column 0 is hidden.
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(0, 1)->text(), "keine Mannschaft markieren");
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(w.MaxGeladen(), 2);

    // Quotes, an apostrophe, an umlaut and a dash outside Latin-1 in one heading: the text must
    // survive the database and the printed page unchanged.
    const QString typed = QStringLiteral("Runde \"Süd\" – O'Neill");
    child<QLineEdit>(w, "edTitel3")->setText(typed);
    click(w, "btnSpeichern3");
    EXPECT_EQ(s.value("SELECT Titel3 FROM PlanID WHERE IDNr = ?", {plan.planId}).toString(), typed);
    click(w, "btnSpeichernStandard");
    EXPECT_EQ(s.value("SELECT StandardTitel FROM Lizenz").toString(), "Titel A");

    click(w, "AdvGlowButton1");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString() << messages.texts().join("\n").toStdString();
    EXPECT_EQ(recorder.last().templateName, "VMX_Spielplan.fr3");
    QString text = lastPdf();
    for (const char *want : {"Titel A", "Feldrunde 2014", "Runde \"Süd\" – O'Neill", "SC Zell II", "spielfrei: DJK Abtswind"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    // Small print selects another template. The first print did contain a "spielfrei:" line, so
    // its absence here shows the effect of the checkbox.
    child<QRadioButton>(w, "rbKlein")->setChecked(true);
    child<QCheckBox>(w, "chkSpielfrei")->setChecked(false);
    click(w, "AdvGlowButton1");
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().templateName, "VMX_Spielplan1.fr3");
    EXPECT_FALSE(lastPdf().contains("spielfrei:"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(PrintWindows, DruckTablesPageRangesAndMarks)
{
    load(printPlan("Kreisliga Nord", "2014", matches(), false, true, "1"));
    plan.printScheduleOnly = false;
    TDruck w(*s.tdm, plan);
    w.show();
    EXPECT_EQ(child<QListWidget>(w, "LB1")->currentRow(), 0);
    EXPECT_EQ(child<QListWidget>(w, "LB1")->count(), 5);
    click(w, "AdvGlowButton1");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString();
    EXPECT_EQ(recorder.last().templateName, "VMX_ErgTab.fr3");
    QString text = lastPdf();
    // Without touching the range only the latest matchday is printed: the table after matchday 2
    // is there, the one after matchday 1 is not.
    EXPECT_TRUE(text.contains("Tabelle nach dem 2. Spieltag")) << text.toStdString();
    EXPECT_FALSE(text.contains("Tabelle nach dem 1. Spieltag"));
    EXPECT_TRUE(text.contains("DJK Abtswind *"));

    // From 2 to 1: empty tables, the frame still prints.
    child<QRadioButton>(w, "RadioButton2")->setChecked(true);
    child<QComboBox>(w, "cmbSpTagVon")->setCurrentIndex(1);
    child<QComboBox>(w, "cmbSpTagBis")->setCurrentIndex(0);
    child<QRadioButton>(w, "chkTab")->setChecked(true);
    click(w, "AdvGlowButton1");
    ASSERT_EQ(recorder.count(), 2);
    // Zero rows show that a reversed range is taken literally and not swapped; swapping would have
    // given the tables of matchdays 1 and 2.
    EXPECT_TRUE(recorder.last().record.contains("frxDBTemp1: Temp1 (0 Zeilen)")) << recorder.last().record.toStdString();
    EXPECT_TRUE(lastPdf().contains("Kreisliga Nord"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(PrintWindows, ClubMatchesListPrintAndCalendar)
{
    load(printPlan("Kreisliga Nord", "2014", matches(), true));
    // Only stored, not loaded: the selected plan remains the 2014 one, while the season box offers
    // both.
    store(printPlan("Bezirksliga", "2014/2015", {line(splanFields(1, 3, 1, 3, 6, 1))}));
    TPBSpVerein w(*s.tdm, plan);
    w.show();
    auto *season = child<QComboBox>(w, "cmbSaison");
    EXPECT_EQ(season->count(), 2);
    EXPECT_EQ(season->currentText(), "2014") << "the season of the loaded plan";
    // A single-year season runs from 1 April to 31 August, a split one such as 2014/2015 from 1
    // September to 31 March of the following year.
    EXPECT_EQ(child<MaskedDatePicker>(w, "cmbDatVon")->date(), QDate(2014, 4, 1));
    EXPECT_EQ(child<MaskedDatePicker>(w, "cmbDatBis")->date(), QDate(2014, 8, 31));
    EXPECT_EQ(child<QTableWidget>(w, "LB")->rowCount(), 6);
    season->setCurrentIndex(0);
    EXPECT_EQ(season->currentText(), "2014/2015");
    EXPECT_EQ(child<MaskedDatePicker>(w, "cmbDatVon")->date(), QDate(2014, 9, 1));
    EXPECT_EQ(child<MaskedDatePicker>(w, "cmbDatBis")->date(), QDate(2015, 3, 31));
    EXPECT_EQ(child<QTableWidget>(w, "LB")->rowCount(), 0);   // its dates lie in May 2014
    // Nothing listed: the print refuses.
    child<QToolButton>(w, "btnDruck")->menu()->findChild<QAction *>("actHochformat")->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().last().caption, "FEHLER");
    EXPECT_EQ(messages.messages().last().text, "Keine Daten vorhanden !");
    EXPECT_EQ(messages.messages().last().icon, Icon::Error);

    season->setCurrentIndex(1);
    EXPECT_EQ(child<MaskedDatePicker>(w, "cmbDatVon")->date(), QDate(2014, 4, 1));
    auto *lb = child<QTableWidget>(w, "LB");
    // The match of the two own teams is listed once; "alle" also takes the
    // other season's league, whose matches lie in this range.
    EXPECT_EQ(lb->rowCount(), 6);
    EXPECT_EQ(lb->item(0, 4)->text(), "TSV Röthlein");
    EXPECT_EQ(lb->item(0, 5)->text(), "SC Zell II");
    EXPECT_EQ(lb->item(0, 10)->text(), "Halle Nord, Eingang 1");
    EXPECT_TRUE(lb->isColumnHidden(8));
    click(w, "btnHeim");
    EXPECT_EQ(lb->rowCount(), 4);
    EXPECT_EQ(child<QLabel>(w, "lblText")->text(), "TSV Röthlein - Heimspiele");
    // Back to all matches, since the printed heading below is expected to say "alle Spiele".
    click(w, "btnGesamt");

    child<QToolButton>(w, "btnDruck")->menu()->findChild<QAction *>("actQuerformat")->trigger();
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString();
    EXPECT_EQ(recorder.last().templateName, "VMX_SPVQ.fr3");
    const QString text = lastPdf();
    EXPECT_TRUE(text.contains("Spielzeit 2014, alle Staffeln, alle Spiele vom 01.04.2014 bis 31.08.2014.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Halle Nord, Eingang 2"));

    // An end before the start: warned, corrected to start + 28 days and listed so.
    auto *bis = child<MaskedDatePicker>(w, "cmbDatBis");
    // The end is moved first, then the start past it, and the check for leaving the field is
    // called directly. From 10 May, 21 days reach 31 May and 7 more give 7 June.
    bis->setDate(QDate(2014, 4, 2));
    child<MaskedDatePicker>(w, "cmbDatVon")->setDate(QDate(2014, 5, 10));
    w.datumExit();
    EXPECT_EQ(messages.messages().last().text, "Das 'Datum bis' muss größer oder gleich dem 'Datum von' sein !");
    EXPECT_EQ(messages.messages().last().caption, "");
    EXPECT_EQ(messages.messages().last().icon, Icon::Warning);
    EXPECT_EQ(bis->date(), QDate(2014, 6, 7));
    EXPECT_EQ(lb->rowCount(), 4);   // matchdays 2 and 3

    const QString ics = out.filePath("Spiele.ics");
    // The file name has to be waiting before the click, because the export asks for it through the
    // message double.
    messages.answerFile(ics);
    click(w, "btnKalender");
    QFile f(ics);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // One calendar event for each of the four rows still listed. The file is opened without text
    // mode, so the CRLF line ends that iCalendar requires can be checked as written.
    EXPECT_EQ(data.count("BEGIN:VEVENT"), 4);
    EXPECT_TRUE(data.contains("SUMMARY:SC Zell II - DJK Abtswind\r\n")) << data.toStdString();
    EXPECT_TRUE(messages.messages().last().text.startsWith("Die Spiele wurden als Kalenderdatei gespeichert"));
    click(w, "btnHilfe");
    EXPECT_EQ(messages.calls().last().text, "help:360");
}

// The match operations window opens both print windows with its loaded plan.
TEST_F(PrintWindows, OpenedFromMatchOperations)
{
    store(printPlan("Kreisliga Nord", "2014", matches()));
    TSpielbetrieb sp(*s.tdm, nullptr, QDate(2014, 6, 1));
    sp.show();
    auto *list = child<QTableView>(sp, "G");
    list->selectRow(0);
    // Loading works on the selected row, and the three print buttons below need the loaded plan.
    // This window has its own selected plan; the fixture's is not involved.
    click(sp, "btnPlanLaden");
    ASSERT_TRUE(sp.selectedPlan().isLoaded());
    // A null page means that no page check is made for that window.
    struct Case { const char *button; const char *window; const char *page; };
    for (const Case &c : {Case{"btnSpDruck", "TDruck", "TabSpielplan"}, Case{"btnErgDruck", "TDruck", "TabTabellen"},
                          Case{"btnVereinsspieleTab", "TPBSpVerein", nullptr}}) {
        QString seen, page;
        // Must be queued before the click, which blocks while the modal window is open. The
        // window's own event loop then fires the timer, which notes class and page and rejects the
        // dialogue so that the click can return. If no modal window is found, the name stays empty
        // and the comparison below fails too.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            seen = modal->metaObject()->className();
            if (auto *stack = modal->findChild<QStackedWidget *>("PageControl"))
                page = stack->currentWidget()->objectName();
            static_cast<QDialog *>(modal)->reject();
        });
        click(sp, c.button);
        // Qt reports the class name with its namespace, for example "vm::TDruck".
        EXPECT_EQ(seen, QStringLiteral("vm::") + c.window) << c.button;
        if (c.page)
            EXPECT_EQ(page, c.page) << c.button;
    }
    EXPECT_TRUE(sp.isVisible());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
}
