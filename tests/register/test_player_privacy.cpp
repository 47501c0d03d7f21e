// Data protection of the player register on a real database file and real
// sheet and exchange files in a throw-away program folder.
#include "core/Schema.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "register/PlayerPrivacy.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Members are built in the order they are declared: home first, then folders from its path, then
// dm from folders. They go in reverse, so dm is gone before the folder it works in.
struct PrivacyFixture {
    test::TestHome home;
    Folders folders = Folders::fromProgramFolder(home.path());
    TDM dm{folders};

    // The table scripts come before the migrations, and both need the connection that dm.create()
    // opens. EXPECT is used because the ASSERT macros return from the function and cannot stand in
    // a constructor; a failed step is noted and the test runs on.
    PrivacyFixture()
    {
        EXPECT_TRUE(dm.create().ok());
        folders.createMissing();
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    // Adds one player with fixed address, contact and permission data and returns the new row id,
    // which value() looks up as LfdNr. The state is a QVariant so that an empty one can store
    // NULL, a third case beside 0 and 1.
    qint64 player(const QString &pass, const QString &name, const QString &first, const QVariant &active)
    {
        QSqlQuery q(dm.db());
        q.prepare(QStringLiteral(
            "INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv, Strasse, PLZ, Ort, Telefon1, TelMobil, "
            "EMail, Bemerkung, Verein, SpielBerPflicht, SpBerEndeJahr, SpBerEnde, Altersklasse, AnzSpiele) "
            "VALUES (?, ?, ?, '1990-03-04', ?, 'Kirchgasse 2', '97355', 'Abtswind', '09383 77', '0170 1', "
            "'anna@example.org', 'Knie', '60002', '2008-09-01', '2013', '2013-12-31', 'Frauen', 12)"));
        // The order must follow the question marks of the statement: pass number, name, first
        // name, then the state after the literal birth date.
        for (const QVariant &v : {QVariant(pass), QVariant(name), QVariant(first), active})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
        return q.lastInsertId().toLongLong();
    }
    // A column name cannot be bound, so it is put into the SQL text and must be a real column of
    // Spieler. A failed query or a missing row gives an invalid QVariant, for which isNull() is
    // true just as for a stored NULL.
    QVariant value(qint64 id, const char *field)
    {
        QSqlQuery q(dm.db());
        q.prepare(QStringLiteral("SELECT %1 FROM Spieler WHERE LfdNr = ?").arg(QLatin1String(field)));
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
};

// Writes the lines in Windows-1252, so the umlauts in the names are single bytes on disk. A failed
// ASSERT leaves only this helper; the calling test goes on.
void writeLines(const QString &path, const QStringList &lines)
{
    ASSERT_TRUE(test::writeFile(path, win1252::encodeLines(lines)));
}

} // namespace

TEST(PlayerPrivacy, ExportCollectsRegisterFieldsSheetsAndExchangeFiles)
{
    PrivacyFixture f;
    const qint64 anna = f.player("12345", "Müller", "Anna", 0);
    f.player("123456", "Schäfer", "Lena", 1);
    // A sheet naming the pass number, one in the archive, one naming only a longer number.
    writeLines(f.folders.importExport + "Halle-2012-2013-Jugend.vxb",
               {"Halle\t2012/2013\t60002\tTSV Abtswind\tKreisliga\tFrauen\t1\t1.0.0.0", "Ort\tHalle\t0\t0",
                "Spieler\t12345\tMüller\tAnna\t04.03.1990\t01.09.2008\t31.12.2013\t1\t1\t0\t0"});
    // The extension is in capitals here and the export must still list the file, so the search may
    // not depend on its case.
    writeLines(f.folders.archive + "Feld-2011.VXB",
               {"Feld\t2011\t60002\tTSV Abtswind\tBezirksliga\tFrauen\t2\t1.0.0.0",
                "Spieler\t12345\tMüller\tAnna\t04.03.1990\t01.09.2008\t31.12.2011\t1\t0\t1\t1"});
    // 123456 starts with 12345, so a plain text search for Anna's number would hit this sheet too.
    writeLines(f.folders.importExport + "Andere.vxb",
               {"Feld\t2011\t60002\tTSV Abtswind\tBezirksliga\tFrauen\t2\t1.0.0.0",
                "Spieler\t123456\tSchäfer\tLena\t01.01.1991\t\t\t1\t0\t1\t0"});
    // Here the player row starts with the pass number itself, without the leading word that the
    // sheets have.
    writeLines(f.folders.importExport + "Spieler-1.KSPI",
               {"Spielerdaten\t60002\tTSV Abtswind\talle Spieler/-innen\t01.02.2013",
                "12345\tMüller\tAnna\t04.03.1990\t01.09.2008\t31.12.2013\t2013\t0\tKirchgasse 2\t97355\tAbtswind\t"
                "09383 77\t\t0170 1\t\tanna@example.org\t1\t1\tKnie\tFrauen\t0\t1\t0\t0\t1\t"});

    // The time is passed in so that the file name is known beforehand: 3 February 2013 gives
    // 2013-02-03 after the pass number.
    const auto r = privacy::exportPlayerData(f.dm.db(), f.folders, anna, QDateTime(QDate(2013, 2, 3), QTime(14, 5)));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->path, f.folders.importExport + "Spielerdaten-12345-2013-02-03.txt");
    EXPECT_EQ(r->notice.caption, QStringLiteral("Daten exportieren"));
    EXPECT_TRUE(r->notice.text.contains(QStringLiteral("Müller, Anna"))) << r->notice.text.toStdString();
    EXPECT_TRUE(r->notice.text.contains(QDir::toNativeSeparators(r->path)));

    // The export is read as UTF-8 although its sources are Windows-1252; the umlauts below match
    // only if they were converted on the way.
    const QString text = QString::fromUtf8(test::readFile(r->path));
    for (const QString &expected : {
             // Values appear as a reader expects them: the stored 1990-03-04 becomes 04.03.1990
             // and the state 0 becomes "nein".
             QStringLiteral("Gespeicherte Daten zu Müller, Anna (Passnummer 12345)"),
             QStringLiteral("Geburtsdatum: 04.03.1990"), QStringLiteral("Straße: Kirchgasse 2"),
             QStringLiteral("Mail-Adresse: anna@example.org"), QStringLiteral("aktiv: nein"),
             QStringLiteral("Anzahl Spiele: 12"),
             QStringLiteral("Halle-2012-2013-Jugend.vxb"), QStringLiteral("Feld-2011.VXB"),
             QStringLiteral("Meldebogen: Halle, 2012/2013, 60002, TSV Abtswind, Kreisliga, Frauen, 1"),
             QStringLiteral("Passnummer: 12345; Name: Müller; Vorname: Anna; Geburtsdatum: 04.03.1990"),
             QStringLiteral("Spieler-1.KSPI"), QStringLiteral("Bemerkung: Knie; Altersklasse: Frauen"),
         })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // A longer pass number that contains the number is another player.
    EXPECT_FALSE(text.contains(QStringLiteral("Andere.vxb"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Schäfer")));
}

TEST(PlayerPrivacy, ExportWithoutFilesSaysSo)
{
    PrivacyFixture f;
    const qint64 id = f.player("777", "Weiß", "Jörg", 1);
    const auto r = privacy::exportPlayerData(f.dm.db(), f.folders, id, QDateTime(QDate(2013, 2, 3), QTime(9, 0)));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const QString text = QString::fromUtf8(test::readFile(r->path));
    // Counted, not just searched for: the sentence has to stand exactly twice.
    EXPECT_EQ(text.count(QStringLiteral("(keine Datei nennt die Passnummer)")), 2) << text.toStdString();
    // The fixture holds a single player, so an id 100 higher belongs to nobody and the export must
    // fail.
    EXPECT_FALSE(privacy::exportPlayerData(f.dm.db(), f.folders, id + 100).ok());
}

// Covers the three states 1, NULL and 0. Only an explicit 0 allows the replacement; a player whose
// state was never entered is refused like an active one.
TEST(PlayerPrivacy, AnonymisesOnlyPlayersNoLongerActive)
{
    PrivacyFixture f;
    const qint64 active = f.player("1", "Aktiv", "Anna", 1);
    const qint64 unknownState = f.player("2", "Ohne", "Olga", QVariant());
    const qint64 passive = f.player("3", "Müller", "Berta", 0);

    for (const qint64 id : {active, unknownState}) {
        const auto q = privacy::anonymiseQuestion(f.dm.db(), id);
        ASSERT_FALSE(q.ok());
        EXPECT_TRUE(q.error().contains(QStringLiteral("Nur Spieler/-innen, die nicht mehr aktiv sind")))
            << q.error().toStdString();
        // The action checks the state by itself and does not rely on the question having been
        // asked before.
        EXPECT_FALSE(privacy::anonymisePlayer(f.dm.db(), id).ok());
        EXPECT_NE(f.value(id, "Name").toString(), QStringLiteral("Anonym"));
        // A refusal must leave the row as it was, so the name and the birth date are looked up
        // again.
        EXPECT_FALSE(f.value(id, "GebDat").isNull());
    }
    EXPECT_FALSE(privacy::anonymiseQuestion(f.dm.db(), passive + 100).ok());

    const auto q = privacy::anonymiseQuestion(f.dm.db(), passive);
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    EXPECT_EQ(q->caption, QStringLiteral("Spieler/-in anonymisieren"));
    EXPECT_TRUE(q->text.contains(QStringLiteral("Müller, Berta (Passnummer 3)"))) << q->text.toStdString();
    // No is preselected, so confirming the question without reading it changes nothing.
    EXPECT_EQ(q->defaultButton, No);
    EXPECT_EQ(q->buttons, Yes | No);

    const auto done = privacy::anonymisePlayer(f.dm.db(), passive);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->text.contains(QStringLiteral("Passnummer 3")));
    EXPECT_EQ(f.value(passive, "Name").toString(), QStringLiteral("Anonym"));
    EXPECT_TRUE(f.value(passive, "GebDat").isNull());
    // NULL and an empty text both compare equal to QString(), so either way of clearing a field
    // passes.
    for (const char *cleared : {"Vorname", "Strasse", "PLZ", "Ort", "Telefon1", "TelMobil", "EMail", "Bemerkung"})
        EXPECT_EQ(f.value(passive, cleared).toString(), QString()) << cleared;
    // What must survive the replacement: pass number, club, permission dates, age class and number
    // of games. The number 12 is compared as text like the rest.
    const std::pair<const char *, const char *> kept[] = {
        {"Passnummer", "3"},          {"Verein", "60002"},         {"SpielBerPflicht", "2008-09-01"},
        {"SpBerEndeJahr", "2013"},    {"SpBerEnde", "2013-12-31"}, {"Altersklasse", "Frauen"},
        {"AnzSpiele", "12"},
    };
    for (const auto &[field, value] : kept)
        EXPECT_EQ(f.value(passive, field).toString(), QLatin1String(value)) << field;
    // Twice is refused: there is nothing left to replace.
    EXPECT_FALSE(privacy::anonymiseQuestion(f.dm.db(), passive).ok());
}
