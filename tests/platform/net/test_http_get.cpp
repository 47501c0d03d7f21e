// HttpGet against the local association server's web server.
#include "platform/net/HttpGet.h"
#include "support/AssocServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using vm::test::AssocServer;
using vm::test::readFile;
using vm::test::writeFile;

namespace {

TEST(HttpGet, FetchesWholeFilesAndLeavesTheLocalFileOnEveryFailure)
{
    QTemporaryDir root, work;
    AssocServer server(root.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QByteArray body = QByteArray(200000, 'a') + "Ende";
    writeFile(server.httpRoot() + "haupt2/Korbball/Server.inx", body);
    const QString target = work.path() + "/Server.inx";
    const QString base = "http://" + server.httpHost();

    qint64 lastReceived = 0, lastTotal = 0;
    ASSERT_TRUE(net::HttpGet(base + "/haupt2/Korbball/Server.inx", target, [&](qint64 r, qint64 t) {
                    lastReceived = r;
                    lastTotal = t;
                }).ok());
    EXPECT_EQ(readFile(target), body);
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(lastTotal, body.size());

    server.cutFile("haupt2/Korbball/Server.inx");
    const QByteArray old = "alt";
    struct Case { QString url; const char *message; };
    const Case failing[] = {
        {base + "/haupt2/Korbball/Server.inx", "wurde unterbrochen"},
        {base + "/haupt2/Korbball/fehlt.inx", "den Fehler 404"},
        {QStringLiteral("http://127.0.0.1:%1/x").arg(AssocServer::closedPort()), "Keine Verbindung"},
        {"ftp://127.0.0.1/x", "ist ungültig"},
        {"file:///etc/passwd", "ist ungültig"},
    };
    for (const Case &c : failing) {
        writeFile(target, old);
        const Status s = net::HttpGet(c.url, target);
        EXPECT_FALSE(s.ok()) << c.url.toStdString();
        EXPECT_TRUE(s.error().contains(c.message)) << s.error().toStdString();
        EXPECT_EQ(readFile(target), old) << c.url.toStdString();
    }
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{"Server.inx"});
}

TEST(HttpUrl, BuildsFromTypedAddressesAndRejectsOthers)
{
    const QString p = "/haupt2/Korbball/Server.inx";
    struct Case { const char *address; const char *url; };
    const Case cases[] = {
        {"www.example.de", "http://www.example.de/haupt2/Korbball/Server.inx"},
        {"  www.example.de/ ", "http://www.example.de/haupt2/Korbball/Server.inx"},
        {"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080/haupt2/Korbball/Server.inx"},
        {"https://www.example.de", "https://www.example.de/haupt2/Korbball/Server.inx"},
        {"", ""},
        {"www.example.de/anders", ""},
        {"user@www.example.de", ""},
        {"www.example.de?x=1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(net::httpUrl(c.address, p), QString(c.url)) << c.address;
}

} // namespace
