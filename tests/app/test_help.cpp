// The help window reads the compiled help file built from help/.
#include "core/AppState.h"
#include "app/THelp.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QFile>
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
