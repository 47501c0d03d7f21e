// The sheet editor built alone on a real database file in a throw-away
// program folder, driven by its control names; every question answered by
// the scripted message double.
#include "core/AppState.h"
#include "core/Global.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "sheets/SheetFile.h"
#include "sheets/ui/TMannschaftsmeldung.h"
#include "sheets/ui/TMeldebogen.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"
#include "core/widgets/GlobalUi.h"
#include "support/MessagesDouble.h"
#include "support/RefusedCases.h"
#include "support/ShownColours.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::sheets;

namespace {

// Everything an editor needs: a filled database in a throw-away folder, scripted answers for its
// message boxes and a club. Tests declare the fixture before their editors, so each editor is
// destroyed before the data module it was given.
struct EditorFixture {
    test::TestHome home;
    test::MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};
    ClubIdentity club;

    EditorFixture()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
        // The sheets are written to the import-export folder and the closing test puts a file into
        // the temp folder, so both must exist.
        dm.folders().createMissing();
        club.number = "60003";
        // The slash is deliberate: it cannot stay in a file name and has to be replaced in the
        // proposal.
        club.name = "TV Nord/Süd";
        club.contact = "Karl Kurz";
        club.street = "Hauptstr. 1";
        club.postcodeTown = "91000 Hausen";
        club.region = "Mittelfranken";
        club.district = "Nürnberg";
        // The panel sorts by name, so Ärger is row 0 and Pfiff row 1 although they are inserted
        // the other way round. The row numbers passed to drop() depend on this.
        exec("INSERT INTO Schiri (SRNummer, SRName, SRVorname, SRStrasse, SRPLZ, SROrt, SRTelefonP) VALUES "
             "('SR-7', 'Pfiff', 'Paul', 'Pfeifweg 1', '90003', 'Pfaffing', '0911 7'), "
             "('SR-9', 'Ärger', 'Ida', 'Gelbe Str. 2', '90004', 'Rotheim', '0911 9')");
        exec("INSERT INTO Adressen (AdrName, AdrVorname, AdrStrasse, AdrPLZ, AdrOrt, AdrTelPriv) VALUES "
             "('Betreu', 'Bert', 'Bankweg 5', '90005', 'Bad Tal', '0911 5')");
        // P-1 may play indoors only and is no goalkeeper; P-2 has all flags set and umlauts in
        // both names. The differences show up as single columns in the sheet file.
        exec("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, SpielBerPflicht, SpBerEnde, SpBerHalle, "
             "SpBerFeld, Korbhueter, Aktiv, NeuerPass) VALUES "
             "('P-1', 'Alt', 'Eva', '1990-07-01', '2012-09-01', '2013-12-31', 1, 0, 0, 1, 0), "
             "('P-2', 'Öz', 'Ümit', '1991-02-03', '2012-09-01', '2013-12-31', 1, 1, 1, 1, 0)");
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.db());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    // The folder path already ends in a separator, so the name is simply appended.
    QString exportFile(const QString &name) const { return dm.folders().importExport + name; }
    // Creation checks the server (none in tests): its failure is the one box.
    std::unique_ptr<TMeldebogen> editor(const QDate &today, const QString &sheet = QString())
    {
        // The day is handed in, so season, kind and calendar month do not depend on the day the
        // tests run. An empty sheet path means a new sheet.
        auto e = std::make_unique<TMeldebogen>(dm, club, sheet, nullptr, today);
        EXPECT_TRUE(messages.sawText("Keine Verbindung zum Server !"));
        // The connection box is dropped from the record, so the counts in the tests cover only
        // what happens after creation.
        messages.clear();
        return e;
    }
};

template <class W>
W *child(QWidget &w, const char *name)
{
    // Tests reach the controls by object name, so renaming a control in the editor breaks them.
    // The failure prints the name that was not found.
    W *c = w.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

QComboBox *combo(QWidget &w, const char *name) { return child<QComboBox>(w, name); }
QLineEdit *edit(QWidget &w, const char *name) { return child<QLineEdit>(w, name); }

// League, age class and team chosen: the checks before a save pass.
void chooseTeam(QWidget &w, const QString &league = "Kreisliga/", const QString &age = "Frauen",
                const QString &team = "II")
{
    // findText gives -1 for an entry that is not in the list, and setting -1 leaves the box
    // without a choice. A test can use this to leave a field out.
    combo(w, "cmbSpielklasse")->setCurrentIndex(combo(w, "cmbSpielklasse")->findText(league));
    combo(w, "cmbAltersklasse")->setCurrentIndex(combo(w, "cmbAltersklasse")->findText(age));
    combo(w, "cmbMannschaft")->setCurrentIndex(combo(w, "cmbMannschaft")->findText(team));
}

// Drops row `row` of the address panel on an edit as the mouse would.
bool drop(TMeldebogen &w, const char *target, int row)
{
    auto *view = child<QTableView>(w, "GD");
    // The model hands over a new object which the caller owns. The events below only point to it,
    // so it has to live until both have been sent.
    std::unique_ptr<QMimeData> data(view->model()->mimeData({view->model()->index(row, 0)}));
    QLineEdit *e = edit(w, target);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
    // A target that refuses the drag as it enters is never offered the drop, so the function stops
    // here just as the mouse would.
    if (!enter.isAccepted())
        return false;
    QDropEvent d(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &d);
    return d.isAccepted();
}

// Acts on every modal window of type W once it is up, then closes it when the
// action left it open.
template <class W>
class OnModal {
public:
    explicit OnModal(std::function<void(W &)> act)
    {
        // A modal window keeps the caller waiting in its own event loop, where only events still
        // run. The timer ticks inside that loop and finds the window. It is a member, so it stops
        // with this object and the captured pointer is not used afterwards.
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            // The cast gives null when no modal window is up or when it is of another type; the
            // timer then just tries again at the next tick.
            auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!w)
                return;
            // Counted before acting, so a test can tell that the window really came up, or with 0
            // that it did not.
            ++runs;
            act(*w);
            // The action may have closed the window itself, for example with a load button.
            // Otherwise it is closed here, or the waiting caller would not return.
            if (w->isVisible())
                w->close();
        });
        m_timer.start(20);
    }
    int runs = 0;

private:
    QTimer m_timer;
};

// The team registration takes every register player (all ages, any permission).
void chooseAll(TMannschaftsmeldung &d)
{
    auto *all = d.findChild<QAbstractButton *>("chkAlle");
    // A click runs the button's own handling, but it also toggles, so it is left out when the box
    // is already checked.
    if (!all->isChecked())
        all->click();
    auto *ages = d.findChild<QComboBox *>("cmbAltersklasse");
    ages->setCurrentIndex(0);
    d.applyFilter();
    // Two rows, one for each player the fixture puts into the register.
    for (int row = 0; row < 2; ++row)
        d.GSClick(row);
}

QList<test::Call> questions(const test::MessagesDouble &m)
{
    QList<test::Call> q;
    // A box with nothing but OK only informs. Whatever offers another button counts as a question.
    for (const test::Call &c : m.messages())
        if (c.buttons != Ok)
            q << c;
    return q;
}

} // namespace

TEST(TMeldebogen, NewSheetTakesTheSeasonKindFromTheMonth)
{
    // December shows the two rules together: the sheet starts outdoor again, but with the next
    // year. 02.12.2013 gives season "2014" and a calendar at April 2014.
    const struct {
        QDate today;
        bool indoor;
        QString season;
        QDate calendar;
    } cases[] = {
        {QDate(2013, 1, 15), false, "2013", QDate(2013, 4, 1)},
        {QDate(2013, 11, 15), true, "2013/2014", QDate(2013, 10, 1)},
        {QDate(2013, 12, 2), false, "2014", QDate(2014, 4, 1)},
    };
    EditorFixture f;
    for (const auto &c : cases) {
        auto w = f.editor(c.today);
        const std::string day = c.today.toString("dd.MM.yyyy").toStdString();
        EXPECT_EQ(w->Halle(), c.indoor) << day;
        EXPECT_EQ(child<QRadioButton>(*w, "chkPlatzHalle")->isChecked(), c.indoor) << day;
        EXPECT_EQ(child<QRadioButton>(*w, "chkPlatzFeld")->isChecked(), !c.indoor) << day;
        EXPECT_EQ(combo(*w, "cmbSpieljahr")->currentText(), c.season) << day;
        auto *cal = child<QCalendarWidget>(*w, "Kalender");
        // The calendar tells only the year and month it shows, so the first of the month is put in
        // to compare it with a date.
        EXPECT_EQ(QDate(cal->yearShown(), cal->monthShown(), 1), c.calendar) << day;
        // League, age class and team start without a choice, which is why an untouched sheet is
        // stopped by the save checks.
        EXPECT_EQ(combo(*w, "cmbSpielklasse")->currentIndex(), -1);
        EXPECT_EQ(combo(*w, "cmbAltersklasse")->currentIndex(), -1);
        EXPECT_EQ(combo(*w, "cmbMannschaft")->currentIndex(), -1);
        EXPECT_EQ(edit(*w, "edVereinsanschrift")->text(), "Karl Kurz, Hauptstr. 1,  91000 Hausen");
        EXPECT_EQ(edit(*w, "edVerein")->text(), "TV Nord/Süd");
        EXPECT_TRUE(child<QLabel>(*w, "lblSpielerdaten")->text().contains("keine Spielerdaten"));
        EXPECT_FALSE(child<QPushButton>(*w, "btnMeldAufServer")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(*w, "btnMeldebogenZeigen")->isEnabled());
        EXPECT_FALSE(w->gespeichert()); // opened from the main window: unsaved
    }
    // Switching the kind rebuilds the list: indoor keeps the middle season.
    auto w = f.editor(QDate(2013, 1, 15));
    // A real click runs the switch as the user would. In January the sheet starts outdoor, so this
    // changes the kind.
    child<QRadioButton>(*w, "chkPlatzHalle")->click();
    EXPECT_TRUE(w->Halle());
    EXPECT_EQ(combo(*w, "cmbSpieljahr")->currentText(), "2013/2014");
}

TEST(TMeldebogen, SaveChecksInOrderAndNoRefereesNeedTheOk)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));

    // Missing league first, then age class, then team; nothing is asked or written.
    w->btnSpeichernClick();
    // Exactly one box: the check stops at the first missing field and does not go on to the
    // referee question.
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages()[0].caption, "Mannschaftsmeldebogen speichern");
    EXPECT_TRUE(f.messages.messages()[0].text.startsWith("Erfassen Sie eine Spielklasse !"));
    EXPECT_TRUE(w->Abbruch());
    // League and age class are now chosen and the team is left without a choice, so the next
    // message has to be the one for the team.
    chooseTeam(*w, "Kreisliga/", "Frauen", "");
    f.messages.clear();
    w->btnSpeichernClick();
    EXPECT_TRUE(f.messages.texts().value(0).startsWith("Erfassen Sie eine Mannschaft !"));

    // No referee: Cancel goes back to the sheet, nothing chosen, nothing stored.
    chooseTeam(*w);
    f.messages.clear();
    // Answers are queued before the click because the save runs through its questions without
    // returning to the test. They are used up in the order they were given.
    f.messages.answer(Cancel);
    w->btnSpeichernClick();
    ASSERT_EQ(questions(f.messages).size(), 1);
    EXPECT_EQ(questions(f.messages)[0].caption, "Keine Schiedsrichter gemeldet");
    EXPECT_EQ(questions(f.messages)[0].defaultButton, Cancel);
    // A stop by the save checks sets this flag, as seen above; going back from the referee
    // question does not leave it set.
    EXPECT_FALSE(w->Abbruch());
    EXPECT_FALSE(w->gespeichert());
    // All recorded calls are searched, not just the boxes, to show that the file dialog was never
    // reached.
    for (const test::Call &c : f.messages.calls())
        EXPECT_NE(c.kind, test::CallKind::SaveFile);

    // OK saves.
    const QString path = f.exportFile("Sheet A.vxb");
    f.messages.clear();
    // The order follows the save: OK to having no referees, then the file name, then No to the
    // offer of registering players.
    f.messages.answer(Ok);
    f.messages.answerFile(path);
    f.messages.answer(No); // no player registration now
    w->btnSpeichernClick();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(w->gespeichert());
    EXPECT_EQ(w->currentSheetFile(), path);
    EXPECT_EQ(w->sheetSaveName(), path);
    EXPECT_EQ(w->windowTitle(), "Mannschafts- Meldebogen  -  " + path);
    EXPECT_TRUE(f.messages.sawText("Der Mannschafts-Meldebogen wurde gespeichert !"));

    // With one referee the warning does not come.
    w->showPanelSource(PanelSource::Referees);
    ASSERT_TRUE(drop(*w, "edSchiri2", 0));
    f.messages.clear();
    // No OK is queued this time. If the referee question still came, it would take the wrong
    // answer, and the caption check below would find it.
    f.messages.answerFile(path);
    f.messages.answer(No);
    w->btnSpeichernClick();
    for (const test::Call &c : questions(f.messages))
        EXPECT_NE(c.caption, "Keine Schiedsrichter gemeldet");
    // Nothing is left in the queue, so both the file dialog and the registration question were
    // really asked.
    EXPECT_EQ(f.messages.pendingAnswers(), 0);
}

TEST(TMeldebogen, ProposedNameForAClubWithASlashCountsOn)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    chooseTeam(*w);
    // Runs a save as far as the file dialog and returns the name it proposed. The empty file name
    // cancels there, so nothing is written and it can be called again.
    auto proposal = [&] {
        f.messages.clear();
        f.messages.answer(Ok);
        f.messages.answerFile(QString()); // cancelled: nothing more happens
        w->btnSpeichernClick();
        for (const test::Call &c : f.messages.calls())
            if (c.kind == test::CallKind::SaveFile)
                return c.text;
        return QString();
    };
    EXPECT_EQ(proposal(), f.exportFile("TV Nord-Süd - 1.vxb"));
    EXPECT_FALSE(w->gespeichert());
    // Only the name counts, so the content can be anything. With number 1 taken under its cleaned
    // name, the next proposal ends in 2.
    ASSERT_TRUE(test::writeFile(f.exportFile("TV Nord-Süd - 1.vxb"), "x"));
    EXPECT_EQ(proposal(), f.exportFile("TV Nord-Süd - 2.vxb"));
}

TEST(TMeldebogen, SavingWithoutPlayersOffersTheRegistrationAndStoresTwice)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    chooseTeam(*w);
    const QString path = f.exportFile("Mit Spielern.vxb");
    QByteArray firstStore;
    bool givenEmpty = false;
    // This runs while the save click is still waiting for the registration window. Reading the
    // file here gives its state between the two stores, which is gone once the click returns.
    OnModal<TMannschaftsmeldung> registration([&](TMannschaftsmeldung &d) {
        givenEmpty = !d.players().hasPlayers();
        firstStore = test::readFile(path);
        chooseAll(d);
    });
    f.messages.answer(Ok);
    f.messages.answerFile(path);
    f.messages.answer(Yes);
    w->btnSpeichernClick();
    EXPECT_EQ(registration.runs, 1);
    EXPECT_TRUE(givenEmpty);
    // First stored without players, then again with them.
    EXPECT_FALSE(firstStore.isEmpty());
    // The first store has no player lines at all; each player line starts with this word and a
    // tab.
    EXPECT_FALSE(firstStore.contains("Spieler\t"));
    const QByteArray second = test::readFile(path);
    // After the two permission dates come four flags, the last three being indoor, outdoor and
    // goalkeeper. P-1 has indoor 1, outdoor 0 and goalkeeper 0 in the register. The dates are
    // turned from 1990-07-01 into 01.07.1990.
    EXPECT_TRUE(second.contains("Spieler\tP-1\tAlt\tEva\t01.07.1990\t01.09.2012\t31.12.2013\t1\t1\t0\t0"));
    // The file holds one byte for each umlaut, so the text has to be converted to Latin-1 before
    // the comparison; UTF-8 bytes would not be found.
    EXPECT_TRUE(second.contains(QString("Spieler\tP-2\tÖz\tÜmit").toLatin1()));
    EXPECT_EQ(child<QLabel>(*w, "lblSpielerdaten")->text(),
              "<B>Der Mannschafts-Meldebogen enthält Spielerdaten (2 Spieler)</B>");
    EXPECT_EQ(w->currentSheetFile(), path);
    const auto asked = questions(f.messages);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].caption, "Mannschafts-Meldebogen");
    EXPECT_TRUE(asked[1].text.contains("Spielermeldung hinzufügen"));
    // The message that the sheet was saved belongs to the path without registration; here it must
    // not appear.
    EXPECT_FALSE(f.messages.sawText("Der Mannschafts-Meldebogen wurde gespeichert !"));
}

TEST(TMeldebogen, DatesOnTwoSaturdaysAndDeletingOne)
{
    EditorFixture f;
    auto w = f.editor(QDate(2012, 1, 2));
    auto *cal = child<QCalendarWidget>(*w, "Kalender");
    auto *list = combo(*w, "cmbTermine");
    auto *del = child<QPushButton>(*w, "btnTerminLoeschen");
    child<QPushButton>(*w, "btnKalender")->click();
    // The window is not shown in this test, so isVisible would be false for every control in it.
    // isHidden tells only whether the calendar itself was hidden.
    EXPECT_FALSE(cal->isHidden());
    emit cal->clicked(QDate(2012, 1, 14));
    emit cal->clicked(QDate(2012, 1, 21));
    // One summary line and two dates: entry 0 is the summary, the dates follow from entry 1.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "Sa., 14.01.2012,   Sa., 21.01.2012");
    EXPECT_EQ(list->itemText(1), "14.01.2012");
    EXPECT_EQ(list->currentIndex(), 0);

    // Choosing the summary keeps delete off; choosing a date hides the calendar and allows it.
    emit list->activated(0);
    EXPECT_FALSE(del->isEnabled());
    // Setting the index in code does not send activated, which a user's choice does. The test
    // therefore does both, the index first, so the editor reads the right entry.
    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_TRUE(cal->isHidden());
    ASSERT_TRUE(del->isEnabled());
    del->click();
    EXPECT_EQ(list->count(), 2);
    // With one date left the summary has no separator, and the selection is back on it, so delete
    // is off again.
    EXPECT_EQ(list->itemText(0), "Sa., 14.01.2012");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(del->isEnabled());
    // The new date joins the 14th that was left. Deleting entry 1 then removes the 14th and leaves
    // the Sunday just added.
    emit cal->clicked(QDate(2012, 1, 15));
    list->setCurrentIndex(1);
    emit list->activated(1);
    del->click();
    EXPECT_EQ(list->itemText(0), "So., 15.01.2012");
}

TEST(TMeldebogen, DropsFillTheLineAndTelephoneRefereesOnlyFromTheirSource)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    ASSERT_EQ(w->panelSource(), PanelSource::Addresses);
    ASSERT_TRUE(drop(*w, "edBetreuer", 0));
    EXPECT_EQ(edit(*w, "edBetreuer")->text(), "Bert Betreu, Bankweg 5, 90005 Bad Tal");
    EXPECT_EQ(edit(*w, "edBetreuerTelefon")->text(), "0911 5");
    // The panel still shows addresses. A referee field takes only referees, so the drop is refused
    // and the field stays empty.
    EXPECT_FALSE(drop(*w, "edSchiri1", 0));
    EXPECT_EQ(edit(*w, "edSchiri1")->text(), "");

    child<QPushButton>(*w, "btnSchiri")->click();
    ASSERT_EQ(w->panelSource(), PanelSource::Referees);
    ASSERT_TRUE(drop(*w, "edSchiri1", 0)); // Ärger sorts before Pfiff
    EXPECT_EQ(edit(*w, "edSchiri1")->text(), "Ida Ärger, Gelbe Str. 2, 90004 Rotheim");
    EXPECT_EQ(edit(*w, "edSchiriTel1")->text(), "0911 9");
    // The referee number is kept in a label beside the field, not in the typed line, so a line of
    // text alone does not carry it.
    EXPECT_EQ(child<QLabel>(*w, "lblSRNummer1")->text(), "SR-9");
    // Any source fills the captain.
    ASSERT_TRUE(drop(*w, "edSpielfuehrer", 1));
    EXPECT_EQ(edit(*w, "edSpFhrTelefon")->text(), "0911 7");
}

TEST(TMeldebogen, WrittenSheetReadsBackTheSame)
{
    EditorFixture f;
    // In November the sheet starts indoor, so the click on the field option is a real change of
    // kind. The outdoor list then runs from 2011 to 2013 and entry 2 is "2013".
    auto a = f.editor(QDate(2012, 11, 5));
    child<QRadioButton>(*a, "chkPlatzFeld")->click();
    combo(*a, "cmbSpieljahr")->setCurrentIndex(2);
    chooseTeam(*a, "Bezirksliga/", "Jugend 15", "III");
    auto *cal = child<QCalendarWidget>(*a, "Kalender");
    emit cal->clicked(QDate(2013, 5, 4));
    emit cal->clicked(QDate(2013, 6, 8));
    a->showPanelSource(PanelSource::Referees);
    // Places 1 and 3 are filled and place 2 stays empty, so reading the file back must keep the
    // gap and not move the third referee up.
    ASSERT_TRUE(drop(*a, "edSchiri1", 1));
    ASSERT_TRUE(drop(*a, "edSchiri3", 0));
    edit(*a, "edTrikot1")->setText("grün");
    edit(*a, "edTerminZusatz")->setText("Samstag");
    child<QAbstractButton>(*a, "chkDTB")->setChecked(true);
    OnModal<TMannschaftsmeldung> registration(chooseAll);
    const QString path = f.exportFile("Rund.vxb");
    // Two referees are entered, so no answer for the referee question is queued; the first thing
    // asked is the file name.
    f.messages.answerFile(path);
    f.messages.answer(Yes);
    a->btnSpeichernClick();
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(registration.runs, 1);
    // A copy of the sheet as the first editor holds it after saving, players included, to compare
    // with what the second one reads.
    const Sheet written = a->sheet();

    // A different day on purpose: February 2014 alone would choose the season 2014. The expected
    // 2013 can only come from the file.
    auto b = f.editor(QDate(2014, 2, 1), path);
    // The file named at creation is in the sheet once the window has been shown; the next test
    // calls the loading directly instead.
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.get()));
    EXPECT_FALSE(b->XStart());
    EXPECT_TRUE(b->gespeichert());
    const Sheet read = b->sheet();
    EXPECT_FALSE(read.indoor);
    EXPECT_EQ(read.season, "2013");
    EXPECT_EQ(read.league, "Bezirksliga/");
    EXPECT_EQ(read.ageClass, "Jugend 15");
    EXPECT_EQ(read.team, "III");
    EXPECT_EQ(read.dates, QStringList({"04.05.2013", "08.06.2013"}));
    EXPECT_EQ(read.dateSummary, "Sa., 04.05.2013,   Sa., 08.06.2013");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read.referees[std::size_t(i)], written.referees[std::size_t(i)]) << i;
    EXPECT_EQ(read.referees[0].number, "SR-7");
    // The empty place reads back as a referee that is not stored, not as one with blank details.
    EXPECT_FALSE(read.referees[1].isStored());
    EXPECT_EQ(read.players, written.players);
    EXPECT_EQ(read.players.count(), 2);
    EXPECT_EQ(read.jerseyTeam, "grün");
    EXPECT_EQ(read.remarks, "Samstag");
    // Only one of the two membership boxes is set, so mixing them up between writing and reading
    // would be noticed.
    EXPECT_TRUE(read.memberFederation);
    EXPECT_FALSE(read.memberUmbrella);
    EXPECT_EQ(b->windowTitle(), "Mannschafts- Meldebogen  -  " + path);
    b->hide();
}

TEST(TMeldebogen, UnknownLeagueAndOtherClubKeepTheRegistersAddress)
{
    EditorFixture f;
    auto a = f.editor(QDate(2013, 1, 15));
    chooseTeam(*a);
    // The text is typed into the box and is not in its list. It has to be saved as it is and come
    // back as text with no entry chosen.
    combo(*a, "cmbSpielklasse")->setEditText("Oberliga Nord/");
    edit(*a, "edSchiri1")->setText("ohne Nummer");
    const QString path = f.exportFile("Fremd.vxb");
    f.messages.answer(Ok); // the referee without number is not stored
    f.messages.answer(Ok); // so there is none
    f.messages.answerFile(path);
    f.messages.answer(No);
    a->btnSpeichernClick();
    ASSERT_TRUE(QFileInfo::exists(path));

    // The sheet was written for 60003 and is opened under another club. Street and town stay the
    // same, so the contact name alone shows where the address line was taken from.
    f.club.number = "70001";
    f.club.name = "SV Andere";
    f.club.contact = "Olga Ost";
    auto b = f.editor(QDate(2013, 1, 15), path);
    b->LoadSheetFile();
    EXPECT_EQ(combo(*b, "cmbSpielklasse")->currentIndex(), -1);
    EXPECT_EQ(combo(*b, "cmbSpielklasse")->currentText(), "Oberliga Nord/");
    // Club name and number come from the file, while the address line below is built from the club
    // the editor was given.
    EXPECT_EQ(edit(*b, "edVerein")->text(), "TV Nord/Süd");
    EXPECT_EQ(edit(*b, "edVereinsnummer")->text(), "60003");
    EXPECT_EQ(edit(*b, "edVereinsanschrift")->text(), "Olga Ost, Hauptstr. 1,  91000 Hausen");
    // A referee without number is not stored.
    EXPECT_EQ(edit(*b, "edSchiri1")->text(), "");
}

TEST(TMeldebogen, OpeningFromTheArchiveRefreshesPermissionsInTheFile)
{
    EditorFixture f;
    auto a = f.editor(QDate(2013, 1, 15));
    chooseTeam(*a);
    // Both players are put into the team and the second is taken out again, so the file must hold
    // P-1 only.
    OnModal<TMannschaftsmeldung> registration([](TMannschaftsmeldung &d) {
        chooseAll(d);
        d.GMClick(1); // Öz leaves again
    });
    const QString path = f.exportFile("Archiviert.vxb");
    f.messages.answer(Ok);
    f.messages.answerFile(path);
    f.messages.answer(Yes);
    a->btnSpeichernClick();
    ASSERT_TRUE(test::readFile(path).contains("Spieler\tP-1\tAlt\tEva\t01.07.1990\t01.09.2012\t31.12.2013\t1\t1\t0\t0"));
    EXPECT_FALSE(test::readFile(path).contains("P-2"));
    // The register now gives the player other permissions.
    f.exec("UPDATE Spieler SET SpielBerPflicht = '2013-01-01', SpBerEnde = '2015-12-31', SpBerHalle = 0, "
           "SpBerFeld = 1, Korbhueter = 1 WHERE Passnummer = 'P-1'");

    auto b = f.editor(QDate(2013, 1, 15));
    // First closed without a choice, then the sheet is opened from the list.
    int shown = 0;
    // The list comes up twice. The first time nothing is done and the helper closes it; the second
    // time the sheet is loaded.
    OnModal<TfrmMeldebogenVerwalten> archive([&](TfrmMeldebogenVerwalten &d) {
        if (++shown == 2)
            d.findChild<QPushButton *>("btnLaden")->click();
    });
    // The new sheet in this editor counts as unsaved, so it asks about saving before the list is
    // opened. Each of the two clicks needs its own answer.
    f.messages.answer(No); // the new sheet is not saved first
    b->btnLadenClick();
    EXPECT_EQ(b->currentSheetFile(), QString()); // nothing chosen: the sheet stays
    f.messages.answer(No);
    b->btnLadenClick();
    EXPECT_EQ(b->currentSheetFile(), path);
    // The file itself has changed, though nobody pressed save: opening takes the new permissions
    // from the register and writes them back. Indoor went from 1 to 0, outdoor and goalkeeper from
    // 0 to 1.
    EXPECT_TRUE(test::readFile(path).contains("Spieler\tP-1\tAlt\tEva\t01.07.1990\t01.01.2013\t31.12.2015\t1\t0\t1\t1"));
    EXPECT_EQ(b->sheetPlayers().row(0)[PlayerRow::PermissionUntil], "31.12.2015");
}

// Opening writes the sheet back at once: a file that is not a sheet is refused
// with its first wrong line, and neither it nor the database is written.
TEST(TMeldebogen, OpeningARefusedFileWritesNothing)
{
    const auto cases = test::refusedCases(QStringLiteral(TEST_DATA_DIR "/sheets/refused"));
    // A wrong or empty data folder would leave the loop below with nothing to check, and the test
    // would pass without testing.
    ASSERT_GE(cases.size(), 12);
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    const QString captain = "Schon da";
    // Something typed on the current sheet, which has to survive each refused file.
    edit(*w, "edSpielfuehrer")->setText(captain);
    const QString path = f.exportFile("Geoeffnet.vxb");
    for (const test::RefusedCase &c : cases) {
        // Adds the name of the case to each failure in this turn of the loop.
        SCOPED_TRACE(c.name.toStdString());
        // QFile::copy does not overwrite, so the file of the turn before has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(c.input, path));
        const QByteArray fileBefore = test::sha256(path);
        const QByteArray dbBefore = test::sqliteDump(f.dm.mainFile());
        // Makes sure the dump has real content; two empty dumps would compare as equal.
        ASSERT_TRUE(dbBefore.contains("INSERT INTO Spieler"));
        OnModal<TfrmMeldebogenVerwalten> archive(
            [](TfrmMeldebogenVerwalten &d) { d.findChild<QPushButton *>("btnLaden")->click(); });
        f.messages.clear();
        f.messages.answer(No); // the sheet on screen is not saved first
        w->btnLadenClick();
        // Text 0 is the question about saving the current sheet, so the refusal is text 1. The
        // expected wording includes the path and is made for each case.
        EXPECT_EQ(f.messages.texts().value(1).toStdString(), c.expected(path).toStdString());
        EXPECT_EQ(test::sha256(path), fileBefore);
        EXPECT_EQ(test::sqliteDump(f.dm.mainFile()), dbBefore);
        EXPECT_EQ(w->currentSheetFile(), QString());
        EXPECT_EQ(edit(*w, "edSpielfuehrer")->text(), captain);
    }
}

TEST(TMeldebogen, CloseAsksOnlyWhenUnsavedAndEmptiesTheTempFolder)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    // Something to be cleared away; without it the check for an empty folder would prove nothing.
    ASSERT_TRUE(test::writeFile(f.dm.folders().temp + "rest.txt", "x"));
    // Unsaved: Yes saves (here stopped by the missing league) and keeps it open.
    f.messages.answer(Yes);
    EXPECT_FALSE(w->closeQuery());
    EXPECT_TRUE(f.messages.sawText("Erfassen Sie eine Spielklasse !"));
    // The temp folder is emptied even though the window stays open after the stopped save.
    EXPECT_TRUE(QDir(f.dm.folders().temp).isEmpty());
    f.messages.clear();
    f.messages.answer(No);
    EXPECT_TRUE(w->closeQuery());

    // "New" counts as saved until edited.
    f.messages.clear();
    // The sheet is still unsaved, so "New" asks first; No drops its content.
    f.messages.answer(No);
    w->btnNeuClick();
    EXPECT_TRUE(w->gespeichert());
    EXPECT_EQ(w->windowTitle(), "Mannschafts- Meldebogen");
    f.messages.clear();
    // No answer is queued, because a sheet counted as saved must close without a question.
    EXPECT_TRUE(w->closeQuery());
    EXPECT_TRUE(questions(f.messages).isEmpty());
    // Setting the text from code is enough to mark the sheet as changed; no key press is needed.
    edit(*w, "edTrikot2")->setText("rot");
    EXPECT_FALSE(w->gespeichert());
    // Place and date do not count as a change.
    f.messages.answer(No);
    w->btnNeuClick();
    edit(*w, "edDatum")->setText("Hausen, heute");
    EXPECT_TRUE(w->gespeichert());
}

TEST(TMeldebogen, HelpAndPrintMenu)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    child<QPushButton>(*w, "btnHilfe")->click();
    ASSERT_FALSE(f.messages.calls().isEmpty());
    // The help goes through the message double too, so the test records the address and opens
    // nothing.
    EXPECT_EQ(f.messages.calls().last().kind, test::CallKind::OpenUrl);
    EXPECT_EQ(f.messages.calls().last().text, "help:9");
    QStringList entries;
    // An entry that does not exist is skipped here, so the comparison of the lists shows which one
    // is missing.
    for (const char *n : {"mnuDruck1", "mnuDruck2", "mnuDruck3", "mnuDruck4"})
        if (auto *a = w->findChild<QAction *>(QLatin1String(n)))
            entries << a->text();
    EXPECT_EQ(entries, QStringList({"Meldebogen mit Spielermeldung", "Meldebogen", "Spielermeldung", "Leerformular"}));
}

// The sheet is white paper in every skin: its captions, panel titles, options
// and fields keep dark text there, also when disabled.
TEST(TMeldebogen, PaperReadsInEverySkin)
{
    EditorFixture f;
    for (int i = 0; i < skinNames().size(); ++i) {
        const std::string skin = skinNames().at(i).toStdString();
        ASSERT_TRUE(ApplySkin(i, nullptr).ok()) << skin;
        // A new editor for each skin, created after the skin has been applied.
        auto w = f.editor(QDate(2025, 10, 20));
        w->resize(1100, 820);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QWidget *paper = child<QWidget>(*w, "Blatt");
        QLineEdit *field = edit(*w, "edVereinsanschrift");
        field->setText(test::kBlock);
        const test::Shown typed = test::shown(w.get(), field);
        EXPECT_GE(ContrastRatio(typed.text, typed.background), 4.5) << skin;
        // Light text on a dark field would pass the contrast check as well, so the background
        // itself must be light.
        EXPECT_GT(RelativeLuminance(typed.background), 0.5) << skin << ": " << typed.background.name().toStdString();

        const QList<test::Caption> captions = test::captionsShown(paper);
        // If the search for captions found nothing, the loop below would have nothing to fail on.
        // The lower bound rules that out.
        EXPECT_GT(captions.size(), 40) << skin;
        for (const test::Caption &c : captions)
            EXPECT_GE(ContrastRatio(c.shown.text, c.shown.background), 4.5)
                << skin << ", " << c.name.toStdString() << ": " << c.shown.text.name().toStdString() << " on "
                << c.shown.background.name().toStdString();
        // Disabling the paper disables everything on it, and its texts are then drawn in other
        // colours. They need a ratio of 3.0 instead of 4.5.
        paper->setEnabled(false);
        for (const test::Caption &c : test::captionsShown(paper))
            EXPECT_GE(ContrastRatio(c.shown.text, c.shown.background), 3.0)
                << skin << ", disabled " << c.name.toStdString() << ": " << c.shown.text.name().toStdString()
                << " on " << c.shown.background.name().toStdString();
        w->hide();
    }
    // A skin applies to the whole application, so the default is set again for the tests that
    // follow.
    ASSERT_TRUE(ApplySkin(kDefaultSkin, nullptr).ok());
}

TEST(TMeldebogen, SaveIntoAFolderThatCannotBeWrittenSaysSoAndStaysUnsaved)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    chooseTeam(*w);
    edit(*w, "edTrikot1")->setText("blau");
    // A read-only import-export folder. Root writes there all the same; then
    // the folder becomes a file, so nothing can be written below it either.
    const QString folder = f.dm.folders().importExport;
    const QFileDevice::Permissions before = QFile::permissions(folder);
    // The owner may still read and enter the folder but not create files in it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The probe finds out whether the permissions have any effect for the user running the tests.
    // If the file can be written, the other way of blocking the folder is used.
    if (test::writeFile(folder + "probe", "x")) {
        std::cout << "[ INFO ] running as root: the import-export folder is replaced by a file\n";
        // Write permission comes back first, then the folder is removed to make room for a file of
        // the same name.
        QFile::setPermissions(folder, before);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // The last character is the separator; without it the path names a file where the folder
        // was.
        ASSERT_TRUE(test::writeFile(folder.chopped(1), "kein Ordner"));
    }
    const QString path = folder + "Blau.vxb";
    f.messages.answer(Ok); // no referees
    // No answer for the registration is queued: the store fails before that question is reached.
    f.messages.answerFile(path);
    w->btnSpeichernClick();
    // Done before the checks, so a fatal one cannot end the test with the folder still read-only.
    QFile::setPermissions(folder, before);

    EXPECT_FALSE(QFileInfo(path).isFile());
    EXPECT_FALSE(f.messages.sawText("wurde gespeichert !"));
    QStringList errors;
    // The error is recognised by its icon, not by its text, and there must be exactly one for a
    // failed save.
    for (const test::Call &c : f.messages.messages())
        if (c.icon == Icon::Error)
            errors << c.text;
    ASSERT_EQ(errors.size(), 1) << f.messages.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(path))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("NICHT gespeichert")) << errors[0].toStdString();
    // A failed save must leave no trace of the chosen name: the sheet stays unsaved, has no file,
    // and the title shows no path.
    EXPECT_FALSE(w->gespeichert());
    EXPECT_EQ(w->currentSheetFile(), QString());
    EXPECT_EQ(w->windowTitle(), "Mannschafts- Meldebogen");

    // Closing still asks; Abbrechen keeps the window and what was typed.
    f.messages.clear();
    f.messages.answer(Cancel);
    EXPECT_FALSE(w->closeQuery());
    ASSERT_EQ(questions(f.messages).size(), 1);
    EXPECT_EQ(questions(f.messages)[0].caption, "Mannschafts-Meldebogen speichern");
    EXPECT_EQ(edit(*w, "edTrikot1")->text(), "blau");
}

TEST(TMeldebogen, AbbrechenOnTheSaveQuestionKeepsTheSheetAndIsTheEscAnswer)
{
    EditorFixture f;
    // Every way of leaving an unsaved sheet asks; Abbrechen stays with it.
    const struct {
        // The name of the way is printed with each failure. Closing returns its result and is
        // checked inside the row; the other two show theirs only in the state of the sheet.
        const char *way;
        std::function<void(TMeldebogen &)> leave;
    } ways[] = {
        {"close", [](TMeldebogen &w) { EXPECT_FALSE(w.closeQuery()); }},
        {"new", [](TMeldebogen &w) { w.btnNeuClick(); }},
        {"open", [](TMeldebogen &w) { w.btnLadenClick(); }},
    };
    for (const auto &way : ways) {
        auto w = f.editor(QDate(2013, 1, 15));
        chooseTeam(*w);
        edit(*w, "edTrikot2")->setText("rot");
        // Does nothing with the list but counts it, so the check for 0 below proves that Cancel
        // also stops before the list opens.
        OnModal<TfrmMeldebogenVerwalten> archive([](TfrmMeldebogenVerwalten &) {});
        f.messages.answer(Cancel);
        way.leave(*w);
        const auto asked = questions(f.messages);
        ASSERT_EQ(asked.size(), 1) << way.way;
        // Three buttons are needed: with just Yes and No there would be no way to stay on the
        // sheet.
        EXPECT_EQ(asked[0].buttons, Yes | No | Cancel) << way.way;
        EXPECT_EQ(edit(*w, "edTrikot2")->text(), "rot") << way.way;
        EXPECT_EQ(combo(*w, "cmbMannschaft")->currentText(), "II") << way.way;
        EXPECT_FALSE(w->gespeichert()) << way.way;
        EXPECT_EQ(archive.runs, 0) << way.way;
        f.messages.clear();
    }

    // Ja with a save that stops keeps the sheet too.
    auto w = f.editor(QDate(2013, 1, 15));
    edit(*w, "edTrikot2")->setText("rot");
    // Yes starts a save, but no league is chosen in this editor. The save stops, and "New" must
    // not empty a sheet that was not stored.
    f.messages.answer(Yes);
    w->btnNeuClick();
    EXPECT_TRUE(f.messages.sawText("Erfassen Sie eine Spielklasse !"));
    EXPECT_EQ(edit(*w, "edTrikot2")->text(), "rot");
    f.messages.clear();

    // Esc on the shown window: the question comes, Abbrechen leaves it open.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    f.messages.answer(Cancel);
    // Sent as a key to the shown window, so the whole way from the key to the question is tested,
    // not only closeQuery.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(questions(f.messages).size(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(edit(*w, "edTrikot2")->text(), "rot");
    // With No the same key closes the window, so the first Esc was held back by the answer and not
    // by the key being ignored.
    f.messages.answer(No);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST(TMeldebogen, TypedRefereeNamesTakeTheRegistersNumberOrSayTheyAreNotStored)
{
    EditorFixture f;
    auto w = f.editor(QDate(2013, 1, 15));
    chooseTeam(*w);
    // Typed as the user types: case and umlauts folded, either order.
    QTest::keyClicks(edit(*w, "edSchiri1"), "paul PFIFF");
    // Surname first with a comma, and A typed for Ä. Key clicks are used because they count as
    // typing, which setting the text from code does not.
    QTest::keyClicks(edit(*w, "edSchiri2"), "Arger, Ida");
    // A dropped referee typed over is another person: the number does not stay.
    w->showPanelSource(PanelSource::Referees);
    ASSERT_TRUE(drop(*w, "edSchiri3", 1));
    ASSERT_EQ(child<QLabel>(*w, "lblSRNummer3")->text(), "SR-7");
    // Everything is selected so that the typed name replaces the dropped line instead of being
    // added to it.
    edit(*w, "edSchiri3")->selectAll();
    QTest::keyClicks(edit(*w, "edSchiri3"), "Max Muster");

    const QString path = f.exportFile("Schiris.vxb");
    f.messages.answer(Ok); // Max Muster is not stored
    f.messages.answerFile(path);
    f.messages.answer(No);
    w->btnSpeichernClick();
    const auto asked = questions(f.messages);
    ASSERT_GE(asked.size(), 1);
    // The question names the place and the name as typed. Only place 3 may appear, since the names
    // in places 1 and 2 are found in the register.
    EXPECT_TRUE(asked[0].text.contains("Schiedsrichter 3: \u201EMax Muster\u201C")) << asked[0].text.toStdString();
    EXPECT_FALSE(asked[0].text.contains("Schiedsrichter 1"));
    EXPECT_EQ(asked[0].defaultButton, Cancel);
    // Two referees have a number, so the sheet does not count as one without referees.
    for (const test::Call &c : asked)
        EXPECT_NE(c.caption, "Keine Schiedsrichter gemeldet");
    EXPECT_EQ(f.messages.pendingAnswers(), 0);

    // The typed name carried no number; the save looked it up and filled in number and telephone
    // on the sheet.
    EXPECT_EQ(child<QLabel>(*w, "lblSRNummer1")->text(), "SR-7");
    EXPECT_EQ(edit(*w, "edSchiriTel1")->text(), "0911 7");
    EXPECT_EQ(child<QLabel>(*w, "lblSRNummer2")->text(), "SR-9");
    // The number of the referee dropped here earlier is gone, so Max Muster is not stored as SR-7.
    EXPECT_EQ(child<QLabel>(*w, "lblSRNummer3")->text(), "");
    const QByteArray stored = test::readFile(path);
    // The name stays as it was typed, followed by the number and then the register's details,
    // which start with telephone and number. The line break in front ties the match to the start
    // of a line.
    EXPECT_TRUE(stored.contains("\r\nSchiri1\tpaul PFIFF\tSR-7\t0911 7\tSR-7\tPfiff\tPaul\t")) << stored.toStdString();
    // A referee that is not stored leaves the line for the place in the file, with nothing after
    // the tab.
    EXPECT_TRUE(stored.contains("\r\nSchiri3\t\r\n")) << stored.toStdString();
    // The print shows what the file holds.
    const Sheet file = loadSheetFile(path).value();
    // The field still shows Max Muster, but the print has to agree with the file, where place 3 is
    // empty.
    const SheetPrintJob job = w->printJob();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(job.sheet.referees[i].name, file.referees[i].name) << i;
        EXPECT_EQ(job.sheet.referees[i].number, file.referees[i].number) << i;
    }
    EXPECT_EQ(job.refereePhones[2], QString());

    // A name alone is no referee: the no-referee question comes as well.
    auto alone = f.editor(QDate(2013, 1, 15));
    chooseTeam(*alone);
    QTest::keyClicks(edit(*alone, "edSchiri1"), "Max Muster");
    // OK to leaving the name out, then Cancel to having no referees, which ends the save before a
    // file is chosen.
    f.messages.answer(Ok);
    f.messages.answer(Cancel);
    alone->btnSpeichernClick();
    const auto second = questions(f.messages);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[1].caption, "Keine Schiedsrichter gemeldet");
    EXPECT_FALSE(alone->gespeichert());
}
