/*
 * Runs the shared widget helpers on real Qt widgets and reads the effect back from the widgets,
 * from the recorded messages and, for skins, from the database and the drawn pixels. The holiday
 * and skin tests work through the global app() state: currentYear and holidayRegion must be set
 * before the calendar is marked, and ApplySkin leaves its choice in calendarStyle. The skin test
 * also needs an open TDM with a Lizenz row before the first ApplySkin, because the index is stored
 * there.
 */
#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/GlobalUi.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QSet>
#include <QStyleOptionGroupBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// The tooltips the calendar's own view shows for the month on display.
QStringList shownTooltips(QCalendarWidget *calendar)
{
    // The view is found by the object name Qt gives it inside the calendar. If there is none, the
    // list stays empty and the caller's checks fail instead of crashing.
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QStringList out;
    if (!view)
        return out;
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            // Asks the model for the same role from which the view takes its hints, so formats
            // that never reach the display are not counted.
            const QString tip = m->data(m->index(r, c), Qt::ToolTipRole).toString();
            if (!tip.isEmpty())
                out << tip;
        }
    return out;
}

} // namespace

TEST(GlobalUi, MarkHolidaysGivesEveryHolidayItsTooltip)
{
    // Both values must be set before MarkHolidays, which takes its range from the year: 2012 - 80
    // gives 1932 and 2012 + 10 gives 2022.
    app().currentYear = 2012;
    app().holidayRegion = 1;
    QDateEdit edit;
    MarkHolidays(&edit);
    // Qt returns null here while the calendar popup is off. The test never turns it on, so a
    // calendar means that MarkHolidays did.
    QCalendarWidget *calendar = edit.calendarWidget();
    ASSERT_NE(calendar, nullptr);

    // The same names as HolidayName, day by day.
    for (QDate day(2011, 1, 1); day <= QDate(2013, 12, 31); day = day.addDays(1))
        ASSERT_EQ(calendar->dateTextFormat(day).toolTip(), HolidayName(day, 1)) << day.toString().toStdString();
    // The range: currentYear - 80 .. currentYear + 10.
    EXPECT_EQ(calendar->dateTextFormat(QDate(1932, 1, 1)).toolTip(), QStringLiteral("Neujahr"));
    // The days just outside the range are New Year's Eve 1931 and New Year's Day 2023. Both would
    // have a name inside it, so an empty hint proves the limit and not merely an ordinary day.
    EXPECT_TRUE(calendar->dateTextFormat(QDate(1931, 12, 31)).toolTip().isEmpty());
    EXPECT_EQ(calendar->dateTextFormat(QDate(2022, 12, 31)).toolTip(), QStringLiteral("Silvester"));
    EXPECT_TRUE(calendar->dateTextFormat(QDate(2023, 1, 1)).toolTip().isEmpty());

    // And the calendar really shows them as hints.
    calendar->setCurrentPage(2012, 12);
    const QStringList tips = shownTooltips(calendar);
    EXPECT_TRUE(tips.contains(QStringLiteral("1. Weihnachtstag")));
    // Christmas Day 2012 is a Tuesday, so the fourth Advent Sunday is the 23rd and on the same
    // page.
    EXPECT_TRUE(tips.contains(QStringLiteral("4. Advent")));
}

TEST(GlobalUi, CheckDateEditAcceptsBlankAndValidDates)
{
    test::MessagesDouble messages;
    QLineEdit edit;
    edit.show();
    // An empty field and an empty date mask both return false, but keep their text and raise no
    // message. A valid date returns true and is filled up to two-digit day and month: 1.2.2012
    // becomes 01.02.2012. 2012 is a leap year, so 29.02. stands.
    const struct { const char *typed; bool result; const char *after; } cases[] = {
        {"", false, ""},
        {"  .  .    ", false, "  .  .    "},
        {"1.2.2012", true, "01.02.2012"},
        {"29.02.2012", true, "29.02.2012"},
    };
    for (const auto &c : cases) {
        edit.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(CheckDateEdit(&edit), c.result) << c.typed;
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.typed;
    }
    EXPECT_TRUE(messages.calls().isEmpty());
    EXPECT_FALSE(CheckDateEdit(nullptr));
}

TEST(GlobalUi, CheckDateEditReportsAnInvalidDate)
{
    test::MessagesDouble messages;
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so the test must wait for that before it
    // checks the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts on the other field, so finding it on edit later shows that CheckDateEdit
    // moved it.
    other->setFocus();
    // A leap day in a common year, a month 13 and a text that is no date at all.
    for (const char *typed : {"29.02.2011", "13.13.2012", "Montag"}) {
        edit->setText(QString::fromUtf8(typed));
        EXPECT_FALSE(CheckDateEdit(edit));
        ASSERT_EQ(messages.messages().size(), 1);
        const test::Call box = messages.messages().first();
        EXPECT_EQ(box.caption, QStringLiteral("Datum ungültig"));
        EXPECT_EQ(box.icon, Icon::Error);
        // The message quotes the rejected text although the field is empty afterwards, so the text
        // has to be taken before the field is cleared.
        EXPECT_EQ(box.text, QLatin1Char('"') + QString::fromUtf8(typed)
                                + QStringLiteral("\"\n\nDas eingegebene Datum ist ungültig!"));
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(edit->hasFocus());
        // Without clearing, the next pass would find two messages and read the old one as the
        // first.
        messages.clear();
        other->setFocus();
    }
}

TEST(GlobalUi, SuspendGridRedrawSwitchesPainting)
{
    QTableView grid;
    SuspendGridRedraw(&grid, true);
    EXPECT_FALSE(grid.updatesEnabled());
    SuspendGridRedraw(&grid, false);
    EXPECT_TRUE(grid.updatesEnabled());
    // The cells are painted on the viewport, so a grid whose viewport stayed switched off would
    // remain blank.
    EXPECT_TRUE(grid.viewport()->updatesEnabled());
    SuspendGridRedraw(nullptr, true);
}

TEST(GlobalUi, ApplySkinGivesDistinctLooksAndStoresTheIndex)
{
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("INSERT INTO Lizenz VALUES ('60002', 4)")));
    // Gives -1, which is no skin index, when the query fails or the table is empty.
    auto storedSkin = [&tdm] {
        QSqlQuery q(tdm.db());
        return q.exec(QStringLiteral("SELECT Skin FROM Lizenz")) && q.next() ? q.value(0).toInt() : -1;
    };

    QMainWindow main;
    auto *panel = new QGroupBox(QStringLiteral("Verein"), &main);
    main.setCentralWidget(panel);
    main.resize(200, 120);
    // The panel as drawn: its border line and the darkest ink of its caption.
    auto look = [&] {
        const QImage img = main.grab().toImage();
        QStyleOptionGroupBox o;
        o.initFrom(panel);
        o.text = panel->title();
        // The style answers in the panel's coordinates, while the picture is of the whole main
        // window, so the rectangles are moved over.
        const QRect frame = panel->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, panel)
                                .translated(panel->mapTo(&main, QPoint(0, 0)));
        const QRect label = panel->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, panel)
                                .translated(panel->mapTo(&main, QPoint(0, 0)));
        // The background is sampled beside the caption at the same height.
        const QColor back = img.pixelColor(label.right() + 20, label.center().y());
        QColor ink = back;
        // Keeps the pixel with the strongest contrast to the background. The smoothed edges of the
        // letters are paler mixtures and would not give the real text colour.
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                if (ContrastRatio(img.pixelColor(x, y), back) > ContrastRatio(ink, back))
                    ink = img.pixelColor(x, y);
        // The border is taken from the middle of the bottom edge, away from the caption.
        return std::pair{img.pixelColor(frame.left() + frame.width() / 2, frame.bottom()), ink};
    };
    QSet<QString> looks;
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &main).ok()) << i;
        EXPECT_EQ(storedSkin(), i);
        EXPECT_EQ(app().calendarStyle, i);
        const auto [border, caption] = look();
        // The panel has a line of its own, not the window colour.
        EXPECT_NE(border, QApplication::palette().color(QPalette::Window)) << i;
        // Window, border and caption colour together form one key, so two skins count as alike
        // only if all three agree. The set would then hold fewer entries than there are skins.
        looks.insert(QApplication::palette().color(QPalette::Window).name() + border.name() + caption.name());
    }
    EXPECT_EQ(looks.size(), skinNames().size());
    // The main window stands in the page colour of the skin, which differs from the window colour.
    ASSERT_TRUE(ApplySkin(4, &main).ok());
    // Qt disposes of the old central widget here, so the old panel must not be used again. With it
    // gone, the middle of the 200 x 120 window shows the bare page colour.
    main.setCentralWidget(nullptr);
    EXPECT_EQ(main.grab().toImage().pixelColor(100, 60), QColor(0xdb, 0xe8, 0xf9));
    // look() holds panel by reference and therefore measures this new one from here on.
    panel = new QGroupBox(QStringLiteral("Verein"), &main);
    main.setCentralWidget(panel);

    // "Windows XP": panel captions in black.
    ASSERT_TRUE(ApplySkin(6, &main).ok());
    EXPECT_EQ(look().second, QColor(Qt::black));

    // An index out of range falls back to the default skin.
    ASSERT_TRUE(ApplySkin(99, nullptr).ok());
    // The default itself is stored, not the 99 that was passed. The call also shows that a null
    // main window is accepted.
    EXPECT_EQ(storedSkin(), kDefaultSkin);

    QCalendarWidget calendar;
    ApplyCalendarStyle(&calendar, app().calendarStyle);
    EXPECT_TRUE(calendar.styleSheet().contains(QStringLiteral("qt_calendar_navigationbar")));

    tdm.closeMain();
    // With the database closed the index cannot be stored, and ApplySkin has to report that.
    EXPECT_FALSE(ApplySkin(4, nullptr).ok());
}
