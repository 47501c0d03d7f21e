// The table model and its role proxy on a real "Velmora.mad", checked by
// QAbstractItemModelTester on every change.
#include "core/RoleProxy.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/TableModel.h"
#include "support/TestHome.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace vm;

namespace {

// Commit hook for SQLite; `counter` points to an int of the caller, which must live as long as the
// hook is set. The return value matters: anything but 0 would turn the commit into a rollback.
int countCommits(void *counter)
{
    ++*static_cast<int *>(counter);
    return 0;
}

// Gives each test its own home folder, database and model with nine players. The order of the
// members is needed: `dm` takes its path from `home`, and `tester` watches `model`. They are
// destroyed in reverse, so the tester goes before the model and the model before the database.
class Model : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order is fixed: the database first, then the tables from the scripts, then the rows,
        // and last the model that reads them.
        ASSERT_TRUE(dm.create().ok());
        ASSERT_TRUE(schema::runTableScripts(db(), home.file(QStringLiteral("Daten/SQL"))).ok());
        // Entered out of order on purpose of the sort checks. Two players share the name "Müller",
        // so the first name has to decide between them; "Mueller" stands beside them as the other
        // spelling. Three of the nine belong to club 60003.
        const char *players[][3] = {
            {"Mumm", "Ida", "60002"},   {"Zander", "Lea", "60002"}, {"Müller", "Bernd", "60003"},
            {"Mueller", "Eva", "60002"}, {"Öztürk", "Ayla", "60003"}, {"Ahrens", "Ina", "60002"},
            {"Muster", "Uta", "60003"}, {"Otto", "Kim", "60002"},   {"Müller", "Anna", "60002"},
        };
        sql::Transaction tx(db());
        for (const auto &p : players)
            ASSERT_TRUE(sql::exec(db(), QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, Verein, Aktiv) "
                                                       "VALUES ('1', ?, ?, ?, 1)"),
                                  {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2])})
                            .ok());
        ASSERT_TRUE(tx.commit().ok());
        // The index gives the sort fields, here Name and then Vorname. Nothing is read until
        // select().
        model.setTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"));
        ASSERT_TRUE(model.select().ok());
    }

    QSqlDatabase db() const { return dm.db(); }
    // Reads straight from the database and not through the model, so a test can tell a stored
    // value from one that is only pending. A failed statement gives "<error>", which makes the
    // comparison fail visibly.
    QString scalar(const QString &statement, const QVariantList &values = {})
    {
        auto v = sql::value(db(), statement, values);
        return v ? v->toString() : QStringLiteral("<error>");
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << (model.value(r, QStringLiteral("Name")).toString() + QLatin1Char(' ')
                    + model.value(r, QStringLiteral("Vorname")).toString());
        return out;
    }
    int col(const char *field) const { return model.fieldIndex(QString::fromLatin1(field)); }

    test::TestHome home{true, false};
    TDM dm{Folders::fromProgramFolder(home.path())};
    TableModel model;
    // Attached while the model is still empty, so it follows every reset, insert, move and delete
    // from the start. Fatal ends the program at the first broken model rule.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(Model, GermanOrderBoundFilterAndNearestMatch)
{
    // DIN 5007-1: "Müller" sorts as "Muller", after "Mueller" and before "Mumm".
    EXPECT_EQ(names(), (QStringList{"Ahrens Ina", "Mueller Eva", "Müller Anna", "Müller Bernd", "Mumm Ida",
                                    "Muster Uta", "Otto Kim", "Öztürk Ayla", "Zander Lea"}));
    EXPECT_EQ(model.rowCount(), scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler")).toInt());
    EXPECT_EQ(model.indexFields(), (QStringList{"Name", "Vorname"}));
    EXPECT_EQ(model.headerData(col("Name"), Qt::Horizontal).toString(), QStringLiteral("Name"));

    // The result is the first row whose name is not before the typed text in the same sort order.
    // "müll" counts as "mull", so "Mueller" is passed over and row 2 is hit; "Müllerb" lies behind
    // both "Müller" and gives "Mumm" in row 4. Behind the last name the answer is -1.
    const struct { const char *typed; int row; } nearest[] = {
        {"mü", 1}, {"MÜ", 1}, {"müll", 2}, {"Müllerb", 4}, {"mum", 4}, {"ö", 6}, {"öz", 7}, {"", 0}, {"zz", -1},
    };
    for (const auto &c : nearest)
        EXPECT_EQ(model.nearestRow(QString::fromUtf8(c.typed)), c.row) << c.typed;
    // A null value finds nothing, while the empty text above gives the first row.
    EXPECT_EQ(model.nearestRow(QVariant()), -1);
    // The field name may be written in any case, the value must match exactly.
    EXPECT_EQ(model.findRow(QStringLiteral("vorname"), QStringLiteral("Uta")), 5);
    EXPECT_EQ(model.findRow(QStringLiteral("Vorname"), QStringLiteral("uta")), -1);

    model.setFilter(QStringLiteral("Verein = ?"), {QStringLiteral("60003")});
    ASSERT_TRUE(model.select().ok());
    EXPECT_EQ(names(), (QStringList{"Müller Bernd", "Muster Uta", "Öztürk Ayla"}));
    // Rows are counted within the filtered list: "mun" lies behind "Müller" (0) and before
    // "Muster" (1).
    EXPECT_EQ(model.nearestRow(QStringLiteral("mun")), 1);
    EXPECT_EQ(model.nearestRow(QStringLiteral("o")), 2); // "Otto" is filtered out
    EXPECT_EQ(model.nearestRow(QStringLiteral("p")), -1);
    // The value is bound, so its quotes are plain text to SQLite. No club has this number and the
    // list is empty; pasted into the statement, the same text would let every row through.
    model.setFilter(QStringLiteral("Verein = ?"), {QStringLiteral("x' OR '1'='1")});
    ASSERT_TRUE(model.select().ok());
    EXPECT_EQ(model.rowCount(), 0);

    // Names are checked against the database before they enter SQL.
    model.setTable(QStringLiteral("Spieler; DROP TABLE Spieler"));
    EXPECT_FALSE(model.select().ok());
    // The table is right but the index does not fit it. select() refuses and names the index, and
    // the model is left without rows.
    model.setTable(QStringLiteral("Spieler"), QStringLiteral("IdxSRNummer"));
    EXPECT_TRUE(model.select().error().contains(QStringLiteral("IdxSRNummer")));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler")), QStringLiteral("9"));
}

// Goes through the ways a row can be written: the mapper with submit(), setData with postRow, and
// insertRecord. The spies make sure that views get small signals and no reset, which would cost
// them selection and scroll position.
TEST_F(Model, PostingWritesAndRefreshesOnlyThatRow)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    const int otto = model.findRow(QStringLiteral("Name"), QStringLiteral("Otto"));

    // The current row's edits through QDataWidgetMapper.
    QLineEdit vorname;
    QDataWidgetMapper mapper;
    mapper.setModel(&model);
    // With ManualSubmit the typed text stays in the widget until submit(), which writes it with
    // setData and then calls the model's submit().
    mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    mapper.addMapping(&vorname, col("Vorname"));
    mapper.setCurrentIndex(otto);
    EXPECT_EQ(vorname.text(), QStringLiteral("Kim"));
    vorname.setText(QStringLiteral("Karl"));
    // Clears what came before, so the checks below see only signals of this one posting.
    changed.clear();
    ASSERT_TRUE(mapper.submit());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Vorname FROM Spieler WHERE Name = 'Otto'")), QStringLiteral("Karl"));
    EXPECT_EQ(resets.count(), 0);
    // Vorname is a sort field, but there is only one "Otto", so the row keeps its place.
    EXPECT_EQ(moved.count(), 0);
    // The pending cell, then the row read back: nothing outside Otto's row.
    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        EXPECT_EQ(signal[0].toModelIndex().row(), otto);
        EXPECT_EQ(signal[1].toModelIndex().row(), otto);
    }
    // The last signal spans all columns, because the whole row is read back and any field may have
    // changed in the database.
    EXPECT_EQ(changed.last()[0].toModelIndex().column(), 0);
    EXPECT_EQ(changed.last()[1].toModelIndex().column(), model.columnCount() - 1);
    EXPECT_FALSE(model.isDirty(otto));

    // A new name moves the row to its place, still without a reset.
    changed.clear();
    // setData only notes the change in the model; the next two checks show the new name in the
    // model and not yet in the database.
    ASSERT_TRUE(model.setData(model.index(0, col("Name")), QStringLiteral("Nagel")));
    EXPECT_EQ(model.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Nagel")); // pending shows
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Name = 'Nagel'")), QStringLiteral("0"));
    ASSERT_TRUE(model.postRow(0).ok());
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    // "Nagel" has left row 0, so the rows behind it moved up by one: "Muster" is now row 4,
    // "Nagel" 5 and "Otto" 6.
    EXPECT_EQ(names().mid(4, 3), (QStringList{"Muster Uta", "Nagel Ina", "Otto Karl"}));

    // A new record goes to its place; a hook before posting fills a field.
    model.setBeforePost([](RowEdit &e) {
        if (e.value(QStringLiteral("Passnummer")).toString().isEmpty())
            return Status::failure(QStringLiteral("Bitte geben Sie die Passnummer ein."));
        e.setValue(QStringLiteral("Verein"), QStringLiteral("60002"));
        return Status::success();
    });
    // No Passnummer is given, so the hook refuses and the caller gets its text unchanged.
    auto refused = model.insertRecord({QStringLiteral("Name")}, {QStringLiteral("Ohnepass")});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), QStringLiteral("Bitte geben Sie die Passnummer ein."));
    auto row = model.insertRecord({QStringLiteral("Name"), QStringLiteral("Passnummer")},
                                  {QStringLiteral("Maier"), QStringLiteral("77")});
    ASSERT_TRUE(row.ok());
    // insertRecord returns the row where the record ended up, not the end of the list: "Maier"
    // sorts before "Mueller".
    EXPECT_EQ(row.value(), 0);
    EXPECT_EQ(model.value(0, QStringLiteral("Verein")).toString(), QStringLiteral("60002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Verein FROM Spieler WHERE Name = 'Maier'")), QStringLiteral("60002"));
    EXPECT_EQ(resets.count(), 0);

    // A refused post keeps the edit for mending.
    ASSERT_TRUE(model.setData(model.index(2, col("Passnummer")), QString()));
    EXPECT_FALSE(model.submit());
    // submit() can only return a bool, so the reason has to be fetched from lastError().
    EXPECT_EQ(model.lastError().error(), QStringLiteral("Bitte geben Sie die Passnummer ein."));
    EXPECT_TRUE(model.isDirty(2));
    // revert() drops the pending edit, and the value from the database shows again.
    model.revert();
    EXPECT_FALSE(model.isDirty(2));
    EXPECT_EQ(model.value(2, QStringLiteral("Passnummer")).toString(), QStringLiteral("1"));
}

// Both ways to delete, deleteRow and Qt's removeRows, must ask the hook. The first returns the
// reason, the second only false and leaves the reason in lastError().
TEST_F(Model, DeleteHookCanRefuse)
{
    model.setBeforeDelete([](const TableModel &m, int row) {
        if (m.value(row, QStringLiteral("Name")).toString() == QLatin1String("Mumm"))
            return Status::failure(QStringLiteral("Die Spielerin steht auf einem Meldebogen und kann nicht gelöscht werden."));
        return Status::success();
    });
    const int mumm = model.findRow(QStringLiteral("Name"), QStringLiteral("Mumm"));
    const Status refused = model.deleteRow(mumm);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("Die Spielerin steht auf einem Meldebogen")));
    EXPECT_FALSE(model.removeRows(mumm, 1));
    EXPECT_EQ(model.lastError().error(), refused.error());
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler")), QStringLiteral("9"));

    // The spy is set up after the refusals, so the one signal counted belongs to the delete that
    // succeeds.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    ASSERT_TRUE(model.deleteRow(0).ok());
    EXPECT_EQ(removed.count(), 1);
    // The rows behind the deleted one move up: "Mueller" was row 1 and is now row 0.
    EXPECT_EQ(model.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Mueller"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Name = 'Ahrens'")), QStringLiteral("0"));
}

TEST_F(Model, BatchUpdateOfManyRowsInOneTransaction)
{
    {
        sql::Transaction tx(db());
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, GebDat) VALUES (?, ?, ?)")));
        // Pass numbers run from 10000 to 14999. The birth years go round from 1980 to 2019, so
        // 5000 players make 125 full rounds with 20 years before 2000 and 20 from 2000 on, 2500
        // players each. The names are padded to four digits to sort like numbers.
        for (int i = 0; i < 5000; ++i) {
            q.addBindValue(QString::number(10000 + i));
            q.addBindValue(QStringLiteral("Spieler %1").arg(i, 4, 10, QLatin1Char('0')));
            q.addBindValue(QDate(1980 + i % 40, 1 + i % 12, 1).toString(Qt::ISODate));
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    ASSERT_TRUE(model.select().ok());
    // The nine players of the fixture are still there. They have no GebDat, so the edits below
    // pass them by.
    ASSERT_EQ(model.rowCount(), 5009);

    int commits = 0;
    // The hook belongs to one SQLite connection, so it must be set on the handle through which the
    // model writes.
    sqlite3_commit_hook(sql::handle(db()), &countCommits, &commits);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The function is called with a RowEdit for the rows of the model, and a row is changed only
    // by what it sets there.
    const Status s = model.updateRows([](RowEdit &e) {
        const QString born = e.value(QStringLiteral("GebDat")).toString();
        if (!born.isEmpty())
            e.setValue(QStringLiteral("Altersklasse"), born.left(4).toInt() < 2000 ? QStringLiteral("Frauen")
                                                                                  : QStringLiteral("Jugend 19"));
    });
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    // One commit for 5000 changed rows, and below a single dataChanged: neither the database nor
    // the views are troubled row by row.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Altersklasse IS NOT NULL")), QStringLiteral("5000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Altersklasse = 'Jugend 19'")), QStringLiteral("2500"));
    // Pass number 10025 is i = 25, born in 2005, hence "Jugend 19".
    const int row = model.findRow(QStringLiteral("Passnummer"), QStringLiteral("10025"));
    EXPECT_EQ(model.value(row, QStringLiteral("Altersklasse")).toString(), QStringLiteral("Jugend 19"));

    // One row that cannot be written: nothing of the batch stays, the model keeps its values.
    ASSERT_TRUE(sql::exec(db(), QStringLiteral("CREATE TEMP TRIGGER Nein BEFORE UPDATE ON Spieler "
                                               "WHEN NEW.Passnummer = '14000' BEGIN SELECT RAISE(ABORT, 'nein'); END"))
                    .ok());
    commits = 0;
    const Status failed = model.updateRows([](RowEdit &e) {
        if (!e.value(QStringLiteral("GebDat")).isNull())
            e.setValue(QStringLiteral("Altersklasse"), QStringLiteral("Frauen 30"));
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(commits, 0);
    // A transaction left open would hold the lock and swallow the writes that follow.
    EXPECT_FALSE(sql::inTransaction(db()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Spieler WHERE Altersklasse = 'Frauen 30'")), QStringLiteral("0"));
    // The model may take over the new values only after the commit; otherwise it would show
    // "Frauen 30" here, which the database does not have.
    EXPECT_EQ(model.value(row, QStringLiteral("Altersklasse")).toString(), QStringLiteral("Jugend 19"));
    // `commits` is a local variable, so the hook must go before the test ends; a later commit
    // would write through a dead pointer.
    sqlite3_commit_hook(sql::handle(db()), nullptr, nullptr);

    // A batch that changes a sort field puts the rows in their new order.
    ASSERT_TRUE(model.updateRows([](RowEdit &e) {
        if (e.value(QStringLiteral("Name")).toString() == QLatin1String("Zander"))
            e.setValue(QStringLiteral("Name"), QStringLiteral("Aaron"));
    }).ok());
    EXPECT_EQ(model.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Aaron"));
    EXPECT_EQ(model.value(1, QStringLiteral("Name")).toString(), QStringLiteral("Ahrens"));
}

TEST_F(Model, ProxyGivesColoursAndCheckColumns)
{
    RoleProxy proxy;
    // Made before the source model is set, so the tester also checks the change from an empty
    // proxy to a full one.
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&model);
    const int aktiv = col("Aktiv");
    proxy.setCheckColumn(aktiv);
    // The function gets the index in the source model, so it can ask the model directly by row. An
    // empty QVariant means no colour of its own.
    proxy.setBackground([this](const QModelIndex &source) -> QVariant {
        if (model.value(source.row(), QStringLiteral("Verein")).toString() == QLatin1String("60003"))
            return QBrush(QColor(255, 255, 200));
        return {};
    });
    const int bernd = model.findRow(QStringLiteral("Vorname"), QStringLiteral("Bernd"));
    EXPECT_EQ(proxy.index(bernd, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 200));
    // Row 0 is "Ahrens" from club 60002, which the function leaves without colour.
    EXPECT_FALSE(proxy.index(0, 0).data(Qt::BackgroundRole).isValid());
    // Dark text only on coloured cells, and only when asked for.
    EXPECT_FALSE(proxy.index(bernd, 0).data(Qt::ForegroundRole).isValid());
    proxy.setDarkTextOnCellColours(true);
    EXPECT_EQ(proxy.index(bernd, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_FALSE(proxy.index(0, 0).data(Qt::ForegroundRole).isValid());

    const QModelIndex box = proxy.index(bernd, aktiv);
    EXPECT_TRUE(proxy.flags(box) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(proxy.flags(proxy.index(bernd, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A check column shows only its box; with a display value the 1 or 0 would stand beside it.
    EXPECT_FALSE(box.data(Qt::DisplayRole).isValid());
    // Ticking goes through the proxy into the model as a pending edit. The box shows it at once,
    // but the database gets it only with submit().
    ASSERT_TRUE(proxy.setData(box, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model.submit());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Aktiv FROM Spieler WHERE Vorname = 'Bernd'")), QStringLiteral("0"));
}

// The captions belong to the model and not to the rows read, so neither the delete nor the new
// select may bring back the field name.
TEST_F(Model, ColumnCaptionsOutliveADeleteAndASelect)
{
    ASSERT_TRUE(model.setHeaderData(col("Name"), Qt::Horizontal, QStringLiteral("Nachname")));
    ASSERT_TRUE(model.deleteRow(0).ok());
    EXPECT_EQ(model.headerData(col("Name"), Qt::Horizontal).toString(), QStringLiteral("Nachname"));
    model.setFilter(QStringLiteral("Verein = ?"), {QStringLiteral("60003")});
    ASSERT_TRUE(model.select().ok());
    EXPECT_EQ(model.headerData(col("Name"), Qt::Horizontal).toString(), QStringLiteral("Nachname"));
    // A column without a caption of its own still shows its field name.
    EXPECT_EQ(model.headerData(col("Vorname"), Qt::Horizontal).toString(), QStringLiteral("Vorname"));
}
