/*
 * Drives the backup window through its named widgets and checks labels, messages and the files on
 * disk. The fixture builds a program folder with a small register and an open TDM, which the
 * window closes while it is at work and opens again when it ends. Tests therefore look at the
 * files while the window lives and read the register through the data module afterwards.
 * MessagesDouble stands in for dialogs, mail and help: answers are queued before the click that
 * needs them, and the calls are recorded for checking. The remembered backup folder passes through
 * the global app(), which is reset around each test.
 */
#include "backup/Backup.h"
#include "backup/ui/TSicherStart.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"
#include "BackupFixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vm;
using vm::test::CallKind;
using vm::test::MessagesDouble;
using vm::test::readFile;

namespace {

// Handed to the window as its current day, which fixes the archive name to 2016-08-10-VELMORA.max.
const QDate kDay(2016, 8, 10);

class SicherStart : public ::testing::Test {
protected:
    vm::test::TestHome home{false, false};
    Folders folders = Folders::fromProgramFolder(home.path());
    // Held by pointer so that it can be built after SetUp has made the folders and be destroyed
    // before app() is reset.
    std::unique_ptr<TDM> dm;
    MessagesDouble messages;

    void SetUp() override
    {
        folders.createMissing();
        // app() is shared by the whole test program. Without a fresh state, a backup folder
        // remembered by an earlier test would become the target folder of this one.
        app() = AppState();
        app().folders = folders;
        dm = std::make_unique<TDM>(folders);
        ASSERT_TRUE(dm->create());
        QSqlQuery q(dm->db());
        // Holds just the columns these tests use. Datensicherung stays NULL here and receives the
        // chosen folder in the backup test.
        ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS Lizenz (VereinNr VARCHAR(10), Verein VARCHAR(30), "
                           "Datensicherung TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO Lizenz (VereinNr, Verein) VALUES ('4711', 'TV Musterstadt')"));
        ASSERT_TRUE(q.exec("CREATE TABLE Spieler (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"));
        // The 200 rows give the file some content to pack and copy; one transaction keeps SQLite
        // from committing each row by itself.
        ASSERT_TRUE(q.exec("BEGIN"));
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Spieler (Name) VALUES ('Spieler %1')").arg(i)));
        ASSERT_TRUE(q.exec("COMMIT"));
    }
    void TearDown() override
    {
        dm.reset();
        app() = AppState();
    }

    QString dbFile() const { return dm->mainFile(); }
    // Gives an empty string when the database is closed or the query fails. Comparing the result
    // with the club name thus shows both that the database is open again and that it still holds
    // its data.
    QString clubName()
    {
        QSqlQuery q(dm->db());
        return q.exec("SELECT Verein FROM Lizenz") && q.next() ? q.value(0).toString() : QString();
    }
};

// Looks a widget up by object name and type. A wrong name is reported, but the helpers below use
// the pointer at once, so callers must pass names that exist in the window.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QString text(QWidget &w, const char *name) { return child<QLabel>(w, name)->text(); }
// QAbstractButton covers push buttons and tool buttons alike. The click is a real mouse event, so
// a disabled button does not react to it, just as for a user.
void click(QWidget &w, const char *name) { QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton); }
bool enabled(QWidget &w, const char *name) { return child<QWidget>(w, name)->isEnabled(); }

} // namespace

TEST_F(SicherStart, OpeningClosesTheDatabaseAndShowsItsFacts)
{
    {
        TSicherStart w(*dm, nullptr, kDay);
        w.show();
        EXPECT_FALSE(dm->mainOpen());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Datensicherung"));
        // Opening the window has already put a copy of the whole database into the scratch folder,
        // before any button is pressed.
        EXPECT_EQ(readFile(folders.scratch + "VELMORA.mad"), readFile(dbFile())) << "safety copy";
        EXPECT_EQ(text(w, "lblOrdner"), folders.data);
        EXPECT_EQ(text(w, "lblSicherordner"), folders.backup);
        EXPECT_EQ(text(w, "lblSicherdatei"), QStringLiteral("2016-08-10-VELMORA.max"));
        EXPECT_EQ(text(w, "lblVor"), QString::number(QFileInfo(dbFile()).size()) + " Bytes");
        EXPECT_EQ(w.Vor(), QFileInfo(dbFile()).size());
        // The size afterwards and the gain stay empty until a compaction or repair has run.
        EXPECT_TRUE(text(w, "lblNach").isEmpty());
        EXPECT_TRUE(text(w, "lblGewinn").isEmpty());
        EXPECT_EQ(child<QProgressBar>(w, "lp1")->value(), 0);
        EXPECT_TRUE(enabled(w, "btnSicherung"));
        // Mail needs an archive made in this window, and restore needs a chosen file; neither
        // exists at the start.
        EXPECT_FALSE(enabled(w, "btnMail"));
        EXPECT_FALSE(enabled(w, "btnWiederherstellen"));
        EXPECT_EQ(child<QPushButton>(w, "btnMail")->text(), QStringLiteral("Sicherungsdatei an \nTANDREL versenden"));
        EXPECT_EQ(child<QPushButton>(w, "btnEnde")->toolTip(), QStringLiteral("beenden"));

        // Help goes through the messages double as well, so the test opens no browser and can
        // check the requested topic.
        click(w, "btnHilfe");
        ASSERT_FALSE(messages.calls().isEmpty());
        EXPECT_EQ(messages.calls().last().kind, CallKind::OpenUrl);
        EXPECT_EQ(messages.calls().last().text, QStringLiteral("help:420"));

        // Ending the window hands the database back; the club name read next comes through the
        // reopened connection.
        click(w, "btnEnde");
        EXPECT_TRUE(dm->mainOpen());
        EXPECT_EQ(clubName(), QStringLiteral("TV Musterstadt"));
    }
    // A remembered folder that still exists is used, with a separator added.
    QTemporaryDir stick;
    // Has to be set before the second window is built, since the label is right as soon as the
    // constructor returns. QTemporaryDir gives its path without a closing slash, so the expected
    // text adds one.
    app().club.backupFolder = stick.path();
    TSicherStart w(*dm, nullptr, kDay);
    EXPECT_EQ(text(w, "lblSicherordner"), stick.path() + "/");
}

TEST_F(SicherStart, RemovedStickFallsBackToTheBackupFolder)
{
    app().club.backupFolder = "/media/abgezogener-stick/Sicherung/";
    TSicherStart w(*dm, nullptr, kDay);
    // Checks the folder the window will really write to, and below it the label, so the two cannot
    // drift apart.
    EXPECT_EQ(w.targetFolder(), folders.backup);
    EXPECT_EQ(text(w, "lblSicherordner"), folders.backup);
}

TEST_F(SicherStart, ChoosingAFolderOnTheDataFileSystemNeedsTheExplicitYes)
{
    // Lies in the same program folder as the data, so both are on one file system and the question
    // must come up.
    const QString sameFs = home.file("Sicherung2");
    QDir().mkpath(sameFs);
    const QString question =
        "Eine Datensicherung sollte nicht auf das Datenlaufwerk ausgeführt werden.\nBei einem Defekt der Festplatte "
        "geht in diesem Fall auch die Datensicherung verloren!\n\nMöchten Sie die Datensicherung trotzdem in den "
        "gewählten Ordner speichern ?\n\n";
    // Each answer gets a new window, so the Yes round does not inherit the disabled button of the
    // No round.
    for (Button answer : {No, Yes}) {
        SCOPED_TRACE(answer == Yes ? "Yes" : "No");
        messages.clear();
        TSicherStart w(*dm, nullptr, kDay);
        messages.answerFolder(sameFs);
        messages.answer(answer);
        click(w, "btnOrdnerWaehlen");
        // Fatal on purpose, because the lines below read calls 0 and 1. The order matters too: the
        // chooser comes first, then the question about the chosen folder.
        ASSERT_EQ(messages.calls().size(), 2);
        EXPECT_EQ(messages.calls()[0].kind, CallKind::ChooseFolder);
        EXPECT_EQ(messages.calls()[0].caption, QStringLiteral("Sicherungsordner: ") + folders.backup);
        EXPECT_EQ(messages.calls()[0].text, folders.backup);
        const auto ask = messages.calls()[1];
        EXPECT_EQ(ask.caption, QStringLiteral("Daten sichern"));
        EXPECT_EQ(ask.text, question);
        EXPECT_EQ(ask.icon, Icon::Warning);
        EXPECT_EQ(ask.buttons, Yes | No);
        // No is the default, so pressing Enter without reading does not accept the risky folder.
        EXPECT_EQ(ask.defaultButton, No);
        // The folder is shown after either answer. The No takes effect on the backup button alone,
        // which stays off.
        EXPECT_EQ(text(w, "lblSicherordner"), sameFs + "/");
        EXPECT_EQ(enabled(w, "btnSicherung"), answer == Yes);
    }

    // Cancelling the chooser changes nothing and asks nothing.
    messages.clear();
    TSicherStart w(*dm, nullptr, kDay);
    // An empty path is how the chooser reports that it was cancelled.
    messages.answerFolder(QString());
    click(w, "btnOrdnerWaehlen");
    EXPECT_EQ(messages.calls().size(), 1);
    EXPECT_EQ(text(w, "lblSicherordner"), folders.backup);
    EXPECT_TRUE(enabled(w, "btnSicherung"));

    // Another file system needs no question.
    QTemporaryDir other(QStringLiteral("/dev/shm/velmora-XXXXXX"));
    // On Linux /dev/shm is usually a separate file system in memory. Where it is missing or not
    // separate, the rest of the test is skipped; the checks above have run by then.
    if (!other.isValid() || backup::sameFileSystem(other.path(), folders.data))
        GTEST_SKIP() << "no second file system to choose";
    messages.clear();
    messages.answerFolder(other.path());
    click(w, "btnOrdnerWaehlen");
    // The chooser is the one recorded call, so no question followed.
    EXPECT_EQ(messages.calls().size(), 1);
    EXPECT_TRUE(enabled(w, "btnSicherung"));
}

TEST_F(SicherStart, BackupWritesTheArchiveOffersMailAndStoresTheFolder)
{
    QTemporaryDir stickDir;
    const QString stick = stickDir.path() + "/";
    {
        TSicherStart w(*dm, nullptr, kDay);
        w.show();
        messages.answerFolder(stickDir.path());
        // Where the system keeps temporary folders decides whether the question comes up. The Yes
        // is queued just for the case in which the window will ask for it.
        if (backup::sameFileSystem(stick, folders.data))
            messages.answer(Yes);
        click(w, "btnOrdnerWaehlen");
        // Drops the calls of the folder choice, so that the counts below cover the backup alone.
        messages.clear();
        click(w, "btnSicherung");

        const QString archive = stick + "2016-08-10-VELMORA.max";
        ASSERT_TRUE(QFileInfo::exists(archive));
        // All texts are joined into the failure output, so an unexpected error message can be read
        // there directly.
        ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join(" | ").toStdString();
        const auto done = messages.messages().first();
        EXPECT_EQ(done.caption, QStringLiteral("Daten sichern"));
        EXPECT_EQ(done.icon, Icon::Information);
        EXPECT_EQ(done.text, "Die Datensicherung wurde ausgeführt.\n\n\nDie Sicherungsdatei\n\n2016-08-10-VELMORA.max"
                             "\n\nwurde in den Ordner\n\n" + stick + "\n\ngespeichert!\n");
        EXPECT_EQ(child<QProgressBar>(w, "lp1")->value(), 100);
        EXPECT_TRUE(enabled(w, "btnMail"));
        // After a backup the fields for choosing a restore file are locked.
        EXPECT_FALSE(enabled(w, "FO1"));
        EXPECT_FALSE(enabled(w, "btnFO1"));
        // setText() works on a disabled field too and still sends the change signal. A name ending
        // in .max would normally offer the restore, so this shows that the lock holds against it.
        child<QLineEdit>(w, "FO1")->setText(archive);
        EXPECT_FALSE(enabled(w, "btnWiederherstellen")) << "restore offered after a backup";
        // The new folder is in the shared state already; its column in Lizenz is checked below,
        // once the window has ended and the database is open.
        EXPECT_EQ(app().club.backupFolder, stick);

        messages.clear();
        // The answers are used in order: the first click gets 0, which counts as sent and shows
        // nothing, the second gets 3, which appears in the error message.
        messages.answerMail(0);
        messages.answerMail(3);
        click(w, "btnMail");
        click(w, "btnMail");
        QList<vm::test::Call> mails;
        // The error message is recorded in the same list, so the mail calls are picked out before
        // they are counted.
        for (const auto &c : messages.calls())
            if (c.kind == CallKind::Mail)
                mails << c;
        ASSERT_EQ(mails.size(), 2);
        EXPECT_EQ(mails[0].mail.subject, QStringLiteral("VELMORA für Korbball - Daten"));
        EXPECT_EQ(mails[0].mail.body,
                  QStringLiteral("Bitte fügen Sie hier eine möglichst ausführliche Beschreibung des Problems an!"));
        EXPECT_EQ(mails[0].mail.attachment, archive);
        EXPECT_EQ(mails[0].mail.toAddress, backup::supportMailAddress());
        EXPECT_TRUE(mails[0].mail.fromAddress.isEmpty());
        // One text for two mails: the successful one stays silent.
        EXPECT_EQ(messages.texts(), QStringList{"Fehler beim Senden der Mail (3)."});
        click(w, "btnEnde");
    }
    ASSERT_TRUE(dm->mainOpen());
    QSqlQuery q(dm->db());
    ASSERT_TRUE(q.exec("SELECT Datensicherung FROM Lizenz") && q.next());
    EXPECT_EQ(q.value(0).toString(), stick);
}

TEST_F(SicherStart, CompactionAndRepairShowTheSizes)
{
    // Compacts the file beforehand, so that the runs below have nothing left to gain and "0 Bytes"
    // is the exact expected result. The database is closed for this and opened again before the
    // window takes it over.
    dm->closeMain();
    ASSERT_TRUE(backup::compact(dbFile()));
    ASSERT_TRUE(dm->openMain());
    struct Case { const char *button; const char *caption; const char *message; };
    const Case cases[] = {
        {"btnKompress", "Datenbank komprimieren", "Die Datenbank wurde komprimiert !"},
        {"btnReparieren", "Datenbank reparieren", "Die Datenbank wurde überprüft und komprimiert !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        messages.clear();
        TSicherStart w(*dm, nullptr, kDay);
        click(w, c.button);
        // Read after the click, so the label must show the size of the new file and not the one
        // measured on opening.
        EXPECT_EQ(text(w, "lblNach"), QString::number(QFileInfo(dbFile()).size()) + " Bytes");
        EXPECT_EQ(text(w, "lblGewinn"), QStringLiteral("0 Bytes"));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(messages.messages().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.messages().first().icon, Icon::Information);
        // The database stays closed after the work is done; it comes back with the end of the
        // window.
        EXPECT_FALSE(dm->mainOpen());
    }
    // The windows in the loop were destroyed without a click on btnEnde, so this shows that the
    // destructor reopens the database as well.
    EXPECT_TRUE(dm->mainOpen());
    EXPECT_EQ(clubName(), QStringLiteral("TV Musterstadt"));
}

TEST_F(SicherStart, RestoreIsOfferedOnlyForMaxFiles)
{
    TSicherStart w(*dm, nullptr, kDay);
    auto *fo1 = child<QLineEdit>(w, "FO1");
    // Upper and lower case make no difference, but .max must be the last ending: "x.max.txt" is
    // refused. The files need not exist, as the name alone decides.
    const std::pair<const char *, bool> cases[] = {
        {"/s/2016-08-10-VELMORA.max", true}, {"/s/ALT.MAX", true}, {"/s/x.Max", true},
        {"/s/x.mad", false}, {"/s/x.max.txt", false}, {"", false},
    };
    for (const auto &[name, offered] : cases) {
        fo1->setText(QString::fromUtf8(name));
        EXPECT_EQ(enabled(w, "btnWiederherstellen"), offered) << name;
    }
    // The last case above left the field empty and the button off, so the button can be enabled
    // below just by the file chosen here.
    messages.answerFile(home.file("Sicherung/2016-08-10-VELMORA.max"));
    click(w, "btnFO1");
    const auto chooser = messages.calls().last();
    EXPECT_EQ(chooser.kind, CallKind::OpenFile);
    EXPECT_EQ(chooser.caption, QStringLiteral("Sicherungsdatei wählen"));
    EXPECT_EQ(chooser.text, folders.backup);
    EXPECT_EQ(fo1->text(), home.file("Sicherung/2016-08-10-VELMORA.max"));
    EXPECT_TRUE(enabled(w, "btnWiederherstellen"));
}

TEST_F(SicherStart, RestoreReplacesTheDatabaseAndEndsTheProgram)
{
    // The archive lies outside the program folder, which lets the test see that the window takes
    // over the folder of the chosen file.
    QTemporaryDir elsewhere;
    const QString otherDb = elsewhere.filePath("Velmora.mad");
    ASSERT_TRUE(vm::test::makeRegister(otherDb, 10, "Wiederhergestellter Verein"));
    const auto archive = backup::writeBackup(otherDb, elsewhere.path(), kDay);
    ASSERT_TRUE(archive.ok()) << archive.error().toStdString();
    // Saved before the restore, to be compared with the copy that the restore puts aside.
    const QByteArray previous = readFile(dbFile());

    TSicherStart w(*dm, nullptr, kDay);
    w.show();
    child<QLineEdit>(w, "FO1")->setText(archive.value());
    click(w, "btnWiederherstellen");

    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().caption, QStringLiteral("Daten wiederherstellen"));
    EXPECT_EQ(messages.messages().first().text,
              QStringLiteral("Die Datenwiederherstellung wurde ausgeführt.\n\n\n"
                             "Das Programm VELMORA wird aus Sicherheitgründen beendet ! \n\n"));
    // The window closes itself and leaves a mark that the restore was done.
    EXPECT_TRUE(w.restoreDone());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.targetFolder(), elsewhere.path() + "/");
    // The restored file equals the packed one byte for byte, so packing and unpacking changed
    // nothing.
    EXPECT_EQ(readFile(dbFile()), readFile(otherDb));
    // The replaced database is kept in full under this name, which leaves a way back after
    // restoring the wrong archive.
    EXPECT_EQ(readFile(folders.data + "VELMORA.bak"), previous);
    EXPECT_GT(child<QProgressBar>(w, "lp1")->value(), 0);
}

TEST_F(SicherStart, FailedRestoreShowsFehlerAndTheProgramRunsOn)
{
    // "MSCF" is the signature at the start of a cabinet file. The zeros after it form no valid
    // header, so the file looks like an archive at first sight but cannot be unpacked.
    const QString broken = home.file("Sicherung/kaputt.max");
    ASSERT_TRUE(vm::test::writeFile(broken, QByteArray("MSCF") + QByteArray(100, '\0')));
    const QByteArray before = readFile(dbFile());
    {
        TSicherStart w(*dm, nullptr, kDay);
        w.show();
        child<QLineEdit>(w, "FO1")->setText(broken);
        click(w, "btnWiederherstellen");
        ASSERT_EQ(messages.messages().size(), 1);
        const auto shown = messages.messages().first();
        EXPECT_EQ(shown.caption, QStringLiteral("Daten wiederherstellen"));
        EXPECT_EQ(shown.icon, Icon::Error);
        // Only the start of the text is checked here, as the rest gives the cause.
        EXPECT_TRUE(shown.text.startsWith("Fehler\n\n")) << shown.text.toStdString();
        EXPECT_FALSE(w.restoreDone());
        // Unlike after a successful restore, the window stays open and the user can go on or end
        // it normally.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(readFile(dbFile()), before);
        click(w, "btnEnde");
    }
    EXPECT_TRUE(dm->mainOpen());
    EXPECT_EQ(clubName(), QStringLiteral("TV Musterstadt"));
}

TEST_F(SicherStart, OpeningRemovesWhatKilledRunsLeftBehind)
{
    // Names as a killed backup, check, restore, repair and safety copy leave them.
    const QStringList leftovers = {
        folders.backup + ".2016-08-09-VELMORA.max.neu",
        folders.backup + "..2016-08-09-VELMORA.max.neu.Xy12Ab",
        folders.data + ".vm-wiederherstellung-Q1w2E3/x/VELMORA.mad",
        folders.data + ".vm-wiederherstellung-Q1w2E3/x/.vm-cab-aB3dE6/VELMORA.mad",
        folders.data + ".vm-sicherung-Zz11Yy/x/VELMORA.mad",
        folders.data + ".Velmora.mad.Ab12Cd",
        folders.data + ".VELMORA.bak.neu",
        folders.data + "..VELMORA.bak.neu.part",
        folders.data + ".Velmora.mad.part",
        folders.scratch + "VELMORA.mad.Zz99Yy",
    };
    // Names close to those above that must survive: a finished archive, a user's own files, a
    // hidden file of another kind, and one ending in .neu without the leading dot.
    const QStringList kept = {
        folders.backup + "2016-08-09-VELMORA.max",
        folders.backup + "notiz.txt",
        folders.backup + ".versteckt",
        folders.data + "VELMORA.bak",
        folders.data + "eigene.neu",
    };
    // Both lists get the same filler, so name and place are all that can tell a leftover from a
    // file to keep.
    for (const QString &f : leftovers + kept)
        ASSERT_TRUE(vm::test::writeFile(f, QByteArray(2048, 'v')));
    {
        // The window is neither shown nor clicked; the clean-up belongs to its construction.
        TSicherStart w(*dm, nullptr, kDay);
        for (const QString &f : leftovers)
            EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        for (const QString &f : kept)
            EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        // The list above checks the files inside; this one makes sure the temporary folders
        // themselves are gone. Names with a leading dot are listed only when QDir::Hidden is
        // given.
        const auto hidden = QDir(folders.data).entryList({".vm-*"}, QDir::AllEntries | QDir::Hidden);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
        // This file lies beside a leftover in the scratch folder and must not be swept away with
        // it.
        EXPECT_TRUE(QFileInfo::exists(folders.scratch + "T.mad"));
    }
    EXPECT_TRUE(dm->mainOpen());
    EXPECT_EQ(clubName(), QStringLiteral("TV Musterstadt"));
}

TEST_F(SicherStart, AnArchiveWithAnEmptyDatabaseIsRefused)
{
    // The entry is there but empty: restoring it would empty the register.
    const QString empty = home.file("leer/VELMORA.mad");
    ASSERT_TRUE(vm::test::writeFile(empty, QByteArray()));
    const QString archive = home.file("Sicherung/2016-08-01-VELMORA.max");
    // Packed directly from the empty file, so the archive itself is readable and only its content
    // is unusable. The refusal must therefore come from a check of the unpacked database.
    ASSERT_TRUE(cab::compressFiles({empty}, archive));
    // Any text will do here; it stands for the last good copy, which a refused restore must not
    // replace.
    ASSERT_TRUE(vm::test::writeFile(folders.data + "VELMORA.bak", "letzte gute Kopie"));
    const QByteArray before = readFile(dbFile());
    {
        TSicherStart w(*dm, nullptr, kDay);
        child<QLineEdit>(w, "FO1")->setText(archive);
        click(w, "btnWiederherstellen");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().icon, Icon::Error);
        // The message names the entry and the archive and gives the reason at the end, so the user
        // can tell an empty database from an unreadable archive.
        EXPECT_EQ(messages.messages().first().text,
                  "Fehler\n\nDie Datei \"VELMORA.mad\" im Archiv \"" + archive
                      + "\" ist keine gültige Datenbank dieses Programms. Die Datenbank ist leer.");
        EXPECT_FALSE(w.restoreDone());
        click(w, "btnEnde");
    }
    EXPECT_EQ(readFile(dbFile()), before);
    // Shows that the check comes before the current database is put aside; in the other order this
    // copy would already be overwritten.
    EXPECT_EQ(readFile(folders.data + "VELMORA.bak"), QByteArray("letzte gute Kopie"));
    EXPECT_EQ(clubName(), QStringLiteral("TV Musterstadt"));
}
