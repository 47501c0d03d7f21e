/*
 * Runs FTP operations over one reusable pair of curl handles. Each operation calls prepare(),
 * which refuses overlap, checks host and path and resets the easy handle, then sets its own
 * options and calls run(), which performs the transfer and updates m_connected. That order
 * matters, because the reset drops options set earlier. The multi handle keeps the connection
 * between operations until disconnect() frees both handles. Downloads stream through a callback
 * into a FileWriter, which finishFile() commits or discards.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlTransfer.h"

#include <QFile>
#include <QUrl>

namespace vm::net {

namespace {

// Guards both uses of a remote path: as a URL in ftpUrl() and as raw text in the MKD command of
// makeDir().
bool usablePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false; // a CR LF would smuggle a command onto the control connection
    }
    // Whole segments are compared, so "/a/../b" is refused while "/a..b" passes.
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        if (segment == QLatin1String(".."))
            return false;
    }
    return true;
}

// State shared between get() and its write callback. It lives on the stack of get(), which
// outlasts the transfer.
struct Download {
    FileWriter *file;
    qint64 limit = -1;      // the announced size; a server sending more is cut off
    qint64 received = 0;
    bool tooLarge = false;
};

size_t writeToFile(char *data, size_t size, size_t count, void *user)
{
    auto *d = static_cast<Download *>(user);
    const qint64 n = qint64(size * count);
    // With a limit of 1000 and 900 received, a block of 200 exceeds the remaining 100 and is
    // refused whole. A negative limit turns the check off.
    if (d->limit >= 0 && n > d->limit - d->received) {
        // curl reports only a write error for the 0 returned here; the flag tells get() the real
        // cause.
        d->tooLarge = true;
        return 0;
    }
    if (d->file->write(data, n) != n)
        return 0; // curl ends the transfer with a write error
    d->received += n;
    return size_t(n);
}

size_t readFromFile(char *buffer, size_t size, size_t count, void *user)
{
    const qint64 n = static_cast<QFile *>(user)->read(buffer, qint64(size * count));
    // A read error must not come back as 0, which curl takes for the end of the file.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

} // namespace

QString ftpUrl(const QString &host, const QString &remotePath)
{
    if (!usablePath(remotePath))
        return {};
    QString path = remotePath;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // Encoding segment by segment keeps the slashes as separators, while a "?" or "#" in a name
    // cannot end the path.
    QStringList parts;
    for (const QString &segment : path.split(QLatin1Char('/')))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    // "%2F" makes the path absolute; with the no-CWD method curl sends it whole.
    return QStringLiteral("ftp://") + host + QStringLiteral("/%2F") + parts.join(QLatin1Char('/'));
}

FtpClient::FtpClient() { detail::ensureCurl(); }

FtpClient::~FtpClient()
{
    // disconnect() returns early while m_busy is set, so the flag is cleared first to have the
    // handles freed.
    m_busy = false;
    disconnect();
}

void FtpClient::setHost(const QString &host)
{
    QString h = host.trimmed();
    if (h.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        h = h.mid(6);
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    m_host = h;
}

// An empty remotePath selects the server's root, for operations that need a session but no file.
// On success the handle holds the common options only, and the caller adds its own before run().
Status FtpClient::prepare(const QString &remotePath, QString *url)
{
    // Called again from the event processing of a running transfer, the easy
    // handle must not be touched.
    if (transferRunning())
        return busyStatus();
    if (m_host.isEmpty())
        return Status::failure(QStringLiteral("Es ist kein Server eingestellt."));
    if (!detail::validHost(m_host))
        return Status::failure(QStringLiteral("Die Server-Adresse „%1“ ist ungültig.").arg(m_host));
    *url = remotePath.isEmpty() ? QStringLiteral("ftp://") + m_host + QLatin1Char('/')
                                : ftpUrl(m_host, remotePath);
    if (url->isEmpty())
        return Status::failure(QStringLiteral("Der Dateiname „%1“ ist ungültig.").arg(remotePath));
    if (!m_easy)
        m_easy = curl_easy_init();
    if (!m_multi)
        m_multi = curl_multi_init();
    if (!m_easy || !m_multi)
        return Status::failure(QStringLiteral("Die Übertragung konnte nicht gestartet werden."));

    // The easy handle is reset for each operation; the open connection lives in
    // the multi handle's cache and is reused.
    curl_easy_reset(m_easy);
    // curl copies string options, so the temporary byte arrays here and below may end with their
    // statements.
    curl_easy_setopt(m_easy, CURLOPT_URL, url->toUtf8().constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_easy, CURLOPT_USERNAME, m_user.toUtf8().constData());
    curl_easy_setopt(m_easy, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_responseTimeoutS));
    // Less than 1 byte per second for 30 seconds ends the transfer with curl's time-out code,
    // which a stalled connection would otherwise not reach.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(m_easy, CURLOPT_TRANSFERTEXT, 0L);   // binary
    curl_easy_setopt(m_easy, CURLOPT_FTPPORT, nullptr);   // passive
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &detail::discard);
    // Without a write function curl would print received data to standard output; get() replaces
    // this one.
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &detail::discard);
    return Status::success();
}

// Needs a successful prepare() just before. That call has already refused overlap, so the guard's
// acquired() is not asked again.
Status FtpClient::run(const QString &subject)
{
    Status s;
    {
        detail::BusyGuard guard;
        // While perform() processes events, this flag keeps a disconnect() from freeing the
        // handles in use.
        m_busy = true;
        s = detail::perform(m_easy, m_multi, subject);
        m_busy = false;
    }
    long reply = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &reply);
    // No reply at all, a refused login or a closing server: no usable connection.
    // A refused file (550) leaves the session logged in.
    m_connected = s.ok() || !(reply == 0 || reply == 421 || reply == 530);
    return s;
}

Status FtpClient::connect()
{
    QString url;
    if (Status s = prepare(QString(), &url); !s) {
        m_connected = false;
        return s;
    }
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    Status s = run(m_host);
    // Stricter than run(), which may still count a failed operation as connected, depending on the
    // reply code.
    m_connected = s.ok();
    return s;
}

void FtpClient::disconnect()
{
    if (m_busy)
        return;
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi); // sends QUIT on the cached connection
    // Null handles make a second call harmless and let prepare() create new ones for the next
    // operation.
    m_easy = nullptr;
    m_multi = nullptr;
    m_connected = false;
}

Result<qint64> FtpClient::size(const QString &remotePath)
{
    QString url;
    if (Status s = prepare(remotePath, &url); !s)
        return Result<qint64>::failure(s.error());
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    if (Status s = run(remotePath); !s)
        return Result<qint64>::failure(s.error());
    // Stays -1 when the server announced no size, and that is returned as a success. Passed on to
    // get() as expectedSize, it switches off the length checks there.
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return qint64(length);
}

Status FtpClient::get(const QString &remotePath, const QString &localFile, qint64 expectedSize)
{
    QString url;
    if (Status s = prepare(remotePath, &url); !s)
        return s;
    // Opened only after prepare() succeeded, so a refused transfer never touches the local side.
    FileWriter file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        return file.status();
    Download d{&file, expectedSize};
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &d);
    Status s = run(remotePath);
    // Replaces the plain write error that the refused block caused. The next branch catches the
    // opposite case, such as 900 bytes of an expected 1000 in a transfer curl calls complete.
    if (d.tooLarge)
        s = Status::failure(detail::tooLarge(remotePath, expectedSize));
    else if (s.ok() && expectedSize >= 0 && d.received != expectedSize)
        s = Status::failure(QStringLiteral("Die Übertragung von „%1“ wurde unterbrochen.").arg(remotePath));
    return detail::finishFile(file, s);
}

Status FtpClient::put(const QString &localFile, const QString &remotePath)
{
    QString url;
    if (Status s = prepare(remotePath, &url); !s)
        return s;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(localFile));
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, &file);
    // The announced size lets curl notice when the file delivers fewer bytes than it had at the
    // start.
    curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    return run(remotePath);
}

Status FtpClient::makeDir(const QString &remotePath)
{
    // Called only for its check: prepare() gets an empty path below and would not see this one.
    if (ftpUrl(m_host, remotePath).isEmpty())
        return Status::failure(QStringLiteral("Der Ordnername „%1“ ist ungültig.").arg(remotePath));
    QString url;
    if (Status s = prepare(QString(), &url); !s)
        return s;
    QString path = remotePath;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // "*": an existing folder makes MKD fail, which is no error here.
    const QByteArray command = "*MKD " + path.toUtf8();
    curl_slist *quote = curl_slist_append(nullptr, command.constData());
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, quote);
    Status s = run(remotePath);
    // The handle keeps only a pointer to the list, so the option is cleared before the list is
    // freed.
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
    return s;
}

} // namespace vm::net
