/*
 * Checks small helper functions by their return values: the season of a month, German date names,
 * the Windows-1252 conversion with its line splitter, and the comparison of version numbers. The
 * tests share no fixture. Only the date test changes process-wide state, the default QLocale, and
 * it puts the old one back at its end.
 */
#include "core/AppState.h"
#include "core/GermanDates.h"
#include "core/Win1252.h"
#include "platform/VersionNote.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vm;

TEST(Season, CurrentSeasonByMonth)
{
    // The season turns in April and October: March 2011 still belongs to 2010/2011, April to
    // September are 2011, October begins 2011/2012.
    EXPECT_EQ(seasonForDate(2011, 3), QStringLiteral("2010/2011"));
    EXPECT_EQ(seasonForDate(2011, 4), QStringLiteral("2011"));
    EXPECT_EQ(seasonForDate(2011, 9), QStringLiteral("2011"));
    EXPECT_EQ(seasonForDate(2011, 10), QStringLiteral("2011/2012"));
}

TEST(GermanDates, NamesWhateverTheLocale)
{
    const QLocale before;
    // Under an English default, names taken from the locale would come out as "Saturday" or
    // "January" and fail.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct { QDate date; const char *longDate; } cases[] = {
        {QDate(2027, 1, 2), "Samstag, 2. Januar 2027"},
        {QDate(2014, 3, 31), "Montag, 31. März 2014"},
        {QDate(2012, 12, 9), "Sonntag, 9. Dezember 2012"},
        {QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(germanLongDate(c.date), QString::fromUtf8(c.longDate)) << c.longDate;
    EXPECT_EQ(germanMonth(0), QString());
    EXPECT_EQ(germanMonth(13), QString());
    QLocale::setDefault(before);
}

TEST(Win1252, RoundTripsGermanAndEuro)
{
    const QString text = QStringLiteral("Müller Straße 5 € „Zitat“");
    const QByteArray bytes = win1252::encode(text);
    // One byte per character, the Euro sign and the low quote included; UTF-8 would need more.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(uchar(bytes[1]), 0xFC);
    EXPECT_EQ(win1252::decode(bytes), text);
    // A character outside the code page becomes a question mark.
    EXPECT_EQ(win1252::encode(QStringLiteral("\u4e2d")), QByteArray("?"));
    EXPECT_EQ(win1252::splitLines(QStringLiteral("a\r\nb\nc\r\n")), (QStringList{"a", "b", "c"}));
}

TEST(VersionNote, ComparesNumberByNumber)
{
    // Compared as text, "10" would come before "9".
    EXPECT_GT(compareVersions("1.4.0.10", "1.4.0.9"), 0);
    EXPECT_GT(compareVersions("2.10.0.0", "2.9.0.0"), 0);
    // Missing parts count as zero.
    EXPECT_EQ(compareVersions("1.4", "1.4.0.0"), 0);
    EXPECT_LT(compareVersions("1.3.9.9", "1.4.0.0"), 0);
}
