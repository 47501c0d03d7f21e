// An award reads the same in the plan grid, the results grid and the printed
// results sheet: the awarded side "X", the other "0", never "-7".
#include "core/AppState.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/SeasonPrints.h"
#include "season/SelectedPlan.h"
#include "PlanText.h"
#include "PrintPlans.h"
#include "SeasonTestDb.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

// Follows three forfeited matches from a stored plan to the places where their score is worded:
// the plan grid, the goal cells of the results grid and the text of the printed PDF. One list of
// expected strings drives both the grid checks and the search in the PDF, so screen and paper are
// held to the same wording. The steps build on each other: the plan is stored, loaded and its
// results saved before the print tables are filled, and the report is bound to those tables before
// it is recorded. The application state is global, so it is set afresh at the start and reset at
// the end.
TEST(AwardWording, EveryGridAndThePrintNameTheAwardedSide)
{
    SeasonDb s;
    app() = AppState();
    app().folders = s.folders;
    app().ageClassNames = {"Frauen 30", "Frauen"};
    // Matchday 1: home awarded, away awarded; matchday 2: both awarded.
    QStringList m = matches();
    // A -7 stands in the goal field of the side the match is awarded to: -7 and 0 must read "X :
    // 0", 0 and -7 "0 : X". The last argument is the match number.
    m[0] = line(splanFields(1, 1, 2, -7, 0, 1));
    m[1] = line(splanFields(1, 3, 4, 0, -7, 2));
    m[2] = line(splanFields(2, 2, 3, -7, -7, 3));
    QByteArray bytes = win1252::encodeLines(printPlan("Kreisliga Nord", "2014", m));
    QBuffer buf(&bytes);
    const auto data = readPlanFile(buf, "t.VXSP");
    ASSERT_TRUE(data.ok());
    const int id = storePlan(s.db, data.value()).value();
    SelectedPlan plan(s.db);
    ASSERT_TRUE(plan.load(id, "60001", app().ageClassNames).ok());
    ASSERT_TRUE(plan.saveResults().ok());   // the tables of the season

    const struct { int day, row; const char *shown; } cases[] = {{1, 0, "X : 0"}, {1, 1, "0 : X"}, {2, 0, "X : X"}};
    for (const auto &c : cases) {
        // The models show one matchday at a time and rows count within it, so match 3 is row 0 of
        // matchday 2.
        ASSERT_TRUE(plan.goToMatchday(c.day).ok());
        EXPECT_EQ(plan.planModel().index(c.row, PlanGridModel::ColErgebnis).data().toString(), c.shown) << c.shown;
        const QString cells = plan.resultsModel().index(c.row, ResultsModel::ColHeimTore).data().toString()
                              + QStringLiteral(" : ")
                              + plan.resultsModel().index(c.row, ResultsModel::ColGastTore).data().toString();
        EXPECT_EQ(cells, c.shown) << c.shown;
    }

    ASSERT_TRUE(prints::fillResultsPrint(s.db, s.tdm->tempFile(), plan, 1, 2).ok());
    report::Report r;
    r.load(QStringLiteral(VELMORA_SOURCE_DIR "/Berichte/") + prints::kResultsTemplate);
    const QStringList names = {"frxDBTemp", "frxDBTemp1"}, tables = {"Temp", "Temp1"};
    for (int i = 0; i < 2; ++i) {
        r.bindDataset(names[i], s.tdm->tempDb(), tables[i]);
        r.clearAliases(names[i]);
    }
    prints::ResultsPrintOptions o;
    for (const auto &[name, value] : prints::resultsVariables(plan, o))
        r.setValue(name, value);
    QTemporaryDir out;
    report::PreviewRecorder rec(out.path());
    ASSERT_TRUE(rec(r)) << rec.lastError().toStdString();
    QByteArray text;
    ASSERT_EQ(runProgram("pdftotext", {"-layout", rec.last().pdfPath, "-"}, &text), 0);
    const QString pdf = QString::fromUtf8(text);
    // pdftotext may close up the narrow result column.
    const QString dense = QString(pdf).remove(QLatin1Char(' '));
    for (const auto &c : cases)
        EXPECT_TRUE(dense.contains(QString::fromLatin1(c.shown).remove(QLatin1Char(' ')))) << c.shown << "\n"
                                                                                            << pdf.toStdString();
    // This looks at the text with its spaces kept; the stored code must not reach the sheet in any
    // column.
    EXPECT_FALSE(pdf.contains("-7")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("gew.")) << pdf.toStdString();
    app() = AppState();
}
