#pragma once
// Plain HTTP GET into a local file through libcurl, with progress.
#include <QString>
#include <functional>

namespace vmx {

// Called with the bytes received so far; the window repaints from here.
using ReceivedFn = std::function<void(qint64 received)>;

// Creates (or truncates) localPath and writes the response body into it.
// Returns an empty text on success (status 200, body complete), otherwise
// the German reason, and the file is removed. A body larger than maxBytes
// ends the transfer at once, so an endless answer never fills the disk.
QString httpGet(const QString &url, const QString &localPath, qint64 maxBytes, const ReceivedFn &received = {});

} // namespace vmx
