#include "support/Road.h"

#include "support/MessagesDouble.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace vm::test {

const char *closeByName(CloseBy how)
{
    switch (how) {
    case CloseBy::EndButton: return "end button";
    case CloseBy::Escape: return "Esc";
    case CloseBy::TitleBar: return "title bar";
    }
    return "?";
}

Road::Road(const QString &name, int stepTimeoutMs) : m_name(name), m_timeoutMs(stepTimeoutMs)
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

Road::~Road() = default;

Road &Road::when(const QString &what, std::function<bool()> ready, std::function<void()> act)
{
    m_steps.push_back({what, std::move(ready), std::move(act)});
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
            if (QWidget *w = frontWindow())
                act(*w);
        });
}

bool Road::run()
{
    QEventLoop loop;
    m_next = 0;
    m_done = false;
    m_failure.clear();
    m_waited.start();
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
            m_waited.restart();
        }
        return;
    }
    Step &step = m_steps[m_next];
    if (step.ready()) {
        ++m_next;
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
        m_waited.restart();
    }
}

void Road::unwind()
{
    // Every dialog still running is ended, hidden ones too, so the loops return.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    if (m_waited.elapsed() > m_timeoutMs) {
        std::fprintf(stderr, "%s\nThe windows could not be closed; the test ends here.\n",
                     qPrintable(m_failure));
        std::fflush(stderr);
        std::_Exit(1);
    }
}

QWidget *frontWindow()
{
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
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        break;
    case CloseBy::TitleBar:
        // What the window manager does: a close request through the window system.
        window.windowHandle()->close();
        break;
    }
}

QString ready(QWidget &window)
{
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
    const int before = messages->calls().size();
    QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    QApplication::processEvents();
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
    button->click();
    return true;
}

} // namespace vm::test
