// The rules of results entry and saving, each as a table of cases, and the
// loaded plan's navigation and saving against a real database.
#include "season/MatchdayModels.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ResultsEntry.h"
#include "season/SelectedPlan.h"
#include "PlanText.h"
#include "SeasonTestDb.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

// Checks results entry from a single key press up to recomputed tables. The first tests need no
// database: they feed keys, cells and stored goal codes to the rule functions and compare with
// tables of cases. The later ones write small plans as text lines, load them through the plan file
// reader into a database and let SelectedPlan step, save and fill its grid models. The same codes
// run through both halves: -1 for no result, -3 for "verl." and -5 for "ausg.".
TEST(ResultsEntry, KeysOfTheGoalCells)
{
    // The text decides along with the key: the umlaut arrives with key 0 and is still discarded as
    // a character. Tab counts as no character although it carries the text "\t", so it is not
    // treated like a wrong letter.
    const struct { int key; QString text; EntryKey expected; } cases[] = {
        {Qt::Key_0, "0", EntryKey::Accept},          {Qt::Key_7, "7", EntryKey::Accept},
        {Qt::Key_Return, "\r", EntryKey::Accept},    {Qt::Key_Enter, "\r", EntryKey::Accept},
        {Qt::Key_A, "a", EntryKey::Cancelled},       {Qt::Key_A, "A", EntryKey::Cancelled},
        {Qt::Key_V, "v", EntryKey::Postponed},       {Qt::Key_V, "V", EntryKey::Postponed},
        {Qt::Key_Backspace, "\b", EntryKey::Discard}, {Qt::Key_Minus, "-", EntryKey::Discard},
        {Qt::Key_X, "x", EntryKey::Discard},         {Qt::Key_Colon, ":", EntryKey::Discard},
        {Qt::Key_Space, " ", EntryKey::Discard},     {0, QString::fromUtf8("ä"), EntryKey::Discard},
        {Qt::Key_Delete, "", EntryKey::NotAChar},    {Qt::Key_Left, "", EntryKey::NotAChar},
        {Qt::Key_Tab, "\t", EntryKey::NotAChar},
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(classifyEntryKey(c.key, c.text)), int(c.expected)) << c.text.toStdString() << " " << c.key;
}

TEST(ResultsEntry, LettersSeparatorAndTidyUp)
{
    // "a" and "v" on a row.
    EXPECT_EQ(applyEntryKey({"2", ":", "1"}, EntryKey::Cancelled), (ResultCells{"ausg.", "", "1"}));
    // The two words treat the other cells differently: "ausg." empties the separator and leaves
    // the away goals, "verl." keeps the separator and empties the away goals. tidyForSave evens
    // this out for the goals, so {"ausg.", "", "1"} is saved without its "1".
    EXPECT_EQ(applyEntryKey({"2", ":", "1"}, EntryKey::Postponed), (ResultCells{"verl.", ":", ""}));
    EXPECT_EQ(applyEntryKey({"2", ":", "1"}, EntryKey::Accept), (ResultCells{"2", ":", "1"}));

    // separatorFor looks at the home text as typed: "12" gets a colon, " 3 " with its blanks gets
    // none. tidyForSave does trim, giving "3", but adds no separator: {"2", "", "1"} comes back as
    // it was. A score with one side missing is dropped as a whole.
    const struct { ResultCells in; QString separator; ResultCells tidied; } cases[] = {
        {{"2", "", "1"}, ":", {"2", "", "1"}},
        {{"", "", ""}, ":", {"", "", ""}},
        {{"12", "", ""}, ":", {"", "", ""}},          // home without away: nothing
        {{"", "", "3"}, ":", {"", "", ""}},           // away without home: nothing
        {{"ausg.", "", "1"}, "", {"ausg.", "", ""}},
        {{"verl.", ":", "4"}, "", {"verl.", ":", ""}},
        {{" 3 ", ":", "0"}, "", {"3", ":", "0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.in.home + "|" + c.in.away).toStdString());
        EXPECT_EQ(separatorFor(c.in), c.separator);
        EXPECT_EQ(tidyForSave(c.in), c.tidied);
    }
}

TEST(ResultsEntry, StoredScoresAsCells)
{
    EXPECT_EQ(cellsForStored(2, 1), (ResultCells{"2", ":", "1"}));
    EXPECT_EQ(cellsForStored(0, 0), (ResultCells{"0", ":", "0"}));
    EXPECT_EQ(cellsForStored(-3, -3), (ResultCells{"verl.", "", ""}));
    EXPECT_EQ(cellsForStored(-5, -5), (ResultCells{"ausg.", "", ""}));
    // An award (-7) has no form in the entry cells and gives an empty row, just like -1. Only
    // resultText shows it, as "X : 0" for -7 and 0.
    EXPECT_EQ(cellsForStored(-7, 0), ResultCells{});
    EXPECT_EQ(cellsForStored(-1, -1), ResultCells{});
    EXPECT_EQ(resultText(4, 4), "4 : 4");
    EXPECT_EQ(resultText(-3, -3), "verl.");
    EXPECT_EQ(resultText(-5, -5), "ausg.");
    // An award names its side, never "-7".
    const struct { int v1, v2; const char *shown; } awards[] = {{-7, 0, "X : 0"}, {0, -7, "0 : X"}, {-7, -7, "X : X"}};
    for (const auto &c : awards)
        EXPECT_EQ(resultText(c.v1, c.v2), c.shown) << c.v1 << ":" << c.v2;
}

TEST(ResultsEntry, FieldsWrittenForARow)
{
    // Returns an invalid QVariant for a field that is not in the map; the Ausg check of the two
    // words relies on this.
    const auto v = [](const QVariantMap &m, const char *f) { return m.value(QLatin1String(f)); };
    // Scores and points under both win values.
    const struct { QString a, b; int w; int p1, p2; } scores[] = {
        {"5", "3", 2, 2, 0}, {"5", "3", 3, 3, 0}, {"3", "5", 2, 0, 2}, {"3", "5", 3, 0, 3},
        {"4", "4", 2, 1, 1}, {"0", "0", 3, 1, 1},
    };
    for (const auto &c : scores) {
        SCOPED_TRACE((c.a + ":" + c.b).toStdString() + " W=" + std::to_string(c.w));
        const QVariantMap f = matchFieldsFor({c.a, ":", c.b}, c.w);
        const int a = c.a.toInt(), b = c.b.toInt();
        EXPECT_EQ(v(f, "ToreV1"), a);
        EXPECT_EQ(v(f, "ToreV1Orig"), a);
        EXPECT_EQ(v(f, "ToreV1Wert"), a);
        // Goals against mirror the other side's goals: for 5:3, side 2 has 5 against it and side 1
        // has 3.
        EXPECT_EQ(v(f, "GToreV2Wert"), a);
        EXPECT_EQ(v(f, "ToreV2"), b);
        EXPECT_EQ(v(f, "ToreV2Orig"), b);
        EXPECT_EQ(v(f, "ToreV2Wert"), b);
        EXPECT_EQ(v(f, "GToreV1Wert"), b);
        EXPECT_EQ(v(f, "PktV1"), c.p1);
        EXPECT_EQ(v(f, "PktV2"), c.p2);
        EXPECT_EQ(v(f, "ErgText").toString(), c.a + " : " + c.b);
    }
    // The two words: codes, half time -1, no points, no goals that count.
    const struct { QString word; int code; QVariant ausg; } words[] = {{"verl.", -3, {}}, {"ausg.", -5, 1}};
    for (const auto &c : words) {
        const QVariantMap f = matchFieldsFor({c.word, "", ""}, 3);
        for (const char *name : {"ToreV1", "ToreV2", "ToreV1Orig", "ToreV2Orig"})
            EXPECT_EQ(v(f, name), c.code) << name;
        EXPECT_EQ(v(f, "ToreHzV1"), -1);
        EXPECT_EQ(v(f, "ToreHzV2"), -1);
        for (const char *name : {"PktV1", "PktV2", "ToreV1Wert", "ToreV2Wert", "GToreV1Wert", "GToreV2Wert"})
            EXPECT_EQ(v(f, name), 0) << name;
        EXPECT_EQ(v(f, "ErgText").toString(), c.word);
        EXPECT_EQ(v(f, "Ausg"), c.ausg);
    }
    // Empty: no result.
    const QVariantMap empty = matchFieldsFor({}, 2);
    for (const char *name : {"ToreV1", "ToreV2", "ToreV1Orig", "ToreV2Orig", "ToreV1Wert", "ToreV2Wert",
                             "GToreV1Wert", "GToreV2Wert", "ToreHzV1", "ToreHzV2"})
        EXPECT_EQ(v(empty, name), -1) << name;
    for (const char *name : {"PktV1", "PktV2", "Zuschauer", "SchiriKosten", "WertOpt"})
        EXPECT_EQ(v(empty, name), 0) << name;
    EXPECT_EQ(v(empty, "ErgText").toString(), "");
    // What is no result at all is not written.
    EXPECT_TRUE(matchFieldsFor({"x", ":", "1"}, 2).isEmpty());
    EXPECT_TRUE(matchFieldsFor({"1", ":", "-2"}, 2).isEmpty());
}

TEST(ResultsEntry, ZoneColours)
{
    const QColor white(Qt::white), up(0xBC, 0xEB, 0xC7), upPlay(0xDC, 0xFA, 0xDD), down(0xFF, 0xCA, 0xCA),
        downPlay(0xFF, 0xD9, 0xD9);
    // 10 teams: 2 up, 1 play-off up, 2 down, 1 play-off down.
    const QColor expected[] = {up, up, upPlay, white, white, white, white, downPlay, down, down};
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(zoneColour(p, 10, 2, 1, 2, 1), expected[p - 1]) << p;
    // Empty zones colour nothing; overlaps go to the later zone.
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(zoneColour(p, 4, 0, 0, 0, 0), white);
    // With 3 teams, 2 up and 2 down, place 2 lies in both zones and takes the lower one's colour.
    EXPECT_EQ(zoneColour(2, 3, 2, 0, 2, 0), down);
    EXPECT_EQ(zoneColour(1, 3, 2, 0, 1, 1), up);
    // Here place 3 goes down and place 2 is the lower play-off. Place 2 is also within the two
    // upper places, but the play-off colour wins; place 1 is untouched by the overlap.
    EXPECT_EQ(zoneColour(2, 3, 2, 0, 1, 1), downPlay);
    EXPECT_EQ(shortMatchDate(QDate(2014, 5, 10)), "Sa., 10.05.14");
    EXPECT_EQ(longMatchDate(QDate(2014, 5, 4)), QString::fromUtf8("Sonntag, 4. Mai 2014"));
    // An invalid date becomes an empty text.
    EXPECT_EQ(shortMatchDate(QDate()), "");
}

TEST(ResultsEntry, OnlyGoalCellsAreEditable)
{
    ResultsModel model;
    // Attached before the rows are set, so that it also watches the reset; a breach of the model
    // rules ends the test program at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MatchdayMatch m;
    m.spielNr = 7;
    m.toreV1 = 2;
    m.toreV2 = 1;
    // Two equal rows: the loop overwrites the goals of row 0, and row 1 keeps its 2:1 for the key
    // check further down.
    model.setMatches({m, m});
    int edits = 0;
    model.setEditedHook([&] { ++edits; });
    for (int c = 0; c < ResultsModel::ColumnCount; ++c) {
        const bool goal = c == ResultsModel::ColHeimTore || c == ResultsModel::ColGastTore;
        EXPECT_EQ(bool(model.flags(model.index(0, c)) & Qt::ItemIsEditable), goal) << c;
        // setData itself refuses the other columns, so a caller that ignores the flags changes
        // nothing there. The hook therefore runs twice, once for each goal column.
        EXPECT_EQ(model.setData(model.index(0, c), "9"), goal) << c;
        EXPECT_EQ(model.data(model.index(0, c), Qt::BackgroundRole).isValid(), goal) << c;
    }
    EXPECT_EQ(edits, 2);
    model.applyKey(1, EntryKey::Cancelled);
    EXPECT_EQ(model.rows()[1].cells, (ResultCells{"ausg.", "", "1"}));
    model.leaveRow(1);
    EXPECT_EQ(model.rows()[1].cells.separator, "");
    // The cancelling key and leaving the row add one edit between them, so merely leaving a row is
    // not counted on top of the key.
    EXPECT_EQ(edits, 3);
}

// ---------------------------------------------------------------- the loaded plan

namespace {

// Four teams, three matchdays: 1-2 and 3-4, 2-3 and 4-1, 1-3 and 2-4.
QStringList opsPlan(bool threePoints, const QStringList &day1, const QStringList &day2, const QStringList &day3,
                    const QString &stamm2 = QString())
{
    QStringList pid = pidFields();
    pid[3] = "4";
    pid[4] = "3";
    pid[10] = threePoints ? "1" : "0";
    pid[26] = "KBOPS";
    QStringList l = {line({"VELMORA-SPIELPLAN", "1"}), line(pid)};
    for (int i = 1; i <= 4; ++i) {
        QStringList f = stvFields(i);
        if (i == 2 && !stamm2.isEmpty())
            f[2] = stamm2;
        l << line(f);
    }
    // The matchdays fall on 07, 14 and 21 May 2014; the day is padded to two digits.
    for (int d = 1; d <= 3; ++d)
        l << line({"TERM", QString::number(d), "S", QStringLiteral("%1.05.2014").arg(d * 7, 2, 10, QLatin1Char('0')),
                   "14:00", QStringLiteral("%1. Spieltag").arg(d), "", "0", "Ort", "", "", "", ""});
    l << day1 << day2 << day3;
    return l;
}

// A database whose plans come from text lines. load() encodes them as Windows-1252 and reads them
// from memory with the normal plan file reader, so test plans pass through the same parsing as
// real files; it returns the id of the stored plan.
struct OpsDb : SeasonDb {
    int load(const QStringList &lines)
    {
        QByteArray bytes = win1252::encodeLines(lines);
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(db, data.value()).value();
    }
    // toInt() turns a NULL into 0, so a value of 0 from here does not prove that the field was
    // written.
    int field(int plan, int spielNr, const char *name) const
    {
        return value(QStringLiteral("SELECT %1 FROM Spielplan WHERE PlanID = ? AND SpielNr = ?").arg(name),
                     {plan, spielNr})
            .toInt();
    }
};

// The arguments of splanFields are matchday, home, away, both goals and match number. Team 1 wins
// 2:1 and 5:1, matches 5 and 6 are open with -1. So matchday 2 is the last with a result, and team
// 1 holds two wins before a test types anything.
QStringList defaultPlan(bool threePoints = false)
{
    return opsPlan(threePoints, {line(splanFields(1, 1, 2, 2, 1, 1)), line(splanFields(1, 3, 4, 0, 3, 2))},
                   {line(splanFields(2, 2, 3, 4, 4, 3)), line(splanFields(2, 4, 1, 1, 5, 4))},
                   {line(splanFields(3, 1, 3, -1, -1, 5)), line(splanFields(3, 2, 4, -1, -1, 6))});
}

} // namespace

TEST(SelectedPlan, LoadsAtTheLastMatchdayWithAResultAndStepsWithinThePlan)
{
    OpsDb s;
    const int id = s.load(defaultPlan());
    SelectedPlan plan(s.db);
    ASSERT_TRUE(plan.load(id, "60001", {"Frauen 30", "Frauen"}).ok());
    EXPECT_EQ(plan.currentMatchday(), 2);
    EXPECT_EQ(plan.teamCount, 4);
    EXPECT_EQ(plan.ownTeam(), 1);
    EXPECT_EQ(plan.ageClass, "Frauen");
    EXPECT_EQ(plan.reportCodeHeading(), QString::fromUtf8("Kennung für Ergebnismeldung: <b>KBOPS</b>"));
    EXPECT_EQ(plan.heading(), QString::fromUtf8("Kreisliga Frauen - Frauen  -  2. Spieltag - Mittwoch, 14. Mai 2014"));
    ASSERT_EQ(plan.planModel().rowCount(), 2);
    // Row 1 of matchday 2 is match 4, team 4 against team 1, which the own team won away.
    EXPECT_EQ(plan.planModel().index(1, PlanGridModel::ColErgebnis).data().toString(), "1 : 5");
    EXPECT_TRUE(plan.planModel().index(1, 0).data(Qt::ForegroundRole).isValid());   // 4 - 1: own team
    EXPECT_FALSE(plan.planModel().index(0, 0).data(Qt::ForegroundRole).isValid());

    ASSERT_TRUE(plan.nextMatchday().ok());
    EXPECT_EQ(plan.currentMatchday(), 3);
    // Stepping stops at both ends, and an unknown matchday such as 9 is ignored. Both report
    // success, since staying put is not an error.
    ASSERT_TRUE(plan.nextMatchday().ok());
    EXPECT_EQ(plan.currentMatchday(), 3);
    ASSERT_TRUE(plan.firstMatchday().ok());
    ASSERT_TRUE(plan.previousMatchday().ok());
    EXPECT_EQ(plan.currentMatchday(), 1);
    ASSERT_TRUE(plan.goToMatchday(9).ok());
    EXPECT_EQ(plan.currentMatchday(), 1);
    ASSERT_TRUE(plan.lastMatchday().ok());
    EXPECT_EQ(plan.currentMatchday(), 3);

    // A plan without any result starts at matchday 1.
    const int open = s.load(opsPlan(false, {line(splanFields(1, 1, 2, -1, -1, 1))}, {}, {}));
    // The same object takes over a second plan; the matchday reached in the first, 3, must not
    // survive the load.
    ASSERT_TRUE(plan.load(open, "", {}).ok());
    EXPECT_EQ(plan.currentMatchday(), 1);
}

TEST(SelectedPlan, SavingSkipsDeletedMatchesAndRecomputesTheSeason)
{
    OpsDb s;
    const int id = s.load(defaultPlan(true));
    SelectedPlan plan(s.db);
    ASSERT_TRUE(plan.load(id, "60001", {}).ok());
    ASSERT_TRUE(plan.goToMatchday(3).ok());
    ResultsModel &r = plan.resultsModel();
    // Typing goes through the model as in the grid and marks the matchday as changed; nothing is
    // in the database until a save.
    r.setData(r.index(0, ResultsModel::ColHeimTore), "3");
    r.setData(r.index(0, ResultsModel::ColGastTore), "0");
    r.setData(r.index(1, ResultsModel::ColHeimTore), "1");
    r.setData(r.index(1, ResultsModel::ColGastTore), "2");
    EXPECT_TRUE(plan.resultsChanged());
    // Match 6 deleted meanwhile (another window, an import).
    ASSERT_TRUE(s.count("DELETE FROM Spielplan WHERE PlanID = ? AND SpielNr = 6", {id}) >= 0);
    // Taken after the deletion. If saving inserted rows instead of updating them, match 6 would
    // come back and the count would rise.
    const int before = s.count("SELECT COUNT(*) FROM Spielplan");
    // Stepping back saves first.
    ASSERT_TRUE(plan.previousMatchday().ok());
    EXPECT_FALSE(plan.resultsChanged());
    EXPECT_EQ(plan.currentMatchday(), 2);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Spielplan"), before);
    EXPECT_EQ(s.field(id, 5, "ToreV1"), 3);
    EXPECT_EQ(s.field(id, 5, "PktV1"), 3);
    EXPECT_EQ(s.value("SELECT ErgText FROM Spielplan WHERE PlanID = ? AND SpielNr = 5", {id}).toString(), "3 : 0");
    // Every matchday's table, the last one with match 5.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {id}), 12);
    // 2 + 2 points as the plan file stored them, 3 for the win typed under the three-point rule.
    EXPECT_EQ(s.count("SELECT GPlus FROM Tabellen WHERE PlanID = ? AND Spieltag = 3 AND Verein = 1", {id}), 7);
    EXPECT_EQ(s.count("SELECT Platz FROM Tabellen WHERE PlanID = ? AND Spieltag = 3 AND Verein = 1", {id}), 1);
}

TEST(SelectedPlan, TwoOwnTeamsInOnePlanHighlightNone)
{
    OpsDb s;
    const int id = s.load(defaultPlan());
    SelectedPlan plan(s.db);
    const QString ownClub = QStringLiteral("60001");
    // Team 2 gets the club number that team 1 already has. With two matches for "own team" the
    // plan reports 0, and neither grid highlights a row.
    const int twice = s.load(opsPlan(false, {line(splanFields(1, 1, 2, 2, 1, 1)), line(splanFields(1, 3, 4, 0, 3, 2))},
                                     {}, {}, ownClub));
    for (const auto &[planId, own] : {std::pair{id, 1}, std::pair{twice, 0}}) {
        ASSERT_TRUE(plan.load(planId, ownClub, {}).ok());
        ASSERT_TRUE(plan.saveResults().ok());   // writes the tables
        EXPECT_EQ(plan.ownTeam(), own);
        int blue = 0;
        // isValid() counts as 0 or 1, so blue is the number of rows with their own text colour in
        // both grids.
        for (int r = 0; r < plan.planModel().rowCount(); ++r)
            blue += plan.planModel().index(r, 0).data(Qt::ForegroundRole).isValid();
        for (int r = 0; r < plan.tableModel().rowCount(); ++r)
            blue += plan.tableModel().index(r, 0).data(Qt::ForegroundRole).isValid();
        EXPECT_EQ(blue, own ? 2 : 0) << planId;   // a match on the shown matchday and a table row
    }
}

TEST(SelectedPlan, CupSlotsRefereesAndTheMatchNumberShown)
{
    OpsDb s;
    // A team number of 0 leaves the slot open. Field 48 names the match whose winner fills the
    // home slot, field 49 the one for the away slot.
    QStringList open = splanFields(2, 0, 3, -1, -1, 3);
    open[48] = "1";   // home slot: winner of match 1
    QStringList both = splanFields(2, 0, 0, -1, -1, 4);
    both[48] = "1";
    both[49] = "2";
    QStringList lines = opsPlan(false, {line(splanFields(1, 1, 2, 2, 1, 1)), line(splanFields(1, 3, 4, -3, -3, 2))},
                                {line(open), line(both)}, {});
    lines << line({"SR", "101", "x", QString::fromUtf8("Weiß"), QString::fromUtf8("Jörg")});
    // The same matches are stored once as kind "P" and once as kind "S", so differences in the
    // display come from the kind alone.
    for (const QString &kind : {QStringLiteral("P"), QStringLiteral("S")}) {
        QStringList planLines = lines;
        QStringList pid = planLines[1].split('\t');
        pid[8] = kind;
        planLines[1] = pid.join('\t');
        const int id = s.load(planLines);
        SelectedPlan plan(s.db);
        ASSERT_TRUE(plan.load(id, "", {}).ok());
        ASSERT_EQ(plan.currentMatchday(), 1);
        const PlanGridModel &m = plan.planModel();
        EXPECT_EQ(m.index(0, PlanGridModel::ColSchiri).data().toString(), QString::fromUtf8("Weiß, Jörg"));
        EXPECT_EQ(m.index(1, PlanGridModel::ColErgebnis).data().toString(), "verl.");
        EXPECT_EQ(plan.resultsModel().index(1, ResultsModel::ColHeimTore).data().toString(), "verl.");
        // "S" shows SpielNrAnzeige (100 + n in these files), every other kind SpielNr.
        EXPECT_EQ(m.index(0, PlanGridModel::ColNr).data().toString(), kind == "S" ? "101" : "1");
        ASSERT_TRUE(plan.nextMatchday().ok());
        // Kind "P" spells out an open slot from its match reference, while "S" leaves the name
        // empty although the reference is in the file. The model reference from above is still
        // good here: a step refills the model and does not replace it.
        if (kind == "P") {
            EXPECT_EQ(m.index(0, PlanGridModel::ColHeim).data().toString(), "Sieger Spiel 1");
            EXPECT_EQ(m.index(0, PlanGridModel::ColGast).data().toString(), "Mannschaft 3");
            EXPECT_EQ(m.index(1, PlanGridModel::ColHeim).data().toString(), "Sieger Spiel 1");
            EXPECT_EQ(m.index(1, PlanGridModel::ColGast).data().toString(), "Sieger Spiel 2");
        } else {
            EXPECT_EQ(m.index(0, PlanGridModel::ColHeim).data().toString(), "");
        }
    }
}

TEST(SelectedPlan, PlanListBySeasonAndAgeClass)
{
    const auto plan = [](int id, const char *name, const char *season, const char *ageClass) {
        StoredPlan p;
        p.idNr = id;
        p.bezeichnung = QString::fromUtf8(name);
        p.season = season;
        p.ageClass = ageClass;
        return p;
    };
    // The ids are deliberately out of step with the names, so a list left in stored order fails
    // the name checks below.
    const QList<StoredPlan> all = {plan(1, "Kreisliga", "2014", "Frauen"), plan(2, "Bezirksliga", "2014", "Jugend 15"),
                                   plan(3, "Hallenliga", "2014/2015", "Frauen"),
                                   plan(4, "Ältere Liga", "2013", "Frauen"), plan(5, "Aufbauliga", "2014", "Frauen")};
    EXPECT_EQ(storedSeasons(all), (QStringList{"2014/2015", "2014", "2013"}));
    EXPECT_EQ(chooseSeason(storedSeasons(all), "2013"), "2013");
    // A wanted season without plans falls back to the newest; without any plans the answer is an
    // empty text.
    EXPECT_EQ(chooseSeason(storedSeasons(all), "2016"), "2014/2015");
    EXPECT_EQ(chooseSeason({}, "2016"), "");
    // Frauen has two plans in 2014 and still appears once; plans of other seasons add nothing.
    EXPECT_EQ(storedAgeClasses(all, "2014"), (QStringList{"Frauen", "Jugend 15"}));
    StoredPlansModel model;
    // Reads the model afresh at each call, so the one helper serves after every setPlans.
    const auto names = [&model] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, StoredPlansModel::ColBezeichnung).data().toString();
        return out;
    };
    // Both "keine Auswahl" and an empty text switch the age class filter off; the season still
    // applies.
    model.setPlans(all, "2014", "keine Auswahl");
    EXPECT_EQ(names(), (QStringList{"Aufbauliga", "Bezirksliga", "Kreisliga"}));
    model.setPlans(all, "2014", "Frauen");
    EXPECT_EQ(names(), (QStringList{"Aufbauliga", "Kreisliga"}));
    model.setPlans(all, "2013", "");
    EXPECT_EQ(names(), (QStringList{QString::fromUtf8("Ältere Liga")}));
}

// Only "ausg." sets Ausg; goals and an emptied row leave it as stored.
TEST(ResultsEntry, OnlyTheCancelledWordWritesAusg)
{
    const struct { ResultCells cells; bool writes; } cases[] = {
        {{"ausg.", "", ""}, true}, {{"2", ":", "1"}, false}, {{}, false}, {{"verl.", "", ""}, false}};
    // contains() tells an absent field from one present with an empty value; only an absent one
    // leaves the stored Ausg alone.
    for (const auto &c : cases)
        EXPECT_EQ(matchFieldsFor(c.cells, 2).contains("Ausg"), c.writes) << c.cells.home.toStdString();
}
