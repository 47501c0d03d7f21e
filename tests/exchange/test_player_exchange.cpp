// The player exchange file and the export and import on a real database file.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "lists/PlayerExchange.h"
#include "support/SmallDisk.h"
#include "support/RefusedCases.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <memory>

using namespace vm;
using namespace vm::exchange;

namespace {

// Exercises the player exchange file and its way into and out of the table Spieler, on a real
// database built anew for the tests that need one. Players leave a database as lines through
// exportLines, become bytes in writeExchangeFile, come back through readExchangeFile and enter a
// database through importLines. Fixture files supply known input, so results can be compared text
// by text or byte by byte. The refusal tests also check that a failed step leaves the database and
// an already written file as they were.
const QString kFixtures = QStringLiteral(TEST_DATA_DIR "/exchange/");

// A program folder with the real schema.
struct Register {
    // Declared before dm, because members are destroyed in reverse order and the folder object has
    // to outlive the database manager working in it.
    test::TestHome home;
    std::unique_ptr<TDM> dm;

    // The order matters: the folders come first, then the database, then the tables, then the
    // migrations that work on those tables. The checks are EXPECT because a fatal assertion cannot
    // return from a constructor, so a failed setup is reported and the test body still runs.
    Register()
    {
        dm = std::make_unique<TDM>(Folders::fromProgramFolder(home.path()));
        dm->folders().createMissing();
        EXPECT_TRUE(dm->create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm->db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm->db()).ok());
    }
    QSqlDatabase db() const { return dm->db(); }
    // Aktiv and Korbhueter are set to 1, so a later 0 shows that an import wrote the field. An
    // empty birth date is bound as a null QVariant and stored as NULL, not as an empty text.
    // PassOK is not set here.
    void player(const QString &pass, const QString &name, const QString &first, const QString &birth = QString(),
                int games = 0)
    {
        EXPECT_TRUE(sql::exec(db(),
                              "INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, AnzSpiele, Aktiv, Korbhueter) "
                              "VALUES (?,?,?,?,?,1,1)",
                              {pass, name, first, birth.isEmpty() ? QVariant() : QVariant(birth), games})
                        .ok());
    }
    // The condition is pasted into the statement as it stands; the default "1" is true for every
    // row and counts the whole table.
    int count(const QString &where = QStringLiteral("1"))
    {
        return sql::value(db(), "SELECT COUNT(*) FROM Spieler WHERE " + where).value().toInt();
    }
    // Every exchanged field of every player as file text, ordered by pass number.
    QList<QStringList> players()
    {
        QList<QStringList> out;
        QSqlQuery q(db());
        // The fixed order makes the lists of two databases comparable whatever order the rows were
        // inserted in.
        EXPECT_TRUE(q.exec("SELECT Passnummer FROM Spieler ORDER BY Passnummer"));
        QStringList passes;
        while (q.next())
            passes << q.value(0).toString();
        const auto lines = exportLines(db(), passes);
        EXPECT_TRUE(lines.ok());
        for (const PlayerLine &l : lines.value())
            out << l.values.toList();
        return out;
    }
};

// A fixture that cannot be read is reported here and gives an empty file. Callers that index into
// the players therefore check the size first. The error text is evaluated only when the check
// fails.
ExchangeFile readFixture(const QString &name)
{
    auto f = readExchangeFile(kFixtures + name);
    EXPECT_TRUE(f.ok()) << f.error().toStdString();
    return f.ok() ? f.value() : ExchangeFile{};
}

} // namespace

TEST(PlayerExchangeFile, ReadsHeaderAndPlayersAndWritesTheSameBytes)
{
    const QByteArray bytes = test::readFile(kFixtures + "Spieler-1.KSPI");
    QBuffer in;
    in.setData(bytes);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const auto file = readExchangeFile(in);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->header.clubNumber, "60002");
    EXPECT_EQ(file->header.clubName, QString::fromUtf8("TSV Grünwald"));
    EXPECT_EQ(file->header.ageClass, "Jugend 15");
    EXPECT_EQ(file->header.created, "14.03.2026");
    // Fatal, because the lines below index into the players.
    ASSERT_EQ(file->players.size(), 2);
    const QStringList p = file->players[0].values.toList();
    ASSERT_EQ(p.size(), kFieldCount);
    EXPECT_EQ(p[1], QString::fromUtf8("Müller"));
    EXPECT_EQ(p[8], QString::fromUtf8("Hauptstraße 3"));
    EXPECT_EQ(p[18], QString::fromUtf8("Bem. €"));   // 0x80 in Windows-1252
    EXPECT_EQ(p[24], "1");
    EXPECT_EQ(file->players[1].line, 3);
    // Windows-1252, CR LF, a tab after every player field, nothing else.
    EXPECT_EQ(exchangeBytes(file.value()), bytes);
}

// Files that are not exchange files, one fixture folder each: the message names
// the file and the line, and neither the file nor the database changes.
TEST(PlayerExchangeFile, RefusedFilesNameTheLineAndChangeNothing)
{
    const auto cases = test::refusedCases(kFixtures + "refused");
    // A lower bound, so that a missing or half-filled fixture folder cannot let the loop pass with
    // nothing tested.
    ASSERT_GE(cases.size(), 12);
    Register r;
    // The register must hold something that an import could change; on an empty table less damage
    // would show.
    r.player("A-101", "Vorher", "Bleibt", "2011-05-02", 3);
    const QString dbFile = r.dm->mainFile();
    for (const test::RefusedCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray fileBefore = test::sha256(c.input);
        const QByteArray dbBefore = test::sqliteDump(dbFile);
        // Proves that the dump really contains the player. Two dumps that both came out empty
        // would compare equal further down.
        ASSERT_TRUE(dbBefore.contains("INSERT INTO Spieler")) << dbBefore.left(200).toStdString();
        // The import page's road: open the file whole, then import what it shows.
        const auto file = openExchangeFile(c.input);
        // Whichever stage fails first supplies the message. If opening and importing both succeed,
        // it stays empty.
        QString message = file.ok() ? QString() : file.error();
        if (file.ok()) {
            const auto done = importLines(r.db(), file->players);
            message = done.ok() ? QString() : done.error();
        }
        EXPECT_EQ(message.toStdString(), c.expected(c.input).toStdString());
        EXPECT_EQ(test::sha256(c.input), fileBefore);
        EXPECT_EQ(test::sqliteDump(dbFile), dbBefore);
    }
    // Never opened, so the reader has to report a failure for a device it cannot read.
    QBuffer closed;
    EXPECT_FALSE(readExchangeFile(closed).ok());
    EXPECT_FALSE(readExchangeFile(QStringLiteral("/nonexistent/Spieler-1.KSPI")).ok());
}

// Lines handed to the import directly are checked too, before its transaction.
TEST(PlayerExchange, ImportChecksEveryLineBeforeItBegins)
{
    Register r;
    const ExchangeFile good = readFixture("Spieler-1.KSPI");
    ASSERT_EQ(good.players.size(), 2);
    const struct {
        int field;
        const char *value;
        const char *says;
    } cases[] = {
        {7, "ja", "Aktiv muss \"1\" oder \"0\" sein"},
        {24, "", "SpBerHalleFeld muss"},
        {0, "1234567890123", "Passnummer ist 13 Zeichen lang"},
        {0, " A-9", "beginnt oder endet mit Leerzeichen"},
        {20, "7", "NeuerPass muss 0, 1 oder 2 sein"},
        {6, "20x7", "SpBerEndeJahr muss eine Jahreszahl sein"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        QList<PlayerLine> lines = good.players;
        lines[1].values[c.field] = QString::fromLatin1(c.value);
        const auto done = importLines(r.db(), lines);
        ASSERT_FALSE(done.ok());
        EXPECT_TRUE(done.error().startsWith("Zeile 3 der Spielerdatei: ")) << done.error().toStdString();
        EXPECT_TRUE(done.error().contains(QString::fromUtf8(c.says))) << done.error().toStdString();
        EXPECT_EQ(r.count(), 0);
    }
    QList<PlayerLine> shortLine = good.players;
    // One field short: the count has to be exactly kFieldCount, and the import refuses the line
    // instead of filling it up.
    shortLine[0].values = shortLine[0].values.toList().mid(0, kFieldCount - 1);
    EXPECT_FALSE(importLines(r.db(), shortLine).ok());
    EXPECT_EQ(r.count(), 0);
    EXPECT_FALSE(sql::inTransaction(r.db()));
}

// A line keeps its texts in one block; changing one must not shift its neighbours.
TEST(PlayerExchange, LineValuesKeepEveryTextThroughChanges)
{
    const QStringList start{"A-1", "", "Eva\tBerg", "1"};
    // The steps lengthen, empty and refill fields at the start, middle and end. Field 0 grows from
    // 3 to 8 characters and is emptied later; field 3 goes from "1" to empty to a text with a tab
    // in it, which must stay one field.
    const struct {
        int field;
        const char *text;
    } changes[] = {{0, "A-100000"}, {1, "Lang und länger"}, {3, ""}, {2, ""}, {0, ""}, {3, "0\t1"}, {1, "x"}};
    LineValues line(start);
    // A plain list gets the same changes and serves as the reference after each step, so a shifted
    // neighbour shows at the step that caused it.
    QStringList expected = start;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.field);
        line[c.field] = QString::fromUtf8(c.text);
        expected[c.field] = QString::fromUtf8(c.text);
        EXPECT_EQ(line.toList(), expected);
    }
    EXPECT_EQ(line.size(), 4);
    EXPECT_TRUE(line.value(4).isNull());   // outside the line
    EXPECT_TRUE(line.view(-1).isEmpty());
    EXPECT_TRUE(LineValues().isEmpty());
    // One empty text is still a field. A default-built line has none, and the two must not be
    // confused.
    EXPECT_EQ(LineValues(QStringList{""}).size(), 1);
}

TEST(PlayerExchangeFile, NextNameSkipsExistingFilesAndWriteIsWhole)
{
    test::TestHome home(false, false);
    const QString folder = home.path() + "Import-Export/";
    EXPECT_EQ(nextExportName(folder), "Spieler-1.KSPI");
    ASSERT_TRUE(test::writeFile(folder + "Spieler-1.KSPI", "x"));
    ASSERT_TRUE(test::writeFile(folder + "Spieler-3.KSPI", "x"));
    // With 1 and 3 taken, the gap at 2 is used: the lowest free number counts, not the highest
    // plus one.
    EXPECT_EQ(nextExportName(folder), "Spieler-2.KSPI");
    // A folder that cannot be written keeps the old file and says why.
    EXPECT_FALSE(writeExchangeFile(home.path() + "fehlt/Spieler-1.KSPI", ExchangeFile{}).ok());
    EXPECT_EQ(test::readFile(folder + "Spieler-1.KSPI"), "x");
}

TEST(PlayerExchange, ExportOfThreeWithOneMissingWritesTwoLines)
{
    Register r;
    r.player("A-1", QString::fromUtf8("Müller"), "Uta", "2011-05-02");
    r.player("A-3", "Berg", "Eva");
    // Three passes are asked for. A-2 does not exist and is left out without an error, and the
    // result follows the order of the request, not that of the table: A-3, then A-1.
    const auto lines = exportLines(r.db(), {"A-3", "A-2", "a-1"});   // the index ignores case
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines.value()[0].values.toList().mid(0, 3), (QStringList{"A-3", "Berg", "Eva"}));
    // The database holds 2011-05-02, the file carries day.month.year.
    EXPECT_EQ(lines.value()[1].values[3], "02.05.2011");
    EXPECT_EQ(lines.value()[1].values[7], "1");    // Aktiv
    EXPECT_EQ(lines.value()[1].values[16], "0");   // PassOK empty
    ExchangeFile f;
    f.header.clubNumber = "60002";
    f.players = lines.value();
    const QString path = r.home.path() + "Import-Export/Spieler-1.KSPI";
    ASSERT_TRUE(writeExchangeFile(path, f).ok());
    // Splitting at LF leaves the CR at the end of each piece, and the final line end yields one
    // empty piece: header, two players and that one make four.
    const QList<QByteArray> written = test::readFile(path).split('\n');
    ASSERT_EQ(written.size(), 4);   // header, two players, nothing after the last CR LF
    EXPECT_TRUE(written[1].endsWith("\t\r"));
    // As many tabs as fields, not one fewer, because the last field has its tab too.
    EXPECT_EQ(written[1].count('\t'), kFieldCount);
    EXPECT_TRUE(written[3].isEmpty());
}

TEST(PlayerExchange, ReimportUpdatesInsteadOfAddingAndKeepsFieldsNotCarried)
{
    Register r;
    // The lower-case pass has to match A-101 of the file. The 17 games are there to show that a
    // field outside the file survives the update.
    r.player("a-101", "Alt", "Name", QString(), 17);
    const ExchangeFile f = readFixture("Spieler-1.KSPI");
    auto first = importLines(r.db(), f.players);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    // A-101 finds the row stored above and A-102 is new. On the second run both exist, so the
    // counts become 2 and 0.
    EXPECT_EQ(first->updated, 1);
    EXPECT_EQ(first->added, 1);
    auto again = importLines(r.db(), f.players);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->updated, 2);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(r.count(), 2);
    // AnzSpiele is still the 17 from before, while Korbhueter has gone from the stored 1 to the 0
    // of the file.
    EXPECT_EQ(r.count(QString::fromUtf8("Name = 'Müller' AND Vorname = 'Jürgen' AND GebDat = '2011-05-02' "
                                        "AND AnzSpiele = 17 AND Korbhueter = 0 AND SpBerHalleFeld = 1")),
              1);
    EXPECT_FALSE(sql::inTransaction(r.db()));
}

TEST(PlayerExchange, PlayersWithoutPassNumberShareOneKey)
{
    Register r;
    PlayerLine a;
    a.line = 2;
    a.values = QStringList(kFieldCount, QString());
    // The import refuses a flag that is neither "1" nor "0", so the empty texts must be replaced
    // for every flag field; otherwise the line would fail before the pass number matters.
    for (int i = 0; i < kFieldCount; ++i) {
        if (fields()[i].kind == FieldKind::Flag)
            a.values[i] = "0";
    }
    a.values[1] = "Ohne";
    // The copy has the same empty pass number. Both lines therefore meet the same row, and the
    // later one wins: one player remains, named "Pass".
    PlayerLine b = a;
    b.line = 3;
    b.values[1] = "Pass";
    ASSERT_TRUE(importLines(r.db(), {a, b}).ok());
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(r.count("Name = 'Pass'"), 1);
}

TEST(PlayerExchange, InvalidDateNamesTheLineAndImportsNothingOfTheFile)
{
    Register r;
    r.player("A-102", "Vorher", "Bleibt");
    const ExchangeFile f = readFixture("bad-date.KSPI");
    // Reading with readExchangeFile lets the invalid date through, so it is importLines that has
    // to refuse it.
    ASSERT_EQ(f.players.size(), 2);
    const auto result = importLines(r.db(), f.players);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains("Zeile 3")) << result.error().toStdString();
    EXPECT_TRUE(result.error().contains("31.02.2020"));
    EXPECT_EQ(r.count(), 1);
    // The good line carries A-102 as well and would have renamed this player; the old name shows
    // that its change was not kept.
    EXPECT_EQ(r.count("Name = 'Vorher'"), 1);   // the line before the bad one was not kept either
    EXPECT_FALSE(sql::inTransaction(r.db()));
}

TEST(PlayerExchange, RoundTripIntoASecondProgramFolderKeepsEveryField)
{
    QList<QStringList> exported;
    QByteArray fileBytes;
    {
        // The inner scope ends this register before the second one is built. Just the expected
        // texts and the file bytes go on.
        Register from;
        ASSERT_TRUE(importLines(from.db(), readFixture("Spieler-1.KSPI").players).ok());
        // A player stored directly, so the round trip also covers columns that this insert leaves
        // unset.
        from.player("C-7", "Zett", "Ina", "1990-12-31");
        exported = from.players();
        ASSERT_EQ(exported.size(), 3);
        ExchangeFile f;
        f.header.clubNumber = "60002";
        f.players = exportLines(from.db(), {"A-101", "A-102", "C-7"}).value();
        const QString path = from.home.path() + "Import-Export/Spieler-1.KSPI";
        ASSERT_TRUE(writeExchangeFile(path, f).ok());
        fileBytes = test::readFile(path);
    }
    Register to;
    const QString path = to.home.path() + "Import-Export/Spieler-1.KSPI";
    ASSERT_TRUE(test::writeFile(path, fileBytes));
    const auto file = readExchangeFile(path);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(importLines(to.db(), file->players).ok());
    // Both sides are the exported texts of the exchanged fields; a column outside the file, such
    // as AnzSpiele, is not compared.
    EXPECT_EQ(to.players(), exported);
}

TEST(PlayerExchange, ClubNumberQuestionOnlyForAnotherClub)
{
    Header h;
    h.clubNumber = "60002";
    EXPECT_FALSE(clubNumberQuestion(h, "60002").has_value());
    const auto q = clubNumberQuestion(h, "60003");
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->caption, "Spielerdaten importieren");
    // The number quoted is the second argument, the club's own stored one, not the 60002 from the
    // header.
    EXPECT_TRUE(q->text.contains("gespeicherten Nummer (60003) !"));
    EXPECT_EQ(q->defaultButton, No);
    EXPECT_EQ(q->icon, Icon::Warning);
}

TEST(PlayerExchange, ListsOnlyExchangeFilesWithTheirHeaders)
{
    test::TestHome home(false, false);
    const QString folder = home.path() + "ordner/";
    // The extension is matched without regard to case: b.kspi is listed like a.KSPI.
    ASSERT_TRUE(test::writeFile(folder + "b.kspi", test::readFile(kFixtures + "Spieler-1.KSPI")));
    // A header with no players after it is enough for a file to be listed.
    ASSERT_TRUE(test::writeFile(folder + "a.KSPI", "Spielerdaten\t1\tA\tB\t01.01.2026\r\n"));
    ASSERT_TRUE(test::writeFile(folder + "c.txt", "Spielerdaten\t1\r\n"));
    const auto files = listFolder(folder);
    ASSERT_EQ(files.size(), 2);
    // Written second but listed first, so the order does not follow the order of writing.
    EXPECT_EQ(QFileInfo(files[0].path).fileName(), "a.KSPI");
    EXPECT_EQ(files[1].header.clubName, QString::fromUtf8("TSV Grünwald"));
    // This folder was never created; the answer is an empty list.
    EXPECT_TRUE(listFolder(home.path() + "leer/").isEmpty());
}

TEST(PlayerExchangeFile, FullDiskKeepsTheExportedFile)
{
    vm::test::SmallDisk disk;
    SMALL_DISK_OR_SKIP(disk);
    const ExchangeFile one = readFixture("Spieler-1.KSPI");
    ASSERT_FALSE(one.players.isEmpty());
    const QString path = disk.file("Spieler-1.KSPI");
    ASSERT_TRUE(writeExchangeFile(path, one).ok());
    const QByteArray good = test::readFile(path);
    ExchangeFile many = one;
    // Gives 302 players instead of 2, so the new content is much larger than the file it would
    // replace.
    for (int i = 0; i < 300; ++i)
        many.players << one.players.first();
    // The disk is filled after the first export, which needs room to succeed, and before the
    // second.
    disk.fillLeaving(0);
    const Status s = writeExchangeFile(path, many);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("nicht genug Platz")) << s.error().toStdString();
    EXPECT_TRUE(s.error().contains("Spieler-1.KSPI"));
    // The old bytes are still complete, so the existing file must not be emptied or overwritten
    // before the new content is safely written.
    EXPECT_EQ(test::readFile(path), good);
}

TEST(PlayerExchange, LettersTheFileCannotHoldGoInAsProposalOrAreRefusedByField)
{
    Register r;
    r.player("T-1", QString::fromUtf8("Yıldız"), QString::fromUtf8("Şahin"));
    r.player("T-2", "Berg", QString::fromUtf8("Eva 😀"));
    const QString path = r.home.path() + "Import-Export/Spieler-1.KSPI";
    ExchangeFile f;
    f.header.clubNumber = "60002";
    f.players = exportLines(r.db(), {"T-1"}).value();
    ASSERT_TRUE(writeExchangeFile(path, f).ok());
    const QByteArray written = test::readFile(path);
    // The database keeps Yıldız and Şahin; the replacement happens on the way into the file.
    EXPECT_TRUE(written.contains("T-1\tYildiz\tSahin\t")) << written.toStdString();
    EXPECT_FALSE(written.contains('?'));
    // The note tells the user which field of which player was changed, with the text before and
    // after.
    const auto note = exchangeTextNote(f);
    ASSERT_TRUE(note.ok());
    EXPECT_TRUE(note->contains(QString::fromUtf8("Vorname (Passnummer T-1): „Şahin“ als „Sahin“")))
        << note->toStdString();

    // A letter without any proposal: nothing is written, the field is named.
    f.players = exportLines(r.db(), {"T-1", "T-2"}).value();
    const Status s = writeExchangeFile(path, f);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(QString::fromUtf8("Vorname (Passnummer T-2) „Eva 😀“"))) << s.error().toStdString();
    // T-1 alone could have been written, yet the file is the one from before: a single refused
    // field stops the whole export.
    EXPECT_EQ(test::readFile(path), written);
}
