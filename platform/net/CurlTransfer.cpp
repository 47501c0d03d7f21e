/*
 * Drives one prepared curl handle to its end in a loop that alternates network work, short waits
 * and Qt event processing, and turns the outcome into a Status with a German message. Because that
 * event processing can start another transfer, a process-wide flag, held through BusyGuard, lets
 * callers refuse it. A download passes the Status from perform() on to finishFile(), which decides
 * whether the fetched file is kept.
 */
#include "platform/net/CurlTransfer.h"

#include "platform/net/TimeLimit.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace vm::net {

namespace {
bool s_running = false;
}

bool transferRunning() { return s_running; }

Status busyStatus()
{
    return Status::failure(QStringLiteral("Es läuft bereits eine Übertragung zum Server. "
                                          "Bitte warten Sie, bis sie beendet ist."));
}

namespace detail {

// m_acquired takes the old flag before the body sets it, so a nested guard finds the flag true and
// stays unacquired.
BusyGuard::BusyGuard() : m_acquired(!s_running) { s_running = true; }

BusyGuard::~BusyGuard()
{
    // Only the guard that got the flag clears it; a refused inner guard going out of scope must
    // not mark the outer transfer as ended.
    if (m_acquired)
        s_running = false;
}

void ensureCurl()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

// The caller must hold the BusyGuard, since events run in here. The easy handle is detached again
// on every path that attached it, so the caller may then reuse it or clean it up.
Status perform(CURL *easy, CURLM *multi, const QString &subject)
{
    beginTransfer();
    if (transferCancelled())
        return Status::failure(cancelledText(subject));
    if (timeLimitReached())
        return Status::failure(timeLimitText(subject));
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return Status::failure(QStringLiteral("Die Übertragung konnte nicht gestartet werden."));

    CURLcode result = CURLE_OK;
    bool finished = false;
    QString ended; // set when a limit or a cancel ended the transfer
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // The loop ends without a result message, so a code is set by hand; left at CURLE_OK,
            // the transfer would count as a success.
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        // The result code arrives only as a message in this queue; the running count is not used
        // to detect the end.
        while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                finished = true;
            }
        }
        // Tested before cancel and time limit, so a transfer that completed in this pass keeps its
        // real result.
        if (finished)
            break;
        if (transferCancelled() || timeLimitReached()) {
            // A cancel takes precedence when the time limit has passed as well.
            ended = transferCancelled() ? cancelledText(subject) : timeLimitText(subject);
            break;
        }
        // Waits at most 20 ms, so a cancel is noticed soon even on a silent connection.
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        // The window repaints and reacts while the transfer waits on the network.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    long response = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response);
    curl_off_t expected = -1;
    curl_off_t received = 0;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_multi_remove_handle(multi, easy);
    // After a cancel or a time limit result is still CURLE_OK, so this test must come before the
    // success test.
    if (!ended.isEmpty())
        return Status::failure(ended);
    if (result == CURLE_OK)
        return Status::success();
    // With 1000 bytes announced and 600 received, the message names 400 missing bytes. An unknown
    // length is -1 and falls through to the general text.
    if (result == CURLE_PARTIAL_FILE && expected > received)
        return Status::failure(cutShort(subject, qint64(expected - received)));
    return Status::failure(curlMessage(result, subject, response));
}

Status finishFile(FileWriter &file, const Status &transfer)
{
    // A write that failed stopped the transfer: its cause (a full disk) is the one to tell.
    if (!file.status()) {
        file.discard();
        return file.status();
    }
    if (!transfer) {
        file.discard();
        return transfer;
    }
    // Moving the file into place can fail too, so the status of commit() is the result of the
    // whole download.
    return file.commit();
}

Status cannotWrite(const QString &localFile)
{
    return Status::failure(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(localFile));
}

QString tooLarge(const QString &subject, qint64 maxBytes)
{
    return QStringLiteral("Die Datei „%1“ ist größer als erwartet (mehr als %2 Bytes); "
                          "die Übertragung wurde abgebrochen.")
        .arg(subject)
        .arg(maxBytes);
}

QString cutShort(const QString &subject, qint64 missingBytes)
{
    return QStringLiteral("Die Übertragung von „%1“ endete zu früh; es fehlten %2 Bytes.").arg(subject).arg(missingBytes);
}

QString curlMessage(CURLcode code, const QString &subject, long responseCode)
{
    switch (code) {
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("Die Datei „%1“ ist größer als erlaubt; die Übertragung wurde abgebrochen.")
            .arg(subject);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Server „%1“ wurde nicht gefunden.").arg(subject);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Keine Verbindung zum Server „%1“.").arg(subject);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Server „%1“ antwortet nicht (Zeitüberschreitung).").arg(subject);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Die Anmeldung am Server „%1“ wurde abgelehnt.").arg(subject);
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Die Datei „%1“ gibt es auf dem Server nicht.").arg(subject);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Die Übertragung von „%1“ wurde unterbrochen.").arg(subject);
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("Der Server meldet für „%1“ den Fehler %2.").arg(subject).arg(responseCode);
    case CURLE_WRITE_ERROR:
        // Also reached when a write callback refuses a block at its size limit; FtpClient::get()
        // and HttpGet() then put the tooLarge() text in its place.
        return cannotWrite(subject).error();
    case CURLE_READ_ERROR:
        return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(subject);
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Der Server hat „%1“ abgelehnt.").arg(subject);
    default:
        return QStringLiteral("Übertragungsfehler bei „%1“ (Fehlernummer %2).").arg(subject).arg(int(code));
    }
}

bool validHost(const QString &host)
{
    // "server1:2121" and "[::1]:21" match; "user@server1", "server1/x" and "-server1" do not,
    // because a name must begin and end with a letter or digit and may hold only dots and hyphens
    // besides.
    static const QRegularExpression re(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(?::[0-9]{1,5})?$"));
    return re.match(host).hasMatch();
}

// The full byte count must be returned; curl takes a smaller one as a write error and ends the
// transfer.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

} // namespace detail
} // namespace vm::net
