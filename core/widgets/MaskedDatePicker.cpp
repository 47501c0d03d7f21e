/*
 * Pairs a masked line edit with a popup calendar. The edit's text is the only place the date is
 * kept: typing changes it directly, a calendar click writes it through setDate, and date() and
 * isEmpty() parse it afresh on each call. Popup and calendar are created together in calendar(),
 * so openCalendar has to call that before it touches m_popup.
 */
#include "core/widgets/MaskedDatePicker.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "core/widgets/GlobalUi.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vm {

MaskedDatePicker::MaskedDatePicker(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setInputMask(QStringLiteral("99.99.9999;_"));
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setText(QStringLiteral("▾"));
    m_button->setToolTip(QStringLiteral("Kalender"));
    // A click on the button leaves the focus in the edit, so it does not count as leaving the
    // field.
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // Wide enough for "00.00.0000" and the button, no wider.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    connect(m_edit, &QLineEdit::editingFinished, this, &MaskedDatePicker::editingFinished);
    connect(m_button, &QToolButton::clicked, this, &MaskedDatePicker::openCalendar);
}

MaskedDatePicker::~MaskedDatePicker() = default;

QCalendarWidget *MaskedDatePicker::calendar()
{
    if (!m_calendar) {
        m_popup = new QWidget(this, Qt::Popup);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        ApplyCalendarStyle(m_calendar, app().calendarStyle);
        MarkHolidays(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            // setText does not raise the edit's editingFinished, so daySelected is the signal that
            // reports a picked day.
            m_popup->hide();
            setDate(d);
            Q_EMIT daySelected(d);
        });
    }
    return m_calendar;
}

void MaskedDatePicker::openCalendar()
{
    QCalendarWidget *c = calendar();
    const QDate d = date();
    c->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    m_popup->adjustSize();
    // A popup is a window placed in screen coordinates, so the widget's lower left corner (0,
    // height()) must be mapped first.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    c->setFocus();
}

QDate MaskedDatePicker::date() const
{
    const DateText d = ReadDateText(m_edit->text());
    return d.kind == DateText::Valid ? d.date : QDate();
}

void MaskedDatePicker::setDate(const QDate &date)
{
    if (date.isValid())
        m_edit->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    else
        m_edit->clear();
}

void MaskedDatePicker::clear() { m_edit->clear(); }

// With the mask set, an unfilled edit still returns its two dots, so testing for an empty string
// would not work.
bool MaskedDatePicker::isEmpty() const { return ReadDateText(m_edit->text()).kind == DateText::Blank; }

} // namespace vm
