#pragma once
// Exchange files are Windows-1252 text with CR LF lines. Windows-1252 is
// Latin-1 except 0x80..0x9F; nothing here writes UTF-8 into those files.
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vm::win1252 {

QString decode(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become '?'; writers pass their texts
// through proposal() first, so no '?' comes in without a word.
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

// Every character of `text` (composed first, so "e" with a combining accent
// counts as "é") that Windows-1252 cannot hold, each once, in order.
QStringList unencodable(const QString &text);
// The nearest text Windows-1252 holds: each such character decomposed with
// the marks dropped that the code page cannot keep (ş → s, ễ → ê), letters
// without a decomposition from a small table (ł → l, ı → i, đ → d).
// Nothing when a character has no such letters (an emoji, Cyrillic).
std::optional<QString> proposal(const QString &text);
// The German hint under a field: one sentence per such character, saying what
// the association's files hold instead; empty when the text fits.
QString hint(const QString &text);

// A writer's texts on their way into a file: each one as its proposal, the
// changes kept for the success message; a text without a proposal makes the
// write fail with its field named.
class FileTexts {
public:
    // The text as the file holds it; `field` is the field as the message names it.
    QString put(const QString &field, const QString &text);
    Status status() const;
    // A paragraph for the success message naming every changed field; empty
    // when every text went in as typed.
    QString note() const;

private:
    QStringList m_changes;
    QString m_refused;
};

} // namespace vm::win1252
