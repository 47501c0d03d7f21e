#pragma once
// Driving windows through their real exec(): a queue of steps, each waiting
// for a condition and then acting, run from a timer of the event loop, so the
// steps go on inside every modal loop that a step opens.
//
//   test::Road road("Meldebogen -> Server-Liste");
//   road.at("TMeldebogen", [](QWidget &w) { click(w, "btnMeldebogenZeigen"); });
//   road.at("TMeldVonServer", [](QWidget &w) { test::closeBy(w, CloseBy::Escape, "btnEnde"); });
//   road.when("the editor is back", [&] { return test::ready(editor).isEmpty(); }, [] {});
//   ASSERT_TRUE(road.run()) << road.failure();
//
// A step that does not come within its time fails the road with the road's and
// the step's name; then every dialog still open is rejected, so a frozen window
// ends the test instead of hanging it.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace vm::test {

enum class CloseBy { EndButton, Escape, TitleBar };
const char *closeByName(CloseBy how);

class Road {
public:
    explicit Road(const QString &name, int stepTimeoutMs = 10000);
    ~Road();
    Road(const Road &) = delete;
    Road &operator=(const Road &) = delete;

    // Waits until `ready()` holds, then runs `act` from the event loop (so
    // `act` may open a modal window; the next steps run inside it).
    Road &when(const QString &what, std::function<bool()> ready, std::function<void()> act);
    // Waits until `window()` is in front and takes input (`ready` below); a
    // time-out names what is still wrong with it.
    Road &whenReady(const QString &what, std::function<QWidget *()> window, std::function<void()> act);
    // Waits until the active modal widget (or, without one, the active window)
    // is named `objectName`, then acts on it.
    Road &at(const QString &objectName, std::function<void(QWidget &)> act);

    // Runs the steps; returns when all ran, or false after a time-out (the
    // dialogs left open are closed first).
    bool run();
    QString failure() const { return m_failure; }

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
        std::function<QString()> why;   // what is wrong while not ready
    };
    void tick();
    void unwind();

    QString m_name;
    int m_timeoutMs;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_acting = false;
    QString m_failure;
    QTimer m_timer;
    QElapsedTimer m_waited;
    bool m_done = false;
};

// The active modal widget, or the active window when none is modal.
QWidget *frontWindow();
// Closes a window: its end button (objectName), Esc, or the title bar's close button.
void closeBy(QWidget &window, CloseBy how, const QString &endButton);
// Empty when `window` is shown, enabled, in front (the active window, and the
// active modal widget when one is modal) and not blocked by another modal
// window; otherwise what is wrong.
QString ready(QWidget &window);
// Presses F1 in the window as the window system would deliver it (shortcuts and
// modality apply) and returns the help address that the message service got,
// empty when none.
QString pressF1(QWidget &window);
// Clicks the button named `name` in `window` (a push or tool button), false when there is none or it is disabled.
bool clickButton(QWidget &window, const QString &name);

} // namespace vm::test
