// Opening a child window through the one helper, driven through the real exec() of both.
#include "core/widgets/ChildWindow.h"
#include "support/MessagesDouble.h"
#include "support/Road.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vm;
using vm::test::CloseBy;

namespace {

// A window with an end button and F1, as every window of the program has.
class Window : public QDialog {
public:
    // The shortcut takes its own copy of name, as the reference is no longer valid once the
    // constructor has returned. F1 thus opens "help:" plus the object name, and the tests read
    // from it which window got the key.
    Window(const QString &name, QWidget *parent) : QDialog(parent)
    {
        setObjectName(name);
        auto *layout = new QVBoxLayout(this);
        auto *open = new QPushButton(QStringLiteral("öffnen"), this);
        open->setObjectName(QStringLiteral("btnOeffnen"));
        auto *end = new QPushButton(QStringLiteral("Ende"), this);
        end->setObjectName(QStringLiteral("btnEnde"));
        layout->addWidget(open);
        layout->addWidget(end);
        connect(end, &QPushButton::clicked, this, &QDialog::reject);
        // onOpen is read at the click, not at construction, so a test can assign its handler after
        // building the window.
        connect(open, &QPushButton::clicked, this, [this] { onOpen(*this); });
        auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
        connect(f1, &QShortcut::activated, this,
                [name] { Messages::openUrl(QUrl(QStringLiteral("help:") + name)); });
    }
    // Does nothing by default, so the open button of a child window has no effect unless a test
    // sets a handler.
    std::function<void(Window &)> onOpen = [](Window &) {};
};

// Its exec() throws at once, without showing the window or starting an event loop, so the
// exception comes straight out of the helper's call.
class Throwing : public Window {
public:
    using Window::Window;
    int exec() override { throw std::runtime_error("Fehler im Fenster"); }
};

// Holds the caller together with the outcome of its exec(). start() blocks until that exec()
// returns, so while execEnded is false the caller's loop is still running. The initial result -1
// is neither Rejected (0) nor Accepted (1) and shows that exec() never came back.
struct Running {
    Window window{QStringLiteral("Aufrufer"), nullptr};
    bool execEnded = false;
    int result = -1;
    void start()
    {
        result = window.exec();
        execEnded = true;
    }
};

} // namespace

TEST(ChildWindow, HiddenCallerComesBackInFrontHoweverTheChildCloses)
{
    // Each way of closing gets its own messages, caller and road, so nothing is left over from the
    // pass before.
    for (const CloseBy how : {CloseBy::EndButton, CloseBy::Escape, CloseBy::TitleBar}) {
        SCOPED_TRACE(test::closeByName(how));
        test::MessagesDouble messages;
        Running caller;
        bool hiddenMeanwhile = false;
        caller.window.onOpen = [](Window &self) {
            // The child lives on the stack although it has a parent: it is destroyed when the
            // handler ends, before self, and takes itself off the parent's list, so it is not
            // deleted twice.
            Window child(QStringLiteral("Kind"), &self);
            openChild(&self, child, Caller::Hidden);
        };
        test::Road road(QStringLiteral("Aufrufer -> Kind, ") + test::closeByName(how));
        // The start step stays inside caller.start() until the caller is ended, so the later steps
        // run while its exec() is still on the stack.
        road.when("start", [] { return true; }, [&] { caller.start(); })
            .at("Aufrufer", [](QWidget &w) { test::clickButton(w, "btnOeffnen"); })
            .at("Kind", [&, how](QWidget &w) {
                // Read before the child is closed, since the caller is back afterwards. It starts
                // as false, so a step that never ran fails the test as well.
                hiddenMeanwhile = !caller.window.isVisible();
                test::closeBy(w, how, "btnEnde");
            })
            .when("the caller in front again",
                  [&] { return !caller.execEnded && test::ready(caller.window).isEmpty(); },
                  [&] {
                      EXPECT_EQ(test::pressF1(caller.window), "help:Aufrufer");
                      // The child closes by rejecting and the caller by accept(), so the Accepted
                      // checked below can only come from this step.
                      caller.window.accept();
                  });
        ASSERT_TRUE(road.run()) << road.failure().toStdString();
        EXPECT_TRUE(hiddenMeanwhile);
        // The caller's own exec() ran on until the caller itself ended it.
        EXPECT_EQ(caller.result, int(QDialog::Accepted));
    }
}

TEST(ChildWindow, CallerThatStaysIsActiveAgainAndAnExceptionBringsAHiddenCallerBack)
{
    test::MessagesDouble messages;
    Running caller;
    bool thrown = false;
    caller.window.onOpen = [&thrown](Window &self) {
        Window child(QStringLiteral("Kind"), &self);
        // Without a third argument the caller stays visible, which the step for "Kind" checks
        // through the child's parent.
        openChild(&self, child);
        Throwing failing(QStringLiteral("Kaputt"), &self);
        try {
            openChild(&self, failing, Caller::Hidden);
        } catch (const std::runtime_error &) {
            // The exception is caught inside the click handler because Qt does not support
            // exceptions passing through its event loop. The flag tells the road that the second
            // child is over too.
            thrown = true;
        }
    };
    test::Road road(QStringLiteral("Aufrufer -> Kind, Kaputt"));
    // One click opens both children in turn. The last condition waits for thrown, otherwise it
    // could already hold between the closing of "Kind" and the failing window.
    road.when("start", [] { return true; }, [&] { caller.start(); })
        .at("Aufrufer", [](QWidget &w) { test::clickButton(w, "btnOeffnen"); })
        .at("Kind", [](QWidget &w) {
            EXPECT_TRUE(w.parentWidget() && w.parentWidget()->isVisible());
            test::closeBy(w, CloseBy::Escape, "btnEnde");
        })
        .when("the caller in front again", [&] { return thrown && test::ready(caller.window).isEmpty(); },
              [&] {
                  EXPECT_EQ(test::pressF1(caller.window), "help:Aufrufer");
                  test::closeBy(caller.window, CloseBy::EndButton, "btnEnde");
              });
    ASSERT_TRUE(road.run()) << road.failure().toStdString();
    EXPECT_EQ(caller.result, int(QDialog::Rejected));
}

// The fault the helper exists for: a dialog that hides itself with hide() while
// its own exec() runs ends that exec(). The road must say so, naming the pair, and not hang.
TEST(ChildWindow, RoadFailsWithThePairNamedWhenTheCallerEndsItsOwnExec)
{
    test::MessagesDouble messages;
    Running caller;
    caller.window.onOpen = [](Window &self) {
        self.hide();
        {
            // self was built without a parent, so this child has none either and does not depend
            // on the hidden window.
            Window child(QStringLiteral("Kind"), self.parentWidget());
            child.exec();
        }
        // The caller's exec() lies below this handler on the stack and cannot return before it.
        // The window is therefore visible again first, and only then does execEnded become true,
        // which keeps the road's last condition from being met.
        self.show();
    };
    test::Road road(QStringLiteral("Aufrufer -> Kind"), 500);
    road.when("start", [] { return true; }, [&] { caller.start(); })
        .at("Aufrufer", [](QWidget &w) { test::clickButton(w, "btnOeffnen"); })
        .at("Kind", [](QWidget &w) { test::closeBy(w, CloseBy::EndButton, "btnEnde"); })
        .when("the caller in front again",
              [&] { return !caller.execEnded && test::ready(caller.window).isEmpty(); }, [] {});
    EXPECT_FALSE(road.run());
    EXPECT_TRUE(road.failure().startsWith("Aufrufer -> Kind: timed out")) << road.failure().toStdString();
    EXPECT_TRUE(caller.execEnded);
    // The show() above left the window open with no exec() to end it, so the test closes it
    // itself.
    caller.window.close();
}
