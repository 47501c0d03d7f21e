// Grabs the player page of the main window with a few demo players (coloured
// pass states, goalkeepers) and the alert, at a normal size and at the
// minimum size, the address and referee pages with demo entries, and the
// filled club page, into a folder (offscreen). Run by scripts/screenshots.sh.
#include "app/TStart.h"
#include "tools/screenshots/NoDialogs.h"
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Sql.h"
#include "core/widgets/FadingAlert.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "register/ui/RegisterPages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDate>
#include <QDir>
#include <QPainter>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

namespace {

// Stores 18 players whose permissions are set relative to the current year, so the pass states on
// the page stay the same from year to year. A failing insert returns before the commit.
bool addPlayers(QSqlDatabase db)
{
    const int y = QDate::currentDate().year();
    // In end, y - 1 is a permission that ran out last year, y one that ends this year, and 0 is
    // stored as NULL. Three players have keeper set, and all are active.
    const struct {
        const char *name, *first, *pass, *birth;
        int end; // last year of the permission, 0: none
        int keeper, active;
    } players[] = {
        {"Albrecht", "Anna", "KB-10231", "1994-04-12", y + 2, 0, 1}, {"Bäcker", "Bettina", "KB-10244", "2009-09-03", y, 1, 1},
        {"Brandt", "Carla", "KB-10317", "1988-01-30", y - 1, 0, 1},  {"Dietrich", "Doris", "KB-10402", "2012-07-19", 0, 0, 1},
        {"Engel", "Eva", "KB-10418", "1979-11-05", y + 3, 0, 1},     {"Fischer", "Franziska", "KB-10533", "2001-02-14", y + 1, 1, 1},
        {"Günther", "Greta", "KB-10561", "2015-05-22", 0, 0, 1},     {"Hoffmann", "Hanna", "KB-10609", "1996-08-08", y, 0, 1},
        {"Jäger", "Jana", "KB-10650", "2006-12-01", y + 2, 0, 1},    {"Keller", "Katrin", "KB-10702", "1985-03-27", y + 1, 0, 1},
        {"Lorenz", "Lea", "KB-10733", "2010-10-10", y + 4, 0, 1},    {"Müller", "Marie", "KB-10801", "1999-06-30", y - 1, 0, 1},
        {"Neumann", "Nina", "KB-10845", "2003-04-04", y + 2, 1, 1},  {"Öztürk", "Selin", "KB-10912", "2008-01-16", y + 1, 0, 1},
        {"Peters", "Paula", "KB-10950", "1991-09-09", 0, 0, 1},      {"Schäfer", "Sophie", "KB-11004", "2013-03-03", y + 3, 0, 1},
        {"Wagner", "Wiebke", "KB-11047", "1982-07-07", y + 1, 0, 1}, {"Zimmermann", "Zoe", "KB-11090", "2011-11-11", y, 0, 1},
    };
    vm::sql::Transaction tx(db);
    QSqlQuery q(db);
    // Prepared once and executed for each player. The eleven placeholders are filled purely by
    // position, so the bind calls below must keep the order of the columns; Geschlecht, PLZ and
    // Ort are constants.
    q.prepare(QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, SpBerEndeJahr, SpBerEnde, "
                             "Korbhueter, Aktiv, SpBerHalle, SpBerFeld, Geschlecht, Strasse, PLZ, Ort) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '97355', 'Abtswind')"));
    // Counts from 0 and drives the two permission flags and the house number, so inserting a
    // player in the middle changes these values for all that follow.
    int i = 0;
    for (const auto &p : players) {
        q.addBindValue(QString::fromUtf8(p.name));
        q.addBindValue(QString::fromUtf8(p.first));
        q.addBindValue(QString::fromLatin1(p.pass));
        q.addBindValue(QString::fromLatin1(p.birth));
        // The year is stored twice, as a text and as the last day of that year: 2027 gives '2027'
        // and '2027-12-31'. An empty QVariant becomes NULL in both columns.
        q.addBindValue(p.end ? QVariant(QString::number(p.end)) : QVariant());
        q.addBindValue(p.end ? QVariant(QStringLiteral("%1-12-31").arg(p.end)) : QVariant());
        q.addBindValue(p.keeper);
        q.addBindValue(p.active);
        // Every third player, from the first on, gets 0 for SpBerHalle, and every fourth gets 0
        // for SpBerFeld. All combinations occur: i = 0 and 12 have neither, 3 only the field, 4
        // only the hall and 1 both.
        q.addBindValue(i % 3 ? 1 : 0);
        q.addBindValue(i % 4 ? 1 : 0);
        q.addBindValue(QStringLiteral("Hauptstraße %1").arg(i + 1));
        // After exec() the next addBindValue starts again at the first placeholder, so the query
        // needs no reset between players.
        if (!q.exec())
            return false;
        ++i;
    }
    return tx.commit().ok();
}

bool addAddressesAndReferees(QSqlDatabase db)
{
    // Missing phone numbers and mail addresses are stored as empty strings, not as NULL. Each
    // statement adds its rows in one go, four addresses and three referees.
    const QStringList statements = {
        QStringLiteral("INSERT INTO Adressen (AdrAnrede, AdrVerein, AdrName, AdrVorname, AdrFunktion, AdrStrasse, AdrPLZ, "
                       "AdrOrt, AdrTelPriv, AdrEMail) VALUES "
                       "('Herr', 'TV Dettelbach', 'Krämer', 'Jürgen', 'Staffelleiter', 'Bahnhofstraße 4', '97337', "
                       "'Dettelbach', '09324 1234', 'staffel@tv-dettelbach.de'), "
                       "('Frau', 'TSV Abtswind', 'Schäfer', 'Monika', 'Jugendwartin', 'Kirchweg 2', '97355', 'Abtswind', "
                       "'09383 555', ''), "
                       "('Frau', 'DJK Sommerach', 'Bauer', 'Helga', 'Abteilungsleiterin', 'Weinstraße 9', '97334', "
                       "'Sommerach', '', 'h.bauer@example.org'), "
                       "('Herr', 'Kreis Kitzingen', 'Öttinger', 'Peter', 'Kreisspielwart', 'Marktplatz 1', '97318', "
                       "'Kitzingen', '09321 777', '')"),
        QStringLiteral("INSERT INTO Schiri (SRNummer, SRName, SRVorname, SRStrasse, SRPLZ, SROrt, SRTelefonP, SRSeit, "
                       "Lizenz) VALUES "
                       "('SR-1047', 'Pfeiffer', 'Paul', 'Am Anger 5', '97355', 'Abtswind', '09383 444', '2009-03-01', 'B'), "
                       "('SR-1102', 'Ärmel', 'Ida', 'Gartenstraße 9', '97357', 'Prichsenstadt', '09383 555', "
                       "'2015-09-12', 'C'), "
                       "('SR-1188', 'Roth', 'Eva', 'Lindenweg 3', '97355', 'Abtswind', '09383 111', '2021-04-17', 'C')"),
    };
    return vm::sql::execAll(db, statements).ok();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    vm::installPlatformHooks();

    vm::TStart start;
    if (start.startupFailed() || start.endRequested())
        return 1;
    // The rows are stored before any page is shown, because the pages read them when they are
    // entered. If the players fail, the second function is not called.
    if (!addPlayers(start.dataModule().db()) || !addAddressesAndReferees(start.dataModule().db()))
        return 1;
    start.show();
    int failures = 0;
    // The player page is grabbed once per size; each pass enters it anew, so the alert is raised
    // for each picture.
    for (const auto &[width, height, name] : {std::tuple{1024, 700, "main_spieler_normal.png"},
                                              std::tuple{800, 579, "main_spieler_min.png"}}) {
        // An empty file name means that this picture is not to be made, so the pass is left before
        // the resizing and the waits.
        if (vm::shots::shotFileName(QString::fromLatin1(name)).isEmpty())
            continue;
        start.resize(width, height);
        // qWait keeps the event loop running, so the new size is laid out and painted before the
        // page changes.
        QTest::qWait(200);
        // Entering the page again pops the alert over the window.
        start.showPage(vm::PageVerein);
        start.btnSpielerClick();
        // Gives the page and the alert time to appear. The picture must be taken while the alert
        // is still showing, so a much longer wait could lose it.
        QTest::qWait(400);
        // grab() renders the window with its child widgets but not separate top-level windows, so
        // the alert is painted into the image afterwards.
        QImage shot = start.grab().toImage();
        auto *alert = start.findChild<vm::FadingAlert *>();
        // Without a visible alert the plain picture is saved. The painter lives only in this block
        // and so has finished with the image before it is saved.
        if (alert && alert->isVisible()) {
            QPainter p(&shot);
            // Both positions are screen coordinates, and their difference is the place inside the
            // image: a window at (100, 50) and an alert at (400, 300) give (300, 250).
            p.drawPixmap(alert->pos() - start.pos(), alert->grab());
        }
        // The image was put together here, so it is handed over finished; save() further down
        // takes the window itself.
        failures += !tool.saveImage(shot, QString::fromLatin1(name));
    }
    // The address and referee pages, first shown here, read the entries above.
    start.resize(1024, 700);
    for (const auto &[page, name] : {std::pair{vm::PageAdressen, "main_adressen.png"},
                                     std::pair{vm::PageSchiri, "main_schiri.png"}}) {
        start.showPage(page);
        failures += !tool.save(start, name);
    }
    // The club page as a user fills it: the club chosen from the list, the chair's address.
    start.showPage(vm::PageVerein);
    // Changing the index in code does not emit activated, so the signal is sent by hand and the
    // window reacts as to a user's choice. findText gives -1 if the club is missing.
    if (auto *clubs = start.findChild<QComboBox *>(QStringLiteral("cmbRUVEL_Vereine"))) {
        const int abtswind = clubs->findText(QStringLiteral("TSV Abtswind"));
        clubs->setCurrentIndex(abtswind);
        emit clubs->activated(abtswind);
    }
    const std::pair<const char *, const char *> chair[] = {
        {"edVName", "Kurz"}, {"edVVorname", "Karl"}, {"edVStrasse", "Hauptstraße 1"}, {"edVPLZ", "97355"},
        {"edVOrt", "Abtswind"}, {"edVTelefonP", "09383 1234"}, {"edVEMail", "vorstand@tsv-abtswind.de"}};
    // The fields are found by object name, and a name without a field is skipped. They are filled
    // after the club was chosen, so nothing the choice does to them can replace these texts.
    for (const auto &[field, value] : chair)
        if (auto *edit = start.findChild<QLineEdit *>(QLatin1String(field)))
            edit->setText(QString::fromUtf8(value));
    failures += !tool.save(start, "main_verein.png");
    start.close();
    // Returns 0 only if every picture that was tried could be saved; a failed start gives 2 and
    // failed startup or demo data 1.
    return failures == 0 ? 0 : 1;
}
