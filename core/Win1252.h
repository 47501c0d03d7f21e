#pragma once
// Exchange files are Windows-1252 text with CR LF lines. Windows-1252 is
// Latin-1 except 0x80..0x9F; nothing here writes UTF-8 into those files.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vm::win1252 {

QString decode(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray encode(const QString &text);
// Splits decoded text into lines on CR LF, LF or CR; a final empty line is dropped.
QStringList splitLines(const QString &text);
// Joins lines with CR LF after each one and encodes them.
QByteArray encodeLines(const QStringList &lines);

} // namespace vm::win1252
