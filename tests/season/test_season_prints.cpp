// The prints of a loaded plan and the club's own matches, on plans stored
// in a real database; each print is rendered and read back with pdftotext.
#include "core/AppState.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/SeasonPrints.h"
#include "season/SelectedPlan.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"
#include "PlanText.h"
#include "PrintPlans.h"
#include "SeasonTestDb.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::season::prints;
using namespace vm::test;

namespace {

// Carries a plan from text lines to a read-back print. A test stores a plan through the same
// reading and storing functions as an import, fills the scratch tables Temp, Temp1 and Temp2 with
// one of the fill functions, and then either compares the rows directly or renders a template over
// them and searches the PDF text. The tables keep the last fill, so a test that changes the plan
// or the matchday range must fill again before it renders. The application state is global, so it
// is reset before and after each test.
class SeasonPrints : public ::testing::Test {
protected:
    SeasonDb s;
    QTemporaryDir out;

    void SetUp() override
    {
        // The reset comes first, because the assignments below would otherwise be laid over
        // whatever an earlier test left in the global state.
        app() = AppState();
        app().folders = s.folders;
        app().club.number = QStringLiteral("60001");
        // These names are handed to the loading and listing functions, which find the age class of
        // a league with them. The tests expect "Frauen" for their plans, although "Frauen 30"
        // stands first and begins with the same word.
        app().ageClassNames = {"Frauen 30", "Frauen"};
    }
    void TearDown() override { app() = AppState(); }

    // Returns the id of the new plan. Ids in the second argument are plans that the import
    // replaces; by default the new plan is stored beside the others.
    int store(const QStringList &lines, const QList<int> &replace = {})
    {
        // The buffer works on this array without copying it, so the array has to outlive the
        // reading. The lines are encoded as Windows-1252 first, so the umlauts pass through the
        // reader's decoding too.
        QByteArray bytes = win1252::encodeLines(lines);
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(s.db, data.value(), replace).value();
    }
    // Stored, loaded and the whole season computed.
    std::unique_ptr<SelectedPlan> load(const QStringList &lines)
    {
        auto plan = std::make_unique<SelectedPlan>(s.db);
        const int id = store(lines);
        EXPECT_TRUE(plan->load(id, "60001", app().ageClassNames).ok());
        EXPECT_TRUE(plan->saveResults().ok());
        return plan;
    }
    // Turns each row into one string with its fields joined by "|", so a whole result compares
    // with a plain list. NULL and an empty text look the same here. The callers give no ORDER BY,
    // so they also compare the order in which the rows come back.
    QStringList column(const QString &sql)
    {
        QSqlQuery q(s.tdm->tempDb());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList r;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            r << row.join('|');
        }
        return r;
    }
    // Renders a template from the source tree over the scratch tables.
    QString render(const QString &templ, const Variables &vars, const QStringList &datasets)
    {
        report::Report r;
        r.load(QStringLiteral(VELMORA_SOURCE_DIR "/Berichte/") + templ);
        // Datasets are matched by position: the first table name is bound as frxDBTemp, the second
        // as frxDBTemp1, the third as frxDBTemp2. A call can pass three at most, and in the order
        // the template expects.
        const QStringList names = {"frxDBTemp", "frxDBTemp1", "frxDBTemp2"};
        for (int i = 0; i < datasets.size(); ++i) {
            r.bindDataset(names[i], s.tdm->tempDb(), datasets[i]);
            r.clearAliases(names[i]);
        }
        for (const auto &[name, value] : vars)
            r.setValue(name, value);
        report::PreviewRecorder rec(out.path());
        EXPECT_TRUE(rec(r)) << rec.lastError().toStdString();
        QByteArray text;
        // With -layout the columns of a printed row stay side by side on one text line, which the
        // table checks rely on; "-" sends the text to standard output. Pages are separated by form
        // feeds.
        EXPECT_EQ(runProgram("pdftotext", {"-layout", rec.last().pdfPath, "-"}, &text), 0);
        return QString::fromUtf8(text);
    }
};

} // namespace

// Checks the order of precedence: a heading stored for the plan wins, then for the first heading
// the club's standard one, then a built-in or derived text.
TEST_F(SeasonPrints, HeadingsFallBackAndAreStoredAsTyped)
{
    auto plan = load(printPlan("Kreisliga Nord", "2014", matches()));
    struct Case { bool halle; QString season; QString stored2; QString expected2; };
    const QList<Case> cases = {{false, "2014", "", "Feldrunde 2014"},
                               {true, "2014/2015", "", "Hallenrunde 2014/2015"},
                               {false, "2014", "Rückrunde", "Rückrunde"}};
    for (const Case &c : cases) {
        // Only the object in memory is changed, while the stored plan keeps its season 2014. The
        // derived second heading therefore has to come from these two fields: an indoor plan of
        // 2014/2015 gives "Hallenrunde 2014/2015".
        plan->halle = c.halle;
        plan->season = c.season;
        ASSERT_TRUE(saveHeading(s.db, plan->planId, 2, c.stored2).ok());
        const auto h = loadHeadings(s.db, *plan);
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h.value().titel2, c.expected2) << c.season.toStdString();
    }
    // The plan file's headings are replaced; empty ones fall back.
    ASSERT_TRUE(saveHeading(s.db, plan->planId, 1, "").ok());
    ASSERT_TRUE(saveHeading(s.db, plan->planId, 3, "").ok());
    auto h = loadHeadings(s.db, *plan).value();
    EXPECT_EQ(h.titel1, kDefaultHeading1);
    // The third heading falls back to the age class followed by the league name.
    EXPECT_EQ(h.titel3, "Frauen Kreisliga Nord");
    EXPECT_EQ(h.meldeKennung, "KREI");
    // The standard heading shows only because the plan's own first heading was emptied above; a
    // stored one would hide it.
    ASSERT_TRUE(saveStandardHeading(s.db, "Bezirk \"Main\"").ok());
    EXPECT_EQ(loadHeadings(s.db, *plan).value().titel1, "Bezirk \"Main\"");

    // Both kinds of quotes, a semicolon and a comment mark would break or change a statement built
    // by pasting the text in. Each heading must come back character for character.
    const QString quoted = QStringLiteral("O'Brien's \"Cup\"; DROP TABLE PlanID --");
    for (int which : {1, 2, 3}) {
        ASSERT_TRUE(saveHeading(s.db, plan->planId, which, quoted).ok());
        EXPECT_EQ(s.value(QStringLiteral("SELECT Titel%1 FROM PlanID WHERE IDNr = ?").arg(which), {plan->planId}).toString(),
                  quoted);
    }
    h = loadHeadings(s.db, *plan).value();
    EXPECT_EQ(h.titel1, quoted);
    EXPECT_EQ(h.titel3, quoted);
}

// A matchday counts as recorded once a match on it has a result. Goals of -1 mean no result yet
// and -3 a postponed match, and neither counts, so the first case stays at 1, which is also the
// answer when nothing is recorded. A forfeit (-7) and a score of 0 do count and move the answer
// from 2 to 3.
TEST_F(SeasonPrints, MaxLoadedIsTheLastRecordedMatchday)
{
    struct Case { const char *what; QStringList matches; int expected; };
    const QList<Case> cases = {
        {"none", {line(splanFields(1, 1, 2, -1, -1, 1)), line(splanFields(2, 3, 4, -3, -3, 2))}, 1},
        {"played", matches(), 2},
        {"forfeit", matches(-7), 3},
        {"zero", matches(0), 3}};
    for (const Case &c : cases) {
        // Each case gets a league name of its own, as all four plans stay in the same database.
        // The answer must therefore be taken from the given plan alone.
        const int id = store(printPlan(QStringLiteral("Liga %1").arg(c.what), "2014", c.matches));
        const auto m = maxLoaded(s.db, id);
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.value(), c.expected) << c.what;
    }
}

TEST_F(SeasonPrints, PlanPrintTablesAndTemplates)
{
    auto plan = load(printPlan("Kreisliga Nord", "2014", matches(), false, false));
    ASSERT_TRUE(fillPlanPrint(s.db, s.tdm->tempFile(), *plan).ok());
    // Matchday 3 has no Termine row: its matches stay off.
    EXPECT_EQ(column("SELECT Spieltag, SpielNr, Heim, Ausw, DatumAusgabe, SpFr FROM Temp"),
              QStringList({"1|101|TSV Röthlein|SC Zell|Mittwoch, den 07.05.2014|DJK Abtswind",
                           "1|102|DJK Abtswind|FC Bergtheim|Mittwoch, den 07.05.2014|DJK Abtswind",
                           "2|103|SC Zell|DJK Abtswind|Mittwoch, den 14.05.2014|",
                           "2|104|FC Bergtheim|TSV Röthlein|Mittwoch, den 14.05.2014|"}))
        << "the match number as the window shows it (SpielNrAnzeige in a league)";
    // The teams are sorted by name and keep their number in the league, so number 3 comes first
    // here.
    EXPECT_EQ(column("SELECT Verein, StaffNr FROM Temp1"),
              QStringList({"DJK Abtswind|3", "FC Bergtheim|4", "SC Zell|2", "TSV Röthlein|1"}));
    EXPECT_EQ(column("SELECT SName, PName, PMail FROM Temp2"), QStringList({"Kraus|Öhrlein|pw@example.org"}));

    PlanPrintOptions o;
    o.headings = loadHeadings(s.db, *plan).value();
    o.markTeam = "TSV Röthlein";
    o.smsNumber = "0170 1234567";
    // Both sizes read the same filled tables, so one fill serves the two renderings.
    for (bool large : {true, false}) {
        const QString text = render(planTemplate(large), planVariables(*plan, o), {"Temp", "Temp1", "Temp2"});
        for (const char *want : {"Titel A", "Titel B", "Titel C", "Kennung für Ergebnismeldung KREI", "Mittwoch, den 07.05.2014",
                                 "TSV Röthlein", "FC Bergtheim", "spielfrei: DJK Abtswind", "Kraus", "Öhrlein",
                                 "0170 1234567", "rot"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << large << " " << want << "\n" << text.toStdString();
    }
    // The tables still hold the free team, as nothing is filled again. The option has to work
    // through the variables handed to the template.
    o.byes = false;
    EXPECT_FALSE(render(planTemplate(true), planVariables(*plan, o), {"Temp", "Temp1", "Temp2"}).contains("spielfrei:"));
}

TEST_F(SeasonPrints, ResultsPrintRangesDeductionAndZones)
{
    auto plan = load(printPlan("Kreisliga Nord", "2014", matches(), false, true, "2"));
    struct Case { int from, to; int matches; int tableRows; };
    // With four teams a matchday has two matches and four table rows, so 1 to 2 gives 4 and 8. A
    // start after the end gives empty tables and no error. The cases run one after another on the
    // same tables, so the counts also show that each fill replaces the previous one instead of
    // adding to it.
    for (const Case &c : QList<Case>{{2, 1, 0, 0}, {2, 2, 2, 4}, {1, 2, 4, 8}, {3, 3, 2, 4}}) {
        ASSERT_TRUE(fillResultsPrint(s.db, s.tdm->tempFile(), *plan, c.from, c.to).ok());
        EXPECT_EQ(column("SELECT * FROM Temp").size(), c.matches) << c.from << "-" << c.to;
        EXPECT_EQ(column("SELECT * FROM Temp1").size(), c.tableRows) << c.from << "-" << c.to;
    }
    // The loop ended with matchday 3 in the tables; everything up to the empty range below needs
    // matchdays 1 and 2.
    ASSERT_TRUE(fillResultsPrint(s.db, s.tdm->tempFile(), *plan, 1, 2).ok());
    EXPECT_EQ(column("SELECT Spieltag, Verein1, Verein2, ToreV1, ToreV2, DatumAngesetzt FROM Temp WHERE Spieltag = 1"),
              QStringList({"1|TSV Röthlein|SC Zell|12|8|07.05.2014", "1|DJK Abtswind|FC Bergtheim|5|9|07.05.2014"}));
    // The deduction marks the team in every matchday's table.
    EXPECT_EQ(column("SELECT Spieltag, Abzug FROM Temp1 WHERE Verein = 'DJK Abtswind'"), QStringList({"1|*", "2|*"}));
    // Counting over all teams shows that nobody else is marked: one team on two matchdays makes
    // two.
    EXPECT_EQ(column("SELECT count(*) FROM Temp1 WHERE Abzug = '*'"), QStringList({"2"}));

    plan->zones = {1, 1, 1, 1};
    ResultsPrintOptions o;
    o.ownTeam = "TSV Röthlein";
    // This set is built with zones on and the default output, and it is used again further down.
    // Later changes to the options do not reach it.
    Variables v = resultsVariables(*plan, o);
    // Returns an invalid value for an unknown name. That differs from 0, so the check with zones
    // switched off also proves that the four variables are still passed, with the value 0, and not
    // left out.
    auto var = [&](const Variables &vs, const QString &n) {
        for (const auto &p : vs)
            if (p.first == n)
                return p.second;
        return QVariant();
    };
    EXPECT_EQ(var(v, "Spielzeit").toString(), "Spielzeit 2014");
    EXPECT_EQ(var(v, "AnzVereine").toInt(), 4);
    EXPECT_EQ(var(v, "Aufsteiger").toInt(), 1);
    o.zones = false;
    const Variables unticked = resultsVariables(*plan, o);
    for (const char *z : {"Aufsteiger", "RelAuf", "RelAb", "Absteiger"})
        EXPECT_EQ(var(unticked, z), QVariant(0)) << z;

    // The default output holds both parts, the match list and the tables.
    const QString both = render(kResultsTemplate, v, {"Temp", "Temp1"});
    for (const char *want : {"Kreisliga Nord", "Spielzeit 2014", "1. Spieltag", "2. Spieltag", "TSV Röthlein", "12 : 8", "07.05.2014",
                             "DJK Abtswind *", "Ergebnisse", "Tabelle"})
        EXPECT_TRUE(both.contains(QString::fromUtf8(want))) << want << "\n" << both.toStdString();
    EXPECT_TRUE(both.contains("* Punktabzug: Die Punkte sind nach dem Abzug angegeben.")) << both.toStdString();
    // The ranking rule of this 2-point plan with a deduction stands above the tables.
    EXPECT_TRUE(both.contains("Reihenfolge: mehr Punkte, dann weniger Minuspunkte, dann")) << both.toStdString();
    EXPECT_TRUE(both.contains("Mannschaftsnummer; Punktabzüge sind eingerechnet.")) << both.toStdString();
    o.output = Output::Tables;
    const QString tables = render(kResultsTemplate, resultsVariables(*plan, o), {"Temp", "Temp1"});
    // Points as the window shows them: the plus points alone.
    EXPECT_TRUE(QRegularExpression("TSV Röthlein\\s+2\\s+2\\s+0\\s+0\\s+22 : 15\\s+4\\s*$",
                                   QRegularExpression::MultilineOption)
                    .match(tables)
                    .hasMatch())
        << tables.toStdString();
    // Match dates and the results title belong to the match list only, so a print of the tables
    // alone must show neither.
    EXPECT_FALSE(tables.contains("07.05.2014")) << tables.toStdString();
    EXPECT_FALSE(tables.contains("Ergebnisse")) << tables.toStdString();
    EXPECT_TRUE(tables.contains("Tabelle")) << tables.toStdString();
    o.output = Output::Results;
    const QString results = render(kResultsTemplate, resultsVariables(*plan, o), {"Temp", "Temp1"});
    EXPECT_TRUE(results.contains("12 : 8"));
    // The mark for the deduction stands in the table rows, so it disappears together with the
    // tables.
    EXPECT_FALSE(results.contains("DJK Abtswind *")) << results.toStdString();
    // An empty range still prints the frame.
    ASSERT_TRUE(fillResultsPrint(s.db, s.tdm->tempFile(), *plan, 2, 1).ok());
    // Both tables are empty now, so the league name can only come from the variables.
    EXPECT_TRUE(render(kResultsTemplate, v, {"Temp", "Temp1"}).contains("Kreisliga Nord"));
    // Without a deduction there is no "*" to explain.
    auto plain = load(printPlan("Kreisliga Süd", "2014", matches()));
    ASSERT_TRUE(fillResultsPrint(s.db, s.tdm->tempFile(), *plain, 1, 2).ok());
    EXPECT_FALSE(render(kResultsTemplate, resultsVariables(*plain, {}), {"Temp", "Temp1"}).contains("Punktabzug"));
}

// However the matches fall on the pages, a matchday's heading never ends a
// page: its first match stands below it on the same page.
TEST_F(SeasonPrints, PlanPrintKeepsEachHeadingWithItsFirstMatch)
{
    // Each extra match pushes the second heading one row further down, so the sweep carries it
    // across a page end in either print size.
    for (int n = 1; n <= 56; ++n) {
        QStringList m;
        for (int i = 1; i <= n; ++i)
            m << line(splanFields(1, 1 + i % 2, 3 + i % 2, -1, -1, i));
        // The numbers run on from the first matchday, so the first match of matchday 2 has the
        // number n + 1.
        m << line(splanFields(2, 1, 3, -1, -1, n + 1)) << line(splanFields(2, 2, 4, -1, -1, n + 2));
        const auto plan = load(printPlan(QStringLiteral("Liga %1").arg(n), "2014", m));
        ASSERT_TRUE(fillPlanPrint(s.db, s.tdm->tempFile(), *plan).ok());
        // One row for each of the two matchdays is flagged as its first match.
        EXPECT_EQ(column("SELECT count(*) FROM Temp WHERE ErstesSpiel = 1"), QStringList({"2"}));
        PlanPrintOptions o;
        o.headings = loadHeadings(s.db, *plan).value();
        for (bool large : {true, false}) {
            const QStringList pages = render(planTemplate(large), planVariables(*plan, o), {"Temp", "Temp1", "Temp2"})
                                          .split(QLatin1Char('\f'));
            // The count guards the loop: if a heading were not found at all, the check inside
            // would never run and the test would pass. It also fails when a heading is repeated on
            // a following page.
            int headings = 0;
            for (const QString &page : pages)
                for (int day = 1; day <= 2; ++day)
                    if (page.contains(QStringLiteral("%1. Spieltag").arg(day))) {
                        ++headings;
                        // With n = 5 the second matchday starts with match 6, printed as "Nr.
                        // 106". The word boundary in the pattern keeps a longer number from
                        // matching.
                        const int first = day == 1 ? 1 : n + 1;
                        EXPECT_TRUE(QRegularExpression(QStringLiteral("Nr\\. %1\\b").arg(100 + first)).match(page).hasMatch())
                            << n << " " << large << " day " << day << "\n" << page.toStdString();
                    }
            EXPECT_EQ(headings, 2) << n << " " << large;
        }
    }
}

// A range of one matchday is named once, a longer one as "3. bis 5.". The numbers are taken as
// given: 11 is accepted although the plan ends earlier. The name of the plan print carries the
// season instead of matchdays.
TEST_F(SeasonPrints, DocumentNamesNameTheLeagueAndTheMatchdays)
{
    auto plan = load(printPlan("Bezirksliga Frauen", "2014", matches(), false, true, "2"));
    EXPECT_EQ(resultsDocumentName(*plan, Output::Tables, 11, 11), "Tabelle Bezirksliga Frauen 11. Spieltag");
    EXPECT_EQ(resultsDocumentName(*plan, Output::Results, 3, 5), "Ergebnisse Bezirksliga Frauen 3. bis 5. Spieltag");
    EXPECT_EQ(resultsDocumentName(*plan, Output::ResultsAndTables, 2, 2),
              "Ergebnisse und Tabelle Bezirksliga Frauen 2. Spieltag");
    EXPECT_EQ(planDocumentName(*plan), "Spielplan Bezirksliga Frauen 2014");
}

// A season written with two years is an indoor one and runs from 1 September to 31 March of the
// second year; a single year is an outdoor one from 1 April to 31 August.
TEST_F(SeasonPrints, SeasonRanges)
{
    struct Case { const char *season; QDate from, to; };
    for (const Case &c : QList<Case>{{"2016/2017", {2016, 9, 1}, {2017, 3, 31}},
                                     {"2016", {2016, 4, 1}, {2016, 8, 31}},
                                     {"2023/2024", {2023, 9, 1}, {2024, 3, 31}}}) {
        const auto r = seasonRange(c.season);
        EXPECT_EQ(r.first, c.from) << c.season;
        EXPECT_EQ(r.second, c.to) << c.season;
    }
}

TEST_F(SeasonPrints, ClubListing)
{
    // Own teams 1 and 2 meet on matchday 1; matchday 3 has no Termine row.
    QStringList m = matches();
    // A postponed match of the second own team, which is home here.
    QStringList f = splanFields(2, 2, 3, -3, -3, 3);
    m[2] = line(f);
    f = splanFields(2, 4, 1, -5, -5, 4);
    // The cancelled match also carries a score text. The listing has to show "ausg." and not this
    // score.
    f[21] = "10 : 7";
    m[3] = line(f);
    const int a = store(printPlan("Kreisliga Nord", "2014", m, true, false));
    const int b = store(printPlan("Bezirksliga", "2014", {line(splanFields(1, 3, 1, 3, 6, 1))}));
    // This plan belongs to season 2013, but its match is dated 2014, so a search over all leagues
    // finds it by date.
    store(printPlan("Altliga", "2013", {line(splanFields(1, 1, 2, 3, 6, 1))}));

    const auto seasons = clubSeasons(s.db);
    ASSERT_TRUE(seasons.ok());
    // Newest season first.
    EXPECT_EQ(seasons.value(), QStringList({"2014", "2013"}));
    const auto leagues = seasonLeagues(s.db, "2014", app().ageClassNames).value();
    ASSERT_EQ(leagues.size(), 2);
    // The leagues come sorted by name: this one was stored after the other. The plan of 2013 is
    // left out.
    EXPECT_EQ(leagues[0].name, "Bezirksliga");
    EXPECT_EQ(leagues[1].ageClass, "Frauen");

    auto list = [&](int league, Side side, QDate from = {2014, 4, 1}, QDate to = {2014, 8, 31}) {
        const auto r = listClubMatches(s.db, {"60001", league, side, from, to}, app().ageClassNames);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        QStringList rows;
        for (const ClubMatch &c : r.value().matches)
            rows << QStringLiteral("%1 %2 %3-%4 %5 %6").arg(c.leagueName, c.date.toString("dd.MM."), c.home, c.away,
                                                            c.result, c.venue);
        return rows;
    };
    struct Case { int league; Side side; QStringList rows; };
    // Both teams belong to the club, so the match is listed as a home match and as an away match,
    // yet only once when all are asked for.
    const QString own = "Kreisliga Nord 07.05. TSV Röthlein-SC Zell II 12 : 8 Halle Nord, Eingang 1";
    const QString cancelled = "Kreisliga Nord 14.05. FC Bergtheim-TSV Röthlein ausg. Halle Nord, Eingang 2";
    const QString postponed = "Kreisliga Nord 14.05. SC Zell II-DJK Abtswind verl. Halle Nord, Eingang 2";
    const QString other = "Bezirksliga 07.05. DJK Abtswind-TSV Röthlein 3 : 6 Halle Nord, Eingang 1";
    // "alle" takes every league of any season; the dates decide.
    const QString older = "Altliga 07.05. TSV Röthlein-SC Zell 3 : 6 Halle Nord, Eingang 1";
    // League 0 stands for all leagues. In the last case the club plays only away, so its home list
    // is empty. No expected row lies on matchday 3, which has no date to be listed by.
    for (const Case &c : QList<Case>{{a, Side::All, {own, cancelled, postponed}},
                                     {a, Side::Home, {own, postponed}},
                                     {a, Side::Away, {own, cancelled}},
                                     {0, Side::All, {other, older, own, cancelled, postponed}},
                                     {b, Side::Home, {}}}) {
        QStringList got = list(c.league, c.side);
        QStringList want = c.rows;
        // Same date and time: the order among them is by league, then match.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.league << " " << int(c.side);
    }
    // The end date is included: both matches of 14 May are found, while the one on 7 May lies
    // before the start.
    EXPECT_EQ(list(a, Side::All, {2014, 5, 10}, {2014, 5, 14}).size(), 2);

    // An end before the start: the corrected range (start + 28 days) is listed.
    const auto r = listClubMatches(s.db, {"60001", a, Side::All, {2014, 5, 10}, {2014, 4, 1}}, app().ageClassNames);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().rangeCorrected);
    // 10 May plus 28 days is 7 June, so the two matches of 14 May fall into the corrected range.
    EXPECT_EQ(r.value().to, QDate(2014, 6, 7));
    EXPECT_EQ(r.value().matches.size(), 2);

    // An empty league name is written as "alle Staffeln".
    EXPECT_EQ(clubRemark("2014", "", Side::All, {2014, 4, 1}, {2014, 8, 31}),
              "Spielzeit 2014, alle Staffeln, alle Spiele vom 01.04.2014 bis 31.08.2014.");
    EXPECT_EQ(clubRemark("2014/2015", "Bezirksliga", Side::Away, {2014, 9, 1}, {2015, 3, 31}),
              "Spielzeit 2014/2015, Bezirksliga, Auswärtsspiele vom 01.09.2014 bis 31.03.2015.");

    // Both prints through their PDF text.
    const auto all = listClubMatches(s.db, {"60001", 0, Side::All, {2014, 4, 1}, {2014, 8, 31}}, app().ageClassNames);
    // Filled once for both layouts, which read the same table.
    ASSERT_TRUE(fillClubPrint(s.tdm->tempDb(), all.value().matches).ok());
    const Variables vars = {{"Verein", "TSV Röthlein"},
                            {"Bemerk", clubRemark("2014", "", Side::All, {2014, 4, 1}, {2014, 8, 31})}};
    const QString portrait = render(clubTemplate(false), vars, {"Temp"});
    const QString landscape = render(clubTemplate(true), vars, {"Temp"});
    for (const QString &text : {portrait, landscape}) {
        for (const char *want : {"TSV Röthlein", "alle Staffeln, alle Spiele vom 01.04.2014 bis 31.08.2014.",
                                 "Kreisliga Nord (Frauen)", "07.05.2014", "SC Zell II", "ausg.", "verl."})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    }
    // Only the landscape print has room for the venue, so the portrait one must not show it.
    EXPECT_FALSE(portrait.contains("Eingang"));
    EXPECT_TRUE(landscape.contains("Halle Nord, Eingang 2")) << landscape.toStdString();
}

// Field plans name only the town of a matchday (Termine.Ort, no Platz):
// the list and the print with venue show it.
TEST_F(SeasonPrints, ClubListingTakesTheTownWhereNoVenueIsGiven)
{
    QStringList plan = printPlan("Kreisliga Nord", "2014", matches());
    // Every matchday line gets a town and an empty venue, so each listed match has to fall back to
    // the town.
    for (QString &l : plan)
        if (l.startsWith("TERM\t")) {
            QStringList f = l.split('\t');
            f[8] = "Üchtelhausen";
            f[11] = "";
            l = line(f);
        }
    store(plan);
    const auto listing = listClubMatches(s.db, {"60001", 0, Side::All, {2014, 4, 1}, {2014, 8, 31}}, app().ageClassNames);
    ASSERT_TRUE(listing.ok());
    // Without a match the loop below would check nothing and still pass.
    ASSERT_FALSE(listing.value().matches.isEmpty());
    for (const ClubMatch &m : listing.value().matches)
        EXPECT_EQ(m.venue, "Üchtelhausen") << m.spielNr;
    ASSERT_TRUE(fillClubPrint(s.tdm->tempDb(), listing.value().matches).ok());
    const QString text = render(clubTemplate(true), {{"Verein", "TSV Röthlein"}, {"Bemerk", "x"}}, {"Temp"});
    EXPECT_TRUE(text.contains("Üchtelhausen")) << text.toStdString();
}

// Strict RFC 5545 checks: CRLF only, folded at 75 octets, balanced
// components, the required properties, escaped texts that unfold to the values.
TEST_F(SeasonPrints, CalendarExport)
{
    ClubMatch m;
    m.planId = 3;
    m.spielNr = 7;
    m.leagueName = "Kreisliga Nord";
    m.league = "Kreisliga Nord (Frauen)";
    m.date = {2014, 5, 7};
    m.time = "14:00";
    m.matchday = 1;
    m.home = "TSV Röthlein";
    // Semicolon and comma must be escaped in calendar texts, the quotation marks must not.
    m.away = "SC Zell; II, \"B\"";
    // Longer than 75 octets, so the line has to be folded, with umlauts, commas and a backslash in
    // it.
    m.venue = QStringLiteral("Dreifachturnhalle am Schulzentrum Gerolzhofen, Dingolshäuser Straße 15, 97447 Gerolzhofen\\Nord");
    // A match without time becomes an all-day event. It needs its own match number, as the number
    // is part of the UID.
    ClubMatch noTime = m;
    noTime.spielNr = 8;
    noTime.time = "";
    noTime.venue = "";
    // The time stamp is passed in, so the exported text is the same on every run.
    const QByteArray ics = clubCalendar({m, noTime}, "TSV Röthlein", "60001", QDateTime({2014, 4, 2}, {10, 0}, Qt::UTC));
    EXPECT_TRUE(ics.endsWith("END:VCALENDAR\r\n"));
    EXPECT_FALSE(ics.contains("\n\n"));
    const QList<QByteArray> raw = ics.split('\n');
    QStringList lines;   // unfolded
    // The file ends with a line break, so the last piece of the split is empty and is skipped.
    for (int i = 0; i + 1 < raw.size(); ++i) {
        const QByteArray &l = raw[i];
        ASSERT_TRUE(l.endsWith('\r')) << i;
        // The limit counts bytes without the line break, so it is measured before decoding; an
        // umlaut takes two bytes in UTF-8.
        EXPECT_LE(l.size() - 1, 75) << l.toStdString();
        const QString text = QString::fromUtf8(l.chopped(1));
        // Each folded line is decoded on its own. A fold between the two bytes of an umlaut would
        // leave a broken half on either side, which shows as the replacement character.
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << "fold inside a character";
        if (text.startsWith(' '))
            lines.last() += text.mid(1);
        else
            lines << text;
    }
    // Components must close in reverse order of opening; an empty stack at the end shows that all
    // were closed.
    QStringList stack;
    int events = 0;
    QStringList uids;
    for (const QString &l : lines) {
        EXPECT_TRUE(QRegularExpression("^[A-Z-]+(;[A-Z-]+=[^:;]+)*:").match(l).hasMatch()) << l.toStdString();
        if (l.startsWith("BEGIN:"))
            stack << l.mid(6);
        else if (l.startsWith("END:")) {
            ASSERT_FALSE(stack.isEmpty());
            EXPECT_EQ(stack.takeLast(), l.mid(4));
        }
        events += l == "BEGIN:VEVENT";
        if (l.startsWith("UID:"))
            uids << l;
    }
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(events, 2);
    EXPECT_EQ(uids.size(), 2);
    EXPECT_NE(uids[0], uids[1]);
    // Whole unfolded lines are compared. A match at 14:00 lasts two hours and carries neither "Z"
    // nor a time zone, so it is local time. The all-day end is exclusive in iCalendar, so a match
    // on 7 May ends on the 8th.
    for (const char *want : {"VERSION:2.0", "DTSTAMP:20140402T100000Z", "DTSTART:20140507T140000",
                             "DTEND:20140507T160000", "DTSTART;VALUE=DATE:20140507", "DTEND;VALUE=DATE:20140508",
                             "SUMMARY:TSV Röthlein - SC Zell\\; II\\, \"B\"",
                             "LOCATION:Dreifachturnhalle am Schulzentrum Gerolzhofen\\, Dingolshäuser Straße 15\\, "
                             "97447 Gerolzhofen\\\\Nord",
                             "DESCRIPTION:Kreisliga Nord (Frauen)\\, 1. Spieltag"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << ics.toStdString();
    EXPECT_TRUE(lines.first() == "BEGIN:VCALENDAR");
    EXPECT_TRUE(lines.contains("PRODID:-//Velmora//Spiele eines Vereins//DE"));
}

// The file as a phone reads it (python3-icalendar): one event per listed
// match, a UID that survives a re-import of the plan, a higher SEQUENCE for
// the later export, cancelled and postponed matches marked.
TEST_F(SeasonPrints, CalendarKeepsItsEventsAcrossAReimport)
{
    // Builds the same plan with another kick-off for match 1 only. The other two matches of the
    // club are a cancelled and a postponed one.
    auto plan = [](const QString &firstTime) {
        QStringList m = matches();
        QStringList f = splanFields(1, 1, 2, 12, 8, 1);
        f[18] = firstTime;
        m[0] = line(f);
        m[3] = line(splanFields(2, 4, 1, -5, -5, 4));
        m[4] = line(splanFields(3, 1, 3, -3, -3, 5));
        return printPlan("Kreisliga Nord", "2014", m);
    };
    // Exports the club's matches with the given stamp and returns one line for each event, as the
    // library read it. Date and time are formatted by the script, so the comparison does not
    // depend on how the file spells them.
    auto events = [&](const QDateTime &stamp) {
        const auto listing = listClubMatches(s.db, {"60001", 0, Side::All, {2014, 4, 1}, {2014, 8, 31}}, app().ageClassNames);
        EXPECT_TRUE(listing.ok());
        const QString file = out.filePath("spiele.ics");
        EXPECT_TRUE(writeFile(file, clubCalendar(listing.value().matches, "TSV Röthlein", "60001", stamp)));
        QByteArray text;
        const int rc = runProgram("/usr/bin/python3",
                                  {"-c",
                                   "import sys, icalendar\n"
                                   "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                                   "for e in cal.walk('VEVENT'):\n"
                                   "    print('|'.join([str(e['UID']), e.decoded('DTSTART').strftime('%d.%m. %H:%M'),\n"
                                   "                    str(e.get('LOCATION', '')), str(e.get('STATUS', '')),\n"
                                   "                    str(e.get('SEQUENCE', ''))]))\n",
                                   file},
                                  &text);
        EXPECT_EQ(rc, 0) << text.toStdString();
        return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    };
    const int first = store(plan("14:00"));
    const QStringList before = events(QDateTime({2014, 4, 2}, {10, 0}, Qt::UTC));
    // The first plan is replaced, as in a re-import. The UID is built from season, report code,
    // match number and club number and not from the plan's id, so the same events are found again.
    store(plan("16:30"), {first});
    const QStringList after = events(QDateTime({2014, 4, 20}, {8, 0}, Qt::UTC));

    // The sequence is the number of minutes from the start of 2000 to the export stamp. 2 April
    // 2014, 10:00 is 5205 days and 600 minutes, which is 7495800; the export of 20 April gives
    // 7521600. A calendar takes the higher number as the newer state of an event.
    const QString seq1 = QString::number(QDateTime({2000, 1, 1}, {0, 0}, Qt::UTC).secsTo(QDateTime({2014, 4, 2}, {10, 0}, Qt::UTC)) / 60);
    const QString seq2 = QString::number(QDateTime({2000, 1, 1}, {0, 0}, Qt::UTC).secsTo(QDateTime({2014, 4, 20}, {8, 0}, Qt::UTC)) / 60);
    struct Case { QStringList got; QString firstTime, sequence; };
    for (const Case &c : {Case{before, "14:00", seq1}, Case{after, "16:30", seq2}})
        EXPECT_EQ(c.got, QStringList({"2014-KREI-1-60001@velmora.invalid|07.05. " + c.firstTime + "|Halle Nord, Eingang 1|CONFIRMED|" + c.sequence,
                                      "2014-KREI-4-60001@velmora.invalid|14.05. 14:00|Halle Nord, Eingang 2|CANCELLED|" + c.sequence,
                                      "2014-KREI-5-60001@velmora.invalid|21.05. 14:00|Halle Nord, Eingang 3|TENTATIVE|" + c.sequence}))
            << c.firstTime.toStdString();

    // Without a report code the league name stands in, encoded.
    ClubMatch m;
    // The slash in the season becomes a hyphen. In the league name the space and the two UTF-8
    // bytes of the umlaut are percent-encoded, so the UID stays plain ASCII.
    m.season = "2014/2015";
    m.leagueName = "Kreisliga Süd";
    m.spielNr = 12;
    EXPECT_EQ(clubCalendarUid(m, "60001"), "2014-2015-S-Kreisliga%20S%C3%BCd-12-60001@velmora.invalid");
}
