#pragma once
// Marks a line edit whose text the association's files cannot hold as typed:
// the text turns a red that reads on the edit in every skin, the tooltip says
// what the files hold instead (win1252::hint), and while typing the hint
// shows at once. The field keeps what was typed.
class QLineEdit;

namespace vm {

void watchFileText(QLineEdit *edit);
// Whether the edit is marked now.
bool fileTextMarked(const QLineEdit *edit);

} // namespace vm
