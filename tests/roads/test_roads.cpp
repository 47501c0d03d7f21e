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

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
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

// A window the main window opens, and how it is brought to the state its children start from.
struct Caller {
    const char *name;
    std::function<void(TStart &)> open;           // from the main window (posted: it blocks)
    std::function<void(QWidget &)> prepare;       // once in front
    std::function<void(QWidget &)> end;
    int questionsOnClose;                         // answered No: "save the sheet?"
};

struct Pair {
    const char *caller;
    const char *child;
    std::function<void(QWidget &)> open;          // in the caller
    const char *end;                              // the child's end button
    bool hidesCaller;
    int questionsOnClose = 0;                     // the child's own, answered No
};

std::function<void(QWidget &)> button(const char *name)
{
    return [name](QWidget &w) { click(w, name); };
}

std::function<void(QWidget &)> onPage(int page, const char *name)
{
    return [page, name](QWidget &w) {
        static_cast<TStart &>(w).showPage(page);
        click(w, name);
    };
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
        {"TStart", {"TStart", {}, {}, {}, 0}},
        {"TMeldebogen",
         {"TMeldebogen", [](TStart &w) { click(w, "btnVelmoraErstellen"); }, {}, button("btnEnde"), 1}},
        {"TMeldebogenAusg",
         {"TMeldebogenAusg",
          [](TStart &w) { w.findChild<QAction *>(QStringLiteral("mnuBerichtAusgefuellt"))->trigger(); }, {},
          button("btnEnde"), 0}},
        {"TSpielbetrieb", {"TSpielbetrieb", [](TStart &w) { click(w, "btnSpielbetrieb"); }, {}, button("btnEnde"), 0}},
        // With a plan loaded the end button first goes back to the plan list.
        {"TSpielbetrieb mit Plan",
         {"TSpielbetrieb", [](TStart &w) { click(w, "btnSpielbetrieb"); }, loadPlan,
          [](QWidget &w) {
              click(w, "btnEnde");
              click(w, "btnEnde");
          },
          0}},
    };
    return all;
}

const std::vector<Pair> &pairs()
{
    static const std::vector<Pair> all = {
        {"TStart", "TMeldebogen", button("btnVelmoraErstellen"), "btnEnde", false, 1},
        {"TStart", "TfrmMeldebogenVerwalten", button("btnMeldebogenVerwalten"), "btnEnde", false},
        {"TStart", "TMeldebogenAusg",
         [](QWidget &w) { w.findChild<QAction *>(QStringLiteral("mnuBerichtAusgefuellt"))->trigger(); }, "btnEnde",
         false},
        {"TStart", "TPassantrag", onPage(PageSpieler, "btnPassAntrag"), "btnEnde", false},
        {"TStart", "TSpielbetrieb", button("btnSpielbetrieb"), "btnEnde", true},
        {"TStart", "TSpielerDrucken", onPage(PageSpieler, "btnDrucken"), "btnEnde", false},
        {"TStart", "TAdrDruck", onPage(PageAdressen, "btnAdrDrucken"), "btnEnde", false},
        {"TStart", "TSpielerImport", onPage(PageSpieler, "btnExport"), "btnEnde", false},
        {"TStart", "TSicherStart", button("btnSicherung"), "btnEnde", true},
        {"TMeldebogen", "TMannschaftsmeldung", button("btnMannschaftsmeldung"), "btnEnde", false},
        // Loading offers to save the sheet first.
        {"TMeldebogen", "TfrmMeldebogenVerwalten", button("btnLaden"), "btnEnde", false, 1},
        {"TMeldebogen", "TMeldVonServer", button("btnMeldebogenZeigen"), "btnEnde", true},
        {"TMeldebogenAusg", "TMeldebogenDaten", button("btnDruckenDaten"), "btnEnde", true},
        {"TSpielbetrieb", "TErgImport", button("btnErgAktualisieren"), "btnEnde", false},
        {"TSpielbetrieb", "TTerminImport", button("btnTermineAktualisieren"), "btnEnde", false},
        {"TSpielbetrieb mit Plan", "TDruck", button("btnSpDruck"), "AdvGlowButton6", false},
        {"TSpielbetrieb mit Plan", "TDruck", button("btnErgDruck"), "AdvGlowButton6", false},
        {"TSpielbetrieb mit Plan", "TPBSpVerein", button("btnVereinsspieleTab"), "btnEnde", true},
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
            SCOPED_TRACE(name.toStdString());
            messages.clear();
            for (int i = 0; i < caller.questionsOnClose + pair.questionsOnClose; ++i)
                messages.answer(No);
            QPointer<QWidget> callerWindow = &w;
            bool callerHidden = false;
            QString callerHelp;
            QString mainHelp;
            const bool fromMain = caller.open == nullptr;

            test::Road road(name);
            road.when("main window in front", [&] { return test::ready(w).isEmpty(); },
                      [&] {
                          if (fromMain)
                              pair.open(w);
                          else
                              caller.open(w);
                      });
            if (!fromMain)
                road.at(QString::fromLatin1(caller.name), [&](QWidget &c) {
                    callerWindow = &c;
                    if (caller.prepare)
                        caller.prepare(c);
                    pair.open(c);
                });
            road.at(QString::fromLatin1(pair.child), [&, how](QWidget &child) {
                callerHidden = callerWindow && !callerWindow->isVisible();
                test::closeBy(child, how, QString::fromLatin1(pair.end));
            });
            road.when("caller in front again",
                      [&] { return callerWindow && test::ready(*callerWindow).isEmpty(); },
                      [&] {
                          callerHelp = test::pressF1(*callerWindow);
                          if (!fromMain)
                              caller.end(*callerWindow);
                      });
            if (!fromMain)
                road.when("main window in front again", [&] { return test::ready(w).isEmpty(); },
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
