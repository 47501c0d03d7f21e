// The match report window driven offscreen by objectName on a real register
// with a stored plan.
#include "sheets/ui/TMeldebogenAusg.h"
#include "platform/report/PreviewRecorder.h"
#include "sheets/TeamRegistration.h"
#include "SheetFixtures.h"
#include "core/Global.h"
#include "core/widgets/GlobalUi.h"
#include "support/ShownColours.h"

#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;
using vm::test::CallKind;

namespace {

// Drives the report window with simulated clicks on a register that holds four players and one
// planned match, and reads the outcome from the grid models, labels and recorded prints. Clicks on
// candidates fill the line-up grid, choosing a match changes ages, season and filter, and the
// print buttons lead to the recorder hooked up in SetUp(). That seeding runs before open(), and so
// must any sheet file or other club number a test needs. exec() binds the values in order and
// reports the database error of a failing statement.
void exec(QSqlDatabase db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// The four players are picked around the match of 01.06.2012: "Zehn" and "Elf" lie one day apart
// on either side of the minimum age of 11, "Abel" belongs to the class of the match, and "Groß" is
// filtered out by it. Windows are local to the tests, so they are gone before these members are.
class MatchReportWindow : public ::testing::Test {
protected:
    test::RegisterDb db;
    ClubIdentity club;
    QStringList ageClassNames;
    QTemporaryDir out;
    report::PreviewRecorder rec{out.path()};

    void SetUp() override
    {
        // Installed before any window exists, so every print of a test is caught.
        db.messages.onPreview = rec;
        db.player("P1", "Zehn", "Zoe", "2001-06-02");    // 10 on the match day
        db.player("P2", "Elf", "Ella", "2001-06-01");     // 11
        db.player("P3", "Groß", "Eva", "1990-05-05");     // Frauen
        db.player("P4", "Abel", "Ina", "1998-02-02");     // Jugend 15
        ageClassNames = loadAgeClassNames(db.dm.db()).value();
        club.number = "60002";
        club.name = "TSV Nord";
        // A Jugend 15 group (Altersstufe 4) of the outdoor season 2012 with one match on 01.06.2012.
        QSqlDatabase d = db.dm.db();
        exec(d, "INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
                "VALUES (1, 'Kreisliga Süd', '2012', 0, 4, 'K1', 'MK1')");
        // The numbers 1 and 2 given here are the ones the Spielplan row uses as Verein1 and
        // Verein2; PlanID 1 ties all four tables together.
        exec(d, "INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 1, 'TSV Nord'), (1, 2, 'SV Ost')");
        exec(d, "INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 1, 'Halle Nord')");
        // The two Stamm columns carry the club numbers of home and guest. The test of the preset
        // team compares the own club with exactly these, 60002 and 60003.
        exec(d, "INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
                "DatumAngesetzt, Zeit) VALUES (1, 1, 1, 2, '60002', '60003', 7, '2012-06-01', '14:00')");
    }

    // The date passed in fixes today at 01.10.2012. Both the preselected season "Halle  2012/2013"
    // and the age 11 of "Zehn" depend on it.
    std::unique_ptr<TMeldebogenAusg> open()
    {
        auto w = std::make_unique<TMeldebogenAusg>(db.dm, club, ageClassNames, nullptr, QDate(2012, 10, 1));
        w->show();
        return w;
    }
    template <class W>
    static W *child(QWidget &w, const char *name)
    {
        W *c = w.findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Reads the model, not the view, so hidden columns and rows outside the visible area are
    // covered too.
    static QStringList column(QWidget &w, const char *grid, int col)
    {
        QStringList out;
        auto *m = child<QTableView>(w, grid)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, col).data().toString();
        return out;
    }
    // Gives -1 when the name is not listed. Rows shift with filter and source, so a row has to be
    // looked up again after either has changed.
    static int rowOf(QWidget &w, const char *grid, const QString &surname, int col = 0)
    {
        return int(column(w, grid, col).indexOf(surname));
    }
    // An item view receives its mouse events through the viewport, and visualRect() is in the
    // viewport's coordinates, so the click goes there.
    static void clickCell(QWidget &w, const char *grid, int row, int col)
    {
        auto *g = child<QTableView>(w, grid);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
    }
    // The result is an invalid QVariant where the model sets nothing for the role; the tests use
    // this to tell that a cell is not coloured.
    static QVariant role(QWidget &w, const char *grid, int row, int col, int role)
    {
        auto *m = child<QTableView>(w, grid)->model();
        return m->index(row, col).data(role);
    }
    static void click(QWidget &w, const char *button) { QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton); }
    // Selects by text and then emits activated() itself, because setCurrentIndex() in code does
    // not emit it.
    static void activate(QWidget &w, const char *combo, const QString &text)
    {
        auto *c = child<QComboBox>(w, combo);
        const int i = c->findText(text);
        // findText() gives -1 for an unknown text, and setting that index would clear the
        // selection.
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // Opens the panel and confirms it unchanged. That is enough because the only planned match is
    // already preselected, which the expectations in between make sure of.
    void chooseMatch(QWidget &w)
    {
        click(w, "btnSpielAuswaehlen");
        EXPECT_TRUE(child<QWidget>(w, "pnlSpiel")->isVisible());
        EXPECT_EQ(child<QComboBox>(w, "cmbSpielSpielzeit")->currentText(), "Feld  2012");
        EXPECT_EQ(child<QComboBox>(w, "cmbSpielSpiel")->count(), 1);
        click(w, "btnSpielOK");
    }
};

} // namespace

TEST_F(MatchReportWindow, OpensWithItsDefaultsAndTheReportTargetEnablesItsButtons)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Spielberichtsbogen (ausgefüllt) drucken");
    auto *seasons = child<QComboBox>(*w, "cmbSpielzeit");
    // Two seasons for each of five years around the fixed date.
    EXPECT_EQ(seasons->count(), 10);
    EXPECT_EQ(seasons->currentText(), "Halle  2012/2013");   // October
    EXPECT_EQ(child<QComboBox>(*w, "cmbAltersklasse")->itemText(0), "alle Spieler/-innen");
    // The entry for all players and seven age classes.
    EXPECT_EQ(child<QComboBox>(*w, "cmbAltersklasse")->count(), 8);
    auto *source = child<QComboBox>(*w, "cmbSpielerAus");
    EXPECT_EQ(source->currentText(), "Stammdaten");
    EXPECT_FALSE(source->isEnabled());   // no saved sheet
    EXPECT_EQ(child<QComboBox>(*w, "cmbAnzahl")->currentText(), "1");
    EXPECT_TRUE(child<QRadioButton>(*w, "chkMannschaftA")->isChecked());
    EXPECT_EQ(column(*w, "GA", 0), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    // The hidden columns remain in the model, so their data can still be read there.
    EXPECT_TRUE(child<QTableView>(*w, "GSpieler")->isColumnHidden(CandidateListModel::PlacedColumn));
    EXPECT_TRUE(child<QTableView>(*w, "GA")->isColumnHidden(LineUpModel::AgeClassColumn));
    EXPECT_EQ(column(*w, "GSpieler", 0), QStringList({"Abel", "Elf", "Groß", "Zehn"}));
    auto *grid = child<QTableView>(*w, "GSpieler");
    EXPECT_EQ(grid->model()->headerData(CandidateListModel::AgeColumn, Qt::Horizontal).toString(), "Alter heute");
    // Without a chosen match the ages are those of today: born on 02.06.2001, "Zehn" is 11 in
    // October 2012.
    EXPECT_EQ(column(*w, "GSpieler", CandidateListModel::AgeColumn)[rowOf(*w, "GSpieler", "Zehn")], "11");
    EXPECT_TRUE(child<QLabel>(*w, "lblRegel")->text().contains("Mindestalter (11, 14 bzw. 16 Jahre)"));
    EXPECT_TRUE(child<QLabel>(*w, "lblStaffel")->text().isEmpty());

    auto *target = child<QComboBox>(*w, "cmbBogenFuer");
    EXPECT_EQ(target->currentText(), "ausrichtenden Verein");
    EXPECT_TRUE(child<QPushButton>(*w, "btnDrucken")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "btnDruckenDaten")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "btnDruckenGast")->isEnabled());
    // The buttons follow the index change itself, so no activated() is needed here, unlike for the
    // source of the players.
    target->setCurrentIndex(1);
    EXPECT_FALSE(child<QPushButton>(*w, "btnDrucken")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "btnDruckenDaten")->isEnabled());
    // The guest form does not distinguish team A from team B, so that choice is off; the number
    // box stays on because the guest print uses it too.
    EXPECT_FALSE(child<QRadioButton>(*w, "chkMannschaftB")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "btnDruckenGast")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(*w, "cmbAnzahl")->isEnabled());

    // F1 opens the window's help topic.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    // The key goes to a grid inside the window, which shows that the help key also works while a
    // child has the focus.
    QTest::keyClick(child<QTableView>(*w, "GSpieler"), Qt::Key_F1);
    // Stops the test before last() is called on an empty list.
    ASSERT_FALSE(db.messages.calls().isEmpty());
    EXPECT_EQ(db.messages.calls().last().kind, CallKind::OpenUrl);
    EXPECT_EQ(db.messages.calls().last().text, "help:165");
}

TEST_F(MatchReportWindow, ChosenMatchMarksUnderAgePlayersWhoCannotBePlaced)
{
    auto w = open();
    chooseMatch(*w);
    EXPECT_FALSE(child<QWidget>(*w, "pnlSpiel")->isVisible());
    EXPECT_EQ(child<QLabel>(*w, "lblStaffel")->text(), "Kreisliga Süd");
    EXPECT_EQ(child<QLabel>(*w, "lblSpieldatum")->text(), "01.06.2012");
    EXPECT_EQ(child<QLabel>(*w, "lblSpielAltersklasse")->text(), "Jugend 15");
    // The season changes from the preselected "Halle  2012/2013" to that of the match, and the age
    // class filter from all players to "Jugend 15".
    EXPECT_EQ(child<QComboBox>(*w, "cmbSpielzeit")->currentText(), "Feld  2012");
    EXPECT_EQ(child<QComboBox>(*w, "cmbAltersklasse")->currentText(), "Jugend 15");
    // The pick holds zero-based positions; with one season, one group and one match all three are
    // 0.
    EXPECT_EQ(w->matchPick().season, 0);
    EXPECT_EQ(w->matchPick().group, 0);
    EXPECT_EQ(w->matchPick().match, 0);
    auto *grid = child<QTableView>(*w, "GSpieler");
    EXPECT_EQ(grid->model()->headerData(CandidateListModel::AgeColumn, Qt::Horizontal).toString(),
              "Alter am 01.06.2012");
    // Jugend 15 admits Jugend 15 and 12; Groß (Frauen) is filtered out.
    EXPECT_EQ(column(*w, "GSpieler", 0), QStringList({"Abel", "Elf", "Zehn"}));
    // Looked up only now, since the filter of the match has removed "Groß" and moved the rows
    // below her.
    const int zehn = rowOf(*w, "GSpieler", "Zehn");
    const int elf = rowOf(*w, "GSpieler", "Elf");
    EXPECT_EQ(column(*w, "GSpieler", CandidateListModel::AgeColumn)[zehn], "10");
    // Red marks a player below the minimum age on the match day. "Elf" turns 11 on that day and so
    // keeps the default colour.
    EXPECT_EQ(role(*w, "GSpieler", zehn, 0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(role(*w, "GSpieler", elf, 0, Qt::ForegroundRole).isValid());

    // The red one: an error box, nothing placed.
    clickCell(*w, "GSpieler", zehn, 0);
    // Exactly one box is expected, and it must exist before last() is read.
    ASSERT_EQ(db.messages.messages().size(), 1);
    const test::Call c = db.messages.messages().last();
    EXPECT_EQ(c.icon, Icon::Error);
    EXPECT_EQ(c.caption, "Mindestalter nicht erreicht");
    EXPECT_EQ(c.text, "Die gewählte Spielerin hat am Spieltag das Mindestalter für die Altersklasse \"Jugend 15\" "
                      "(11 Jahre) noch nicht erreicht !\n");
    // Joining the whole column shows that no row, not just the first, received a name.
    EXPECT_EQ(column(*w, "GA", 2).join(""), "");

    clickCell(*w, "GSpieler", elf, 0);
    EXPECT_EQ(column(*w, "GA", 2)[0], "Elf");
    // Three different tints are told apart: the placed candidate in her list, the jersey cell of a
    // line-up row, and below it the warning on the name.
    EXPECT_EQ(role(*w, "GSpieler", elf, 0, Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xAA));
    EXPECT_EQ(role(*w, "GA", 0, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xCC));
    // Elf is Jugend 12 in 2012: another class than the filter's, light red.
    EXPECT_EQ(role(*w, "GA", 0, 2, Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xCE, 0xCE));
    // Born in 1998, "Abel" belongs to "Jugend 15" in 2012, the class of the filter, so her name
    // gets no tint.
    clickCell(*w, "GSpieler", rowOf(*w, "GSpieler", "Abel"), 0);
    EXPECT_FALSE(role(*w, "GA", 1, 2, Qt::BackgroundRole).isValid());

    // "abbrechen" forgets the match: ages today, nobody red.
    click(*w, "btnSpielAuswaehlen");
    // The cancel button sits in the panel, so the panel has to be opened again first.
    click(*w, "btnSpielAbbrechen");
    EXPECT_TRUE(child<QLabel>(*w, "lblStaffel")->text().isEmpty());
    EXPECT_EQ(grid->model()->headerData(CandidateListModel::AgeColumn, Qt::Horizontal).toString(), "Alter heute");
    EXPECT_FALSE(role(*w, "GSpieler", rowOf(*w, "GSpieler", "Zehn"), 0, Qt::ForegroundRole).isValid());
}

TEST_F(MatchReportWindow, ChosenMatchPresetsTheOwnClubsTeam)
{
    // Home 60002, guest 60003; another club keeps what the user had chosen.
    const struct { const char *club; bool before; const char *checked; } cases[] = {
        {"60002", true, "chkMannschaftA"}, {"60003", false, "chkMannschaftB"}, {"69999", true, "chkMannschaftB"},
    };
    for (const auto &c : cases) {
        // Set before open(), because the window receives the club in its constructor.
        club.number = c.club;
        auto w = open();
        // A new window starts with team A. Choosing B first shows for 60002 that the match
        // switches back to A, and for 69999 that B is left alone; 60003 starts from A so that the
        // change to B is visible.
        if (c.before)
            child<QRadioButton>(*w, "chkMannschaftB")->setChecked(true);
        chooseMatch(*w);
        EXPECT_TRUE(child<QRadioButton>(*w, c.checked)->isChecked()) << c.club;
    }
}

TEST_F(MatchReportWindow, LineUpRowsAreRemovedDraggedNumberedAndPrinted)
{
    auto w = open();
    // Players take the rows in the order of the clicks. The row is looked up by name each time,
    // not assumed.
    for (const char *name : {"Abel", "Elf", "Groß"})
        clickCell(*w, "GSpieler", rowOf(*w, "GSpieler", name), 0);
    EXPECT_EQ(column(*w, "GA", 2).mid(0, 4), QStringList({"Abel", "Elf", "Groß", ""}));
    click(*w, "btnTrikotNr");
    // Only three rows hold players, yet the last one is numbered too: the button numbers every
    // row.
    EXPECT_EQ(column(*w, "GA", 1)[10], "11");

    // The jersey cell edits, digits only.
    clickCell(*w, "GA", 0, 1);
    // The editor is found by its object name and exists because the click before it put the jersey
    // cell into editing.
    auto *edit = w->findChild<QLineEdit *>("edTrikotNr");
    ASSERT_TRUE(edit);
    // With the old "1" selected, typing replaces it. The letter is refused, so "1a2" leaves "12".
    edit->selectAll();
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->text(), "12");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits queued
    EXPECT_EQ(column(*w, "GA", 1)[0], "12");

    // Dragging row 1 by its position onto row 3.
    auto *ga = child<QTableView>(*w, "GA");
    // The drag starts in the position column; a click on a name would remove the player instead.
    // Both points are taken before the press, while the rows are still in their old places.
    const QPoint from = ga->visualRect(ga->model()->index(0, 0)).center();
    const QPoint to = ga->visualRect(ga->model()->index(2, 0)).center();
    QTest::mousePress(ga->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(ga->viewport(), to);
    QTest::mouseRelease(ga->viewport(), Qt::LeftButton, {}, to);
    // Before the drag the rows were Abel/12, Elf/2 and Groß/3. Abel lands in the third row with
    // her 12, the other two move up with theirs, and the position column keeps counting 1, 2, 3.
    EXPECT_EQ(column(*w, "GA", 2).mid(0, 3), QStringList({"Elf", "Groß", "Abel"}));
    EXPECT_EQ(column(*w, "GA", 1).mid(0, 3), QStringList({"2", "3", "12"}));
    EXPECT_EQ(column(*w, "GA", 0).mid(0, 3), QStringList({"1", "2", "3"}));

    // A name click removes the player, the jersey stays, the candidate is free again.
    clickCell(*w, "GA", 1, 3);
    EXPECT_EQ(column(*w, "GA", 2)[1], "");
    EXPECT_EQ(column(*w, "GA", 1)[1], "3");
    EXPECT_FALSE(role(*w, "GSpieler", rowOf(*w, "GSpieler", "Groß"), 0, Qt::BackgroundRole).isValid());

    // Team B, two copies; then the guest print with three.
    QTest::mouseClick(child<QRadioButton>(*w, "chkMannschaftB"), Qt::LeftButton);
    // The box starts at "1", so index 1 means two copies, and index 2 further down means three.
    child<QComboBox>(*w, "cmbAnzahl")->setCurrentIndex(1);
    click(*w, "btnDrucken");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().copies, 2);
    // Team B starts at field 21: "Elf" in row 0 is MemN21, and Abel's jersey in row 2 is MemT23.
    EXPECT_TRUE(rec.last().record.contains("MemN21: Elf Ella")) << rec.last().record.toStdString();
    EXPECT_TRUE(rec.last().record.contains("MemT23: 12"));
    child<QComboBox>(*w, "cmbBogenFuer")->setCurrentIndex(1);
    child<QComboBox>(*w, "cmbAnzahl")->setCurrentIndex(2);
    click(*w, "btnDruckenGast");
    ASSERT_EQ(rec.count(), 2);
    // The three is not a copy count for the guest print: it is handed to the form as Anzahl, and
    // one copy is printed.
    EXPECT_EQ(rec.last().copies, 1);
    // The third block starts at 41, so Abel in row 2 is MemN43.
    EXPECT_TRUE(rec.last().record.contains("MemN43: Abel Ina"));
    EXPECT_TRUE(rec.last().record.contains("Variable Anzahl = '3'"));

    // Clears names and jerseys alike, whereas a click on a name leaves the jersey in its row.
    click(*w, "btnEintraegeLoeschen");
    EXPECT_EQ(column(*w, "GA", 2).join(""), "");
    EXPECT_EQ(column(*w, "GA", 1).join(""), "");
}

TEST_F(MatchReportWindow, PlayersFromASavedSheetAndBackOnActivation)
{
    const QString folder = db.dm.folders().importExport;
    // The folder has to exist before the sheet file can be written into it.
    QDir().mkpath(folder);
    Sheet s = test::smallSheet("2013", "TSV Nord");
    PlayerRow p;
    p[PlayerRow::Number] = "1";
    // The same pass number as the register player "Elf", so the two can be recognised as one
    // person. "S9" further down does not occur in the register.
    p[PlayerRow::PassNumber] = "P2";
    p[PlayerRow::Surname] = "Elf";
    p[PlayerRow::FirstName] = "Ella";
    p[PlayerRow::BirthDate] = "01.06.2001";
    s.players.append(p);
    p[PlayerRow::PassNumber] = "S9";
    p[PlayerRow::Surname] = "Gast";
    p[PlayerRow::FirstName] = "Gabi";
    p[PlayerRow::BirthDate] = "02.02.1995";
    s.players.append(p);
    // Written before the window opens, so that it finds a saved sheet and enables the choice of
    // source.
    ASSERT_TRUE(test::writeSheetFile(folder + "Nord.VXB", s));

    auto w = open();
    clickCell(*w, "GSpieler", rowOf(*w, "GSpieler", "Elf"), 0);
    // Moves the filter off its first entry, so that the reset to 0 after loading the sheet can be
    // noticed.
    child<QComboBox>(*w, "cmbAltersklasse")->setCurrentIndex(3);
    auto *source = child<QComboBox>(*w, "cmbSpielerAus");
    EXPECT_TRUE(source->isEnabled());
    activate(*w, "cmbSpielerAus", "Mannschaftsmeldebogen");
    EXPECT_TRUE(child<QWidget>(*w, "pnlMeldebogen")->isVisible());
    EXPECT_EQ(child<QLabel>(*w, "lblSpielerAus")->text(), "Spieler/-innen aus Mannschaftsmeldebogen");
    // The candidates are emptied as soon as the source changes and return only once a sheet is
    // chosen.
    EXPECT_EQ(child<QTableView>(*w, "GSpieler")->model()->rowCount(), 0);
    EXPECT_EQ(column(*w, "G2", 3), QStringList({"TSV Nord"}));

    clickCell(*w, "G2", 0, 1);
    click(*w, "btnSpielerAnzeigen");
    EXPECT_FALSE(child<QWidget>(*w, "pnlMeldebogen")->isVisible());
    EXPECT_EQ(column(*w, "GSpieler", 0), QStringList({"Elf", "Gast"}));
    EXPECT_EQ(child<QComboBox>(*w, "cmbAltersklasse")->currentIndex(), 0);
    // The season follows the loaded sheet, whose season is "2013".
    EXPECT_EQ(child<QComboBox>(*w, "cmbSpielzeit")->currentText(), "Feld  2013");
    // Elf is in the line-up already (same pass number).
    EXPECT_TRUE(role(*w, "GSpieler", 0, 0, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(role(*w, "GSpieler", 1, 0, Qt::BackgroundRole).isValid());
    // The next free row is 1, as "Elf" from the register still holds row 0.
    clickCell(*w, "GSpieler", 1, 0);
    EXPECT_EQ(column(*w, "GA", 2)[1], "Gast");

    // Back from the match data dialog: register players again, line-up kept.
    bool hiddenMeanwhile = false;
    QString dialogTitle;
    // Queued before the dialog opens and run by the dialog's own event loop. Without the reject()
    // the modal dialog would stay open and openMatchData() would not return.
    QTimer::singleShot(0, [&] {
        hiddenMeanwhile = !w->isVisible();
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogTitle = d->windowTitle();
            d->reject();
        }
    });
    w->openMatchData();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_EQ(dialogTitle, "Daten für Spielberichtsbogen");
    EXPECT_TRUE(w->isVisible());
    // Coming back switches the source to the register again and reloads its four players.
    EXPECT_EQ(source->currentText(), "Stammdaten");
    EXPECT_EQ(column(*w, "GSpieler", 0), QStringList({"Abel", "Elf", "Groß", "Zehn"}));
    EXPECT_EQ(w->lineUp()[0].surname, "Elf");
    // "Gast" is not in the register, yet she keeps her row: the line-up does not depend on the
    // list the players came from.
    EXPECT_EQ(w->lineUp()[1].surname, "Gast");
    EXPECT_TRUE(role(*w, "GSpieler", rowOf(*w, "GSpieler", "Elf"), 0, Qt::BackgroundRole).isValid());
}

// The rule stands on its own light yellow, the heading of the candidates in
// blue: both read in every skin.
TEST_F(MatchReportWindow, RuleAndHeadingReadInEverySkin)
{
    for (int i = 0; i < skinNames().size(); ++i) {
        const std::string skin = skinNames().at(i).toStdString();
        ASSERT_TRUE(ApplySkin(i, nullptr).ok()) << skin;
        // Opened anew for each skin, after it has been applied, so the window is built with its
        // colours.
        auto w = open();
        auto *rule = w->findChild<QLabel *>("lblRegel");
        ASSERT_TRUE(rule);
        // The rule's text (inside its frame and margin) in its commonest colour:
        // the full colour of the strokes, not the one red word.
        const int m = rule->margin();
        const QImage img = rule->grab(rule->contentsRect().adjusted(m, m, -m, -m)).toImage();
        // The background is sampled one pixel inside the contents, in the margin where no text is
        // drawn.
        const QColor yellow = rule->grab().toImage().pixelColor(rule->contentsRect().topLeft() + QPoint(1, 1));
        // Counts how often each colour other than the background occurs. Smoothed edges spread
        // over many blends, so the full stroke colour is the commonest.
        QHash<QRgb, int> count;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != yellow)
                    ++count[img.pixel(x, y)];
        // The background was left out of the count, so it starts at 0 and the first colour found
        // replaces it. If no text was drawn, ink stays yellow and the contrast check fails.
        QRgb ink = yellow.rgb();
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (it.value() > count.value(ink))
                ink = it.key();
        EXPECT_EQ(yellow, QColor("#fff8e0")) << skin;
        EXPECT_GE(ContrastRatio(QColor(ink), yellow), 4.5) << skin << ": " << QColor(ink).name().toStdString();

        auto *heading = w->findChild<QLabel *>("lblSpielerAus");
        ASSERT_TRUE(heading);
        heading->setText(test::kBlock + QStringLiteral("        "));
        // Lets the window take in the changed text before the colours are measured.
        QApplication::processEvents();
        const test::Shown s = test::shown(w.get(), heading);
        EXPECT_GE(ContrastRatio(s.text, s.background), 4.5)
            << skin << ": " << s.text.name().toStdString() << " on " << s.background.name().toStdString();
    }
    // The skin applies to the whole application, so the default is restored for the tests that
    // follow.
    ASSERT_TRUE(ApplySkin(kDefaultSkin, nullptr).ok());
}
