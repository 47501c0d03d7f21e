/*
 * Compares a club's member list with the table Spieler and stores the part of it that is accepted.
 * The headings are mapped to fields first, from a remembered mapping or a proposal; buildMerge
 * then parses the cells, finds the player a row belongs to and notes differences and problems,
 * without writing to the database. storeMerge works from that Merge: it makes a safety copy,
 * inserts and updates in one transaction, has derived values recalculated and remembers the
 * mapping. The table in defs() ties the steps together, because values, query columns and mappings
 * are all indexed or named through it.
 */
#include "lists/MemberImport.h"

#include "core/DbSafety.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "platform/FileReplace.h"
#include "platform/FileWrite.h"
#include "register/PlayerRules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>

namespace vm::members {

namespace {

// Decides how a cell is parsed, shown and compared. Sex and Flag are both held as 0 or 1, where 1
// means female and yes.
enum class Kind { Text, Date, Sex, Flag };

// One field of the list. The column goes into SQL and into the stored mapping and is read as
// Latin-1, so it must stay ASCII; the label is shown to the user and read as UTF-8.
struct Def {
    Field field;
    const char *column;
    const char *label;
    Kind kind;
    int width; // text(n) of Spieler; 0 for other kinds
};

// In the order of the mapping choices.
const std::array<Def, kFieldCount> &defs()
{
    // The entries must stand in the order of the Field values, starting with None at 0: def()
    // indexes this table by the enum, and buildMerge reads query column f as field f. A new field
    // needs its entry at the matching place.
    static const std::array<Def, kFieldCount> d = {{
        {Field::None, "", "nicht übernehmen", Kind::Text, 0},
        {Field::Passnummer, "Passnummer", "Passnummer", Kind::Text, 12},
        {Field::Name, "Name", "Name", Kind::Text, 30},
        {Field::Vorname, "Vorname", "Vorname", Kind::Text, 20},
        {Field::GebDat, "GebDat", "Geburtsdatum", Kind::Date, 0},
        {Field::Geschlecht, "Geschlecht", "Geschlecht", Kind::Sex, 0},
        {Field::Strasse, "Strasse", "Straße", Kind::Text, 30},
        {Field::PLZ, "PLZ", "PLZ", Kind::Text, 7},
        {Field::Ort, "Ort", "Ort", Kind::Text, 30},
        {Field::Telefon1, "Telefon1", "Telefon privat", Kind::Text, 20},
        {Field::Telefon2, "Telefon2", "Telefon dienstl.", Kind::Text, 20},
        {Field::TelMobil, "TelMobil", "Mobiltelefon", Kind::Text, 20},
        {Field::Telefax, "Telefax", "Fax", Kind::Text, 20},
        {Field::EMail, "EMail", "Mail-Adresse", Kind::Text, 40},
        {Field::Bemerkung, "Bemerkung", "Bemerkung", Kind::Text, 50},
        {Field::SpielBerPflicht, "SpielBerPflicht", "Spielberechtigung ab", Kind::Date, 0},
        {Field::Aktiv, "Aktiv", "aktiv", Kind::Flag, 0},
    }};
    return d;
}

const Def &def(Field f)
{
    // There is no range check here, so the field must be a real one below kFieldCount.
    return defs()[size_t(f)];
}

// Headings compared without case, blanks and punctuation; umlauts and ß as
// their spelled-out forms, so "Straße" and "Strasse" are one heading.
QString headingKey(const QString &heading)
{
    // Lower case comes first, so that one replacement per umlaut is enough. "E-Mail" becomes
    // "email", "Geb.-Datum" becomes "gebdatum" and "m/w" becomes "mw".
    QString s = heading.trimmed().toLower();
    s.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    s.replace(QStringLiteral("ö"), QStringLiteral("oe"));
    s.replace(QStringLiteral("ü"), QStringLiteral("ue"));
    s.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    QString key;
    for (QChar c : std::as_const(s)) {
        if (c.isLetterOrNumber())
            key += c;
    }
    return key;
}

const QHash<QString, Field> &headingFields()
{
    // The keys must be written as headingKey returns them: lower case, letters and digits only,
    // umlauts spelled out. A key such as "e-mail" would never be found. A key listed for two
    // fields would belong to the later one, since insert replaces.
    static const QHash<QString, Field> map = [] {
        QHash<QString, Field> m;
        const auto add = [&m](Field f, std::initializer_list<const char *> keys) {
            for (const char *k : keys)
                m.insert(QString::fromLatin1(k), f);
        };
        add(Field::Passnummer, {"passnummer", "passnr", "pass", "spielerpass", "spielerpassnr", "spielerpassnummer",
                                "passnummerverband"});
        add(Field::Name, {"name", "nachname", "familienname", "zuname"});
        add(Field::Vorname, {"vorname", "rufname"});
        add(Field::GebDat, {"geburtsdatum", "gebdatum", "gebdat", "geboren", "geburtstag", "gebam", "geb"});
        // "anrede" counts as a heading for the sex because parseSex also understands "Herr" and
        // "Frau".
        add(Field::Geschlecht, {"geschlecht", "mw", "wm", "sex", "anrede"});
        add(Field::Strasse, {"strasse", "str", "strassenr", "strassehausnummer", "strassehausnr", "anschrift", "adresse"});
        add(Field::PLZ, {"plz", "postleitzahl"});
        add(Field::Ort, {"ort", "wohnort", "stadt"});
        add(Field::Telefon1, {"telefon", "telefonprivat", "telprivat", "tel", "telefonnummer", "festnetz", "telefon1"});
        add(Field::Telefon2, {"telefondienstlich", "teldienstlich", "telefongeschaeftlich", "telgeschaeftlich",
                              "telefondienstl", "teldienstl", "telefon2", "telefonbuero"});
        add(Field::TelMobil, {"mobil", "handy", "mobiltelefon", "mobilnummer", "handynummer", "telmobil", "telefonmobil"});
        add(Field::Telefax, {"fax", "telefax"});
        add(Field::EMail, {"email", "mail", "emailadresse", "mailadresse"});
        add(Field::Bemerkung, {"bemerkung", "bemerkungen", "notiz", "hinweis"});
        add(Field::SpielBerPflicht, {"eintritt", "eintrittsdatum", "mitgliedseit", "spielberechtigungab", "spielberab"});
        add(Field::Aktiv, {"aktiv", "status", "aktivpassiv"});
        return m;
    }();
    return map;
}

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString sexText(bool female)
{
    return female ? QStringLiteral("weiblich") : QStringLiteral("männlich");
}

QString flagText(bool on)
{
    return on ? QStringLiteral("ja") : QStringLiteral("nein");
}

// The shown text of a stored value.
QString shownText(Field f, const QVariant &stored)
{
    // Without this a null flag would be shown as "nein" and a null sex as "männlich", since toInt
    // gives 0 for null.
    if (stored.isNull())
        return {};
    switch (def(f).kind) {
    case Kind::Text: return stored.toString();
    case Kind::Date: return dateText(players::dateOf(stored));
    case Kind::Sex: return sexText(stored.toInt() != 0);
    case Kind::Flag: return flagText(stored.toInt() != 0);
    }
    return {};
}

// Most names are Latin-1 letters outside 0x80..0x9F, which Windows-1252 holds as they are.
bool fitsLatin1(const QString &s)
{
    // A quick test before the closer one: false does not mean that the text cannot be encoded. The
    // euro sign, U+20AC, fails here although Windows-1252 has it, and buildMerge then asks
    // win1252::unencodable.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF); });
}

QString foldKey(const QString &s)
{
    return s.trimmed().toLower();
}

// Stored values compare by meaning: dates by day, flags by truth, texts without surrounding blanks.
bool sameValue(Field f, const QVariant &stored, const QVariant &incoming)
{
    switch (def(f).kind) {
    case Kind::Text:
        // A list in capitals does not rename the register's players.
        if (f == Field::Name || f == Field::Vorname)
            return foldKey(stored.toString()) == foldKey(incoming.toString());
        // Only the stored side is trimmed here; buildMerge has already trimmed the cell the
        // incoming value comes from.
        return stored.toString().trimmed() == incoming.toString();
    case Kind::Date: return players::dateOf(stored) == players::dateOf(incoming);
    case Kind::Sex:
    // A stored null equals neither 0 nor 1. A "nein" in the file against a null in the register is
    // therefore a change and gets written.
    case Kind::Flag: return !stored.isNull() && (stored.toInt() != 0) == (incoming.toInt() != 0);
    }
    return false;
}

QString nameKey(const QString &name, const QString &firstName, const QDate &birth)
{
    // The separator keeps the parts apart, so that "ab" with "c" and "a" with "bc" give different
    // keys. An invalid date adds an empty part: a row without a birth date meets only register
    // entries whose date is invalid too.
    return foldKey(name) + QChar(0x1F) + foldKey(firstName) + QChar(0x1F) + birth.toString(Qt::ISODate);
}

// A player as read from the register, with the values indexed by Field; the place for None stays
// unused.
struct Stored {
    qint64 id = 0;
    std::array<QVariant, kFieldCount> values;
};

const char kMappingTable[] = "MitgliederZuordnung";

// The key under which a mapping is remembered. Unlike headingKey it keeps punctuation and inner
// blanks, and the order of the columns counts, so a list with rearranged or renamed columns is a
// new one.
QString mappingKey(const QStringList &headings)
{
    QStringList parts;
    for (const QString &h : headings)
        parts << h.trimmed().toLower();
    return parts.join(QLatin1Char('\n'));
}

QString mappingText(const Mapping &mapping)
{
    // One part per column, empty for a column that is not taken: Name, None, Ort gives
    // "Name,,Ort". The empty parts keep the positions, which rememberedMapping relies on when it
    // splits the text.
    QStringList parts;
    for (Field f : mapping)
        parts << QString::fromLatin1(def(f).column);
    return parts.join(QLatin1Char(','));
}

QString csvField(const QString &text)
{
    // The text is brought to a spelling Windows-1252 can hold before the quoting is decided, so
    // the test sees the characters that are really written.
    const QString fitted = win1252::proposal(text).value_or(text);
    if (!fitted.contains(QLatin1Char(';')) && !fitted.contains(QLatin1Char('"')) && !fitted.contains(QLatin1Char('\n'))
        && !fitted.contains(QLatin1Char('\r')))
        return fitted;
    QString q = fitted;
    // Inner quotes are doubled before the outer ones are added: a;"b" becomes "a;""b""".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// ---- fields and mapping

QList<Field> mappingChoices()
{
    QList<Field> list;
    for (const Def &d : defs())
        list << d.field;
    return list;
}

QString fieldLabel(Field field)
{
    return QString::fromUtf8(def(field).label);
}

QString columnName(Field field)
{
    return QString::fromLatin1(def(field).column);
}

Mapping proposeMapping(const QStringList &headings)
{
    // Gives one entry per heading, in the order of the columns. The first heading that names a
    // field gets it; with "Telefon" and "Tel." side by side the second one stays None, so the
    // proposal cannot fail checkMapping for a doubled field.
    Mapping mapping;
    QList<Field> used;
    for (const QString &h : headings) {
        Field f = headingFields().value(headingKey(h), Field::None);
        if (f != Field::None && used.contains(f))
            f = Field::None;
        if (f != Field::None)
            used << f;
        mapping << f;
    }
    return mapping;
}

Status checkMapping(const QStringList &headings, const Mapping &mapping)
{
    if (mapping.size() != headings.size())
        return Status::failure(QStringLiteral("Die Zuordnung passt nicht zu den Spalten der Datei."));
    for (int i = 0; i < mapping.size(); ++i) {
        if (mapping[i] == Field::None)
            continue;
        // indexOf finds the first column with this field, so a different index means a second use.
        // For Name, None, Name the loop stops at i = 2 with other = 0 and names both headings.
        const int other = int(mapping.indexOf(mapping[i]));
        if (other != i)
            return Status::failure(QStringLiteral("Das Feld „%1“ ist den Spalten „%2“ und „%3“ zugeordnet; "
                                                  "jedes Feld kann nur eine Spalte übernehmen.")
                                       .arg(fieldLabel(mapping[i]), headings[other].trimmed(), headings[i].trimmed()));
    }
    if (!mapping.contains(Field::Name))
        return Status::failure(QStringLiteral("Ordnen Sie bitte die Spalte mit dem Nachnamen dem Feld „Name“ zu; "
                                              "ohne ihn kann kein Spieler übernommen werden."));
    return Status::success();
}

Result<std::optional<Mapping>> rememberedMapping(QSqlDatabase db, const QStringList &headings)
{
    using R = Result<std::optional<Mapping>>;
    // A database in which no mapping was ever stored has no such table. That is an empty answer
    // and not a failure; the table is created by rememberMapping.
    if (!schema::tableExists(db, QString::fromLatin1(kMappingTable)))
        return R(std::optional<Mapping>());
    auto v = sql::value(db, QStringLiteral("SELECT Zuordnung FROM MitgliederZuordnung WHERE Ueberschriften = ?"),
                        {mappingKey(headings)});
    if (!v)
        return R::failure(v.status());
    if (v->isNull())
        return R(std::optional<Mapping>());
    const QStringList parts = v->toString().split(QLatin1Char(','));
    // A text with another number of parts cannot be assigned to these columns and counts as not
    // remembered.
    if (parts.size() != headings.size())
        return R(std::optional<Mapping>());
    Mapping mapping;
    for (const QString &p : parts) {
        // A name that no longer stands in defs() leaves the column at None, and the other columns
        // keep their fields.
        Field f = Field::None;
        for (const Def &d : defs()) {
            if (p == QLatin1String(d.column))
                f = d.field;
        }
        mapping << f;
    }
    return R(std::optional<Mapping>(mapping));
}

Status rememberMapping(QSqlDatabase db, const QStringList &headings, const Mapping &mapping)
{
    // If the reading fails, the code goes on to write, and a lasting database error is then
    // reported by that write.
    const auto known = rememberedMapping(db, headings);
    if (known && known->has_value() && **known == mapping)
        return Status::success(); // unchanged: the file stays as it is
    if (Status s = sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS MitgliederZuordnung "
                                                "(Ueberschriften TEXT PRIMARY KEY, Zuordnung TEXT)"));
        !s)
        return s;
    return sql::exec(db, QStringLiteral("INSERT OR REPLACE INTO MitgliederZuordnung (Ueberschriften, Zuordnung) VALUES (?, ?)"),
                     {mappingKey(headings), mappingText(mapping)});
}

Mapping initialMapping(QSqlDatabase db, const QStringList &headings, bool *remembered)
{
    // A failed read is not reported here; the caller gets the proposal, and remembered is set to
    // false. The pointer may be null.
    const auto known = rememberedMapping(db, headings);
    const bool have = known && known->has_value();
    if (remembered)
        *remembered = have;
    return have ? **known : proposeMapping(headings);
}

// ---- values

QDate parseDate(const QString &text, const QDate &today)
{
    // Accepts German dates, ISO dates and the day numbers of spreadsheets, and returns an invalid
    // date for anything else. The caller has to tell an empty cell from an unreadable one, since
    // both give the same result.
    QString t = text.trimmed();
    // The text is trimmed, so the search for the blank or the T can start at the second character.
    // "2010-02-01T00:00:00" becomes "2010-02-01".
    for (int i = 1; i < t.size(); ++i) {
        if (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('T')) {
            t.truncate(i); // a time after the day
            break;
        }
    }
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // A fraction is accepted only if it is zero: "36526" and "36526,0" are both 01.01.2000, while
    // "36526,5" is refused.
    static const QRegularExpression serial(QStringLiteral("^(\\d{1,7})([.,]0+)?$"));
    QDate d;
    if (const auto m = german.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2) {
            // Two digits mean the latest such year that is not after the current one. With 2024 as
            // the current year, "24" is 2024 and "25" is 1925. The system date steps in when no
            // valid today is given.
            const int thisYear = today.isValid() ? today.year() : QDate::currentDate().year();
            year += 2000;
            if (year > thisYear)
                year -= 100;
        }
        d = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    } else if (const auto m = iso.match(t); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (const auto m = serial.match(t); m.hasMatch()) {
        // The two start days make up for the extra day: 59 is 28.02.1900 and 61 is 01.03.1900. The
        // number 60 stands for the day that never was and falls through both ranges, and 2958465,
        // the last one taken, is 31.12.9999.
        const qint64 n = m.captured(1).toLongLong();
        // 1 = 01.01.1900; the 1900 system counts a 29.02.1900 that never was.
        if (n >= 1 && n < 60)
            d = QDate(1899, 12, 31).addDays(n);
        else if (n > 60 && n <= 2958465)
            d = QDate(1899, 12, 30).addDays(n);
    }
    if (!d.isValid() || d.year() < 1900)
        return {};
    return d;
}

// True means female, which is also the stored 1. An empty optional means not recognised; an empty
// text gives that too, so callers should leave out empty cells first.
std::optional<bool> parseSex(const QString &text)
{
    QString t = text.trimmed().toLower();
    // Abbreviations may end in full stops: "Fr." is compared as "fr" and "weibl." as "weibl".
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    static const QStringList female = {QStringLiteral("w"), QStringLiteral("weiblich"), QStringLiteral("weibl"),
                                       QStringLiteral("f"), QStringLiteral("female"), QStringLiteral("frau"),
                                       QStringLiteral("fr")};
    static const QStringList male = {QStringLiteral("m"), QStringLiteral("männlich"), QStringLiteral("maennlich"),
                                     QStringLiteral("männl"), QStringLiteral("maennl"), QStringLiteral("male"),
                                     QStringLiteral("herr"), QStringLiteral("hr")};
    if (female.contains(t))
        return true;
    if (male.contains(t))
        return false;
    return std::nullopt;
}

std::optional<bool> parseFlag(const QString &text)
{
    // Besides yes and no the lists hold "aktiv" and "passiv", because a column headed "Status" is
    // proposed for this field.
    const QString t = text.trimmed().toLower();
    static const QStringList yes = {QStringLiteral("ja"), QStringLiteral("j"), QStringLiteral("aktiv"), QStringLiteral("x"),
                                    QStringLiteral("1"), QStringLiteral("wahr"), QStringLiteral("true"), QStringLiteral("yes")};
    static const QStringList no = {QStringLiteral("nein"), QStringLiteral("n"), QStringLiteral("passiv"),
                                   QStringLiteral("0"), QStringLiteral("falsch"), QStringLiteral("false"),
                                   QStringLiteral("no"), QStringLiteral("inaktiv")};
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    return std::nullopt;
}

// ---- merge

QString stateName(RowState state)
{
    switch (state) {
    case RowState::New: return QStringLiteral("neu");
    case RowState::Changed: return QStringLiteral("geändert");
    case RowState::Unchanged: return QStringLiteral("unverändert");
    case RowState::Problem: return QStringLiteral("Problem");
    }
    return {};
}

// Returns a pointer into changes, or null if the field does not change. It is valid only as long
// as that list is not altered.
const FieldChange *MergeRow::change(Field field) const
{
    for (const FieldChange &c : changes) {
        if (c.field == field)
            return &c;
    }
    return nullptr;
}

int Merge::count(RowState state) const
{
    return int(std::count_if(rows.begin(), rows.end(), [state](const MergeRow &r) { return r.state == state; }));
}

// Works in four steps: read the register and index it, count the pass numbers of the file, judge
// the rows one by one, and list the players no row belongs to. Bad cells do not end the run but
// become problems of their row; only an empty table, an unfit mapping or a failed query returns a
// failure.
Result<Merge> buildMerge(QSqlDatabase db, const MemberTable &table, const Mapping &mapping, const QDate &today)
{
    using R = Result<Merge>;
    if (table.rows.isEmpty())
        return R::failure(QStringLiteral("Die Datei enthält keine Zeilen; die erste Zeile muss die Überschriften tragen."));
    Merge merge;
    for (const QString &h : table.rows.first())
        merge.headings << h.trimmed();
    merge.mapping = mapping;
    // From here on the mapping has one entry per heading, no field twice, and a column for the
    // surname. The lookups by mapping.indexOf below depend on that.
    if (Status s = checkMapping(merge.headings, mapping); !s)
        return R::failure(s.error());

    // The register, read once.
    QList<Stored> stored;
    QHash<QString, QList<int>> byPass, byName;
    {
        // LfdNr is query column 0 and the fields follow in the order of defs() without None, so
        // field f is found in query column f.
        QStringList columns;
        for (const Def &d : defs()) {
            if (d.field != Field::None)
                columns << QString::fromLatin1(d.column);
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (Status s = sql::exec(q, QStringLiteral("SELECT LfdNr, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM Spieler"));
            !s)
            return R::failure(s.error());
        while (q.next()) {
            Stored p;
            p.id = q.value(0).toLongLong();
            for (int f = 1; f < kFieldCount; ++f)
                p.values[size_t(f)] = q.value(f);
            // The position in stored is the identity used by byPass, byName and matchedBy; the
            // list must not be sorted or shortened while they are in use.
            const int at = int(stored.size());
            const QString pass = foldKey(p.values[size_t(Field::Passnummer)].toString());
            // Players without a pass number are left out of the index; otherwise they would all
            // share the empty key.
            if (!pass.isEmpty())
                byPass[pass].append(at);
            // Several players may share name, first name and birth date, hence a list per key.
            byName[nameKey(p.values[size_t(Field::Name)].toString(), p.values[size_t(Field::Vorname)].toString(),
                           players::dateOf(p.values[size_t(Field::GebDat)]))]
                .append(at);
            stored.append(std::move(p));
        }
    }

    // Pass numbers that stand on more than one row of the file.
    const int passColumn = int(mapping.indexOf(Field::Passnummer));
    QHash<QString, QList<int>> passLines;
    if (passColumn >= 0) {
        for (int r = 1; r < table.rows.size(); ++r) {
            const QString key = foldKey(table.rows[r].value(passColumn));
            if (!key.isEmpty())
                passLines[key].append(table.lineNumbers.value(r));
        }
    }

    QHash<int, int> matchedBy; // register index -> file line that matched it
    for (int r = 1; r < table.rows.size(); ++r) {
        const QStringList &cells = table.rows[r];
        MergeRow row;
        row.line = table.lineNumbers.value(r);
        // value holds what would be stored, present whether the cell gave something usable. A
        // field that is not present is neither compared nor written.
        std::array<QVariant, kFieldCount> value;
        std::array<bool, kFieldCount> present{};
        bool blocking = false;
        // A problem blocks the row unless told otherwise. The one that does not block is a name
        // that was respelled, which the user may still accept.
        const auto problem = [&row, &blocking](const QString &text, bool blocks = true) {
            row.problems << text;
            blocking = blocking || blocks;
        };
        for (int c = 0; c < mapping.size(); ++c) {
            const Field f = mapping[c];
            if (f == Field::None)
                continue;
            const Def &d = def(f);
            // A row shorter than the headings gives empty texts for the missing cells.
            const QString raw = cells.value(c).trimmed();
            QString shown = raw;
            if (!raw.isEmpty()) {
                switch (d.kind) {
                case Kind::Text: {
                    QString text = raw;
                    if (f == Field::Name || f == Field::Vorname) {
                        if (!fitsLatin1(raw) && !win1252::unencodable(raw).isEmpty()) {
                            if (const auto p = win1252::proposal(raw)) {
                                // From here on the respelled name is used for the length check,
                                // the search in the register and the stored value.
                                text = *p;
                                problem(QStringLiteral("%1 „%2“ kann in den Dateien des Verbands nicht stehen; "
                                                       "übernommen wird „%3“.")
                                            .arg(f == Field::Name ? QStringLiteral("Der Name") : QStringLiteral("Der Vorname"),
                                                 raw, text),
                                        false);
                            } else {
                                problem(QStringLiteral("%1 „%2“ kann in den Dateien des Verbands nicht stehen, und "
                                                       "es gibt keine Schreibweise, die sie halten. %3")
                                            .arg(f == Field::Name ? QStringLiteral("Der Name") : QStringLiteral("Der Vorname"),
                                                 raw, win1252::hint(raw)));
                            }
                        }
                    }
                    // Measured after the respelling, since that is the text the column has to
                    // hold. The value is kept although the row is blocked, so the preview and the
                    // search for the player still have it.
                    if (text.size() > d.width)
                        problem(QStringLiteral("„%1“ ist länger als %2 Zeichen: „%3“.").arg(fieldLabel(f)).arg(d.width).arg(raw));
                    value[size_t(f)] = text;
                    shown = text;
                    break;
                }
                case Kind::Date: {
                    const QDate date = parseDate(raw, today);
                    if (!date.isValid()) {
                        problem(QStringLiteral("„%1“ ist kein gültiges Datum für „%2“.").arg(raw, fieldLabel(f)));
                    } else {
                        // Dates are passed on as ISO text, "2010-02-01", while the preview shows
                        // 01.02.2010.
                        value[size_t(f)] = date.toString(Qt::ISODate);
                        shown = dateText(date);
                    }
                    break;
                }
                case Kind::Sex: {
                    const auto female = parseSex(raw);
                    if (!female) {
                        problem(QStringLiteral("Das Geschlecht „%1“ wird nicht erkannt (w oder weiblich, m oder männlich).").arg(raw));
                    } else {
                        value[size_t(f)] = *female ? 1 : 0;
                        shown = sexText(*female);
                    }
                    break;
                }
                case Kind::Flag: {
                    const auto on = parseFlag(raw);
                    if (!on) {
                        problem(QStringLiteral("„%1“ ist für „%2“ weder ja noch nein.").arg(raw, fieldLabel(f)));
                    } else {
                        value[size_t(f)] = *on ? 1 : 0;
                        shown = flagText(*on);
                    }
                    break;
                }
                }
                // The value stays invalid for an empty cell and for one that could not be read, so
                // neither can overwrite anything in the register.
                present[size_t(f)] = value[size_t(f)].isValid();
            }
            // fields and texts grow together and hold the mapped columns only; problemsCsv finds a
            // text by the position of its field.
            row.fields << f;
            row.texts << shown;
        }

        const QString name = value[size_t(Field::Name)].toString();
        const QString firstName = value[size_t(Field::Vorname)].toString();
        const QString pass = value[size_t(Field::Passnummer)].toString();
        if (name.isEmpty())
            problem(QStringLiteral("Der Nachname fehlt."));
        // An empty pass number finds nothing here, because empty cells were not counted. Rows
        // without a number are thus never reported as doubles.
        const QList<int> sameLines = passLines.value(foldKey(pass));
        if (sameLines.size() > 1) {
            QStringList others;
            for (int l : sameLines)
                others << QString::number(l);
            problem(QStringLiteral("Die Passnummer %1 steht mehrfach in der Datei (Zeilen %2).")
                        .arg(pass, others.join(QStringLiteral(", "))));
        }

        // Pass number first, else surname, first name and birth date.
        int match = -1;
        // A number that stands on several rows cannot say which of them is the player, so such
        // rows are searched by name instead. If the register itself has the number more than once,
        // the first player read is taken.
        if (!pass.isEmpty() && sameLines.size() <= 1)
            match = byPass.value(foldKey(pass)).value(0, -1);
        if (match < 0 && !name.isEmpty()) {
            const QDate birth = players::dateOf(value[size_t(Field::GebDat)]);
            // An unreadable birth date must not be treated as a missing one, or the row could be
            // given to a namesake without a date. Without a birth date column indexOf gives -1,
            // value returns an empty text, and the search goes ahead.
            const bool birthInvalid = present[size_t(Field::GebDat)] == false && !cells.value(int(mapping.indexOf(Field::GebDat))).trimmed().isEmpty();
            if (!birthInvalid) {
                for (int candidate : byName.value(nameKey(name, firstName, birth))) {
                    // A player with another pass number is someone else of the same name.
                    const QString theirs = foldKey(stored[candidate].values[size_t(Field::Passnummer)].toString());
                    // A number the register does not know leaves the candidate in place; the row
                    // then counts as this player with a changed pass number.
                    if (pass.isEmpty() || theirs.isEmpty() || byPass.value(foldKey(pass)).isEmpty()) {
                        match = candidate;
                        break;
                    }
                }
            }
        }
        if (match >= 0) {
            // A player can be claimed by one row only. The later row is blocked, and matchedBy
            // keeps the first line, which the message names.
            if (const auto earlier = matchedBy.constFind(match); earlier != matchedBy.constEnd()) {
                problem(QStringLiteral("Die Zeile gehört zum selben Spieler wie Zeile %1.").arg(*earlier));
            } else {
                matchedBy.insert(match, row.line);
            }
            const Stored &p = stored[match];
            row.playerId = p.id;
            for (int f = 1; f < kFieldCount; ++f) {
                // Field by field, what is absent or means the same is passed over, so changes
                // holds only what would really alter the register.
                if (!present[size_t(f)] || sameValue(Field(f), p.values[size_t(f)], value[size_t(f)]))
                    continue; // an empty cell never empties a field
                FieldChange c;
                c.field = Field(f);
                c.oldText = shownText(Field(f), p.values[size_t(f)]);
                c.newText = shownText(Field(f), value[size_t(f)]);
                c.newValue = value[size_t(f)];
                row.changes << c;
            }
            if (row.change(Field::Passnummer)) {
                // A changed number must not belong to somebody else already. This matters for rows
                // found by name, as a row found by its number has no change in that field.
                const int holder = byPass.value(foldKey(pass)).value(0, -1);
                if (holder >= 0 && holder != match)
                    problem(QStringLiteral("Die Passnummer %1 gehört im Register schon %2 %3.")
                                .arg(pass, stored[holder].values[size_t(Field::Vorname)].toString(),
                                     stored[holder].values[size_t(Field::Name)].toString()));
            }
            row.state = row.changes.isEmpty() ? RowState::Unchanged : RowState::Changed;
        } else {
            if (!name.isEmpty() && pass.isEmpty())
                problem(QStringLiteral("Die Passnummer fehlt; ohne sie nimmt das Register keinen neuen Spieler auf."));
            // A new player has no old values, so oldText stays empty and each usable cell becomes
            // a change that storeMerge inserts.
            for (int f = 1; f < kFieldCount; ++f) {
                if (!present[size_t(f)])
                    continue;
                FieldChange c;
                c.field = Field(f);
                c.newText = shownText(Field(f), value[size_t(f)]);
                c.newValue = value[size_t(f)];
                row.changes << c;
            }
            row.state = RowState::New;
        }
        // A name that only needed its proposal and already stands so in the register is no problem.
        if (!row.problems.isEmpty() && !(row.state == RowState::Unchanged && !blocking)) {
            // Problem replaces New or Changed as the state; whether the row inserts or updates is
            // then still told by playerId, which is 0 for a new player. A row that is takeable
            // starts with take off and needs the user's consent.
            row.state = RowState::Problem;
            row.takeable = !blocking;
            row.take = false;
        } else {
            row.problems.clear();
            // New and changed rows without problems are taken unless the user decides otherwise.
            row.take = row.state != RowState::Unchanged;
        }
        merge.rows << row;
    }

    for (int i = 0; i < stored.size(); ++i) {
        // A player also counts as found if the row that matched was blocked, so a faulty row does
        // not make its player look absent.
        if (matchedBy.contains(i))
            continue;
        const Stored &p = stored[i];
        merge.notInFile << RegisterPlayer{p.id, p.values[size_t(Field::Passnummer)].toString(),
                                          p.values[size_t(Field::Name)].toString(),
                                          p.values[size_t(Field::Vorname)].toString(),
                                          players::dateOf(p.values[size_t(Field::GebDat)])};
    }
    std::sort(merge.notInFile.begin(), merge.notInFile.end(), [](const RegisterPlayer &a, const RegisterPlayer &b) {
        // A result other than 0 decides by surname; the first name is compared for equal surnames
        // only.
        if (const int c = germanCompare(a.name, b.name))
            return c < 0;
        return germanCompare(a.firstName, b.firstName) < 0;
    });
    return merge;
}

// ---- storing

namespace {

// Returns the path of the copy. Every failure is returned before storeMerge opens its transaction,
// so the messages can say that nothing was read in.
Result<QString> makeSafetyCopy(const StoreOptions &options)
{
    using R = Result<QString>;
    const QString folder = QDir::cleanPath(options.backupFolder) + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        return R::failure(QStringLiteral("Der Sicherungsordner %1 kann nicht angelegt werden; es wurde nichts eingelesen.")
                              .arg(QDir::toNativeSeparators(folder)));
    // Gives names such as "2024-03-05-Velmora.mad", one per day, so a second import on the same
    // day meets the copy of the first.
    const QString day = options.today.toString(QStringLiteral("yyyy-MM-dd-"));
    const QString target = folder + day + QStringLiteral("Velmora.mad");
    // That day's copy from the start may hold players the register no longer has: it is kept aside.
    if (QFileInfo::exists(target) && !dbsafety::mayReplaceCopy(options.databaseFile, target, false)) {
        const QString kept = folder + day + QStringLiteral("Velmora-vorher.mad");
        // The copy kept aside is replaced only if mayReplaceCopy allows it; otherwise the older
        // one stays as it is.
        if (dbsafety::mayReplaceCopy(target, kept, false) && !replaceFile(target, kept))
            return R::failure(QStringLiteral("Die Kopie %1 des Tages kann nicht beiseitegelegt werden; es wurde nichts "
                                             "eingelesen.")
                                  .arg(QDir::toNativeSeparators(target)));
    }
    if (Status s = dbsafety::durableCopy(options.databaseFile, target); !s)
        return R::failure(QStringLiteral("Vor dem Einlesen kann keine Sicherheitskopie der Datenbank angelegt werden; "
                                         "es wurde nichts eingelesen.\n\n")
                          + s.error());
    return target;
}

// The decision of the user alone is not enough: a problem row that is not takeable stays out even
// if take is set, and an unchanged row has nothing to write.
bool takesRow(const MergeRow &r)
{
    if (!r.take)
        return false;
    if (r.state == RowState::New || r.state == RowState::Changed)
        return true;
    return r.state == RowState::Problem && r.takeable;
}

} // namespace

// Sorts the rows, makes the safety copy and then writes everything in one transaction. The commit
// comes last, and each failure returns before it, so the summary is handed out only for data that
// has been committed or when there was nothing to write.
Result<StoreSummary> storeMerge(QSqlDatabase db, const Merge &merge, const StoreOptions &options)
{
    using R = Result<StoreSummary>;
    StoreSummary summary;
    // These point into merge.rows, which is constant here and so does not move.
    QList<const MergeRow *> added, changed;
    for (const MergeRow &r : merge.rows) {
        if (r.state == RowState::Unchanged) {
            ++summary.unchanged;
        } else if (takesRow(r) && r.playerId == 0) {
            // A new player is taken whole; the take of single changes counts for known players
            // only.
            added << &r;
        } else if (takesRow(r)
                   && std::any_of(r.changes.begin(), r.changes.end(), [](const FieldChange &c) { return c.take; })) {
            changed << &r;
        } else {
            ++summary.leftOut;
        }
    }
    if (added.isEmpty() && changed.isEmpty()) {
        // With no player to write there is no safety copy and no transaction, but the mapping is
        // still remembered. The empty safetyCopy tells summaryText that the register was not
        // changed.
        if (Status s = rememberMapping(db, merge.headings, merge.mapping); !s)
            return R::failure(s);
        return summary;
    }

    auto copy = makeSafetyCopy(options);
    if (!copy)
        return R::failure(copy.error());
    summary.safetyCopy = *copy;

    sql::Transaction tx(db);
    if (!tx)
        return R::failure(tx.status());
    // Collects the numbers of inserted and updated players alike, for the recalculation further
    // down.
    QVariantList ids;
    {
        // A new player as the player page makes one: female, active, permitted indoors
        // and outdoors, no goalkeeper; then what the file gives.
        QSqlQuery insert(db);
        QStringList columns = {QStringLiteral("Geschlecht"), QStringLiteral("Aktiv"), QStringLiteral("SpBerHalle"),
                               QStringLiteral("SpBerFeld"), QStringLiteral("SpBerHalleFeld"), QStringLiteral("Korbhueter"),
                               QStringLiteral("PassOK"), QStringLiteral("NeuerPass"), QStringLiteral("AnzSpiele"),
                               QStringLiteral("Verein")};
        // Runs parallel to columns. Geschlecht and Aktiv must stay at places 0 and 1, because the
        // values from the file are put there by index.
        const QVariantList defaults = {1, 1, 1, 1, 1, 0, 0, 0, 0, options.clubNumber};
        QList<Field> fileFields;
        for (const Def &d : defs()) {
            if (d.field == Field::None || !merge.mapping.contains(d.field))
                continue;
            // These two are among the fixed columns already, and naming a column twice would break
            // the INSERT. With Passnummer, Name and Geschlecht mapped, two columns join the ten
            // fixed ones, which makes twelve placeholders.
            if (d.field != Field::Geschlecht && d.field != Field::Aktiv)
                columns << QString::fromLatin1(d.column);
            fileFields << d.field;
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        if (!added.isEmpty()
            && !insert.prepare(QStringLiteral("INSERT INTO Spieler (") + columns.join(QStringLiteral(", "))
                               + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
            return R::failure(sql::failure(insert));
        for (const MergeRow *r : std::as_const(added)) {
            QVariantList values = defaults;
            for (const FieldChange &c : r->changes) {
                if (c.field == Field::Geschlecht)
                    values[0] = c.newValue;
                else if (c.field == Field::Aktiv)
                    values[1] = c.newValue;
            }
            // Must append in the order in which the columns were added above, since binding goes
            // by position. Both follow fileFields, which is in the order of defs().
            for (Field f : std::as_const(fileFields)) {
                if (f == Field::Geschlecht || f == Field::Aktiv)
                    continue;
                const FieldChange *c = r->change(f);
                // An empty cell has no change and is bound as null, which keeps the number of
                // values equal to the number of placeholders.
                values << (c ? c->newValue : QVariant());
            }
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            if (!insert.exec())
                return R::failure(sql::failure(insert));
            ids << insert.lastInsertId();
        }
    }
    {
        // Rows that change the same fields share one prepared statement. The changes stand in
        // Field order, so the same set always gives the same key, for example "Ort = ?, EMail =
        // ?".
        QHash<QString, QSqlQuery> updates; // by the set of fields written
        for (const MergeRow *r : std::as_const(changed)) {
            QStringList sets;
            QVariantList values;
            for (const FieldChange &c : r->changes) {
                if (!c.take)
                    continue;
                sets << columnName(c.field) + QStringLiteral(" = ?");
                values << c.newValue;
            }
            const QString key = sets.join(QStringLiteral(", "));
            auto it = updates.find(key);
            if (it == updates.end()) {
                it = updates.insert(key, QSqlQuery(db));
                if (!it->prepare(QStringLiteral("UPDATE Spieler SET ") + key + QStringLiteral(" WHERE LfdNr = ?")))
                    return R::failure(sql::failure(*it));
            }
            for (int i = 0; i < values.size(); ++i)
                it->bindValue(i, values[i]);
            // LfdNr is the last placeholder, after all values; for two changed fields it has index
            // 2.
            it->bindValue(int(values.size()), r->playerId);
            if (!it->exec())
                return R::failure(sql::failure(*it));
            ids << r->playerId;
        }
    }
    // Age classes and pass states by the register's rules, for the season the player page shows.
    const auto buttons = players::seasonButtons(options.today);
    const players::SeasonButton &season = buttons[players::checkedSeasonButton(buttons, options.currentSeason)];
    // Works in parts because SQLite limits the number of bound values in a statement. 1200 players
    // are handled as 500, 500 and 200. It runs before the commit, so the new values and what
    // follows from them are stored together.
    for (int from = 0; from < ids.size(); from += 500) {
        const QVariantList part = ids.mid(from, 500);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        auto recalc = players::recalcStored(db, QStringLiteral("LfdNr IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                            part, season.indoor, season.referenceYear, options.today);
        if (!recalc)
            return R::failure(recalc.status());
    }
    // Within the transaction the mapping is remembered together with the players it was used for.
    if (Status s = rememberMapping(db, merge.headings, merge.mapping); !s)
        return R::failure(s);
    if (Status s = tx.commit(); !s)
        return R::failure(s);
    summary.added = int(added.size());
    summary.changed = int(changed.size());
    return summary;
}

QString summaryText(const StoreSummary &summary)
{
    const QLocale german(QLocale::German);
    // The German locale groups the digits, so 1234 appears as "1.234".
    QString text = QStringLiteral("Die Mitgliederliste wurde eingelesen.\n\n"
                                  "neu aufgenommen: %1\ngeändert: %2\nunverändert: %3\nnicht übernommen: %4")
                       .arg(german.toString(summary.added), german.toString(summary.changed),
                            german.toString(summary.unchanged), german.toString(summary.leftOut));
    // The copy is named if one was made. Without one, the last sentence is added when nothing was
    // added or changed.
    if (!summary.safetyCopy.isEmpty())
        text += QStringLiteral("\n\nDie Datenbank wurde vorher gesichert als\n%1").arg(QDir::toNativeSeparators(summary.safetyCopy));
    else if (summary.added == 0 && summary.changed == 0)
        text += QStringLiteral("\n\nIm Register wurde nichts geändert.");
    return text;
}

// Lists every row in the state Problem, including those the user decided to take, with the line
// number of the file so that it can be found there.
QByteArray problemsCsv(const Merge &merge)
{
    QStringList lines = {QStringLiteral("Zeile;Passnummer;Name;Vorname;Problem")};
    for (const MergeRow &r : merge.rows) {
        if (r.state != RowState::Problem)
            continue;
        const auto text = [&r](Field f) {
            // A field that is not mapped has no position in fields and gives an empty cell, so the
            // rows keep their five columns.
            const int at = int(r.fields.indexOf(f));
            return at < 0 ? QString() : r.texts.value(at);
        };
        // A cell quoted in a message may contain line breaks; they become blanks, so that the
        // messages of a row stay on one line.
        lines << QStringList{QString::number(r.line), csvField(text(Field::Passnummer)), csvField(text(Field::Name)),
                             csvField(text(Field::Vorname)), csvField(r.problems.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')))}
                     .join(QLatin1Char(';'));
    }
    return win1252::encodeLines(lines);
}

Status writeProblems(const QString &path, const Merge &merge)
{
    return writeFileWhole(path, problemsCsv(merge));
}

} // namespace vm::members
