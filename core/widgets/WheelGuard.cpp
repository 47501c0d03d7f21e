#include "core/widgets/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace vm {

namespace {

bool guarded(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && guarded(watched)) {
            // A real wheel event gives a wheel-focus control the focus before any
            // filter sees it; without that bit the control only takes clicks and Tab.
            auto *w = static_cast<QWidget *>(watched);
            if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel && guarded(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
            // Ignored and filtered: the application hands the event on to the
            // parents, up to the scroll area that moves the form.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<WheelGuard> &installed()
{
    static QPointer<WheelGuard> guard;
    return guard;
}

} // namespace

void installWheelGuard()
{
    if (!qApp || installed())
        return;
    installed() = new WheelGuard(qApp);
    qApp->installEventFilter(installed());
}

} // namespace vm
