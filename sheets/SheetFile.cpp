/*
 * Turns a sheet into the bytes of its file and back. Writing builds the text lines one after
 * another in a fixed order and encodes them together; reading decodes the bytes, splits them into
 * cells and picks most values by line and field number. The call order in sheetBytes and the
 * numbers in sheetFromCells are thus one format stated twice, and a line added to or taken from
 * one must be matched in the other. The functions that take a path open the file themselves, hand
 * it to the device functions and put the path into the message when opening fails.
 */
#include "sheets/SheetFile.h"

#include "core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vm::sheets {

namespace {

const QChar kTab = QLatin1Char('\t');

// No TAB follows the last field here, unlike the referee lines and the filled "Termine" line,
// which end in one.
QString joined(const QStringList &fields)
{
    return fields.join(kTab);
}

// Exactly n fields, missing ones empty, so readers find each at its place.
QStringList padded(const QStringList &fields, int n)
{
    // value(i) yields an empty string past the end, and fields beyond n are dropped, so the result
    // has exactly the length the reader's loops expect.
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << fields.value(i);
    return out;
}

// A TAB inside a field would shift every later field of the line.
QString clean(QString s)
{
    s.replace(kTab, QLatin1Char(' '));
    // A line break inside a value would start a new line and move every later line number by one.
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// An entry that is not stored becomes just the key and a TAB, which keeps its line in place. A
// stored one has the key, name, number and 14 details, fields 0 to 16. The values go in as they
// are, so the caller cleans them first.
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

} // namespace

// Empty parts are kept because a field is known by its position: "a", TAB, TAB, "b" must give
// three cells, not two.
SheetCells parseCells(const QByteArray &bytes)
{
    const QStringList lines = win1252::splitLines(win1252::decode(bytes));
    QVector<QStringList> cells;
    cells.reserve(lines.size());
    for (const QString &l : lines)
        cells << l.split(kTab, Qt::KeepEmptyParts);
    return SheetCells(std::move(cells));
}

// A device that is already readable is not opened again and is read on from its current position.
Result<SheetCells> readCells(QIODevice &device)
{
    if (!device.isReadable() && !device.open(QIODevice::ReadOnly))
        return Result<SheetCells>::failure(QStringLiteral("Die Meldebogen-Datei kann nicht gelesen werden."));
    return parseCells(device.readAll());
}

QByteArray sheetBytes(const Sheet &sheet)
{
    const QString ort = sheet.indoor ? QStringLiteral("Halle") : QStringLiteral("Feld");
    QStringList lines;
    lines.reserve(31 + sheet.players.count());
    // Cleans each field before joining. The "Termine" and referee lines bypass this lambda and
    // clean their values themselves.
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
    if (sheet.indoor)
        line({QStringLiteral("Ort"), ort, QStringLiteral("0"), QStringLiteral("0")});
    else
        line({QStringLiteral("Ort"), ort, sheet.grassPitches, sheet.hardPitches});
    keyed("Spieljahr", sheet.season);
    keyed("Vereinsnummer", sheet.clubNumber);
    keyed("Verein", sheet.clubName);
    keyed("Bezirk", sheet.region);
    keyed("Kreis", sheet.district);
    // The key, the composed line and ten single fields make 12 cells; the reader takes the ten
    // from fields 2 to 11.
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
    line(QStringList{sheet.indoor ? QStringLiteral("Halle") : QStringLiteral("Platz"), sheet.venueLine,
                     (sheet.indoor ? QStringLiteral("H-") : QStringLiteral("P-")) + sheet.venueClubNumber}
         + padded(sheet.venueFields, 5));
    keyed("TermineHeim", sheet.dateSummary);
    {
        QString dates = QStringLiteral("Termine");
        bool any = false;
        for (const QString &d : sheet.dates) {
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
        // A copy, so that cleaning leaves the caller's sheet unchanged.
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

    if (sheet.players.hasPlayers()) {
        for (const PlayerRow &p : sheet.players.rows()) {
            line({QStringLiteral("Spieler"), p[PlayerRow::PassNumber], p[PlayerRow::Surname], p[PlayerRow::FirstName],
                  p[PlayerRow::BirthDate], p[PlayerRow::PermissionFrom], p[PlayerRow::PermissionUntil],
                  QStringLiteral("1"), p[PlayerRow::Indoor], p[PlayerRow::Outdoor], p[PlayerRow::Goalkeeper]});
        }
    }
    return win1252::encodeLines(lines);
}

// The device must be open for writing. A write that takes fewer bytes than given counts as failed.
Status writeSheet(QIODevice &device, const Sheet &sheet)
{
    const QByteArray bytes = sheetBytes(sheet);
    if (device.write(bytes) != bytes.size())
        return Status::failure(QStringLiteral("Die Meldebogen-Datei konnte nicht geschrieben werden."));
    return Status::success();
}

Status saveSheetFile(const QString &path, const Sheet &sheet)
{
    const QString failed = QStringLiteral("Die Datei\n\n%1\n\nkonnte nicht gespeichert werden.")
                               .arg(QDir::toNativeSeparators(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(failed + QStringLiteral("\n\n") + file.errorString());
    // The target keeps its old content until commit() succeeds; after a failed write
    // cancelWriting() discards the new data.
    const Status s = writeSheet(file, sheet);
    if (!s) {
        file.cancelWriting();
        return Status::failure(failed);
    }
    if (!file.commit())
        return Status::failure(failed + QStringLiteral("\n\n") + file.errorString());
    return Status::success();
}

// Has no failure result: cells the file lacks become empty values, so even an empty file gives a
// sheet.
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
    // Any other text, an empty one included, makes an outdoor sheet.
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
    // Without this the next save would put a second prefix in front: "H-123" would become
    // "H-H-123".
    if (s.venueClubNumber.startsWith(QLatin1String("H-")) || s.venueClubNumber.startsWith(QLatin1String("P-")))
        s.venueClubNumber.remove(0, 2);
    s.venueFields.clear();
    for (int f = 3; f < 8; ++f)
        s.venueFields << c.cell(19, f);
    s.dateSummary = c.cell(20, 1);
    // line() needs an existing index, whereas cell() copes with missing lines, hence the check.
    if (c.lineCount() > 21) {
        const QStringList &dates = c.line(21);
        for (int f = 1; f < dates.size(); ++f) {
            // The TAB after the last date leaves an empty last cell, which is no date.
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
        // Asked only once name and number are set. Fields 3 to 16 are the 14 details refereeLine
        // writes.
        if (r.isStored()) {
            for (int f = 3; f < 17; ++f)
                r.details << c.cell(line, f);
        }
    }
    s.memberUmbrella = c.cell(27, 1) == QLatin1String("1");
    s.memberFederation = c.cell(28, 1) == QLatin1String("1");
    s.placeDate = c.cell(29, 1);
    s.remarks = c.cell(30, 1);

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

Result<Sheet> readSheet(QIODevice &device)
{
    const Result<SheetCells> cells = readCells(device);
    if (!cells)
        return Result<Sheet>::failure(cells.error());
    return sheetFromCells(*cells);
}

// Opens the file here so that the message can name it; readCells then finds it readable and does
// not open it again.
Result<Sheet> loadSheetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<Sheet>::failure(unreadable(path));
    return readSheet(f);
}

Result<SheetHeader> readSheetHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<SheetHeader>::failure(unreadable(path));
    // Only line 0 is needed; a sheet's first line is short.
    QByteArray first;
    // One call returns at most 4096 bytes, so a longer line is collected over several rounds. A
    // chunk ending in CR also ends the line, as when the cut falls between CR and LF.
    while (!f.atEnd()) {
        const QByteArray chunk = f.readLine(4096);
        // Stops the loop when a read yields nothing although the end is not reported.
        if (chunk.isEmpty())
            break;
        first += chunk;
        if (first.endsWith('\n') || first.endsWith('\r'))
            break;
    }
    const SheetCells cells = parseCells(first);
    SheetHeader h;
    // Missing cells come back empty, so an empty file also gives seven fields.
    for (int i = 0; i < 7; ++i)
        h.fields << cells.cell(0, i);
    h.path = path;
    return h;
}

} // namespace vm::sheets
