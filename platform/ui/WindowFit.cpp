#include "platform/ui/WindowFit.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace vm {

namespace {
// Title bar and borders of the usual window managers.
const QMargins kFrame(8, 32, 8, 8);

const QScreen *screenOf(const QWidget *window)
{
    if (const QWidget *parent = window->parentWidget())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}
} // namespace

QSize windowRoom(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().marginsRemoved(kFrame).size();
}

void fitToScreen(QWidget *window, const QSize &wanted)
{
    const QSize size = wanted.boundedTo(windowRoom(window));
    window->resize(size);
    const QScreen *screen = screenOf(window);
    if (!window->parentWidget() && screen) {
        // move() places the frame, not the client area: the frame is centred.
        QRect r(QPoint(0, 0), window->size().grownBy(kFrame));
        r.moveCenter(screen->availableGeometry().center());
        window->move(r.topLeft());
    }
}

} // namespace vm
