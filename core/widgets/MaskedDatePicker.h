#pragma once
// A date field that may stay empty: an edit with the mask day.month.year and a
// button that opens a calendar with the holidays marked (on first opening).
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace vm {

class MaskedDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit MaskedDatePicker(QWidget *parent = nullptr);
    ~MaskedDatePicker() override;

    QLineEdit *lineEdit() const { return m_edit; }
    QCalendarWidget *calendar(); // made on first use
    // Invalid when empty or not a date.
    QDate date() const;
    void setDate(const QDate &date); // an invalid date empties the field
    void clear();
    bool isEmpty() const;

Q_SIGNALS:
    // Leaving the edit (the page checks the text with CheckDateEdit).
    void editingFinished();
    // A day picked in the calendar; the field holds it already.
    void daySelected(const QDate &date);

private:
    void openCalendar();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace vm
