/*
 * Steps a test through windows that block in their own modal loops. The constructor ties a 10 ms
 * timer to tick(), and run() starts that timer and waits in a local event loop. Each tick either
 * starts the current step's act, keeps waiting, or records a failure; after a failure the ticks
 * call unwind() until the nested loops have returned. The free functions below supply the
 * conditions and input for the steps: they find the front window, say what keeps a window from
 * input, and press keys or buttons, through the X server on xcb and through Qt elsewhere.
 */
#include "support/Road.h"

#include "support/MessagesDouble.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace vm::test {

namespace {

// On a real X display the keys and clicks go through the X server (xdotool),
// so the window manager sees them as a user's and gives the focus as it would.
bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void xdotool(const QStringList &args)
{
    // Blocks until xdotool has exited. A failure is printed and nothing more, so the caller goes
    // on as if the input had been sent.
    if (QProcess::execute(QStringLiteral("xdotool"), args) != 0)
        std::fprintf(stderr, "xdotool %s failed\n", qPrintable(args.join(QLatin1Char(' '))));
}

// Both names must mean the same key. On X11 `window` is not used: the key goes to whatever has the
// focus. Elsewhere the window needs a native handle, so it must have been created.
void pressKey(QWidget &window, Qt::Key key, const char *x11Name)
{
    if (onX11())
        xdotool({QStringLiteral("key"), QString::fromLatin1(x11Name)});
    else
        QTest::keyClick(window.windowHandle(), key);
}

} // namespace

const char *closeByName(CloseBy how)
{
    switch (how) {
    case CloseBy::EndButton: return "end button";
    case CloseBy::Escape: return "Esc";
    case CloseBy::TitleBar: return "title bar";
    }
    // Reached just by a value outside the enumerators; without a default label the compiler can
    // warn when a new one is not handled.
    return "?";
}

Road::Road(const QString &name, int stepTimeoutMs) : m_name(name), m_timeoutMs(stepTimeoutMs)
{
    m_timer.setInterval(10);
    // Connected before the lambda in run(), and slots run in connection order, so that lambda sees
    // the state this tick has just set.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

Road::~Road() = default;

Road &Road::when(const QString &what, std::function<bool()> ready, std::function<void()> act)
{
    m_steps.push_back({what, std::move(ready), std::move(act)});
    return *this;
}

Road &Road::whenReady(const QString &what, std::function<QWidget *()> window, std::function<void()> act)
{
    // window() is asked again on each check, so the window may be created or replaced while the
    // step waits.
    const auto why = [window] {
        QWidget *w = window();
        return w ? ready(*w) : QStringLiteral("gone");
    };
    m_steps.push_back({what, [why] { return why().isEmpty(); }, std::move(act), why});
    return *this;
}

Road &Road::at(const QString &objectName, std::function<void(QWidget &)> act)
{
    return when(
        objectName + QStringLiteral(" in front"),
        [objectName] {
            QWidget *w = frontWindow();
            return w && w->objectName() == objectName && w->isVisible();
        },
        [act = std::move(act)] {
            // Looked up again because act runs from a later event, when the widget seen by the
            // check may no longer exist.
            if (QWidget *w = frontWindow())
                act(*w);
        });
}

bool Road::run()
{
    QEventLoop loop;
    // The steps are kept after a run, so starting at 0 again replays the same road.
    m_next = 0;
    m_done = false;
    m_failure.clear();
    m_waited.start();
    // The loop is the context object, so this connection ends with it. Quitting while a modal loop
    // runs inside takes effect once that inner loop has returned; until then the timer keeps
    // ticking.
    QObject::connect(&m_timer, &QTimer::timeout, &loop, [this, &loop] {
        if (m_done || !m_failure.isEmpty())
            loop.quit();
    });
    m_timer.start();
    loop.exec();
    m_timer.stop();
    return m_failure.isEmpty();
}

void Road::tick()
{
    if (!m_failure.isEmpty()) {
        unwind();
        return;
    }
    if (m_next == m_steps.size()) {
        // Every step ran; the run's loop returns only when no modal loop is left inside it.
        if (!m_done) {
            m_done = true;
            m_waited.restart();
        } else if (m_waited.elapsed() > m_timeoutMs) {
            m_failure = QStringLiteral("%1: a window is still open after the last step").arg(m_name);
            // Gives unwind() a full time-out of its own, counted from the failure.
            m_waited.restart();
        }
        return;
    }
    Step &step = m_steps[m_next];
    // Checked before the clock, so a step that is ready on a late tick still passes.
    if (step.ready()) {
        ++m_next;
        // Restarted before act runs, so the time act takes counts towards the next step's limit.
        m_waited.restart();
        // Posted: an act that opens a modal window must not block this tick.
        QTimer::singleShot(0, [act = step.act] { act(); });
        return;
    }
    if (m_waited.elapsed() > m_timeoutMs) {
        QWidget *front = frontWindow();
        m_failure = QStringLiteral("%1: timed out after %2 ms waiting for \"%3\" (in front: %4)")
                        .arg(m_name)
                        .arg(m_timeoutMs)
                        .arg(step.what, front ? front->objectName() : QStringLiteral("nothing"));
        // Set by whenReady() alone; steps from when() and at() have no reason to add.
        if (step.why)
            m_failure += QStringLiteral("; ") + step.why();
        m_waited.restart();
    }
}

void Road::unwind()
{
    // Every dialog still running is ended, hidden ones too, so the loops return.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    // The clock was restarted when the failure was set. If the loops still hold after that time,
    // the process exits at once, without destructors or exit handlers that could block again.
    if (m_waited.elapsed() > m_timeoutMs) {
        std::fprintf(stderr, "%s\nThe windows could not be closed; the test ends here.\n",
                     qPrintable(m_failure));
        std::fflush(stderr);
        std::_Exit(1);
    }
}

QWidget *frontWindow()
{
    // Asked first, since a modal widget blocks the other windows even while it is not the active
    // one.
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

void closeBy(QWidget &window, CloseBy how, const QString &endButton)
{
    switch (how) {
    case CloseBy::EndButton:
        if (!clickButton(window, endButton))
            std::fprintf(stderr, "no end button %s in %s\n", qPrintable(endButton), qPrintable(window.objectName()));
        break;
    case CloseBy::Escape:
        pressKey(window, Qt::Key_Escape, "Escape");
        break;
    case CloseBy::TitleBar:
        // The window manager's close (Alt+F4 is its close button's key); offscreen,
        // the close request the window system would send.
        if (onX11())
            xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        else
            window.windowHandle()->close();
        break;
    }
}

QString ready(QWidget &window)
{
    // Collects all reasons instead of stopping at the first: a disabled window behind an active
    // modal dialog "X" gives "disabled, blocked by X, not the active window (X is)".
    QStringList wrong;
    if (!window.isVisible())
        wrong << QStringLiteral("not shown");
    if (!window.isEnabled())
        wrong << QStringLiteral("disabled");
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != &window)
        wrong << QStringLiteral("blocked by %1").arg(modal->objectName());
    if (QApplication::activeWindow() != &window)
        wrong << QStringLiteral("not the active window (%1 is)")
                     .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                       : QStringLiteral("none"));
    return wrong.join(QStringLiteral(", "));
}

QString pressF1(QWidget &window)
{
    auto *messages = dynamic_cast<MessagesDouble *>(Messages::backend());
    if (!messages || !window.windowHandle())
        return {};
    // Calls recorded before the key press are skipped, so an earlier help call is not taken for
    // this one.
    const int before = messages->calls().size();
    pressKey(window, Qt::Key_F1, "F1");
    // On X11 the key arrives later through the event loop; waits up to 20 times 10 ms, until a
    // first new call is recorded.
    for (int i = 0; i < 20 && messages->calls().size() == before; ++i)
        QTest::qWait(10);
    for (int i = before; i < messages->calls().size(); ++i)
        if (messages->calls()[i].kind == CallKind::OpenUrl && messages->calls()[i].text.startsWith(QLatin1String("help:")))
            return messages->calls()[i].text;
    return {};
}

bool clickButton(QWidget &window, const QString &name)
{
    auto *button = window.findChild<QAbstractButton *>(name);
    if (!button || !button->isEnabled())
        return false;
    // A hidden button has no place on the screen to point at, so it is clicked directly. Off X11,
    // click() runs the button's handlers before it returns; on X11 they run later, from the event
    // loop.
    if (onX11() && button->isVisible()) {
        // Placed by the window manager first, so the point is where the button is.
        QTest::qWaitForWindowExposed(button->window());
        QTest::qWait(100);
        const QPoint at = button->mapToGlobal(button->rect().center());
        const QScreen *screen = button->screen();
        if (screen && !screen->geometry().contains(at)) {
            // Out of a user's reach: said, and pressed directly so the road goes on.
            std::fprintf(stderr, "%s of %s lies outside the screen\n", qPrintable(name),
                         qPrintable(window.objectName()));
            button->click();
            return true;
        }
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    } else {
        button->click();
    }
    return true;
}

} // namespace vm::test
