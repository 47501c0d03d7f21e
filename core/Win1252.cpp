/*
 * Converts between Windows-1252 bytes and QString one character at a time, and between text and
 * lists of lines. Both directions share the table for 0x80..0x9F; the other byte values equal
 * their code points.
 */
#include "core/Win1252.h"

#include <array>

namespace vm::win1252 {

namespace {
// 0x80..0x9F; 0 marks the five unassigned bytes, read as their C1 code points.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

// Cannot fail: each byte gives exactly one character, so the length stays the same.
QString decode(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0)
            d[i] = QChar(kHigh[c - 0x80]);
        else
            d[i] = QChar(c);
    }
    return out;
}

// Works on UTF-16 units, so a character outside the basic plane becomes two '?'.
QByteArray encode(const QString &text)
{
    QByteArray out;
    out.resize(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = char(u);
        } else {
            // Reverse search of the table: the euro sign 0x20AC is found at k = 0 and becomes byte
            // 0x80.
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] == u && u != 0) {
                    b = char(0x80 + k);
                    break;
                }
            }
            // Unassigned bytes survive a round trip: 0x81 was decoded to U+0081 and is written as
            // 0x81 again.
            if (b == '?' && u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)
                b = char(u);
        }
        out[i] = b;
    }
    return out;
}

// Empty lines inside the text are kept: "a\r\n\nb" gives "a", "" and "b". Empty text gives an
// empty list.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString cur;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            lines << cur;
            cur.clear();
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            lines << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        lines << cur;
    return lines;
}

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += encode(l);
        out += "\r\n";
    }
    return out;
}

} // namespace vm::win1252
