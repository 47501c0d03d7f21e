// Every window opens inside the work area of a 1024 x 768 screen with a 48 px
// panel, and stays there when its panels open. Run on a 1024 x 720 screen
// (the work area) by ctest; on a larger screen the same bound holds.
#include "app/TAboutBox.h"
#include "app/THelp.h"
#include "app/TStart.h"
#include "backup/ui/TSicherStart.h"
#include "core/AppState.h"
#include "lists/ui/TAdrDruck.h"
#include "lists/ui/TSpielerDrucken.h"
#include "lists/ui/TMitgliederImport.h"
#include "lists/ui/TSpielerImport.h"
#include "register/ui/RegisterPages.h"
#include "season/SelectedPlan.h"
#include "season/ui/TDruck.h"
#include "season/ui/TErgImport.h"
#include "season/ui/TPBSpVerein.h"
#include "season/ui/TSpielbetrieb.h"
#include "season/ui/TTerminImport.h"
#include "sheets/MatchChoice.h"
#include "sheets/PassApplication.h"
#include "sheets/TeamRegistration.h"
#include "sheets/SheetFixtures.h"
#include "sheets/ui/TMannschaftsmeldung.h"
#include "sheets/ui/TMeldVonServer.h"
#include "sheets/ui/TMeldebogen.h"
#include "sheets/ui/TMeldebogenAusg.h"
#include "sheets/ui/TMeldebogenDaten.h"
#include "sheets/ui/TPassantrag.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"
#include "support/AssocServer.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vm;

namespace {

// What a window is built from; one per case, so no window sees another's data.
struct Env {
    // Has to stay ahead of plan and folders: both are initialised from it, and members are built
    // in the order of their declaration. Destruction runs the other way round, so the database
    // also outlives the plan that was built on it.
    test::RegisterDb db;
    ClubIdentity club;
    QStringList ageClassNames;
    season::SelectedPlan plan{db.dm.db()};
    sheets::TeamSheetInfo sheet;
    sheets::SheetPlayers players;
    sheets::MatchPick pick;
    sheets::LineUp lineUp{};
    Folders folders = Folders::fromProgramFolder(db.home.path());
    Env()
    {
        club.number = QStringLiteral("60002");
        club.name = QStringLiteral("TSV Nord");
        // The constructor body runs after all members are built, so the case's own database is
        // ready to be read here.
        ageClassNames = sheets::loadAgeClassNames(db.dm.db()).value();
    }
};

struct Case {
    const char *window;
    // Takes the Env by reference, so the Env has to live at least as long as the window made from
    // it.
    std::function<std::unique_ptr<QWidget>(Env &)> make;
    QStringList panels;   // shown together, as far as the user can open them at once
};

// Returns the base type, so that lambdas for different window classes all fit the one signature in
// Case. Deleting through QWidget works because its destructor is virtual.
template <class W, class... A>
std::unique_ptr<QWidget> make(A &&...args)
{
    return std::make_unique<W>(std::forward<A>(args)...);
}

// A fixed day, so that a window that takes a date looks the same on each run. It falls in the year
// 2014 that some cases pass as text.
const QDate kToday(2014, 6, 1);

// Building the table creates no window. A lambda runs only when the test calls make, by which time
// the Env for that case exists.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"TAboutBox", [](Env &) { return make<TAboutBox>(); }, {}},
        {"THelp", [](Env &) { return make<THelp>(); }, {}},
        {"TSicherStart", [](Env &e) { return make<TSicherStart>(e.db.dm, nullptr, kToday); }, {}},
        {"TAdrDruck", [](Env &e) { return make<TAdrDruck>(e.db.dm); }, {}},
        {"TSpielerDrucken", [](Env &e) { return make<TSpielerDrucken>(e.db.dm, e.club, QStringLiteral("2014"), nullptr, kToday); }, {}},
        {"TSpielerImport", [](Env &e) { return make<TSpielerImport>(e.db.dm, e.club, nullptr, kToday); }, {}},
        {"TMitgliederImport", [](Env &e) {
             return make<TMitgliederImport>(e.db.dm, e.club, QStringLiteral("2014"), nullptr, kToday); }, {}},
        {"TSpielbetrieb", [](Env &e) { return make<TSpielbetrieb>(e.db.dm, nullptr, kToday); },
         {"pnlSteuer", "lblSpeichern", "lblSpielfrei"}},
        {"TDruck", [](Env &e) { return make<TDruck>(e.db.dm, e.plan); }, {}},
        {"TPBSpVerein", [](Env &e) { return make<TPBSpVerein>(e.db.dm, e.plan); }, {}},
        {"TErgImport", [](Env &e) { return make<TErgImport>(e.db.dm, e.folders, QStringLiteral("2014")); }, {}},
        {"TTerminImport", [](Env &e) { return make<TTerminImport>(e.db.dm, e.folders, QStringLiteral("2014")); }, {}},
        {"TMeldebogen", [](Env &e) { return make<TMeldebogen>(e.db.dm, e.club, QString(), nullptr, kToday); },
         {"pnlStammdaten", "pnlStammdatenInhalt", "Kalender"}},
        {"TMeldebogenAusg", [](Env &e) { return make<TMeldebogenAusg>(e.db.dm, e.club, e.ageClassNames, nullptr, kToday); },
         {"pnlMeldebogen", "pnlSpiel"}},
        {"TMeldebogenDaten", [](Env &e) {
             return make<TMeldebogenDaten>(e.db.dm, e.club, e.ageClassNames, e.pick, e.lineUp); }, {}},
        {"TMannschaftsmeldung", [](Env &e) { return make<TMannschaftsmeldung>(e.db.dm, e.sheet, e.players); }, {}},
        {"TMeldVonServer", [](Env &e) { return make<TMeldVonServer>(e.db.dm, e.club, nullptr, kToday); }, {}},
        {"TPassantrag", [](Env &e) { return make<TPassantrag>(e.db.dm, sheets::PassSource{}, nullptr, kToday); }, {}},
        {"TfrmMeldebogenVerwalten", [](Env &e) {
             return make<TfrmMeldebogenVerwalten>(e.folders.importExport, e.folders.archive); }, {}},
    };
    return all;
}

// The work area of the smallest screen the program is made for, or the test screen's when smaller.
QRect room()
{
    // Width and height are limited separately, and the corner stays that of the real work area. A
    // work area of 1920 x 1040 gives 1024 x 720, one of 800 x 600 stays 800 x 600.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    return QRect(screen.topLeft(), screen.size().boundedTo(QSize(1024, 720)));
}

// Returns an empty string when the window fits and otherwise the offending numbers, so comparing
// with QString() prints them when the test fails.
QString fits(const QWidget &w)
{
    QStringList wrong;
    // The frame counts with its title bar and borders, and its position counts too: on a screen
    // that starts at 0, a frame 1000 wide at x = 100 ends at 1100 and is reported.
    if (!room().contains(w.frameGeometry()))
        wrong << QStringLiteral("frame %1,%2 %3x%4")
                     .arg(w.frameGeometry().x()).arg(w.frameGeometry().y())
                     .arg(w.frameGeometry().width()).arg(w.frameGeometry().height());
    // Takes the larger of the layout's minimum and the one set on the window, for each side.
    // Without a layout the hint is -1 x -1, so the set minimum wins.
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    // Cutting to the room changes the size only if a side is too long: 1100 x 500 becomes 1024 x
    // 500, differs, and is reported.
    if (least.boundedTo(room().size()) != least)
        wrong << QStringLiteral("needs at least %1x%2").arg(least.width()).arg(least.height());
    return wrong.join(QStringLiteral(", "));
}

// With VELMORA_SIZE_SHOTS set (a folder), each window as the test left it.
void shoot(QWidget &w, const QString &name)
{
    // An unset variable reads as an empty string, so an ordinary run writes no pictures.
    const QString folder = qEnvironmentVariable("VELMORA_SIZE_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Expects the window to be shown already. It leaves the panels open and each stack on its last
// page, which is the state the caller then measures.
void showPanels(QWidget &w, const QStringList &panels)
{
    for (const QString &name : panels) {
        auto *panel = w.findChild<QWidget *>(name);
        // ASSERT needs a function that returns void, and it ends only this helper, not the test
        // that called it.
        ASSERT_TRUE(panel) << name.toStdString();
        panel->show();
    }
    // Every page of a page control in turn: the largest one counts.
    for (auto *stack : w.findChildren<QStackedWidget *>())
        for (int i = 0; i < stack->count(); ++i) {
            // A QTabWidget keeps its pages in an inner QStackedWidget, so the search through all
            // children reaches tab pages as well.
            stack->setCurrentIndex(i);
            // Layout changes arrive as posted events. Handling them after each page lets the
            // window grow to what that page needs before the next one takes its place.
            QCoreApplication::processEvents();
        }
    // Needed for a window without a stack, where the loop above has handled no events since the
    // panels were shown.
    QCoreApplication::processEvents();
}

} // namespace

TEST(WindowSizes, EveryWindowOpensAndStaysInsideTheWorkArea)
{
    ASSERT_LE(room().width(), 1024);
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.window);
        // Declared before the window, so it is destroyed after it and whatever the window was
        // given by reference stays valid to the end.
        Env env;
        std::unique_ptr<QWidget> w = c.make(env);
        w->show();
        // Size and position are settled only once the window system has shown the window;
        // measuring earlier could read provisional values.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_EQ(fits(*w), QString()) << c.window << " as opened";
        showPanels(*w, c.panels);
        EXPECT_EQ(fits(*w), QString()) << c.window << " with its panels open";
        shoot(*w, QString::fromLatin1(c.window));
    }
}

TEST(WindowSizes, MainWindowShowsEveryPageAndTheWholeToolbar)
{
    // Both variables are set before TStart is built, so an address read from them during
    // construction already points to this machine.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    // These two come before the window so that they are in place while it is built and still there
    // while it is destroyed.
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, kToday);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(fits(w), QString()) << "as opened";
    // One window goes through all the pages, so growth forced by one page still counts on the
    // pages after it.
    for (int page : {PageVerein, PageAbteilungsleiter, PagePlatz, PageAdressen, PageSpieler, PageSchiri}) {
        w.showPage(page);
        QCoreApplication::processEvents();
        EXPECT_EQ(fits(w), QString()) << "page " << page;
        shoot(w, QStringLiteral("TStart_%1").arg(page));
    }
    // The last buttons of the band are in view, not behind its arrows.
    for (const char *name : {"btnHandbuch", "btnHilfe", "btnEnde"}) {
        auto *b = w.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        // The button's corner is converted to window coordinates. A button 60 wide at x = 980
        // would end at 1040 and fail in a window 1024 wide.
        const QRect shown(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w.rect().contains(shown)) << name << " at " << shown.x() << " of " << w.width();
    }
    // mapTo takes no account of clipping by a parent, so a button could lie within the window's
    // rectangle and still be cut off. The hidden arrow rules that out.
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("btnBandRechts"))->isVisible());
}
