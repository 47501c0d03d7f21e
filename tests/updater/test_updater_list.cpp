// The file list, the marking rules and the signature check, without a window.
#include "UpdaterFixture.h"

#include "support/TestHome.h"
#include "updater/Signature.h"
#include "updater/Updater.h"
#include "updater/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstring>
#include <elf.h>

using namespace vmx;
using namespace vmx::test;
using vm::test::readFile;
using vm::test::writeFile;

namespace {
// 64 hex digits, the length of a SHA-256 in hex, so a line passes the checksum check without a
// real file behind it.
const QByteArray kHash(64, 'a');
// Builds one list line of tab-separated fields: name, size, day, version, checksum. The default
// `rest` leaves the version empty, as for files other than the program file.
QByteArray line(const QByteArray &name, const QByteArray &rest = "1\t01.01.2024\t\t" + kHash)
{
    return name + '\t' + rest + "\r\n";
}
} // namespace

TEST(UpdateList, DropsEmptyNamesAndRefusesUnsafeOrBrokenLines)
{
    const QByteArray text = "\r\n" + line("VelmoraKB", "100\t01.02.2024\t1.4.0.10\t" + kHash)
        + line("", "5\t01.01.2024\t\t" + kHash) + line("VelmoraKB_Handbuch.PDF") + "\n"
        + line("VelmoraKB.chm") + line("../x") + line("a/b.fr3") + line("..") + line("C:\\evil.fr3")
        + line("VMX_Groesse.fr3", "zwölf\t01.01.2024\t\t" + kHash) + line("VMX_Datum.fr3", "1\t32.01.2024\t\t" + kHash)
        + line("VMX_OhneHash.fr3", "1\t01.01.2024") + line("VMX_Gut.fr3", "1\t01.01.2024\t\t" + kHash.toUpper());
    const QVector<ListRow> rows = parseList(text);

    // An empty `refused` stands for an accepted line. Other texts are compared as a prefix,
    // because the full reason can go on, as with the quoted name for "../x".
    struct Expect { const char *name; int line; const char *refused; };
    const Expect expected[] = {
        {"VelmoraKB", 2, ""},
        {"VelmoraKB_Handbuch.PDF", 4, ""},
        {"VelmoraKB.chm", 6, ""},
        {"../x", 7, "ungültiger Dateiname \"../x\""},
        {"a/b.fr3", 8, "ungültiger Dateiname"},
        {"..", 9, "ungültiger Dateiname"},
        {"C:\\evil.fr3", 10, "ungültiger Dateiname"},
        {"VMX_Groesse.fr3", 11, "ungültige Größe"},
        {"VMX_Datum.fr3", 12, "ungültiges Datum"},
        {"VMX_OhneHash.fr3", 13, "keine gültige Prüfsumme"},
        {"VMX_Gut.fr3", 14, ""},
    };
    // Must stop the test on a mismatch, since the loop below uses the row index on the table.
    ASSERT_EQ(rows.size(), int(std::size(expected)));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(rows[i].line, expected[i].line);
        if (*expected[i].refused)
            EXPECT_TRUE(rows[i].refused.startsWith(QString::fromUtf8(expected[i].refused))) << rows[i].refused.toStdString();
        else
            EXPECT_TRUE(rows[i].refused.isEmpty()) << rows[i].refused.toStdString();
    }
    EXPECT_EQ(rows[0].version, QStringLiteral("1.4.0.10"));
    EXPECT_EQ(rows[0].size, 100);
    // The day comes first in the list: 01.02.2024 is the first of February.
    EXPECT_EQ(rows[0].date, QDate(2024, 2, 1));
    // The last line was written with an upper-case checksum, so this shows that the parser turns
    // it into lower case.
    EXPECT_EQ(rows.last().sha256, kHash);

    // Refused lines are reported with their line number and never marked.
    const QStringList report = checkReport(rows);
    EXPECT_TRUE(report.contains(QStringLiteral("Zeile 7 der Update-Liste wird nicht verwendet: ungültiger Dateiname \"../x\"")))
        << report.join('\n').toStdString();
}

// The marks are set by hand here and examine() is not called, so the report is tested without
// files on disk. The rows keep the order of the list, and the tests below address them by index.
TEST(UpdateList, ReportNamesEveryMarkedFileByItsRole)
{
    QVector<ListRow> rows = parseList(line("VelmoraKB", "1000\t05.03.2024\t1.4.0.10\t" + kHash)
                                      + line("VelmoraKB_Handbuch.PDF", "20\t06.03.2024\t\t" + kHash)
                                      + line("VelmoraKB.chm", "30\t07.03.2024\t\t" + kHash)
                                      + line("VMX_Meldebogen.fr3", "4\t08.03.2024\t\t" + kHash));
    // With nothing marked, the whole report is this one line.
    EXPECT_EQ(checkReport(rows), QStringList{QStringLiteral("Ihr VELMORA - Programmsystem ist aktuell.")});

    rows[2].mark = true;
    // One mark gives the singular heading. The comparison stops after the first file line, as the
    // closing lines are checked in full below.
    EXPECT_EQ(checkReport(rows).mid(0, 3),
              (QStringList{QStringLiteral("Im Internet steht eine neue Version zur Installation bereit"), QString(),
                           QStringLiteral("VELMORA - Hilfedatei vom 07.03.2024")}));

    for (ListRow &r : rows)
        r.mark = true;
    // The heading counts the marked rows, and the total adds up their listed sizes: 1000 + 20 + 30
    // + 4 = 1054. A file that is neither program, manual nor help is shown as a "Druckdatei" with
    // its name.
    EXPECT_EQ(checkReport(rows),
              (QStringList{QStringLiteral("Im Internet stehen 4 neue Versionen zur Installation bereit"), QString(),
                           QStringLiteral("VELMORA - Programmdatei, Version 1.4.0.10 vom 05.03.2024"),
                           QStringLiteral("VELMORA - Handbuch vom 06.03.2024"),
                           QStringLiteral("VELMORA - Hilfedatei vom 07.03.2024"),
                           QStringLiteral("Druckdatei \"VMX_Meldebogen.fr3\" vom 08.03.2024"), QString(), QString(),
                           QStringLiteral("Gesamtgröße des Downloads: 1054 Bytes"), QString(), QString(),
                           QStringLiteral("Klicken Sie auf \"Updates installieren\" um das"),
                           QStringLiteral("VELMORA - Programmsystem zu aktualisieren.")}));
}

// The program file is marked when it is missing, when the listed version is higher, or when the
// versions are equal and the listed day is later. A lower listed version on the same day leaves it
// unmarked, and so does a local file without a version note.
TEST(UpdateList, MarksProgramFileByVersionNumberByNumberAndByDay)
{
    struct Case {
        const char *what;
        const char *localName;   // nullptr: no local file
        const char *localVersion; // "": no version note
        QDate localDay;
        const char *listVersion;
        QDate listDay;
        bool mark;
        const char *shownVersion;
    };
    const QDate d(2024, 3, 5);
    // The 2.10 and 2.9 pairs fail under a plain text comparison, where "2.1" sorts before "2.9";
    // number by number, 10 is above 9. In the "other case" row, a file that was not found would be
    // marked and show an empty version, so the row proves that letter case is ignored.
    const Case cases[] = {
        {"same version and day", "VelmoraKB", "2.0.0.0", d, "2.0.0.0", d, false, "2.0.0.0"},
        {"2.10 published, 2.9 local", "VelmoraKB", "2.9.0.0", d, "2.10.0.0", d, true, "2.9.0.0"},
        {"2.9 published, 2.10 local", "VelmoraKB", "2.10.0.0", d, "2.9.0.0", d, false, "2.10.0.0"},
        {"1.4.0.10 published, 1.4.0.9 local", "VelmoraKB", "1.4.0.9", d, "1.4.0.10", d, true, "1.4.0.9"},
        {"local without version", "VelmoraKB", "", d, "3.0.0.0", d, false, "Keine Versionsnummer"},
        {"published a day later", "VelmoraKB", "2.0.0.0", d, "2.0.0.0", d.addDays(1), true, "2.0.0.0"},
        {"published a day earlier", "VelmoraKB", "2.0.0.0", d, "2.0.0.0", d.addDays(-1), false, "2.0.0.0"},
        {"name in other case", "VELMORAKB", "2.0.0.0", d, "2.0.0.0", d, false, "2.0.0.0"},
        {"missing", nullptr, "", d, "2.0.0.0", d, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that the "missing" case does not find a file from an
        // earlier one.
        QTemporaryDir dir;
        const Folders folders = Folders::fromProgramFolder(dir.path());
        if (c.localName) {
            const QString path = folders.program + QString::fromLatin1(c.localName);
            ASSERT_TRUE(writeFile(path, elfWithVersion(QString::fromLatin1(c.localVersion))));
            // Set after the content is written, because writing would move the modification time
            // to now.
            ASSERT_TRUE(setFileDate(path, c.localDay));
        }
        // The listed size of 1 does not match the ELF files written above, yet equal version and
        // day stay unmarked: size plays no part in the mark.
        QVector<ListRow> rows = parseList(line("VelmoraKB", "1\t" + c.listDay.toString("dd.MM.yyyy").toLatin1() + '\t'
                                                                 + c.listVersion + '\t' + kHash));
        examine(rows, folders);
        EXPECT_EQ(rows[0].mark, c.mark);
        EXPECT_EQ(rows[0].localVersion, QString::fromLatin1(c.shownVersion));
        // A missing file has no local date; otherwise the modification day appears in the same
        // format as in the list.
        EXPECT_EQ(rows[0].localDate, c.localName ? c.localDay.toString("dd.MM.yyyy") : QString());
    }
}

// The bytes F6 and E4 are ö and ä in Windows-1252 but not valid UTF-8 here, so reading with the
// wrong encoding would spoil the name. The first line is used, without the spaces around it.
TEST(UpdateList, ServerNameIsReadInTheProgramsWindows1252)
{
    QTemporaryDir dir;
    const Folders folders = Folders::fromProgramFolder(dir.path());
    Updater updater(folders, QByteArray());
    // Server.txt does not exist yet, which must be reported as a failure.
    EXPECT_FALSE(updater.readServerName());
    ASSERT_TRUE(writeFile(folders.program + "Server.txt", "  www.k\xf6rbball-verb\xe4nde.de \r\nzweite Zeile\r\n"));
    ASSERT_TRUE(updater.readServerName());
    EXPECT_EQ(updater.serverName(), QStringLiteral("www.körbball-verbände.de"));
}

TEST(UpdateList, LooksForManualAndHelpInProgramFolderAndTemplatesInReports)
{
    QTemporaryDir dir;
    const Folders folders = Folders::fromProgramFolder(dir.path());
    const QDate d(2024, 3, 5);
    // An ASSERT inside a lambda leaves the lambda, not the test; a file that could not be placed
    // fails the test, but the lines below still run.
    const auto place = [&](const QString &path, const QDate &day) {
        ASSERT_TRUE(writeFile(path, "x"));
        ASSERT_TRUE(setFileDate(path, day));
    };
    // Its content "x" carries no version note, so with equal days the program file stays unmarked.
    place(folders.program + "VelmoraKB", d);
    place(folders.program + "velmorakb_handbuch.pdf", d.addDays(-1)); // older
    place(folders.program + "VelmoraKB.chm", d);                      // current
    place(folders.program + "VMX_Liste.fr3", d);                       // wrong folder
    place(folders.reports + "VMX_Meldebogen.fr3", d);                  // current
    place(folders.reports + "VMX_Alt.fr3", d.addDays(-3));             // older
    const QByteArray day = "1\t05.03.2024\t\t" + kHash;
    QVector<ListRow> rows = parseList(line("VelmoraKB", day) + line("VelmoraKB_Handbuch.PDF", day)
                                      + line("VelmoraKB.chm", day) + line("VMX_Liste.fr3", day)
                                      + line("VMX_Meldebogen.fr3", day) + line("VMX_Alt.fr3", day));
    examine(rows, folders);
    QVector<bool> marks;
    for (const ListRow &r : rows)
        marks << r.mark;
    // In list order. VMX_Liste.fr3 is marked although a copy with the right day lies in the
    // program folder: templates are looked up in the reports folder, so it counts as missing.
    EXPECT_EQ(marks, (QVector<bool>{false, true, false, true, false, true}));
}

TEST_F(UpdaterTest, SignatureAcceptsOnlyTheSignedBytesUnderTheRightKey)
{
    const QByteArray list = line("VelmoraKB");
    publishList(list);
    const QByteArray sig = readFile(published("TEST_VMX.CSV.sig"));
    // A single flipped bit in the key, and below a single changed letter in the list, must each be
    // enough to make the check fail.
    QByteArray otherKey = m_publicKey;
    otherKey[0] = char(otherKey[0] ^ 1);
    QByteArray changed = list;
    changed[0] = 'v';

    EXPECT_TRUE(verifySignature(list, sig, m_publicKey));
    EXPECT_FALSE(verifySignature(changed, sig, m_publicKey));
    EXPECT_FALSE(verifySignature(list, sig, otherKey));
    EXPECT_FALSE(verifySignature(list, sig, QByteArray()));
    // A cut signature must be refused as a normal false result, as must one of full length whose
    // first two characters were replaced.
    EXPECT_FALSE(verifySignature(list, sig.left(100), m_publicKey));
    EXPECT_FALSE(verifySignature(list, "zz" + sig.mid(2), m_publicKey));
    EXPECT_FALSE(verifySignature(list, QByteArray(), m_publicKey));

    // Compares the hash read from disk with one taken over the bytes in memory. A file that cannot
    // be found gives an empty hash, not the hash of empty content.
    EXPECT_EQ(fileSha256Hex(published("TEST_VMX.CSV")), sha256Hex(list));
    EXPECT_TRUE(fileSha256Hex(published("fehlt")).isEmpty());
}

// The updater's copy of the reader: a file over 2 GiB (sparse, no disk
// used) or with a cut or strange header has no version.
TEST(UpdaterVersion, HugeCutOrStrangeFilesHaveNoVersion)
{
    QTemporaryDir dir;
    const QString none = QStringLiteral("Keine Versionsnummer");
    const QByteArray elf = elfWithVersion("2.0.0.0");
    const QString file = dir.filePath("prog");
    ASSERT_TRUE(writeFile(file, elf));
    // Proves that the untouched file is readable, so the results below come from the changes made
    // to it.
    ASSERT_EQ(dateiVersion(file), QStringLiteral("2.0.0.0"));
    {
        // Growing the file in place keeps the header and note at its start; the size alone
        // changes, to 2147483648 + 4096 bytes. The block closes the file before it is read again.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize((qint64(2) << 30) + 4096));
    }
    EXPECT_EQ(dateiVersion(file), none);

    // Overwrites `width` bytes in a copy of the good file. The low bytes of `value` are taken,
    // which relies on a little-endian machine, and offset plus width must lie within the file.
    const auto patched = [&](std::size_t offset, quint64 value, int width) {
        QByteArray b = elf;
        std::memcpy(b.data() + offset, &value, size_t(width));
        return b;
    };
    // The note directly follows the ELF header in the fixture's file: its first four bytes hold
    // the name size and the next four the description size.
    const std::size_t note = sizeof(Elf64_Ehdr);
    // The values are picked to overflow careless range checks. A section table at 2^64 - 9 plus
    // one 64-byte entry wraps round to 55, which looks like a place inside the file. The note
    // sizes 0xffffffff and 0xfffffffd, rounded up to a multiple of 4 in 32 bits, both become 0.
    const struct { const char *name; QByteArray bytes; } strange[] = {
        {"32-bit class", patched(EI_CLASS, ELFCLASS32, 1)},
        {"sections beyond the end", patched(offsetof(Elf64_Ehdr, e_shoff), ~quint64(0) - 8, 8)},
        {"section larger than the file", patched(elf.size() - sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_size), ~quint64(0), 8)},
        {"name size wraps", patched(note, 0xffffffffu, 4)},
        {"description size wraps", patched(note + 4, 0xfffffffdu, 4)},
    };
    for (const auto &c : strange) {
        ASSERT_TRUE(writeFile(file, c.bytes));
        EXPECT_EQ(dateiVersion(file), none) << c.name;
    }
    // Tries each shorter length, from an empty file to one byte short. The last section header
    // ends at the end of the file, so even one missing byte damages it.
    for (qsizetype n = 0; n < elf.size(); ++n) {
        ASSERT_TRUE(writeFile(file, elf.left(n)));
        EXPECT_EQ(dateiVersion(file), none) << "cut after " << n << " bytes";
    }
}

TEST(UpdaterVersion, ReadsTheNoteOfItsOwnBuildAndComparesNumberByNumber)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("prog");
    ASSERT_TRUE(writeFile(file, elfWithVersion("2.0.0.0")));
    EXPECT_EQ(dateiVersion(file), QStringLiteral("2.0.0.0"));
    // A script is a readable file without an ELF header, and the next check takes a path that does
    // not exist; both give the same text instead of an error.
    ASSERT_TRUE(writeFile(file, "#!/bin/sh\n"));
    EXPECT_EQ(dateiVersion(file), QStringLiteral("Keine Versionsnummer"));
    EXPECT_EQ(dateiVersion(dir.filePath("fehlt")), QStringLiteral("Keine Versionsnummer"));
    EXPECT_FALSE(dateiVersion("  ").isEmpty());
    EXPECT_EQ(dateiVersion(VMXUPDATE_EXE), QStringLiteral("2.0.0.0")); // never below "2", or it would be renewed

    EXPECT_GT(compareVersions("1.4.0.10", "1.4.0.9"), 0);
    EXPECT_GT(compareVersions("2.10.0.0", "2.9.0.0"), 0);
    EXPECT_EQ(compareVersions("2", "2.0.0.0"), 0);
    EXPECT_TRUE(isVersionText("1.4.0.10"));
    // The text that dateiVersion() returns for a file without a note is not itself accepted as a
    // version. Five parts are too many, while four are accepted.
    EXPECT_FALSE(isVersionText("Keine Versionsnummer"));
    EXPECT_FALSE(isVersionText("1.2.3.4.5"));
}
