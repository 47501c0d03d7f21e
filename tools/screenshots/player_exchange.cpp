// Grabs the player exchange window with demo players, addresses and exchange
// files: the export page with marked players and the import page with a
// file's players, at a normal size and at the minimum size, into a folder
// (offscreen). Run by scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "lists/PlayerExchange.h"
#include "lists/ui/TSpielerImport.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <cstdio>

namespace {

// Puts ten players and two addresses into a scratch database, writes two exchange files into the
// import/export folder, and then walks one exchange window through its two pages. Database and
// files are both filled before the window is constructed. The window opens on the export side,
// goes to the import side through its own button, shrinks there, and returns to the export side,
// giving four pictures in that order. A failed picture adds to a count that turns the exit code
// into 1, but the remaining ones are still taken.
bool addData(QSqlDatabase db)
{
    const struct {
        const char *name, *first, *pass, *birth;
    } players[] = {
        {"Albrecht", "Anna", "KB-10231", "2005-04-12"}, {"Bäcker", "Bettina", "KB-10244", "2004-09-03"},
        {"Brandt", "Carla", "KB-10317", "2012-01-30"},  {"Dietrich", "Doris", "KB-10402", "2006-07-19"},
        {"Engel", "Eva", "KB-10418", "1979-11-05"},     {"Fischer", "Franziska", "KB-10533", "2004-02-14"},
        {"Günther", "Greta", "KB-10561", "2013-05-22"}, {"Jäger", "Jana", "KB-10650", "2006-12-01"},
        {"Lorenz", "Lea", "KB-10733", "2005-10-10"},    {"Müller", "Marie", "KB-10801", "1994-06-30"},
    };
    // Players and addresses are committed together at the end; a failed insert returns before that
    // point.
    vm::sql::Transaction tx(db);
    for (const auto &p : players) {
        if (!vm::sql::exec(db, QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat) VALUES (?,?,?,?)"),
                           {QString::fromUtf8(p.name), QString::fromUtf8(p.first), QString::fromLatin1(p.pass),
                            QString::fromLatin1(p.birth)}))
            return false;
    }
    const char *addresses[][3] = {{"Hoffmann", "Helga", "h.hoffmann@example.org"},
                                  {"Krause", "Karl", "kreisspielwart@example.org"}};
    for (const auto &a : addresses) {
        if (!vm::sql::exec(db, QStringLiteral("INSERT INTO Adressen (AdrName, AdrVorname, AdrEMail) VALUES (?,?,?)"),
                           {QString::fromUtf8(a[0]), QString::fromUtf8(a[1]), QString::fromLatin1(a[2])}))
            return false;
    }
    return tx.commit().ok();
}

// Writes one exchange file per entry of the table below and stops at the first that cannot be
// written. The list of pass numbers decides how many player lines a file gets: four in the first,
// two in the second.
bool addFiles(const vm::Folders &folders)
{
    using namespace vm::exchange;
    const struct {
        const char *file, *number, *club, *ageClass;
        QStringList passes;
    } files[] = {
        {"Spieler-1.KSPI", "60003", "TSV Abtswind", "alle Spieler/-innen", {"A-201", "A-202", "A-203", "A-204"}},
        {"Spieler-7.KSPI", "60117", "SV Tiefenbach", "Jugend 15", {"T-11", "T-12"}},
    };
    const char *names[][2] = {{"Ortmann", "Olivia"}, {"Pfeiffer", "Paula"}, {"Quast", "Rita"}, {"Sommer", "Svenja"},
                              {"Thiel", "Tanja"}, {"Ulrich", "Ute"}};
    // The counter runs on across both files, so names do not repeat: A-201 to A-204 take entries 0
    // to 3, then T-11 becomes Thiel and T-12 Ulrich. The remainder by 6 would start again at
    // Ortmann for a seventh player.
    int n = 0;
    for (const auto &f : files) {
        ExchangeFile file;
        file.header.clubNumber = QString::fromLatin1(f.number);
        file.header.clubName = QString::fromUtf8(f.club);
        file.header.ageClass = QString::fromUtf8(f.ageClass);
        file.header.created = QStringLiteral("14.03.2026");
        for (const QString &pass : f.passes) {
            PlayerLine p;
            // The line gets its full number of fields first, because writing to values[0] to
            // values[3] needs existing entries. The fields not set here stay empty.
            p.values = QStringList(kFieldCount, QString());
            p.values[0] = pass;
            p.values[1] = QString::fromUtf8(names[n % 6][0]);
            p.values[2] = QString::fromUtf8(names[n % 6][1]);
            // Dates in the file are written day first, unlike the year-first text that goes into
            // the Spieler table above.
            p.values[3] = QStringLiteral("02.05.2011");
            ++n;
            file.players << p;
        }
        if (!writeExchangeFile(folders.importExport + QString::fromLatin1(f.file), file))
            return false;
    }
    return true;
}

// Clicks the middle of the cell in column 0. visualItemRect() gives viewport coordinates, so the
// viewport receives the click; a missing grid or a row past the end does nothing.
void click(QTableWidget *grid, int row)
{
    if (grid && row < grid->rowCount())
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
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
    // The files are written after the database rows have been committed, and not at all if that
    // failed.
    if (!addData(dm.db()) || !addFiles(folders))
        return 1;
    vm::ClubIdentity club;
    club.number = QStringLiteral("60003");
    club.name = QStringLiteral("TSV Abtswind");

    int failures = 0;
    // The fixed day is the one written as creation date into the exchange files, 14.03.2026.
    vm::TSpielerImport w(dm, club, nullptr, QDate(2026, 3, 14));
    w.resize(1000, 600);
    w.show();
    auto *gs = w.findChild<QTableWidget *>(QStringLiteral("GS"));
    for (int row : {0, 3, 4})
        click(gs, row);
    failures += !tool.save(w, "spielerimport_export.png");
    // The page is changed through its own button, so the window's click handling runs before the
    // rows of the second grid are clicked.
    w.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    auto *gx = w.findChild<QTableWidget *>(QStringLiteral("GX"));
    for (int row : {0, 2})
        click(gx, row);
    failures += !tool.save(w, "spielerimport_import.png");
    // This size serves both remaining pictures: the import page is taken first because it is
    // already open, then the export page at the same size.
    w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
    failures += !tool.save(w, "spielerimport_import_min.png");
    w.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    failures += !tool.save(w, "spielerimport_export_min.png");
    return failures == 0 ? 0 : 1;
}
