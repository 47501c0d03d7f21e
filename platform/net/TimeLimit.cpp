/*
 * Keeps one shared deadline and one cancel flag, which nested TimeLimit scopes change on entry and
 * put back on exit, so scopes must end in reverse order.
 */
#include "platform/net/TimeLimit.h"

#include <QElapsedTimer>

namespace vm::net {

namespace {

qint64 s_end = -1;   // clock() value at which the scope's transfers end; -1: none
int s_depth = 0;
bool s_cancelled = false;

qint64 clock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

TimeLimit::TimeLimit(int milliseconds) : m_previousEnd(s_end)
{
    // Only entering or leaving the outermost scope clears the flag; a cancel therefore outlasts
    // inner scopes.
    if (s_depth++ == 0)
        s_cancelled = false;
    if (milliseconds > 0) {
        const qint64 end = clock() + milliseconds;
        // An inner scope can only shorten the wait: with 10 s left, TimeLimit(15000) leaves s_end
        // as it is.
        if (s_end < 0 || end < s_end)
            s_end = end;
    }
}

TimeLimit::~TimeLimit()
{
    s_end = m_previousEnd;
    if (--s_depth == 0)
        s_cancelled = false;
}

bool timeLimitReached() { return s_end >= 0 && clock() >= s_end; }

bool transferCancelled() { return s_cancelled; }

void cancelTransfer() { s_cancelled = true; }

void beginTransfer()
{
    if (s_depth == 0)
        s_cancelled = false;
}

QString timeLimitText(const QString &subject)
{
    return QStringLiteral("Der Server „%1“ antwortet zu langsam; die Übertragung wurde nach Ablauf der "
                          "Wartezeit abgebrochen.")
        .arg(subject);
}

QString cancelledText(const QString &subject)
{
    return QStringLiteral("Die Übertragung von „%1“ wurde abgebrochen.").arg(subject);
}

} // namespace vm::net
