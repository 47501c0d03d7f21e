// The member-list window built alone on a real database file and a fixture
// list, driven by control names: file, mapping, preview, storing.
#include "core/widgets/GlobalUi.h"
#include "lists/MemberPreviewModel.h"
#include "lists/ui/TMitgliederImport.h"
#include "ListFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <xlsxwriter.h>

// Drives the import window through its own buttons and combo boxes and compares the result with
// the player table and the backup folder. Every test builds a fresh fixture with three players,
// queues a file answer, opens a list and moves on to the preview; some then store. Scripted
// answers have to be queued before the click that asks for them, because the click runs the whole
// dialog. Clearing the recorded messages between steps makes the next count refer to one step
// only.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vm;

namespace {

// Adjacent literals are joined at compile time, so TEST_DATA_DIR has to be a string literal. The
// list yields four preview rows, in file order: Berg, Müller, Neu and one with a problem.
const QString kList = QStringLiteral(TEST_DATA_DIR "/member_window/mitglieder.csv");

struct Fixture : test::ListFixture {
    ClubIdentity club;
    // Passed to every window in place of the system date, so results do not depend on the day the
    // tests run.
    const QDate today{2026, 3, 14};
    Fixture()
    {
        dm.folders().createMissing();
        club.number = QStringLiteral("60002");
        club.name = QString::fromUtf8("TSV Grünwald");
        // The three players cover the ways a register row can meet the list: KB-1 agrees with it,
        // KB-3 differs in the street, and KB-2 is absent from it.
        player("KB-1", "Berg", "Eva", "2005-04-12");
        player("KB-2", "Adam", "Udo", "1990-01-01");
        player("KB-3", QString::fromUtf8("Müller"), "Jana", "2006-07-19");
    }
    // Selects every column in a fixed order, so comparing two snapshots catches a change to any
    // field, while size() gives the number of players.
    QStringList players() { return rows(dm.db(), "SELECT * FROM Spieler ORDER BY LfdNr"); }
    QStringList backups() const { return QDir(dm.folders().backup).entryList(QDir::Files); }
};

template <class W>
W *child(QWidget &w, const char *name)
{
    // The search covers all descendants, so controls inside tab pages are found too. The check is
    // an EXPECT because gtest's ASSERT macros return void and cannot be used in a function that
    // returns a value.
    W *c = w.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

QString text(QWidget &w, const char *label) { return child<QLabel>(w, label)->text(); }

QTableView *preview(QWidget &w) { return child<QTableView>(w, "GVorschau"); }

// Column 0 of the preview: the state of each row.
QStringList states(QWidget &w)
{
    QStringList out;
    QAbstractItemModel *m = preview(w)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

int column(QWidget &w, const QString &heading)
{
    QAbstractItemModel *m = preview(w)->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == heading)
            return c;
    // Not found. A caller that builds an index from the result should check it first, as the first
    // test does for the street.
    return -1;
}

// Space on a cell, as the keyboard user toggles its check box.
void toggle(QWidget &w, int row, int col)
{
    QTableView *view = preview(w);
    view->setFocus();
    // The view applies a key press to its current index, so the cell must be made current before
    // Space is sent.
    view->setCurrentIndex(view->model()->index(row, col));
    QTest::keyClick(view, Qt::Key_Space);
}

void openList(QWidget &w, test::MessagesDouble &messages, const QString &path)
{
    // An empty path plays the user cancelling the chooser.
    messages.answerFile(path);
    child<QPushButton>(w, "btnDateiWaehlen")->click();
}

} // namespace

TEST(TMitgliederImport, ReadsMapsAndPreviewsWithoutTouchingTheRegister)
{
    Fixture f;
    // Snapshot for the comparison after the preview; together with the empty backup folder it
    // shows that reading, mapping and previewing write nothing.
    const QStringList before = f.players();
    TMitgliederImport w(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
    EXPECT_EQ(w.windowTitle(), "Mitgliederliste einlesen");
    EXPECT_FALSE(child<QPushButton>(w, "btnUebernehmen")->isEnabled());

    openList(w, f.messages, kList);
    // Exactly one call, the chooser itself: a readable list opens without any further message.
    ASSERT_EQ(f.messages.calls().size(), 1) << f.messages.texts().join("\n").toStdString();
    EXPECT_EQ(f.messages.calls()[0].kind, test::CallKind::OpenFile);
    EXPECT_EQ(text(w, "lblKodierung"), "Windows-1252");
    EXPECT_EQ(text(w, "lblTrennzeichen"), "Semikolon");
    // isVisibleTo() is used because the window is never shown here, and isVisible() would be false
    // for every control.
    EXPECT_FALSE(child<QComboBox>(w, "cmbTabelle")->isVisibleTo(&w));   // a CSV has no sheets

    // One row per column: heading, samples and the proposed field.
    auto *grid = child<QTableWidget>(w, "GZuordnung");
    // The grid is turned on its side: each grid row is a column of the file. Hence item(4, 1) is
    // the heading of the fifth file column, and cmbFeld4 is its field choice.
    ASSERT_EQ(grid->rowCount(), 8);
    EXPECT_EQ(grid->item(4, 1)->text(), QString::fromUtf8("Straße"));
    EXPECT_EQ(grid->item(0, 2)->text(), QString::fromUtf8("Berg · Müller · Neu"));
    const char *proposed[] = {"Name", "Vorname", "Geburtsdatum", "Passnummer", "Straße", "PLZ", "Ort",
                              "nicht übernehmen"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(child<QComboBox>(w, qPrintable(QStringLiteral("cmbFeld%1").arg(c)))->currentText(),
                  QString::fromUtf8(proposed[c]))
            << c;

    child<QPushButton>(w, "btnVorschau")->click();
    EXPECT_EQ(child<QTabWidget>(w, "Pager")->currentWidget()->objectName(), "TabVorschau");
    EXPECT_EQ(states(w), (QStringList{"unverändert", "geändert", "neu", "Problem"}));
    const int street = column(w, QString::fromUtf8("Straße"));
    ASSERT_GE(street, 0);
    // Row 1 is Müller. The cell shows the register's value, an arrow and the file's value, and it
    // starts out checked, so a change is taken unless the user clears it.
    const QModelIndex changed = preview(w)->model()->index(1, street);
    EXPECT_EQ(changed.data().toString(), QString::fromUtf8("Weg 1 → Hauptstr. 5"));
    EXPECT_EQ(changed.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(preview(w)->model()->index(3, column(w, "Hinweis")).data().toString().isEmpty());

    // The four states in four colours, each with text that reads on it.
    QSet<QRgb> colours;
    for (int r = 0; r < 4; ++r) {
        const QModelIndex i = preview(w)->model()->index(r, 1);
        const QColor back = i.data(Qt::BackgroundRole).value<QBrush>().color();
        const QColor fore = i.data(Qt::ForegroundRole).value<QBrush>().color();
        EXPECT_GE(ContrastRatio(back, fore), 4.5) << r;
        // The set drops duplicates, so a size of 4 after four inserts proves that no two states
        // share a background.
        colours.insert(back.rgb());
    }
    EXPECT_EQ(colours.size(), 4);

    // Udo Adam is not in the file: listed, and left alone.
    QAbstractItemModel *missing = child<QTableView>(w, "GNichtInDatei")->model();
    ASSERT_EQ(missing->rowCount(), 1);
    EXPECT_EQ(missing->index(0, 1).data().toString(), "Adam");
    EXPECT_EQ(f.players(), before);
    EXPECT_TRUE(f.backups().isEmpty());

    // Another mapping makes the preview stale: it cannot be stored.
    child<QComboBox>(w, "cmbFeld7")->setCurrentIndex(
        child<QComboBox>(w, "cmbFeld7")->findText("Bemerkung"));
    // setCurrentIndex() called from code does not emit activated(), so the window has to notice
    // the new mapping through the combo box's change signal.
    EXPECT_FALSE(child<QPushButton>(w, "btnUebernehmen")->isEnabled());
    EXPECT_FALSE(child<QTabWidget>(w, "Pager")->isTabEnabled(1));
}

TEST(TMitgliederImport, StoresTheChosenRowsThenFindsEverythingUnchanged)
{
    Fixture f;
    TMitgliederImport w(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
    openList(w, f.messages, kList);
    child<QPushButton>(w, "btnVorschau")->click();
    ASSERT_EQ(states(w), (QStringList{"unverändert", "geändert", "neu", "Problem"}));

    // Declining the question stores nothing.
    f.messages.clear();
    // The refusal comes before any write: no backup file appears and stored() stays false.
    f.messages.answer(No);
    child<QPushButton>(w, "btnUebernehmen")->click();
    EXPECT_EQ(f.players().size(), 3);
    EXPECT_TRUE(f.backups().isEmpty());
    EXPECT_FALSE(w.stored());

    // The closing message offers the problem list; it is written where the user says.
    const QString problems = f.dm.folders().importExport + "probleme.csv";
    f.messages.clear();
    // Answers for one click, in the order of the dialogs: Yes to the question, the first choice in
    // the closing message, then the path for the problem list.
    f.messages.answer(Yes);
    f.messages.answerChoice(0);
    f.messages.answerFile(problems);
    child<QPushButton>(w, "btnUebernehmen")->click();
    ASSERT_TRUE(w.stored()) << f.messages.texts().join("\n").toStdString();
    // Nothing left in the queue means that all three dialogs really appeared.
    EXPECT_EQ(f.messages.pendingAnswers(), 0);
    EXPECT_EQ(f.backups().size(), 1);
    EXPECT_TRUE(QFile::exists(problems));
    // The list has no column mapped to the club; 60002 comes from the identity handed to the
    // window.
    EXPECT_EQ(f.rows(f.dm.db(), "SELECT Name, Vorname, Verein, Ort FROM Spieler WHERE Name = 'Neu'"),
              (QStringList{QString::fromUtf8("Neu|Nina|60002|Würzburg")}));
    EXPECT_EQ(f.rows(f.dm.db(), "SELECT Strasse FROM Spieler WHERE Passnummer = 'KB-3'"),
              (QStringList{"Hauptstr. 5"}));
    // The player the file does not hold keeps every field.
    EXPECT_EQ(f.rows(f.dm.db(), "SELECT Name, Aktiv, Strasse FROM Spieler WHERE Passnummer = 'KB-2'"),
              (QStringList{"Adam|1|Weg 1"}));

    // The window shows the register as it is now; storing again changes nothing.
    EXPECT_EQ(states(w), (QStringList{"unverändert", "unverändert", "unverändert", "Problem"}));
    const QStringList after = f.players();
    f.messages.clear();
    // No answer is queued: with nothing to store, the window reports it without asking. The backup
    // count below stays at 1, so this path makes no second copy.
    child<QPushButton>(w, "btnUebernehmen")->click();
    EXPECT_TRUE(f.messages.sawText("Das Register bleibt unverändert"));
    EXPECT_EQ(f.players(), after);
    EXPECT_EQ(f.backups().size(), 1);
}

TEST(TMitgliederImport, LeftRowsAndFieldsStayAsTheyWere)
{
    Fixture f;
    TMitgliederImport w(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
    openList(w, f.messages, kList);
    child<QPushButton>(w, "btnVorschau")->click();
    const QStringList before = f.players();

    // Leaving the only changed field of a row leaves the row.
    toggle(w, 1, column(w, QString::fromUtf8("Straße")));
    // The count starts at 2, the changed Müller and the new Neu; unchanged and problem rows do not
    // count. Clearing Müller's street leaves 1, and clearing Neu as a whole leaves 0.
    EXPECT_EQ(w.preview().takenRows(), 1);
    toggle(w, 2, members::MemberPreviewModel::ColTake);
    EXPECT_EQ(w.preview().takenRows(), 0);
    // click() does nothing on a disabled button, so the message below also shows that the button
    // stays enabled with no row taken.
    child<QPushButton>(w, "btnUebernehmen")->click();
    EXPECT_TRUE(f.messages.sawText("Das Register bleibt unverändert"));
    EXPECT_EQ(f.players(), before);

    // "alle markieren" takes them again; "Markierung löschen" leaves them all.
    child<QPushButton>(w, "btnAlleMarkieren")->click();
    EXPECT_EQ(w.preview().takenRows(), 2);
    child<QPushButton>(w, "btnMarkierungLoeschen")->click();
    EXPECT_EQ(w.preview().takenRows(), 0);
}

TEST(TMitgliederImport, RefusedFilesAndMappingsChangeNothing)
{
    Fixture f;
    TMitgliederImport w(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
    openList(w, f.messages, kList);
    const QString shown = text(w, "lblDatei");

    // A broken workbook: a message, and the window keeps the list it showed.
    f.messages.clear();
    openList(w, f.messages, QStringLiteral(TEST_DATA_DIR "/member_window/kaputt.xlsx"));
    // messages() leaves out the file chooser, which calls() includes, so the single entry is the
    // error.
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_EQ(f.messages.messages()[0].icon, Icon::Error);
    EXPECT_EQ(text(w, "lblDatei"), shown);
    EXPECT_EQ(child<QTableWidget>(w, "GZuordnung")->rowCount(), 8);

    // Cancelling the chooser changes nothing either.
    f.messages.clear();
    openList(w, f.messages, QString());
    EXPECT_TRUE(f.messages.messages().isEmpty());
    EXPECT_EQ(text(w, "lblDatei"), shown);

    // Without a column for the surname there is no preview.
    child<QComboBox>(w, "cmbFeld0")->setCurrentIndex(0);
    child<QPushButton>(w, "btnVorschau")->click();
    // No clear() is needed before this step, since the cancelled chooser left the list empty.
    ASSERT_EQ(f.messages.messages().size(), 1);
    EXPECT_FALSE(child<QTabWidget>(w, "Pager")->isTabEnabled(1));
    EXPECT_EQ(child<QTabWidget>(w, "Pager")->currentWidget()->objectName(), "TabZuordnung");
    EXPECT_EQ(f.players().size(), 3);
}

TEST(TMitgliederImport, WorkbookSheetChosenAndMappingRememberedForTheSameHeadings)
{
    Fixture f;
    // A workbook whose first sheet is a note and whose second holds the members.
    const QString book = f.home.file("mitglieder.xlsx");
    lxw_workbook *wb = workbook_new(book.toLocal8Bit().constData());
    lxw_worksheet *note = workbook_add_worksheet(wb, "Hinweise");
    worksheet_write_string(note, 0, 0, "Stand 01.03.2026", nullptr);
    lxw_worksheet *members = workbook_add_worksheet(wb, "Mitglieder");
    // Every cell is written as text, birth dates included. The Berg row has no pass number, so it
    // can only be matched to KB-1 by name and birth date: 12.04.2005 is the fixture's 2005-04-12.
    const char *cells[][5] = {{"Pass-Nr.", "Name", "Vorname", "geboren", "Handy"},
                              {"KB-4", "Neu", "Nina", "03.03.2012", "0171 555"},
                              {"", "Berg", "Eva", "12.04.2005", "0160 1"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(members, lxw_row_t(r), lxw_col_t(c), cells[r][c], nullptr);
    // Closing writes the file to disk and frees the workbook, so it must succeed before the window
    // opens the path.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    {
        TMitgliederImport w(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
        openList(w, f.messages, book);
        auto *sheets = child<QComboBox>(w, "cmbTabelle");
        ASSERT_TRUE(sheets->isVisibleTo(&w));
        EXPECT_EQ(sheets->count(), 2);
        EXPECT_EQ(text(w, "lblKodierung"), QString::fromUtf8("–"));
        // The first sheet is read at first; the note has a single column, hence one grid row.
        EXPECT_EQ(child<QTableWidget>(w, "GZuordnung")->rowCount(), 1);
        sheets->setCurrentIndex(1);
        // activated() is emitted only for user action, so the test sends it by hand after setting
        // the index.
        Q_EMIT sheets->activated(1);
        auto *grid = child<QTableWidget>(w, "GZuordnung");
        ASSERT_EQ(grid->rowCount(), 5);
        EXPECT_EQ(grid->item(4, 1)->text(), "Handy");
        auto *mobile = child<QComboBox>(w, "cmbFeld4");
        EXPECT_EQ(mobile->currentText(), "Mobiltelefon");
        // The user's choice for the column is kept with the store.
        mobile->setCurrentIndex(mobile->findText("Telefon privat"));
        child<QPushButton>(w, "btnVorschau")->click();
        // Neu is not in the register; Berg is found there and differs by the phone number.
        EXPECT_EQ(states(w), (QStringList{"neu", "geändert"}));
        f.messages.clear();
        f.messages.answer(Yes);
        child<QPushButton>(w, "btnUebernehmen")->click();
        ASSERT_TRUE(w.stored()) << f.messages.texts().join("\n").toStdString();
        // The number went to the chosen field and the proposed one stayed empty: "0171 555", the
        // separator, then nothing.
        EXPECT_EQ(f.rows(f.dm.db(), "SELECT Telefon1, TelMobil FROM Spieler WHERE Name = 'Neu'"),
                  (QStringList{"0171 555|"}));
    }

    // The first window is already destroyed by the end of the block, so the mapping found here
    // must come from what was saved on storing. Without it, "Handy" would be proposed as
    // "Mobiltelefon" again.
    TMitgliederImport again(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
    openList(again, f.messages, book);
    auto *sheets = child<QComboBox>(again, "cmbTabelle");
    sheets->setCurrentIndex(1);
    Q_EMIT sheets->activated(1);
    EXPECT_EQ(child<QComboBox>(again, "cmbFeld4")->currentText(), "Telefon privat");
    EXPECT_TRUE(text(again, "lblZuordnungStand").contains(QString::fromUtf8("übernommen")));
}

TEST(TMitgliederImport, KeyboardHelpAndEnd)
{
    Fixture f;
    TMitgliederImport w(f.dm, f.club, QStringLiteral("2025/2026"), nullptr, f.today);
    // Shown for real, unlike in the other tests, so that the check after btnEnde can tell a closed
    // window from one that was never visible.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    openList(w, f.messages, kList);
    // Enter on the mapping shows the preview.
    QTest::keyClick(child<QComboBox>(w, "cmbFeld0"), Qt::Key_Return);
    EXPECT_EQ(child<QTabWidget>(w, "Pager")->currentWidget()->objectName(), "TabVorschau");
    // The default button moves along with the page, so that Enter on the preview leads to storing.
    EXPECT_TRUE(child<QPushButton>(w, "btnUebernehmen")->isDefault());

    f.messages.clear();
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(f.messages.calls().size(), 1);
    EXPECT_EQ(f.messages.calls()[0].text, "help:157");

    child<QPushButton>(w, "btnEnde")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.players().size(), 3);
}
