/*
 * Downloads one HTTP or HTTPS address into a local file within a byte limit. HttpGet() takes the
 * busy flag, opens the file, sets up fresh curl handles and lets detail::perform() run them.
 * Meanwhile the callbacks share one Context: they write the body, watch the limit, track chunked
 * encoding and report progress. Afterwards the flags in Context refine curl's result before
 * finishFile() keeps or drops the file.
 */
#include "platform/net/HttpGet.h"

#include "platform/net/CurlTransfer.h"

#include <QUrl>
#include <algorithm>

namespace vm::net {

namespace {

struct Context {
    FileWriter *file;
    const Progress *progress;
    qint64 maxBytes;
    qint64 written = 0;
    bool tooLarge = false;
    bool chunked = false;   // of the last answer (redirects included)
};

size_t readHeader(char *data, size_t size, size_t count, void *user)
{
    auto *c = static_cast<Context *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed().toLower();
    // A status line starts a new answer. After a chunked redirect, this forgets the redirect's
    // encoding, so the flag describes the final answer only.
    if (line.startsWith("http/"))
        c->chunked = false;
    else if (line.startsWith("transfer-encoding:") && line.contains("chunked"))
        c->chunked = true;
    return size * count;
}

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *c = static_cast<Context *>(user);
    const qint64 n = qint64(size * count);
    // With a limit of 1000 and 800 written, a block of 300 exceeds the remaining 200 and is
    // refused whole. This also covers answers that announce no length.
    if (n > c->maxBytes - c->written) {
        c->tooLarge = true;
        return 0;
    }
    c->written += n;
    return c->file->write(data, n) == n ? size_t(n) : 0;
}

int reportProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *c = static_cast<Context *>(user);
    // curl passes the total first, the callback takes it second. The total is 0 while the length
    // is unknown.
    if (*c->progress)
        (*c->progress)(qint64(now), qint64(total));
    // Any other value than 0 could make curl abort the transfer.
    return 0;
}

} // namespace

QString httpUrl(const QString &address, const QString &path)
{
    QString a = address.trimmed();
    QString scheme = QStringLiteral("http://");
    for (const QString &s : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (a.startsWith(s, Qt::CaseInsensitive)) {
            scheme = s;
            a = a.mid(s.size());
        }
    }
    while (a.endsWith(QLatin1Char('/')))
        a.chop(1);
    if (!detail::validHost(a))
        return {};
    return scheme + a + path;
}

Status HttpGet(const QString &url, const QString &localFile, qint64 maxBytes, const Progress &progress,
               bool wholeOnly)
{
    // Held until the function returns, so the flag also covers the final handling of the file.
    detail::BusyGuard guard;
    if (!guard.acquired())
        return busyStatus();
    const QUrl parsed(url);
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        return Status::failure(QStringLiteral("Die Adresse „%1“ ist ungültig.").arg(url));
    detail::ensureCurl();

    FileWriter file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        return file.status();
    // A negative limit becomes 0, which lets no body byte through. curl itself reads 0 as no
    // limit, so writeBody() enforces that case.
    Context context{&file, &progress, std::max<qint64>(maxBytes, 0)};

    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();
    if (!easy || !multi) {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        return Status::failure(QStringLiteral("Die Übertragung konnte nicht gestartet werden."));
    }
    curl_easy_setopt(easy, CURLOPT_URL, parsed.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps a redirect from leading to another protocol.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Turns answers from status 400 up into an error; otherwise the server's error page would be
    // stored as the file.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Velmora");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &context);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &context);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &context);
    // Progress reporting is off by default in curl, and reportProgress() would not be called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // An announced length above the limit is refused before the body starts.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(context.maxBytes));

    // Leaves the query and any login data of the address out of messages.
    const QString subject = parsed.host() + parsed.path();
    Status s = detail::perform(easy, multi, subject);
    if (context.tooLarge)
        s = Status::failure(detail::tooLarge(subject, context.maxBytes));
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // Without a length or chunked encoding, the end of the body is just the closed connection, so
    // a cut-off file looks like a whole one. Chunked data carries its own end mark, which curl
    // checks.
    if (s && wholeOnly && announced < 0 && !context.chunked)
        s = Status::failure(QStringLiteral("Die Datei „%1“ kam ohne Längenangabe an; ob sie vollständig ist, "
                                           "lässt sich nicht prüfen.")
                                .arg(subject));
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return detail::finishFile(file, s);
}

} // namespace vm::net
