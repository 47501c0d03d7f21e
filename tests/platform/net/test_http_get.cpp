// HttpGet against the local association server's web server.
#include "platform/net/HttpGet.h"
#include "platform/net/TimeLimit.h"
#include "support/AssocServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using vm::test::AssocServer;
using vm::test::readFile;
using vm::test::writeFile;

namespace {

// Starts with a fetch that succeeds, then replaces the target by "alt" ahead of each failing
// request, so a leftover of the first download cannot be taken for a kept file.
TEST(HttpGet, FetchesWholeFilesAndLeavesTheLocalFileOnEveryFailure)
{
    // Two folders: the server keeps its files in `root`, and `work` holds nothing but the download
    // target, so a stray partial file stands out there.
    QTemporaryDir root, work;
    AssocServer server(root.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QByteArray body = QByteArray(200000, 'a') + "Ende";
    writeFile(server.httpRoot() + "haupt2/Korbball/Server.inx", body);
    const QString target = work.path() + "/Server.inx";
    const QString base = "http://" + server.httpHost();

    qint64 lastReceived = 0, lastTotal = 0;
    // The limit equals the length of the file, 200004 bytes, so a download that just reaches its
    // limit must succeed.
    ASSERT_TRUE(net::HttpGet(base + "/haupt2/Korbball/Server.inx", target, body.size(), [&](qint64 r, qint64 t) {
                    lastReceived = r;
                    lastTotal = t;
                }).ok());
    EXPECT_EQ(readFile(target), body);
    // The values come from the last progress call, which must report the complete file.
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(lastTotal, body.size());

    server.cutFile("haupt2/Korbball/Server.inx");
    const QByteArray old = "alt";
    struct Case { QString url; QString message; };
    // A cut answer says how much was missing, never libcurl's English text.
    const QString cut = QStringLiteral("endete zu früh; es fehlten %1 Bytes").arg(body.size() - body.size() / 2);
    // For the cut file, 200004 - 100002 = 100002 bytes are reported missing. The last two
    // addresses fail on their scheme: nothing but http and https may be fetched, not even a local
    // file that exists.
    const Case failing[] = {
        {base + "/haupt2/Korbball/Server.inx", cut},
        {base + "/haupt2/Korbball/fehlt.inx", "den Fehler 404"},
        {QStringLiteral("http://127.0.0.1:%1/x").arg(AssocServer::closedPort()), "Keine Verbindung"},
        {"ftp://127.0.0.1/x", "ist ungültig"},
        {"file:///etc/passwd", "ist ungültig"},
    };
    for (const Case &c : failing) {
        writeFile(target, old);
        // 1 MiB is well above the size of the file, so the limit cannot be what makes these
        // requests fail.
        const Status s = net::HttpGet(c.url, target, 1 << 20);
        EXPECT_FALSE(s.ok()) << c.url.toStdString();
        EXPECT_TRUE(s.error().contains(c.message)) << s.error().toStdString();
        EXPECT_EQ(readFile(target), old) << c.url.toStdString();
    }
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{"Server.inx"});
}

// Every download has a limit: an endless answer or one longer than allowed
// ends with a German message, no partial file, and the previous file kept.
TEST(HttpGet, AnswersBeyondTheLimitAreCutOffAndLeaveNothing)
{
    QTemporaryDir root, work;
    AssocServer server(root.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QString base = "http://" + server.httpHost() + "/haupt2/Korbball/";
    for (const char *name : {"endlos.inx", "chunked.inx", "lang.inx", "genau.inx"})
        writeFile(server.httpRoot() + "haupt2/Korbball/" + name, QByteArray(5000, 'a'));
    server.httpFault("endlos.inx", AssocServer::HttpFault::Endless);
    server.httpFault("chunked.inx", AssocServer::HttpFault::EndlessChunked);

    const QString target = work.path() + "/Server.inx";
    struct Case { const char *name; qint64 limit; const char *message; };
    // The last two entries mark the edge for a file of 5000 bytes: a limit of 4999 refuses it,
    // 5000 accepts it. An entry without a message is expected to succeed. The endless answers have
    // to be stopped while bytes arrive, as no announced length exceeds the limit beforehand.
    const Case cases[] = {
        {"endlos.inx", 1 << 20, "größer als erwartet (mehr als 1048576 Bytes)"},
        {"chunked.inx", 1 << 20, "größer als erwartet"},
        {"lang.inx", 4999, "größer als erlaubt"}, // the announced length is refused before the body
        {"genau.inx", 5000, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, "alt");
        const Status s = net::HttpGet(base + c.name, target, c.limit);
        if (!c.message) {
            EXPECT_TRUE(s.ok()) << s.error().toStdString();
            EXPECT_EQ(readFile(target), QByteArray(5000, 'a'));
            continue;
        }
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.message))) << s.error().toStdString();
        EXPECT_EQ(readFile(target), QByteArray("alt"));
        // Hidden files are listed too, so a partial download under a dotted name would be found.
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Server.inx"});
    }
}

// A server dripping a byte now and then passes every speed limit: only the
// overall limit or the user's cancel ends the wait, keeping the previous file.
TEST(HttpGet, DrippingAnswerEndsAtTheTimeLimitOrWhenCancelled)
{
    QTemporaryDir root, work;
    AssocServer server(root.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    writeFile(server.httpRoot() + "haupt2/Korbball/Server.inx", QByteArray(1000, 'a'));
    // The file name alone selects the fault, and it stays in force for both cases until
    // clearCuts() is called.
    server.httpFault("Server.inx", AssocServer::HttpFault::Dripping);
    const QString url = "http://" + server.httpHost() + "/haupt2/Korbball/Server.inx";
    const QString target = work.path() + "/Server.inx";

    struct Case { const char *what; bool cancel; const char *message; };
    const Case cases[] = {
        {"time limit", false, "antwortet zu langsam"},
        {"cancelled after the first byte", true, "wurde abgebrochen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(target, "alt");
        QElapsedTimer clock;
        clock.start();
        // HttpGet takes no time argument; the limit applies to transfers made while this object
        // lives. It is created anew in each round, so a cancel in one case does not reach the
        // next.
        const net::TimeLimit limit(1500);
        // The cancel comes from inside the progress call once a byte has arrived, so it hits a
        // transfer that is really running. The size limit of 65536 is far above the 1000 bytes of
        // the file and plays no part.
        const Status s = net::HttpGet(url, target, 65536, [&](qint64 received, qint64) {
            if (c.cancel && received > 0)
                net::cancelTransfer();
        });
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.message))) << s.error().toStdString();
        // At 400 s for 1000 bytes, one byte takes about 0.4 s, so some three bytes arrive within
        // the 1.5 s limit. The bound of 5 s leaves room for a slow machine and still proves that
        // the wait was cut short.
        EXPECT_LT(clock.elapsed(), 5000); // the whole file would take 400 s
        EXPECT_EQ(readFile(target), QByteArray("alt"));
        // Inside the same limit a cancel also refuses the next transfer at once.
        if (c.cancel)
            EXPECT_FALSE(net::HttpGet(url, target, 65536).ok());
    }
    // Outside every limit a cancel was for that transfer only.
    server.clearCuts();
    // Relies on clearCuts() having ended the dripping: no TimeLimit is alive here, so the fetch
    // would otherwise run for the full time.
    EXPECT_TRUE(net::HttpGet(url, target, 65536).ok());
}

TEST(HttpUrl, BuildsFromTypedAddressesAndRejectsOthers)
{
    const QString p = "/haupt2/Korbball/Server.inx";
    struct Case { const char *address; const char *url; };
    // Blanks and a trailing slash are dropped, a scheme is kept in lower case, and http is added
    // when none was typed. An empty result means refused: the path is supplied by the caller, so
    // an address that brings its own path, a user or a query is not accepted.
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
