#pragma once
// Window sizes that fit the user's screen: a window asks for the size it reads
// best at and gets at most the screen's work area less the window frame.
#include <QSize>

class QWidget;

namespace vm {

// The room a top-level window may take on the screen it opens on: the work
// area (without panels) less the title bar and borders of the window manager.
QSize windowRoom(const QWidget *window);

// Resizes a top-level window to `wanted`, shrunk to windowRoom(); a main
// window (no parent) is also centred in the work area, a dialog is placed by
// Qt over its parent.
void fitToScreen(QWidget *window, const QSize &wanted);

} // namespace vm
