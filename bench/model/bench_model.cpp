// Timing harness: the table model on 5,000 players of a real "Velmora.mad".
//  load:  TableModel::select() (names checked, German order) against a bare
//         forward-only QSqlQuery loop over the same SELECT without collation;
//  batch: TableModel::updateRows() of every player against one prepared
//         UPDATE per row in one transaction.
// Prints the median times and the ratios.
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/TableModel.h"

#include "../BenchTiming.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vm;

using vm::bench::medianMs;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the data module, so it is destroyed after it: the folder goes only once tdm
    // has been torn down.
    QTemporaryDir dir;
    const Folders folders = Folders::fromProgramFolder(dir.path() + '/');
    TDM tdm(folders);
    if (!tdm.create() || !schema::runTableScripts(tdm.db(), QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL")).ok()) {
        std::fprintf(stderr, "database cannot be made\n");
        return 1;
    }
    QSqlDatabase db = tdm.db();
    // With i % 8 and i % 97 the names repeat every 776 players: 0 and 776 are both "Müller0". Each
    // name occurs six or seven times, so the sort has to fall back on Vorname.
    static const char *const surnames[] = {"Müller", "Mueller", "Meier", "Öztürk", "Schmidt", "Weiß", "Zander", "Bäcker"};
    {
        sql::Transaction tx(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv) VALUES (?, ?, ?, ?, 1)"));
        for (int i = 0; i < 5000; ++i) {
            q.addBindValue(QString::number(100000 + i));
            q.addBindValue(QString::fromUtf8(surnames[i % 8]) + QString::number(i % 97));
            q.addBindValue(QStringLiteral("V%1").arg(i));
            // Days stop at 28, so every month gets a valid date; i = 4999 gives 1974-08-16.
            q.addBindValue(QDate(1970 + i % 45, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate));
            q.exec();
        }
        if (!tx.commit()) {
            std::fprintf(stderr, "players cannot be stored\n");
            return 1;
        }
    }
    const int runs = 15;

    TableModel model;
    model.setTable(QStringLiteral("Spieler"), QStringLiteral("IdxNameVorname"));
    const double load = medianMs(runs, [&] { model.select(); });
    // Counts the rows the floor reads and feeds the exit code, so the loop's result is used.
    long long sink = 0;
    const double loadFloor = medianMs(runs, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT rowid, * FROM Spieler ORDER BY Name, Vorname, rowid"));
        std::vector<std::vector<QVariant>> rows;
        // The rowid plus 29 table columns. The number is fixed, so a column added to Spieler is
        // not copied until it is raised.
        const int n = 1 + 29;
        while (q.next()) {
            std::vector<QVariant> r(n);
            for (int i = 0; i < n; ++i)
                r[i] = q.value(i);
            rows.push_back(std::move(r));
        }
        sink += rows.size();
    });

    // Shared by both update jobs and raised before every run, so no run writes the value the
    // previous one left behind.
    int flip = 0;
    const double batch = medianMs(runs, [&] {
        ++flip;
        model.updateRows([&](RowEdit &e) { e.setValue(QStringLiteral("AnzSpiele"), flip); });
    });
    const double batchFloor = medianMs(runs, [&] {
        ++flip;
        sql::Transaction tx(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE Spieler SET AnzSpiele = ? WHERE rowid = ?"));
        // Takes its row ids from the loaded model, so select() must have run before; an empty
        // model would leave nothing to update.
        for (int r = 0; r < model.rowCount(); ++r) {
            // Binding by position replaces the previous row's values, so the statement is prepared
            // once per run.
            q.bindValue(0, flip);
            q.bindValue(1, model.rowId(r));
            q.exec();
        }
        tx.commit();
    });

    std::printf("5000 players        model ms  floor ms  ratio\n");
    std::printf("load (German order) %8.1f  %8.1f  %5.2f\n", load, loadFloor, load / loadFloor);
    std::printf("batch update        %8.1f  %8.1f  %5.2f\n", batch, batchFloor, batch / batchFloor);
    // Fails when the floor never read a row, since its time would then mean nothing.
    return sink > 0 ? 0 : 1;
}
