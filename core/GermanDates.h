#pragma once
// German weekday and month names, whatever the machine's locale: every date
// the user sees or prints speaks German.
#include <QDate>
#include <QString>

namespace vm {

// "Montag" .. "Sonntag"; empty for a null date.
QString germanWeekday(const QDate &date);
// "Januar" .. "Dezember" for 1 .. 12; empty otherwise.
QString germanMonth(int month);
// "dddd, d. mmmm yyyy": "Sonntag, 4. Mai 2014"; empty for a null date.
QString germanLongDate(const QDate &date);

} // namespace vm
