// The print menu of the sheet editor on a real database file: an unsaved
// sheet is saved before it is printed, whatever the save comes to; a saved
// one is printed at once. Previews are taken by the scripted message double.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "platform/report/Report.h"
#include "sheets/SheetPrint.h"
#include "sheets/ui/TMeldebogen.h"
#include "SheetFixtures.h"
#include "ShownReport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

using Printed = test::ShownReport;

// Previews are only copied here and answered with true; no PDF is made. The constructor's hook
// holds this, so a fixture must stay where it was built and cannot be copied or moved to another
// place.
struct PrintFixture {
    test::RegisterDb db;
    ClubIdentity club;
    QList<Printed> printed;

    PrintFixture()
    {
        // The tests write their sheet files below importExport, so the folders have to exist
        // first.
        db.dm.folders().createMissing();
        club.number = "60003";
        // The slash and the umlaut have to reach the printed sheet unchanged.
        club.name = "TV Nord/Süd";
        club.postcodeTown = "91000 Hausen";
        db.messages.onPreview = [this](report::Report &r) {
            printed << Printed::of(r);
            return true;
        };
    }
    // A stored sheet with two players, loaded as the archive would hand it over.
    std::unique_ptr<TMeldebogen> loadedEditor(const QString &path)
    {
        // Writes the sheet to the path and opens the editor on the same path, so a later save
        // under that name replaces the file the sheet came from.
        Sheet s = test::smallSheet("2012/2013", club.name, "II");
        // The closing slash belongs to the league's text; edLiga is expected to show it as it is.
        s.league = "Bezirksliga/";
        for (const auto &[pass, name] : {std::pair<QString, QString>{"P-7", "Zorn"}, {"P-2", "Alt"}}) {
            PlayerRow p;
            p[PlayerRow::PassNumber] = pass;
            p[PlayerRow::Surname] = name;
            p[PlayerRow::FirstName] = "Eva";
            p[PlayerRow::BirthDate] = "01.07.1990";
            p[PlayerRow::Indoor] = p[PlayerRow::Outdoor] = "1";
            p[PlayerRow::Goalkeeper] = "0";
            s.players.append(p);
        }
        EXPECT_TRUE(test::writeSheetFile(path, s));
        // The date is fixed and lies within the season 2012/2013 of the sheet, so the result does
        // not depend on the day of the run.
        auto w = std::make_unique<TMeldebogen>(db.dm, club, path, nullptr, QDate(2013, 1, 15));
        w->LoadSheetFile();
        // Drops whatever opening and loading said, so a test sees just the messages of its own
        // action.
        db.messages.clear();
        return w;
    }
    // Gives the position in the order of calls, or -1 when there was no such call. Comparing two
    // positions shows which came first.
    int firstCall(test::CallKind kind) const
    {
        const auto &calls = db.messages.calls();
        for (int i = 0; i < calls.size(); ++i)
            if (calls[i].kind == kind)
                return i;
        return -1;
    }
    QStringList templates() const
    {
        QStringList names;
        for (const Printed &p : printed)
            names << p.templateName;
        return names;
    }
};

// The menu entry is found by its object name. A failed ASSERT leaves only this function, so the
// calling test goes on and fails at its own checks.
void trigger(QWidget &w, const char *entry)
{
    auto *action = w.findChild<QAction *>(QLatin1String(entry));
    ASSERT_TRUE(action) << entry;
    action->trigger();
}

} // namespace

TEST(TMeldebogenPrint, UnsavedSheetIsSavedThenPrintedWithItsRegistration)
{
    PrintFixture f;
    const QString path = f.db.dm.folders().importExport + "Zweite.vxb";
    auto w = f.loadedEditor(path);
    ASSERT_TRUE(w->gespeichert());
    // Two changes of different kinds, a text and a tick, make the loaded sheet unsaved; the print
    // has to show both.
    w->findChild<QLineEdit *>("edTrikot1")->setText("grün");
    w->findChild<QCheckBox *>("chkVerteiler2")->setChecked(true);
    ASSERT_FALSE(w->gespeichert());

    // Answers are used up in the order they are queued: first the question about the missing
    // referees, then the file name.
    f.db.messages.answer(Ok);          // no referees: save anyway
    f.db.messages.answerFile(path);
    trigger(*w, "mnuDruck1");

    EXPECT_TRUE(w->gespeichert());
    // The file holds one byte per letter, so the expected text is turned into Latin-1 before it is
    // searched for.
    EXPECT_TRUE(test::readFile(path).contains(QString("Trikot1\tgrün").toLatin1()));
    const int saved = f.firstCall(test::CallKind::SaveFile);
    // Needed before the comparison: a missing save gives -1, which would be smaller than the
    // position of the preview and pass unnoticed.
    ASSERT_GE(saved, 0);
    EXPECT_LT(saved, f.firstCall(test::CallKind::Preview));
    ASSERT_EQ(f.templates(), QStringList({kSheetTemplate, kPlayerSheetTemplate}));
    const Printed &sheet = f.printed[0];
    EXPECT_EQ(sheet.texts["edTrikot1"], "grün");
    EXPECT_EQ(sheet.texts["edVerein"], "TV Nord/Süd");
    EXPECT_EQ(sheet.texts["edLiga"], "Bezirksliga/");
    EXPECT_EQ(sheet.texts["edSpieljahr"], "2012/2013  - Halle");
    // The second distribution box of the editor is chkFach on the report; its neighbour chkGesch
    // stays unticked.
    EXPECT_EQ(sheet.fills["chkFach"], kTickedColor);
    EXPECT_NE(sheet.fills["chkGesch"], kTickedColor);
    EXPECT_EQ(f.printed[1].texts["edMannschaft"], "Mannschaft  II");
    // No answer may be left over, otherwise one of the expected questions was never asked.
    EXPECT_EQ(f.db.messages.pendingAnswers(), 0);
}

TEST(TMeldebogenPrint, FailedSaveStillPrintsAndASavedSheetPrintsAtOnce)
{
    PrintFixture f;
    // An empty path opens a new sheet, which has neither league nor players.
    auto w = std::make_unique<TMeldebogen>(f.db.dm, f.club, QString(), nullptr, QDate(2013, 1, 15));
    f.db.messages.clear();

    // No league: the save stops with its warning, the sheet is printed anyway.
    trigger(*w, "mnuDruck2");
    ASSERT_FALSE(f.db.messages.messages().isEmpty());
    EXPECT_TRUE(f.db.messages.messages()[0].text.startsWith("Erfassen Sie eine Spielklasse !"));
    EXPECT_EQ(f.templates(), QStringList({kSheetTemplate}));
    EXPECT_FALSE(w->gespeichert());

    // No players: the registration alone prints nothing after the save's warning.
    f.printed.clear();
    f.db.messages.clear();
    // This entry prints the registration alone. The one message is the warning of the failed save;
    // the empty player list adds none.
    trigger(*w, "mnuDruck3");
    EXPECT_EQ(f.db.messages.messages().size(), 1);
    EXPECT_TRUE(f.printed.isEmpty());

    // A saved sheet: no save, the blank form unfilled.
    const QString path = f.db.dm.folders().importExport + "Erste.vxb";
    // loadedEditor empties the messages but not the printed reports, hence the clear on the next
    // line.
    auto loaded = f.loadedEditor(path);
    f.printed.clear();
    trigger(*loaded, "mnuDruck4");
    EXPECT_TRUE(f.db.messages.messages().isEmpty());
    // Together with the empty message list this shows that the save was not even tried.
    EXPECT_EQ(f.firstCall(test::CallKind::SaveFile), -1);
    ASSERT_EQ(f.templates(), QStringList({kSheetTemplate}));
    EXPECT_TRUE(f.printed[0].texts.value("edVerein").isEmpty());
}

TEST(TMeldebogenPrint, BlankFormOfANewSheetNeedsNoSave)
{
    PrintFixture f;
    auto w = std::make_unique<TMeldebogen>(f.db.dm, f.club, QString(), nullptr, QDate(2013, 1, 15));
    f.db.messages.clear();
    // The test means something only if the sheet is unsaved: the other entries would try to save
    // it now, the blank form must not.
    ASSERT_FALSE(w->gespeichert());
    trigger(*w, "mnuDruck4");
    EXPECT_TRUE(f.db.messages.messages().isEmpty()) << f.db.messages.texts().join("\n").toStdString();
    EXPECT_EQ(f.firstCall(test::CallKind::SaveFile), -1);
    ASSERT_EQ(f.templates(), QStringList({kSheetTemplate}));
    EXPECT_TRUE(f.printed[0].texts.value("edVerein").isEmpty());
    // Printing the blank form leaves the state alone, so the sheet still counts as unsaved
    // afterwards.
    EXPECT_FALSE(w->gespeichert());
}
