// The main window's sheet button: it stores the shown club page, then opens
// the sheet editor modally on a new sheet.
#include "app/TStart.h"
#include "core/AppState.h"
#include "sheets/SheetFile.h"
#include "sheets/ui/TMeldebogen.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {
// Points both server settings at a local port where nothing listens, so the connection checks fail
// without reaching a real server. The variables hold for the whole process and have to be set
// before the window is made.
void closeWebServers()
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
}
} // namespace

TEST(SheetButtons, EditorOpensAfterTheShownPageIsStored)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2013, 1, 15));
    ASSERT_FALSE(w.startupFailed());
    w.show();
    // The name is typed and not saved by the test; finding it in the database later shows that the
    // button stored the page.
    w.findChild<QLineEdit *>("edVName")->setText("Erste");

    QString storedWhenOpen, caption, club;
    bool opened = false;
    // The editor checks the server while it is made: wait until it is the modal window.
    QTimer poll;
    int tries = 0;
    // The click below does not return while the editor is open, so the test continues in this
    // timer, which still fires inside the editor's event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *editor = qobject_cast<TMeldebogen *>(QApplication::activeModalWidget());
        if (!editor) {
            // Gives up after 400 ticks of 25 ms, about ten seconds, and closes whatever dialog is
            // open, so that a wrong one cannot block the test forever.
            if (++tries > 400 && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        // Stops before the editor is closed, so no further tick can run these steps again.
        poll.stop();
        opened = true;
        // Queried while the editor is still open, which proves the order: page stored first,
        // editor opened second.
        QSqlQuery q(QSqlDatabase::database(TDM::kMainConnection));
        if (q.exec("SELECT Name FROM Lizenz") && q.next())
            storedWhenOpen = q.value(0).toString();
        caption = editor->windowTitle();
        club = editor->findChild<QLineEdit *>("edVereinsanschrift")->text();
        messages.answer(No); // unsaved: closing asks
        editor->close();
    });
    poll.start(25);
    w.findChild<QToolButton *>("btnVelmoraErstellen")->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(storedWhenOpen, "Erste");
    EXPECT_EQ(caption, "Mannschafts- Meldebogen");
    // The queued "No" was used up, so the closing question was really asked.
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_TRUE(messages.sawText("Der Mannschafts-Meldebogen wurde noch nicht gespeichert !"));
    w.close();
}

// The archive button: the archive first, then the editor on the sheet chosen there.
TEST(SheetButtons, ArchiveOpensTheEditorOnTheChosenSheet)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2013, 1, 15));
    ASSERT_FALSE(w.startupFailed());
    w.show();
    sheets::Sheet sheet;
    sheet.indoor = false;
    sheet.season = "2013";
    sheet.clubName = "TV Test";
    sheet.league = "Kreisliga/";
    sheet.ageClass = "Frauen";
    sheet.team = "I";
    // Written to the import/export folder beforehand, so the archive has a sheet to load.
    const QString path = app().folders.importExport + "TV Test - 1.vxb";
    ASSERT_TRUE(sheets::saveSheetFile(path, sheet).ok());

    QStringList seen;
    QString editorFile, league;
    QTimer poll;
    // Serves both dialogs in turn and keeps running between them, because the editor follows the
    // archive within the same click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *archive = qobject_cast<TfrmMeldebogenVerwalten *>(modal)) {
            seen << "archive";
            archive->findChild<QPushButton *>("btnLaden")->click();
        } else if (auto *editor = qobject_cast<TMeldebogen *>(modal); editor && !editor->XStart()) {
            seen << "editor";
            editorFile = editor->currentSheetFile();
            league = editor->findChild<QComboBox *>("cmbSpielklasse")->currentText();
            editor->close(); // loaded: saved, no question
        }
    });
    poll.start(25);
    w.findChild<QToolButton *>("btnMeldebogenVerwalten")->click();
    poll.stop();
    // Comparing the whole list checks order and number: a dialog handled twice would add an entry.
    EXPECT_EQ(seen, QStringList({"archive", "editor"}));
    EXPECT_EQ(editorFile, path);
    EXPECT_EQ(league, "Kreisliga/");
    EXPECT_EQ(messages.pendingAnswers(), 0);
    w.close();
}
