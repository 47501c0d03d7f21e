// The club, department-head and pitch/hall pages built alone (no main window)
// on a real database file, driven by their control names.
#include "core/AppState.h"
#include "core/Global.h"
#include "core/Schema.h"
#include "core/ServerExchange.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "core/widgets/GlobalUi.h"
#include "register/ClubRecord.h"
#include "register/ui/RegisterPages.h"
#include "register/ui/TabAbteilungsleiter.h"
#include "register/ui/TabPlatz.h"
#include "register/ui/TabVerein.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// A program folder with the database made as the start-up makes it.
struct PageFixture {
    // Members are built in the order written, and dm takes its folders from home.path(), so home
    // has to stay above dm. They are destroyed in reverse, which ends the data module before its
    // folder.
    test::TestHome home;
    test::MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};

    // The order counts: the file is created first, then its tables, then the club rows that go
    // into them, and the migrations run on the finished set. The checks are EXPECT because gtest's
    // ASSERT macros return from the function and cannot be used in a constructor, so a failed step
    // is reported but the test goes on.
    PageFixture()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::seedClubList(dm.db()).ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    // Gives the first column of the first row. A failed statement and an empty result both come
    // back as an invalid QVariant, which reads as "" through toString() and as 0 through toInt().
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(dm.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
};

// Searches the whole tree below the page by object name, so renaming a control breaks the tests
// that use it. A missing control fails the test with its name, but the null pointer is still
// returned, since ASSERT needs a void function.
template <class W>
W *child(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Replaces the content of a field through key events instead of setText(), so a length limit or a
// read-only state takes effect as it does for a user. The last check catches any character the
// field refused.
void type(QWidget &page, const char *edit, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(page, edit);
    e->clear();
    // keyClicks knows ASCII only; umlauts arrive as key events with their text.
    for (const QChar c : text) {
        // The "c" of "Schäfer" is 99 and goes out as a plain key click, while the "ä" is 228 and
        // takes the other branch.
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
        // The inner block ends this page before the database is read, so the second page further
        // down can get the values from nowhere but the stored record and the shared club identity.
        TabVerein page(f.dm, club);
        EXPECT_EQ(page.objectName(), QStringLiteral("TabVerein1"));
        page.fillClubList();
        auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
        // One entry for each seeded club, with no blank entry in front.
        EXPECT_EQ(clubs->count(), 115);
        // The page is never shown in this test, so isVisible() would be false for every label.
        // isVisibleTo(&page) tells whether the label would appear if the page were shown.
        EXPECT_TRUE(child<QLabel>(page, "HTMLabel1")->isVisibleTo(&page));

        const int abtswind = clubs->findData("60002");
        // findData() gives -1 for an unknown number. Stopping here keeps the test from going on
        // with no club chosen.
        ASSERT_GE(abtswind, 0);
        clubs->setCurrentIndex(abtswind);
        // QComboBox sends activated() for a user's choice but not for setCurrentIndex(), so the
        // test sends it by hand to make the page react to the club.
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
        // Stands for the change to another page. Whatever was typed above has to be in Lizenz once
        // this returns.
        ASSERT_TRUE(page.leave().ok());
    }
    // Joining the columns checks them in one comparison. A NULL in either of them makes the whole
    // result NULL, which reads as an empty string and fails.
    EXPECT_EQ(f.scalar("SELECT VereinNr || ' ' || Verein FROM Lizenz").toString(), QStringLiteral("60002 TSV Abtswind"));
    EXPECT_EQ(f.scalar("SELECT Name || ', ' || Vorname FROM Lizenz").toString(), QStringLiteral("Schäfer, Jörg"));
    EXPECT_EQ(f.scalar("SELECT Strasse || ' ' || PLZ || ' ' || Ort FROM Lizenz").toString(),
              QStringLiteral("Hauptstraße 1 97355 Abtswind"));
    EXPECT_EQ(f.scalar("SELECT Skin FROM Lizenz").toInt(), 7);
    // The club identity follows the stored page.
    EXPECT_EQ(club.number, QStringLiteral("60002"));
    // The page was given this object by reference and writes to it. First name and surname are
    // joined in that order, although the record keeps them in separate columns.
    EXPECT_EQ(club.contact, QStringLiteral("Jörg Schäfer"));
    EXPECT_EQ(club.postcodeTown, QStringLiteral("97355 Abtswind"));

    // A new page shows the stored record, with the club chosen in the list.
    TabVerein again(f.dm, club);
    // The list is filled before reload(), so that the stored number 60002 has an entry to be
    // matched with.
    again.fillClubList();
    ASSERT_TRUE(again.reload().ok());
    EXPECT_EQ(child<QLineEdit>(again, "edVName")->text(), QStringLiteral("Schäfer"));
    EXPECT_EQ(child<QComboBox>(again, "cmbRUVEL_Vereine")->currentText(), QStringLiteral("TSV Abtswind"));
    // The double collects the message boxes, so an empty list means that storing and loading went
    // through without a complaint to the user.
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.texts().join("\n").toStdString();
}

TEST(TabVerein, MustFillFieldsAreYellowAndTheButtonAsksForTheHeadPage)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein page(f.dm, club);
    const QColor yellow(255, 250, 176);
    // Line edits take their background from the Base role, the two lists from Button, hence the
    // separate loops. The first name is checked as the counterexample: it may stay empty and must
    // not be yellow.
    for (const char *name : {"edVereinsnummer", "edVName", "edVStrasse", "edVOrt"})
        EXPECT_EQ(child<QLineEdit>(page, name)->palette().color(QPalette::Base), yellow) << name;
    EXPECT_NE(child<QLineEdit>(page, "edVVorname")->palette().color(QPalette::Base), yellow);
    for (const char *name : {"cmbRUVEL_Vereine", "cmbSportart"})
        EXPECT_EQ(child<QComboBox>(page, name)->palette().color(QPalette::Button), yellow) << name;
    // The position matters as well as the text: the sport is stored with a number, and in the
    // loading test below number 2 is the entry at index 2, Prellball.
    EXPECT_EQ(child<QComboBox>(page, "cmbSportart")->itemText(5), QStringLiteral("Korfball"));
    EXPECT_TRUE(page.serverControls());

    // The page does not change pages itself. It emits requestPage with the number of the wanted
    // page, so a spy can stand in for the main window.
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
            // takeLast() removes the signal just checked, so the list is empty again before the
            // next button. Without that, the first click could hide a second button that does
            // nothing.
            EXPECT_EQ(asked.takeLast().first().toInt(), target) << button;
        }
    }
    EXPECT_EQ(f.scalar("SELECT AbtName || ' ' || AbtMail FROM Abteilungsleiter").toString(),
              QStringLiteral("Leiterin abt@example.org"));
    // There is no reload() call here, unlike in the club page's test: the constructor alone has to
    // show the stored record.
    TabAbteilungsleiter again(f.dm);
    EXPECT_EQ(child<QLineEdit>(again, "AbtName")->text(), QStringLiteral("Leiterin"));
}

TEST(TabPlatz, StoresUnderTheClubNumberWhenLeft)
{
    PageFixture f;
    ClubIdentity club;
    // The number is set before the page is built, because the pitch and the hall are stored under
    // it: 60002 becomes P-60002 for the pitch and H-60002 for the hall.
    club.number = QStringLiteral("60002");
    {
        TabPlatz page(f.dm, club);
        type(page, "PlBezeichnung", "Sportplatz am Main");
        type(page, "HBezeichnung", "Dreifachhalle");
        child<QComboBox>(page, "AnzRasen")->setCurrentIndex(2);
        // Index 10 is the last of the eleven entries, so the upper end of the range is stored and
        // read back too.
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

TEST(TabVerein, ControlsHaveTheirLengthsAndReadOnlyStates)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein page(f.dm, club);
    struct Case { const char *edit; int maxLength; bool readOnly; };
    // The read-only fields show what belongs to the chosen club, such as its number and district,
    // and are not typed by hand. The lengths limit typed input: an eighth character in the
    // postcode field is refused.
    const Case cases[] = {
        {"edVereinsnummer", 10, true}, {"edKreis", 30, true},     {"edBezirk", 30, true},
        {"edVName", 30, false},        {"edVVorname", 30, false}, {"edVStrasse", 30, false},
        {"edVPLZ", 7, false},          {"edVOrt", 30, false},     {"edVTelefonP", 20, false},
        {"edVTelefonG", 20, false},    {"edVMobil", 20, false},   {"edVFax", 20, false},
        {"edVEMail", 50, false},
    };
    for (const Case &c : cases) {
        QLineEdit *e = child<QLineEdit>(page, c.edit);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->maxLength(), c.maxLength) << c.edit;
        EXPECT_EQ(e->isReadOnly(), c.readOnly) << c.edit;
    }
    // Number and name shown, association, region and district hidden; 16 rows drop down.
    auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
    // The cast gives null if the list drops down anything but a table, and the column checks below
    // need the table.
    auto *view = qobject_cast<QTableView *>(clubs->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(clubs->maxVisibleItems(), 16);
    ASSERT_EQ(clubs->model()->columnCount(), 5);
    // Columns 0 and 1 must be visible and 2 to 4 hidden. The hidden ones stay in the model.
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(view->isColumnHidden(col), col >= 2) << col;
    EXPECT_EQ(child<QToolButton>(page, "btnRUVEL_Vereine_Aktu")->toolTip(),
              QStringLiteral("Vereinsdatenbank aktualisieren (Internetzugriff !)"));
    EXPECT_EQ(child<QLabel>(page, "HTMLabel1")->text(), QStringLiteral("Wählen Sie Ihren Verein"));
    EXPECT_EQ(child<QLabel>(page, "HTMLabel2")->text(), QStringLiteral("Wählen Sie die Sportart"));
}

TEST(TabVerein, TypingANameInTheClubListChoosesTheClub)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein page(f.dm, club);
    page.fillClubList();
    auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
    page.show();
    // This test needs a real window on the screen, because the list must have the keyboard focus
    // for its completion to work as it does for a user.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    clubs->setFocus();
    // Lower case and only the start of the name: the list completes it.
    QTest::keyClicks(clubs->lineEdit(), "tsv abts");
    QTest::keyClick(clubs->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(clubs->currentText(), QStringLiteral("TSV Abtswind"));
    EXPECT_EQ(child<QLineEdit>(page, "edVereinsnummer")->text(), QStringLiteral("60002"));
    // Nothing calls leave() or emits activated() by hand here. The Return key alone must carry the
    // choice into the identity and into the database.
    EXPECT_EQ(club.number, QStringLiteral("60002"));
    EXPECT_EQ(f.scalar("SELECT VereinNr FROM Lizenz").toString(), QStringLiteral("60002"));
}

// Choosing the sport stores it and touches nothing else: the club list keeps
// its view, its entries and the chosen club.
TEST(TabVerein, ChoosingTheSportStoresItAndLeavesTheClubList)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein page(f.dm, club);
    page.fillClubList();
    auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
    clubs->setCurrentIndex(clubs->findData(QStringLiteral("60002")));
    // The pointer is kept to notice a list that was rebuilt with a new view. The entry count and
    // the chosen number, compared below, would look the same after such a rebuild.
    const QAbstractItemView *view = clubs->view();
    const int entries = clubs->count();
    auto *sport = child<QComboBox>(page, "cmbSportart");
    sport->setCurrentIndex(2);
    Q_EMIT sport->activated(2);
    EXPECT_EQ(club.sportName, QStringLiteral("Prellball"));
    // The sport is stored at the moment of choosing, without leave().
    EXPECT_EQ(f.scalar("SELECT Sportart FROM Lizenz").toString(), QStringLiteral("Prellball"));
    EXPECT_EQ(clubs->view(), view);
    EXPECT_EQ(clubs->count(), entries);
    EXPECT_EQ(clubs->currentData().toString(), QStringLiteral("60002"));
}

TEST(TabVerein, ClubIdentityAfterLoadingTakesTheRecordTrimmed)
{
    PageFixture f;
    QSqlQuery q(f.dm.db());
    // The existing record goes first, so that the inserted one is what loadClubPage() and scalar()
    // find.
    ASSERT_TRUE(q.exec("DELETE FROM Lizenz"));
    // The blanks around the values are intended: they show which parts of the identity are
    // trimmed. Name, district and region also differ from the club list, to show which source
    // wins.
    ASSERT_TRUE(q.prepare("INSERT INTO Lizenz (VereinNr, Verein, Kreis, Bezirk, Name, Vorname, Strasse, PLZ, Ort, "
                          "TelefonP, Fax, EMail, SportartNr, Sportart, AuswahlAltersklasse, AuswahlAktiv, "
                          "AuswahlGeschlecht, AuswahlHalle, AuswahlFeld, AuswahlHalleFeld, Datensicherung) "
                          "VALUES (' 60002 ', ' Alter Name ', ' Altkreis ', 'Altbezirk', ' Schäfer ', ' Jörg ', "
                          "' Hauptstraße 1 ', ' 97355', 'Abtswind ', ' 09383 1 ', ' 09383 2 ', ' v@example.org ', "
                          "2, 'Prellball', 3, 1, 0, 1, 0, 0, '')"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    auto record = club::loadClubPage(f.dm.db());
    ASSERT_TRUE(record.ok());

    ClubIdentity club;
    // The identity is first filled from the record alone. showRecord() then chooses club 60002 in
    // the list, which replaces the name, district and region by those of the list, so the checks
    // below see the result of both steps.
    club::fillIdentity(club, record.value(), QStringLiteral("/sicherung/"));
    TabVerein page(f.dm, club);
    page.fillClubList();
    ASSERT_TRUE(page.showRecord(record.value()).ok());

    // The three blanks in the contact come from the data: one after "Jörg", one put in by the join
    // and one before "Schäfer". Trimming the joined text removes just the outer ones. The postcode
    // and town have their stray blanks on the outside, so a single one is left between them.
    const std::pair<QString, const char *> fields[] = {
        {club.number, "60002"},
        {club.name, "TSV Abtswind"},          // the list's name wins over the stored one
        {club.contact, "Jörg   Schäfer"},      // first name + blank + surname, trimmed as a whole
        {club.street, "Hauptstraße 1"},
        {club.postcodeTown, "97355 Abtswind"},
        {club.phone, "09383 1"},
        {club.fax, "09383 2"},
        {club.mail, "v@example.org"},
        {club.district, "Kitzingen"},          // looked up from the list entry's district number
        {club.region, "Unterfranken"},
        {club.sportName, "Prellball"},
        {club.backupFolder, "/sicherung/"},    // empty Datensicherung: the program's backup folder
    };
    for (const auto &[value, expected] : fields)
        EXPECT_EQ(value, QString::fromUtf8(expected));
    EXPECT_EQ(club.sportNumber, 2);
    EXPECT_EQ(club.selAgeClass, 3);
    EXPECT_EQ(club.selActive, 1);
    EXPECT_EQ(club.selGender, 0);
    EXPECT_TRUE(club.selIndoor);
    EXPECT_FALSE(club.selOutdoor);
    EXPECT_FALSE(club.selIgnorePermission);
    EXPECT_EQ(child<QComboBox>(page, "cmbSportart")->currentText(), QStringLiteral("Prellball"));
    // Both hints are hidden because the record brought a club as well as a sport.
    EXPECT_FALSE(child<QLabel>(page, "HTMLabel1")->isVisibleTo(&page));
    EXPECT_FALSE(child<QLabel>(page, "HTMLabel2")->isVisibleTo(&page));
    // Choosing the club in the list stored the page with the list's names.
    EXPECT_EQ(f.scalar("SELECT Verein || '/' || Kreis || '/' || Bezirk FROM Lizenz").toString(),
              QStringLiteral("TSV Abtswind/Kitzingen/Unterfranken"));

    // The toolbar's reload takes number, name and contact again, but leaves region and sport.
    club.region = QStringLiteral("gewählt");
    // Region and sport number now differ from the stored record, which has Unterfranken and 2. If
    // the reload took them from there, the two checks below would fail.
    club.sportNumber = 4;
    club::reloadIdentity(club, club::loadClubPage(f.dm.db()).value(), QStringLiteral("/sicherung/"));
    EXPECT_EQ(club.region, QStringLiteral("gewählt"));
    EXPECT_EQ(club.sportNumber, 4);
    EXPECT_EQ(club.name, QStringLiteral("TSV Abtswind"));
}

TEST(TabVerein, MailButtonsHandTheAddressToTheDesktop)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein verein(f.dm, club);
    TabAbteilungsleiter head(f.dm);
    struct Case { QWidget *page; const char *edit; const char *button; };
    const Case cases[] = {{&verein, "edVEMail", "btnVEMail"}, {&head, "AbtMail", "btnAbtMail"}};
    for (const Case &c : cases) {
        // The first click meets an empty field and must open nothing. Two clicks on each of the
        // two pages therefore leave two addresses, not four.
        child<QLineEdit>(*c.page, c.edit)->setText(QString());
        child<QToolButton>(*c.page, c.button)->click(); // nothing to write to
        // The field keeps the outer blanks, as type() checks, so they have to be removed when the
        // mailto address is made.
        type(*c.page, c.edit, " vorstand@example.org ");
        child<QToolButton>(*c.page, c.button)->click();
    }
    QStringList urls;
    // The double records message boxes in the same list, so the calls are filtered by kind.
    for (const test::Call &call : f.messages.calls())
        if (call.kind == test::CallKind::OpenUrl)
            urls << call.text;
    EXPECT_EQ(urls, QStringList({"mailto:vorstand@example.org", "mailto:vorstand@example.org"}));
}

// The colour the label's text is drawn in: of its pixels the one farthest
// from the background (the stems of bold letters are solid ink).
static QColor inkOf(QLabel *label, const QColor &background)
{
    // A label that was never shown may not have its style yet. Polishing it first makes the
    // picture use the colours of the current skin.
    label->ensurePolished();
    const QImage img = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The search starts at the background colour and moves on only to a higher contrast. Smoothed
    // edge pixels are mixtures of ink and background and lose against the solid ink; a label that
    // draws nothing gives the background back.
    QColor ink = background;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QColor c = img.pixelColor(x, y); ContrastRatio(c, background) > ContrastRatio(ink, background))
                ink = c;
    return ink;
}

TEST(TabVerein, HintsReadInEverySkin)
{
    PageFixture f;
    ClubIdentity club;
    TabVerein page(f.dm, club);
    // ApplySkin() changes the palette and style sheet of the whole application. Both are kept here
    // and put back at the end, so that the tests that follow do not run under the last skin.
    const QPalette before = QApplication::palette();
    const QString sheet = qApp->styleSheet();
    for (int skin = 0; skin < int(skinNames().size()); ++skin) {
        ApplySkin(skin, nullptr);
        const QPalette app = QApplication::palette();
        for (const char *name : {"HTMLabel1", "HTMLabel2"}) {
            QLabel *hint = child<QLabel>(page, name);
            const QColor red = inkOf(hint, app.color(QPalette::Window));
            const std::string where = skinNames()[skin].toStdString() + " " + name + " " + red.name().toStdString();
            // Contrast alone would also be met by black or white text. The margin of 30 demands a
            // real red: black gives 0 against 30, white 255 against 285, and both fail.
            EXPECT_GT(red.red(), red.green() + 30) << where;
            // The hint has to be readable on both background colours, not just on the one it was
            // drawn on.
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::AlternateBase})
                EXPECT_GE(ContrastRatio(red, app.color(role)), 4.5) << where;
        }
        // The required lists stay light yellow under every skin.
        auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
        EXPECT_EQ(clubs->lineEdit()->palette().color(QPalette::Base), QColor(255, 250, 176)) << skin;
        EXPECT_EQ(child<QComboBox>(page, "cmbSportart")->palette().color(QPalette::Button), QColor(255, 250, 176)) << skin;
    }
    QApplication::setPalette(before);
    qApp->setStyleSheet(sheet);
}

// ---------------------------------------------------------------- the club list from the server

namespace {

struct RefreshFixture : PageFixture {
    // The folder stands above the server, which is given its path. In reverse order the server
    // ends before the folder is deleted.
    QTemporaryDir serverRoot;
    test::AssocServer server{serverRoot.path()};
    ClubIdentity club;

    RefreshFixture()
    {
        // The pages get no server settings in their constructors; they are shared by the whole
        // process. Both the settings and the session are therefore pointed at the test server
        // before a page is built.
        ServerSettings s;
        s.server = server.ftpHost();
        s.path = QStringLiteral("verband"); // base folder /haupt2/Korbball/
        s.user = QString::fromLatin1(test::AssocServer::kUser);
        s.password = QString::fromLatin1(test::AssocServer::kPassword);
        serverSettings() = s;
        configureSession(s);
    }
    // Takes the shared settings back, so that a later test does not try to reach a server that has
    // ended.
    ~RefreshFixture()
    {
        serverSettings() = ServerSettings();
        configureSession(ServerSettings());
    }
    // Puts the list where the session's base folder leads, in Windows-1252, so the "ü" of "Süd" is
    // one byte in the file and must be decoded on loading.
    void publish(const QStringList &lines)
    {
        test::writeFile(server.ftpRoot() + "haupt2/Korbball/Vereine/RUVEL_Vereine.csv",
                        win1252::encodeLines(lines));
    }
    QStringList clubRows()
    {
        QSqlQuery q(dm.db());
        // The three numbers cover the cases of a refresh: 60002 is changed by the file, 60010 is
        // missing from it and 69999 is new. The fixed order lets the rows be compared as a list.
        q.exec("SELECT VNr || '|' || VName || '|' || VVerband || '|' || VBezirk || '|' || VKreis FROM RUVEL_Vereine "
               "WHERE VNr IN ('60002', '60010', '69999') ORDER BY VNr");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }
};

} // namespace

TEST(TabVereinRefresh, ListFileUpdatesAddsKeepsAndTheOwnClubIsChosenAgain)
{
    RefreshFixture f;
    ASSERT_TRUE(f.server.isRunning()) << f.server.error().toStdString();
    const int before = f.scalar("SELECT COUNT(*) FROM RUVEL_Vereine").toInt();
    const QStringList stored = f.clubRows(); // 60002 and 60010
    // Two rows prove that 69999 is not there yet, and make stored[1] the row of 60010.
    ASSERT_EQ(stored.size(), 2);

    TabVerein page(f.dm, f.club);
    page.fillClubList();
    auto *clubs = child<QComboBox>(page, "cmbRUVEL_Vereine");
    const int own = clubs->findData("60002");
    clubs->setCurrentIndex(own);
    Q_EMIT clubs->activated(own);
    ASSERT_EQ(child<QLineEdit>(page, "edKreis")->text(), QStringLiteral("Kitzingen"));

    // The own club renamed and moved to another district, a new club, extra
    // fields past the fifth, and 60010 missing from the file.
    f.publish({"60002\tTSV Abtswind 1880\t1\t1\t1\tx\ty\tz\tzu viel", "69999\tSV Würzburg-Süd\t1\t1\t2"});
    child<QToolButton>(page, "btnRUVEL_Vereine_Aktu")->click();

    // The row of 60010 is compared with its earlier state: a club missing from the file is kept as
    // it was. The fields past the fifth leave no trace in 60002.
    EXPECT_EQ(f.clubRows(), QStringList({"60002|TSV Abtswind 1880|1|1|1", stored[1], "69999|SV Würzburg-Süd|1|1|2"}));
    // One more row, not two: the renamed club was updated in place under its number.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM RUVEL_Vereine").toInt(), before + 1);
    EXPECT_EQ(clubs->count(), before + 1);
    // The own club is chosen again, under the name and district of the file.
    EXPECT_EQ(clubs->currentText(), QStringLiteral("TSV Abtswind 1880"));
    EXPECT_EQ(child<QLineEdit>(page, "edKreis")->text(), QStringLiteral("Schweinfurt"));
    EXPECT_FALSE(child<QLabel>(page, "HTMLabel1")->isVisibleTo(&page));
    EXPECT_EQ(f.club.name, QStringLiteral("TSV Abtswind 1880"));
    // The refreshed name and district also reach the stored record, without leave().
    EXPECT_EQ(f.scalar("SELECT Verein || '/' || Kreis FROM Lizenz").toString(), QStringLiteral("TSV Abtswind 1880/Schweinfurt"));
    ASSERT_EQ(f.messages.calls().size(), 1);
    EXPECT_EQ(f.messages.calls().first().icon, Icon::Information);
    EXPECT_EQ(f.messages.calls().first().caption, QStringLiteral("Vereinsliste aktualisieren"));
    EXPECT_EQ(f.messages.calls().first().text,
              QStringLiteral("Die Vereinsliste wurde aktualisiert: 1 Verein neu aufgenommen, 1 Verein geändert."));
    EXPECT_TRUE(serverConnected());

    // The same file again, then one without clubs: the box says so and the list stays.
    const QStringList after = f.clubRows();
    struct Again { QStringList lines; const char *text; };
    // The first list lacks the extra fields of the file before and still counts as the same, since
    // only the first five matter. The second has a line with an empty number, which is not taken
    // as a club.
    const Again again[] = {
        {{"60002\tTSV Abtswind 1880\t1\t1\t1", "69999\tSV Würzburg-Süd\t1\t1\t2"},
         "Die Vereinsliste ist bereits aktuell: Die Liste des Servers enthält keine neuen oder geänderten Vereine."},
        {{"\tohne Nummer\t1\t1\t1"},
         "Die Vereinsliste des Servers enthält keine Vereine; die Vereinsliste bleibt unverändert."},
    };
    for (const Again &a : again) {
        // Clearing the double first makes the count of one below stand for this click alone.
        f.messages.clear();
        f.publish(a.lines);
        child<QToolButton>(page, "btnRUVEL_Vereine_Aktu")->click();
        ASSERT_EQ(f.messages.calls().size(), 1) << a.text;
        EXPECT_EQ(f.messages.calls().first().icon, Icon::Information);
        EXPECT_EQ(f.messages.calls().first().text, QString::fromUtf8(a.text));
        EXPECT_EQ(f.clubRows(), after);
    }
}

TEST(TabVereinRefresh, WithoutTheServerOrTheFileTheListStaysAndNoSuccessIsShown)
{
    RefreshFixture f;
    ASSERT_TRUE(f.server.isRunning()) << f.server.error().toStdString();
    const int before = f.scalar("SELECT COUNT(*) FROM RUVEL_Vereine").toInt();
    TabVerein page(f.dm, f.club);
    page.fillClubList();

    struct Case { const char *name; bool reachable; const char *caption; const char *text; };
    const Case cases[] = {
        {"no server", false, "Server-Verbindung",
         "Keine Verbindung zum Server !\nEine Datenaktualisierung kann nicht durchgeführt werden!"},
        {"no file", true, "Vereinsliste aktualisieren",
         "Die Vereinsliste „Vereine/RUVEL_Vereine.csv“ konnte nicht vom Server geladen werden."},
    };
    // The unreachable server comes first, so the second case also shows that the connection state
    // turns from false to true again. No list is published in this test, which is what makes the
    // file missing.
    for (const Case &c : cases) {
        ServerSettings s = serverSettings();
        // A closed port on the own machine refuses the connection, so the test needs no outside
        // network.
        s.server = c.reachable ? f.server.ftpHost() : QStringLiteral("127.0.0.1:%1").arg(test::AssocServer::closedPort());
        serverSettings() = s;
        configureSession(s);
        f.messages.clear();
        child<QToolButton>(page, "btnRUVEL_Vereine_Aktu")->click();
        ASSERT_EQ(f.messages.calls().size(), 1) << c.name;
        EXPECT_EQ(f.messages.calls().first().icon, Icon::Error) << c.name;
        EXPECT_EQ(f.messages.calls().first().caption, QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(f.messages.calls().first().text, QString::fromUtf8(c.text)) << c.name;
        // A missing file is an error of its own and must not be taken for a lost connection: the
        // server answered, so the state stays connected.
        EXPECT_EQ(serverConnected(), c.reachable) << c.name;
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM RUVEL_Vereine").toInt(), before) << c.name;
        EXPECT_EQ(child<QComboBox>(page, "cmbRUVEL_Vereine")->count(), before) << c.name;
    }
}

TEST(TabPlatz, EmptyOrNegativeCountsShowAndStoreZero)
{
    PageFixture f;
    QSqlQuery q(f.dm.db());
    ASSERT_TRUE(q.exec("DELETE FROM Platz"));
    // NULL and -3 are values the list has no entry for. PlNummer is left out, so the number
    // checked at the end can only come from leave().
    ASSERT_TRUE(q.exec("INSERT INTO Platz (PlBezeichnung, AnzRasen, AnzHart) VALUES ('Alt', NULL, -3)"));
    ClubIdentity club;
    club.number = QStringLiteral("60002");
    TabPlatz page(f.dm, club);
    EXPECT_EQ(child<QComboBox>(page, "AnzRasen")->currentText(), QStringLiteral("0"));
    EXPECT_EQ(child<QComboBox>(page, "AnzHart")->currentText(), QStringLiteral("0"));
    // Eleven entries, 0 to 10: the odd values were shown as 0 and not added to the list.
    EXPECT_EQ(child<QComboBox>(page, "AnzRasen")->count(), 11);
    ASSERT_TRUE(page.leave().ok());
    // The zeros must really be written back. A NULL left in AnzRasen would make the whole joined
    // text NULL and the comparison would fail.
    EXPECT_EQ(f.scalar("SELECT AnzRasen || '/' || AnzHart || '/' || PlNummer FROM Platz").toString(),
              QStringLiteral("0/0/P-60002"));
}
