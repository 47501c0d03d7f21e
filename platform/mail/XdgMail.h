#pragma once
// Mail through the desktop's mail program with xdg-email (xdg-utils).
#include "platform/Messages.h"

namespace vm::mail {

// Opens the desktop's mail program with the message prepared. Returns
// xdg-email's exit code (0 = handed over; 2 = attachment missing; 3 = no mail
// program set up), -1 when xdg-email is not installed or cannot be started.
int sendWithXdgEmail(const MailMessage &mail);

// The argument list handed to xdg-email (every text one argument).
QStringList xdgEmailArguments(const MailMessage &mail);

} // namespace vm::mail
