#pragma once
// A date field that may stay empty: a line edit with the mask dd.mm.yyyy and
// a calendar button. The calendar marks the holidays when it first opens, so
// a page with date fields is built without that cost. Leaving the field
// checks the typed text with CheckDateEdit (message, emptied, focus back).
class QCalendarWidget;
class QLineEdit;

namespace vm {

// Turns a line edit of a form into a date field. Safe to call once per edit.
void makeDateField(QLineEdit *edit);
// The calendar of a date field (created on first use; null for another edit).
QCalendarWidget *dateFieldCalendar(QLineEdit *edit);
// Opens the calendar below the field on the date it shows (today when empty).
void openDateFieldCalendar(QLineEdit *edit);

} // namespace vm
