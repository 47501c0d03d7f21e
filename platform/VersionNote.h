#pragma once
#include <QString>

namespace vm {

// Reads the version note that the build embeds into each executable
// (section ".note.velmora.version"), without running the file.
// Empty when the file has no such note or is not an ELF file.
QString readVersionNote(const QString &filePath);
// The same for the bytes of a file; a file larger than kMaxExecutableSize has no version.
QString versionNoteFromBytes(const uchar *data, quint64 size);
constexpr qint64 kMaxExecutableSize = qint64(1) << 30;

// The running executable's own path.
QString ownExecutablePath();

// Compares dotted version texts number by number ("1.4.0.10" > "1.4.0.9").
// Missing parts count as 0. Returns <0, 0, >0.
int compareVersions(const QString &a, const QString &b);

} // namespace vm
