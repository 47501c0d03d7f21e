// The result and date import windows offscreen against the local association
// server: changed rows painted, filtered, marked and saved; the plan list
// page's buttons open them.
#include "PlanText.h"
#include "SeasonTestDb.h"
#include "core/ServerExchange.h"
#include "core/widgets/MaskedDatePicker.h"
#include "core/widgets/ServerUi.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/ui/TErgImport.h"
#include "season/ui/TSpielbetrieb.h"
#include "season/ui/TTerminImport.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Runs the result and date import windows against a server started for each test, with messages
// caught by a double instead of shown. Setup stores two plans, KB1 of 2014 and a hall plan of
// 2014/2015, then points the global settings and session at the server. A test publishes the plan
// file first, with its changes, because a window reads from the server as soon as it is shown.
// Reading is awaited in the event loop; afterwards the tests look at the grid model, the caught
// messages and the Spielplan rows.
class ImportWindows : public ::testing::Test {
protected:
    SeasonDb s;
    MessagesDouble messages;
    QTemporaryDir root;
    // Declared after root, so it is destroyed first: the server is gone before its directory is
    // removed.
    std::unique_ptr<AssocServer> server;
    int plan = 0;
    QString planFile;

    void SetUp() override
    {
        // The application state is global; it is reset here and in TearDown so that nothing
        // carries over from one test to the next.
        app() = AppState();
        app().folders = s.folders;
        app().ageClassNames = QStringList{"Frauen 30", "Frauen", "Jugend 19", "Jugend 15", "Jugend 12", "Jugend 9", "Jugend 7"};
        planFile = root.filePath("KB1.VXSP");
        // The same file feeds the database here and the server in publish(), so the two sides
        // differ only where a test asks for a change.
        ASSERT_TRUE(writePlanFile(planFile, smallPlan("KB1", "2014")));
        plan = storePlan(s.db, readPlanFile(planFile).value()).value();
        // A hall plan of another season for the season box.
        QStringList hall = smallPlan("KBH", "2014/2015");
        QStringList pid = hall[1].split('\t');
        pid[2] = "Halle";
        hall[1] = pid.join('\t');
        ASSERT_TRUE(writePlanFile(root.filePath("KBH.VXSP"), hall));
        storePlan(s.db, readPlanFile(root.filePath("KBH.VXSP")).value());

        server = std::make_unique<AssocServer>(root.filePath("server"));
        // A fatal failure in SetUp skips the test body, so no window is opened without a server.
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        ServerSettings settings;
        settings.server = server->ftpHost();
        settings.path = "verband";
        settings.user = AssocServer::kUser;
        settings.password = AssocServer::kPassword;
        serverSettings() = settings;
        configureSession(settings);
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the session disconnects while the
        // server still exists.
        serverSession().disconnect();
        serverSettings() = ServerSettings();
        setServerConnected(false);
        app() = AppState();
    }

    // Turns the stored plan file into the server's files for 2014. The changes are appended as
    // script arguments, such as "--result", "KB1:2=2:1:g"; an empty list publishes the plan
    // unaltered. The script's output is printed if its exit code is not 0. A failed assertion
    // leaves only this function, not the calling test.
    void publish(const QStringList &changes)
    {
        QByteArray out;
        ASSERT_EQ(runProgram("/usr/bin/python3",
                             QStringList{VELMORA_SOURCE_DIR "/tools/assoc_server/make_results.py", "--base",
                                         server->ftpRoot() + "haupt2/Korbball", "--season", "2014", planFile}
                                 + changes,
                             &out),
                  0)
            << out.toStdString();
    }

    // Looks a widget up by its object name, so the names in the tests must equal those the windows
    // set. A missing one is reported with its name.
    template <class T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
    // The column name is put in as text because SQL cannot bind identifiers; plan and match number
    // are bound. A goal column holds -1 while there is no result.
    int match(const char *col, int nr) const
    {
        return s.count(QStringLiteral("SELECT %1 FROM Spielplan WHERE PlanID = ? AND SpielNr = ?").arg(col), {plan, nr});
    }
};

} // namespace

TEST_F(ImportWindows, ResultsArriveChangedRowsArePaintedAndSaved)
{
    // Match 2 of KB1 gets 2:1, and the trailing g marks it as checked, which later shows as bold
    // type and as Geprueft = 1.
    publish({"--result", "KB1:2=2:1:g"});
    TErgImport w(*s.tdm, s.folders, "2014");
    w.resize(1000, 600);
    EXPECT_EQ(w.windowTitle(), "Ergebnisse importieren");
    EXPECT_EQ(w.fileSeason(), "2014");
    auto *box = child<QComboBox>(&w, "cmbSpielzeit");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "2014/2015") << "newest first";
    EXPECT_EQ(box->model()->index(0, 0).data().toString(), "Halle");
    EXPECT_EQ(child<MaskedDatePicker>(&w, "edAnzeigeAb")->date(), QDate(2014, 4, 1));
    EXPECT_EQ(child<QPushButton>(&w, "btnSpeichern")->text(), "markierte Ergebnisse\nspeichern");

    w.show();
    // The first showing tests the connection and reads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.model().rowCount() == 3; }, 10000)) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(child<Led>(&w, "LED")->isOn());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(child<QPushButton>(&w, "btnSpeichern")->isEnabled());
    QStandardItemModel &m = w.model();
    // The changed row is searched for rather than assumed at a position; if none is flagged, -1
    // makes the assertion after the loop fail.
    int changedRow = -1;
    for (int r = 0; r < m.rowCount(); ++r) {
        const bool changed = m.item(r, TErgImport::Geaendert)->text() == "1";
        if (changed)
            changedRow = r;
        QStandardItem *home = m.item(r, TErgImport::NeuV1);
        EXPECT_EQ(home->background().color(), changed ? QColor(0xFF, 0xCE, 0xCE) : QColor(0xFF, 0xFF, 0xAA)) << r;
        // Comparing two booleans checks both directions: changed rows are red, and unchanged ones
        // must not be.
        EXPECT_EQ(home->foreground().color() == QColor(Qt::red), changed) << r;
        EXPECT_EQ(m.item(r, TErgImport::Staffel)->toolTip(), m.item(r, TErgImport::NeuGeprueft)->text() == "*"
                                                                 ? "geprüft" : "") << r;
    }
    ASSERT_GE(changedRow, 0);
    EXPECT_EQ(m.item(changedRow, TErgImport::Nr)->text(), "2");
    EXPECT_EQ(m.item(changedRow, TErgImport::NeuV1)->text(), "2");
    EXPECT_EQ(m.item(changedRow, TErgImport::AltV1)->text(), "") << "stored match has no result";
    EXPECT_TRUE(m.item(changedRow, TErgImport::NeuV1)->font().bold()) << "checked on the server";

    // The filter takes rows out of the model itself, so the row count drops from 3 to 1.
    child<QCheckBox>(&w, "chkNurGeaendert")->setChecked(true);
    ASSERT_EQ(m.rowCount(), 1);

    // Filtering does not mark anything. Saving works on the selected rows, so it only warns here
    // and the stored goals stay -1.
    click(&w, "btnSpeichern");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Es sind keine Spiele markiert !");
    EXPECT_EQ(messages.messages()[0].caption, "Ergebnisse aktualisieren");
    EXPECT_EQ(messages.messages()[0].icon, Icon::Warning);
    EXPECT_EQ(match("ToreV1", 2), -1);

    messages.clear();
    click(&w, "btnNurGeaenderteMarkieren");
    EXPECT_EQ(child<QTableView>(&w, "G")->selectionModel()->selectedRows().size(), 1);
    // Saving writes goals, points and the checked flag, recomputes the plan's tables and reads
    // again. With the filter still on, the grid is empty afterwards, while rows() keeps all 3
    // matches.
    click(&w, "btnSpeichern");
    ASSERT_EQ(messages.texts(), QStringList{"Die Ergebnisse wurden aktualisiert und die Tabellen neu berechnet !"});
    EXPECT_EQ(match("ToreV1", 2), 2);
    EXPECT_EQ(match("PktV1", 2), 2);
    EXPECT_EQ(match("Geprueft", 2), 1);
    EXPECT_EQ(w.recomputedPlans(), QList<int>{plan});
    EXPECT_EQ(m.rowCount(), 0) << "read again: nothing differs now";
    EXPECT_EQ(w.rows().size(), 3);

    // Another season: "Anzeige ab" from its first day, the list emptied.
    box->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit box->activated(0);
    // The slash of "2014/2015" becomes a hyphen in the file season.
    EXPECT_EQ(w.fileSeason(), "2014-2015");
    EXPECT_EQ(child<MaskedDatePicker>(&w, "edAnzeigeAb")->date(), QDate(2014, 10, 1));
    EXPECT_TRUE(w.rows().isEmpty());
    EXPECT_FALSE(child<QPushButton>(&w, "btnSpeichern")->isEnabled());
    messages.clear();
    // Only 2014 was published, so reading this season ends in a message instead of rows.
    click(&w, "btnEinlesen");
    EXPECT_EQ(messages.texts(), QStringList{"Auf dem Server sind keine Ergebnisse des Spieljahres 2014-2015 gespeichert !"});
}

TEST_F(ImportWindows, ASeasonWithoutPlansSetsNoFileSeason)
{
    publish({});
    // No stored plan belongs to 2016. The box displays the newest season, but that does not count
    // as a choice: the file season stays empty and the first reading stops with a request to
    // choose.
    TErgImport w(*s.tdm, s.folders, "2016");
    EXPECT_TRUE(w.fileSeason().isEmpty());
    EXPECT_EQ(child<QComboBox>(&w, "cmbSpielzeit")->currentText(), "2014/2015") << "newest shown";
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 10000));
    EXPECT_EQ(messages.texts(), QStringList{"Bitte wählen Sie zuerst eine Spielzeit aus."});
    EXPECT_TRUE(w.rows().isEmpty());
}

TEST_F(ImportWindows, DatesArriveAndAreSaved)
{
    // Match 3 moves from 14.05.2014 to 28.05.2014, with its time after the @. That is the latest
    // date, so the match stands in the last row, index 2.
    publish({"--date", "KB1:3=28.05.2014@16:00"});
    TTerminImport w(*s.tdm, s.folders, "2014");
    w.resize(1000, 600);
    EXPECT_EQ(w.windowTitle(), "Termine importieren");
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.model().rowCount() == 3; }, 10000)) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(child<QLabel>(&w, "lblAnzahl")->text(), "4") << "rows and the heading row";
    QStandardItemModel &m = w.model();
    EXPECT_EQ(m.item(2, TTerminImport::Nr)->text(), "3") << "sorted by new date";
    EXPECT_EQ(m.item(2, TTerminImport::NeuDatum)->text(), "28.05.2014");
    EXPECT_EQ(m.item(2, TTerminImport::AltDatum)->text(), "14.05.2014");
    EXPECT_EQ(m.item(2, TTerminImport::NeuZeit)->background().color(), QColor(0xFF, 0xCE, 0xCE));
    EXPECT_EQ(m.item(2, TTerminImport::NeuZeit)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(m.item(0, TTerminImport::NeuDatum)->background().color(), QColor(0xFF, 0xFF, 0xAA));

    click(&w, "btnAlleMarkieren");
    EXPECT_EQ(child<QTableView>(&w, "G")->selectionModel()->selectedRows().size(), 3);
    // Marking all rows and clearing them again must leave the save with nothing to write.
    click(&w, "btnMarkierungLoeschen");
    click(&w, "btnSpeichern");
    EXPECT_EQ(messages.texts(), QStringList{"Es sind keine Spiele markiert !"});
    messages.clear();
    child<QCheckBox>(&w, "chkNurGeaendert")->setChecked(true);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(child<QLabel>(&w, "lblAnzahl")->text(), "2");
    click(&w, "btnNurGeaenderteMarkieren");
    click(&w, "btnSpeichern");
    EXPECT_EQ(messages.texts(), QStringList{"Die Termine wurden aktualisiert !"});
    EXPECT_EQ(s.value("SELECT DatumAngesetzt FROM Spielplan WHERE PlanID = ? AND SpielNr = 3", {plan}).toString(),
              "2014-05-28");
    EXPECT_EQ(s.value("SELECT Zeit FROM Spielplan WHERE PlanID = ? AND SpielNr = 3", {plan}).toString(), "16:00");
}

TEST_F(ImportWindows, PlanListButtonsOpenTheWindows)
{
    publish({});
    TSpielbetrieb win(*s.tdm, nullptr, QDate(2014, 6, 1));
    for (const char *name : {"btnErgAktualisieren", "btnTermineAktualisieren"}) {
        auto *button = child<QPushButton>(&win, name);
        ASSERT_TRUE(button->isEnabled()) << name;
        QString opened;
        // The modal window closes itself once it has read.
        QTimer closer;
        // The button's click does not return while the modal window is open, so the timer has to
        // be started beforehand; it fires inside the window's own event loop. Rows or a message
        // count as having read, so a failed reading also closes the window instead of hanging the
        // test.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()); w && w != &win) {
                auto *grid = w->findChild<QTableView *>("G");
                if (grid && (grid->model()->rowCount() > 0 || !messages.texts().isEmpty())) {
                    opened = w->windowTitle();
                    w->close();
                }
            }
        });
        closer.start(50);
        button->click();
        closer.stop();
        EXPECT_EQ(opened, QString(name) == "btnErgAktualisieren" ? "Ergebnisse importieren" : "Termine importieren");
    }
}
