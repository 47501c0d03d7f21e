// The exchange window built alone on a real database file, driven by control names.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "lists/ui/TSpielerImport.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Drives the export and import window through its controls, found by object name, over a real
// database and real files in a temporary program folder. The messages double takes the place of
// message boxes, folder choice and mail: a test queues an answer, clicks, and then reads what was
// recorded. Results are checked in the grids, in the written exchange file and in the table
// Spieler. The club and the date are fixed by the fixture, so age classes, headers and questions
// come out the same on every run.
const QString kFixtures = QStringLiteral(TEST_DATA_DIR "/exchange/");

struct Fixture {
    // Must stay ahead of dm, whose initializer already uses the path of this folder.
    test::TestHome home;
    test::MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};
    ClubIdentity club;
    // Handed to the window in place of the real date. Age classes are worked out from it, and it
    // appears in the file header as 14.03.2026.
    const QDate today{2026, 3, 14};

    Fixture()
    {
        dm.folders().createMissing();
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
        // The same number as in Spieler-1.KSPI, so opening that file raises no question about
        // another club.
        club.number = QStringLiteral("60002");
        club.name = QString::fromUtf8("TSV Grünwald");
    }
    void player(const QString &pass, const QString &name, const QString &first, const QString &birth)
    {
        EXPECT_TRUE(sql::exec(dm.db(), "INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat) VALUES (?,?,?,?)",
                              {pass, name, first, birth})
                        .ok());
    }
    // The address may be empty; such a row exists in the table but gives the window nobody to mail
    // to.
    void address(const QString &name, const QString &mail)
    {
        EXPECT_TRUE(sql::exec(dm.db(), "INSERT INTO Adressen (AdrName, AdrVorname, AdrEMail) VALUES (?,?,?)",
                              {name, QStringLiteral("Vera"), mail})
                        .ok());
    }
    int count(const QString &where = QStringLiteral("1"))
    {
        return sql::value(dm.db(), "SELECT COUNT(*) FROM Spieler WHERE " + where).value().toInt();
    }
    QString exportFolder() const { return dm.folders().importExport; }
};

// Both the type and the name must match. A control that is not found is reported with its name
// before the null pointer is returned.
template <class W>
W *child(QWidget &w, const char *name)
{
    W *c = w.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// The row is scrolled into view first, because the click is aimed at its rectangle in viewport
// coordinates. It goes to the viewport, the widget in which an item view receives its mouse
// events.
void clickRow(QTableWidget *grid, int row)
{
    grid->scrollToItem(grid->item(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
}

// With visibleOnly the list shows what a user sees and its positions no longer match row numbers.
// Without it the position is the row number, hidden rows included.
QStringList column(QTableWidget *grid, int c, bool visibleOnly = true)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (!visibleOnly || !grid->isRowHidden(r))
            out << grid->item(r, c)->text();
    }
    return out;
}

} // namespace

TEST(TSpielerImport, OpensOnTheExportPageWithTheNextFreeNameChosenOnce)
{
    Fixture f;
    // Takes the first name, so the window has to offer number 2.
    ASSERT_TRUE(test::writeFile(f.exportFolder() + "Spieler-1.KSPI", "x"));
    f.player("A-1", "Berg", "Eva", "2011-05-02");
    f.player("A-2", "Adam", "Udo", "1990-01-01");
    TSpielerImport w(f.dm, f.club, nullptr, f.today);
    EXPECT_EQ(w.windowTitle(), "Spielerdaten exportieren / importieren");
    EXPECT_EQ(child<QStackedWidget>(w, "Pager")->currentWidget()->objectName(), "TabExport");
    EXPECT_EQ(w.DatName(), "Spieler-2.KSPI");
    EXPECT_TRUE(child<QLabel>(w, "lblExportdatei")->text().contains("<FONT color=\"#0000FF\">Spieler-2.KSPI</FONT>"));
    EXPECT_EQ(child<QLabel>(w, "lblDateiname")->text(), "Spieler-2.KSPI");
    auto *gs = child<QTableWidget>(w, "GS");
    // Sorted by name: Berg was inserted first, yet Adam comes first.
    EXPECT_EQ(column(gs, 0), (QStringList{"Adam", "Berg"}));
    EXPECT_EQ(column(gs, 4), (QStringList{"Frauen 30", "Jugend 19"}));   // indoor: born before 1 July
    EXPECT_TRUE(gs->isColumnHidden(5));

    // Another file appears; a new export in the same window keeps the name.
    ASSERT_TRUE(test::writeFile(f.exportFolder() + "Spieler-2.KSPI", "x"));
    child<QPushButton>(w, "btnNeuerExport")->click();
    // The name is still number 2 although that file exists by now; it is chosen when the window is
    // built and not again for each export.
    EXPECT_EQ(w.DatName(), "Spieler-2.KSPI");

    // Age-class choice and the indoor/outdoor switch.
    auto *cmb = child<QComboBox>(w, "cmbAltersklasse");
    EXPECT_EQ(cmb->itemText(0), "alle Spieler/-innen");
    cmb->setCurrentIndex(cmb->findText("Jugend 19"));
    // Changing the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand.
    Q_EMIT cmb->activated(cmb->currentIndex());
    EXPECT_EQ(column(gs, 0), (QStringList{"Berg"}));
    child<QRadioButton>(w, "chkFeld")->click();   // outdoor rule, 2026 - 2011 = 15
    // The hidden rows are needed here: Berg, in row 1, has just moved to Jugend 15 and so dropped
    // out of the chosen Jugend 19. The visible list is then empty, because the choice is applied
    // again after the switch.
    EXPECT_EQ(column(gs, 4, false)[1], "Jugend 15");
    EXPECT_TRUE(column(gs, 0).isEmpty());
}

TEST(TSpielerImport, ExportWritesOnlyMarkedPlayersAndMailsTheFile)
{
    Fixture f;
    f.player("A-1", "Adam", "Udo", "1990-01-01");
    f.player("A-2", "Berg", "Eva", "2011-05-02");
    f.player("A-3", "Cramer", "Ina", "2012-05-02");
    f.address("Zorn", "zorn@example.org");
    f.address("Ahn", "");
    TSpielerImport w(f.dm, f.club, nullptr, f.today);
    // The window is never shown, so isVisible would be false for every control. isVisibleTo asks
    // whether the label would appear if the window did.
    EXPECT_FALSE(child<QLabel>(w, "Label5")->isVisibleTo(&w));
    // One entry from two addresses: Ahn has no mail address and is left out.
    EXPECT_EQ(child<QComboBox>(w, "cmbMail")->count(), 1);
    EXPECT_EQ(child<QLineEdit>(w, "edMailAdresse")->text(), "zorn@example.org");

    child<QPushButton>(w, "btnExportSpeichern")->click();
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages()[0].text, "Es sind keine Spieler/-innen markiert !");
    EXPECT_EQ(f.messages.messages()[0].icon, Icon::Error);
    f.messages.clear();

    auto *gs = child<QTableWidget>(w, "GS");
    clickRow(gs, 0);
    clickRow(gs, 2);
    clickRow(gs, 1);
    clickRow(gs, 1);   // a second click takes the mark off
    // The mark is visible as the background colour. After these clicks rows 0 and 2 carry it, and
    // row 1 is white again.
    EXPECT_EQ(gs->item(0, 1)->background().color(), QColor(255, 255, 170));
    EXPECT_EQ(gs->item(1, 1)->background().color(), QColor(Qt::white));

    // Mail before saving: No stops, Yes writes and mails.
    f.messages.answer(No);
    child<QPushButton>(w, "btnMailSenden")->click();
    // Answering No must not leave a file behind; the same button with Yes writes it and sends the
    // mail in one go.
    EXPECT_FALSE(QFileInfo::exists(f.exportFolder() + "Spieler-1.KSPI"));
    EXPECT_EQ(f.messages.messages().last().caption, "Spielerdaten per Mail versenden");
    f.messages.answer(Yes);
    child<QPushButton>(w, "btnMailSenden")->click();
    EXPECT_TRUE(w.gespeichert());
    EXPECT_TRUE(f.messages.sawText("unter dem Namen\n\nSpieler-1.KSPI\n\ngespeichert !"));
    // The double records different kinds of calls in one list, so the mails are picked out before
    // they are counted.
    const auto mails = [&] {
        QList<test::Call> out;
        for (const test::Call &c : f.messages.calls())
            if (c.kind == test::CallKind::Mail)
                out << c;
        return out;
    }();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].mail.subject, QString::fromUtf8("Spielerdaten TSV Grünwald"));
    // The second line of the body is the age-class choice, here the entry for all players.
    EXPECT_EQ(mails[0].mail.body, QString::fromUtf8("Spielerdaten TSV Grünwald\nalle Spieler/-innen"));
    EXPECT_EQ(mails[0].mail.attachment, f.exportFolder() + "Spieler-1.KSPI");
    EXPECT_EQ(mails[0].mail.toAddress, "zorn@example.org");

    const auto file = exchange::readExchangeFile(f.exportFolder() + "Spieler-1.KSPI");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->header.clubNumber, "60002");
    EXPECT_EQ(file->header.created, "14.03.2026");
    ASSERT_EQ(file->players.size(), 2);
    EXPECT_EQ(file->players[0].values[0], "A-1");
    // A-2 was marked and unmarked again and is missing from the file, so the two players written
    // are A-1 and A-3.
    EXPECT_EQ(file->players[1].values[0], "A-3");
}

// A mark survives the age-class choice hiding its row: every marked player is
// written, the notice counts them and the header claims no class they leave.
TEST(TSpielerImport, ExportWritesMarkedPlayersTheAgeClassChoiceHides)
{
    // With Jugend 19 chosen, Adam is hidden. Marking both gives 2 players, 1 of them outside the
    // choice, and the header falls back to all players. With Berg alone nothing lies outside, so
    // the header may name Jugend 19 and the notice has no second half.
    const struct {
        QList<int> marked;   // rows under "alle Spieler/-innen": Adam (Frauen 30), Berg (Jugend 19)
        QStringList passes;
        const char *header;
        const char *notice;
    } cases[] = {
        {{0, 1}, {"A-1", "A-2"}, "alle Spieler/-innen",
         "Sie enthält 2 Spieler/-innen, davon 1 außerhalb der gewählten Altersklasse."},
        {{0}, {"A-1"}, "alle Spieler/-innen", "Sie enthält 1 Spieler/-in, davon 1 außerhalb der gewählten Altersklasse."},
        {{1}, {"A-2"}, "Jugend 19", "gespeichert !\n\nSie enthält 1 Spieler/-in."},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so no marks, messages or exported files carry over.
        Fixture f;
        f.player("A-1", "Adam", "Udo", "1990-01-01");
        f.player("A-2", "Berg", "Eva", "2011-05-02");
        TSpielerImport w(f.dm, f.club, nullptr, f.today);
        auto *gs = child<QTableWidget>(w, "GS");
        // Marked before the choice is made, while the row numbers still belong to the full list.
        for (const int row : c.marked)
            clickRow(gs, row);
        auto *cmb = child<QComboBox>(w, "cmbAltersklasse");
        cmb->setCurrentIndex(cmb->findText("Jugend 19"));
        Q_EMIT cmb->activated(cmb->currentIndex());
        // Makes sure that Adam's row really is hidden before saving; otherwise the case would
        // prove nothing about hidden marks.
        ASSERT_EQ(column(gs, 0), (QStringList{"Berg"}));
        child<QPushButton>(w, "btnExportSpeichern")->click();
        ASSERT_EQ(f.messages.messages().size(), 1) << c.notice;
        EXPECT_EQ(f.messages.messages()[0].icon, Icon::Information) << f.messages.texts().join('\n').toStdString();
        EXPECT_TRUE(f.messages.messages()[0].text.endsWith(QString::fromUtf8(c.notice)))
            << f.messages.messages()[0].text.toStdString();
        const auto file = exchange::readExchangeFile(f.exportFolder() + w.DatName());
        ASSERT_TRUE(file.ok()) << c.notice;
        QStringList written;
        for (const auto &p : file->players)
            written << p.values[0];
        EXPECT_EQ(written, c.passes) << c.notice;
        EXPECT_EQ(file->header.ageClass, QString::fromUtf8(c.header)) << c.notice;
    }
}

TEST(TSpielerImport, WithoutMailAddressesTheListIsOffButATypedAddressServes)
{
    Fixture f;
    TSpielerImport w(f.dm, f.club, nullptr, f.today);
    EXPECT_TRUE(child<QLabel>(w, "Label5")->isVisibleTo(&w));
    EXPECT_FALSE(child<QComboBox>(w, "cmbMail")->isEnabled());
    auto *send = child<QPushButton>(w, "btnMailSenden");
    EXPECT_FALSE(send->isEnabled());
    // Blanks alone do not count as an address. The next keys are added behind them, and the button
    // comes on although the text still starts with blanks.
    QTest::keyClicks(child<QLineEdit>(w, "edMailAdresse"), "   ");
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(child<QLineEdit>(w, "edMailAdresse"), "a@b.de");
    EXPECT_TRUE(send->isEnabled());
}

TEST(TSpielerImport, ImportListsFilesAsksForAnotherClubAndImportsOnlyMarkedPlayers)
{
    Fixture f;
    ASSERT_TRUE(test::writeFile(f.exportFolder() + "a.KSPI", test::readFile(kFixtures + "Spieler-1.KSPI")));
    QByteArray other = test::readFile(kFixtures + "bad-date.KSPI");
    // The tabs around the number restrict the replacement to a whole field. The date is made
    // valid, so this file differs by its club and can be opened when the user agrees.
    other.replace("\t60002\t", "\t99999\t").replace("31.02.2020", "28.02.2020");
    ASSERT_TRUE(test::writeFile(f.exportFolder() + "b.kspi", other));
    // Already in the register under a pass number that both files contain, so the import has a row
    // to update.
    f.player("A-102", "Vorher", "Bleibt", "2000-01-01");
    TSpielerImport w(f.dm, f.club, nullptr, f.today);

    child<QPushButton>(w, "btnImport")->click();
    EXPECT_EQ(child<QStackedWidget>(w, "Pager")->currentWidget()->objectName(), "TabImport");
    EXPECT_EQ(child<QLabel>(w, "lblOrdner")->text(), f.exportFolder());
    auto *g2 = child<QTableWidget>(w, "G2");
    auto *gx = child<QTableWidget>(w, "GX");
    ASSERT_EQ(g2->rowCount(), 2);
    EXPECT_EQ(column(g2, 1), (QStringList{"60002", "99999"}));
    // The players of the first file are on show without a click on it.
    EXPECT_EQ(column(gx, 1), (QStringList{QString::fromUtf8("Müller"), QString::fromUtf8("Öztürk")}));
    EXPECT_FALSE(gx->isColumnHidden(2));
    EXPECT_TRUE(gx->isColumnHidden(3));

    // Nothing marked.
    child<QPushButton>(w, "AdvGlowButton2")->click();
    EXPECT_EQ(f.messages.messages().last().text, "Es sind keine Spieler/-innen markiert !");
    EXPECT_EQ(f.messages.messages().last().caption, "Spielerdaten importieren");

    // The file of another club: No keeps the players shown.
    f.messages.answer(No);
    clickRow(g2, 1);
    EXPECT_TRUE(f.messages.messages().last().text.contains("gespeicherten Nummer (60002) !"));
    EXPECT_EQ(f.messages.messages().last().defaultButton, No);
    EXPECT_EQ(column(gx, 0), (QStringList{"A-101", "A-102"}));

    // Only the marked player goes into the register, and updates by pass number.
    clickRow(gx, 1);
    child<QPushButton>(w, "AdvGlowButton2")->click();
    EXPECT_EQ(f.messages.messages().last().text, "Die Spielerdaten wurden importiert !");
    EXPECT_TRUE(w.imported());
    // Still one player: A-102 was updated in place, and A-101, shown but not marked, was not
    // added.
    EXPECT_EQ(f.count(), 1);
    EXPECT_EQ(f.count(QString::fromUtf8("Passnummer = 'A-102' AND Name = 'Öztürk'")), 1);

    // Yes shows the other club's file.
    f.messages.answer(Yes);
    clickRow(g2, 1);
    EXPECT_EQ(column(gx, 0), (QStringList{"A-102", "A-103"}));

    // A file with a bad date is refused when opened: the message names file and
    // line, nothing of it is shown, so nothing can be imported.
    ASSERT_TRUE(test::writeFile(f.exportFolder() + "c.KSPI", test::readFile(kFixtures + "bad-date.KSPI")));
    // The list does not pick up new files by itself here; the button reads the export folder again
    // and brings the third row.
    child<QPushButton>(w, "btnExportOrdner")->click();
    ASSERT_EQ(g2->rowCount(), 3);
    clickRow(g2, 2);
    EXPECT_TRUE(f.messages.messages().last().text.contains("Zeile 3: \"31.02.2020\""));
    EXPECT_TRUE(f.messages.messages().last().text.contains("c.KSPI"));
    EXPECT_EQ(gx->rowCount(), 0);
    // Marking everything in an empty grid marks nothing, so the import ends with the same message
    // as before any choice.
    child<QPushButton>(w, "btnAllesMark1")->click();
    child<QPushButton>(w, "AdvGlowButton2")->click();
    EXPECT_EQ(f.messages.messages().last().text, "Es sind keine Spieler/-innen markiert !");
    EXPECT_EQ(f.count(), 1);
    // Both queued answers were used. One left over would mean that a question about the other club
    // never came up.
    EXPECT_EQ(f.messages.pendingAnswers(), 0);
}

TEST(TSpielerImport, ChosenFolderIsListedAndCancelKeepsThePreviousOne)
{
    Fixture f;
    const QString other = f.home.path() + "Fremd/";
    ASSERT_TRUE(test::writeFile(other + "x.KSPI", test::readFile(kFixtures + "Spieler-1.KSPI")));
    TSpielerImport w(f.dm, f.club, nullptr, f.today);
    child<QPushButton>(w, "btnImport")->click();
    auto *g2 = child<QTableWidget>(w, "G2");
    auto *gx = child<QTableWidget>(w, "GX");
    // The window starts in the export folder, which is empty in this test; the file lies in the
    // other one.
    EXPECT_EQ(g2->rowCount(), 0);
    EXPECT_EQ(gx->rowCount(), 0);

    f.messages.answerFolder(other);
    child<QPushButton>(w, "btnOrdnerWaehlen")->click();
    EXPECT_EQ(w.Ordner(), other);
    // Choosing the folder lists its file and shows the players of that file at once, so the second
    // grid fills without a click in the first.
    EXPECT_EQ(g2->rowCount(), 1);
    EXPECT_EQ(gx->rowCount(), 2);

    // An empty path stands for a cancelled folder dialog. Folder and players shown must both stay.
    f.messages.answerFolder(QString());
    child<QPushButton>(w, "btnOrdnerWaehlen")->click();
    EXPECT_EQ(w.Ordner(), other);
    EXPECT_EQ(gx->rowCount(), 2);

    child<QPushButton>(w, "btnExportOrdner")->click();
    EXPECT_EQ(w.Ordner(), f.exportFolder());
    EXPECT_EQ(g2->rowCount(), 0);
    // The players of the folder just left must go as well, or they could be marked and imported
    // with no file listed.
    EXPECT_EQ(gx->rowCount(), 0);
}
