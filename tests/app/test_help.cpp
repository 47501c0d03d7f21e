// The help window reads the compiled help file built from help/.
#include "core/AppState.h"
#include "app/THelp.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLayout>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;

TEST(Help, OpensTopicsFromTheCompiledHelpFile)
{
    test::TestHome home;
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    app().folders = Folders::fromProgramFolder(home.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_BINARY_DIR "/Programm/VelmoraKB.qch"), home.file("VelmoraKB.qch")));
    test::MessagesDouble messages;

    EXPECT_EQ(helpTopicOf(QUrl("help:115")), 115);
    EXPECT_EQ(helpTopicOf(QUrl("https://x/2")), -1);

    THelp help;
    struct Case { int topic; bool found; const char *title; };
    const Case cases[] = {{2, true, "Vereinsdaten"}, {420, true, "Datensicherung"}, {115, true, "Schiedsrichter"},
                          {999, false, "Velmora – Hilfe"}};
    for (const Case &c : cases) {
        EXPECT_EQ(help.showTopic(c.topic), c.found) << c.topic;
        EXPECT_EQ(help.currentTitle(), QString::fromUtf8(c.title)) << c.topic;
    }
    EXPECT_TRUE(messages.calls().isEmpty());
}

TEST(Help, MissingHelpFileIsReported)
{
    test::TestHome home;
    app().folders = Folders::fromProgramFolder(home.path());
    test::MessagesDouble messages;
    THelp help;
    EXPECT_FALSE(help.showTopic(2));
    EXPECT_TRUE(messages.sawText("VelmoraKB.qch"));
}

namespace {
struct BlockWatch : QObject {
    bool blocked = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};
} // namespace

// Help asked for from a modal window (the backup window's "?") opens in front
// of it and takes clicks; a modal window would block it otherwise.
TEST(Help, OpensInFrontOfAModalWindowAndCanBeUsed)
{
    test::TestHome home;
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    app().folders = Folders::fromProgramFolder(home.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_BINARY_DIR "/Programm/VelmoraKB.qch"), home.file("VelmoraKB.qch")));
    test::MessagesDouble messages;
    installHelpHandler();

    QDialog modal;
    modal.setObjectName("Modal");
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);

    // The window system tells a window when a modal one blocks it.
    THelp *help = THelp::instance();
    BlockWatch watch;
    help->installEventFilter(&watch);
    // The way the backup window's "?" goes: "open" of a help: address.
    ASSERT_TRUE(QDesktopServices::openUrl(QUrl("help:420")));
    ASSERT_EQ(help, THelp::instance());
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Velmora – Hilfe"));
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Datensicherung"));
    // Not blocked: it belongs to the modal window, which stays the modal one.
    QApplication::processEvents();
    EXPECT_FALSE(watch.blocked);
    EXPECT_EQ(help->parentWidget(), &modal);
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_GT(help->layout()->contentsMargins().left(), 0);

    auto *back = help->findChild<QToolButton *>("btnZurueck");
    auto *forward = help->findChild<QToolButton *>("btnVor");
    auto *start = help->findChild<QToolButton *>("btnStartseite");
    ASSERT_TRUE(back && forward && start);
    EXPECT_FALSE(back->isEnabled());
    // Clicks go through the window system, where a blocked window drops them.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Velmora – Hilfe"));
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Datensicherung"));
    ASSERT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Velmora – Hilfe"));

    // Without a modal window the help stands alone again.
    modal.hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    help->showTopic(2);
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Vereinsdaten"));
    delete help;
    EXPECT_TRUE(messages.calls().isEmpty());
}
