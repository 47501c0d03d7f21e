#pragma once
// What logic hands to a window instead of talking to the user itself: the
// question to ask before an action and the notice to show after it. The
// window passes them to vm::Messages; tests read the texts directly.
#include <QString>

namespace vm {

enum class Icon { None, Information, Warning, Error, Question };

enum Button : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
using Buttons = int;

struct Question {
    QString caption;
    QString text;
    Buttons buttons = Yes | No;
    Button defaultButton = No;   // questions before deleting preselect No
    Icon icon = Icon::Question;
};

struct Notice {
    QString caption;
    QString text;
    Icon icon = Icon::Information;
};

} // namespace vm
