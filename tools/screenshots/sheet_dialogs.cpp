// Grabs the sheet archive and the team registration with demo sheets and
// players, at a normal size and at the minimum size, into a folder
// (offscreen). Run by scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "sheets/SheetFile.h"
#include "sheets/ui/TMannschaftsmeldung.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <cstdio>

namespace {

// Inserts the players inside one transaction. The first failing insert returns before the commit,
// and the caller then ends the program.
bool addPlayers(QSqlDatabase db)
{
    // The three flags cover different cases: Bäcker and Jäger have only the indoor permission,
    // Fischer only the outdoor one, and Bäcker and Fischer are also marked as keepers. Engel, born
    // in 1979, is far older than the others, who were born from 2004 to 2006.
    const struct {
        const char *name, *first, *pass, *birth;
        int indoor, outdoor, keeper;
    } players[] = {
        {"Albrecht", "Anna", "KB-10231", "2005-04-12", 1, 1, 0}, {"Bäcker", "Bettina", "KB-10244", "2004-09-03", 1, 0, 1},
        {"Brandt", "Carla", "KB-10317", "2005-01-30", 1, 1, 0},  {"Dietrich", "Doris", "KB-10402", "2006-07-19", 1, 1, 0},
        {"Engel", "Eva", "KB-10418", "1979-11-05", 1, 1, 0},     {"Fischer", "Franziska", "KB-10533", "2004-02-14", 0, 1, 1},
        {"Günther", "Greta", "KB-10561", "2005-05-22", 1, 1, 0}, {"Jäger", "Jana", "KB-10650", "2006-12-01", 1, 0, 0},
        {"Lorenz", "Lea", "KB-10733", "2005-10-10", 1, 1, 0},    {"Müller", "Marie", "KB-10801", "2004-06-30", 1, 1, 0},
        {"Öztürk", "Selin", "KB-10912", "2005-01-16", 1, 1, 0},  {"Schäfer", "Sophie", "KB-11004", "2006-03-03", 1, 1, 0},
    };
    vm::sql::Transaction tx(db);
    QSqlQuery q(db);
    // Seven columns are bound per player. The rest is the same for everyone: active, with a
    // permission from 2012-09-01 to 2013-08-31, which matches the season 2012/2013 of the
    // registration shown in main.
    q.prepare(QStringLiteral("INSERT INTO Spieler (Name, Vorname, Passnummer, GebDat, SpBerHalle, SpBerFeld, Korbhueter, "
                             "Aktiv, SpielBerPflicht, SpBerEnde) VALUES (?, ?, ?, ?, ?, ?, ?, 1, '2012-09-01', "
                             "'2013-08-31')"));
    for (const auto &p : players) {
        // Binding is by position, so this order has to match the first seven columns of the
        // INSERT. The prepared query is reused, and after each exec the binding starts again at
        // the first placeholder.
        for (const QVariant &v : {QVariant(QString::fromUtf8(p.name)), QVariant(QString::fromUtf8(p.first)),
                                  QVariant(QString::fromLatin1(p.pass)), QVariant(QString::fromLatin1(p.birth)),
                                  QVariant(p.indoor), QVariant(p.outdoor), QVariant(p.keeper)})
            q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    return tx.commit().ok();
}

// Writes four sheets to the exchange folder and one to the archive folder, so that both sides of
// the archive window have something to list.
bool addSheets(const vm::Folders &folders)
{
    // The entries mix seasons of one and two years, a file extension in capitals and a file name
    // that does not begin with the club.
    const struct {
        const char *season, *league, *ageClass, *team, *file;
        bool archive;
    } sheets[] = {
        {"2012/2013", "Bezirksliga", "Jugend 12", "I", "TSV Abtswind - 1.vxb", false},
        {"2013", "Kreisliga", "Frauen", "II", "TSV Abtswind - 2.vxb", false},
        {"2012/2013", "Landesliga", "Frauen", "I", "TSV Abtswind - 3.vxb", false},
        {"2011/2012", "Bezirksklasse", "Jugend 15", "I", "TSV Abtswind - 4.VXB", false},
        {"2011", "Kreisliga", "Frauen 30", "I", "Altsenioren 2011.vxb", true},
    };
    bool ok = true;
    for (const auto &s : sheets) {
        vm::sheets::Sheet sheet;
        sheet.season = QString::fromLatin1(s.season);
        // A season of four characters such as 2013 makes an outdoor sheet, a longer one such as
        // 2012/2013 an indoor sheet.
        sheet.indoor = sheet.season.size() != 4;
        sheet.clubNumber = QStringLiteral("60003");
        sheet.clubName = QStringLiteral("TSV Abtswind");
        sheet.league = QString::fromLatin1(s.league);
        sheet.ageClass = QString::fromLatin1(s.ageClass);
        sheet.team = QString::fromLatin1(s.team);
        // The save stands before "&& ok" on purpose: with the operands swapped, one failure would
        // skip the writing of the sheets that follow.
        ok = vm::sheets::saveSheetFile((s.archive ? folders.archive : folders.importExport) + QString::fromLatin1(s.file),
                                       sheet)
                 .ok()
             && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    // A failed start ends with 2, a failed database or demo data with 1. tool.dm is dereferenced
    // only after openDatabase has succeeded.
    if (!tool.start(argc, argv))
        return 2;
    if (!tool.openDatabase())
        return 1;
    const vm::Folders &folders = tool.folders;
    vm::TDM &dm = *tool.dm;
    if (!addPlayers(dm.db()) || !addSheets(folders))
        return 1;

    int failures = 0;
    {
        // Built after addSheets, so the files already lie in both folders.
        vm::TfrmMeldebogenVerwalten w(folders.importExport, folders.archive);
        w.resize(1000, 420);
        w.show();
        failures += !tool.save(w, "meldebogen_verwalten.png");
        // The larger of the set minimum and the layout's hint counts, separately for width and
        // height.
        w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
        failures += !tool.save(w, "meldebogen_verwalten_min.png");
    }
    {
        // The age class is given twice, as text and as an index, so both need changing together.
        vm::sheets::TeamSheetInfo sheet;
        sheet.indoor = true;
        sheet.season = QStringLiteral("2012/2013");
        sheet.league = QStringLiteral("Bezirksliga");
        sheet.ageClass = QStringLiteral("Jugend 9");
        sheet.team = QStringLiteral("I");
        sheet.ageClassIndex = 5;
        vm::TMannschaftsmeldung w(dm, sheet, vm::sheets::SheetPlayers());
        w.resize(1000, 600);
        w.show();
        // A few players taken, as a user would have clicked them.
        auto *gs = w.findChild<QTableView *>(QStringLiteral("GS"));
        // The row count is read again before each click, so a list with fewer than four rows leads
        // to fewer clicks and not to a row out of range.
        for (int row : {0, 2, 3})
            if (gs && row < gs->model()->rowCount())
                w.GSClick(row);
        failures += !tool.save(w, "mannschaftsmeldung.png");
        w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
        failures += !tool.save(w, "mannschaftsmeldung_min.png");
    }
    return failures == 0 ? 0 : 1;
}
