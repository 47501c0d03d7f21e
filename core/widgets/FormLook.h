#pragma once
// The look every form shares, applied to the named controls of a Designer form.
class QColor;
class QLabel;
class QLineEdit;
class QPalette;
class QString;

namespace vm {

// Yellow background: the field must be filled.
void markMustFill(QLineEdit *edit);
// Bold and four points larger: the heading of a page or a group.
void markHeading(QLabel *label);
// `wanted` made darker or lighter in its own hue, whichever gets there first,
// until it reads (4.5 : 1) on the palette's window colour and the page gradient around it.
QColor readableOn(const QColor &wanted, const QPalette &palette);
// The same on one background (a grid cell, the highlight of a selected row).
QColor readableOnColour(const QColor &wanted, const QColor &background);
// A red that reads on the label's background, for hints.
QColor hintRed(const QPalette &palette);
// A label's text in `wanted`, made readable on the label's own window colour;
// everything else keeps following the skin.
void markColoured(QLabel *label, const QColor &wanted);
// Shows rich text whose fixed colours (<font color=...>, color: ...) are each made
// readable on the label's window colour, again after every skin change.
void setColouredText(QLabel *label, const QString &html);
// `html` with each fixed colour made readable on `palette`; a colour that already reads stays as written.
QString readableHtml(const QString &html, const QPalette &palette);

} // namespace vm
