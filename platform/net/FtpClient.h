#pragma once
// FTP client on libcurl: passive, binary, no HOST command, with connect and
// response time-outs. The control connection stays open between operations
// until disconnect(). Remote paths are absolute ("/haupt2/Korbball/x.txt").
#include "platform/Result.h"

#include <QString>

typedef void CURL;
typedef void CURLM;

namespace vm::net {

// True while an FTP or HTTP transfer runs. Transfers process the window's
// events while they wait; one started meanwhile is refused with a message.
bool transferRunning();
// The refusal of a transfer started while another one runs.
Status busyStatus();

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // "host" or "host:port"; a leading "ftp://" and a trailing "/" are dropped.
    void setHost(const QString &host);
    QString host() const { return m_host; }
    void setUser(const QString &user) { m_user = user; }
    QString user() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }

    // Connect time-out in milliseconds (it covers the greeting and the login);
    // how long to wait for any later server reply.
    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    void setResponseTimeout(int seconds) { m_responseTimeoutS = seconds; }

    // Connects and logs in.
    Status connect();
    // Closes the connection; a no-op while a transfer of this client runs.
    void disconnect();
    // The last connect or operation reached the server and logged in.
    bool connected() const { return m_connected; }

    // Size of a remote file; a missing file is a failure.
    Result<qint64> size(const QString &remotePath);
    // Fetches into a temporary file beside `localFile` and renames it only when
    // the transfer ended well (and, with expectedSize >= 0, brought that many
    // bytes, cutting off a server that sends more); otherwise the local file stays as it was.
    Status get(const QString &remotePath, const QString &localFile, qint64 expectedSize = -1);
    // Stores the local file under the remote path, replacing a file there.
    Status put(const QString &localFile, const QString &remotePath);
    // Creates a remote folder; an existing folder is no error.
    Status makeDir(const QString &remotePath);

private:
    Status prepare(const QString &remotePath, QString *url);
    Status run(const QString &subject);

    QString m_host;
    QString m_user;
    QString m_password;
    int m_connectTimeoutMs = 4000;
    int m_responseTimeoutS = 15;
    bool m_connected = false;
    bool m_busy = false;
    CURL *m_easy = nullptr;
    CURLM *m_multi = nullptr;
};

// "ftp://host/%2F" + the percent-encoded absolute path, or empty when the path
// is not usable (empty, "..", control characters).
QString ftpUrl(const QString &host, const QString &remotePath);

} // namespace vm::net
