#pragma once
// Rules every season unit shares: season strings and the score codes that
// the goal fields of a match may hold instead of a goal count.
#include <QDate>
#include <QString>

namespace vm::season {

enum ScoreCode : int {
    NoResult = -1,    // shown empty
    Postponed = -3,   // "verl."
    Cancelled = -5,   // "ausg."
    Awarded = -7,     // "X": awarded to this side without a score
};

// A season string of length 4 is a field season ("Feld"), any other a hall season.
bool isFieldSeason(const QString &season);
QString seasonKind(const QString &season);       // "Feld" or "Halle"
// File and folder form: "2014/2015" -> "2014-2015".
QString seasonFileForm(const QString &season);
// The match operations window's own rule: April to August the year, September
// to December "year/year+1", January to March "year-1/year".
QString matchWindowSeason(const QDate &today);

// A goal field as shown: the count, or the code's text ("" for no result).
QString scoreText(int value);
// A match awarded to one side or both (-7 in ToreV1 or ToreV2).
bool isAward(int toreV1, int toreV2);
// How every grid and print shows an award: "X : 0", "0 : X", "X : X".
QString awardText(int toreV1, int toreV2);

} // namespace vm::season
