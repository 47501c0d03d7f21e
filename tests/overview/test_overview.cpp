// The overview of what needs doing, on a real database file and real sheet
// folders: one case of each kind, with the days at the edge of each rule.
#include "backup/Backup.h"
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "overview/Overview.h"
#include "sheets/SheetUploads.h"
#include "sheetserver/SheetServerFixture.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;
using overview::Kind;
using overview::Target;

namespace {

// A fixed day lets the expected texts spell out dates and weekdays: ten days back is 22.05.2014,
// 89 days on is 29.08.2014.
const QDate kToday(2014, 6, 1);   // a Sunday; current season 2014, a new sheet starts on 2014/2015

// Dates go into the database as yyyy-MM-dd text, so kToday is bound as 2014-06-01; an invalid date
// would give an empty string.
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// The members are built in the order written: folders needs the path of home, and dm needs
// folders. Destruction runs backwards, so the database module goes before the home folder. Keep
// this order when adding members.
struct Fixture {
    test::TestHome home;
    test::MessagesDouble messages;
    Folders folders = Folders::fromProgramFolder(home.path());
    TDM dm{folders};

    // The steps build on each other: the database file, then its tables, then the club list, then
    // the migrations. The checks are EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow; after a failed step the remaining ones still run and may
    // report follow-on errors.
    Fixture()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::seedClubList(dm.db()).ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
        folders.createMissing();
    }
    // A failed ASSERT here leaves run() and not the calling test: the test is marked as failed but
    // goes on with the row missing. Look at the first message when several appear.
    void run(const QString &statement, const QVariantList &values = {})
    {
        const Status s = sql::exec(dm.db(), statement, values);
        ASSERT_TRUE(s.ok()) << s.error().toStdString() << "\n" << statement.toStdString();
    }
    // Returns the new player's LfdNr, which the expected targets refer to. QVariant() for birth or
    // end stands for a date that was not entered, while a missing pass number is given as an empty
    // text.
    qint64 player(const QString &name, const QString &first, const QString &pass, const QVariant &birth,
                  const QVariant &end, bool active = true)
    {
        run(QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, SpBerEnde, Aktiv) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {name, first, pass, birth, end, active ? 1 : 0});
        // The highest LfdNr is taken for the row just inserted. That holds while numbers rise with
        // each insert and nothing else writes between the two statements.
        return sql::value(dm.db(), QStringLiteral("SELECT max(LfdNr) FROM Spieler")).value().toLongLong();
    }
    // A plan whose team 1 is the own club (60002).
    void plan(int id, const QString &name, const QString &season, int matchdays)
    {
        // Altersstufe is fixed at 6, which the expected match texts show as "Frauen", the sixth
        // name in the list that sources() passes.
        run(QStringLiteral("INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Spieltage, Altersstufe, PlanTyp) "
                           "VALUES (?, ?, ?, ?, 6, 'S')"),
            {id, name, season, matchdays});
        // The two arrays run in parallel and the index plus one becomes StaffNr: 1 is 60002, 2 is
        // 60010, 3 is 60020. match() repeats the same numbers, so a change here must be made there
        // too.
        const char *teams[] = {"TSV Abtswind", "TV Dettelbach", "DJK Sommerach"};
        const char *numbers[] = {"60002", "60010", "60020"};
        for (int t = 0; t < 3; ++t)
            run(QStringLiteral("INSERT INTO StVereine (PlanID, StaffNr, StammNr, Name) VALUES (?, ?, ?, ?)"),
                {id, t + 1, QString::fromLatin1(numbers[t]), QString::fromUtf8(teams[t])});
        // Matchday 5 alone gets a Platz. The expected entries end in "Halle Nord" for it and in
        // the Ort "Abtswind" for the other coming matches, so the test covers both ways of naming
        // the venue.
        for (int d = 1; d <= matchdays; ++d)
            run(QStringLiteral("INSERT INTO Termine (PlanID, Spieltag, Bezeichnung, Platz, Ort) VALUES (?, ?, ?, ?, ?)"),
                {id, d, QStringLiteral("%1. Spieltag").arg(d), d == 5 ? QStringLiteral("Halle Nord") : QString(),
                 QStringLiteral("Abtswind")});
    }
    // home and away are StaffNr values from 1 to 3. The one goals value is stored for both teams:
    // 4 makes a 4:4, -1 stands for no result yet, and -3 is a code such as a postponed match
    // carries. The date fills both Datum and DatumAngesetzt.
    void match(int plan, int matchday, int number, int home, int away, const QDate &date, int goals)
    {
        // The empty first element shifts the list so that StaffNr 1 to 3 can index it directly; a
        // larger number would read past its end.
        const QString stamm[] = {QString(), QStringLiteral("60002"), QStringLiteral("60010"), QStringLiteral("60020")};
        run(QStringLiteral("INSERT INTO Spielplan (PlanID, Spieltag, SpielNr, SpielNrAnzeige, Verein1, Verein2, "
                           "Verein1Stamm, Verein2Stamm, ToreV1, ToreV2, Datum, DatumAngesetzt, Zeit) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '14:00')"),
            {plan, matchday, number, number, home, away, stamm[home], stamm[away], goals, goals, iso(date), iso(date)});
    }
    // Writes a minimal sheet file and returns its path, which the expected targets and uploaded()
    // need. The length of the season decides the kind: "2014" has four characters and gives Feld,
    // "2014/2015" gives Halle.
    QString sheet(const QString &folder, const QString &name, const QString &season, const QString &team)
    {
        const QString path = folder + name;
        const QString kind = season.size() == 4 ? QStringLiteral("Feld") : QStringLiteral("Halle");
        EXPECT_TRUE(test::writeFile(path, (kind + "\t" + season + "\t60002\tTSV Abtswind\tBezirksliga\tFrauen\t" + team
                                           + "\t1.0.0.1\r\nOrt\tFeld\t0\t0\r\n")
                                              .toLatin1()));
        return path;
    }
    // Records an upload with the checksum of the file as it is at this moment. A test that wants a
    // changed sheet must therefore call this first and alter the file afterwards.
    void uploaded(const QString &path, const QString &remote, const QDate &when)
    {
        const Status s = sheets::recordUpload(
            dm.db(), {remote, path, sheets::sheetChecksum(test::readFile(path)), QDateTime(when, QTime(10, 0))});
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    // The club number has to be the one plan() gives to team 1, otherwise no match would count as
    // the own club's. The day sets both today and the seasons whose sheets are looked at, so the
    // two cannot drift apart.
    overview::Sources sources(const QDate &today = kToday) const
    {
        overview::Sources s;
        s.today = today;
        s.clubNumber = QStringLiteral("60002");
        // The order matters: Altersstufe counts from one, so 6 picks "Frauen" at index 5.
        // Inserting a name before it would change the expected match texts.
        s.ageClassNames = {"Jugend 7", "Jugend 9", "Jugend 12", "Jugend 15", "Jugend 19", "Frauen", "Frauen 30"};
        s.sheetFolders = {folders.importExport, folders.archive};
        s.sheetSeasons = overview::sheetSeasons(today);
        return s;
    }
    // On an error the test is marked as failed and gets an empty overview, so that o.value() is
    // not asked for a result that does not exist. ASSERT cannot be used in a function that returns
    // a value.
    overview::Overview gather(const QDate &today = kToday)
    {
        const auto o = overview::gather(dm.db(), sources(today));
        EXPECT_TRUE(o.ok()) << o.error().toStdString();
        return o.ok() ? o.value() : overview::Overview();
    }
};

// These helpers set just the fields that belong to their type of target and leave the others at
// their defaults.
Target player(qint64 id) { Target t; t.type = Target::Player; t.playerId = id; return t; }
Target matchday(int plan, int day) { Target t; t.type = Target::Matchday; t.planId = plan; t.matchday = day; return t; }
Target sheetFile(const QString &path) { Target t; t.type = Target::SheetFile; t.sheetFile = path; return t; }
// A default Target already means the backup window, so there is nothing to fill in.
Target backupWindow() { return Target(); }

// The date stays null for kinds that carry none, such as a missing pass number or a backup that
// was never made.
overview::Entry entry(Kind kind, const QString &text, const Target &target, const QDate &date = {})
{
    overview::Entry e;
    e.kind = kind;
    e.text = text;
    e.target = target;
    e.date = date;
    return e;
}

// Turns the entries into readable lines for the failure message, with kinds and target types as
// their enum numbers. An entry for matchday 4 of plan 1 ends in "1/4".
std::string shown(const QVector<overview::Entry> &entries)
{
    std::string out;
    for (const auto &e : entries)
        out += std::to_string(int(e.kind)) + " " + e.text.toStdString() + " -> " + std::to_string(e.target.type) + " "
            + std::to_string(e.target.playerId) + " " + e.target.sheetFile.toStdString() + " "
            + std::to_string(e.target.planId) + "/" + std::to_string(e.target.matchday) + "\n";
    return out;
}

} // namespace

// One case of each kind and the days next to each rule's edge; the expected
// entries in the order the page shows them.
TEST(Overview, OneCaseOfEachKindWithTheEdgesOfEveryRule)
{
    Fixture f;
    // Day 89 is the last one that still brings a warning; Berg, one day later, must not appear in
    // the list.
    const qint64 ends89 = f.player("Albrecht", "Anna", "KB-1", "1994-04-12", iso(kToday.addDays(89)));
    f.player("Berg", "Bea", "KB-2", "1994-04-12", iso(kToday.addDays(90)));   // 90 days: still valid
    // A permission that ends today is already expected under PermissionEnded, not as ending in 0
    // days.
    const qint64 endsToday = f.player("Conrad", "Cleo", "KB-3", "1994-04-12", iso(kToday));
    const qint64 ended = f.player("Dorn", "Dana", "KB-4", "1994-04-12", iso(kToday.addDays(-10)));
    // Without an end date there is nothing to say about the permission, so the empty pass number
    // is the one entry expected for Eva.
    const qint64 noPass = f.player("Engel", "Eva", "", "1994-04-12", QVariant());
    const qint64 noBirth = f.player("Fink", "Fia", "KB-6", QVariant(), QVariant());
    // Ş and ş have a plain letter to stand in for them, so the entry expected here names the
    // replacement "Sahin, Ayse".
    const qint64 sahin = f.player(QStringLiteral("Şahin"), QStringLiteral("Ayşe"), "KB-7", "1994-04-12", QVariant());
    // The snowman has no replacement, which gives the other wording of the same kind: the
    // character cannot stand in the files at all.
    const qint64 snow = f.player("Hahn", QStringLiteral("Ida☃"), "KB-9", "1994-04-12", QVariant());
    // Passive players need nothing done.
    f.player(QStringLiteral("Gans☃"), "Gina", "", QVariant(), iso(kToday.addDays(-1)), false);

    f.plan(1, "Bezirksliga", "2014", 6);
    // Seven days ago and still at -1, this is the one match expected under ResultMissing.
    f.match(1, 1, 1, 1, 2, kToday.addDays(-7), -1);    // past, no result
    f.match(1, 1, 2, 2, 3, kToday.addDays(-7), -1);    // not the own club
    f.match(1, 2, 3, 3, 1, kToday.addDays(-1), 4);     // result stored
    f.match(1, 3, 4, 1, 3, kToday.addDays(-1), -3);    // postponed: carries a code
    f.match(1, 4, 5, 1, 2, kToday, -1);                // today: coming, not missing
    f.match(1, 5, 6, 2, 1, kToday.addDays(14), -1);    // the last day of the window
    f.match(1, 6, 7, 1, 3, kToday.addDays(15), -1);    // beyond it
    f.plan(2, "Pokal", "2013/2014", 1);
    f.match(2, 1, 1, 3, 1, kToday.addDays(3), -1);     // every stored plan counts

    // Recorded as uploaded below and then left alone, so this sheet must not appear in the
    // expected list.
    const QString current = f.sheet(f.folders.importExport, "Aktuell.vxb", "2014", "I");
    const QString never = f.sheet(f.folders.importExport, "Neu.vxb", "2014", "II");
    const QString changed = f.sheet(f.folders.importExport, "Halle.vxb", "2014/2015", "I");
    f.sheet(f.folders.importExport, "Alt.vxb", "2013", "I");   // an earlier season
    // The archive is searched as well: this sheet was never uploaded and is expected next to the
    // one from the import folder.
    const QString archived = f.sheet(f.folders.archive, "Archiv.vxb", "2014", "III");
    f.uploaded(current, "Meldebogen/2014/60002-1-5-0.vxb", QDate(2014, 5, 2));
    f.uploaded(changed, "Meldebogen/2014-2015/60002-1-5-0.vxb", QDate(2014, 5, 3));
    // The added line changes the checksum after the upload was recorded. Done before uploaded(),
    // it would be part of the recorded contents and the sheet would count as current.
    ASSERT_TRUE(test::writeFile(changed, test::readFile(changed) + "TerminZusatz\tSamstag\r\n"));

    // The order is part of the test. Ended permissions run from the older date to the newer, and
    // coming matches are sorted by date across plans: the cup match on 4 June stands between two
    // league matches of plan 1.
    const QVector<overview::Entry> expected = {
        entry(Kind::PermissionEnded, "Dorn, Dana (Pass KB-4): Spielberechtigung abgelaufen am 22.05.2014", player(ended),
              kToday.addDays(-10)),
        entry(Kind::PermissionEnded, "Conrad, Cleo (Pass KB-3): Spielberechtigung abgelaufen am 01.06.2014",
              player(endsToday), kToday),
        entry(Kind::PermissionEnding, "Albrecht, Anna (Pass KB-1): Spielberechtigung endet am 29.08.2014 (in 89 Tagen)",
              player(ends89), kToday.addDays(89)),
        entry(Kind::NoPassNumber, "Engel, Eva: keine Passnummer", player(noPass)),
        entry(Kind::NoBirthDate, "Fink, Fia (Pass KB-6): kein Geburtsdatum", player(noBirth)),
        entry(Kind::NameNotInFiles, "Hahn, Ida☃ (Pass KB-9): „☃“ kann in den Verbandsdateien nicht stehen", player(snow)),
        entry(Kind::NameNotInFiles,
              "Şahin, Ayşe (Pass KB-7): „Ş“, „ş“ steht in den Verbandsdateien als „Sahin, Ayse“", player(sahin)),
        entry(Kind::MatchSoon, "So 01.06.2014 14:00 · Bezirksliga (Frauen), 4. Spieltag: TSV Abtswind – TV Dettelbach · Abtswind",
              matchday(1, 4), kToday),
        entry(Kind::MatchSoon, "Mi 04.06.2014 14:00 · Pokal (Frauen), 1. Spieltag: DJK Sommerach – TSV Abtswind · Abtswind",
              matchday(2, 1), kToday.addDays(3)),
        entry(Kind::MatchSoon, "So 15.06.2014 14:00 · Bezirksliga (Frauen), 5. Spieltag: TV Dettelbach – TSV Abtswind · Halle Nord",
              matchday(1, 5), kToday.addDays(14)),
        entry(Kind::ResultMissing, "So 25.05.2014 14:00 · Bezirksliga (Frauen), 1. Spieltag: TSV Abtswind – TV Dettelbach",
              matchday(1, 1), kToday.addDays(-7)),
        entry(Kind::SheetNotUploaded, "Bezirksliga Frauen II, Feld 2014 – „Neu.vxb“: noch nicht auf dem Server",
              sheetFile(never)),
        entry(Kind::SheetNotUploaded, "Bezirksliga Frauen III, Feld 2014 – „Archiv.vxb“: noch nicht auf dem Server",
              sheetFile(archived)),
        entry(Kind::SheetChanged, "Bezirksliga Frauen I, Halle 2014/2015 – „Halle.vxb“: seit dem Hochladen am 03.05.2014 geändert",
              sheetFile(changed), QDate(2014, 5, 3)),
        entry(Kind::BackupNone, "Noch keine Datensicherung: bitte die Daten sichern", backupWindow()),
    };
    const overview::Overview o = f.gather();
    // Comparing the whole list also proves what is absent: Berg, the passive Gans, the matches
    // that are foreign, played, postponed or too far off, and the sheets Aktuell.vxb and Alt.vxb.
    EXPECT_EQ(o.entries, expected) << shown(o.entries);

    // Two ended permissions and one that is ending make 3.
    EXPECT_EQ(o.count(overview::Group::Permissions), 3);
    // Eva's missing pass number and Fia's missing birth date make 2; the two entries about
    // characters in names are not counted in this group.
    EXPECT_EQ(o.count(overview::Group::PassData), 2);
    EXPECT_EQ(o.count(overview::Group::MatchesSoon), 3);
    EXPECT_EQ(o.count(overview::Group::Backup), 1);
}

TEST(Overview, BackupNoteAfterThirtyDays)
{
    Fixture f;
    ASSERT_TRUE(sql::writeFirstRecord(f.dm.db(), "Lizenz", {"VereinNr"}, {"60002"}).ok());
    // The limit lies between 30 and 31 days: a backup of 2 May is still recent on 1 June, one of 1
    // May is old. The expected texts show the file name without the folder it was saved in.
    const struct {
        int age;
        Kind kind;
        const char *text;
    } cases[] = {
        {0, Kind::BackupRecent, "Letzte Datensicherung am 01.06.2014 („2014-06-01-VELMORA.max“)"},
        {30, Kind::BackupRecent, "Letzte Datensicherung am 02.05.2014 („2014-05-02-VELMORA.max“)"},
        {31, Kind::BackupOld,
         "Letzte Datensicherung am 01.05.2014 („2014-05-01-VELMORA.max“): älter als 30 Tage, bitte die Daten sichern"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.age);
        const QDate made = kToday.addDays(-c.age);
        // Written as the backup window writes it: into the closed database file.
        f.dm.closeMain();
        const Status s = backup::storeLastBackup(f.dm.mainFile(),
                                                 "/media/stick/" + made.toString("yyyy-MM-dd") + "-VELMORA.max",
                                                 QDateTime(made, QTime(18, 30)));
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        // gather() reads through dm.db(), so the main database has to be open again before the
        // check.
        ASSERT_TRUE(f.dm.openMain().ok());
        const QVector<overview::Entry> backup = f.gather().of(overview::Group::Backup);
        // The size is asserted before the entry is read, since backup[0] on an empty list would be
        // out of range.
        ASSERT_EQ(backup.size(), 1);
        EXPECT_EQ(backup[0].kind, c.kind);
        EXPECT_EQ(backup[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(backup[0].target.type, Target::Backup);
        // A recent backup is listed but not counted: of() returns its entry while count() gives 0.
        // At 31 days the same group counts 1.
        EXPECT_EQ(f.gather().count(overview::Group::Backup), c.kind == Kind::BackupOld ? 1 : 0);
    }
}

TEST(Overview, SheetSeasonsAreTheCurrentAndTheNextNewSheet)
{
    // The pairs change between 31 March and 1 April, when "2013/2014" drops out and "2014/2015"
    // comes in. On 1 October one season remains, so the list must not name it twice; by 1 December
    // "2015" has joined.
    const struct {
        QDate day;
        QStringList seasons;
    } cases[] = {
        {QDate(2014, 1, 15), {"2013/2014", "2014"}},
        {QDate(2014, 3, 31), {"2013/2014", "2014"}},
        {QDate(2014, 4, 1), {"2014", "2014/2015"}},
        {QDate(2014, 10, 1), {"2014/2015"}},
        {QDate(2014, 12, 1), {"2014/2015", "2015"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(overview::sheetSeasons(c.day), c.seasons) << c.day.toString().toStdString();
}

// Without a club number every plan's unnamed teams would be taken as the own.
TEST(Overview, NoClubNumberListsNoMatches)
{
    Fixture f;
    f.plan(1, "Bezirksliga", "2014", 1);
    // Gives team 2 an empty club number, the value that an unset own number would match.
    f.run("UPDATE StVereine SET StammNr = '' WHERE StaffNr = 2");
    // Written by hand because match() would fill in 60010 for team 2. The match is today and
    // without a result, so its date alone would put it among the coming ones.
    f.run("INSERT INTO Spielplan (PlanID, Spieltag, SpielNr, Verein1, Verein2, Verein1Stamm, Verein2Stamm, ToreV1, "
          "ToreV2, DatumAngesetzt) VALUES (1, 1, 1, 2, 3, '', '60020', -1, -1, ?)",
          {iso(kToday)});
    overview::Sources s = f.sources();
    s.clubNumber.clear();
    const auto o = overview::gather(f.dm.db(), s);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value().count(overview::Group::MatchesSoon), 0);
}

// A sheet moved into the archive keeps its upload; a new upload of the changed
// file counts it as current again.
TEST(Overview, UploadFollowsTheFileContents)
{
    Fixture f;
    const QString path = f.sheet(f.folders.importExport, "A.vxb", "2014", "I");
    f.uploaded(path, "Meldebogen/2014/60002-1-5-0.vxb", QDate(2014, 5, 2));
    // The file still has the recorded checksum, so there is nothing to do.
    EXPECT_EQ(f.gather().count(overview::Group::Sheets), 0);
    const QString moved = f.folders.archive + "A.vxb";
    ASSERT_TRUE(QFile::rename(path, moved));
    // The path is new but the contents are the same, so the upload must still be found.
    EXPECT_EQ(f.gather().count(overview::Group::Sheets), 0);
    ASSERT_TRUE(test::writeFile(moved, test::readFile(moved) + "x\r\n"));
    // value(0) returns a default entry if the list is empty, where an index would read out of
    // range.
    ASSERT_EQ(f.gather().of(overview::Group::Sheets).value(0).kind, Kind::SheetChanged);
    // Goes to the same remote name as the first upload, now with the checksum of the changed file;
    // the newer record has to decide.
    f.uploaded(moved, "Meldebogen/2014/60002-1-5-0.vxb", QDate(2014, 5, 20));
    EXPECT_EQ(f.gather().count(overview::Group::Sheets), 0);
}

// The upload itself remembers only what reached the server.
TEST(Overview, SuccessfulUploadIsRememberedAFailedOneNot)
{
    Fixture f;
    test::ServerRoad road;
    ASSERT_TRUE(road.server.isRunning()) << road.server.error().toStdString();
    sheets::UploadRequest r = road.request("2014", kToday, {"11"});
    // The upload is recorded in the fixture's database, which is read back below.
    r.db = f.dm.db();
    // The icon of the returned message tells the outcome: Information for success, Error for a
    // failure.
    ASSERT_EQ(sheets::uploadSheet(r).icon, Icon::Information);
    const auto records = sheets::uploadRecords(f.dm.db());
    ASSERT_TRUE(records.ok());
    ASSERT_EQ(records.value().size(), 1);
    EXPECT_EQ(records.value()[0].remote, "Meldebogen/2014/60003-2-5-1.vxb");
    EXPECT_EQ(records.value()[0].checksum, sheets::sheetChecksum(test::readFile(r.sheetFile)));
    EXPECT_EQ(records.value()[0].when.date(), kToday);

    road.server.stop();
    // With the server stopped this upload has to fail. Season and file name differ from the first,
    // so a record kept by mistake would not pass for the earlier one.
    sheets::UploadRequest failed = road.request("2014/2015", kToday, {"11"}, "Other.vxb");
    failed.db = f.dm.db();
    EXPECT_EQ(sheets::uploadSheet(failed).icon, Icon::Error);
    EXPECT_EQ(sheets::uploadRecords(f.dm.db()).value().size(), 1);
}

TEST(Overview, ShowAtStartIsStoredInTheClubRecord)
{
    Fixture f;
    // Nothing has been stored yet, so this checks the default: the overview is not the start page.
    EXPECT_FALSE(overview::showAtStart(f.dm.db()));
    ASSERT_TRUE(overview::storeShowAtStart(f.dm.db(), true).ok());
    EXPECT_TRUE(overview::showAtStart(f.dm.db()));
    ASSERT_TRUE(overview::storeShowAtStart(f.dm.db(), false).ok());
    EXPECT_FALSE(overview::showAtStart(f.dm.db()));
    // The setting is a field of the one club record, not a second record.
    EXPECT_EQ(sql::value(f.dm.db(), "SELECT count(*) FROM Lizenz").value().toInt(), 1);
}

// The print stays one page: long groups are cut with a count of the rest,
// empty ones say so.
TEST(Overview, PrintCutsLongGroupsToOnePage)
{
    Fixture f;
    // The numbers are padded to two digits, Spieler00 to Spieler59, so sorting by name keeps them
    // in numeric order. All 60 permissions ended yesterday and fall into the first group.
    for (int i = 0; i < 60; ++i)
        f.player(QStringLiteral("Spieler%1").arg(i, 2, 10, QLatin1Char('0')), "A", QStringLiteral("P%1").arg(i),
                 "1990-01-01", iso(kToday.addDays(-1)));
    f.player("Ohne", "Geburtstag", "P99", QVariant(), QVariant());
    const overview::Overview o = f.gather();
    // The limit of 20 lines includes the headings. Seven headings leave 13 rows, and the other six
    // groups need one each, which leaves 7 for the first: 6 players and the line for the remaining
    // 54.
    ASSERT_TRUE(overview::fillPrint(f.dm.tempDb(), o, 20).ok());
    QSqlQuery q(f.dm.tempDb());
    // Sorting by rowid reads the lines in the order in which they were written.
    ASSERT_TRUE(q.exec("SELECT Nr, Gruppe, Zeile FROM Temp ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(2).toString();
    // Seven group headings above the rows.
    EXPECT_EQ(rows.size() + 7, 20) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.contains("0|… und 54 weitere")) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.contains("1|Ohne, Geburtstag (Pass P99): kein Geburtsdatum"));
    EXPECT_TRUE(rows.contains("3|nichts zu tun"));
    EXPECT_TRUE(rows.contains("6|Noch keine Datensicherung: bitte die Daten sichern"));
    // The heading keeps the full number of 60 although 6 players are printed.
    q.exec("SELECT DISTINCT Gruppe FROM Temp WHERE Nr = 0");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Spielberechtigung endet oder ist abgelaufen (60)");
}
