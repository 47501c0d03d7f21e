/*
 * Runs a Python script as a child process and learns from its standard output which FTP and HTTP
 * ports it got. The constructor blocks until one JSON line with both ports has arrived, or it
 * records an error and leaves isRunning() false. Afterwards tests steer transfer faults through
 * two text files in the root folder, which cutFile() and httpFault() append to and clearCuts()
 * deletes. stop() ends the child and is also run by the destructor.
 */
#include "support/AssocServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vm::test {

AssocServer::AssocServer(const QString &root, const QStringList &users, const QString &password)
    : m_root(QDir(root).absolutePath() + QLatin1Char('/'))
{
    QDir().mkpath(ftpRoot());
    QDir().mkpath(httpRoot());
    QStringList args{QStringLiteral(VELMORA_SOURCE_DIR "/tools/assoc_server/assoc_server.py"),
                     QStringLiteral("--root"), m_root, QStringLiteral("--password"), password,
                     QStringLiteral("--exit-on-stdin-eof")};
    for (const QString &u : users)
        args << QStringLiteral("--user") << u;
    // Debian's interpreter carries pyftpdlib; another python3 on PATH may not.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start /usr/bin/python3: ") + m_process.errorString();
        return;
    }
    // Output may arrive in pieces, so chunks are joined until a newline shows the JSON line is
    // whole. The 20 s limit applies to each wait, not to the loop in total.
    QByteArray line;
    while (!line.contains('\n')) {
        if (!m_process.waitForReadyRead(20000)) {
            m_error = QStringLiteral("association server did not report its ports");
            stop();
            return;
        }
        line += m_process.readAllStandardOutput();
    }
    const QJsonObject ports = QJsonDocument::fromJson(line.trimmed()).object();
    m_ftpPort = ports.value(QStringLiteral("ftp_port")).toInt();
    m_httpPort = ports.value(QStringLiteral("http_port")).toInt();
    // toInt() yields 0 for a missing key or unparsable JSON, so this one test covers both.
    if (m_ftpPort <= 0 || m_httpPort <= 0) {
        m_error = QStringLiteral("unexpected output: ") + QString::fromUtf8(line);
        stop();
    }
}

AssocServer::~AssocServer() { stop(); }

bool AssocServer::isRunning() const
{
    // The ports keep their values after stop(), so the process state has to be checked too.
    return m_process.state() == QProcess::Running && m_ftpPort > 0;
}

QString AssocServer::ftpHost() const { return QStringLiteral("127.0.0.1:%1").arg(m_ftpPort); }
QString AssocServer::httpHost() const { return QStringLiteral("127.0.0.1:%1").arg(m_httpPort); }

void AssocServer::cutFile(const QString &name)
{
    QFile f(m_root + QStringLiteral("cut.txt"));
    if (f.open(QIODevice::Append))
        f.write(name.toUtf8() + '\n');
}

void AssocServer::httpFault(const QString &name, HttpFault fault)
{
    // Indexed by the enum's value, so the order must match HttpFault: Endless is 1 and writes
    // "endless <name>".
    static const char *const modes[] = {"nolength", "endless", "chunked", "drip"};
    QFile f(m_root + QStringLiteral("http_faults.txt"));
    if (f.open(QIODevice::Append))
        f.write(QByteArray(modes[int(fault)]) + ' ' + name.toUtf8() + '\n');
}

void AssocServer::clearCuts()
{
    QFile::remove(m_root + QStringLiteral("cut.txt"));
    QFile::remove(m_root + QStringLiteral("http_faults.txt"));
}

void AssocServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks politely first; kill() follows only if the child is still there after 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int AssocServer::closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 9; // discard port; nothing listens there on a test machine
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd); // bound but never listening, and now released
    return port;
}

} // namespace vm::test
