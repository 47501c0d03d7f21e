// Timing harness: entering the player page (TabSpieler::enterPage) with 5,000
// players in a real "Velmora.mad": clean-up, reading the table, recomputing age
// classes and pass states of every player (written in one batch) and applying
// the stored selection. Floor: the same 5,000 rows updated with one prepared
// UPDATE in one transaction, the new values computed beforehand.
// Before each run the stored classes are emptied, so every run writes every row.
// Prints the median times and the ratio.
#include "../BenchTiming.h"
#include "core/Global.h"
#include "core/RegisterRules.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/TableModel.h"
#include "register/ui/TabSpieler.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vm;

using vm::bench::median;

namespace {

constexpr int kPlayers = 5000;

bool resetClasses(QSqlDatabase db)
{
    return sql::exec(db, QStringLiteral("UPDATE Spieler SET Altersklasse = NULL, NeuerPass = NULL")).ok();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    const Folders folders = Folders::fromProgramFolder(dir.path() + '/');
    TDM tdm(folders);
    QSqlDatabase db;
    if (!tdm.create() || !schema::runTableScripts(tdm.db(), QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL")).ok()
        || !schema::runMigrations(tdm.db()).ok()) {
        std::fprintf(stderr, "database cannot be made\n");
        return 1;
    }
    db = tdm.db();
    static const char *const surnames[] = {"Müller", "Mueller", "Meier", "Öztürk", "Schmidt", "Weiß", "Zander", "Bäcker"};
    const QDate today = QDate::currentDate();
    {
        sql::Transaction tx(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv, SpBerHalle, SpBerFeld, "
                                 "SpBerEndeJahr, SpBerEnde, Verein) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '60002')"));
        for (int i = 0; i < kPlayers; ++i) {
            q.addBindValue(QString::number(100000 + i));
            q.addBindValue(QString::fromUtf8(surnames[i % 8]) + QString::number(i % 97));
            q.addBindValue(QStringLiteral("V%1").arg(i));
            // Every 50th player has no birth date and keeps its class.
            q.addBindValue(i % 50 == 0 ? QVariant() : QVariant(QDate(1970 + i % 45, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate)));
            q.addBindValue(i % 10 == 0 ? 0 : 1);
            q.addBindValue(i % 3 ? 1 : 0);
            q.addBindValue(i % 4 ? 1 : 0);
            const int year = today.year() - 1 + i % 4; // passes ended, ending, valid
            q.addBindValue(i % 5 == 0 ? QVariant() : QVariant(QString::number(year)));
            q.addBindValue(i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("%1-12-31").arg(year)));
            if (!q.exec()) {
                std::fprintf(stderr, "players cannot be stored\n");
                return 1;
            }
        }
        if (!tx.commit()) {
            std::fprintf(stderr, "players cannot be stored\n");
            return 1;
        }
    }

    const int runs = 11;
    ClubIdentity club;
    club.number = QStringLiteral("60002");
    club.selActive = 0; // active players, every class
    const QString season = seasonForDate(today.year(), today.month());
    std::vector<double> page, floor;
    int shown = 0;
    for (int r = 0; r < runs; ++r) {
        // The page is built outside the timing (the frame builds it once); entering is timed.
        auto tab = std::make_unique<TabSpieler>(tdm, club, season);
        if (!resetClasses(db))
            return 1;
        QElapsedTimer t;
        t.start();
        if (!tab->enterPage()) {
            std::fprintf(stderr, "entering the page failed\n");
            return 1;
        }
        page.push_back(t.nsecsElapsed() / 1e6);
        shown = tab->model().rowCount();
        const bool indoor = tab->indoor();
        const int reference = tab->referenceYear();
        tab.reset();

        // Floor: the new values computed beforehand, then one prepared UPDATE per row in one transaction.
        if (!resetClasses(db))
            return 1;
        struct Change {
            qint64 id;
            QString klasse;
            int pass;
        };
        std::vector<Change> changes;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT rowid, GebDat, SpBerEnde FROM Spieler WHERE GebDat IS NOT NULL"));
            while (q.next()) {
                const QDate birth = QDate::fromString(q.value(1).toString(), Qt::ISODate);
                const QDate end = QDate::fromString(q.value(2).toString(), Qt::ISODate);
                const int pass = !end.isValid() ? 0 : (end <= today ? 2 : (today.daysTo(end) < 90 ? 1 : 0));
                changes.push_back({q.value(0).toLongLong(), AgeClass(indoor, birth.toString("dd.MM.yyyy"), reference), pass});
            }
        }
        t.restart();
        {
            sql::Transaction tx(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE Spieler SET Altersklasse = ?, NeuerPass = ? WHERE rowid = ?"));
            for (const Change &c : changes) {
                q.bindValue(0, c.klasse);
                q.bindValue(1, c.pass);
                q.bindValue(2, c.id);
                q.exec();
            }
            tx.commit();
        }
        floor.push_back(t.nsecsElapsed() / 1e6);
    }
    // The steps of the entering one by one, for the report.
    std::vector<double> clean, read, recalc, select;
    for (int r = 0; r < runs; ++r) {
        TabSpieler tab(tdm, club, season);
        if (!resetClasses(db))
            return 1;
        QElapsedTimer t;
        t.start();
        tab.Datentest();
        clean.push_back(t.nsecsElapsed() / 1e6);
        tab.model().setFilter(QString());
        t.restart();
        tab.model().select();
        read.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        tab.RecalcAgeClasses();
        recalc.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        tab.Spielerauswahl();
        select.push_back(t.nsecsElapsed() / 1e6);
    }
    const double p = median(page), f = median(floor);

    std::printf("players: %d, shown after the selection: %d, runs: %d\n", kPlayers, shown, runs);
    std::printf("entering the player page: %8.2f ms\n", p);
    std::printf("floor (one prepared UPDATE, one transaction): %8.2f ms\n", f);
    std::printf("ratio: %.2f\n", p / f);
    std::printf("steps: clean-up %.2f ms, reading all players %.2f ms, recalculation %.2f ms, selection %.2f ms\n",
                median(clean), median(read), median(recalc), median(select));
    return 0;
}
