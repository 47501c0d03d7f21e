#pragma once
// The look every form shares, applied to the named controls of a Designer form.
class QLabel;
class QLineEdit;

namespace vm {

// Yellow background: the field must be filled.
void markMustFill(QLineEdit *edit);
// Bold and four points larger: the heading of a page or a group.
void markHeading(QLabel *label);

} // namespace vm
