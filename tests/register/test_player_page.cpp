// The player page built alone on a real database file, driven by control names.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "core/TableModel.h"
#include "core/widgets/FadingAlert.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/MaskedDatePicker.h"
#include "register/ui/TabSpieler.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Member order matters: dm is built from home.path(), so home must come first, and it is destroyed
// last, after the database object. A page works on dm and club themselves, so each test declares
// the fixture before its page; locals are destroyed in reverse and the page goes first.
struct PlayerFixture {
    test::TestHome home;
    test::MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};
    ClubIdentity club;

    // Builds the database in the order the steps depend on: file, tables, club list, migrations.
    // The checks are EXPECT because a fatal gtest assertion can't be used in a constructor, so a
    // failed step is reported and the test still goes on.
    PlayerFixture()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::seedClubList(dm.db()).ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
        club.number = QStringLiteral("60002");
        // Neutral start values, so players are not filtered out unless a test asks for it:
        // selActive 0 shows active players, 1 passive ones and 2 both. With selIgnorePermission
        // set, the indoor and outdoor flags don't matter.
        club.selActive = 2;
        club.selGender = 2;
        club.selIgnorePermission = true;
    }
    // name, first name, pass, birth (ISO or empty), active, indoor, outdoor, extra "Field=value" pairs
    void player(const QString &name, const QString &first, const QString &pass, const QString &birth, int active = 1,
                int indoor = 1, int outdoor = 1, const QString &klasse = QString(), int goalkeeper = 0,
                const QString &endYear = QString())
    {
        QSqlQuery q(dm.db());
        q.prepare("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, Aktiv, SpBerHalle, SpBerFeld, "
                  "Altersklasse, Korbhueter, SpBerEndeJahr, SpBerEnde, NeuerPass) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        // The placeholders are positional, so the values must keep the order of the column list.
        // Empty strings become SQL NULL. Two columns are derived: endYear "2026" also gives
        // SpBerEnde "2026-12-31", and NeuerPass is 1 only when a klasse is passed, which lets a
        // test see whether the page resets it.
        for (const QVariant &v :
             {QVariant(name), QVariant(first), QVariant(pass), birth.isEmpty() ? QVariant() : QVariant(birth),
              QVariant(active), QVariant(indoor), QVariant(outdoor), klasse.isEmpty() ? QVariant() : QVariant(klasse),
              QVariant(goalkeeper), endYear.isEmpty() ? QVariant() : QVariant(endYear),
              endYear.isEmpty() ? QVariant() : QVariant(endYear + "-12-31"), QVariant(klasse.isEmpty() ? 0 : 1)})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
    }
    // Reads the first column of the first row straight from the database, past the page. A failed
    // query or an empty result gives an invalid QVariant, which converts to 0 or an empty string.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(dm.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
};

// Looks through the whole widget tree by object name and type, so W must fit the real class of the
// control. The check is EXPECT because ASSERT only works in functions returning void; it names the
// missing control before the caller uses the pointer.
template <class W>
W *child(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// The names the grid shows, top to bottom.
QStringList shownNames(TabSpieler &page)
{
    auto *grid = child<QTableView>(page, "DBSpielerGrid");
    QStringList names;
    // The column number comes from the page's table model but is used on whatever model the grid
    // has, so both must keep the same column order.
    const int col = page.model().fieldIndex("Name");
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        names << grid->model()->index(r, col).data().toString();
    return names;
}

// Sends single key events instead of calling setText(), so that input masks, length limits, the
// disabled state and the page's reactions to editing all apply as for a user. The char overload of
// keyClick() is kept to ASCII; letters such as "ü" or "ş" travel as the text of an event without a
// known key.
void typeText(QLineEdit *e, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(e, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// An outdoor season 2026 on 15 August 2026: born 2000 is "Frauen".
constexpr int kYear = 2026;
// The day is set before the page loads anything for the test, which keeps age classes and pass
// warnings independent of the real calendar. The page uses f for its whole life, so f has to
// outlive the returned pointer.
std::unique_ptr<TabSpieler> makePage(PlayerFixture &f, const QDate &today = QDate(kYear, 8, 15))
{
    auto page = std::make_unique<TabSpieler>(f.dm, f.club, QString::number(kYear));
    page->setToday(today);
    return page;
}

} // namespace

// Controls are looked up by object name, as the other tests do, so renaming one in the page breaks
// them too. The fixed texts are checked before any data is loaded, the grid columns only after
// enterPage().
TEST(TabSpieler, ControlsCarryTheirNamesAndLengths)
{
    PlayerFixture f;
    auto page = makePage(f);
    EXPECT_EQ(page->objectName(), QStringLiteral("TabSpieler1"));
    const struct {
        const char *name;
        int length;
    } edits[] = {{"EditPassnummer", 12}, {"Name", 30},     {"Vorname", 20},  {"Strasse", 30},   {"PLZ", 7},
                 {"Ort", 30},            {"Telefon1", 20}, {"Telefon2", 20}, {"TelMobil", 20}, {"Telefax", 20},
                 {"Bemerkung", 50}};
    for (const auto &e : edits)
        EXPECT_EQ(child<QLineEdit>(*page, e.name)->maxLength(), e.length) << e.name;
    // In a Qt input mask each 9 demands a digit and the dots are fixed, so the cursor skips them.
    // That is why another test can type "01032012" and get 01.03.2012.
    for (const char *name : {"edGebDat", "edSpielBerPflicht"})
        EXPECT_EQ(child<MaskedDatePicker>(*page, name)->lineEdit()->inputMask(), QStringLiteral("99.99.9999;_"));
    auto *years = child<QComboBox>(*page, "cmbSpBerEnde");
    EXPECT_EQ(years->count(), 55);
    EXPECT_EQ(years->currentText(), QString());
    for (const char *b : {"btnNeu", "btnSpeichern", "btnLoeschen", "btnDrucken", "btnSpielerAuswahl", "btnPassAntrag",
                          "btnExport", "btnDatenExportieren", "btnAnonymisieren", "btnAuswahlSpeichern",
                          "btnAuswahlSchliessen"})
        child<QPushButton>(*page, b);
    EXPECT_EQ(child<QPushButton>(*page, "btnNeu")->toolTip(), QStringLiteral("neuer Spieler"));
    EXPECT_EQ(child<QPushButton>(*page, "btnPassAntrag")->toolTip(),
              QStringLiteral("Passantrag für markierte(n) Spieler/-in"));
    // These texts derive from the year 2026 given to the constructor: an indoor round spans two
    // years, 2026/2027, while the outdoor season is one year and its "Plus" button stands for the
    // next, 2027.
    EXPECT_EQ(child<QRadioButton>(*page, "chkAlterHalle")->text(), QStringLiteral("Altersklassen Hallenrunde 2026/2027"));
    EXPECT_EQ(child<QRadioButton>(*page, "chkAlterFeldPlus")->toolTip(), QStringLiteral("2027"));
    EXPECT_TRUE(child<QRadioButton>(*page, "chkAlterFeld")->isChecked());
    auto *classes = child<QComboBox>(*page, "cmbAltersklasse3");
    // The positions count, not just the texts: index 1 reads the same as the description for
    // selAgeClass 1 in the next test, and 8, the last of the nine entries, is used there as
    // "Jugend 7". Inserting an entry would shift stored selections.
    ASSERT_EQ(classes->count(), 9);
    EXPECT_EQ(classes->itemText(1), QStringLiteral("Frauen und Frauen 30"));
    EXPECT_EQ(classes->itemText(2), QStringLiteral("Frauen 30"));

    // The grid: hidden columns, check columns with hints.
    ASSERT_TRUE(page->enterPage().ok());
    auto *grid = child<QTableView>(*page, "DBSpielerGrid");
    const TableModel &m = page->model();
    for (const char *hidden : {"NeuerPass", "Korbhueter", "GebDat", "Strasse"})
        EXPECT_TRUE(grid->isColumnHidden(m.fieldIndex(hidden))) << hidden;
    for (const char *shown : {"LfdNr", "Passnummer", "Name", "Vorname", "Altersklasse", "SpBerHalle", "SpBerFeld"})
        EXPECT_FALSE(grid->isColumnHidden(m.fieldIndex(shown))) << shown;
    auto *model = grid->model();
    EXPECT_EQ(model->headerData(m.fieldIndex("SpBerHalle"), Qt::Horizontal).toString(), QStringLiteral("H"));
    EXPECT_EQ(model->headerData(m.fieldIndex("SpBerFeld"), Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("spielberechtigt für Feld"));
    EXPECT_EQ(model->headerData(m.fieldIndex("SpBerHalle"), Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("spielberechtigt für Halle"));
}

// The selection is put into the club before each page is built, so every case checks that a fresh
// page picks up stored values without a click in the panel.
TEST(TabSpieler, StoredSelectionHidesAndShows)
{
    PlayerFixture f;
    f.player("Ahrens", "Anna", "1", "2000-03-01", 1, 1, 1);
    f.player("Bauer", "Berta", "2", "2000-03-01", 0, 1, 0); // passive "Frauen"
    f.player("Conrad", "Clara", "3", "1980-03-01", 1, 1, 0); // "Frauen 30", indoor only
    f.player("Dietz", "Doris", "4", "2012-03-01", 1, 0, 1);  // "Jugend 15"
    // In the second case indoor without outdoor means indoor only: Ahrens may play both and is
    // left out, while Bauer and Conrad, with indoor 1 and outdoor 0, are shown. In the first,
    // class 1 joins "Frauen" and "Frauen 30", so Ahrens and Conrad match, Bauer drops out as
    // passive and Dietz by age.
    const struct {
        int ageClass, active;
        bool ignore, indoor, outdoor;
        const char *names;
        const char *description;
    } cases[] = {
        {1, 0, true, false, false, "Ahrens,Conrad", "Frauen und Frauen 30, aktiv"},
        {0, 2, false, true, false, "Bauer,Conrad", "alle Spieler/-innen, spielberechtigt für Halle"},
        {0, 1, true, false, false, "Bauer", "alle Spieler/-innen, nicht aktiv"},
        {8, 2, true, false, false, "", "Jugend 7"},
    };
    for (const auto &c : cases) {
        f.club.selAgeClass = c.ageClass;
        f.club.selActive = c.active;
        f.club.selIgnorePermission = c.ignore;
        f.club.selIndoor = c.indoor;
        f.club.selOutdoor = c.outdoor;
        auto page = makePage(f);
        ASSERT_TRUE(page->enterPage().ok());
        EXPECT_EQ(shownNames(*page).join(','), QString::fromLatin1(c.names)) << c.description;
        EXPECT_EQ(child<QLabel>(*page, "lblSpielerAuswahl")->text(), QString::fromUtf8(c.description));
        // SkipEmptyParts is needed for the last case: splitting an empty string otherwise gives
        // one empty part, and the expected count would be 1 instead of 0.
        const int count = QString::fromLatin1(c.names).split(',', Qt::SkipEmptyParts).size();
        EXPECT_EQ(child<QLabel>(*page, "lblAnzahl")->text(),
                  QString::number(count) + QStringLiteral(" Spieler/-innen in der Anzeige"));
    }
    // The fixture inserted Dietz without a class, so this value was calculated and written by the
    // page: 2026 - 2012 = 14 falls into "Jugend 15". It is there although the last selection did
    // not show the player.
    EXPECT_EQ(f.scalar("SELECT Altersklasse FROM Spieler WHERE Name = 'Dietz'").toString(), QStringLiteral("Jugend 15"));
}

// Separates the two stages of the panel: a click on a choice changes the description at once, and
// the save button closes the panel, filters the grid and writes the choice both to the club object
// and to the table Lizenz.
TEST(TabSpieler, SelectionPanelStoresTheChoice)
{
    PlayerFixture f;
    f.player("Ahrens", "Anna", "1", "2000-03-01", 1, 1, 1);
    f.player("Bauer", "Berta", "2", "2000-03-01", 0, 1, 0);
    auto page = makePage(f);
    page->resize(1000, 640);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::mouseClick(child<QPushButton>(*page, "btnSpielerAuswahl"), Qt::LeftButton);
    EXPECT_TRUE(child<QWidget>(*page, "pnlAuswahl")->isVisible());
    child<QRadioButton>(*page, "rbSpielerAktiv")->click();
    EXPECT_EQ(child<QLabel>(*page, "lblSpielerAuswahl")->text(), QStringLiteral("alle Spieler/-innen, aktiv"));
    QTest::mouseClick(child<QPushButton>(*page, "btnAuswahlSpeichern"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>(*page, "pnlAuswahl")->isVisible());
    EXPECT_EQ(shownNames(*page), QStringList{"Ahrens"});
    EXPECT_EQ(f.club.selActive, 0);
    EXPECT_EQ(f.scalar("SELECT AuswahlAktiv FROM Lizenz").toInt(), 0);
    EXPECT_EQ(f.scalar("SELECT AuswahlHalleFeld FROM Lizenz").toInt(), 1);
}

// The pass of Ahrens ends on 2026-12-31. On 2 October that is 90 days away and the row stays
// white; on 3 October it is 89 days and turns yellow with an alert; on the last day itself it is
// red. The two October dates pin the limit from both sides.
TEST(TabSpieler, PassEndingColoursTheRowAndPopsTheAlert)
{
    PlayerFixture f;
    f.player("Ahrens", "Anna", "1", "2000-03-01", 1, 1, 1, QString(), 0, "2026");
    f.player("Korb", "Karla", "2", "2000-03-01", 1, 1, 1, QString(), 1); // goalkeeper, no end
    const struct {
        QDate today;
        QColor colour;
        bool alert;
        bool red;
    } cases[] = {
        {{2026, 10, 2}, Qt::white, false, false},
        {{2026, 10, 3}, QColor(255, 255, 170), true, false},
        {{2026, 12, 31}, QColor(255, 206, 206), true, true},
    };
    auto page = makePage(f);
    page->resize(1000, 640);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto *grid = child<QTableView>(*page, "DBSpielerGrid");
    for (const auto &c : cases) {
        // One page serves all cases, so the new day takes effect through reload(), which colours
        // the rows again and decides anew about the alert.
        page->setToday(c.today);
        ASSERT_TRUE(page->reload().ok());
        const int name = page->model().fieldIndex("Name");
        ASSERT_EQ(grid->model()->index(0, name).data().toString(), QStringLiteral("Ahrens"));
        EXPECT_EQ(grid->model()->index(0, name).data(Qt::BackgroundRole).value<QColor>(), c.colour)
            << c.today.toString().toStdString();
        EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid()); // first column left alone
        EXPECT_EQ(page->alert()->isVisible(), c.alert);
        if (c.alert) {
            // The position is compared in screen coordinates, as the window's own position plus an
            // offset, so the result does not depend on where the desktop places the window.
            EXPECT_EQ(page->alert()->pos(), page->window()->pos() + QPoint(440, 350));
            EXPECT_EQ(page->alert()->height(), 200);
            // The yellow explanation belongs to every alert, even when the only marked row is red;
            // the red one is added only when a row needs it.
            EXPECT_EQ(page->alert()->markup().contains("rote Markierung"), c.red);
            EXPECT_TRUE(page->alert()->markup().contains("gelbe Markierung"));
        }
    }
    // The goalkeeper is written in bold red.
    const QModelIndex karla = grid->model()->index(1, page->model().fieldIndex("Vorname"));
    EXPECT_EQ(karla.data().toString(), QStringLiteral("Karla"));
    EXPECT_TRUE(karla.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(karla.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The alert hides itself after its time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->alert()->isVisible(); }, 10000));
    // The pass application closes a shown alert first.
    ASSERT_TRUE(page->reload().ok());
    // The day is still 31 December from the last case, so this reload brings back the alert that
    // had just timed out. It must be visible here, or the next check would prove nothing about the
    // button.
    EXPECT_TRUE(page->alert()->isVisible());
    QTest::mouseClick(child<QPushButton>(*page, "btnPassAntrag"), Qt::LeftButton);
    EXPECT_FALSE(page->alert()->isVisible());
    EXPECT_TRUE(f.messages.calls().isEmpty());
}

// Without a birth date there is nothing to calculate a class from, so the stored class and
// NeuerPass must survive. Both players start as "Jugend 12" with NeuerPass 1; only Mia, aged 26 in
// 2026, becomes "Frauen" with 0. Olga's pass also ends on the test day, so the warning runs over a
// row without a birth date too.
TEST(TabSpieler, PlayerWithoutBirthDateKeepsItsClass)
{
    PlayerFixture f;
    f.player("Ohne", "Olga", "1", QString(), 1, 1, 1, "Jugend 12", 0, "2026");
    f.player("Mit", "Mia", "2", "2000-03-01", 1, 1, 1, "Jugend 12");
    auto page = makePage(f, QDate(2026, 12, 31));
    ASSERT_TRUE(page->enterPage().ok());
    EXPECT_EQ(f.scalar("SELECT Altersklasse || '/' || NeuerPass FROM Spieler WHERE Name = 'Ohne'").toString(),
              QStringLiteral("Jugend 12/1"));
    EXPECT_EQ(f.scalar("SELECT Altersklasse || '/' || NeuerPass FROM Spieler WHERE Name = 'Mit'").toString(),
              QStringLiteral("Frauen/0"));
}

// The duplicate is found when Return ends the input of the pass number, not on saving. The page
// then drops the new record and moves to the player who already has that number.
TEST(TabSpieler, NewPlayerWithExistingPassNumberIsDiscarded)
{
    PlayerFixture f;
    f.player("Ahrens", "Anna", "100", "2000-03-01");
    f.player("Müller", "Marie", "4711", "2001-03-01");
    auto page = makePage(f);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton);
    EXPECT_TRUE(page->isInserting());
    EXPECT_TRUE(child<QCheckBox>(*page, "Geschlecht")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*page, "rbAktiv")->isChecked());
    auto *pass = child<QLineEdit>(*page, "EditPassnummer");
    // The empty pass number is marked by its background as long as nothing is entered; typing
    // alone clears the mark, before the number is checked for duplicates.
    EXPECT_EQ(pass->palette().color(QPalette::Base), QColor(255, 202, 202));
    typeText(pass, "4711");
    EXPECT_EQ(pass->palette().color(QPalette::Base), QColor(Qt::white));
    QTest::keyClick(pass, Qt::Key_Return);

    // ASSERT guards the index below: with no message recorded, reading element 0 would be out of
    // range.
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages()[0].caption, QStringLiteral("Passnummer vorhanden"));
    EXPECT_EQ(f.messages.messages()[0].icon, Icon::Error);
    EXPECT_EQ(f.messages.messages()[0].text,
              QStringLiteral("Ein Spieler mit der Passnummer 4711 wurde bereits erfasst !\n\nMüller Marie\n"));
    EXPECT_FALSE(page->isInserting());
    EXPECT_EQ(child<QLineEdit>(*page, "Name")->text(), QStringLiteral("Müller"));
    EXPECT_EQ(page->model().value(page->currentRow(), "Passnummer").toString(), QStringLiteral("4711"));
    ASSERT_TRUE(page->leave().ok());
    // Counted after leave(), since leaving is another moment at which a pending record could be
    // written: still the two players from the fixture.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Spieler").toInt(), 2);
}

// With no player shown the edits take no input; "Neu" pressed twice, or
// "Speichern" on a new player nobody filled in, stores no empty player.
TEST(TabSpieler, WithoutAPlayerNothingIsTypedAndNoEmptyPlayerIsStored)
{
    PlayerFixture f;
    auto page = makePage(f);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto *name = child<QLineEdit>(*page, "Name");
    // The list type is spelled out because the pointers have different classes, and a plain braced
    // list could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{name, child<QLineEdit>(*page, "EditPassnummer"),
                                                       child<QCheckBox>(*page, "Korbhueter"),
                                                       child<MaskedDatePicker>(*page, "edGebDat")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    typeText(name, "Zöller");
    EXPECT_TRUE(name->text().isEmpty());
    // Saving with no player shown must do nothing. The two clicks on "btnNeu" that follow leave
    // one open empty record, and saving that one discards it, so the edits are disabled again.
    QTest::mouseClick(child<QPushButton>(*page, "btnSpeichern"), Qt::LeftButton);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(page->isInserting());
    QTest::mouseClick(child<QPushButton>(*page, "btnSpeichern"), Qt::LeftButton);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Spieler").toInt(), 0);
    EXPECT_FALSE(name->isEnabled());

    QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton);
    typeText(child<QLineEdit>(*page, "EditPassnummer"), "815");
    typeText(name, "Zöller");
    QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton); // stores Zöller first
    // The click before stored Zöller and opened another new player, which is still empty; leave()
    // must drop it without a question, so only "815 Zöller" remains.
    ASSERT_TRUE(page->leave().ok());
    EXPECT_EQ(f.scalar("SELECT group_concat(Passnummer || ' ' || Name) FROM Spieler").toString(),
              QStringLiteral("815 Zöller"));
    EXPECT_TRUE(f.messages.calls().isEmpty()) << f.messages.texts().join('\n').toStdString();
}

// The start removes players without pass number or name: such a new player is
// never stored, and what was typed goes only when the user says so.
TEST(TabSpieler, NewPlayerWithoutPassNumberOrNameIsKeptUntilTheUserDropsIt)
{
    struct Case {
        const char *pass, *name;
    };
    // Each case lacks exactly one of the two required fields while Vorname is filled, so the
    // record counts as typed in and may not vanish silently like an empty one. The fixture is
    // built inside the loop to give each case its own database and message list.
    for (const Case &c : {Case{"", "Zöller"}, Case{"815", ""}}) {
        SCOPED_TRACE(std::string(c.pass) + "/" + c.name);
        PlayerFixture f;
        auto page = makePage(f);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        auto *pass = child<QLineEdit>(*page, "EditPassnummer");
        auto *name = child<QLineEdit>(*page, "Name");
        QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton);
        typeText(pass, c.pass);
        typeText(name, QString::fromUtf8(c.name));
        typeText(child<QLineEdit>(*page, "Vorname"), "Lea");
        // The state that must hold after every refused step: still inserting, all three inputs
        // unchanged, nothing in the table. Run after each attempt, it shows which one broke it.
        const auto kept = [&] {
            EXPECT_TRUE(page->isInserting());
            EXPECT_EQ(pass->text(), c.pass);
            EXPECT_EQ(name->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(child<QLineEdit>(*page, "Vorname")->text(), "Lea");
            EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Spieler").toInt(), 0);
        };

        QTest::mouseClick(child<QPushButton>(*page, "btnSpeichern"), Qt::LeftButton);
        ASSERT_EQ(f.messages.calls().size(), 1);
        EXPECT_TRUE(f.messages.texts().join('\n').contains("nicht gespeichert")) << f.messages.texts().join('\n').toStdString();
        kept();
        QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton); // refused again, not cleared
        kept();

        f.messages.answer(No); // "Eingaben verwerfen?" No: the page stays
        EXPECT_FALSE(page->mayLeave());
        kept();
        // The reply has to be set before the call that asks. Yes makes mayLeave() itself end the
        // insertion, so the leave() that follows finds nothing left to store.
        f.messages.answer(Yes);
        EXPECT_TRUE(page->mayLeave());
        EXPECT_FALSE(page->isInserting());
        ASSERT_TRUE(page->leave().ok());
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Spieler").toInt(), 0);
    }
}

// Follows one new player from typing to the stored row, then edits the same player while browsing.
TEST(TabSpieler, NewPlayerIsStoredWithItsAgeClass)
{
    PlayerFixture f;
    auto page = makePage(f);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton);
    typeText(child<QLineEdit>(*page, "EditPassnummer"), "815");
    typeText(child<QLineEdit>(*page, "Name"), "Zöller");
    typeText(child<QLineEdit>(*page, "Vorname"), "Zoe");
    QLineEdit *birth = child<MaskedDatePicker>(*page, "edGebDat")->lineEdit();
    birth->setFocus();
    // The mask keeps its positions even when empty, so the cursor must be at the start for the
    // eight digits to fill day, month and year in order. Return then completes the input.
    birth->home(false);
    typeText(birth, "01032012");
    QTest::keyClick(birth, Qt::Key_Return);
    child<QComboBox>(*page, "cmbSpBerEnde")->setCurrentText("2027");
    QTest::mouseClick(child<QPushButton>(*page, "btnSpeichern"), Qt::LeftButton);
    EXPECT_TRUE(f.messages.calls().isEmpty()) << f.messages.texts().join('\n').toStdString();
    // In SQL, || with a NULL gives NULL, so the match also proves that none of the six columns is
    // empty. The date is stored as ISO text, the class follows from 2026 - 2012 = 14, the chosen
    // year 2027 becomes its last day, and Verein is the club number of the fixture.
    EXPECT_EQ(f.scalar("SELECT Name || ',' || GebDat || ',' || Altersklasse || ',' || SpBerEnde || ',' || Aktiv || ',' "
                       "|| Verein FROM Spieler")
                  .toString(),
              QStringLiteral("Zöller,2012-03-01,Jugend 15,2027-12-31,1,60002"));
    EXPECT_EQ(child<QLabel>(*page, "lblAnzahl")->text(), QStringLiteral("1 Spieler/-innen in der Anzeige"));

    // "passiv" while browsing is stored at once.
    child<QRadioButton>(*page, "rbPassiv")->click();
    EXPECT_EQ(f.scalar("SELECT Aktiv FROM Spieler").toInt(), 0);

    // A wrong date is reported and emptied.
    birth->setFocus();
    // Selecting everything lets the new digits replace the valid date. 31 February fits the mask,
    // so only the date check after Return can reject it.
    birth->selectAll();
    typeText(birth, "31022012");
    QTest::keyClick(birth, Qt::Key_Return);
    EXPECT_TRUE(f.messages.sawText("Das eingegebene Datum ist ungültig!"));
    EXPECT_TRUE(child<MaskedDatePicker>(*page, "edGebDat")->isEmpty());
}

// The character is only marked, never replaced: the tooltip names the substitute for the files,
// while the database keeps "Ayşe" with its own letter.
TEST(TabSpieler, ANameTheAssociationsFilesCannotHoldIsMarkedAndKeptAsTyped)
{
    PlayerFixture f;
    auto page = makePage(f);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::mouseClick(child<QPushButton>(*page, "btnNeu"), Qt::LeftButton);
    typeText(child<QLineEdit>(*page, "EditPassnummer"), "816");
    QLineEdit *name = child<QLineEdit>(*page, "Name");
    // Taken before typing, as the reference for both comparisons: the mark must differ from it and
    // must later return to exactly this colour.
    const QColor plain = name->palette().color(QPalette::Text);
    typeText(name, QStringLiteral("Ayşe"));
    EXPECT_EQ(name->toolTip(), QStringLiteral("„ş“ kann in den Dateien des Verbands nicht stehen; dort steht „s“."));
    const QColor marked = name->palette().color(QPalette::Text);
    EXPECT_NE(marked, plain);
    // 4.5 to 1 is the WCAG minimum contrast for normal text, so the mark has to stay readable on
    // the edit's background.
    EXPECT_GE(ContrastRatio(marked, name->palette().color(QPalette::Base)), 4.5);

    QTest::mouseClick(child<QPushButton>(*page, "btnSpeichern"), Qt::LeftButton);
    EXPECT_EQ(f.scalar("SELECT Name FROM Spieler").toString(), QStringLiteral("Ayşe"));

    name->setFocus();
    // The cursor must stand at the end: the first Backspace removes "e", the second "ş". With that
    // letter gone, tooltip and colour have to be reset.
    name->end(false);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), QStringLiteral("Ay"));
    EXPECT_TRUE(name->toolTip().isEmpty());
    EXPECT_EQ(name->palette().color(QPalette::Text), plain);
}

// The players are inserted in neither name nor birth order, so both expected lists can only come
// from the page's sorting. Showing the page fills the grid here; enterPage() is not called.
TEST(TabSpieler, SearchFindsTheNearestNameAndSortingByBirthDisablesIt)
{
    PlayerFixture f;
    f.player("Mahler", "Max", "1", "2000-03-01");
    f.player("Nagel", "Nina", "2", "1999-03-01");
    f.player("Müller", "Marie", "3", "2001-03-01");
    f.player("Adam", "Ada", "4", "1998-03-01");
    auto page = makePage(f);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_EQ(shownNames(*page), (QStringList{"Adam", "Mahler", "Müller", "Nagel"}));
    auto *search = child<QLineEdit>(*page, "edSpielerSuchen");
    // Set from code while the edit has no focus, so there is old text for the focus change to
    // clear.
    search->setText("alt");
    search->setFocus();
    EXPECT_TRUE(search->text().isEmpty()); // entering empties it
    // The search ignores case: "mü" typed in small letters moves the page to Müller.
    typeText(search, "mü");
    EXPECT_EQ(child<QLineEdit>(*page, "Name")->text(), QStringLiteral("Müller"));
    search->clear();
    typeText(search, "Z");
    EXPECT_EQ(child<QLineEdit>(*page, "Name")->text(), QStringLiteral("Müller")); // nothing at or after Z

    child<QRadioButton>(*page, "rbSortGebDat")->click();
    EXPECT_FALSE(search->isEnabled());
    // Ordered by birth year: 1998, 1999, 2000, 2001. A search for the nearest name needs rows in
    // name order, so the edit is disabled in this sorting.
    EXPECT_EQ(shownNames(*page), (QStringList{"Adam", "Nagel", "Mahler", "Müller"}));
    EXPECT_EQ(child<QLineEdit>(*page, "Name")->text(), QStringLiteral("Müller")); // stays on the player
}

// Kim is born in 2019: with the reference year 2026 that makes 7 and "Jugend 7", with 2027 it
// makes 8 and the next class, "Jugend 9". The click alone recalculates and writes the class to the
// database; nothing is saved by hand.
TEST(TabSpieler, SeasonButtonRecalculatesByTheIndoorRule)
{
    PlayerFixture f;
    f.player("Kind", "Kim", "1", "2019-07-01");
    auto page = makePage(f);
    ASSERT_TRUE(page->enterPage().ok());
    EXPECT_EQ(f.scalar("SELECT Altersklasse FROM Spieler").toString(), QStringLiteral("Jugend 7"));
    // In August 2026 the second indoor button is the season 2027/2028 with the reference year 2027.
    child<QRadioButton>(*page, "chkAlterHallePlus")->click();
    EXPECT_TRUE(page->indoor());
    EXPECT_EQ(page->referenceYear(), 2027);
    EXPECT_EQ(f.scalar("SELECT Altersklasse FROM Spieler").toString(), QStringLiteral("Jugend 9"));
    EXPECT_EQ(child<QComboBox>(*page, "cmbAltersklasse3")->currentIndex(), 0);
}

// The data-protection buttons: export writes the file and says where; anonymising
// asks first, refuses an active player and keeps the pass number.
TEST(TabSpieler, DataExportAndAnonymisingFromThePage)
{
    PlayerFixture f;
    // Inserted as passive; the fixture's selActive of 2 keeps such a player in the grid, where the
    // buttons need it as the current one.
    f.player("Berger", "Bea", "555", "1990-05-01", 0);
    auto page = makePage(f);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_EQ(page->model().rowCount(), 1);

    QTest::mouseClick(child<QPushButton>(*page, "btnDatenExportieren"), Qt::LeftButton);
    ASSERT_FALSE(f.messages.messages().isEmpty());
    EXPECT_EQ(f.messages.messages().last().caption, QStringLiteral("Daten exportieren"));
    // The pass number is part of the file name; the wildcard leaves the rest open. The folder lies
    // under the test's own home, so exactly one match means this click wrote it.
    EXPECT_EQ(QDir(f.home.path() + "Import-Export").entryList({"Spielerdaten-555-*.txt"}, QDir::Files).size(), 1);

    f.messages.answer(No);
    QTest::mouseClick(child<QPushButton>(*page, "btnAnonymisieren"), Qt::LeftButton);
    EXPECT_EQ(f.scalar("SELECT Name FROM Spieler WHERE Passnummer = '555'").toString(), QStringLiteral("Berger"));

    f.messages.answer(Yes);
    QTest::mouseClick(child<QPushButton>(*page, "btnAnonymisieren"), Qt::LeftButton);
    // Finding the row by 555 shows that the pass number was kept. IFNULL is needed because a first
    // name emptied to NULL would turn the whole joined text into NULL.
    EXPECT_EQ(f.scalar("SELECT Name || '/' || IFNULL(Vorname, '') FROM Spieler WHERE Passnummer = '555'").toString(),
              QStringLiteral("Anonym/"));
    // The edit must show the new name as well, not just the database; otherwise the page would
    // still hold the old one.
    EXPECT_EQ(child<QLineEdit>(*page, "Name")->text(), QStringLiteral("Anonym"));
    ASSERT_TRUE(page->leave().ok());
}
