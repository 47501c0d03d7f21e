// Grabs the sheet editor with a filled sheet (club, team, people dragged from
// the address panel, two dates, referees, players) at a normal size, scrolled
// further down, and at the minimum size, into a folder (offscreen). Run by
// scripts/screenshots.sh.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "sheets/ui/TMannschaftsmeldung.h"
#include "sheets/ui/TMeldebogen.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Runs the statements in order and stops at the first that fails; rows inserted before that stay.
// main() picks addresses, referees and players by row number, so adding or removing rows here can
// change who appears in the images.
bool fillRegister(QSqlDatabase db)
{
    const char *const statements[] = {
        "INSERT INTO Lizenz (VereinNr, Verein, Name, Vorname, Strasse, PLZ, Ort, TelefonP) VALUES "
        "('60003', 'TSV Abtswind', 'Kurz', 'Karl', 'Hauptstraße 1', '97355', 'Abtswind', '09383 1234')",
        "INSERT INTO Abteilungsleiter (AbtName, AbtVorname, AbtStrasse, AbtPLZ, AbtOrt, AbtTelPriv, AbtTelGesch, AbtMail) "
        "VALUES ('Schäfer', 'Sabine', 'Kirchweg 4', '97355', 'Abtswind', '09383 5678', '0931 4455', 'abteilung@tsv-abtswind.de')",
        "INSERT INTO Platz (PlBezeichnung, PlStrasse, PlPLZ, PlOrt, PlTelefon, HBezeichnung, HStrasse, HPLZ, HOrt, HTelefon) "
        "VALUES ('Sportgelände am Friedrichsberg', 'Am Sportplatz 2', '97355', 'Abtswind', '09383 900', "
        "'Mehrzweckhalle', 'Schulstraße 8', '97355', 'Abtswind', '09383 901')",
        "INSERT INTO Adressen (AdrName, AdrVorname, AdrStrasse, AdrPLZ, AdrOrt, AdrTelPriv) VALUES "
        "('Engel', 'Eva', 'Lindenweg 3', '97355', 'Abtswind', '09383 111'), "
        "('Hoffmann', 'Hanna', 'Bergstraße 12', '97332', 'Volkach', '09381 222'), "
        "('Keller', 'Katrin', 'Rosengasse 7', '97355', 'Abtswind', '09383 333')",
        "INSERT INTO Schiri (SRNummer, SRName, SRVorname, SRStrasse, SRPLZ, SROrt, SRTelefonP) VALUES "
        "('SR-1047', 'Pfeiffer', 'Paul', 'Am Anger 5', '97355', 'Abtswind', '09383 444'), "
        "('SR-1102', 'Ärmel', 'Ida', 'Gartenstraße 9', '97357', 'Prichsenstadt', '09383 555')",
        "INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, SpielBerPflicht, SpBerEnde, SpBerHalle, SpBerFeld, "
        "Korbhueter, Aktiv, NeuerPass, Geschlecht) VALUES "
        "('KB-10418', 'Engel', 'Eva', '1979-11-05', '2024-09-01', '2027-12-31', 1, 1, 0, 1, 0, 0), "
        "('KB-10609', 'Hoffmann', 'Hanna', '1996-08-08', '2024-09-01', '2027-12-31', 1, 1, 1, 1, 0, 0), "
        "('KB-10702', 'Keller', 'Katrin', '1985-03-27', '2024-09-01', '2027-12-31', 1, 0, 0, 1, 0, 0)",
    };
    QSqlQuery q(db);
    // The texts contain umlauts, hence the conversion from UTF-8.
    for (const char *s : statements)
        if (!q.exec(QString::fromUtf8(s)))
            return false;
    return true;
}

// Finds a control by type and object name and gives null if there is none. The callers use the
// result without a check, so the names have to match those in the editor.
template <class W>
W *child(QWidget &w, const char *name)
{
    return w.findChild<W *>(QLatin1String(name));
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
    // The register is filled before the editor is built, so the data is there from its first query
    // on.
    if (!fillRegister(dm.db()))
        return 1;
    vm::ClubIdentity club;
    club.number = QStringLiteral("60003");
    club.name = QStringLiteral("TSV Abtswind");
    club.contact = QStringLiteral("Karl Kurz");
    club.street = QStringLiteral("Hauptstraße 1");
    club.postcodeTown = QStringLiteral("97355 Abtswind");
    club.region = QStringLiteral("Unterfranken");
    club.district = QStringLiteral("Kitzingen");

    // The fixed day lies 26 days before the first date clicked below, so the calendar dates stay
    // in the future whenever the tool runs.
    vm::TMeldebogen w(dm, club, QString(), nullptr, QDate(2025, 10, 20));
    w.resize(1100, 820);
    w.show();
    QTest::qWait(300);
    // Indexes count from 0, so 4 is the fifth entry. They depend on the order of the entries in
    // the editor's lists.
    child<QComboBox>(w, "cmbSpielklasse")->setCurrentIndex(4);
    child<QComboBox>(w, "cmbAltersklasse")->setCurrentIndex(1);
    child<QComboBox>(w, "cmbMannschaft")->setCurrentIndex(0);
    // Calls the drop handler directly instead of moving a mouse. The number is the row in the
    // address panel, 0 to 2 for the three addresses inserted above.
    w.dropAddress(child<QLineEdit>(w, "edSpielfuehrer"), 0);
    w.dropAddress(child<QLineEdit>(w, "edBetreuer"), 1);
    w.dropAddress(child<QLineEdit>(w, "edTermine"), 2);
    w.KalenderClick(QDate(2025, 11, 15));
    w.KalenderClick(QDate(2025, 11, 16));
    child<QLineEdit>(w, "edTerminZusatz")->setText(QStringLiteral("Heimspiele bevorzugt samstags"));
    child<QLineEdit>(w, "edTrikot1")->setText(QStringLiteral("blau / weiß"));
    child<QLineEdit>(w, "edTrikot2")->setText(QStringLiteral("gelb"));
    // The panel has to change over first, because the row numbers of the next two calls mean
    // referees and no longer addresses.
    w.showPanelSource(vm::sheets::PanelSource::Referees);
    w.dropAddress(child<QLineEdit>(w, "edSchiri1"), 1);
    w.dropAddress(child<QLineEdit>(w, "edSchiri2"), 0);
    // The team registration takes the three players and closes.
    QTimer pick;
    // The button click further down opens a modal window and returns only when that is closed. The
    // timer keeps firing in the modal window's event loop and operates it from there.
    QObject::connect(&pick, &QTimer::timeout, [&pick] {
        auto *d = qobject_cast<vm::TMannschaftsmeldung *>(QApplication::activeModalWidget());
        // As long as the registration is not the active modal window the cast gives null, and the
        // next tick 20 ms later tries again.
        if (!d)
            return;
        // Stopped before the clicks, so that no further tick starts the same work while they are
        // handled.
        pick.stop();
        for (int row = 0; row < 3; ++row)
            d->GSClick(row);
        d->close();
    });
    // Has to run before the click, as nothing after the click is reached while the modal window is
    // open.
    pick.start(20);
    w.btnMannschaftsmeldungClick();

    int failures = 0;
    auto shoot = [&](const char *name) { failures += !tool.save(w, name); };
    shoot("sheet_editor_normal.png");
    // The name goes without ".png" here, unlike in shoot().
    failures += !tool.saveInSkins(w, QStringLiteral("sheet_editor_normal"));
    auto *scroll = child<QScrollArea>(w, "ScrollBox");
    // Half of the maximum scrolls to the middle: with a maximum of 700 the value is 350.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    child<QCalendarWidget>(w, "Kalender")->show();
    shoot("sheet_editor_dates.png");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shoot("sheet_editor_bottom.png");
    // Goes back from the bottom to the middle, so the skin images show the same part as
    // sheet_editor_dates.png.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    failures += !tool.saveInSkins(w, QStringLiteral("sheet_editor_dates"));
    // Back to the top before shrinking, so the smallest image begins with the head of the sheet.
    scroll->verticalScrollBar()->setValue(0);
    w.resize(w.minimumSize());
    shoot("sheet_editor_min.png");
    w.hide();
    return failures == 0 ? 0 : 1;
}
