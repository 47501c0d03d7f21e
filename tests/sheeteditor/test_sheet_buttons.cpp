// The main window's sheet button: it stores the shown club page, then opens
// the sheet editor modally on a new sheet.
#include "app/TStart.h"
#include "core/AppState.h"
#include "sheets/ui/TMeldebogen.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

TEST(SheetButtons, EditorOpensAfterTheShownPageIsStored)
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2013, 1, 15));
    ASSERT_FALSE(w.startupFailed());
    w.show();
    w.findChild<QLineEdit *>("edVName")->setText("Erste");

    QString storedWhenOpen, caption, club;
    bool opened = false;
    // The editor checks the server while it is made: wait until it is the modal window.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *editor = qobject_cast<TMeldebogen *>(QApplication::activeModalWidget());
        if (!editor) {
            if (++tries > 400 && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        poll.stop();
        opened = true;
        QSqlQuery q(QSqlDatabase::database(TDM::kMainConnection));
        if (q.exec("SELECT Name FROM Lizenz") && q.next())
            storedWhenOpen = q.value(0).toString();
        caption = editor->windowTitle();
        club = editor->findChild<QLineEdit *>("edVereinsanschrift")->text();
        messages.answer(No); // unsaved: closing asks
        editor->close();
    });
    poll.start(25);
    w.findChild<QToolButton *>("btnVelmoraErstellen")->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(storedWhenOpen, "Erste");
    EXPECT_EQ(caption, "Mannschafts- Meldebogen");
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_TRUE(messages.sawText("Der Mannschafts-Meldebogen wurde noch nicht gespeichert !"));
    w.close();
}
