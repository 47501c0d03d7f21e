// The information window: a build without the maker's update key says once
// that it offers no updates.
#include "app/TAboutBox.h"
#include "support/MessagesDouble.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace vm;

TEST(TAboutBox, SaysOnceWhenTheBuildHasNoUpdateKey)
{
    test::MessagesDouble messages;
    struct Case { const char *what; QByteArray key; bool notice; };
    // The two rows of 31 and 32 equal bytes differ in length alone, so it is the size of the key
    // that decides whether the notice appears.
    const Case cases[] = {
        {"no key", QByteArray(), true},
        {"key of the wrong size", QByteArray(31, 'k'), true},
        {"the maker's key", QByteArray(32, 'k'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAboutBox box(nullptr, c.key);
        int lines = 0;
        // Counting over all labels catches the notice being shown twice, which the search by name
        // further down cannot, since findChild returns a single match.
        for (const QLabel *l : box.findChildren<QLabel *>())
            lines += l->text().contains(QStringLiteral("Update-Schlüssel")) ? 1 : 0;
        EXPECT_EQ(lines, c.notice ? 1 : 0);
        const auto *notice = box.findChild<QLabel *>(QStringLiteral("lblUpdateSchluessel"));
        ASSERT_EQ(notice != nullptr, c.notice);
        if (notice)
            EXPECT_EQ(notice->text(),
                      QStringLiteral("Diese Ausgabe enthält keinen Update-Schlüssel; Updates werden nicht angeboten."));
        EXPECT_NE(box.findChild<QLabel *>(QStringLiteral("lblVersion")), nullptr);
    }
    // The notice belongs in the window only; a message box on top of it would be recorded here.
    EXPECT_TRUE(messages.calls().isEmpty());
}
