// The team registration window driven offscreen by objectName on a real register.
#include "sheets/ui/TMannschaftsmeldung.h"
#include "SheetFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;
using vm::test::CallKind;

namespace {

// Drives TMannschaftsmeldung offscreen and checks how its two grids follow the sheet, the filters
// and the clicks. GS holds the register's players on offer and GM the players chosen for the
// sheet; a click on a row moves a player into or out of GM, and a mark in GS records it. SetUp
// fills a register of four players, chosen so that age class and permission each exclude someone.
// The tests open the window on a sheet and a starting list, click, then compare whole grid columns
// as text or read the list through players().
class TeamRegistrationWindow : public ::testing::Test {
protected:
    test::RegisterDb db;

    void SetUp() override
    {
        // P1 and P2 are born one day apart, on either side of the age class boundary at 1 July. P2
        // has a 0 where P1 has its last 1, which takes it out of the outdoor list, and its extra
        // last argument comes back as Goalkeeper "1".
        db.player("P1", "Zander", "Zoe", "2005-07-01", 1, 1, 1);    // Jugend 7 indoor 2012
        db.player("P2", "Arm", "Udo", "2005-06-30", 1, 1, 0, 1);     // Jugend 9
        db.player("P3", "Ohne", "Erlaubnis", "2005-03-01", 1, 0, 0); // Jugend 9, no permission
        db.player("P4", "Groß", "Eva", "1990-05-05", 1, 1, 1);      // Frauen
    }

    // Index 5 and the name "Jugend 9" belong together; another index leaves the name blank. So
    // sheet(false, -1) is an outdoor sheet without an age class.
    static TeamSheetInfo sheet(bool indoor = true, int ageIndex = 5)
    {
        TeamSheetInfo s;
        s.indoor = indoor;
        s.season = indoor ? "2012/2013" : "2013";
        s.league = "Kreisliga";
        s.ageClass = ageIndex == 5 ? "Jugend 9" : "";
        s.team = "I";
        s.ageClassIndex = ageIndex;
        return s;
    }
    // ASSERT macros cannot be used in a function that returns a value, so a widget that is not
    // found is reported by its name and null is returned.
    template <class W>
    static W *child(QWidget &w, const char *name)
    {
        W *c = w.findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Reads from the model, not the view, so hidden columns such as GS column 6 can be compared
    // too.
    static QStringList column(QWidget &w, const char *grid, int col)
    {
        QStringList out;
        auto *m = child<QTableView>(w, grid)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, col).data().toString();
        return out;
    }
    // The click goes to the viewport, which is where an item view receives its mouse events. It
    // aims at the middle of column 2, so that column has to be visible and the window shown
    // before.
    static void clickRow(QWidget &w, const char *grid, int row)
    {
        auto *g = child<QTableView>(w, grid);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 2)).center());
    }
};

} // namespace

TEST_F(TeamRegistrationWindow, OpensOnTheSheetsAgeClassAndSeasonKind)
{
    TMannschaftsmeldung w(db.dm, sheet(), SheetPlayers());
    w.show();
    EXPECT_TRUE(child<QRadioButton>(w, "chkHalle")->isChecked());
    auto *cmb = child<QComboBox>(w, "cmbAltersklasse");
    EXPECT_EQ(cmb->count(), 8);
    EXPECT_EQ(cmb->itemText(0), "alle Spieler/-innen");
    EXPECT_EQ(cmb->currentText(), "Jugend 9");
    EXPECT_TRUE(child<QLabel>(w, "lblMeldebogen")->text().contains("Spielzeit <B>2012/2013</B>"));
    // Jugend 9 admits Jugend 9 and 7, with indoor permission.
    EXPECT_EQ(column(w, "GS", 2), QStringList({"Arm", "Zander"}));
    EXPECT_EQ(column(w, "GS", 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(w, "GS", 5), QStringList({"Jugend 9", "Jugend 7"}));
    EXPECT_TRUE(child<QTableView>(w, "GS")->isColumnHidden(6));
    EXPECT_FALSE(child<QTableView>(w, "GM")->isColumnHidden(3));
    EXPECT_TRUE(child<QTableView>(w, "GM")->isColumnHidden(4));
    // An empty choice is shown as one blank row, not as a grid without rows.
    EXPECT_EQ(column(w, "GM", 2), QStringList({""}));

    // "alle anzeigen" offers the player without permission and locks the radios.
    QTest::mouseClick(child<QCheckBox>(w, "chkAlle"), Qt::LeftButton);
    EXPECT_FALSE(child<QRadioButton>(w, "chkHalle")->isEnabled());
    EXPECT_FALSE(child<QRadioButton>(w, "chkFeld")->isEnabled());
    EXPECT_EQ(column(w, "GS", 2), QStringList({"Arm", "Ohne", "Zander"}));
    QTest::mouseClick(child<QCheckBox>(w, "chkAlle"), Qt::LeftButton);
    // The radios must be enabled again before the next click, because a disabled button ignores
    // the mouse.
    EXPECT_TRUE(child<QRadioButton>(w, "chkFeld")->isEnabled());
    QTest::mouseClick(child<QRadioButton>(w, "chkFeld"), Qt::LeftButton);
    EXPECT_EQ(column(w, "GS", 2), QStringList({"Zander"}));
    cmb->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends when the user picks an entry, so the
    // test emits it itself.
    emit cmb->activated(0);
    // The outdoor filter still holds with all age classes admitted: Groß joins Zander, while Arm
    // and Ohne stay out.
    EXPECT_EQ(column(w, "GS", 2), QStringList({"Groß", "Zander"}));

    TMannschaftsmeldung outdoor(db.dm, sheet(false, -1), SheetPlayers());
    EXPECT_TRUE(child<QRadioButton>(outdoor, "chkFeld")->isChecked());
    EXPECT_EQ(child<QComboBox>(outdoor, "cmbAltersklasse")->currentIndex(), 0);
}

TEST_F(TeamRegistrationWindow, ChoosingAndRemovingByClickAndTheListComesBack)
{
    // The sheet holds a player who has left the register since.
    PlayerRow gone;
    gone[PlayerRow::PassNumber] = "P9";
    gone[PlayerRow::Surname] = "Weg";
    gone[PlayerRow::FirstName] = "Ina";
    SheetPlayers initial;
    initial.append(gone);
    PlayerRow zander;
    zander[PlayerRow::PassNumber] = "P1";
    zander[PlayerRow::Surname] = "Zander";
    zander[PlayerRow::FirstName] = "Zoe";
    initial.append(zander);

    SheetPlayers result;
    {
        TMannschaftsmeldung w(db.dm, sheet(), initial);
        w.show();
        EXPECT_EQ(column(w, "GM", 2), QStringList({"Weg", "Zander"}));
        // The GS rows are Arm and Zander, so the marks read 0 and 1. Weg is not in the register
        // and has no row here.
        EXPECT_EQ(column(w, "GS", 6), QStringList({"0", "1"}));
        EXPECT_TRUE(child<QTableView>(w, "GS")->model()->index(1, 1).data(Qt::BackgroundRole).isValid());

        clickRow(w, "GS", 1); // already chosen: nothing
        clickRow(w, "GS", 0);
        // Arm takes its alphabetical place ahead of the two players already there, and the numbers
        // in column 0 run from 1 again.
        EXPECT_EQ(column(w, "GM", 2), QStringList({"Arm", "Weg", "Zander"}));
        EXPECT_EQ(column(w, "GM", 0), QStringList({"1", "2", "3"}));
        EXPECT_EQ(w.players().row(0)[PlayerRow::Goalkeeper], "1");
        // The register's 2005-06-30 arrives in the sheet's day.month.year form.
        EXPECT_EQ(w.players().row(0)[PlayerRow::BirthDate], "30.06.2005");

        // Row 2 of GM is Zander. Removing her clears her mark in GS, while Arm keeps the one set
        // by the click before.
        clickRow(w, "GM", 2);
        EXPECT_EQ(column(w, "GS", 6), QStringList({"1", "0"}));
        EXPECT_EQ(column(w, "GM", 2), QStringList({"Arm", "Weg"}));

        QTest::mouseClick(child<QPushButton>(w, "btnSpeichern"), Qt::LeftButton);
        ASSERT_EQ(db.messages.messages().size(), 1);
        EXPECT_EQ(db.messages.messages()[0].caption, "Mannschaftsmeldung speichern");
        EXPECT_EQ(db.messages.messages()[0].text,
                  "Die Mannschaftsmeldung wurde dem Mannschafts-Meldebogen hinzugefügt !");
        QTest::mouseClick(child<QPushButton>(w, "btnHilfe"), Qt::LeftButton);
        EXPECT_EQ(db.messages.calls().last().kind, CallKind::OpenUrl);
        EXPECT_EQ(db.messages.calls().last().text, "help:10");

        w.reject(); // closing by the window's X: the list still counts
        result = w.players();
    }
    // Checked after the window is destroyed: Arm and Weg remain, and Weg has number 2 although the
    // register does not know her.
    ASSERT_EQ(result.count(), 2);
    EXPECT_EQ(result.row(1)[PlayerRow::Surname], "Weg");
    EXPECT_EQ(result.row(1)[PlayerRow::Number], "2");
}

TEST_F(TeamRegistrationWindow, RemovingTheOnlyPlayerLeavesOneEmptyRow)
{
    TMannschaftsmeldung w(db.dm, sheet(), SheetPlayers());
    w.show();
    clickRow(w, "GS", 0);
    // The first player takes the place of the blank row, so the count is 1 and not 2.
    EXPECT_EQ(w.players().count(), 1);
    clickRow(w, "GM", 0);
    EXPECT_EQ(column(w, "GM", 2), QStringList({""}));
    EXPECT_FALSE(w.players().hasPlayers());
    // The list equals a newly constructed one again, so a sheet emptied by hand does not differ
    // from one that was never filled.
    EXPECT_EQ(w.players(), SheetPlayers());
    clickRow(w, "GM", 0); // the empty row: nothing
    EXPECT_EQ(column(w, "GS", 6), QStringList({"0", "0"}));
    QTest::mouseClick(child<QPushButton>(w, "btnEnde"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}
