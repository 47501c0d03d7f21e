// Plans whose tables are behind their results: marked while results change,
// recomputed at the next start.
#include "PlanText.h"
#include "SeasonTestDb.h"
#include "core/Sql.h"
#include "season/PendingTables.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ResultImport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Checks the mark that says a plan's standings are older than its results. One test sets the mark
// and a new result by hand, lets recomputePendingTables catch up and compares the tables before
// and after; the other goes through saveResults, first with success and then with the table writes
// blocked. Both turn the stored tables into one string, so a whole season can be compared at once,
// and both end by checking that no mark and no open transaction remain.
int loadPlan(SeasonDb &s, const QString &code)
{
    QByteArray bytes = win1252::encodeLines(smallPlan(code));
    QBuffer buf(&bytes);
    const auto data = readPlanFile(buf, "t.VXSP");
    EXPECT_TRUE(data.ok()) << data.error().toStdString();
    return storePlan(s.db, data.value()).value();
}

// The inner ORDER BY is there so that group_concat meets the rows in a fixed order and equal
// tables give equal strings. Only Platz and GPlus are compared for each matchday and team; a
// difference in goals alone does not show.
QString tableOf(const SeasonDb &s, int plan)
{
    return s.value("SELECT group_concat(Spieltag || ':' || Verein || ':' || Platz || ':' || GPlus, ' ') FROM "
                   "(SELECT * FROM Tabellen WHERE PlanID = ? ORDER BY Spieltag, Verein)",
                   {plan})
        .toString();
}

} // namespace

TEST(PendingTables, AMarkedPlanIsRecomputedAtStartAndUnmarked)
{
    SeasonDb s;
    const int a = loadPlan(s, "KBA");
    // The second plan is never marked. It is the control: its tables must read the same after the
    // recomputation.
    const int b = loadPlan(s, "KBB");
    // No mark field yet in an older file: nothing to do.
    auto none = recomputePendingTables(s.db);
    ASSERT_TRUE(none.ok()) << none.error().toStdString();
    EXPECT_TRUE(none.value().isEmpty());

    const QString before = tableOf(s, a);
    const int match = s.count("SELECT MIN(SpielNr) FROM Spielplan WHERE PlanID = ?", {a});
    {
        // What a crash leaves behind: a new result and the mark, the tables untouched.
        sql::Transaction tx(s.db);
        ASSERT_TRUE(markTablesPending(s.db, a).ok());
        // Each side's goals are stored twice, once as its own and once as the opponent's: 9 goes
        // to ToreV1Wert and GToreV2Wert, 0 to ToreV2Wert and GToreV1Wert.
        ASSERT_TRUE(sql::exec(s.db, "UPDATE Spielplan SET ToreV1 = 9, ToreV2 = 0, ToreV1Wert = 9, GToreV2Wert = 9, "
                                    "ToreV2Wert = 0, GToreV1Wert = 0, PktV1 = 2, PktV2 = 0 "
                                    "WHERE PlanID = ? AND SpielNr = ?", {a, match}));
        ASSERT_TRUE(tx.commit().ok());
    }
    EXPECT_EQ(pendingTablePlans(s.db).value(), QList<int>{a});
    const QString otherBefore = tableOf(s, b);

    const auto redone = recomputePendingTables(s.db);
    ASSERT_TRUE(redone.ok()) << redone.error().toStdString();
    EXPECT_EQ(redone.value(), QList<int>{a});
    EXPECT_NE(tableOf(s, a), before);
    EXPECT_EQ(tableOf(s, b), otherBefore);
    EXPECT_TRUE(pendingTablePlans(s.db).value().isEmpty());
    // The tables now are what a recomputation gives.
    const QString after = tableOf(s, a);
    // The mark is gone by now, so the plan is recomputed directly; an unchanged string shows that
    // the pending run had already written the final tables.
    ASSERT_TRUE(recomputePlan(s.db, a).ok());
    EXPECT_EQ(tableOf(s, a), after);
    EXPECT_FALSE(sql::inTransaction(s.db));
}

TEST(PendingTables, SavedResultsLeaveNoMarkAndAFailedSaveLeavesNothing)
{
    SeasonDb s;
    const int a = loadPlan(s, "KBA");
    const int match = s.count("SELECT MIN(SpielNr) FROM Spielplan WHERE PlanID = ?", {a});
    ResultRow row;
    row.planId = a;
    row.spielNr = match;
    row.newHome = "7";
    row.newAway = "1";
    const QString before = tableOf(s, a);
    ASSERT_TRUE(saveResults(s.db, {row}).ok());
    EXPECT_TRUE(pendingTablePlans(s.db).value().isEmpty());
    const QString saved = tableOf(s, a);
    EXPECT_NE(saved, before);

    // The standings cannot be written: the result stays as it was too.
    for (const char *event : {"INSERT", "UPDATE", "DELETE"})
        ASSERT_TRUE(sql::exec(s.db, QStringLiteral("CREATE TRIGGER No%1 BEFORE %1 ON Tabellen BEGIN SELECT RAISE(ABORT, 'x'); END")
                                        .arg(event)));
    // 0 : 1 turns the match round, so the save has to touch the tables and runs into the triggers.
    // The 7 of the first save must still be there afterwards: result, tables and mark are kept or
    // dropped together.
    row.newHome = "0";
    EXPECT_FALSE(saveResults(s.db, {row}).ok());
    EXPECT_EQ(s.count("SELECT ToreV1 FROM Spielplan WHERE PlanID = ? AND SpielNr = ?", {a, match}), 7);
    EXPECT_EQ(tableOf(s, a), saved);
    EXPECT_TRUE(pendingTablePlans(s.db).value().isEmpty());
    EXPECT_FALSE(sql::inTransaction(s.db));
}
