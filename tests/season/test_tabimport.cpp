// The import page offscreen: plans listed from the local association server,
// the import/export folder and the archive folder, imported, replaced after
// the question, and import files deleted; controls found by objectName.
#include "PlanText.h"
#include "SeasonTestDb.h"
#include "core/ServerExchange.h"
#include "core/widgets/ServerUi.h"
#include "season/PlanTables.h"
#include "season/ui/TabImport.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

namespace {

// Gives each test its own database, folders and message double, and puts the global application
// state back around it. Tests first place their files and settings, then call openPage(), because
// the page lists the import/export folder as soon as it opens.
class ImportPage : public ::testing::Test {
protected:
    SeasonDb s;
    MessagesDouble messages;
    // Created by openPage() and not in SetUp, so that a test can prepare the folders before the
    // first listing.
    std::unique_ptr<TabImport> page;

    void SetUp() override
    {
        app() = AppState();
        app().folders = s.folders;
        // An Altersstufe is a position in this list counted from 1, so the order matters: 2 gives
        // "Frauen" and 4 gives "Jugend 15".
        app().ageClassNames = QStringList{"Frauen 30", "Frauen", "Jugend 19", "Jugend 15", "Jugend 12", "Jugend 9", "Jugend 7"};
        setServerConnected(false);
    }
    void TearDown() override
    {
        // The page goes first, so no live widget is left when the session, the settings and the
        // application state are reset.
        page.reset();
        serverSession().disconnect();
        serverSettings() = ServerSettings();
        app() = AppState();
    }

    void openPage()
    {
        // It keeps a reference to the database object of the fixture, which therefore has to stay
        // alive as long as the page does.
        page = std::make_unique<TabImport>(*s.tdm);
        page->resize(900, 560);
        page->show();
        // The window must really be shown: isVisible() is false for any child of a hidden page,
        // and mark() needs rows that have been laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    template <class T>
    T *child(const char *name)
    {
        // findChild also accepts a base class, which is how click() can ask for a QAbstractButton
        // and serve any kind of button.
        T *c = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    bool enabled(const char *name) { return child<QWidget>(name)->isEnabled(); }
    bool visible(const char *name) { return child<QWidget>(name)->isVisible(); }
    QTableView *grid() { return child<QTableView>("GImport"); }
    int rows() { return grid()->model()->rowCount(); }
    // Reads the model and not the painted grid, so the file name in the hidden column Ordner can
    // be checked too.
    QString cell(int row, int column) { return grid()->model()->index(row, column).data().toString(); }

    // Marks a row the way a user does: a click into the grid.
    void mark(int row)
    {
        QTableView *g = grid();
        const QRect r = g->visualRect(g->model()->index(row, PlanListModel::Bezeichnung));
        ASSERT_TRUE(r.isValid()) << row;
        // An item view receives its mouse events on the viewport, and visualRect() is given in
        // viewport coordinates, so the click has to go there and not to the grid.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    int markRow(const QString &bezeichnung)
    {
        // Marks the first row with this name, so a test should give its plans different names. A
        // missing name fails the test and returns -1 without a click.
        for (int r = 0; r < rows(); ++r)
            if (cell(r, PlanListModel::Bezeichnung) == bezeichnung) {
                mark(r);
                return r;
            }
        ADD_FAILURE() << "no row " << bezeichnung.toStdString();
        return -1;
    }
    int storedPlans(const QString &code) { return s.count("SELECT COUNT(*) FROM PlanID WHERE MeldeKennung = ?", {code}); }
    int storedId(const QString &code) { return s.count("SELECT IDNr FROM PlanID WHERE MeldeKennung = ?", {code}); }
};

// Altersstufe 2 is "Frauen", 4 "Jugend 15".
QStringList namedPlan(const QString &name, const QString &code, const QString &season = "2014", int age = 2)
{
    QStringList l = smallPlan(code, season);
    // The plan's own line has tab-separated fields; name and Altersstufe are exchanged at
    // positions 1 and 15, and all others stay as smallPlan made them.
    QStringList pid = l[1].split('\t');
    pid[1] = name;
    pid[15] = QString::number(age);
    l[1] = pid.join('\t');
    return l;
}

} // namespace

TEST_F(ImportPage, ServerListImportsAndReplacesOnlyAfterTheQuestion)
{
    QTemporaryDir root;
    // The server works on this temporary folder, so the test can place and check "remote" files
    // directly on disk.
    AssocServer server(root.path());
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QString remote = server.ftpRoot() + "haupt2/Korbball/Spielplan/VELMORA/";
    // The list names two plans, but only the file of KBSERV is put beside it. KBJUG can thus be
    // marked like any other, and its download fails at the end of the test.
    ASSERT_TRUE(writeFile(remote + "PLANM.CSV",
                          win1252::encodeLines({"", "Kreisliga Frauen\tK1\t2014\tFalse\tKBSERV\tFrauen\t01.03.2014",
                                                "Bezirksliga Jugend\tK2\t2014/2015\tTrue\tKBJUG\tJugend 15\t12.09.2014"})));
    ASSERT_TRUE(writePlanFile(remote + "KBSERV.VXSP", namedPlan("Kreisliga Frauen", "KBSERV")));
    ServerSettings settings;
    settings.server = server.ftpHost();
    settings.path = "verband";
    settings.user = AssocServer::kUser;
    settings.password = AssocServer::kPassword;
    serverSettings() = settings;
    // The session gets the settings explicitly; both it and the stored settings have to be in
    // place before the server button is clicked.
    configureSession(settings);

    openPage();
    // Has to exist before the first import, since a signal spy records only what is emitted after
    // its creation.
    QSignalSpy imported(page.get(), &TabImport::planImported);
    click("btnServer");
    EXPECT_TRUE(child<QPushButton>("btnServer")->isChecked());
    EXPECT_FALSE(child<QPushButton>("btnIVerz")->isChecked());
    EXPECT_TRUE(child<Led>("LED")->isOn());
    EXPECT_EQ(child<QLabel>("lblTest")->text(), "Verbindung zum Server");
    ASSERT_EQ(rows(), 2) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(cell(0, PlanListModel::Bezeichnung), "Bezirksliga Jugend") << "newest Stand first";
    EXPECT_EQ(cell(0, PlanListModel::Ort), "Halle");
    EXPECT_EQ(cell(1, PlanListModel::Spieltage), "01.03.2014");
    EXPECT_EQ(grid()->model()->headerData(PlanListModel::Spieltage, Qt::Horizontal).toString(), "Stand");
    EXPECT_TRUE(grid()->isColumnHidden(PlanListModel::Ordner));
    EXPECT_EQ(cell(1, PlanListModel::Ordner), "KBSERV.VXSP");
    QComboBox *seasons = child<QComboBox>("cmbSpieljahr");
    // Two seasons plus the entry for no selection, with the newer season ahead of the older one.
    ASSERT_EQ(seasons->count(), 3);
    EXPECT_EQ(seasons->itemText(0), "keine Auswahl");
    EXPECT_EQ(seasons->itemText(1), "2014/2015");
    EXPECT_FALSE(enabled("btnPlanImport"));

    markRow("Kreisliga Frauen");
    EXPECT_TRUE(enabled("btnPlanImport"));
    EXPECT_FALSE(visible("lblVorhanden"));
    click("btnPlanImport");
    ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.messages()[0].caption, "Spielplan importieren");
    EXPECT_EQ(messages.texts()[0], "Der Spielplan wurde importiert.");
    EXPECT_EQ(imported.count(), 1);
    EXPECT_EQ(storedPlans("KBSERV"), 1);
    // All three matches of the small plan arrived, not just its PlanID row.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Spielplan WHERE PlanID = ?", {storedId("KBSERV")}), 3);
    EXPECT_FALSE(enabled("btnPlanImport"));
    EXPECT_TRUE(visible("lblVorhanden"));
    EXPECT_TRUE(QFile::exists(remote + "KBSERV.VXSP")) << "the server's file stays";

    // Marking it again: the label says it is present; importing asks first.
    const int first = storedId("KBSERV");
    // Going to the other row and back shows that the label follows the marked row: the youth plan
    // is listed but not stored.
    markRow("Bezirksliga Jugend");
    EXPECT_FALSE(visible("lblVorhanden"));
    markRow("Kreisliga Frauen");
    EXPECT_TRUE(visible("lblVorhanden"));
    EXPECT_EQ(child<QLabel>("lblVorhanden")->text(),
              "Der markierte Spielplan ist in Ihren Daten bereits vorhanden und wird beim Import überschrieben !\n"
              "Beim Import wird der vorhandene Spielplan gelöscht und durch den neuen Spielplan ersetzt !");
    messages.clear();
    // The answer has to be set before the click, because the click runs the whole import, question
    // included, before it returns.
    messages.answer(No);
    click("btnPlanImport");
    ASSERT_EQ(messages.messages().size(), 1);
    const Call q = messages.messages()[0];
    EXPECT_EQ(q.caption, "Spielplan bereits vorhanden");
    EXPECT_EQ(q.icon, Icon::Error);
    EXPECT_EQ(q.defaultButton, No);
    EXPECT_EQ(q.text, "Ein Spielplan mit der Kennung KBSERV ist in der Spielzeit 2014 bereits gespeichert !\n\n"
                      "Soll der Spielplan importiert werden ?\n\n"
                      "Klicken Sie auf JA um den vorhandenen Spielplan zu ersetzen.\n"
                      "Klicken Sie auf NEIN um den Vorgang abzubrechen.");
    EXPECT_EQ(storedId("KBSERV"), first) << "No changes nothing";
    EXPECT_EQ(imported.count(), 1);

    messages.clear();
    messages.answer(Yes);
    click("btnPlanImport");
    // The question comes first and the success message second.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[1], "Der Spielplan wurde importiert.");
    EXPECT_EQ(storedPlans("KBSERV"), 1);
    EXPECT_GT(storedId("KBSERV"), first) << "replaced under a new number";
    // The old plan's standings must go with it, otherwise rows would stay behind under a number
    // that no longer exists.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?", {first}), 0);
    EXPECT_EQ(imported.count(), 2);

    // A plan the server does not hold: the download fails, nothing is stored.
    messages.clear();
    markRow("Bezirksliga Jugend");
    click("btnPlanImport");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].icon, Icon::Error);
    EXPECT_EQ(messages.texts()[0], "Der Spielplan \"KBJUG.VXSP\" konnte nicht vom Server geladen werden.");
    EXPECT_EQ(storedPlans("KBJUG"), 0);
    EXPECT_EQ(imported.count(), 2);
}

TEST_F(ImportPage, NoConnectionLeavesTheServerListEmpty)
{
    // This file fills the list on opening. The later count of 0 then shows that a failed
    // connection empties the grid, and not that there was nothing to show.
    ASSERT_TRUE(writePlanFile(s.folders.importExport + "a.VXSP", smallPlan()));
    ServerSettings settings;
    // Nothing listens on this port, so the connection is refused on the local machine without
    // needing a network.
    settings.server = QStringLiteral("127.0.0.1:%1").arg(AssocServer::closedPort());
    settings.user = "x";
    serverSettings() = settings;
    configureSession(settings);
    openPage();
    ASSERT_EQ(rows(), 1);
    click("btnServer");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.texts()[0], "Keine Verbindung zum Server !");
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(child<Led>("LED")->isOn());
    EXPECT_FALSE(visible("pnlTest"));
    EXPECT_FALSE(enabled("btnPlanImport"));
}

TEST_F(ImportPage, ImportFolderFileEndsInTheArchive)
{
    // Takes the name SPIELPLAN1.VXSP in the archive, so the file moved there later must get the
    // next number, 2.
    ASSERT_TRUE(writeFile(s.folders.archive + "SPIELPLAN1.VXSP", win1252::encodeLines(namedPlan("Alt", "KBALT"))));
    // The extension is in small letters on purpose: the file must be listed like the others.
    ASSERT_TRUE(writePlanFile(s.folders.importExport + "neu.vxsp", namedPlan("Kreisliga Frauen", "KBNEU")));
    ASSERT_TRUE(writePlanFile(s.folders.importExport + "jugend.VXSP", namedPlan("Jugendliga", "KBJUG", "2014/2015", 4)));
    ASSERT_TRUE(writeFile(s.folders.importExport + "kaputt.VXSP", "nur Text\r\n"));
    ASSERT_TRUE(writeFile(s.folders.importExport + "andere.txt", "x"));
    openPage();
    QSignalSpy imported(page.get(), &TabImport::planImported);
    EXPECT_TRUE(child<QPushButton>("btnIVerz")->isChecked()) << "the import/export folder is listed on opening";
    // Two of the four files are listed. The broken plan is left out but named in the hint, and the
    // text file is passed over.
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, PlanListModel::Bezeichnung), "Jugendliga");
    EXPECT_EQ(cell(1, PlanListModel::Altersstufe), "Frauen");
    EXPECT_EQ(grid()->model()->headerData(PlanListModel::Spieltage, Qt::Horizontal).toString(), "Spieltage");
    EXPECT_TRUE(visible("lblHinweis"));
    EXPECT_EQ(child<QLabel>("lblHinweis")->text(), "Die Datei \"kaputt.VXSP\" enthält keinen Spielplan.");

    // The filters.
    QComboBox *seasons = child<QComboBox>("cmbSpieljahr");
    QComboBox *classes = child<QComboBox>("cmbAltersklasse");
    EXPECT_EQ(seasons->count(), 3);
    ASSERT_EQ(classes->count(), 3);
    EXPECT_EQ(classes->itemText(1), "Frauen");
    EXPECT_EQ(classes->itemText(2), "Jugend 15");
    seasons->setCurrentText("2014");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, PlanListModel::Bezeichnung), "Kreisliga Frauen");
    // Both filters apply together: the only plan of 2014 is a "Frauen" plan and "Jugend 15"
    // belongs to 2014/2015, so nothing remains.
    classes->setCurrentText("Jugend 15");
    EXPECT_EQ(rows(), 0);
    // Index 0 is the entry for no selection and switches a filter off.
    seasons->setCurrentIndex(0);
    classes->setCurrentIndex(0);
    EXPECT_EQ(rows(), 2);

    markRow("Kreisliga Frauen");
    click("btnPlanImport");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].icon, Icon::Information);
    // The message names the new file, since the original name neu.vxsp is lost in the move.
    EXPECT_EQ(messages.texts()[0], "Der Spielplan wurde importiert.\n\nDie Import-Datei wurde unter dem Namen\n\n"
                                   "SPIELPLAN2.VXSP\n\nin das Archiv-Verzeichnis\n\n" + s.folders.archive +
                                   "\n\nverschoben.");
    EXPECT_EQ(imported.count(), 1);
    EXPECT_EQ(storedPlans("KBNEU"), 1);
    EXPECT_FALSE(QFile::exists(s.folders.importExport + "neu.vxsp"));
    EXPECT_TRUE(QFile::exists(s.folders.archive + "SPIELPLAN2.VXSP"));
    ASSERT_EQ(rows(), 1) << "the folder is listed again";
    EXPECT_EQ(cell(0, PlanListModel::Bezeichnung), "Jugendliga");
    EXPECT_FALSE(enabled("btnPlanImport"));

    // In the archive the plan is present; importing from there leaves the file.
    click("btnAVerz");
    // The archive now holds "Alt" from the start of the test and the plan just moved there.
    ASSERT_EQ(rows(), 2);
    markRow("Kreisliga Frauen");
    EXPECT_TRUE(visible("lblVorhanden"));
    messages.clear();
    messages.answer(Yes);
    click("btnPlanImport");
    ASSERT_EQ(messages.texts().size(), 2);
    // Only the plain sentence, without the part about the archive: a file that is already there is
    // not moved again.
    EXPECT_EQ(messages.texts()[1], "Der Spielplan wurde importiert.");
    EXPECT_TRUE(QFile::exists(s.folders.archive + "SPIELPLAN2.VXSP"));
    EXPECT_EQ(storedPlans("KBNEU"), 1);
    EXPECT_EQ(imported.count(), 2);

    // Once the plan is deleted, marking it no longer warns.
    ASSERT_TRUE(deletePlan(s.db, storedId("KBNEU")).ok());
    // Marking another row first makes the next click a real change. The label is gone afterwards,
    // so presence is looked up when a row is marked and not just when the folder is listed.
    markRow("Alt");
    markRow("Kreisliga Frauen");
    EXPECT_FALSE(visible("lblVorhanden"));
    EXPECT_TRUE(enabled("btnPlanImport"));
}

TEST_F(ImportPage, DeletingAnImportFileAsksFirst)
{
    ASSERT_TRUE(writePlanFile(s.folders.importExport + "a.VXSP", namedPlan("Aliga", "KBA")));
    ASSERT_TRUE(writePlanFile(s.folders.importExport + "b.VXSP", namedPlan("Bliga", "KBB")));
    openPage();
    // The first row is not marked by itself, so nothing can be deleted before the user has chosen
    // a file.
    EXPECT_FALSE(enabled("btnIDateiLoeschen")) << "nothing marked";
    markRow("Aliga");
    messages.answer(No);
    click("btnIDateiLoeschen");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].caption, "Importdatei löschen");
    EXPECT_EQ(messages.messages()[0].defaultButton, No);
    EXPECT_EQ(messages.texts()[0], "Soll die markierte Importdatei gelöscht werden ?");
    EXPECT_TRUE(QFile::exists(s.folders.importExport + "a.VXSP"));
    EXPECT_EQ(rows(), 2);

    messages.answer(Yes);
    // No new marking is needed: after the "No" the row is still marked, and the button works on it
    // again.
    click("btnIDateiLoeschen");
    EXPECT_FALSE(QFile::exists(s.folders.importExport + "a.VXSP"));
    EXPECT_TRUE(QFile::exists(s.folders.importExport + "b.VXSP"));
    // The folder is listed again after deleting, which also clears the mark and disables the
    // import.
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, PlanListModel::Bezeichnung), "Bliga");
    EXPECT_FALSE(enabled("btnPlanImport"));
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM PlanID"), 0) << "no plan is touched";
}
