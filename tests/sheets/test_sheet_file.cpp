// The sheet file ".vxb": the exact layout other installations read, the
// round trip through the file, hand-made Windows-1252 files and cut files.
#include "sheets/SheetFile.h"
#include "support/SmallDisk.h"
#include "support/RefusedCases.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm::sheets;

namespace {

// The build supplies TEST_DATA_DIR as a string literal, which the compiler joins with the rest.
// The closing slash lets file names be appended directly.
const QString kData = QStringLiteral(TEST_DATA_DIR "/sheets/");

// Builds a player with fixed permission dates. Names come as QString because they may hold letters
// outside Latin-1; the other values are plain ASCII. The running number is left unset, so the
// caller has to call renumber() after appending.
PlayerRow player(const char *pass, const QString &surname, const QString &first, const char *born,
                 const char *indoor, const char *outdoor, const char *keeper)
{
    PlayerRow p;
    p[PlayerRow::PassNumber] = QString::fromLatin1(pass);
    p[PlayerRow::Surname] = surname;
    p[PlayerRow::FirstName] = first;
    p[PlayerRow::BirthDate] = QString::fromLatin1(born);
    p[PlayerRow::PermissionFrom] = QStringLiteral("01.09.2012");
    p[PlayerRow::PermissionUntil] = QStringLiteral("31.08.2013");
    p[PlayerRow::Constant] = QStringLiteral("1");
    p[PlayerRow::Indoor] = QString::fromLatin1(indoor);
    p[PlayerRow::Outdoor] = QString::fromLatin1(outdoor);
    p[PlayerRow::Goalkeeper] = QString::fromLatin1(keeper);
    return p;
}

// A sheet with every field filled, umlauts included.
Sheet fullSheet(bool indoor)
{
    Sheet s;
    s.indoor = indoor;
    // An indoor season spans two years and an outdoor season one, so both forms of the season text
    // pass through the file.
    s.season = indoor ? QStringLiteral("2012/2013") : QStringLiteral("2013");
    s.clubNumber = QStringLiteral("60003");
    s.clubName = QStringLiteral("TSV Grünwald");
    s.league = QStringLiteral("Bezirksliga");
    s.ageClass = QStringLiteral("Frauen");
    s.team = QStringLiteral("II");
    s.programVersion = QStringLiteral("1.4.0.7");
    if (!indoor) {
        s.grassPitches = QStringLiteral("2");
        s.hardPitches = QStringLiteral("1");
    }
    s.region = QStringLiteral("Weser-Ems");
    s.district = QStringLiteral("Osnabrück");
    // An address is a line for display plus ten separate fields. The empty ones keep the later
    // ones in place, and the double space in the line shows that spacing is not tidied up on the
    // way.
    s.clubAddress = {QStringLiteral("Uta Muster, Lindenweg 3,  49074 Osnabrück"),
                     {QStringLiteral("Muster"), QStringLiteral("Uta"), QStringLiteral("Lindenweg 3"),
                      QStringLiteral("49074"), QStringLiteral("Osnabrück"), QStringLiteral("0541 1234"),
                      QString(), QStringLiteral("0170 555"), QString(), QStringLiteral("uta@example.org")}};
    s.departmentHead = {QStringLiteral("Bernd Müller, Hauptstraße 1, 49074 Osnabrück"),
                        {QStringLiteral("Müller"), QStringLiteral("Bernd"), QStringLiteral("Hauptstraße 1"),
                         QStringLiteral("49074"), QStringLiteral("Osnabrück"), QStringLiteral("0541 99"),
                         QStringLiteral("0541 98"), QString(), QString(), QStringLiteral("b@example.org")}};
    s.captain = QStringLiteral("Ayla Öztürk, Ringstraße 5, 49074 Osnabrück");
    s.captainPhone = QStringLiteral("0541 777");
    s.official = QStringLiteral("Eva Mueller");
    s.officialPhone = QStringLiteral("0541 888");
    s.fixtureAddress = QStringLiteral("Uta Muster");
    s.fixturePhone = QStringLiteral("0541 1234");
    s.venueLine = QStringLiteral("Sporthalle Süd, Am Ring 2, 49074 Osnabrück");
    s.venueClubNumber = QStringLiteral("60003");
    s.venueFields = {QStringLiteral("Sporthalle Süd"), QStringLiteral("Am Ring 2"), QStringLiteral("49074"),
                     QStringLiteral("Osnabrück"), QStringLiteral("0541 4711")};
    // The summary and the list of dates are stored separately, so neither is worked out from the
    // other when reading.
    s.dateSummary = QStringLiteral("Sa., 02.02.2013,   Sa., 09.02.2013");
    s.dates = {QStringLiteral("02.02.2013"), QStringLiteral("09.02.2013")};
    s.jerseyTeam = QStringLiteral("grün/weiß");
    s.jerseyGoalkeeper = QStringLiteral("gelb");
    // One of the three referees is filled; the other two keep their defaults and show how an empty
    // entry is written.
    s.referees[0] = {QStringLiteral("Jörg Schäfer, Weg 1, 49074 Osnabrück"), QStringLiteral("1234"),
                     {QStringLiteral("0541 321"), QStringLiteral("1234"), QStringLiteral("Schäfer"),
                      QStringLiteral("Jörg"), QStringLiteral("Weg 1"), QStringLiteral("49074"),
                      QStringLiteral("Osnabrück"), QString(), QStringLiteral("0171 1"), QString(),
                      QStringLiteral("j@example.org"), QStringLiteral("01.01.2001"), QStringLiteral("12.03.1970"),
                      QString()}};
    s.memberUmbrella = true;
    s.memberFederation = false;
    s.placeDate = QStringLiteral("49074 Osnabrück, 15. Dezember 2012");
    s.remarks = QStringLiteral("Heimspiele bevorzugt sonntags");
    s.players.append(player("K-17", QStringLiteral("Öztürk"), QStringLiteral("Ayla"), "12.04.1990", "1", "1", "0"));
    s.players.append(player("K-03", QStringLiteral("Müller"), QStringLiteral("Bernd"), "01.07.1985", "1", "0", "1"));
    // The running number is not written to the file and is given anew on reading. The list has to
    // carry 1 and 2 here, or it would differ from the one read back.
    s.players.renumber();
    return s;
}

// Compares field by field instead of as a whole, so a failure names the field and the rest are
// still checked. A new field of Sheet has to be added here, or the round trip would lose it
// unnoticed.
void expectSameSheet(const Sheet &a, const Sheet &b)
{
    EXPECT_EQ(a.indoor, b.indoor);
    EXPECT_EQ(a.season, b.season);
    EXPECT_EQ(a.clubNumber, b.clubNumber);
    EXPECT_EQ(a.clubName, b.clubName);
    EXPECT_EQ(a.league, b.league);
    EXPECT_EQ(a.ageClass, b.ageClass);
    EXPECT_EQ(a.team, b.team);
    EXPECT_EQ(a.programVersion, b.programVersion);
    EXPECT_EQ(a.grassPitches, b.grassPitches);
    EXPECT_EQ(a.hardPitches, b.hardPitches);
    EXPECT_EQ(a.region, b.region);
    EXPECT_EQ(a.district, b.district);
    EXPECT_EQ(a.clubAddress, b.clubAddress);
    EXPECT_EQ(a.departmentHead, b.departmentHead);
    // fullSheet leaves this at its default, so the default is compared with what reading yields.
    EXPECT_EQ(a.sport, b.sport);
    EXPECT_EQ(a.captain, b.captain);
    EXPECT_EQ(a.captainPhone, b.captainPhone);
    EXPECT_EQ(a.official, b.official);
    EXPECT_EQ(a.officialPhone, b.officialPhone);
    EXPECT_EQ(a.fixtureAddress, b.fixtureAddress);
    EXPECT_EQ(a.fixturePhone, b.fixturePhone);
    EXPECT_EQ(a.venueLine, b.venueLine);
    EXPECT_EQ(a.venueClubNumber, b.venueClubNumber);
    EXPECT_EQ(a.venueFields, b.venueFields);
    EXPECT_EQ(a.dateSummary, b.dateSummary);
    EXPECT_EQ(a.dates, b.dates);
    EXPECT_EQ(a.jerseyTeam, b.jerseyTeam);
    EXPECT_EQ(a.jerseyGoalkeeper, b.jerseyGoalkeeper);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.referees[std::size_t(i)], b.referees[std::size_t(i)]) << "referee " << i;
    EXPECT_EQ(a.memberUmbrella, b.memberUmbrella);
    EXPECT_EQ(a.memberFederation, b.memberFederation);
    EXPECT_EQ(a.placeDate, b.placeDate);
    EXPECT_EQ(a.remarks, b.remarks);
    EXPECT_EQ(a.players, b.players);
}

// Returns line n, counted from 0, without its line end. The bytes must use CR LF and n must exist:
// splitting at LF leaves the CR for chopped to remove, and past the end there would be no byte to
// cut.
QByteArray line(const QByteArray &file, int n)
{
    return file.split('\n').value(n).chopped(1); // without CR LF
}

} // namespace

TEST(SheetFile, FullSheetGoesThroughTheFileUnchanged)
{
    // Both kinds are needed, since the kind changes the first two lines and the label and number
    // prefix of the venue line.
    for (bool indoor : {true, false}) {
        SCOPED_TRACE(indoor ? "indoor" : "outdoor");
        const Sheet sheet = fullSheet(indoor);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ASSERT_TRUE(writeSheet(buffer, sheet).ok());
        // After writing, the position is at the end of the buffer; without going back there would
        // be nothing left to read.
        buffer.seek(0);
        const auto back = readSheet(buffer);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        expectSameSheet(*back, sheet);
    }
}

// The bytes other installations read: pinned against a file checked by hand.
TEST(SheetFile, LayoutOfAFullIndoorSheet)
{
    const QByteArray bytes = sheetBytes(fullSheet(true));
    // Compares the whole file byte for byte. The checks on single lines below then show where a
    // difference lies.
    EXPECT_EQ(bytes, vm::test::readFile(kData + QStringLiteral("Halle 2012-2013.vxb")));

    // 31 fixed lines, 0 to 30, and one for each of the two players.
    EXPECT_EQ(bytes.count("\r\n"), 33);
    EXPECT_EQ(bytes.count('\n'), 33); // no bare LF
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // In UTF-8 the letter ü is the two bytes C3 BC, in Windows-1252 the single byte FC. No text in
    // this sheet needs a C3 of its own.
    EXPECT_FALSE(bytes.contains("\xc3")) << "UTF-8 in the file";
    EXPECT_EQ(line(bytes, 0), "Halle\t2012/2013\t60003\tTSV Gr\xfcnwald\tBezirksliga\tFrauen\tII\t1.4.0.7");
    EXPECT_EQ(line(bytes, 1), "Ort\tHalle\t0\t0");
    // The literals are split after \xfc because a hex escape takes in all hex digits that follow,
    // and the "d" or "c" of the next letters would count as one. The venue's club number is
    // written with "H-" in front for a hall, which reading takes off again.
    EXPECT_EQ(line(bytes, 19), "Halle\tSporthalle S\xfc" "d, Am Ring 2, 49074 Osnabr\xfc" "ck\tH-60003\t"
                               "Sporthalle S\xfc" "d\tAm Ring 2\t49074\tOsnabr\xfc" "ck\t0541 4711");
    // A tab follows each date, the last one included, so the line ends in an empty cell.
    EXPECT_EQ(line(bytes, 21), "Termine\t02.02.2013\t09.02.2013\t");
    // The label, the display line, the number and 14 fields make 17 cells; the closing tab adds an
    // empty one.
    EXPECT_EQ(line(bytes, 24).split('\t').size(), 18);
    EXPECT_TRUE(line(bytes, 24).startsWith("Schiri1\tJ\xf6rg Sch\xe4" "fer, Weg 1, 49074 Osnabr\xfc" "ck\t1234\t0541 321\t1234\t"));
    EXPECT_TRUE(line(bytes, 24).endsWith("\t12.03.1970\t\t"));
    // A referee without data still takes up a line, label and tab, so the lines after it keep
    // their positions.
    EXPECT_EQ(line(bytes, 25), "Schiri2\t");
    EXPECT_EQ(line(bytes, 26), "Schiri3\t");
    EXPECT_EQ(line(bytes, 27), "KAMO\t1");
    EXPECT_EQ(line(bytes, 28), "DTB\t0");
    EXPECT_EQ(line(bytes, 31), "Spieler\tK-17\t\xd6zt\xfcrk\tAyla\t12.04.1990\t01.09.2012\t31.08.2013\t1\t1\t1\t0");
    // The label and ten values. The running number is not among them.
    EXPECT_EQ(line(bytes, 32).split('\t').size(), 11);

    const QByteArray outdoor = sheetBytes(fullSheet(false));
    // Ten characters: "Feld", a tab, "2013" and a tab.
    EXPECT_EQ(line(outdoor, 0).left(10), "Feld\t2013\t");
    EXPECT_EQ(line(outdoor, 1), "Ort\tFeld\t2\t1");
    EXPECT_TRUE(line(outdoor, 19).startsWith("Platz\t"));
    // On an outdoor sheet the prefix is "P-" where the indoor sheet has "H-".
    EXPECT_EQ(line(outdoor, 19).split('\t').value(2), "P-60003");
}

TEST(SheetFile, SheetWithoutPlayersDatesOrRefereesKeepsItsLineEnds)
{
    Sheet sheet = fullSheet(true);
    sheet.players.clear();
    sheet.dates.clear();
    // A name without a number, and below a number without a name: an entry needs both to count as
    // stored, so both lines come out as empty as that of an unused referee.
    sheet.referees[0] = {QStringLiteral("Name ohne Nummer"), QString(), {}};
    sheet.referees[1] = {QString(), QStringLiteral("77"), {}};
    const QByteArray bytes = sheetBytes(sheet);
    // The 33 lines of the full sheet less its two players.
    EXPECT_EQ(bytes.count("\r\n"), 31);
    EXPECT_TRUE(bytes.endsWith("TerminZusatz\tHeimspiele bevorzugt sonntags\r\n"));
    EXPECT_FALSE(bytes.contains("Spieler"));
    // Without dates the label stands alone, with no tab after it, unlike the empty referee lines.
    EXPECT_EQ(line(bytes, 21), "Termine");
    EXPECT_EQ(line(bytes, 24), "Schiri1\t");
    EXPECT_EQ(line(bytes, 25), "Schiri2\t");

    const Sheet back = sheetFromCells(parseCells(bytes));
    EXPECT_FALSE(back.players.hasPlayers());
    // A list without players still holds one row, so the number of rows does not tell whether
    // there are players; hasPlayers() does.
    EXPECT_EQ(back.players.rows().size(), 1);
    EXPECT_TRUE(back.dates.isEmpty());
    EXPECT_FALSE(back.referees[0].isStored());
}

TEST(SheetFile, TabsAndLineBreaksTypedIntoAFieldDoNotShiftTheLayout)
{
    Sheet sheet = fullSheet(true);
    sheet.remarks = QStringLiteral("erste\tZeile\r\nzweite");
    sheet.captain = QStringLiteral("A\tB");
    const Sheet back = sheetFromCells(parseCells(sheetBytes(sheet)));
    // Every tab, CR and LF is replaced by one space, so the CR LF pair leaves two spaces before
    // "zweite".
    EXPECT_EQ(back.remarks, QStringLiteral("erste Zeile  zweite"));
    EXPECT_EQ(back.captain, QStringLiteral("A B"));
    // The remarks line stands directly before the players. A line break left in it would push the
    // player lines down by one.
    EXPECT_EQ(back.players, sheet.players);
}

// Written by hand in Windows-1252, as another installation would.
TEST(SheetFile, HandWrittenWindows1252FileReadsBackWithItsUmlauts)
{
    const QByteArray bytes = vm::test::readFile(kData + QStringLiteral("Hand Feld 2013.vxb"));
    ASSERT_FALSE(bytes.isEmpty());
    // Guards the fixture itself: saved again as UTF-8 by an editor, it would have no FC byte, and
    // the test would no longer be about Windows-1252.
    ASSERT_TRUE(bytes.contains('\xfc'));
    QBuffer buffer;
    buffer.setData(bytes);
    // This buffer has not been opened, while the round trip passes an open one; readSheet has to
    // cope with both.
    const auto s = readSheet(buffer);
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s->indoor);
    EXPECT_EQ(s->season, QStringLiteral("2013"));
    EXPECT_EQ(s->clubName, QStringLiteral("SV Rüstersiel"));
    EXPECT_EQ(s->league, QStringLiteral("Kreisklasse Süd"));
    EXPECT_EQ(s->ageClass, QStringLiteral("Jugend 15"));
    EXPECT_EQ(s->team, QStringLiteral("I"));
    EXPECT_EQ(s->captain, QStringLiteral("Jürgen Weiß, Straße 1, 26386 Wilhelmshaven"));
    // In Latin-1 the same byte is a control character, so this line tells the two encodings apart
    // where the umlauts cannot.
    EXPECT_EQ(s->jerseyTeam, QStringLiteral("blau – weiß")); // 0x96 is the en dash
    EXPECT_EQ(s->venueLine, QStringLiteral("Sportplatz Nord"));
    EXPECT_EQ(s->venuePhone(), QStringLiteral("04421 12"));
    EXPECT_EQ(s->venueClubNumber, QStringLiteral("60111"));
    EXPECT_EQ(s->dates, QStringList({QStringLiteral("04.05.2013")}));
    ASSERT_TRUE(s->referees[0].isStored());
    EXPECT_EQ(s->referees[0].telephone(), QStringLiteral("04421 99"));
    EXPECT_FALSE(s->referees[1].isStored());
    ASSERT_EQ(s->players.count(), 2);
    EXPECT_EQ(s->players.row(0)[PlayerRow::Number], QStringLiteral("1"));
    EXPECT_EQ(s->players.row(0)[PlayerRow::Surname], QStringLiteral("Größer"));
    EXPECT_EQ(s->players.row(1)[PlayerRow::Number], QStringLiteral("2"));
    EXPECT_EQ(s->players.row(1)[PlayerRow::FirstName], QStringLiteral("Zoë"));
    EXPECT_EQ(s->players.row(1)[PlayerRow::Goalkeeper], QStringLiteral("1"));

    const auto header = readSheetHeader(kData + QStringLiteral("Hand Feld 2013.vxb"));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->fields, QStringList({QStringLiteral("Feld"), QStringLiteral("2013"), QStringLiteral("60111"),
                                           QStringLiteral("SV Rüstersiel"), QStringLiteral("Kreisklasse Süd"),
                                           QStringLiteral("Jugend 15"), QStringLiteral("I")}));
}

// Feeds damaged bytes straight to parseCells and sheetFromCells. These two accept what
// loadSheetFile would refuse and leave empty whatever they do not find.
TEST(SheetFile, CutFilesLeaveTheMissingFieldsEmpty)
{
    const QByteArray full = sheetBytes(fullSheet(true));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const int line13 = full.indexOf("Spielfuehrer");
    const QByteArray lfOnly = QByteArray(full).replace("\r\n", "\n");
    // The last case passes its length, 24, because the text contains a NUL at which the
    // constructor would otherwise stop.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"line 0 only, no line end", full.left(full.indexOf("\r\n"))},
        {"cut inside line 13", full.left(line13 + 15)},
        {"LF only", lfOnly.left(lfOnly.indexOf("Spielfuehrer") + 3)},
        {"NUL and stray bytes", QByteArray("Halle\t2012\0\x81\t\r\r\n\tSpieler", 24)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Sheet s = sheetFromCells(parseCells(c.bytes));
        EXPECT_TRUE(s.captainPhone.isEmpty());
        EXPECT_TRUE(s.remarks.isEmpty());
        EXPECT_TRUE(s.dates.isEmpty());
        EXPECT_FALSE(s.referees[0].isStored());
        // In the last case "Spieler" stands in the second cell, behind a tab. It is the label in
        // the first cell that makes a player line.
        EXPECT_FALSE(s.players.hasPlayers());
        EXPECT_EQ(s.players.rows().size(), 1);
    }
    // What the file holds is kept: line 0 names league, age class and team.
    const Sheet cut = sheetFromCells(parseCells(full.left(line13 + 15)));
    EXPECT_EQ(cut.league, QStringLiteral("Bezirksliga"));
    EXPECT_EQ(cut.team, QStringLiteral("II"));
    // The cut leaves 15 characters of the line: 12 for "Spielfuehrer", one for the tab and two of
    // the name.
    EXPECT_EQ(cut.captain, QStringLiteral("Ay"));
    EXPECT_TRUE(cut.official.isEmpty());
    const Sheet head = sheetFromCells(parseCells(full.left(full.indexOf("\r\n"))));
    EXPECT_EQ(head.ageClass, QStringLiteral("Frauen"));
    EXPECT_EQ(head.clubName, QStringLiteral("TSV Grünwald"));
}

// Files that are not sheets, one fixture folder each: refused whole with the
// file, the first wrong line and what is wrong, and the file left as it was.
TEST(SheetFile, RefusedFilesNameTheFirstWrongLine)
{
    const auto cases = vm::test::refusedCases(kData + QStringLiteral("refused"));
    // If the folder were missing or empty the loop would check nothing and the test would still
    // pass; the lower limit prevents that.
    ASSERT_GE(cases.size(), 12);
    for (const vm::test::RefusedCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Taken before loading, so the comparison at the end of the loop shows that a refused file
        // was not touched.
        const QByteArray before = vm::test::sha256(c.input);
        const auto s = loadSheetFile(c.input);
        ASSERT_FALSE(s.ok());
        // The complete message is compared, path included, so a changed wording has to be changed
        // in the fixtures as well.
        EXPECT_EQ(s.error().toStdString(), c.expected(c.input).toStdString());
        EXPECT_EQ(vm::test::sha256(c.input), before);
    }
    // The good fixtures and what the writer makes pass the same check.
    for (const char *name : {"Halle 2012-2013.vxb", "Hand Feld 2013.vxb"}) {
        const auto s = loadSheetFile(kData + QString::fromLatin1(name));
        EXPECT_TRUE(s.ok()) << name << s.error().toStdString();
    }
    // The barest sheet the writer is asked for here: no players, no dates and no referee. Its
    // short lines must not be taken for damage.
    Sheet noPlayers = fullSheet(false);
    noPlayers.players.clear();
    noPlayers.referees[0] = RefereeEntry();
    noPlayers.dates.clear();
    for (const Sheet &sheet : {fullSheet(true), fullSheet(false), noPlayers}) {
        const vm::Status s = checkSheetBytes(sheetBytes(sheet), QStringLiteral("x.vxb"));
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        // Bare LF line ends pass the check too, although the writer itself always uses CR LF.
        const QByteArray lf = QByteArray(sheetBytes(sheet)).replace("\r\n", "\n");
        EXPECT_TRUE(checkSheetBytes(lf, QStringLiteral("x.vxb")).ok());
    }
}

TEST(SheetFile, SavedFileIsReplacedWholeAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TSV Grünwald - 1.vxb"));
    // 200 times 43 bytes is 8600, more than the new sheet needs. If the file were overwritten in
    // place, the rest of the old text would remain at its end.
    ASSERT_TRUE(vm::test::writeFile(path, QByteArray("alter Inhalt, viel laenger als eine Zeile\r\n").repeated(200)));
    Sheet sheet = fullSheet(false);
    ASSERT_TRUE(saveSheetFile(path, sheet).ok());
    EXPECT_EQ(vm::test::readFile(path), sheetBytes(sheet));
    const auto back = loadSheetFile(path);
    ASSERT_TRUE(back.ok());
    expectSameSheet(*back, sheet);

    // Saving does not create a missing folder; it reports an error.
    const vm::Status s = saveSheetFile(dir.filePath(QStringLiteral("fehlt/x.vxb")), sheet);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("nicht gespeichert"))) << s.error().toStdString();
    const auto missing = loadSheetFile(dir.filePath(QStringLiteral("fehlt.vxb")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("nicht gelesen")));
}

TEST(SheetFile, FullDiskKeepsTheSavedSheetAndSaysSo)
{
    // A sheet save on a full disk used to leave an empty file reported as saved.
    for (const qint64 freeLeft : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(freeLeft);
        vm::test::SmallDisk disk;
        SMALL_DISK_OR_SKIP(disk);
        const QString path = disk.file(QStringLiteral("Meldebogen.vxb"));
        Sheet small = fullSheet(true);
        small.players = {};
        // Has to succeed before the disk is filled, since these are the bytes that must survive
        // the failed save.
        ASSERT_TRUE(saveSheetFile(path, small).ok());
        const QByteArray good = vm::test::readFile(path);
        disk.fillLeaving(freeLeft);

        Sheet big = fullSheet(false);
        // Forty more lines of about 70 bytes add roughly 2800 bytes to the full sheet. It must not
        // fit into either of the two remainders, or the save would succeed.
        for (int i = 0; i < 40; ++i)
            big.players.append(player("123456", QStringLiteral("Müller-%1").arg(i), QStringLiteral("Anna"),
                                      "01.01.2000", "1", "1", "0"));
        const vm::Status s = saveSheetFile(path, big);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QStringLiteral("nicht genug Platz"))) << s.error().toStdString();
        EXPECT_EQ(vm::test::readFile(path), good);
        // No half-written companion file may stay behind, so hidden files are listed too. The
        // filter leaves out whatever else lies on the disk, such as what fills it.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Meldebogen")),
                  QStringList{QStringLiteral("Meldebogen.vxb")});
    }
}

TEST(SheetFile, LettersTheFileCannotHoldGoInAsProposalOrAreRefusedByField)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Meldebogen.vxb"));
    Sheet sheet = fullSheet(true);
    // Windows-1252 has the ó but not Ż, ł, ć or Ł, so one name mixes letters that can stay with
    // letters that need a substitute.
    sheet.players.append(player("K-20", QStringLiteral("Żółć"), QStringLiteral("Łukasz"), "03.03.1995", "1", "1", "0"));
    // Makes this player number 3, the number the note below uses to point to the row.
    sheet.players.renumber();
    ASSERT_TRUE(saveSheetFile(path, sheet).ok());
    const QByteArray bytes = vm::test::readFile(path);
    // Letters are replaced one by one: F3 is the ó, kept as it was, between the plain Z, l and c.
    EXPECT_TRUE(bytes.contains("Spieler\tK-20\tZ\xF3lc\tLukasz\t03.03.1995\t")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains('?'));
    const auto note = sheetTextNote(sheet);
    ASSERT_TRUE(note.ok());
    EXPECT_TRUE(note->contains(QStringLiteral("Spieler/-in 3, Name: „Żółć“ als „Zólc“"))) << note->toStdString();
    // Umlauts and ß fit into the file, so there is nothing to report and the note is empty.
    EXPECT_TRUE(sheetTextNote(fullSheet(true))->isEmpty());

    // There is no similar letter to propose for an emoji, so the save is refused and the message
    // names the field, its text and the character.
    sheet.remarks = QStringLiteral("Heimspiele sonntags 😀");
    const vm::Status s = saveSheetFile(path, sheet);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(QStringLiteral("Bemerkung „Heimspiele sonntags 😀“ enthält „😀“")))
        << s.error().toStdString();
    // The refusal comes before the file is replaced: it still holds the sheet saved above.
    EXPECT_EQ(vm::test::readFile(path), bytes);
}
