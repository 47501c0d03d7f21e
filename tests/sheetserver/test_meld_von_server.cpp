// The window of the club's stored sheets against the local association
// server: season preselection, the club's rows, the players, the print.
#include "SheetServerFixture.h"

#include "core/TDM.h"
#include "platform/report/PreviewRecorder.h"
#include "sheets/ui/TMeldVonServer.h"
#include "support/MessagesDouble.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vm;
using namespace vm::sheets;
using namespace vm::test;

namespace {

// Opens the window of the club's stored sheets on fixed dates and checks its season box, its two
// grids and its printout. Window supplies the database module, the message double and the club
// that the dialog is filtered by. Sheets have to be uploaded and the index archive built before
// the dialog is constructed, because it loads the preselected season while opening. Grid G then
// lists the club's sheets and G2 the players of one of them.
struct Window {
    TestHome home;
    MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};
    ClubIdentity club;
    Window()
    {
        EXPECT_TRUE(dm.create().ok());
        Folders(dm.folders()).createMissing();
        club.name = QStringLiteral("TV Müllheim");
        club.number = QStringLiteral("60003");
    }
};

// A QTableWidget cell that was not set has a null item. It counts as empty text, so the result has
// one entry for each row.
QStringList column(QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

// The last "-" sends the text to standard output, where runProgram collects it; -layout keeps the
// columns of the page side by side.
QString pdfText(const QString &pdf)
{
    QByteArray out;
    EXPECT_EQ(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &out), 0);
    return QString::fromUtf8(out);
}

TEST(TMeldVonServer, MayStartsOutdoorAndAMissingArchiveWarns)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    Window w;
    TMeldVonServer dialog(w.dm, w.club, nullptr, QDate(2026, 5, 20));
    auto *season = dialog.findChild<QComboBox *>("cmbSpieljahr");
    EXPECT_EQ(season->currentText(), "Feld 2026");
    // The list starts one year ahead of the given date, so the preselected season is not its first
    // entry.
    EXPECT_EQ(season->itemText(0), "Feld 2027");
    // Stops the test here if there is no message, since first() below needs one.
    ASSERT_EQ(w.messages.messages().size(), 1);
    EXPECT_EQ(w.messages.messages().first().caption, "Informationen von Server laden");
    EXPECT_EQ(w.messages.messages().first().text,
              "Auf dem Server sind keine Mannschaftsmeldebögen für das Spieljahr 2026 gespeichert!");
    EXPECT_FALSE(dialog.findChild<QPushButton *>("btnDrucken")->isEnabled());
    EXPECT_EQ(dialog.findChild<QTableWidget *>("G")->rowCount(), 0);
}

TEST(TMeldVonServer, JuneListsTheClubsSheetsWithPlayersAndPrints)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    UploadRequest ours = road.request("2026/2027", QDate(2026, 6, 10), {"11", "12", "13"});
    UploadRequest renamed = ours;
    // Another team index gives another stem, 60003-2-5-2 beside 60003-2-5-1, so the second upload
    // does not replace the first.
    renamed.teamIndex = 2;
    renamed.team = "III";
    renamed.clubName = "TV Müllheim 1861";   // the club's name changed since
    for (const UploadRequest &r : {ours, renamed})
        ASSERT_EQ(uploadSheet(r).icon, Icon::Information);
    // Both sheets are in the archive, so the single row below is the work of the dialog's filter.
    ASSERT_EQ(road.buildIndexArchive("2026-2027"), 2);

    Window w;
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    // Set before the print button is clicked, so that the preview goes to the recorder.
    w.messages.onPreview = recorder;
    {
        TMeldVonServer dialog(w.dm, w.club, nullptr, QDate(2026, 6, 15));
        dialog.show();
        EXPECT_EQ(dialog.findChild<QComboBox *>("cmbSpieljahr")->currentText(), "Halle 2026/2027");
        // The streamed part is evaluated when the check fails, so first() is not called on an
        // empty list.
        EXPECT_TRUE(w.messages.messages().isEmpty()) << w.messages.messages().first().text.toStdString();
        auto *g = dialog.findChild<QTableWidget *>("G");
        // The renamed sheet has the same club number 60003 but is not listed: the club's name
        // decides.
        EXPECT_EQ(column(g, IndexLine::ClubName), QStringList{"TV Müllheim"});
        EXPECT_EQ(column(g, IndexLine::Team), QStringList{"II"});
        EXPECT_TRUE(g->isColumnHidden(IndexLine::FileName));
        EXPECT_EQ(g->horizontalHeaderItem(IndexLine::Date)->text(), "gemeldet am");
        auto *g2 = dialog.findChild<QTableWidget *>("G2");
        // Filled without a click on G, so the players of the first sheet are loaded on opening.
        EXPECT_EQ(column(g2, 1), (QStringList{"11", "12", "13"}));
        EXPECT_EQ(g2->horizontalHeaderItem(1)->text(), "Passnummer");
        EXPECT_TRUE(g->isEnabled());

        auto *print = dialog.findChild<QPushButton *>("btnDrucken");
        ASSERT_TRUE(print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString();
        EXPECT_EQ(recorder.last().templateName, "VMX_MeldSvr.fr3");
        const QString text = pdfText(recorder.last().pdfPath);
        // 10.06.2026 is the day of the upload; the dialog itself was opened with the 15th.
        for (const char *s : {"Halle 2026/2027", "TV Müllheim", "Bezirksliga", "Frauen", "10.06.2026"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains("1861")) << text.toStdString();
        // The dialog is closed and destroyed before the temporary folder is looked at.
        dialog.accept();
    }
    // Closing empties the temporary folder.
    EXPECT_TRUE(QDir(w.dm.folders().temp).entryList(QDir::Files).isEmpty());
}

} // namespace
