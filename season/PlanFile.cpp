/*
 * Turns tab-separated plan text into column lists and typed values, driven by a table that gives
 * each line tag its minimum length and its fields. The plan reader decodes the whole input, cuts
 * it into lines and fields, looks up the tag and sends each field through one conversion routine.
 * PID, SL and PW lines fill a single map, the other known tags append rows, and unknown tags are
 * passed over. The first error ends the reading with a message, so a caller gets either complete
 * data or a failure. Lines and fields are views into the decoded text, which has to outlive them.
 * The plan list has its own simpler reader and shares only the decoding and the date parsing.
 */
#include "season/PlanFile.h"

#include "core/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <vector>

namespace vm::season {

namespace {

// convert() is where these rules are applied. The kinds differ mainly in what a blank field
// becomes: NULL, zero, "0", empty text or an error.
enum class Kind {
    Text,
    TextZero,     // "0" if blank
    Int,          // NULL if blank
    IntZero,      // 0 if blank
    IntRequired,  // a key: blank is an error
    Bool,         // true exactly for "1"
    Halle,        // true exactly for "Halle"
    Date,
    Money,        // 0 if blank, decimal comma or point
    Float,        // NULL if blank, decimal comma or point
    Number,       // 0 if blank; a number when it reads as one, else the text
};

// index counts from the tag, which is field 0, so data starts at 1. column is a bare pointer: its
// text must live as long as the table in specs().
struct Field {
    int index;
    const char *column;
    Kind kind;
};

// minFields includes the tag. A field whose index is minFields or higher is optional and reads as
// blank when the line is shorter: TERM needs 11 fields (0 to 10), so Platz at 11 and VNrOrt at 12
// may be absent.
struct TagSpec {
    const char *tag;
    int minFields;
    std::vector<Field> fields;
};

// Numbers the columns consecutively from first: range(32, {Titel1, Titel2, Titel3}) covers fields
// 32, 33 and 34. Leaving out a name in the middle would shift the ones after it to the wrong
// field.
std::vector<Field> range(int first, const std::vector<const char *> &columns, Kind kind)
{
    std::vector<Field> out;
    for (const char *c : columns)
        out.push_back({first++, c, kind});
    return out;
}

// Keeps the order of the parts, which becomes the order of both the columns and the row values.
std::vector<Field> join(std::initializer_list<std::vector<Field>> parts)
{
    std::vector<Field> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The order is that of the fields in a TAB line; counterFields() derives positions from it.
const std::vector<const char *> kCounters = {"Spiele", "Gew", "Unent", "Verl", "Tore", "Gegen", "Plus", "Minus"};

// Builds the 3 x 8 = 24 counter columns of a TAB line at fields 5 to 28: GSpiele is 5, HSpiele 13,
// ASpiele 21 and AMinus 28. A changed counter list needs the 24 and the quotients' start at 29
// changed too.
std::vector<Field> counterFields()
{
    // Field stores only pointers, so these composed names must be static; the pointers are taken
    // after the list is completely filled.
    static std::vector<QByteArray> names;   // keeps the column texts alive
    if (names.empty()) {
        for (const char *prefix : {"G", "H", "A"})
            for (const char *c : kCounters)
                names.push_back(QByteArray(prefix) + c);
    }
    std::vector<Field> out;
    for (int i = 0; i < 24; ++i)
        out.push_back({5 + i, names[size_t(i)].constData(), Kind::Int});
    return out;
}

// Built once on first use and never changed, so the pointers findSpec() hands out stay valid.
// Field numbers missing from an entry, such as 22 and 31 of PID, are not read.
const std::vector<TagSpec> &specs()
{
    static const std::vector<TagSpec> all = {
        {"PID", 35,
         join({{{1, "Bezeichnung", Kind::Text}, {2, "Halle", Kind::Halle}, {3, "Vereine", Kind::Int},
                {4, "Spieltage", Kind::Int}, {5, "Kontrolle", Kind::Bool}, {6, "Spielzeit", Kind::Text},
                {7, "Erstellt", Kind::Date}, {8, "Plantyp", Kind::Text}, {9, "Staffeltyp", Kind::Text},
                {10, "Dreipunkte", Kind::Bool}, {11, "Spieldauer", Kind::Text}, {12, "ErsteSpielNr", Kind::Text},
                {13, "Aufsteiger", Kind::IntZero}, {14, "Absteiger", Kind::IntZero},
                {15, "Altersstufe", Kind::Int}, {16, "Spielklasse", Kind::Text}, {17, "Geschlecht", Kind::Text},
                {18, "AnzSpiele", Kind::Int}, {19, "Relegation", Kind::Int}, {20, "RelegationAbstieg", Kind::Int},
                {21, "Tordifferenz", Kind::Bool}, {23, "KreisNr", Kind::Text}, {24, "VerbandNr", Kind::Text},
                {25, "Kennung", Kind::Text}, {26, "MeldeKennung", Kind::Text}},
               range(27, {"Senioren", "Junioren", "Frauen", "Maedchen"}, Kind::Bool),
               range(32, {"Titel1", "Titel2", "Titel3"}, Kind::Text)})},
        {"SL", 7,
         range(1, {"StaffelleiterName", "StaffelleiterVorname", "StaffelleiterStrasse", "StaffelleiterOrt",
                   "StaffelleiterTelefon", "StaffelleiterMail"}, Kind::Text)},
        {"PW", 7,
         range(1, {"PresseName", "PresseVorname", "PresseStrasse", "PresseOrt", "PresseTelefon", "PresseMail"},
               Kind::Text)},
        {"SPLAN", 52,
         join({{{1, "Spieltag", Kind::IntRequired}, {2, "Verein1", Kind::IntRequired},
                {3, "Verein2", Kind::IntRequired}, {4, "Verein1Stamm", Kind::Text}, {5, "Verein2Stamm", Kind::Text}},
               range(6, {"ToreV1", "ToreV2", "Tore90V1", "Tore90V2", "ToreHzV1", "ToreHzV2"}, Kind::Int),
               range(12, {"SchiriNr", "PlatzNr", "Linie1", "Linie2"}, Kind::Text),
               range(16, {"Datum", "DatumAngesetzt"}, Kind::Date),
               {{18, "Zeit", Kind::Text}, {19, "Wertung", Kind::Bool}, {20, "WertDruck", Kind::Bool},
                {21, "ErgText", Kind::Text}, {22, "Zusatz", Kind::Text}, {23, "SpielNr", Kind::IntRequired},
                {24, "SpielNrRueck", Kind::IntZero}, {25, "SpielNrAnzeige", Kind::Number},
                {26, "SchiriKosten", Kind::Money}},
               range(27, {"Zuschauer", "FPErmahnHeim", "FPZeit1Heim", "FPZeit2Heim", "FPHinausHeim",
                          "FPAusschlussHeim", "FPErmahnAusw", "FPZeit1Ausw", "FPZeit2Ausw", "FPHinausAusw",
                          "FPAusschlussAusw"}, Kind::IntZero),
               {{38, "WertOpt", Kind::Bool}},
               range(39, {"ToreV1Orig", "ToreV2Orig", "ToreV1Wert", "GToreV1Wert", "ToreV2Wert", "GToreV2Wert",
                          "PktV1", "PktV2"}, Kind::IntZero),
               {{47, "Ausg", Kind::Bool}, {48, "PokalHeim", Kind::IntZero}, {49, "PokalAusw", Kind::IntZero},
                {50, "Spielart", Kind::TextZero}, {51, "Geprueft", Kind::Bool}}})},
        // Platz and VNrOrt came later; older files end after Presse.
        {"TERM", 11,
         {{1, "Spieltag", Kind::IntRequired}, {2, "Typ", Kind::Text}, {3, "Datum", Kind::Date},
          {4, "Zeit", Kind::Text}, {5, "Bezeichnung", Kind::Text}, {6, "spielfrei", Kind::Text},
          {7, "DatumBis", Kind::Date}, {8, "Ort", Kind::Text}, {9, "Hallenaufsicht", Kind::Text},
          {10, "Presse", Kind::Text}, {11, "Platz", Kind::Text}, {12, "VNrOrt", Kind::Text}}},
        {"PSPF", 4, range(1, {"Runde", "VereinStaff", "VereinStamm"}, Kind::Text)},
        {"STV", 13,
         {{1, "StaffNr", Kind::IntRequired}, {2, "StammNr", Kind::Text}, {3, "Name", Kind::Text},
          {4, "Abzug", Kind::IntZero}, {5, "AusserKon", Kind::Bool}, {6, "KorrTore", Kind::IntZero},
          {7, "KorrGegen", Kind::IntZero}, {8, "Sortier", Kind::Text}, {9, "SpielGem", Kind::Bool},
          {10, "Mannschaft", Kind::Text}, {11, "Trikot1", Kind::Text}, {12, "Trikot2", Kind::Text}}},
        // The three quotients are written only when present.
        {"TAB", 29,
         join({{{1, "Verein", Kind::IntRequired}, {2, "Spieltag", Kind::IntRequired}, {3, "Platz", Kind::Int},
                {4, "PlatzVor", Kind::Int}},
               counterFields(),
               range(29, {"GTorquotient", "HTorquotient", "ATorquotient"}, Kind::Float)})},
        {"V", 3, {{1, "VNr", Kind::Text}, {2, "Vereinname", Kind::Text}}},
        {"K", 11, {{1, "Nummer", Kind::Text}, {2, "Name", Kind::Text}, {10, "Verband", Kind::Text}}},
        {"P", 4, range(1, {"PlNummer", "PlBezeichnung", "PlVerein"}, Kind::Text)},
        {"SR", 5, {{1, "SRNummer", Kind::Text}, {3, "SRName", Kind::Text}, {4, "SRVorname", Kind::Text}}},
    };
    return all;
}

// The tag must match exactly, including case and blanks. Null means a line kind that this reader
// does not know.
const TagSpec *findSpec(QStringView tag)
{
    for (const TagSpec &s : specs())
        if (tag == QLatin1String(s.tag))
            return &s;
    return nullptr;
}

// Same order as the values readPlanFile() collects, so column n belongs to value n of each row.
QStringList columnsOf(const TagSpec &s)
{
    QStringList out;
    for (const Field &f : s.fields)
        out << QLatin1String(f.column);
    return out;
}

// Accepts one decimal separator, comma or point. "1.234,56" fails on both ways through: after the
// replacement it reads "1.234.56", which is no number, so thousands separators are not supported.
bool readDecimal(QStringView text, double *value)
{
    // Plain "123,456" read without a QString: correctly rounded as toDouble is.
    if (text.size() < 32) {
        // The size check above guarantees room for every character; no terminator is needed
        // because from_chars gets an explicit end.
        char buf[32];
        qsizetype n = 0;
        for (; n < text.size(); ++n) {
            const char16_t c = text[n].unicode();
            if (c == u',')
                buf[n] = '.';
            else if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
                buf[n] = char(c);
            else
                break;
        }
        // Reaching the end means no character was rejected. Otherwise buf holds only a beginning
        // of the text and must not be parsed.
        if (n == text.size() && n > 0) {
            const auto r = std::from_chars(buf, buf + n, *value, std::chars_format::fixed);
            // from_chars also succeeds on a partial match, as with "1.2.3", so the end pointer has
            // to be checked as well.
            if (r.ec == std::errc() && r.ptr == buf + n)
                return true;
        }
    }
    // Reached by forms the quick way does not take, such as an exponent, a leading plus sign or a
    // very long text.
    bool ok = false;
    if (text.contains(u',')) {
        QString t = text.toString();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        *value = t.toDouble(&ok);
    } else {
        *value = text.toDouble(&ok);
    }
    return ok;
}

// Plain decimal integers, the bulk of a plan file, read without the locale
// machinery; anything else goes to QStringView::toInt.
int toInt(QStringView t, bool *ok)
{
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == u'-';
    if (negative)
        ++i;
    // At most nine digits: 999999999 still fits an int, so the loop cannot overflow. A lone "-"
    // has no digits left and goes on to the general conversion, which rejects it.
    if (i < t.size() && t.size() - i <= 9) {
        int v = 0;
        for (; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            v = v * 10 + (c - u'0');
        }
        // False when the loop stopped at a non-digit; the partial value is then dropped.
        if (i == t.size()) {
            *ok = true;
            return negative ? -v : v;
        }
    }
    return t.toInt(ok);
}

// Declared ahead because convert() uses it before its definition.
bool quickDate(QStringView t, QDate *date, QTime *time);

// "yyyy-MM-dd" as QDate::toString(Qt::ISODate) writes it, for years 1 to 9999.
QString isoDate(const QDate &d)
{
    // The text starts uninitialized, so the calls below must write all ten characters: 4 + 1 + 2 +
    // 1 + 2.
    QString out(10, Qt::Uninitialized);
    QChar *p = out.data();
    const auto put = [&p](int v, int digits) {
        // Fills from the right, which gives the leading zeros: month 3 with two digits writes "3",
        // then "0". A value with more digits would lose its front ones, hence the limit on the
        // year.
        for (int i = digits - 1; i >= 0; --i) {
            p[i] = QChar(u'0' + v % 10);
            v /= 10;
        }
        p += digits;
    };
    put(d.year(), 4);
    *p++ = u'-';
    put(d.month(), 2);
    *p++ = u'-';
    put(d.day(), 2);
    return out;
}

// Converts one field; returns an empty string on success, else what is wrong.
// Fields are read as views into the line: only text values become strings.
QString convert(Kind kind, QStringView raw, QVariant *out)
{
    // Blank tests and numbers use the trimmed view, while text is stored from raw with its
    // surrounding spaces. Halle also compares raw, so " Halle" counts as 0.
    const QStringView t = raw.trimmed();
    switch (kind) {
    case Kind::Text:
        *out = raw.toString();
        return {};
    case Kind::TextZero:
        *out = t.isEmpty() ? QStringLiteral("0") : raw.toString();
        return {};
    case Kind::Bool:
        *out = t == u"1" ? 1 : 0;
        return {};
    case Kind::Halle:
        *out = raw == u"Halle" ? 1 : 0;
        return {};
    case Kind::Int:
    case Kind::IntZero:
    case Kind::IntRequired: {
        // A blank Int becomes a NULL that still carries the type int, which keeps "not given"
        // distinct from 0.
        if (t.isEmpty()) {
            if (kind == Kind::IntRequired)
                return QStringLiteral("ist leer");
            *out = kind == Kind::IntZero ? QVariant(0) : QVariant(QMetaType(QMetaType::Int));
            return {};
        }
        bool ok = false;
        const int v = toInt(t, &ok);
        // The returned texts are sentence ends: the caller puts "Feld n (column)" in front and the
        // full stop behind.
        if (!ok)
            return QStringLiteral("ist keine ganze Zahl: \"%1\"").arg(raw);
        *out = v;
        return {};
    }
    // Never fails: "007" becomes the number 7, "12a" stays text.
    case Kind::Number: {
        if (t.isEmpty()) {
            *out = 0;
            return {};
        }
        bool ok = false;
        const int v = toInt(t, &ok);
        *out = ok ? QVariant(v) : QVariant(t.toString());
        return {};
    }
    case Kind::Money:
    case Kind::Float: {
        // Blank money is 0.0, while a blank quotient stays NULL.
        if (t.isEmpty()) {
            *out = kind == Kind::Money ? QVariant(0.0) : QVariant(QMetaType(QMetaType::Double));
            return {};
        }
        double v = 0;
        if (!readDecimal(t, &v))
            return QStringLiteral("ist keine Zahl: \"%1\"").arg(raw);
        *out = v;
        return {};
    }
    case Kind::Date: {
        // The bulk of a file's dates: a day without a time.
        QDate day;
        QTime time;
        // Shortcut for dates without a clock time; "7.3.2024" becomes "2024-03-07". Texts with
        // another time, impossible days and zero dates fall through to parsePlanDate(), which
        // decides between value, NULL and error.
        if (quickDate(t, &day, &time) && day.isValid() && time == QTime(0, 0) && day.year() >= 1) {
            *out = isoDate(day);
            return {};
        }
        bool ok = false;
        *out = parsePlanDate(raw.toString(), &ok);
        return ok ? QString() : QStringLiteral("ist kein Datum: \"%1\"").arg(raw);
    }
    }
    return {};
}

// "d.m.yyyy" or "d.m.yyyy h:mm[:ss]" read by hand: the common forms of a plan
// file, thousands of them in one file. False leaves the text to the full rules.
bool quickDate(QStringView t, QDate *date, QTime *time)
{
    // Shared cursor: number() and expect() both move it forward, so the order of the calls below
    // is the grammar.
    int pos = 0;
    // Reads up to maxDigits digits and reports whether there were at least minDigits. A surplus
    // digit stays unread and makes the next expect() fail.
    const auto number = [&](int minDigits, int maxDigits, int *value) {
        int n = 0, v = 0;
        // isDigit() is also true for digits of other scripts; the limit of 128 leaves only 0 to 9,
        // for which the subtraction is right.
        while (pos < t.size() && n < maxDigits && t[pos].isDigit() && t[pos].unicode() < 128) {
            v = v * 10 + (t[pos].unicode() - '0');
            ++pos;
            ++n;
        }
        *value = v;
        return n >= minDigits;
    };
    const auto expect = [&](char16_t c) {
        if (pos < t.size() && t[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    int d = 0, m = 0, y = 0, h = 0, mi = 0, sec = 0;
    // The short-circuit evaluation stops at the first mismatch. The year needs exactly four
    // digits, so "7.3.24" is refused here.
    if (!number(1, 2, &d) || !expect(u'.') || !number(1, 2, &m) || !expect(u'.') || !number(4, 4, &y))
        return false;
    if (pos < t.size()) {
        if (!expect(u' ') || !number(1, 2, &h) || !expect(u':') || !number(2, 2, &mi))
            return false;
        if (pos < t.size() && (!expect(u':') || !number(2, 2, &sec)))
            return false;
        // Anything left over, such as text after the seconds, refuses the whole input.
        if (pos != t.size())
            return false;
    }
    *date = QDate(y, m, d);
    *time = QTime(h, mi, sec);
    // True says only that the form fits: "31.2.2024" gets here with an invalid QDate, so callers
    // must test isValid() on the date and, where it matters, the time.
    return true;
}

// line is one-based. Tag and reason are filled in by one arg() call, so a percent sign in text
// quoted from the file is not taken for a placeholder.
QString lineError(const QString &fileName, int line, QStringView tag, const QString &what)
{
    return QStringLiteral("Die Spielplandatei \"%1\" ist fehlerhaft.\n\nZeile %2 (%3): %4")
        .arg(fileName).arg(line).arg(tag.toString(), what);
}

} // namespace

// Returns ISO text: "7.3.2024" gives "2024-03-07", "7.3.2024 15:30" gives "2024-03-07T15:30:00". A
// null result with ok = true means no date, so callers must look at both.
QVariant parsePlanDate(const QString &text, bool *ok)
{
    *ok = true;
    const QString t = text.trimmed();
    // A comparison of texts, not numbers: the empty text and "0" end here, but "00.00.0000" is
    // longer than "0", sorts after it and is handled further down.
    if (!(t > QLatin1String("0")))
        return QVariant(QMetaType(QMetaType::QString));
    QDate quick;
    QTime quickTime;
    if (quickDate(t, &quick, &quickTime) && quick.isValid() && quickTime.isValid())
        return quickTime == QTime(0, 0) ? (quick.year() >= 1 ? isoDate(quick) : quick.toString(Qt::ISODate)) : QDateTime(quick, quickTime).toString(Qt::ISODate);
    // Looser than quickDate() only in the gap before the time, where it allows several white-space
    // characters.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        // Missing seconds are an empty capture, which toInt() turns into 0.
        const QTime tm = m.captured(4).isEmpty()
            ? QTime(0, 0)
            : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (d.isValid() && tm.isValid()) {
            // Midnight is stored as a plain date, so a written "00:00" cannot be told from a
            // missing time afterwards.
            if (tm == QTime(0, 0))
                return d.toString(Qt::ISODate);
            return QDateTime(d, tm).toString(Qt::ISODate);
        }
    }
    // A zero date written out ("00.00.0000") is still the empty date.
    static const QRegularExpression zero(QStringLiteral("^[0.: ]*$"));
    // Matches only zeros, points, colons and spaces; "31.02.2024" does not match and ends as an
    // error.
    if (zero.match(t).hasMatch())
        return QVariant(QMetaType(QMetaType::QString));
    *ok = false;
    return {};
}

Result<PlanFileData> readPlanFile(QIODevice &device, const QString &fileName)
{
    // A device that is already open is read from its current position; one opened here is left
    // open.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return Result<PlanFileData>::failure(
            QStringLiteral("Die Spielplandatei \"%1\" kann nicht gelesen werden.").arg(fileName));
    // Owns the characters behind all lines, fields and tags below, so it must stay alive and
    // unchanged until the end of the function.
    const QString text = win1252::decode(device.readAll());
    // Lines as views into the text, split as win1252::splitLines does.
    std::vector<QStringView> lines;
    {
        const QStringView all(text);
        qsizetype start = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const char16_t c = all[i].unicode();
            if (c != u'\r' && c != u'\n')
                continue;
            lines.push_back(all.sliced(start, i - start));
            // CR LF is one line end, a lone CR or LF is one too. Empty lines are kept, so that the
            // line numbers in messages agree with the file.
            if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        // Takes a last line without a line end; a file that ends with one gets no extra empty
        // line.
        if (start < all.size())
            lines.push_back(all.sliced(start));
    }

    PlanFileData data;
    // Connects a tag with the record set in data that receives its rows. PID, SL and PW are absent
    // because they go into the plan map.
    struct Target { const char *tag; PlanRecords *records; };
    const Target targets[] = {{"SPLAN", &data.matches}, {"TERM", &data.matchdays}, {"PSPF", &data.byes},
                              {"STV", &data.teams},     {"TAB", &data.tables},     {"V", &data.clubs},
                              {"K", &data.districts},   {"P", &data.pitches},      {"SR", &data.referees}};
    // Columns are set even for tags that never occur, so an empty record set still has them. The
    // result of findSpec() is used unchecked: each tag listed in targets needs an entry in
    // specs().
    for (const Target &t : targets)
        t.records->columns = columnsOf(*findSpec(QString::fromLatin1(t.tag)));

    bool havePid = false, haveSl = false, havePw = false;
    QVariantList values;
    // Room for 64 fields without a heap allocation; the longest known line, SPLAN, needs 52.
    // Longer lines still work.
    QVarLengthArray<QStringView, 64> fields;
    for (int i = 1; i < int(lines.size()); ++i) {   // the first line is not a record
        fields.clear();
        const QStringView line = lines[size_t(i)];
        // Splits at each tab and keeps empty fields, since positions count. An empty line gives
        // one empty field, which matches no tag and is skipped.
        for (qsizetype start = 0;;) {
            const qsizetype tab = line.indexOf(u'\t', start);
            if (tab < 0) {
                fields.append(line.sliced(start));
                break;
            }
            fields.append(line.sliced(start, tab - start));
            start = tab + 1;
        }
        const QStringView tag = fields[0];
        const TagSpec *s = findSpec(tag);
        if (!s)
            continue;
        // Doubles as the mark for a plan line: null means the values form a row instead.
        bool *seen = tag == u"PID" ? &havePid
                   : tag == u"SL"  ? &haveSl
                   : tag == u"PW"  ? &havePw
                                   : nullptr;
        const bool planLine = seen != nullptr;
        if (planLine && *seen)
            continue;   // the first such line counts
        // Checked before converting, so that a truncated line is reported as such and not as some
        // blank field.
        if (fields.size() < s->minFields)
            return Result<PlanFileData>::failure(lineError(
                fileName, i + 1, tag,
                QStringLiteral("zu wenige Felder (%1 statt mindestens %2).").arg(fields.size()).arg(s->minFields)));
        // Rows stored earlier share their data with this list, but clearing it detaches first and
        // leaves them intact.
        values.clear();
        values.reserve(int(s->fields.size()));
        for (const Field &f : s->fields) {
            QVariant v;
            // Optional fields beyond the end of the line become an empty view and are converted as
            // blank.
            const QStringView raw = f.index < fields.size() ? fields[f.index] : QStringView();
            const QString why = convert(f.kind, raw, &v);
            if (!why.isEmpty())
                return Result<PlanFileData>::failure(lineError(
                    fileName, i + 1, tag, QStringLiteral("Feld %1 (%2) %3.").arg(f.index).arg(QLatin1String(f.column), why)));
            // The three plan lines use distinct column names, so they can share one map without
            // overwriting each other.
            if (planLine)
                data.plan.insert(QLatin1String(f.column), v);
            else
                values << v;
        }
        if (planLine) {
            *seen = true;
            continue;
        }
        for (const Target &t : targets) {
            if (tag == QLatin1String(t.tag)) {
                t.records->rows << values;
                break;
            }
        }
    }
    // Only PID is mandatory; without SL or PW their columns are simply absent from the plan map.
    if (!havePid)
        return Result<PlanFileData>::failure(
            QStringLiteral("Die Spielplandatei \"%1\" enthält keine Zeile \"PID\" mit den Daten des Spielplans.")
                .arg(fileName));

    // Cup groups of kind "P" display the match number itself.
    if (data.plan.value(QStringLiteral("Staffeltyp")).toString() == QLatin1String("P")) {
        // Positions are looked up by name and hold for each row, because rows and columns follow
        // the same field order.
        const int nr = int(data.matches.columns.indexOf(QStringLiteral("SpielNr")));
        const int shown = int(data.matches.columns.indexOf(QStringLiteral("SpielNrAnzeige")));
        for (QVariantList &row : data.matches.rows)
            row[shown] = row[nr];
    }
    return data;
}

// Messages carry only the file name, not the path. The file is opened here, so the other overload
// finds it open.
Result<PlanFileData> readPlanFile(const QString &path)
{
    QFile f(path);
    const QString name = QFileInfo(path).fileName();
    if (!f.open(QIODevice::ReadOnly))
        return Result<PlanFileData>::failure(
            QStringLiteral("Die Spielplandatei \"%1\" kann nicht gelesen werden.").arg(name));
    return readPlanFile(f, name);
}

// Fields come back as unconverted text with the tag at index 0, so the field numbers of the PID
// entry in specs() apply directly.
QStringList readPidFields(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QString &line : win1252::splitLines(win1252::decode(f.readAll()))) {
        // The tab is part of the test, so that a longer tag beginning with PID does not match.
        if (line.startsWith(QLatin1String("PID\t")))
            return line.split(QLatin1Char('\t'));
    }
    return {};
}

// Refuses path separators, a NUL character, blank names, "." and ".." anywhere, so even "a..b" is
// turned down.
bool isBareFileName(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.contains(QChar(0)) && name != QLatin1String(".");
}

Result<QList<ServerPlanEntry>> readServerPlanList(QIODevice &device, const QString &fileName)
{
    using R = Result<QList<ServerPlanEntry>>;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("Die Liste der Spielpläne \"%1\" kann nicht gelesen werden.").arg(fileName));
    const QStringList lines = win1252::splitLines(win1252::decode(device.readAll()));
    QList<ServerPlanEntry> out;
    for (int i = 0; i < lines.size(); ++i) {
        // Skipped lines still count in the line numbers of messages.
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        auto bad = [&](const QString &what) {
            return R::failure(QStringLiteral("Die Liste der Spielpläne \"%1\" ist fehlerhaft.\n\nZeile %2: %3")
                                  .arg(fileName).arg(i + 1).arg(what));
        };
        if (f.size() < 5)
            return bad(QStringLiteral("zu wenige Felder (%1 statt mindestens 5).").arg(f.size()));
        ServerPlanEntry e;
        e.bezeichnung = f[0];
        e.kennung = f[1];
        e.season = f[2];
        e.hall = f[3] == QLatin1String("True");
        e.meldeKennung = f[4].trimmed();
        // value() yields an empty text when the line ends early, so the fields after the fifth are
        // optional.
        e.ageClass = f.value(5);
        e.stand = f.value(6).trimmed();
        // Checked after trimming, because ServerPlanEntry::fileName() builds the file name from
        // exactly this text.
        if (!isBareFileName(e.meldeKennung))
            return bad(QStringLiteral("die Meldekennung \"%1\" ist kein gültiger Dateiname.").arg(f[4]));
        bool ok = false;
        // An unreadable date does not reject the list, unlike in a plan file; standTime just stays
        // invalid.
        const QVariant iso = parsePlanDate(e.stand, &ok);
        // A ten-character result is a date alone, so midnight is appended: "2024-03-07" becomes
        // "2024-03-07T00:00:00". That gives all entries the same form for sorting.
        if (ok && !iso.isNull())
            e.standTime = QDateTime::fromString(iso.toString().size() == 10 ? iso.toString() + QStringLiteral("T00:00:00")
                                                                            : iso.toString(), Qt::ISODate);
        out << e;
    }
    // Entries with equal times keep their file order. Invalid times compare as earlier than valid
    // ones and so come last.
    std::stable_sort(out.begin(), out.end(), [](const ServerPlanEntry &a, const ServerPlanEntry &b) {
        return a.standTime > b.standTime;
    });
    return out;
}

} // namespace vm::season
