#pragma once
// The rules of typing results into the results grid and of turning a row of
// that grid into the stored fields of its match. Pure: no database, no window.
#include <QString>
#include <QVariantMap>

namespace vm::season {

inline const QString kPostponedText = QStringLiteral("verl.");
inline const QString kCancelledText = QStringLiteral("ausg.");
inline const QString kSeparator = QStringLiteral(":");

// What a typed character does in a goal cell.
enum class EntryKey {
    Accept,      // digits and Enter: typed as usual
    Cancelled,   // "a"/"A": "ausg." into the home cell, separator cleared
    Postponed,   // "v"/"V": "verl." into the home cell, away cell cleared
    Discard,     // every other character, Backspace included
    NotAChar,    // navigation and the Delete key: left to the grid
};

// key: the Qt key code, text: the character it types (empty for keys that type none).
EntryKey classifyEntryKey(int key, const QString &text);

// The three cells of one row of the grid.
struct ResultCells {
    QString home;
    QString separator;
    QString away;
    bool operator==(const ResultCells &o) const
    {
        return home == o.home && separator == o.separator && away == o.away;
    }
};

// The cells after one of the two letters.
ResultCells applyEntryKey(ResultCells cells, EntryKey key);

// When the input leaves a row: ":" if both goal cells hold only digits or are empty.
QString separatorFor(const ResultCells &cells);

// The tidy-up before saving: "verl."/"ausg." and an empty home cell clear the
// away cell; a number at home without away goals clears the home cell.
ResultCells tidyForSave(ResultCells cells);

// The cells of a stored match: goals when ToreV1 >= 0, "verl."/"ausg." for -3/-5,
// empty for everything else (no result, awarded without score).
ResultCells cellsForStored(int toreV1, int toreV2);

// The fields written to the match for a tidied row, or an empty map when the
// row holds something that is no result (text that is not a number).
// winValue: 3 under the three-point rule, else 2.
QVariantMap matchFieldsFor(const ResultCells &tidied, int winValue);

} // namespace vm::season
