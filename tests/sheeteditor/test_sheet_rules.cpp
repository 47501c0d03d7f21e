// The sheet editor's rules: save checks, file names, date summaries, seasons,
// the register's lines and the permission refresh, on a real database file.
#include "core/Schema.h"
#include "core/TDM.h"
#include "sheets/SheetRules.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

// Gives a test a real database file inside a throw-away program folder. The folder is declared
// before the data module because the module takes its path from it, and members die in reverse
// order, so the module goes while the folder object still exists.
struct DbFixture {
    test::TestHome home;
    TDM dm{Folders::fromProgramFolder(home.path())};
    DbFixture()
    {
        // The order counts: the file must exist before the table scripts run, and the migrations
        // build on the tables those scripts create. The checks are EXPECT because a fatal gtest
        // check cannot be used in a constructor.
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.db());
        // Preparing is checked apart from executing, so a wrong column name and a refused value
        // fail at different lines. Either failure prints the statement. A fatal check here leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
};

} // namespace

TEST(SheetRules, SaveChecksStopAtTheFirstMissingFieldInOrder)
{
    // Each row holds the three inputs, the field that should be reported and the first sentence of
    // the message. An empty field means the save may go ahead. In the second row the league is a
    // single blank, which counts as missing although the other two are filled.
    const struct {
        QString league, ageClass, team;
        std::optional<SaveProblem::Field> field;
        QString first;
    } cases[] = {
        {"", "", "", SaveProblem::League, "Erfassen Sie eine Spielklasse !"},
        {" ", "Frauen", "I", SaveProblem::League, "Erfassen Sie eine Spielklasse !"},
        {"Kreisliga/", "", "", SaveProblem::AgeClass, "Erfassen Sie eine Altersklasse !"},
        {"Kreisliga/", "Frauen", "", SaveProblem::Team, "Erfassen Sie eine Mannschaft !"},
        {"Kreisliga/", "Frauen", "II", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        const auto p = checkBeforeSave(c.league, c.ageClass, c.team);
        // Fatal on purpose: the lines below read both optionals, which is only allowed once both
        // are known to hold a value or the loop has gone on.
        ASSERT_EQ(p.has_value(), c.field.has_value()) << c.first.toStdString();
        if (!p)
            continue;
        EXPECT_EQ(p->field, *c.field);
        // The message is the sentence for the field plus a fixed ending after an empty line, so
        // the table holds only the part that differs.
        EXPECT_EQ(p->message, c.first + "\n\nDer Mannschaftsmeldebogen wurde nicht gespeichert !");
    }
}

TEST(SheetRules, RefereeQuestionOnlyWhenEveryNameIsEmpty)
{
    EXPECT_TRUE(needsRefereeQuestion({"", "", ""}));
    // One name is enough, in whichever of the places; here the middle one is filled and the first
    // is empty.
    EXPECT_FALSE(needsRefereeQuestion({"", "Erika Muster, Weg 1, 90000 Ort", ""}));
    const Question q = noRefereeQuestion();
    EXPECT_EQ(q.caption, "Keine Schiedsrichter gemeldet");
    EXPECT_EQ(q.buttons, Ok | Cancel);
    EXPECT_EQ(q.defaultButton, Cancel);
    EXPECT_TRUE(q.text.startsWith("Sie haben keine Schiedsrichter in den Meldebogen eingetragen.\n\n"));
}

TEST(SheetRules, ProposedNameIsTheFirstFreeNumberAfterCleaning)
{
    // The folder ends in a slash because the name is appended to it as it stands.
    const QString folder = "/pe/Import-Export/";
    const struct {
        QString club;
        // Plays the part of the disk: the full paths that are to count as taken. Nothing is
        // created in this test.
        QSet<QString> existing;
        // The path of the sheet already open, empty for a new one. When it is set, no number is
        // added and its own folder stays, as the Archiv row shows.
        QString current;
        QString expected;
    } cases[] = {
        {"TV Nord/Süd", {}, "", folder + "TV Nord-Süd - 1.vxb"},
        {"TV Nord/Süd", {folder + "TV Nord-Süd - 1.vxb"}, "", folder + "TV Nord-Süd - 2.vxb"},
        // The uncleaned name existing does not count: the test is on the cleaned one.
        {"TV Nord/Süd", {folder + "TV Nord/Süd - 1.vxb"}, "", folder + "TV Nord-Süd - 1.vxb"},
        {"SC \"Blau\" <1>", {}, "", folder + "SC -Blau- -1- - 1.vxb"},
        // An open sheet's own file replaces the proposal; only its name is cleaned.
        {"TV", {}, "/pe/Import-Export/Archiv/TV;alt.vxb", "/pe/Import-Export/Archiv/TV-alt.vxb"},
    };
    // The rule asks about one complete path after another. With "TV Nord-Süd - 1.vxb" in the set,
    // the first question is answered yes, number 2 is free and becomes the proposal.
    for (const auto &c : cases)
        EXPECT_EQ(proposedSheetName(folder, c.club, c.current, [&](const QString &p) { return c.existing.contains(p); }),
                  c.expected);
}

TEST(SheetRules, DateSummaryUsesGermanWeekdaysAndTheSeparatorAsked)
{
    // 14.01.2012 and 21.01.2012 are Saturdays, 15.01.2012 a Sunday.
    EXPECT_EQ(dateSummary({"14.01.2012", "21.01.2012"}, kSummaryAdded), "Sa., 14.01.2012,   Sa., 21.01.2012");
    // The two constants differ only in the gap: a comma and three spaces after adding a date, a
    // comma and one space after deleting one.
    EXPECT_EQ(dateSummary({"14.01.2012", "15.01.2012"}, kSummaryDeleted), "Sa., 14.01.2012, So., 15.01.2012");
    EXPECT_EQ(dateSummary({"16.01.2012"}, kSummaryAdded), "Mo., 16.01.2012");
    // No dates give an empty text, not a lone separator.
    EXPECT_EQ(dateSummary({}, kSummaryAdded), "");
    // A text that is no date is left out together with its separator, so the result does not begin
    // with a comma.
    EXPECT_EQ(dateSummary({"kein Datum", "17.01.2012"}, kSummaryAdded), "Di., 17.01.2012");
    // Whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English));
    // The default locale is English at this point, so a weekday taken from it would not read
    // "Mi.".
    EXPECT_EQ(summaryDate(QDate(2012, 1, 18)), "Mi., 18.01.2012");
    // The day keeps its leading zero and the month is written out.
    EXPECT_EQ(longGermanDate(QDate(2012, 3, 5)), "05. März 2012");
    // The default locale belongs to the whole process, so German is set before the next test runs.
    // The two checks above are not fatal, so this line is reached even when they fail.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

TEST(SheetRules, SeasonKindAndListFollowTheMonth)
{
    // The rows sit on both sides of each change. The sheet starts indoor from 1 April to 30
    // November, and the outdoor choice moves from the current year to the next on 1 October. The
    // indoor choice stays on the middle entry throughout.
    const struct {
        QDate today;
        bool indoor;
        QStringList indoorItems, outdoorItems;
        int indoorSelected, outdoorSelected;
    } cases[] = {
        {QDate(2013, 1, 10), false, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 1},
        {QDate(2013, 3, 31), false, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 1},
        {QDate(2013, 4, 1), true, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 1},
        {QDate(2013, 9, 30), true, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 1},
        {QDate(2013, 10, 1), true, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 2},
        {QDate(2013, 11, 30), true, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 2},
        {QDate(2013, 12, 1), false, {"2012/2013", "2013/2014", "2014/2015"}, {"2012", "2013", "2014"}, 1, 2},
    };
    for (const auto &c : cases) {
        const std::string day = c.today.toString("dd.MM.yyyy").toStdString();
        EXPECT_EQ(startsIndoor(c.today), c.indoor) << day;
        // Both kinds are asked for every day, whatever kind the day starts with, because the user
        // can switch between them on the sheet.
        const SeasonChoice in = seasonChoice(true, c.today), out = seasonChoice(false, c.today);
        EXPECT_EQ(in.items, c.indoorItems) << day;
        EXPECT_EQ(out.items, c.outdoorItems) << day;
        EXPECT_EQ(in.selected, c.indoorSelected) << day;
        EXPECT_EQ(out.selected, c.outdoorSelected) << day;
    }
    // An indoor season opens the calendar in October of its first year, an outdoor season in April
    // of its only year.
    EXPECT_EQ(calendarMonth("2013/2014", true), QDate(2013, 10, 1));
    EXPECT_EQ(calendarMonth("2014", false), QDate(2014, 4, 1));
    // A text without a year gives an invalid date, so a caller has to test the result before
    // showing it.
    EXPECT_FALSE(calendarMonth("Saison", false).isValid());
}

TEST(SheetRules, RegisterLinesForVenueClubAndDepartmentHead)
{
    DbFixture f;
    // The address line is built from this identity, while phone and mail come from the Lizenz row.
    // The club number is left unset here and the row is found all the same.
    ClubIdentity club;
    club.contact = "Karl Kurz";
    club.street = "Hauptstr. 1";
    club.postcodeTown = "91000 Hausen";
    f.exec("INSERT INTO Lizenz (VereinNr, Verein, Name, Vorname, TelefonP, EMail) VALUES ('60003', 'TV Hausen', "
           "'Kurz', 'Karl', '0911 1', 'k@tv.de')");
    f.exec("INSERT INTO Abteilungsleiter (AbtName, AbtVorname, AbtStrasse, AbtPLZ, AbtOrt, AbtTelPriv, AbtTelGesch, "
           "AbtMail) VALUES ('Öser', 'Anna', 'Weg 2', '91001', 'Dorf', '0911 2', '0911 3', 'a@tv.de')");
    f.exec("INSERT INTO Platz (PlBezeichnung, PlStrasse, PlPLZ, PlOrt, PlTelefon, AnzRasen, AnzHart, HBezeichnung, "
           "HStrasse, HPLZ, HOrt, HTelefon) VALUES ('Sportplatz', 'Am Feld 3', '91002', 'Feldheim', '', 2, 1, "
           "'Turnhalle', 'Schulweg 4', '91003', 'Hallstadt', '0911 4')");

    auto indoor = registerLines(f.dm.db(), club, true);
    ASSERT_TRUE(indoor.ok()) << indoor.error().toStdString();
    // Two spaces stand before the town in the club's line only; the department head and the venue
    // have one.
    EXPECT_EQ(indoor->clubAddress.line, "Karl Kurz, Hauptstr. 1,  91000 Hausen");
    // The fields are read by position: 0 is the surname and 9 the mail address.
    EXPECT_EQ(indoor->clubAddress.fields.value(0), "Kurz");
    EXPECT_EQ(indoor->clubAddress.fields.value(9), "k@tv.de");
    EXPECT_EQ(indoor->clubPhone, "0911 1");
    EXPECT_EQ(indoor->departmentHead.line, "Anna Öser, Weg 2, 91001 Dorf");
    EXPECT_EQ(indoor->headMail, "a@tv.de");
    EXPECT_EQ(indoor->venueLine, "Turnhalle, Schulweg 4, 91003 Hallstadt");
    EXPECT_EQ(indoor->venuePhone, "0911 4");
    // The row stores two grass pitches, but for an indoor sheet the count is reported as "0".
    EXPECT_EQ(indoor->grassPitches, "0");

    auto outdoor = registerLines(f.dm.db(), club, false);
    ASSERT_TRUE(outdoor.ok());
    EXPECT_EQ(outdoor->venueLine, "Sportplatz, Am Feld 3, 91002 Feldheim");
    // The pitch has no telephone of its own, and the hall's number is not used in its place.
    EXPECT_EQ(outdoor->venuePhone, "");
    EXPECT_EQ(outdoor->grassPitches, "2");
    EXPECT_EQ(outdoor->hardPitches, "1");

    // No department head surname: no line; no hall name: no venue line.
    f.exec("UPDATE Abteilungsleiter SET AbtName = ''");
    f.exec("UPDATE Platz SET HBezeichnung = ''");
    auto empty = registerLines(f.dm.db(), club, true);
    ASSERT_TRUE(empty.ok());
    // First name and address are still stored in the row; the missing surname alone empties the
    // line.
    EXPECT_EQ(empty->departmentHead.line, "");
    EXPECT_EQ(empty->venueLine, "");
}

// A club, department head or venue without some part of the address shows
// only the parts it has, never ", ," or a trailing comma.
TEST(SheetRules, AddressLinesJoinOnlyThePartsThere)
{
    // The row with blanks for contact and street shows that parts are trimmed before they are
    // tested. Its result has no leading spaces, so the double space belongs to the separator and
    // not to the town.
    const struct { const char *contact, *street, *town, *line; } clubs[] = {
        {"Karl Kurz", "Hauptstr. 1", "91000 Hausen", "Karl Kurz, Hauptstr. 1,  91000 Hausen"},
        {"", "", "", ""},
        {"Karl Kurz", "", "", "Karl Kurz"},
        {"Karl Kurz", "", "91000 Hausen", "Karl Kurz,  91000 Hausen"},
        {"", "Hauptstr. 1", "91000 Hausen", "Hauptstr. 1,  91000 Hausen"},
        {" ", "  ", "91000 Hausen", "91000 Hausen"},
    };
    for (const auto &c : clubs) {
        ClubIdentity club;
        club.contact = c.contact;
        club.street = c.street;
        club.postcodeTown = c.town;
        // The bars keep the three inputs apart in a failure text, where several of them may be
        // empty or blank.
        EXPECT_EQ(clubAddressLine(club), c.line) << c.contact << "|" << c.street << "|" << c.town;
    }

    DbFixture f;
    // The postcode is missing but the town is there: the pair must give "Dorf" without the space
    // that normally joins them. The venue row below has the opposite case, a postcode without a
    // town.
    f.exec("INSERT INTO Abteilungsleiter (AbtName, AbtVorname, AbtStrasse, AbtPLZ, AbtOrt) VALUES ('Öser', 'Anna', '', "
           "'', 'Dorf')");
    f.exec("INSERT INTO Platz (HBezeichnung, HStrasse, HPLZ, HOrt) VALUES ('Turnhalle', '', '91003', '')");
    auto lines = registerLines(f.dm.db(), ClubIdentity(), true);
    ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
    EXPECT_EQ(lines->clubAddress.line, "");
    EXPECT_EQ(lines->departmentHead.line, "Anna Öser, Dorf");
    EXPECT_EQ(lines->venueLine, "Turnhalle, 91003");
}

TEST(SheetRules, PanelSourcesInNameOrderWithTheirColumns)
{
    DbFixture f;
    // Zahn is inserted before Ärmel, so rows returned in the order of insertion would fail the
    // test.
    f.exec("INSERT INTO Adressen (AdrName, AdrVorname, AdrStrasse, AdrPLZ, AdrOrt, AdrTelPriv, AdrEMail) VALUES "
           "('Zahn', 'Ute', 'Z-Weg 1', '90001', 'Zell', '01', 'u@z.de'), ('Ärmel', 'Bea', 'A-Weg 2', '90002', 'Au', '02', '')");
    f.exec("INSERT INTO Schiri (SRNummer, SRName, SRVorname, SRStrasse, SRPLZ, SROrt, SRTelefonP, SRSeit, SRGebDat) "
           "VALUES ('SR-7', 'Pfiff', 'Paul', 'P-Weg', '90003', 'Pfaffing', '03', '2001-05-01', '1970-12-24')");
    auto addresses = panelRows(f.dm.db(), PanelSource::Addresses);
    ASSERT_TRUE(addresses.ok());
    // Fatal because at() below must not be called with an index outside the list.
    ASSERT_EQ(addresses->size(), 2);
    // Column 0 is the name to sort and list by, surname first; column 1 is the line that goes into
    // a sheet field, first name first.
    EXPECT_EQ(addresses->at(0).value(0), "Ärmel Bea"); // Ä sorts with A
    EXPECT_EQ(addresses->at(0).value(1), "Bea Ärmel, A-Weg 2, 90002 Au");
    EXPECT_EQ(addresses->at(0).value(2), "02");
    EXPECT_EQ(addresses->at(1).value(13), "u@z.de");

    auto referees = panelRows(f.dm.db(), PanelSource::Referees);
    ASSERT_TRUE(referees.ok());
    ASSERT_EQ(referees->size(), 1);
    EXPECT_EQ(referees->at(0).value(3), "SR-7");
    // The details are searched in the rows already read, by referee number, without another query.
    // Dates stored as 2001-05-01 come back as 01.05.2001.
    const QStringList details = refereeDetails(referees.value(), "SR-7");
    ASSERT_EQ(details.size(), 14);
    EXPECT_EQ(details.value(0), "03");
    EXPECT_EQ(details.value(1), "SR-7");
    EXPECT_EQ(details.value(11), "01.05.2001");
    EXPECT_EQ(details.value(12), "24.12.1970");
    EXPECT_EQ(details.value(13), "");
    EXPECT_TRUE(refereeDetails(referees.value(), "SR-8").isEmpty());
    // An empty number finds nothing, so a referee without one cannot pick up somebody's details.
    EXPECT_TRUE(refereeDetails(referees.value(), "").isEmpty());
}

TEST(SheetRules, PermissionRefreshTakesTheRegisterByPassNumber)
{
    DbFixture f;
    f.exec("INSERT INTO Spieler (Passnummer, Name, Vorname, SpielBerPflicht, SpBerEnde, SpBerHalle, SpBerFeld, "
           "Korbhueter) VALUES ('A-1', 'Alt', 'Eva', '2012-09-01', '2014-12-31', 1, 0, 1)");
    // A pass number that would break a statement built from text.
    f.exec("INSERT INTO Spieler (Passnummer, Name, Vorname, SpBerHalle) VALUES ('B''2', 'Be', 'Bo', 0)");
    SheetPlayers players;
    // The sheet's values are chosen to differ from the register's: an old date, indoor off and
    // outdoor on. That way a replaced value and a kept one can be told apart.
    auto row = [](const QString &pass, const QString &perm) {
        PlayerRow r;
        r[PlayerRow::PassNumber] = pass;
        r[PlayerRow::Surname] = "N" + pass;
        r[PlayerRow::PermissionFrom] = perm;
        r[PlayerRow::Indoor] = "0";
        r[PlayerRow::Outdoor] = "1";
        return r;
    };
    // Written in lower case while the register has "A-1": the match ignores case.
    players.append(row("a-1", "01.01.2000"));
    players.append(row("B'2", "01.01.2000"));
    players.append(row("X-9", "01.01.2000")); // not in the register: keeps the sheet's values
    ASSERT_TRUE(refreshPermissions(f.dm.db(), players).ok());
    const PlayerRow &a = players.row(0);
    EXPECT_EQ(a[PlayerRow::PermissionFrom], "01.09.2012");
    EXPECT_EQ(a[PlayerRow::PermissionUntil], "31.12.2014");
    EXPECT_EQ(a[PlayerRow::Constant], "1");
    EXPECT_EQ(a[PlayerRow::Indoor], "1");
    EXPECT_EQ(a[PlayerRow::Outdoor], "0");
    EXPECT_EQ(a[PlayerRow::Goalkeeper], "1");
    // This player is in the register but has no permission date there, so the sheet's 01.01.2000
    // is emptied. A match overwrites with blanks too; only a player not found keeps the old
    // values.
    EXPECT_EQ(players.row(1)[PlayerRow::PermissionFrom], "");
    EXPECT_EQ(players.row(1)[PlayerRow::Outdoor], "0");
    EXPECT_EQ(players.row(2)[PlayerRow::PermissionFrom], "01.01.2000");
    EXPECT_EQ(players.row(2)[PlayerRow::Outdoor], "1");
}

TEST(SheetRules, PlayerStatusAndDateCleanUp)
{
    SheetPlayers players;
    EXPECT_EQ(playerStatusText(players),
              "<B>Der Mannschafts-Meldebogen enthält noch <FONT color=\"#FF0000\">keine Spielerdaten</FONT></B>");
    PlayerRow r;
    r[PlayerRow::Surname] = "Alt";
    players.append(r);
    // The same row twice: the text counts rows and does not look for duplicates.
    players.append(r);
    EXPECT_EQ(playerStatusText(players), "<B>Der Mannschafts-Meldebogen enthält Spielerdaten (2 Spieler)</B>");

    DbFixture f;
    // Two dates lie before 1900 and one is ordinary, all in one row, so the clean-up has to work
    // on each column and not on the whole row.
    f.exec("INSERT INTO Spieler (Passnummer, Name, GebDat, SpielBerPflicht, SpBerEnde) VALUES "
           "('1', 'A', '1899-12-31', '1800-01-01', '2012-01-01')");
    ASSERT_TRUE(cleanPlayerDates(f.dm.db()).ok());
    QSqlQuery q(f.dm.db());
    // The values can be read only once next() has moved onto the row, so both steps are part of
    // the fatal check.
    ASSERT_TRUE(q.exec("SELECT GebDat, SpielBerPflicht, SpBerEnde FROM Spieler") && q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toString(), "2012-01-01");
}
