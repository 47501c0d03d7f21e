// The sheet archive's rules without a window: listing, ordering, the names
// of moved files and a move whose copy fails.
#include "sheets/SheetArchive.h"
#include "SheetFixtures.h"
#include "support/SmallDisk.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;
using vm::test::readFile;
using vm::test::smallSheet;
using vm::test::writeFile;
using vm::test::writeSheetFile;

// Six entries are made and three rows come back. The extension is matched without regard to case
// and has to be the last one, so e.vxb.bak drops out, as does the folder f.vxb, which has the
// right name but is no file.
TEST(SheetArchive, ListsVxbInAnyCaseWithLineZeroAndPath)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(writeSheetFile(d + "a.vxb", smallSheet("2013", "TSV Grünwald")));
    ASSERT_TRUE(writeSheetFile(d + "B.VXB", smallSheet("2012/2013", "SV Rüstersiel", "II")));
    // A text without tabs: the whole line becomes field 0 and the other six fields are filled with
    // empty strings, so the row still has seven.
    ASSERT_TRUE(writeFile(d + "c.Vxb", "kein Meldebogen"));
    ASSERT_TRUE(writeSheetFile(d + "d.txt", smallSheet("2013", "x")));
    ASSERT_TRUE(writeSheetFile(d + "e.vxb.bak", smallSheet("2013", "x")));
    ASSERT_TRUE(QDir().mkpath(d + "f.vxb"));

    // Rows are checked by index, so their order counts too: a, B, c is the name order without
    // case, while a byte order would put B.VXB first.
    const QVector<SheetHeader> rows = listSheets(dir.path());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].fields, QStringList({"Feld", "2013", "60003", "TSV Grünwald", "Bezirksliga", "Frauen", "I"}));
    EXPECT_EQ(rows[0].path, d + "a.vxb");
    EXPECT_EQ(rows[1].fields.value(0), "Halle");
    EXPECT_EQ(rows[1].fields.value(6), "II");
    // Not a sheet, but listed so it can be deleted.
    EXPECT_EQ(rows[2].fields, QStringList({"kein Meldebogen", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[2].path, d + "c.Vxb");

    // A folder that does not exist counts as an empty one, not as an error.
    EXPECT_TRUE(listSheets(d + "fehlt").isEmpty());
}

TEST(SheetArchive, SortsBySeasonDescendingAsText)
{
    QVector<SheetHeader> rows;
    // Plain text comparison: "2013" is a prefix of "2013/2014" and so the smaller of the two, yet
    // larger than "2012/2013" because the fourth character decides. Descending, the empty season
    // ends up last.
    for (const char *season : {"2012", "2013/2014", "", "2013", "2012/2013", "2013"})
        rows << SheetHeader{{"Feld", season}, QString::fromLatin1(season) + ".vxb"};
    sortBySeasonDescending(rows);
    QStringList order;
    for (const SheetHeader &h : rows)
        order << h.fields.value(1);
    EXPECT_EQ(order, QStringList({"2013/2014", "2013", "2013", "2012/2013", "2012", ""}));
}

TEST(SheetArchive, MovedFileGetsTheFirstFreeClubName)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(writeFile(d + "Meldebogen.vxb", "x"));
    struct Case {
        const char *club;
        const char *taken;
        const char *name;
    };
    const Case cases[] = {
        {"TSV Grünwald", "", "TSV Grünwald - 1.vxb"},
        {"TSV Grünwald", "TSV Grünwald - 1.vxb", "TSV Grünwald - 2.vxb"},
        {"TV 1860/61", "", "TV 1860-61 - 1.vxb"},
        {"", "", "Meldebogen - 1.vxb"},
        {"..", "", "Meldebogen - 1.vxb"},
        {"a\\b", "", "a-b - 1.vxb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.club);
        if (*c.taken)
            ASSERT_TRUE(writeFile(d + c.taken, "y"));
        // Meldebogen.vxb already lies in the folder, so the club name and the first free number
        // replace it: with "- 1" taken the result is "- 2". Slash and backslash become a hyphen,
        // since they would point into another folder; an empty club or ".." falls back to the
        // file's own base name.
        EXPECT_EQ(moveTargetName(d, "Meldebogen.vxb", c.club), QString::fromUtf8(c.name));
        // A free name is returned unchanged, whatever the club is called.
        EXPECT_EQ(moveTargetName(d, "frei.vxb", c.club), "frei.vxb");
        // Leaves the folder with Meldebogen.vxb alone, so that a taken name of one case cannot
        // raise the number in a later one.
        if (*c.taken)
            QFile::remove(d + c.taken);
    }
}

TEST(SheetArchive, MoveCopiesThenDeletesAndReportsTheName)
{
    QTemporaryDir dir;
    const QString exp = dir.path() + "/Import-Export/";
    const QString arc = exp + "Archiv/";
    ASSERT_TRUE(writeFile(exp + "Halle.vxb", "erste"));
    ASSERT_TRUE(writeFile(arc + "Halle.vxb", "schon da"));
    ASSERT_TRUE(writeFile(exp + "Feld.vxb", "zweite"));

    // Both folders hold a Halle.vxb. The moved file has to give way, and the archived one must
    // keep its content.
    Result<Notice> m = moveSheet(exp + "Halle.vxb", "TSV Grünwald", arc, MoveTarget::Archive);
    ASSERT_TRUE(m.ok()) << m.error().toStdString();
    EXPECT_EQ(m->caption, "Datei in Archivverzeichnis verschieben");
    EXPECT_EQ(m->text, "Die Datei wurde unter dem Namen\n\nTSV Grünwald - 1.vxb\n\nin das Archivverzeichnis verschoben.");
    EXPECT_EQ(m->icon, Icon::Information);
    EXPECT_FALSE(QFile::exists(exp + "Halle.vxb"));
    EXPECT_EQ(readFile(arc + "TSV Grünwald - 1.vxb"), "erste");
    EXPECT_EQ(readFile(arc + "Halle.vxb"), "schon da");

    // The first move freed the name in the export folder, so the file keeps it. The club "egal"
    // stays unused and the notice mentions no new name.
    m = moveSheet(arc + "Halle.vxb", "egal", exp, MoveTarget::Export);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->caption, "Datei in Exportverzeichnis verschieben");
    EXPECT_EQ(m->text, "Die Datei wurde in das Exportverzeichnis verschoben.");
    EXPECT_EQ(readFile(exp + "Halle.vxb"), "schon da");
    EXPECT_FALSE(QFile::exists(arc + "Halle.vxb"));

    // The target folder cannot be made (a file stands in its place): the source stays.
    ASSERT_TRUE(writeFile(dir.path() + "/kein Ordner", "Datei"));
    m = moveSheet(exp + "Feld.vxb", "TSV", dir.path() + "/kein Ordner", MoveTarget::Archive);
    ASSERT_FALSE(m.ok());
    // Both folder names in the error follow from the MoveTarget: for Archive the source is called
    // the export folder, wherever it really lies.
    EXPECT_TRUE(m.error().contains("konnte nicht in das Archivverzeichnis kopiert werden")) << m.error().toStdString();
    EXPECT_TRUE(m.error().contains("bleibt unverändert im Exportverzeichnis"));
    EXPECT_EQ(readFile(exp + "Feld.vxb"), "zweite");

    // A source that vanished meanwhile is no success either.
    EXPECT_FALSE(moveSheet(exp + "weg.vxb", "TSV", arc, MoveTarget::Archive).ok());
}

// A source that cannot be removed (a write-protected stick) is copied, not "verschoben".
TEST(SheetArchive, MoveFromAReadOnlyFolderSaysTheFileIsInBothFolders)
{
    vm::test::SmallDisk stick;
    SMALL_DISK_OR_SKIP(stick);
    QTemporaryDir dir;
    const QString arc = dir.path() + "/Archiv/";
    ASSERT_TRUE(writeFile(stick.file("Halle.vxb"), "erste"));
    // The sheet has to be on the disk before this, because afterwards nothing can be written or
    // deleted there.
    ASSERT_TRUE(stick.remountReadOnly());

    const Result<Notice> m = moveSheet(stick.file("Halle.vxb"), "TSV", arc, MoveTarget::Archive);
    // The copy succeeded, so the result is ok although the delete failed; the warning icon and the
    // text carry the difference.
    ASSERT_TRUE(m.ok()) << m.error().toStdString();
    EXPECT_EQ(m->icon, Icon::Warning);
    EXPECT_TRUE(m->text.startsWith("Die Datei wurde in das Archivverzeichnis kopiert, aber im Exportverzeichnis nicht gelöscht:"))
        << m->text.toStdString();
    EXPECT_TRUE(m->text.endsWith("Sie liegt jetzt in beiden Verzeichnissen.")) << m->text.toStdString();
    EXPECT_FALSE(m->text.contains("verschoben"));
    EXPECT_EQ(readFile(arc + "Halle.vxb"), "erste");
    EXPECT_EQ(readFile(stick.file("Halle.vxb")), "erste");
}

TEST(SheetArchive, DeleteQuestionPreselectsNo)
{
    const Question q = deleteSheetQuestion("/tmp/a b.vxb");
    EXPECT_EQ(q.caption, "Datei löschen");
    EXPECT_EQ(q.text, "Datei\n\n/tmp/a b.vxb\n\nlöschen ?");
    EXPECT_EQ(q.buttons, Yes | No);
    // With No as the default, confirming the dialog without reading it keeps the file.
    EXPECT_EQ(q.defaultButton, No);
    EXPECT_FALSE(deleteSheet(""));
}

TEST(SheetArchive, ListModelHasNoRowWithoutSheets)
{
    SheetListModel model;
    // The tester follows the model's signals and aborts on a broken rule, so it has to be attached
    // before the setSheets calls below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    // Seven header fields and the path; the number of columns does not depend on there being rows.
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.path(0), "");
    EXPECT_EQ(model.clubName(0), "");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Spieljahr");
    // The second header has two fields instead of seven. Its path must still appear in PathColumn,
    // because it does not come from the field list.
    model.setSheets({SheetHeader{{"Feld", "2013", "1", "TSV", "Liga", "Frauen", "I"}, "/x/a.vxb"},
                     SheetHeader{{"Halle", "2012/2013"}, "/x/b.vxb"}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "TSV");
    EXPECT_EQ(model.data(model.index(1, SheetListModel::PathColumn)).toString(), "/x/b.vxb");
    EXPECT_EQ(model.clubName(0), "TSV");
    // A row past the end gives an empty string, as on the empty model above.
    EXPECT_EQ(model.path(5), "");
    model.setSheets({});
    EXPECT_EQ(model.rowCount(), 0);
}
