#pragma once
// The shared routines that touch widgets: holidays in date pickers, checking a
// typed date, grid redraw suspension and the skins.
#include "platform/Result.h"

class QCalendarWidget;
class QColor;
class QDateEdit;
class QLineEdit;
class QWidget;

namespace vm {

// Marks every holiday from 1 January of currentYear-80 to 31 December of
// currentYear+10 in the picker's calendar, the holiday's name as its tooltip.
void MarkHolidays(QDateEdit *edit);
void MarkHolidays(QCalendarWidget *calendar);

// A typed date: blank gives false silently; a valid date is normalised to
// "dd.mm.yyyy" and gives true; anything else is reported, emptied and focused.
bool CheckDateEdit(QLineEdit *edit);

// Switches a grid's painting off, or on again with one repaint of it and its children.
void SuspendGridRedraw(QWidget *grid, bool suspend);

// Applies skin `index` (see skinNames(); out of range means the default) to the
// application and the main window's pages, sets app().calendarStyle and stores
// the index in Lizenz.Skin.
Status ApplySkin(int index, QWidget *mainWindow);
// A paper form (a sheet as it looks printed): white, dark text in every skin,
// its controls, panels and captions in a light palette of its own.
void MarkPaper(QWidget *paper);
// Fields the user must fill: light yellow with dark text in every skin (dimmed when disabled).
void MarkMustFill(QWidget *edit);
// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double RelativeLuminance(const QColor &c);
double ContrastRatio(const QColor &a, const QColor &b);
// Gives a calendar the look of a calendar style (the skin's index).
void ApplyCalendarStyle(QCalendarWidget *calendar, int style);

} // namespace vm
