// The typical road of a team registration sheet, walked as the user does it:
// club and players in the main window, the sheet in the editor with its team
// registration, saved, printed and stored on the association's server, moved
// into the archive and back, and at last offered to the match report with its
// players and match data. A real database, a real FTP server on 127.0.0.1, and
// every window through its own exec().
#include "app/TStart.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/test_server_fixture.h"
#include "core/widgets/MaskedDatePicker.h"
#include "platform/report/PreviewRecorder.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/Road.h"
#include "support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Looks up a descendant by object name and by type W, so a widget of another class under the same
// name counts as missing. A miss is recorded as a failure with both names, but the null pointer is
// still returned. Callers dereference it at once, so a renamed widget has to be renamed here too.
template <class W = QWidget>
W *child(QWidget &w, const char *name)
{
    W *c = w.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(c) << "no " << name << " in " << w.objectName().toStdString();
    return c;
}

// Sends the text key by key, so input masks, validators and edit handlers act as they do for a
// user. Nothing is cleared first: the text goes in at the cursor, next to what the edit already
// holds.
void type(QWidget &w, const char *edit, const QString &text) { QTest::keyClicks(child<QLineEdit>(w, edit), text); }

// Picks a combo entry by its exact text. Qt emits activated() for a user's choice but not for
// setCurrentIndex(), so the signal is emitted by hand; without it, slots that listen to
// activated() would miss the choice.
void choose(QWidget &w, const char *combo, const QString &item)
{
    auto *c = child<QComboBox>(w, combo);
    const int i = c->findText(item);
    EXPECT_GE(i, 0) << combo << ": " << item.toStdString();
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// The shown rows of a grid, each as its cells joined by " | ".
QStringList rowsOf(const QTableView &view)
{
    QStringList rows;
    const QAbstractItemModel *m = view.model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // Hidden columns are skipped, so a search in these texts can't match a key or flag that
        // the user doesn't see.
        for (int c = 0; c < m->columnCount(); ++c)
            if (!view.isColumnHidden(c))
                cells << m->index(r, c).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// Returns the first row whose joined text contains `text`, or -1, which clickRow() and drag()
// reject with an assertion. Since cells are joined by " | ", a search for "Ahrens Anna" matches
// when both names stand in one cell, not when they are split over two.
int rowWith(const QTableView &view, const QString &text)
{
    const QStringList rows = rowsOf(view);
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].contains(text))
            return r;
    return -1;
}

// Clicks the middle of the row's first cell. The row is scrolled into view first, because the
// rectangle of a row outside the viewport would put the click beside it. A failed assertion leaves
// this helper alone; the calling step goes on.
void clickRow(QTableView &view, int row)
{
    ASSERT_GE(row, 0) << view.objectName().toStdString();
    view.scrollTo(view.model()->index(row, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, 0)).center());
}

// Drags the panel row showing `who` onto an edit of the sheet, as the mouse does.
void drag(QWidget &editor, const QString &who, const char *target)
{
    auto *panel = child<QTableView>(editor, "GD");
    const int row = rowWith(*panel, who);
    ASSERT_GE(row, 0) << who.toStdString();
    // The model hands over ownership of the mime data, while the two events below just point to
    // it, so it must live until the drop has been delivered.
    std::unique_ptr<QMimeData> data(panel->model()->mimeData({panel->model()->index(row, 0)}));
    QLineEdit *edit = child<QLineEdit>(editor, target);
    // The enter event has to come first, because Qt passes a drop on to the widget that accepted
    // the enter. Both events start out ignored, so isAccepted() shows that the edit really took
    // the data. Sending them directly avoids QDrag::exec(), which would block in a loop of its
    // own.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    ASSERT_TRUE(enter.isAccepted()) << target;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_TRUE(drop.isAccepted()) << target;
}

// Clicks day `day` of the month the calendar shows (15 to 21 stand once on every page).
void clickDay(QCalendarWidget &calendar, int day)
{
    // QCalendarWidget draws its page in an inner table view, which is searched from the top by
    // cell text. The page also shows days of the neighbouring months, so a day like 28 could be
    // found first in the tail of the previous month; callers keep to the range named above.
    auto *view = calendar.findChild<QTableView *>();
    ASSERT_TRUE(view);
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex i = view->model()->index(r, c);
            if (i.data().toString() == QString::number(day)) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                return;
            }
        }
    ADD_FAILURE() << "day " << day << " not shown";
}

// Lets pdftotext write to standard output ("-") and returns what it printed. The -layout option
// keeps the text placed as on the page. A non-zero exit code is recorded as a failure, and the
// text read so far is still returned.
QString pdfText(const QString &pdf)
{
    QByteArray text;
    EXPECT_EQ(test::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")},
                               &text), 0);
    return QString::fromUtf8(text);
}

} // namespace

// The steps are queued first and run by road.run() near the end. Their lambdas capture the locals
// by reference, so whatever they share must be declared in this function ahead of them. An ASSERT
// inside a step leaves that lambda, not the test.
TEST(TypicalRoad, TeamSheetFromTheClubPageToTheMatchReport)
{
    // The order of the declarations counts: locals are destroyed in reverse, so the main window
    // goes before the message double, the server and the temporary folders it works with.
    test::TestHome home;
    QTemporaryDir serverRoot, previews, config;
    test::AssocServer server(serverRoot.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QString base = server.ftpRoot() + QStringLiteral("haupt2/Korbball/");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Daten")));
    // The settings file on the web server names the FTP server; no other server is reached.
    test::publishSettings(server, test::settingsIni(server.httpHost(), server.ftpHost(), QString()));
    // The environment has to be redirected, and the settings published, before TStart is
    // constructed, as its start already looks for the servers.
    test::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
    test::ScopedEnv maker("VELMORA_MAKER_WWW", server.httpHost());
    test::ScopedEnv verband("VELMORA_VERBAND_WWW", test::closedHost());
    test::MessagesDouble messages;
    report::PreviewRecorder recorder(previews.path());
    messages.onPreview = recorder;

    TStart main(nullptr, QDate::currentDate());
    ASSERT_FALSE(main.startupFailed()) << messages.texts().join("\n").toStdString();
    main.show();
    QSqlDatabase db = main.dataModule().db();
    // Runs one statement, binding the values to its question marks in order. A failure stops this
    // lambda and is recorded, but the calling step carries on.
    const auto sql = [&db](const QString &statement, const QVariantList &values = {}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(statement)) << statement.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << statement.toStdString();
    };
    // What the address panel offers besides the players.
    sql("INSERT INTO Adressen (AdrName, AdrVorname, AdrStrasse, AdrPLZ, AdrOrt, AdrTelPriv) "
        "VALUES ('Betreu', 'Bert', 'Bankweg 5', '97355', 'Abtswind', '09383 5')");
    sql("INSERT INTO Schiri (SRNummer, SRName, SRVorname, SRTelefonP) VALUES ('SR-7', 'Pfiff', 'Paul', '0911 7'), "
        "('SR-9', 'Gelb', 'Ida', '0911 9')");

    // QPointer turns null when its window is destroyed. Later steps rely on that: `!editor` and
    // `!report` wait for a window to be gone, and `editor &&` guards against using one that is.
    QPointer<QWidget> editor, report;
    // Values read in one step and compared in later ones: the season as the editor offers it, the
    // saved file, the official's text and the two exemption dates.
    QString season, sheetFile, official;
    QStringList exemptions;
    const QString exportFolder = app().folders.importExport;
    test::Road road(QStringLiteral("typical road"), 30000);

    // The window holds input until the settings fetch and the version check ended.
    auto *lamp = child<QLabel>(main, "lblVerbindung");
    road.when("the main window started and connected", [&] {
        return !main.startPending() && !app().startFlag && !serverBusy() && test::ready(main).isEmpty();
    }, [&] {
        EXPECT_EQ(lamp->text(), "Verbindung\nzum Server");
        choose(main, "cmbRUVEL_Vereine", QStringLiteral("TSV Abtswind"));
        child<QToolButton>(main, "btnSpieler")->click();
        QWidget *page = main.builtPage(PageSpieler);
        ASSERT_TRUE(page);
        // Two women, a girl too young for the team and one without permission for the season.
        const struct { const char *pass, *name, *first, *birth; bool permitted; } players[] = {
            {"KB-1", "Ahrens", "Anna", "01032000", true}, {"KB-2", "Brandt", "Berta", "15071999", true},
            {"KB-3", "Christ", "Clara", "01052016", true}, {"KB-4", "Dorn", "Doris", "01011998", false}};
        for (const auto &p : players) {
            child<QPushButton>(*page, "btnNeu")->click();
            type(*page, "EditPassnummer", p.pass);
            type(*page, "Name", p.name);
            type(*page, "Vorname", p.first);
            // The digits go into a masked edit, so the cursor is put at the start and the
            // separators are left out: "01032000" is stored as 2000-03-01. Return finishes the
            // entry before the check boxes are touched.
            QLineEdit *birth = child<MaskedDatePicker>(*page, "edGebDat")->lineEdit();
            birth->setFocus();
            birth->home(false);
            QTest::keyClicks(birth, p.birth);
            QTest::keyClick(birth, Qt::Key_Return);
            // A click toggles, so a box is clicked just when its state differs from the wanted
            // one. The result then doesn't depend on how a new player's boxes are preset.
            for (const char *kind : {"SpBerHalle", "SpBerFeld"})
                if (child<QCheckBox>(*page, kind)->isChecked() != p.permitted)
                    child<QCheckBox>(*page, kind)->click();
            child<QPushButton>(*page, "btnSpeichern")->click();
        }
        // The subquery sorts by pass number before the rows are joined, which makes one string
        // that covers dates and permissions of the four players.
        QSqlQuery stored(db);
        ASSERT_TRUE(stored.exec("SELECT group_concat(Passnummer || ' ' || GebDat || ' ' || SpBerFeld, ', ') "
                                "FROM (SELECT * FROM Spieler ORDER BY Passnummer)") && stored.next());
        EXPECT_EQ(stored.value(0).toString(),
                  "KB-1 2000-03-01 1, KB-2 1999-07-15 1, KB-3 2016-05-01 1, KB-4 1998-01-01 0");
        // The step ends with the click that opens the next window. As that window runs its own
        // exec(), work on it belongs in the step that follows.
        child<QToolButton>(main, "btnVelmoraErstellen")->click();
    });

    road.at("TMeldebogen", [&](QWidget &w) {
        editor = &w;
        EXPECT_EQ(child<QLineEdit>(w, "edVerein")->text(), "TSV Abtswind");
        ASSERT_TRUE(child<QPushButton>(w, "btnMeldAufServer")->isEnabled()) << "no server connection";
        season = child<QComboBox>(w, "cmbSpieljahr")->currentText();
        choose(w, "cmbSpielklasse", QStringLiteral("Kreisliga/"));
        choose(w, "cmbAltersklasse", QStringLiteral("Frauen"));
        choose(w, "cmbMannschaft", QStringLiteral("I"));
        type(w, "edTrikot1", QStringLiteral("rot"));
        type(w, "edTrikot2", QStringLiteral("gelb"));

        // The outer panel must be opened first: isVisible() is false for a child whose parent is
        // hidden, so the inner check would otherwise press its button for the wrong reason.
        if (!child(w, "pnlStammdaten")->isVisible())
            child<QPushButton>(w, "btnMenueAdressen")->click();
        if (!child(w, "pnlStammdatenInhalt")->isVisible())
            child<QToolButton>(w, "btnStammdatenEinklappen")->click();
        // Players, addresses and referees share the grid GD, which drag() searches. The matching
        // button therefore has to be pressed before a drag, or the name isn't found.
        child<QPushButton>(w, "btnSpieler")->click();
        drag(w, QStringLiteral("Ahrens Anna"), "edSpielfuehrer");
        child<QPushButton>(w, "btnAdressen")->click();
        drag(w, QStringLiteral("Betreu Bert"), "edBetreuer");
        // Kept as the edit shows it after the drop, so that the match data window can be compared
        // with it later. The telephone number below was never typed; it arrives with the same
        // drop.
        official = child<QLineEdit>(w, "edBetreuer")->text();
        EXPECT_EQ(child<QLineEdit>(w, "edBetreuerTelefon")->text(), "09383 5");
        child<QPushButton>(w, "btnSchiri")->click();
        drag(w, QStringLiteral("Pfiff Paul"), "edSchiri1");
        drag(w, QStringLiteral("Gelb Ida"), "edSchiri2");
        EXPECT_EQ(child<QLabel>(w, "lblSRNummer2")->text(), "SR-9");

        child<QPushButton>(w, "btnKalender")->click();
        auto *calendar = child<QCalendarWidget>(w, "Kalender");
        QApplication::processEvents(); // laid out now that it shows
        // With the first of the shown month as base, addDays(14) is the 15th and addDays(15) the
        // 16th. The dates stand at entries 1 and 2 of the combo box, so with entry 0 it counts
        // three.
        const QDate month(calendar->yearShown(), calendar->monthShown(), 1);
        clickDay(*calendar, 15);
        clickDay(*calendar, 16);
        auto *dates = child<QComboBox>(w, "cmbTermine");
        exemptions = QStringList{month.addDays(14).toString("dd.MM.yyyy"), month.addDays(15).toString("dd.MM.yyyy")};
        EXPECT_EQ((QStringList{dates->itemText(1), dates->itemText(2)}), exemptions);
        EXPECT_EQ(dates->count(), 3);

        child<QPushButton>(w, "btnMannschaftsmeldung")->click();
    });

    road.at("TMannschaftsmeldung", [&](QWidget &w) {
        auto *register_ = child<QTableView>(w, "GS");
        // Filtered by the sheet's age class and the season's playing permission.
        EXPECT_EQ(register_->model()->rowCount(), 2) << rowsOf(*register_).join("\n").toStdString();
        clickRow(*register_, rowWith(*register_, "Ahrens"));
        // The row is looked up afresh, since the first click may have changed the list.
        clickRow(*register_, rowWith(*register_, "Brandt"));
        const QStringList team = rowsOf(*child<QTableView>(w, "GM"));
        EXPECT_EQ(team.size(), 2);
        EXPECT_TRUE(team.value(0).contains("KB-1") && team.value(1).contains("KB-2"))
            << team.join("\n").toStdString();
        test::closeBy(w, test::CloseBy::EndButton, "btnEnde");
    });

    road.when("the editor in front again", [&] { return editor && test::ready(*editor).isEmpty(); }, [&] {
        QWidget &w = *editor;
        EXPECT_TRUE(child<QLabel>(w, "lblSpielerdaten")->text().contains("Spielerdaten (2 Spieler)"));
        sheetFile = exportFolder + QStringLiteral("Frauen I.vxb");
        // The answer must be queued before the click, because the file question comes up while the
        // click is being handled. The check of pendingAnswers() at the end shows that it was used.
        messages.answerFile(sheetFile);
        child<QPushButton>(w, "btnSpeichern")->click();
        ASSERT_TRUE(QFileInfo::exists(sheetFile)) << messages.texts().join("\n").toStdString();
        const QByteArray stored = test::readFile(sheetFile);
        EXPECT_TRUE(stored.contains("KB-1") && stored.contains("KB-2") && !stored.contains("KB-3"));
        EXPECT_TRUE(stored.contains(exemptions.value(0).toLatin1()) && stored.contains(exemptions.value(1).toLatin1()));

        w.findChild<QAction *>(QStringLiteral("mnuDruck1"))->trigger();
        // One print command gives two previews, the sheet at index 0 and the team registration at
        // index 1. The count is asserted before either is read.
        ASSERT_EQ(recorder.count(), 2) << recorder.lastError().toStdString();
        const QString form = pdfText(recorder.entries().at(0).pdfPath);
        for (const QString &shown : QStringList{"TSV Abtswind", "Kreisliga", "Ahrens", "Betreu", "Pfiff", "rot"}
                                        + exemptions)
            EXPECT_TRUE(form.contains(shown)) << shown.toStdString() << " not in the sheet:\n" << form.toStdString();
        const QString registration = pdfText(recorder.entries().at(1).pdfPath);
        for (const char *shown : {"Ahrens", "Anna", "Brandt", "KB-2"})
            EXPECT_TRUE(registration.contains(shown)) << shown << " not in:\n" << registration.toStdString();
        EXPECT_FALSE(registration.contains("Christ"));

        child<QPushButton>(w, "btnMeldAufServer")->click();
        EXPECT_EQ(messages.texts().last(), "Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !");
        // Club 60002, league 4, age class 1, team 0 of their lists.
        const QString stem = QStringLiteral("60002-4-1-0");
        // The copy on the server must equal the local file byte for byte. A season such as
        // "2024/2025" would become the folder "2024-2025", as a slash would open a subfolder. The
        // replacement works on a copy, because the season is needed unchanged below.
        EXPECT_EQ(test::readFile(base + "Meldebogen/" + QString(season).replace('/', '-') + '/' + stem + ".vxb"),
                  stored);
        // The companion file is one line of ten fields joined by semicolons and ended by CR LF. A
        // season of four characters, such as "2024", is expected as "Feld", a longer one as
        // "Halle".
        EXPECT_EQ(test::readFile(base + "Daten/" + stem + ".MBG"),
                  (QStringList{season.size() == 4 ? "Feld" : "Halle", season, "TSV Abtswind", "Kreisliga/", "Frauen",
                               "I", "2", QDate::currentDate().toString("dd.MM.yyyy"), stem + ".vxb", "60002"}
                       .join(';') + "\r\n").toLatin1());
        test::closeBy(w, test::CloseBy::EndButton, "btnEnde");
    });

    road.when("the main window in front again", [&] { return !editor && test::ready(main).isEmpty(); },
              [&] { child<QToolButton>(main, "btnMeldebogenVerwalten")->click(); });

    road.at("TfrmMeldebogenVerwalten", [&](QWidget &w) {
        auto *list = child<QTableView>(w, "G2");
        const QString archived = exportFolder + QStringLiteral("Archiv/Frauen I.vxb");
        clickRow(*list, rowWith(*list, "Kreisliga/"));
        child<QPushButton>(w, "btnArchivVerschieben")->click();
        // Both places are checked, so a copy that leaves the source behind would fail as well. The
        // way back is tested likewise, and the next windows need the file in the export folder
        // again.
        EXPECT_TRUE(QFileInfo::exists(archived) && !QFileInfo::exists(sheetFile));
        child<QPushButton>(w, "btnArchivVerz")->click();
        // The list now shows the archive folder, so the sheet has to be found and selected again.
        clickRow(*list, rowWith(*list, "Kreisliga/"));
        child<QPushButton>(w, "btnExportVerschieben")->click();
        EXPECT_TRUE(QFileInfo::exists(sheetFile) && !QFileInfo::exists(archived));
        test::closeBy(w, test::CloseBy::EndButton, "btnEnde");
    });

    road.when("the main window in front after the archive", [&] { return test::ready(main).isEmpty(); }, [&] {
        // A plan of the sheet's season in which the club plays at home.
        const int year = season.left(4).toInt();
        sql("INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
            "VALUES (1, 'Kreisliga', ?, ?, 2, 'K1', 'MK-4711')", {season, season.size() == 4 ? 0 : 1});
        sql("INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 1, 'TSV Abtswind'), (1, 2, 'TV Dettelbach')");
        sql("INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 1, 'Sportplatz Abtswind')");
        sql("INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
            "DatumAngesetzt, Zeit) VALUES (1, 1, 1, 2, '60002', '60001', 7, ?, '14:00')",
            {QDate(year, 6, 13).toString(Qt::ISODate)});
        main.findChild<QAction *>(QStringLiteral("mnuBerichtAusgefuellt"))->trigger();
    });

    road.at("TMeldebogenAusg", [&](QWidget &w) {
        report = &w;
        auto *sheets = child<QTableView>(w, "G2");
        ASSERT_EQ(rowsOf(*sheets).size(), 1);
        EXPECT_GE(rowWith(*sheets, "Kreisliga/"), 0) << rowsOf(*sheets).join("\n").toStdString();
        // The source is chosen before the sheet is clicked and its players are shown. Two
        // candidates prove that they come from the sheet's registration, since the database holds
        // four players.
        choose(w, "cmbSpielerAus", QStringLiteral("Mannschaftsmeldebogen"));
        clickRow(*sheets, 0);
        child<QPushButton>(w, "btnSpielerAnzeigen")->click();
        auto *candidates = child<QTableView>(w, "GSpieler");
        const QStringList offered = rowsOf(*candidates);
        EXPECT_EQ(offered.size(), 2) << offered.join("\n").toStdString();
        EXPECT_GE(rowWith(*candidates, "Ahrens"), 0);
        EXPECT_GE(rowWith(*candidates, "Brandt"), 0);

        child<QPushButton>(w, "btnSpielAuswaehlen")->click();
        // The single match is the one inserted in the step before; confirming it brings the plan's
        // name into the label.
        ASSERT_EQ(child<QComboBox>(w, "cmbSpielSpiel")->count(), 1);
        child<QPushButton>(w, "btnSpielOK")->click();
        EXPECT_EQ(child<QLabel>(w, "lblStaffel")->text(), "Kreisliga");
        clickRow(*candidates, rowWith(*candidates, "Ahrens"));
        EXPECT_GE(rowWith(*child<QTableView>(w, "GA"), "Ahrens"), 0);
        child<QPushButton>(w, "btnDruckenDaten")->click();
    });

    road.at("TMeldebogenDaten", [&](QWidget &w) {
        auto *sheets = child<QTableWidget>(w, "GMeldebogen");
        ASSERT_EQ(sheets->rowCount(), 1);
        EXPECT_EQ(sheets->item(0, 0)->text(), "Kreisliga/");
        // Number 7 comes from the inserted match, in which TSV Abtswind is Verein1; official and
        // jersey colours come from the saved sheet.
        EXPECT_EQ(child<QLineEdit>(w, "edSpielNr")->text(), "7");
        EXPECT_TRUE(child<QCheckBox>(w, "chkMannschaftA")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "chkUebernehmen")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "edBetreuer1")->text(), official);
        EXPECT_EQ(child<QLineEdit>(w, "edTrikot1")->text(), "rot");
        EXPECT_EQ(child<QLineEdit>(w, "edTrikot2")->text(), "gelb");
        child<QPushButton>(w, "btnDrucken")->click();
        // The recorder counts over the whole test: two previews from the editor and now this one.
        // The three words looked for below come from the line-up, the plan and the sheet, so the
        // print must join them.
        ASSERT_EQ(recorder.count(), 3);
        const QString printed = pdfText(recorder.last().pdfPath);
        for (const char *shown : {"Ahrens", "TV Dettelbach", "rot"})
            EXPECT_TRUE(printed.contains(shown)) << shown << " not in:\n" << printed.toStdString();
        test::closeBy(w, test::CloseBy::EndButton, "btnEnde");
    });

    road.when("the match report in front again", [&] { return report && test::ready(*report).isEmpty(); }, [&] {
        // The line-up stays while the window comes back.
        EXPECT_GE(rowWith(*child<QTableView>(*report, "GA"), "Ahrens"), 0);
        test::closeBy(*report, test::CloseBy::EndButton, "btnEnde");
    });
    // Has nothing left to do but wait, so that the road doesn't end before the report window is
    // destroyed and the main window is ready.
    road.when("the main window in front at the end", [&] { return !report && test::ready(main).isEmpty(); }, [] {});

    ASSERT_TRUE(road.run()) << road.failure().toStdString() << "\n" << messages.texts().join("\n").toStdString();
    // A step can pass although a window reported trouble on the way, so the recorded messages are
    // searched for errors and warnings as well.
    for (const test::Call &c : messages.messages())
        EXPECT_TRUE(c.icon != Icon::Error && c.icon != Icon::Warning)
            << c.caption.toStdString() << ": " << c.text.toStdString();
    EXPECT_EQ(messages.pendingAnswers(), 0);
    main.close();
}
