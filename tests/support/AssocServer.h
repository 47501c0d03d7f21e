#pragma once
// Starts the local association server (tools/assoc_server/assoc_server.py):
// a real FTP server and a real HTTP server on 127.0.0.1, on free ports, for
// the lifetime of this object.
//
//   QTemporaryDir dir;
//   vm::test::AssocServer server(dir.path());          // creates ftp/ and http/
//   ASSERT_TRUE(server.isRunning()) << server.error();
//   writeFile(server.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "1.0.0.2\r\n");
//   settings.server = server.ftpHost();                  // "127.0.0.1:<port>"
//   settings.user = AssocServer::kUser; settings.password = AssocServer::kPassword;
//
// ftpRoot() is the FTP home ("haupt2/Korbball/...", "Korbball/..."); httpRoot()
// the web root ("haupt2/Korbball/Server.inx"). Files may be added while it runs.
// cutFile(name) makes the server send that file only half and drop the
// connection (FTP and HTTP), to test broken transfers; httpFault(name, ...)
// answers a web request for it without a length, without end, or dripping.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vm::test {

class AssocServer {
public:
    static constexpr const char *kUser = "Korbball";
    static constexpr const char *kPassword = "demo";

    // root: folder holding ftp/ and http/ (created when missing).
    // users: FTP user names that log in with `password`.
    explicit AssocServer(const QString &root,
                         const QStringList &users = {QString::fromLatin1(kUser)},
                         const QString &password = QString::fromLatin1(kPassword));
    ~AssocServer();
    AssocServer(const AssocServer &) = delete;
    AssocServer &operator=(const AssocServer &) = delete;

    bool isRunning() const;
    QString error() const { return m_error; }   // why it did not start

    int ftpPort() const { return m_ftpPort; }
    int httpPort() const { return m_httpPort; }
    QString ftpHost() const;                     // "127.0.0.1:<ftpPort>"
    QString httpHost() const;                    // "127.0.0.1:<httpPort>"

    QString root() const { return m_root; }      // with trailing '/'
    QString ftpRoot() const { return m_root + QStringLiteral("ftp/"); }
    QString httpRoot() const { return m_root + QStringLiteral("http/"); }

    // Broken-transfer hook: a bare name matches that file in any folder, a
    // name with '/' the path below ftp/ or http/.
    void cutFile(const QString &name);
    enum class HttpFault {
        CutWithoutLength, // half the file, no Content-Length, then the connection closes
        Endless,          // a body without Content-Length that never ends
        EndlessChunked,   // a chunked body that never ends
        Dripping,         // the length announced, then one byte every 0.4 s
    };
    void httpFault(const QString &name, HttpFault fault);
    // Removes the cuts and the web faults.
    void clearCuts();

    // Stops the servers now (the destructor does it otherwise).
    void stop();

    // A port on 127.0.0.1 where nothing listens (a refused connection).
    static int closedPort();

private:
    QString m_root;
    QString m_error;
    QProcess m_process;
    int m_ftpPort = 0;
    int m_httpPort = 0;
};

} // namespace vm::test
