// The overview page in the main window: every kind of entry leads to its
// place, through the real exec() of the window it opens; the start page
// follows the stored choice.
#include "app/TStart.h"
#include "core/AppState.h"
#include "core/Sql.h"
#include "core/TableModel.h"
#include "overview/Overview.h"
#include "overview/ui/TabUebersicht.h"
#include "register/ui/TabSpieler.h"
#include "season/ui/TSpielbetrieb.h"
#include "sheets/SheetFile.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/Road.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vm;
using overview::Kind;

namespace {

// The window runs on the real date here, so the stored dates are counted from it and no text with
// a fixed day can be expected.
const QDate kToday = QDate::currentDate();

QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// Points both web addresses at a local port where nothing listens, so a request fails at once and
// does not leave the machine. Both tests call it before they create the main window.
void closeWebServers()
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
}

void run(TStart &w, const QString &statement, const QVariantList &values = {})
{
    const Status s = sql::exec(w.dataModule().db(), statement, values);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}

// One entry of each place: a player, a saved sheet, a match without result, the backup.
void fill(TStart &w)
{
    auto *clubs = w.findChild<QComboBox *>(QStringLiteral("cmbRUVEL_Vereine"));
    // findData() gives -1 if the club is not in the list, and the assertion stops before that is
    // used as an index.
    const int own = clubs->findData(QStringLiteral("60002"));
    ASSERT_GE(own, 0);
    clubs->setCurrentIndex(own);
    // Setting the index from code does not send activated(), which Qt keeps for a choice by the
    // user, so it is sent by hand. The next check proves that the club was taken over.
    Q_EMIT clubs->activated(own);
    ASSERT_EQ(app().club.number, "60002");
    // Berg is the one with an end date, ten days ahead. She is the second of three, so the page
    // cannot show her merely by standing on the first or last row.
    run(w, "INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, SpBerEnde, Aktiv) VALUES "
           "('Albrecht', 'Anna', 'KB-1', '1990-01-01', NULL, 1), ('Berg', 'Bea', 'KB-2', '1990-01-01', ?, 1), "
           "('Conrad', 'Cleo', 'KB-3', '1990-01-01', NULL, 1)",
        {iso(kToday.addDays(10))});
    run(w, "INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Spieltage, Altersstufe, PlanTyp, AnzSpiele) "
           "VALUES (7, 'Bezirksliga', ?, 3, 6, 'S', 3)",
        {seasonForDate(kToday.year(), kToday.month())});
    run(w, "INSERT INTO StVereine (PlanID, StaffNr, StammNr, Name) VALUES (7, 1, '60002', 'TSV Abtswind'), "
           "(7, 2, '60010', 'TV Dettelbach')");
    // The matchdays fall 20 and 10 days ago and on today. Only the second has -1 for its goals, so
    // it is the one match with a missing result; the others ended 3:1.
    for (int d = 1; d <= 3; ++d) {
        run(w, "INSERT INTO Termine (PlanID, Spieltag, Bezeichnung, Datum, Ort) VALUES (7, ?, ?, ?, 'Abtswind')",
            {d, QStringLiteral("%1. Spieltag").arg(d), iso(kToday.addDays(-30 + 10 * d))});
        run(w, "INSERT INTO Spielplan (PlanID, Spieltag, SpielNr, SpielNrAnzeige, Verein1, Verein2, Verein1Stamm, "
               "Verein2Stamm, ToreV1, ToreV2, Datum, DatumAngesetzt, Zeit) VALUES (7, ?, ?, ?, 1, 2, '60002', '60010', "
               "?, ?, ?, ?, '14:00')",
            {d, d, d, d == 2 ? -1 : 3, d == 2 ? -1 : 1, iso(kToday.addDays(-30 + 10 * d)),
             iso(kToday.addDays(-30 + 10 * d))});
    }
    sheets::Sheet sheet;
    sheet.season = seasonForDate(kToday.year(), kToday.month());
    // A season of four characters, such as "2014", is outdoor; the longer form with two years is
    // indoor.
    sheet.indoor = sheet.season.size() != 4;
    sheet.clubNumber = QStringLiteral("60002");
    sheet.clubName = QStringLiteral("TSV Abtswind");
    sheet.league = QStringLiteral("Bezirksliga");
    sheet.ageClass = QStringLiteral("Frauen");
    sheet.team = QStringLiteral("I");
    // Saved without recording an upload, so the overview must list it as not uploaded.
    const Status saved = sheets::saveSheetFile(app().folders.importExport + "Bogen.vxb", sheet);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
}

// The page is fetched after showPage(), because it may not have been built before. The result is
// null if the page is missing or of another type.
TabUebersicht *overviewPage(TStart &w)
{
    w.showPage(PageUebersicht);
    return qobject_cast<TabUebersicht *>(w.builtPage(PageUebersicht));
}

// Returns the first entry of that kind, or null if the list has none. The rows hold an index into
// page.shown().entries, and a negative one marks a row that is no entry.
QTreeWidgetItem *itemOf(TabUebersicht &page, Kind kind)
{
    auto *tree = page.findChild<QTreeWidget *>(QStringLiteral("tvUebersicht"));
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(g)->child(i);
            const int index = item->data(0, Qt::UserRole + 1).toInt();
            if (index >= 0 && page.shown().entries[index].kind == kind)
                return item;
        }
    return nullptr;
}

// Opens an entry as the user does: a click, or Enter on the current row.
void activate(TabUebersicht &page, Kind kind, bool byEnter)
{
    auto *tree = page.findChild<QTreeWidget *>(QStringLiteral("tvUebersicht"));
    QTreeWidgetItem *item = itemOf(page, kind);
    ASSERT_NE(item, nullptr) << int(kind);
    tree->setCurrentItem(item);
    tree->setFocus();
    if (byEnter) {
        QTest::keyClick(tree, Qt::Key_Return);
        return;
    }
    // The rectangle is in viewport coordinates, so the click has to go to the viewport and not to
    // the tree itself.
    const QRect r = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

// The window comes last and is therefore destroyed first, while the home folder and the message
// double still exist. It is a pointer because the web addresses must be set before it is built.
struct Frame {
    test::TestHome home;
    test::MessagesDouble messages;
    std::unique_ptr<TStart> w;

    Frame()
    {
        closeWebServers();
        w = std::make_unique<TStart>(nullptr, kToday);
        EXPECT_FALSE(w->startupFailed()) << messages.texts().join("\n").toStdString();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->finishStart();
        w->activateWindow();
    }
};

} // namespace

TEST(OverviewPage, EveryKindOfEntryOpensItsPlace)
{
    Frame f;
    TStart &w = *f.w;
    fill(w);
    TabUebersicht *page = overviewPage(w);
    ASSERT_NE(page, nullptr);
    // Reads the data again, so the list shows what fill() has stored.
    ASSERT_TRUE(page->reload().ok());
    ASSERT_EQ(w.currentPage(), int(PageUebersicht));
    // Shown, the list has the keys: Enter opens the marked entry without a click first.
    auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("tvUebersicht"));
    // Focus arrives through the event loop, so this waits up to 50 times 10 ms and stops as soon
    // as the list has it.
    for (int i = 0; i < 50 && QApplication::focusWidget() != tree; ++i)
        QTest::qWait(10);
    EXPECT_EQ(QApplication::focusWidget(), tree);

    // A player: the player page with that player current.
    activate(*page, Kind::PermissionEnding, true);
    ASSERT_EQ(w.currentPage(), int(PageSpieler));
    auto *players = qobject_cast<TabSpieler *>(w.builtPage(PageSpieler));
    // A row below 0 would mean that no player is current, and the next line uses it to read the
    // name.
    ASSERT_GE(players->currentRow(), 0);
    EXPECT_EQ(players->model().value(players->currentRow(), "Name").toString(), "Berg");

    struct WindowCase {
        const char *what;
        Kind kind;
        const char *window;
        bool hidesMain;
        std::function<bool(QWidget &)> atPlace;   // the window shows the entry's place
        int questions;   // the editor's "save the sheet?" on closing, answered No
        // "Ende" on a loaded plan leads back to the plan list: that window is closed by its title bar.
        test::CloseBy closeBy = test::CloseBy::EndButton;
    };
    const WindowCase cases[] = {
        {"sheet", Kind::SheetNotUploaded, "TMeldebogen", false,
         [](QWidget &editor) { return editor.windowTitle().contains("Bogen.vxb"); }, 1},
        {"match without result", Kind::ResultMissing, "TSpielbetrieb", true,
         [](QWidget &window) {
             auto &ops = static_cast<TSpielbetrieb &>(window);
             return ops.selectedPlan().planId == 7 && ops.selectedPlan().currentMatchday() == 2
                 && window.findChild<QStackedWidget *>("PageControl")->currentWidget()->objectName() == "TabErgebnisse";
         },
         0, test::CloseBy::TitleBar},
        {"backup", Kind::BackupNone, "TSicherStart", true, [](QWidget &) { return true; }, 0},
    };
    // The windows run their own exec(), so activate() returns only after they are closed. The
    // steps of the road are laid out beforehand and do the checking and closing meanwhile.
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.what);
        page = overviewPage(w);
        ASSERT_EQ(w.currentPage(), int(PageUebersicht));
        f.messages.clear();
        // The answers are queued before the window opens, since the question comes while it is
        // closing.
        for (int i = 0; i < c.questions; ++i)
            f.messages.answer(No);
        bool mainHidden = false;
        // Becomes null by itself when the window is deleted, so the condition below does not touch
        // a dead window.
        QPointer<QWidget> child;
        test::Road road(QStringLiteral("Übersicht -> %1").arg(QString::fromLatin1(c.window)));
        road.whenReady("main window in front", [&] { return static_cast<QWidget *>(&w); },
                       [&] { activate(*page, c.kind, false); });
        // Whether the main window is hidden must be noted while the other one is open; afterwards
        // it is visible again in both cases.
        road.at(QString::fromLatin1(c.window), [&](QWidget &window) {
            mainHidden = !w.isVisible();
            child = &window;
        });
        // Waits until the window shows the right place and then closes it, which ends its exec()
        // and lets the main window return.
        road.when("the window shows the entry's place", [&] { return child && c.atPlace(*child); },
                  [&] { test::closeBy(*child, c.closeBy, QStringLiteral("btnEnde")); });
        road.whenReady("main window in front again", [&] { return static_cast<QWidget *>(&w); }, [] {});
        EXPECT_TRUE(road.run()) << road.failure().toStdString() << "\n" << f.messages.texts().join("\n").toStdString();
        EXPECT_EQ(mainHidden, c.hidesMain);
    }
    // Back from the backup window on the overview, not on the club page.
    EXPECT_EQ(w.currentPage(), int(PageUebersicht));
    EXPECT_EQ(test::pressF1(w), "help:20");
    w.close();
}

TEST(OverviewPage, StartPageFollowsTheStoredChoice)
{
    test::TestHome home;
    test::MessagesDouble messages;
    closeWebServers();
    // The home folder outlives the rounds, so a choice made in one is found by the next start. The
    // first false is the default, the click then stores true, and the second click takes it back.
    for (const bool chosen : {false, true, false}) {
        SCOPED_TRACE(chosen);
        auto w = std::make_unique<TStart>(nullptr, kToday);
        ASSERT_FALSE(w->startupFailed()) << messages.texts().join("\n").toStdString();
        // The overview is built only when it is the start page.
        EXPECT_EQ(w->currentPage(), chosen ? int(PageUebersicht) : int(PageVerein));
        // builtPage() must be null when the club page comes first. This has to be checked before
        // overviewPage(), which builds the page.
        EXPECT_EQ(w->builtPage(PageUebersicht) != nullptr, chosen);
        // Ticked or unticked on the page, for the next start.
        auto *box = overviewPage(*w)->findChild<QCheckBox *>("chkUebersichtStart");
        EXPECT_EQ(box->isChecked(), chosen);
        // Flips the box and so sets the value that the next round expects.
        box->click();
        w->close();
    }
}
