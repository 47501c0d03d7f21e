#pragma once
// Shared machinery of the FTP and HTTP clients: one transfer at a time, run
// through curl's multi interface so the window keeps repainting and reacting
// while the transfer blocks its caller.
#include "platform/FileWrite.h"
#include "platform/Result.h"
#include "platform/net/FtpClient.h"

#include <QString>
#include <curl/curl.h>

namespace vm::net {

namespace detail {

// Marks a transfer as running. A second one started from inside the event
// processing of the first is refused: acquired() is false and the caller
// returns net::busyStatus().
class BusyGuard {
public:
    BusyGuard();
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired;
};

// Initialises libcurl once per process.
void ensureCurl();

// Runs the prepared easy handle on the multi handle until it ends, letting the
// application process its events meanwhile. `subject` names the host or file
// in the German message of a failure.
Status perform(CURL *easy, CURLM *multi, const QString &subject);

// Renames the fetched file into place when the transfer succeeded, else drops it.
Status finishFile(FileWriter &file, const Status &transfer);
Status cannotWrite(const QString &localFile);

// German message for a download cut off at its limit.
QString tooLarge(const QString &subject, qint64 maxBytes);

// German message for a transfer that ended before the announced length.
QString cutShort(const QString &subject, qint64 missingBytes);

// German message for a libcurl result.
QString curlMessage(CURLcode code, const QString &subject, long responseCode = 0);

// Host text "name[:port]" (also "[v6]:port"), without scheme or path; false for
// anything that could change what the URL means.
bool validHost(const QString &host);

// Discards whatever libcurl hands over (header lines of a size query).
size_t discard(char *, size_t size, size_t count, void *);

} // namespace detail
} // namespace vm::net
