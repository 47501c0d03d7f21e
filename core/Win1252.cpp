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
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] == u && u != 0) {
                    b = char(0x80 + k);
                    break;
                }
            }
            if (b == '?' && u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)
                b = char(u);
        }
        out[i] = b;
    }
    return out;
}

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

namespace {

// Whole-buffer UTF-8 check; a Windows-1252 letter such as 0xFC followed by
// an ASCII byte is never valid UTF-8, so German text passes.
bool validUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        int more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += more + 1;
    }
    return true;
}

int lineAt(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

} // namespace

std::optional<TextProblem> textProblem(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextProblem{1, QStringLiteral("Die Datei beginnt mit einer UTF-8-Markierung; erwartet wird Text "
                                             "in der Windows-Zeichentabelle (Windows-1252).")};
    qsizetype firstHigh = -1;
    qsizetype unassigned = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
            return TextProblem{lineAt(bytes, i),
                               QStringLiteral("Die Datei enthält das Steuerzeichen 0x%1; sie ist keine Textdatei.")
                                   .arg(QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')))};
        if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0 && unassigned < 0)
            unassigned = i;
        if (c >= 0x80 && firstHigh < 0)
            firstHigh = i;
    }
    // UTF-8 first: its continuation bytes may hit an unassigned byte.
    if (firstHigh >= 0 && validUtf8(bytes))
        return TextProblem{lineAt(bytes, firstHigh),
                           QStringLiteral("Die Datei ist in UTF-8 geschrieben; erwartet wird Text in der "
                                          "Windows-Zeichentabelle (Windows-1252).")};
    if (unassigned >= 0)
        return TextProblem{lineAt(bytes, unassigned),
                           QStringLiteral("Das Byte 0x%1 ist kein Zeichen der Windows-Zeichentabelle "
                                          "(Windows-1252).")
                               .arg(QString::number(uchar(bytes[unassigned]), 16).toUpper())};
    return std::nullopt;
}

} // namespace vm::win1252
