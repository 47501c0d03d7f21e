// The editor's two server buttons against the local association server.
#include "SheetServerFixture.h"

#include "core/Schema.h"
#include "core/TDM.h"
#include "sheets/ui/TMeldVonServer.h"
#include "sheets/ui/TMannschaftsmeldung.h"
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

// Brings up a server, a program folder, a message double and a database for each test. The order
// of the members matters: dm takes its folders from home, so home has to be declared before it and
// outlives it.
struct Editor {
    ServerRoad road;
    TestHome home;
    MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};
    ClubIdentity club;
    Editor()
    {
        // The database is created, then the table scripts run, then the migrations, which work on
        // the tables the scripts made. The checks are EXPECTs because an ASSERT cannot be used in
        // a constructor.
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
        dm.folders().createMissing();
        club.number = "60003";
        club.name = "TV Müllheim";
        club.postcodeTown = "79379 Müllheim";
    }
    // The text has to match a list entry exactly, "Kreisliga/" with its slash for example.
    // findText gives -1 otherwise, and setting that index clears the choice.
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
    // The fixed date in March puts the new sheet into the season 2026, which is the folder name
    // looked for on the server below.
    TMeldebogen w(f.dm, f.club, QString(), nullptr, QDate(2026, 3, 2));
    EXPECT_TRUE(f.messages.messages().isEmpty()) << f.messages.texts().join("\n").toStdString();
    ASSERT_TRUE(w.findChild<QPushButton *>("btnMeldAufServer")->isEnabled());

    // Saved but without entries: every missing one, then the NICHT message.
    f.messages.answer(No);   // the new sheet's "save the old one?"
    w.btnNeuClick();
    f.messages.clear();
    w.btnMeldAufServerClick();
    // Three messages for league, age class and team, then the closing one.
    EXPECT_EQ(f.messages.texts().size(), 4) << f.messages.texts().join("\n").toStdString();
    EXPECT_EQ(f.messages.texts().last(), "Der Mannschaftsmeldebogen wurde NICHT\nauf den Server gespeichert !");

    f.choose(w, "cmbSpielklasse", "Kreisliga/");
    f.choose(w, "cmbAltersklasse", "Frauen");
    f.choose(w, "cmbMannschaft", "II");
    // Not saved, "Nein" to saving: nothing goes to the server.
    f.messages.clear();
    // Only one answer is queued: after "Nein" to saving no further question follows.
    f.messages.answer(No);
    w.btnMeldAufServerClick();
    EXPECT_EQ(f.messages.texts().last(), "Der Mannschaftsmeldebogen wurde NICHT\nauf den Server gespeichert !");
    // The season's folders are made by the first upload, so a missing folder proves that no sheet
    // was sent.
    EXPECT_FALSE(QDir(f.road.base() + "Meldebogen").exists());

    // "Ja": saved (no referees: OK; file name; no players added), then stored.
    const QString path = f.dm.folders().importExport + "Sheet.vxb";
    f.messages.clear();
    // The answers must stand in the order of the questions, as the double hands them out one by
    // one: save now, go on without referees, the file name, add no players.
    f.messages.answer(Yes);
    f.messages.answer(Ok);
    f.messages.answerFile(path);
    f.messages.answer(No);
    w.btnMeldAufServerClick();
    EXPECT_EQ(f.messages.texts().last(), "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !")
        << f.messages.texts().join("\n").toStdString();
    const QStringList stored = QDir(f.road.base() + "Meldebogen/2026").entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    // The name is built from the club number and the list positions of league, age class and team.
    // Team "II" stands at position 1, hence the ending "-1.vxb"; the two middle numbers depend on
    // the lists and are left open.
    EXPECT_TRUE(stored.first().startsWith("60003-") && stored.first().endsWith("-1.vxb")) << stored.first().toStdString();
    // The server gets the saved file byte for byte.
    EXPECT_EQ(readFile(f.road.base() + "Meldebogen/2026/" + stored.first()), readFile(path));

    // The sheet has been saved by now, so the next click goes straight to the transfer and needs
    // no answers.
    f.road.server.stop();
    f.messages.clear();
    w.btnMeldAufServerClick();
    EXPECT_NE(f.messages.texts().last(), "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !");
    EXPECT_TRUE(f.messages.texts().last().contains("NICHT auf dem Server gespeichert"));
}

TEST(EditorUpload, EmptiedTeamMakesTheSheetUnsavedAndTheUploadStoresItFirst)
{
    Editor f;
    ASSERT_TRUE(f.road.server.isRunning()) << f.road.server.error().toStdString();
    // A saved sheet with four players.
    Sheet s;
    s.indoor = false;
    s.season = "2026";
    s.clubNumber = f.club.number;
    s.clubName = f.club.name;
    s.league = "Kreisliga/";
    s.ageClass = "Frauen";
    s.team = "II";
    // Four rows with a pass number each, so the count in the index line would be 4 if the removal
    // below did not reach the upload.
    for (const char *pass : {"P-1", "P-2", "P-3", "P-4"}) {
        PlayerRow p;
        p[PlayerRow::PassNumber] = pass;
        p[PlayerRow::Surname] = QString("Name ") + pass;
        p[PlayerRow::Indoor] = p[PlayerRow::Outdoor] = "1";
        p[PlayerRow::Goalkeeper] = "0";
        s.players.append(p);
    }
    const QString path = f.dm.folders().importExport + "Vier.vxb";
    ASSERT_TRUE(saveSheetFile(path, s).ok());
    TMeldebogen w(f.dm, f.club, path, nullptr, QDate(2026, 3, 2));
    w.LoadSheetFile();
    // Loading has to leave the sheet saved, or the later change to unsaved would prove nothing.
    ASSERT_TRUE(w.gespeichert()) << f.messages.texts().join("\n").toStdString();
    ASSERT_EQ(w.sheetPlayers().count(), 4);

    // Every player removed in the team registration.
    QTimer timer;
    // The click below does not return while its dialog is open, so the dialog is worked from a
    // timer that fires inside its event loop. As long as another window or none is active, the
    // cast gives null and the tick does nothing.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<TMannschaftsmeldung *>(QApplication::activeModalWidget())) {
            // Row 0 is removed until none is left, as the following rows move up each time.
            while (d->players().hasPlayers())
                d->GMClick(0);
            d->reject();
        }
    });
    timer.start(20);
    w.btnMannschaftsmeldungClick();
    timer.stop();
    // The dialog was left with reject, yet the players stay removed: the change works on the
    // editor's list at once and is not undone.
    ASSERT_FALSE(w.sheetPlayers().hasPlayers());
    EXPECT_FALSE(w.gespeichert());

    // The upload saves first (no referees: OK; same file; no players added now).
    f.messages.clear();
    // The same four answers as for any first save before an upload. With the last one no players
    // are added, so the file is written with an empty team.
    f.messages.answer(Yes);
    f.messages.answer(Ok);
    f.messages.answerFile(path);
    f.messages.answer(No);
    w.btnMeldAufServerClick();
    ASSERT_EQ(f.messages.texts().last(), "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !")
        << f.messages.texts().join("\n").toStdString();
    // The first call is looked at to make sure the question about saving came before everything
    // else.
    EXPECT_EQ(f.messages.calls().first().text,
              "Der Mannschafts-Meldebogen wurde noch nicht gespeichert !\n\nJetzt speichern ?\n");
    EXPECT_FALSE(readFile(path).contains("Spieler\t"));
    // The expected name takes league and age class from the current positions in the boxes, so the
    // test does not depend on how long these lists are.
    const QString stem = QStringLiteral("60003-%1-%2-1").arg(w.findChild<QComboBox *>("cmbSpielklasse")->currentIndex())
                             .arg(w.findChild<QComboBox *>("cmbAltersklasse")->currentIndex());
    EXPECT_EQ(readFile(f.road.base() + "Meldebogen/2026/" + stem + ".vxb"), readFile(path));
    // The index line is split at its semicolons; position 6 is the number of players, which has to
    // be 0 and not the 4 of the old file.
    const QStringList index = QString::fromLatin1(readFile(f.road.base() + "Daten/" + stem + ".MBG")).split(';');
    EXPECT_EQ(index.value(6), "0") << index.join(";").toStdString();
}

TEST(EditorUpload, ServerListHidesTheEditorMeanwhile)
{
    Editor f;
    ASSERT_TRUE(f.road.server.isRunning()) << f.road.server.error().toStdString();
    // From June on the list offers the indoor season first, so 15 June gives "Halle 2026/2027".
    TMeldebogen w(f.dm, f.club, QString(), nullptr, QDate(2026, 6, 15));
    // The editor has to be visible beforehand, or it would count as hidden without the click doing
    // anything.
    w.show();
    bool editorHidden = false;
    QString season;
    QTimer timer;
    // The state is read while the dialog is open, since the editor is visible again once the click
    // returns. accept() ends the dialog and lets the click go on.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<TMeldVonServer *>(QApplication::activeModalWidget())) {
            editorHidden = !w.isVisible();
            season = d->findChild<QComboBox *>("cmbSpieljahr")->currentText();
            d->accept();
        }
    });
    timer.start(20);
    w.btnMeldebogenZeigenClick();
    EXPECT_TRUE(editorHidden);
    EXPECT_EQ(season, "Halle 2026/2027");
    EXPECT_TRUE(w.isVisible());
    // The season has no archive yet: the one warning.
    EXPECT_EQ(f.messages.texts(),
              QStringList{"Auf dem Server sind keine Mannschaftsmeldebögen für das Spieljahr 2026/2027 gespeichert!"});
}

} // namespace
