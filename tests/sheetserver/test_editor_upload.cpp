// The editor's two server buttons against the local association server.
#include "SheetServerFixture.h"

#include "core/Schema.h"
#include "core/TDM.h"
#include "sheets/ui/TMeldVonServer.h"
#include "sheets/ui/TMeldebogen.h"
#include "support/MessagesDouble.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

using namespace vm;
using namespace vm::sheets;
using namespace vm::test;

namespace {

// Runs the editor's upload button and its server list button against the local association server,
// with the message double in place of the user. Editor builds what the window needs: the server
// session, a home folder with a database, and the club. The tests queue their answers first, then
// call the click handler, which takes them in the order in which its questions come up. The
// outcome is read from the recorded message texts and from the files in the server's folder.
struct Editor {
    ServerRoad road;
    TestHome home;
    MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};
    ClubIdentity club;
    Editor()
    {
        EXPECT_TRUE(dm.create().ok());
        // The table scripts need the database made by create(), and the migrations run on the
        // tables from the scripts.
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
        dm.folders().createMissing();
        club.number = "60003";
        club.name = "TV Müllheim";
        club.postcodeTown = "79379 Müllheim";
    }
    // findText gives -1 for a text that is not in the list, which would leave the box without a
    // selection.
    void choose(QWidget &w, const char *name, const QString &text)
    {
        auto *c = w.findChild<QComboBox *>(name);
        c->setCurrentIndex(c->findText(text));
    }
};

TEST(EditorUpload, SaveFirstThenUploadAndAFailedPutSaysNotStored)
{
    Editor f;
    ASSERT_TRUE(f.road.server.isRunning()) << f.road.server.error().toStdString();
    TMeldebogen w(f.dm, f.club, QString(), nullptr, QDate(2026, 3, 2));
    EXPECT_TRUE(f.messages.messages().isEmpty()) << f.messages.texts().join("\n").toStdString();
    ASSERT_TRUE(w.findChild<QPushButton *>("btnMeldAufServer")->isEnabled());

    // Saved but without entries: every missing one, then the NICHT message.
    f.messages.answer(No);   // the new sheet's "save the old one?"
    w.btnNeuClick();
    // Drops what the new sheet asked, so that the count below covers the upload alone.
    f.messages.clear();
    w.btnMeldAufServerClick();
    // Three messages for the missing league, age class and team, and the closing one.
    EXPECT_EQ(f.messages.texts().size(), 4) << f.messages.texts().join("\n").toStdString();
    EXPECT_EQ(f.messages.texts().last(), "Der Mannschaftsmeldebogen wurde NICHT\nauf den Server gespeichert !");

    f.choose(w, "cmbSpielklasse", "Kreisliga/");
    f.choose(w, "cmbAltersklasse", "Frauen");
    f.choose(w, "cmbMannschaft", "II");
    // Not saved, "Nein" to saving: nothing goes to the server.
    f.messages.clear();
    f.messages.answer(No);
    w.btnMeldAufServerClick();
    EXPECT_EQ(f.messages.texts().last(), "Der Mannschaftsmeldebogen wurde NICHT\nauf den Server gespeichert !");
    // No earlier step made this folder, so its absence shows that nothing was sent.
    EXPECT_FALSE(QDir(f.road.base() + "Meldebogen").exists());

    // "Ja": saved (no referees: OK; file name; no players added), then stored.
    const QString path = f.dm.folders().importExport + "Sheet.vxb";
    f.messages.clear();
    f.messages.answer(Yes);
    f.messages.answer(Ok);
    f.messages.answerFile(path);
    f.messages.answer(No);
    w.btnMeldAufServerClick();
    EXPECT_EQ(f.messages.texts().last(), "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !")
        << f.messages.texts().join("\n").toStdString();
    const QStringList stored = QDir(f.road.base() + "Meldebogen/2026").entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    // The stem ends in the team index: "II" is 1, counted from 0. The two indexes between are left
    // open.
    EXPECT_TRUE(stored.first().startsWith("60003-") && stored.first().endsWith("-1.vxb")) << stored.first().toStdString();
    // The stored sheet is the saved file byte for byte.
    EXPECT_EQ(readFile(f.road.base() + "Meldebogen/2026/" + stored.first()), readFile(path));

    f.road.server.stop();
    f.messages.clear();
    // The sheet is saved by now, so no question is expected and no answer is queued.
    w.btnMeldAufServerClick();
    EXPECT_NE(f.messages.texts().last(), "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !");
    EXPECT_TRUE(f.messages.texts().last().contains("NICHT auf dem Server gespeichert"));
}

TEST(EditorUpload, ServerListHidesTheEditorMeanwhile)
{
    Editor f;
    ASSERT_TRUE(f.road.server.isRunning()) << f.road.server.error().toStdString();
    TMeldebogen w(f.dm, f.club, QString(), nullptr, QDate(2026, 6, 15));
    w.show();
    bool editorHidden = false;
    QString season;
    QTimer timer;
    // btnMeldebogenZeigenClick() does not return until the dialog closes, so the check runs from a
    // timer inside the dialog's event loop. It fires every 20 ms until the dialog is the active
    // modal widget, notes the editor's visibility and the season, and accepts the dialog to let
    // the handler go on.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<TMeldVonServer *>(QApplication::activeModalWidget())) {
            editorHidden = !w.isVisible();
            season = d->findChild<QComboBox *>("cmbSpieljahr")->currentText();
            d->accept();
        }
    });
    // Has to start before the click, which blocks.
    timer.start(20);
    w.btnMeldebogenZeigenClick();
    EXPECT_TRUE(editorHidden);
    // The 15th of June preselects the indoor season that begins in that year.
    EXPECT_EQ(season, "Halle 2026/2027");
    EXPECT_TRUE(w.isVisible());
    // The season has no archive yet: the one warning.
    EXPECT_EQ(f.messages.texts(),
              QStringList{"Auf dem Server sind keine Mannschaftsmeldebögen für das Spieljahr 2026/2027 gespeichert!"});
}

} // namespace
