/*
 * Turns the keystrokes and cell texts of one grid row into match fields, and stored goals back
 * into cells. While typing, classifyEntryKey says what a key means and applyEntryKey carries out
 * the two letters. Before a save the row goes through tidyForSave and then matchFieldsFor, which
 * counts on the tidied form; cellsForStored is the way back. The functions share no state and work
 * on copies, so the caller has to take over the returned cells.
 */
#include "season/ResultsEntry.h"

#include "core/Global.h"
#include "season/SeasonRules.h"

#include <Qt>

namespace vm::season {

EntryKey classifyEntryKey(int key, const QString &text)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return EntryKey::Accept;
    // Tested before the text, because Backspace can carry a control character and would then be
    // taken for NotAChar.
    if (key == Qt::Key_Backspace)
        return EntryKey::Discard;
    if (text.isEmpty() || !text.at(0).isPrint())
        return EntryKey::NotAChar;
    if (text.size() != 1)
        return EntryKey::Discard;
    const QChar c = text.at(0);
    // Only the ten ASCII digits pass; QChar's own digit test would also let in digits of other
    // scripts.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return EntryKey::Accept;
    if (c == QLatin1Char('a') || c == QLatin1Char('A'))
        return EntryKey::Cancelled;
    if (c == QLatin1Char('v') || c == QLatin1Char('V'))
        return EntryKey::Postponed;
    return EntryKey::Discard;
}

ResultCells applyEntryKey(ResultCells cells, EntryKey key)
{
    if (key == EntryKey::Cancelled) {
        cells.home = kCancelledText;
        cells.separator.clear();
    } else if (key == EntryKey::Postponed) {
        cells.home = kPostponedText;
        cells.away.clear();
    }
    return cells;
}

QString separatorFor(const ResultCells &cells)
{
    return IsDigitsOnly(cells.home) && IsDigitsOnly(cells.away) ? kSeparator : QString();
}

ResultCells tidyForSave(ResultCells cells)
{
    cells.home = cells.home.trimmed();
    cells.away = cells.away.trimmed();
    // Examples: "verl." with "2" loses the 2, and "3" with an empty away cell becomes the empty
    // row, which matchFieldsFor stores as no result.
    if (cells.home == kPostponedText || cells.home == kCancelledText || cells.home.isEmpty())
        cells.away.clear();
    else if (IsDigitsOnly(cells.home) && cells.away.isEmpty())
        cells.home.clear();
    return cells;
}

ResultCells cellsForStored(int toreV1, int toreV2)
{
    if (toreV1 >= 0)
        return {QString::number(toreV1), kSeparator, toreV2 >= 0 ? QString::number(toreV2) : QString()};
    if (toreV1 == Postponed)
        return {kPostponedText, {}, {}};
    if (toreV1 == Cancelled)
        return {kCancelledText, {}, {}};
    return {};
}

QVariantMap matchFieldsFor(const ResultCells &tidied, int winValue)
{
    QVariantMap f;
    auto codes = [&f](int code, const QString &text) {
        for (const char *name : {"ToreV1", "ToreV2", "ToreV1Orig", "ToreV2Orig"})
            f.insert(QLatin1String(name), code);
        f.insert(QStringLiteral("ToreHzV1"), int(NoResult));
        f.insert(QStringLiteral("ToreHzV2"), int(NoResult));
        for (const char *name : {"PktV1", "PktV2", "ToreV1Wert", "ToreV2Wert", "GToreV1Wert", "GToreV2Wert"})
            f.insert(QLatin1String(name), 0);
        f.insert(QStringLiteral("ErgText"), text);
    };
    if (tidied.home == kPostponedText) {
        codes(Postponed, kPostponedText);
        return f;
    }
    if (tidied.home == kCancelledText) {
        codes(Cancelled, kCancelledText);
        f.insert(QStringLiteral("Ausg"), 1);
        return f;
    }
    if (tidied.home.isEmpty() && tidied.away.isEmpty()) {
        for (const char *name : {"ToreV1", "ToreV2", "ToreV1Orig", "ToreV2Orig", "ToreV1Wert", "ToreV2Wert",
                                 "GToreV1Wert", "GToreV2Wert", "ToreHzV1", "ToreHzV2"})
            f.insert(QLatin1String(name), int(NoResult));
        for (const char *name : {"PktV1", "PktV2", "Zuschauer", "SchiriKosten", "WertOpt"})
            f.insert(QLatin1String(name), 0);
        f.insert(QStringLiteral("ErgText"), QString());
        return f;
    }
    bool okA = false, okB = false;
    const int a = tidied.home.toInt(&okA);
    const int b = tidied.away.toInt(&okB);
    // IsDigitsOnly is needed beside toInt, which would accept "+3"; toInt in turn refuses an empty
    // cell and a number too large for int.
    if (!okA || !okB || a < 0 || b < 0 || !IsDigitsOnly(tidied.home) || !IsDigitsOnly(tidied.away))
        return {};
    f.insert(QStringLiteral("ToreV1Orig"), a);
    f.insert(QStringLiteral("ToreV2Orig"), b);
    f.insert(QStringLiteral("ErgText"), QStringLiteral("%1 : %2").arg(a).arg(b));
    f.insert(QStringLiteral("ToreV1"), a);
    f.insert(QStringLiteral("ToreV1Wert"), a);
    // The G fields take the other side's goals: 3:1 gives ToreV1Wert 3 and GToreV1Wert 1,
    // ToreV2Wert 1 and GToreV2Wert 3.
    f.insert(QStringLiteral("GToreV2Wert"), a);
    f.insert(QStringLiteral("ToreV2"), b);
    f.insert(QStringLiteral("ToreV2Wert"), b);
    f.insert(QStringLiteral("GToreV1Wert"), b);
    // With winValue 3, 2:1 gives 3 and 0 points; a draw gives 1 each whatever winValue is.
    f.insert(QStringLiteral("PktV1"), a > b ? winValue : a == b ? 1 : 0);
    f.insert(QStringLiteral("PktV2"), a < b ? winValue : a == b ? 1 : 0);
    return f;
}

} // namespace vm::season
