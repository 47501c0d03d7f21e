#include "core/Global.h"
#include "platform/VersionNote.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>

using namespace vm;

namespace {
QDate d(int y, int m, int day) { return QDate(y, m, day); }
} // namespace

TEST(Global, AgeClassByIndoorAndOutdoorRule)
{
    // Indoors, completed years on 30 June count: born 01.07.2005 is 6 in 2012 and plays Jugend 7,
    // born a day earlier is 7 and plays Jugend 9. Outdoors, only the difference of the years
    // counts, and the limit itself still belongs to the class: 2012 - 1993 = 19 stays Jugend 19.
    // Outdoor ages below 0 or above 100 end in Jugend 7.
    const struct { bool indoor; const char *birth; int year; const char *expected; } cases[] = {
        {true, "01.07.2005", 2012, "Jugend 7"},
        {true, "30.06.2005", 2012, "Jugend 9"},
        {true, "01.07.2003", 2012, "Jugend 9"},
        {true, "30.06.2003", 2012, "Jugend 12"},
        {true, "30.06.2000", 2012, "Jugend 15"},
        {true, "01.07.1993", 2012, "Jugend 19"},
        {true, "30.06.1993", 2012, "Frauen"},
        {true, "01.07.1982", 2012, "Frauen"},
        {true, "30.06.1982", 2012, "Frauen 30"},
        {true, "01.01.1900", 2012, "Frauen 30"},
        {false, "15.03.2004", 2012, "Jugend 9"},
        {false, "01.01.1992", 2012, "Frauen"},
        {false, "31.12.1981", 2012, "Frauen 30"},
        {false, "01.01.1900", 2012, "Jugend 7"},
        {false, "31.12.2005", 2012, "Jugend 7"},
        {false, "01.01.2013", 2012, "Jugend 7"},   // born after the reference year
        {false, "01.01.2002", 2012, "Jugend 12"},
        {false, "01.01.1997", 2012, "Jugend 15"},
        {false, "01.01.1993", 2012, "Jugend 19"},
        {false, "01.01.1912", 2012, "Frauen 30"},  // 100
        {false, "01.01.1911", 2012, "Jugend 7"},   // 101
        {true, "", 2012, ""},
        {false, "31.02.2000", 2012, ""},
        {true, "kein Datum", 2012, ""},
    };
    // An empty, impossible or unreadable birth date gives an empty class, so callers must expect
    // one.
    for (const auto &c : cases)
        EXPECT_EQ(AgeClass(c.indoor, QString::fromUtf8(c.birth), c.year), QString::fromUtf8(c.expected))
            << (c.indoor ? "indoor " : "outdoor ") << c.birth;
}

TEST(Global, AgeInYearsCountsCompletedYears)
{
    // The year counts from the birthday on: 13 on 30 June, 14 on 1 July. Someone born on 29
    // February is still 11 on 28 February 2012. An invalid date gives 0, which a caller cannot
    // tell from a newborn.
    const struct { QDate later, birth; int expected; } cases[] = {
        {d(2012, 6, 30), d(1998, 7, 1), 13},
        {d(2012, 7, 1), d(1998, 7, 1), 14},
        {d(2012, 2, 28), d(2000, 2, 29), 11},
        {d(2012, 2, 29), d(2000, 2, 29), 12},
        {d(2012, 1, 1), d(2012, 1, 1), 0},
        {QDate(), d(2000, 1, 1), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AgeInYears(c.later, c.birth), c.expected) << c.later.toString().toStdString();
}

TEST(Global, EasterSundayWithBothCorrections)
{
    // In four rows the plain calculation lands a week late: on 26 April in 1981 and 2076, on 25
    // April in 1954 and 2049. Year 0 gives an invalid date, because QDate knows no such year.
    const struct { int year; QDate expected; } cases[] = {
        {2011, d(2011, 4, 24)}, {2019, d(2019, 4, 21)}, {2008, d(2008, 3, 23)},
        {2000, d(2000, 4, 23)}, {2024, d(2024, 3, 31)}, {2025, d(2025, 4, 20)},
        {1981, d(1981, 4, 19)},  // 26 April becomes 19 April
        {2076, d(2076, 4, 19)},
        {1954, d(1954, 4, 18)},  // 25 April becomes 18 April
        {2049, d(2049, 4, 18)},
        {0, QDate()},            // no such year
    };
    for (const auto &c : cases)
        EXPECT_EQ(EasterSunday(c.year), c.expected) << c.year;
}

// Many days hang on Easter. With 8 April 2012, Rosenmontag lies 48 days before (20 February),
// Christi Himmelfahrt 39 days after (17 May) and Fronleichnam 60 days after (7 June). An error in
// EasterSunday would therefore show up here as well.
TEST(Global, HolidayNamesOfAYearAndTheEdgeCases)
{
    // The remembrance Sundays hang on the last Sunday before Christmas Day: Totensonntag lies 28
    // days before it, Volkstrauertag 35. In 2012 that Sunday is 23 December, giving 25 and 18
    // November; in 2011 it is 18 December, giving 20 and 13 November.
    const struct { QDate day; int region; const char *name; } cases[] = {
        // Every holiday of 2012 once (Easter on 8 April, Christmas on a Tuesday).
        {d(2012, 1, 1), 1, "Neujahr"},
        {d(2012, 1, 6), 1, "Heilige 3 Könige"},
        {d(2012, 2, 20), 1, "Rosenmontag"},
        {d(2012, 2, 21), 1, "Fastnacht"},
        {d(2012, 2, 22), 1, "Aschermittwoch"},
        {d(2012, 4, 1), 1, "Palmsonntag"},
        {d(2012, 4, 5), 1, "Gründonnerstag"},
        {d(2012, 4, 6), 1, "Karfreitag"},
        {d(2012, 4, 8), 1, "Ostersonntag"},
        {d(2012, 4, 9), 1, "Ostermontag"},
        {d(2012, 5, 1), 1, "Maifeiertag"},
        {d(2012, 5, 13), 1, "Muttertag"},
        {d(2012, 5, 17), 1, "Christi Himmelfahrt"},
        {d(2012, 5, 27), 1, "Pfingstsonntag"},
        {d(2012, 5, 28), 1, "Pfingstmontag"},
        {d(2012, 6, 7), 12, "Fronleichnam"},
        {d(2012, 8, 15), 1, "Mariä Himmelfahrt"},
        {d(2012, 10, 3), 1, "Tag der deutschen Einheit"},
        {d(2012, 10, 7), 1, "Erntedankfest"},
        {d(2012, 10, 31), 12, "Reformationstag"},
        {d(2012, 11, 1), 1, "Allerheiligen"},
        {d(2012, 11, 18), 1, "Volkstrauertag"},
        {d(2012, 11, 21), 12, "Buß- und Bettag"},
        {d(2012, 11, 25), 1, "Totensonntag"},
        {d(2012, 12, 2), 1, "1. Advent"},
        {d(2012, 12, 9), 1, "2. Advent"},
        {d(2012, 12, 16), 1, "3. Advent"},
        {d(2012, 12, 23), 1, "4. Advent"},
        {d(2012, 12, 24), 1, "Heiligabend"},
        {d(2012, 12, 25), 1, "1. Weihnachtstag"},
        {d(2012, 12, 26), 1, "2. Weihnachtstag"},
        {d(2012, 12, 31), 1, "Silvester"},
        {d(2012, 3, 15), 1, ""},
        // Regions: region 1 has no Corpus Christi, Reformation Day or Day of Prayer.
        {d(2012, 6, 7), 1, ""},
        {d(2012, 10, 31), 1, ""},
        {d(2012, 11, 21), 1, ""},
        {d(2012, 1, 6), 12, ""},
        {d(2012, 8, 15), 11, "Mariä Himmelfahrt"},
        {d(2012, 10, 31), 3, "Reformationstag"},
        // Ascension on 1 May is tested later and wins.
        {d(2008, 5, 1), 1, "Christi Himmelfahrt"},
        // Mother's Day on Whit Sunday moves a week back.
        {d(2008, 5, 11), 1, "Pfingstsonntag"},
        {d(2008, 5, 4), 1, "Muttertag"},
        // Christmas Day on a Sunday (2011): the Advent Sundays count back from it,
        // so no "4. Advent" is shown; the remembrance Sundays count from 18 December.
        {d(2011, 12, 25), 1, "1. Weihnachtstag"},
        {d(2011, 12, 18), 1, "3. Advent"},
        {d(2011, 12, 11), 1, "2. Advent"},
        {d(2011, 12, 4), 1, "1. Advent"},
        {d(2011, 11, 27), 1, ""},
        {d(2011, 11, 20), 1, "Totensonntag"},
        {d(2011, 11, 13), 1, "Volkstrauertag"},
        // Christmas Eve on a Sunday (2017): the eve's name wins over the fourth Advent.
        {d(2017, 12, 24), 1, "Heiligabend"},
        {d(2017, 12, 3), 1, "1. Advent"},
        {QDate(), 1, ""},
    };
    // A day gets a single name, so rows where two occasions meet also fix which one wins. Ordinary
    // days, days not kept in the region and an invalid date give an empty name.
    for (const auto &c : cases)
        EXPECT_EQ(HolidayName(c.day, c.region), QString::fromUtf8(c.name))
            << c.day.toString(Qt::ISODate).toStdString() << " region " << c.region;
}

TEST(Global, CleanFileNameAndDigits)
{
    EXPECT_EQ(CleanFileName(QStringLiteral("Herren 1/2: Kreis")), QStringLiteral("Herren 1-2: Kreis"));
    // Twelve characters in, twelve dashes out: replacement is one for one, so the length stays the
    // same.
    EXPECT_EQ(CleanFileName(QStringLiteral("\"'*+/;<=>[]|")), QString(12, QLatin1Char('-')));
    // Question mark, dot and backslash pass unchanged, as does the colon above.
    EXPECT_EQ(CleanFileName(QStringLiteral("Jugend 15 Müller?.\\")), QStringLiteral("Jugend 15 Müller?.\\"));

    // Empty text counts as digits only, so a caller who needs a number must test for empty
    // separately. Only 0 to 9 are accepted; QChar::isDigit would also take the Arabic-Indic
    // digits.
    const struct { const char *text; bool digits; } cases[] = {
        {"", true}, {"0123456789", true}, {"12a", false}, {" 1", false}, {"-1", false},
        {"1.5", false}, {"\xd9\xa1\xd9\xa2", false} /* Arabic-Indic digits */,
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsDigitsOnly(QString::fromUtf8(c.text)), c.digits) << c.text;
}

TEST(Global, FileVersionReadsTheVersionNote)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(test::writeFile(plain, "keine Version"));
    EXPECT_EQ(FileVersion(plain), QStringLiteral("Keine Version angegeben"));
    // A missing file gives the same text as a file without a version, not an error.
    EXPECT_EQ(FileVersion(dir.filePath(QStringLiteral("fehlt.exe"))), QStringLiteral("Keine Version angegeben"));
    EXPECT_EQ(FileVersion(QStringLiteral(VERSIONED_EXE)), QStringLiteral("2.3.4.5"));
    // A blank name means the running program; this test binary carries no note.
    EXPECT_EQ(FileVersion(QStringLiteral("  ")), QStringLiteral("Keine Version angegeben"));
}

// A file over 2 GiB once turned its size negative and the reader ran through
// wild memory; a huge, cut or strange file has no version now.
TEST(Global, HugeCutOrStrangeFilesHaveNoVersion)
{
    QTemporaryDir dir;
    const QString none = QStringLiteral("Keine Version angegeben");
    const QByteArray exe = test::readFile(QStringLiteral(VERSIONED_EXE));
    // Proves first that the sample has a readable note. Without this, the checks for "none" below
    // could pass simply because there was nothing to find.
    ASSERT_EQ(readVersionNote(QStringLiteral(VERSIONED_EXE)), QStringLiteral("2.3.4.5"));

    // The note right at the start, the file made sparse beyond 2 GiB (costs no disk).
    const QString huge = dir.filePath(QStringLiteral("huge"));
    {
        // The inner block closes the file, and so flushes it, before FileVersion opens it.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exe);
        // 2147483648 + 4096 = 2147487744 bytes, just above what a signed 32-bit size can hold. The
        // qint64 is needed because the shift would overflow an int.
        ASSERT_TRUE(f.resize((qint64(2) << 30) + 4096));
    }
    // The note is intact at the start of the file, so it is the size alone that rules it out.
    EXPECT_EQ(FileVersion(huge), none);

    // Returns a copy of the sample with width bytes replaced at offset; exe itself stays intact
    // for the next case. memcpy takes the first bytes of value in memory, which are the low ones
    // on a little-endian machine. Offset plus width must lie inside the sample.
    const auto patched = [&](std::size_t offset, quint64 value, int width) {
        QByteArray b = exe;
        std::memcpy(b.data() + offset, &value, size_t(width));
        return b;
    };
    // The offset becomes 2^64 - 9, so adding a size wraps around: plus 64 gives 55, which would
    // look like a valid place inside the file.
    QByteArray bothFar = patched(offsetof(Elf64_Ehdr, e_shoff), ~quint64(0) - 8, 8);
    // The program headers get the same offset; otherwise the note could still be reached through
    // them.
    std::memcpy(bothFar.data() + offsetof(Elf64_Ehdr, e_phoff), bothFar.constData() + offsetof(Elf64_Ehdr, e_shoff), 8);
    // With entries of size 0, a walk through the table would stay on the same spot 65535 times.
    // Setting the program header count to 0 leaves the sections as the only way.
    QByteArray manyEmpty = patched(offsetof(Elf64_Ehdr, e_shentsize), 0, 2);
    std::memcpy(manyEmpty.data() + offsetof(Elf64_Ehdr, e_shnum), "\xff\xff", 2);
    std::memcpy(manyEmpty.data() + offsetof(Elf64_Ehdr, e_phnum), "\0\0", 2);
    const struct { const char *name; QByteArray bytes; } strange[] = {
        {"32-bit class", patched(EI_CLASS, ELFCLASS32, 1)},
        {"headers beyond the end", bothFar},
        {"65535 sections of size 0", manyEmpty},
        {"ELF header cut", exe.left(40)},
        {"magic only", exe.left(4)},
    };
    // One path serves all the cases; each round overwrites the content of the previous one.
    const QString file = dir.filePath(QStringLiteral("strange"));
    for (const auto &c : strange) {
        ASSERT_TRUE(test::writeFile(file, c.bytes));
        EXPECT_EQ(FileVersion(file), none) << c.name;
    }
    // Cut anywhere: the version or none, never anything else.
    for (qsizetype n : {qsizetype(64), qsizetype(65), qsizetype(200), qsizetype(1000), exe.size() / 3, exe.size() / 2,
                        exe.size() - 1}) {
        // 64 bytes are exactly the ELF header, 65 reach one byte beyond. A later cut may spare the
        // note, so the full version is allowed too, but a fragment of it is not.
        ASSERT_TRUE(test::writeFile(file, exe.left(n)));
        const QString v = readVersionNote(file);
        EXPECT_TRUE(v.isEmpty() || v == QStringLiteral("2.3.4.5")) << n << ": " << v.toStdString();
    }
}

TEST(Global, FileDateIsTheModificationTimeOrNow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(test::writeFile(file, "x"));
    // Whole seconds, so that the comparison is exact even where the file system stores no finer
    // times.
    const QDateTime stamp(d(2011, 3, 31), QTime(14, 30, 0));
    QFile f(file);
    // setFileTime works only on an open file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(FileDate(file), stamp);

    // A missing file gives the current time. The second of slack on each side keeps rounding from
    // failing the test.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime missing = FileDate(dir.filePath(QStringLiteral("fehlt.txt")));
    EXPECT_GE(missing, before);
    EXPECT_LE(missing, QDateTime::currentDateTime().addSecs(1));
}

TEST(Global, MasksMatchAsOnTheOriginalPlatform)
{
    // Case is ignored and the whole name must match. "*.*" also takes names without a dot, and
    // "Spieler.*" takes plain "Spieler". A "?" stands for exactly one character, so x12 fails.
    // Plus, brackets and dot are literal, as a mask turned into a regular expression without
    // escaping would not treat them.
    const struct { const char *name; const char *mask; bool match; } cases[] = {
        {"2012-03-31-Velmora.mad", "*.mad", true},
        {"ALT.MAD", "*.mad", true},
        {"Velmora.made", "*.mad", false},
        {"Update.CSV", "update.csv", true},
        {"x1.SQL", "x?.sql", true},
        {"x12.SQL", "x?.sql", false},
        {"README", "*.*", true},
        {"Spieler", "Spieler.*", true},
        {"Spieler.KSPI", "Spieler.*", true},
        {"Spieler2.KSPI", "Spieler.*", false},
        {"a+b(1).txt", "a+b(1).txt", true},
        {"aXb", "a.b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match)
            << c.name << " ~ " << c.mask;
}

TEST(Global, DeleteFilesRemovesOnlyMatchingFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // "mad" has no dot and "e.mad.bak" ends differently, so both must survive "*.mad", while B.MAD
    // goes because case is ignored.
    for (const char *name : {"a.mad", "B.MAD", "c.txt", "mad", "e.mad.bak"})
        ASSERT_TRUE(test::writeFile(folder + QString::fromLatin1(name), "x"));
    // A folder whose name fits the mask; only files may be removed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("ordner.mad")));

    DeleteFiles(folder, QStringLiteral("*.mad"));
    // Sorting by name makes the order fixed, so the lists can be compared directly.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("c.txt"), QStringLiteral("e.mad.bak"), QStringLiteral("mad")}));
    EXPECT_TRUE(QDir(folder + QStringLiteral("ordner.mad")).exists());

    // This takes "mad" as well, since "*.*" needs no dot in the name.
    DeleteFiles(folder, QStringLiteral("*.*"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    DeleteFiles(folder + QStringLiteral("fehlt/"), QStringLiteral("*.*")); // nothing to do, no failure
}

TEST(Global, SendMailBuildsTheMessageAndReportsFailure)
{
    test::MessagesDouble messages;
    // The seven arguments are all text, so swapped ones would still compile. Distinct values show
    // that each lands in its own field: subject, body, attachment, recipient address and name,
    // sender address and name.
    EXPECT_TRUE(SendMail(QStringLiteral("Betreff"), QStringLiteral("Text"), QStringLiteral("/tmp/a.KSPI"),
                         QStringLiteral("verein@example.org"), QString(), QStringLiteral("ich@example.org"),
                         QStringLiteral("Anna Muster"))
                    .ok());
    ASSERT_EQ(messages.calls().size(), 1);
    const MailMessage sent = messages.calls().first().mail;
    EXPECT_EQ(sent.subject, QStringLiteral("Betreff"));
    EXPECT_EQ(sent.body, QStringLiteral("Text"));
    EXPECT_EQ(sent.attachment, QStringLiteral("/tmp/a.KSPI"));
    EXPECT_EQ(sent.toAddress, QStringLiteral("verein@example.org"));
    EXPECT_EQ(sent.toName, QStringLiteral("verein@example.org")); // no name: the address
    EXPECT_EQ(sent.fromName, QStringLiteral("Anna Muster"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // A failure comes back with its text; the window shows it, SendMail shows nothing.
    messages.clear();
    messages.answerMail(-1); // no mail program
    const Status failed = SendMail(QString(), QString(), QString(), QString(), QString(), QString(), QString());
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), QStringLiteral("Fehler beim Senden der Mail (-1)."));
    EXPECT_TRUE(messages.messages().isEmpty());
    // With no sender address to fall back on, the name stays empty.
    EXPECT_TRUE(messages.calls().first().mail.fromName.isEmpty());
}

TEST(Global, SkinNamesInStoredOrder)
{
    // Positions matter, not just names: kDefaultSkin is an index into this list, so inserting or
    // sorting entries would make it point to another skin.
    ASSERT_EQ(skinNames().size(), 13);
    EXPECT_EQ(skinNames().at(0), QStringLiteral("Office 2003 Blue"));
    EXPECT_EQ(skinNames().at(kDefaultSkin), QStringLiteral("Office 2007 Luna"));
    EXPECT_EQ(skinNames().at(6), QStringLiteral("Windows XP"));
    EXPECT_EQ(skinNames().at(12), QStringLiteral("Terminal"));
}
