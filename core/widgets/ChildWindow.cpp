#include "core/widgets/ChildWindow.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace vm {

namespace {

void bringBack(QWidget *window)
{
    // QWidget's own setVisible: QDialog's would treat a show or hide as part of ending it.
    window->QWidget::setVisible(true);
    window->raise();
    window->activateWindow();
}

// Puts a hidden caller back when the child's exec() is left, also by an exception.
class HiddenCaller {
public:
    explicit HiddenCaller(QWidget *window) : m_window(window) { m_window->QWidget::setVisible(false); }
    ~HiddenCaller()
    {
        if (m_window && m_comeBack)
            bringBack(m_window);
    }
    HiddenCaller(const HiddenCaller &) = delete;
    HiddenCaller &operator=(const HiddenCaller &) = delete;
    void stayHidden() { m_comeBack = false; }

private:
    QPointer<QWidget> m_window;
    bool m_comeBack = true;
};

} // namespace

int openChild(QWidget *caller, QDialog &child, Caller whileOpen,
              const std::function<bool(int result)> &showCallerAgain)
{
    QPointer<QWidget> window = caller ? caller->window() : nullptr;
    if (!window || whileOpen == Caller::Stays || !window->isVisible()) {
        const int result = child.exec();
        // Qt gives the focus back to the child's parent; a caller it does not own is activated here.
        if (window && window->isVisible() && !window->isActiveWindow())
            window->activateWindow();
        return result;
    }
    if (child.parentWidget() && child.parentWidget()->window() == window)
        child.setParent(window->parentWidget(), child.windowFlags());
    HiddenCaller hidden(window);
    const int result = child.exec();
    if (showCallerAgain && !showCallerAgain(result))
        hidden.stayHidden();
    return result;
}

} // namespace vm
