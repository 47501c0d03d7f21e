// Every skin keeps text readable in every state of a field and shows disabled
// controls as disabled, read from the rendered window.
#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/ToolbarIcons.h"
#include "support/ShownColours.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {

using test::kBlock;
using test::Shown;
using test::shown;

// A page of the main window with one control per state.
struct StatesPage {
    // The window owns its controls through the parent chain main, stack, page. The pointers below
    // merely refer to them and are valid as long as main lives.
    QMainWindow main;
    QLineEdit *normal, *mustFill, *readOnly, *selected, *disabled, *mustFillDisabled;
    QPushButton *button, *buttonDisabled;
    QLabel *label, *labelDisabled;
    // The menu has no parent and is a window of its own, so its entries are read from the menu's
    // rendering and not from main's.
    QMenu menu;
    QAction *entry, *entryDisabled;

    StatesPage()
    {
        auto *stack = new QStackedWidget(&main);
        auto *page = new QWidget(stack);
        stack->addWidget(page);
        main.setCentralWidget(stack);
        auto *grid = new QGridLayout(page);
        // Fields go to column 0, buttons to column 1 and labels to column 2; the row passed in
        // keeps the states of one kind apart. The page becomes the parent and takes ownership, so
        // keeping plain pointers is enough.
        auto edit = [&](int row) {
            auto *e = new QLineEdit(kBlock, page);
            e->setFixedWidth(90);
            grid->addWidget(e, row, 0);
            return e;
        };
        normal = edit(0);
        mustFill = edit(1);
        MarkMustFill(mustFill);
        readOnly = edit(2);
        readOnly->setReadOnly(true);
        selected = edit(3);
        // With the whole text selected, the colours read from this field are those of the
        // selection, not of the plain field.
        selected->selectAll();
        disabled = edit(4);
        disabled->setEnabled(false);
        mustFillDisabled = edit(5);
        // Both states are put on the same field, so the must-fill mark and the disabled look have
        // to work together here.
        MarkMustFill(mustFillDisabled);
        mustFillDisabled->setEnabled(false);
        auto pushButton = [&](int row) {
            auto *b = new QPushButton(kBlock, page);
            b->setFixedWidth(120);
            grid->addWidget(b, row, 1);
            return b;
        };
        button = pushButton(0);
        buttonDisabled = pushButton(1);
        buttonDisabled->setEnabled(false);
        auto textLabel = [&](int row) {
            auto *l = new QLabel(kBlock, page);
            l->setFixedWidth(90);
            grid->addWidget(l, row, 2);
            return l;
        };
        label = textLabel(0);
        labelDisabled = textLabel(1);
        labelDisabled->setEnabled(false);
        main.resize(420, 300);
        entry = menu.addAction(kBlock + kBlock);
        entryDisabled = menu.addAction(kBlock + kBlock);
        entryDisabled->setEnabled(false);
    }
};

} // namespace

TEST(SkinColours, ContrastRatioFollowsWcag)
{
    // WCAG divides the lighter luminance plus 0.05 by the darker one plus 0.05: white on black is
    // 1.05 / 0.05 = 21, and a colour on itself gives 1. Swapping the arguments must not change the
    // result, because the tests below pass text and background without asking which is lighter.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    // #767676 has a luminance of about 0.181, which gives 1.05 / 0.231 = 4.54. One step lighter,
    // #777777 gives 4.48 and falls below the 4.5 that the tests below ask for.
    EXPECT_NEAR(ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);   // the usual "just passes" grey
    EXPECT_NEAR(ContrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);   // and the one that just fails
    EXPECT_NEAR(ContrastRatio(QColor("#123456"), QColor("#123456")), 1.0, 1e-9);
}

TEST(SkinColours, EveryStateIsReadableAndDisabledLooksDisabled)
{
    // The locals are destroyed in reverse order: the window first, then the TDM, then the home
    // folder the TDM was built on.
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));
    // One row with Skin 4 is stored here, while the later skin tests leave this table empty.
    // ApplySkin has to succeed with and without a row.
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("INSERT INTO Lizenz VALUES ('60002', 4)")));

    StatesPage p;
    p.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main));

    // Enabled text 4.5 : 1 (WCAG AA). Disabled text is exempt there; it keeps
    // 3 : 1 and differs from the enabled text by at least 2 : 1.
    const double kReadable = 4.5, kDisabledReadable = 3.0, kDimmer = 2.0;
    // The skins are laid one over the other on the same window, so a colour that a skin change
    // fails to replace can show up in the next round.
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &p.main).ok()) << i;
        // Pending layout and paint events are delivered here, so that the readings below see the
        // new skin.
        QApplication::processEvents();
        const std::string skin = skinNames().at(i).toStdString();

        // The menu entry is missing from this list because it is read from another window; its
        // contrast is checked once `seen` is filled.
        const struct { const char *state; QWidget *w; } enabled[] = {
            {"normal", p.normal}, {"must fill", p.mustFill}, {"read-only", p.readOnly},
            {"selected", p.selected}, {"button", p.button}, {"label", p.label},
        };
        for (const auto &e : enabled) {
            const Shown s = shown(&p.main, e.w);
            EXPECT_GE(ContrastRatio(s.text, s.background), kReadable)
                << skin << ", " << e.state << ": " << s.text.name().toStdString() << " on "
                << s.background.name().toStdString();
        }
        // The must-fill yellow is compared exactly: a skin may choose the text on it but not
        // change the fill. Even a dark skin therefore needs dark text there, since white on this
        // yellow has a ratio of about 1.07.
        EXPECT_EQ(shown(&p.main, p.mustFill).background, QColor(255, 250, 176)) << skin;

        const struct { const char *state; QWidget *on; QWidget *off; } pairs[] = {
            {"field", p.normal, p.disabled}, {"must fill", p.mustFill, p.mustFillDisabled},
            {"button", p.button, p.buttonDisabled}, {"label", p.label, p.labelDisabled},
        };
        // Menu entries ("Spielberichtsbogen (ausgefüllt)" while no sheet is chosen).
        p.menu.ensurePolished();
        // The menu is not popped up. Polished under the new skin and resized to its hint, it has
        // the entry rectangles that are asked for below.
        p.menu.adjustSize();
        struct Seen { const char *state; Shown on; Shown off; };
        QList<Seen> seen;
        // The menu entry has to stay the first element, since the readability check below takes
        // seen.first().
        seen << Seen{"menu entry", shown(&p.menu, p.menu.actionGeometry(p.entry)),
                     shown(&p.menu, p.menu.actionGeometry(p.entryDisabled))};
        for (const auto &c : pairs)
            seen << Seen{c.state, shown(&p.main, c.on), shown(&p.main, c.off)};
        EXPECT_GE(ContrastRatio(seen.first().on.text, seen.first().on.background), kReadable) << skin << ", menu";
        for (const Seen &c : seen) {
            const Shown &on = c.on, &off = c.off;
            // The two limits work from opposite sides. Grey #767676 on white beside black enabled
            // text passes both: 4.54 against the background and about 4.6 against the black. A
            // much paler grey fails the first limit, and a disabled text in the enabled colour
            // gives 1 and fails the second.
            EXPECT_GE(ContrastRatio(off.text, off.background), kDisabledReadable)
                << skin << ", disabled " << c.state << ": " << off.text.name().toStdString() << " on "
                << off.background.name().toStdString();
            EXPECT_GE(ContrastRatio(off.text, on.text), kDimmer)
                << skin << ", disabled " << c.state << " looks enabled: " << off.text.name().toStdString()
                << " vs " << on.text.name().toStdString();
        }
    }
    tdm.closeMain();
    // The style sheet belongs to the application and outlives the window, so it is emptied for
    // tests that follow in the same process.
    qApp->setStyleSheet(QString());
}

// A red hint stays red and readable through every skin change, on the
// window it was built in.
TEST(SkinColours, ColouredHintsFollowTheSkin)
{
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));

    StatesPage p;
    p.label->setText(kBlock + QStringLiteral("      "));
    p.label->setFixedWidth(120);
    // The label is marked once, before the first skin is applied. The loop does not mark it again,
    // so the skin change itself has to adapt the colour.
    markColoured(p.label, QColor(0xb0, 0, 0));
    p.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main));
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &p.main).ok()) << i;
        QApplication::processEvents();
        const Shown s = shown(&p.main, p.label);
        const std::string skin = skinNames().at(i).toStdString();
        EXPECT_GE(ContrastRatio(s.text, s.background), 4.5) << skin << ": " << s.text.name().toStdString();
        // Red has to lead green by more than 40, which rules out a grey that merely reads. The
        // colour asked for passes as 176 > 40, and a lightened (255, 120, 120) as 255 > 160; (200,
        // 200, 200) fails, because 200 is not above 240.
        EXPECT_GT(s.text.red(), s.text.green() + 40) << skin << ": " << s.text.name().toStdString();
    }
    // The last skin of the loop is replaced by the default, so that the next test does not start
    // from it.
    ASSERT_TRUE(ApplySkin(kDefaultSkin, &p.main).ok());
    tdm.closeMain();
}

// Rich text names its colours itself (a blue file name, a red "keine
// Spielerdaten"); each one is made readable on the label in every skin and keeps its hue.
TEST(SkinColours, FixedColoursOfRichTextFollowTheSkin)
{
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));

    StatesPage p;
    const QString gap = QStringLiteral("      ");
    // StatesPage has one enabled label and this test needs two. Added through the QLayout
    // interface, which names no cell, the new label gets a place chosen by the grid itself.
    auto *red = new QLabel(p.label->parentWidget());
    p.label->parentWidget()->layout()->addWidget(red);
    for (QLabel *l : {p.label, red}) {
        l->setFixedWidth(120);
        l->setTextFormat(Qt::RichText);
    }
    // The two labels name their colour in different ways, one in a FONT attribute and one in a CSS
    // style, so both forms are covered. As with markColoured, the text is set once and has to
    // follow the later skins without another call.
    setColouredText(p.label, QStringLiteral("<B><FONT color=\"#0000FF\">%1</FONT></B>%2").arg(kBlock, gap));
    setColouredText(red, QStringLiteral("<span style=\"color:#FF0000;\">%1</span>%2").arg(kBlock, gap));
    p.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main));
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &p.main).ok()) << i;
        QApplication::processEvents();
        const std::string skin = skinNames().at(i).toStdString();
        const Shown b = shown(&p.main, p.label), r = shown(&p.main, red);
        EXPECT_GE(ContrastRatio(b.text, b.background), 4.5) << skin << ": " << b.text.name().toStdString();
        EXPECT_GE(ContrastRatio(r.text, r.background), 4.5) << skin << ": " << r.text.name().toStdString();
        // #0000FF has 8.6 : 1 on white but just 2.4 : 1 on black, so a dark skin needs a lighter
        // blue. The margin of 40 keeps it a blue: (130, 130, 255) passes as 255 > 170, while white
        // fails, because 255 is not above 295.
        EXPECT_GT(b.text.blue(), b.text.red() + 40) << skin << ": " << b.text.name().toStdString();
        EXPECT_GT(r.text.red(), r.text.blue() + 40) << skin << ": " << r.text.name().toStdString();
    }
    ASSERT_TRUE(ApplySkin(kDefaultSkin, &p.main).ok());
    tdm.closeMain();
}

// A grid row in a colour of its own (the own team in blue, a refused line in
// red) reads when selected too, with the grid focused or not, in every skin.
TEST(SkinColours, ColouredGridRowsReadWhenSelected)
{
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));

    QMainWindow main;
    auto *page = new QWidget(&main);
    main.setCentralWidget(page);
    auto *layout = new QHBoxLayout(page);
    auto *table = new QTableWidget(4, 1, page);
    // This field is there to take the focus away from the grid, since a selection may be drawn
    // differently without it.
    auto *other = new QLineEdit(page);
    layout->addWidget(table);
    layout->addWidget(other);
    // Blue and red alternate and rows 0 and 1 become the selected ones, so both colours occur
    // selected and unselected.
    const QColor colours[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
    for (int r = 0; r < 4; ++r) {
        auto *item = new QTableWidgetItem(kBlock + QStringLiteral("      "));
        item->setForeground(colours[r]);
        table->setItem(r, 0, item);
    }
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    main.resize(420, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // setFocus gives a widget the keyboard focus while its window is active. Without this line
    // both rounds of the focus loop could read an unfocused grid.
    QApplication::setActiveWindow(&main);
    table->selectionModel()->select(table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Select without Clear adds to the selection, so row 0 stays selected beside row 1.
    table->selectionModel()->select(table->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell and leaves the two selected rows as they are.
    table->selectionModel()->setCurrentIndex(table->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &main).ok()) << i;
        // The casts give the list one element type. Every skin is read twice, first with the focus
        // in the grid and then in the field beside it.
        for (QWidget *focus : {static_cast<QWidget *>(table), static_cast<QWidget *>(other)}) {
            focus->setFocus();
            QApplication::processEvents();
            const std::string skin = skinNames().at(i).toStdString() + (focus == table ? "" : ", grid without focus");
            for (int r = 0; r < 4; ++r) {
                // visualRect counts from the viewport, which starts right of and below the grid's
                // headers. The corner is therefore mapped into the window before reading; taken as
                // it is, the rectangle of row 0 would point at the wrong spot.
                const QRect cell = table->visualRect(table->model()->index(r, 0));
                const Shown s = shown(&main, QRect(table->viewport()->mapTo(&main, cell.topLeft()), cell.size()));
                // Unlike the hint tests above, this one asks for contrast and not for hue: a skin
                // may show a selected row in another colour as long as it reads.
                EXPECT_GE(ContrastRatio(s.text, s.background), 4.5)
                    << skin << ", row " << r << (r < 2 ? " selected" : "") << ": " << s.text.name().toStdString()
                    << " on " << s.background.name().toStdString();
            }
        }
    }
    ASSERT_TRUE(ApplySkin(kDefaultSkin, &main).ok());
    tdm.closeMain();
}

TEST(SkinColours, ReadableHtmlChangesOnlyTextColoursThatDoNotRead)
{
    // readableHtml takes its palette as an argument, so this test needs neither a window nor a
    // skin. Both roles are set by hand, which keeps the expectations independent of the default
    // palette.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::AlternateBase, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x53, 0x53, 0x53));
    dark.setColor(QPalette::AlternateBase, QColor(0x4a, 0x4a, 0x4a));
    // Against the dark window colour #535353, #0000FF and #1f4e8c give about 1.1 : 1 and red 1.9 :
    // 1, so these three have to change. On white the same blue has 8.6 : 1 and stays. The bgcolor
    // and background-color case contains the word color twice but names no text colour, so it must
    // come back letter for letter.
    const struct { const char *html; bool onDark, same; } cases[] = {
        {"<FONT color=\"#0000FF\">a</FONT>", false, true},   // blue reads on white: left as written
        {"<FONT color=\"#0000FF\">a</FONT>", true, false},
        {"<font color=\"red\">a</font>", true, false},
        {"<span style=\"font-size:9pt; color:#1f4e8c;\">a</span>", true, false},
        {"<FONT color=\"clRed\">a</FONT>", true, true},      // no colour name: left alone
        {"<td bgcolor=\"#0000FF\" style=\"background-color:#0000FF\">a</td>", true, true},
        {"<B>Spielzeit</B> 2012/2013", true, true},
    };
    for (const auto &c : cases) {
        const QString html = QString::fromUtf8(c.html);
        const QString out = readableHtml(html, c.onDark ? dark : light);
        // This works in both directions: a change where none is due fails just like a missing one.
        EXPECT_EQ(out == html, c.same) << c.html << " -> " << out.toStdString();
        // A single # means that the old colour was replaced and not joined by a second one. It
        // also shows that the name "red", whose markup has no # at all, came back in # notation.
        if (!c.same)
            EXPECT_EQ(out.count(QLatin1Char('#')), 1) << out.toStdString();
    }
}

namespace {

// The strongest contrast any pixel of `part` has against `background`: a
// control part that reads has at least its outline or mark that far off.
double strongest(const QImage &img, const QRect &part, const QColor &background)
{
    // The start value 1 is the lowest ratio there is. An empty rectangle skips the loops and
    // yields 1, which fails the 4.5 asked for below. bottom() and right() of a QRect are the last
    // pixels inside it, hence <=.
    double best = 1;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            best = std::max(best, ContrastRatio(img.pixelColor(x, y), background));
    return best;
}

// The rectangle comes in w's own coordinates, and mapTo needs w to lie inside window. For a button
// at (100, 200), a rectangle at (4, 4) moves to (104, 204).
QRect inWindow(QWidget *window, QWidget *w, const QRect &r) { return r.translated(w->mapTo(window, QPoint(0, 0))); }

// The face a small mark sits on: the commonest colour of its area.
QColor face(const QImage &img, const QRect &part)
{
    QHash<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[img.pixel(x, y)];
    QRgb best = 0;
    int most = 0;
    // This works for marks that cover less of their area than the surface behind: 20 arrow pixels
    // on 80 of face give the face. On a tie the colour met first wins, and a QHash has no fixed
    // order. An empty part leaves best at 0, which becomes black.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

} // namespace

// The parts a user must find before reading anything: check and option
// indicators, combo arrows, spin buttons, tab captions, grid headers and the
// program's icons, each against what it stands on, in every skin.
TEST(SkinColours, IndicatorsArrowsCaptionsAndIconsStandOut)
{
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));

    QMainWindow main;
    auto *page = new QWidget(&main);
    main.setCentralWidget(page);
    auto *grid = new QGridLayout(page);
    QList<QAbstractButton *> ticks;
    // i = 0 and 1 make check boxes, 2 and 3 option buttons, and the odd ones are checked: off, on,
    // off, on. Option buttons with the same parent exclude each other, so just one of them may be
    // checked.
    for (int i = 0; i < 4; ++i) {
        QAbstractButton *b = i < 2 ? static_cast<QAbstractButton *>(new QCheckBox(page)) : new QRadioButton(page);
        b->setChecked(i % 2 == 1);
        b->setFixedWidth(60);   // room right of the indicator shows what it stands on
        grid->addWidget(b, 0, i);
        ticks << b;
    }
    auto *combo = new QComboBox(page);
    combo->addItem(QStringLiteral("Frauen"));
    grid->addWidget(combo, 1, 0, 1, 2);
    auto *spin = new QSpinBox(page);
    spin->setFixedWidth(80);
    // A QSpinBox runs from 0 to 99 by default; at either end one step would be impossible and its
    // arrow could be drawn disabled.
    spin->setValue(50);   // both buttons enabled
    grid->addWidget(spin, 1, 2, 1, 2);
    auto *tabs = new QTabWidget(page);
    // The first tab added becomes the current one, so the two captions later show the selected and
    // the unselected look.
    tabs->addTab(new QWidget, kBlock + QStringLiteral("      "));
    tabs->addTab(new QWidget, kBlock + QStringLiteral("      "));
    grid->addWidget(tabs, 2, 0, 1, 4);
    auto *table = new QTableWidget(1, 2, page);
    table->setHorizontalHeaderLabels({kBlock + QStringLiteral("      "), kBlock + QStringLiteral("      ")});
    grid->addWidget(table, 3, 0, 1, 4);
    const ToolbarIcon icons[] = {ToolbarIcon::Club, ToolbarIcon::Players, ToolbarIcon::Addresses,
                                 ToolbarIcon::Referees, ToolbarIcon::NewSheet, ToolbarIcon::Sheets,
                                 ToolbarIcon::Season, ToolbarIcon::MatchReport, ToolbarIcon::Update,
                                 ToolbarIcon::Backup, ToolbarIcon::Info, ToolbarIcon::Manual,
                                 ToolbarIcon::Help, ToolbarIcon::Quit};
    auto *band = new QHBoxLayout;
    QList<QToolButton *> iconButtons;
    for (ToolbarIcon kind : icons) {
        auto *b = new QToolButton(page);
        b->setIcon(toolbarIcon(kind));
        b->setIconSize(QSize(26, 26));
        // (34 - 26) / 2 leaves 4 pixels around the icon. The readings below count on this when
        // they take the icon at (4, 4) and its background at (1, 1), so the sizes and those points
        // must change together.
        b->setFixedSize(34, 34);
        // An auto-raise button draws no raised frame while the mouse is elsewhere, so its corner
        // can show the surface the icon stands on.
        b->setAutoRaise(true);
        band->addWidget(b);
        iconButtons << b;
    }
    grid->addLayout(band, 4, 0, 1, 4);
    main.resize(640, 420);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    const double kStandsOut = 4.5;
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &main).ok()) << i;
        QApplication::processEvents();
        const std::string skin = skinNames().at(i).toStdString();
        // One picture serves the whole list of parts, so their rectangles and sample points have
        // to be in main's coordinates.
        const QImage img = main.grab().toImage();
        struct Part { std::string what; QRect rect; QColor background; };
        QList<Part> parts;
        for (QAbstractButton *b : ticks) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            const bool box = qobject_cast<QCheckBox *>(b);
            const QRect r = b->style()->subElementRect(box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
                                                       &opt, b);
            // Three pixels from the right edge and halfway down: at a width of 60 this is x = 57,
            // away from the indicator.
            const QPoint beside = b->mapTo(&main, QPoint(b->width() - 3, b->height() / 2));
            parts << Part{std::string(box ? "check box" : "option") + (b->isChecked() ? " on" : " off"),
                          inWindow(&main, b, r), img.pixelColor(beside)};
        }
        QStyleOptionComboBox comboOpt;
        comboOpt.initFrom(combo);
        // Two pixels are cut off each side, so that a border of the arrow box is not measured in
        // place of the arrow; one contrasting pixel is enough for strongest().
        const QRect arrow = inWindow(&main, combo,
                                     combo->style()->subControlRect(QStyle::CC_ComboBox, &comboOpt,
                                                                    QStyle::SC_ComboBoxArrow, combo)).adjusted(2, 2, -2, -2);
        // The arrow may stand on a button face of its own and not on the window's, so its
        // background is taken from the area itself.
        parts << Part{"combo arrow", arrow, face(img, arrow)};
        QStyleOptionSpinBox spinOpt;
        spinOpt.initFrom(spin);
        // initFrom fills in what widgets have in common, such as size, state and palette. The
        // parts of a spin box and its possible steps have to be added by hand.
        spinOpt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
        spinOpt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        for (auto sc : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect r = inWindow(&main, spin, spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOpt, sc, spin))
                                .adjusted(2, 1, -1, -1);
            parts << Part{sc == QStyle::SC_SpinBoxUp ? "spin up" : "spin down", r, face(img, r)};
        }
        for (QToolButton *b : iconButtons) {
            const QRect r = inWindow(&main, b, QRect(QPoint(4, 4), QSize(26, 26)));
            // A failing icon is named by its position in `icons`: "icon 0" is Club, "icon 13" is
            // Quit.
            parts << Part{"icon " + std::to_string(iconButtons.indexOf(b)), r,
                          img.pixelColor(b->mapTo(&main, QPoint(1, 1)))};
        }
        // The strongest pixel counts, so the soft edges of an icon or arrow are not held against
        // it.
        for (const Part &part : parts)
            EXPECT_GE(strongest(img, part.rect, part.background), kStandsOut)
                << skin << ", " << part.what << " on " << part.background.name().toStdString();

        struct Caption { const char *what; Shown s; };
        // Captions are text, so they are read with shown() like the fields above. tabRect counts
        // from the tab bar and the section position from the header, hence the different widgets
        // given to inWindow.
        const Caption captions[] = {
            {"tab", shown(&main, inWindow(&main, tabs->tabBar(), tabs->tabBar()->tabRect(0)))},
            {"other tab", shown(&main, inWindow(&main, tabs->tabBar(), tabs->tabBar()->tabRect(1)))},
            {"grid header", shown(&main, inWindow(&main, table->horizontalHeader(),
                                                  QRect(table->horizontalHeader()->sectionViewportPosition(0), 0,
                                                        table->horizontalHeader()->sectionSize(0),
                                                        table->horizontalHeader()->height())))},
        };
        for (const Caption &c : captions)
            EXPECT_GE(ContrastRatio(c.s.text, c.s.background), kStandsOut)
                << skin << ", " << c.what << ": " << c.s.text.name().toStdString() << " on "
                << c.s.background.name().toStdString();
    }
    ASSERT_TRUE(ApplySkin(kDefaultSkin, &main).ok());
    tdm.closeMain();
}
