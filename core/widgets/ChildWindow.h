#pragma once
// The one way a window opens another: the child runs its own exec(); when
// asked, the caller's window is hidden meanwhile and shown and activated again
// however the child ends (its end button, Esc, the title bar, an exception).
//
//   TMeldVonServer dialog(m_dm, m_club, this, m_today);
//   openChild(this, dialog, Caller::Hidden);
//
// The caller is hidden without QDialog::hide(), which would end the caller's
// own running exec(); a child whose parent is the hidden window is moved to
// that window's parent, so it never hangs on a window that is not shown.
#include <functional>

class QDialog;
class QWidget;

namespace vm {

enum class Caller { Stays, Hidden };

// Shows `child` modally and returns its exec() result. `caller` may be any
// widget of the calling window (or null). `showCallerAgain`, when given, is
// asked with the result whether a hidden caller comes back (false: the program
// ends right after, so the window stays hidden).
int openChild(QWidget *caller, QDialog &child, Caller whileOpen = Caller::Stays,
              const std::function<bool(int result)> &showCallerAgain = {});

} // namespace vm
