// The main program's version check, update launch and updater renewal,
// against the local association server's FTP server.
#include "core/ServerExchange.h"
#include "core/VersionCheck.h"
#include "app/UpdateUi.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vm;
using vm::test::AssocServer;
using vm::test::MessagesDouble;
using vm::test::readFile;
using vm::test::runProgram;
using vm::test::writeFile;

TEST(VersionCompare, PublishedVersionAndUpdaterRenewalGoNumberByNumber)
{
    struct Newer { const char *published; const char *own; bool newer; };
    const Newer newer[] = {
        {"1.4.0.10", "1.4.0.9", true},
        {"1.5.0.0", "1.4.0.9", true},
        {"2.10.0.0", "2.9.0.0", true},
        {"1.4.0.9", "1.4.0.9", false},
        {"1.4.0.8", "1.4.0.9", false},
        {"1.5.0.0", "Keine Version angegeben", false},
        {"neu", "1.4.0.9", false},
        {"", "1.4.0.9", false},
    };
    for (const Newer &c : newer)
        EXPECT_EQ(isNewerVersion(c.published, c.own), c.newer) << c.published << " / " << c.own;

    struct Renew { const char *version; bool renew; };
    const Renew renew[] = {
        {"1.9.0.0", true}, {"1.99.0.0", true}, {"0.0.0.1", true}, {"2.0.0.0", false},
        {"10.0.0.0", false}, {"Keine Version angegeben", false}, {"", false},
    };
    for (const Renew &c : renew)
        EXPECT_EQ(updaterNeedsRenewal(c.version), c.renew) << c.version;
}

TEST(VersionCompare, ReadsTheVersionFileLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Version.txt");
    struct Case { QByteArray bytes; const char *version; const char *date; bool found; };
    // The first line is the version, the second the date. Blanks and CR are stripped, and a
    // missing second line leaves the date empty. An empty first line means no result at all, even
    // when a date follows.
    const Case cases[] = {
        {"1.4.0.10\r\n15.12.2026\r\n", "1.4.0.10", "15.12.2026", true},
        {" 1.5.0.0 \n01.01.2027", "1.5.0.0", "01.01.2027", true},
        {"1.5.0.0", "1.5.0.0", "", true},
        {"", "", "", false},
        {"\r\n15.12.2026\r\n", "", "", false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(path, c.bytes));
        const auto v = readVersionFile(path);
        // Stops the test on a mismatch; the field checks below run just for the cases that do give
        // a result.
        ASSERT_EQ(v.has_value(), c.found) << c.bytes.toStdString();
        if (v) {
            EXPECT_EQ(v->version, QString::fromLatin1(c.version));
            EXPECT_EQ(v->date, QString::fromLatin1(c.date));
        }
    }
    // A file that does not exist gives the same empty result as an empty file.
    EXPECT_FALSE(readVersionFile(dir.filePath("fehlt")).has_value());
}

// googletest builds a new fixture object for each test, so every test starts with its own folders,
// server and key pair. Publishing means writing straight into the server's root folder on disk;
// the code under test then fetches the files over the network.
class VersionCheckTest : public ::testing::Test {
public:
    // The order matters: the server must run before its FTP root and host can be read, and the
    // settings must be stored before a test calls ServerDownload. A fatal failure in here keeps
    // the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_server = std::make_unique<AssocServer>(m_tmp.filePath("server"));
        ASSERT_TRUE(m_server->isRunning()) << m_server->error().toStdString();
        m_base = m_server->ftpRoot() + "haupt2/Korbball/";
        m_folders = Folders::fromProgramFolder(m_tmp.filePath("Programm"));
        m_folders.createMissing();

        ServerSettings s;
        s.server = m_server->ftpHost();
        s.path = QStringLiteral("verband");
        s.user = QString::fromLatin1(AssocServer::kUser);
        s.password = QString::fromLatin1(AssocServer::kPassword);
        // The settings live outside the fixture, so each test has to overwrite them with the host
        // of its own server.
        serverSettings() = s;
        configureSession(s);

        const QString keys = m_tmp.filePath("keys");
        QDir().mkpath(keys);
        m_secretKey = keys + "/test.key";
        QByteArray out;
        // A new key pair for each test: the secret key signs what the helpers publish, the public
        // key is passed to the code under test.
        ASSERT_EQ(runProgram(SIGNLIST_EXE, {"keygen", m_secretKey, keys + "/test.pub"}, &out), 0) << out.toStdString();
        // The public key file holds hex text, perhaps with a line end; 64 hex digits decode to the
        // 32 bytes checked next.
        m_publicKey = QByteArray::fromHex(readFile(keys + "/test.pub").trimmed());
        ASSERT_EQ(m_publicKey.size(), 32);
    }

    // A failing ASSERT leaves just this helper, not the calling test, and needs a function that
    // returns void.
    void publishVersion(const QByteArray &text) { ASSERT_TRUE(writeFile(m_base + "Version/Version.txt", text)); }
    // The new updater on the server, signed with the test key.
    void publishUpdater(const QString &exe)
    {
        const QString remote = m_base + "U_VMX/VMXUpdate";
        ASSERT_TRUE(writeFile(remote, readFile(exe)));
        QByteArray out;
        ASSERT_EQ(runProgram(SIGNLIST_EXE, {"sign", m_secretKey, remote}, &out), 0) << out.toStdString();
    }
    // Writing the bytes does not carry over the permissions of the source file, so the owner's
    // execute bit is set by hand; without it the updater could not be run.
    void installUpdater(const QString &exe)
    {
        ASSERT_TRUE(writeFile(updater(), readFile(exe)));
        QFile::setPermissions(updater(), QFile::permissions(updater()) | QFile::ExeOwner);
    }
    QString updater() const { return m_folders.program + "VMXUpdate"; }

    // Declared before m_server and therefore destroyed after it: the server is gone before its
    // folder is deleted.
    QTemporaryDir m_tmp;
    std::unique_ptr<AssocServer> m_server;
    QString m_base;
    Folders m_folders;
    QString m_secretKey;
    QByteArray m_publicKey;
    // Takes the place of the real message boxes and program starts: it records the calls and hands
    // out the answers queued by the test.
    MessagesDouble m_messages;
    int m_closed = 0;
    // Stands in for closing the database and just counts, so a test can tell that it happened once
    // or not at all. It captures this, which is fine as the fixture outlives every call.
    std::function<void()> m_closeDatabase = [this] { ++m_closed; };
};

TEST_F(VersionCheckTest, NewerPublishedVersionIsOfferedAndLaunchesTheUpdater)
{
    publishVersion("1.4.0.10\r\n15.12.2026\r\n");
    installUpdater(UPDATER20_EXE);

    struct Case {
        const char *what;
        std::vector<Button> answers;
        // The expected return value of runVersionCheck: true tells the caller to end the program.
        // It is separate from started, as Cancel on the first question ends the program without
        // launching anything.
        bool ends;
        bool started;
    };
    const Case cases[] = {
        {"cancel on the first question ends the program", {Cancel}, true, false},
        {"cancel on the second question runs on", {Ok, Cancel}, false, false},
        {"ok twice starts the updater", {Ok, Ok}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the calls recorded for the previous case; the counts below would otherwise add up
        // over the loop.
        m_messages.clear();
        m_closed = 0;
        // Answers are queued before the call, in the order in which the questions appear.
        for (Button b : c.answers)
            m_messages.answer(b);
        EXPECT_EQ(runVersionCheck(m_folders, &ServerDownload, "1.4.0.9", m_closeDatabase, m_publicKey), c.ends);
        const auto boxes = m_messages.messages();
        // One box per answer: Cancel on the first question must not bring up the second. Being
        // fatal, the check also protects the indexing below.
        ASSERT_EQ(boxes.size(), int(c.answers.size()));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Neue Programmversion verfügbar"));
        EXPECT_EQ(boxes[0].icon, Icon::Information);
        EXPECT_EQ(boxes[0].buttons, Ok | Cancel);
        // Version and date in the text come from the two lines of the published Version.txt.
        EXPECT_EQ(boxes[0].text, QStringLiteral("Es steht eine neue Programmversion zur Installation bereit.\n\n"
                                                "Die Version 1.4.0.10 vom 15.12.2026 wird jetzt installiert!\n"));
        if (boxes.size() > 1) {
            EXPECT_EQ(boxes[1].caption, QStringLiteral("Internet-Updates installieren"));
            EXPECT_EQ(boxes[1].icon, Icon::Warning);
            EXPECT_EQ(boxes[1].text,
                      QStringLiteral("Zur Installation der neuen Dateiversionen wird VELMORA jetzt beendet.\n\n"
                                     "Stellen Sie sicher, dass eine Verbindung zum Internet besteht, bevor Sie die "
                                     "Überprüfung auf Updates starten."));
        }
        // The recorded calls include the message boxes too, so the program starts are filtered out
        // by kind.
        QStringList started;
        for (const auto &call : m_messages.calls())
            if (call.kind == vm::test::CallKind::StartProgram)
                started << call.text;
        EXPECT_EQ(started, c.started ? QStringList{updater()} : QStringList{});
        // The database is closed exactly once when the updater starts and stays open when the user
        // cancels either question.
        EXPECT_EQ(m_closed, c.started ? 1 : 0);
    }
}

TEST_F(VersionCheckTest, NothingHappensWithoutANewerVersion)
{
    installUpdater(UPDATER20_EXE);
    for (const QByteArray &published : {QByteArray("1.4.0.9\r\n01.01.2026\r\n"), QByteArray("1.3.0.20\r\n"), QByteArray()}) {
        SCOPED_TRACE(published.toStdString());
        if (published.isEmpty())
            QFile::remove(m_base + "Version/Version.txt");
        else
            publishVersion(published);
        EXPECT_FALSE(runVersionCheck(m_folders, &ServerDownload, "1.4.0.9", m_closeDatabase, m_publicKey));
        // Checks all recorded calls, so neither a box nor a program start may occur.
        EXPECT_TRUE(m_messages.calls().isEmpty());
    }
}

// The updater started from the offer installed nothing and started the program
// again: the same version is not offered once more in this start, the user is
// told once, and the note is gone, so the next start offers it again.
TEST_F(VersionCheckTest, VersionTheUpdaterJustFailedToInstallIsNotOfferedAgain)
{
    publishVersion("1.4.0.10\r\n15.12.2026\r\n");
    installUpdater(UPDATER20_EXE);
    const QString note = m_folders.program + "Update.Ergebnis";
    struct Case {
        const char *what;
        QByteArray note;
        // Serves as the expected return value as well: an offer is answered with Cancel, which
        // ends the program (true), while a suppressed offer lets it run on (false).
        bool offered;
    };
    const Case cases[] = {
        {"refused or failed", "Version=1.4.0.10\r\nInstalliert=0\r\n", false},
        {"no server: version never learnt", "Version=\r\nInstalliert=0\r\n", false},
        {"garbled version counts as unknown", "Version=../x\nInstalliert=0\n", false},
        {"installed", "Version=1.4.0.10\r\nInstalliert=1\r\n", true},
        {"failed on another version", "Version=1.4.0.8\r\nInstalliert=0\r\n", true},
        {"no note", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        // The last case writes no note and relies on the previous run having deleted its own, as
        // checked at the end of the loop.
        if (!c.note.isEmpty())
            ASSERT_TRUE(writeFile(note, c.note));
        if (c.offered)
            m_messages.answer(Cancel);
        EXPECT_EQ(runVersionCheck(m_folders, &ServerDownload, "1.4.0.9", m_closeDatabase, m_publicKey), c.offered);
        const auto boxes = m_messages.messages();
        // Both outcomes show one box: the question with Ok and Cancel, or the warning about the
        // failed installation.
        ASSERT_EQ(boxes.size(), 1);
        if (c.offered) {
            EXPECT_EQ(boxes[0].buttons, Ok | Cancel);
        } else {
            EXPECT_EQ(boxes[0].icon, Icon::Warning);
            EXPECT_TRUE(boxes[0].text.startsWith("Die Version 1.4.0.10 konnte nicht installiert werden.")) 
                << boxes[0].text.toStdString();
        }
        // The note is used up in every case, also when it reported success or named another
        // version.
        EXPECT_FALSE(QFile::exists(note));
    }

    // The note counts once: the next start offers the version again.
    ASSERT_TRUE(writeFile(note, "Version=1.4.0.10\nInstalliert=0\n"));
    m_messages.clear();
    EXPECT_FALSE(runVersionCheck(m_folders, &ServerDownload, "1.4.0.9", m_closeDatabase, m_publicKey));
    // The first call consumed the note, so the second asks again and needs an answer.
    m_messages.answer(Cancel);
    EXPECT_TRUE(runVersionCheck(m_folders, &ServerDownload, "1.4.0.9", m_closeDatabase, m_publicKey));
    // One warning from the first call and one question from the second.
    EXPECT_EQ(m_messages.messages().size(), 2);

    // Without a newer version the note goes silently.
    publishVersion("1.4.0.9\r\n");
    ASSERT_TRUE(writeFile(note, "Version=\nInstalliert=0\n"));
    m_messages.clear();
    EXPECT_FALSE(runVersionCheck(m_folders, &ServerDownload, "1.4.0.9", m_closeDatabase, m_publicKey));
    EXPECT_TRUE(m_messages.calls().isEmpty());
    EXPECT_FALSE(QFile::exists(note));
}

TEST_F(VersionCheckTest, MissingUpdaterMakesTheUpdateImpossible)
{
    // No updater was installed beforehand. The click returns false, so the program goes on, and
    // the database stays open.
    EXPECT_FALSE(btnUpdateClick(m_folders, m_closeDatabase));
    ASSERT_EQ(m_messages.messages().size(), 1);
    const auto box = m_messages.messages()[0];
    EXPECT_EQ(box.icon, Icon::Error);
    EXPECT_EQ(box.caption, QStringLiteral("Internet-Updates installieren"));
    EXPECT_EQ(box.text, QStringLiteral("Das Programm \"VMXUpdate\" wurde nicht gefunden.\nEin Internet-Update ist nicht "
                                       "möglich.\n\nInstallieren Sie VELMORA bitte neu.\nDurch eine Neuinstallation "
                                       "gehen keine Daten verloren.\n"));
    EXPECT_EQ(m_closed, 0);
}

TEST_F(VersionCheckTest, OutdatedUpdaterIsRenewedWithThePanelShown)
{
    installUpdater(UPDATER19_EXE);
    publishUpdater(UPDATER20_EXE);
    // A child widget counts as visible in Qt only while its parent is shown, so the page has to be
    // shown before isVisible() on the panel means anything.
    QWidget clubPage;
    clubPage.resize(600, 400);
    clubPage.show();
    UpdatePanel pop(&clubPage);
    bool shownWhileFetching = false;
    // Wraps the real download to look at the panel in the middle of the renewal; after the call it
    // is hidden again and could no longer be observed.
    const DownloadFn download = [&](const QString &remote, const QString &local) {
        shownWhileFetching = pop.isVisible();
        return ServerDownload(remote, local);
    };
    renewOutdatedUpdater(&pop, m_folders, download, m_publicKey, 0);

    EXPECT_TRUE(shownWhileFetching);
    EXPECT_FALSE(pop.isVisible());
    EXPECT_EQ(pop.objectName(), QStringLiteral("pop"));
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.messages()[0].icon, Icon::Information);
    EXPECT_EQ(m_messages.messages()[0].caption, QStringLiteral("Update-Installation"));
    EXPECT_EQ(m_messages.messages()[0].text, QStringLiteral("Das Update wurde erfolgreich installiert!"));
    EXPECT_EQ(readFile(updater()), readFile(UPDATER20_EXE));
    // Equal bytes are not enough: the renewed file must also be executable, which running it
    // proves.
    EXPECT_EQ(runProgram(updater(), {}), 0);
    // The intermediate download file must not remain next to the updater.
    EXPECT_FALSE(QFile::exists(updater() + ".download"));
}

TEST_F(VersionCheckTest, UpdaterWithVersionTwoOrWithoutVersionIsLeftAlone)
{
    // A valid, signed updater is on offer, so a renewal would have something to fetch if the
    // installed version were judged wrongly.
    publishUpdater(UPDATER20_EXE);
    for (const char *exe : {UPDATER20_EXE, UNVERSIONED_EXE}) {
        SCOPED_TRACE(exe);
        installUpdater(exe);
        int fetched = 0;
        // The comma expression counts the call and then returns false, a failed download. The
        // panel may be null.
        renewOutdatedUpdater(nullptr, m_folders, [&](const QString &, const QString &) { return ++fetched, false; },
                             m_publicKey, 0);
        EXPECT_EQ(fetched, 0);
        EXPECT_TRUE(m_messages.calls().isEmpty());
        EXPECT_EQ(readFile(updater()), readFile(exe));
    }
}

TEST_F(VersionCheckTest, FailedOrUnsignedRenewalKeepsTheInstalledUpdater)
{
    // The text common to all failures; a reason, where there is one, follows after a blank line.
    const QString failed = QStringLiteral("Das Update konnte nicht installiert werden:\n\n"
                                          "Beim nächsten Programmstart wird der Update-Versuch wiederholt.");
    struct Case {
        const char *what;
        // Damages one thing in an otherwise valid setup. The fixture is passed in as a parameter,
        // so the lambdas in the table need no capture.
        std::function<void(VersionCheckTest &)> prepare;
        const char *reason; // nullptr: the message stands alone
    };
    const Case cases[] = {
        {"no updater on the server", [](VersionCheckTest &t) { QFile::remove(t.m_base + "U_VMX/VMXUpdate"); }, nullptr},
        {"transfer cut", [](VersionCheckTest &t) { t.m_server->cutFile("VMXUpdate"); }, nullptr},
        {"signature missing", [](VersionCheckTest &t) { QFile::remove(t.m_base + "U_VMX/VMXUpdate.sig"); },
         "Das Update-Programm auf dem Server ist nicht signiert."},
        {"file altered after signing",
         [](VersionCheckTest &t) { ASSERT_TRUE(writeFile(t.m_base + "U_VMX/VMXUpdate", readFile(UNVERSIONED_EXE))); },
         "Die Signatur des Update-Programms ist ungültig"},
    };
    const QByteArray key = m_publicKey;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        // Lifts the cut made by the "transfer cut" case, which would otherwise make the later
        // cases fail for the wrong reason.
        m_server->clearCuts();
        m_publicKey = key;
        installUpdater(UPDATER19_EXE);
        publishUpdater(UPDATER20_EXE);
        // Must come after publishing, since publishUpdater writes and signs the file anew and
        // would undo the damage.
        c.prepare(*this);
        QWidget clubPage;
        clubPage.show();
        UpdatePanel pop(&clubPage);
        renewOutdatedUpdater(&pop, m_folders, &ServerDownload, m_publicKey, 0);
        ASSERT_EQ(m_messages.messages().size(), 1);
        const auto box = m_messages.messages()[0];
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_EQ(box.caption, QStringLiteral("Update-Installation"));
        if (c.reason) {
            // Compares just the beginning, as the message may go on after the reason; without a
            // reason the whole text must match.
            EXPECT_TRUE(box.text.startsWith(failed + "\n\n" + QString::fromUtf8(c.reason))) << box.text.toStdString();
        } else {
            EXPECT_EQ(box.text, failed);
        }
        // Whatever went wrong, the installed updater keeps its old bytes and no partial download
        // is left behind.
        EXPECT_EQ(readFile(updater()), readFile(UPDATER19_EXE));
        EXPECT_FALSE(QFile::exists(updater() + ".download"));
        EXPECT_FALSE(pop.isVisible());
    }
}

TEST_F(VersionCheckTest, WithoutAKeyNothingIsOfferedOrRenewed)
{
    publishVersion("1.5.0.0\r\n15.12.2026\r\n");
    installUpdater(UPDATER19_EXE);
    publishUpdater(UPDATER20_EXE);
    // Two unusable keys: none at all, and one that is a byte short of the 32 a public key has.
    for (const QByteArray &key : {QByteArray(), m_publicKey.left(31)}) {
        SCOPED_TRACE(key.size());
        EXPECT_FALSE(updatesOffered(key));
        int fetched = 0;
        // Passes the calls on to the real server but counts them: a count of 0 shows that both
        // functions give up before fetching anything, not that a download failed.
        const DownloadFn download = [&](const QString &remote, const QString &local) {
            ++fetched;
            return ServerDownload(remote, local);
        };
        // no question, the program runs on
        EXPECT_FALSE(runVersionCheck(m_folders, download, "1.4.0.9", m_closeDatabase, key));
        renewOutdatedUpdater(nullptr, m_folders, download, key, 0);
        EXPECT_EQ(fetched, 0);
        EXPECT_TRUE(m_messages.calls().isEmpty());
        EXPECT_FALSE(QFile::exists(m_folders.temp + "Version.txt"));
        EXPECT_EQ(readFile(updater()), readFile(UPDATER19_EXE));
        EXPECT_EQ(m_closed, 0);
    }
    // The renewal itself still refuses to install anything without a key.
    const RenewResult refused = renewUpdater(&ServerDownload, m_folders, QByteArray());
    EXPECT_EQ(refused.kind, RenewResult::Refused);
    EXPECT_EQ(refused.reason, QStringLiteral("In dieser Programmversion ist kein Prüfschlüssel für Updates hinterlegt."));
    EXPECT_EQ(readFile(updater()), readFile(UPDATER19_EXE));

    // With the key the same server offers the version.
    EXPECT_TRUE(updatesOffered(m_publicKey));
    EXPECT_TRUE(newerPublishedVersion(&ServerDownload, m_folders, "1.4.0.9", m_publicKey).has_value());
}

// "Internet-Update installieren" announces the end of the program only when the
// updater's signed list holds a newer file; otherwise it says the program is current.
TEST_F(VersionCheckTest, UpdateButtonEndsTheProgramOnlyForNewerFiles)
{
    installUpdater(UPDATER20_EXE);
    // The button reads its list over HTTP from the host named in this file, unlike the version
    // check, which uses the FTP settings.
    ASSERT_TRUE(writeFile(m_folders.program + "Server.txt", m_server->httpHost().toLatin1() + "\r\n"));
    const QDate day(2026, 12, 15);
    const QString list = m_server->httpRoot() + "haupt2/Korbball/U_VMX/TEST_VMX.CSV";
    // Sets the modification time as well, because dates are compared with the published ones. The
    // file has to be open for setFileTime to work.
    const auto placeLocal = [&](const QString &path, const QByteArray &bytes) {
        ASSERT_TRUE(writeFile(path, bytes));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(10, 0)), QFileDevice::FileModificationTime));
    };
    // A made-up hash that matches none of the local files. "Every file current" still passes, so
    // the button's decision does not rest on the hash.
    const QString hash(64, QLatin1Char('a'));
    // Builds one list line with tabs between name, 10, date, version and hash. The version stays
    // empty for files without one: VMX_Neu.fr3, 10, 15.12.2026, nothing, 64 times a.
    const auto line = [&](const char *name, const QDate &published, const char *version = "") {
        return QStringLiteral("%1\t10\t%2\t%3\t%4\r\n")
            .arg(QLatin1String(name), published.toString("dd.MM.yyyy"), QLatin1String(version), hash)
            .toUtf8();
    };
    const QString wait = QStringLiteral("Zur Installation der neuen Dateiversionen wird VELMORA jetzt beendet.\n\n"
                                        "Stellen Sie sicher, dass eine Verbindung zum Internet besteht, bevor Sie die "
                                        "Überprüfung auf Updates starten.");
    const QString current = QStringLiteral("Ihr VELMORA - Programmsystem ist aktuell.");
    const QString noList =
        QStringLiteral("Keine Update-Informationen gefunden oder es besteht keine Verbindung zum Internet !");
    const QString badSignature = QStringLiteral("Die Signatur der Update-Liste ist ungültig. Die Liste stammt nicht vom "
                                                "Hersteller oder wurde verändert.");

    enum Publish { Signed, Altered, Missing };
    struct Case {
        const char *what;
        QByteArray templateLine;   // a fourth line, or none
        const char *programVersion;
        QDate manualDate;
        Publish publish;
        Icon icon;
        QString text;
    };
    const Case cases[] = {
        {"every file current", line("VMX_Spieler.fr3", day), "2.0.0.0", day, Signed, Icon::Information, current},
        {"an older manual is current", {}, "2.0.0.0", day.addDays(-3), Signed, Icon::Information, current},
        {"manual published a day later", {}, "2.0.0.0", day.addDays(1), Signed, Icon::Warning, wait},
        {"program of a higher version", {}, "2.0.0.1", day, Signed, Icon::Warning, wait},
        {"template missing locally", line("VMX_Neu.fr3", day), "2.0.0.0", day, Signed, Icon::Warning, wait},
        {"altered list", line("VMX_Neu.fr3", day), "2.0.0.0", day, Altered, Icon::Error, badSignature},
        {"no list", {}, "2.0.0.0", day, Missing, Icon::Error, noList},
    };
    placeLocal(m_folders.program + "VelmoraKB", readFile(UPDATER20_EXE));
    placeLocal(m_folders.program + "VelmoraKB_Handbuch.PDF", "pdf");
    placeLocal(m_folders.program + "VelmoraKB.qch", "qch");
    placeLocal(m_folders.reports + "VMX_Spieler.fr3", "<report/>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        // Removes the list and signature of the previous case, so that "no list" finds neither.
        QFile::remove(list);
        QFile::remove(list + ".sig");
        if (c.publish != Missing) {
            ASSERT_TRUE(writeFile(list, "\tVersion\t1.0.0.1\r\n" + line("VelmoraKB", day, c.programVersion)
                                            + line("VelmoraKB_Handbuch.PDF", c.manualDate)
                                            + line("VelmoraKB.qch", day) + c.templateLine));
            QByteArray out;
            ASSERT_EQ(runProgram(SIGNLIST_EXE, {"sign", m_secretKey, list}, &out), 0) << out.toStdString();
            // Changes the list after signing, so the signature no longer fits. This needs the
            // VMX_Neu line in the case; without it the replacement would change nothing and the
            // signature would still hold.
            if (c.publish == Altered)
                ASSERT_TRUE(writeFile(list, readFile(list).replace("VMX_Neu", "VMX_Alt")));
        }
        // The warning is the one box here that asks whether to end the program. Cancel keeps the
        // updater from starting, which is why the click returns false in every case and the
        // database stays open.
        if (c.icon == Icon::Warning)
            m_messages.answer(Cancel);
        EXPECT_FALSE(btnUpdateClick(m_folders, m_closeDatabase, &fetchOverHttp, m_publicKey));
        const auto boxes = m_messages.messages();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Internet-Updates installieren"));
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(m_closed, 0);
    }
}
