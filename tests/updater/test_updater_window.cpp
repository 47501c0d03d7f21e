// The updater's window against the local association server's web server.
#include "UpdaterFixture.h"

#include "support/TestHome.h"
#include "updater/ui/TStart.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vmx;
using namespace vmx::test;
using vm::test::readFile;
using vm::test::runProgram;
using vm::test::writeFile;

namespace {

// The expected memo texts and the hand-written list lines in these tests spell this day as
// 05.03.2024, so a change here has to be made in those strings too. Other dates are derived from
// it: ten days earlier is 24.02.2024, thirty days earlier 04.02.2024.
const QDate kDay(2024, 3, 5);
const QByteArray kProgram = elfWithVersion("1.4.0.9", 3000);
const QByteArray kManual = "%PDF Handbuch";
const QByteArray kHelp = "Hilfe";
const QByteArray kTemplate = "<report name=\"Meldebogen\"/>";
const QByteArray kListTemplate = "<report name=\"Liste\"/>";

// These helpers find widgets by objectName, so "Memo1", "G" and the button names are a contract
// with the window's code. findChild gives a null pointer when nothing has that name and type.
QString memo(const TStart &w) { return w.findChild<QPlainTextEdit *>("Memo1")->toPlainText(); }
QPushButton *button(const TStart &w, const char *name) { return w.findChild<QPushButton *>(name); }
QTableWidget *grid(const TStart &w) { return w.findChild<QTableWidget *>("G"); }

// Reads column 0 from top to bottom, so the result also proves the order of the rows. Each row
// must have an item in that column.
QStringList gridNames(const TStart &w)
{
    QStringList names;
    for (int r = 0; r < grid(w)->rowCount(); ++r)
        names << grid(w)->item(r, 0)->text();
    return names;
}

// Drops the time of day, since the update list gives a day and nothing finer.
QDate fileDay(const QString &path) { return QFileInfo(path).lastModified().date(); }

} // namespace

// A test first arranges the server side with publish and the local side with placeLocal, then
// calls open(). The check runs inside the window's constructor, so memo, grid and recorded dialogs
// can be read as soon as open() returns. Anything changed on the server or in the folders after
// that is not seen until a button is clicked or another window is opened.
class UpdaterWindowTest : public UpdaterTest {
public:
    // The usual published state: program, manual, help, two templates.
    void publishStandard()
    {
        // The order matters to the tests that address grid rows by number: the help file is row 2,
        // VMX_Meldebogen.fr3 row 3 and VMX_Liste.fr3 row 4.
        publish({{"VelmoraKB", kProgram, kDay},
                 {"VelmoraKB_Handbuch.PDF", kManual, kDay},
                 {"VelmoraKB.chm", kHelp, kDay},
                 {"VMX_Meldebogen.fr3", kTemplate, kDay},
                 {"VMX_Liste.fr3", kListTemplate, kDay}},
                "1.4.0.9");
    }
    void placeCurrentProgramFiles()
    {
        // Content and date equal the published ones, so the check marks none of the three. The
        // templates are not placed here because they belong in the reports folder; a test that
        // publishes them decides itself which are present.
        placeLocal(m_folders.program + "VelmoraKB", kProgram, kDay);
        placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF", kManual, kDay);
        placeLocal(m_folders.program + "VelmoraKB.chm", kHelp, kDay);
    }
    // The key and the folders are handed over at this moment, so a test that wants a wrong or
    // empty key must change m_publicKey before the call. The caller owns the window, which goes
    // away at the end of the caller's scope.
    std::unique_ptr<TStart> open() { return std::make_unique<TStart>(m_folders, m_publicKey, m_desktop); }
};

TEST_F(UpdaterWindowTest, AllFilesCurrentMeansNothingToInstall)
{
    // Publishes the three program files without the templates; with publishStandard() the two
    // templates would be missing locally and would count as updates.
    publish({{"VelmoraKB", kProgram, kDay}, {"VelmoraKB_Handbuch.PDF", kManual, kDay}, {"VelmoraKB.chm", kHelp, kDay}},
            "1.4.0.9");
    placeCurrentProgramFiles();
    auto w = open();
    EXPECT_FALSE(w->endRequested());
    EXPECT_EQ(memo(*w), QStringLiteral("Ihr VELMORA - Programmsystem ist aktuell."));
    EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
    EXPECT_EQ(gridNames(*w), (QStringList{"VelmoraKB", "VelmoraKB_Handbuch.PDF", "VelmoraKB.chm"}));
    // White is the background of a row that needs no update; a marked row is light red, as the
    // next test shows.
    EXPECT_EQ(grid(*w)->item(0, 0)->background().color(), QColor(Qt::white));
    EXPECT_EQ(grid(*w)->item(0, 5)->text(), QStringLiteral("1.4.0.9")); // local version column
    // Columns 1 to 6 are working data hidden from the user. Their items can still be read, which
    // is why the version in column 5 can be tested above.
    for (int c = 1; c < 7; ++c)
        EXPECT_TRUE(grid(*w)->isColumnHidden(c));
    // A check that finds everything current reports it in the memo alone, without a dialog.
    EXPECT_TRUE(m_desktop.shown.isEmpty());
    // The release's version, as the main program's caption shows it; not the updater's own file version.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VELMORA - Internet-Updates installieren - Version " VELMORA_RELEASE_VERSION));
}

TEST_F(UpdaterWindowTest, InstallsMissingHelpAndTemplateWhereTheyBelong)
{
    publishStandard();
    // Program, manual and one template are placed; the help file and VMX_Meldebogen.fr3 are left
    // out, which gives the "2 neue Versionen" expected below.
    placeLocal(m_folders.program + "VelmoraKB", kProgram, kDay);
    placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF", kManual, kDay);
    placeLocal(m_folders.reports + "VMX_Liste.fr3", kListTemplate, kDay);

    auto w = open();
    // The total is the sum of the marked files and not of the whole list: 5 bytes of help and 27
    // bytes of template make "32 Bytes". Only the start is compared, so the memo may go on after
    // it.
    EXPECT_TRUE(memo(*w).startsWith("Im Internet stehen 2 neue Versionen zur Installation bereit\n\n"
                                    "VELMORA - Hilfedatei vom 05.03.2024\n"
                                    "Druckdatei \"VMX_Meldebogen.fr3\" vom 05.03.2024\n\n\n"
                                    "Gesamtgröße des Downloads: "
                                    + QString::number(kHelp.size() + kTemplate.size()) + " Bytes"))
        << memo(*w).toStdString();
    // Asserted, not just expected, because a click on a disabled button does nothing and the later
    // checks would then fail for a misleading reason.
    ASSERT_TRUE(button(*w, "btnUpdate")->isEnabled());
    // Row 2 is the missing help file and is tinted. Row 4 is VMX_Liste.fr3, which was placed with
    // the list's date and so stays white.
    EXPECT_EQ(grid(*w)->item(2, 0)->background().color(), QColor(255, 196, 196));
    EXPECT_EQ(grid(*w)->item(4, 0)->background().color(), QColor(Qt::white));

    // The window as the user sees it after this check.
    w->show();
    // QPixmap::save does not create folders, so the target must exist before the picture is
    // written.
    QDir().mkpath(VELMORA_BINARY_DIR "/screenshots");
    EXPECT_TRUE(w->grab().save(VELMORA_BINARY_DIR "/screenshots/updater.png"));

    // The click runs the whole installation before it returns, so files, memo and dialog can be
    // checked straight afterwards.
    QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    EXPECT_EQ(readFile(m_folders.program + "VelmoraKB.chm"), kHelp);
    EXPECT_EQ(readFile(m_folders.reports + "VMX_Meldebogen.fr3"), kTemplate);
    // A template must go to the reports folder; a copy beside the program would mean that its role
    // was mistaken.
    EXPECT_FALSE(QFile::exists(m_folders.program + "VMX_Meldebogen.fr3"));
    // The installed file gets the date from the list, not the time of the download. The second
    // check at the end of this test depends on it.
    EXPECT_EQ(fileDay(m_folders.program + "VelmoraKB.chm"), kDay);
    // The whole memo is compared, so the list of available versions must have been replaced by the
    // installation messages, one line for each file in list order.
    EXPECT_EQ(memo(*w), QStringLiteral("Datei \"VelmoraKB.chm\" wurde installiert\n"
                                       "Datei \"VMX_Meldebogen.fr3\" wurde installiert"));
    ASSERT_EQ(m_desktop.shown.size(), 1);
    EXPECT_EQ(m_desktop.shown[0].icon, Icon::Information);
    EXPECT_EQ(m_desktop.shown[0].caption, QStringLiteral("Internet-Updates installieren"));
    EXPECT_EQ(m_desktop.shown[0].text, QStringLiteral("Die Updates wurden installiert.\n\nBeenden Sie dieses Programm.\n"
                                                      "VELMORA wird anschließend automatisch gestartet.\n"));
    // After a complete run the window is back in its idle state: nothing left to install, the row
    // no longer tinted, no file name shown and the total progress at 0.
    EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
    EXPECT_EQ(grid(*w)->item(2, 0)->background().color(), QColor(Qt::white));
    EXPECT_EQ(w->findChild<QLabel *>("lblDatei")->text(), QString());
    EXPECT_EQ(w->findChild<QProgressBar *>("PBGesamt")->value(), 0);

    // Every installed file bears the list date, so a second check marks nothing.
    QTest::mouseClick(button(*w, "btnTest"), Qt::LeftButton);
    EXPECT_EQ(memo(*w), QStringLiteral("Ihr VELMORA - Programmsystem ist aktuell."));
    EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
}

TEST_F(UpdaterWindowTest, EmptyLinesAreDroppedBeforeTheRolesAreCounted)
{
    // Builds one list line of five tab-separated fields: name, size, date, version and SHA-256 in
    // hex. For the help file that is "VelmoraKB.chm", 5, 05.03.2024, an empty version and the
    // hash. The version field may be empty, but its tab must stay or the hash would slip into its
    // place.
    const auto entry = [](const char *name, const QByteArray &content, const char *version = "") {
        return QByteArray(name) + '\t' + QByteArray::number(content.size()) + "\t05.03.2024\t" + version + '\t'
            + sha256Hex(content) + "\r\n";
    };
    // publishList is given the finished list text, so the files it names are put on the server by
    // hand.
    ASSERT_TRUE(writeFile(published("VelmoraKB"), kProgram));
    ASSERT_TRUE(writeFile(published("VelmoraKB_Handbuch.PDF"), kManual));
    ASSERT_TRUE(writeFile(published("VelmoraKB.chm"), kHelp));
    // Blank lines stand before, between and after the entries, and one line holds four tabs, which
    // is five empty fields. The three real entries must still end up in grid rows 0, 1 and 2.
    publishList("\r\n" + entry("VelmoraKB", kProgram, "1.4.0.9") + "\r\n\r\n" + entry("VelmoraKB_Handbuch.PDF", kManual)
                + "\t\t\t\t\r\n" + entry("VelmoraKB.chm", kHelp) + "\r\n");
    placeLocal(m_folders.program + "VelmoraKB", kProgram, kDay);
    // The manual is left out locally, so it is the one file to install and its treatment shows
    // which role it was given.
    placeLocal(m_folders.program + "VelmoraKB.chm", kHelp, kDay);

    auto w = open();
    EXPECT_EQ(gridNames(*w), (QStringList{"VelmoraKB", "VelmoraKB_Handbuch.PDF", "VelmoraKB.chm"}));
    // The wording "VELMORA - Handbuch" belongs to the manual's role; a file taken for a template
    // would be announced as "Druckdatei" with its file name.
    EXPECT_TRUE(memo(*w).contains("\nVELMORA - Handbuch vom 05.03.2024\n")) << memo(*w).toStdString();
    QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    EXPECT_EQ(readFile(m_folders.program + "VelmoraKB_Handbuch.PDF"), kManual);
    // Second proof of the role: a manual mistaken for a template would have landed in the reports
    // folder.
    EXPECT_FALSE(QFile::exists(m_folders.reports + "VelmoraKB_Handbuch.PDF"));
}

TEST_F(UpdaterWindowTest, LineNamingAnotherFolderIsRefusedAndNothingLeavesTheFolders)
{
    const QByteArray evil = "boese";
    // The file really exists on the server and its list lines carry the right size and hash, so
    // the name is what the lines have to be refused for.
    ASSERT_TRUE(writeFile(m_server->httpRoot() + "haupt2/Korbball/x", evil));
    ASSERT_TRUE(writeFile(published("VelmoraKB"), kProgram));
    ASSERT_TRUE(writeFile(published("VMX_Meldebogen.fr3"), kTemplate));
    // The version is left empty here, so date and hash are separated by two tabs.
    const auto entry = [](const QByteArray &name, const QByteArray &content) {
        return name + '\t' + QByteArray::number(content.size()) + "\t05.03.2024\t\t" + sha256Hex(content) + "\r\n";
    };
    publishList(entry("VelmoraKB", kProgram).replace("\t\t", "\t1.4.0.9\t") + entry("../x", evil) + entry("..\\x", evil)
                + entry("VMX_Meldebogen.fr3", kTemplate) + entry("../x", evil));
    placeLocal(m_folders.program + "VelmoraKB", kProgram, kDay);

    auto w = open();
    EXPECT_TRUE(memo(*w).contains("Zeile 2 der Update-Liste wird nicht verwendet: ungültiger Dateiname \"../x\""))
        << memo(*w).toStdString();
    EXPECT_TRUE(memo(*w).contains("Zeile 5 der Update-Liste wird nicht verwendet"));
    // The singular wording shows that the refused lines were not counted: the template is the one
    // update left.
    EXPECT_TRUE(memo(*w).startsWith("Im Internet steht eine neue Version zur Installation bereit"));
    QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    // A refused line does not spoil the rest of a validly signed list; the good template is still
    // installed.
    EXPECT_EQ(readFile(m_folders.reports + "VMX_Meldebogen.fr3"), kTemplate);

    const QString root = m_tmp.path() + '/';
    // These are the places where the name could lead, depending on the folder it is joined to.
    // Outside Windows a backslash is an ordinary character in a file name, so a file literally
    // called "..\x" is looked for as well.
    for (const QString &p : {root + "x", m_folders.program + "x", root + "Programm/Daten/x", m_folders.program + "..\\x"})
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
}

TEST_F(UpdaterWindowTest, TamperedFileIsNotInstalledAndThePreviousStays)
{
    publishStandard();
    placeCurrentProgramFiles();
    placeLocal(m_folders.reports + "VMX_Liste.fr3", kListTemplate, kDay);
    const QByteArray old = "<report name=\"alt\"/>";
    // Ten days older than the list, so the file is marked and the installation really tries to
    // replace it.
    placeLocal(m_folders.reports + "VMX_Meldebogen.fr3", old, kDay.addDays(-10));
    QByteArray tampered = kTemplate;
    // Index 1 is the "r" of "report". The file stays 27 bytes long, so a comparison of sizes
    // cannot notice the change and the hash has to.
    tampered[1] = 'R'; // same size, other bytes
    // Must come after publishStandard(), so that the signed list still holds the hash of the
    // untouched template.
    ASSERT_TRUE(writeFile(published("VMX_Meldebogen.fr3"), tampered));

    auto w = open();
    ASSERT_TRUE(button(*w, "btnUpdate")->isEnabled());
    QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    EXPECT_EQ(readFile(m_folders.reports + "VMX_Meldebogen.fr3"), old);
    // The download is collected under the name with ".download" added and must be gone after a
    // failed check, or a rejected file would stay in the folder.
    EXPECT_FALSE(QFile::exists(m_folders.reports + "VMX_Meldebogen.fr3.download"));
    EXPECT_TRUE(memo(*w).contains("weicht von der signierten Update-Liste ab")) << memo(*w).toStdString();
    ASSERT_EQ(m_desktop.shown.size(), 1);
    EXPECT_EQ(m_desktop.shown[0].icon, Icon::Warning);
    EXPECT_TRUE(m_desktop.shown[0].text.startsWith("Die Installation wurde abgebrochen oder es ist ein Fehler aufgetreten."));
    // An enabled button lets the user try again without a new check.
    EXPECT_TRUE(button(*w, "btnUpdate")->isEnabled()); // the file is still marked
}

TEST_F(UpdaterWindowTest, UnsignedOrAlteredListInstallsNothing)
{
    struct Case {
        const char *what;
        // The functions capture nothing and get the running test as an argument, so that the table
        // can reach the fixture's server files and key.
        std::function<void(UpdaterWindowTest &)> spoil;
        const char *says;
    };
    const Case cases[] = {
        {"list changed after signing",
         [](UpdaterWindowTest &t) {
             // The added line is well formed, so the list could be read without trouble; what
             // gives it away is that the signature was made over the shorter text.
             QFile f(t.published("TEST_VMX.CSV"));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("VMX_Neu.fr3\t1\t05.03.2024\t\t" + QByteArray(64, 'b') + "\r\n");
         },
         "Die Signatur der Update-Liste ist ungültig."},
        {"signature missing", [](UpdaterWindowTest &t) { QFile::remove(t.published("TEST_VMX.CSV.sig")); },
         "Die Update-Liste ist nicht signiert."},
        {"signed with another key", [](UpdaterWindowTest &t) { t.m_publicKey[5] = char(t.m_publicKey[5] ^ 0x40); },
         "Die Signatur der Update-Liste ist ungültig."},
        {"no key in this build", [](UpdaterWindowTest &t) { t.m_publicKey.clear(); },
         "In dieser Programmversion ist kein Prüfschlüssel für Updates hinterlegt."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Two of the cases alter m_publicKey. The copy is put back at the end of the round,
        // otherwise every later case would fail because of the key and not for its own reason.
        const QByteArray key = m_publicKey;
        // The recorded dialogs outlive the window of a round; without clearing them the count of 1
        // below would fail from the second round on.
        m_desktop.shown.clear();
        // Publishing again repairs what the previous case did to the list or its signature, so
        // each round starts with exactly one defect.
        publishStandard();
        c.spoil(*this);
        auto w = open();
        ASSERT_EQ(m_desktop.shown.size(), 1);
        EXPECT_EQ(m_desktop.shown[0].icon, Icon::Error);
        EXPECT_EQ(m_desktop.shown[0].caption, QStringLiteral("Internet-Updates"));
        EXPECT_TRUE(m_desktop.shown[0].text.startsWith(QString::fromUtf8(c.says))) << m_desktop.shown[0].text.toStdString();
        EXPECT_TRUE(m_desktop.shown[0].text.contains("Aus Sicherheitsgründen werden keine Updates installiert."));
        // With a doubtful signature nothing from the list may even be shown. The empty grid, the
        // disabled button and the untouched folders together prove that the check stopped before
        // using any entry.
        EXPECT_EQ(grid(*w)->rowCount(), 0);
        EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
        EXPECT_FALSE(QFile::exists(m_folders.program + "VelmoraKB"));
        EXPECT_TRUE(QDir(m_folders.reports).isEmpty());
        m_publicKey = key;
    }
}

TEST_F(UpdaterWindowTest, BrokenTransferOfTheProgramLeavesThePreviousOneRunnable)
{
    const QDate oldDay = kDay.addDays(-30);
    // Small scripts stand in for the program, so that the test can run the installed file and tell
    // from its output which one it is.
    const QByteArray oldProgram = scriptPrinting("alt");
    const QByteArray newProgram = scriptPrinting("neu", 200000);
    publish({{"VelmoraKB", newProgram, kDay}, {"VelmoraKB_Handbuch.PDF", kManual, kDay}, {"VelmoraKB.chm", kHelp, kDay}},
            "1.4.0.10");
    placeLocal(m_folders.program + "VelmoraKB", oldProgram, oldDay);
    // Adds the owner's execute permission to those already set; without it the old program could
    // not be started further down.
    ASSERT_TRUE(QFile::setPermissions(m_folders.program + "VelmoraKB", QFile::permissions(m_folders.program + "VelmoraKB")
                                                                           | QFile::ExeOwner));
    placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF", kManual, kDay);
    placeLocal(m_folders.program + "VelmoraKB.chm", kHelp, kDay);
    // A backup from an earlier update is already there, so the successful run below must also cope
    // with an existing ".BAK".
    placeLocal(m_folders.program + "VelmoraKB.BAK", "aelter", oldDay);
    m_server->cutFile("VelmoraKB");

    auto w = open();
    // The program's line in the memo names its version as well as its date, unlike the lines for
    // manual, help and templates.
    EXPECT_TRUE(memo(*w).contains("VELMORA - Programmdatei, Version 1.4.0.10 vom 05.03.2024"));
    QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    ASSERT_EQ(m_desktop.shown.size(), 1);
    EXPECT_EQ(m_desktop.shown[0].icon, Icon::Warning);
    EXPECT_EQ(m_desktop.shown[0].text,
              QStringLiteral("Die Installation wurde abgebrochen oder es ist ein Fehler aufgetreten.\n\n"
                             "Wiederholen Sie Installation der Updates zu einem späteren Zeitpunkt.\n\n"
                             "Beenden Sie dieses Programm.\nVELMORA wird anschließend automatisch gestartet.\n"));
    // The old bytes are still under the program's own name, so the replacement must wait until the
    // transfer is complete and checked.
    EXPECT_EQ(readFile(m_folders.program + "VelmoraKB"), oldProgram);
    EXPECT_FALSE(QFile::exists(m_folders.program + "VelmoraKB.download"));
    QByteArray out;
    // Running the file proves more than comparing bytes: the execute permission must have survived
    // the failed attempt too.
    EXPECT_EQ(runProgram(m_folders.program + "VelmoraKB", {}, &out), 0);
    EXPECT_EQ(out.trimmed(), QByteArray("alt"));

    // Once the transfer works, the new program replaces it and the old one is kept as ".BAK".
    m_server->clearCuts();
    m_desktop.shown.clear();
    // The same window is used again without a new check. This works because a file that failed
    // stays marked and the button stays enabled.
    QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    ASSERT_EQ(m_desktop.shown.size(), 1);
    EXPECT_EQ(m_desktop.shown[0].icon, Icon::Information);
    // The backup now holds the program just replaced and no longer "aelter": there is one ".BAK",
    // and each successful update overwrites it.
    EXPECT_EQ(readFile(m_folders.program + "VelmoraKB.BAK"), oldProgram);
    // The new file has to be executable as well, although a plain download carries no such
    // permission.
    EXPECT_EQ(runProgram(m_folders.program + "VelmoraKB", {}, &out), 0);
    EXPECT_EQ(out.trimmed(), QByteArray("neu"));
    EXPECT_EQ(fileDay(m_folders.program + "VelmoraKB"), kDay);
}

TEST_F(UpdaterWindowTest, ClosingStartsTheMainProgramAgain)
{
    publishStandard();
    placeCurrentProgramFiles();
    // The window's close box and the button must lead to the same clean-up and restart, so both go
    // through the same checks.
    for (const char *how : {"close box", "btnEnde"}) {
        SCOPED_TRACE(how);
        m_desktop.started.clear();
        auto w = open();
        w->show();
        // The downloaded list stays in the scratch folder while the window is open; this makes the
        // check for its absence after closing meaningful.
        EXPECT_TRUE(QFile::exists(m_folders.scratch + "TEST_VMX.CSV"));
        if (QByteArray(how) == "btnEnde")
            QTest::mouseClick(button(*w, "btnEnde"), Qt::LeftButton);
        else
            EXPECT_TRUE(w->close());
        EXPECT_FALSE(w->isVisible());
        // Comparing the whole list also proves that the program is started once and not twice.
        EXPECT_EQ(m_desktop.started, QStringList{m_folders.program + "VelmoraKB"});
        EXPECT_FALSE(QFile::exists(m_folders.scratch + "TEST_VMX.CSV"));
        EXPECT_FALSE(QFile::exists(m_folders.scratch + "TEST_VMX.CSV.sig"));
    }

    // Without the main program file there is nothing to start.
    QFile::remove(m_folders.program + "VelmoraKB");
    m_desktop.started.clear();
    auto w = open();
    w->close();
    EXPECT_TRUE(m_desktop.started.isEmpty());
}

TEST_F(UpdaterWindowTest, WithoutServerTxtTheUpdaterEndsWithItsMessage)
{
    // Server.txt names the server to ask; without it the check cannot begin.
    QFile::remove(m_folders.program + "Server.txt");
    placeLocal(m_folders.scratch + "test_vmx.csv", "alt", kDay);
    auto w = open();
    // A constructor cannot refuse its window, so open() still returns one and endRequested() tells
    // the caller to stop instead of showing it.
    EXPECT_TRUE(w->endRequested());
    ASSERT_EQ(m_desktop.shown.size(), 1);
    EXPECT_EQ(m_desktop.shown[0].icon, Icon::Error);
    EXPECT_EQ(m_desktop.shown[0].caption, QStringLiteral("VELMORA - Update"));
    EXPECT_EQ(m_desktop.shown[0].text,
              QStringLiteral("Der Server wurde nicht gefunden.\r\n\r\nDas Update kann nicht durchgeführt werden.\r\n"));
    EXPECT_TRUE(m_desktop.started.isEmpty());
}

TEST_F(UpdaterWindowTest, ListThatCannotBeFetchedEndsTheCheck)
{
    struct Case {
        const char *what;
        QByteArray server;
        const char *says;
    };
    // An empty list is published for the third case. The first two fail before it could be read:
    // one finds no listener, the other asks in a folder that does not exist.
    ASSERT_TRUE(writeFile(published("TEST_VMX.CSV"), QByteArray()));
    const Case cases[] = {
        {"nobody listens", "127.0.0.1:" + QByteArray::number(vm::test::AssocServer::closedPort()), "Download abgebrochen"},
        {"no list on the server", m_server->httpHost().toLatin1() + "/nirgends", "Download abgebrochen"},
        {"empty list", m_server->httpHost().toLatin1(),
         "Keine Update-Informationen gefunden oder es besteht keine Verbindung zum Internet !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_desktop.shown.clear();
        // Each case redirects the updater by rewriting Server.txt, which has to happen before
        // open().
        ASSERT_TRUE(writeFile(m_folders.program + "Server.txt", c.server + "\r\n"));
        auto w = open();
        ASSERT_EQ(m_desktop.shown.size(), 1);
        EXPECT_EQ(m_desktop.shown[0].caption, QStringLiteral("Internet-Updates"));
        EXPECT_EQ(m_desktop.shown[0].text, QString::fromUtf8(c.says));
        EXPECT_EQ(grid(*w)->rowCount(), 0);
        EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
        // An override cursor set during the download must be taken back on the failure paths too,
        // or the application would keep the waiting cursor. A null pointer means that none is
        // active.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Every download has a limit: an endless list ends the check with a German
// reason and leaves no file; a list cut short without a length fails its signature.
TEST_F(UpdaterWindowTest, EndlessOrCutListEndsTheCheckAndLeavesNothing)
{
    using Fault = vm::test::AssocServer::HttpFault;
    publishStandard();
    placeCurrentProgramFiles();
    // "says" is how the dialog begins, "memo" a piece of the memo text. The list's own limit is
    // 1048576 bytes, which is 1024 times 1024.
    const struct {
        Fault fault;
        const char *says;
        const char *memo;
    } cases[] = {
        {Fault::Endless, "Download abgebrochen", "größer als erwartet (mehr als 1048576 Bytes)"},
        {Fault::EndlessChunked, "Download abgebrochen", "größer als erwartet"},
        {Fault::CutWithoutLength, "Die Signatur der Update-Liste ist ungültig", "Die Signatur"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.fault));
        m_server->clearCuts();
        m_server->httpFault("TEST_VMX.CSV", c.fault);
        m_desktop.shown.clear();
        auto w = open();
        ASSERT_EQ(m_desktop.shown.size(), 1);
        EXPECT_TRUE(m_desktop.shown[0].text.startsWith(QString::fromUtf8(c.says))) << m_desktop.shown[0].text.toStdString();
        EXPECT_TRUE(memo(*w).contains(QString::fromUtf8(c.memo))) << memo(*w).toStdString();
        EXPECT_EQ(grid(*w)->rowCount(), 0);
        EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
        // An HTTP answer without a length ends when the connection closes, so a cut one looks
        // complete and is not caught until the signature is checked. Whether its file stays is not
        // tested here.
        if (c.fault != Fault::CutWithoutLength) // nothing of an endless answer stays
            EXPECT_FALSE(QFile::exists(m_folders.scratch + "TEST_VMX.CSV"));
    }
}

// A file is cut off at the size the signed list gives; the previous file stays
// and no partial file is left.
TEST_F(UpdaterWindowTest, EndlessFileIsCutOffAtItsListedSize)
{
    using Fault = vm::test::AssocServer::HttpFault;
    const QDate oldDay = kDay.addDays(-30);
    publishStandard();
    // The short old file is the marker for "not replaced". It is placed once, before the loop,
    // because both rounds must leave it as it is.
    placeLocal(m_folders.program + "VelmoraKB", "alt", oldDay);
    placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF", kManual, kDay);
    placeLocal(m_folders.program + "VelmoraKB.chm", kHelp, kDay);
    for (const Fault fault : {Fault::Endless, Fault::EndlessChunked}) {
        SCOPED_TRACE(int(fault));
        m_server->clearCuts();
        m_server->httpFault("VelmoraKB", fault);
        m_desktop.shown.clear();
        auto w = open();
        QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
        ASSERT_EQ(m_desktop.shown.size(), 1);
        EXPECT_EQ(m_desktop.shown[0].icon, Icon::Warning);
        // The limit for a file is its size in the signed list, here that of kProgram, and not the
        // fixed limit that applies to the list itself.
        EXPECT_TRUE(memo(*w).contains(QStringLiteral("größer als erwartet (mehr als %1 Bytes)").arg(kProgram.size())))
            << memo(*w).toStdString();
        EXPECT_EQ(readFile(m_folders.program + "VelmoraKB"), QByteArray("alt"));
        EXPECT_FALSE(QFile::exists(m_folders.program + "VelmoraKB.download"));
    }
}

// ".download" files of an interrupted earlier run go when the window opens;
// nothing else in the folders is touched.
TEST_F(UpdaterWindowTest, LeftoverDownloadsOfAnEarlierRunAreRemovedAtStart)
{
    publishStandard();
    placeCurrentProgramFiles();
    placeLocal(m_folders.program + "VelmoraKB.download", "halb", kDay);
    // The suffix is recognised in capitals as well.
    placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF.DOWNLOAD", "halb", kDay);
    placeLocal(m_folders.reports + "VMX_Liste.fr3.download", "halb", kDay);
    // A template of the user's own that no list names; the clean-up must go by the suffix and not
    // by what the list leaves out.
    placeLocal(m_folders.reports + "VMX_Eigene.fr3", "eigene Vorlage", kDay);
    // A folder with the suffix must survive, since only files can be leftovers of a download.
    QDir().mkpath(m_folders.program + "Ordner.download");

    // No button is clicked in this test, so the files can have gone only through opening the
    // window.
    auto w = open();
    EXPECT_FALSE(QFile::exists(m_folders.program + "VelmoraKB.download"));
    EXPECT_FALSE(QFile::exists(m_folders.program + "VelmoraKB_Handbuch.PDF.DOWNLOAD"));
    EXPECT_FALSE(QFile::exists(m_folders.reports + "VMX_Liste.fr3.download"));
    EXPECT_EQ(readFile(m_folders.reports + "VMX_Eigene.fr3"), QByteArray("eigene Vorlage"));
    EXPECT_EQ(readFile(m_folders.program + "VelmoraKB"), kProgram);
    EXPECT_TRUE(QFileInfo(m_folders.program + "Ordner.download").isDir());
}

// The main program started again after the updater learns from "Update.Ergebnis"
// whether its new version arrived, however the run ended.
TEST_F(UpdaterWindowTest, ClosingLeavesTheResultNoteForTheMainProgram)
{
    const QString note = m_folders.program + "Update.Ergebnis";
    const QByteArray newProgram = scriptPrinting("neu", 20000);
    publish({{"VelmoraKB", newProgram, kDay}, {"VelmoraKB_Handbuch.PDF", kManual, kDay}, {"VelmoraKB.chm", kHelp, kDay}},
            "1.4.0.10");
    // Called at the start of each round, because the round that installs leaves the new program
    // behind and the next one needs an old program dated before the list.
    const auto placeOld = [&] {
        placeLocal(m_folders.program + "VelmoraKB", scriptPrinting("alt"), kDay.addDays(-30));
        placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF", kManual, kDay);
        placeLocal(m_folders.program + "VelmoraKB.chm", kHelp, kDay);
    };
    struct Case {
        const char *what;
        bool install;
        bool cut;
        QByteArray note;
    };
    // Version names the newer program that was offered and Installiert tells whether it arrived,
    // so the first two cases give the same note although one never tried and the other failed.
    const Case cases[] = {
        {"closed without installing", false, false, "Version=1.4.0.10\r\nInstalliert=0\r\n"},
        {"transfer broke", true, true, "Version=1.4.0.10\r\nInstalliert=0\r\n"},
        {"installed", true, false, "Version=1.4.0.10\r\nInstalliert=1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        placeOld();
        // Removed first, so that a note found after closing must come from this round.
        QFile::remove(note);
        m_desktop.started.clear();
        if (c.cut)
            m_server->cutFile("VelmoraKB");
        else
            m_server->clearCuts();
        auto w = open();
        if (c.install)
            QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
        EXPECT_FALSE(QFile::exists(note)); // written when the window closes
        w->close();
        EXPECT_EQ(readFile(note), c.note);
        EXPECT_EQ(m_desktop.started, QStringList{m_folders.program + "VelmoraKB"});
    }

    // Nothing newer listed: no version to report.
    m_server->clearCuts();
    QFile::remove(note);
    // The last round installed the new program with the list's date, so this check finds nothing
    // newer. The version in the note is therefore empty, while the note itself is still written.
    auto current = open();
    current->close();
    EXPECT_EQ(readFile(note), QByteArray("Version=\r\nInstalliert=0\r\n"));

    // No server at all: the note is left for the next start as well.
    QFile::remove(note);
    QFile::remove(m_folders.program + "Server.txt");
    auto w = open();
    // The window is not closed in this case; the note must already be there when the constructor
    // returns.
    EXPECT_TRUE(w->endRequested());
    EXPECT_EQ(readFile(note), QByteArray("Version=\r\nInstalliert=0\r\n"));
}

// A signed list stays signed for ever: replayed after a newer one, its dates
// alone would bring the older program back.
TEST_F(UpdaterWindowTest, OlderSignedListIsRefusedOnceANewerOneWasAccepted)
{
    const QByteArray oldProgram = elfWithVersion("1.4.0.9", 3000);
    const QByteArray newProgram = elfWithVersion("1.4.0.10", 3000);
    const QVector<PubFile> rest{{"VelmoraKB_Handbuch.PDF", kManual, kDay}, {"VelmoraKB.chm", kHelp, kDay}};
    // No version is passed to publish this time. The check of oldList below shows that the list
    // then begins with a line of its own for it: an empty name, the word Version and the number.
    publish(QVector<PubFile>{{"VelmoraKB", oldProgram, kDay}} + rest);
    // Both files are kept as bytes because the next publish overwrites them; list and signature
    // must be replayed together or the signature would already fail.
    const QByteArray oldList = readFile(published("TEST_VMX.CSV"));
    const QByteArray oldSig = readFile(published("TEST_VMX.CSV.sig"));
    EXPECT_TRUE(oldList.startsWith("\tVersion\t1.4.0.9\r\nVelmoraKB\t")) << oldList.toStdString();
    // Thirty days later than the old list, so this one is newer by date and by version.
    publish(QVector<PubFile>{{"VelmoraKB", newProgram, kDay.addDays(30)}} + rest);
    placeCurrentProgramFiles();
    // Overwrites the program placed in the line before with one dated 05.01.2024, older than both
    // lists, so that its date marks it for update.
    placeLocal(m_folders.program + "VelmoraKB", oldProgram, kDay.addDays(-60));

    {
        // The inner block ends this window before the replay, so nothing of its state can reach
        // the checks that follow.
        auto w = open();
        EXPECT_EQ(gridNames(*w).value(0), QStringLiteral("VelmoraKB"));
        QTest::mouseClick(button(*w, "btnUpdate"), Qt::LeftButton);
    }
    ASSERT_EQ(readFile(m_folders.program + "VelmoraKB"), newProgram);
    // The highest accepted version is written down beside the program, so it is still known when
    // the program file itself is later swapped for an older one.
    EXPECT_EQ(readFile(m_folders.program + "Update.Stand"), QByteArray("Version=1.4.0.10\r\n"));

    // The replay: the old list and its file again, the local file dated before them.
    ASSERT_TRUE(writeFile(published("TEST_VMX.CSV"), oldList));
    // The old signature is valid for the old list, so the replay passes the signature check and
    // has to be caught by comparing versions.
    ASSERT_TRUE(writeFile(published("TEST_VMX.CSV.sig"), oldSig));
    ASSERT_TRUE(writeFile(published("VelmoraKB"), oldProgram));
    ASSERT_TRUE(setFileDate(published("VelmoraKB"), kDay));
    struct Case {
        const char *what;
        QByteArray local;
        bool forgetAccepted;
        bool refused;
    };
    const Case cases[] = {
        {"installed program is newer", newProgram, false, true},
        {"older program put back, newer list accepted before", elfWithVersion("1.4.0.8", 3000), false, true},
        {"older program and nothing accepted before", elfWithVersion("1.4.0.8", 3000), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_desktop.shown.clear();
        // The local date lies before the list's date in every case, so going by dates alone would
        // offer the old program each time.
        placeLocal(m_folders.program + "VelmoraKB", c.local, kDay.addDays(-60));
        if (c.forgetAccepted)
            QFile::remove(m_folders.program + "Update.Stand");
        auto w = open();
        if (c.refused) {
            ASSERT_EQ(m_desktop.shown.size(), 1);
            EXPECT_EQ(m_desktop.shown[0].caption, QStringLiteral("Internet-Updates"));
            EXPECT_TRUE(m_desktop.shown[0].text.startsWith(
                "Die Update-Liste gehört zur Version 1.4.0.9 und ist älter als Ihr Programmstand (Version 1.4.0.10)."))
                << m_desktop.shown[0].text.toStdString();
            EXPECT_TRUE(m_desktop.shown[0].text.contains("Aus Sicherheitsgründen werden keine Updates installiert."));
            EXPECT_EQ(grid(*w)->rowCount(), 0);
            EXPECT_FALSE(button(*w, "btnUpdate")->isEnabled());
        } else {
            EXPECT_TRUE(m_desktop.shown.isEmpty());
            EXPECT_TRUE(memo(*w).contains("VELMORA - Programmdatei, Version 1.4.0.9")) << memo(*w).toStdString();
        }
        EXPECT_EQ(readFile(m_folders.program + "VelmoraKB"), c.local);
    }
}
