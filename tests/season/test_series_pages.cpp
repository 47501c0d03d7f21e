// The series and development pages inside the match operations window,
// offscreen against a generated plan in a real database.
#include "core/AppState.h"
#include "platform/report/PreviewRecorder.h"
#include "season/Series.h"
#include "season/ui/TSpielbetrieb.h"
#include "support/MessagesDouble.h"
#include "../platform/report/ReportTestSupport.h"
#include "SeriesPlan.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::test;

namespace {

// Twelve matchdays: the G U V G G U sequence of team 1, then again.
QList<PlanMatch> twelveMatchdays()
{
    QList<PlanMatch> all = gUVGGUMatches();
    // Each match is copied, moved six matchdays on and turned round. Teams and goals are swapped
    // together, so the winner stays the same: a 5 : 3 of team 1 on matchday 1 returns as a 3 : 5
    // away win on matchday 7. Swapping only one of the pairs would reverse the results.
    for (PlanMatch m : gUVGGUMatches()) {
        m.day += 6;
        std::swap(m.home, m.away);
        std::swap(m.t1, m.t2);
        all.append(m);
    }
    return all;
}

// Runs the real window on a temporary database. The order of the members matters: out comes before
// recorder, which takes its path on construction, and w comes last, so that it is destroyed before
// the database it was built on.
class SeriesPages : public ::testing::Test {
protected:
    SeasonDb s;
    MessagesDouble messages;
    QTemporaryDir out;
    report::PreviewRecorder recorder{out.path()};
    std::unique_ptr<TSpielbetrieb> w;

    void SetUp() override
    {
        // app() is global state shared by the tests of this program, so it starts from defaults
        // here and is cleared again in TearDown. The folders must be those of the test database,
        // because the window saves and prints through them.
        app() = AppState();
        app().folders = s.folders;
        app().club.number = QStringLiteral("60001");
        app().ageClassNames = {"Frauen 30", "Frauen"};
        // Report previews go to the recorder, whose count and last entry the print checks read.
        messages.onPreview = recorder;
    }
    void TearDown() override
    {
        // The window goes first, while the application state it was opened with is still in place.
        w.reset();
        app() = AppState();
    }
    // Stores two plans that differ in their code, KBS and KBT, and loads the first. The second one
    // matters to CodeListPrintsTheListedPlans, which expects two rows.
    void open(const QList<PlanMatch> &matches, int days)
    {
        storeSeriesPlan(s, seriesPlan(matches, days, "KBS"), days);
        storeSeriesPlan(s, seriesPlan(matches, days, "KBT"), days);
        w = std::make_unique<TSpielbetrieb>(*s.tdm, nullptr, QDate(2014, 6, 1));
        w->resize(1100, 700);
        // The window has to be shown: isVisible() is false for every child of a hidden window, so
        // the checks that pnlSteuer is hidden would pass without proving anything.
        w->show();
        click("btnPlanLaden");   // the first listed: Bezirksliga KBS
    }
    // Finds a widget by object name and type. A wrong name or type is reported with the name and
    // yields null, as a function that returns a value cannot use ASSERT.
    template <class T> T *child(const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The lookup goes through the base class QAbstractButton, so the tests need not know which
    // kind of button carries the name.
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    QWidget *page() { return child<QStackedWidget>("PageControl")->currentWidget(); }
    QString pdf() { return report::test::pdfText(recorder.last().pdfPath); }
    QChart *chart() { return child<QChartView>("chartView")->chart(); }
    // Index 0 is the line of the first team and 1 that of the second. The cast is unchecked, so it
    // holds only while the chart contains nothing but line series.
    QLineSeries *line(int i) { return static_cast<QLineSeries *>(chart()->series().at(i)); }
    QValueAxis *axis(Qt::Orientation o) { return static_cast<QValueAxis *>(chart()->axes(o).first()); }
};

} // namespace

TEST_F(SeriesPages, SeriesPageShowsTheChosenTeamAndPrintsIt)
{
    open(gUVGGUMatches(), 6);
    click("btnSerien");
    EXPECT_EQ(page()->objectName(), "TabSerien");
    EXPECT_FALSE(child<QWidget>("pnlSteuer")->isVisible());
    EXPECT_EQ(w->helpTopic(), 350);
    auto *grid = child<QTableWidget>("GSerie");
    ASSERT_EQ(grid->rowCount(), 14);
    ASSERT_EQ(grid->columnCount(), 7);
    // The grid data carries this heading as "<B>alle Spiele</B>"; the page has to turn the markup
    // into a bold font, so the item text is plain.
    EXPECT_EQ(grid->item(0, 0)->text(), "alle Spiele");
    EXPECT_TRUE(grid->item(0, 0)->font().bold());
    EXPECT_EQ(grid->item(0, 1)->text(), "H");
    EXPECT_EQ(grid->item(0, 3)->background().color(), season::kSeriesLoss);
    // The spacer in row 4 spans all seven columns, the heading column included.
    EXPECT_EQ(grid->columnSpan(4, 0), 7);   // merged spacer
    EXPECT_EQ(grid->rowHeight(4), 40);
    EXPECT_EQ(grid->rowHeight(2), 14);
    EXPECT_GE(grid->columnWidth(0), 80);
    // The first away match is on matchday 2. The cell holds that column number in its own
    // background colour, which hides it, and it shares the tooltip of column 2 in row 0.
    EXPECT_EQ(grid->item(10, 1)->text(), "2");
    EXPECT_EQ(grid->item(10, 1)->foreground().color(), grid->item(10, 1)->background().color());
    EXPECT_EQ(grid->item(10, 1)->toolTip(), grid->item(0, 2)->toolTip());
    EXPECT_EQ(child<QLabel>("lblStaffNr")->text(), "1");
    EXPECT_EQ(child<QLabel>("pnlVerein")->text(), "Mannschaft 1");
    EXPECT_EQ(child<QLabel>("lblGesON")->text(), "3 Spiele");
    EXPECT_EQ(child<QLabel>("lblGesOS")->text(), "2 Spiele");
    EXPECT_EQ(child<QLabel>("lblHeimON")->text(), "1 Spiel");
    EXPECT_EQ(child<QLabel>("lblAuswON")->text(), "3 Spiele");

    click("btnSerienDruck");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString() << messages.texts().join("\n").toStdString();
    EXPECT_EQ(recorder.last().templateName, "VMX_Serien.fr3");
    const QString text = pdf();
    for (const char *expected : {"Mannschaft 1", "Bezirksliga KBS, Spielzeit 2014", "3 Spiele", "2 Spiele",
                                 "02.05.2014"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // The gaps are matched loosely, because the number of spaces in the extracted text depends on
    // the column layout. G is the win of team 1 on matchday 1.
    EXPECT_TRUE(text.contains(QRegularExpression("02.05.2014 +Mannschaft 1 +Mannschaft 2 +5 ?: ?3 +G +X")))
        << text.toStdString();
    // Another team from the box.
    child<QComboBox>("cmbVereine")->setCurrentIndex(2);
    // Index 2 of the box is team 3, as the list starts at 0. The same table widget is refilled, so
    // its items have to be fetched again after the change.
    EXPECT_EQ(child<QLabel>("pnlVerein")->text(), "Mannschaft 3");
    EXPECT_EQ(grid->item(0, 1)->text(), "H");   // 3 : 4 at home on matchday 1
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(SeriesPages, DevelopmentChartWithTwoTeamsRangeAndBackground)
{
    open(twelveMatchdays(), 12);
    click("btnEntwicklung");
    EXPECT_EQ(page()->objectName(), "TabEntwick");
    EXPECT_FALSE(child<QWidget>("pnlSteuer")->isVisible());
    EXPECT_EQ(w->helpTopic(), 340);
    EXPECT_EQ(chart()->title(), "Tabellenentwicklung Mannschaft 1 / Mannschaft 2");
    QValueAxis *places = axis(Qt::Vertical);
    // Reversed, so that place 1 is at the top. The range 1 to 4 matches the four teams of the
    // plan.
    EXPECT_TRUE(places->isReverse());
    EXPECT_EQ(places->min(), 1);
    EXPECT_EQ(places->max(), 4);
    EXPECT_EQ(places->titleText(), "Platz");
    EXPECT_EQ(axis(Qt::Horizontal)->titleText(), "Spieltag");
    EXPECT_EQ(axis(Qt::Horizontal)->min(), 1);
    EXPECT_EQ(axis(Qt::Horizontal)->max(), 12);
    ASSERT_EQ(line(0)->count(), 12);
    EXPECT_EQ(line(1)->count(), 12);
    // A point is matchday and place: team 1 leads the table after matchday 1.
    EXPECT_EQ(line(0)->at(0), QPointF(1, 1));
    EXPECT_EQ(line(0)->name(), "Mannschaft 1");
    EXPECT_EQ(line(0)->color(), QColor(Qt::red));
    EXPECT_EQ(line(1)->color(), QColor(Qt::green));   // lime
    EXPECT_EQ(child<QComboBox>("cmbSpTagVon")->currentText(), "1");
    EXPECT_EQ(child<QComboBox>("cmbSpTagBis")->currentText(), "12");

    // Matchdays 5 to 10 only.
    child<QComboBox>("cmbSpTagVon")->setCurrentIndex(4);
    // Index 9 still means matchday 10 after the start was set to 5, so the list of end matchdays
    // must keep beginning at 1 whatever start is chosen.
    child<QComboBox>("cmbSpTagBis")->setCurrentIndex(9);
    EXPECT_EQ(axis(Qt::Horizontal)->min(), 5);
    EXPECT_EQ(axis(Qt::Horizontal)->max(), 10);

    // Another team, another colour.
    child<QComboBox>("cmbVereine2")->setCurrentIndex(3);
    // Index 3 is team 4. The name of the line and the chart title both have to follow the box.
    EXPECT_EQ(line(1)->name(), "Mannschaft 4");
    EXPECT_EQ(chart()->title(), "Tabellenentwicklung Mannschaft 1 / Mannschaft 4");
    auto *colour = child<QComboBox>("clrB1");
    EXPECT_EQ(colour->toolTip(), QString::fromUtf8("Linienfarbe wählen"));
    colour->setCurrentIndex(colour->findText("Blau"));
    EXPECT_EQ(line(0)->color(), QColor(Qt::blue));

    // One team: its title, the second line out of the legend.
    child<QCheckBox>("chkVerein2")->setChecked(false);
    EXPECT_EQ(chart()->title(), "Tabellenentwicklung Mannschaft 1");
    // The second line is emptied but stays in the chart, so line(1) remains valid while the team
    // is switched off. Its legend entry has to be hidden separately, because an empty series would
    // keep its marker.
    EXPECT_EQ(line(1)->count(), 0);
    EXPECT_FALSE(chart()->legend()->markers(line(1)).first()->isVisible());
    EXPECT_TRUE(chart()->legend()->markers(line(0)).first()->isVisible());
    child<QCheckBox>("chkVerein2")->setChecked(true);
    EXPECT_TRUE(chart()->legend()->markers(line(1)).first()->isVisible());

    // Background: the gradient from "Ende" to "Start" in the chosen direction.
    auto *direction = child<QComboBox>("cmbVerlaufAusricht");
    ASSERT_EQ(direction->count(), 7);
    // Of the seven directions this is the radial one, which makes the change easy to tell from the
    // linear gradients.
    direction->setCurrentIndex(direction->findText("zentriert"));
    auto *start = child<QComboBox>("clrVStart");
    start->setCurrentIndex(start->findText("Gelb"));
    // The pointer leads into brush data shared with the chart, so the background must not change
    // before the last check on it. It is null for a brush without a gradient, hence the ASSERT.
    const QGradient *g = chart()->backgroundBrush().gradient();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type(), QGradient::RadialGradient);
    // The start colour is the last stop, as in developmentGradient.
    EXPECT_EQ(g->stops().last().second, QColor(Qt::yellow));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(SeriesPages, ChartSavedAsBitmapOrJpegCopiedAndPrinted)
{
    open(gUVGGUMatches(), 6);
    click("btnEntwicklung");
    // The extension of the chosen name decides the format, and a name without one is saved as a
    // bitmap with ".bmp" added: "ohne" becomes "ohne.bmp".
    struct Case {
        const char *answer;
        const char *file;
        QByteArray format;
    } cases[] = {{"bild.bmp", "bild.bmp", "bmp"}, {"bild.jpg", "bild.jpg", "jpeg"}, {"ohne", "ohne.bmp", "bmp"}};
    for (const Case &c : cases) {
        // The answer has to be set before the click, because the file dialog is asked for while
        // the click is being handled.
        messages.answerFile(out.filePath(QString::fromLatin1(c.answer)));
        click("btnBildSpeichern");
        const QString path = out.filePath(QString::fromLatin1(c.file));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), c.format) << c.file;
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << c.file << " " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), child<QWidget>("chartView")->size());
    }
    // Kept in a local list so that begin, end and the iterator found all belong to the same
    // container.
    const QList<Call> calls = messages.calls();
    auto chooser = std::find_if(calls.begin(), calls.end(), [](const Call &c) { return c.kind == CallKind::SaveFile; });
    ASSERT_NE(chooser, calls.end());
    // The text of the first save request is the suggested file name, a bitmap in the program
    // folder.
    EXPECT_TRUE(chooser->text.endsWith(".bmp")) << chooser->text.toStdString();
    EXPECT_TRUE(chooser->text.startsWith(s.folders.program));

    click("btnKopieren");
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    // Exactly one message after three saves and a copy: saving reports nothing, only copying does.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().caption, "Grafik kopieren");
    EXPECT_EQ(messages.messages().first().text, "Die Grafik wurde in die Zwischenablage kopiert !");
    EXPECT_EQ(messages.messages().first().icon, Icon::Information);

    click("btnEntwickDruck");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString() << messages.texts().join("\n").toStdString();
    EXPECT_EQ(recorder.last().templateName, "VMX_Entwick.fr3");
    // Printing writes the chart to x.bmp in the scratch folder at the size of the view. If the
    // file were absent, the image would be null and its size would not match.
    EXPECT_TRUE(QImage(s.folders.scratch + "x.bmp").size() == child<QWidget>("chartView")->size());
    EXPECT_TRUE(recorder.last().record.contains("Picture1")) << recorder.last().record.toStdString();
    const QString text = pdf();
    EXPECT_TRUE(text.contains("Bezirksliga KBS")) << text.toStdString();
    EXPECT_TRUE(text.contains("Spielzeit : 2014")) << text.toStdString();
    // Still the one message from copying, so printing added none.
    EXPECT_EQ(messages.messages().size(), 1) << messages.texts().join("\n").toStdString();
}

TEST_F(SeriesPages, CodeListPrintsTheListedPlans)
{
    open(gUVGGUMatches(), 6);
    click("btnStaffelladen");
    click("btnMeldekennungDrucken");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString() << messages.texts().join("\n").toStdString();
    EXPECT_EQ(recorder.last().templateName, "VMX_Meldekennung.fr3");
    // The two rows are the plans KBS and KBT stored by open(); the list covers both, although only
    // the first was loaded.
    EXPECT_TRUE(recorder.last().record.contains("Datensatz frxDBTemp: Temp (2 Zeilen)")) << recorder.last().record.toStdString();
    const QString text = pdf();
    // The year comes from the plan data, while "Frauen" is one of the age class names set in
    // SetUp.
    for (const char *expected : {"Meldekennungen", "Feldrunde 2014", "Bezirksliga KBS", "Bezirksliga KBT", "KBS", "Frauen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}
