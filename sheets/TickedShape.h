#pragma once
// The association's forms print a ticked box as a shape filled green.
#include <QColor>

namespace vm::sheets {

inline const QColor kTickedColor = QColor(0, 128, 0);

} // namespace vm::sheets
