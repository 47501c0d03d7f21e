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

namespace vm::win1252 {

namespace {

// C1 controls are never text, even where encode() keeps their byte.
bool holds(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    for (char16_t h : kHigh)
        if (h != 0 && h == u)
            return true;
    return false;
}

bool holdsAll(const QString &s)
{
    for (char32_t u : s.toUcs4())
        if (!holds(u))
            return false;
    return true;
}

bool isMark(char32_t u)
{
    const auto c = QChar::category(u);
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}

// Letters and signs that no decomposition brings into the code page.
const QString *fromTable(char32_t u)
{
    static const struct {
        char32_t from;
        QString to;
    } table[] = {
        {0x0141, QStringLiteral("L")}, {0x0142, QStringLiteral("l")}, {0x0131, QStringLiteral("i")},
        {0x0110, QStringLiteral("D")}, {0x0111, QStringLiteral("d")}, {0x0126, QStringLiteral("H")},
        {0x0127, QStringLiteral("h")}, {0x0166, QStringLiteral("T")}, {0x0167, QStringLiteral("t")},
        {0x014A, QStringLiteral("N")}, {0x014B, QStringLiteral("n")}, {0x0138, QStringLiteral("k")},
        {0x018F, QStringLiteral("E")}, {0x0259, QStringLiteral("e")}, {0x1E9E, QStringLiteral("SS")},
        {0x0180, QStringLiteral("b")}, {0x0197, QStringLiteral("I")}, {0x0268, QStringLiteral("i")},
        {0x2010, QStringLiteral("-")}, {0x2011, QStringLiteral("-")}, {0x2012, QStringLiteral("-")},
        {0x2015, QStringLiteral("-")}, {0x2212, QStringLiteral("-")}, {0x2032, QStringLiteral("'")},
        {0x02BC, QStringLiteral("'")}, {0x02BB, QStringLiteral("'")}, {0x201B, QStringLiteral("'")},
    };
    for (const auto &t : table)
        if (t.from == u)
            return &t.to;
    return nullptr;
}

// One composed character (a code point) as the code page can hold it.
std::optional<QString> replacement(char32_t u)
{
    const QString one = QString::fromUcs4(&u, 1);
    if (holds(u))
        return one;
    if (const QString *t = fromTable(u))
        return *t;
    // Base letters in turn; a mark stays only while the letter it makes is in the code page (ệ → ê).
    QString out;
    QString letter;
    for (char32_t d : one.normalized(QString::NormalizationForm_KD).toUcs4()) {
        const QString part = QString::fromUcs4(&d, 1);
        if (isMark(d)) {
            if (!letter.isEmpty() && holdsAll((letter + part).normalized(QString::NormalizationForm_C)))
                letter += part;
            continue;
        }
        out += letter.normalized(QString::NormalizationForm_C);
        letter.clear();
        if (holds(d))
            letter = part;
        else if (const QString *t = fromTable(d))
            out += *t;
        else
            return std::nullopt;
    }
    out += letter.normalized(QString::NormalizationForm_C);
    // A lone mark without a letter is dropped; an emoji decomposes to itself and has none.
    return out;
}

QString quoted(const QString &s) { return QStringLiteral("„%1“").arg(s); }

} // namespace

QStringList unencodable(const QString &text)
{
    QStringList out;
    for (char32_t u : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        const QString one = QString::fromUcs4(&u, 1);
        if (!holds(u) && !out.contains(one))
            out << one;
    }
    return out;
}

std::optional<QString> proposal(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    if (holdsAll(composed))
        return composed;
    QString out;
    for (char32_t u : composed.toUcs4()) {
        const auto r = replacement(u);
        if (!r)
            return std::nullopt;
        out += *r;
    }
    return out;
}

QString hint(const QString &text)
{
    QStringList sentences;
    for (const QString &c : unencodable(text)) {
        const auto r = replacement(c.toUcs4().value(0));
        if (!r)
            sentences << QStringLiteral("%1 kann in den Dateien des Verbands nicht stehen und hat keinen Ersatz; "
                                        "bitte schreiben Sie es anders.")
                             .arg(quoted(c));
        else if (r->isEmpty())
            sentences << QStringLiteral("%1 kann in den Dateien des Verbands nicht stehen; dort entfällt es.")
                             .arg(quoted(c));
        else
            sentences << QStringLiteral("%1 kann in den Dateien des Verbands nicht stehen; dort steht %2.")
                             .arg(quoted(c), quoted(*r));
    }
    return sentences.join(QLatin1Char('\n'));
}

QString FileTexts::put(const QString &field, const QString &text)
{
    const auto p = proposal(text);
    if (!p) {
        if (m_refused.isEmpty()) {
            const QStringList chars = unencodable(text);
            QStringList none;
            for (const QString &c : chars)
                if (!replacement(c.toUcs4().value(0)))
                    none << quoted(c);
            m_refused = QStringLiteral("%1 „%2“ enthält %3; das kann in den Dateien des Verbands nicht stehen "
                                       "und hat keinen Ersatz. Bitte ändern Sie den Eintrag.")
                            .arg(field, text, none.join(QStringLiteral(", ")));
        }
        return text;
    }
    // A decomposed "é" that only composes is no change.
    if (*p != text && !unencodable(text).isEmpty()) {
        const QString change = QStringLiteral("%1: %2 als %3").arg(field, quoted(text), quoted(*p));
        if (!m_changes.contains(change))
            m_changes << change;
    }
    return *p;
}

Status FileTexts::status() const
{
    return m_refused.isEmpty() ? Status::success() : Status::failure(m_refused);
}

QString FileTexts::note() const
{
    if (m_changes.isEmpty())
        return {};
    return QStringLiteral("Einige Zeichen können in den Dateien des Verbands nicht stehen; geschrieben wurde daher:\n") + m_changes.join(QLatin1Char('\n'));
}

} // namespace vm::win1252
