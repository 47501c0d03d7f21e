#pragma once
// Drop-down lists, spin boxes and date edits take the mouse wheel only while
// they have the keyboard focus; otherwise the wheel scrolls the form around
// them, so scrolling a long form never changes a value passing under the pointer.

namespace vm {

// Installs the guard on the running application; a second call does nothing.
void installWheelGuard();

} // namespace vm
