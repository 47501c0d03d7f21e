// Sheets to and from the association's server: names and the index line,
// the upload against the local FTP server, the season's index archive and the
// players of a stored sheet.
#include "SheetServerFixture.h"

#include "core/Win1252.h"
#include "platform/cab/Cab.h"
#include "support/RefusedCases.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace vm;
using namespace vm::sheets;
using namespace vm::test;

namespace {

// Fills the ten fields in the order of the index file. Kind, season, league, age class, player
// count and file name are the same in each line; just club, date and team are open to the caller.
IndexLine lineOf(const QString &club, const QString &date, const QString &team = QStringLiteral("I"))
{
    IndexLine l;
    l.fields = QStringList{"Halle", "2025/2026", club, "Bezirksliga", "Frauen", team, "7", date,
                           "60003-0-5-0.vxb", "60003"};
    return l;
}

TEST(SheetServerNames, StemSeasonFolderAndPlayerCount)
{
    // The slash of an indoor season would split the folder name in two, so it becomes a hyphen; an
    // outdoor season has none and stays as it is.
    EXPECT_EQ(seasonFolder("2012/2013"), "2012-2013");
    EXPECT_EQ(seasonFolder("2013"), "2013");
    EXPECT_EQ(sheetStem("60003", 0, 5, 9), "60003-0-5-9");

    struct Case { QStringList passes; QString expected; } cases[] = {
        {{}, "0"},
        {{""}, "0"},                 // the empty first row of a sheet without players
        {{"  ", "123"}, "0"},        // no pass number in the first row
        {{"123"}, "1"},
        {{"1", "", "3"}, "3"},       // rows are counted, not pass numbers
    };
    // The first row alone decides whether there are players at all. If its pass number is blank
    // the result is 0, even with "123" in the second row; otherwise the number of rows counts, so
    // "1", "" and "3" give 3.
    for (const Case &c : cases)
        EXPECT_EQ(playerCountField(c.passes), c.expected) << c.passes.join(',').toStdString();
}

TEST(SheetServerNames, IndexLineIsTenFieldsWindows1252WithCrLf)
{
    // The name holds the separator itself. It is replaced by a blank, not dropped, so "; " turns
    // into two blanks; the line break in the league likewise becomes one blank for each of its two
    // characters.
    IndexLine l = lineOf("TV Müllheim; 1861", "14.03.2026");
    l.fields[IndexLine::League] = "Liga\r\nA";
    const QByteArray bytes = indexLineBytes(l);
    EXPECT_EQ(bytes, QByteArray("Halle;2025/2026;TV M\xfcllheim  1861;Bezirksliga;Frauen;I;7;14.03.2026;"
                                "60003-0-5-0.vxb;60003\r\n")
                         .replace("Bezirksliga", "Liga  A"));
    // Reading back gives the replaced text, not the original: the change is final, but the line
    // keeps its ten fields.
    const QVector<IndexLine> back = parseIndexLines(bytes);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().field(IndexLine::ClubName), "TV Müllheim  1861");
    EXPECT_EQ(back.first().fields.size(), int(IndexLine::FieldCount));
}

TEST(SheetServerNames, IndexReaderSkipsAndCountsLinesWithoutTenFields)
{
    // A line counts with exactly ten fields. Too few and too many are both skipped, as with eleven
    // after a ";" inside a name, because there is no telling which value has moved. Blank lines
    // are neither read nor counted. The byte arrays with a length contain a zero byte, at which a
    // plain literal would end.
    struct Case { QByteArray text; int lines; int skipped; QString club; QString fileName; } cases[] = {
        {"", 0, 0, "", ""},
        {"\r\n\r\n  \n", 0, 0, "", ""},
        {"Feld;2026;Club A", 0, 1, "", ""},                                           // cut short
        {"Feld;2026;Club A;L;A;I;0;01.05.2026;x.vxb;1;extra;more\n", 0, 1, "", ""},
        {"Feld;2026;TV; Müllheim;L;A;I;0;01.05.2026;x.vxb;1\n", 0, 1, "", ""},        // ";" inside a value
        {"a;b;c;d;e;f;g;h;i;j\rk;l;m\n", 1, 1, "c", "i"},                           // bare CR ends a line
        {QByteArray("\x80;\x81;\xff\x00;", 7), 0, 1, "", ""},
        {QByteArray("\x80;;\xff\x00;;;;;;;", 12), 1, 0, QString::fromUtf8("\xc3\xbf") + QChar(0), ""},
    };
    for (const Case &c : cases) {
        int skipped = 0;
        // The counter is optional; other callers here leave it out and just get the readable
        // lines.
        const QVector<IndexLine> lines = parseIndexLines(c.text, &skipped);
        ASSERT_EQ(lines.size(), c.lines) << c.text.toStdString();
        EXPECT_EQ(skipped, c.skipped) << c.text.toStdString();
        for (const IndexLine &l : lines)
            EXPECT_EQ(l.fields.size(), int(IndexLine::FieldCount));
        // first() must not be called on an empty list, so the field checks run only where a line
        // is expected.
        if (c.lines) {
            EXPECT_EQ(lines.first().field(IndexLine::ClubName), c.club);
            EXPECT_EQ(lines.first().field(IndexLine::FileName), c.fileName);
        }
    }
    // Nothing skipped gives an empty note, and one line has its own singular wording.
    EXPECT_EQ(skippedIndexLinesNote(0), "");
    EXPECT_EQ(skippedIndexLinesNote(1), "Eine Zeile der Liste auf dem Server wurde übergangen: Sie hat nicht zehn Felder.");
    EXPECT_EQ(skippedIndexLinesNote(3), "3 Zeilen der Liste auf dem Server wurden übergangen: Sie haben nicht zehn Felder.");
}

TEST(SheetServerList, SeasonChoicesAndPreselectionByMonth)
{
    const auto choices = serverSeasonChoices(QDate(2026, 5, 31));
    // Each year from 2010 to the one after the given date has an outdoor and an indoor season: 2 *
    // 18 = 36 entries, newest first.
    ASSERT_EQ(choices.size(), 2 * (2027 - 2010 + 1));
    EXPECT_EQ(choices.first().text(), "Feld 2027");
    EXPECT_EQ(choices.at(1).text(), "Halle 2027/2028");
    EXPECT_EQ(choices.last().text(), "Halle 2010/2011");
    // The change is between 31 May and 1 June: up to May the outdoor season of the year is chosen,
    // from June the indoor season that begins in it. January and December check the two ends of
    // the year.
    EXPECT_EQ(choices.at(preselectedSeason(choices, QDate(2026, 5, 31))).text(), "Feld 2026");
    EXPECT_EQ(choices.at(preselectedSeason(choices, QDate(2026, 6, 1))).text(), "Halle 2026/2027");
    EXPECT_EQ(choices.at(preselectedSeason(choices, QDate(2026, 1, 15))).text(), "Feld 2026");
    EXPECT_EQ(choices.at(preselectedSeason(choices, QDate(2026, 12, 31))).text(), "Halle 2026/2027");
}

TEST(SheetServerList, OnlyExactClubNamesNewestFirst)
{
    // The second and third line differ from the wanted club by an addition and by case; both have
    // to stay out although their dates are newer than most. One date is no date at all.
    const QVector<IndexLine> lines{lineOf("TV Müllheim", "02.03.2026", "I"), lineOf("TV Müllheim 2", "09.03.2026"),
                                   lineOf("tv müllheim", "09.03.2026"), lineOf("TV Müllheim", "28.12.2025", "II"),
                                   lineOf("TV Müllheim", "kaputt", "IV"), lineOf("TV Müllheim", "10.03.2026", "III")};
    // The sheet of 10 March comes first, then 2 March, then December of the year before. The line
    // with an unreadable date is not dropped but goes to the end.
    const QVector<IndexLine> shown = clubSheets(lines, "TV Müllheim");
    QStringList teams;
    for (const IndexLine &l : shown)
        teams << l.field(IndexLine::Team);
    // Dates compare as dates: "28.12.2025" is older than "02.03.2026".
    EXPECT_EQ(teams, (QStringList{"III", "I", "II", "IV"}));
    EXPECT_TRUE(clubSheets(lines, "TV Muellheim").isEmpty());
}

TEST(SheetServerList, PlayersAreTheSpielerLines)
{
    // The whole first field has to be "Spieler". The bare word without values still counts,
    // "Spielerin" does not, and that makes two lines.
    const QByteArray sheet = "Halle\t2025/2026\r\nOrt\tHalle\r\nSpieler\t12\tM\xfcller\tEva\t01.02.2000\t\t\t1\t1\t0\t0\r\n"
                             "Spieler\r\nSpielerin\tx\r\n";
    const QVector<QStringList> players = storedSheetPlayers(sheet);
    ASSERT_EQ(players.size(), 2);
    // Position 0 is the word "Spieler" itself, so the pass number is at 1 and the surname at 2.
    // Empty fields in the middle are kept, which gives 11 in all.
    EXPECT_EQ(players.first().value(2), "Müller");
    EXPECT_EQ(players.first().size(), 11);
    EXPECT_TRUE(storedSheetPlayers(QByteArray()).isEmpty());
}

// ---------------------------------------------------------------- on the server

TEST(SheetServerUpload, SameTeamTwiceLeavesTheSecondUpload)
{
    // Both uploads are for the same club, league, age class and team, so they get the same name on
    // the server and the second has to replace the first.
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();

    Notice n = uploadSheet(road.request("2025/2026", QDate(2026, 3, 2), {"11", "12"}));
    EXPECT_EQ(n.icon, Icon::Information) << n.text.toStdString();
    EXPECT_EQ(n.text, "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !");
    EXPECT_EQ(n.caption, "Mannschafts-Meldebogen auf Server speichern");

    // A different local file, a later date and one more player: each of these tells the second
    // upload from the first on the server.
    UploadRequest second = road.request("2025/2026", QDate(2026, 3, 9), {"11", "12", "13"}, "Other.vxb");
    n = uploadSheet(second);
    EXPECT_EQ(n.icon, Icon::Information) << n.text.toStdString();

    const QString season = road.base() + "Meldebogen/2025-2026/";
    // The local name "Other.vxb" plays no part on the server; the name comes from club number and
    // list positions.
    EXPECT_EQ(QDir(season).entryList(QDir::Files), QStringList{"60003-2-5-1.vxb"});
    EXPECT_EQ(QDir(road.base() + "Daten").entryList(QDir::Files), QStringList{"60003-2-5-1.MBG"});
    EXPECT_EQ(readFile(season + "60003-2-5-1.vxb"), readFile(second.sheetFile));
    // Count 3 and date 09.03.2026 are those of the second upload. The line is written anew and not
    // appended, so the old one is gone.
    EXPECT_EQ(readFile(road.base() + "Daten/60003-2-5-1.MBG"),
              QByteArray("Halle;2025/2026;TV M\xfcllheim;Bezirksliga;Frauen;II;3;09.03.2026;60003-2-5-1.vxb;60003\r\n"));
    // The temporary copies are gone.
    EXPECT_TRUE(QDir(road.temp()).entryList(QDir::Files).isEmpty());
}

TEST(SheetServerUpload, AnotherSeasonReplacesTheIndexFileAndKeepsBothSheets)
{
    // The sheets lie in a folder for each season, the index files together in "Daten" under a name
    // without the season. So two seasons of one team keep two sheets but share one index file,
    // which holds the latest upload.
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    EXPECT_EQ(uploadSheet(road.request("2025/2026", QDate(2026, 3, 2), {"11"})).icon, Icon::Information);
    // A sheet without players: the first row has no pass number.
    EXPECT_EQ(uploadSheet(road.request("2026", QDate(2026, 4, 20), {})).icon, Icon::Information);

    EXPECT_TRUE(QFile::exists(road.base() + "Meldebogen/2025-2026/60003-2-5-1.vxb"));
    EXPECT_TRUE(QFile::exists(road.base() + "Meldebogen/2026/60003-2-5-1.vxb"));
    EXPECT_EQ(QDir(road.base() + "Daten").entryList(QDir::Files), QStringList{"60003-2-5-1.MBG"});
    const QVector<IndexLine> index = parseIndexLines(readFile(road.base() + "Daten/60003-2-5-1.MBG"));
    // Stops here if the file holds more or less than one line, before first() is used.
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index.first().field(IndexLine::Kind), "Feld");
    EXPECT_EQ(index.first().field(IndexLine::Season), "2026");
    EXPECT_EQ(index.first().field(IndexLine::Players), "0");
}

TEST(SheetServerUpload, AFailedPutSaysTheSheetWasNotStored)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    // The same request serves all three failures, which is possible because an upload that fails
    // leaves the local sheet in place.
    const UploadRequest r = road.request("2025/2026", QDate(2026, 3, 2), {"11"});

    // No "Daten" folder on the server: the sheet arrives, its index line does not.
    QDir(road.base() + "Daten").removeRecursively();
    Notice n = uploadSheet(r);
    EXPECT_EQ(n.icon, Icon::Error);
    EXPECT_EQ(n.text, "Die Meldebogen-Datei wurde übertragen, ihre Indexzeile „Daten/60003-2-5-1.MBG“ aber nicht.\n\n"
                      "Der Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !");

    // The season folder cannot be made (a file stands in its place): the sheet itself does not arrive.
    QDir(road.base() + "Meldebogen").removeRecursively();
    writeFile(road.base() + "Meldebogen", "kein Ordner");
    n = uploadSheet(r);
    EXPECT_EQ(n.text, "Die Meldebogen-Datei „Meldebogen/2025-2026/60003-2-5-1.vxb“ konnte nicht auf den Server "
                      "übertragen werden.\n\nDer Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !");
    // Clears the way again, so that the next failure comes from the stopped server alone.
    QFile::remove(road.base() + "Meldebogen");

    // Server gone.
    road.server.stop();
    n = uploadSheet(r);
    EXPECT_EQ(n.icon, Icon::Error);
    // Only the success text is ruled out, as the wording depends on where the connection breaks
    // off.
    EXPECT_NE(n.text, "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !");
    // The temporary copies are removed after failed uploads as well.
    EXPECT_TRUE(QDir(road.temp()).entryList(QDir::Files).isEmpty());
}

TEST(SheetServerUpload, MessagesBeforeTheTransfer)
{
    EXPECT_EQ(notStoredNotice().text, "Der Mannschaftsmeldebogen wurde NICHT\nauf den Server gespeichert !");
    EXPECT_EQ(notStoredNotice().icon, Icon::Warning);
    EXPECT_EQ(noConnectionNotice().caption, "Meldebogen auf Server speichern");
    EXPECT_EQ(noConnectionNotice().icon, Icon::Error);
    EXPECT_EQ(saveFirstQuestion().text,
              "Der Mannschafts-Meldebogen wurde noch nicht gespeichert !\n\nJetzt speichern ?\n");
    // Each empty entry gives a message of its own, so three empty ones give three and a complete
    // sheet gives none.
    EXPECT_EQ(missingEntryMessages("", "", "").size(), 3);
    EXPECT_EQ(missingEntryMessages("Liga", "", "I").size(), 1);
    EXPECT_TRUE(missingEntryMessages("Liga", "Frauen", "I").isEmpty());
    EXPECT_TRUE(missingEntryMessages("", "Frauen", "I").first().startsWith("Erfassen Sie eine Spielklasse !"));
}

TEST(SheetServerList, SeasonIndexAndStoredSheetFromTheServer)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    const QString season = road.base() + "Meldebogen/2025-2026/";
    // The season folder is made but stays empty, so the first fetch fails for want of the archive
    // and not of the folder.
    QDir().mkpath(season);

    auto missing = fetchSeasonIndex("2025/2026", road.temp());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Auf dem Server sind keine Mannschaftsmeldebögen für das Spieljahr 2025/2026 gespeichert!");

    // The archive is made as the association would make it: one text file with all index lines,
    // packed as a cabinet called s.MELD in the season folder.
    const QString lines = road.work.path() + "/Temp.XXX";
    writeFile(lines, indexLineBytes(lineOf("TV Müllheim", "02.03.2026")) + indexLineBytes(lineOf("Andere", "01.03.2026")));
    ASSERT_TRUE(cab::compressFiles({lines}, season + "s.MELD").ok());
    auto index = fetchSeasonIndex("2025/2026", road.temp());
    ASSERT_TRUE(index.ok()) << index.error().toStdString();
    EXPECT_EQ(index->size(), 2);
    EXPECT_EQ(index->first().field(IndexLine::ClubName), "TV Müllheim");

    // Not a cabinet archive.
    writeFile(season + "s.MELD", "Halle;2025/2026;TV Müllheim\r\n");
    EXPECT_FALSE(fetchSeasonIndex("2025/2026", road.temp()).ok());

    // The players of a stored sheet; a missing one and a name from the list that is a path.
    const UploadRequest r = road.request("2025/2026", QDate(2026, 3, 2), {"11", "12"});
    // Put on the server by hand under a name of the list, without an upload and without an index
    // line: the fetch needs just season and file name.
    QFile::copy(r.sheetFile, season + "60003-0-5-0.vxb");
    auto players = fetchStoredSheetPlayers("2025/2026", "60003-0-5-0.vxb", road.temp());
    ASSERT_TRUE(players.ok()) << players.error().toStdString();
    EXPECT_EQ(players->size(), 2);
    // A missing file, a name that leads into another season's folder and an empty name all end
    // with the same message, so a name from the list cannot reach outside its season.
    for (const QString name : {"60003-9-9-9.vxb", "../2026/60003-0-5-0.vxb", ""}) {
        auto none = fetchStoredSheetPlayers("2025/2026", name, road.temp());
        ASSERT_FALSE(none.ok()) << name.toStdString();
        EXPECT_EQ(none.error(), "Der Mannschaftsmeldebögen wurde nicht gefunden!");
    }
}

// Upload, the association builds the season's archive, the club lists its sheets.
TEST(SheetServerRoad, UploadBuildArchiveList)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    UploadRequest first = road.request("2025/2026", QDate(2026, 3, 2), {"11", "12"});
    // A copy that differs in team and date. Position 0 gives the name 60003-2-5-0, so it stands
    // beside the first sheet and does not replace it.
    UploadRequest second = first;
    second.teamIndex = 0;
    second.team = "I";
    second.today = QDate(2026, 3, 9);
    // Another club number gives another file name. The club name begins with the one searched for
    // later, so this sheet also checks that the search wants the exact name.
    UploadRequest other = first;
    other.clubNumberField = other.clubNumber = "60007";
    other.clubName = "TV Müllheim 1861";
    // Same club, league, age class and team as the first request, so its index file has the same
    // name, 60003-2-5-1, whereas the sheet goes to the folder of 2026.
    UploadRequest outdoor = road.request("2026", QDate(2026, 4, 20), {}, "Outdoor.vxb");
    // The order counts: the outdoor sheet comes last and so takes over the index file of the first
    // one. Any other place before it would leave the first sheet in the list.
    for (const UploadRequest &r : {first, second, other, outdoor})
        ASSERT_EQ(uploadSheet(r).icon, Icon::Information);

    // Three index files name the indoor season, the fourth one was replaced by the outdoor upload.
    EXPECT_EQ(road.buildIndexArchive("2025-2026"), 2);
    EXPECT_EQ(road.buildIndexArchive("2026"), 1);

    auto index = fetchSeasonIndex("2025/2026", road.temp());
    ASSERT_TRUE(index.ok()) << index.error().toStdString();
    const QVector<IndexLine> shown = clubSheets(index.value(), "TV Müllheim");
    // The archive holds two lines, the second sheet and the other club's. The exact name leaves
    // only the second; the first sheet is still stored but no longer listed.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().field(IndexLine::Team), "I");
    EXPECT_EQ(shown.first().field(IndexLine::FileName), "60003-2-5-0.vxb");
    // The file name is taken from the list as the club would do it, so index line and stored sheet
    // are shown to fit together.
    auto players = fetchStoredSheetPlayers("2025/2026", shown.first().field(IndexLine::FileName), road.temp());
    ASSERT_TRUE(players.ok()) << players.error().toStdString();
    EXPECT_EQ(players->size(), 2);

    auto outdoorIndex = fetchSeasonIndex("2026", road.temp());
    ASSERT_TRUE(outdoorIndex.ok()) << outdoorIndex.error().toStdString();
    const QVector<IndexLine> outdoorShown = clubSheets(outdoorIndex.value(), "TV Müllheim");
    ASSERT_EQ(outdoorShown.size(), 1);
    EXPECT_EQ(outdoorShown.first().field(IndexLine::Players), "0");
}

} // namespace

namespace {
// Every file below a folder with its bytes' hash.
QStringList treeOf(const QString &folder)
{
    QStringList out;
    // Folders are listed as well as files, so a folder that was newly made is noticed even if it
    // is empty.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths are cut to the part below the folder, and files get their hash behind it. A
        // changed content therefore changes the entry just as a new name does.
        out << path.mid(folder.size()) + (QFileInfo(path).isDir() ? QString() : " " + sha256(path));
    }
    // The iterator promises no order; two lists can be compared only once they are sorted.
    out.sort();
    return out;
}
} // namespace

TEST(SheetServerUpload, ValuesTheServersListCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    const QString notStored = "\n\nDer Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !";
    // The parts of the messages are put together from a beginning for each case, this reason and
    // the closing sentence, so the full text can be compared.
    const QString semicolon = " enthält ein Semikolon oder einen Zeilenumbruch. Die Liste der Meldebögen auf dem "
                              "Server trennt ihre Felder damit; bitte ändern Sie den Eintrag.";
    const QString notListed = " steht nicht in der Liste des Meldebogens; der Dateiname auf dem Server braucht ihre "
                              "Stelle in der Liste.";
    // Each case changes one thing in a request that is otherwise good, so a refusal can have no
    // other cause.
    struct Case {
        const char *name;
        std::function<void(UploadRequest &)> change;
        QString message;
    };
    // An entry missing from its list has position -1, which cannot go into the file name. For the
    // line break the message shows one blank in place of both characters, so the quoted name stays
    // on one line.
    const QList<Case> cases = {
        {"club name", [](UploadRequest &r) { r.clubName = "TV; Müllheim"; }, "Der Vereinsname „TV; Müllheim“" + semicolon},
        {"league", [](UploadRequest &r) { r.league = "Bezirksliga;Nord"; }, "Die Staffel „Bezirksliga;Nord“" + semicolon},
        {"age class", [](UploadRequest &r) { r.ageClass = "Frauen;"; }, "Die Altersklasse „Frauen;“" + semicolon},
        {"line break in the club name", [](UploadRequest &r) { r.clubName = "TV\r\nMüllheim"; },
         "Der Vereinsname „TV Müllheim“" + semicolon},
        {"club number field", [](UploadRequest &r) { r.clubNumberField = "600;03"; },
         "Die Vereinsnummer „600;03“" + semicolon},
        {"league not in the list", [](UploadRequest &r) { r.league = "Kreisliga Ost"; r.leagueIndex = -1; },
         "Die Staffel „Kreisliga Ost“" + notListed},
        {"team not in the list", [](UploadRequest &r) { r.team = "XI"; r.teamIndex = -1; },
         "Die Mannschaft „XI“" + notListed},
        {"letter without a proposal", [](UploadRequest &r) { r.clubName = "TV 😀"; },
         "Der Vereinsname „TV 😀“ enthält „😀“; das kann in den Dateien des Verbands nicht stehen und hat keinen "
         "Ersatz. Bitte ändern Sie den Eintrag."},
    };
    for (const Case &c : cases) {
        // Built anew for each case, so that no change is carried over into the next.
        UploadRequest r = road.request("2025/2026", QDate(2026, 3, 2), {"11"});
        c.change(r);
        // A file that has nothing to do with the upload. It has to be in the temporary folder
        // before the lists are taken, and shows that a refusal does not clear away foreign files.
        writeFile(road.temp() + "Rest.txt", "vorher");
        // Taken after the request was built and changed, so any difference found later comes from
        // the upload alone.
        const QStringList server = treeOf(road.server.ftpRoot());
        const QStringList temp = treeOf(road.temp());
        const QByteArray sheet = sha256(r.sheetFile);
        const Notice n = uploadSheet(r);
        EXPECT_EQ(n.icon, Icon::Error) << c.name;
        EXPECT_EQ(n.caption, kUploadCaption) << c.name;
        EXPECT_EQ(n.text, c.message + notStored) << c.name;
        // The server must be unchanged down to its folders: the refusal has to come before the
        // season folder is made and not only before the transfer.
        EXPECT_EQ(treeOf(road.server.ftpRoot()), server) << c.name;
        EXPECT_EQ(treeOf(road.temp()), temp) << c.name;
        EXPECT_EQ(sha256(r.sheetFile), sheet) << c.name;
    }
}

TEST(SheetServerUpload, LettersTheIndexLineCannotHoldGoInAsProposalAndTheMessageSaysSo)
{
    ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    UploadRequest r = road.request("2025/2026", QDate(2026, 3, 2), {"11"});
    // "Ł" and "ź" are not in Windows-1252 and go in as "L" and "z"; "ó" is and stays, which gives
    // "KS Lódz". Unlike a letter without a replacement this does not stop the upload.
    r.clubName = "KS Łódź";
    const Notice n = uploadSheet(r);
    // It remains a success with the usual icon; the replaced name is added below the normal text
    // so that the user learns of it.
    EXPECT_EQ(n.icon, Icon::Information) << n.text.toStdString();
    EXPECT_EQ(n.text, "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !\n\n"
                      "Einige Zeichen können in den Dateien des Verbands nicht stehen; geschrieben wurde daher:\nDer Vereinsname: „KS Łódź“ als „KS Lódz“");
    // The literal is split after \xf3 because the "d" that follows is a hexadecimal digit and
    // would be read as part of the escape.
    EXPECT_EQ(readFile(road.base() + "Daten/60003-2-5-1.MBG"),
              QByteArray("Halle;2025/2026;KS L\xf3" "dz;Bezirksliga;Frauen;II;1;02.03.2026;60003-2-5-1.vxb;60003\r\n"));
}
