#pragma once
// Cabinet archives (MSZIP) over libgcab: pack files, list and unpack an archive.
// Entry names are bare file names; an archive whose entries name paths is refused.
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <functional>

namespace vm::cab {

// (bytes done, bytes total). Packing counts the bytes read from the input
// files, unpacking the bytes read from the archive.
using Progress = std::function<void(qint64 done, qint64 total)>;

struct Source {
    QString path;       // file to pack
    QString entryName;  // name inside the archive; empty: the file's own name
};

struct Entry {
    QString name;
    qint64 size = 0;
};

// Writes `archivePath` whole (temporary file, then rename) holding every source
// under its bare name, compressed with MSZIP.
Status compress(const QList<Source> &sources, const QString &archivePath, const Progress &progress = {});
Status compressFiles(const QStringList &files, const QString &archivePath, const Progress &progress = {});

// The entries of an archive; fails on a damaged or foreign file and on an
// entry that is not a bare file name.
Result<QList<Entry>> list(const QString &archivePath);

// Bounds on what an archive may unpack to, checked from its entry sizes before
// a byte is written: a small archive can hold gigabytes of zeros.
inline constexpr qint64 kDatabaseBytes = qint64(2) << 30;   // a register database
inline constexpr qint64 kListBytes = qint64(64) << 20;      // lists and plans from the server
struct Limits {
    qint64 maxBytes = kListBytes;        // all entries together
    qint64 reserve = qint64(64) << 20;   // free space left on the target's drive afterwards
};

// Unpacks every entry into `targetFolder` (created when missing). The entries go
// to a temporary folder first and are moved into place only when all are
// complete, so a failure leaves the target folder as it was. An archive beyond
// the limits is refused before anything is written.
Status extractAll(const QString &archivePath, const QString &targetFolder, const Progress &progress = {},
                  const Limits &limits = {});

// SHA-256 of the entry `name` (compared without regard to case), unpacked in
// memory and checked against the archive's size field; nothing goes to disk.
Result<QByteArray> entrySha256(const QString &archivePath, const QString &name);
// Whether the entry `name` holds exactly the bytes of `file` (false also when the
// file cannot be read), compared block by block as the entry is unpacked: no
// hash, nothing on disk. Fails when the archive is damaged or lacks the entry.
Result<bool> entryMatchesFile(const QString &archivePath, const QString &name, const QString &file);

// True for a name that can be used as a file name inside one folder.
bool isBareName(const QString &name);

} // namespace vm::cab
