#pragma once
// Overall limits of network transfers. curl judges a transfer only by its
// speed, so a server that drips a byte now and then holds the caller for
// hours. A TimeLimit ends every transfer inside its scope once its time is
// up; cancelTransfer() ends the running one at the user's wish.
//
//   net::TimeLimit all(30000);          // the whole step
//   for (address : addresses) {
//       net::TimeLimit one(15000);      // each address; the earlier end counts
//       HttpGet(...);
//   }
#include <QString>
#include <QtGlobal>

namespace vm::net {

class TimeLimit {
public:
    explicit TimeLimit(int milliseconds); // 0 or less: no limit of its own
    ~TimeLimit();
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;

private:
    qint64 m_previousEnd;
};

// True once the innermost running limit has passed, or a cancel ended the
// work inside the limits in force.
bool timeLimitReached();
bool transferCancelled();

// Ends the running transfer; inside a TimeLimit every later transfer of that
// scope fails at once too, so retries do not start it again.
void cancelTransfer();

// Called as each transfer starts: outside any TimeLimit a cancel counts only
// for the transfer it was meant for.
void beginTransfer();

// German reasons of a transfer ended by a limit or a cancel.
QString timeLimitText(const QString &subject);
QString cancelledText(const QString &subject);

} // namespace vm::net
