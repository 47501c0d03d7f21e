// The sheet archive window driven offscreen by objectName.
#include "sheets/ui/TfrmMeldebogenVerwalten.h"
#include "SheetFixtures.h"
#include "support/MessagesDouble.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;
using vm::test::CallKind;
using vm::test::MessagesDouble;
using vm::test::smallSheet;
using vm::test::writeSheetFile;

namespace {

// Gives each test its own pair of folders, the archive inside the export folder, and helpers that
// reach the widgets by objectName. Renaming a widget in the form therefore breaks these tests.
class SheetArchiveWindow : public ::testing::Test {
protected:
    // Has to stand before exp and arc: members are initialised in the order of their declaration,
    // and both paths are built from this one.
    QTemporaryDir dir;
    QString exp = dir.path() + "/Import-Export/";
    QString arc = exp + "Archiv/";
    // The window is not handed this object, yet its messages and help calls arrive here, where
    // they are recorded and questions get the prepared answer.
    MessagesDouble messages;

    void SetUp() override
    {
        // Creates the export folder along the way, since the archive lies beneath it.
        ASSERT_TRUE(QDir().mkpath(arc));
    }

    static QPushButton *button(QWidget &w, const char *name)
    {
        // A wrong name gives a null pointer; the message then says which button was looked for.
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    static QTableView *grid(QWidget &w) { return w.findChild<QTableView *>("G2"); }
    // Reads the cells through the grid's own model, so the order is the one on display and the
    // hidden path column can be read as well.
    static QStringList column(QWidget &w, int c)
    {
        QStringList out;
        auto *m = grid(w)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    static void selectRow(QWidget &w, int row) { grid(w)->selectRow(row); }
};

} // namespace

TEST_F(SheetArchiveWindow, EmptyFolderShowsAnEmptyListAndDoesNothing)
{
    TfrmMeldebogenVerwalten w(exp, arc);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Mannschafts-Meldebögen verwalten");
    EXPECT_EQ(column(w, 1), QStringList());
    EXPECT_TRUE(grid(w)->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(button(w, "btnExportVerz")->isChecked());
    // Column 7 holds the path. It is hidden from the user but stays in the model, where the other
    // tests read it.
    EXPECT_TRUE(grid(w)->isColumnHidden(7));
    // Nothing to open, delete or move, in either folder.
    for (bool archive : {false, true}) {
        // The first round clicks the folder that is already chosen, which must leave it chosen.
        QTest::mouseClick(button(w, archive ? "btnArchivVerz" : "btnExportVerz"), Qt::LeftButton);
        EXPECT_EQ(w.archiveView(), archive);
        for (const char *b : {"btnLaden", "btnLoeschen", "btnArchivVerschieben", "btnExportVerschieben"}) {
            EXPECT_FALSE(button(w, b)->isEnabled()) << b << (archive ? " in the archive" : "");
            button(w, b)->click();   // a disabled button's click does nothing
        }
    }
    EXPECT_TRUE(messages.calls().isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.chosenSheet().isEmpty());
    EXPECT_TRUE(QDir(exp).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(arc).entryList(QDir::Files).isEmpty());

    // Help goes through the same message layer as an OpenUrl call, so no browser is started here.
    QTest::mouseClick(button(w, "btnHilfe"), Qt::LeftButton);
    ASSERT_EQ(messages.calls().size(), 1);
    EXPECT_EQ(messages.calls()[0].kind, CallKind::OpenUrl);
    EXPECT_EQ(messages.calls()[0].text, "help:125");
    QTest::mouseClick(button(w, "btnEnde"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.chosenSheet().isEmpty());
}

TEST_F(SheetArchiveWindow, ListsNewestSeasonFirstAndLowerCaseExtensions)
{
    ASSERT_TRUE(writeSheetFile(exp + "a.VXB", smallSheet("2012", "A")));
    ASSERT_TRUE(writeSheetFile(exp + "b.vxb", smallSheet("2013/2014", "B")));
    ASSERT_TRUE(writeSheetFile(exp + "c.vxb", smallSheet("2013", "C")));
    ASSERT_TRUE(writeSheetFile(arc + "z.vxb", smallSheet("2009", "Z")));
    TfrmMeldebogenVerwalten w(exp, arc);
    // On opening, the seasons are sorted descending as text, so 2013/2014 comes before 2013.
    EXPECT_EQ(column(w, 1), QStringList({"2013/2014", "2013", "2012"}));
    EXPECT_EQ(column(w, 3), QStringList({"B", "C", "A"}));
    EXPECT_EQ(column(w, 7).first(), exp + "b.vxb");
    QTest::mouseClick(button(w, "btnArchivVerz"), Qt::LeftButton);
    EXPECT_FALSE(button(w, "btnExportVerz")->isChecked());
    EXPECT_EQ(column(w, 3), QStringList({"Z"}));
    // The move buttons depend on the folder shown: from the archive a file can go to the export
    // folder, but not to where it already is.
    EXPECT_TRUE(button(w, "btnExportVerschieben")->isEnabled());
    EXPECT_FALSE(button(w, "btnArchivVerschieben")->isEnabled());
    EXPECT_TRUE(button(w, "btnLaden")->isEnabled());
    // A later listing keeps the folder's order.
    QTest::mouseClick(button(w, "btnExportVerz"), Qt::LeftButton);
    // The same files read B, C, A on opening. Coming back, they follow the file names a, b, c, so
    // the season sort does not apply to this listing.
    EXPECT_EQ(column(w, 3), QStringList({"A", "B", "C"}));
}

TEST_F(SheetArchiveWindow, DeleteAsksFirstAndNoKeepsTheFile)
{
    ASSERT_TRUE(writeSheetFile(exp + "a.vxb", smallSheet("2013", "A")));
    ASSERT_TRUE(writeSheetFile(exp + "b.vxb", smallSheet("2012", "B")));
    TfrmMeldebogenVerwalten w(exp, arc);
    // Row 1 is b.vxb, because season 2013 is listed above 2012.
    selectRow(w, 1);
    // The answer must be set before the click, as the question is asked while the click is being
    // handled.
    messages.answer(No);
    QTest::mouseClick(button(w, "btnLoeschen"), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    const auto q = messages.messages()[0];
    EXPECT_EQ(q.caption, "Datei löschen");
    EXPECT_EQ(q.text, "Datei\n\n" + exp + "b.vxb\n\nlöschen ?");
    EXPECT_EQ(q.defaultButton, No);
    EXPECT_TRUE(QFile::exists(exp + "b.vxb"));

    // Selected afresh, so the second round does not depend on what No did to the selection.
    selectRow(w, 1);
    messages.answer(Yes);
    QTest::mouseClick(button(w, "btnLoeschen"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(exp + "b.vxb"));
    EXPECT_TRUE(QFile::exists(exp + "a.vxb"));
    EXPECT_EQ(column(w, 3), QStringList({"A"}));
}

TEST_F(SheetArchiveWindow, MovingOntoAnExistingNameNumbersItAndSaysSo)
{
    ASSERT_TRUE(writeSheetFile(exp + "Meldebogen.vxb", smallSheet("2013", "TSV Grünwald")));
    ASSERT_TRUE(writeSheetFile(arc + "Meldebogen.vxb", smallSheet("2012", "TSV Grünwald")));
    TfrmMeldebogenVerwalten w(exp, arc);
    // No row was selected by hand: a freshly opened window already acts on its first row.
    QTest::mouseClick(button(w, "btnArchivVerschieben"), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].icon, Icon::Information);
    EXPECT_EQ(messages.messages()[0].caption, "Datei in Archivverzeichnis verschieben");
    EXPECT_EQ(messages.messages()[0].text,
              "Die Datei wurde unter dem Namen\n\nTSV Grünwald - 1.vxb\n\nin das Archivverzeichnis verschoben.");
    EXPECT_FALSE(QFile::exists(exp + "Meldebogen.vxb"));
    EXPECT_TRUE(QFile::exists(arc + "TSV Grünwald - 1.vxb"));
    // The export folder is empty now: nothing left to move.
    EXPECT_EQ(column(w, 1), QStringList());
    EXPECT_FALSE(button(w, "btnArchivVerschieben")->isEnabled());
    // Moving a file does not switch the view to the folder it went to.
    EXPECT_FALSE(w.archiveView());

    // And back: the export folder is free again, the file keeps its name.
    QTest::mouseClick(button(w, "btnArchivVerz"), Qt::LeftButton);
    EXPECT_EQ(column(w, 7).last(), arc + "TSV Grünwald - 1.vxb");
    // The archive now lists Meldebogen.vxb in row 0 and the moved file in row 1.
    selectRow(w, 1);
    QTest::mouseClick(button(w, "btnExportVerschieben"), Qt::LeftButton);
    EXPECT_EQ(messages.messages().last().text, "Die Datei wurde in das Exportverzeichnis verschoben.");
    EXPECT_TRUE(QFile::exists(exp + "TSV Grünwald - 1.vxb"));
    EXPECT_EQ(column(w, 7), QStringList({arc + "Meldebogen.vxb"}));
}

TEST_F(SheetArchiveWindow, ChoosingFromTheArchiveReturnsTheArchivedFile)
{
    ASSERT_TRUE(writeSheetFile(exp + "x.vxb", smallSheet("2013", "X")));
    ASSERT_TRUE(writeSheetFile(arc + "alt.vxb", smallSheet("2011", "Alt")));
    ASSERT_TRUE(writeSheetFile(arc + "uralt.vxb", smallSheet("2010", "Uralt")));
    {
        TfrmMeldebogenVerwalten w(exp, arc);
        QTest::mouseClick(button(w, "btnArchivVerz"), Qt::LeftButton);
        // Not the first row, so a window that returned row 0 regardless would fail here.
        selectRow(w, 1);
        QTest::mouseClick(button(w, "btnLaden"), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.chosenSheet(), arc + "uralt.vxb");
    }
    // Choosing a sheet hands back its path and leaves the file where it is; nothing is moved to
    // the export folder.
    EXPECT_TRUE(QFile::exists(arc + "uralt.vxb"));
    EXPECT_FALSE(QFile::exists(exp + "uralt.vxb"));
    {
        // A double click on a data row opens it as well.
        TfrmMeldebogenVerwalten w(exp, arc);
        w.show();
        QTableView *g = grid(w);
        // visualRect is given in viewport coordinates, so the mouse events below go to the
        // viewport and not to the view itself.
        const QRect cell = g->visualRect(g->model()->index(0, 1));
        // The view reports a double click for a cell that was pressed before, hence the single
        // click first, as a real mouse would deliver it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(w.chosenSheet(), exp + "x.vxb");
    }
    EXPECT_TRUE(messages.calls().isEmpty());
}
