/*
 * Moves player records between table Spieler and tab-separated exchange files, and supplies the
 * lists and questions around that. On export, exportLines turns records into text lines and
 * exchangeBytes encodes them with the header. On import, readExchangeFile yields the same
 * PlayerLine form, and importLines converts the texts back and updates or adds players. kFields
 * ties both directions together: its order is that of the file columns, the SQL field list and the
 * bound values.
 */
#include "lists/PlayerExchange.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>

namespace vm::exchange {

namespace {

// The position in this table is the column in the file, so reordering it breaks files already
// written. Passnummer must stay first, because importLines takes value 0 as the key. The kind
// decides how a value is converted in fileText and importLines.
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

// Capital MM is the month in Qt date formats; lower-case mm would mean minutes.
const char kDateForm[] = "dd.MM.yyyy";

QString fieldList()
{
    QStringList names;
    for (const FieldDef &f : kFields)
        names << QString::fromLatin1(f.name);
    return names.join(QStringLiteral(", "));
}

// Keeps the first ten characters, so "2010-05-03T00:00:00" reads as 2010-05-03. Null or text in
// another form gives an invalid date, which callers test for.
QDate storedDate(const QVariant &v)
{
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

// Converts a database value to file text by its kind. A missing or unreadable date becomes an
// empty field, and a flag becomes "1" for any number except 0.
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

// Empty parts are kept, since a field's position is its meaning. A line with a tab after each of
// its 25 fields gives 26 parts, the last one empty.
QStringList splitFields(const QString &line)
{
    QStringList parts = line.split(QLatin1Char('\t'));
    return parts;
}

} // namespace

const FieldDef *fields() { return kFields; }

// The first line fills the header and the others become players. An empty file is no error: it
// gives no players and a header with its default content.
Result<ExchangeFile> readExchangeFile(QIODevice &in)
{
    if (!in.isReadable())
        return Result<ExchangeFile>::failure(QStringLiteral("Die Spielerdatei kann nicht gelesen werden."));
    const QByteArray bytes = in.readAll();
    const QStringList lines = win1252::splitLines(win1252::decode(bytes));
    ExchangeFile file;
    if (!lines.isEmpty()) {
        const QStringList h = splitFields(lines.first());
        QString *targets[] = {&file.header.content, &file.header.clubNumber, &file.header.clubName,
                            &file.header.ageClass, &file.header.created};
        // A field missing from a short header becomes empty, which also replaces the default text
        // of content.
        for (int i = 0; i < 5; ++i)
            *targets[i] = i < h.size() ? h[i] : QString();
    }
    for (int i = 1; i < lines.size(); ++i) {
        PlayerLine p;
        p.line = i + 1;
        // Cuts off the empty part behind the last tab and any extra fields; the loop below pads
        // short lines, so each stored line has exactly kFieldCount values.
        p.values = splitFields(lines[i]).mid(0, kFieldCount);
        while (p.values.size() < kFieldCount)
            p.values << QString();
        // A line without any value (blanks only, or text past the last field) is no player.
        if (std::all_of(p.values.cbegin(), p.values.cend(), [](const QString &v) { return v.trimmed().isEmpty(); }))
            continue;
        file.players << p;
    }
    return file;
}

Result<ExchangeFile> readExchangeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<ExchangeFile>::failure(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return readExchangeFile(f);
}

// Player lines end with a tab after the last field, while the header is joined without one.
// readExchangeFile takes both forms back.
QByteArray exchangeBytes(const ExchangeFile &file)
{
    QStringList lines;
    const Header &h = file.header;
    lines << QStringList{h.content, h.clubNumber, h.clubName, h.ageClass, h.created}.join(QLatin1Char('\t'));
    for (const PlayerLine &p : file.players) {
        QString line;
        for (int i = 0; i < kFieldCount; ++i) {
            // Lines may come from elsewhere than exportLines, so missing values are written as
            // empty fields and separators are replaced here as well.
            QString v = i < p.values.size() ? p.values[i] : QString();
            v.replace(QLatin1Char('\t'), QLatin1Char(' '));
            v.replace(QLatin1Char('\r'), QLatin1Char(' '));
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
            line += v + QLatin1Char('\t');
        }
        lines << line;
    }
    return win1252::encodeLines(lines);
}

Status writeExchangeFile(const QString &path, const ExchangeFile &file)
{
    QSaveFile out(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\n%2").arg(shown, out.errorString()));
    const QByteArray bytes = exchangeBytes(file);
    // After a short write commit isn't called, so QSaveFile discards its temporary file and the
    // target stays as it was.
    if (out.write(bytes) != bytes.size() || !out.commit())
        return Status::failure(QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\n%2").arg(shown, out.errorString()));
    return Status::success();
}

// Gaps are filled: with Spieler-1 and Spieler-3 present the result is "Spieler-2.KSPI". Nothing is
// created or reserved, so a second call before saving gives the same name.
QString nextExportName(const QString &folder)
{
    const QDir dir(folder);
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
    // Null and empty pass numbers compare as equal, and case is ignored. If several players match,
    // the lowest LfdNr wins, the same record importLines would update.
    const QString statement = QStringLiteral("SELECT %1 FROM Spieler WHERE IFNULL(Passnummer, '') = IFNULL(?, '') COLLATE NOCASE "
                                             "ORDER BY LfdNr LIMIT 1")
                                  .arg(fieldList());
    for (const QString &pass : passNumbers) {
        if (Status s = sql::exec(q, statement, {pass}); !s)
            return Result<QList<PlayerLine>>::failure(s);
        if (!q.next())
            continue;
        PlayerLine p;
        p.line = out.size() + 2;
        for (int i = 0; i < kFieldCount; ++i)
            p.values << fileText(kFields[i], q.value(i));
        out << p;
    }
    return out;
}

// Each line is converted in full, then looked up by pass number and written. Any failure returns
// before the commit. Lookups run inside the transaction and see earlier lines: if a new pass
// number stands in two lines, the first adds the player and the second updates it, giving one
// added and one updated.
Result<ImportCount> importLines(QSqlDatabase db, const QList<PlayerLine> &lines)
{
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
    // Takes 26 values: the 25 fields in table order, then LfdNr for the WHERE clause.
    const QString update = QStringLiteral("UPDATE Spieler SET %1 WHERE LfdNr = ?").arg(assignments.join(QStringLiteral(", ")));
    const QString insert =
        QStringLiteral("INSERT INTO Spieler (%1) VALUES (%2)").arg(fieldList(), placeholders.join(QStringLiteral(", ")));
    // MIN without grouping returns one row even when nothing matches; its value is then NULL,
    // which is the sign to insert.
    const QString find =
        QStringLiteral("SELECT MIN(LfdNr) FROM Spieler WHERE IFNULL(Passnummer, '') = IFNULL(?, '') COLLATE NOCASE");

    for (const PlayerLine &p : lines) {
        QVariantList values;
        for (int i = 0; i < kFieldCount; ++i) {
            const QString text = i < p.values.size() ? p.values[i] : QString();
            switch (kFields[i].kind) {
            case FieldKind::Flag:
                // Just the exact text "1" sets a flag; an empty field or any other text stores 0.
                values << (text == QLatin1String("1") ? 1 : 0);
                break;
            case FieldKind::Date: {
                const DateText d = ReadDateText(text);
                if (d.kind == DateText::Invalid)
                    return Result<ImportCount>::failure(
                        QStringLiteral("Zeile %1 der Spielerdatei: \"%2\" ist kein gültiges Datum (%3).\n\n"
                                       "Es wurden keine Spielerdaten dieser Datei importiert.")
                            .arg(p.line)
                            .arg(text, QString::fromLatin1(kFields[i].name)));
                // Stored in ISO form, which storedDate reads back: 03.05.2010 becomes
                // "2010-05-03". A text that is neither valid nor invalid as a date is stored as
                // NULL.
                values << (d.kind == DateText::Valid ? QVariant(d.date.toString(Qt::ISODate)) : QVariant());
                break;
            }
            case FieldKind::Text:
                // Empty text is stored as NULL, which is why the lookup wraps Passnummer in
                // IFNULL.
                values << (text.isEmpty() ? QVariant() : QVariant(text));
                break;
            }
        }
        const Result<QVariant> found = sql::value(db, find, {p.values.value(0)});
        if (!found)
            return Result<ImportCount>::failure(found.status());
        Status s;
        if (found->isNull()) {
            s = sql::exec(db, insert, values);
            ++count.added;
        } else {
            // LfdNr goes last to meet the final placeholder of the update; the insert must not get
            // it.
            values << *found;
            s = sql::exec(db, update, values);
            ++count.updated;
        }
        if (!s)
            return Result<ImportCount>::failure(s);
    }
    if (Status s = t.commit(); !s)
        return Result<ImportCount>::failure(s);
    return count;
}

// The numbers are compared as text, so "0123" and "123" count as different clubs and raise the
// question.
std::optional<Question> clubNumberQuestion(const Header &header, const QString &ownClubNumber)
{
    if (header.clubNumber == ownClubNumber)
        return std::nullopt;
    Question q;
    q.caption = QString::fromLatin1(kImportCaption);
    q.text = QStringLiteral("Die in der Spielerdatei gespeicherte Vereinsnummer entspricht nicht der in den "
                            "Vereinsdaten gespeicherten Nummer (%1) !\n\nMöchten Sie die Spielerdaten trotzdem "
                            "importieren ?\n")
                 .arg(ownClubNumber);
    q.buttons = Yes | No;
    q.defaultButton = No;
    q.icon = Icon::Warning;
    return q;
}

// Fills everything but ageClass, which stays empty until recalcAgeClasses is run on the rows.
Result<QList<ExportRow>> exportRows(QSqlDatabase db)
{
    QSqlQuery q(db);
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

// Works from the birth dates already in the rows, without the database, so it can be repeated
// whenever the rule or the year changes. A row without a valid birth date gets an empty class
// instead of keeping an earlier one.
void recalcAgeClasses(QList<ExportRow> &rows, bool indoor, int referenceYear)
{
    for (ExportRow &r : rows)
        r.ageClass = r.birth.isValid() ? AgeClass(indoor, r.birth, referenceYear) : QString();
}

// An address of blanks counts as none, so such entries are left out.
Result<QList<Recipient>> mailRecipients(QSqlDatabase db)
{
    QSqlQuery q(db);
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

// Ordered by LfdNr, the table's own sequence, not by the alphabet.
Result<QStringList> ageClassNames(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr")); !s)
        return Result<QStringList>::failure(s);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A file that can't be opened is still listed, with its path and a default header. Sorting is by
// name as text, so "Spieler-10.KSPI" comes before "Spieler-2.KSPI".
QList<ListedFile> listFolder(const QString &folder)
{
    QList<ListedFile> out;
    const QDir dir(folder);
    const QFileInfoList infos = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &fi : infos) {
        if (fi.suffix().toUpper() != QLatin1String("KSPI"))
            continue;
        ListedFile lf;
        lf.path = fi.absoluteFilePath();
        QFile f(lf.path);
        // Reads at most 4096 bytes of the first line, so a large file costs no more than a small
        // one. An empty file gives no line, and value() then yields empty header fields.
        if (f.open(QIODevice::ReadOnly)) {
            // Only the header is needed for the list.
            const QStringList h = splitFields(win1252::splitLines(win1252::decode(f.readLine(4096))).value(0));
            QString *targets[] = {&lf.header.content, &lf.header.clubNumber, &lf.header.clubName,
                                &lf.header.ageClass, &lf.header.created};
            for (int i = 0; i < 5; ++i)
                *targets[i] = h.value(i);
        }
        out << lf;
    }
    return out;
}

// Shows the folder with the platform's separators, so a Windows user sees backslashes; the file
// name is inserted unchanged.
QString savedText(const QString &folder, const QString &fileName)
{
    return QStringLiteral("Die Datei wurde im Ordner\n\n") + QDir::toNativeSeparators(folder) +
           QStringLiteral("\n\nunter dem Namen\n\n") + fileName + QStringLiteral("\n\ngespeichert !");
}

QString noneMarkedText() { return QStringLiteral("Es sind keine Spieler/-innen markiert !"); }

Question saveBeforeMailQuestion()
{
    Question q;
    q.caption = QString::fromLatin1(kMailCaption);
    q.text = QStringLiteral("Der Exportdatei wurde noch nicht gespeichert !\n\nJetzt speichern ?\n");
    q.buttons = Yes | No;
    q.defaultButton = Yes;
    q.icon = Icon::Warning;
    return q;
}

} // namespace vm::exchange
