// The player exchange file and the export and import on a real database file.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "lists/PlayerExchange.h"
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

const QString kFixtures = QStringLiteral(TEST_DATA_DIR "/exchange/");

// A program folder with the real schema.
struct Register {
    // Declared before dm because dm is built from its path; members are destroyed in reverse
    // order, so dm also goes first.
    test::TestHome home;
    std::unique_ptr<TDM> dm;

    // The order matters: the folders must exist before the database file is created, the table
    // scripts need the open database, and the migrations change the tables those scripts made.
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    Register()
    {
        dm = std::make_unique<TDM>(Folders::fromProgramFolder(home.path()));
        dm->folders().createMissing();
        EXPECT_TRUE(dm->create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm->db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm->db()).ok());
    }
    QSqlDatabase db() const { return dm->db(); }
    // An empty birth is stored as NULL, any other is passed on as text in the form 2011-05-02.
    // Aktiv and Korbhueter are set to 1, so a test can see whether an import overwrites them.
    // AnzSpiele is not part of the exchange file and shows whether an update leaves other columns
    // alone.
    void player(const QString &pass, const QString &name, const QString &first, const QString &birth = QString(),
                int games = 0)
    {
        EXPECT_TRUE(sql::exec(db(),
                              "INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, AnzSpiele, Aktiv, Korbhueter) "
                              "VALUES (?,?,?,?,?,1,1)",
                              {pass, name, first, birth.isEmpty() ? QVariant() : QVariant(birth), games})
                        .ok());
    }
    // The condition is pasted into the SQL text as it stands; the default "1" is true for each row
    // and so counts the whole table.
    int count(const QString &where = QStringLiteral("1"))
    {
        return sql::value(db(), "SELECT COUNT(*) FROM Spieler WHERE " + where).value().toInt();
    }
    // Every exchanged field of every player as file text, ordered by pass number.
    QList<QStringList> players()
    {
        QList<QStringList> out;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec("SELECT Passnummer FROM Spieler ORDER BY Passnummer"));
        QStringList passes;
        while (q.next())
            passes << q.value(0).toString();
        // Reading goes through exportLines(), so two registers compare equal when they would
        // export the same text. The fixed order by pass number makes the lists comparable whatever
        // the order of insertion.
        const auto lines = exportLines(db(), passes);
        EXPECT_TRUE(lines.ok());
        for (const PlayerLine &l : lines.value())
            out << l.values;
        return out;
    }
};

// A file that cannot be read is reported here and gives an empty ExchangeFile, so callers that
// index into players check the size first.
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
    ASSERT_EQ(file->players.size(), 2);
    const QStringList &p = file->players[0].values;
    ASSERT_EQ(p.size(), kFieldCount);
    EXPECT_EQ(p[1], QString::fromUtf8("Müller"));
    EXPECT_EQ(p[8], QString::fromUtf8("Hauptstraße 3"));
    EXPECT_EQ(p[18], QString::fromUtf8("Bem. €"));   // 0x80 in Windows-1252
    EXPECT_EQ(p[24], "1");
    EXPECT_EQ(file->players[1].line, 3);
    // Windows-1252, CR LF, a tab after every player field, nothing else.
    EXPECT_EQ(exchangeBytes(file.value()), bytes);
}

TEST(PlayerExchangeFile, ReaderCopesWithOddLines)
{
    // Each case gives the file bytes, the number of players expected, and the first and last field
    // of the last player. An empty file or a short header is no error; it just yields no players.
    const struct {
        const char *bytes;
        int players;
        const char *lastField0;
        const char *lastField24;
    } cases[] = {
        {"", 0, "", ""},
        {"Spielerdaten\t1", 0, "", ""},                                  // short header, no players
        {"Spielerdaten\t1\tV\tA\t01.01.2026\r\nP1\tN\r\n", 1, "P1", ""}, // short line padded
        {"H\r\n\r\nP1\t\r\n  \r\nP2\t\n", 2, "P2", ""},                  // blank lines skipped, LF alone
        {"H\r\nP1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\t21\t22\t23\t24\t25\t26\t27\t",
         1, "P1", "25"},                                                  // extra fields dropped
        {"H\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tX\r\n", 0, "", ""}, // text past field 25 only
    };
    for (const auto &c : cases) {
        QBuffer in;
        in.setData(QByteArray(c.bytes));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const auto f = readExchangeFile(in);
        ASSERT_TRUE(f.ok()) << c.bytes;
        ASSERT_EQ(f->players.size(), c.players) << c.bytes;
        // With no players expected, last() would be called on an empty list.
        if (c.players) {
            EXPECT_EQ(f->players.last().values.size(), kFieldCount) << c.bytes;
            EXPECT_EQ(f->players.last().values[0], c.lastField0) << c.bytes;
            // Index 24 is the 25th field. In the long line with 27 fields it must hold "25", which
            // shows that the surplus is cut off at the end and nothing shifts.
            EXPECT_EQ(f->players.last().values[24], c.lastField24) << c.bytes;
        }
    }
    // The buffer was not opened for reading, so the reader must report an error and not take it
    // for an empty file.
    QBuffer closed;
    EXPECT_FALSE(readExchangeFile(closed).ok());
    EXPECT_FALSE(readExchangeFile(QStringLiteral("/nonexistent/Spieler-1.KSPI")).ok());
}

TEST(PlayerExchangeFile, NextNameSkipsExistingFilesAndWriteIsWhole)
{
    test::TestHome home(false, false);
    const QString folder = home.path() + "Import-Export/";
    EXPECT_EQ(nextExportName(folder), "Spieler-1.KSPI");
    ASSERT_TRUE(test::writeFile(folder + "Spieler-1.KSPI", "x"));
    ASSERT_TRUE(test::writeFile(folder + "Spieler-3.KSPI", "x"));
    // The lowest free number wins: with 1 and 3 taken the next name is 2, not 4.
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
    // The result follows the order of the request, not that of the table. A-2 does not exist and
    // is left out without an error, and "a-1" finds the player stored as A-1.
    const auto lines = exportLines(r.db(), {"A-3", "A-2", "a-1"});   // the index ignores case
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines.value()[0].values.mid(0, 3), (QStringList{"A-3", "Berg", "Eva"}));
    // The database holds 2011-05-02, while the file carries the date as day, month and year.
    EXPECT_EQ(lines.value()[1].values[3], "02.05.2011");
    EXPECT_EQ(lines.value()[1].values[7], "1");    // Aktiv
    EXPECT_EQ(lines.value()[1].values[16], "0");   // PassOK empty
    ExchangeFile f;
    f.header.clubNumber = "60002";
    f.players = lines.value();
    const QString path = r.home.path() + "Import-Export/Spieler-1.KSPI";
    ASSERT_TRUE(writeExchangeFile(path, f).ok());
    // Splitting at LF leaves the CR at the end of each piece. Header, two players and the empty
    // rest after the final line end make four pieces.
    const QList<QByteArray> written = test::readFile(path).split('\n');
    ASSERT_EQ(written.size(), 4);   // header, two players, nothing after the last CR LF
    EXPECT_TRUE(written[1].endsWith("\t\r"));
    // The last field has a tab after it too, so there are as many tabs as fields and not one less.
    EXPECT_EQ(written[1].count('\t'), kFieldCount);
    EXPECT_TRUE(written[3].isEmpty());
}

TEST(PlayerExchange, ReimportUpdatesInsteadOfAddingAndKeepsFieldsNotCarried)
{
    Register r;
    // The lower-case pass number must match A-101 in the file, so this row is updated while A-102
    // is added. That gives one updated and one added in the first run, and two updated in the
    // second.
    r.player("a-101", "Alt", "Name", QString(), 17);
    const ExchangeFile f = readFixture("Spieler-1.KSPI");
    auto first = importLines(r.db(), f.players);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(first->updated, 1);
    EXPECT_EQ(first->added, 1);
    auto again = importLines(r.db(), f.players);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->updated, 2);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(r.count(), 2);
    // A single row has to meet all conditions: name, birth date and Korbhueter now come from the
    // file, Korbhueter having been 1 before, while the 17 games survive from the old row.
    EXPECT_EQ(r.count(QString::fromUtf8("Name = 'Müller' AND Vorname = 'Jürgen' AND GebDat = '2011-05-02' "
                                        "AND AnzSpiele = 17 AND Korbhueter = 0 AND SpBerHalleFeld = 1")),
              1);
    // A transaction left open here would hold back the imported rows and get in the way of the
    // next one.
    EXPECT_FALSE(sql::inTransaction(r.db()));
}

TEST(PlayerExchange, PlayersWithoutPassNumberShareOneKey)
{
    Register r;
    PlayerLine a;
    a.line = 2;
    a.values = QStringList(kFieldCount, QString());
    a.values[1] = "Ohne";
    PlayerLine b = a;
    b.line = 3;
    b.values[1] = "Pass";
    // Both lines have an empty pass number, which counts as a key like any other. The first line
    // adds the player "Ohne", the second finds that row and turns it into "Pass", so the last line
    // wins.
    ASSERT_TRUE(importLines(r.db(), {a, b}).ok());
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(r.count("Name = 'Pass'"), 1);
}

TEST(PlayerExchange, InvalidDateNamesTheLineAndImportsNothingOfTheFile)
{
    Register r;
    // A-102 is the first player in the file and would be updated before the bad line is reached,
    // so this row shows whether earlier work is undone.
    r.player("A-102", "Vorher", "Bleibt");
    const ExchangeFile f = readFixture("bad-date.KSPI");
    ASSERT_EQ(f.players.size(), 2);
    const auto result = importLines(r.db(), f.players);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains("Zeile 3")) << result.error().toStdString();
    EXPECT_TRUE(result.error().contains("31.02.2020"));
    // Still one row, so A-103 from the bad line was not added.
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(r.count("Name = 'Vorher'"), 1);   // the line before the bad one was not kept either
    EXPECT_FALSE(sql::inTransaction(r.db()));
}

TEST(PlayerExchange, RoundTripIntoASecondProgramFolderKeepsEveryField)
{
    // The text and the bytes are kept outside the block because the first register is destroyed at
    // its end. Nothing else passes to the second one.
    QList<QStringList> exported;
    QByteArray fileBytes;
    {
        Register from;
        ASSERT_TRUE(importLines(from.db(), readFixture("Spieler-1.KSPI").players).ok());
        // This player has most columns unset, so the round trip also covers empty fields and not
        // just the well-filled lines of the fixture.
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
    // Equal lists mean that reading the file and storing it lost or changed none of the exchanged
    // fields, dates included.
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
    // The number in brackets is the one stored in the program, not the one from the file.
    EXPECT_TRUE(q->text.contains("gespeicherten Nummer (60003) !"));
    // With No as the default, pressing Enter without reading does not load another club's data.
    EXPECT_EQ(q->defaultButton, No);
    EXPECT_EQ(q->icon, Icon::Warning);
}

TEST(PlayerExchange, ListsOnlyExchangeFilesWithTheirHeaders)
{
    test::TestHome home(false, false);
    const QString folder = home.path() + "ordner/";
    ASSERT_TRUE(test::writeFile(folder + "b.kspi", test::readFile(kFixtures + "Spieler-1.KSPI")));
    ASSERT_TRUE(test::writeFile(folder + "a.KSPI", "Spielerdaten\t1\tA\tB\t01.01.2026\r\n"));
    ASSERT_TRUE(test::writeFile(folder + "c.txt", "Spielerdaten\t1\r\n"));
    const auto files = listFolder(folder);
    // The ending is matched without regard to case, so b.kspi counts. c.txt is left out although
    // it begins like an exchange file. The list is sorted by file name, which puts a.KSPI first
    // although it was written second.
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(QFileInfo(files[0].path).fileName(), "a.KSPI");
    EXPECT_EQ(files[1].header.clubName, QString::fromUtf8("TSV Grünwald"));
    // A folder that was not created gives an empty list and no error.
    EXPECT_TRUE(listFolder(home.path() + "leer/").isEmpty());
}
