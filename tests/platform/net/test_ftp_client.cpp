// FtpClient against the local association server (a real pyftpdlib server).
#include "platform/net/CurlTransfer.h"
#include "platform/net/FtpClient.h"
#include "support/AssocServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vm;
using vm::test::AssocServer;
using vm::test::readFile;
using vm::test::writeFile;

namespace {

// 300004 bytes; the different ending makes a lost tail visible in a comparison.
const QByteArray kBig = QByteArray(300000, 'x') + "Ende";

// Gives each test its own server, a client with valid login data and a local work folder. The
// remote files are written straight into the server's folder, so checks on the client do not
// depend on its own uploads.
class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        writeFile(server.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "1.0.0.2\r\n15.12.2026\r\n");
        writeFile(server.ftpRoot() + "haupt2/Korbball/leer.txt", "");
        writeFile(server.ftpRoot() + "haupt2/Korbball/gross.bin", kBig);
        client.setHost(server.ftpHost());
        client.setUser(AssocServer::kUser);
        client.setPassword(AssocServer::kPassword);
    }

    QString local(const QString &name) const { return work.path() + "/" + name; }

    // Must stay above server, which is built from its path; destruction runs in reverse, so the
    // client goes first and the folders last.
    QTemporaryDir root;
    QTemporaryDir work;
    AssocServer server{root.path()};
    net::FtpClient client;
};

TEST_F(FtpClientTest, ConnectLogsInAndReportsWhyItCannot)
{
    EXPECT_TRUE(client.connect().ok());
    EXPECT_TRUE(client.connected());

    // The client is still connected at this point, so connect() has to log in anew with the
    // changed password instead of reusing the open session.
    client.setPassword("falsch");
    const Status denied = client.connect();
    EXPECT_FALSE(denied.ok());
    EXPECT_TRUE(denied.error().contains("abgelehnt")) << denied.error().toStdString();
    EXPECT_FALSE(client.connected());

    // The password is still wrong here, but nothing listens on this port, so the connection error
    // is reported before any login.
    client.setHost(QStringLiteral("127.0.0.1:%1").arg(AssocServer::closedPort()));
    const Status refused = client.connect();
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith("Keine Verbindung zum Server")) << refused.error().toStdString();

    client.setHost("");
    EXPECT_EQ(client.connect().error(), "Es ist kein Server eingestellt.");
}

TEST_F(FtpClientTest, SizeOfPresentEmptyMissingAndForbiddenNames)
{
    struct Case { const char *path; qint64 size; bool ok; };
    // Version.txt has 7 + 2 + 10 + 2 = 21 bytes, counting both CR LF pairs. The path with ".." is
    // refused although it would lead to an existing file. In the last path the CR LF would end the
    // FTP command and begin a second one.
    const Case cases[] = {
        {"/haupt2/Korbball/Version/Version.txt", 21, true},
        {"haupt2/Korbball/Version/Version.txt", 21, true}, // always from the root
        {"/haupt2/Korbball/leer.txt", 0, true},
        {"/haupt2/Korbball/fehlt.txt", 0, false},
        {"/haupt2/Korbball/Version", 0, false},            // a folder is no file
        {"/haupt2/Korbball/../Korbball/leer.txt", 0, false},
        {"/haupt2/Korbball/a.txt\r\nDELE leer.txt", 0, false},
    };
    for (const Case &c : cases) {
        const auto size = client.size(c.path);
        EXPECT_EQ(size.ok(), c.ok) << c.path;
        if (c.ok && size.ok())
            EXPECT_EQ(size.value(), c.size) << c.path;
    }
    // The DELE hidden in the last path must not have had any effect.
    EXPECT_TRUE(QFile::exists(server.ftpRoot() + "haupt2/Korbball/leer.txt"));
}

TEST_F(FtpClientTest, GetReplacesTheLocalFileOnlyWhenTheWholeFileArrived)
{
    const QByteArray old = "alte Datei\r\n";
    const QString target = local("ziel.bin");

    ASSERT_TRUE(client.get("/haupt2/Korbball/gross.bin", target, kBig.size()).ok());
    EXPECT_EQ(readFile(target), kBig);

    struct Case { const char *name; const char *remote; qint64 expected; bool cut; };
    // An expected size of -1 leaves the failure to the transfer itself. The other two expect
    // 300005 and 75001 bytes for a file of 300004, one too many and a quarter.
    const Case failing[] = {
        {"missing", "/haupt2/Korbball/fehlt.bin", -1, false},
        {"cut in the middle", "/haupt2/Korbball/gross.bin", -1, true},
        {"shorter than announced", "/haupt2/Korbball/gross.bin", kBig.size() + 1, false},
        {"longer than announced", "/haupt2/Korbball/gross.bin", kBig.size() / 4, false}, // cut off at the size
    };
    for (const Case &c : failing) {
        writeFile(target, old);
        // Cuts stay set on the server, so without this the third and fourth case would fail
        // because of the cut and not because of their size.
        server.clearCuts();
        if (c.cut)
            server.cutFile("gross.bin");
        EXPECT_FALSE(client.get(c.remote, target, c.expected).ok()) << c.name;
        EXPECT_EQ(readFile(target), old) << c.name;
        // Hidden files are listed too, so a temporary file beside the target cannot go unnoticed.
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ziel.bin"})
            << c.name << ": temp left";
    }
}

TEST_F(FtpClientTest, PutReplacesRemoteFileAndMakeDirToleratesExistingFolder)
{
    const QString remoteDir = server.ftpRoot() + "haupt2/Korbball/Meldebogen/2026";
    // The levels are made one at a time, parent first; the repeated last call must succeed as
    // well.
    EXPECT_TRUE(client.makeDir("/haupt2/Korbball/Meldebogen").ok());
    EXPECT_TRUE(client.makeDir("/haupt2/Korbball/Meldebogen/2026").ok());
    EXPECT_TRUE(client.makeDir("/haupt2/Korbball/Meldebogen/2026").ok());
    EXPECT_TRUE(QFileInfo(remoteDir).isDir());

    writeFile(remoteDir + "/Bogen 1.vxb", "alt");
    writeFile(local("Bogen.vxb"), "neuer Inhalt mit ü");
    ASSERT_TRUE(client.put(local("Bogen.vxb"), "/haupt2/Korbball/Meldebogen/2026/Bogen 1.vxb").ok());
    EXPECT_EQ(readFile(remoteDir + "/Bogen 1.vxb"), QByteArray("neuer Inhalt mit ü"));

    // A missing local file has to be noticed before the upload begins, or an empty remote file
    // would remain.
    EXPECT_FALSE(client.put(local("fehlt.vxb"), "/haupt2/Korbball/x.vxb").ok());
    EXPECT_FALSE(QFile::exists(server.ftpRoot() + "haupt2/Korbball/x.vxb"));
}

TEST_F(FtpClientTest, SecondTransferDuringOneIsRefusedAndTheFirstCompletes)
{
    // The event processing inside the first transfer runs this timer.
    Status inner;
    bool ran = false;
    // A zero timer fires only once events are processed, which happens inside the get() below. It
    // captures locals by reference, so it has to run before this test returns.
    QTimer::singleShot(0, [&] {
        ran = true;
        inner = client.get("/haupt2/Korbball/Version/Version.txt", local("zweit.txt"));
        client.disconnect(); // must not pull the connection from under the running transfer
    });
    EXPECT_TRUE(client.get("/haupt2/Korbball/gross.bin", local("erst.bin")).ok());
    // If the timer had not run, inner would still hold its initial value and the checks below
    // would say nothing.
    ASSERT_TRUE(ran);
    EXPECT_FALSE(inner.ok());
    EXPECT_TRUE(inner.error().startsWith("Es läuft bereits eine Übertragung")) << inner.error().toStdString();
    EXPECT_EQ(readFile(local("erst.bin")), kBig);
    EXPECT_FALSE(net::transferRunning());
}

TEST(FtpUrl, KeepsPathsInsideTheServerAndEncodesNames)
{
    // The encoded slash %2F makes the path start at the server's root; a plain one would be taken
    // relative to the login folder. A path without a leading slash gets it too.
    EXPECT_EQ(net::ftpUrl("h:21", "/haupt2/Korbball/Version/Version.txt"),
              "ftp://h:21/%2Fhaupt2/Korbball/Version/Version.txt");
    EXPECT_EQ(net::ftpUrl("h", "Korbball/Bogen 1#ä.vxb"), "ftp://h/%2FKorbball/Bogen%201%23%C3%A4.vxb");
    // An empty URL stands for refusal, so callers have to check for it before starting a transfer.
    for (const char *bad : {"", "/a/../b", "..", "/a/b\r\nDELE x", "/a\tb"})
        EXPECT_TRUE(net::ftpUrl("h", bad).isEmpty()) << bad;

    for (const char *host : {"ftp.example.de", "127.0.0.1:2121", "[::1]:21", "server-1"})
        EXPECT_TRUE(net::detail::validHost(host)) << host;
    // Each of these would bring something other than a host and numeric port into the URL, such as
    // login data, a path or a query.
    for (const char *host : {"", "user:pw@host", "host/x", "host name", "host?x", "-host", "host:abc"})
        EXPECT_FALSE(net::detail::validHost(host)) << host;
}

} // namespace
