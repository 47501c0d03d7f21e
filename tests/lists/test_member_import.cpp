// Member lists into the register: the reader on CSV, XLSX and ODS as club
// programs and office suites write them, the merge preview per row, storing
// and importing the same file again, and refused files.
#include "ListFixture.h"

#include "lists/MemberImport.h"
#include "lists/MemberList.h"
#include "lists/MemberPreviewModel.h"
#include "core/Sql.h"
#include "core/Win1252.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

// Readable failures of QString comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace vm;
using namespace vm::members;

namespace {

// A fixed day for everything that depends on today: the century of two-digit years, and the date
// in the name of the safety copy.
const QDate kToday(2024, 5, 1);
const QString kClub = QStringLiteral("60002");
const QString kData = QStringLiteral(TEST_DATA_DIR "/members/");

// The register the sample lists are compared with. Müller and Mueller are two different people
// here, with their own pass numbers and birth dates, so a match that treats the two spellings as
// one must still tell them apart.
struct MemberFixture : test::ListFixture {
    MemberFixture()
    {
        player("P100", "Müller", "Anna", "2005-03-14");
        player("P101", "Schmidt", "Lena", "2008-07-01");
        player("P102", "Weber", "Paula", "1990-11-30");
        player("P103", "Mueller", "Jana", "2010-01-05");
        player("P104", "Fischer", "Mia", "2012-09-09");
        player("P105", "Wagner", "Tom", "2003-02-02");
    }
    QString dbFile() const { return dm.mainFile(); }
    StoreOptions options() const
    {
        // The values are given by position and several are strings, so a changed order would still
        // compile. They are the database file, the backup folder, the club number, the season and
        // today.
        return {dbFile(), home.path() + "Sicherung/", kClub, QStringLiteral("2024"), kToday};
    }
    // The whole database as SQL text, so comparing two dumps covers every table at once. The
    // sqlite3 program opens the file on its own and sees only what has been committed.
    QByteArray dump()
    {
        QByteArray out;
        EXPECT_EQ(test::runProgram("sqlite3", {dbFile(), ".dump"}, &out), 0);
        return out;
    }
};

// The case folder's input: liste.csv as it is, or the workbook its make.py writes.
QString caseInput(const QString &folder, const QString &outDir)
{
    if (QFileInfo::exists(folder + "liste.csv"))
        return folder + "liste.csv";
    // The folder's path decides the kind of workbook: ods_odfpy gives liste.ods, xlsx_openpyxl
    // gives liste.xlsx. The file goes to the test's temporary folder and the case folder stays as
    // it is.
    const bool ods = folder.contains("ods");
    const QString out = outDir + (ods ? "/liste.ods" : "/liste.xlsx");
    QByteArray log;
    EXPECT_EQ(test::runProgram("/usr/bin/python3", {folder + "make.py", out}, &log), 0) << log.toStdString();
    return out;
}

// What expected.txt of a case says. An empty `sheet` stands for the first sheet, and an empty
// `description` means that it is not compared.
struct Expected {
    QString sheet;
    QString description;
    QStringList rows; // "line state changed-fields"
};

Expected readExpected(const QString &folder)
{
    Expected e;
    const QStringList lines = QString::fromUtf8(test::readFile(folder + "expected.txt")).split('\n', Qt::SkipEmptyParts);
    for (const QString &l : lines) {
        // Lines with # are notes. "sheet " and "describe " are cut off with their blank, 6 and 9
        // characters, and every other line is an expected preview row, kept in the order of the
        // file.
        if (l.startsWith('#'))
            continue;
        if (l.startsWith("sheet "))
            e.sheet = l.mid(6).trimmed();
        else if (l.startsWith("describe "))
            e.description = l.mid(9).trimmed();
        else
            e.rows << l.trimmed();
    }
    return e;
}

// Writes the preview in the notation of expected.txt, for example "2 unverändert". Only changed
// rows add the names of their changed columns, in the order the merge lists them.
QStringList previewLines(const Merge &m)
{
    QStringList out;
    for (const MergeRow &r : m.rows) {
        QString line = QString::number(r.line) + ' ' + stateName(r.state);
        if (r.state == RowState::Changed) {
            for (const FieldChange &c : r.changes)
                line += ' ' + columnName(c.field);
        }
        out << line;
    }
    return out;
}

// The path of an import up to the preview: open the file, read one sheet, map the columns by its
// first row, compare with the register. Nothing is stored here. The first error on the way is
// passed on as the result.
Result<Merge> mergeOf(MemberFixture &f, const QString &path, const QString &sheet = {})
{
    auto source = openMemberList(path);
    if (!source)
        return Result<Merge>::failure(source.error());
    const int index = sheet.isEmpty() ? 0 : int(source->sheets.indexOf(sheet));
    auto table = readTable(*source, index);
    if (!table)
        return Result<Merge>::failure(table.error());
    // The first row is taken as the headings. The mapping comes from initialMapping, so one
    // remembered for these headings in the same database would be used before a fresh proposal.
    const Mapping mapping = initialMapping(f.dm.db(), table->rows.first());
    return buildMerge(f.dm.db(), *table, mapping, kToday);
}

// The parameter is the name of a case folder under tests/data/members.
class MemberCases : public ::testing::TestWithParam<const char *> {};

TEST_P(MemberCases, PreviewPerRowAsExpected)
{
    MemberFixture f;
    QTemporaryDir tmp;
    const QString folder = kData + GetParam() + "/";
    const Expected expected = readExpected(folder);
    const QString input = caseInput(folder, tmp.path());
    // Opened here only for describe(); mergeOf opens the file again for itself.
    auto source = openMemberList(input);
    ASSERT_TRUE(source.ok()) << source.error().toStdString();
    if (!expected.description.isEmpty())
        EXPECT_EQ(describe(*source), expected.description);
    auto merge = mergeOf(f, input, expected.sheet);
    ASSERT_TRUE(merge.ok()) << merge.error().toStdString();
    EXPECT_EQ(previewLines(*merge), expected.rows);
}

// Storing, then the same file again: every stored row is now unchanged, the
// problems stay problems, and storing the second preview writes nothing.
TEST_P(MemberCases, SecondImportOfTheSameFileChangesNothing)
{
    MemberFixture f;
    QTemporaryDir tmp;
    const QString folder = kData + GetParam() + "/";
    const Expected expected = readExpected(folder);
    const QString input = caseInput(folder, tmp.path());
    auto first = mergeOf(f, input, expected.sheet);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    auto stored = storeMerge(f.dm.db(), *first, f.options());
    ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
    // The counts can be equal only because new and changed rows are taken from the start; rows
    // with a problem are not and so are not stored.
    EXPECT_EQ(stored->added, first->count(RowState::New));
    EXPECT_EQ(stored->changed, first->count(RowState::Changed));

    auto second = mergeOf(f, input, expected.sheet);
    ASSERT_TRUE(second.ok());
    // Pairs the rows by index, which works because both previews come from the same file and list
    // its rows in the same order.
    for (int i = 0; i < second->rows.size(); ++i) {
        const RowState before = first->rows[i].state;
        const RowState now = second->rows[i].state;
        EXPECT_EQ(now, before == RowState::Problem ? RowState::Problem : RowState::Unchanged)
            << "Zeile " << second->rows[i].line;
    }
    // Taken after the first import, so the comparison below covers the second one alone.
    const QByteArray dumpBefore = f.dump();
    auto again = storeMerge(f.dm.db(), *second, f.options());
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_EQ(again->added + again->changed, 0);
    // With nothing to write no safety copy is made either, so repeated imports do not fill the
    // backup folder.
    EXPECT_TRUE(again->safetyCopy.isEmpty());
    EXPECT_EQ(f.dump(), dumpBefore);
    // Storing must leave no transaction open, not even when it had nothing to write.
    EXPECT_FALSE(sql::inTransaction(f.dm.db()));
}

// These are folder names: three CSV files and two workbooks. A new case needs its folder with
// expected.txt and either liste.csv or make.py, and its name in this list.
INSTANTIATE_TEST_SUITE_P(Fixtures, MemberCases,
                         ::testing::Values("semikolon_1252", "komma_utf8_bom", "tab_zeilenumbruch", "xlsx_openpyxl",
                                           "ods_odfpy"));

TEST(MemberImport, CsvEncodingAndDelimiterAreDetected)
{
    // `firstRow` is the first row of data, rows[1], after the headings. In the first case the
    // single byte FC is not valid UTF-8, so the text is read as Windows-1252, where it is ü. The
    // UTF-16 case gives its length, 28, because the zero bytes in it would otherwise end the
    // string early.
    struct Case {
        QByteArray bytes;
        Encoding encoding;
        char delimiter;
        QStringList firstRow;
    } cases[] = {
        {"Name;Ort\r\nM\xFCller;W\xFCrzburg\r\n", Encoding::Windows1252, ';', {"Müller", "Würzburg"}},
        {"\xEF\xBB\xBFName,Ort\nM\xC3\xBCller,\"A, B\"\n", Encoding::Utf8Bom, ',', {"Müller", "A, B"}},
        {"Name\tOrt\nM\xC3\xBCller\tX\n", Encoding::Utf8, '\t', {"Müller", "X"}},
        {QByteArray("\xFF\xFEN\0a\0m\0e\0\t\0O\0r\0t\0\n\0A\0\t\0B\0\n\0", 28), Encoding::Utf16, '\t', {"A", "B"}},
        // Excel's first line naming the delimiter; the commas are data then.
        {"sep=;\r\nName;Ort\r\nA,B;C\r\n", Encoding::Utf8, ';', {"A,B", "C"}},
        // Commas in the data do not outvote the delimiter of every line.
        {"Name;Bemerkung\nA;x, y, z\nB;u, v\n", Encoding::Utf8, ';', {"A", "x, y, z"}},
    };
    for (const Case &c : cases) {
        auto source = openMemberBytes(c.bytes, "liste.csv");
        ASSERT_TRUE(source.ok()) << source.error().toStdString();
        EXPECT_EQ(source->encoding, c.encoding) << c.bytes.toStdString();
        // In the last case the semicolon appears once in every line while the commas number 0, 2
        // and 1: being regular counts for more than being frequent. In the "sep=" case that line
        // itself must not become a row, or rows[1] would hold the headings.
        EXPECT_EQ(source->delimiter, QChar(c.delimiter)) << c.bytes.toStdString();
        auto table = readTable(*source);
        ASSERT_TRUE(table.ok());
        ASSERT_GE(table->rows.size(), 2);
        EXPECT_EQ(table->rows[1], c.firstRow) << c.bytes.toStdString();
    }
}

TEST(MemberImport, QuotedLineBreaksKeepTheLineNumbersOfTheFile)
{
    auto source = openMemberBytes("Name;Bem\n\"A\";\"eins\nzwei\"\n\nB;\"x\"\"y\"\n", "l.csv");
    ASSERT_TRUE(source.ok());
    auto table = readTable(*source);
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table->rows.size(), 3);
    EXPECT_EQ(table->rows[1], QStringList({"A", "eins\nzwei"}));
    EXPECT_EQ(table->rows[2], QStringList({"B", "x\"y"}));
    // Each row carries the line on which it starts, and blank lines are counted but give no row.
    // The numbers shown to the user thus match what a text editor shows.
    EXPECT_EQ(table->lineNumbers, QList<int>({1, 2, 5}));
}

TEST(MemberImport, DatesSexAndFlags)
{
    // With today at 2024-05-01, "4.3.24" is already past and means 2024, while "4.3.25" would lie
    // in the future and so becomes 1925. Bare numbers are spreadsheet day counts: 1 is 1900-01-01
    // and 61 is 1900-03-01. 60 is the 29 February 1900 that Excel counts but the calendar lacks,
    // so it gives no date, like the other unreadable entries.
    const struct {
        const char *text;
        QDate date;
    } dates[] = {
        {"14.03.2005", {2005, 3, 14}}, {"4.3.2005", {2005, 3, 4}}, {"4.3.05", {2005, 3, 4}},
        {"4.3.24", {2024, 3, 4}},      {"4.3.25", {1925, 3, 4}},   {"2005-03-14", {2005, 3, 14}},
        {"2005-03-14T00:00:00", {2005, 3, 14}}, {"38425", {2005, 3, 14}}, {"1", {1900, 1, 1}},
        {"61", {1900, 3, 1}},          {"60", {}},                 {"31.02.2001", {}},
        {"14.3.", {}},                 {"03/14/2005", {}},         {"1.1.1899", {}},
        {"", {}},
    };
    for (const auto &d : dates)
        EXPECT_EQ(parseDate(d.text, kToday), d.date) << d.text;

    // An unknown entry gives no value instead of false; otherwise "d" or "x" would quietly be
    // stored as male.
    const struct {
        const char *text;
        std::optional<bool> female;
    } sexes[] = {{"w", true}, {"W", true}, {"weiblich", true}, {"f", true}, {"Frau", true}, {"weibl.", true},
                 {"m", false}, {"männlich", false}, {"Maennlich", false}, {"Herr", false}, {"d", std::nullopt},
                 {"x", std::nullopt}};
    for (const auto &s : sexes)
        EXPECT_EQ(parseSex(QString::fromUtf8(s.text)), s.female) << s.text;

    EXPECT_EQ(parseFlag("aktiv"), true);
    EXPECT_EQ(parseFlag("passiv"), false);
    // A word that is neither yes nor no stays without a value here too.
    EXPECT_EQ(parseFlag("vielleicht"), std::nullopt);
}

TEST(MemberImport, MappingProposedFromHeadings)
{
    const QStringList headings = {"Nachname", "Vorname", "Geb.-Datum", "Pass-Nr.", "Strasse", "PLZ", "Wohnort",
                                  "Telefon", "Handy", "E-Mail", "m/w", "Eintritt", "Mitgliedsnummer", "Name"};
    // One field per column, in the order of the headings. "Mitgliedsnummer" stays without a field:
    // it must not be mistaken for the pass number.
    const Mapping expected = {Field::Name, Field::Vorname, Field::GebDat, Field::Passnummer, Field::Strasse,
                              Field::PLZ, Field::Ort, Field::Telefon1, Field::TelMobil, Field::EMail,
                              Field::Geschlecht, Field::SpielBerPflicht, Field::None,
                              Field::None /* the surname has its column already */};
    EXPECT_EQ(proposeMapping(headings), expected);
    // Case and outer blanks do not count, and "Straße" equals "Strasse". Since a field is given
    // out only once, the first street column wins and the second gets none.
    EXPECT_EQ(proposeMapping({" STRASSE ", "geboren", "Straße"}),
              Mapping({Field::Strasse, Field::GebDat, Field::None}));
    EXPECT_TRUE(checkMapping(headings, expected).ok());

    Mapping twice = expected;
    // Column 12 is "Mitgliedsnummer", so Vorname is now given twice. The error has to name the
    // heading, so that the user finds the column.
    twice[12] = Field::Vorname;
    const Status s = checkMapping(headings, twice);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("Mitgliedsnummer")) << s.error().toStdString();
    EXPECT_FALSE(checkMapping({"Vorname"}, {Field::Vorname}).ok()); // no surname
}

TEST(MemberImport, ConfirmedMappingIsRememberedForTheSameHeadings)
{
    test::ListFixture f;
    const QStringList headings = {"Mitglied", "Vorname", "Bem."};
    // Starts as true, so the check below shows that the function really sets it to false.
    bool remembered = true;
    // "Mitglied" and "Bem." are not known as headings, so only the first name is proposed. The
    // mapping stored next fills these gaps, and its return can be told from a fresh proposal.
    EXPECT_EQ(initialMapping(f.dm.db(), headings, &remembered), Mapping({Field::None, Field::Vorname, Field::None}));
    EXPECT_FALSE(remembered);
    const Mapping chosen = {Field::Name, Field::Vorname, Field::Bemerkung};
    ASSERT_TRUE(rememberMapping(f.dm.db(), headings, chosen).ok());
    // The same headings with other case and blanks must find the stored mapping again.
    EXPECT_EQ(initialMapping(f.dm.db(), {" mitglied", "VORNAME", "Bem. "}, &remembered), chosen);
    EXPECT_TRUE(remembered);
    // One heading fewer makes it another list: the stored mapping must not be applied to it, even
    // in part.
    EXPECT_FALSE(initialMapping(f.dm.db(), {"Mitglied", "Vorname"}, &remembered).contains(Field::Bemerkung));
    EXPECT_FALSE(remembered);
}

TEST(MemberImport, StoringWritesTakenRowsAndFieldsOnly)
{
    MemberFixture f;
    auto merge = mergeOf(f, kData + "semikolon_1252/liste.csv");
    ASSERT_TRUE(merge.ok());
    // The highest running number and the count of players before the import, needed below to check
    // the number of the new player and the content of the safety copy.
    const qint64 lastBefore = f.rows(f.dm.db(), "SELECT MAX(LfdNr) FROM Spieler").value(0).toLongLong();
    const int playersBefore = f.rows(f.dm.db(), "SELECT LfdNr FROM Spieler").size();

    MemberPreviewModel model;
    // Fatal stops the test at the first breach of Qt's rules for models. The tester is attached
    // before setMerge, so that the filling of the model is checked as well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setMerge(*merge);
    // Schmidt (line 3) keeps the old mobile number; Großmann (line 10) is left.
    const int schmidt = 1, grossmann = 8;
    ASSERT_EQ(model.data(model.index(schmidt, MemberPreviewModel::ColLine)).toInt(), 3);
    const QModelIndex mobile = model.index(schmidt, model.columnOf(Field::TelMobil));
    EXPECT_TRUE(model.data(mobile, MemberPreviewModel::ChangedRole).toBool());
    EXPECT_EQ(model.data(mobile).toString(), "0171-3 → 0171-9");
    // Unticking a cell leaves out this one field; unticking the first column, as on the next line,
    // leaves out the whole row.
    EXPECT_TRUE(model.setData(mobile, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(grossmann, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.takenRows(), 2); // Schmidt and Neu

    // The merge is taken back from the model because the ticks removed above are kept there.
    auto summary = storeMerge(f.dm.db(), model.merge(), f.options());
    ASSERT_TRUE(summary.ok()) << summary.error().toStdString();
    EXPECT_EQ(summary->added, 1);
    EXPECT_EQ(summary->changed, 1);
    EXPECT_EQ(summary->unchanged, 3);
    // Together the four numbers make ten: one added, one changed, three unchanged and five left
    // out, so each row of the file is counted once.
    EXPECT_EQ(summary->leftOut, 5); // four problems and Großmann
    EXPECT_TRUE(summaryText(*summary).contains("neu aufgenommen: 1"));

    // The street comes from the file, while the mobile number is still 0171-3 because its cell was
    // unticked.
    EXPECT_EQ(f.rows(f.dm.db(), "SELECT Strasse, TelMobil, Telefon2, Bemerkung, Korbhueter FROM Spieler WHERE Passnummer = 'P101'"),
              QStringList({"Hauptstr. 5|0171-3|0931-2|Bem|1"}));
    const QStringList added = f.rows(f.dm.db(), "SELECT LfdNr, Name, Verein, Aktiv, Geschlecht, SpBerHalle, SpBerFeld, "
                                                "Altersklasse, GebDat FROM Spieler WHERE Passnummer = 'P200'");
    ASSERT_EQ(added.size(), 1);
    // The running number is known only as higher than all earlier ones, so it is split off and the
    // rest is compared as a whole. The club number comes from the options. The age class goes with
    // the season 2024, in which a player born in 2011 turns 13.
    EXPECT_GT(added[0].section('|', 0, 0).toLongLong(), lastBefore);
    EXPECT_EQ(added[0].section('|', 1), "Neu|60002|1|1|1|1|Jugend 15|2011-02-02");
    EXPECT_TRUE(f.rows(f.dm.db(), "SELECT Name FROM Spieler WHERE Passnummer = 'P203'").isEmpty());

    // The register as it was before lies in the backup folder under that day's name.
    const QString copy = f.home.path() + "Sicherung/2024-05-01-Velmora.mad";
    EXPECT_EQ(summary->safetyCopy, copy);
    {
        sql::Connection c(copy);
        ASSERT_TRUE(c.isOpen());
        // The copy holds the old number of players, without the new one, so it was made before the
        // first row was written. The inner block closes its connection again.
        EXPECT_EQ(f.rows(c.db(), "SELECT COUNT(*) FROM Spieler"), QStringList({QString::number(playersBefore)}));
    }
    // Players the file does not hold are listed and stay as they were.
    QStringList missing;
    for (const RegisterPlayer &p : merge->notInFile)
        missing << p.name;
    // By name and not by pass number: Weber has P102 and Wagner P105.
    EXPECT_EQ(missing, QStringList({"Wagner", "Weber"}));
    // Missing from the file does not mean having left the club: both stay active.
    EXPECT_EQ(f.rows(f.dm.db(), "SELECT Aktiv FROM Spieler WHERE Name IN ('Wagner', 'Weber')"), QStringList({"1", "1"}));
}

// Leaving every changed field leaves the row; taking the row again takes its fields.
TEST(MemberImport, PreviewChecksOfRowsAndFields)
{
    MemberFixture f;
    auto merge = mergeOf(f, kData + "semikolon_1252/liste.csv");
    ASSERT_TRUE(merge.ok());
    MemberPreviewModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setMerge(*merge);
    EXPECT_EQ(model.takenRows(), 3); // Schmidt, Neu, Großmann
    // Row 1 is Schmidt, who has two changed fields, the street and the mobile number. The row and
    // these two cells depend on one another in the steps below.
    const QModelIndex row = model.index(1, MemberPreviewModel::ColTake);
    const QModelIndex street = model.index(1, model.columnOf(Field::Strasse));
    const QModelIndex mobile = model.index(1, model.columnOf(Field::TelMobil));
    EXPECT_FALSE(model.flags(model.index(0, MemberPreviewModel::ColTake)) & Qt::ItemIsUserCheckable); // unchanged
    EXPECT_FALSE(model.flags(model.index(4, MemberPreviewModel::ColTake)) & Qt::ItemIsUserCheckable); // no surname
    EXPECT_FALSE(model.flags(model.index(1, model.columnOf(Field::Ort))) & Qt::ItemIsUserCheckable);  // same town
    model.setData(street, Qt::Unchecked, Qt::CheckStateRole);
    // One changed field is still ticked, so the row stays taken; it drops out only with the second
    // one.
    EXPECT_EQ(model.data(row, Qt::CheckStateRole).toInt(), Qt::Checked);
    model.setData(mobile, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(model.data(row, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.takenRows(), 2);
    model.setData(row, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model.data(street, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(mobile, Qt::CheckStateRole).toInt(), Qt::Checked);
    model.setAllTaken(false);
    EXPECT_EQ(model.takenRows(), 0);
    model.setAllTaken(true);
    EXPECT_EQ(model.takenRows(), 3); // every new and changed row; no problem of this file can be taken
}

TEST(MemberImport, ProblemRowsSayWhy)
{
    MemberFixture f;
    auto merge = mergeOf(f, kData + "komma_utf8_bom/liste.csv");
    ASSERT_TRUE(merge.ok());
    // Finds a row by its line in the file. An unknown line gives an empty text, in which the
    // checks below find nothing and fail.
    const auto problemsOf = [&](int line) {
        for (const MergeRow &r : merge->rows) {
            if (r.line == line)
                return r.problems.join(' ');
        }
        return QString();
    };
    EXPECT_TRUE(problemsOf(5).contains("„Sahin“")) << problemsOf(5).toStdString();
    EXPECT_TRUE(problemsOf(6).contains("keine Schreibweise")) << problemsOf(6).toStdString();
    EXPECT_TRUE(problemsOf(7).contains("Geschlecht „d“"));
    // Only the proposal row may still be taken, and then goes in as the proposal.
    MergeRow sahin = merge->rows[3], ivanova = merge->rows[4];
    EXPECT_TRUE(sahin.takeable);
    EXPECT_FALSE(sahin.take);
    EXPECT_FALSE(ivanova.takeable);
    // Ticked in a copy, so that *merge keeps its first state for the problem list written further
    // down.
    Merge m = *merge;
    m.rows[3].take = true;
    ASSERT_TRUE(storeMerge(f.dm.db(), m, f.options()).ok());
    EXPECT_EQ(f.rows(f.dm.db(), "SELECT Name FROM Spieler WHERE Passnummer = 'P400'"), QStringList({"Sahin"}));
    auto again = mergeOf(f, kData + "komma_utf8_bom/liste.csv");
    // The register now holds the proposed spelling, and the name in the file counts as the same
    // person without a change. Otherwise the problem would come back with each import, although
    // the user has settled it.
    EXPECT_EQ(again->rows[3].state, RowState::Unchanged);

    // The problem list as CSV for the spreadsheet: Windows-1252, ';', one line per problem row.
    QTemporaryDir tmp;
    ASSERT_TRUE(writeProblems(tmp.path() + "/probleme.csv", *merge).ok());
    const QStringList lines = win1252::splitLines(win1252::decode(test::readFile(tmp.path() + "/probleme.csv")));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Zeile;Passnummer;Name;Vorname;Problem");
    EXPECT_TRUE(lines[3].startsWith("7;P402;Lang;Ute;")) << lines[3].toStdString();
}

// Excel's own layout: shared strings (libxlsxwriter writes them as Excel does), a date cell.
TEST(MemberImport, XlsxWithSharedStrings)
{
    MemberFixture f;
    QTemporaryDir tmp;
    const QByteArray path = (tmp.path() + "/excel.xlsx").toUtf8();
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Liste");
    // A workbook stores a date as a plain number, and only the format of the cell says that it is
    // a date. Without this format the reader would find a number in the column.
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    const char *head[] = {"Passnummer", "Name", "Vorname", "Geburtsdatum", "Ort"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), head[c], nullptr);
    worksheet_write_string(ws, 1, 0, "P102", nullptr);
    worksheet_write_string(ws, 1, 1, "Weber", nullptr);
    worksheet_write_string(ws, 1, 2, "Paula", nullptr);
    lxw_datetime birth = {1990, 11, 30, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 3, &birth, dateFormat);
    worksheet_write_string(ws, 1, 4, "Abtswind", nullptr);
    // Closing writes the file and frees the workbook with its sheet and format; none of the three
    // may be used afterwards.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    auto merge = mergeOf(f, tmp.path() + "/excel.xlsx");
    ASSERT_TRUE(merge.ok()) << merge.error().toStdString();
    // The values are those of P102 in the register, so a wrongly read text or date would show up
    // as a changed field.
    EXPECT_EQ(previewLines(*merge), QStringList({"2 unverändert"}));
}

// A zip archive built in the test, entry by entry.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryDir tmp;
    const QByteArray path = (tmp.path() + "/z.zip").toUtf8();
    int err = 0;
    zip_t *z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto &e : entries) {
        // With 0 as the last argument libzip neither copies nor frees the bytes. They must live
        // until zip_close, which is when they are read; `entries` belongs to the caller and does.
        zip_source_t *s = zip_source_buffer(z, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        zip_file_add(z, e.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // The archive is written to disk only here, so it cannot be read back earlier.
    zip_close(z);
    return test::readFile(tmp.path() + "/z.zip");
}

// The smallest workbook with a single sheet "S": the caller gives the rows and, if needed, the
// workbook properties. Cells with s="1" use the second format, number 14, a built-in date format;
// others are plain. There is no table of shared strings, so texts have to stand in the cells
// themselves.
QByteArray xlsxWith(const QByteArray &sheet, const QByteArray &workbookPr = {})
{
    return zipOf({{"xl/workbook.xml",
                   "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       + workbookPr + "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                  {"xl/_rels/workbook.xml.rels",
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                   "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                  {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
                  {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"}});
}

TEST(MemberImport, XlsxCellKinds)
{
    // Typed dates, a built-in date format in the 1904 system, booleans, a cell far right left empty.
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>Na</t></r><r><t>me</t></r><rPh><t>x</t></rPh></is></c>"
        "<c r=\"B1\" t=\"str\"><v>Geb</v></c><c r=\"XFD1\" s=\"1\"/></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"d\"><v>2005-03-14T00:00:00</v></c></row>"
        "<row r=\"4\"><c r=\"C4\" s=\"1\"><v>0</v></c></row>";
    // The file name's ending goes along with the bytes; the 1904 setting applies to the whole
    // workbook and shifts each date stored as a number.
    auto source = openMemberBytes(xlsxWith(sheet, "<workbookPr date1904=\"1\"/>"), "a.xlsx");
    ASSERT_TRUE(source.ok()) << source.error().toStdString();
    auto table = readTable(*source);
    ASSERT_TRUE(table.ok()) << table.error().toStdString();
    // The two runs "Na" and "me" join to "Name", and the phonetic hint "x" is dropped. Day 0 in
    // the 1904 system is 01.01.1904. The empty cell in column XFD must not stretch the table to
    // 16384 columns: it stays at three, the width of the widest row with content, and shorter rows
    // are filled up with empty texts.
    EXPECT_EQ(table->rows, QList<QStringList>({{"Name", "Geb", ""}, {"1", "14.03.2005", ""}, {"", "", "01.01.1904"}}));
    // The sheet has no row 2, and the numbers keep this gap.
    EXPECT_EQ(table->lineNumbers, QList<int>({1, 3, 4}));
}

// Every kind of file that is not a readable member list: a message, nothing read, nothing changed.
TEST(MemberImport, BadFilesAreRefusedWithAMessage)
{
    MemberFixture f;
    const QByteArray before = f.dump();
    QByteArray manyRows = "Name\n";
    // kMaxRows rows of data and the headings make one row more than allowed. The long cell below
    // exceeds its limit by one character in the same way.
    for (int i = 0; i < kMaxRows; ++i)
        manyRows += "A\n";
    const QByteArray longCell = "Name;Bem\nA;" + QByteArray(kMaxCellChars + 1, 'x') + "\n";
    // 300 MB of blanks in a sheet packs into a few hundred kilobytes.
    const QByteArray bomb = xlsxWith(QByteArray(300 * 1024 * 1024, ' '));
    QByteArray truncated = xlsxWith("<row><c t=\"inlineStr\"><is><t>Name</t></is></c></row>");
    // A zip archive has its directory at the end. Cutting 40 bytes removes the closing record,
    // which is at least 22 bytes long, so the archive cannot be opened.
    truncated.chop(40);
    // `says` is a piece of the message that is typical of the cause, so a file refused for another
    // reason fails the test. The file with 200000 rows holds them in one repeated row element: the
    // limit has to apply to the rows it stands for, not to the elements.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"leer.csv", "", "leer"},
        {"offen.csv", "Name;Bem\nA;\"nie geschlossen\n", "Anführungszeichen"},
        {"bild.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11), "weder eine Textdatei"},
        {"steuer.csv", "Name\nA\x01\n", "Steuerzeichen"},
        {"viele.csv", manyRows, "mehr als 100.000 Zeilen"},
        {"lang.csv", longCell, "65.536 Zeichen"},
        {"alt.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0'), "alten Format"},
        {"kaputt.xlsx", truncated, "ZIP-Archiv"},
        {"xml.xlsx", xlsxWith("<row><c t=\"s\"><v>0</v></row>"), "kein gültiges XML"},
        {"verweis.xlsx", xlsxWith("<row><c t=\"s\"><v>7</v></c></row>"), "nicht enthält"},
        {"breit.xlsx", xlsxWith("<row><c r=\"ZZZ1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"), "Spalten"},
        {"bombe.xlsx", bomb, "entpackt größer"},
        {"fremd.zip", zipOf({{"readme.txt", "hallo"}}), "keine Arbeitsmappe"},
        {"ohne.ods", zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}), "content.xml"},
        {"xml.ods", zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<a><b></a>"}}),
         "kein gültiges XML"},
        {"zeilen.ods",
         zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml",
                 "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                 "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"200000\">"
                 "<table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>"
                 "</office:spreadsheet></office:body></office:document-content>"}}),
         "mehr als 100.000 Zeilen"},
    };
    for (const auto &c : cases) {
        auto source = openMemberBytes(c.bytes, c.name);
        QString error;
        // Some faults show when the file is opened, others only when the sheet is read. Either
        // place is accepted, as long as there is an error.
        if (source) {
            auto table = readTable(*source);
            ASSERT_FALSE(table.ok()) << c.name;
            error = table.error();
        } else {
            error = source.error();
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.name << ": " << error.toStdString();
        // The message also has to name the file, so that the user knows which one is meant.
        EXPECT_TRUE(error.contains(c.name)) << c.name << ": " << error.toStdString();
    }
    EXPECT_EQ(f.dump(), before);
    // No backup folder, or an empty one, shows that no import had begun; a refused file must not
    // leave a safety copy behind.
    EXPECT_FALSE(QDir(f.home.path() + "Sicherung/").exists() && !QDir(f.home.path() + "Sicherung/").isEmpty());
}

TEST(MemberImport, AFailedSafetyCopyStoresNothing)
{
    MemberFixture f;
    auto merge = mergeOf(f, kData + "semikolon_1252/liste.csv");
    ASSERT_TRUE(merge.ok());
    const QByteArray before = f.dump();
    StoreOptions o = f.options();
    // A plain file stands where the path needs a folder, so "Sicherung" cannot be created below it
    // and the copy fails on any system, without changing access rights.
    ASSERT_TRUE(test::writeFile(f.home.path() + "keinordner", "x"));
    o.backupFolder = f.home.path() + "keinordner/Sicherung/";
    auto stored = storeMerge(f.dm.db(), *merge, o);
    ASSERT_FALSE(stored.ok());
    EXPECT_TRUE(stored.error().contains("nichts eingelesen")) << stored.error().toStdString();
    // The merge has rows to store, so the unchanged dump shows that the copy must succeed before
    // anything is written to the register.
    EXPECT_EQ(f.dump(), before);
}

} // namespace
