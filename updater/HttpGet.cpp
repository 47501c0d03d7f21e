/*
 * Downloads one address over HTTP into a local file and reports the outcome as text, where an
 * empty string means success. While curl runs the transfer, it hands each block to writeBody,
 * which enforces the size limit and writes to the file, and calls progress, which passes the byte
 * count on. Both share one Transfer record, whose flags httpGet reads afterwards to name the cause
 * of a failure.
 */
#include "updater/HttpGet.h"

#include <QFile>

#include <curl/curl.h>
#include <algorithm>
#include <mutex>

namespace vmx {

namespace {

// Lives on the stack of httpGet for one transfer. It holds pointers to the file and the callback,
// which have to stay valid until curl has finished.
struct Transfer {
    QFile *file;
    const ReceivedFn *received;
    qint64 maxBytes;
    qint64 written = 0;
    bool writeFailed = false;
    bool tooLarge = false;
};

// Returning fewer bytes than were offered makes curl abort, so 0 stops the transfer. The flag set
// beforehand records the reason.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const qint64 n = qint64(size * count);
    // Compares with the room that is left: with a limit of 100 and 90 written, 10 more bytes pass
    // and 11 are refused. Subtracting avoids an overflow in the sum.
    if (n > t->maxBytes - t->written) {
        t->tooLarge = true;
        return 0;
    }
    t->written += n;
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    return size_t(n);
}

int progress(void *user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // The callback may be empty. Returning 0 lets the transfer continue.
    if (*t->received)
        (*t->received)(qint64(now));
    return 0;
}

} // namespace

QString httpGet(const QString &url, const QString &localPath, qint64 maxBytes, const ReceivedFn &received)
{
    static std::once_flag once;
    // curl's global setup runs once per process, even if several threads arrive here together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(localPath);

    CURL *curl = curl_easy_init();
    if (!curl) {
        file.remove();
        return QStringLiteral("Die Internet-Verbindung kann nicht aufgebaut werden.");
    }
    // A negative limit becomes 0. curl treats 0 as no limit of its own, but writeBody then still
    // refuses the first byte.
    Transfer t{&file, &received, std::max<qint64>(maxBytes, 0)};
    const QByteArray u = url.toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    // A redirect is not followed and so ends as a failure with its 3xx status.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // A stalled server counts as failed after 30 s below 1 byte/s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // An announced length above the limit is refused before the body starts.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBytes));

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // QFile buffers its writes, so a full disk may show only at this point.
    const bool flushed = file.flush();
    file.close();

    // The order matters: an abort by writeBody also gives a curl error, so the more exact reasons
    // are tested first. The status counts only after a completed transfer.
    QString failure;
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        failure = QStringLiteral("Die Datei ist größer als erwartet (mehr als %1 Bytes); "
                                 "der Download wurde abgebrochen.")
                      .arg(t.maxBytes);
    else if (t.writeFailed || !flushed)
        failure = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(localPath);
    else if (rc != CURLE_OK)
        failure = QStringLiteral("Übertragung fehlgeschlagen (%1).")
                      .arg(QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(rc)));
    else if (status != 200)
        failure = QStringLiteral("Der Server antwortet mit dem Status %1.").arg(status);
    // After any failure the file is removed, including the error page of a 404, so a partial
    // download does not stay behind.
    if (!failure.isEmpty())
        file.remove();
    return failure;
}

} // namespace vmx
