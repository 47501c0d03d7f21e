/*
 * Turns a plain line edit into a date field with an input mask, a calendar button and a check on
 * leaving. The popup calendar is built when the button is first used and then kept in a dynamic
 * property of the edit, which also owns it. A day picked there is written into the edit and
 * announced like typed input, while typed text is checked by the event filter when the focus
 * leaves.
 */
#include "core/widgets/DateField.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "core/widgets/GlobalUi.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace vm {

namespace {

const char kCalendarProperty[] = "vmDateFieldCalendar";

QIcon calendarIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    p.setPen(QColor(110, 110, 110));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pm);
}

// Checks the typed date when the field loses the focus (the masked edit does
// not announce an unfinished text through editingFinished).
class DateFieldFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || m_checking)
            return false;
        // The own calendar or another window taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        // CheckDateEdit may open a message box and set the focus again, which can send another
        // FocusOut to this edit; the flag keeps that from starting a second check.
        m_checking = true;
        CheckDateEdit(static_cast<QLineEdit *>(watched));
        m_checking = false;
        // The event is only observed; the edit must still handle its own loss of focus.
        return false;
    }

private:
    bool m_checking = false;
};

// An edit without the property yields null, which is also the answer for a date field whose
// calendar was not opened yet, unless `create` is set.
QCalendarWidget *calendarFor(QLineEdit *edit, bool create)
{
    auto *cal = edit->property(kCalendarProperty).value<QCalendarWidget *>();
    if (cal || !create)
        return cal;
    cal = new QCalendarWidget(edit);
    cal->setObjectName(edit->objectName() + QStringLiteral("Kalender"));
    cal->setWindowFlags(Qt::Popup);
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setGridVisible(true);
    cal->setLocale(QLocale(QLocale::German, QLocale::Germany));
    ApplyCalendarStyle(cal, app().calendarStyle);
    MarkHolidays(cal);
    QPointer<QLineEdit> target(edit);
    QObject::connect(cal, &QCalendarWidget::clicked, edit, [target, cal](const QDate &d) {
        cal->hide();
        if (!target)
            return;
        target->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
        target->setFocus();
        // setText does not emit editingFinished, so it is sent by hand for listeners that wait for
        // a finished entry.
        Q_EMIT target->editingFinished();
    });
    QObject::connect(cal, &QCalendarWidget::activated, cal, &QCalendarWidget::clicked);
    edit->setProperty(kCalendarProperty, QVariant::fromValue(cal));
    return cal;
}

} // namespace

void makeDateField(QLineEdit *edit)
{
    // The property appears only once the calendar exists, so the action's name is what stops a
    // second call before that from adding another button and filter.
    if (!edit || edit->property(kCalendarProperty).isValid() || edit->findChild<QAction *>(QStringLiteral("actKalender")))
        return;
    // With this mask the text of an empty field still contains the two dots, so isEmpty() does not
    // tell whether a date was typed.
    edit->setInputMask(QStringLiteral("99.99.9999;_"));
    edit->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    QAction *open = edit->addAction(calendarIcon(), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("actKalender"));
    open->setToolTip(QStringLiteral("Kalender öffnen"));
    QObject::connect(open, &QAction::triggered, edit, [edit] { openDateFieldCalendar(edit); });
    edit->installEventFilter(new DateFieldFilter(edit));
}

QCalendarWidget *dateFieldCalendar(QLineEdit *edit)
{
    return edit ? calendarFor(edit, false) : nullptr;
}

void openDateFieldCalendar(QLineEdit *edit)
{
    if (!edit)
        return;
    QCalendarWidget *cal = calendarFor(edit, true);
    const DateText d = ReadDateText(edit->text());
    const QDate shown = d.kind == DateText::Valid ? d.date : QDate::currentDate();
    cal->setSelectedDate(shown);
    cal->setCurrentPage(shown.year(), shown.month());
    // The size must be settled before the placement below uses height and width.
    cal->adjustSize();
    QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
    if (QScreen *screen = edit->screen()) {
        const QRect free = screen->availableGeometry();
        // No room below means above: with the screen ending at 1079, a field from 976 to 1000 and
        // a calendar 200 high, 1200 is too far down, so it opens at 776.
        if (at.y() + cal->height() > free.bottom())
            at.setY(edit->mapToGlobal(QPoint(0, 0)).y() - cal->height());
        at.setX(std::min(at.x(), free.right() - cal->width()));
    }
    cal->move(at);
    cal->show();
    cal->setFocus();
}

} // namespace vm
