// The club, department-head and pitch/hall pages built alone (no main window)
// on a real database file, driven by their control names.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "register/ui/RegisterPages.h"
#include "register/ui/TabAbteilungsleiter.h"
#include "register/ui/TabPlatz.h"
#include "register/ui/TabVerein.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// A program folder with the database made as the start-up makes it.
struct PageFixture {
    test::TestHome home;
    test::MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};

    PageFixture()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::seedClubList(dm.db()).ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(dm.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
};

template <class W>
W *child(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

void type(QWidget &page, const char *edit, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(page, edit);
    e->clear();
    // keyClicks knows ASCII only; umlauts arrive as key events with their text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(e, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(e->text(), text);
}

} // namespace

TEST(TabVerein, TypedValuesAreStoredWhenLeftAndShownAgain)
{
    PageFixture f;
    ClubIdentity club;
    {
        TabVerein page(f.dm, club);
        EXPECT_EQ(page.objectName(), QStringLiteral("TabVerein1"));
        page.fillClubList();
        auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
        EXPECT_EQ(clubs->count(), 115);
        EXPECT_TRUE(child<QLabel>(page, "HTMLabel1")->isVisibleTo(&page));

        const int abtswind = clubs->findData("60002");
        ASSERT_GE(abtswind, 0);
        clubs->setCurrentIndex(abtswind);
        Q_EMIT clubs->activated(abtswind);
        EXPECT_FALSE(child<QLabel>(page, "HTMLabel1")->isVisibleTo(&page));
        EXPECT_EQ(child<QLineEdit>(page, "edVereinsnummer")->text(), QStringLiteral("60002"));
        EXPECT_EQ(child<QLineEdit>(page, "edKreis")->text(), QStringLiteral("Kitzingen"));

        type(page, "edVName", "Schäfer");
        type(page, "edVVorname", "Jörg");
        type(page, "edVStrasse", "Hauptstraße 1");
        type(page, "edVPLZ", "97355");
        type(page, "edVOrt", "Abtswind");
        type(page, "edVEMail", "vorstand@example.org");
        page.setSkin(7);
        ASSERT_TRUE(page.leave().ok());
    }
    EXPECT_EQ(f.scalar("SELECT VereinNr || ' ' || Verein FROM Lizenz").toString(), QStringLiteral("60002 TSV Abtswind"));
    EXPECT_EQ(f.scalar("SELECT Name || ', ' || Vorname FROM Lizenz").toString(), QStringLiteral("Schäfer, Jörg"));
    EXPECT_EQ(f.scalar("SELECT Strasse || ' ' || PLZ || ' ' || Ort FROM Lizenz").toString(),
              QStringLiteral("Hauptstraße 1 97355 Abtswind"));
    EXPECT_EQ(f.scalar("SELECT Skin FROM Lizenz").toInt(), 7);
    // The club identity follows the stored page.
    EXPECT_EQ(club.number, QStringLiteral("60002"));
    EXPECT_EQ(club.contact, QStringLiteral("Jörg Schäfer"));
    EXPECT_EQ(club.postcodeTown, QStringLiteral("97355 Abtswind"));

    // A new page shows the stored record, with the club chosen in the list.
    TabVerein again(f.dm, club);
    again.fillClubList();
    ASSERT_TRUE(again.reload().ok());
    EXPECT_EQ(child<QLineEdit>(again, "edVName")->text(), QStringLiteral("Schäfer"));
    EXPECT_EQ(child<QComboBox>(again, "cmbRUVEL_Vereine")->currentText(), QStringLiteral("TSV Abtswind"));
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.texts().join("\n").toStdString();
}

TEST(TabVerein, MustFillFieldsAreYellowAndTheButtonAsksForTheHeadPage)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein page(f.dm, club);
    const QColor yellow(255, 250, 176);
    for (const char *name : {"edVereinsnummer", "edVName", "edVStrasse", "edVOrt"})
        EXPECT_EQ(child<QLineEdit>(page, name)->palette().color(QPalette::Base), yellow) << name;
    EXPECT_NE(child<QLineEdit>(page, "edVVorname")->palette().color(QPalette::Base), yellow);
    EXPECT_EQ(child<QComboBox>(page, "cmbSportart")->itemText(5), QStringLiteral("Korfball"));
    EXPECT_TRUE(page.serverControls());

    QSignalSpy asked(&page, &FramePage::requestPage);
    child<QPushButton>(page, "AdvGlowButton1")->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().toInt(), int(PageAbteilungsleiter));
}

TEST(TabAbteilungsleiter, StoresWhenLeftAndAsksForItsNeighbours)
{
    PageFixture f;
    {
        TabAbteilungsleiter page(f.dm);
        type(page, "AbtName", "Leiterin");
        type(page, "AbtMail", "abt@example.org");
        ASSERT_TRUE(page.leave().ok());

        QSignalSpy asked(&page, &FramePage::requestPage);
        const std::pair<const char *, int> buttons[] = {{"btnAbtPlatz", PagePlatz}, {"btnAbtVerein", PageVerein}};
        for (const auto &[button, target] : buttons) {
            child<QPushButton>(page, button)->click();
            ASSERT_FALSE(asked.isEmpty()) << button;
            EXPECT_EQ(asked.takeLast().first().toInt(), target) << button;
        }
    }
    EXPECT_EQ(f.scalar("SELECT AbtName || ' ' || AbtMail FROM Abteilungsleiter").toString(),
              QStringLiteral("Leiterin abt@example.org"));
    TabAbteilungsleiter again(f.dm);
    EXPECT_EQ(child<QLineEdit>(again, "AbtName")->text(), QStringLiteral("Leiterin"));
}

TEST(TabPlatz, StoresUnderTheClubNumberWhenLeft)
{
    PageFixture f;
    ClubIdentity club;
    club.number = QStringLiteral("60002");
    {
        TabPlatz page(f.dm, club);
        type(page, "PlBezeichnung", "Sportplatz am Main");
        type(page, "HBezeichnung", "Dreifachhalle");
        child<QComboBox>(page, "AnzRasen")->setCurrentIndex(2);
        child<QComboBox>(page, "AnzHart")->setCurrentIndex(10);
        ASSERT_TRUE(page.leave().ok());
        QSignalSpy asked(&page, &FramePage::requestPage);
        child<QPushButton>(page, "btnPlatzAbt")->click();
        ASSERT_EQ(asked.count(), 1);
        EXPECT_EQ(asked.first().first().toInt(), int(PageAbteilungsleiter));
    }
    EXPECT_EQ(f.scalar("SELECT PlNummer || HNummer FROM Platz").toString(), QStringLiteral("P-60002H-60002"));
    EXPECT_EQ(f.scalar("SELECT PlBezeichnung || '/' || HBezeichnung FROM Platz").toString(),
              QStringLiteral("Sportplatz am Main/Dreifachhalle"));
    TabPlatz again(f.dm, club);
    EXPECT_EQ(child<QComboBox>(again, "AnzRasen")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(again, "AnzHart")->currentIndex(), 10);
    EXPECT_EQ(child<QLineEdit>(again, "HBezeichnung")->text(), QStringLiteral("Dreifachhalle"));
}
