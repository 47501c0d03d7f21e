// Results, corrections and dates from the server: the readers, the comparison
// with stored matches, saving with one recomputation a plan, and a changed
// result arriving from the local association server.
#include "PlanText.h"
#include "SeasonTestDb.h"
#include "core/ServerExchange.h"
#include "core/Sql.h"
#include "platform/cab/Cab.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ResultImport.h"
#include "season/Standings.h"
#include "support/AssocServer.h"
#include "support/RefusedCases.h"

#include <QBuffer>
#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Takes server files through the whole import: text is parsed into lines, lines are matched to
// stored plans as rows, rows are compared with the stored matches, and saving writes them and
// recomputes the standings. The early tests look at one stage each; the later ones run the read
// functions with a download function, real against a local server or made up inside the test.
// Lines that cannot be used are dropped and counted, and the count travels along the stages in a
// SkippedLines object. The filters return indexes into the row list, so the list must not be
// reordered between filtering and use.
QByteArray text(const QStringList &lines) { return win1252::encodeLines(lines); }

// A season database with shortcuts for storing a small plan, forcing a stored score and running
// result lines through the stages up to the comparison. The checks made inside the helpers use
// EXPECT, so a failure is reported but does not stop the test.
struct ImportDb : SeasonDb {
    int load(const QString &code, const QString &season = "2014", bool threePoints = false)
    {
        QStringList l = smallPlan(code, season);
        // Field 10 of the plan's head line set to 1 makes it a 3-point plan: a win then stores 3
        // points instead of 2. The line is taken apart and joined at tabs, the separator of the
        // plan file.
        if (threePoints) {
            QStringList pid = l[1].split('\t');
            pid[10] = "1";
            l[1] = pid.join('\t');
        }
        QByteArray bytes = win1252::encodeLines(l);
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(db, data.value()).value();
    }
    // Writes only the two scores and the checked flag. Points, result text and tables stay as they
    // were, so it suits tests that compare scores, not those that read standings.
    void setMatch(int plan, int nr, int t1, int t2, bool checked)
    {
        QSqlQuery q(db);
        q.prepare("UPDATE Spielplan SET ToreV1 = ?, ToreV2 = ?, Geprueft = ? WHERE PlanID = ? AND SpielNr = ?");
        for (const QVariant &v : QVariantList{t1, t2, checked, plan, nr})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
    }
    // A results line for match nr of the plan with this code.
    static QString resultLine(const QString &code, int nr, const QString &t1, const QString &t2, bool checked,
                              const QString &date = "07.05.2014")
    {
        // Ten fields separated by semicolons: plan code, match number, home and away score,
        // checked flag, date, a filler, the league and the two team names.
        return QStringList{code, QString::number(nr), t1, t2, checked ? "1" : "0", date, "x", "Kreisliga",
                           "Mannschaft A", "Mannschaft B"}
            .join(';');
    }
    QList<ResultRow> rowsOf(const QStringList &lines, SkippedLines *skipped = nullptr)
    {
        SkippedLines dummy;
        const auto parsed = parseResults(text(lines));
        // Callers that don't care about dropped lines pass nothing and the count goes into a local
        // object, so the steps below need no null check.
        SkippedLines *sk = skipped ? skipped : &dummy;
        *sk += parsed.skipped;
        // The season is the default of load(), so the lines find the plans stored without a
        // season. The same counter is passed on: unreadable lines and lines of unknown plans end
        // up in one object.
        auto rows = resultRows(db, "2014", parsed.lines, sk);
        EXPECT_TRUE(rows.ok());
        QList<ResultRow> out = rows.value();
        // Fills in the stored values and the changed flag. Before this step a row knows only what
        // the server says.
        EXPECT_TRUE(compareResults(db, out).ok());
        return out;
    }
    int tableRows(int plan) const { return count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {plan}); }
};

} // namespace

TEST(ResultFiles, CorrectionsDetectTheirSeparatorAndCountBadLines)
{
    struct Case {
        const char *name;
        QStringList lines;
        int taken, tooFew, notNumber;
    };
    // The separator is found from the text itself. In a file with semicolons the comma in "1,5"
    // belongs to the field, so that line counts as a bad number and not as one field more. An
    // empty line is passed over without being counted.
    const QList<Case> cases = {
        {"semicolon", {"KB1;1;2;0;-3", "KB1;2;0;5;0"}, 2, 0, 0},
        {"tab", {"KB1\t1\t2\t0\t-3"}, 1, 0, 0},
        {"comma", {"KB1,1,2,0,-3", "", "KB1,3,1,1,1"}, 2, 0, 0},
        {"bar", {"KB1|1|2|0|-3"}, 1, 0, 0},
        {"spaces around numbers", {"KB1; 1 ; 2;0 ;-3"}, 1, 0, 0},
        {"too few fields", {"KB1;1;2;0;-3", "KB1;2;0"}, 1, 1, 0},
        {"not numbers", {"KB1;1;2;0;-3", "KB1;x;0;0;0", "KB1;2;1,5;0;0"}, 1, 0, 2},
    };
    for (const Case &c : cases) {
        const auto p = parseCorrections(text(c.lines));
        EXPECT_EQ(p.lines.size(), c.taken) << c.name;
        EXPECT_EQ(p.skipped.tooFewFields, c.tooFew) << c.name;
        EXPECT_EQ(p.skipped.notANumber, c.notNumber) << c.name;
    }
    // The values differ from one another, so two exchanged fields would be noticed. Corrections of
    // goals may be negative.
    const auto p = parseCorrections(text({"KB1\t4\t2\t-1\t3"}));
    ASSERT_EQ(p.lines.size(), 1);
    EXPECT_EQ(p.lines[0].meldeKennung, "KB1");
    EXPECT_EQ(p.lines[0].staffNr, 4);
    EXPECT_EQ(p.lines[0].abzug, 2);
    EXPECT_EQ(p.lines[0].korrTore, -1);
    EXPECT_EQ(p.lines[0].korrGegen, 3);
}

TEST(ResultFiles, ResultAndFixtureLinesAreTakenOrSkippedAndCounted)
{
    struct Case {
        const char *name;
        QString line;
        int taken, tooFew, notNumber;
    };
    // With -1 for the home goals the away field may be empty, but with 3 it may not. A line
    // without a plan code is dropped without being counted. An impossible date such as 32.05. is
    // counted with the bad numbers; there is no counter of its own for it.
    const QList<Case> results = {
        {"played", "KB1;4;3;1;1;07.05.2014;x;Liga;A;B", 1, 0, 0},
        {"no result", "KB1;4;-1;;0;07.05.2014;x;Liga;A;B", 1, 0, 0},
        {"empty first field", ";4;3;1;1;07.05.2014;x;Liga;A;B", 0, 0, 0},
        {"too few fields", "KB1;4;3;1;1;07.05.2014", 0, 1, 0},
        {"match number", "KB1;vier;3;1;1;07.05.2014;x;Liga;A;B", 0, 0, 1},
        {"home goals", "KB1;4;drei;1;1;07.05.2014;x;Liga;A;B", 0, 0, 1},
        {"away goals", "KB1;4;3;;1;07.05.2014;x;Liga;A;B", 0, 0, 1},
        {"negative goals", "KB1;4;-3;1;1;07.05.2014;x;Liga;A;B", 0, 0, 1},
        {"date", "KB1;4;3;1;1;32.05.2014;x;Liga;A;B", 0, 0, 1},
    };
    for (const Case &c : results) {
        const auto p = parseResults(text({c.line}));
        EXPECT_EQ(p.lines.size(), c.taken) << c.name;
        EXPECT_EQ(p.skipped.tooFewFields, c.tooFew) << c.name;
        EXPECT_EQ(p.skipped.notANumber, c.notNumber) << c.name;
    }
    // The home field alone decides that there is no result: the 7 beside the -1 does not make one.
    // The checked flag is read all the same.
    const auto r = parseResults(text({"KB1;4;-1;7;1;07.05.2014;x;Liga;Röthlein;Abtswind"})).lines.value(0);
    EXPECT_FALSE(r.hasResult);
    EXPECT_TRUE(r.checked);
    EXPECT_EQ(r.date, QDate(2014, 5, 7));
    EXPECT_EQ(r.homeTeam, "Röthlein");

    // A fixture line has eight fields and needs a valid date; one without a date is refused, since
    // there would be nothing to store.
    const QList<Case> fixtures = {
        {"moved", "KB1;4;x;Liga;A;B;21.05.2014;15:30", 1, 0, 0},
        {"too few fields", "KB1;4;x;Liga;A;B;21.05.2014", 0, 1, 0},
        {"match number", "KB1;;x;Liga;A;B;21.05.2014;15:30", 0, 0, 1},
        {"no date", "KB1;4;x;Liga;A;B;;15:30", 0, 0, 1},
    };
    for (const Case &c : fixtures) {
        const auto p = parseFixtures(text({c.line}));
        EXPECT_EQ(p.lines.size(), c.taken) << c.name;
        EXPECT_EQ(p.skipped.tooFewFields, c.tooFew) << c.name;
        EXPECT_EQ(p.skipped.notANumber, c.notNumber) << c.name;
    }
    // The note adds up 1 and 2 to three lines. The 3 lines of unknown plans are neither in the
    // total nor mentioned.
    SkippedLines s;
    EXPECT_TRUE(s.note().isEmpty());
    s.tooFewFields = 1;
    s.notANumber = 2;
    s.unknownPlan = 3;
    EXPECT_EQ(s.note(), "3 Zeilen der Serverdatei wurden übergangen: 1 mit zu wenigen Feldern, 2 mit einer ungültigen "
                        "Zahl oder einem ungültigen Datum.");
}

TEST(ResultFiles, SeasonNamesAndShowFromDate)
{
    // The slash of a season name would start a new folder in the remote path, so it becomes a
    // hyphen before the name is used there.
    EXPECT_EQ(fileSeason("2014/2015"), "2014-2015");
    EXPECT_EQ(resultsRemote("2014-2015"), "Ergebnisse/2014-2015.ERG");
    EXPECT_EQ(correctionsRemote("2014-2015"), "Abzug/2014-2015/2014-2015.ABZ");
    EXPECT_EQ(fixturesRemote("2014-2015"), "Termine/2014-2015.Term");
    // An indoor season over two years starts on 1 October of the first year, an outdoor season on
    // 1 April of its only year.
    EXPECT_EQ(showFromDate({"Halle", "2014/2015"}), QDate(2014, 10, 1));
    EXPECT_EQ(showFromDate({"Feld", "2015"}), QDate(2015, 4, 1));

    ImportDb s;
    s.load("KBA", "2014");
    s.load("KBB", "2014/2015");
    s.load("KBC", "2014/2015");
    const auto seasons = listPlanSeasons(s.db);
    // Three plans give two entries: a season shared by several plans is listed once, and the later
    // season comes first.
    ASSERT_EQ(seasons.size(), 2);
    EXPECT_EQ(seasons[0].season, "2014/2015");
    EXPECT_EQ(seasons[1].season, "2014");
    EXPECT_EQ(seasons[1].ort, "Feld");
}

TEST(ResultCompare, RowsAgainstStoredMatches)
{
    ImportDb s;
    const int plan = s.load("KB1");
    struct Case {
        const char *name;
        int storedHome, storedAway;
        bool storedChecked;
        QString newHome, newAway;
        bool newChecked;
        QString oldHome;   // shown "bisher"
        bool changed;
    };
    // The checked flag alone is enough to make a row changed. Codes are shown as words, so a
    // stored -3 reads "verl.", and -1 is shown as an empty cell on both sides. An empty away field
    // next to a new -1 is no difference either.
    const QList<Case> cases = {
        {"same result", 5, 3, true, "5", "3", true, "5", false},
        {"checked now", 3, 1, false, "3", "1", true, "3", true},
        {"other result", 3, 1, false, "3", "2", false, "3", true},
        {"postponed stored", -3, -3, false, "0", "0", false, "verl.", true},
        {"no result on either side", -1, -1, false, "-1", "", false, "", false},
        {"result taken back", 2, 2, false, "-1", "", false, "2", true},
    };
    for (const Case &c : cases) {
        // The same match is overwritten for each case, so nothing is left over from the case
        // before.
        s.setMatch(plan, 1, c.storedHome, c.storedAway, c.storedChecked);
        const auto rows = s.rowsOf({ImportDb::resultLine("KB1", 1, c.newHome, c.newAway, c.newChecked)});
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0].oldHome, c.oldHome) << c.name;
        EXPECT_EQ(rows[0].changed, c.changed) << c.name;
        EXPECT_EQ(rows[0].newHome, c.newHome == "-1" ? QString() : c.newHome) << c.name;
        EXPECT_EQ(rows[0].planId, plan);
    }
}

TEST(ResultCompare, UnknownPlansAreCountedSortingAndFilters)
{
    ImportDb s;
    s.load("KB1");
    SkippedLines skipped;
    // The lines come out of order on purpose. The parser drops the last one as too short, the plan
    // lookup drops NOPE, and three rows remain.
    auto rows = s.rowsOf({ImportDb::resultLine("KB1", 3, "4", "4", true, "14.05.2014"),
                          ImportDb::resultLine("NOPE", 1, "1", "0", false),
                          ImportDb::resultLine("KB1", 1, "5", "3", true, "07.05.2014"),
                          ImportDb::resultLine("KB1", 2, "2", "1", false, "14.05.2014"), "KB1;1;2"},
                         &skipped);
    EXPECT_EQ(skipped.unknownPlan, 1);
    EXPECT_EQ(skipped.tooFewFields, 1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].spielNr, 1) << "by date, then match number";
    EXPECT_EQ(rows[1].spielNr, 2);
    EXPECT_EQ(rows[2].spielNr, 3);
    // An empty date means no lower limit. The result holds positions in the row list, not match
    // numbers.
    EXPECT_EQ(filterResults(rows, {}, false).size(), 3);
    // Match 1 is on 7 May, one day before the limit, so position 0 drops out.
    EXPECT_EQ(filterResults(rows, QDate(2014, 5, 8), false), (QList<int>{1, 2}));
    EXPECT_EQ(filterResults(rows, {}, true), (QList<int>{1})) << "only match 2 differs";
    // The result counts within the shown positions, not within all rows. Only row 1 is changed; it
    // is the first of the shown rows 1 and 2, which gives 0.
    EXPECT_EQ(changedRows(rows, QList<int>{1, 2}), (QList<int>{0}));
}

TEST(ResultSave, WritesPointsAndClearsResults)
{
    ImportDb s;
    const int two = s.load("KB2");
    const int three = s.load("KB3", "2014", true);
    auto rows = s.rowsOf({ImportDb::resultLine("KB2", 2, "2", "1", true), ImportDb::resultLine("KB2", 1, "-1", "", false),
                          ImportDb::resultLine("KB3", 2, "2", "1", false), ImportDb::resultLine("KB3", 3, "1", "6", false),
                          ImportDb::resultLine("KB3", 99, "1", "0", false)});
    // Match 99 is still in the list: rows are checked for their plan, not for the match. Saving
    // succeeds all the same.
    ASSERT_EQ(rows.size(), 5);
    const auto saved = saveResults(s.db, rows);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    // The value returned lists plans, not rows: five rows touch two plans.
    EXPECT_EQ(saved.value().size(), 2);

    const auto match = [&](int plan, int nr, const char *col) {
        return s.value(QStringLiteral("SELECT %1 FROM Spielplan WHERE PlanID = ? AND SpielNr = ?").arg(col), {plan, nr});
    };
    EXPECT_EQ(match(two, 2, "PktV1").toInt(), 2) << "2-point plan";
    EXPECT_EQ(match(two, 2, "PktV2").toInt(), 0);
    EXPECT_EQ(match(two, 2, "ErgText").toString(), "2 : 1");
    // The away goals are also stored as goals against the home team, so 2 : 1 puts 1 here.
    EXPECT_EQ(match(two, 2, "GToreV1Wert").toInt(), 1);
    EXPECT_EQ(match(two, 2, "Geprueft").toBool(), true);
    EXPECT_EQ(match(three, 2, "PktV1").toInt(), 3) << "3-point plan";
    EXPECT_EQ(match(three, 3, "PktV2").toInt(), 3);
    // Taking a result back resets everything that came from it: scores, original scores, points,
    // text and the checked flag. A points field left over would still count in the standings.
    EXPECT_EQ(match(two, 1, "ToreV1").toInt(), -1) << "\"-1\" stores no result";
    EXPECT_EQ(match(two, 1, "ToreV2Orig").toInt(), -1);
    EXPECT_EQ(match(two, 1, "PktV1").toInt(), 0);
    EXPECT_EQ(match(two, 1, "ErgText").toString(), "");
    EXPECT_FALSE(match(two, 1, "Geprueft").toBool());
    // Standings follow the saved results: plan 2 now counts matches 2 and 3 only.
    EXPECT_EQ(s.count("SELECT MAX(Spieltag) FROM Tabellen WHERE PlanID = ?", {two}), 2);
    EXPECT_EQ(s.count("SELECT GGew FROM Tabellen WHERE PlanID = ? AND Spieltag = 2 AND Verein = 2", {two}), 1);
    // Rereading: nothing differs any more.
    auto again = s.rowsOf({ImportDb::resultLine("KB2", 2, "2", "1", true), ImportDb::resultLine("KB2", 1, "-1", "", false)});
    EXPECT_TRUE(filterResults(again, {}, true).isEmpty());
}

TEST(ResultSave, EachTouchedPlanIsRecomputedOnceInTextOrder)
{
    ImportDb s;
    QList<int> plans;
    for (int i = 0; i < 10; ++i)
        plans << s.load(QStringLiteral("KB%1").arg(i));
    // Plans 10, 2 and 9 (as text: "10" < "2" < "9"), several rows each.
    QStringList lines;
    // Three rows for each plan show that the recomputation is done per plan and not per row.
    for (int idx : {9, 1, 8})
        for (int nr : {1, 2, 3})
            lines << ImportDb::resultLine(QStringLiteral("KB%1").arg(idx), nr, "1", "0", false);
    const auto rows = s.rowsOf(lines);
    ASSERT_EQ(rows.size(), 9);
    QStringList steps;
    const auto saved = saveResults(s.db, rows, [&](const QString &t) { steps << t; });
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    // As numbers the order would be 2, 9, 10; compared as text it is 10, 2, 9.
    EXPECT_EQ(saved.value(), (QList<int>{plans[9], plans[1], plans[8]}));
    // One progress message for each plan, three for nine rows. The results are saved first and the
    // tables computed afterwards, so the last message belongs to the tables.
    EXPECT_EQ(steps.filter("Tabellen berechnen").size(), 3);
    EXPECT_EQ(steps.last(), "Tabellen berechnen 100%");
    EXPECT_TRUE(steps.contains("Ergebnisse speichern 100%"));
    EXPECT_EQ(s.tableRows(plans[0]), s.tableRows(plans[2])) << "untouched plans keep their tables";
}

TEST(FixtureImport, CompareAndSaveDates)
{
    ImportDb s;
    const int plan = s.load("KB1");
    // Match 1 is as stored, match 2 has another date and match 3 another time only. KB9 is not
    // stored and is counted as unknown.
    const auto parsed = parseFixtures(text({"KB1;1;x;Liga;A;B;07.05.2014;14:00", "KB1;2;x;Liga;A;B;21.05.2014;14:00",
                                            "KB1;3;x;Liga;A;B;14.05.2014;16:30", "KB9;3;x;Liga;A;B;14.05.2014;16:30"}));
    SkippedLines skipped;
    auto rows = fixtureRows(s.db, "2014", parsed.lines, &skipped).value();
    EXPECT_EQ(skipped.unknownPlan, 1);
    ASSERT_TRUE(compareFixtures(s.db, rows).ok());
    // The rows are checked by position from here on: sorted by the new dates 7, 14 and 21 May,
    // match 3 comes before match 2.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].spielNr, 1) << "by new date";
    EXPECT_FALSE(rows[0].changed);
    EXPECT_EQ(rows[0].oldDate, "07.05.2014");
    EXPECT_EQ(rows[1].spielNr, 3);
    EXPECT_TRUE(rows[1].changed) << "time differs";
    EXPECT_TRUE(rows[2].changed) << "date differs";
    EXPECT_EQ(filterFixtures(rows, true), (QList<int>{1, 2}));

    // Only match 2 is handed over, and the value returned counts the one saved match.
    const auto saved = saveFixtures(s.db, {rows[2]});
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value(), 1);
    EXPECT_EQ(s.value("SELECT DatumAngesetzt FROM Spielplan WHERE PlanID = ? AND SpielNr = 2", {plan}).toString(),
              "2014-05-21");
    // Saving a match date also moves the date of its matchday, although match 3 of the same
    // matchday still has 14 May.
    EXPECT_EQ(s.value("SELECT Datum FROM Termine WHERE PlanID = ? AND Spieltag = 2", {plan}).toString(), "2014-05-21");
}

TEST(ServerResults, ACorrectionAndAChangedResultArriveFromTheServer)
{
    QTemporaryDir root;
    const QString plans = root.filePath("plans");
    QDir().mkpath(plans);
    QByteArray out;
    // The fixed seeds make the generated plans repeatable, and the shares set to 0 leave only
    // played and open matches, so no score code disturbs the comparison below.
    for (const auto &[code, seed] : {std::pair{"KBH1", "3"}, std::pair{"KBH2", "5"}})
        ASSERT_EQ(runProgram("/usr/bin/python3",
                             {VELMORA_SOURCE_DIR "/tools/plangen/plangen.py", "--teams", "6", "--double", "--hall",
                              "--season", "2014/2015", "--code", code, "--played", "0.6", "--postponed", "0",
                              "--forfeits", "0", "--cancelled", "0", "--seed", seed, "--out",
                              plans + "/" + code + ".VXSP"},
                             &out),
                  0)
            << out.toStdString();
    ImportDb s;
    QList<int> ids;
    for (const char *code : {"KBH1", "KBH2"}) {
        const auto data = readPlanFile(plans + "/" + code + ".VXSP");
        ASSERT_TRUE(data.ok()) << data.error().toStdString();
        ids << storePlan(s.db, data.value()).value();
    }

    AssocServer server(root.filePath("server"));
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QString base = server.ftpRoot() + "haupt2/Korbball";
    // The server's files are made from the very plan files that were just stored. The result 7 : 0
    // for match 1 of KBH2 is therefore the only score that can differ, and the deduction of 2
    // points for team 2 of KBH1 the only correction given. The tab checks that the separator is
    // also found in a file from the server.
    ASSERT_EQ(runProgram("/usr/bin/python3",
                         {VELMORA_SOURCE_DIR "/tools/assoc_server/make_results.py", "--base", base, "--season",
                          "2014/2015", "--result", "KBH2:1=7:0:g", "--correction", "KBH1:2=2,0,0", "--separator",
                          "\t", plans + "/KBH1.VXSP", plans + "/KBH2.VXSP"},
                         &out),
              0)
        << out.toStdString();
    ServerSettings settings;
    settings.server = server.ftpHost();
    settings.path = "verband";
    settings.user = AssocServer::kUser;
    settings.password = AssocServer::kPassword;
    // Settings and session are shared by the whole program. The session has to be configured
    // before connecting, and both are put back at the end of the test.
    serverSettings() = settings;
    configureSession(settings);
    ASSERT_TRUE(ServerConnect());

    const QString temp = s.folders.temp;
    QStringList fetched;
    // Notes each remote name before the real download, so the test can check which files were
    // asked for and in which order.
    const DownloadFn download = [&](const QString &remote, const QString &local) {
        fetched << remote;
        return ServerDownload(remote, local);
    };
    QStringList steps;
    ResultRead read = ReadServerResults(s.db, "2014-2015", download, temp, [&](const QString &t) { steps << t; });
    ASSERT_TRUE(read.status.ok()) << read.status.error().toStdString();
    EXPECT_TRUE(read.warning.isEmpty()) << read.warning.toStdString();
    // The corrections are fetched before the results.
    EXPECT_EQ(fetched, (QStringList{"Abzug/2014-2015/2014-2015.ABZ", "Ergebnisse/2014-2015.ERG"}));
    EXPECT_TRUE(read.correctionsArrived);
    // Both plans are reported, although only KBH1 has a deduction: being named in the file is what
    // counts.
    EXPECT_EQ(read.correctedPlans, ids) << "every plan named in the corrections file";
    EXPECT_EQ(s.count("SELECT Abzug FROM StVereine WHERE PlanID = ? AND StaffNr = 2", {ids[0]}), 2);
    EXPECT_TRUE(read.skipped.note().isEmpty()) << read.skipped.note().toStdString();
    EXPECT_EQ(steps.last(), "Ergebnisse einlesen 100%");
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty()) << "temporary folder emptied";

    ASSERT_TRUE(compareResults(s.db, read.rows).ok());
    // Changed matches from 1 October 2014 on, as positions in read.rows; the position is needed to
    // fetch the row below.
    const QList<int> changed = filterResults(read.rows, showFromDate({"Halle", "2014/2015"}), true);
    ASSERT_EQ(changed.size(), 1);
    const ResultRow row = read.rows[changed[0]];
    EXPECT_EQ(row.planId, ids[1]);
    EXPECT_EQ(row.spielNr, 1);
    EXPECT_EQ(row.newHome, "7");
    EXPECT_TRUE(row.newChecked);

    const auto saved = saveResults(s.db, {row});
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(s.value("SELECT ErgText FROM Spielplan WHERE PlanID = ? AND SpielNr = 1", {ids[1]}).toString(), "7 : 0");

    // Emptied so that the next check sees only what the fixtures read asks for.
    fetched.clear();
    FixtureRead dates = ReadServerFixtures(s.db, "2014-2015", download, temp);
    EXPECT_EQ(fetched, (QStringList{"Termine/2014-2015.Term"}));
    ASSERT_TRUE(compareFixtures(s.db, dates.rows).ok());
    // The same matches come back as fixtures, and as their dates were taken from the stored plans,
    // none of them is changed.
    EXPECT_EQ(dates.rows.size(), read.rows.size());
    EXPECT_TRUE(filterFixtures(dates.rows, true).isEmpty());

    // A season without files on the server.
    read = ReadServerResults(s.db, "2013-2014", download, temp);
    EXPECT_EQ(read.warning, "Auf dem Server sind keine Ergebnisse des Spieljahres 2013-2014 gespeichert !");
    dates = ReadServerFixtures(s.db, "2013-2014", download, temp);
    EXPECT_EQ(dates.warning, "Auf dem Server sind keine Termine gespeichert !");
    serverSession().disconnect();
    serverSettings() = ServerSettings();
}

TEST(ServerResults, ABrokenArchiveGivesFehler)
{
    ImportDb s;
    s.load("KB1");
    const QString temp = s.folders.temp;
    // Only the results file is delivered. It starts with MSCF like a real cabinet file, so it gets
    // as far as the unpacking and fails there.
    const DownloadFn download = [](const QString &remote, const QString &local) {
        if (!remote.endsWith(".ERG"))
            return false;
        return writeFile(local, "MSCF kein Archiv");
    };
    const ResultRead read = ReadServerResults(s.db, "2014", download, temp);
    EXPECT_EQ(read.warning, "Fehler");
    EXPECT_TRUE(read.rows.isEmpty());
    // The temporary folder is emptied on the failing path too, so the broken file cannot be found
    // by a later read.
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}

// A season file holds every group of the association: lines of groups not
// stored here are neither listed nor named; the note counts only lines of
// stored plans that could not be read.
TEST(ServerResults, TheNoteNamesOnlyUnreadLinesOfStoredPlans)
{
    ImportDb s;
    s.load("KB1");
    const QString temp = s.folders.temp;
    QStringList results = {ImportDb::resultLine("KB1", 1, "5", "3", true)};
    // Each of the 40 groups adds one good and one short line. The 80 lines are all foreign to this
    // database, so neither kind may show up in the rows or in the note.
    for (int i = 0; i < 40; ++i)
        results << ImportDb::resultLine(QStringLiteral("X%1").arg(i), 1, "2", "1", false) << QStringLiteral("X%1;1;2").arg(i);
    struct Case {
        const char *name;
        QStringList extra;
        QString note;
    };
    const QList<Case> cases = {
        {"only other groups", {}, ""},
        {"a stored plan's line too short", {"KB1;2;1"},
         "Eine Zeile der Serverdatei wurde übergangen: 1 mit zu wenigen Feldern."},
        {"a stored plan's bad number", {ImportDb::resultLine("KB1", 2, "x", "1", false)},
         "Eine Zeile der Serverdatei wurde übergangen: 1 mit einer ungültigen Zahl oder einem ungültigen Datum."},
    };
    for (const Case &c : cases) {
        const QByteArray member = text(results + c.extra);
        // Results are delivered packed as a cabinet file and the other file as plain text.
        // QFile::rename does not overwrite, so this depends on the previous read having cleared
        // its local file away.
        const DownloadFn download = [&](const QString &remote, const QString &local) {
            const QString file = QDir(temp).filePath(remote.endsWith(".ERG") ? "Temp.XXX" : "Temp.ABZ");
            if (!writeFile(file, member))
                return false;
            if (!remote.endsWith(".ERG"))
                return QFile::rename(file, local);
            const bool packed = cab::compressFiles({file}, local).ok();
            // The unpacked source goes away, so that the read has to take its text out of the
            // archive.
            QFile::remove(file);
            return packed;
        };
        const ResultRead read = ReadServerResults(s.db, "2014", download, temp);
        ASSERT_TRUE(read.status.ok()) << c.name << read.status.error().toStdString();
        EXPECT_EQ(read.rows.size(), 1) << c.name;
        EXPECT_EQ(read.skipped.note(), c.note) << c.name;
    }
    // No season chosen: nothing fetched, no message naming an empty season.
    bool asked = false;
    // The download function only notes that it was called. The flag must stay false: without a
    // season the read has to stop before the first file.
    const ResultRead none = ReadServerResults(s.db, "", [&](const QString &, const QString &) { return asked = true; }, temp);
    EXPECT_FALSE(asked);
    EXPECT_EQ(none.warning, kChooseSeason);
}

TEST(ResultCodes, EveryScoreCodeIsImportedAndBadPairsChangeNothing)
{
    ImportDb s;
    const int kb1 = s.load("KB1");
    const int kb2 = s.load("KB2");
    // One line of the server file with what must come of it: the two cells of the grid, and after
    // saving the scores, points, Ausg flag and result text of the match.
    struct Stored {
        const char *name;
        QString line;
        int plan, nr;
        QString newHome, newAway;      // the grid's "neu" cells
        int toreV1, toreV2, pkt1, pkt2, ausg;
        QString ergText;
    };
    // An award to one side gives it the 2 points of this plan; awarded to both, nobody gets any.
    // Only -5 sets Ausg. The scores are stored as the codes themselves, and the text is derived
    // from them.
    const QList<Stored> stored = {
        {"awarded to home", ImportDb::resultLine("KB1", 1, "-7", "0", true), kb1, 1, "X", "0", -7, 0, 2, 0, 0, "X : 0"},
        {"postponed", ImportDb::resultLine("KB1", 2, "-3", "-3", false), kb1, 2, "verl.", "", -3, -3, 0, 0, 0, "verl."},
        {"cancelled", ImportDb::resultLine("KB1", 3, "-5", "-5", false), kb1, 3, "ausg.", "", -5, -5, 0, 0, 1, "ausg."},
        {"no result", ImportDb::resultLine("KB2", 1, "-1", "", false), kb2, 1, "", "", -1, -1, 0, 0, 0, ""},
        {"awarded to away", ImportDb::resultLine("KB2", 2, "0", "-7", false), kb2, 2, "0", "X", 0, -7, 0, 2, 0, "0 : X"},
        {"both awarded", ImportDb::resultLine("KB2", 3, "-7", "-7", false), kb2, 3, "X", "X", -7, -7, 0, 0, 0, "X : X"},
    };
    QStringList lines;
    for (const Stored &c : stored)
        lines << c.line;
    SkippedLines skipped;
    const auto rows = s.rowsOf(lines, &skipped);
    EXPECT_EQ(skipped.total(), 0) << skipped.note().toStdString();
    ASSERT_EQ(rows.size(), stored.size());
    for (const Stored &c : stored) {
        // The rows are not in the order of the lines, so each is looked up by plan and match
        // number.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const ResultRow &r) { return r.planId == c.plan && r.spielNr == c.nr; });
        ASSERT_NE(row, rows.end()) << c.name;
        EXPECT_EQ(row->newHome, c.newHome) << c.name;
        EXPECT_EQ(row->newAway, c.newAway) << c.name;
    }
    const auto saved = saveResults(s.db, rows);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    for (const Stored &c : stored) {
        const auto field = [&](const char *col) {
            return s.value(QStringLiteral("SELECT %1 FROM Spielplan WHERE PlanID = ? AND SpielNr = ?").arg(col),
                           {c.plan, c.nr});
        };
        EXPECT_EQ(field("ToreV1").toInt(), c.toreV1) << c.name;
        EXPECT_EQ(field("ToreV2").toInt(), c.toreV2) << c.name;
        EXPECT_EQ(field("PktV1").toInt(), c.pkt1) << c.name;
        EXPECT_EQ(field("PktV2").toInt(), c.pkt2) << c.name;
        EXPECT_EQ(field("Ausg").toInt(), c.ausg) << c.name;
        EXPECT_EQ(field("ErgText").toString(), c.ergText) << c.name;
    }
    // Home's forfeit win counts without goals: team 1 leads after matchday 1 with 0 : 0 goals.
    EXPECT_EQ(s.count("SELECT GGew FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 1", {kb1}), 1);
    EXPECT_EQ(s.count("SELECT GTore + GGegen FROM Tabellen WHERE PlanID = ? AND Spieltag = 1 AND Verein = 1", {kb1}), 0);
    // The stored tables are those a recomputation of the whole season gives.
    const auto tables = [&] {
        QStringList out;
        QSqlQuery q(s.db);
        EXPECT_TRUE(q.exec("SELECT * FROM Tabellen ORDER BY PlanID, Spieltag, Platz"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                if (q.record().fieldName(i) != "LfdNr")   // renumbered by every recomputation
                    row << q.value(i).toString();
            out << row.join(';');
        }
        return out;
    };
    const QStringList afterSave = tables();
    // Without this check two empty tables would be equal and the comparison below would say
    // nothing.
    ASSERT_FALSE(afterSave.isEmpty());
    // Up to the last matchday with a counted match: 1 (the forfeit) and 2.
    ASSERT_TRUE(ComputeStandings(s.db, kb1, 1, 1).ok());
    ASSERT_TRUE(ComputeStandings(s.db, kb2, 1, 2).ok());
    EXPECT_EQ(tables().join('\n').toStdString(), afterSave.join('\n').toStdString());
    // Read again, nothing differs: "bisher" shows the codes as "neu" does.
    EXPECT_TRUE(filterResults(s.rowsOf(lines), {}, true).isEmpty());

    // Pairs that are no score of the season tables: the line is skipped and counted, nothing is written.
    struct Refused {
        const char *name;
        QString home, away;
    };
    // The pairs follow a few rules: -3 and -5 must stand on both sides, -7 goes only with 0 or
    // another -7, and an away field may be empty only beside a home -1. A number below zero that
    // is no code, such as -2, is refused.
    const QList<Refused> refused = {
        {"postponed on one side", "-3", "2"}, {"cancelled and postponed", "-5", "-3"},
        {"awarded with goals", "-7", "3"},    {"unknown code", "-2", "0"},
        {"away code alone", "4", "-5"},       {"away missing", "-7", ""},
    };
    for (const Refused &c : refused) {
        // The dump covers the database file and not just one table, so a write to any stored data
        // would be seen.
        const QByteArray before = sqliteDump(s.folders.data + "Velmora.mad");
        SkippedLines sk;
        const auto bad = s.rowsOf({ImportDb::resultLine("KB1", 1, c.home, c.away, false)}, &sk);
        EXPECT_TRUE(bad.isEmpty()) << c.name;
        EXPECT_EQ(sk.note(), "Eine Zeile der Serverdatei wurde übergangen: 1 mit einer ungültigen Zahl oder einem "
                             "ungültigen Datum.")
            << c.name;
        // The list is empty here. Saving it must succeed and must not start a recomputation that
        // rewrites the tables.
        ASSERT_TRUE(saveResults(s.db, bad).ok()) << c.name;
        EXPECT_EQ(sqliteDump(s.folders.data + "Velmora.mad"), before) << c.name;
    }
}

// "-1" from the server is no news against an award or a decision of the association.
TEST(ResultSave, NoResultFromTheServerKeepsAwardsAndDecisions)
{
    ImportDb s;
    const int id = s.load("KB1");
    // Two awards, one to each side, so that the code is recognised in the home field as well as in
    // the away field.
    s.setMatch(id, 1, -7, 0, true);
    s.setMatch(id, 2, 0, -7, true);
    s.setMatch(id, 3, 2, 1, true);
    // Match 3 keeps its ordinary goals 2 : 1, but Wertung is 1 and nobody has points. Here the
    // decision has to protect the match; the score alone would not, since a plain stored 2 : 2
    // does count as changed when -1 arrives.
    EXPECT_TRUE(sql::exec(s.db, "UPDATE Spielplan SET Wertung = 1, PktV1 = 0, PktV2 = 0 WHERE PlanID = ? AND SpielNr = 3",
                          {id}).ok());
    const auto snapshot = [&] { return s.rows("SELECT * FROM Spielplan WHERE PlanID = ? ORDER BY SpielNr", {id}); };
    const QStringList before = snapshot();
    QStringList lines;
    for (int nr : {1, 2, 3})
        lines << ImportDb::resultLine("KB1", nr, "-1", "", false);
    const auto rows = s.rowsOf(lines);
    ASSERT_EQ(rows.size(), 3);
    // First stage: the comparison must not offer these rows as changes.
    for (const ResultRow &r : rows)
        EXPECT_FALSE(r.changed) << r.spielNr;
    // Second stage: all three rows are handed over although none is changed, so saveResults itself
    // has to leave the matches alone and cannot rely on the filter in front of it.
    ASSERT_TRUE(saveResults(s.db, rows).ok());
    EXPECT_EQ(snapshot(), before);
}
