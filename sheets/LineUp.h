#pragma once
// The line-up of a match report: eleven rows, printed into the templates'
// objects "MemT"/"MemN"/"MemP"/"MemG" + position.
#include <QString>
#include <array>

namespace vm::report { class Report; }

namespace vm::sheets {

struct LineUpRow {
    QString jersey;      // "T.-Nr."
    QString surname;
    QString firstName;
    QString passNumber;
    QString birthDate;   // dd.mm.yyyy
    QString ageClass;
    bool isEmpty() const { return surname.isEmpty(); }
};

constexpr int kLineUpRows = 11;
using LineUp = std::array<LineUpRow, kLineUpRows>;

// Team A prints at positions 1..11, team B at 21..31, the third block of the
// guest print at 41..51.
constexpr int kTeamAOffset = 0;
constexpr int kTeamBOffset = 20;
constexpr int kThirdBlockOffset = 40;

// Sets the four objects of every row at position row + offset; empty rows
// are set to empty texts so a template's sample text never prints.
void fillLineUp(report::Report &report, const LineUp &lineUp, int offset);

} // namespace vm::sheets
