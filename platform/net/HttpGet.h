#pragma once
// HTTP GET into a file: fetched into a temporary file beside the target and
// renamed only when the whole body arrived, so a failed request leaves the
// local file as it was. Only one transfer runs at a time (transferRunning()).
#include "platform/Result.h"
#include "platform/net/FtpClient.h"

#include <QString>
#include <functional>

namespace vm::net {

// received and total bytes (total 0 while unknown).
using Progress = std::function<void(qint64 received, qint64 total)>;

// url: "http://" or "https://" (redirects are followed between these only).
// Every failure (no server, HTTP error, broken transfer) gives its German message.
// A body larger than maxBytes ends the transfer at once (an endless answer
// never fills the disk); nothing of it is left behind.
// With wholeOnly an answer whose end cannot be told (no Content-Length, not
// chunked: a dropped connection looks like its end) counts as cut short.
Status HttpGet(const QString &url, const QString &localFile, qint64 maxBytes, const Progress &progress = {},
               bool wholeOnly = false);

// "http://" + address + path for an address typed as "host[:port]" (a leading
// "http://" or "https://" is kept, trailing "/" dropped); empty when the
// address holds anything but a host name and port.
QString httpUrl(const QString &address, const QString &path);

} // namespace vm::net
