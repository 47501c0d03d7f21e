// Server settings, the FTP session and its routines against the local
// association server (real FTP and HTTP servers) and a real SQLite file.
#include "test_server_fixture.h"

#include "platform/net/HttpGet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTimer>

using namespace vm;
using namespace vm::test;

namespace {

// ---------------------------------------------------------------- settings file

TEST(SettingsFile, ReadsTheFileMadeByTheServerTool)
{
    const QByteArray inx = readFile(TEST_DATA_DIR "/server/Server.inx");
    ASSERT_FALSE(inx.isEmpty());
    // Scrambling twice with the same key gives the input back, so one function serves both
    // directions. The tests below lean on this: they run plain text through scramble() to make the
    // bytes that parseSettingsFile() expects, using the same key for both calls.
    EXPECT_EQ(scramble(scramble(inx, "K0rbB1"), "K0rbB1"), inx);
    EXPECT_TRUE(scramble(inx, "K0rbB1").startsWith("; Einstellungen"));

    auto s = parseSettingsFile(inx, "K0rbB1");
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(s->www, "www.verband.example");
    EXPECT_EQ(s->server, "ftp.verband.example");
    EXPECT_EQ(s->path, "ftp.verband.example");
    EXPECT_EQ(s->user, "Korbball");              // key names ignore case
    EXPECT_EQ(s->password, "Straße€1");          // Windows-1252
    EXPECT_EQ(s->sms, "0170 1234567");

    EXPECT_FALSE(parseSettingsFile(inx, "K0rbB2").ok()); // made with another key
}

// What the file holds is taken as the settings rules say (missing keys and
// sections read as empty); only a file that is no settings file is refused.
TEST(SettingsFile, MissingKeysReadAsEmptyAndOnlyAFileThatIsNoneIsRefused)
{
    const QString key = "K0rbB1";
    const QByteArray full = "[Server]\r\nServerWWW=www.x\r\nServer=ftp.x:2121\r\nPfad=p\r\nBenutzer=u\r\n"
                            "Passwort=pw\r\n[SMS]\r\nRufnummer=0170 1\r\n";
    struct Taken {
        const char *name;
        QByteArray text;
        ServerSettings expected;   // www, server, path, user, password, sms
    };
    // QByteArray::replace() edits the array it is called on, so the rows that alter the text work
    // on a copy, QByteArray(full), and leave the common text whole for the next row. The last row
    // also shows that a lower-case section and key, blanks around the equals sign and bare LF line
    // ends are accepted.
    const QList<Taken> taken = {
        {"complete", full, {"www.x", "ftp.x:2121", "p", "u", "pw", "0170 1"}},
        {"no section SMS", QByteArray(full).replace("[SMS]\r\nRufnummer=0170 1\r\n", ""),
         {"www.x", "ftp.x:2121", "p", "u", "pw", ""}},
        {"keys missing", "[Server]\r\nServer=ftp.x\r\n", {"", "ftp.x", "", "", "", ""}},
        {"empty ServerWWW", QByteArray(full).replace("www.x", ""), {"", "ftp.x:2121", "p", "u", "pw", "0170 1"}},
        {"last line not ended", QByteArray(full).replace("0170 1\r\n", "0170 1"),
         {"www.x", "ftp.x:2121", "p", "u", "pw", "0170 1"}},
        {"comments and blank lines", "; Verband\n\n[server]\nserver = ftp.x\n", {"", "ftp.x", "", "", "", ""}},
    };
    for (const Taken &c : taken) {
        const auto r = parseSettingsFile(scramble(c.text, key), key);
        // ASSERT and not EXPECT, because the next check calls value(), which needs a result that
        // succeeded.
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().toStdString();
        EXPECT_EQ(r.value(), c.expected) << c.name;
    }

    const QString prefix = "Die Datei „Server.inx“ des Servers ";
    struct Refused {
        const char *name;
        QByteArray text;
        QString message;
    };
    const QList<Refused> refused = {
        {"empty", QByteArray(), prefix + "enthält keinen Abschnitt [Server]."},
        {"only SMS", "[SMS]\r\nRufnummer=1\r\n", prefix + "enthält keinen Abschnitt [Server]."},
        {"web page", "<html><body>Nicht gefunden</body></html>",
         prefix + "ist keine Einstellungsdatei: Zeile 1 („<html><body>Nicht gefunden</body></html>“) ist weder "
                  "ein Abschnitt „[Name]“ noch ein Eintrag „Name=Wert“."},
        {"text after the settings", QByteArray(full) + "Fehler 404\r\n",
         prefix + "ist keine Einstellungsdatei: Zeile 9 („Fehler 404“) ist weder ein Abschnitt „[Name]“ noch "
                  "ein Eintrag „Name=Wert“."},
        {"blank in the host", QByteArray(full).replace("ftp.x:2121", "ftp x"),
         prefix + "enthält in Zeile 3 keine gültige Serveradresse: „ftp x“ ist nicht „Name“ oder „Name:Port“."},
        {"port 0", QByteArray(full).replace("ftp.x:2121", "ftp.x:0"),
         prefix + "enthält in Zeile 3 keine gültige Serveradresse: „ftp.x:0“ ist nicht „Name“ oder „Name:Port“."},
        {"port too large", QByteArray(full).replace("ftp.x:2121", "ftp.x:70000"),
         prefix + "enthält in Zeile 3 keine gültige Serveradresse: „ftp.x:70000“ ist nicht „Name“ oder "
                  "„Name:Port“."},
        {"path in the web address", QByteArray(full).replace("www.x", "www.x/pfad"),
         prefix + "enthält in Zeile 2 keine gültige Serveradresse: „www.x/pfad“ ist nicht „Name“ oder "
                  "„Name:Port“."},
    };
    for (const Refused &c : refused) {
        const auto r = parseSettingsFile(scramble(c.text, key), key);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error(), c.message) << c.name;
    }
}

// The path setting acts as a switch and is not itself put into the folder name: equal to the FTP
// host it gives /Korbball/, while empty, "haupt2" and a host in other letter case give
// /haupt2/Korbball/. That is why the transfer tests with the path "verband" find their files under
// haupt2/Korbball.
TEST(BaseFolder, PathEqualToFtpHostChoosesKorbball)
{
    struct Case { const char *server; const char *path; const char *base; };
    const Case cases[] = {
        {"ftp.verband.de", "ftp.verband.de", "/Korbball/"},
        {"ftp.verband.de", "FTP.verband.de", "/haupt2/Korbball/"}, // exact text comparison
        {"ftp.verband.de", "", "/haupt2/Korbball/"},
        {"ftp.verband.de", "haupt2", "/haupt2/Korbball/"},
    };
    for (const Case &c : cases) {
        ServerSettings s;
        s.server = c.server;
        s.path = c.path;
        EXPECT_EQ(baseFolder(s), c.base) << c.path;
    }
}

// ---------------------------------------------------------------- Zugang

using ZugangTest = ServerFixture;

TEST_F(ZugangTest, PasswordIsStoredSealedAndReadBack)
{
    ServerSettings s;
    s.www = "www.verband.example";
    s.server = "ftp.verband.example";
    s.path = "verband";
    s.user = "Korbball";
    s.password = "Tor-Schuss-42";
    s.sms = "0170 1";
    ASSERT_TRUE(writeZugang(db, s).ok());
    // A changed value makes the second write distinguishable: the read below must return "0170 2",
    // while the row count of 1 shows that no second record was added.
    s.sms = "0170 2";
    ASSERT_TRUE(writeZugang(db, s).ok()); // edits the one record in place
    EXPECT_EQ(zugangRows(), 1);
    EXPECT_TRUE(rawPassword().startsWith("enc1:"));
    EXPECT_EQ(readZugang(db).value(), s);

    // The database is closed before its file is read as raw bytes, so that SQLite has finished
    // with it. Searching the whole file also catches a plain password left outside the record that
    // rawPassword() looks at.
    db.close();
    EXPECT_FALSE(readFile(folders.data + "Velmora.mad").contains("Tor-Schuss-42"));
}

TEST_F(ZugangTest, PlainPasswordOfAnOlderDatabaseIsReadAndSealed)
{
    ASSERT_TRUE(readZugang(db).ok()); // creates the table
    QSqlQuery q(db);
    // The row goes in by plain SQL because writeZugang() would seal the password on its way in,
    // and this test needs one that is stored unsealed.
    ASSERT_TRUE(q.exec("INSERT INTO Zugang (ServerWWW, Server, Pfad, Benutzer, PWServer) "
                       "VALUES ('w', 'ftp.alt', 'p', 'u', 'klartext')"));
    // This read has a side effect: it returns the plain password and also replaces the stored one
    // by its sealed form. The raw check after it sees the new prefix, and the second read has to
    // unseal it to the same text. The row count shows that the record was changed and not
    // duplicated.
    EXPECT_EQ(readZugang(db)->password, "klartext");
    EXPECT_TRUE(rawPassword().startsWith("enc1:"));
    EXPECT_EQ(readZugang(db)->password, "klartext");
    EXPECT_EQ(zugangRows(), 1);
}

// ---------------------------------------------------------------- settings at start

class StartTest : public ServerFixture {
protected:
    // The folders must stay declared before the servers. Members are built in order of
    // declaration, so each server gets the path of a folder that exists, and they are destroyed in
    // reverse, so each server is gone before its folder is deleted.
    QTemporaryDir rootA, rootB;
    AssocServer a{rootA.path()};
    AssocServer b{rootB.path()};
};

TEST_F(StartTest, FetchedSettingsAreStoredAndWrittenAndUsedByTheSession)
{
    ASSERT_TRUE(a.isRunning()) << a.error().toStdString();
    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband"));
    writeFile(a.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "1.0.0.9\r\n");
    // Zugang is still empty here and the fixture points the association's address at a closed
    // port, so this variable names the one web server that can deliver the file. The old value
    // comes back when the object goes out of scope.
    ScopedEnv makerIsA("VELMORA_MAKER_WWW", a.httpHost());

    const StartSettings r = loadSettingsAtStart(db, folders);
    EXPECT_TRUE(r.obtained);
    EXPECT_TRUE(r.status.ok()) << r.status.error().toStdString();
    EXPECT_EQ(r.source, a.httpHost());
    // settingsFor() leaves sms empty, while the published text carries the default number of
    // settingsIni(). It is added here so that the whole structure can be compared in the result,
    // in the running settings and in the database.
    ServerSettings expected = settingsFor(a);
    expected.sms = "0170 1234567";
    EXPECT_EQ(r.settings, expected);
    EXPECT_EQ(serverSettings(), expected);
    EXPECT_EQ(readZugang(db).value(), expected);
    EXPECT_EQ(readFile(folders.program + "Server.txt"), (a.httpHost() + "\r\n").toLatin1());
    EXPECT_TRUE(QDir(folders.temp).entryList(QDir::Files).isEmpty());

    // A real transfer shows that the session took over the fetched host and login, which comparing
    // the settings alone would not. The remote name is relative to the base folder, here
    // haupt2/Korbball, since the path "verband" differs from the FTP host.
    EXPECT_TRUE(ServerDownload("Version/Version.txt", folders.temp + "Version.txt"));
    EXPECT_EQ(readFile(folders.temp + "Version.txt"), QByteArray("1.0.0.9\r\n"));
}

TEST_F(StartTest, SourcesAreTriedInOrderAndAFileThatIsNoSettingsFileCountsAsNotObtained)
{
    ASSERT_TRUE(a.isRunning() && b.isRunning());
    // The SMS number serves as a marker: "A" or "B" in the database afterwards tells which
    // server's file was taken.
    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband", "pa", "A"));
    publishSettings(b, settingsIni(b.httpHost(), b.ftpHost(), "verband", "pb", "B"));
    QTemporaryDir rootHtml;
    AssocServer html(rootHtml.path());
    writeFile(html.httpRoot() + "haupt2/Korbball/Server.inx", "<html>Seite nicht gefunden</html>");

    struct Case {
        const char *name;
        QString storedWww, storedServer, makerHost, verbandHost;
        const char *sms; // which server's file was read ("" = none)
    };
    // The second row stores a web address without an FTP server. That address is passed over
    // although it would answer, so the maker's server B wins even though the association's address
    // points at A. In the fourth row the web page at the stored address is rejected and the closed
    // maker port skipped, which leaves A as the association's server. In the last row the
    // association's host answers, but with the web page, so nothing is obtained.
    const Case cases[] = {
        {"stored address first", a.httpHost(), "ftp.alt", b.httpHost(), b.httpHost(), "A"},
        {"stored address needs the FTP host", a.httpHost(), "", b.httpHost(), a.httpHost(), "B"},
        {"association last", closedHost(), "ftp.alt", closedHost(), b.httpHost(), "B"},
        {"a web page is no settings file", html.httpHost(), "ftp.alt", closedHost(), a.httpHost(), "A"},
        {"nothing reachable", closedHost(), "ftp.alt", closedHost(), html.httpHost(), ""},
    };
    for (const Case &c : cases) {
        QSqlQuery(db).exec("DELETE FROM Zugang");
        // "Server.txt" of an earlier case would be one more address to ask.
        QFile::remove(folders.program + "Server.txt");
        ServerSettings stored;
        stored.www = c.storedWww;
        stored.server = c.storedServer;
        // The marker for a record left alone: it must still be there when no source delivers a
        // settings file, and be replaced by "A" or "B" otherwise.
        stored.sms = "alt";
        ASSERT_TRUE(writeZugang(db, stored).ok());
        // Both overrides live for one pass of the loop. Their destructors put back the fixture's
        // closed ports before the next row sets its own hosts.
        ScopedEnv m("VELMORA_MAKER_WWW", c.makerHost);
        ScopedEnv v("VELMORA_VERBAND_WWW", c.verbandHost);
        const StartSettings r = loadSettingsAtStart(db, folders);
        EXPECT_EQ(r.obtained, *c.sms != 0) << c.name;
        EXPECT_EQ(readZugang(db)->sms, *c.sms ? QString(c.sms) : QString("alt")) << c.name;
    }
}

TEST_F(StartTest, NoReachableWebServerKeepsZugangAndWritesNoServerTxt)
{
    // The stored web address is that of server a, on which this test publishes no settings file,
    // and the maker's and association's addresses are closed ports. So no source can deliver one.
    ServerSettings stored = settingsFor(a);
    stored.sms = "0170 9";
    ASSERT_TRUE(writeZugang(db, stored).ok());
    const QString rawBefore = rawPassword();

    const StartSettings r = loadSettingsAtStart(db, folders);
    EXPECT_FALSE(r.obtained);
    EXPECT_EQ(r.settings, stored);
    EXPECT_EQ(serverSettings(), stored);
    EXPECT_EQ(serverSession().host(), a.ftpHost());
    // Compares the stored text itself. Reading through readZugang() would give the same password
    // even if the column had been written anew in another form.
    EXPECT_EQ(rawPassword(), rawBefore);
    EXPECT_FALSE(QFile::exists(folders.program + "Server.txt"));

    // An empty Zugang leaves the session without a host.
    QSqlQuery(db).exec("DELETE FROM Zugang");
    // With no record and no source the settings fall back to a default-built structure. The
    // session must follow and lose the host it had from the load above, so that ServerConnect()
    // fails.
    EXPECT_EQ(loadSettingsAtStart(db, folders).settings, ServerSettings());
    EXPECT_TRUE(serverSession().host().isEmpty());
    EXPECT_FALSE(ServerConnect());
}

TEST_F(StartTest, AFileWithoutSmsAndSomeKeysIsTakenItsCutDownloadIsRefused)
{
    ServerSettings stored = settingsFor(a);
    stored.sms = "0170 9";
    ASSERT_TRUE(writeZugang(db, stored).ok());

    // Without section "SMS" and some keys the file is taken: what is missing reads as empty.
    publishSettings(a, QStringLiteral("[Server]\nServerWWW=%1\nServer=%2\nPfad=verband\nPasswort=pw\n")
                           .arg(a.httpHost(), a.ftpHost()));
    StartSettings r = loadSettingsAtStart(db, folders); // stored address first
    EXPECT_TRUE(r.obtained);
    EXPECT_TRUE(r.refused.isEmpty());
    // The stored record had a number and a user name. Both are empty now, so a fetched file
    // replaces the record as a whole; old values are not kept for keys the file lacks.
    EXPECT_TRUE(readZugang(db)->sms.isEmpty());
    EXPECT_TRUE(readZugang(db)->user.isEmpty());
    EXPECT_EQ(readZugang(db)->server, a.ftpHost());
    EXPECT_EQ(serverSession().host(), a.ftpHost());

    // The same file cut in its transfer (the length announced, half sent) is refused, and said so.
    ASSERT_TRUE(writeZugang(db, stored).ok());
    // The stored record was put back just before, so the comparison after the load can tell a kept
    // record from one overwritten by half a file.
    a.cutFile("Server.inx");
    r = loadSettingsAtStart(db, folders);
    EXPECT_FALSE(r.obtained);
    EXPECT_EQ(readZugang(db).value(), stored);
    EXPECT_TRUE(r.refused.startsWith(QStringLiteral("Die Datei „Server.inx“ von %1 kam nicht vollständig an: ")
                                         .arg(a.httpHost())))
        << r.refused.toStdString();
    EXPECT_TRUE(r.refused.endsWith("Die bisherigen Server-Einstellungen bleiben in Kraft.")) << r.refused.toStdString();
    a.clearCuts();

    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband", "pw", QStringLiteral("")));
    r = loadSettingsAtStart(db, folders);
    EXPECT_TRUE(r.obtained);
    EXPECT_TRUE(r.settings.sms.isEmpty());
    EXPECT_TRUE(readZugang(db)->sms.isEmpty());
    EXPECT_EQ(readZugang(db)->password, "pw");
}

// A web server that closes early without a length, or never stops sending:
// the stored settings stay, nothing is left in the temporary folder, and
// the start goes on to the next web server.
TEST_F(StartTest, ASettingsFileCutShortOrEndlessKeepsTheStoredSettings)
{
    ASSERT_TRUE(a.isRunning() && b.isRunning());
    ServerSettings stored = settingsFor(a);
    stored.sms = "0170 9";
    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband", "neu", "0170 1"));
    publishSettings(b, settingsIni(b.httpHost(), b.ftpHost(), "verband", "pb", "B"));
    for (const auto fault : {AssocServer::HttpFault::CutWithoutLength, AssocServer::HttpFault::Endless,
                             AssocServer::HttpFault::EndlessChunked}) {
        SCOPED_TRACE(int(fault));
        a.clearCuts();
        a.httpFault("Server.inx", fault);
        // Each pass ends by taking B's file, which puts B's address into Zugang and Server.txt.
        // Without this reset the next pass would ask B first and never meet the fault at A.
        QFile::remove(folders.program + "Server.txt");
        QSqlQuery(db).exec("DELETE FROM Zugang");
        ASSERT_TRUE(writeZugang(db, stored).ok());
        const QString rawBefore = rawPassword();

        StartSettings r = loadSettingsAtStart(db, folders); // only the stored address answers
        EXPECT_FALSE(r.obtained);
        EXPECT_FALSE(r.refused.isEmpty()) << "said once on the club page";
        EXPECT_EQ(r.settings, stored);
        EXPECT_EQ(readZugang(db).value(), stored);
        EXPECT_EQ(rawPassword(), rawBefore);
        // Hidden files are listed too, so that a partial download under a hidden name would also
        // be noticed.
        EXPECT_TRUE(QDir(folders.temp).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_FALSE(QFile::exists(folders.program + "Server.txt"));

        // Laden from that address fails and leaves the settings in force.
        const LadenResult l = Laden(a.httpHost(), folders);
        EXPECT_FALSE(l.status.ok());
        EXPECT_EQ(serverSettings(), stored);

        // The next web server's whole file is taken.
        ScopedEnv makerIsB("VELMORA_MAKER_WWW", b.httpHost());
        // The stored address still leads to the faulty server, so the load has to fail there first
        // and then move on to the maker's. The refusal text is empty again because a later source
        // delivered. The override ends with this pass, so the next one starts with the maker's
        // port closed.
        r = loadSettingsAtStart(db, folders);
        EXPECT_TRUE(r.obtained);
        EXPECT_TRUE(r.refused.isEmpty());
        EXPECT_EQ(readZugang(db)->sms, "B");
    }
}

// A web server that drips its answer passes curl's speed limit; the start
// gives each address and the whole fetch a time, then goes on without it.
TEST_F(StartTest, DrippingWebServersHoldTheStartNoLongerThanItsTimeLimits)
{
    ASSERT_TRUE(a.isRunning() && b.isRunning());
    ServerSettings stored = settingsFor(a);
    stored.sms = "0170 9";
    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband", "neu", "0170 1"));
    publishSettings(b, settingsIni(b.httpHost(), b.ftpHost(), "verband", "pb", "B"));
    a.httpFault("Server.inx", AssocServer::HttpFault::Dripping);
    // Both limits lie well below the 6000 ms allowed in the cases, so a load that ignored them
    // would overrun the bound, while a slow machine still has room.
    const StartTimeLimits limits{1000, 1500};

    struct Case {
        const char *what;
        QString maker, verband;
        bool obtained;
        qint64 atMostMs; // each address alone would take minutes; the margin is for a loaded machine
    };
    // The stored address is server A in both rows, so the first request always drips. In the first
    // row the other two addresses lead there as well, nothing can be obtained and the number stays
    // "0170 9". In the second row enough time must remain after A for the maker's server B, whose
    // marker "B" then replaces it.
    const Case cases[] = {
        {"every address drips: the whole fetch ends at its limit", a.httpHost(), a.httpHost(), false, 6000},
        {"the next address after one that drips", b.httpHost(), a.httpHost(), true, 6000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery(db).exec("DELETE FROM Zugang");
        ASSERT_TRUE(writeZugang(db, stored).ok());
        ScopedEnv m("VELMORA_MAKER_WWW", c.maker);
        ScopedEnv v("VELMORA_VERBAND_WWW", c.verband);
        QElapsedTimer clock;
        // Started after the database and the addresses are prepared, so that the load alone is
        // timed.
        clock.start();
        const StartSettings r = loadSettingsAtStart(db, folders, limits);
        EXPECT_LE(clock.elapsed(), c.atMostMs);
        EXPECT_EQ(r.obtained, c.obtained);
        EXPECT_EQ(readZugang(db)->sms, c.obtained ? QString("B") : QString("0170 9"));
        EXPECT_TRUE(QDir(folders.temp).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The version check's download under its limit: a dripping file counts as none.
    const DownloadFn dripping = [&](const QString &, const QString &local) {
        return net::HttpGet("http://" + a.httpHost() + kSettingsFilePath, local, 65536).ok();
    };
    QElapsedTimer clock;
    clock.start();
    // limitedDownload() wraps a download function and returns another with the same parameters,
    // which is called at once. The remote name may be empty because the lambda ignores it and
    // fetches the dripping file in any case. After the limit the result must be false and no
    // partial file may lie at the local name.
    EXPECT_FALSE(limitedDownload(dripping, 800)(QString(), folders.temp + "Version.txt"));
    EXPECT_LE(clock.elapsed(), 6000);
    EXPECT_FALSE(QFile::exists(folders.temp + "Version.txt"));
}

// ---------------------------------------------------------------- FTP routines

class TransferTest : public ServerFixture {
protected:
    void SetUp() override
    {
        // The base set-up must run first: it creates the folders used by the tests and resets the
        // settings and the session, which would undo the use() call at the end.
        ServerFixture::SetUp();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        // The same relative name exists under both base folders with different content, so what
        // arrives tells which folder was used.
        writeFile(server.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "haupt2\r\n");
        writeFile(server.ftpRoot() + "Korbball/Version/Version.txt", "korbball\r\n");
        writeFile(server.ftpRoot() + "haupt2/Korbball/leer.txt", "");
        writeFile(server.ftpRoot() + "haupt2/Korbball/Vereine/RUVEL_Vereine.csv", QByteArray(100000, 'v'));
        use(settingsFor(server));
    }
    static void use(const ServerSettings &s)
    {
        // Settings and session are two separate pieces of program-wide state and are set together,
        // as the session does not follow from assigning the settings. The database is left out:
        // these tests do not go through Zugang.
        serverSettings() = s;
        configureSession(s);
    }

    QTemporaryDir root;
    // The names in braces are the logins this server accepts. The second one is needed by the test
    // that changes the user name.
    AssocServer server{root.path(), {"Korbball", "Faustball"}};
};

TEST_F(TransferTest, DownloadIsTrueOnlyForAWholeFileAboveZeroAndKeepsTheLocalFileOtherwise)
{
    const QString local = folders.temp + "ziel.txt";
    EXPECT_TRUE(ServerDownload("Vereine/RUVEL_Vereine.csv", local));
    EXPECT_EQ(readFile(local), QByteArray(100000, 'v'));

    struct Case { const char *name; const char *remote; bool cut; };
    // The last row resolves from haupt2/Korbball back to a file that SetUp() did create, so its
    // failure cannot come from a missing file. The cut row uses the large file that downloaded
    // whole just before.
    const Case failing[] = {
        {"size zero", "leer.txt", false},
        {"missing", "fehlt.txt", false},
        {"cut in the middle", "Vereine/RUVEL_Vereine.csv", true},
        {"outside the base folder", "../Korbball/Version/Version.txt", false},
    };
    for (const Case &c : failing) {
        // The local file is written anew for each row, so its survival is shown for each kind of
        // failure. Cuts are cleared as well, or the one set in the third row would still be in
        // force in the fourth.
        writeFile(local, "lokal");
        server.clearCuts();
        if (c.cut)
            server.cutFile("RUVEL_Vereine.csv");
        EXPECT_FALSE(ServerDownload(c.remote, local)) << c.name;
        EXPECT_EQ(readFile(local), QByteArray("lokal")) << c.name;
    }
    // The target is the sole file left, so failed downloads leave no partial files beside it.
    EXPECT_EQ(QDir(folders.temp).entryList(QDir::Files), QStringList{"ziel.txt"});
    EXPECT_FALSE(serverSession().connected()); // disconnected after use
}

TEST_F(TransferTest, BaseFolderFollowsThePathSetting)
{
    const QString local = folders.temp + "Version.txt";
    ASSERT_TRUE(ServerDownload("Version/Version.txt", local));
    EXPECT_EQ(readFile(local), QByteArray("haupt2\r\n"));

    // Giving the FTP host as the path switches the base folder to /Korbball/. The remote name
    // stays the same, yet the other file arrives.
    use(settingsFor(server, server.ftpHost()));
    ASSERT_TRUE(ServerDownload("Version/Version.txt", local));
    EXPECT_EQ(readFile(local), QByteArray("korbball\r\n"));
}

TEST_F(TransferTest, UploadReplacesTheRemoteFileAndSaysWhetherItWorked)
{
    const QString remote = server.ftpRoot() + "haupt2/Korbball/Meldeboegen/bogen.vxb";
    writeFile(remote, "alt");
    writeFile(folders.temp + "bogen.vxb", "neu");
    EXPECT_TRUE(ServerUpload(folders.temp + "bogen.vxb", "Meldeboegen/bogen.vxb"));
    EXPECT_EQ(readFile(remote), QByteArray("neu"));

    // Two ways to fail: a local file that does not exist, and a remote folder that does not exist
    // and is not created by the upload. The first names the existing remote file as its target,
    // and the check after both shows that it was not emptied or removed.
    EXPECT_FALSE(ServerUpload(folders.temp + "fehlt.vxb", "Meldeboegen/bogen.vxb"));
    EXPECT_FALSE(ServerUpload(folders.temp + "bogen.vxb", "Ordner/fehlt/bogen.vxb"));
    EXPECT_EQ(readFile(remote), QByteArray("neu"));
}

TEST_F(TransferTest, WithoutAnFtpServerEverythingGivesUp)
{
    ServerSettings s = settingsFor(server);
    // Just the FTP address is replaced, by a port where nothing listens; the rest of the settings
    // stays valid, so the failures come from the connection.
    s.server = closedHost();
    use(s);
    writeFile(folders.temp + "x.txt", "lokal");
    EXPECT_FALSE(ServerConnect());
    EXPECT_FALSE(ServerDownload("Version/Version.txt", folders.temp + "x.txt"));
    EXPECT_FALSE(ServerUpload(folders.temp + "x.txt", "x.txt"));
    EXPECT_EQ(readFile(folders.temp + "x.txt"), QByteArray("lokal"));
}

TEST_F(TransferTest, ARoutineStartedWhileOneRunsIsRefused)
{
    // A click handled by the event processing inside the download starts another one.
    bool inner = true, ran = false;
    // The timer is queued before the download starts and fires once the download processes events.
    // inner starts as true, so a false afterwards can come from the refused call alone, and ran
    // shows that the call took place. The busy check after the refusal makes sure that the inner
    // call did not clear the mark of the outer one, which is still running.
    QTimer::singleShot(0, [&] {
        ran = true;
        inner = ServerDownload("Version/Version.txt", folders.temp + "zweit.txt");
        EXPECT_TRUE(serverBusy());
    });
    EXPECT_TRUE(ServerDownload("Vereine/RUVEL_Vereine.csv", folders.temp + "erst.csv"));
    ASSERT_TRUE(ran);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(QFile::exists(folders.temp + "zweit.txt"));
    EXPECT_EQ(readFile(folders.temp + "erst.csv"), QByteArray(100000, 'v'));
    EXPECT_FALSE(serverBusy());
}

TEST_F(TransferTest, TheSportBecomesTheUserName)
{
    const QString local = folders.temp + "v.txt";
    // This changes the login name of the session and leaves the password from SetUp() as it is, so
    // the two downloads differ in nothing but the name.
    setSessionUser("Faustball");
    EXPECT_TRUE(ServerDownload("Version/Version.txt", local));
    setSessionUser("Prellball"); // no such login on this server
    EXPECT_FALSE(ServerDownload("Version/Version.txt", local));
}

// ---------------------------------------------------------------- Laden and the web address

TEST_F(StartTest, LadenSwitchesToTheNewServerForTheRestOfTheRun)
{
    ASSERT_TRUE(a.isRunning() && b.isRunning());
    // Unlike in the tests that just read the settings, the published password must be the real one
    // here, because both Laden() and the download below log in by FTP.
    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband", AssocServer::kPassword, "A"));
    publishSettings(b, settingsIni(b.httpHost(), b.ftpHost(), "verband", AssocServer::kPassword, "B"));
    writeFile(a.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "von A\r\n");
    writeFile(b.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "von B\r\n");
    ScopedEnv makerIsA("VELMORA_MAKER_WWW", a.httpHost());
    ASSERT_TRUE(loadSettingsAtStart(db, folders).obtained);
    // Kept for the comparison after Laden(): the running settings move to B while the database
    // still holds A's, so the switch is not stored there.
    const ServerSettings stored = readZugang(db).value();

    const LadenResult r = Laden(b.httpHost(), folders);
    ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
    EXPECT_EQ(r.www, b.httpHost());
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(serverSettings().server, b.ftpHost());
    EXPECT_EQ(serverSettings().sms, "A"); // not reloaded here
    EXPECT_EQ(readFile(folders.program + "Server.txt"), (b.httpHost() + "\r\n").toLatin1());
    EXPECT_EQ(readZugang(db).value(), stored);
    EXPECT_TRUE(QDir(folders.temp).entryList(QDir::Files).isEmpty());
    // The file content proves that the session itself talks to B; the settings alone could have
    // changed without it.
    ASSERT_TRUE(ServerDownload("Version/Version.txt", folders.temp + "Version.txt"));
    EXPECT_EQ(readFile(folders.temp + "Version.txt"), QByteArray("von B\r\n"));

    // An address without a settings file changes nothing.
    const LadenResult failed = Laden(closedHost(), folders);
    EXPECT_EQ(failed.status.error(), "Der Server wurde nicht gefunden!");
    EXPECT_EQ(serverSettings().server, b.ftpHost());
}

TEST_F(StartTest, StoringTheWebAddressChecksItFirst)
{
    ASSERT_TRUE(a.isRunning());
    publishSettings(a, settingsIni(a.httpHost(), a.ftpHost(), "verband"));
    // The blanks around the address must be gone in Server.txt, which holds the bare address and a
    // CRLF.
    ASSERT_TRUE(storeWebAddress(" " + a.httpHost() + " ", folders).ok());
    EXPECT_EQ(readFile(folders.program + "Server.txt"), (a.httpHost() + "\r\n").toLatin1());
    EXPECT_FALSE(QFile::exists(folders.program + "Test.txt"));

    // Three different failures give the same message: a port where nothing listens, a server that
    // has no settings file, and text that is no host name. After each one Server.txt must still
    // hold the address stored before, so the check has to come ahead of the write.
    for (const QString &bad : {closedHost(), b.httpHost() /* no settings file */, QString("kein host/x")}) {
        EXPECT_EQ(storeWebAddress(bad, folders).error(), "Der Server wurde nicht gefunden!") << bad.toStdString();
        EXPECT_EQ(readFile(folders.program + "Server.txt"), (a.httpHost() + "\r\n").toLatin1());
    }
}

} // namespace
