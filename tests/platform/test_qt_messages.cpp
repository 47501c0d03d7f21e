// The Qt message boxes: Esc gives the answer that leaves things as they are.
#include "platform/ui/QtMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vm;

TEST(QtMessages, EscIsAbbrechenWhenTheBoxHasItElseNein)
{
    const struct {
        const char *name;
        Buttons buttons;
        Button escape;
    } cases[] = {
        {"Ja/Nein/Abbrechen", Yes | No | Cancel, Cancel},
        {"Ja/Nein", Yes | No, No},
        {"OK/Abbrechen", Ok | Cancel, Cancel},
    };
    QtMessages backend;
    for (const auto &c : cases) {
        QStringList captions;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            QTest::keyClick(box, Qt::Key_Escape);
            // A box that ignored Esc would stay: end it so the test cannot hang.
            QTimer::singleShot(500, box, [box] { box->done(-1); });
        });
        timer.start(20);
        EXPECT_EQ(backend.message(Icon::Question, "Frage", "Speichern ?", c.buttons, Yes), c.escape) << c.name;
        if (c.buttons & Cancel)
            EXPECT_TRUE(captions.contains("Abbrechen")) << c.name;
    }
}
