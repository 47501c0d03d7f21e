// Grabs the member-list window with demo players and a club's member list
// (";" and Windows-1252, as club programs export it): the column mapping and
// the merge preview, into a folder (offscreen).
#include "tools/screenshots/ShotSupport.h"
#include "core/Sql.h"
#include "core/Win1252.h"
#include "lists/ui/TMitgliederImport.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStringList>

namespace {

// Stores the players that the list from writeList is compared with. A failing insert returns
// before the commit, so main never opens the window on a partly reported success.
bool addPlayers(QSqlDatabase db)
{
    // The columns follow the INSERT below. Pass numbers tie these rows to the member list, where
    // dates are written day first: 2005-04-12 here is 12.04.2005 there. The last two players do
    // not occur in the list at all.
    const char *players[][7] = {
        {"KB-10231", "Albrecht", "Anna", "2005-04-12", "Am Anger 3", "97355", "Abtswind"},
        {"KB-10244", "Bäcker", "Bettina", "2004-09-03", "Bergstraße 12", "97355", "Abtswind"},
        {"KB-10317", "Brandt", "Carla", "2012-01-30", "Kirchweg 1", "97355", "Abtswind"},
        {"KB-10402", "Dietrich", "Doris", "2006-07-19", "Lindenallee 8", "97332", "Volkach"},
        {"KB-10418", "Engel", "Eva", "1979-11-05", "Mühlgasse 2", "97355", "Abtswind"},
        {"KB-10533", "Fischer", "Franziska", "2004-02-14", "Seeweg 5", "97355", "Abtswind"},
    };
    vm::sql::Transaction tx(db);
    for (const auto &p : players) {
        // Collects the seven texts for the seven placeholders; Verein, Aktiv and Geschlecht are
        // constants in the statement. A new column needs the same position in the array and in the
        // column list.
        QVariantList values;
        for (const char *v : p)
            values << QString::fromUtf8(v);
        if (!vm::sql::exec(db, QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Strasse, PLZ, "
                                              "Ort, Verein, Aktiv, Geschlecht) VALUES (?,?,?,?,?,?,?,'60003',1,1)"),
                           values))
            return false;
    }
    return tx.commit().ok();
}

// The member list: unchanged, changed, new and problem rows.
bool writeList(const QString &path)
{
    // Each row has the ten fields of the header, empty ones included. 1001 and 1003 match the
    // stored players, 1002 has a new street and a mobile number, 1004 a new town. 1010 and 1011
    // carry pass numbers that are not stored, 1012 lacks the surname and 1013 has the impossible
    // date 31.02.2010.
    const QStringList lines = {
        QStringLiteral("Mitgl.-Nr.;Nachname;Vorname;Geb.-Datum;Pass-Nr.;Straße;PLZ;Wohnort;Handy;m/w"),
        QStringLiteral("1001;Albrecht;Anna;12.04.2005;KB-10231;Am Anger 3;97355;Abtswind;;w"),
        QStringLiteral("1002;Bäcker;Bettina;03.09.2004;KB-10244;Talstraße 4;97355;Abtswind;0171 2345678;w"),
        QStringLiteral("1003;Brandt;Carla;30.01.2012;KB-10317;Kirchweg 1;97355;Abtswind;;w"),
        QStringLiteral("1004;Dietrich;Doris;19.07.2006;KB-10402;Lindenallee 8;97318;Kitzingen;;w"),
        QStringLiteral("1010;Gärtner;Greta;22.05.2013;KB-10561;Schulstraße 7;97355;Abtswind;;w"),
        QStringLiteral("1011;Hofmann;Hanna;01.12.2011;KB-10650;Am Bach 9;97355;Abtswind;0160 9876543;w"),
        QStringLiteral("1012;;Lea;10.10.2005;KB-10733;Ringstraße 2;97355;Abtswind;;w"),
        QStringLiteral("1013;Maier;Marie;31.02.2010;KB-10801;Weinbergweg 6;97355;Abtswind;;w"),
    };
    QFile f(path);
    // Opening for writing empties an existing file, so a repeated run does not append. The folder
    // has to exist already, since QFile does not create it.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // In Windows-1252 an umlaut or ß takes one byte, not two as in UTF-8. The test for more than 0
    // covers both the -1 of a failed write and an empty result.
    return f.write(vm::win1252::encodeLines(lines)) > 0;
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
    vm::TDM &dm = *tool.dm;
    const QString list = tool.folders.importExport + QStringLiteral("Mitglieder.csv");
    if (!addPlayers(dm.db()) || !writeList(list))
        return 1;
    vm::ClubIdentity club;
    // The same number as the Verein value in addPlayers; the two have to be changed together.
    club.number = QStringLiteral("60003");
    club.name = QStringLiteral("TSV Abtswind");

    int failures = 0;
    vm::TMitgliederImport w(dm, club, QStringLiteral("2025/2026"), nullptr, QDate(2026, 3, 14));
    w.resize(1000, 640);
    w.show();
    // Both pictures need the loaded list, so a failure ends the run here instead of being counted.
    if (!w.openFile(list))
        return 1;
    failures += !tool.save(w, "mitgliederliste_zuordnung.png");
    // click() emits its signal before it returns, but does nothing on a disabled button. The
    // mapping picture has to be saved before this step.
    w.findChild<QPushButton *>(QStringLiteral("btnVorschau"))->click();
    failures += !tool.save(w, "mitgliederliste_vorschau.png");
    failures += !tool.saveInSkins(w, QStringLiteral("mitgliederliste_vorschau"));
    return failures == 0 ? 0 : 1;
}
