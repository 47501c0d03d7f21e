/*
 * Stateless helpers that derive season strings from text or a date and turn stored goal values
 * into display text.
 */
#include "season/SeasonRules.h"

namespace vm::season {

bool isFieldSeason(const QString &season) { return season.size() == 4; }

QString seasonKind(const QString &season)
{
    return isFieldSeason(season) ? QStringLiteral("Feld") : QStringLiteral("Halle");
}

QString seasonFileForm(const QString &season)
{
    QString s = season;
    return s.replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString matchWindowSeason(const QDate &today)
{
    // Both halves of a hall season give the same string: 15 October 2016 and 10 February 2017 both
    // become "2016/2017", while 1 May 2017 becomes "2017".
    const int y = today.year();
    const int m = today.month();
    if (m >= 4 && m <= 8)
        return QString::number(y);
    if (m >= 9)
        return QStringLiteral("%1/%2").arg(y).arg(y + 1);
    return QStringLiteral("%1/%2").arg(y - 1).arg(y);
}

QString scoreText(int value)
{
    switch (value) {
    case Postponed: return QStringLiteral("verl.");
    case Cancelled: return QStringLiteral("ausg.");
    case Awarded: return QStringLiteral("X");
    // NoResult and other negative values without a text of their own come out empty, so a raw code
    // does not reach the display.
    default: return value >= 0 ? QString::number(value) : QString();
    }
}

bool isAward(int toreV1, int toreV2) { return toreV1 == Awarded || toreV2 == Awarded; }

QString awardText(int toreV1, int toreV2)
{
    // The side not awarded holds 0, whatever else was stored there.
    const auto side = [](int v) { return v == Awarded ? scoreText(Awarded) : QStringLiteral("0"); };
    // Stored values -7 and 3 give "X : 0".
    return side(toreV1) + QStringLiteral(" : ") + side(toreV2);
}

} // namespace vm::season
