// Grabs the player lists and the address lists with demo data, at a normal
// size and at the minimum size, into a folder (offscreen). Run by
// scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "lists/ui/TAdrDruck.h"
#include "lists/ui/TSpielerDrucken.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <cstdio>

namespace {

// Fills a scratch database with twelve players and five addresses, then photographs the player
// print window and the address print window, two pictures apiece. Rows are marked with simulated
// mouse clicks, so a window has to be shown and laid out before clickRow can hit anything. Each
// window lives in its own block and is gone before the next one opens, while the data module in
// tool outlasts both. Failed pictures are counted rather than ending the run, and the exit code
// becomes 1 if there was at least one.
bool addData(QSqlDatabase db)
{
    const struct {
        const char *name, *first, *pass, *birth;
    } players[] = {
        {"Albrecht", "Anna", "KB-10231", "2005-04-12"}, {"Bäcker", "Bettina", "KB-10244", "2004-09-03"},
        {"Brandt", "Carla", "KB-10317", "2015-01-30"},  {"Dietrich", "Doris", "KB-10402", "2016-07-19"},
        {"Engel", "Eva", "KB-10418", "1979-11-05"},     {"Fischer", "Franziska", "KB-10533", "2012-02-14"},
        {"Günther", "Greta", "KB-10561", "2005-05-22"}, {"Jäger", "Jana", "KB-10650", ""},
        {"Lorenz", "Lea", "KB-10733", "1992-10-10"},    {"Müller", "Marie", "KB-10801", "2010-06-30"},
        {"Öztürk", "Selin", "KB-10912", "2005-01-16"},  {"Schäfer", "Sophie", "KB-11004", "1988-03-03"},
    };
    const struct {
        const char *salutation, *club, *name, *first, *function, *town, *phone;
    } addresses[] = {
        {"Herr", "TV Dettelbach", "Krämer", "Jürgen", "Staffelleiter", "97337 Dettelbach", "09324 1234"},
        {"Frau", "TSV Abtswind", "Schäfer", "Monika", "Jugendwartin", "97355 Abtswind", "09383 555"},
        {"Frau", "DJK Sommerach", "Bauer", "Helga", "Abteilungsleiterin", "97334 Sommerach", ""},
        {"Herr", "Kreis Kitzingen", "Öttinger", "Peter", "Kreisspielwart", "97318 Kitzingen", "09321 777"},
        {"Frau", "TG Höchberg", "Lang", "Sabine", "Schriftführerin", "97204 Höchberg", ""},
    };
    // All rows of both tables belong to one transaction; a failed insert returns before commit()
    // is reached.
    vm::sql::Transaction tx(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, Aktiv) VALUES (?, ?, ?, ?, 1)"));
    for (const auto &p : players) {
        q.addBindValue(QString::fromUtf8(p.name));
        q.addBindValue(QString::fromUtf8(p.first));
        q.addBindValue(QString::fromLatin1(p.pass));
        // An empty birth date is bound as a typed null, so the column gets NULL instead of an
        // empty text. Jana Jäger is the one player who takes this path.
        q.addBindValue(*p.birth ? QVariant(QString::fromLatin1(p.birth)) : QVariant(QMetaType(QMetaType::QString)));
        if (!q.exec())
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO Adressen (AdrAnrede, AdrVerein, AdrName, AdrVorname, AdrFunktion, AdrStrasse, "
                             "AdrPLZ, AdrOrt, AdrTelPriv) VALUES (?, ?, ?, ?, ?, 'Hauptstraße 1', ?, ?, ?)"));
    for (const auto &a : addresses) {
        // Postcode and town share one string and are cut at the blank: "97337 Dettelbach" gives
        // "97337" for AdrPLZ and "Dettelbach" for AdrOrt. A town name of two words would lose its
        // second word, because just the first two parts are used.
        const QStringList town = QString::fromUtf8(a.town).split(QLatin1Char(' '));
        // Values are bound by position, so this order must follow the column list above. The
        // street is a literal in the statement, which is why nine columns need eight values.
        for (const QVariant &v : {QVariant(QString::fromUtf8(a.salutation)), QVariant(QString::fromUtf8(a.club)),
                                  QVariant(QString::fromUtf8(a.name)), QVariant(QString::fromUtf8(a.first)),
                                  QVariant(QString::fromUtf8(a.function)), QVariant(town.value(0)),
                                  QVariant(town.value(1)), QVariant(QString::fromUtf8(a.phone))})
            q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    return tx.commit().ok();
}

// Sends a real left click to the middle of the cell in column 1, so the window reacts as it would
// to a user. visualRect() answers in viewport coordinates, hence the click goes to the viewport
// and not to the view. A missing view or a row past the end is skipped silently, which leaves the
// picture without that mark.
void clickRow(QTableView *view, int row)
{
    if (!view || row >= view->model()->rowCount())
        return;
    const QModelIndex i = view->model()->index(row, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    if (!tool.openDatabase())
        return 1;
    const vm::Folders &folders = tool.folders;
    vm::TDM &dm = *tool.dm;
    if (!addData(dm.db()))
        return 1;

    int failures = 0;
    {
        vm::ClubIdentity club;
        club.name = QStringLiteral("TSV Abtswind");
        club.number = QStringLiteral("60003");
        // The day is passed in as a fixed date rather than taken from the clock.
        vm::TSpielerDrucken w(dm, club, QStringLiteral("2026/2027"), nullptr, QDate(2026, 12, 15));
        w.resize(1100, 620);
        w.show();
        // Runs the event loop so that the table has its layout before cell positions are asked
        // for.
        QTest::qWait(50);
        auto *gs = w.findChild<QTableView *>(QStringLiteral("GS"));
        for (int row : {0, 4, 8, 11})
            clickRow(gs, row);
        w.AdvGlowButton1Click();
        // These two row numbers count in the list as it stands after the button's handler has run.
        for (int row : {1, 6})
            clickRow(gs, row);
        failures += !tool.save(w, "spieler_drucken.png");
        // minimumSize() is 0x0 unless a minimum was set, and the hint comes from the layout.
        // expandedTo() takes the larger value per direction: 0x0 and a hint of 700x400 give
        // 700x400.
        w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
        failures += !tool.save(w, "spieler_drucken_min.png");
    }
    {
        vm::TAdrDruck w(dm);
        w.resize(980, 560);
        w.show();
        QTest::qWait(50);
        auto *l = w.findChild<QTableView *>(QStringLiteral("L"));
        // With five addresses in the table, rows 0 and 3 leave unmarked rows between and after
        // them for contrast.
        for (int row : {0, 3})
            clickRow(l, row);
        failures += !tool.save(w, "adressen_drucken.png");
        w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
        failures += !tool.save(w, "adressen_drucken_min.png");
    }
    return failures == 0 ? 0 : 1;
}
