// Taking back the last save of a plan: the rows from before the save come
// back byte for byte (as the sqlite3 shell dumps them), one step per save and
// per plan, kept in the database, and only while nothing else changed them.
#include "core/Sql.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/PlanTables.h"
#include "season/ResultsUndo.h"
#include "season/SelectedPlan.h"
#include "PlanText.h"
#include "SeasonTestDb.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

struct UndoDb : SeasonDb {
    int store(const QString &code)
    {
        // Tables of matchday 1 as the association delivered them: a recomputation changes them.
        QByteArray bytes = win1252::encodeLines(smallPlan(code));
        QBuffer buf(&bytes);
        const auto data = readPlanFile(buf, "t.VXSP");
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        return storePlan(db, data.value()).value();
    }
    // The season tables as every tool sees them, row ids included.
    QByteArray dump() const
    {
        QByteArray out;
        EXPECT_EQ(runProgram("sqlite3", {home.file("Daten/Velmora.mad"),
                                         ".dump --preserve-rowids Spielplan Tabellen StVereine"},
                             &out),
                  0);
        return out;
    }
    // A new connection on the same file, as after a restart of the program.
    void reopen()
    {
        tdm->closeMain();
        ASSERT_TRUE(tdm->openMain().ok());
        db = tdm->db();
    }
    int kept(const char *table) const { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }
};

// The second matchday of the small plan: match 2 (2 - 3, open) and match 3 (3 - 1, 4 : 4).
void typeOnMatchday2(SelectedPlan &plan, const QString &home2, const QString &away2, bool cancel3)
{
    ASSERT_TRUE(plan.goToMatchday(2).ok());
    ResultsModel &m = plan.resultsModel();
    ASSERT_EQ(m.rowCount(), 2);
    const int r2 = m.rows()[0].match.spielNr == 2 ? 0 : 1;
    m.setData(m.index(r2, ResultsModel::ColHeimTore), home2);
    m.setData(m.index(r2, ResultsModel::ColGastTore), away2);
    m.leaveRow(r2);
    if (cancel3)
        m.applyKey(1 - r2, EntryKey::Cancelled);
}

bool hasStep(const SelectedPlan &plan)
{
    const auto last = plan.lastSave();
    EXPECT_TRUE(last.ok()) << last.error().toStdString();
    return last.ok() && last->has_value();
}

} // namespace

TEST(ResultsUndo, SaveThenUndoGivesBackTheRowsByteForByteAfterARestart)
{
    UndoDb s;
    const int id = s.store("KBU");
    s.store("KBX");   // rows of another plan in the same tables: the dump shows them untouched
    const QByteArray before = s.dump();
    {
        SelectedPlan plan(s.db);
        ASSERT_TRUE(plan.load(id, "60001", {}).ok());
        EXPECT_FALSE(hasStep(plan));
        typeOnMatchday2(plan, "3", "1", true);
        ASSERT_TRUE(plan.saveResults().ok());
        EXPECT_EQ(s.value("SELECT ToreV1 FROM Spielplan WHERE PlanID = ? AND SpielNr = 3", {id}).toInt(), -5);
        EXPECT_NE(s.dump(), before);
        EXPECT_TRUE(hasStep(plan));
    }
    s.reopen();
    SelectedPlan plan(s.db);
    ASSERT_TRUE(plan.load(id, "60001", {}).ok());
    ASSERT_TRUE(hasStep(plan));
    const auto at = plan.lastSave();
    EXPECT_TRUE(at->value().isValid());
    ASSERT_TRUE(plan.goToMatchday(2).ok());
    const Status undone = plan.undoLastSave();
    ASSERT_TRUE(undone.ok()) << undone.error().toStdString();
    EXPECT_EQ(s.dump(), before);
    // The matchday shows what was stored before.
    const ResultsModel &m = plan.resultsModel();
    for (const ResultsModel::Row &r : m.rows())
        EXPECT_EQ(r.cells, r.match.spielNr == 3 ? (ResultCells{"4", ":", "4"}) : ResultCells{}) << r.match.spielNr;
    // One level: nothing more to take back, and the step's rows are gone.
    EXPECT_FALSE(hasStep(plan));
    const Status again = plan.undoLastSave();
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error(), QString::fromUtf8("Für diesen Spielplan gibt es kein Speichern, das rückgängig gemacht "
                                               "werden kann."));
    EXPECT_EQ(s.dump(), before);
    for (const char *t : {"Rueckgaengig", "RueckSpielplan", "RueckTabellen"})
        EXPECT_EQ(s.kept(t), 0) << t;
    EXPECT_FALSE(sql::inTransaction(s.db));
}

TEST(ResultsUndo, OneStepPerSaveAndPerPlan)
{
    UndoDb s;
    const int a = s.store("KBA");
    const int b = s.store("KBB");
    const auto rowsOf = [&](int id) {
        return s.rows("SELECT rowid, * FROM Spielplan WHERE PlanID = ? ORDER BY rowid", {id})
               + s.rows("SELECT * FROM Tabellen WHERE PlanID = ? ORDER BY LfdNr", {id});
    };
    SelectedPlan planA(s.db), planB(s.db);
    ASSERT_TRUE(planA.load(a, "", {}).ok());
    ASSERT_TRUE(planB.load(b, "", {}).ok());
    const QStringList originalB = rowsOf(b);

    typeOnMatchday2(planA, "3", "1", false);
    ASSERT_TRUE(planA.saveResults().ok());
    const QStringList firstA = rowsOf(a);
    typeOnMatchday2(planA, "0", "2", true);
    ASSERT_TRUE(planA.saveResults().ok());
    // A save that changes nothing is no step: the one before it stays.
    ASSERT_TRUE(planA.saveResults().ok());
    typeOnMatchday2(planB, "6", "6", false);
    ASSERT_TRUE(planB.saveResults().ok());
    const QStringList savedB = rowsOf(b);

    ASSERT_TRUE(planA.undoLastSave().ok());
    EXPECT_EQ(rowsOf(a), firstA);
    EXPECT_EQ(rowsOf(b), savedB);
    EXPECT_FALSE(hasStep(planA));
    EXPECT_FALSE(planA.undoLastSave().ok());
    EXPECT_EQ(rowsOf(a), firstA);

    ASSERT_TRUE(hasStep(planB));
    ASSERT_TRUE(planB.undoLastSave().ok());
    EXPECT_EQ(rowsOf(b), originalB);
    EXPECT_EQ(rowsOf(a), firstA);
}

// Whatever changed the plan's results, tables or teams after the save takes
// the step away: taking it back would overwrite that change. The next save
// gives a new step.
TEST(ResultsUndo, ChangesSinceTheSaveTakeTheStepAway)
{
    const struct { const char *what; const char *change; } cases[] = {
        {"result from the server", "UPDATE Spielplan SET ToreV1 = 9, ToreV2 = 0 WHERE PlanID = ? AND SpielNr = 1"},
        {"table line added", "INSERT INTO Tabellen (PlanID, Spieltag, Verein, Platz) VALUES (?, 2, 1, 1)"},
        {"point deduction", "UPDATE StVereine SET Abzug = 2 WHERE PlanID = ? AND StaffNr = 1"},
        {"match added", "INSERT INTO Spielplan (PlanID, Spieltag, SpielNr, ToreV1, ToreV2) VALUES (?, 1, 99, -1, -1)"},
        {"kept rows of another layout", "ALTER TABLE RueckSpielplan RENAME COLUMN ToreV1 TO Alt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UndoDb s;
        const int id = s.store("KBC");
        SelectedPlan plan(s.db);
        ASSERT_TRUE(plan.load(id, "", {}).ok());
        typeOnMatchday2(plan, "3", "1", false);
        ASSERT_TRUE(plan.saveResults().ok());
        ASSERT_TRUE(hasStep(plan));
        const QString change = QString::fromLatin1(c.change);
        ASSERT_TRUE(sql::exec(s.db, change, change.contains('?') ? QVariantList{id} : QVariantList{}).ok());
        const QByteArray changed = s.dump();
        EXPECT_FALSE(hasStep(plan));
        const Status refused = plan.undoLastSave();
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error().startsWith("Das letzte Speichern kann nicht mehr rückgängig gemacht werden"))
            << refused.error().toStdString();
        EXPECT_EQ(s.dump(), changed);

        typeOnMatchday2(plan, "1", "1", true);
        ASSERT_TRUE(plan.saveResults().ok());
        ASSERT_TRUE(hasStep(plan));
        ASSERT_TRUE(plan.undoLastSave().ok());
        EXPECT_EQ(s.dump(), changed);
    }
}

// Dates, times and referees are not what a save writes: changing them keeps
// the step, and taking it back keeps them.
TEST(ResultsUndo, ChangesBesideTheResultsKeepTheStep)
{
    UndoDb s;
    const int id = s.store("KBD");
    SelectedPlan plan(s.db);
    ASSERT_TRUE(plan.load(id, "", {}).ok());
    const auto results = [&] {
        return s.rows("SELECT rowid, ToreV1, ToreV2, ErgText, PktV1, PktV2 FROM Spielplan WHERE PlanID = ? ORDER BY rowid",
                      {id});
    };
    const QStringList before = results();
    typeOnMatchday2(plan, "3", "1", true);
    ASSERT_TRUE(plan.saveResults().ok());
    ASSERT_TRUE(sql::exec(s.db, "UPDATE Spielplan SET DatumAngesetzt = '2014-06-01', Zeit = '16:00', SchiriNr = '0' "
                                "WHERE PlanID = ?",
                          {id})
                    .ok());
    ASSERT_TRUE(hasStep(plan));
    ASSERT_TRUE(plan.undoLastSave().ok());
    EXPECT_EQ(results(), before);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Spielplan WHERE PlanID = ? AND Zeit = '16:00'", {id}),
              s.count("SELECT COUNT(*) FROM Spielplan WHERE PlanID = ?", {id}));
}

TEST(ResultsUndo, DeletingThePlanDropsItsStep)
{
    UndoDb s;
    const int id = s.store("KBL");
    const int other = s.store("KBM");
    for (int plan : {id, other}) {
        SelectedPlan p(s.db);
        ASSERT_TRUE(p.load(plan, "", {}).ok());
        typeOnMatchday2(p, "3", "1", false);
        ASSERT_TRUE(p.saveResults().ok());
    }
    ASSERT_TRUE(deletePlan(s.db, id).ok());
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Rueckgaengig WHERE PlanID = ?", {id}), 0);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Rueckgaengig"), 1);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM RueckSpielplan"), 3);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM RueckSpielplan WHERE RueckNr NOT IN (SELECT Nr FROM Rueckgaengig)"), 0);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM RueckTabellen WHERE RueckNr NOT IN (SELECT Nr FROM Rueckgaengig)"), 0);
    SelectedPlan p(s.db);
    ASSERT_TRUE(p.load(other, "", {}).ok());
    EXPECT_TRUE(hasStep(p));
}
