#pragma once
// The updater's own copy of the version-note reader (it shares no code with
// the main program): the build embeds each executable's file version as an
// ELF note, read back here without running the file.
#include <QString>

namespace vmx {

// The version note of an executable; empty when the file has none.
QString readVersionNote(const QString &filePath);
// The same for the bytes of a file; a file larger than kMaxExecutableSize has no version.
QString versionNoteFromBytes(const uchar *data, quint64 size);
constexpr qint64 kMaxExecutableSize = qint64(1) << 30;

// DateiVersion: the version of a file ("2.0.0.0"); an empty name means the
// updater itself; a file without a version gives "Keine Versionsnummer".
QString dateiVersion(const QString &filePath);
inline const char kNoVersion[] = "Keine Versionsnummer";

// True for dotted decimal numbers ("1.4.0.10"), at most four parts.
bool isVersionText(const QString &text);
// Number by number ("1.4.0.10" > "1.4.0.9"); missing parts count as 0. <0, 0, >0.
int compareVersions(const QString &a, const QString &b);

} // namespace vmx
