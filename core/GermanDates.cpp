/*
 * Takes day and month names from fixed UTF-8 tables; germanLongDate() joins the results of the
 * other two functions.
 */
#include "core/GermanDates.h"

namespace vm {

namespace {
const char *const kDays[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const char *const kMonths[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
} // namespace

QString germanWeekday(const QDate &date)
{
    // dayOfWeek() counts from 1 for Monday, the table from 0: a Sunday is 7 and reads entry 6. An
    // invalid date gives 0, hence the test first.
    return date.isValid() ? QString::fromUtf8(kDays[date.dayOfWeek() - 1]) : QString();
}

QString germanMonth(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QString();
}

QString germanLongDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return germanWeekday(date) + QStringLiteral(", ") + QString::number(date.day()) + QStringLiteral(". ")
        + germanMonth(date.month()) + QLatin1Char(' ') + QString::number(date.year());
}

} // namespace vm
