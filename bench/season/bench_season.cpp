// Timing harness: ComputeStandings and the plan import on generated double
// round robins of 6 to 24 teams, each against a floor measured in the same run.
// The floors are the physical ones: the same rows written with the SQLite C API
// directly (one prepared statement per table, values bound from memory, one
// transaction), on the same connection and file.
//  (1) ComputeStandings of every matchday  vs  UPDATE of the same Tabellen rows;
//  (2) import of the file (read and stored) vs  the file read, split and
//      converted in place and its rows inserted (master data looked up first);
//  (3) storing the read plan and computing every matchday in one transaction
//      vs  INSERT of the same plan rows and the computed Tabellen rows;
//      the file's reading is left out here, it writes nothing.
// Prints median, min and max of 21 runs and the ratios; the aim is at most 2.
#include "core/Schema.h"
#include "../BenchSpread.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/PlanTables.h"
#include "season/Standings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <string>
#include <string_view>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vm;
using namespace vm::season;
using vm::bench::printRatio;
using vm::bench::Spread;
using vm::bench::spreadMs;

namespace {

// Returns the first column of the first row as int, or -1 when the query fails or yields no row.
// An aggregate such as MAX over no rows still yields a row holding NULL, which comes back as 0 and
// not -1.
int scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// ---- the floor: values ready for sqlite3_bind_*, converted before timing

struct Cell {
    // The kind says which of i, d and t counts. A cell left as constructed is Null and is bound as
    // SQL NULL.
    enum Kind { Null, Int, Real, Text } kind = Null;
    qint64 i = 0;
    double d = 0;
    QString t;
};
using Row = std::vector<Cell>;

// The null test comes before the type switch, so a null variant of whatever type becomes NULL and
// not 0 or an empty text. Bool is stored as integer 0 or 1, and types not listed go through their
// string form.
Cell cellOf(const QVariant &v)
{
    Cell c;
    if (v.isNull())
        return c;
    switch (v.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        c.kind = Cell::Int;
        c.i = v.toLongLong();
        break;
    case QMetaType::Double:
        c.kind = Cell::Real;
        c.d = v.toDouble();
        break;
    default:
        c.kind = Cell::Text;
        c.t = v.toString();
    }
    return c;
}

// The rows hold the cells in column order without PlanID, because that number exists only once
// floorInsert has written the plan's own row.
struct FloorTable {
    QByteArray insert;       // INSERT with PlanID as the first parameter
    std::vector<Row> rows;
};

// The cells of plan stand in the order of the question marks in planInsert, and the rows of tables
// all belong to that one plan.
struct FloorPlan {
    QByteArray planInsert;
    Row plan;
    std::vector<FloorTable> tables;
};

// The leading question mark stands for PlanID and one more follows per column: columns A and B
// give "(PlanID,A,B) VALUES (?,?,?)". Each row must therefore have as many values as there are
// columns.
FloorTable floorTable(const char *table, const QStringList &columns, const QList<QVariantList> &rows)
{
    FloorTable t;
    t.insert = QStringLiteral("INSERT INTO %1 (PlanID,%2) VALUES (?%3)")
                   .arg(QLatin1String(table), columns.join(','), QStringLiteral(",?").repeated(columns.size()))
                   .toUtf8();
    for (const QVariantList &r : rows) {
        Row row;
        for (const QVariant &v : r)
            row.push_back(cellOf(v));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The parameter number i counts from 1, as SQLite does, while cells in a Row count from 0; callers
// add the offset.
void bindCell(sqlite3_stmt *st, int i, const Cell &c)
{
    switch (c.kind) {
    case Cell::Null: sqlite3_bind_null(st, i); break;
    case Cell::Int: sqlite3_bind_int64(st, i, c.i); break;
    case Cell::Real: sqlite3_bind_double(st, i, c.d); break;
    case Cell::Text:
        // The length is in bytes, hence two per UTF-16 unit. SQLITE_STATIC makes SQLite use the
        // cell's own memory instead of a copy, so the cell must stay unchanged until the statement
        // has been stepped.
        sqlite3_bind_text16(st, i, c.t.utf16(), int(c.t.size() * 2), SQLITE_STATIC);
        break;
    }
}

// Writes the plan row first, then every table's rows under the new id, all between one BEGIN and
// one COMMIT so that the file is synchronised for one transaction and not for each row.
void floorInsert(sqlite3 *h, const FloorPlan &p)
{
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, p.planInsert.constData(), -1, &st, nullptr);
    for (size_t i = 0; i < p.plan.size(); ++i)
        bindCell(st, int(i) + 1, p.plan[i]);
    sqlite3_step(st);
    sqlite3_finalize(st);
    // Must be read before the next insert, since each successful insert into a rowid table
    // replaces this value.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
    for (const FloorTable &t : p.tables) {
        sqlite3_prepare_v2(h, t.insert.constData(), -1, &st, nullptr);
        // Parameter 1 is the plan's id, so cell 0 goes to parameter 2. The reset after the step
        // lets the same prepared statement take the next row.
        for (const Row &r : t.rows) {
            sqlite3_bind_int64(st, 1, id);
            for (size_t i = 0; i < r.size(); ++i)
                bindCell(st, int(i) + 2, r[i]);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// These 30 names are joined by exactly a comma and a space. main builds its SET lists by replacing
// that separator, so a different spacing would leave a column without its value.
const char *const kTableColumns =
    "Verein, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, GTore, GGegen, GPlus, GMinus, HSpiele, HGew, HUnent, "
    "HVerl, HTore, HGegen, HPlus, HMinus, ASpiele, AGew, AUnent, AVerl, ATore, AGegen, APlus, AMinus, "
    "GTorquotient, HTorquotient, ATorquotient";

// The plan's Tabellen rows as stored: LfdNr, Spieltag, then the 30 columns.
std::vector<Row> storedTables(sqlite3 *h, int planId)
{
    std::vector<Row> out;
    sqlite3_stmt *st = nullptr;
    // The select list fixes the layout the users of these rows count on: cell 0 is LfdNr, cell 1
    // Spieltag, cells 2 to 31 the columns of kTableColumns.
    const QByteArray sql = QStringLiteral("SELECT LfdNr, Spieltag, %1 FROM Tabellen WHERE PlanID = %2 ORDER BY LfdNr")
                               .arg(QLatin1String(kTableColumns))
                               .arg(planId)
                               .toUtf8();
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            Cell c;
            // The type is asked for each value, not for the column, so a cell is later bound with
            // the storage class it was read with. NULL needs no work as a new Cell is Null
            // already.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: c.kind = Cell::Int; c.i = sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: c.kind = Cell::Real; c.d = sqlite3_column_double(st, i); break;
            case SQLITE_NULL: break;
            default:
                c.kind = Cell::Text;
                c.t = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            }
            r.push_back(c);
        }
        out.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return out;
}

// Turns the read file into ready statements and cells, so that none of this work falls into the
// timed floorInsert. Given computed rows, it takes them in place of the file's own Tabellen rows.
FloorPlan floorPlan(const PlanFileData &data, const std::vector<Row> &computed)
{
    FloorPlan p;
    QVariantMap plan = data.plan;
    // The number of match rows replaces a value the file may have given. QVariantMap returns
    // keys() and values() in the same sorted order, which keeps the column names and the bound
    // cells aligned.
    plan.insert(QStringLiteral("AnzSpiele"), int(data.matches.rows.size()));
    // The marks are built with a trailing comma that chopped(1) removes: three columns give
    // "?,?,?," and then "?,?,?".
    p.planInsert = QStringLiteral("INSERT INTO PlanID (%1) VALUES (%2)")
                       .arg(plan.keys().join(','), QStringLiteral("?,").repeated(plan.size()).chopped(1))
                       .toUtf8();
    for (const QVariant &v : plan.values())
        p.plan.push_back(cellOf(v));
    p.tables.push_back(floorTable("Spielplan", data.matches.columns, data.matches.rows));
    p.tables.push_back(floorTable("Termine", data.matchdays.columns, data.matchdays.rows));
    p.tables.push_back(floorTable("PSpielfrei", data.byes.columns, data.byes.rows));
    p.tables.push_back(floorTable("StVereine", data.teams.columns, data.teams.rows));
    if (computed.empty()) {
        p.tables.push_back(floorTable("Tabellen", data.tables.columns, data.tables.rows));
    } else {
        FloorTable t;
        // The 31 further marks are Spieltag and the 30 columns of kTableColumns; with PlanID the
        // statement has 32 parameters.
        t.insert = QStringLiteral("INSERT INTO Tabellen (PlanID, Spieltag, %1) VALUES (?%2)")
                       .arg(QLatin1String(kTableColumns), QStringLiteral(",?").repeated(31))
                       .toUtf8();
        // Starting at the second cell leaves out LfdNr, which the insert does not name. The 31
        // remaining cells match parameters 2 to 32.
        for (const Row &r : computed)
            t.rows.emplace_back(r.begin() + 1, r.end());
        p.tables.push_back(std::move(t));
    }
    return p;
}

// ---- the import floor: the file read, split and converted in place, the rows
// inserted with one prepared statement per table, in one transaction

enum class FieldKind { Int, Real, Date, Text };

struct FloorField {
    int index;   // field of the line
    FieldKind kind;
};

// The tag is the first field of a file line and picks this entry. An empty find marks a table that
// belongs to the plan; floorImportFile uses that to decide on the lookup and on the first
// parameter number.
struct FloorLine {
    QByteArray tag;
    QByteArray insert;     // PlanID first, unless master data
    QByteArray find;       // master data: the lookup of the key
    std::vector<FloorField> fields;
};

// Win-1252 byte -> its UTF-8, made before timing.
struct Utf8Table {
    std::array<QByteArray, 256> bytes;
    Utf8Table()
    {
        // Each byte is decoded on its own, which works because Windows-1252 uses one byte per
        // character. The result may be longer, such as two bytes for 0xE4.
        for (int b = 0; b < 256; ++b)
            bytes[size_t(b)] = vm::win1252::decode(QByteArray(1, char(b))).toUtf8();
    }
};

// Dates are recognised by column name, before the sample's type is looked at. A missing sample, as
// from an empty table, has no usable type and gives Text.
FieldKind kindOf(const QString &column, const QVariant &sample)
{
    static const QStringList dates{"Erstellt", "Datum", "DatumAngesetzt", "DatumBis"};
    if (dates.contains(column))
        return FieldKind::Date;
    switch (sample.userType()) {
    case QMetaType::Int: return FieldKind::Int;
    case QMetaType::Double: return FieldKind::Real;
    default: return FieldKind::Text;
    }
}

// Where a tag's fields lie in its line: in order from field 1, but for these.
std::vector<int> fieldIndexes(const QByteArray &tag, int count)
{
    // For these two tags the count is ignored. floorImport indexes the result by column, so each
    // list needs at least as many entries as the record has columns.
    if (tag == "K")
        return {1, 2, 10};
    if (tag == "SR")
        return {1, 3, 4};
    std::vector<int> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(i);
    return out;
}

// Built once before timing and only read by floorImportFile. Entry i of planFields supplies
// parameter i + 1 of planInsert.
struct FloorImport {
    std::vector<FloorLine> lines;
    QByteArray planInsert;
    std::vector<std::pair<QByteArray, FloorField>> planFields;   // of PID, SL, PW
    Utf8Table utf8;
};

// Takes the column names and sample values from the file as already read, and prepares the SQL
// texts and field positions from them. The rows themselves are not kept; floorImportFile reads
// them from the file again.
FloorImport floorImport(const PlanFileData &data)
{
    FloorImport f;
    // The master flag separates tables shared between plans, which get no PlanID and are looked up
    // before an insert, from rows that belong to this plan alone.
    const struct { const char *tag, *table; const PlanRecords *records; bool master; } tables[] = {
        {"SPLAN", "Spielplan", &data.matches, false}, {"TERM", "Termine", &data.matchdays, false},
        {"PSPF", "PSpielfrei", &data.byes, false},    {"STV", "StVereine", &data.teams, false},
        {"TAB", "Tabellen", &data.tables, false},     {"V", "Vereine", &data.clubs, true},
        {"K", "Kreise", &data.districts, true},       {"P", "Platz", &data.pitches, true},
        {"SR", "Schiri", &data.referees, true}};
    for (const auto &t : tables) {
        FloorLine l;
        l.tag = t.tag;
        const QStringList &cols = t.records->columns;
        const QString marks = QStringLiteral("?,").repeated(cols.size()).chopped(1);
        l.insert = (t.master ? QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.table, cols.join(','), marks)
                             : QStringLiteral("INSERT INTO %1 (PlanID,%2) VALUES (?,%3)").arg(t.table, cols.join(','), marks))
                       .toUtf8();
        // The first column serves as the key. NOCASE lets a key differing only in the case of
        // ASCII letters count as present.
        if (t.master)
            l.find = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? COLLATE NOCASE LIMIT 1").arg(t.table, cols.first()).toUtf8();
        const std::vector<int> at = fieldIndexes(l.tag, int(cols.size()));
        // The first row alone decides the kind of a column. With no rows an invalid variant is
        // passed, and the column is then Text unless its name is one of the dates.
        for (int c = 0; c < cols.size(); ++c)
            l.fields.push_back({at[size_t(c)], kindOf(cols[c], t.records->rows.isEmpty() ? QVariant() : t.records->rows.first().value(c))});
        f.lines.push_back(std::move(l));
    }
    // The plan's own row: PID, SL and PW lines.
    const char *const pid[] = {"Bezeichnung", "Halle", "Vereine", "Spieltage", "Kontrolle", "Spielzeit", "Erstellt",
                               "Plantyp", "Staffeltyp", "Dreipunkte", "Spieldauer", "ErsteSpielNr", "Aufsteiger",
                               "Absteiger", "Altersstufe", "Spielklasse", "Geschlecht", "AnzSpiele", "Relegation",
                               "RelegationAbstieg", "Tordifferenz", nullptr, "KreisNr", "VerbandNr", "Kennung",
                               "MeldeKennung", "Senioren", "Junioren", "Frauen", "Maedchen", nullptr, "Titel1",
                               "Titel2", "Titel3"};
    QStringList columns;
    // Extends the column list and planFields together, which keeps the question mark of each
    // column and the field bound to it at the same position.
    const auto add = [&](const char *tag, int index, const QString &column) {
        columns << column;
        f.planFields.push_back({tag, {index, kindOf(column, data.plan.value(column))}});
    };
    // Field 0 of a line is its tag, so entry i lies in field i + 1. A nullptr skips a field but
    // keeps the count: Tordifferenz is field 21, field 22 is passed over and KreisNr is field 23.
    for (int i = 0; i < int(std::size(pid)); ++i)
        if (pid[i])
            add("PID", i + 1, QLatin1String(pid[i]));
    // Both lines have the same six fields, told apart by the prefix: field 2 of SL goes to
    // StaffelleiterVorname, field 2 of PW to PresseVorname.
    for (const char *tag : {"SL", "PW"}) {
        const QString prefix = QLatin1String(tag) == QLatin1String("SL") ? "Staffelleiter" : "Presse";
        int i = 0;
        for (const char *name : {"Name", "Vorname", "Strasse", "Ort", "Telefon", "Mail"})
            add(tag, ++i, prefix + QLatin1String(name));
    }
    f.planInsert = QStringLiteral("INSERT INTO PlanID (%1) VALUES (%2)")
                       .arg(columns.join(','), QStringLiteral("?,").repeated(columns.size()).chopped(1))
                       .toUtf8();
    return f;
}

using Fields = std::vector<std::string_view>;

// Converts one field straight from the file's text and binds it. Spaces are trimmed for numbers
// and dates only. Text is bound without a copy, so the buffer behind raw has to outlive the step
// of the statement.
void bindField(sqlite3_stmt *st, int param, std::string_view raw, FieldKind kind)
{
    std::string_view t = raw;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    switch (kind) {
    case FieldKind::Int: {
        // The whole trimmed field must be a number to be bound as one: "12" becomes the integer
        // 12, while "12a" stops at the letter and is bound as the untrimmed text. An empty field
        // becomes NULL.
        int v = 0;
        if (t.empty())
            sqlite3_bind_null(st, param);
        else if (auto r = std::from_chars(t.data(), t.data() + t.size(), v); r.ec == std::errc() && r.ptr == t.data() + t.size())
            sqlite3_bind_int(st, param, v);
        else
            sqlite3_bind_text(st, param, raw.data(), int(raw.size()), SQLITE_STATIC);
        return;
    }
    case FieldKind::Real: {
        char buf[32];
        // At most 32 characters are looked at. They are copied because from_chars accepts only a
        // point as decimal sign and the file's text must stay as it is: "1,25" is read as 1.25.
        // Empty or unreadable input becomes NULL.
        const size_t n = std::min(t.size(), sizeof buf);
        for (size_t i = 0; i < n; ++i)
            buf[i] = t[i] == ',' ? '.' : t[i];
        double v = 0;
        if (n && std::from_chars(buf, buf + n, v).ec == std::errc())
            sqlite3_bind_double(st, param, v);
        else
            sqlite3_bind_null(st, param);
        return;
    }
    case FieldKind::Date: {
        // d.m.yyyy -> yyyy-mm-dd
        int d = 0, m = 0, y = 0;
        // Each part is read only if a point follows the one before. "3.9.2014" gives 3, 9 and 2014
        // and is stored as "2014-09-03"; "3.9" leaves the year at 0 and is bound as NULL.
        const char *p = t.data(), *end = p + t.size();
        auto r = std::from_chars(p, end, d);
        if (r.ptr < end && *r.ptr == '.')
            r = std::from_chars(r.ptr + 1, end, m);
        if (r.ptr < end && *r.ptr == '.')
            r = std::from_chars(r.ptr + 1, end, y);
        if (!y) {
            sqlite3_bind_null(st, param);
            return;
        }
        char iso[11];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y % 10000, m % 100, d % 100);
        // SQLITE_TRANSIENT makes SQLite copy the text, which is necessary here because iso is gone
        // before the caller steps the statement.
        sqlite3_bind_text(st, param, iso, 10, SQLITE_TRANSIENT);
        return;
    }
    case FieldKind::Text:
        // A field that is present but empty is stored as an empty text. A field the line does not
        // have arrives as a view with a null pointer, which SQLite binds as NULL.
        sqlite3_bind_text(st, param, raw.data(), int(raw.size()), SQLITE_STATIC);
        return;
    }
}

// Reads the plan file and inserts its rows; the new plan's IDNr.
int floorImportFile(sqlite3 *h, const FloorImport &f, const QString &path)
{
    // An unreadable file ends the import before the transaction starts and returns 0, which main's
    // dropLast takes as no plan to delete.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray raw = file.readAll();
    std::string text;
    // The extra eighth leaves room for characters that take several bytes in UTF-8, so that the
    // string rarely has to grow while it is filled.
    text.reserve(size_t(raw.size()) + size_t(raw.size()) / 8);
    // Bytes below 0x80 are the same in both encodings and are copied directly. The cast to uchar
    // matters where char is signed, as a negative value would be no index into the table.
    for (const char c : raw) {
        if (uchar(c) < 0x80)
            text.push_back(c);
        else
            text.append(f.utf8.bytes[uchar(c)].constData(), size_t(f.utf8.bytes[uchar(c)].size()));
    }
    // Lines and fields as views into the text.
    std::vector<Fields> lines;
    int matches = 0;
    size_t start = 0;
    const std::string_view all(text);
    while (start < all.size()) {
        // Accepts CR, LF and CR LF as line ends. For "a\r\nb" the search stops at 1, start becomes
        // 2 and the check below moves it to 3, so the pair does not produce an empty line in
        // between.
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (end < all.size() && all[end] == '\r' && start < all.size() && all[start] == '\n')
            ++start;
        Fields fields;
        // Runs at least once, so even an empty line has one empty field and fields[0] can be read
        // without a test. A tab at the end of the line adds a last empty field.
        for (size_t a = 0;;) {
            const size_t tab = line.find('\t', a);
            fields.push_back(line.substr(a, tab == std::string_view::npos ? std::string_view::npos : tab - a));
            if (tab == std::string_view::npos)
                break;
            a = tab + 1;
        }
        // Counted while splitting, because the plan row is inserted before the match rows and
        // needs their number.
        matches += fields[0] == "SPLAN";
        lines.push_back(std::move(fields));
    }
    // Returns the first line with the tag, or nullptr. The search starts at 1 and passes over the
    // file's first line, as the insert loop below does. The pointers stay valid because lines no
    // longer grows.
    const auto lineOf = [&](std::string_view tag) -> const Fields * {
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i][0] == tag)
                return &lines[i];
        return nullptr;
    };
    // A missing line and a line that is too short both give an empty view, which bindField turns
    // into NULL.
    const auto field = [](const Fields *l, int i) { return l && size_t(i) < l->size() ? (*l)[size_t(i)] : std::string_view(); };

    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, f.planInsert.constData(), -1, &st, nullptr);
    const Fields *plan[] = {lineOf("PID"), lineOf("SL"), lineOf("PW")};
    for (size_t i = 0; i < f.planFields.size(); ++i) {
        const auto &[tag, fld] = f.planFields[i];
        const Fields *l = plan[tag == "PID" ? 0 : tag == "SL" ? 1 : 2];
        // Field 18 of PID is AnzSpiele. The counted SPLAN lines are bound instead of the file's
        // value, in the same way as floorPlan uses the number of match rows.
        if (tag == "PID" && fld.index == 18)
            sqlite3_bind_int(st, int(i) + 1, matches);
        else
            bindField(st, int(i) + 1, field(l, fld.index), fld.kind);
    }
    sqlite3_step(st);
    sqlite3_finalize(st);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(h);

    // Both lists run parallel to f.lines. A null entry in finds means that the table belongs to
    // the plan.
    std::vector<sqlite3_stmt *> inserts, finds;
    for (const FloorLine &l : f.lines) {
        sqlite3_stmt *ins = nullptr, *find = nullptr;
        sqlite3_prepare_v2(h, l.insert.constData(), -1, &ins, nullptr);
        // PlanID is bound once here and not again for each row, because sqlite3_reset keeps the
        // bindings of a statement.
        if (!l.find.isEmpty())
            sqlite3_prepare_v2(h, l.find.constData(), -1, &find, nullptr);
        else
            sqlite3_bind_int64(ins, 1, id);
        inserts.push_back(ins);
        finds.push_back(find);
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const Fields &line = lines[i];
        size_t t = 0;
        // Compares the tag through a view, without copying it. Lines with a tag not in the list
        // are skipped, among them PID, SL and PW, whose fields are already in the plan row.
        while (t < f.lines.size() && f.lines[t].tag != QByteArrayView(line[0].data(), qsizetype(line[0].size())))
            ++t;
        if (t == f.lines.size())
            continue;
        const FloorLine &l = f.lines[t];
        // A known key leaves the stored master row unchanged. The lookup runs on the same
        // connection and sees rows inserted earlier in this transaction, so a key repeated in the
        // file is also found.
        if (sqlite3_stmt *find = finds[t]) {
            bindField(find, 1, field(&line, l.fields.front().index), FieldKind::Text);
            const bool known = sqlite3_step(find) == SQLITE_ROW;
            // Resets before the branch, so the statement is ready for its next key whether or not
            // this one was found.
            sqlite3_reset(find);
            if (known)
                continue;
        }
        // Master inserts begin with their first column at parameter 1; the others have PlanID
        // there and begin at 2.
        const int first = finds[t] ? 1 : 2;
        for (size_t c = 0; c < l.fields.size(); ++c)
            bindField(inserts[t], first + int(c), field(&line, l.fields[c].index), l.fields[c].kind);
        sqlite3_step(inserts[t]);
        sqlite3_reset(inserts[t]);
    }
    for (sqlite3_stmt *s : inserts)
        sqlite3_finalize(s);
    // The null entries need no test, since finalising a null statement does nothing.
    for (sqlite3_stmt *s : finds)
        sqlite3_finalize(s);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return int(id);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An optional folder for the scratch program folder: on a shared machine a
    // memory file system (/dev/shm) takes the disk's sync times out of both sides.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench_season-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/bench_season-XXXXXX"));
    const Folders folders = Folders::fromProgramFolder(dir.path() + '/');
    folders.createMissing();
    QProcess::execute("cp", {"-r", VELMORA_SOURCE_DIR "/Daten/SQL", folders.data});
    TDM tdm(folders);
    if (!tdm.create()) {
        std::fprintf(stderr, "database cannot be opened\n");
        return 1;
    }
    QSqlDatabase db = tdm.db();
    schema::runTableScripts(db, folders.sql);
    sqlite3 *h = sql::handle(db);

    std::printf("ms: median [min-max] of 21 runs; ratio of the medians = program / floor\n");
    for (int teams : {6, 12, 18, 24}) {
        const QString file = dir.filePath(QStringLiteral("plan%1.VXSP").arg(teams));
        QProcess::execute("/usr/bin/python3", {VELMORA_SOURCE_DIR "/tools/plangen/plangen.py", "--teams",
                                               QString::number(teams), "--double", "--played", "1", "--tab",
                                               "--corrections", "0.2", "--code", QStringLiteral("BENCH%1").arg(teams),
                                               "--out", file});
        const auto data = readPlanFile(file);
        if (!data) {
            std::fprintf(stderr, "%s\n", qPrintable(data.error()));
            return 1;
        }
        const int id = storePlan(db, data.value()).value();
        // The highest matchday in the stored matches, and so the upper end of the range given to
        // ComputeStandings.
        const int days = scalar(db, "SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ?", {id});
        ComputeStandings(db, id, 1, days);   // rows in their computed shape
        const std::vector<Row> computed = storedTables(h, id);

        const int rows = int(computed.size());
        const int runs = 21;

        // (1) the program recomputing every matchday, and the floor writing the same rows
        // Before each run the rows are emptied: SQLite leaves a page alone when a
        // row is rewritten with its own bytes, so rewriting equal rows would
        // measure next to nothing.
        const QByteArray zero = QStringLiteral("UPDATE Tabellen SET %1=0 WHERE PlanID = %2")
                                    .arg(QString::fromLatin1(kTableColumns).replace(", ", "=0, "))
                                    .arg(id)
                                    .toUtf8();
        const auto emptyRows = [&] { sqlite3_exec(h, zero.constData(), nullptr, nullptr, nullptr); };
        const Spread standings = spreadMs(runs, [&] { ComputeStandings(db, id, 1, days); }, emptyRows);
        // Replacing the separator gives every column but the last its mark, and the "=?" after %1
        // completes the last: "A, B" becomes "A=?, B=?". Spieltag is parameter 1, the 30 columns
        // are 2 to 31 and LfdNr is 32.
        const QByteArray update = QStringLiteral("UPDATE Tabellen SET Spieltag=?, %1=? WHERE LfdNr=?")
                                      .arg(QString::fromLatin1(kTableColumns).replace(", ", "=?, "))
                                      .toUtf8();
        const Spread floor1 = spreadMs(runs, [&] {
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(h, update.constData(), -1, &st, nullptr);
            for (const Row &r : computed) {
                // Cells 1 to 31 go to the parameters of the same number. Cell 0, the LfdNr, comes
                // last in the statement and is bound to parameter 32.
                for (size_t i = 1; i < r.size(); ++i)
                    bindCell(st, int(i), r[i]);
                bindCell(st, int(r.size()), r[0]);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        }, emptyRows);
        // Removes the plan of part (1), so that it is not in the tables while the imports are
        // timed.
        deletePlan(db, id);

        // (2) the import of the file, and the floor inserting the same rows
        int last = 0;
        // Deletes the plan left by the previous run, so that the tables do not fill up from run to
        // run. The plan of the final run stays, and the row check after floor2 depends on that.
        // Clearing last keeps a second call from deleting again.
        auto dropLast = [&] {
            if (last)
                deletePlan(db, last);
            last = 0;
        };
        const Spread import = spreadMs(runs, [&] { last = storePlan(db, readPlanFile(file).value()).value(); }, dropLast);
        // Stands outside the timed part, so the floor is charged for reading and converting the
        // file but not for building its SQL texts.
        const FloorImport reading = floorImport(data.value());
        const Spread floor2 = spreadMs(runs, [&] { last = floorImportFile(h, reading, file); }, dropLast);
        // The floor must have stored the same rows, or it measured less work.
        for (const auto &[table, count] : {std::pair{"Spielplan", data->matches.rows.size()},
                                           std::pair{"Tabellen", data->tables.rows.size()},
                                           std::pair{"Termine", data->matchdays.rows.size()}}) {
            // Looks at the plan from the last floor run. A failed query gives -1 and so also ends
            // the program here.
            if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PlanID = ?").arg(table), {last}) != int(count)) {
                std::fprintf(stderr, "the import floor stored another number of %s rows\n", table);
                return 1;
            }
        }

        // (3) import and computation in one transaction, and the floor inserting the final rows
        const Spread both = spreadMs(runs, [&] {
            // Spans both calls, to match floorInsert, which writes the plan and its table rows in
            // one transaction.
            sql::Transaction tx(db);
            last = storePlan(db, data.value()).value();
            ComputeStandings(db, last, 1, days);
            tx.commit();
        }, dropLast);
        const FloorPlan full = floorPlan(data.value(), computed);
        const Spread floor3 = spreadMs(runs, [&] {
            floorInsert(h, full);
            // floorInsert returns no id, so the new plan is found as the highest IDNr; dropLast
            // needs it to delete the plan.
            last = scalar(db, "SELECT MAX(IDNr) FROM PlanID");
        }, dropLast);
        // Clears the plan of the last run, so the next team count starts without it.
        dropLast();
        const QByteArray size = QStringLiteral("%1 teams, %2 matches, %3 table rows")
                                    .arg(teams).arg(data->matches.rows.size()).arg(rows).toUtf8();
        printRatio(("standings of every matchday, " + size).constData(), standings,
                   "SQLite C API: UPDATE of the same Tabellen rows", floor1, 2);
        printRatio(("plan import, read + store, " + size).constData(), import,
                   "SQLite C API: read the file and insert the rows in one transaction", floor2, 2);
        printRatio(("store the read plan + standings, " + size).constData(), both,
                   "SQLite C API: INSERT of the plan rows and the computed Tabellen rows", floor3, 2);
    }
    return 0;
}
