// Windows show their captions as given, and wide enough to be read whole.
#include "core/ui/TAboutBox.h"
#include "support/TestHome.h"

#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

TEST(Captions, InformationWindowIsWideEnoughForItsTitle)
{
    test::TestHome home;
    TAboutBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Programminformation"));
    QFont title = box.font();
    title.setBold(true);
    // The caption in a bold title font, plus room for the window's icon and its three buttons.
    EXPECT_GE(box.width(), QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 150);
}
