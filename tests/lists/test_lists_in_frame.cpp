// The print buttons of the player and address pages open the list windows
// from the frame, after the shown page stored its edit.
#include "app/TStart.h"
#include "core/TDM.h"
#include "register/ui/RegisterPages.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/ModalWindow.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Runs on the program's own main connection, found by name, so call it only after TStart is built.
// A failed ASSERT leaves just this helper; the test goes on, but is marked as failed.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(TDM::kMainConnection)));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Clicks a button whose window opens modally; notes the window's name and rows, then closes it.
struct Opened {
    QString name;
    // Stays -1 if the grid is not found, which keeps a wrong grid name apart from an empty grid
    // with 0 rows.
    int rows = -1;
};
Opened clickAndClose(QPushButton *button, const char *grid)
{
    Opened seen;
    // A modal window holds up the click until it is closed, so it has to be looked at in a
    // callback while it is open. What is needed later is copied into `seen`, as the window may be
    // gone afterwards.
    test::clickAndLookAtModal(button, [&](QWidget &modal) {
        seen.name = modal.objectName();
        if (auto *view = modal.findChild<QTableView *>(QLatin1String(grid)))
            seen.rows = view->model()->rowCount();
    });
    return seen;
}

} // namespace

TEST(ListsInFrame, PrintButtonsOpenTheListWindows)
{
    // Both web addresses point to a local port where nobody listens, so a request fails at once
    // and the test needs no network. They are set before the frame is built, so requests made at
    // the start meet them too.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    // Stored before the pages are opened, so the pages and the list windows find these rows: two
    // players and one address.
    exec(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname) VALUES ('1', 'Adam', 'Ute'), ('2', 'Bach', 'Eva')"));
    exec(QStringLiteral("INSERT INTO Adressen (AdrName, AdrVerein) VALUES ('Krämer', 'TV Dettelbach')"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    w.findChild<QToolButton *>("btnSpieler")->click();
    ASSERT_EQ(w.currentPage(), int(PageSpieler));
    // The page must be the current one before its button is looked up, hence the ASSERT above.
    const Opened players = clickAndClose(w.builtPage(PageSpieler)->findChild<QPushButton *>("btnDrucken"), "GS");
    EXPECT_EQ(players.name, QStringLiteral("TSpielerDrucken"));
    EXPECT_EQ(players.rows, 2);

    w.findChild<QToolButton *>("btnAdressen")->click();
    ASSERT_EQ(w.currentPage(), int(PageAdressen));
    const Opened addresses = clickAndClose(w.builtPage(PageAdressen)->findChild<QPushButton *>("btnAdrDrucken"), "L");
    EXPECT_EQ(addresses.name, QStringLiteral("TAdrDruck"));
    EXPECT_EQ(addresses.rows, 1);
    w.close();
}

TEST(ListsInFrame, MemberListFromThePlayerPageShowsTheStoredPlayersThere)
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2026, 3, 14));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    exec(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv) "
                        "VALUES ('KB-1', 'Berg', 'Eva', '2005-04-12', 1)"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.findChild<QToolButton *>("btnSpieler")->click();
    ASSERT_EQ(w.currentPage(), int(PageSpieler));
    auto *grid = w.builtPage(PageSpieler)->findChild<QTableView *>("DBSpielerGrid");
    // The rows are counted before the import and only the growth is checked later, so the test
    // does not depend on what else the grid shows.
    const int before = grid->model()->rowCount();

    // The window opened by the frame: file, preview, store (the problem list declined), end.
    messages.answerFile(QStringLiteral(TEST_DATA_DIR "/member_window/mitglieder.csv"));
    // The answers are queued beforehand because the whole import runs inside the modal call. That
    // none is left over at the end proves each of the questions was really asked.
    messages.answer(Yes);
    messages.answerChoice(1);
    QString opened;
    test::clickAndLookAtModal(w.builtPage(PageSpieler)->findChild<QPushButton *>("btnMitgliederliste"),
                              [&](QWidget &window) {
                                  opened = window.objectName();
                                  // The order is that of the window's steps: the file, then the
                                  // preview of it, then storing what the preview holds.
                                  for (const char *button : {"btnDateiWaehlen", "btnVorschau", "btnUebernehmen"})
                                      window.findChild<QPushButton *>(QLatin1String(button))->click();
                              });
    EXPECT_EQ(opened, QStringLiteral("TMitgliederImport"));
    EXPECT_EQ(messages.pendingAnswers(), 0) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(w.currentPage(), int(PageSpieler));
    // Jana Müller (KB-3) and Nina Neu (KB-4) are new; the row without a surname is left out.
    EXPECT_EQ(grid->model()->rowCount(), before + 2);
    w.close();
}
