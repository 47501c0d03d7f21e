// The player and address list windows built alone on a real database file,
// driven by their control names; prints rendered to PDF and read back.
#include "ListFixture.h"
#include "lists/ui/TAdrDruck.h"
#include "lists/ui/TSpielerDrucken.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/ReportTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

namespace {

// findChild searches the whole tree below `w` by object name and type, so a control that has the
// name but another class counts as missing and fails the test with that name.
template <class W>
W *child(QWidget &w, const char *name)
{
    W *c = w.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

void click(QWidget &w, const char *button) { child<QPushButton>(w, button)->click(); }

// setCurrentIndex alone does not emit activated(), which Qt keeps for a choice made by the user.
// The helper emits it itself, so a window that listens to either signal reacts as it would to a
// real choice.
void choose(QWidget &w, const char *combo, int index)
{
    auto *c = child<QComboBox>(w, combo);
    c->setCurrentIndex(index);
    Q_EMIT c->activated(index);
}

// Clicks the row of a grid that shows `text` in column `col`.
void clickRow(QWidget &w, const char *grid, int col, const QString &text)
{
    auto *view = child<QTableView>(w, grid);
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex i = view->model()->index(r, col);
        if (i.data().toString() == text) {
            // Scrolling comes first: the rectangle of a row out of sight lies outside the
            // viewport, and the click would miss it. The click goes to the viewport because that
            // is the widget inside an item view that receives the mouse.
            view->scrollTo(i);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << text.toStdString() << " in " << grid;
}

// Reads the display texts from the view's model, not from the screen, so rows scrolled out of
// sight are included while rows a filter removed from the model are not.
QStringList shownColumn(QWidget &w, const char *grid, int col)
{
    auto *view = child<QTableView>(w, grid);
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, col).data().toString();
    return out;
}

// Name and number appear together in the print heading, which the print test looks for as "TSV
// Abtswind (60002)".
ClubIdentity club()
{
    ClubIdentity c;
    c.name = QStringLiteral("TSV Abtswind");
    c.number = QStringLiteral("60002");
    return c;
}

} // namespace

TEST(TSpielerDrucken, OpeningWithTheCurrentOrNearestSeason)
{
    test::ListFixture f;
    f.player("1", "Adam", "Ute", "2014-08-01");
    const QDate today(2026, 12, 15);
    // The player is born in 2014, so she turns 12 in 2026 (Jugend 12), 13 in 2027 (Jugend 15) and
    // 11 in 2025 (Jugend 12 again). The age class therefore shows which season the window really
    // works with, beside the index in the combo box.
    const struct {
        const char *season;
        int chosen;
        const char *ageClass;
    } cases[] = {
        {"2026/2027", 3, "Jugend 12"},
        {"2027", 4, "Jugend 15"},
        {"2018/2019", 0, "Jugend 12"}, // an older league's season: the first entry, Feld 2025
    };
    for (const auto &c : cases) {
        // `today` is passed in so that the six seasons offered, Feld 2025 to Halle 2027/2028, do
        // not depend on the day the test runs.
        TSpielerDrucken w(f.dm, club(), QString::fromUtf8(c.season), nullptr, today);
        EXPECT_EQ(w.objectName(), QStringLiteral("TSpielerDrucken"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("drucken"));
        auto *seasons = child<QComboBox>(w, "cmbSpielzeit");
        ASSERT_EQ(seasons->count(), 6);
        EXPECT_EQ(seasons->itemText(0), QStringLiteral("Feld\t2025"));
        EXPECT_EQ(seasons->itemText(5), QStringLiteral("Halle\t2027/2028"));
        EXPECT_EQ(seasons->currentIndex(), c.chosen) << c.season;
        EXPECT_EQ(shownColumn(w, "GS", lists::ColAltersklasse), QStringList({QString::fromUtf8(c.ageClass)}));
        EXPECT_EQ(child<QComboBox>(w, "cmbAlter")->currentText(), QStringLiteral("alle Spieler/-innen"));
        EXPECT_EQ(child<QLineEdit>(w, "edBeschreibung")->text(), QStringLiteral("alle Spieler/-innen"));
        EXPECT_TRUE(child<QRadioButton>(w, "chkPrivatEin")->isChecked());
        auto *gs = child<QTableView>(w, "GS");
        // The columns from kFirstHiddenColumn on are in the model but must not be seen; the loop
        // checks both sides of that border.
        for (int col = 0; col < lists::PlayerColumnCount; ++col)
            EXPECT_EQ(gs->isColumnHidden(col), col >= lists::kFirstHiddenColumn) << col;
        EXPECT_EQ(child<QTableView>(w, "GD")->model()->rowCount(), 0);
    }
}

// The season changes the age classes; the filter hides players without a birth date.
TEST(TSpielerDrucken, SeasonAndAgeClassFilter)
{
    test::ListFixture f;
    f.player("1", "Adam", "Ute", "2014-08-01");
    f.player("2", "Bach", "Eva", "1980-03-01");
    f.player("3", "Dorn", "Lea", "");
    TSpielerDrucken w(f.dm, club(), QStringLiteral("2026/2027"), nullptr, QDate(2026, 12, 15));
    // Entry 5 is Halle 2027/2028. Adam, born in 2014, moves up to Jugend 15 there, Bach, born in
    // 1980, is in Frauen 30, and Dorn has no birth date and so no age class.
    choose(w, "cmbSpielzeit", 5);
    EXPECT_EQ(shownColumn(w, "GS", lists::ColAltersklasse), QStringList({"Jugend 15", "Frauen 30", ""}));
    auto *alter = child<QComboBox>(w, "cmbAlter");
    // The order matters: "Jugend 7" matches nobody and leaves the grid empty, so the last round
    // starts without a row to click. Going back to all players must then bring Dorn back too, whom
    // each age class had hidden.
    const struct {
        const char *entry;
        QStringList names;
    } cases[] = {
        {"Jugend 15", {"Adam"}},
        {"Frauen und Frauen 30", {"Bach"}},
        {"Jugend 7", {}},
        {"alle Spieler/-innen", {"Adam", "Bach", "Dorn"}},
    };
    for (const auto &c : cases) {
        w.show();
        // Chooses the first row shown before the filter changes, so that there is a choice to
        // lose. In the round after "Jugend 7" there is no row, and the next line expects 0 chosen
        // rows instead of 1.
        if (auto *gs = child<QTableView>(w, "GS"); gs->model()->rowCount() > 0)
            QTest::mouseClick(gs->viewport(), Qt::LeftButton, {}, gs->visualRect(gs->model()->index(0, 1)).center());
        ASSERT_EQ(w.players().chosenRows().size(), shownColumn(w, "GS", lists::ColName).isEmpty() ? 0 : 1);
        choose(w, "cmbAlter", alter->findText(QString::fromUtf8(c.entry)));
        EXPECT_TRUE(w.players().chosenRows().isEmpty()) << c.entry; // a hidden row is never taken over
        EXPECT_EQ(shownColumn(w, "GS", lists::ColName), c.names) << c.entry;
        EXPECT_EQ(child<QLineEdit>(w, "edBeschreibung")->text(), QString::fromUtf8(c.entry));
    }
}

// At its smallest (a 1024 px screen) both grids show every column, the age
// class included, without scrolling sideways.
TEST(TSpielerDrucken, EveryColumnInSightAtTheSmallestSize)
{
    test::ListFixture f;
    // The long double name makes the row wide, so the columns are measured under pressure and not
    // with short sample data.
    f.player("1", "Zimmermann-Oberländer", "Franziska", "1980-03-01");
    TSpielerDrucken w(f.dm, club(), QStringLiteral("2026"), nullptr, QDate(2026, 6, 1));
    w.show();
    w.resize(w.minimumSize());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const char *name : {"GS", "GD"}) {
        auto *grid = child<QTableView>(w, name);
        // Layout work still waiting after the resize has to run before the header and the scroll
        // bar are measured.
        QApplication::processEvents();
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << name;
        // The right edge of the age class column, counted from the left of the viewport. It must
        // lie within the viewport's width, and the check after it makes sure the column was not
        // squeezed below its own heading to get there.
        const int right = grid->horizontalHeader()->sectionViewportPosition(lists::ColAltersklasse)
                          + grid->horizontalHeader()->sectionSize(lists::ColAltersklasse);
        EXPECT_LE(right, grid->viewport()->width()) << name;
        EXPECT_GE(grid->horizontalHeader()->sectionSize(lists::ColAltersklasse),
                  grid->fontMetrics().horizontalAdvance(QStringLiteral("Altersklasse")))
            << name;
    }
}

// Clicking chooses, taking over twice adds once, removal frees the row, and
// the print carries the private data only with "ausgeben".
TEST(TSpielerDrucken, ChooseTakeOverRemoveAndPrint)
{
    test::ListFixture f;
    // Entered in neither name nor number order. The lists and the print must show Ärmel, Bauer,
    // Zeller: Ä sorts with A, while a plain comparison of character codes would put it after Z.
    f.player("30", "Zeller", "Eva", "1990-01-01");
    f.player("10", "Ärmel", "Ina", "1995-01-01");
    f.player("20", "Bauer", "Uta", "1985-01-01");
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    // With the recorder as the preview callback each print is rendered to a PDF in the temporary
    // folder, where the test can read its text.
    f.messages.onPreview = recorder;
    TSpielerDrucken w(f.dm, club(), QStringLiteral("2026"), nullptr, QDate(2026, 6, 1));
    w.show();
    clickRow(w, "GS", lists::ColName, "Zeller");
    clickRow(w, "GS", lists::ColName, "Ärmel");
    clickRow(w, "GS", lists::ColName, "Bauer");
    clickRow(w, "GS", lists::ColName, "Bauer"); // a second click takes the choice back
    // The first take over moves Zeller and Ärmel, as Bauer was clicked twice. Marking all then
    // brings in Bauer as well, and neither the second nor the third take over may list anyone
    // twice.
    click(w, "AdvGlowButton1");
    click(w, "btnAllesMarkieren");
    click(w, "AdvGlowButton1");
    click(w, "AdvGlowButton1");
    EXPECT_EQ(shownColumn(w, "GD", lists::ColName), QStringList({"Ärmel", "Bauer", "Zeller"}));

    clickRow(w, "GD", lists::ColName, "Bauer");
    click(w, "AdvGlowButton2");
    EXPECT_EQ(shownColumn(w, "GD", lists::ColName), QStringList({"Ärmel", "Zeller"}));
    // Bauer has left the lower grid, so her row in the upper one must be open to choice again and
    // return to its sorted place.
    clickRow(w, "GS", lists::ColName, "Bauer");
    click(w, "AdvGlowButton1");
    EXPECT_EQ(shownColumn(w, "GD", lists::ColName), QStringList({"Ärmel", "Bauer", "Zeller"}));

    // The angle brackets show whether the description reaches the page as plain text; taken for
    // markup, "<Halle>" would vanish from the PDF.
    child<QLineEdit>(w, "edBeschreibung")->setText(QStringLiteral("Damen <Halle>"));
    click(w, "btnDruck");
    // The second print differs from the first in this switch alone, so any difference between the
    // two PDFs comes from it. Entry 0 is the print with private data, entry 1 the one without.
    child<QRadioButton>(w, "chkPrivatAus")->setChecked(true);
    click(w, "btnDruck");
    // Stops here if a print is missing, since the entries are read by index below.
    ASSERT_EQ(recorder.count(), 2) << recorder.lastError().toStdString() << f.messages.texts().join("\n").toStdString();
    EXPECT_TRUE(f.messages.messages().isEmpty());
    const QString with = report::test::pdfText(recorder.entries().at(0).pdfPath);
    const QString without = report::test::pdfText(recorder.entries().at(1).pdfPath);
    EXPECT_EQ(recorder.last().templateName, QStringLiteral("VMX_Spieler.fr3"));
    for (const QString &text : {with, without}) {
        EXPECT_TRUE(text.contains(QStringLiteral("Spielerliste"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("TSV Abtswind (60002)"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Damen <Halle>"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1"))) << text.toStdString();
        const int armel = text.indexOf(QStringLiteral("Ärmel, Ina"));
        // indexOf gives -1 for a missing name, and -1 would pass the "comes before Bauer" check,
        // so the name must be found first.
        EXPECT_GE(armel, 0);
        EXPECT_LT(armel, text.indexOf(QStringLiteral("Bauer, Uta")));
        EXPECT_LT(text.indexOf(QStringLiteral("Bauer, Uta")), text.indexOf(QStringLiteral("Zeller, Eva")));
        EXPECT_TRUE(text.contains(QStringLiteral("01.01.1995")));
    }
    for (const char *priv : {"Weg 1", "97355 Abtswind", "0931-1", "0171-3", "0931-4", "a@b.de", "Halle Feld"}) {
        EXPECT_TRUE(with.contains(QString::fromUtf8(priv))) << priv;
        EXPECT_FALSE(without.contains(QString::fromUtf8(priv))) << priv;
    }
    EXPECT_TRUE(without.contains(QStringLiteral("bis 2030")));
    EXPECT_EQ(with.count(QStringLiteral("KH")), 4); // heading and three goalkeepers
    EXPECT_EQ(without.count(QStringLiteral("KH")), 1);
}

// An empty list to print: the message, and the scratch table stays as it was.
TEST(TSpielerDrucken, PrintingNothingLeavesTheScratchTable)
{
    test::ListFixture f;
    f.player("1", "Adam", "Ute", "");
    // Temp gets a shape and a row of the test's own. Had the window rebuilt or emptied the table
    // before noticing that nothing is chosen, the SELECT at the end would not return "alt".
    f.exec(QStringLiteral("DROP TABLE IF EXISTS Temp"), {}, f.dm.tempDb());
    f.exec(QStringLiteral("CREATE TABLE Temp (x TEXT)"), {}, f.dm.tempDb());
    f.exec(QStringLiteral("INSERT INTO Temp VALUES ('alt')"), {}, f.dm.tempDb());
    TSpielerDrucken w(f.dm, club(), QStringLiteral("2026"));
    click(w, "btnDruck");
    ASSERT_EQ(f.messages.messages().size(), 1);
    const test::Call call = f.messages.messages().at(0);
    EXPECT_EQ(call.caption, QStringLiteral("Spielerdaten drucken"));
    EXPECT_EQ(call.text, QStringLiteral("Es sind keine Spieler/-innen ausgewählt !"));
    EXPECT_EQ(call.icon, Icon::Error);
    EXPECT_EQ(f.rows(f.dm.tempDb(), "SELECT * FROM Temp"), QStringList({"alt"}));
}

namespace {

// Three addresses: Meier is Trainer at TV Abtswind, Bauer is Kassier at TSV Dorf, and the third
// has no surname. The windows are expected to list only the first two. The remaining columns are
// the same for all, so a test can look for them in any row.
void addresses(test::ListFixture &f)
{
    const char *rows[][4] = {
        {"TV Abtswind", "Meier", "Eva", "Trainer"},
        {"TSV Dorf", "Bauer", "Ina", "Kassier"},
        {"TV Abtswind", "", "Ohne", "Trainer"},
    };
    for (const auto &r : rows)
        f.exec(QStringLiteral("INSERT INTO Adressen (AdrVerein, AdrName, AdrVorname, AdrFunktion, AdrAnrede, "
                              "AdrStrasse, AdrPLZ, AdrOrt, AdrTelPriv, AdrTelGesch, AdrTelFax, AdrTelMobil, AdrEMail, "
                              "AdrBemerk) VALUES (?, ?, ?, ?, 'Frau', 'Weg 1', '97355', 'Ort', '0931-1', '0931-2', "
                              "'0931-3', '0171-4', 'm@x.de', 'Hinweis')"),
               {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3])});
}

} // namespace

// A club and a function no address shares: the message and no printing;
// "alle Vereine" lists all again and the print works.
TEST(TAdrDruck, NoSharedAddressThenAllAgain)
{
    test::ListFixture f;
    addresses(f);
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    f.messages.onPreview = recorder;
    TAdrDruck w(f.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Adressen drucken"));
    // Meier was stored first, so this also checks the order by name.
    EXPECT_EQ(shownColumn(w, "L", lists::AdrColName), QStringList({"Bauer", "Meier"}));
    auto *verein = child<QComboBox>(w, "cmbVerein");
    auto *funktion = child<QComboBox>(w, "cmbFunktion");
    EXPECT_EQ(verein->currentText(), QStringLiteral("alle Vereine"));
    EXPECT_EQ(funktion->currentText(), QStringLiteral("alle Funktionen"));
    EXPECT_TRUE(f.messages.messages().isEmpty());

    clickRow(w, "L", lists::AdrColName, "Meier");
    EXPECT_EQ(w.addresses().markedCount(), 1);
    // TSV Dorf has only Bauer, who is Kassier. Adding the function Trainer leaves no address,
    // because both filters must match at once.
    choose(w, "cmbVerein", verein->findText("TSV Dorf"));
    EXPECT_EQ(w.addresses().markedCount(), 0); // read anew
    choose(w, "cmbFunktion", funktion->findText("Trainer"));
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages().at(0).text, QStringLiteral("Keine Daten vorhanden !"));
    EXPECT_EQ(f.messages.messages().at(0).caption, QStringLiteral("Adressen drucken"));
    EXPECT_EQ(f.messages.messages().at(0).icon, Icon::Error);
    // Nothing is listed, so neither the print button nor the grid can be used until a filter
    // brings rows back.
    EXPECT_FALSE(child<QPushButton>(w, "btnDrucken")->isEnabled());
    EXPECT_FALSE(child<QTableView>(w, "L")->isEnabled());

    // Entry 0 is "alle Vereine". The function filter still stands at Trainer, so Meier comes back
    // but Bauer does not.
    choose(w, "cmbVerein", 0);
    EXPECT_EQ(shownColumn(w, "L", lists::AdrColName), QStringList({"Meier"}));
    EXPECT_TRUE(child<QPushButton>(w, "btnDrucken")->isEnabled());
    // The rows were read again and carry no marks, so this click brings the second message, a
    // warning and not an error, and still no print.
    click(w, "btnDrucken");
    ASSERT_EQ(f.messages.messages().size(), 2);
    EXPECT_EQ(f.messages.messages().at(1).text, QStringLiteral("Es sind keine Adressen markiert !"));
    EXPECT_EQ(f.messages.messages().at(1).icon, Icon::Warning);
    EXPECT_EQ(recorder.count(), 0);
    click(w, "btnAllesMark");
    click(w, "btnDrucken");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString();
    const QString text = report::test::pdfText(recorder.last().pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Adressenliste"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Meier, Eva")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1")));
    // Marking all takes the listed rows only; Bauer, hidden by the function filter, must not slip
    // into the print.
    EXPECT_FALSE(text.contains(QStringLiteral("Bauer")));
}

// The options decide what the print shows; unticked, the variables are 0 and
// Temp still holds every field.
TEST(TAdrDruck, OptionsReachTheTemplate)
{
    test::ListFixture f;
    addresses(f);
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    f.messages.onPreview = recorder;
    TAdrDruck w(f.dm);
    // The window is never shown here: the buttons work without it. The first print relies on the
    // three boxes being ticked at the start, which the "= 1" variables below confirm.
    click(w, "btnAllesMark");
    click(w, "btnDrucken");
    for (const char *box : {"chkDVerein", "chkDTelefon", "chkDBemerkung"})
        child<QCheckBox>(w, box)->setChecked(false);
    click(w, "btnDrucken");
    ASSERT_EQ(recorder.count(), 2) << recorder.lastError().toStdString();
    const QString all = report::test::pdfText(recorder.entries().at(0).pdfPath);
    const QString none = report::test::pdfText(recorder.entries().at(1).pdfPath);
    // The record of a print notes the variables handed to the template. Checking them beside the
    // PDF text tells a switch that was not passed on from a template that ignores it.
    for (const char *v : {"AusVerein", "AusTel", "AusBemerk"}) {
        EXPECT_TRUE(recorder.entries().at(0).record.contains(QStringLiteral("Variable %1 = 1").arg(v)));
        EXPECT_TRUE(recorder.entries().at(1).record.contains(QStringLiteral("Variable %1 = 0").arg(v)))
            << recorder.entries().at(1).record.toStdString();
    }
    for (const char *detail : {"TV Abtswind", "Trainer", "0931-1", "0171-4", "m@x.de", "Hinweis"}) {
        EXPECT_TRUE(all.contains(QString::fromUtf8(detail))) << detail;
        EXPECT_FALSE(none.contains(QString::fromUtf8(detail))) << detail;
    }
    // Name and town belong to no option and stay in the print with all three boxes unticked.
    EXPECT_TRUE(none.contains(QStringLiteral("Bauer, Ina")));
    EXPECT_TRUE(none.contains(QStringLiteral("97355 Ort")));
    // Temp now holds the data of the second print. The fields are filled although that print hides
    // them, so hiding is the work of the template and its variables, not of the query.
    EXPECT_EQ(f.rows(f.dm.tempDb(), "SELECT AdrVerein, AdrFunktion, AdrTelPriv, AdrEMail, AdrBemerk FROM Temp"),
              QStringList({"TSV Dorf|Kassier|0931-1|m@x.de|Hinweis", "TV Abtswind|Trainer|0931-1|m@x.de|Hinweis"}));
}

TEST(TAdrDruck, EmptyTableAndHelp)
{
    test::ListFixture f;
    TAdrDruck w(f.dm);
    // The message comes while the window is being built, before any click; the empty table is
    // found on the first read.
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages().at(0).text, QStringLiteral("Keine Daten vorhanden !"));
    EXPECT_FALSE(child<QPushButton>(w, "btnDrucken")->isEnabled());
    click(w, "btnHilfe");
    // Opening the help goes through the messages object, so the double records the request and its
    // target.
    ASSERT_EQ(f.messages.calls().last().kind, test::CallKind::OpenUrl);
    EXPECT_EQ(f.messages.calls().last().text, QStringLiteral("help:135"));
}
