// The address and referee pages in the frame: built on first use from the
// toolbar, stored when another page is shown, and fitting the window at the
// normal and the minimum size (pictures into the build's screenshots folder).
#include "app/TStart.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "register/ui/RegisterPages.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Both tests call this before they construct TStart, so the frame finds the two addresses already
// in the environment. qputenv changes the whole process and nothing here resets it, so the values
// remain for later tests in the same run.
void closeWebServers()
{
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
}

// ASSERT_TRUE returns only from this helper: a failing statement marks the test as failed and
// prints the SQL, but the caller carries on with its next line. The statement runs on TDM's main
// connection, so call it once TStart has been constructed.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(TDM::kMainConnection)));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Gives the first column of the first row. A failed query or an empty result yields an invalid
// QVariant, which toString() turns into an empty string and toInt() into 0.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(TDM::kMainConnection)));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

void fillRegister()
{
    exec(QStringLiteral("INSERT INTO Adressen (AdrAnrede, AdrVerein, AdrName, AdrVorname, AdrFunktion, AdrStrasse, "
                        "AdrPLZ, AdrOrt, AdrTelPriv, AdrEMail) VALUES ('Herr', 'TV Dettelbach', 'Krämer', 'Jürgen', "
                        "'Staffelleiter', 'Am Graben 3', '97337', 'Dettelbach', '09324 1234', 'jk@example.org')"));
    // Each string is a ready-quoted VALUES list in the order of the five columns named below. The
    // umlauts make fromUtf8 necessary; a Latin-1 conversion would garble them.
    for (const char *row : {"'Frau','TSV Abtswind','Schäfer','Monika','Jugendwartin'",
                            "'Frau','DJK Sommerach','Bauer','Helga','Abteilungsleiterin'",
                            "'Herr','Kreis Kitzingen','Öttinger','Peter','Kreisspielwart'",
                            "'','TG Höchberg','Lang','Sabine','Schriftführerin'"})
        exec(QStringLiteral("INSERT INTO Adressen (AdrAnrede, AdrVerein, AdrName, AdrVorname, AdrFunktion) VALUES (")
             + QString::fromUtf8(row) + QLatin1Char(')'));
    exec(QStringLiteral("INSERT INTO Schiri (SRNummer, SRVereinNr, SRVerein, SRName, SRVorname, SRStrasse, SRPLZ, "
                        "SROrt, SRTelefonP, SRMail, SRGebDat, SRSeit, Lizenz) VALUES ('SR-0815', '60002', "
                        "'TSV Abtswind', 'Weiß', 'Jörg', 'Hauptstraße 1', '97355', 'Abtswind', '09383 1234', "
                        "'weiss@example.org', '1980-05-02', '2001-04-01', 'A')"));
    // The last row has an empty SRNummer, so the list also holds a referee without a number.
    for (const char *row : {"'SR-0816','Hofmann','Anja'", "'SR-0901','Zeller','Eva'", "'','Müller','Tobias'"})
        exec(QStringLiteral("INSERT INTO Schiri (SRNummer, SRName, SRVorname) VALUES (") + QString::fromUtf8(row)
             + QLatin1Char(')'));
}

} // namespace

TEST(TStartPeoplePages, ToolbarShowsThePagesWhichStoreWhenLeft)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    // The fixed date keeps the run independent of today's date. The window is declared after home
    // and messages, so it is destroyed before them.
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    auto *clubs = w.findChild<QComboBox *>("cmbRUVEL_Vereine");
    // findData compares the item's user data, not the visible text, and returns -1 when no club
    // carries this number.
    const int abtswind = clubs->findData("60002");
    clubs->setCurrentIndex(abtswind);
    // setCurrentIndex does not send activated, which Qt reserves for a choice made by the user, so
    // the signal is emitted by hand to run whatever is connected to it.
    Q_EMIT clubs->activated(abtswind);
    fillRegister();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    w.findChild<QToolButton *>("btnSchiri")->click();
    ASSERT_EQ(w.currentPage(), int(PageSchiri));
    QWidget *schiri = w.builtPage(PageSchiri);
    ASSERT_TRUE(schiri);
    EXPECT_EQ(schiri->objectName(), QStringLiteral("TabSchiri1"));
    // A new referee typed, then the address page: the referee is stored with the club.
    schiri->findChild<QPushButton *>("AdvGlowButton3")->click();
    schiri->findChild<QLineEdit *>("SRName")->setText(QStringLiteral("Neumann"));
    w.findChild<QToolButton *>("btnAdressen")->click();
    ASSERT_EQ(w.currentPage(), int(PageAdressen));
    EXPECT_EQ(w.builtPage(PageAdressen)->objectName(), QStringLiteral("TabAdressen1"));
    // In SQL, || gives NULL if either side is NULL, so this one comparison fails when the club
    // number or the club name was not stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SRVereinNr || ' ' || SRVerein FROM Schiri WHERE SRName = 'Neumann'"))
                  .toString(),
              QStringLiteral("60002 TSV Abtswind"));

    // QPixmap::save does not create folders, so the path must exist before the first picture is
    // written.
    QDir().mkpath(VELMORA_BINARY_DIR "/screenshots");
    const struct {
        int page;
        const char *name;
    } pages[] = {{PageAdressen, "adressen"}, {PageSchiri, "schiri"}};
    for (const QSize size : {QSize(1240, 760), QSize(800, 579)}) {
        w.resize(size);
        for (const auto &p : pages) {
            w.showPage(p.page);
            // Lets pending resize and layout events run; otherwise the geometry checked below
            // could still be that of the previous size.
            QApplication::processEvents();
            QWidget *shown = w.builtPage(p.page);
            ASSERT_TRUE(shown);
            // mapTo turns the button's corner into window coordinates, and contains wants the
            // whole rectangle inside. At width 800, a button 60 wide starting at x = 750 would end
            // at 809 and fail. EXPECT lets the loop go on and report every button that sticks out.
            for (QPushButton *b : shown->findChildren<QPushButton *>())
                EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())))
                    << p.name << " " << b->objectName().toStdString() << " at " << size.width();
            for (QLineEdit *e : shown->findChildren<QLineEdit *>())
                EXPECT_GE(e->width(), 50) << p.name << " " << e->objectName().toStdString() << " at " << size.width();
            // The width picks the suffix: 800 gives main_adressen_min.png, 1240 gives
            // main_adressen_normal.png, so the two sizes do not overwrite each other.
            const QString file = QStringLiteral(VELMORA_BINARY_DIR "/screenshots/main_%1_%2.png")
                                     .arg(QLatin1String(p.name))
                                     .arg(size.width() == 800 ? QStringLiteral("min") : QStringLiteral("normal"));
            EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
        }
    }
    w.close();
}

// A new player the register cannot take (no pass number) holds the frame on the
// player page until the user drops it; nothing half is stored.
TEST(TStartPeoplePages, ANewPlayerWithoutPassNumberHoldsThePageUntilDropped)
{
    closeWebServers();
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 3, 31));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.findChild<QToolButton *>("btnSpieler")->click();
    ASSERT_EQ(w.currentPage(), int(PageSpieler));
    QWidget *players = w.builtPage(PageSpieler);
    players->findChild<QPushButton *>("btnNeu")->click();
    players->findChild<QLineEdit *>("Name")->setText(QStringLiteral("Zöller"));

    // The reply has to be set before the click, because click() runs the connected slots before it
    // returns and the question comes up inside it.
    messages.answer(No); // keep typing
    w.findChild<QToolButton *>("btnAdressen")->click();
    EXPECT_EQ(w.currentPage(), int(PageSpieler));
    EXPECT_EQ(players->findChild<QLineEdit *>("Name")->text(), QStringLiteral("Zöller"));
    messages.answer(Yes); // drop it
    w.findChild<QToolButton *>("btnAdressen")->click();
    EXPECT_EQ(w.currentPage(), int(PageAdressen));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Name = 'Zöller'")).toInt(), 0);
    // One question for each of the two attempts to leave the page. The double exists before the
    // window does, so an extra message during startup would break this count too.
    EXPECT_EQ(messages.calls().size(), 2) << messages.texts().join("\n").toStdString();
    w.close();
}
