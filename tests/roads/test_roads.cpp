// Every road from a window to its child and back, through the real exec() of
// both: the child is closed by its end button, Esc and the title bar; then the
// caller must be shown, in front and answer F1. A frozen window fails the road
// with its name and never hangs the suite.
#include "app/TStart.h"
#include "core/AppState.h"
#include "core/Win1252.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/PlanText.h"
#include "sheetserver/SheetServerFixture.h"
#include "support/MessagesDouble.h"
#include "support/Road.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;
using vm::test::CloseBy;

namespace {

void closeWebServers()
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
}

void click(QWidget &window, const char *name)
{
    if (!test::clickButton(window, QString::fromLatin1(name)))
        ADD_FAILURE() << "no enabled button " << name << " in " << window.objectName().toStdString();
}

// Four teams of the own club's group, three matchdays, season 2014; the own club is team 2.
QStringList plan()
{
    using test::line;
    QStringList pid = test::pidFields();
    pid[1] = QStringLiteral("Bezirksliga");
    pid[3] = "4";
    pid[4] = "3";
    QStringList l = {line({"VELMORA-SPIELPLAN", "1"}), line(pid)};
    for (int i = 1; i <= 4; ++i)
        l << line(test::stvFields(i));
    for (int d = 1; d <= 3; ++d)
        l << line({"TERM", QString::number(d), "S", QStringLiteral("%1.05.2014").arg(d * 7, 2, 10, QLatin1Char('0')),
                   "14:00", QStringLiteral("%1. Spieltag").arg(d), "", "0", "Ort", "", "", "", ""});
    for (const auto &m : {std::array<int, 4>{1, 1, 2, 1}, {1, 3, 4, 2}, {2, 2, 3, 3}, {2, 4, 1, 4}, {3, 1, 3, 5},
                          {3, 2, 4, 6}})
        l << line(test::splanFields(m[0], m[1], m[2], -1, -1, m[3]));
    return l;
}

// With VELMORA_ROAD_SHOTS set (a folder), the screen with each child open and as the caller came back,
// for looking at the roads on a real display with a window manager.
void shoot(const QString &road)
{
    const QString folder = qEnvironmentVariable("VELMORA_ROAD_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(300);
    QString file = road;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}

// A window the main window opens, and how it is brought to the state its children start from.
struct Caller {
    const char *name;
    const char *opener;                           // in the main window
    std::function<void(QWidget &)> prepare;       // once in front
    int questionsOnClose;                         // answered No: "save the sheet?"
    int page = -1;                                // the main window's page that holds the opener
};

struct Pair {
    const char *caller;
    const char *child;
    const char *opener;                           // button (or menu action "mnu...") in the caller
    const char *end;                              // the child's end button
    bool hidesCaller;
    int page = -1;                                // the main window's page that holds the opener
    int questionsOnClose = 0;                     // the child's own, answered No
};

// Presses a button, or triggers a menu action of the main window.
void open(QWidget &window, const char *opener)
{
    if (QByteArray(opener).startsWith("mnu"))
        window.findChild<QAction *>(QString::fromLatin1(opener))->trigger();
    else
        click(window, opener);
}

bool canOpen(QWidget &window, const char *opener)
{
    if (QByteArray(opener).startsWith("mnu"))
        return true;
    auto *b = window.findChild<QAbstractButton *>(QString::fromLatin1(opener));
    return b && b->isEnabled() && b->isVisible();
}

// The match operations window with the plan loaded (its table page).
void loadPlan(QWidget &w)
{
    auto *list = w.findChild<QTableView *>(QStringLiteral("G"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->model()->rowCount(), 0);
    list->selectRow(0);
    click(w, "btnPlanLaden");
}

const std::map<std::string, Caller> &callers()
{
    static const std::map<std::string, Caller> all = {
        {"TStart", {"TStart", nullptr, {}, 0}},
        {"TMeldebogen", {"TMeldebogen", "btnVelmoraErstellen", {}, 1}},
        {"TMeldebogenAusg", {"TMeldebogenAusg", "mnuBerichtAusgefuellt", {}, 0}},
        {"TSpielbetrieb", {"TSpielbetrieb", "btnSpielbetrieb", {}, 0}},
        {"TSpielbetrieb mit Plan", {"TSpielbetrieb", "btnSpielbetrieb", loadPlan, 0}},
        {"TSpielerImport", {"TSpielerImport", "btnExport", {}, 0, PageSpieler}},
    };
    return all;
}

const std::vector<Pair> &pairs()
{
    static const std::vector<Pair> all = {
        {"TStart", "TMeldebogen", "btnVelmoraErstellen", "btnEnde", false, -1, 1},
        {"TStart", "TfrmMeldebogenVerwalten", "btnMeldebogenVerwalten", "btnEnde", false},
        {"TStart", "TMeldebogenAusg", "mnuBerichtAusgefuellt", "btnEnde", false},
        {"TStart", "TPassantrag", "btnPassAntrag", "btnEnde", false, PageSpieler},
        {"TStart", "TSpielbetrieb", "btnSpielbetrieb", "btnEnde", true},
        {"TStart", "TSpielerDrucken", "btnDrucken", "btnEnde", false, PageSpieler},
        {"TStart", "TAdrDruck", "btnAdrDrucken", "btnEnde", false, PageAdressen},
        {"TStart", "TSpielerImport", "btnExport", "btnEnde", false, PageSpieler},
        {"TStart", "TMitgliederImport", "btnMitgliederliste", "btnEnde", false, PageSpieler},
        {"TSpielerImport", "TMitgliederImport", "btnMitgliederliste", "btnEnde", false},
        {"TStart", "TSicherStart", "btnSicherung", "btnEnde", true},
        {"TMeldebogen", "TMannschaftsmeldung", "btnMannschaftsmeldung", "btnEnde", false},
        // Loading offers to save the sheet first.
        {"TMeldebogen", "TfrmMeldebogenVerwalten", "btnLaden", "btnEnde", false, -1, 1},
        {"TMeldebogen", "TMeldVonServer", "btnMeldebogenZeigen", "btnEnde", true},
        {"TMeldebogenAusg", "TMeldebogenDaten", "btnDruckenDaten", "btnEnde", true},
        {"TSpielbetrieb", "TErgImport", "btnErgAktualisieren", "btnEnde", false},
        {"TSpielbetrieb", "TTerminImport", "btnTermineAktualisieren", "btnEnde", false},
        {"TSpielbetrieb mit Plan", "TDruck", "btnSpDruck", "AdvGlowButton6", false},
        {"TSpielbetrieb mit Plan", "TDruck", "btnErgDruck", "AdvGlowButton6", false},
        {"TSpielbetrieb mit Plan", "TPBSpVerein", "btnVereinsspieleTab", "btnEnde", true},
    };
    return all;
}

} // namespace

TEST(Roads, EveryChildClosedEveryWayBringsItsCallerBackInFront)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2014, 6, 1));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.finishStart();
    w.activateWindow();

    // The own club, a stored plan of its group, and a server that answers.
    auto *clubs = w.findChild<QComboBox *>(QStringLiteral("cmbRUVEL_Vereine"));
    const int own = clubs->findData(QStringLiteral("60002"));
    ASSERT_GE(own, 0);
    clubs->setCurrentIndex(own);
    Q_EMIT clubs->activated(own);
    QByteArray bytes = win1252::encodeLines(plan());
    QBuffer buffer(&bytes);
    const auto data = season::readPlanFile(buffer, QStringLiteral("t.VXSP"));
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    ASSERT_TRUE(season::storePlan(w.dataModule().db(), data.value()).ok());
    test::ServerRoad server;
    ASSERT_TRUE(server.server.isRunning()) << server.server.error().toStdString();

    for (const Pair &pair : pairs()) {
        const Caller &caller = callers().at(pair.caller);
        for (const CloseBy how : {CloseBy::EndButton, CloseBy::Escape, CloseBy::TitleBar}) {
            const QString name = QStringLiteral("%1 -> %2 (%3)")
                                     .arg(QString::fromLatin1(pair.caller), QString::fromLatin1(pair.child),
                                          QString::fromLatin1(test::closeByName(how)));
            // VELMORA_ROAD_ONLY=<part of a road's name> walks only those roads.
            if (!name.contains(qEnvironmentVariable("VELMORA_ROAD_ONLY")))
                continue;
            SCOPED_TRACE(name.toStdString());
            messages.clear();
            for (int i = 0; i < caller.questionsOnClose + pair.questionsOnClose; ++i)
                messages.answer(No);
            QPointer<QWidget> callerWindow = &w;
            bool callerHidden = false;
            QString callerHelp;
            QString mainHelp;
            const bool fromMain = caller.opener == nullptr;

            test::Road road(name);
            road.whenReady("main window in front", [&] { return &w; }, [&] {
                if (!fromMain) {
                    if (caller.page >= 0)
                        w.showPage(caller.page);
                    open(w, caller.opener);
                    return;
                }
                if (pair.page >= 0)
                    w.showPage(pair.page);
            });
            if (!fromMain)
                road.at(QString::fromLatin1(caller.name), [&](QWidget &c) {
                    callerWindow = &c;
                    if (caller.prepare)
                        caller.prepare(c);
                });
            road.when("the caller can open the child",
                      [&] { return callerWindow && test::ready(*callerWindow).isEmpty() && canOpen(*callerWindow, pair.opener); },
                      [&] { open(*callerWindow, pair.opener); });
            road.at(QString::fromLatin1(pair.child), [&, how](QWidget &child) {
                callerHidden = callerWindow && !callerWindow->isVisible();
                if (how == CloseBy::EndButton)
                    shoot(QStringLiteral("open %1 from %2").arg(QString::fromLatin1(pair.child), QString::fromLatin1(pair.caller)));
                test::closeBy(child, how, QString::fromLatin1(pair.end));
            });
            road.whenReady("caller in front again", [&] { return callerWindow.data(); }, [&] {
                shoot(name);
                callerHelp = test::pressF1(*callerWindow);
                // The window manager's close: it ends the window on any of its pages.
                if (!fromMain)
                    test::closeBy(*callerWindow, CloseBy::TitleBar, {});
            });
            if (!fromMain)
                road.whenReady("main window in front again", [&] { return &w; },
                               [&] { mainHelp = test::pressF1(w); });
            EXPECT_TRUE(road.run()) << road.failure().toStdString() << "\n"
                                    << messages.texts().join("\n").toStdString();
            EXPECT_EQ(callerHidden, pair.hidesCaller);
            EXPECT_TRUE(callerHelp.startsWith("help:")) << callerHelp.toStdString();
            if (!fromMain)
                EXPECT_TRUE(mainHelp.startsWith("help:")) << mainHelp.toStdString();
            w.showPage(PageVerein);
        }
    }
    w.close();
}
