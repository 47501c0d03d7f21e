#pragma once
// Small sheet files for the archive tests: only line 0 and a few keyed lines
// matter to the list.
#include "sheets/SheetFile.h"
#include "support/TestHome.h"

#include <QString>

namespace vm::test {

inline sheets::Sheet smallSheet(const QString &season, const QString &club, const QString &team = QStringLiteral("I"))
{
    sheets::Sheet s;
    s.indoor = season.size() != 4;
    s.season = season;
    s.clubNumber = QStringLiteral("60003");
    s.clubName = club;
    s.league = QStringLiteral("Bezirksliga");
    s.ageClass = QStringLiteral("Frauen");
    s.team = team;
    return s;
}

inline bool writeSheetFile(const QString &path, const sheets::Sheet &s)
{
    return writeFile(path, sheets::sheetBytes(s));
}

} // namespace vm::test
