// The main window driven offscreen by its control names.
#include "core/AppState.h"
#include "app/TStart.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"
#include "core/test_server_fixture.h"

#include "platform/report/PreviewRecorder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vm;

namespace {
// No test may reach for the real web servers: their names point at a closed port.
void closeWebServers()
{
    // The port is one nothing listens on, so a request fails on this machine instead of reaching
    // the network. qputenv changes the environment of the whole test process, and the values stay
    // after the test ends, so the tests that need them set them again before they build a window.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
}

// Reads the first column of the first row through a connection of its own, so it sees what the
// program has committed and not what is still in a field or an open transaction. If the file does
// not open, the statement fails or no row comes back, the result is an invalid QVariant, which
// reads as an empty string or 0.
QVariant scalar(const QString &file, const QString &sql)
{
    // Qt keeps connections by name. The handle is declared outside the inner block so that it can
    // be emptied after the query is gone; the name is then free for the next call.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
    QVariant v;
    {
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            v = q.value(0);
        db.close();
    }
    // removeDatabase expects that nobody holds the connection any more. The query died with the
    // block above, and this assignment drops the last handle; without it Qt warns that the
    // connection is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("probe");
    return v;
}

// Another program reading the file: a transaction with a read kept open.
class ReadLock {
public:
    explicit ReadLock(const QString &file)
    {
        // The create flag lets the lock be taken on a file that does not exist yet, as at the very
        // first start in a new home. The write lock below has no such flag and needs an existing
        // file.
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // A plain BEGIN takes no lock in SQLite; the SELECT after it does, and the open
        // transaction keeps it until the COMMIT. Other readers can still work, but a writer cannot
        // commit.
        m_ok = sqlite3_exec(m_db, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadLock() { release(); }
    bool ok() const { return m_ok; }
    // May be called more than once: the handle is set to null after closing, so the destructor
    // does nothing when the lock was given back earlier.
    void release()
    {
        if (m_db) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};

// Another program writing: even readers wait on it.
class WriteLock {
public:
    explicit WriteLock(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write. No busy
        // timeout is set, so it fails immediately if someone else holds the file; the tests
        // therefore check ok() before they rely on the lock.
        m_ok = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Closing the connection rolls back the open transaction, so the end of the object's life
    // frees the file even if release() was not called.
    ~WriteLock() { sqlite3_close(m_db); }
    bool ok() const { return m_ok; }
    // Ends the transaction but keeps the connection for the destructor to close. ok() stays true
    // afterwards: it tells whether the lock was obtained, not whether it is still held.
    void release() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};
} // namespace

TEST(TStart, ShowsToolbarAndClubPageAfterStart)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    // The day is passed in, so the result does not depend on when the tests run: 1 October 2011
    // must give the season 2011/2012.
    TStart w(nullptr, QDate(2011, 10, 1));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(app().currentSeason, QStringLiteral("2011/2012"));
    EXPECT_EQ(app().ageClassNames.size(), 7);
    EXPECT_EQ(w.currentPage(), int(PageVerein));
    EXPECT_TRUE(w.windowTitle().startsWith("Velmora für Korbball, Version "));

    const QStringList groups = {"Stammdaten", "Mannschafts-Meldebogen", "Spielbetrieb", "Hilfsprogramme",
                                "Einstellungen"};
    QStringList captions;
    // findChildren searches the whole window, so group boxes of the page can turn up here as well.
    // The name prefix narrows the list, and the comparison below asks whether each expected title
    // is present, not whether the list holds nothing else.
    for (QGroupBox *g : w.findChildren<QGroupBox *>())
        if (g->objectName().startsWith("grp") && g->objectName() != "grpServer")
            captions << g->title();
    for (const QString &g : groups)
        EXPECT_TRUE(captions.contains(g)) << g.toStdString();
    EXPECT_EQ(w.findChild<QToolButton *>("btnSicherung")->toolTip(), QStringLiteral("Datensicherung"));
    EXPECT_EQ(w.findChild<QComboBox *>("cmbSkin")->count(), 13);
    EXPECT_EQ(w.findChild<QComboBox *>("cmbSportart")->itemText(5), QStringLiteral("Korfball"));
    EXPECT_EQ(w.findChild<QComboBox *>("cmbRUVEL_Vereine")->count(), 115);

    // The window shrinks to its minimum size of 800 x 579 (the toolbar band scrolls).
    w.show();
    // Qt raises a requested size to the window's minimum. The size read back equals 800 x 579 only
    // if no layout or control demands more than that.
    w.resize(800, 579);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(800, 579));

    // Help follows the shown page; the pitch/hall page has none.
    w.showPage(PagePlatz);
    EXPECT_EQ(w.helpTopicOfPage(), 0);
    w.showPage(PageSchiri);
    EXPECT_EQ(w.helpTopicOfPage(), 115);
    w.close();
}

// Three edits on three pages leave by different ways: the first two are stored when a button leads
// to the next page, the third when the window closes with its page still shown. The file is then
// read directly, and a second window must show the same values.
TEST(TStart, ClosingStoresPendingClubEditsAndStartingTwiceKeepsThem)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    {
        TStart w(nullptr, QDate(2012, 3, 31));
        ASSERT_FALSE(w.startupFailed());
        // Only the shown page is built at start.
        EXPECT_TRUE(w.findChild<QWidget *>("TabVerein1"));
        // findChild gives null for a page that has not been built, so a page built too early shows
        // up here by its tab widget.
        for (const char *later : {"TabAbteilungsleiter1", "TabPlatz1", "TabAdressen1", "TabSpieler1", "TabSchiri1"})
            EXPECT_FALSE(w.findChild<QWidget *>(later)) << later;
        EXPECT_FALSE(w.findChild<QLineEdit *>("AbtName"));

        auto *clubs = w.findChild<QComboBox *>("cmbRUVEL_Vereine");
        const int abtswind = clubs->findData("60002");
        ASSERT_GE(abtswind, 0);
        clubs->setCurrentIndex(abtswind);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the
        // user. The test sends it by hand so that the window takes over the club as if it had been
        // picked from the list.
        Q_EMIT clubs->activated(abtswind);
        w.findChild<QLineEdit *>("edVName")->setText("Vorsitzende");
        // The club page's own button leads to the department head's page.
        w.findChild<QPushButton *>("AdvGlowButton1")->click();
        EXPECT_EQ(w.currentPage(), int(PageAbteilungsleiter));
        w.findChild<QLineEdit *>("AbtName")->setText("Leiterin");
        w.findChild<QPushButton *>("btnAbtPlatz")->click();
        EXPECT_EQ(w.currentPage(), int(PagePlatz));
        w.findChild<QLineEdit *>("PlBezeichnung")->setText("Sportplatz am Main");
        w.close();
    }
    const QString db = home.file("Daten/Velmora.mad");
    EXPECT_EQ(scalar(db, "SELECT Name FROM Lizenz").toString(), QStringLiteral("Vorsitzende"));
    // In SQL a NULL on either side of || makes the whole result NULL, so this one comparison fails
    // if the number or the name is missing.
    EXPECT_EQ(scalar(db, "SELECT VereinNr || ' ' || Verein FROM Lizenz").toString(), QStringLiteral("60002 TSV Abtswind"));
    EXPECT_EQ(scalar(db, "SELECT Kreis FROM Lizenz").toString(), QStringLiteral("Kitzingen"));
    EXPECT_EQ(scalar(db, "SELECT AbtName FROM Abteilungsleiter").toString(), QStringLiteral("Leiterin"));
    // Neither number was typed: both are formed from the club number, 60002 giving P-60002 and
    // H-60002, which joined read P-60002H-60002.
    EXPECT_EQ(scalar(db, "SELECT PlNummer || HNummer FROM Platz").toString(), QStringLiteral("P-60002H-60002"));
    EXPECT_EQ(scalar(db, "SELECT PlBezeichnung FROM Platz").toString(), QStringLiteral("Sportplatz am Main"));

    TStart again(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(again.startupFailed()) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(again.findChild<QLineEdit *>("edVName")->text(), QStringLiteral("Vorsitzende"));
    EXPECT_EQ(again.findChild<QLineEdit *>("edVereinsnummer")->text(), QStringLiteral("60002"));
    EXPECT_EQ(app().club.name, QStringLiteral("TSV Abtswind"));
    // A page built later shows what was stored.
    again.showPage(PagePlatz);
    EXPECT_EQ(again.findChild<QLineEdit *>("PlBezeichnung")->text(), QStringLiteral("Sportplatz am Main"));
    again.showPage(PageAbteilungsleiter);
    EXPECT_EQ(again.findChild<QLineEdit *>("AbtName")->text(), QStringLiteral("Leiterin"));
    again.close();
}

namespace {
// The rows of some tables as the sqlite3 shell dumps them.
QByteArray dump(const QString &file, const QStringList &tables)
{
    QByteArray out;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failure the caller gets whatever output there was.
    EXPECT_EQ(test::runProgram("sqlite3", {file, ".dump " + tables.join(' ')}, &out), 0);
    return out;
}
} // namespace

// A start that stops at an error before the club record is read must not store
// the empty club pages over the record when it closes, on any way of failing.
TEST(TStart, StartThatFailedBeforeTheClubRecordStoresNoPage)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    const QString db = home.file("Daten/Velmora.mad");
    {
        // A good start first fills the club and department head records. Without stored values,
        // empty pages written over them could not be told from an untouched file.
        TStart w(nullptr, QDate(2012, 3, 31));
        ASSERT_FALSE(w.startupFailed());
        auto *clubs = w.findChild<QComboBox *>("cmbRUVEL_Vereine");
        const int abtswind = clubs->findData("60002");
        clubs->setCurrentIndex(abtswind);
        Q_EMIT clubs->activated(abtswind);
        w.findChild<QLineEdit *>("edVName")->setText("Vorsitzende");
        w.showPage(PageAbteilungsleiter);
        w.findChild<QLineEdit *>("AbtName")->setText("Leiterin");
        w.close();
    }
    ASSERT_EQ(scalar(db, "SELECT Name FROM Lizenz").toString(), QStringLiteral("Vorsitzende"));
    {
        // The player is added after the window has closed, through a second connection. The block
        // ends the query and the handle before removeDatabase is called on the name.
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", "players");
        probe.setDatabaseName(db);
        ASSERT_TRUE(probe.open());
        QSqlQuery q(probe);
        ASSERT_TRUE(q.exec("INSERT INTO Spieler (Passnummer, Name, Vorname, Verein) VALUES ('K-1', 'Kraus', 'Ida', '60002')"));
        probe.close();
    }
    QSqlDatabase::removeDatabase("players");
    const QStringList tables = {"Lizenz", "Spieler", "Abteilungsleiter", "Platz"};
    // The state every later dump is measured against. It must be taken after the player was
    // inserted, or the comparison would fail on that row.
    const QByteArray before = dump(db, tables);
    const QString dated = home.file("Sicherung/2012-03-31-Velmora.mad");

    // A table script that cannot run: the start reports it and goes no further.
    ASSERT_TRUE(test::writeFile(home.file("Daten/SQL/Kaputt.SQL"), "CREATE TABLE Kaputt (Feld FALSCH FALSCH ((;"));
    // Leaving a page normally stores it, and so does closing the window. The second pass goes
    // through the pages first, so both ways of storing are tried after a failed start. The broken
    // script stays in the folder, so each pass fails the same way.
    for (const bool visitPages : {false, true}) {
        SCOPED_TRACE(visitPages ? "pages visited" : "closed at once");
        messages.clear();
        {
            TStart w(nullptr, QDate(2012, 3, 31));
            EXPECT_TRUE(w.startupFailed());
            EXPECT_FALSE(messages.texts().isEmpty());
            if (visitPages) {
                w.showPage(PageAbteilungsleiter);
                w.showPage(PagePlatz);
                w.showPage(PageVerein);
            }
            w.close();
        }
        EXPECT_EQ(dump(db, tables), before);
        // The dated copy must hold the same rows, including the player who was inserted after the
        // first window had closed. So the copy has to come from a start in this loop, and that
        // start must have written it from the full records.
        EXPECT_EQ(dump(dated, tables), before);
    }
}

// Leaving a page stores it, whether for another page or for the player page of the toolbar.
TEST(TStart, ClubPagesStoreThemselvesWhenLeft)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    const QString db = home.file("Daten/Velmora.mad");
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed());

    w.findChild<QLineEdit *>("edVName")->setText("Erste");
    // The page is stored before showPage returns: the next line reads the file with no event
    // processing in between.
    w.showPage(PageAbteilungsleiter);
    EXPECT_EQ(scalar(db, "SELECT Name FROM Lizenz").toString(), QStringLiteral("Erste"));

    w.findChild<QLineEdit *>("AbtName")->setText("Zweite");
    w.findChild<QToolButton *>("btnSpieler")->click();
    EXPECT_EQ(w.currentPage(), int(PageSpieler));
    EXPECT_TRUE(w.findChild<QWidget *>("TabSpieler1"));
    EXPECT_EQ(scalar(db, "SELECT AbtName FROM Abteilungsleiter").toString(), QStringLiteral("Zweite"));

    w.showPage(PagePlatz);
    w.findChild<QLineEdit *>("PlOrt")->setText("Kitzingen");
    // The pitch page is still shown here, so this value reaches the file through the closing of
    // the window and not through a change of page.
    w.close();
    EXPECT_EQ(scalar(db, "SELECT PlOrt FROM Platz").toString(), QStringLiteral("Kitzingen"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST(TStart, MatchOperationsWindowHidesTheMainWindowWhileOpen)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    const QString db = home.file("Daten/Velmora.mad");
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed());
    w.show();
    w.findChild<QLineEdit *>("edVName")->setText("Dritte");

    QString opened;
    bool mainVisible = true;
    QString storedBefore;
    // The click below does not return until the match window closes, because a modal window runs
    // its own event loop. The timer is therefore queued first and fires inside that loop; it notes
    // what it sees, closes the window and so lets the click return. The checks follow afterwards
    // on the noted values.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        opened = modal ? modal->objectName() : QString();
        mainVisible = w.isVisible();
        // Read while the match window is still open, so a value stored only after its closing
        // would not pass.
        storedBefore = scalar(db, "SELECT Name FROM Lizenz").toString();
        if (modal)
            modal->close();
    });
    w.findChild<QToolButton *>("btnSpielbetrieb")->click();
    EXPECT_EQ(opened, QStringLiteral("TSpielbetrieb"));
    EXPECT_FALSE(mainVisible);
    EXPECT_EQ(storedBefore, QStringLiteral("Dritte"));   // the shown page stored itself first
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
}

// A lock held while the user works: one question per try, the typed value is
// kept, and after the backup window no statement runs on a closed database.
TEST(TStart, DatabaseHeldByAnotherProgramAsksToRetryAndNeverWorksClosed)
{
    // atReopen is the answer to the question that comes when the database cannot be reopened after
    // the backup window. runsOn tells whether the main window must then still be visible with its
    // database open.
    const struct { const char *name; Button atReopen; bool runsOn; } rows[] = {
        {"Wiederholen nach Freigabe", Retry, true},
        {"Abbrechen beendet", Cancel, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        closeWebServers();
        test::TestHome home;
        test::MessagesDouble messages;
        const QString db = home.file("Daten/Velmora.mad");
        TStart w(nullptr, QDate(2012, 3, 31));
        ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
        w.show();
        // The start's last steps run after the first paint, before the user can act.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The start's remaining steps must be over before the first lock is taken; otherwise they
        // could meet it themselves, and their messages would spoil the count of questions below.
        QApplication::processEvents();
        ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
        w.findChild<QLineEdit *>("edVName")->setText("Dritte");
        const QStringList asked = {"Datenbank gesperrt"};

        {
            // The page cannot be stored: the window stays shut, the page and its value stay.
            WriteLock lock(db);
            ASSERT_TRUE(lock.ok());
            // Cancel, because the lock is held through the whole block: a retry would meet it
            // again and ask a second time, while exactly one question is expected.
            messages.answer(Cancel);
            bool opened = false;
            QTimer::singleShot(0, [&] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    opened = true;
                    modal->close();
                }
            });
            w.findChild<QToolButton *>("btnSicherung")->click();
            // If no window opens, the click returns without running the queued timer. It has to
            // run here, while the variable it refers to still exists; it then finds no modal
            // window and leaves the flag false.
            QApplication::processEvents();
            EXPECT_FALSE(opened);
            ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join("\n").toStdString();
            EXPECT_EQ(messages.messages().first().caption, asked.first());
            EXPECT_EQ(messages.messages().first().buttons, Retry | Cancel);
            EXPECT_TRUE(messages.messages().first().text.contains("„Velmora.mad“"));
            EXPECT_EQ(w.findChild<QLineEdit *>("edVName")->text(), QStringLiteral("Dritte"));
            EXPECT_EQ(w.currentPage(), int(PageVerein));
        }
        messages.clear();

        // Taken again while the backup window is open: reopening it meets the lock.
        std::unique_ptr<WriteLock> lock;
        QString storedBefore;
        // The hook frees the file while the question is up, so the retry finds it free and no
        // second question follows. With Cancel the lock stays, and the program has to end with its
        // database closed.
        messages.onMessage = [&](const test::Call &c) {
            if (c.caption == asked.first() && row.atReopen == Retry)
                lock->release();
        };
        messages.answer(row.atReopen);
        QTimer::singleShot(0, [&] {
            // The order matters: the stored value is read before the lock is taken, because an
            // exclusive lock would shut out this reader too. The lock is then set before the
            // backup window closes, so that reopening the database meets it.
            storedBefore = scalar(db, "SELECT Name FROM Lizenz").toString();
            lock = std::make_unique<WriteLock>(db);
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        w.findChild<QToolButton *>("btnSicherung")->click();
        EXPECT_EQ(storedBefore, QStringLiteral("Dritte"));
        // ok() still answers true after the hook has released the lock, so this check holds for
        // both rows. It makes sure the question was caused by a real lock.
        ASSERT_TRUE(lock && lock->ok());
        EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(TDM::instance()->mainOpen(), row.runsOn);
        EXPECT_EQ(w.isVisible(), row.runsOn);
        // After a successful retry the match window must open without another message: the count
        // stays at the one question asked before. The timer closes the window again, or the click
        // would not return.
        if (row.runsOn) {
            QTimer::singleShot(0, [&] {
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            });
            w.findChild<QToolButton *>("btnSpielbetrieb")->click();
            EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join("\n").toStdString();
        }
        // The hook uses the lock through its pointer, which the next line empties; a message shown
        // while closing would otherwise call into nothing. The lock goes before the close, so that
        // the window closes on a free file.
        messages.onMessage = nullptr;
        lock.reset();
        w.close();
    }
}

TEST(TStart, EnterMovesToTheNextEditWithoutPressingAButton)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // QApplication::focusWidget() is null while no window of the program is active, so the check
    // after the key press needs the window exposed and activated first.
    w.activateWindow();
    auto *name = w.findChild<QLineEdit *>("edVName");
    auto *first = w.findChild<QLineEdit *>("edVVorname");
    auto *store = w.findChild<QPushButton *>("btnAenderungenSpeichern");
    // The store button is made the default one and its clicks are counted, so the test shows both
    // halves: the focus went on to the next field and Return pressed nothing.
    store->setDefault(true);
    int clicks = 0;
    QObject::connect(store, &QPushButton::clicked, [&] { ++clicks; });
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(clicks, 0);

    QTest::keyClick(first, Qt::Key_F1);
    ASSERT_FALSE(messages.calls().isEmpty());
    // Help is recorded as a call that opens an address, not as a message, so it is looked up in
    // calls(). On the club page F1 must ask for topic 2.
    EXPECT_EQ(messages.calls().last().kind, test::CallKind::OpenUrl);
    EXPECT_EQ(messages.calls().last().text, QStringLiteral("help:2"));

    // "Handbuch" without a program that can show it: a German message names the file.
    messages.answerOpen(false);
    w.findChild<QToolButton *>("btnHandbuch")->click();
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().caption, QStringLiteral("Handbuch"));
    EXPECT_TRUE(messages.messages().last().text.contains(app().folders.program + "VelmoraKB_Handbuch.PDF"))
        << messages.messages().last().text.toStdString();
    w.close();
}

// The menu is not opened: its two actions are found by name and triggered directly, and the
// recorder takes the place of the preview window. The order of the names is the order in which the
// entries are checked.
TEST(TStart, BlankMatchReportFormsPrintFromMenuPp2)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    messages.onPreview = recorder;
    TStart w(nullptr, QDate(2012, 3, 31));
    auto *pp2 = w.findChild<QMenu *>("pp2");
    ASSERT_TRUE(pp2);
    for (const char *name : {"mnuBerichtLeer", "mnuBerichtRueck"}) {
        QAction *action = pp2->findChild<QAction *>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    }
    // ASSERT stops the test here when a form is missing, because the lines below index the first
    // two entries.
    ASSERT_EQ(recorder.count(), 2) << recorder.lastError().toStdString() << messages.texts().join("\n").toStdString();
    EXPECT_TRUE(recorder.entries()[0].templateName.contains("VMX_Spielbericht"));
    EXPECT_TRUE(recorder.entries()[1].templateName.contains("VMX_SpBerichtRueck"));
    EXPECT_GE(recorder.entries()[0].pages, 1);
    w.close();
}

// The club pages at the normal and at the minimum size: every button of the
// shown page lies inside the window. The pictures go to the build's screenshots folder.
TEST(TStart, ClubPagesFitAtNormalAndMinimumSize)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed());
    auto *clubs = w.findChild<QComboBox *>("cmbRUVEL_Vereine");
    const int abtswind = clubs->findData("60002");
    clubs->setCurrentIndex(abtswind);
    Q_EMIT clubs->activated(abtswind);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Saving a picture does not create folders, so the target has to exist before the first grab.
    QDir().mkpath(VELMORA_BINARY_DIR "/screenshots");
    const struct {
        int page;
        const char *name;
    } pages[] = {{PageVerein, "verein"}, {PageAbteilungsleiter, "abteilungsleiter"}, {PagePlatz, "platz"}};
    for (const QSize size : {QSize(1240, 760), QSize(800, 579)}) {
        w.resize(size);
        for (const auto &p : pages) {
            w.showPage(p.page);
            QApplication::processEvents();
            QWidget *shown = w.builtPage(p.page);
            ASSERT_TRUE(shown);
            for (QPushButton *b : shown->findChildren<QPushButton *>()) {
                // A button's own position is relative to its parent. mapTo turns it into window
                // coordinates, so buttons nested in group boxes can be compared with the window's
                // rectangle.
                const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
                EXPECT_TRUE(w.rect().contains(r)) << p.name << " " << b->objectName().toStdString() << " at "
                                                  << size.width();
            }
            // The width decides the suffix: at 800 the club page goes to main_verein_min.png, at
            // 1240 to main_verein_normal.png. A later run overwrites the pictures of the one
            // before.
            const QString file = QStringLiteral(VELMORA_BINARY_DIR "/screenshots/main_%1_%2.png")
                                     .arg(QLatin1String(p.name))
                                     .arg(size.width() == 800 ? QStringLiteral("min") : QStringLiteral("normal"));
            EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
        }
    }
    w.close();
}

// Another program holds "Velmora.mad" while the program starts: the start-up
// says so in German, once, and the frame must end without storing anything.
TEST(TStart, StartThatCannotWriteTheDatabaseSaysSoAndEnds)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    const QString file = home.file("Daten/Velmora.mad");
    {
        // Taken before the first start in this home and declared before the window, so it is
        // destroyed after it: the window starts and closes with the file held.
        ReadLock lock(file);
        ASSERT_TRUE(lock.ok());
        TStart w(nullptr, QDate(2012, 3, 31));
        EXPECT_TRUE(w.mustEnd());
        EXPECT_TRUE(w.startupFailed());
        ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join("\n").toStdString();
        const test::Call shown = messages.messages().first();
        EXPECT_EQ(shown.icon, Icon::Error);
        EXPECT_TRUE(shown.text.contains(QStringLiteral("von einem anderen Programm benutzt"))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("Das Programm wird jetzt beendet"))) << shown.text.toStdString();
        // Closing in that state stores no page and asks nothing more.
        w.close();
        EXPECT_EQ(messages.messages().size(), 1) << messages.texts().join("\n").toStdString();
    }
    messages.clear();
    // With the lock gone, a start in the same home must succeed and fill the club table with its
    // 115 rows, so the failed attempt may leave nothing behind that hinders the next one.
    TStart w(nullptr, QDate(2012, 3, 31));
    EXPECT_FALSE(w.mustEnd());
    EXPECT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(scalar(file, "SELECT COUNT(*) FROM RUVEL_Vereine").toInt(), 115);
    w.close();
}

// At the minimum width the band is wider than the window: every button is
// wholly in view or brought there by the arrows; wide windows need no arrows.
TEST(TStart, ToolbarKeepsEveryButtonWholeAndReachableAtEveryWidth)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    w.show();
    auto *scroll = w.findChild<QScrollArea *>("ToolbarScroll");
    auto *band = w.findChild<QWidget *>("Toolbar");
    auto *left = w.findChild<QToolButton *>("btnBandLinks");
    auto *right = w.findChild<QToolButton *>("btnBandRechts");
    ASSERT_TRUE(scroll && band && left && right);
    QList<QWidget *> controls;
    for (QToolButton *b : band->findChildren<QToolButton *>())
        controls << b;
    controls << w.findChild<QComboBox *>("cmbSkin");
    // Fourteen tool buttons and the skin box. The exact count keeps the test from passing because
    // the search found too few controls.
    ASSERT_EQ(controls.size(), 15);
    // The control's rectangle is moved into the coordinates of the visible part; contains() is
    // true only if the whole rectangle fits, so a button cut at the edge does not count.
    const auto wholeInView = [&](QWidget *c) {
        return scroll->viewport()->rect().contains(QRect(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size()));
    };

    for (int width : {800, 1024}) {
        SCOPED_TRACE(width);
        w.resize(width, 579);
        QApplication::processEvents();
        ASSERT_TRUE(right->isVisible());
        ASSERT_TRUE(left->isVisible());
        EXPECT_GT(scroll->viewport()->width(), 0);
        QSet<QWidget *> seen;
        // Looks before each click, so the starting position counts as well, and stops when the
        // right arrow is disabled, which marks the end of the band. Twenty clicks are the limit,
        // so an arrow that stays enabled fails the check below instead of looping for ever.
        for (int click = 0; click < 20; ++click) {
            for (QWidget *c : controls)
                if (wholeInView(c))
                    seen << c;
            if (!right->isEnabled())
                break;
            QTest::mouseClick(right, Qt::LeftButton);
        }
        EXPECT_FALSE(right->isEnabled());
        EXPECT_TRUE(left->isEnabled());
        for (QWidget *c : controls) {
            EXPECT_TRUE(seen.contains(c)) << c->objectName().toStdString();
            // The button must be at least as wide as its caption, or the text would be cut
            // although the button lies in view. The cast leaves out the skin box, whose texts have
            // a test of their own.
            if (auto *b = qobject_cast<QToolButton *>(c))
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->objectName().toStdString();
        }
        for (QGroupBox *g : band->findChildren<QGroupBox *>())
            EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title())) << g->objectName().toStdString();
        // Scrolls back to the left end, which also puts the band at its start for the next width.
        for (int click = 0; click < 20 && left->isEnabled(); ++click)
            QTest::mouseClick(left, Qt::LeftButton);
        EXPECT_FALSE(left->isEnabled());
        EXPECT_TRUE(wholeInView(w.findChild<QToolButton *>("btnVerein")));
    }

    w.resize(1600, 900);
    QApplication::processEvents();
    EXPECT_FALSE(right->isVisible());
    EXPECT_FALSE(left->isVisible());
    for (QWidget *c : controls)
        EXPECT_TRUE(wholeInView(c)) << c->objectName().toStdString();
    w.close();
}

// A wide window keeps the page at its readable width, centred; a narrow one
// gives the page all the room there is.
TEST(TStart, PageKeepsAReadableWidthCentredInAWideWindow)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    w.show();
    auto *stack = w.findChild<QStackedWidget *>("PageControl");
    auto *area = w.centralWidget();
    ASSERT_TRUE(stack && area);
    for (const QSize size : {QSize(800, 579), QSize(1240, 760), QSize(1600, 1000), QSize(2400, 1000)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QApplication::processEvents();
        const QRect r = stack->geometry();
        EXPECT_LE(r.width(), 1240);
        // Two bounds hold the width. For an area 800 wide it must be at least min(776, 1200) =
        // 776, so nearly all the room; for one 2400 wide, at least min(2376, 1200) = 1200 and, by
        // the line above, at most 1240.
        EXPECT_GE(r.width(), std::min(area->width() - 24, 1200));
        // QRect::right() is left + width - 1, hence the extra 1. A page 1240 wide at 580 in an
        // area of 2400 ends at 1819 and leaves 2400 - 1819 - 1 = 580 on the right, a difference of
        // 0. Two pixels are allowed for rounding.
        EXPECT_LE(std::abs(r.left() - (area->width() - r.right() - 1)), 2) << "centred";
        auto *name = w.findChild<QLineEdit *>("edVName");
        EXPECT_LE(name->width(), 700);
        // The form starts right under the toolbar however tall the window:
        // spare height goes below it, never into a band above.
        auto *heading = w.findChild<QLabel *>("lblHeading");
        EXPECT_LE(heading->mapTo(stack, QPoint(0, 0)).y(), 16);
    }
    // The other record pages stand as high, so switching does not jump.
    for (const auto &[page, heading] : {std::pair{int(PageAbteilungsleiter), "lblHeading"},
                                        std::pair{int(PagePlatz), "lblPlatz"}}) {
        w.showPage(page);
        QApplication::processEvents();
        // Searched within the page and not in the window: the club page has a label of the same
        // name, which a search from the window could find instead.
        const QWidget *label = w.builtPage(page)->findChild<QLabel *>(heading);
        EXPECT_LE(label->mapTo(stack, QPoint(0, 0)).y(), 16) << heading;
    }
    // The postcode of the department head is as short as the club's.
    EXPECT_LE(w.findChild<QLineEdit *>("AbtPLZ")->width(), 80);
    w.close();
}

// After a child window closes, the toolbar is back as it was on the screen:
// every button enabled with its picture, whether the main window stayed
// behind the child or was hidden meanwhile.
TEST(TStart, ToolbarShowsItsIconsAgainAfterAChildWindowCloses)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto *band = w.findChild<QWidget *>("Toolbar");
    ASSERT_TRUE(band);
    const QList<QToolButton *> buttons = band->findChildren<QToolButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    // What the screen shows of the band (the window's backing store, not a fresh paint).
    const auto shown = [&] {
        // Pending repaints are carried out first; otherwise the grab could show the band as it was
        // before the last change.
        QApplication::processEvents();
        const QRect r(band->mapTo(&w, QPoint(0, 0)), band->size());
        return w.screen()->grabWindow(w.winId(), r.x(), r.y(), r.width(), r.height()).toImage();
    };
    const QImage before = shown();
    // Every second pixel in both directions is enough to count colours. More than 20 must appear,
    // because two grabs of an empty band would be equal as well and the comparison at the end
    // would prove nothing.
    QSet<QRgb> colours;
    for (int y = 0; y < before.height(); y += 2)
        for (int x = 0; x < before.width(); x += 2)
            colours << before.pixel(x, y);
    ASSERT_GT(colours.size(), 20) << "the screen shows no pictures in the band";
    for (const char *name : {"btnInfo", "btnSpielbetrieb"}) {
        SCOPED_TRACE(name);
        bool disabledMeanwhile = false;
        QTimer::singleShot(0, [&] {
            // Runs while the child window is open and remembers whether any button was disabled at
            // that moment. The state after closing would not show it, since the buttons could have
            // been enabled again by then.
            for (QToolButton *b : buttons)
                disabledMeanwhile = disabledMeanwhile || !b->isEnabled();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        w.findChild<QToolButton *>(name)->click();
        EXPECT_FALSE(disabledMeanwhile);
        ASSERT_TRUE(w.isVisible());
        for (QToolButton *b : buttons) {
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
            EXPECT_FALSE(b->icon().pixmap(b->iconSize(), QIcon::Normal).isNull()) << b->objectName().toStdString();
        }
        // Compares every pixel with the picture taken before the first child window, so a button
        // left pressed, highlighted or without its icon is noticed even if its properties are
        // right.
        EXPECT_EQ(shown(), before);
    }
    w.close();
}

// The skin box shows every skin's whole name, in every skin: long names on
// two lines, none cut.
TEST(TStart, SkinBoxShowsEveryNameWholeInEverySkin)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    w.show();
    auto *box = w.findChild<QComboBox *>("cmbSkin");
    ASSERT_TRUE(box);
    ASSERT_EQ(box->count(), 13);
    const QFontMetrics fm = box->fontMetrics();
    for (int skin = 0; skin < box->count(); ++skin) {
        box->setCurrentIndex(skin);
        // Setting the index from code does not count as a user's choice, so the handler is called
        // directly to put the skin on.
        w.cmbSkinClick(skin);
        QApplication::processEvents();
        SCOPED_TRACE(box->currentText().toStdString());
        // The style is asked for the part of the box that is left for the text, without frame and
        // arrow. This is done anew for each skin, as that room may differ between them.
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = false;
        opt.frame = true;
        opt.subControls = QStyle::SC_All;
        const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        for (int i = 0; i < box->count(); ++i) {
            // Gives the rectangle the name needs when it is wrapped at word boundaries in that
            // room. A single word that is too long makes it wider than the room and too many lines
            // make it higher; contains() fails in both cases.
            const QRect need = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, box->itemText(i));
            EXPECT_TRUE(room.contains(need)) << box->itemText(i).toStdString() << " needs " << need.width() << "x"
                                             << need.height() << ", the box has " << room.width() << "x" << room.height();
            EXPECT_LE(need.height(), 2 * fm.lineSpacing()) << box->itemText(i).toStdString();
        }
        // The shown name's last word really stands on the second line.
        box->setCurrentIndex(box->findText(QStringLiteral("Office 2007 Obsidian")));
        const QImage shot = box->grab().toImage();
        int ink = 0;
        // Starts just below where one centred line would end, so that ink found here belongs to a
        // second line. In a room 40 high with a font height of 16 the centre is 19 and the first
        // row 19 + 8 + 1 = 28; one line fills rows 12 to 27, two lines reach down to 35.
        for (int y = room.center().y() + fm.height() / 2 + 1; y <= room.bottom(); ++y) {
            // The background is taken from the left edge of each row, so a skin whose colour
            // changes from top to bottom is not mistaken for text.
            const QColor ground = shot.pixelColor(room.left(), y);
            for (int x = room.left(); x <= room.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as ink when one colour channel is more than 60 away from the
                // background. From (250, 250, 250) to (180, 200, 240) the differences are 70, 50
                // and 10, so the largest, 70, counts it. Faint smoothing at the edges of letters
                // stays out.
                ink += std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                                 std::abs(c.blue() - ground.blue())}) > 60;
            }
        }
        EXPECT_GT(ink, 10);
        box->setCurrentIndex(skin);
    }
    w.close();
}

namespace {
// Records whether any question had been asked when the window first painted.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QWidget *window, const test::MessagesDouble &messages) : m_window(window), m_messages(messages)
    {
        // A filter on the application sees the events of every widget, so painting is noticed
        // whichever child of the window is painted first. Qt removes the filter when the object is
        // destroyed.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(o);
        // The window() comparison leaves out other top-level windows, and the flag keeps the first
        // paint, so later ones do not overwrite the count. The count stays at -1 if no paint came,
        // which the test can tell from 0.
        if (e->type() == QEvent::Paint && !painted && w && w->window() == m_window) {
            painted = true;
            messagesAtPaint = int(m_messages.calls().size());
        }
        // False lets the event go on to its receiver; true would swallow it and the window would
        // not be painted.
        return false;
    }
    bool painted = false;
    int messagesAtPaint = -1;

private:
    QWidget *m_window;
    const test::MessagesDouble &m_messages;
};
} // namespace

// The window paints first; then the settings file is fetched and, with the
// FTP server it names, the version check offers the newer version. Declining
// ends the program without storing the page.
TEST(TStart, SettingsFetchAndVersionCheckFollowTheFirstPaint)
{
    test::TestHome home;
    QTemporaryDir dir;
    test::AssocServer server(dir.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    // The two steps depend on each other: the settings file comes from the web server and names
    // the FTP server on which the version file below lies. The offer can appear only if the
    // settings were fetched first.
    test::publishSettings(server, test::settingsIni(server.httpHost(), server.ftpHost(), QString()));
    ASSERT_TRUE(test::writeFile(server.ftpRoot() + "haupt2/Korbball/Version/Version.txt", "9.0.0.0\r\n15.12.2026\r\n"));
    test::ScopedEnv maker("VELMORA_MAKER_WWW", server.httpHost());
    test::ScopedEnv verband("VELMORA_VERBAND_WWW", test::closedHost());
    ASSERT_TRUE(QFile::copy(VELMORA_EXE, home.file("VelmoraKB")));
    test::MessagesDouble messages;
    messages.answer(Cancel);

    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    // The constructor has returned, yet the network steps are still to come: nothing has been
    // asked, no "Server.txt" exists and the lamp shows no connection.
    EXPECT_TRUE(w.startPending());
    EXPECT_TRUE(messages.calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file("Server.txt")));
    auto *lamp = w.findChild<QLabel *>("lblVerbindung");
    EXPECT_EQ(lamp->text(), QStringLiteral("keine Verbindung\nzum Server"));
    w.findChild<QLineEdit *>("edVName")->setText("nicht speichern");

    // Installed before the window is shown, so that the first paint cannot be missed.
    FirstPaintProbe probe(&w, messages);
    w.show();
    // Waits at most 200 times 20 ms, four seconds, and stops at the first call. The waiting also
    // runs the event loop, without which neither the paint nor the steps after it would happen.
    for (int i = 0; i < 200 && messages.calls().isEmpty(); ++i)
        QTest::qWait(20);
    ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join("\n").toStdString();
    EXPECT_TRUE(probe.painted);
    EXPECT_EQ(probe.messagesAtPaint, 0);
    EXPECT_EQ(messages.messages().first().caption, QStringLiteral("Neue Programmversion verfügbar"));
    // The settings step ran before the check: the lamp is green and "Server.txt" names the web server.
    EXPECT_EQ(lamp->text(), QStringLiteral("Verbindung\nzum Server"));
    EXPECT_EQ(test::readFile(home.file("Server.txt")).trimmed(), server.httpHost().toLatin1());
    EXPECT_TRUE(w.endRequested());
    EXPECT_FALSE(w.isVisible());
    // Closing normally stores the shown page. The text typed before the question must not be in
    // the file, because ending for the new version skips that.
    EXPECT_NE(scalar(home.file("Daten/Velmora.mad"), "SELECT Name FROM Lizenz").toString(),
              QStringLiteral("nicht speichern"));
}

// The web address saved on the club page is the one the next start asks, also
// when the settings table is still empty; unreached, it stays in the field.
TEST(TStart, WebAddressSavedOnTheClubPageIsUsedAtTheNextStart)
{
    closeWebServers();
    test::TestHome home;
    QTemporaryDir dir;
    test::AssocServer server(dir.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    test::publishSettings(server, test::settingsIni(server.httpHost(), server.ftpHost(), QString()));
    test::MessagesDouble messages;
    const QString db = home.file("Daten/Velmora.mad");
    {
        TStart w(nullptr, QDate(2012, 3, 31));
        ASSERT_FALSE(w.startupFailed());
        // Runs the steps that otherwise wait for the first paint; the window is not shown in this
        // test. They fail to reach a server here, since the environment still names the closed
        // port.
        w.finishStart();
        EXPECT_EQ(w.findChild<QLabel *>("lblVerbindung")->text(), QStringLiteral("keine Verbindung\nzum Server"));
        w.findChild<QLineEdit *>("edWWW")->setText(server.httpHost());
        // The lamp must change within the same window: saving the address also tries it, without a
        // new start.
        w.findChild<QAbstractButton *>("btnWWWspeichern")->click();
        EXPECT_EQ(w.findChild<QLabel *>("lblVerbindung")->text(), QStringLiteral("Verbindung\nzum Server"))
            << messages.texts().join("\n").toStdString();
        w.close();
    }
    // The order of the passes matters: the server is stopped for the second one and not started
    // again, and that pass needs the settings which earlier fetches have stored. The environment
    // keeps naming the closed port, so the address in the field has to come from what was saved.
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "server answers" : "server away");
        if (!reachable)
            server.stop();
        TStart w(nullptr, QDate(2012, 3, 31));
        ASSERT_FALSE(w.startupFailed());
        w.finishStart();
        EXPECT_EQ(w.findChild<QLineEdit *>("edWWW")->text(), server.httpHost());
        EXPECT_EQ(w.findChild<QLabel *>("lblVerbindung")->text(),
                  reachable ? QStringLiteral("Verbindung\nzum Server") : QStringLiteral("keine Verbindung\nzum Server"));
        // The settings fetched from it are stored (and stay when it is away).
        EXPECT_EQ(scalar(db, "SELECT Server FROM Zugang").toString(), server.ftpHost());
        w.close();
    }
    // An unreachable server shows in the lamp alone; none of the three starts may put up a message
    // for it.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
}
