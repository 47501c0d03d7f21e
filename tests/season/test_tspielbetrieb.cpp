// The match operations window offscreen against plans stored in a real
// database, driven by objectName.
#include "core/AppState.h"
#include "core/Sql.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/Series.h"
#include "season/ui/TSpielbetrieb.h"
#include "support/MessagesDouble.h"
#include "PlanText.h"
#include "SeasonTestDb.h"

#include <QApplication>
#include <QBrush>
#include <QBuffer>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Four teams, three matchdays; the own club is team 1 (and team 2 with twoOwn).
QStringList windowPlan(bool threePoints, const QString &code, const QStringList &matches, bool twoOwn = false)
{
    // Starts from the default fields of a plan and overwrites some by position, then joins the
    // lines in a fixed order: header at index 0, plan fields at 1, the four teams at 2 to 5, the
    // three matchdays, and last the matches. RankingRuleAboveTheTable patches entries 1 and 3 by
    // index, so new lines must not be put in front of them.
    QStringList pid = pidFields();
    // The name carries the code, so loadPlan() can find the plan in the list as "Bezirksliga KBA"
    // and so on. Plans stored in one test therefore need different codes.
    pid[1] = QStringLiteral("Bezirksliga ") + code;
    pid[3] = "4";
    pid[4] = "3";
    pid[10] = threePoints ? "1" : "0";
    pid[13] = "1";   // promoted
    pid[14] = "1";   // relegated
    pid[19] = "0";
    pid[26] = code;
    QStringList l = {line({"VELMORA-SPIELPLAN", "1"}), line(pid)};
    for (int i = 1; i <= 4; ++i) {
        QStringList f = stvFields(i);
        // Gives team 2 the club number that SetUp() puts into app().club, so that two teams of the
        // plan belong to the own club.
        if (twoOwn && i == 2)
            f[2] = "60001";
        l << line(f);
    }
    // The day is d * 7 padded to two digits, which gives 07.05., 14.05. and 21.05.2014. Matchday 1
    // alone names a bye, "Niemand"; the bye line tests depend on the other two having none.
    for (int d = 1; d <= 3; ++d)
        l << line({"TERM", QString::number(d), "S", QStringLiteral("%1.05.2014").arg(d * 7, 2, 10, QLatin1Char('0')),
                   "14:00", QStringLiteral("%1. Spieltag").arg(d), d == 1 ? "Niemand" : "", "0", "Ort", "", "", "",
                   ""});
    return l + matches;
}

// The arguments of splanFields() run matchday, home team, away team, home goals, away goals, match
// number. Matchdays 1 and 2 have goals and matchday 3 has -1 for not played, so a loaded plan
// opens on matchday 2. Within a matchday the grid rows follow the match number: row 0 of matchday
// 3 is match 5, row 1 is match 6. t1 and t2 set the goals of match 1.
QStringList standardMatches(int t1 = 2, int t2 = 1)
{
    return {line(splanFields(1, 1, 2, t1, t2, 1)), line(splanFields(1, 3, 4, 0, 3, 2)),
            line(splanFields(2, 2, 3, 4, 4, 3)),   line(splanFields(2, 4, 1, 1, 5, 4)),
            line(splanFields(3, 1, 3, -1, -1, 5)), line(splanFields(3, 2, 4, -1, -1, 6))};
}

// Each test stores its plans first, opens the window on them, works it through clicks and keys,
// and then compares what the grids show with what the tables hold. Reading both sides matters,
// because the window keeps typed goals apart from the database until something saves them.
class Spielbetrieb : public ::testing::Test {
protected:
    SeasonDb s;
    MessagesDouble messages;
    // Holds a reference to the data module in s, so it has to be destroyed before s is.
    std::unique_ptr<TSpielbetrieb> w;

    void SetUp() override
    {
        // app() is shared by all tests of the program; starting from an empty state keeps folders
        // and club data of an earlier test out of this one.
        app() = AppState();
        app().folders = s.folders;
        app().club.number = QStringLiteral("60001");
        // "Frauen" stands second here, yet the first test expects it directly below "keine
        // Auswahl" in the age class box.
        app().ageClassNames = {"Frauen 30", "Frauen"};
    }
    void TearDown() override
    {
        // The window goes first, while the application state it was opened with is still in place.
        w.reset();
        app() = AppState();
    }

    // Takes the same way as a real plan file: the lines are encoded as Windows-1252, parsed by
    // readPlanFile() and written by storePlan(). Returns the number that the tests use as PlanID
    // in their queries.
    int store(const QStringList &lines)
    {
        QByteArray bytes = win1252::encodeLines(lines);
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(s.db, data.value()).value();
    }
    // Assigning to w would destroy an earlier window only after the new one is built. A test that
    // reopens the database in between has to reset w itself, as the undo test does.
    void open()
    {
        // June: the field season 2014 of the plans.
        w = std::make_unique<TSpielbetrieb>(*s.tdm, nullptr, QDate(2014, 6, 1));
        w->show();
    }
    // Searches the whole window below w, at any depth. A name that is missing, or that belongs to
    // a widget of another type, is reported by name. To search a single page, call findChild() on
    // that page, as the first test does for the boxes on TabLaden.
    template <class T> T *child(const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Sends a real mouse click instead of calling click(), so the button reacts as it would to a
    // user and a disabled one does nothing.
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    QWidget *page() { return child<QStackedWidget>("PageControl")->currentWidget(); }
    // Opens the plan of that name from the list.
    void loadPlan(const QString &name)
    {
        // Compares the first column with the full plan name. If no row matches, the selection
        // stays as it was and the button is pressed all the same.
        auto *list = child<QTableView>("G");
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString() == name)
                list->selectRow(r);
        click("btnPlanLaden");
    }
    // The column name is placed into the statement as text because a column cannot be bound as a
    // parameter; plan and match number are bound. toInt() turns an empty value into 0, so an
    // expected 0 does not tell the two apart.
    int field(int plan, int spielNr, const char *name)
    {
        return s.value(QStringLiteral("SELECT %1 FROM Spielplan WHERE PlanID = ? AND SpielNr = ?").arg(name),
                       {plan, spielNr})
            .toInt();
    }
    // Types keys into a goal cell of the results grid as the user would; each
    // key goes to the editor open at that moment (Enter moves it on).
    void type(int row, int column, const QString &keys)
    {
        auto *grid = child<QTableView>("GErg");
        // Making the cell current is enough to open its editor; the loop below relies on finding
        // one.
        grid->setCurrentIndex(grid->model()->index(row, column));
        bool first = true;
        for (const QChar c : keys) {
            QLineEdit *editor = nullptr;
            // An editor that has been closed can remain a hidden child of the viewport until Qt
            // deletes it, so the visible one is looked for again before each key.
            for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
                if (!e->isHidden())
                    editor = e;
            // A fatal assertion leaves this helper only; the calling test runs on after the
            // failure is recorded.
            ASSERT_NE(editor, nullptr);
            // Selecting the content lets the first key replace the old goals instead of being
            // added to them. After an Enter the next editor is used just as it opened. Without a
            // closing Enter the last number is still in the open editor when this method returns.
            if (first)
                editor->selectAll();
            first = false;
            if (c == QLatin1Char('\r'))
                QTest::keyClick(editor, Qt::Key_Return);
            else
                QTest::keyClicks(editor, QString(c));
        }
    }
    // Reads the displayed text from the model, so special results come back as "X" or "ausg." and
    // not as their stored numbers.
    QString cell(int row, int column) { return child<QTableView>("GErg")->model()->index(row, column).data().toString(); }
};

} // namespace

// Follows one session from the empty start through loading a plan, the pages and back out,
// checking at each stop which page, buttons and help topic belong to it.
TEST_F(Spielbetrieb, OpensOnThePlanListAndLoadsAPlan)
{
    store(windowPlan(false, "KBA", standardMatches()));
    store(windowPlan(false, "KBB", standardMatches()));
    open();
    EXPECT_EQ(w->windowTitle(), "Spielbetrieb");
    EXPECT_EQ(page()->objectName(), "TabLaden");
    // The control panel and the page buttons depend on a loaded plan, so they are checked here in
    // their off state and again after loadPlan().
    EXPECT_FALSE(child<QWidget>("pnlSteuer")->isVisible());
    for (const char *b : {"btnSpDruck", "btnErgDruck", "btnSpielplan", "btnErgebnisse", "btnTabellen", "btnSerien",
                          "btnEntwicklung"})
        EXPECT_FALSE(child<QWidget>(b)->isEnabled()) << b;
    EXPECT_EQ(child<QTableView>("G")->model()->rowCount(), 2);
    // The season comes from the date handed over in open(): June 2014 selects 2014.
    EXPECT_EQ(child<QWidget>("TabLaden")->findChild<QComboBox *>("cmbSpieljahr")->currentData().toString(), "2014");
    EXPECT_EQ(child<QWidget>("TabLaden")->findChild<QComboBox *>("cmbAltersklasse")->itemText(0), "keine Auswahl");
    EXPECT_EQ(child<QWidget>("TabLaden")->findChild<QComboBox *>("cmbAltersklasse")->itemText(1), "Frauen");
    EXPECT_TRUE(child<QWidget>("btnPlanLaden")->isEnabled());
    EXPECT_EQ(child<QWidget>("TabImport")->layout()->metaObject()->className(), QByteArray("QVBoxLayout"));
    EXPECT_EQ(w->helpTopic(), 310);

    loadPlan("Bezirksliga KBB");
    EXPECT_EQ(page()->objectName(), "TabTabellen");
    EXPECT_TRUE(child<QWidget>("pnlSteuer")->isVisible());
    EXPECT_EQ(app().currentSeason, "2014");
    for (const char *b : {"btnSpDruck", "btnErgDruck", "btnSpielplan", "btnErgebnisse", "btnTabellen", "btnSerien",
                          "btnEntwicklung"})
        EXPECT_TRUE(child<QWidget>(b)->isEnabled()) << b;
    EXPECT_EQ(child<QLabel>("lblKennungTab")->text(), QString::fromUtf8("Kennung für Ergebnismeldung: <b>KBB</b>"));
    EXPECT_EQ(child<QComboBox>("cmbSpieltag")->count(), 3);
    // Matchday 2 is the last one with goals, since both matches of matchday 3 are stored with -1,
    // and so it is the one shown after loading.
    EXPECT_EQ(child<QComboBox>("cmbSpieltag")->currentText(), "2");
    EXPECT_EQ(child<QComboBox>("cmbVereine")->count(), 4);
    EXPECT_TRUE(child<QLabel>("lblUeberschriftTab")->text().startsWith("Bezirksliga KBB - Frauen  -  2. Spieltag"));
    EXPECT_EQ(w->helpTopic(), 145);
    click("btnSpielplan");
    EXPECT_EQ(w->helpTopic(), 330);
    EXPECT_FALSE(child<QLabel>("lblSpielfrei")->isVisible());   // no bye on matchday 2
    click("btnErsterSpieltag");
    EXPECT_EQ(child<QLabel>("lblSpielfrei")->text(), "spielfrei: Niemand");
    EXPECT_TRUE(child<QLabel>("lblSpielfrei")->isVisible());
    click("btnErgebnisse");
    EXPECT_EQ(w->helpTopic(), 85);
    // The help topic follows the visible page, so the button asks for 85 here, the topic of the
    // results page.
    click("btnHilfe");
    ASSERT_FALSE(messages.calls().isEmpty());
    EXPECT_EQ(messages.calls().last().text, "help:85");

    // The end button goes back to the list, then closes.
    click("btnEnde");
    EXPECT_EQ(page()->objectName(), "TabLaden");
    EXPECT_FALSE(child<QWidget>("pnlSteuer")->isVisible());
    click("btnEnde");
    EXPECT_FALSE(w->isVisible());
    // The help request was recorded in calls() but does not count as a message, so this still
    // proves that no dialog appeared on the way.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A stored award is shown and marked, and saving another match leaves it.
TEST_F(Spielbetrieb, StoredForfeitShowsItsSideAndSavingAnotherMatchKeepsIt)
{
    QStringList matches = standardMatches();
    // Match 2, in row 1 of matchday 1, gets -7 as home goals. The grid shows that code as "X" and
    // the 0 beside it as a plain number.
    matches[1] = line(splanFields(1, 3, 4, -7, 0, 2));
    const int id = store(windowPlan(false, "KBF", matches));
    open();
    loadPlan("Bezirksliga KBF");
    // Loading stops at matchday 2, so the test has to go back to the day that holds the award.
    click("btnErsterSpieltag");
    click("btnErgebnisse");
    EXPECT_EQ(cell(1, ResultsModel::ColHeimTore), "X");
    EXPECT_EQ(cell(1, ResultsModel::ColTrenner), ":");
    EXPECT_EQ(cell(1, ResultsModel::ColGastTore), "0");
    EXPECT_EQ(child<QTableView>("GErg")->model()->index(1, ResultsModel::ColHeimTore).data(Qt::BackgroundRole),
              QVariant(QBrush(kMarkedCellColour)));
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "2");
    EXPECT_FALSE(child<QWidget>("btnErgSpeichern")->isEnabled());
    // Changes match 1 in row 0; the award in row 1 is not touched but belongs to the matchday that
    // is saved.
    type(0, ResultsModel::ColHeimTore, "3");
    EXPECT_TRUE(child<QWidget>("btnErgSpeichern")->isEnabled());
    EXPECT_TRUE(w->ResultsChanged());
    click("btnErgSpeichern");
    EXPECT_FALSE(w->ResultsChanged());
    EXPECT_FALSE(child<QWidget>("btnErgSpeichern")->isEnabled());
    // The stored codes have to survive the save; the "X" shown in the cell must not replace the
    // -7.
    EXPECT_EQ(field(id, 2, "ToreV1"), -7);
    EXPECT_EQ(field(id, 2, "ToreV2"), 0);
    EXPECT_EQ(field(id, 1, "ToreV1"), 3);
    // Just the home cell was typed, so the away goal of the former 2 : 1 stays and the match is
    // now 3 : 1.
    EXPECT_EQ(field(id, 1, "ToreV2"), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Emptying a goal cell with Delete alone is a change like typing: "speichern"
// offers it at once, before a matchday change stores it.
TEST_F(Spielbetrieb, DeleteAloneEnablesSaving)
{
    const int id = store(windowPlan(false, "KBD", standardMatches(2, 1)));
    open();
    loadPlan("Bezirksliga KBD");
    click("btnErsterSpieltag");
    click("btnErgebnisse");
    auto *grid = child<QTableView>("GErg");
    grid->setCurrentIndex(grid->model()->index(0, ResultsModel::ColHeimTore));
    // Same search for the visible editor as in type(), which sends characters and Enter but has no
    // way to send Delete.
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (!e->isHidden())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // Pointing at the other goal cell takes the emptied one over.
    grid->setCurrentIndex(grid->model()->index(0, ResultsModel::ColGastTore));
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "");
    EXPECT_TRUE(w->ResultsChanged());
    EXPECT_TRUE(child<QWidget>("btnErgSpeichern")->isEnabled());
    // The emptied cell is a pending change so far; the table still has the 2 of the stored 2 : 1.
    EXPECT_EQ(field(id, 1, "ToreV1"), 2);
    click("btnErgSpeichern");
    EXPECT_FALSE(child<QWidget>("btnErgSpeichern")->isEnabled());
    // An empty goal cell is stored as -1, the value of a match not played.
    EXPECT_EQ(field(id, 1, "ToreV1"), -1);
}

// A single letter in either goal cell stands for the whole match: typed into the away cell, it
// changes the home cell and the separator too, with no Enter needed.
TEST_F(Spielbetrieb, CancelledLetterOnAPlayedMatch)
{
    const int id = store(windowPlan(true, "KBC", standardMatches(2, 1)));
    open();
    loadPlan("Bezirksliga KBC");
    click("btnErsterSpieltag");
    click("btnErgebnisse");
    type(0, ResultsModel::ColGastTore, "a");
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "ausg.");
    EXPECT_EQ(cell(0, ResultsModel::ColTrenner), "");
    click("btnErgSpeichern");
    // The current goals and the original goals all take the code -5, so the 2 : 1 is no longer
    // found in any of the four columns.
    for (const char *f : {"ToreV1", "ToreV2", "ToreV1Orig", "ToreV2Orig"})
        EXPECT_EQ(field(id, 1, f), -5) << f;
    EXPECT_EQ(field(id, 1, "Ausg"), 1);
    // The plan counts three points for a win, and the 2 : 1 had earned team 1 points; cancelling
    // has to take them away again.
    EXPECT_EQ(field(id, 1, "PktV1"), 0);
    EXPECT_EQ(field(id, 1, "PktV2"), 0);
    EXPECT_EQ(s.value("SELECT ErgText FROM Spielplan WHERE PlanID = ? AND SpielNr = 1", {id}).toString(), "ausg.");
    // The table recomputed without that match, and shown again.
    EXPECT_EQ(s.count("SELECT GSpiele FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 1", {id}), 0);
    // Team 3 played match 2 on the same day (0 : 3 against team 4), so its count of one game shows
    // that no more than the cancelled match was left out.
    EXPECT_EQ(s.count("SELECT GSpiele FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 3", {id}), 1);
    // Four teams on three matchdays make 12 rows: recomputing replaces the rows of the plan and
    // does not add to them.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 12);
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "ausg.");
    // The plan page reads the same match, so it has to show the new text without the plan being
    // loaded again.
    EXPECT_EQ(child<QTableView>("GS")->model()->index(0, PlanGridModel::ColErgebnis).data().toString(), "ausg.");
    EXPECT_EQ(child<QTableView>("GTab")->model()->rowCount(), 4);
    // Pointing at a team says what gave it its place.
    const QString tip = child<QTableView>("GTab")->model()->index(1, 2).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.startsWith("Platz 2")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("hinter ")) << tip.toStdString();
}

// Covers a complete result, a half result and letters that mean nothing on matchday 3, where both
// matches start empty.
TEST_F(Spielbetrieb, TypedResultsPointsAndHalfResults)
{
    const int two = store(windowPlan(false, "KB2", standardMatches()));
    open();
    loadPlan("Bezirksliga KB2");
    click("btnLetzterSpieltag");
    click("btnErgebnisse");
    // 5 : 3 with Enter between the cells; home goals alone in the other row.
    type(0, ResultsModel::ColHeimTore, "5\r3\r");
    // Enter moves from home to away and then to the next row: after "5", Enter, "3", Enter the
    // cursor has gone from row 0 home over row 0 away to row 1 home.
    EXPECT_EQ(child<QTableView>("GErg")->currentIndex(),
              child<QTableView>("GErg")->model()->index(1, ResultsModel::ColHeimTore));
    type(1, ResultsModel::ColHeimTore, "4");
    // Letters other than a and v are not taken.
    type(1, ResultsModel::ColGastTore, "x-");
    EXPECT_EQ(cell(0, ResultsModel::ColTrenner), ":");
    click("btnErgSpeichern");
    EXPECT_EQ(field(two, 5, "ToreV1"), 5);
    EXPECT_EQ(field(two, 5, "ToreV2"), 3);
    // A win counts 2 : 0 here because the plan was built without the three point rule.
    EXPECT_EQ(field(two, 5, "PktV1"), 2);
    EXPECT_EQ(field(two, 5, "PktV2"), 0);
    // One goal without the other is no result. The 4 is dropped on saving, both columns stay at -1
    // and the cell is shown empty again.
    EXPECT_EQ(field(two, 6, "ToreV1"), -1);
    EXPECT_EQ(field(two, 6, "ToreV2"), -1);
    EXPECT_EQ(cell(1, ResultsModel::ColHeimTore), "");
    // Team 1 won all three matches, 2 : 1, 5 : 1 away and now 5 : 3, which makes 3 x 2 = 6 plus
    // points.
    EXPECT_EQ(s.count("SELECT GPlus FROM Tabellen WHERE PlanID = ? AND Spieltag = 3 AND Verein = 1", {two}), 6);
}

// Every way of leaving a matchday has to store what was typed: forward, back, the drop-down and
// closing the window. Different goals are typed for each, so that each save can be told apart in
// the table.
TEST_F(Spielbetrieb, NavigationSavesWithoutAskingAndStopsAtTheEnds)
{
    const int id = store(windowPlan(false, "KBN", standardMatches()));
    open();
    loadPlan("Bezirksliga KBN");
    click("btnLetzterSpieltag");
    auto *box = child<QComboBox>("cmbSpieltag");
    EXPECT_EQ(box->currentText(), "3");
    // Kept for comparison, since a step past the last matchday must leave box, plan and heading
    // unchanged.
    const QString heading = child<QLabel>("lblUeberschriftTab")->text();
    click("btnSpieltagVor");
    EXPECT_EQ(box->currentText(), "3");
    EXPECT_EQ(w->selectedPlan().currentMatchday(), 3);
    EXPECT_EQ(child<QLabel>("lblUeberschriftTab")->text(), heading);

    click("btnErgebnisse");
    // At the last matchday "vor" saves what was typed and stays.
    type(0, ResultsModel::ColHeimTore, "2");
    type(0, ResultsModel::ColGastTore, "2");
    click("btnSpieltagVor");
    EXPECT_EQ(box->currentText(), "3");
    // The matchday could not advance, yet the 2 : 2 has reached the table.
    EXPECT_EQ(field(id, 5, "ToreV1"), 2);
    EXPECT_FALSE(w->ResultsChanged());
    type(1, ResultsModel::ColHeimTore, "3");
    type(1, ResultsModel::ColGastTore, "3");
    click("btnSpieltagZurueck");
    EXPECT_EQ(box->currentText(), "2");
    EXPECT_EQ(field(id, 6, "ToreV1"), 3);
    // The 3 : 3 is a draw, which gives each side one point.
    EXPECT_EQ(field(id, 6, "PktV2"), 1);
    EXPECT_FALSE(w->ResultsChanged());
    click("btnErsterSpieltag");
    click("btnSpieltagZurueck");
    EXPECT_EQ(box->currentText(), "1");
    // The drop-down: typing on matchday 1, then choosing matchday 3.
    type(1, ResultsModel::ColHeimTore, "9");
    // Setting the index from code does not emit activated(), the signal Qt reserves for a choice
    // by the user. The test therefore emits it by hand, after the index has changed.
    box->setCurrentIndex(2);
    emit box->activated(2);
    EXPECT_EQ(w->selectedPlan().currentMatchday(), 3);
    // Only the home goal of match 2 was typed over; together with the stored 3 it forms a full
    // result and is saved.
    EXPECT_EQ(field(id, 2, "ToreV1"), 9);
    // Leaving the window saves as well, and empties the temporary folder.
    ASSERT_TRUE(writeFile(s.folders.temp + "PLANM.CSV", "x"));
    click("btnErgebnisse");
    type(0, ResultsModel::ColHeimTore, "1");
    type(0, ResultsModel::ColGastTore, "0");
    // Match 5 was already saved as 2 : 2 above, so finding 1 afterwards proves that closing stored
    // the new typing.
    w->close();
    EXPECT_EQ(field(id, 5, "ToreV1"), 1);
    EXPECT_FALSE(QFile::exists(s.folders.temp + "PLANM.CSV"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Blue marks the own team, and that needs exactly one team of the own club. The second plan has
// two and so must show no blue row in either grid.
TEST_F(Spielbetrieb, OwnTeamRowsAreBlueUnlessTheClubHasTwoTeams)
{
    store(windowPlan(false, "KBO", standardMatches()));
    store(windowPlan(false, "KBT", standardMatches(), true));
    open();
    // Judges a row by the text colour of its first column; each comparison adds 0 or 1 to the
    // count.
    const auto blueRows = [this](const char *grid) {
        auto *m = child<QTableView>(grid)->model();
        int n = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            n += m->index(r, 0).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(0, 0, 255);
        return n;
    };
    loadPlan("Bezirksliga KBO");
    click("btnErgebnisse");
    click("btnTabellen");   // nothing typed: the tables come from computing them once
    w->selectedPlan().saveResults();
    // On matchday 2 the own team plays one of the two matches (4 - 1), so one row of the plan is
    // blue, and one of the four table rows.
    EXPECT_EQ(blueRows("GS"), 1);
    EXPECT_EQ(blueRows("GTab"), 1);
    // Zones: first place green, last place red.
    auto *tab = child<QTableView>("GTab")->model();
    EXPECT_EQ(tab->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xBC, 0xEB, 0xC7));
    EXPECT_EQ(tab->index(3, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xCA, 0xCA));
    // Second place lies between the zones: windowPlan() sets one promoted and one relegated team,
    // so of four places the first and the last are coloured.
    EXPECT_EQ(tab->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));

    click("btnStaffelladen");
    loadPlan("Bezirksliga KBT");
    w->selectedPlan().saveResults();
    // With two candidates no own team is chosen, and 0 stands for none.
    EXPECT_EQ(w->selectedPlan().ownTeam(), 0);
    EXPECT_EQ(blueRows("GS"), 0);
    EXPECT_EQ(blueRows("GTab"), 0);
}

// The question must protect the plan: "No" leaves it in the database, "Yes" removes it together
// with its matches.
TEST_F(Spielbetrieb, DeletingAPlanAsksFirst)
{
    const int id = store(windowPlan(false, "KBD", standardMatches()));
    open();
    // Answers are queued before the click, because the question is asked and answered while the
    // click is still being handled.
    messages.answer(No);
    // No row is picked here; the window works on the plan that is selected after opening.
    click("btnPlanLoeschen");
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM PlanID WHERE IDNr = ?", {id}), 1);
    messages.answer(Yes);
    click("btnPlanLoeschen");
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM PlanID WHERE IDNr = ?", {id}), 0);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Spielplan WHERE PlanID = ?", {id}), 0);
    const auto asked = messages.messages();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].caption, QString::fromUtf8("Spielplan löschen"));
    EXPECT_EQ(asked[0].text, QString::fromUtf8("Soll der Spielplan\n\nBezirksliga KBD, Spielzeit 2014\n\nwirklich gelöscht werden ?"));
    EXPECT_EQ(asked[0].defaultButton, No);
    EXPECT_EQ(child<QTableView>("G")->model()->rowCount(), 0);
    // The deleted plan was the only one, and with an empty list there is nothing left to load.
    EXPECT_FALSE(child<QWidget>("btnPlanLaden")->isEnabled());
}

// The import page sits in the window: a plan file of the import/export folder
// is imported there and the plan list shows it at once.
TEST_F(Spielbetrieb, ImportPageStoresAPlanAndThePlanListShowsIt)
{
    store(windowPlan(false, "KBA", standardMatches()));
    // The file is written before the window opens, and the plan list still has one row afterwards:
    // lying in the folder is not enough, the plan has to be imported.
    QFile file(s.folders.importExport + "neu.VXSP");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(win1252::encodeLines(windowPlan(false, "KBNEU", standardMatches())));
    file.close();
    open();
    EXPECT_EQ(child<QTableView>("G")->model()->rowCount(), 1);
    click("btnSpielplanImportieren");
    EXPECT_EQ(page()->objectName(), "TabImport");
    // No association server here: the connection check says so once.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.texts()[0], "Keine Verbindung zum Server !");
    auto *grid = child<QTableView>("GImport");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Item views receive mouse events on their viewport, and visualRect() uses the same
    // coordinates, so the centre of the cell can be passed on directly.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    click("btnPlanImport");
    // The server message was the first one; the import adds one more.
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(child<QTableView>("G")->model()->rowCount(), 2);
}

// The bye line of the shown matchday, whichever way the plan page is reached.
TEST_F(Spielbetrieb, ByeLineShowsOnEveryWayToThePlanPage)
{
    // Results on matchday 1 only: loading shows matchday 1, which has a bye.
    QStringList matches = standardMatches();
    // Indexes 2 and 3 are the matches of matchday 2. They keep their teams and numbers (2 - 3 as
    // match 3, 4 - 1 as match 4) but lose their goals, which leaves matchday 1 as the last one
    // with results.
    for (int i : {2, 3})
        matches[i] = line(splanFields(2, i == 2 ? 2 : 4, i == 2 ? 3 : 1, -1, -1, i + 1));
    store(windowPlan(false, "KBS", matches));
    open();
    loadPlan("Bezirksliga KBS");
    ASSERT_EQ(w->selectedPlan().currentMatchday(), 1);
    auto *bye = child<QLabel>("lblSpielfrei");
    const char *before[] = {"btnTabellen", "btnErgebnisse", "btnSerien", "btnEntwicklung"};
    for (const char *from : before) {
        click(from);
        click("btnSpielplan");
        EXPECT_TRUE(bye->isVisible()) << from;
        EXPECT_EQ(bye->text(), "spielfrei: Niemand") << from;
    }
    click("btnSpieltagVor");
    EXPECT_FALSE(bye->isVisible());
    // From here the matchday changes while the tables are shown. The label counts as visible only
    // when its page is, so it stays invisible on matchday 1 until the plan page comes back.
    click("btnTabellen");
    click("btnErsterSpieltag");
    EXPECT_FALSE(bye->isVisible());
    click("btnSpielplan");
    EXPECT_TRUE(bye->isVisible());
}

// A decision (two losses, goals kept) and an award on one matchday: correcting
// another match of that day leaves both as they were, field by field.
TEST_F(Spielbetrieb, CorrectingAnotherMatchKeepsADecisionAndAnAward)
{
    QStringList matches = standardMatches();
    matches[1] = line(splanFields(1, 3, 4, 0, -7, 2));
    // A third match on matchday 1 (1 - 3, match 7, in row 2) is the one to be corrected, so
    // neither marked match has to be typed over.
    matches << line(splanFields(1, 1, 3, 1, 1, 7));
    const int id = store(windowPlan(false, "KBW", matches));
    // Turns the stored 2 : 1 into a decision with no points for either side. It is written
    // directly to the table before the window opens, so the window loads it like any stored
    // decision.
    ASSERT_TRUE(sql::exec(s.db, "UPDATE Spielplan SET Wertung = 1, PktV1 = 0, PktV2 = 0 WHERE PlanID = ? AND SpielNr = 1",
                          {id}).ok());
    // Takes all columns of matches 1 and 2, so a change in any of them shows. Match 7 is left out
    // because it is meant to change.
    const auto snapshot = [&] { return s.rows("SELECT * FROM Spielplan WHERE PlanID = ? AND SpielNr IN (1, 2) ORDER BY SpielNr", {id}); };
    const QStringList before = snapshot();
    open();
    loadPlan("Bezirksliga KBW");
    click("btnErsterSpieltag");
    click("btnErgebnisse");
    auto *grid = child<QTableView>("GErg")->model();
    // Both are shown and marked, not empty.
    const struct { int row; const char *home, *away, *tip; } marked[] = {
        {0, "2", "1", "Vom Verband gewertet"}, {1, "0", "X", "Gewertet ohne Ergebnis: 0 : X"}};
    for (const auto &m : marked) {
        EXPECT_EQ(cell(m.row, ResultsModel::ColHeimTore), m.home) << m.row;
        EXPECT_EQ(cell(m.row, ResultsModel::ColGastTore), m.away) << m.row;
        EXPECT_EQ(grid->index(m.row, ResultsModel::ColHeimTore).data(Qt::ToolTipRole).toString(), m.tip) << m.row;
    }
    // Typing over a decision asks first; "Nein" keeps it.
    messages.answer(No);
    // The question comes with the key itself, without Enter or saving; after "No" the cell shows
    // the stored 2 again.
    type(0, ResultsModel::ColHeimTore, "5");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].caption, "Spielbetrieb");
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QString::fromUtf8("Für dieses Spiel ist eine Wertung gespeichert")));
    EXPECT_EQ(messages.messages()[0].defaultButton, No);
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "2");
    type(2, ResultsModel::ColHeimTore, "4\r2\r");
    click("btnErgSpeichern");
    EXPECT_EQ(field(id, 7, "ToreV1"), 4);
    EXPECT_EQ(snapshot(), before);
    // Still the one question from above: correcting and saving a match without a decision asks
    // nothing.
    EXPECT_EQ(messages.messages().size(), 1);
}

// Results entry stays in edit mode; the print of the plan group gives the panel back.
TEST_F(Spielbetrieb, ResultsEntryEditsAfterPageAndMatchdayChanges)
{
    store(windowPlan(false, "KBE", standardMatches()));
    open();
    loadPlan("Bezirksliga KBE");
    auto *grid = child<QTableView>("GErg");
    // True when an editor is open and the cursor stands in the first goal cell; an open editor in
    // another cell counts as a failure.
    const auto editing = [&] {
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (!e->isHidden())
                return grid->currentIndex() == grid->model()->index(0, ResultsModel::ColHeimTore);
        return false;
    };
    click("btnErgebnisse");
    EXPECT_TRUE(editing()) << "opened";
    click("btnSpielplan");
    click("btnErgebnisse");
    EXPECT_TRUE(editing()) << "Spielplan, Ergebnisse";
    // Starting from matchday 2, these steps visit 1, 2, 3 and 2 again, and the editor has to be
    // open after each.
    for (const char *step : {"btnErsterSpieltag", "btnSpieltagVor", "btnLetzterSpieltag", "btnSpieltagZurueck"}) {
        click(step);
        EXPECT_TRUE(editing()) << step;
    }
    for (const char *from : {"btnTabellen", "btnErgebnisse", "btnSpielplan"}) {
        click(from);
        // The print dialog is modal and blocks the click below, so its rejection is queued first
        // and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [] { static_cast<QDialog *>(QApplication::activeModalWidget())->reject(); });
        click("btnSpDruck");
        EXPECT_TRUE(child<QWidget>("pnlSteuer")->isVisible()) << from;
    }
}

// The series follow saved results without choosing another team.
TEST_F(Spielbetrieb, SeriesPageFollowsSavedResults)
{
    store(windowPlan(false, "KBR", standardMatches()));
    open();
    loadPlan("Bezirksliga KBR");
    click("btnSerien");
    auto *series = child<QTableWidget>("GSerie");
    // The page opens on team 1, the own team; the box is not touched afterwards, so the new colour
    // must come from the save alone.
    ASSERT_EQ(child<QComboBox>("cmbVereine")->currentData().toInt(), 1);
    // Team 1's third match (1 - 3 on matchday 3) is not played yet.
    EXPECT_EQ(series->item(0, 3)->background().color(), QColor(Qt::white));
    click("btnErgebnisse");
    click("btnLetzterSpieltag");
    // Row 0 of matchday 3 is 1 - 3, so 3 : 0 is a win for the selected team.
    type(0, ResultsModel::ColHeimTore, "3\r0\r");
    click("btnErgSpeichern");
    click("btnSerien");
    EXPECT_EQ(series->item(0, 3)->background().color(), kSeriesWin);
}

// "Rückgängig" first drops typing not yet saved, then takes back the last
// save, also in a window opened after the program was started again; it asks
// first (No preselected) and is reachable with Alt+R.
TEST_F(Spielbetrieb, UndoDropsTypingThenTakesBackTheLastSave)
{
    const int id = store(windowPlan(false, "KBU", standardMatches()));
    // Lets the sqlite3 program read the database file from outside, so typing that was not saved
    // cannot show up. The row ids are part of the output, and equal dumps therefore mean the same
    // rows with the same ids.
    const auto dump = [&] {
        QByteArray out;
        EXPECT_EQ(runProgram("sqlite3", {s.home.file("Daten/Velmora.mad"), ".dump --preserve-rowids Spielplan Tabellen"},
                             &out),
                  0);
        return out;
    };
    open();
    loadPlan("Bezirksliga KBU");
    click("btnErgebnisse");
    auto *undo = child<QPushButton>("btnRueckgaengig");
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Rückgängig"));
    EXPECT_FALSE(undo->isEnabled());
    const QByteArray before = dump();

    // Row 0 of matchday 2 is match 3, stored as 4 : 4, which is why the 4 comes back below.
    type(0, ResultsModel::ColHeimTore, "7");
    EXPECT_TRUE(undo->isEnabled());
    click("btnRueckgaengig");
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "4");
    EXPECT_FALSE(w->ResultsChanged());
    EXPECT_FALSE(child<QWidget>("btnErgSpeichern")->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    // Dropping typed goals concerns the window alone; the database is unchanged byte for byte.
    EXPECT_EQ(dump(), before);

    type(0, ResultsModel::ColHeimTore, "7");
    click("btnErgSpeichern");
    ASSERT_EQ(field(id, 3, "ToreV1"), 7);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->toolTip().startsWith("Das Speichern vom ")) << undo->toolTip().toStdString();
    // Neither dropping the typing nor saving has asked anything; the question belongs to taking
    // back a save.
    EXPECT_TRUE(messages.messages().isEmpty());

    // Closed, the database opened anew, the window opened again.
    w->close();
    // The window works on the data module, so it is destroyed before the database is closed.
    // Afterwards the connection in s.db and the button pointer have to be fetched anew.
    w.reset();
    s.tdm->closeMain();
    ASSERT_TRUE(s.tdm->openMain().ok());
    s.db = s.tdm->db();
    open();
    loadPlan("Bezirksliga KBU");
    click("btnErgebnisse");
    undo = child<QPushButton>("btnRueckgaengig");
    // The new window has never saved anything, so what it offers to undo must have outlasted both
    // the old window and the closed database.
    ASSERT_TRUE(undo->isEnabled());
    messages.answer(No);
    click("btnRueckgaengig");
    ASSERT_EQ(messages.messages().size(), 1);
    const auto asked = messages.messages()[0];
    EXPECT_EQ(asked.caption, "Spielbetrieb");
    EXPECT_TRUE(asked.text.startsWith("Soll das Speichern der Ergebnisse vom ")) << asked.text.toStdString();
    EXPECT_EQ(asked.defaultButton, No);
    EXPECT_EQ(field(id, 3, "ToreV1"), 7);

    messages.answer(Yes);
    // Offscreen no user activates the window, and without an active window there is no focus
    // widget to send the key to.
    QApplication::setActiveWindow(w.get());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    // A mnemonic clicks the button a moment later.
    for (int i = 0; i < 100 && messages.messages().size() < 2; ++i)
        QTest::qWait(20);
    ASSERT_EQ(messages.messages().size(), 2);
    // Taking back the save restores both tables exactly, including the row ids, and not just the
    // goals of match 3.
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(cell(0, ResultsModel::ColHeimTore), "4");
    // One save can be taken back here, so after it the button has nothing more to offer.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->toolTip(), QString::fromUtf8("Nichts rückgängig zu machen"));
    // Typing goes on in the first goal cell.
    EXPECT_EQ(child<QTableView>("GErg")->currentIndex(), child<QTableView>("GErg")->model()->index(0, ResultsModel::ColHeimTore));
}

// The order the table is ranked by, in one line above it, from the plan's options.
TEST_F(Spielbetrieb, RankingRuleAboveTheTable)
{
    // The two cases differ in all three options, and each option changes the sentence: minus
    // points are named without the three point rule, pid[21] chooses between goal difference and
    // goal quotient, and a deduction adds the closing remark.
    const struct { bool threePoints, goalDifference, deduction; const char *line; } cases[] = {
        {false, true, false, "Reihenfolge: mehr Punkte, dann weniger Minuspunkte, dann bessere Tordifferenz, dann mehr "
                             "erzielte Tore, zuletzt die höhere Mannschaftsnummer."},
        {true, false, true, "Reihenfolge: mehr Punkte, dann besserer Torquotient, dann mehr erzielte Tore, zuletzt die "
                            "höhere Mannschaftsnummer; Punktabzüge sind eingerechnet."},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString code = QStringLiteral("KBR%1").arg(++n);
        QStringList plan = windowPlan(c.threePoints, code, standardMatches());
        // Takes the finished line apart at its tabs to change a single field, then joins it again
        // with line().
        QStringList pid = plan[1].split('\t');
        pid[21] = c.goalDifference ? "1" : "0";
        plan[1] = line(pid);
        // Index 3 is team 2, after the header, the plan fields and team 1.
        if (c.deduction)
            plan[3] = line(stvFields(2, "2"));
        store(plan);
    }
    open();
    // Counting starts again so that the same case meets the plan stored for it, KBR1 and then
    // KBR2.
    n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        loadPlan(QStringLiteral("Bezirksliga KBR%1").arg(++n));
        auto *rule = child<QLabel>("lblReihenfolge");
        EXPECT_EQ(page()->objectName(), "TabTabellen");
        EXPECT_TRUE(rule->isVisible());
        EXPECT_EQ(rule->text().toStdString(), c.line);
        click("btnStaffelladen");
    }
}
