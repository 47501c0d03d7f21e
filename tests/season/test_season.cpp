// Season strings, plan files, plan lists, the plan import and plan deletion.
#include "PlanText.h"
#include "SeasonTestDb.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/PlanListModel.h"
#include "season/PlanTables.h"
#include "season/SeasonRules.h"
#include "core/Startup.h"
#include "support/MessagesDouble.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Runs the lines through the same reader that real files use, from memory and in Windows-1252. The
// buffer is handed over unopened, so readPlanFile has to open the device itself. The fixed name
// test.VXSP is the one the tests for broken files look for in the error text.
Result<PlanFileData> readLines(const QStringList &lines)
{
    QByteArray bytes = win1252::encodeLines(lines);
    // QBuffer works directly on the array it is given, so bytes must stay alive and unchanged
    // until readPlanFile has returned.
    QBuffer buf(&bytes);
    return readPlanFile(buf, QStringLiteral("test.VXSP"));
}

// Looks a value up by column name instead of by position, so the tests don't depend on the column
// order. A missing row or an unknown column gives an empty QVariant instead of a crash; that value
// also passes isNull() and reads as 0. Column names must therefore be spelled exactly, and the row
// count should be checked first.
QVariant cell(const PlanRecords &r, int row, const char *column)
{
    return r.rows.value(row).value(int(r.columns.indexOf(QLatin1String(column))));
}

// The tables whose rows carry the plan's id in a column PlanID. The order matters:
// ImportFolderFileIsStoredAndArchived keeps its expected row counts in an array of the same order.
const QStringList kSeasonTables = {"Spielplan", "Termine", "PSpielfrei", "StVereine", "Tabellen"};

// Adds the plan's own row to its rows in the season tables, so 0 means that nothing of the plan is
// left in them. The small plan gives 1 + 3 + 2 + 1 + 3 + 2 = 12. The sum shows missing or extra
// rows, but not changed values.
int planRows(const SeasonDb &s, int id)
{
    // The table PlanID is counted apart from the others because its key column is called IDNr
    // there.
    int n = s.count("SELECT COUNT(*) FROM PlanID WHERE IDNr = ?", {id});
    // SQL can't bind a table name as a parameter, so the name is put into the text and just the id
    // is bound.
    for (const QString &t : kSeasonTables)
        n += s.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PlanID = ?").arg(t), {id});
    return n;
}

// The import page's part: import, ask before a stored plan is replaced and
// import again on Yes, then report. Failures come back for the window's error box.
Result<PlanImportResult> importLikeThePage(const SeasonDb &s, const PlanListEntry &entry, PlanSource source,
                                           const DownloadFn &download = {})
{
    auto r = importPlan(s.db, entry, source, s.folders, download);
    // A failed import skips both conditions and goes back to the caller with its error. After a No
    // the result still says NeedsConfirmation, which lets a test tell a refusal by the user from a
    // failure.
    if (r && r->outcome == ImportOutcome::NeedsConfirmation) {
        if (Messages::ask(r->question) != Yes)
            return r;
        // The last argument carries the user's Yes. The first call had stored nothing, so the
        // whole import is started again with the same entry and source.
        r = importPlan(s.db, entry, source, s.folders, download, true);
    }
    if (r && r->outcome == ImportOutcome::Imported)
        Messages::show(r->notice);
    return r;
}

} // namespace

// The rules are checked at their edges, where a changed comparison would show first.
TEST(SeasonRules, SeasonStringsAndScoreCodes)
{
    // The slash decides the kind: a season of one year is played on the field, one across two
    // years in the hall. The form for file names has a dash instead, since a slash would separate
    // folders.
    struct { const char *season; const char *kind; const char *file; } seasons[] = {
        {"2014", "Feld", "2014"}, {"2014/2015", "Halle", "2014-2015"}, {"14/15", "Halle", "14-15"}};
    for (const auto &c : seasons) {
        EXPECT_EQ(seasonKind(c.season), QLatin1String(c.kind)) << c.season;
        EXPECT_EQ(seasonFileForm(c.season), QLatin1String(c.file)) << c.season;
    }
    // The months stand on both sides of each switch. March 2014 still belongs to the hall season
    // 2013/2014, April to August give the field season 2014, and September opens 2014/2015.
    // January must reach back to the year before.
    struct { int month; const char *season; } months[] = {
        {1, "2013/2014"}, {3, "2013/2014"}, {4, "2014"}, {8, "2014"}, {9, "2014/2015"}, {12, "2014/2015"}};
    for (const auto &c : months)
        EXPECT_EQ(matchWindowSeason(QDate(2014, c.month, 15)), QLatin1String(c.season)) << c.month;
    // Negative values are codes and not goals: -1 shows nothing, the others a short text. 0 is a
    // real score and must appear as "0", so a test for "no result" may not treat 0 and -1 alike.
    struct { int value; const char *text; } scores[] = {{-1, ""}, {-3, "verl."}, {-5, "ausg."}, {-7, "X"}, {0, "0"}, {12, "12"}};
    for (const auto &c : scores)
        EXPECT_EQ(scoreText(c.value), QLatin1String(c.text)) << c.value;
}

// Follows each kind of record from its text line to typed columns. Blank fields do not all end the
// same way: blank numbers such as Aufsteiger or Abzug become 0, while a missing date or quotient
// stays null, so that it can't be mistaken for a value.
TEST(PlanFile, ReadsEveryTagFieldByField)
{
    const auto r = readLines(smallPlan());
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const PlanFileData &d = r.value();
    EXPECT_EQ(d.meldeKennung(), "KBTEST");
    EXPECT_EQ(d.season(), "2014");
    EXPECT_EQ(d.plan["Halle"].toInt(), 0);
    EXPECT_EQ(d.plan["Erstellt"].toString(), "2014-05-01T10:30:00");
    EXPECT_EQ(d.plan["Aufsteiger"].toInt(), 0);            // blank -> 0
    EXPECT_EQ(d.plan["Tordifferenz"].toInt(), 1);
    EXPECT_EQ(d.plan["StaffelleiterStrasse"].toString(), "Hauptstraße 4");
    EXPECT_EQ(d.plan["PresseVorname"].toString(), "Jürgen");
    EXPECT_EQ(d.plan["Titel3"].toString(), "Titel C");

    // The size is asserted before the cells are read, because cell() answers for a missing row too
    // and the checks for null would then pass without any data.
    ASSERT_EQ(d.matches.rows.size(), 3);
    // Dates leave the reader as ISO text, year first, whatever form the file used. Text in this
    // form sorts by date.
    EXPECT_EQ(cell(d.matches, 0, "Datum").toString(), "2014-05-07");
    // In a league plan the number shown may differ from the match number: this is match 1, shown
    // as 101. The next test has the cup case, where the two are equal.
    EXPECT_EQ(cell(d.matches, 0, "SpielNrAnzeige").toInt(), 101);
    EXPECT_EQ(cell(d.matches, 0, "Geprueft").toInt(), 1);
    for (const char *blankToZero : {"SpielNrRueck", "Zuschauer", "FPAusschlussAusw", "PokalHeim"})
        EXPECT_EQ(cell(d.matches, 0, blankToZero), QVariant(0)) << blankToZero;
    EXPECT_EQ(cell(d.matches, 0, "SchiriKosten").toDouble(), 0.0);
    EXPECT_EQ(cell(d.matches, 0, "Spielart").toString(), "0");

    ASSERT_EQ(d.matchdays.rows.size(), 2);               // the second ends after "Presse"
    EXPECT_TRUE(cell(d.matchdays, 0, "DatumBis").isNull());
    EXPECT_EQ(cell(d.matchdays, 0, "Platz").toString(), "Sportplatz");
    EXPECT_TRUE(cell(d.matchdays, 1, "DatumBis").isNull());
    EXPECT_EQ(d.teams.rows.size(), 3);
    EXPECT_EQ(cell(d.teams, 1, "Abzug"), QVariant(0));    // blank -> 0
    ASSERT_EQ(d.tables.rows.size(), 2);
    EXPECT_DOUBLE_EQ(cell(d.tables, 0, "GTorquotient").toDouble(), 1.5);
    // Null and not 0: a quotient of 0 would be a number that the table could compare and show.
    EXPECT_TRUE(cell(d.tables, 1, "GTorquotient").isNull());
    EXPECT_EQ(d.byes.rows.size(), 1);
    EXPECT_EQ(d.clubs.rows.size(), 2);
    EXPECT_EQ(d.districts.rows.size(), 2);
    EXPECT_EQ(cell(d.districts, 1, "Verband").toString(), "1");
    EXPECT_EQ(cell(d.referees, 0, "SRName").toString(), "Weiß");
}

// Two rules share one changed plan: the group type in the PID record decides which match number is
// shown, and amounts of money are read with either decimal sign.
TEST(PlanFile, CupGroupShowsTheMatchNumberAndMoneyTakesCommaOrPoint)
{
    QStringList lines = smallPlan();
    QStringList pid = pidFields();
    // Field 9 of the PID record turns the plan into a cup plan. The match lines have to be read
    // with this in mind, although the field stands in another record.
    pid[9] = "P";
    lines[1] = line(pid);
    // The last argument is the match number. 7 and 8 replace 1 and 2 here, so the number shown has
    // to follow the new value; the third match keeps its 3.
    QStringList m = splanFields(1, 1, 2, 5, 3, 7);
    m[26] = "12,50";
    lines[11] = line(m);
    m = splanFields(2, 2, 3, -1, -1, 8);
    m[26] = "3.75";
    lines[12] = line(m);
    const auto r = readLines(lines);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cell(r->matches, i, "SpielNrAnzeige"), cell(r->matches, i, "SpielNr"));
    EXPECT_DOUBLE_EQ(cell(r->matches, 0, "SchiriKosten").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(cell(r->matches, 1, "SchiriKosten").toDouble(), 3.75);
}

TEST(PlanFile, LineEndsAndQuotientForms)
{
    // Every line end a file may carry reads the same plan.
    const auto reference = readLines(smallPlan());
    ASSERT_TRUE(reference.ok());
    // QIODevice::readLine ends a line at \n alone, so a file with lone \r would look like one long
    // line to it. The pair \r\n must count as one end, or empty lines would appear between the
    // records.
    for (const char *end : {"\n", "\r", "\r\n"}) {
        QByteArray bytes;
        for (const QString &l : smallPlan())
            bytes += win1252::encode(l) + end;
        // Takes off one or two bytes, depending on the line end, so that the last record closes
        // with the end of the file. A reader that waits for a line end would lose that record.
        bytes.chop(int(qstrlen(end)));   // the last line without an end
        QBuffer buf(&bytes);
        const auto r = readPlanFile(buf, QStringLiteral("test.VXSP"));
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        // The line end is printed as hex, 0a, 0d or 0d0a, because the characters themselves would
        // be invisible in a failure message.
        EXPECT_EQ(r->plan, reference->plan) << QByteArray(end).toHex().constData();
        EXPECT_EQ(r->matches.rows, reference->matches.rows) << QByteArray(end).toHex().constData();
        EXPECT_EQ(r->tables.rows, reference->tables.rows) << QByteArray(end).toHex().constData();
        EXPECT_EQ(r->referees.rows, reference->referees.rows) << QByteArray(end).toHex().constData();
    }
    // Quotients: decimal comma or point, exactly as the number reads.
    struct { const char *text; double value; } quotients[] = {
        {"1,5", 1.5}, {"2.25", 2.25}, {"0,1", 0.1}, {"-0,125", -0.125}, {" 3,5 ", 3.5}, {"1e1", 10}, {"+2", 2},
        {"5,666666666666667", 5.666666666666667}};
    for (const auto &q : quotients) {
        QStringList lines = smallPlan();
        // Index 14 is the first table line, whose GTorquotient is "1,5" in the small plan.
        // Swapping the text leaves the other fields alone, so a failure points to the number
        // format. The value with sixteen digits would not survive a detour through float.
        lines[14].replace("1,5", QLatin1String(q.text));
        const auto r = readLines(lines);
        ASSERT_TRUE(r.ok()) << q.text << ": " << r.error().toStdString();
        EXPECT_EQ(cell(r->tables, 0, "GTorquotient"), QVariant(q.value)) << q.text;
    }
}

// A date field has three outcomes, and they must stay apart: a date, a permitted "no date", and an
// error. That is why parsePlanDate reports success through ok and not through a null value.
TEST(PlanFile, DateFields)
{
    // Where iso is nullptr and ok is true, null is expected. Time of day is kept if it says
    // something: 14:30:00 stays, 00:00:00 is dropped and leaves the plain date. 31.02.2014 has the
    // right form but names no real day, so it is refused.
    struct { const char *text; bool ok; const char *iso; } cases[] = {
        {"", true, nullptr},          {"0", true, nullptr},         {"00.00.0000", true, nullptr},
        {"05.03.2014", true, "2014-03-05"}, {"5.3.2014", true, "2014-03-05"},
        {"05.03.2014 14:30:00", true, "2014-03-05T14:30:00"}, {"05.03.2014 00:00:00", true, "2014-03-05"},
        {"31.02.2014", false, nullptr}, {"2014-03-05", false, nullptr}, {"morgen", false, nullptr}};
    for (const auto &c : cases) {
        // Starts as false, so a parser that forgets to set it fails in the good cases.
        bool ok = false;
        const QVariant v = parsePlanDate(QLatin1String(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok && c.iso)
            EXPECT_EQ(v.toString(), QLatin1String(c.iso)) << c.text;
        else if (c.ok)
            EXPECT_TRUE(v.isNull()) << c.text;
    }
    // Erstellt "0" or empty: the zero date
    for (const char *erstellt : {"0", ""}) {
        QStringList lines = smallPlan();
        QStringList pid = pidFields();
        // Field 7 of the PID record is Erstellt. Neither form of "no date" may make the file
        // unreadable.
        pid[7] = erstellt;
        lines[1] = line(pid);
        const auto r = readLines(lines);
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r->plan["Erstellt"].isNull());
    }
}

// An error has to lead the user to the spot in the file. Lines are counted from 1 and fields from
// 0 with the tag as field 0, so the list index 11 is reported as "Zeile 12", while f[6] is
// reported as "Feld 6".
TEST(PlanFile, BrokenFilesNameTheFileAndLine)
{
    struct Case {
        const char *name;
        std::function<void(QStringList &)> spoil;
        const char *fragment;
    };
    // The reader wants a line before the PID record, so a plan that starts with PID is refused
    // here, although ListPlanFiles still lists such a file. In the case with too few fields, the
    // 20 that are counted include the tag.
    const Case cases[] = {
        {"no PID line", [](QStringList &l) { l.removeAt(1); }, "enthält keine Zeile \"PID\""},
        {"PID only as the first line", [](QStringList &l) { l.removeAt(0); }, "enthält keine Zeile \"PID\""},
        {"too few fields", [](QStringList &l) { l[11] = line(splanFields(1, 1, 2, 5, 3, 1).mid(0, 20)); },
         "Zeile 12 (SPLAN): zu wenige Felder (20 statt mindestens 52)."},
        {"goal not a number", [](QStringList &l) { auto f = splanFields(1, 1, 2, 5, 3, 1); f[6] = "x"; l[11] = line(f); },
         "Zeile 12 (SPLAN): Feld 6 (ToreV1) ist keine ganze Zahl: \"x\"."},
        {"team number blank", [](QStringList &l) { auto f = stvFields(1); f[1] = " "; l[5] = line(f); },
         "Zeile 6 (STV): Feld 1 (StaffNr) ist leer."},
        {"bad date", [](QStringList &l) { auto f = splanFields(1, 1, 2, 5, 3, 1); f[16] = "31.02.2014"; l[11] = line(f); },
         "Feld 16 (Datum) ist kein Datum"},
        {"bad quotient", [](QStringList &l) { l[14].replace("1,5", "1:5"); }, "Feld 29 (GTorquotient) ist keine Zahl"},
    };
    for (const Case &c : cases) {
        // Each case spoils a fresh copy. Otherwise the first defect would stay in the lines and
        // hide the later ones, as the reader reports one error per file.
        QStringList lines = smallPlan();
        c.spoil(lines);
        const auto r = readLines(lines);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.error().contains("\"test.VXSP\"")) << c.name << ": " << r.error().toStdString();
        EXPECT_TRUE(r.error().contains(QString::fromUtf8(c.fragment))) << c.name << ": " << r.error().toStdString();
    }
}

// The order of the list comes from Stand and not from the order in the file: the hall plan of
// 03.11.2014 moves ahead of the one of 01.05.2014, and the entry without a Stand goes last.
TEST(PlanList, ServerListNewestFirstAndNamesChecked)
{
    // The list begins with an empty line, which must be skipped without becoming an entry. The cup
    // line ends after the code: age class and Stand may be missing.
    QByteArray good = win1252::encodeLines({"",
        line({"Kreisliga Frauen", "K1", "2014", "False", "KBKLF01", "Frauen", "01.05.2014"}),
        line({"Hallenrunde Jugend 15", "K2", "2014/2015", "True", "KBHJ15", "Jugend 15", "03.11.2014 18:00:00"}),
        line({"Pokal", "K3", "2014", "False", "KBPOK"})});
    QBuffer buf(&good);
    const auto r = readServerPlanList(buf, "PLANM.CSV");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_EQ(r->size(), 3);
    EXPECT_EQ(r->at(0).meldeKennung, "KBHJ15");
    EXPECT_TRUE(r->at(0).hall);
    EXPECT_EQ(r->at(0).fileName(), "KBHJ15.VXSP");
    EXPECT_EQ(r->at(1).meldeKennung, "KBKLF01");
    EXPECT_FALSE(r->at(1).hall);
    EXPECT_EQ(r->at(2).meldeKennung, "KBPOK");   // no Stand: last

    for (const char *bad : {"a\tb\t2014\tFalse\t../../etc/passwd", "a\tb\t2014\tFalse\t", "a\tb\t2014"}) {
        QByteArray bytes = win1252::encodeLines({line({"x", "y", "2014", "False", "OK1"}), QLatin1String(bad)});
        QBuffer b(&bytes);
        const auto rr = readServerPlanList(b, "PLANM.CSV");
        ASSERT_FALSE(rr.ok()) << bad;
        EXPECT_TRUE(rr.error().contains("Zeile 2")) << rr.error().toStdString();
    }
}

// The ending is matched in any mix of upper and lower case, and other endings are passed over in
// silence. A plan file without a plan is different: it gives no entry but is reported in problems,
// and the remaining files are still listed.
TEST(PlanList, ListPlanFilesOfAFolder)
{
    TestHome home;
    const QString dir = home.file("Import-Export/");
    QStringList a = smallPlan("KBA");
    a.removeAt(0);   // the PID record is the first line: listed all the same
    QStringList b = smallPlan("KBB", "2013");
    // With its own name KBB sorts to the front. KBA and KBC keep the same name, so the Ort has to
    // decide between them: Feld comes before Halle.
    b[1].replace("Kreisliga Frauen", "Bezirksliga");
    QStringList c = smallPlan("KBC", "2014/2015");
    c[1].replace("\tFeld\t", "\tHalle\t");
    ASSERT_TRUE(writePlanFile(dir + "a.VXSP", a));
    ASSERT_TRUE(writePlanFile(dir + "b.vxsp", b));
    ASSERT_TRUE(writePlanFile(dir + "c.VxSp", c));
    ASSERT_TRUE(writePlanFile(dir + "d.txt", a));
    ASSERT_TRUE(writePlanFile(dir + "leer.VXSP", {"nur ein Kopf"}));

    // The class names are passed in because a plan file holds just a number. The small plan gets
    // "Frauen", the second name of this list.
    const PlanListing l = ListPlanFiles(dir, {"Frauen 30", "Frauen", "Jugend 19"});
    ASSERT_EQ(l.entries.size(), 3);
    EXPECT_EQ(l.problems, QStringList{"Die Datei \"leer.VXSP\" enthält keinen Spielplan."});
    // by name, then Ort, then season newest first
    EXPECT_EQ(l.entries[0].meldeKennung, "KBB");
    EXPECT_EQ(l.entries[1].meldeKennung, "KBA");
    EXPECT_EQ(l.entries[1].ort, "Feld");
    EXPECT_EQ(l.entries[2].meldeKennung, "KBC");
    EXPECT_EQ(l.entries[2].ort, "Halle");
    const PlanListEntry &e = l.entries[1];
    EXPECT_EQ(e.ageClass, "Frauen");
    EXPECT_EQ(e.kennung, "K1");
    EXPECT_EQ(e.vereine, "3");
    EXPECT_EQ(e.spieltage, "2");
    EXPECT_EQ(QFileInfo(e.file).fileName(), "a.VXSP");

    EXPECT_EQ(listSeasons(l.entries), (QStringList{"2014/2015", "2014", "2013"}));
    // "keine Auswahl" switches a filter off. A season must match as a whole: "2014" finds KBA but
    // not KBC with its "2014/2015".
    EXPECT_EQ(filterPlanList(l.entries, "2014", "keine Auswahl").size(), 1);
    EXPECT_EQ(filterPlanList(l.entries, "keine Auswahl", "Frauen").size(), 3);
}

// Covers the full way of a file from the import folder: listed, stored in one plan row and five
// season tables, merged into the master data, and moved to the archive.
TEST(PlanImport, ImportFolderFileIsStoredAndArchived)
{
    SeasonDb s;
    MessagesDouble messages;
    // With the numbers 1 and 2 taken, the imported file must become SPIELPLAN3.VXSP. The contents
    // don't matter, only the names count.
    writeFile(s.folders.archive + "SPIELPLAN1.VXSP", "x");
    writeFile(s.folders.archive + "SPIELPLAN2.VXSP", "x");
    ASSERT_TRUE(writePlanFile(s.folders.importExport + "neu.VXSP", smallPlan()));
    const PlanListing l = ListPlanFiles(s.folders.importExport, {});
    ASSERT_EQ(l.entries.size(), 1);

    const auto r = importLikeThePage(s, l.entries[0], PlanSource::ImportExportFolder);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->outcome, ImportOutcome::Imported);
    EXPECT_EQ(r->archivedAs, "SPIELPLAN3.VXSP");
    EXPECT_FALSE(QFile::exists(s.folders.importExport + "neu.VXSP"));
    EXPECT_TRUE(QFile::exists(s.folders.archive + "SPIELPLAN3.VXSP"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].caption, "Spielplan importieren");
    EXPECT_EQ(messages.messages()[0].icon, Icon::Information);
    EXPECT_EQ(messages.texts()[0], "Der Spielplan wurde importiert.\n\nDie Import-Datei wurde unter dem Namen\n\n"
                                   "SPIELPLAN3.VXSP\n\nin das Archiv-Verzeichnis\n\n" + s.folders.archive +
                                   "\n\nverschoben.");

    // count() simply reads the first value as a number, so it serves for ids as well as for row
    // counts.
    const int id = s.count("SELECT IDNr FROM PlanID WHERE MeldeKennung = 'KBTEST'");
    EXPECT_EQ(s.count("SELECT AnzSpiele FROM PlanID WHERE IDNr = ?", {id}), 3);
    EXPECT_EQ(s.value("SELECT StaffelleiterName FROM PlanID WHERE IDNr = ?", {id}).toString(), "Kraus");
    // One number per table in the order of kSeasonTables: 3 matches, 2 matchdays, 1 bye, 3 teams
    // and 2 table lines.
    const int expected[] = {3, 2, 1, 3, 2};
    for (int i = 0; i < kSeasonTables.size(); ++i)
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PlanID = ?").arg(kSeasonTables[i]), {id}),
                  expected[i]) << kSeasonTables[i].toStdString();
    EXPECT_EQ(s.value("SELECT Datum FROM Spielplan WHERE PlanID = ? AND SpielNr = 1", {id}).toString(), "2014-05-07");
    EXPECT_TRUE(s.value("SELECT HTorquotient FROM Tabellen WHERE PlanID = ? AND Verein = 1", {id}).isNull());
    // master data: new keys once, existing rows untouched
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Vereine WHERE VNr = '60001'"), 1);
    EXPECT_EQ(s.value("SELECT Vereinname FROM Vereine WHERE VNr = '60001'").toString(), "TSV Röthlein");
    EXPECT_EQ(s.value("SELECT Name FROM Kreise WHERE Nummer = '1'").toString(), "Schweinfurt");
    EXPECT_EQ(s.value("SELECT Name FROM Kreise WHERE Nummer = '7'").toString(), "Haßberge");
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Platz WHERE PlNummer = 'P-60001' AND PlVerein = '60001'"), 1);
    EXPECT_EQ(s.value("SELECT SRVorname FROM Schiri WHERE SRNummer = '101'").toString(), "Jörg");
    EXPECT_TRUE(hasStoredPlan(s.db, "KBTEST"));
    EXPECT_FALSE(hasStoredPlan(s.db, "KBANDERS"));
}

// Code and season together identify a plan. The import runs once without an answer, once with No
// and once with Yes, and the row counts show after each step what happened to the stored plan.
TEST(PlanImport, SameCodeAndSeasonIsReplacedOnlyWhenConfirmed)
{
    SeasonDb s;
    MessagesDouble messages;
    const QString file = s.folders.archive + "SPIELPLAN1.VXSP";
    ASSERT_TRUE(writePlanFile(file, smallPlan()));
    ASSERT_TRUE(writePlanFile(s.folders.archive + "other.VXSP", smallPlan("KBTEST", "2013")));
    const PlanListing l = ListPlanFiles(s.folders.archive, {});
    ASSERT_EQ(l.entries.size(), 2);
    // The entries are picked by season, so the test doesn't depend on how the list is sorted.
    const PlanListEntry entry = l.entries[0].season == "2014" ? l.entries[0] : l.entries[1];
    const PlanListEntry other = l.entries[0].season == "2014" ? l.entries[1] : l.entries[0];
    ASSERT_TRUE(importLikeThePage(s, entry, PlanSource::ArchiveFolder).ok());
    ASSERT_TRUE(importLikeThePage(s, other, PlanSource::ArchiveFolder).ok());   // other season: no question
    EXPECT_EQ(messages.texts(), (QStringList{"Der Spielplan wurde importiert.", "Der Spielplan wurde importiert."}));
    const int first = s.count("SELECT IDNr FROM PlanID WHERE Spielzeit = '2014'");
    const int otherId = s.count("SELECT IDNr FROM PlanID WHERE Spielzeit = '2013'");
    const int rows = planRows(s, first);
    messages.clear();

    // Without the user's answer the import only returns its question and changes nothing.
    auto r = importPlan(s.db, entry, PlanSource::ArchiveFolder, s.folders);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->outcome, ImportOutcome::NeedsConfirmation);
    // importPlan shows no window of its own. It hands the question back, and the page decides how
    // to ask it.
    EXPECT_TRUE(messages.calls().isEmpty());
    EXPECT_EQ(planRows(s, first), rows);

    messages.answer(No);
    r = importLikeThePage(s, entry, PlanSource::ArchiveFolder);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->outcome, ImportOutcome::NeedsConfirmation);
    ASSERT_EQ(messages.messages().size(), 1);
    const Call q = messages.messages()[0];
    EXPECT_EQ(q.caption, "Spielplan bereits vorhanden");
    EXPECT_EQ(q.icon, Icon::Error);
    // No is the default button, so pressing Enter without reading keeps the stored plan.
    EXPECT_EQ(q.defaultButton, No);
    EXPECT_EQ(q.text, "Ein Spielplan mit der Kennung KBTEST ist in der Spielzeit 2014 bereits gespeichert !\n\n"
                      "Soll der Spielplan importiert werden ?\n\n"
                      "Klicken Sie auf JA um den vorhandenen Spielplan zu ersetzen.\n"
                      "Klicken Sie auf NEIN um den Vorgang abzubrechen.");
    EXPECT_EQ(planRows(s, first), rows);

    messages.answer(Yes);
    r = importLikeThePage(s, entry, PlanSource::ArchiveFolder);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->outcome, ImportOutcome::Imported);
    EXPECT_EQ(messages.texts().last(), "Der Spielplan wurde importiert.");
    EXPECT_TRUE(r->archivedAs.isEmpty());
    const int second = s.count("SELECT IDNr FROM PlanID WHERE Spielzeit = '2014'");
    EXPECT_EQ(r->planId, second);
    // A replaced plan is stored under a new id, higher than that of the plan imported in between;
    // the old id is not used again. Code that holds a plan id over an import must take the new one
    // from planId.
    EXPECT_GT(second, otherId);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM PlanID WHERE Spielzeit = '2014'"), 1);
    EXPECT_EQ(planRows(s, first), 0);
    EXPECT_EQ(planRows(s, second), rows);
    EXPECT_EQ(planRows(s, otherId), rows);
    EXPECT_TRUE(QFile::exists(file));   // archive and server files stay where they are
}

// A failure may come after the user has already agreed to replace the plan. The stored plan must
// survive this, so the new file has to be fetched and read completely before the old rows go.
TEST(PlanImport, BrokenFileOrFailedDownloadChangesNothing)
{
    SeasonDb s;
    MessagesDouble messages;
    const QString server = s.home.file("server/");
    ASSERT_TRUE(writePlanFile(server + "KBTEST.VXSP", smallPlan()));
    QStringList remotes;
    // Stands in for the server: it notes the path asked for and copies the file of that name from
    // a local folder. QFile::copy does not write over an existing file, so a second import of the
    // same plan succeeds only if the earlier copy in the temp folder is not in the way.
    const DownloadFn download = [&](const QString &remote, const QString &local) {
        remotes << remote;
        return QFile::copy(server + QFileInfo(remote).fileName(), local);
    };
    ASSERT_TRUE(writeFile(server + "PLANM.CSV",
                          win1252::encodeLines({line({"Kreisliga Frauen", "K1", "2014", "False", "KBTEST", "Frauen",
                                                      "01.05.2014"})})));
    const auto list = loadServerPlanList(download, s.folders.temp);
    ASSERT_TRUE(list.ok()) << list.error().toStdString();
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->at(0).file, "KBTEST.VXSP");
    ASSERT_TRUE(importLikeThePage(s, list->at(0), PlanSource::Server, download).ok());
    EXPECT_EQ(remotes, (QStringList{"Spielplan/VELMORA/PLANM.CSV", "Spielplan/VELMORA/KBTEST.VXSP"}));
    EXPECT_TRUE(QFile::exists(s.folders.temp + "KBTEST.VXSP"));
    const int id = s.count("SELECT IDNr FROM PlanID");
    const int rows = planRows(s, id);

    // a broken file of the same code, confirmed: the stored plan stays
    QStringList broken = smallPlan();
    broken[13] = line(splanFields(2, 3, 1, 4, 4, 3).mid(0, 30));
    ASSERT_TRUE(writePlanFile(server + "KBTEST.VXSP", broken));
    messages.answer(Yes);
    auto r = importLikeThePage(s, list->at(0), PlanSource::Server, download);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("Zeile 14 (SPLAN)")) << r.error().toStdString();
    // The id is compared as well as the rows: deleting the plan and storing it again would give
    // the same count but another id.
    EXPECT_EQ(s.count("SELECT IDNr FROM PlanID"), id);
    EXPECT_EQ(planRows(s, id), rows);

    // no file on the server
    messages.answer(Yes);
    PlanListEntry missing = list->at(0);
    missing.file = "FEHLT.VXSP";
    r = importLikeThePage(s, missing, PlanSource::Server, download);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Der Spielplan \"FEHLT.VXSP\" konnte nicht vom Server geladen werden.");
    EXPECT_EQ(planRows(s, id), rows);
    // Both Yes answers must have been used. For FEHLT.VXSP this shows that the question is asked
    // from the list entry, before the download is tried.
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST(PlanTables, DeletingAPlanRemovesOnlyItsRows)
{
    SeasonDb s;
    MessagesDouble messages;
    const auto data = readLines(smallPlan());
    ASSERT_TRUE(data.ok());
    // storePlan takes the same plan twice and gives each its own id. Looking for a plan that is
    // already stored is left to importPlan. Two equal plans are the strictest test here, as only
    // the id tells their rows apart.
    const int a = storePlan(s.db, data.value()).value();
    const int b = storePlan(s.db, data.value()).value();
    const int rows = planRows(s, a);
    // Makes sure there is something to delete, or the comparison with 0 further down would prove
    // nothing. The small plan has 12 rows.
    ASSERT_GT(rows, 10);

    // "Spielplan löschen" on the plan list: ask the logic's question, delete on Yes.
    const auto askAndDelete = [&](int id) {
        // The && keeps the order: deletePlan is not reached unless the answer was Yes.
        return Messages::ask(deletePlanQuestion("Kreisliga Frauen", "2014")) == Yes && deletePlan(s.db, id).ok();
    };
    messages.answer(No);
    EXPECT_FALSE(askAndDelete(a));
    EXPECT_EQ(planRows(s, a), rows);
    EXPECT_EQ(messages.texts()[0], "Soll der Spielplan\n\nKreisliga Frauen, Spielzeit 2014\n\nwirklich gelöscht werden ?");
    EXPECT_EQ(messages.messages()[0].caption, "Spielplan löschen");
    EXPECT_EQ(messages.messages()[0].defaultButton, No);

    messages.answer(Yes);
    EXPECT_TRUE(askAndDelete(a));
    EXPECT_EQ(planRows(s, a), 0);
    EXPECT_EQ(planRows(s, b), rows);
}

// What the entry's file means depends on the source: a full path for the import folder, a bare
// name for the server list, which is then looked up in the archive folder.
TEST(PlanImport, DeletingAnImportFile)
{
    TestHome home;
    MessagesDouble messages;
    const Folders f = Folders::fromProgramFolder(home.path());
    f.createMissing();
    ASSERT_TRUE(writeFile(f.importExport + "a.VXSP", "x"));
    ASSERT_TRUE(writeFile(f.archive + "KBTEST.VXSP", "x"));
    PlanListEntry e;
    e.file = f.importExport + "a.VXSP";
    // "Importdatei löschen": ask the logic's question, delete on Yes.
    const auto askAndDelete = [&](PlanSource source) -> Result<FileDeletion> {
        // After a No the function reports NotThere just to have a result without an error; the
        // test looks at the file itself to see that it was kept.
        if (Messages::ask(deleteImportFileQuestion()) != Yes)
            return FileDeletion::NotThere;
        return deleteImportFile(e, source, f);
    };
    messages.answer(No);
    ASSERT_TRUE(askAndDelete(PlanSource::ImportExportFolder).ok());
    EXPECT_TRUE(QFile::exists(e.file));
    EXPECT_EQ(messages.messages()[0].caption, "Importdatei löschen");
    EXPECT_EQ(messages.texts()[0], "Soll die markierte Importdatei gelöscht werden ?");
    EXPECT_EQ(messages.messages()[0].defaultButton, No);
    messages.answer(Yes);
    auto r = askAndDelete(PlanSource::ImportExportFolder);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, FileDeletion::Deleted);
    EXPECT_FALSE(QFile::exists(e.file));
    // server list: the file of that name in the archive folder, when there is one
    e.file = "KBTEST.VXSP";
    messages.answer(Yes);
    r = askAndDelete(PlanSource::Server);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, FileDeletion::Deleted);
    EXPECT_FALSE(QFile::exists(f.archive + "KBTEST.VXSP"));
    // Deleting a second time is no error. The result is ok with NotThere, so the caller can tell
    // "nothing to delete" from a failed deletion.
    r = deleteImportFile(e, PlanSource::Server, f);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, FileDeletion::NotThere);
    // A name that leads out of the archive folder is an error and not NotThere; the server list
    // may name files in that folder only.
    e.file = "../KBTEST.VXSP";
    EXPECT_FALSE(deleteImportFile(e, PlanSource::Server, f).ok());
}

// The number in the file counts from 1, while the list of names counts from 0: 1 gives the first
// name, "Frauen 30", and 7 the last of the seven. 0, 8, an empty field and "x" have no class and
// give an empty name, but the plan is listed all the same.
TEST(PlanList, AltersstufeCountsFromOne)
{
    SeasonDb s;
    MessagesDouble messages;
    const auto names = startup::readAgeClassNames(s.db);   // the delivered table Altersklassen
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    ASSERT_EQ(names->size(), 7);

    struct Case { const char *altersstufe; const char *shown; };
    const Case cases[] = {{"1", "Frauen 30"}, {"2", "Frauen"}, {"4", "Jugend 15"}, {"7", "Jugend 7"},
                          {"0", ""},          {"8", ""},       {"", ""},           {"x", ""}};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The case number becomes part of the code, because the listing has its own order. Further
        // down, mid(4) cuts it out again: "KBAK3" leads back to case 3.
        QStringList plan = smallPlan(QStringLiteral("KBAK%1").arg(i));
        QStringList pid = plan[1].split('\t');
        pid[15] = cases[i].altersstufe;
        plan[1] = line(pid);
        ASSERT_TRUE(writePlanFile(s.folders.archive + QStringLiteral("ak%1.VXSP").arg(i), plan));
    }
    const PlanListing l = ListPlanFiles(s.folders.archive, names.value());
    ASSERT_EQ(l.entries.size(), int(std::size(cases)));
    for (const PlanListEntry &e : l.entries) {
        const Case &c = cases[e.meldeKennung.mid(4).toInt()];
        EXPECT_EQ(e.ageClass, QString::fromUtf8(c.shown)) << "Altersstufe \"" << c.altersstufe << "\"";
    }

    // The stored plan of Altersstufe 1 is a plan of "Frauen 30".
    const auto first = std::find_if(l.entries.begin(), l.entries.end(),
                                    [](const PlanListEntry &e) { return e.meldeKennung == "KBAK0"; });
    // Checked before the entry is used, since the end iterator may not be dereferenced.
    ASSERT_NE(first, l.entries.end());
    const auto r = importPlan(s.db, *first, PlanSource::ArchiveFolder, s.folders);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const int stored = s.count("SELECT Altersstufe FROM PlanID WHERE IDNr = ?", {r->planId});
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(ageClassName(names.value(), stored), "Frauen 30");
}

// Keeps the demo data consistent: each code in PLANM.CSV must lead to a readable file, and that
// file must carry the same code and season as its line in the list.
TEST(PlanList, DemoServerPlansAreReadable)
{
    // VELMORA_SOURCE_DIR has to be defined by the build as a string literal, because it is joined
    // with the path at compile time.
    const QString folder = QStringLiteral(VELMORA_SOURCE_DIR "/tools/assoc_server/demo/ftp/haupt2/Korbball/Spielplan/VELMORA/");
    QFile list(folder + "PLANM.CSV");
    const auto entries = readServerPlanList(list, "PLANM.CSV");
    ASSERT_TRUE(entries.ok()) << entries.error().toStdString();
    ASSERT_EQ(entries->size(), 4);
    EXPECT_EQ(entries->at(0).meldeKennung, "KBHJ15");
    for (const ServerPlanEntry &e : entries.value()) {
        const auto plan = readPlanFile(folder + e.fileName());
        ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
        EXPECT_EQ(plan->meldeKennung(), e.meldeKennung);
        EXPECT_EQ(plan->season(), e.season);
    }
}

// The class of a demo plan appears in up to four places: the file list, the stored plan, the
// server list and the plan's name. A number that is off by one would still give a valid class, so
// the comparison with the name is what exposes it.
TEST(PlanList, DemoServerPlansShowTheClassTheirNamesSay)
{
    SeasonDb s;
    MessagesDouble messages;
    const QStringList names = startup::readAgeClassNames(s.db).value();
    const QString folder = QStringLiteral(VELMORA_SOURCE_DIR "/tools/assoc_server/demo/ftp/haupt2/Korbball/Spielplan/VELMORA/");
    QFile list(folder + "PLANM.CSV");
    const auto server = readServerPlanList(list, "PLANM.CSV");
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    // The class a name says: the longest class name standing in it as whole words.
    const auto classInName = [&](const QString &bezeichnung) {
        // The longest name wins because one class name can begin another: "Frauen 30" contains
        // "Frauen" as a whole word too. The word boundaries keep "Jugend 1" from being found in
        // "Jugend 15". If no name fits, the result stays empty.
        QString best;
        for (const QString &n : names)
            if (n.size() > best.size()
                && bezeichnung.contains(QRegularExpression("\\b" + QRegularExpression::escape(n) + "\\b")))
                best = n;
        return best;
    };

    const PlanListing l = ListPlanFiles(folder, names);
    ASSERT_EQ(l.entries.size(), server->size());
    int named = 0;
    for (const PlanListEntry &e : l.entries) {
        SCOPED_TRACE(e.meldeKennung.toStdString());
        // archive source: the demo file stays where it is
        const auto r = importPlan(s.db, e, PlanSource::ArchiveFolder, s.folders);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        const QString stored =
            ageClassName(names, s.count("SELECT Altersstufe FROM PlanID WHERE IDNr = ?", {r->planId}));
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(e.ageClass, stored);
        if (const QString said = classInName(e.bezeichnung); !said.isEmpty()) {
            ++named;
            EXPECT_EQ(stored, said) << e.bezeichnung.toStdString();
        }
        // The two lists are sorted by different rules, so the matching line is found by its code
        // and not by its position.
        for (const ServerPlanEntry &p : server.value())
            if (p.meldeKennung == e.meldeKennung)
                EXPECT_EQ(p.ageClass, stored) << "PLANM.CSV";
    }
    // Plans whose name says no class skip the comparison above. The counter makes sure that it
    // really ran for the four demo plans.
    EXPECT_EQ(named, 4);
    EXPECT_TRUE(messages.calls().isEmpty());
}

// The archive gives out the smallest free number and creates its folder when needed. The source
// may disappear only after its content has arrived, which is why both places are checked after
// success and after failure.
TEST(PlanImport, MovingIntoTheArchiveCopiesWholeThenRemoves)
{
    struct Case {
        const char *name;
        QStringList archived;   // files already in the archive folder
        bool archiveIsAFile;    // the archive path is taken by a file: nothing can go there
        QString expected;       // new name; empty: refused
    };
    // With 1 and 3 taken the gap is filled, so the new file becomes number 2; counting the files
    // or adding one to the highest number would give another name. Files with other names don't
    // count.
    const Case cases[] = {
        {"empty archive", {}, false, "SPIELPLAN1.VXSP"},
        {"next after two", {"SPIELPLAN1.VXSP", "SPIELPLAN2.VXSP"}, false, "SPIELPLAN3.VXSP"},
        {"smallest free number", {"SPIELPLAN1.VXSP", "SPIELPLAN3.VXSP", "andere.VXSP"}, false, "SPIELPLAN2.VXSP"},
        {"no archive folder yet", {}, false, "SPIELPLAN1.VXSP"},
        {"archive cannot be made", {}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const Folders f = Folders::fromProgramFolder(home.path());
        f.createMissing();
        // createMissing has just made the archive folder. It is removed again so that the cases
        // without archived files start with no folder at all.
        QDir(f.archive).removeRecursively();
        // Without its closing slash the archive path can be taken by an ordinary file, and then no
        // folder can be created there.
        if (c.archiveIsAFile)
            ASSERT_TRUE(writeFile(f.archive.chopped(1), "kein Ordner"));
        for (const QString &name : c.archived)
            ASSERT_TRUE(writeFile(f.archive + name, "alt"));
        const QString source = f.importExport + "plan.vxsp";
        ASSERT_TRUE(writePlanFile(source, smallPlan()));
        const QByteArray content = readFile(source);

        const Result<QString> r = moveIntoArchive(source, f.archive);
        if (c.expected.isEmpty()) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), "Die Import-Datei \"plan.vxsp\" konnte nicht in das Archiv-Verzeichnis verschoben werden.");
            EXPECT_EQ(readFile(source), content) << "the file stays where it was";
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        EXPECT_EQ(r.value(), c.expected);
        EXPECT_FALSE(QFile::exists(source));
        EXPECT_EQ(readFile(f.archive + c.expected), content);
        for (const QString &name : c.archived)
            EXPECT_EQ(readFile(f.archive + name), "alt") << "an archived file is never replaced";
        // Exactly one file more than before: in the third case three were there and four must be
        // found. A partial copy left under another name would raise the count.
        EXPECT_EQ(QDir(f.archive).entryList(QDir::Files).size(), c.archived.size() + 1) << "no temporary file left";
    }
    // A source that is gone: nothing arrives in the archive.
    TestHome home;
    const Folders f = Folders::fromProgramFolder(home.path());
    f.createMissing();
    EXPECT_FALSE(moveIntoArchive(f.importExport + "fehlt.VXSP", f.archive).ok());
    EXPECT_TRUE(QDir(f.archive).entryList(QDir::Files).isEmpty());
}

// Rows are always counted after filtering, so entry(r) belongs to the row shown and not to the
// position in the list passed to setPlans.
TEST(PlanList, ModelShowsTheChosenSourceFiltered)
{
    PlanListEntry a;
    a.bezeichnung = "Bezirksliga";
    a.season = "2014";
    a.ageClass = "Frauen";
    a.spieltage = "18";
    a.meldeKennung = "KB1";
    a.file = "/x/a.VXSP";
    PlanListEntry b = a;
    b.bezeichnung = "Kreisliga";
    b.season = "2014/2015";
    b.ageClass = "Jugend 15";
    PlanListEntry c = a;
    c.bezeichnung = "Pokal";
    c.ageClass = "Jugend 15";

    PlanListModel m;
    // Set up before the first setPlans so that it follows the model through each change of list
    // and filter. In Warning mode it writes what it finds to the log and does not stop the test.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    m.setPlans({a, b, c}, PlanSource::ImportExportFolder);
    EXPECT_EQ(m.headerData(PlanListModel::Spieltage, Qt::Horizontal).toString(), "Spieltage");
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.data(m.index(1, PlanListModel::Bezeichnung)).toString(), "Kreisliga");
    EXPECT_EQ(m.data(m.index(0, PlanListModel::Ordner)).toString(), "/x/a.VXSP");
    for (int col = 0; col < m.columnCount(); ++col)
        EXPECT_EQ(PlanListModel::isHidden(col), col == PlanListModel::Kennung || col == PlanListModel::Meldekennung
                                                   || col == PlanListModel::Vereine || col == PlanListModel::Ordner)
            << col;

    // Both filters must fit at once. "2014" leaves out the Kreisliga of "2014/2015", and together
    // with "Jugend 15" only the Pokal remains. The last filter fits nothing and leaves an empty
    // model.
    struct Filter { const char *season; const char *ageClass; QStringList shown; };
    const Filter filters[] = {
        {"keine Auswahl", "keine Auswahl", {"Bezirksliga", "Kreisliga", "Pokal"}},
        {"2014", "keine Auswahl", {"Bezirksliga", "Pokal"}},
        {"keine Auswahl", "Jugend 15", {"Kreisliga", "Pokal"}},
        {"2014", "Jugend 15", {"Pokal"}},
        {"2013", "keine Auswahl", {}},
    };
    for (const Filter &f : filters) {
        m.setFilter(f.season, f.ageClass);
        QStringList shown;
        for (int r = 0; r < m.rowCount(); ++r)
            shown << m.entry(r)->bezeichnung;
        EXPECT_EQ(shown, f.shown) << f.season << " / " << f.ageClass;
    }
    // The last filter is still set and shows no rows. A row out of range gives nullptr, so callers
    // must check before they use the entry.
    EXPECT_EQ(m.entry(5), nullptr);

    m.setPlans({a}, PlanSource::Server);   // a new list drops the filter
    EXPECT_EQ(m.rowCount(), 1);
    // The same column has a different heading for each source: "Spieltage" for plan files in a
    // folder, "Stand" for the server list. The heading therefore has to be asked for again after
    // setPlans.
    EXPECT_EQ(m.headerData(PlanListModel::Spieltage, Qt::Horizontal).toString(), "Stand");
}
