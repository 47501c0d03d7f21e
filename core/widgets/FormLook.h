#pragma once
// The look every form shares, applied to the named controls of a Designer form.
class QColor;
class QLabel;
class QLineEdit;
class QPalette;

namespace vm {

// Yellow background: the field must be filled.
void markMustFill(QLineEdit *edit);
// Bold and four points larger: the heading of a page or a group.
void markHeading(QLabel *label);
// `wanted` made darker or lighter in its own hue, whichever gets there first,
// until it reads (4.5 : 1) on the palette's window colour and the page gradient around it.
QColor readableOn(const QColor &wanted, const QPalette &palette);
// A red that reads on the label's background, for hints.
QColor hintRed(const QPalette &palette);
// A label's text in `wanted`, made readable on the label's own window colour;
// everything else keeps following the skin.
void markColoured(QLabel *label, const QColor &wanted);

} // namespace vm
