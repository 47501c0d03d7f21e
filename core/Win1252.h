#pragma once
// Exchange files are Windows-1252 text with CR LF lines. Windows-1252 is
// Latin-1 except 0x80..0x9F; nothing here writes UTF-8 into those files.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vm::win1252 {

QString decode(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray encode(const QString &text);
// Splits decoded text into lines on CR LF, LF or CR; a final empty line is dropped.
QStringList splitLines(const QString &text);
// Joins lines with CR LF after each one and encodes them.
QByteArray encodeLines(const QStringList &lines);

// Why bytes are not Windows-1252 text: a UTF-8 byte-order mark, valid UTF-8
// with non-ASCII bytes (what another program wrote), control bytes other
// than TAB, CR, LF, or the five bytes Windows-1252 leaves unassigned.
struct TextProblem {
    int line = 0;     // from 1
    QString what;     // German
};
std::optional<TextProblem> textProblem(const QByteArray &bytes);

} // namespace vm::win1252
