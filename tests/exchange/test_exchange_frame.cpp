// The player page opens the exchange window through the frame; the page shows
// the imported players when the window closes.
#include "app/TStart.h"
#include "core/AppState.h"
#include "lists/ui/TSpielerImport.h"
#include "register/ui/RegisterPages.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

TEST(TStartExchange, PlayerPageOpensTheExchangeWindowAndShowsImportedPlayers)
{
    // Both addresses get a local port from closedPort(), and this is done before TStart is built
    // so that its start already finds them.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    ASSERT_TRUE(test::writeFile(app().folders.importExport + "Spieler-9.KSPI",
                                test::readFile(TEST_DATA_DIR "/exchange/Spieler-1.KSPI")));
    w.show();
    w.findChild<QToolButton *>("btnSpieler")->click();
    ASSERT_EQ(w.currentPage(), int(PageSpieler));
    QWidget *page = w.builtPage(PageSpieler);
    auto *grid = page->findChild<QTableView *>("DBSpielerGrid");
    // The check at the end compares against this count, so the test does not depend on how many
    // players the register starts with.
    const int before = grid->model()->rowCount();

    // Inside the window's own event loop: import the first player, then close.
    QString title;
    QElapsedTimer waited;
    waited.start();
    QTimer driver;
    // The click on btnExport does not return until the modal window closes, so the steps inside
    // the window run from a timer that is started before that click.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *window = qobject_cast<TSpielerImport *>(QApplication::activeModalWidget());
        if (!window) {
            // Without a window the next tick tries again 50 ms later. After 20 seconds the timer
            // gives up; title then stays empty and its check fails.
            if (waited.elapsed() > 20000)
                driver.stop();
            return;
        }
        // Stopped before the clicks, so that no later tick can enter these steps a second time.
        driver.stop();
        title = window->windowTitle();
        // The answer is queued just when the question will come, because a leftover Yes would fail
        // the pendingAnswers() check.
        if (app().club.number != "60002")   // the file's club
            messages.answer(Yes);
        window->findChild<QPushButton *>("btnImport")->click();
        auto *gx = window->findChild<QTableWidget *>("GX");
        if (gx->rowCount() > 0)
            QTest::mouseClick(gx->viewport(), Qt::LeftButton, {}, gx->visualItemRect(gx->item(0, 0)).center());
        window->findChild<QPushButton *>("AdvGlowButton2")->click();
        window->findChild<QPushButton *>("btnEnde")->click();
    });
    driver.start(50);
    page->findChild<QPushButton *>("btnExport")->click();
    EXPECT_EQ(title, "Spielerdaten exportieren / importieren");
    EXPECT_TRUE(messages.sawText("Die Spielerdaten wurden importiert !")) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(w.currentPage(), int(PageSpieler));
    // The file holds two players, but one row was marked in GX, so the grid grows by one.
    EXPECT_EQ(grid->model()->rowCount(), before + 1);
}
