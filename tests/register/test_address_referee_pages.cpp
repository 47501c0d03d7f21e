// The address and referee pages built alone (no main window) on a real
// database file, driven by their control names.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/ReportTestSupport.h"
#include "register/ui/TabAdressen.h"
#include "register/ui/TabSchiri.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vm;

namespace {

// A fresh program folder with its database for one test. home comes before dm because dm is built
// from its path, and pages made on dm are declared after the fixture so that they are destroyed
// first.
struct PageFixture {
    test::TestHome home;
    test::MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};

    // The steps build on each other: create() opens the database, the scripts make the tables, and
    // the club list and the migrations need those tables. Failures are recorded with EXPECT
    // because ASSERT cannot return from a constructor.
    PageFixture()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::seedClubList(dm.db()).ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    // Values are bound to the question marks in order. A failed ASSERT leaves this method but not
    // the calling test, which runs on with the failure recorded.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.db());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    // First column of the first row. A failed statement, an empty result and a stored NULL all
    // give a null QVariant, which toInt() turns into 0 and toString() into an empty string.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(dm.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    void addresses(const QStringList &names)
    {
        for (const QString &n : names)
            exec(QStringLiteral("INSERT INTO Adressen (AdrName, AdrVorname, AdrVerein) VALUES (?, 'Vorname', 'TV')"),
                 {n});
    }
};

template <class W>
W *child(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Empties the edit and sends key by key instead of calling setText(), so input mask, maximum
// length and the edit's signals act as they do for a user.
void type(QWidget &page, const char *edit, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(page, edit);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (const QChar c : text) {
        // keyClick() takes plain characters; others go as a key event that carries the text. In
        // "Öztürk" the Ö and the ü take the second way.
        if (c.unicode() < 128)
            QTest::keyClick(e, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Shown and active, so the focus moves as the user sees it.
void showActive(QWidget &page)
{
    page.show();
    QApplication::setActiveWindow(&page);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
}

// click() triggers the button without giving it the focus, so what a test sees on saving does not
// come from an edit losing the focus to the button.
void click(QWidget &page, const char *button) { child<QPushButton>(page, button)->click(); }

// The surname shown in the grid's current row.
QString gridName(QWidget &page, const char *grid, const char *field)
{
    auto *view = child<QTableView>(page, grid);
    // The cast is unchecked: the grid's model must be a TableModel itself, not a proxy around one.
    auto *model = static_cast<TableModel *>(view->model());
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? model->value(current.row(), QLatin1String(field)).toString() : QString();
}

} // namespace

// Typing in the search edit lands on the first surname at or after the text
// in German order; past the last name on the last one.
TEST(TabAdressen, SearchLandsOnTheNearestSurname)
{
    // In the first case the order is Bauer, Meier, Müller, Schmidt, Zander, and "M" lands on
    // Meier. In the third, "mü" is compared as "mu": Mayer comes before it, and Mueller is the
    // first name at or after it.
    const struct {
        QStringList names;
        QString typed;
        QString expected;
    } cases[] = {
        {{"Schmidt", "Müller", "Bauer", "Meier", "Zander"}, "M", "Meier"},
        {{"Zander", "Neumann", "Bauer"}, "M", "Neumann"},  // no M: the next name after it
        {{"Mayer", "Mueller", "Müller", "Bauer"}, "mü", "Mueller"}, // ü folds to u, case ignored
        {{"Bauer", "Huber"}, "X", "Huber"},                // past the end: the last name
        {{"Bauer", "Huber"}, "", "Bauer"},
    };
    for (const auto &c : cases) {
        PageFixture f;
        f.addresses(c.names);
        TabAdressen page(f.dm);
        showActive(page);
        type(page, "edAdresseSuchen", c.typed);
        // The grid row and the edits must move together, so both are compared with the expected
        // name.
        EXPECT_EQ(gridName(page, "DBGridAdressen", "AdrName"), c.expected) << c.typed.toStdString();
        EXPECT_EQ(child<QLineEdit>(page, "AdrName")->text(), c.expected) << c.typed.toStdString();
    }
}

TEST(TabAdressen, EnteringTheSearchEmptiesIt)
{
    PageFixture f;
    f.addresses({"Bauer", "Meier"});
    TabAdressen page(f.dm);
    showActive(page);
    type(page, "edAdresseSuchen", "M");
    // The search is emptied when it gets the focus, so the focus has to go elsewhere first;
    // setting it on the edit that already has it would do nothing.
    child<QLineEdit>(page, "AdrVerein")->setFocus();
    child<QLineEdit>(page, "edAdresseSuchen")->setFocus();
    EXPECT_TRUE(child<QLineEdit>(page, "edAdresseSuchen")->text().isEmpty());
}

TEST(TabAdressen, NewSaveAndDeleteWithTheQuestion)
{
    PageFixture f;
    f.addresses({"Bauer"});
    TabAdressen page(f.dm);
    showActive(page);
    EXPECT_EQ(page.objectName(), QStringLiteral("TabAdressen1"));
    const QStringList salutations{"", "Herr", "Frau", "Frl."};
    auto *anrede = child<QComboBox>(page, "AdrAnrede");
    ASSERT_EQ(anrede->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(anrede->itemText(i), salutations[i]);
    // The edit drops what is typed beyond these lengths.
    const std::pair<const char *, int> lengths[] = {{"AdrVerein", 30}, {"AdrFunktion", 20}, {"AdrName", 30},
                                                    {"AdrVorname", 20}, {"AdrPLZ", 7}, {"AdrTelMobil", 20},
                                                    {"AdrEMail", 40}, {"AdrBemerk", 255}};
    for (const auto &[name, length] : lengths)
        EXPECT_EQ(child<QLineEdit>(page, name)->maxLength(), length) << name;

    click(page, "btnAdrNeu");
    EXPECT_TRUE(child<QLineEdit>(page, "AdrName")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(page, "AdrVerein"));
    // Index 2 is "Frau" in the list above, which the stored record must show.
    anrede->setCurrentIndex(2);
    type(page, "AdrVerein", "TSV Abtswind");
    type(page, "AdrName", "Öztürk");
    type(page, "AdrVorname", "Ayşe");
    type(page, "AdrEMail", "ayse@example.org");
    click(page, "btnAdrSpeichern");
    // Bauer from the start plus the new record.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Adressen").toInt(), 2);
    EXPECT_EQ(f.scalar("SELECT AdrAnrede || ' ' || AdrVorname || ' ' || AdrName FROM Adressen WHERE AdrVerein = "
                       "'TSV Abtswind'")
                  .toString(),
              QStringLiteral("Frau Ayşe Öztürk"));
    // German order: Öztürk (as "Ozturk") after Bauer; the stored record stays shown.
    EXPECT_EQ(gridName(page, "DBGridAdressen", "AdrName"), QStringLiteral("Öztürk"));

    // The mail button opens "mailto:" with the desktop.
    page.findChild<QAction *>("EditAdrEmailBtn")->trigger();
    ASSERT_FALSE(f.messages.calls().isEmpty());
    EXPECT_EQ(f.messages.calls().last().kind, test::CallKind::OpenUrl);
    EXPECT_EQ(f.messages.calls().last().text, QStringLiteral("mailto:ayse@example.org"));

    // Delete: the question with No preselected; No keeps the record.
    f.messages.answer(No);
    click(page, "btnAdrLoeschen");
    // messages() holds the boxes alone; the mailto call above is found in calls() and does not
    // count here.
    ASSERT_EQ(f.messages.messages().size(), 1);
    const test::Call q = f.messages.messages().first();
    EXPECT_EQ(q.caption, QStringLiteral("Adresse löschen"));
    EXPECT_EQ(q.text, QStringLiteral("Soll der Datensatz gelöscht werden ?"));
    EXPECT_EQ(q.icon, Icon::Question);
    EXPECT_EQ(q.buttons, Yes | No);
    EXPECT_EQ(q.defaultButton, No);
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Adressen").toInt(), 2);
    f.messages.answer(Yes);
    click(page, "btnAdrLoeschen");
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Adressen").toInt(), 1);
    EXPECT_EQ(f.scalar("SELECT AdrName FROM Adressen").toString(), QStringLiteral("Bauer"));
    // With the shown record gone, the page shows the one that is left.
    EXPECT_EQ(child<QLineEdit>(page, "AdrName")->text(), QStringLiteral("Bauer"));
}

// Moving to another record, leaving the page and "new" store the edited
// record first; a new record nobody filled is not stored; a new one not yet
// stored is dropped by "delete" without a question.
TEST(TabAdressen, EditedRecordIsStoredBeforeMovingOn)
{
    PageFixture f;
    f.addresses({"Bauer", "Huber"});
    TabAdressen page(f.dm);
    showActive(page);
    type(page, "AdrOrt", "Kitzingen");
    auto *grid = child<QTableView>(page, "DBGridAdressen");
    // Changes the current row as a click in the grid would, and keeps the column. Bauer was shown
    // first, so row 1 is Huber.
    grid->setCurrentIndex(grid->model()->index(1, grid->currentIndex().column()));
    EXPECT_EQ(f.scalar("SELECT AdrOrt FROM Adressen WHERE AdrName = 'Bauer'").toString(), QStringLiteral("Kitzingen"));
    EXPECT_EQ(child<QLineEdit>(page, "AdrName")->text(), QStringLiteral("Huber"));

    type(page, "AdrOrt", "Volkach");
    click(page, "btnAdrNeu");
    EXPECT_EQ(f.scalar("SELECT AdrOrt FROM Adressen WHERE AdrName = 'Huber'").toString(), QStringLiteral("Volkach"));
    // The save follows "new" with all edits blank, so the count must stay at 2.
    click(page, "btnAdrSpeichern"); // nothing typed
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Adressen").toInt(), 2);

    // Typed but not yet stored: "delete" has nothing to remove from the table, so no question
    // appears.
    click(page, "btnAdrNeu");
    type(page, "AdrName", "Zorn");
    click(page, "btnAdrLoeschen");
    EXPECT_TRUE(f.messages.messages().isEmpty());
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Adressen").toInt(), 2);

    // The dropped record gave way to a stored one, and this edit goes into that. The check looks
    // for the typed text and so does not depend on which record it is.
    type(page, "AdrFunktion", "Kassenwart");
    ASSERT_TRUE(page.leave().ok());
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Adressen WHERE AdrFunktion = 'Kassenwart'").toInt(), 1);
}

TEST(TabSchiri, NewSaveAndDeleteWithTheQuestion)
{
    PageFixture f;
    // The page writes this number and name into the referee's club columns; no edit is filled for
    // them below.
    ClubIdentity club;
    club.number = QStringLiteral("60002");
    club.name = QStringLiteral("TSV Abtswind");
    TabSchiri page(f.dm, club);
    showActive(page);
    EXPECT_EQ(page.objectName(), QStringLiteral("TabSchiri1"));
    auto *lizenz = child<QComboBox>(page, "cmbLizenz");
    ASSERT_EQ(lizenz->count(), 4);
    EXPECT_EQ(lizenz->itemText(3), QStringLiteral("C"));
    const std::pair<const char *, int> lengths[] = {{"SRNummer", 15}, {"SRName", 30}, {"SRVorname", 30},
                                                    {"SRPLZ", 7}, {"SRFax", 20}, {"SRMail", 50}};
    for (const auto &[name, length] : lengths)
        EXPECT_EQ(child<QLineEdit>(page, name)->maxLength(), length) << name;

    // Without a number: stored with an empty number, the grid shows the name.
    click(page, "AdvGlowButton3");
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(page, "SRNummer"));
    type(page, "SRName", "Weiß");
    type(page, "SRVorname", "Jörg");
    // Index 1 is class "A"; index 0 is the blank entry.
    lizenz->setCurrentIndex(1);
    // Only the digits are typed, the mask supplies the dots: "02051980" becomes "02.05.1980" and
    // is stored as 1980-05-02.
    type(page, "edSRGebDat", "02051980");
    type(page, "edSRSeit", "01042001");
    click(page, "btnSchiriSpeichern");
    // In SQL, joining with NULL gives NULL, so one comparison also shows that none of the six
    // columns is NULL. The leading bar means the number is stored as an empty string.
    EXPECT_EQ(f.scalar("SELECT SRNummer || '|' || SRVereinNr || '|' || SRVerein || '|' || Lizenz || '|' || SRGebDat "
                       "|| '|' || SRSeit FROM Schiri")
                  .toString(),
              QStringLiteral("|60002|TSV Abtswind|A|1980-05-02|2001-04-01"));
    EXPECT_EQ(gridName(page, "GSchiri", "SRName"), QStringLiteral("Weiß"));
    EXPECT_EQ(child<QLineEdit>(page, "edSRGebDat")->text(), QStringLiteral("02.05.1980"));

    // A date that is no date: the message, the field emptied, nothing else stored.
    type(page, "edSRSeit", "31022001");
    // The date is checked when its edit loses the focus, so moving on brings up the message.
    child<QLineEdit>(page, "SRName")->setFocus();
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages().first().caption, QStringLiteral("Datum ungültig"));
    EXPECT_EQ(f.messages.messages().first().text, QStringLiteral("\"31.02.2001\"\n\nDas eingegebene Datum ist ungültig!"));
    EXPECT_EQ(f.messages.messages().first().icon, Icon::Error);
    // An empty masked edit still returns its dots, so they are taken out before the comparison.
    EXPECT_EQ(child<QLineEdit>(page, "edSRSeit")->text().remove(QLatin1Char('.')).trimmed(), QString());
    click(page, "btnSchiriSpeichern");
    // The earlier 2001-04-01 is replaced by NULL; the rejected date neither stays nor brings the
    // old one back.
    EXPECT_TRUE(f.scalar("SELECT SRSeit FROM Schiri").isNull());
    // Drops the date message, so that the count of 1 below refers to the delete question.
    f.messages.clear();

    f.messages.answer(No);
    click(page, "btnSchiriLoeschen");
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages().first().caption, QStringLiteral("Schiedsrichter löschen"));
    EXPECT_EQ(f.messages.messages().first().defaultButton, No);
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Schiri").toInt(), 1);
    f.messages.answer(Yes);
    click(page, "btnSchiriLoeschen");
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Schiri").toInt(), 0);
    // The table is empty now, so the edits have to be empty as well.
    EXPECT_TRUE(child<QLineEdit>(page, "SRName")->text().isEmpty());
}

TEST(TabSchiri, CalendarMarksHolidaysAndSetsTheDate)
{
    PageFixture f;
    ClubIdentity club;
    TabSchiri page(f.dm, club);
    showActive(page);
    // Without a record the edits take no input, and the table is empty, so a new record has to be
    // opened first.
    click(page, "AdvGlowButton3");
    auto *seit = child<QLineEdit>(page, "edSRSeit");
    type(page, "edSRSeit", "01052008");
    seit->findChild<QAction *>("actKalender")->trigger();
    // Looked up after the action, which brings up the calendar for this edit.
    QCalendarWidget *cal = page.findChild<QCalendarWidget *>("edSRSeitKalender");
    ASSERT_TRUE(cal);
    EXPECT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->selectedDate(), QDate(2008, 5, 1));
    // Easter 2008 was on 23 March, and Ascension Day 39 days later falls on 1 May. That day is
    // also Labour Day, and the tooltip names Ascension Day.
    EXPECT_EQ(cal->dateTextFormat(QDate(2008, 5, 1)).toolTip(), QStringLiteral("Christi Himmelfahrt"));
    // Emits the calendar's own signal in place of a mouse click on the day cell, which spares the
    // test from finding the cell.
    Q_EMIT cal->clicked(QDate(2008, 12, 24));
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(seit->text(), QStringLiteral("24.12.2008"));
}

// The list of an empty referee table prints with the club name as heading.
TEST(TabSchiri, EmptyRefereeListPrintsWithTheClubName)
{
    PageFixture f;
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    // The preview goes to the recorder, which keeps the template name, the page count and a PDF
    // for the checks below.
    f.messages.onPreview = recorder;
    ClubIdentity club;
    club.number = QStringLiteral("60002");
    club.name = QStringLiteral("TSV Abtswind");
    TabSchiri page(f.dm, club);
    click(page, "btnSchiriDrucken");
    ASSERT_EQ(recorder.count(), 1) << recorder.lastError().toStdString() << f.messages.texts().join("\n").toStdString();
    EXPECT_EQ(recorder.last().templateName, QStringLiteral("VMX_Schiri.fr3"));
    // No rows still make one page, which carries the heading.
    EXPECT_EQ(recorder.last().pages, 1);
    EXPECT_TRUE(recorder.last().record.contains(QStringLiteral("Datensatz frxDBTemp: Temp (0 Zeilen)")))
        << recorder.last().record.toStdString();
    const QString text = report::test::pdfText(recorder.last().pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Schiedsrichterliste"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TSV Abtswind"))) << text.toStdString();
    EXPECT_TRUE(f.messages.messages().isEmpty());
}

// Filled: the rows in German name order, the edited referee stored first.
TEST(TabSchiri, RefereeListInNameOrder)
{
    PageFixture f;
    QTemporaryDir out;
    report::PreviewRecorder recorder(out.path());
    f.messages.onPreview = recorder;
    // Inserted out of order, so the order in the print cannot come from the order of insertion.
    for (const char *name : {"Zeller", "Ärmel", "Bauer"})
        f.exec(QStringLiteral("INSERT INTO Schiri (SRNummer, SRName, SRVorname) VALUES ('1', ?, 'Eva')"),
               {QString::fromUtf8(name)});
    ClubIdentity club;
    club.name = QStringLiteral("TSV Abtswind");
    TabSchiri page(f.dm, club);
    showActive(page);
    // Ärmel sorts as "Armel" before Bauer and is shown when the page opens. The edit is not saved
    // by hand: "Anna" reaches the list only if printing stores the record first.
    type(page, "SRVorname", "Anna"); // the shown one: Ärmel
    click(page, "btnSchiriDrucken");
    ASSERT_EQ(recorder.count(), 1);
    const QString text = report::test::pdfText(recorder.last().pdfPath);
    const int armel = text.indexOf(QStringLiteral("Ärmel, Anna"));
    const int bauer = text.indexOf(QStringLiteral("Bauer, Eva"));
    const int zeller = text.indexOf(QStringLiteral("Zeller, Eva"));
    // indexOf() gives -1 for a missing text. With the first position at least 0 and each later one
    // greater, all three names are found and in order.
    EXPECT_GE(armel, 0) << text.toStdString();
    EXPECT_LT(armel, bauer);
    EXPECT_LT(bauer, zeller);
}

namespace {

// What the two record pages have in common, by their control names.
struct RecordPage {
    // These are objectNames, except table and gridName, which name the database table and its
    // surname column. lastEdit is the edit from which Tab leaves the record.
    const char *table, *newButton, *saveButton, *nameEdit, *lastEdit, *grid, *gridName;
    // Builds the page on the fixture's database, so the fixture has to outlive the page it
    // returns.
    std::function<std::unique_ptr<QWidget>(PageFixture &, const ClubIdentity &)> make;
};

const RecordPage kRecordPages[] = {
    {"Adressen", "btnAdrNeu", "btnAdrSpeichern", "AdrName", "AdrBemerk", "DBGridAdressen", "AdrName",
     [](PageFixture &f, const ClubIdentity &) { return std::unique_ptr<QWidget>(new TabAdressen(f.dm)); }},
    {"Schiri", "AdvGlowButton3", "btnSchiriSpeichern", "SRName", "edSRSeit", "GSchiri", "SRName",
     [](PageFixture &f, const ClubIdentity &club) { return std::unique_ptr<QWidget>(new TabSchiri(f.dm, club)); }},
};

// A table name cannot be bound as a value, so it is put into the statement as text.
int rows(PageFixture &f, const char *table)
{
    return f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
}

} // namespace

// With no record shown the edits take no input, so nothing typed vanishes;
// "new" pressed twice stores no empty record.
TEST(RecordPages, WithoutARecordNothingIsTypedAndNoEmptyRecordIsStored)
{
    for (const RecordPage &p : kRecordPages) {
        PageFixture f;
        ClubIdentity club;
        auto page = p.make(f, club);
        showActive(*page);
        auto *name = child<QLineEdit>(*page, p.nameEdit);
        EXPECT_FALSE(name->isEnabled()) << p.table;
        // Sent straight to the disabled edit, which must ignore it.
        QTest::keyClicks(name, QStringLiteral("Meier"));
        EXPECT_TRUE(name->text().isEmpty()) << p.table;
        // Save without a record, "new" twice, then save again: each press could store an empty
        // row, and none may.
        click(*page, p.saveButton);
        click(*page, p.newButton);
        click(*page, p.newButton);
        click(*page, p.saveButton);
        EXPECT_EQ(rows(f, p.table), 0) << p.table;

        // "new" opens the edits; what is typed then is stored.
        EXPECT_FALSE(name->isEnabled()) << p.table;
        // Saving the blank record closed the edits again, so "new" is needed once more before
        // typing.
        click(*page, p.newButton);
        EXPECT_TRUE(name->isEnabled()) << p.table;
        type(*page, p.nameEdit, QStringLiteral("Meier"));
        click(*page, p.saveButton);
        EXPECT_EQ(rows(f, p.table), 1) << p.table;
        // Once stored, the record stays on show, and so the edits stay open.
        EXPECT_TRUE(name->isEnabled()) << p.table;
        EXPECT_TRUE(f.messages.messages().isEmpty()) << p.table;
    }
}

// Tab past the last edit of a new record stores it and keeps it shown: the
// keys that follow edit that record, never another one.
TEST(RecordPages, TabPastTheLastEditKeepsTheNewRecord)
{
    for (const RecordPage &p : kRecordPages) {
        PageFixture f;
        for (const char *n : {"Bauer", "Zeller"}) {
            // Comparing as QLatin1String compares the text; two const char pointers would compare
            // addresses.
            if (QLatin1String(p.table) == QLatin1String("Adressen"))
                f.addresses({QLatin1String(n)});
            else
                f.exec(QStringLiteral("INSERT INTO Schiri (SRName, SRVorname) VALUES (?, 'Eva')"), {QLatin1String(n)});
        }
        ClubIdentity club;
        auto page = p.make(f, club);
        showActive(*page);
        click(*page, p.newButton);
        type(*page, p.nameEdit, QStringLiteral("Meier"));
        auto *last = child<QLineEdit>(*page, p.lastEdit);
        last->setFocus();
        auto *grid = child<QTableView>(*page, p.grid);
        // Tab until the grid has the focus (the address page's search lies between).
        for (int i = 0; i < 3 && QApplication::focusWidget() != grid; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), grid) << p.table;
        // Bauer, Zeller and Meier: the new record was stored by leaving the last edit, without the
        // save button.
        EXPECT_EQ(rows(f, p.table), 3) << p.table;
        EXPECT_EQ(child<QLineEdit>(*page, p.nameEdit)->text(), QStringLiteral("Meier")) << p.table;
        EXPECT_EQ(gridName(*page, p.grid, p.gridName), QStringLiteral("Meier")) << p.table;

        // Back into the edits: the next keys change Meier.
        type(*page, p.nameEdit, QStringLiteral("Meiser"));
        click(*page, p.saveButton);
        // The inner SELECT sorts before the names are joined. If Bauer or Zeller had been changed,
        // or Meiser stored as a further row, the joined text would differ.
        const QString names = f.scalar(QStringLiteral("SELECT group_concat(%1, ',') FROM (SELECT %1 FROM %2 ORDER BY %1)")
                                           .arg(QLatin1String(p.gridName), QLatin1String(p.table)))
                                  .toString();
        EXPECT_EQ(names, QStringLiteral("Bauer,Meiser,Zeller")) << p.table;
        EXPECT_TRUE(f.messages.messages().isEmpty()) << p.table;
    }
}
