/*
 * Carries players between the table Spieler and a tab-separated Windows-1252 text file with one
 * header line and one line of 25 fields per player. On import, readExchangeFile checks the shape
 * of the file, checkLines the values, and importLines writes the lines in one transaction,
 * matching players by pass number. On export, exportLines builds the same kind of lines from the
 * table and writeExchangeFile checks and saves them. Both ways depend on the order of kFields. The
 * remaining functions prepare the texts, questions and lists needed around an import, an export or
 * a mail.
 */
#include "lists/PlayerExchange.h"

#include "platform/FileWrite.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace vm::exchange {

namespace {

// The order is the file format: a field's position is its column in the file, in the SELECT and
// INSERT lists and in the bound values. kLengths runs parallel to it, and valueProblem addresses
// fields 0, 6 and 20 by number, so a moved or added entry means changing those too.
const FieldDef kFields[kFieldCount] = {
    {"Passnummer", FieldKind::Text},    {"Name", FieldKind::Text},         {"Vorname", FieldKind::Text},
    {"GebDat", FieldKind::Date},        {"SpielBerPflicht", FieldKind::Date}, {"SpBerEnde", FieldKind::Date},
    {"SpBerEndeJahr", FieldKind::Text}, {"Aktiv", FieldKind::Flag},        {"Strasse", FieldKind::Text},
    {"PLZ", FieldKind::Text},           {"Ort", FieldKind::Text},          {"Telefon1", FieldKind::Text},
    {"Telefon2", FieldKind::Text},      {"TelMobil", FieldKind::Text},     {"Telefax", FieldKind::Text},
    {"EMail", FieldKind::Text},         {"PassOK", FieldKind::Flag},       {"Geschlecht", FieldKind::Flag},
    {"Bemerkung", FieldKind::Text},     {"Altersklasse", FieldKind::Text}, {"NeuerPass", FieldKind::Text},
    {"SpBerHalle", FieldKind::Flag},    {"SpBerFeld", FieldKind::Flag},    {"Korbhueter", FieldKind::Flag},
    {"SpBerHalleFeld", FieldKind::Flag},
};

const char kDateForm[] = "dd.MM.yyyy";

// Joins the column names in table order, so result column i of a SELECT and placeholder i of an
// INSERT belong to kFields[i].
QString fieldList()
{
    QStringList names;
    for (const FieldDef &f : kFields)
        names << QString::fromLatin1(f.name);
    return names.join(QStringLiteral(", "));
}

QDate storedDate(const QVariant &v)
{
    const QString s = v.toString();
    // Only the first ten characters count, so a stored "2001-05-17T00:00:00" gives 17 May 2001.
    // NULL or an empty text gives an invalid date, which callers have to test for.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

// Turns a database value into the text the file holds, in a form that valueProblem accepts for
// dates and flags: a date as dd.MM.yyyy or empty, a flag as "1" or "0". NULL in a flag column
// becomes "0", any other number than zero "1".
QString fileText(const FieldDef &f, const QVariant &v)
{
    switch (f.kind) {
    case FieldKind::Date: {
        const QDate d = storedDate(v);
        return d.isValid() ? d.toString(QLatin1String(kDateForm)) : QString();
    }
    case FieldKind::Flag:
        return v.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Text:
        break;
    }
    // Tabs and line breaks would split the line; they become blanks.
    QString s = v.isNull() ? QString() : v.toString();
    for (QChar &c : s) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return s;
}

QStringList splitFields(const QString &line)
{
    // Empty parts are kept, so "a\t\tb" gives three fields and a tab at the end adds an empty one.
    // The result has at least one part, even for an empty line.
    QStringList parts = line.split(QLatin1Char('\t'));
    return parts;
}

// Longest text of each field as table Spieler holds it; 0: no limit here.
const int kLengths[kFieldCount] = {12, 30, 20, 0, 0, 0, 4, 0, 30, 7, 30, 20, 20, 20, 20, 40, 0, 0, 50, 20, 1, 0, 0, 0, 0};

QString shortened(QStringView s)
{
    // Keeps messages readable when a damaged file has a huge field: 41 characters become the first
    // 40 and an ellipsis.
    return s.size() > 40 ? s.left(40).toString() + QStringLiteral("…") : s.toString();
}

QString refusedText(const QString &name, int line, const QString &what)
{
    const QString shown = name.isEmpty() ? QStringLiteral("(ohne Namen)") : QDir::toNativeSeparators(name);
    const QString where = line > 0 ? QStringLiteral("Zeile %1: ").arg(line) : QString();
    // The three texts go into a single arg call, so a "%1" inside a path or a field value is not
    // taken for a placeholder.
    return QStringLiteral("Die Datei\n\n%1\n\nist keine gültige Spielerdatei.\n\n%2%3\n\n"
                          "Es wurden keine Spielerdaten dieser Datei importiert.")
        .arg(shown, where, what);
}

bool allDigits(QStringView s)
{
    // ASCII digits only; QChar::isDigit would let other scripts through. An empty text passes,
    // which is why the callers test for emptiness first.
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// What is wrong with the values of one player line, or an empty text.
QString valueProblem(const PlayerLine &p)
{
    // The count comes first, because the checks below address fields by number. Only the first
    // problem found is reported.
    if (p.values.size() != kFieldCount)
        return QStringLiteral("Die Zeile hat %1 Felder, erwartet werden %2.").arg(p.values.size()).arg(kFieldCount);
    // Views into the line: checking a long file makes no copy of its texts.
    const QStringView pass = p.values.view(0);
    // An empty pass number is the shared key of players without one.
    if (pass != pass.trimmed())
        return QStringLiteral("Die Passnummer \"%1\" beginnt oder endet mit Leerzeichen.").arg(shortened(pass));
    for (int i = 0; i < kFieldCount; ++i) {
        const QStringView text = p.values.view(i);
        const char *field = kFields[i].name;
        // The limit counts characters, and a field of exactly the limit passes. Flags and dates
        // have limit 0 here because the switch below checks their form.
        if (kLengths[i] > 0 && text.size() > kLengths[i])
            return QStringLiteral("%1 ist %2 Zeichen lang, erlaubt sind höchstens %3 (\"%4\").")
                .arg(QString::fromLatin1(field))
                .arg(text.size())
                .arg(kLengths[i])
                .arg(shortened(text));
        switch (kFields[i].kind) {
        case FieldKind::Flag:
            if (text != QLatin1String("1") && text != QLatin1String("0"))
                return QStringLiteral("%1 muss \"1\" oder \"0\" sein, die Datei hat \"%2\".")
                    .arg(QString::fromLatin1(field), shortened(text));
            break;
        case FieldKind::Date:
            // An empty date is allowed; importLines stores it as NULL.
            if (!text.isEmpty() && ReadDateText(text.toString()).kind == DateText::Invalid)
                return QStringLiteral("\"%1\" ist kein gültiges Datum (%2).").arg(shortened(text), QString::fromLatin1(field));
            break;
        case FieldKind::Text:
            break;
        }
    }
    const QStringView year = p.values.view(6);
    if (!year.isEmpty() && !allDigits(year))
        return QStringLiteral("SpBerEndeJahr muss eine Jahreszahl sein, die Datei hat \"%1\".").arg(shortened(year));
    const QStringView newPass = p.values.view(20);
    // The length check above has already limited this field to one character, so toInt cannot
    // overflow and the digits 3 to 9 are what remains to be refused.
    if (!newPass.isEmpty() && (!allDigits(newPass) || newPass.toInt() > 2))
        return QStringLiteral("NeuerPass muss 0, 1 oder 2 sein, die Datei hat \"%1\".").arg(shortened(newPass));
    return QString();
}

// The key the index IdxPassnummer compares: COLLATE NOCASE folds ASCII only,
// and a missing pass number is the empty one.
QString passKey(const QString &pass)
{
    QString k = pass;
    for (QChar &c : k) {
        // "Ab12" and "AB12" give the same key "ab12", while "Ä" and "ä" stay different, as they do
        // under NOCASE. A wider folding such as toLower would merge players that the index keeps
        // apart.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return k;
}

} // namespace

const FieldDef *fields() { return kFields; }

// Stores all fields as one tab-joined text plus the end position of each field, so a line needs
// two allocations and not one per field. "12" and "Ab" become "12\tAb" with the ends 2 and 5.
LineValues::LineValues(const QStringList &texts)
{
    m_ends.reserve(texts.size());
    for (const QString &t : texts) {
        // Tests the ends and not the text: after an empty first field the text is still empty, but
        // the tab is needed.
        if (!m_ends.isEmpty())
            m_text += QLatin1Char('\t');
        m_text += t;
        m_ends << quint32(m_text.size());
    }
}

// Takes over a text that is already joined. The ends must be ascending positions of the separating
// tabs, with the text's length as the last one; view trusts them unchecked.
LineValues::LineValues(QString text, QList<quint32> ends)
    : m_text(std::move(text))
    , m_ends(std::move(ends))
{
}

QStringView LineValues::view(qsizetype i) const
{
    if (i < 0 || i >= m_ends.size())
        return {};
    // A field starts one past the previous end, which skips the tab. With the ends 2 and 5, field
    // 1 starts at 3 and is 2 characters long. The view points into this object's text, so it must
    // not outlive the object or a call of set.
    const qsizetype from = i == 0 ? 0 : m_ends[i - 1] + 1;
    return QStringView(m_text).sliced(from, m_ends[i] - from);
}

QString LineValues::value(qsizetype i) const
{
    const QStringView v = view(i);
    // An empty field comes back as a null QString, as does an index out of range.
    return v.isEmpty() ? QString() : v.toString();
}

void LineValues::set(qsizetype i, const QString &text)
{
    Q_ASSERT(i >= 0 && i < m_ends.size());
    if (i < 0 || i >= m_ends.size())
        return;
    const qsizetype from = i == 0 ? 0 : m_ends[i - 1] + 1;
    // Negative when the new text is shorter. Replacing "12" by "7" in "12\tAb" gives -1 and moves
    // the ends from 2 and 5 to 1 and 4.
    const qsizetype grows = text.size() - (m_ends[i] - from);
    m_text.replace(from, m_ends[i] - from, text);
    // The field's own end and the ends after it shift by the same amount; the ones before it stay.
    for (qsizetype k = i; k < m_ends.size(); ++k)
        m_ends[k] = quint32(m_ends[k] + grows);
}

QStringList LineValues::toList() const
{
    QStringList out;
    out.reserve(m_ends.size());
    for (qsizetype i = 0; i < m_ends.size(); ++i)
        out << value(i);
    return out;
}

// Checks the form of the file only: characters, line ends, header and field count. Whether the
// values can be imported is left to checkLines, which openExchangeFile calls afterwards.
Result<ExchangeFile> readExchangeFile(QIODevice &in, const QString &name)
{
    if (!in.isReadable())
        return Result<ExchangeFile>::failure(QStringLiteral("Die Spielerdatei kann nicht gelesen werden."));
    const QByteArray bytes = in.readAll();
    auto refuse = [&name](int line, const QString &what) {
        return Result<ExchangeFile>::failure(refusedText(name, line, what));
    };
    if (bytes.isEmpty())
        return refuse(0, QStringLiteral("Die Datei ist leer."));
    if (const auto p = win1252::textProblem(bytes))
        return refuse(p->line, p->what);

    // Line by line straight from the bytes: no decoded copy of the whole file.
    QList<QByteArrayView> raw;
    // The views in raw point into bytes, which therefore has to stay unchanged until the last line
    // is decoded.
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        raw << QByteArrayView(bytes.constData() + from, end - from);
        if (end >= bytes.size()) {
            // The writer ends every line; a last line without its end was cut off.
            return refuse(int(raw.size()), QStringLiteral("Die Datei endet mitten in der Zeile; sie ist unvollständig."));
        }
        // CR, LF and CR LF each count as one line end. Without the step of 2, a CR LF file would
        // show an empty line after every player.
        from = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    // Empty lines at the end are tolerated; one between the players is refused further down.
    while (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    if (raw.isEmpty())
        return refuse(1, QStringLiteral("Die Datei enthält nur leere Zeilen."));

    ExchangeFile file;
    // fromRawData wraps the bytes without copying them, and decode produces the text from there.
    const QStringList h = splitFields(win1252::decode(QByteArray::fromRawData(raw.first().data(), raw.first().size())));
    // Checked before the field count, so a file of another kind is told by its first field and not
    // by a confusing number of fields.
    if (h.first() != QLatin1String(kContent))
        return refuse(1, QStringLiteral("Die Kopfzeile beginnt mit \"%1\", erwartet wird \"%2\".")
                             .arg(shortened(h.first()), QLatin1String(kContent)));
    if (h.size() != 5)
        return refuse(1, QStringLiteral("Die Kopfzeile hat %1 Felder, erwartet werden 5.").arg(h.size()));
    if (ReadDateText(h[4]).kind == DateText::Invalid)
        return refuse(1, QStringLiteral("\"%1\" ist kein gültiges Erstellungsdatum.").arg(shortened(h[4])));
    file.header = Header{h[0], h[1], h[2], h[3], h[4]};

    file.players.reserve(raw.size() - 1);
    for (int i = 1; i < raw.size(); ++i) {
        if (raw[i].isEmpty())
            return refuse(i + 1, QStringLiteral("Die Zeile ist leer."));
        PlayerLine p;
        // Index 0 is the header, so index i is line i + 1 as an editor shows it.
        p.line = i + 1;
        QString text = win1252::decode(QByteArray::fromRawData(raw[i].data(), raw[i].size()));
        QList<quint32> tabs;
        tabs.reserve(kFieldCount);
        for (qsizetype at = text.indexOf(QLatin1Char('\t')); at >= 0; at = text.indexOf(QLatin1Char('\t'), at + 1))
            tabs << quint32(at);
        // 25 fields, each followed by a tab, nothing after the last one.
        const bool endsWithTab = text.endsWith(QLatin1Char('\t'));
        // The trailing tab shows that the last field is complete. A line with 24 tabs and text
        // behind the last one has 25 fields but is refused, since its end may be missing.
        if (tabs.size() != kFieldCount || !endsWithTab)
            return refuse(p.line, QStringLiteral("Die Zeile hat %1 Felder, erwartet werden %2, jedes mit einem "
                                                 "Tabulator danach.")
                                      .arg(endsWithTab ? tabs.size() : tabs.size() + 1)
                                      .arg(kFieldCount));
        // Without the final tab, the position of the 25th tab equals the text's length, so the tab
        // positions serve directly as the field ends that LineValues expects.
        text.chop(1);
        text.squeeze();   // decoding leaves room to grow; thousands of lines would keep it
        p.values = LineValues(std::move(text), std::move(tabs));
        file.players << std::move(p);
    }
    return file;
}

Result<ExchangeFile> readExchangeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<ExchangeFile>::failure(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return readExchangeFile(f, path);
}

// Reads the file and checks its values as well, so an invalid date or an overlong name is reported
// here, with the file's name, before an import begins.
Result<ExchangeFile> openExchangeFile(const QString &path)
{
    Result<ExchangeFile> file = readExchangeFile(path);
    if (!file)
        return file;
    if (Status s = checkLines(file->players, path); !s)
        return Result<ExchangeFile>::failure(s);
    return file;
}

// Stops at the first faulty line. With a name the message shows the file; without one, as
// importLines calls it, just the line number.
Status checkLines(const QList<PlayerLine> &lines, const QString &name)
{
    for (const PlayerLine &p : lines) {
        const QString what = valueProblem(p);
        if (what.isEmpty())
            continue;
        if (!name.isEmpty())
            return Status::failure(refusedText(name, p.line, what));
        return Status::failure(QStringLiteral("Zeile %1 der Spielerdatei: %2\n\n"
                                              "Es wurden keine Spielerdaten dieser Datei importiert.")
                                   .arg(p.line)
                                   .arg(what));
    }
    return Status::success();
}

namespace {

// Every text of the file with the field the messages name.
win1252::FileTexts fileTexts(const ExchangeFile &file)
{
    win1252::FileTexts texts;
    const Header &h = file.header;
    texts.put(QStringLiteral("Vereinsnummer"), h.clubNumber);
    texts.put(QStringLiteral("Verein"), h.clubName);
    texts.put(QStringLiteral("Altersklasse"), h.ageClass);
    for (const PlayerLine &p : file.players) {
        const QString pass = p.values.value(0);
        for (int i = 0; i < kFieldCount && i < p.values.size(); ++i)
            texts.put(pass.isEmpty() ? QString::fromLatin1(kFields[i].name)
                                     : QStringLiteral("%1 (Passnummer %2)").arg(QString::fromLatin1(kFields[i].name), pass),
                      p.values[i]);
    }
    return texts;
}

QString inFile(const QString &s)
{
    // Uses the proposed replacement where there is one and otherwise the text as it is.
    return win1252::proposal(s).value_or(s);
}

} // namespace

Result<QString> exchangeTextNote(const ExchangeFile &file)
{
    // Fails when a text has no form the file can hold; otherwise the result carries the note on
    // the texts. exchangeBytes makes its replacements without reporting them, so this has to be
    // asked first.
    const win1252::FileTexts texts = fileTexts(file);
    if (Status s = texts.status(); !s)
        return Result<QString>::failure(s.error() + QStringLiteral("\n\nDie Exportdatei wurde NICHT gespeichert !"));
    return texts.note();
}

QByteArray exchangeBytes(const ExchangeFile &file)
{
    QStringList lines;
    const Header &h = file.header;
    lines << QStringList{h.content, inFile(h.clubNumber), inFile(h.clubName), inFile(h.ageClass), h.created}.join(
        QLatin1Char('\t'));
    for (const PlayerLine &p : file.players) {
        QString line;
        for (int i = 0; i < kFieldCount; ++i) {
            // A line with fewer values is filled up with empty fields, so that the reader finds
            // its 25 tabs.
            QString v = i < p.values.size() ? p.values[i] : QString();
            v.replace(QLatin1Char('\t'), QLatin1Char(' '));
            v.replace(QLatin1Char('\r'), QLatin1Char(' '));
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The tab follows every field, the last one included; readExchangeFile refuses lines
            // without it.
            line += inFile(v) + QLatin1Char('\t');
        }
        lines << line;
    }
    return win1252::encodeLines(lines);
}

Status writeExchangeFile(const QString &path, const ExchangeFile &file)
{
    // Refused before the file is touched: no '?' for a letter without a proposal.
    if (const auto note = exchangeTextNote(file); !note)
        return note.status();
    return writeFileWhole(path, exchangeBytes(file));
}

QString nextExportName(const QString &folder)
{
    const QDir dir(folder);
    // Takes the first free number, so with Spieler-1 and Spieler-3 present the result is
    // Spieler-2.KSPI. The name is not reserved; no file is created here.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Spieler-%1.KSPI").arg(n);
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
}

Result<QList<PlayerLine>> exportLines(QSqlDatabase db, const QStringList &passNumbers)
{
    QList<PlayerLine> out;
    QSqlQuery q(db);
    // LIMIT 1 with the order by LfdNr picks the same player of a key that importLines would
    // update. IFNULL on both sides makes NULL and an empty pass number equal; a plain comparison
    // with NULL would match nothing.
    const QString statement = QStringLiteral("SELECT %1 FROM Spieler WHERE IFNULL(Passnummer, '') = IFNULL(?, '') COLLATE NOCASE "
                                             "ORDER BY LfdNr LIMIT 1")
                                  .arg(fieldList());
    for (const QString &pass : passNumbers) {
        if (Status s = sql::exec(q, statement, {pass}); !s)
            return Result<QList<PlayerLine>>::failure(s);
        // A pass number that is not in the table is left out without an error, so the result can
        // be shorter than the request.
        if (!q.next())
            continue;
        PlayerLine p;
        p.line = out.size() + 2;
        QStringList values;
        for (int i = 0; i < kFieldCount; ++i)
            values << fileText(kFields[i], q.value(i));
        p.values = values;
        out << p;
    }
    return out;
}

Result<ImportCount> importLines(QSqlDatabase db, const QList<PlayerLine> &lines, const ImportProgress &progress)
{
    // Repeated here so that lines from any source are checked before the transaction starts.
    if (Status s = checkLines(lines); !s)
        return Result<ImportCount>::failure(s);
    sql::Transaction t(db);
    if (!t)
        return Result<ImportCount>::failure(t.status());
    ImportCount count;
    QStringList assignments;
    QStringList placeholders;
    for (const FieldDef &f : kFields) {
        assignments << QStringLiteral("%1 = ?").arg(QString::fromLatin1(f.name));
        placeholders << QStringLiteral("?");
    }
    // Both statements are prepared once and reused for all lines. Placeholders 0 to 24 are the
    // fields in both; the update has LfdNr as number 25.
    QSqlQuery update(db);
    QSqlQuery insert(db);
    if (!update.prepare(QStringLiteral("UPDATE Spieler SET %1 WHERE LfdNr = ?").arg(assignments.join(QStringLiteral(", ")))))
        return Result<ImportCount>::failure(sql::failure(update));
    if (!insert.prepare(QStringLiteral("INSERT INTO Spieler (%1) VALUES (%2)")
                            .arg(fieldList(), placeholders.join(QStringLiteral(", ")))))
        return Result<ImportCount>::failure(sql::failure(insert));

    // The pass numbers are read once; a search per line made long files quadratic.
    // The first (smallest LfdNr) player of a key is the one updated.
    QHash<QString, qint64> byPass;
    {
        QSqlQuery all(db);
        all.setForwardOnly(true);
        if (Status s = sql::exec(all, QStringLiteral("SELECT LfdNr, IFNULL(Passnummer, '') FROM Spieler ORDER BY LfdNr")); !s)
            return Result<ImportCount>::failure(s);
        while (all.next()) {
            const QString key = passKey(all.value(1).toString());
            // Rows arrive by ascending LfdNr, so the first entry of a key has to stay; a plain
            // insert would keep the last one.
            if (!byPass.contains(key))
                byPass.insert(key, all.value(0).toLongLong());
        }
    }

    const int total = int(lines.size());
    for (int n = 0; n < total; ++n) {
        const PlayerLine &p = lines[n];
        const QString key = passKey(p.values[0]);
        const auto found = byPass.constFind(key);
        QSqlQuery &q = found == byPass.cend() ? insert : update;
        for (int i = 0; i < kFieldCount; ++i) {
            const QString &text = p.values[i];
            // Stays unset for an empty text or date and is then bound as NULL, so an empty field
            // in the file clears the player's old value.
            QVariant v;
            switch (kFields[i].kind) {
            case FieldKind::Flag:
                v = text == QLatin1String("1") ? 1 : 0;
                break;
            case FieldKind::Date: {
                const DateText d = ReadDateText(text);
                // The table holds ISO dates, so "17.05.2001" is stored as "2001-05-17", the form
                // that storedDate reads back.
                if (d.kind == DateText::Valid)
                    v = d.date.toString(Qt::ISODate);
                break;
            }
            case FieldKind::Text:
                if (!text.isEmpty())
                    v = text;
                break;
            }
            // Each position is bound again for every line; a skipped one would keep the value of
            // the player before.
            q.bindValue(i, v);
        }
        if (found != byPass.cend())
            q.bindValue(kFieldCount, *found);
        if (!q.exec())
            return Result<ImportCount>::failure(sql::failure(q));
        if (found == byPass.cend()) {
            // Makes a player just added known to later lines: if the file holds a new pass number
            // twice, the first line inserts and the second updates that row. The insert may move
            // the hash's contents, so found must not be used after it.
            byPass.insert(key, q.lastInsertId().toLongLong());
            ++count.added;
        } else {
            ++count.updated;
        }
        // Reports after every 1000 lines and after the last: 2500 lines give calls at 1000, 2000
        // and 2500. The last call comes before the commit, which can still fail.
        if (progress && (n % 1000 == 999 || n + 1 == total))
            progress(n + 1, total);
    }
    // The failure returns above leave before this commit, so an import that stops halfway does not
    // commit part of the file.
    if (Status s = t.commit(); !s)
        return Result<ImportCount>::failure(s);
    return count;
}

std::optional<Question> clubNumberQuestion(const Header &header, const QString &ownClubNumber)
{
    // Compares the texts exactly, so "0123" and "123" are different clubs and lead to the
    // question.
    if (header.clubNumber == ownClubNumber)
        return std::nullopt;
    Question q;
    q.caption = QString::fromLatin1(kImportCaption);
    q.text = QStringLiteral("Die in der Spielerdatei gespeicherte Vereinsnummer entspricht nicht der in den "
                            "Vereinsdaten gespeicherten Nummer (%1) !\n\nMöchten Sie die Spielerdaten trotzdem "
                            "importieren ?\n")
                 .arg(ownClubNumber);
    q.buttons = Yes | No;
    // No is the default because the import would overwrite players that share a pass number.
    q.defaultButton = No;
    q.icon = Icon::Warning;
    return q;
}

Result<QList<ExportRow>> exportRows(QSqlDatabase db)
{
    QSqlQuery q(db);
    // GERMAN is not a collation built into SQLite; it must be registered on this connection or the
    // query fails.
    if (Status s = sql::exec(q, QStringLiteral("SELECT Name, Vorname, Passnummer, GebDat FROM Spieler "
                                               "ORDER BY Name COLLATE GERMAN, Vorname COLLATE GERMAN"));
        !s)
        return Result<QList<ExportRow>>::failure(s);
    QList<ExportRow> rows;
    while (q.next()) {
        ExportRow r;
        r.name = q.value(0).toString();
        r.firstName = q.value(1).toString();
        r.passNumber = q.value(2).toString();
        r.birth = storedDate(q.value(3));
        rows << r;
    }
    return rows;
}

void recalcAgeClasses(QList<ExportRow> &rows, bool indoor, int referenceYear)
{
    // Changes the rows in place and keeps their order. exportRows leaves the age class unset, so
    // this has to run before it is shown, and again when the season type or the reference year
    // changes.
    for (ExportRow &r : rows)
        r.ageClass = r.birth.isValid() ? AgeClass(indoor, r.birth, referenceYear) : QString();
}

Result<QList<Recipient>> mailRecipients(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Addresses that are NULL, empty or made of blanks are left out. The name is put together with
    // the surname first, matching the sort order.
    if (Status s = sql::exec(q, QStringLiteral("SELECT AdrEMail, AdrName, AdrVorname FROM Adressen "
                                               "WHERE TRIM(IFNULL(AdrEMail, '')) <> '' "
                                               "ORDER BY AdrName COLLATE GERMAN, AdrVorname COLLATE GERMAN"));
        !s)
        return Result<QList<Recipient>>::failure(s);
    QList<Recipient> out;
    while (q.next())
        out << Recipient{q.value(0).toString(), q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()};
    return out;
}

Result<QStringList> ageClassNames(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Sorted by LfdNr and not by name, so the classes keep the order of the table.
    if (Status s = sql::exec(q, QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr")); !s)
        return Result<QStringList>::failure(s);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QList<ListedFile> listFolder(const QString &folder)
{
    QList<ListedFile> out;
    const QDir dir(folder);
    const QFileInfoList infos = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &fi : infos) {
        // The suffix is compared in upper case, so "spieler-1.kspi" is listed too.
        if (fi.suffix().toUpper() != QLatin1String("KSPI"))
            continue;
        ListedFile lf;
        lf.path = fi.absoluteFilePath();
        QFile f(lf.path);
        // A file that cannot be opened is still listed, with an empty header.
        if (f.open(QIODevice::ReadOnly)) {
            // Only the header is needed for the list.
            const QStringList h = splitFields(win1252::splitLines(win1252::decode(f.readLine(4096))).value(0));
            QString *targets[] = {&lf.header.content, &lf.header.clubNumber, &lf.header.clubName,
                                &lf.header.ageClass, &lf.header.created};
            // value(i) gives an empty text for a missing field, so a foreign or damaged file is
            // listed with what its first line holds. The full check comes with openExchangeFile.
            for (int i = 0; i < 5; ++i)
                *targets[i] = h.value(i);
        }
        out << lf;
    }
    return out;
}

QString savedText(const QString &folder, const QString &fileName, int players, int outsideChoice)
{
    QString text = QStringLiteral("Die Datei wurde im Ordner\n\n") + QDir::toNativeSeparators(folder) +
                   QStringLiteral("\n\nunter dem Namen\n\n") + fileName + QStringLiteral("\n\ngespeichert !");
    // For 3 players with 1 outside the choice the sentence ends "Sie enthält 3 Spieler/-innen,
    // davon 1 außerhalb der gewählten Altersklasse." The full stop is added last because the
    // second part is optional.
    text += players == 1 ? QStringLiteral("\n\nSie enthält 1 Spieler/-in")
                         : QStringLiteral("\n\nSie enthält %1 Spieler/-innen").arg(players);
    if (outsideChoice > 0)
        text += QStringLiteral(", davon %1 außerhalb der gewählten Altersklasse").arg(outsideChoice);
    return text + QLatin1Char('.');
}

// The header names the chosen class only if all exported players belong to it; one player of
// another class makes it kAllPlayers. With an empty list the choice stands.
QString headerAgeClass(const QString &choice, const QStringList &classesOfExported)
{
    for (const QString &c : classesOfExported)
        if (c != choice)
            return QString::fromLatin1(kAllPlayers);
    return choice;
}

QString noneMarkedText() { return QStringLiteral("Es sind keine Spieler/-innen markiert !"); }

Question saveBeforeMailQuestion()
{
    Question q;
    q.caption = QString::fromLatin1(kMailCaption);
    q.text = QStringLiteral("Der Exportdatei wurde noch nicht gespeichert !\n\nJetzt speichern ?\n");
    q.buttons = Yes | No;
    // Yes is the default here, unlike in clubNumberQuestion: saving first is the step the mail
    // needs.
    q.defaultButton = Yes;
    q.icon = Icon::Warning;
    return q;
}

} // namespace vm::exchange
