// Every skin keeps text readable in every state of a field and shows disabled
// controls as disabled, read from the rendered window.
#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/GlobalUi.h"
#include "support/ShownColours.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

using test::kBlock;
using test::Shown;
using test::shown;

// A page of the main window with one control per state.
struct StatesPage {
    QMainWindow main;
    QLineEdit *normal, *mustFill, *readOnly, *selected, *disabled, *mustFillDisabled;
    QPushButton *button, *buttonDisabled;
    QLabel *label, *labelDisabled;
    QMenu menu;
    QAction *entry, *entryDisabled;

    StatesPage()
    {
        auto *stack = new QStackedWidget(&main);
        auto *page = new QWidget(stack);
        stack->addWidget(page);
        main.setCentralWidget(stack);
        auto *grid = new QGridLayout(page);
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
        selected->selectAll();
        disabled = edit(4);
        disabled->setEnabled(false);
        mustFillDisabled = edit(5);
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
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);   // the usual "just passes" grey
    EXPECT_NEAR(ContrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);   // and the one that just fails
    EXPECT_NEAR(ContrastRatio(QColor("#123456"), QColor("#123456")), 1.0, 1e-9);
}

TEST(SkinColours, EveryStateIsReadableAndDisabledLooksDisabled)
{
    test::TestHome home(false, false);
    TDM tdm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(tdm.create().ok());
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("CREATE TABLE Lizenz (VereinNr VARCHAR(10), Skin SMALLINT)")));
    ASSERT_TRUE(QSqlQuery(tdm.db()).exec(QStringLiteral("INSERT INTO Lizenz VALUES ('60002', 4)")));

    StatesPage p;
    p.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main));

    // Enabled text 4.5 : 1 (WCAG AA). Disabled text is exempt there; it keeps
    // 3 : 1 and differs from the enabled text by at least 2 : 1.
    const double kReadable = 4.5, kDisabledReadable = 3.0, kDimmer = 2.0;
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &p.main).ok()) << i;
        QApplication::processEvents();
        const std::string skin = skinNames().at(i).toStdString();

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
        EXPECT_EQ(shown(&p.main, p.mustFill).background, QColor(255, 250, 176)) << skin;

        const struct { const char *state; QWidget *on; QWidget *off; } pairs[] = {
            {"field", p.normal, p.disabled}, {"must fill", p.mustFill, p.mustFillDisabled},
            {"button", p.button, p.buttonDisabled}, {"label", p.label, p.labelDisabled},
        };
        // Menu entries ("Spielberichtsbogen (ausgefüllt)" while no sheet is chosen).
        p.menu.ensurePolished();
        p.menu.adjustSize();
        struct Seen { const char *state; Shown on; Shown off; };
        QList<Seen> seen;
        seen << Seen{"menu entry", shown(&p.menu, p.menu.actionGeometry(p.entry)),
                     shown(&p.menu, p.menu.actionGeometry(p.entryDisabled))};
        for (const auto &c : pairs)
            seen << Seen{c.state, shown(&p.main, c.on), shown(&p.main, c.off)};
        EXPECT_GE(ContrastRatio(seen.first().on.text, seen.first().on.background), kReadable) << skin << ", menu";
        for (const Seen &c : seen) {
            const Shown &on = c.on, &off = c.off;
            EXPECT_GE(ContrastRatio(off.text, off.background), kDisabledReadable)
                << skin << ", disabled " << c.state << ": " << off.text.name().toStdString() << " on "
                << off.background.name().toStdString();
            EXPECT_GE(ContrastRatio(off.text, on.text), kDimmer)
                << skin << ", disabled " << c.state << " looks enabled: " << off.text.name().toStdString()
                << " vs " << on.text.name().toStdString();
        }
    }
    tdm.closeMain();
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
    markColoured(p.label, QColor(0xb0, 0, 0));
    p.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main));
    for (int i = 0; i < skinNames().size(); ++i) {
        ASSERT_TRUE(ApplySkin(i, &p.main).ok()) << i;
        QApplication::processEvents();
        const Shown s = shown(&p.main, p.label);
        const std::string skin = skinNames().at(i).toStdString();
        EXPECT_GE(ContrastRatio(s.text, s.background), 4.5) << skin << ": " << s.text.name().toStdString();
        EXPECT_GT(s.text.red(), s.text.green() + 40) << skin << ": " << s.text.name().toStdString();
    }
    ASSERT_TRUE(ApplySkin(kDefaultSkin, &p.main).ok());
    tdm.closeMain();
}
