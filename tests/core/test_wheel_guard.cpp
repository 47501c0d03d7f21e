// The wheel over a form: drop-down lists, spin boxes and date edits keep their
// value unless they have the keyboard focus, and the form scrolls instead.
#include "core/widgets/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>

using namespace vm;

namespace {

// A form taller than its scroll area, as the sheet form is.
struct Form {
    QScrollArea area;
    QWidget *content = new QWidget;
    QLineEdit *name = new QLineEdit(content);
    QComboBox *league = new QComboBox(content);
    QSpinBox *games = new QSpinBox(content);
    QDateEdit *day = new QDateEdit(QDate(2014, 6, 15), content);

    Form()
    {
        league->setObjectName(QStringLiteral("cmbLiga"));
        league->addItems({QStringLiteral("Kreisliga/"), QStringLiteral("Kreisklasse 12/"), QStringLiteral("Bezirksliga/")});
        games->setRange(0, 10);
        games->setValue(5);
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(name);
        for (QWidget *w : std::initializer_list<QWidget *>{league, games, day}) {
            layout->addSpacing(80);
            layout->addWidget(w);
        }
        layout->addSpacing(900);
        area.setWidget(content);
        area.resize(300, 400);
        area.show();
        QApplication::setActiveWindow(&area);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    // One notch down where the control stands, delivered like one from the mouse:
    // to the window, which finds the widget under the pointer.
    void wheelOver(QWidget *control)
    {
        const QPoint at = control->mapTo(&area, control->rect().center());
        QWheelEvent e(at, area.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(area.windowHandle(), &e); // sendEvent would take the spontaneity away
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }
};

} // namespace

TEST(WheelGuard, UnfocusedControlsKeepTheirValueAndTheFormScrolls)
{
    installWheelGuard();
    installWheelGuard(); // once is enough; a second call changes nothing
    Form form;
    const struct {
        const char *what;
        QWidget *control;
        std::function<QString()> value;
    } cases[] = {
        {"drop-down", form.league, [&] { return form.league->currentText(); }},
        {"spin box", form.games, [&] { return form.games->text(); }},
        {"date edit", form.day, [&] { return form.day->text(); }},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.control->focusPolicy(), Qt::StrongFocus) << c.what;
        form.name->setFocus();
        form.area.verticalScrollBar()->setValue(0);
        const QString before = c.value();
        form.wheelOver(c.control);
        EXPECT_EQ(c.value(), before) << c.what;
        EXPECT_GT(form.scrolled(), 0) << c.what;
        EXPECT_FALSE(c.control->hasFocus()) << c.what;
        EXPECT_TRUE(form.name->hasFocus()) << c.what;

        // With the focus the control takes the wheel, and the form stays.
        c.control->setFocus();
        form.area.verticalScrollBar()->setValue(0);
        form.wheelOver(c.control);
        EXPECT_NE(c.value(), before) << c.what;
        EXPECT_EQ(form.scrolled(), 0) << c.what;
    }
    EXPECT_EQ(form.league->currentText(), QStringLiteral("Kreisklasse 12/"));
}
