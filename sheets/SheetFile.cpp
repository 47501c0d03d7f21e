/*
 * Turns a Sheet into the TAB-separated Windows-1252 lines of a sheet file and back. Writing runs
 * from sheetTextNote, which refuses texts the code page cannot hold, to sheetBytes and then the
 * device. Reading runs from checkSheetBytes, which refuses a file at its first broken line, to
 * parseCells and sheetFromCells. Both directions share one layout addressed by line index: 31
 * fixed lines, 0 to 30, then one "Spieler" line per player. A change to the layout has to be made
 * in sheetBytes, lineProblem and sheetFromCells together.
 */
#include "sheets/SheetFile.h"

#include "platform/FileWrite.h"

#include "core/Win1252.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace vm::sheets {

namespace {

const QChar kTab = QLatin1Char('\t');

QString joined(const QStringList &fields)
{
    return fields.join(kTab);
}

// Exactly n fields, missing ones empty, so readers find each at its place.
QStringList padded(const QStringList &fields, int n)
{
    // value(i) gives an empty text past the end, and entries beyond n are dropped: three fields
    // padded to 5 gain two empty ones, seven lose two.
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << fields.value(i);
    return out;
}

// A TAB inside a field would shift every later field of the line; a letter
// the code page lacks goes in as its proposal (sheetTextNote tells the user).
QString clean(QString s)
{
    // The separators go first, so that the text handed to proposal is already a single field.
    // Without a proposal the text stays as it is; refusing it is the job of sheetTextNote.
    s.replace(kTab, QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return win1252::proposal(s).value_or(s);
}

// Every text of the sheet with the field the messages name.
void putTexts(const Sheet &s, win1252::FileTexts &t)
{
    const std::pair<const char *, const QString *> single[] = {
        {"Spieljahr", &s.season},          {"Vereinsnummer", &s.clubNumber},     {"Verein", &s.clubName},
        {"Liga / Klasse", &s.league},      {"Altersklasse", &s.ageClass},        {"Mannschaft", &s.team},
        {"Bezirk", &s.region},             {"Kreis", &s.district},               {"Turnierspielart", &s.sport},
        {"Spielführer/-in", &s.captain},   {"Telefon Spielführer/-in", &s.captainPhone},
        {"Betreuer/-in", &s.official},     {"Telefon Betreuer/-in", &s.officialPhone},
        {"Terminänderungen an", &s.fixtureAddress}, {"Telefon Terminänderungen", &s.fixturePhone},
        {"Platz / Halle", &s.venueLine},   {"Spielbefreiung", &s.dateSummary},
        {"Trikotfarbe Mannschaft", &s.jerseyTeam}, {"Trikotfarbe Korbhüter/-in", &s.jerseyGoalkeeper},
        {"Ort, Datum", &s.placeDate},      {"Bemerkung", &s.remarks}};
    for (const auto &[field, text] : single)
        t.put(QString::fromUtf8(field), *text);
    for (const QString &f : QStringList{s.clubAddress.line} + s.clubAddress.fields)
        t.put(QStringLiteral("Vereinsanschrift"), f);
    for (const QString &f : QStringList{s.departmentHead.line} + s.departmentHead.fields)
        t.put(QStringLiteral("Abteilungsleiter"), f);
    for (const QString &f : s.venueFields)
        t.put(QStringLiteral("Platz / Halle"), f);
    for (int i = 0; i < 3; ++i) {
        const RefereeEntry &r = s.referees[std::size_t(i)];
        const QString field = QStringLiteral("Schiedsrichter %1").arg(i + 1);
        for (const QString &f : QStringList{r.name, r.number} + r.details)
            t.put(field, f);
    }
    if (!s.players.hasPlayers())
        return;
    for (const PlayerRow &p : s.players.rows()) {
        // The player is named by column 0, so the rows should have been through renumber before
        // the texts are collected.
        const QString who = QStringLiteral("Spieler/-in %1").arg(p[PlayerRow::Number]);
        t.put(who + QStringLiteral(", Passnummer"), p[PlayerRow::PassNumber]);
        t.put(who + QStringLiteral(", Name"), p[PlayerRow::Surname]);
        t.put(who + QStringLiteral(", Vorname"), p[PlayerRow::FirstName]);
    }
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Both forms end in a TAB, which splitting turns into a last empty field. An entry that is not
// stored gives 2 fields, the key and an empty one; a stored one gives key, name, number, 14
// details and the empty end, 18 in all. lineProblem accepts just these two counts.
QString refereeLine(const QString &key, const RefereeEntry &r)
{
    if (!r.isStored())
        return key + kTab;
    QString line = key + kTab + r.name + kTab + r.number + kTab;
    for (const QString &d : padded(r.details, 14))
        line += d + kTab;
    return line;
}

QString unreadable(const QString &path)
{
    return QStringLiteral("Die Datei\n\n%1\n\nkann nicht gelesen werden.").arg(QDir::toNativeSeparators(path));
}

// Line numbers count from 1 here, and 0 leaves the line out of the message. The three texts go in
// through one arg call, so a "%1" inside a path or a quoted field is not taken for a placeholder.
QString refused(const QString &name, int line, const QString &what)
{
    const QString shown = name.isEmpty() ? QStringLiteral("(ohne Namen)") : QDir::toNativeSeparators(name);
    const QString where = line > 0 ? QStringLiteral("Zeile %1: ").arg(line) : QString();
    return QStringLiteral("Die Datei\n\n%1\n\nist kein gültiger Mannschafts-Meldebogen.\n\n%2%3\n\n"
                          "Die Datei wurde nicht geladen und nicht verändert.")
        .arg(shown, where, what);
}

bool isDate(const QString &s)
{
    // The length test forces two-digit days and months, since "1.2.2013" has 8 characters; QDate
    // then refuses days that do not exist, such as 31.02.2013.
    return s.size() == 10 && QDate::fromString(s, QStringLiteral("dd.MM.yyyy")).isValid();
}

bool isFlag(const QString &s)
{
    return s == QLatin1String("1") || s == QLatin1String("0");
}

bool isYear(const QString &s)
{
    return s.size() == 4 && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
}

// An outdoor season is one year, an indoor one two successive years: "2012/2013" passes because
// 2012 + 1 is 2013, "2012/2014" does not. The length is tested first, so at(4) is in range.
bool isSeason(bool indoor, const QString &s)
{
    if (!indoor)
        return isYear(s);
    return s.size() == 9 && s.at(4) == QLatin1Char('/') && isYear(s.left(4)) && isYear(s.mid(5))
           && s.mid(5).toInt() == s.left(4).toInt() + 1;
}

// The problem of line `index` (from 0) of a sheet, or an empty text.
QString lineProblem(int index, const QStringList &f, bool indoor)
{
    // The branches below test the number of fields before they index into f, because operator[]
    // needs a field that exists; only value(0) is used ahead of that.
    auto count = [&f](int n) -> QString {
        if (f.size() == n)
            return QString();
        return QStringLiteral("Die Zeile hat %1 Felder, erwartet werden %2.").arg(f.size()).arg(n);
    };
    auto tooLong = [](const char *what, const QString &v, int max) -> QString {
        if (v.size() <= max)
            return QString();
        return QStringLiteral("%1 ist %2 Zeichen lang, erlaubt sind höchstens %3.")
            .arg(QString::fromUtf8(what))
            .arg(v.size())
            .arg(max);
    };
    static const char *const keys[31] = {
        nullptr,         "Ort",           "Spieljahr",      "Vereinsnummer", "Verein",        "Bezirk",
        "Kreis",         "Vereinsanschrift", "Abteilungsleiter", "Turnierspielart", "Spielklasse", "Altersklasse",
        "Mannschaft",    "Spielfuehrer",  "SpFhrTelefon",   "Betreuer",      "BetreuerTelefon", "TerminAdresse",
        "TermineTelefon", nullptr,        "TermineHeim",    "Termine",       "Trikot1",       "Trikot2",
        "Schiri1",       "Schiri2",       "Schiri3",        "KAMO",          "DTB",           "Datum",
        "TerminZusatz"};
    const QString key = f.value(0);
    if (index == 0) {
        if (key != QLatin1String("Halle") && key != QLatin1String("Feld"))
            return QStringLiteral("Die Zeile beginnt mit \"%1\", erwartet wird \"Halle\" oder \"Feld\".").arg(key.left(40));
        if (QString p = count(8); !p.isEmpty())
            return p;
        if (!isSeason(indoor, f[1]))
            return QStringLiteral("\"%1\" ist kein Spieljahr der %2 (erwartet wird %3).")
                .arg(f[1].left(40), indoor ? QStringLiteral("Hallenrunde") : QStringLiteral("Feldrunde"),
                     indoor ? QStringLiteral("etwa 2012/2013") : QStringLiteral("etwa 2013"));
        // What the editor refuses to save without; a sheet made before a club was chosen has no club.
        const char *names[] = {"die Vereinsnummer", "der Verein", "die Spielklasse", "die Altersklasse", "die Mannschaft"};
        // Fields 4 to 6 are league, age class and team, and names starts two fields earlier, hence
        // i - 2: field 4 gives names[2], "die Spielklasse". The club fields 2 and 3 may stay
        // blank.
        for (int i = 4; i < 7; ++i) {
            if (f[i].trimmed().isEmpty())
                return QStringLiteral("Es fehlt %1.").arg(QString::fromUtf8(names[i - 2]));
        }
        return QString();
    }
    // Handled before keys is touched, as keys ends at index 30. Whatever follows the fixed lines
    // has to be a player line.
    if (index >= 31) {
        if (key != QLatin1String("Spieler"))
            return QStringLiteral("Die Zeile beginnt mit \"%1\", erwartet wird \"Spieler\".").arg(key.left(40));
        // The key takes the place of column 0 and the unused column 11 is not in the file, so 11
        // fields remain and the Column values fit as indexes.
        if (QString p = count(11); !p.isEmpty())
            return p;
        if (f[PlayerRow::Surname].trimmed().isEmpty())
            return QStringLiteral("Der Spielerzeile fehlt der Name.");
        for (QString p : {tooLong("Die Passnummer", f[PlayerRow::PassNumber], 12),
                          tooLong("Der Name", f[PlayerRow::Surname], 30),
                          tooLong("Der Vorname", f[PlayerRow::FirstName], 20)}) {
            if (!p.isEmpty())
                return p;
        }
        // These dates may be empty but not malformed. Field numbers in the messages count from 1,
        // so BirthDate, index 4, is reported as field 5.
        for (int i : {int(PlayerRow::BirthDate), int(PlayerRow::PermissionFrom), int(PlayerRow::PermissionUntil)}) {
            if (!f[i].isEmpty() && !isDate(f[i]))
                return QStringLiteral("Feld %1: \"%2\" ist kein gültiges Datum (TT.MM.JJJJ).").arg(i + 1).arg(f[i].left(40));
        }
        if (f[PlayerRow::Constant] != QLatin1String("1"))
            return QStringLiteral("Feld 8: erwartet wird \"1\", die Datei hat \"%1\".").arg(f[7].left(40));
        for (int i : {int(PlayerRow::Indoor), int(PlayerRow::Outdoor), int(PlayerRow::Goalkeeper)}) {
            if (!isFlag(f[i]))
                return QStringLiteral("Feld %1: erwartet wird \"1\" oder \"0\", die Datei hat \"%2\".").arg(i + 1).arg(f[i].left(40));
        }
        return QString();
    }
    const QString expected = index == 19 ? (indoor ? QStringLiteral("Halle") : QStringLiteral("Platz"))
                                         : QString::fromLatin1(keys[index]);
    if (key != expected)
        return QStringLiteral("Die Zeile beginnt mit \"%1\", erwartet wird \"%2\".").arg(key.left(40), expected);
    switch (index) {
    case 1:
        if (QString p = count(4); !p.isEmpty())
            return p;
        if (f[1] != (indoor ? QLatin1String("Halle") : QLatin1String("Feld")))
            return QStringLiteral("Feld 2: \"%1\" passt nicht zur Runde der ersten Zeile.").arg(f[1].left(40));
        return QString();
    case 7:
    case 8:
        return count(12);
    case 19:
        return count(8);
    case 21:
        // "Termine" alone, or every date followed by a TAB.
        if (f.size() == 1)
            return QString();
        if (f.size() < 3 || !f.last().isEmpty())
            return QStringLiteral("Die Terminzeile endet nicht mit einem Tabulator nach dem letzten Datum.");
        // A line with two dates splits into 4 fields, the last one empty, so the dates are at 1
        // and 2 and the loop stops before the end.
        for (int i = 1; i < f.size() - 1; ++i) {
            if (!isDate(f[i]))
                return QStringLiteral("Feld %1: \"%2\" ist kein gültiges Datum (TT.MM.JJJJ).").arg(i + 1).arg(f[i].left(40));
        }
        return QString();
    case 24:
    case 25:
    case 26:
        // The key and a TAB, or name, number and fourteen details each with a TAB.
        if (f.size() == 2 && f[1].isEmpty())
            return QString();
        if (f.size() != 18 || !f.last().isEmpty())
            return QStringLiteral("Die Schiedsrichterzeile hat %1 Felder, erwartet werden 2 oder 18.").arg(f.size());
        return QString();
    case 27:
    case 28:
        if (QString p = count(2); !p.isEmpty())
            return p;
        if (!isFlag(f[1]))
            return QStringLiteral("Feld 2: erwartet wird \"1\" oder \"0\", die Datei hat \"%1\".").arg(f[1].left(40));
        return QString();
    case 30:
        if (QString p = count(2); !p.isEmpty())
            return p;
        return tooLong("Die Bemerkung", f[1], kRemarksLength);
    default:
        return count(2);
    }
}

} // namespace

// The order of the tests matters: text problems come before decoding, and the line count comes
// last, so a line lost in the middle is reported where the first wrong key stands and not as a
// missing line at the end.
Status checkSheetBytes(const QByteArray &bytes, const QString &name)
{
    if (bytes.isEmpty())
        return Status::failure(refused(name, 0, QStringLiteral("Die Datei ist leer.")));
    if (const auto p = win1252::textProblem(bytes))
        return Status::failure(refused(name, p->line, p->what));
    const QStringList lines = win1252::splitLines(win1252::decode(bytes));
    // The writer ends every line; a last line without its end was cut off.
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r'))
        return Status::failure(refused(name, int(lines.size()),
                                       QStringLiteral("Die Datei endet mitten in der Zeile; sie ist unvollständig.")));
    const bool indoor = lines.value(0).section(kTab, 0, 0) == QLatin1String("Halle");
    for (int i = 0; i < lines.size(); ++i) {
        const QString problem = lineProblem(i, lines[i].split(kTab, Qt::KeepEmptyParts), indoor);
        if (!problem.isEmpty())
            return Status::failure(refused(name, i + 1, problem));
    }
    if (lines.size() < 31)
        return Status::failure(refused(name, int(lines.size()) + 1,
                                       QStringLiteral("Die Zeile fehlt; die Datei endet nach %1 von mindestens 31 Zeilen.")
                                           .arg(lines.size())));
    return Status::success();
}

// Splits without judging: empty cells are kept so that columns stay in place, and a damaged file
// gives cells too. readSheet therefore checks the bytes first, while readSheetHeader does not.
SheetCells parseCells(const QByteArray &bytes)
{
    const QStringList lines = win1252::splitLines(win1252::decode(bytes));
    QVector<QStringList> cells;
    cells.reserve(lines.size());
    for (const QString &l : lines)
        cells << l.split(kTab, Qt::KeepEmptyParts);
    return SheetCells(std::move(cells));
}

Result<SheetCells> readCells(QIODevice &device)
{
    if (!device.isReadable() && !device.open(QIODevice::ReadOnly))
        return Result<SheetCells>::failure(QStringLiteral("Die Meldebogen-Datei kann nicht gelesen werden."));
    return parseCells(device.readAll());
}

// Writes the lines in the order of their index, which is how the reader finds them; a line added
// or moved here shifts those after it. It makes no check for letters the code page lacks, so
// saving goes through writeSheet.
QByteArray sheetBytes(const Sheet &sheet)
{
    const QString ort = sheet.indoor ? QStringLiteral("Halle") : QStringLiteral("Feld");
    QStringList lines;
    lines.reserve(31 + sheet.players.count());
    // Cleaning happens per field before joining, since afterwards a TAB inside a text could not be
    // told from a separator. The dates and referees bypass this lambda and call clean themselves.
    auto line = [&lines](const QStringList &fields) {
        QStringList c;
        c.reserve(fields.size());
        for (const QString &f : fields)
            c << clean(f);
        lines << joined(c);
    };
    auto keyed = [&line](const char *key, const QString &value) {
        line({QString::fromLatin1(key), value});
    };

    line({ort, sheet.season, sheet.clubNumber, sheet.clubName, sheet.league, sheet.ageClass, sheet.team,
          sheet.programVersion});
    // Indoors the pitch counts are written as "0" whatever the sheet holds, so values entered for
    // an outdoor sheet do not survive a save as indoor.
    if (sheet.indoor)
        line({QStringLiteral("Ort"), ort, QStringLiteral("0"), QStringLiteral("0")});
    else
        line({QStringLiteral("Ort"), ort, sheet.grassPitches, sheet.hardPitches});
    keyed("Spieljahr", sheet.season);
    keyed("Vereinsnummer", sheet.clubNumber);
    keyed("Verein", sheet.clubName);
    keyed("Bezirk", sheet.region);
    keyed("Kreis", sheet.district);
    line(QStringList{QStringLiteral("Vereinsanschrift"), sheet.clubAddress.line}
         + padded(sheet.clubAddress.fields, 10));
    line(QStringList{QStringLiteral("Abteilungsleiter"), sheet.departmentHead.line}
         + padded(sheet.departmentHead.fields, 10));
    keyed("Turnierspielart", sheet.sport);
    keyed("Spielklasse", sheet.league);
    keyed("Altersklasse", sheet.ageClass);
    keyed("Mannschaft", sheet.team);
    keyed("Spielfuehrer", sheet.captain);
    keyed("SpFhrTelefon", sheet.captainPhone);
    keyed("Betreuer", sheet.official);
    keyed("BetreuerTelefon", sheet.officialPhone);
    keyed("TerminAdresse", sheet.fixtureAddress);
    keyed("TermineTelefon", sheet.fixturePhone);
    // The prefix is added here and taken off in sheetFromCells: "123" is written as "H-123"
    // indoors and "P-123" outdoors.
    line(QStringList{sheet.indoor ? QStringLiteral("Halle") : QStringLiteral("Platz"), sheet.venueLine,
                     (sheet.indoor ? QStringLiteral("H-") : QStringLiteral("P-")) + sheet.venueClubNumber}
         + padded(sheet.venueFields, 5));
    keyed("TermineHeim", sheet.dateSummary);
    {
        QString dates = QStringLiteral("Termine");
        bool any = false;
        for (const QString &d : sheet.dates) {
            // A blank entry would leave a gap that lineProblem refuses as an invalid date. Without
            // dates the line is the bare key, since the key with a lone TAB is refused as well.
            if (d.trimmed().isEmpty())
                continue;
            dates += kTab + clean(d);
            any = true;
        }
        // Every date is followed by a TAB: "Termine\td1\td2\t".
        if (any)
            dates += kTab;
        lines << dates;
    }
    keyed("Trikot1", sheet.jerseyTeam);
    keyed("Trikot2", sheet.jerseyGoalkeeper);
    for (int i = 0; i < 3; ++i) {
        RefereeEntry r = sheet.referees[std::size_t(i)];
        r.name = clean(r.name);
        r.number = clean(r.number);
        for (QString &d : r.details)
            d = clean(d);
        lines << refereeLine(QStringLiteral("Schiri%1").arg(i + 1), r);
    }
    keyed("KAMO", flag(sheet.memberUmbrella));
    keyed("DTB", flag(sheet.memberFederation));
    keyed("Datum", sheet.placeDate);
    keyed("TerminZusatz", sheet.remarks);

    // hasPlayers keeps the blank row of an empty list out of the file. Column 0 is not written,
    // because the reader numbers the rows again, and the constant is written as "1" rather than
    // taken from the row.
    if (sheet.players.hasPlayers()) {
        for (const PlayerRow &p : sheet.players.rows()) {
            line({QStringLiteral("Spieler"), p[PlayerRow::PassNumber], p[PlayerRow::Surname], p[PlayerRow::FirstName],
                  p[PlayerRow::BirthDate], p[PlayerRow::PermissionFrom], p[PlayerRow::PermissionUntil],
                  QStringLiteral("1"), p[PlayerRow::Indoor], p[PlayerRow::Outdoor], p[PlayerRow::Goalkeeper]});
        }
    }
    return win1252::encodeLines(lines);
}

Result<QString> sheetTextNote(const Sheet &sheet)
{
    win1252::FileTexts texts;
    putTexts(sheet, texts);
    if (Status s = texts.status(); !s)
        return Result<QString>::failure(s.error() + QStringLiteral("\n\nDer Mannschafts-Meldebogen wurde NICHT gespeichert !"));
    return texts.note();
}

Status writeSheet(QIODevice &device, const Sheet &sheet)
{
    // No '?' goes in for a letter without a proposal.
    if (const auto note = sheetTextNote(sheet); !note)
        return note.status();
    const QByteArray bytes = sheetBytes(sheet);
    if (device.write(bytes) != bytes.size())
        return Status::failure(QStringLiteral("Die Meldebogen-Datei konnte nicht geschrieben werden."));
    return Status::success();
}

Status saveSheetFile(const QString &path, const Sheet &sheet)
{
    const QString failed = QStringLiteral("Die Datei\n\n%1\n\nkonnte nicht gespeichert werden.")
                               .arg(QDir::toNativeSeparators(path));
    // Refused before the file is touched.
    if (const auto note = sheetTextNote(sheet); !note)
        return note.status();
    FileWriter file(path);
    if (!file.open())
        return Status::failure(failed + QStringLiteral("\n\n") + file.status().error());
    // The sheet counts as saved only after commit succeeds; a failed write is discarded instead,
    // and the message takes its reason from the writer.
    if (!writeSheet(file, sheet)) {
        file.discard();
        return Status::failure(failed + QStringLiteral("\n\n") + file.status().error());
    }
    if (Status s = file.commit(); !s)
        return Status::failure(failed + QStringLiteral("\n\n") + s.error());
    return Status::success();
}

Sheet sheetFromCells(const SheetCells &c)
{
    // Line 0 carries the key data again; a file that lost its keyed lines
    // still names its season, league, age class and team.
    auto either = [&c](int line, int headerField) {
        const QString v = c.cell(line, 1);
        return v.isEmpty() ? c.cell(0, headerField) : v;
    };
    Sheet s;
    const QString ort = c.cell(0, 0).isEmpty() ? c.cell(1, 1) : c.cell(0, 0);
    s.indoor = ort == QLatin1String("Halle");
    s.season = c.cell(0, 1).isEmpty() ? c.cell(2, 1) : c.cell(0, 1);
    s.clubNumber = c.cell(0, 2).isEmpty() ? c.cell(3, 1) : c.cell(0, 2);
    s.clubName = c.cell(0, 3).isEmpty() ? c.cell(4, 1) : c.cell(0, 3);
    s.league = either(10, 4);
    s.ageClass = either(11, 5);
    s.team = either(12, 6);
    s.programVersion = c.cell(0, 7);
    s.grassPitches = c.cell(1, 2);
    s.hardPitches = c.cell(1, 3);
    s.region = c.cell(5, 1);
    s.district = c.cell(6, 1);
    for (auto [line, person] : {std::pair{7, &s.clubAddress}, std::pair{8, &s.departmentHead}}) {
        person->line = c.cell(line, 1);
        person->fields.clear();
        for (int f = 2; f < 12; ++f)
            person->fields << c.cell(line, f);
    }
    s.sport = c.cell(9, 1);
    s.captain = c.cell(13, 1);
    s.captainPhone = c.cell(14, 1);
    s.official = c.cell(15, 1);
    s.officialPhone = c.cell(16, 1);
    s.fixtureAddress = c.cell(17, 1);
    s.fixturePhone = c.cell(18, 1);
    s.venueLine = c.cell(19, 1);
    s.venueClubNumber = c.cell(19, 2);
    if (s.venueClubNumber.startsWith(QLatin1String("H-")) || s.venueClubNumber.startsWith(QLatin1String("P-")))
        s.venueClubNumber.remove(0, 2);
    s.venueFields.clear();
    for (int f = 3; f < 8; ++f)
        s.venueFields << c.cell(19, f);
    s.dateSummary = c.cell(20, 1);
    if (c.lineCount() > 21) {
        const QStringList &dates = c.line(21);
        for (int f = 1; f < dates.size(); ++f) {
            if (!dates.at(f).isEmpty())
                s.dates << dates.at(f);
        }
    }
    s.jerseyTeam = c.cell(22, 1);
    s.jerseyGoalkeeper = c.cell(23, 1);
    for (int i = 0; i < 3; ++i) {
        RefereeEntry &r = s.referees[std::size_t(i)];
        const int line = 24 + i;
        r.name = c.cell(line, 1);
        r.number = c.cell(line, 2);
        // Cells 3 to 16 are the fourteen details. They are taken only for an entry with name and
        // number, the same condition under which refereeLine writes them.
        if (r.isStored()) {
            for (int f = 3; f < 17; ++f)
                r.details << c.cell(line, f);
        }
    }
    s.memberUmbrella = c.cell(27, 1) == QLatin1String("1");
    s.memberFederation = c.cell(28, 1) == QLatin1String("1");
    s.placeDate = c.cell(29, 1);
    s.remarks = c.cell(30, 1);

    // Players are found by key, not by position. Cell 0 is the key, so copying starts at column 1
    // and Number stays empty until renumber. append replaces the first row while its surname is
    // empty, so the first player fills the blank row of a new list; lineProblem has made sure that
    // a checked file gives every player a surname.
    for (int l = 1; l < c.lineCount(); ++l) {
        if (c.cell(l, 0) != QLatin1String("Spieler"))
            continue;
        PlayerRow p;
        for (int col = 1; col < PlayerRow::ColumnCount; ++col)
            p[col] = c.cell(l, col);
        s.players.append(p);
    }
    s.players.renumber();
    return s;
}

Result<Sheet> readSheet(QIODevice &device, const QString &name)
{
    if (!device.isReadable() && !device.open(QIODevice::ReadOnly))
        return Result<Sheet>::failure(QStringLiteral("Die Meldebogen-Datei kann nicht gelesen werden."));
    // The device is read once, and the same bytes are checked and then parsed, as a second readAll
    // would find nothing left.
    const QByteArray bytes = device.readAll();
    if (Status s = checkSheetBytes(bytes, name); !s)
        return Result<Sheet>::failure(s);
    return sheetFromCells(parseCells(bytes));
}

Result<Sheet> loadSheetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<Sheet>::failure(unreadable(path));
    return readSheet(f, path);
}

Result<SheetHeader> readSheetHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<SheetHeader>::failure(unreadable(path));
    // Only line 0 is needed; a sheet's first line is short.
    QByteArray first;
    // readLine stops at a line end or at its limit, so a line of more than 4096 bytes arrives in
    // pieces that are joined until one ends the line. For a file without a line end, atEnd stops
    // the loop.
    while (!f.atEnd()) {
        const QByteArray chunk = f.readLine(4096);
        if (chunk.isEmpty())
            break;
        first += chunk;
        if (first.endsWith('\n') || first.endsWith('\r'))
            break;
    }
    const SheetCells cells = parseCells(first);
    SheetHeader h;
    for (int i = 0; i < 7; ++i)
        h.fields << cells.cell(0, i);
    h.path = path;
    return h;
}

} // namespace vm::sheets
