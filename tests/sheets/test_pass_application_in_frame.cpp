// The pass application button of the player page opens the window from the
// frame for the marked player, with the club's values.
#include "app/TStart.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "register/ui/RegisterPages.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/ModalWindow.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Runs on the main database connection, which has to be open already. A failing ASSERT leaves only
// this helper; the calling test carries on with a recorded failure.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(TDM::kMainConnection)));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// What the window showed, copied out while it is open so that the test can compare it after
// closing.
struct Opened {
    QString name;
    QStringList values; // edVNr, edVerein, edPLZ, edOrt, edName, edVorname
    bool halle = false;
};

// The values are read inside the callback, while the modal window exists. An edit that isn't found
// adds nothing, so the list gets shorter and the comparison in the test fails.
Opened clickAndClose(QPushButton *button)
{
    Opened seen;
    test::clickAndLookAtModal(button, [&](QWidget &modal) {
        seen.name = modal.objectName();
        for (const char *e : {"edVNr", "edVerein", "edPLZ", "edOrt", "edName", "edVorname"})
            if (auto *edit = modal.findChild<QLineEdit *>(QLatin1String(e)))
                seen.values << edit->text();
        if (auto *b = modal.findChild<QAbstractButton *>(QStringLiteral("chkKorbballHalle")))
            seen.halle = b->isChecked();
    });
    return seen;
}

} // namespace

TEST(PassApplicationInFrame, PlayerPageButtonOpensTheWindowForTheMarkedPlayer)
{
    // Both addresses point to a closed port on the local machine, so the test doesn't depend on
    // any outside server. They are set before the frame is built.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    TStart w(nullptr, QDate(2012, 10, 1));
    ASSERT_FALSE(w.startupFailed()) << messages.texts().join("\n").toStdString();
    // The players go in before the page is opened, so the grid has both rows when it is first
    // looked at.
    exec(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat) VALUES "
                        "('1', 'Adam', 'Ute', '1990-01-01'), ('2', 'Bach', 'Eva', '1991-02-02')"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.findChild<QToolButton *>("btnSpieler")->click();
    ASSERT_EQ(w.currentPage(), int(PageSpieler));
    // The club as the club page left it.
    app().club.number = QStringLiteral("60003");
    app().club.name = QStringLiteral("TSV Abtswind");
    // The blanks around postcode and town are deliberate: the window is expected to show "97355"
    // and "Abtswind" without them.
    exec(QStringLiteral("UPDATE Lizenz SET PLZ = ' 97355', Ort = 'Abtswind '"));

    FramePage *players = w.builtPage(PageSpieler);
    auto *grid = players->findChild<QTableView *>("DBSpielerGrid");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Row 1 is the second player. Marking it shows that the button follows the marked row; a
    // window that took the first one would show Adam, Ute.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    const Opened opened = clickAndClose(players->findChild<QPushButton *>("btnPassAntrag"));
    EXPECT_EQ(opened.name, QStringLiteral("TPassantrag"));
    EXPECT_EQ(opened.values, QStringList({"60003", "TSV Abtswind", "97355", "Abtswind", "Bach", "Eva"}));
    // October: the page shows the indoor season's age classes.
    EXPECT_TRUE(opened.halle);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join("\n").toStdString();
    w.close();
}
