// Timing harness: entering the player page with 5,000 and 50,000 players in a
// real "Velmora.mad", from show() to the grid's first paint: clean-up, age
// classes and pass states of every player (written in one batch), the stored
// selection read into the grid, the page laid out and painted offscreen.
// Floor: the SQLite C API reading every column of every player, computing
// class and pass state in memory and writing the same updates with one
// prepared UPDATE in one transaction.
// Before each run the stored classes are emptied, so every run writes every
// row with a birth date. Prints median, fastest and slowest run, the ratio
// (aim: at most 3), how both grow from 5,000 to 50,000 players and the peak
// memory one entering adds.
#include "../BenchSpread.h"
#include "../PaintSpy.h"
#include "core/Global.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/TableModel.h"
#include "register/PlayerRules.h"
#include "register/ui/TabSpieler.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vm;
using namespace vm::bench;

namespace {

constexpr double kAim = 3.0;

bool resetClasses(QSqlDatabase db)
{
    return sql::exec(db, QStringLiteral("UPDATE Spieler SET Altersklasse = NULL, NeuerPass = NULL")).ok();
}

bool fill(QSqlDatabase db, int players, const QDate &today)
{
    static const char *const surnames[] = {"Müller", "Mueller", "Meier", "Öztürk", "Schmidt", "Weiß", "Zander", "Bäcker"};
    sql::Transaction tx(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv, SpBerHalle, SpBerFeld, "
                             "SpBerEndeJahr, SpBerEnde, Verein, Strasse, PLZ, Ort, Telefon1, EMail) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '60002', ?, ?, ?, ?, ?)"));
    for (int i = 0; i < players; ++i) {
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
        q.addBindValue(QStringLiteral("Hauptstraße %1").arg(i % 200));
        q.addBindValue(QString::number(10000 + i % 89999));
        q.addBindValue(QStringLiteral("Würzburg"));
        q.addBindValue(QStringLiteral("0931 %1").arg(i));
        q.addBindValue(QStringLiteral("v%1@example.org").arg(i));
        if (!q.exec())
            return false;
    }
    return tx.commit().ok();
}

// The floor on the SQLite C API.
struct Floor {
    sqlite3 *db = nullptr;
    bool open(const QString &file) { return sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK; }
    ~Floor() { sqlite3_close(db); }

    // Every cell of a row is kept in one buffer, dates are parsed by hand: the least a reader must do.
    int run(bool indoor, int reference, const QDate &today)
    {
        struct Row {
            sqlite3_int64 id;
            std::string bytes;
            std::array<std::uint32_t, 40> ends;
        };
        struct Change {
            sqlite3_int64 id;
            QString klasse;
            int pass;
            QString ende;
        };
        std::vector<Row> rows;
        std::vector<Change> changes;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, * FROM Spieler", -1, &s, nullptr);
        const int n = std::min(sqlite3_column_count(s), 40);
        int gebDat = -1, ende = -1, endeJahr = -1, klasse = -1, pass = -1;
        for (int c = 0; c < n; ++c) {
            const std::string name = sqlite3_column_name(s, c);
            gebDat = name == "GebDat" ? c : gebDat;
            ende = name == "SpBerEnde" ? c : ende;
            endeJahr = name == "SpBerEndeJahr" ? c : endeJahr;
            klasse = name == "Altersklasse" ? c : klasse;
            pass = name == "NeuerPass" ? c : pass;
        }
        auto isoDate = [](const char *t, int len) {
            if (len != 10)
                return QDate();
            auto num = [t](int from, int count) {
                int v = 0;
                for (int i = from; i < from + count; ++i)
                    v = v * 10 + (t[i] - '0');
                return v;
            };
            return QDate(num(0, 4), num(5, 2), num(8, 2));
        };
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row row{sqlite3_column_int64(s, 0), {}, {}};
            for (int c = 0; c < n; ++c) {
                if (const unsigned char *t = sqlite3_column_text(s, c))
                    row.bytes.append(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(s, c)));
                row.ends[size_t(c)] = std::uint32_t(row.bytes.size());
            }
            auto cell = [&row](int c) {
                const std::uint32_t from = c ? row.ends[size_t(c - 1)] : 0;
                return std::pair<const char *, int>(row.bytes.data() + from, int(row.ends[size_t(c)] - from));
            };
            const auto [birth, birthLen] = cell(gebDat);
            const auto [end, endLen] = cell(ende);
            const auto [year, yearLen] = cell(endeJahr);
            const auto [stored, storedLen] = cell(klasse);
            const players::PlayerValues p{isoDate(birth, birthLen), isoDate(end, endLen), QString::fromLatin1(year, yearLen)};
            const players::Recalc r = players::recalcPlayer(p, indoor, reference, today);
            if (r.changed
                && (!QAnyStringView::equal(r.altersklasse, QUtf8StringView(stored, storedLen))
                    || sqlite3_column_type(s, pass) == SQLITE_NULL || sqlite3_column_int(s, pass) != r.neuerPass
                    || p.spBerEnde != r.spBerEnde))
                changes.push_back({row.id, r.altersklasse, r.neuerPass, r.spBerEnde.toString(Qt::ISODate)});
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "UPDATE Spieler SET Altersklasse = ?, NeuerPass = ?, SpBerEnde = ? WHERE rowid = ?", -1, &s,
                           nullptr);
        for (const Change &c : changes) {
            const QByteArray k = c.klasse.toUtf8(), e = c.ende.toUtf8();
            sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, c.pass);
            if (e.isEmpty())
                sqlite3_bind_null(s, 3);
            else
                sqlite3_bind_text(s, 3, e.constData(), int(e.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 4, c.id);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return int(changes.size());
    }
};

struct Outcome {
    Spread program, floor;
    long programKiB = 0, processKiB = 0;
    int shown = 0, written = 0;
};

bool measure(int players, int runs, Outcome &out)
{
    QTemporaryDir dir;
    const Folders folders = Folders::fromProgramFolder(dir.path() + '/');
    TDM tdm(folders);
    if (!tdm.create() || !schema::runTableScripts(tdm.db(), QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL")).ok()
        || !schema::runMigrations(tdm.db()).ok()) {
        std::fprintf(stderr, "database cannot be made\n");
        return false;
    }
    QSqlDatabase db = tdm.db();
    const QDate today = QDate::currentDate();
    if (!fill(db, players, today)) {
        std::fprintf(stderr, "players cannot be stored\n");
        return false;
    }
    ClubIdentity club;
    club.number = QStringLiteral("60002");
    club.selActive = 0; // active players, every class
    const QString season = seasonForDate(today.year(), today.month());

    bool indoor = true;
    int reference = today.year();
    // One entering: the page is built beforehand (the frame builds it once), then shown until its grid is painted.
    auto enter = [&](bool keepPage, std::unique_ptr<TabSpieler> *kept) {
        auto tab = std::make_unique<TabSpieler>(tdm, club, season);
        tab->resize(1000, 700);
        auto *grid = tab->findChild<QTableView *>(QStringLiteral("DBSpielerGrid"));
        PaintSpy spy;
        grid->viewport()->installEventFilter(&spy);
        QElapsedTimer t;
        t.start();
        tab->show();
        spy.waitForPaint();
        const double ms = t.nsecsElapsed() / 1e6;
        grid->viewport()->removeEventFilter(&spy);
        out.shown = tab->model().rowCount();
        indoor = tab->indoor();
        reference = tab->referenceYear();
        if (keepPage)
            *kept = std::move(tab);
        return ms;
    };
    Floor floor;
    if (!floor.open(tdm.mainFile()))
        return false;
    // Memory: what the first entering adds at its peak, the page kept until measured.
    resetClasses(db);
    const long before = residentKiB();
    resetPeak();
    {
        std::unique_ptr<TabSpieler> kept;
        enter(true, &kept);
        out.programKiB = peakKiB() - before;
    }
    out.processKiB = peakKiB();
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        if (!resetClasses(db))
            return false;
        times.push_back(enter(false, nullptr));
    }
    out.program = spreadOf(times);

    out.floor = spreadMs(runs, [&] { out.written = floor.run(indoor, reference, today); }, [&] { resetClasses(db); });

    return true;
}

} // namespace

// Each size runs in a process of its own, so the memory of one does not hide in the other's.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args[1] != QLatin1String("--players")) {
        QList<double> medians;
        for (const char *players : {"5000", "50000"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--players"), QLatin1String(players)});
            if (!child.waitForFinished(600000) || child.exitCode() != 0)
                return 1;
            const QByteArray text = child.readAllStandardOutput();
            for (const QByteArray &line : text.split('\n')) {
                if (line.startsWith("medians "))
                    medians << line.split(' ').value(1).toDouble() << line.split(' ').value(2).toDouble();
                else if (!line.isEmpty())
                    std::printf("%s\n", line.constData());
            }
        }
        if (medians.size() == 4)
            std::printf("growth 5,000 -> 50,000 players: program x%.1f, floor x%.1f (linear: x10)\n",
                        medians[2] / medians[0], medians[3] / medians[1]);
        return 0;
    }
    const int players = args[2].toInt();
    const int runs = players > 10000 ? 7 : 11;
    Outcome o;
    if (!measure(players, runs, o))
        return 1;
    const QByteArray job = QStringLiteral("player page, %1 players (%2 shown, %3 written), entered and painted, %4 runs")
                               .arg(players)
                               .arg(o.shown)
                               .arg(o.written)
                               .arg(runs)
                               .toUtf8();
    printRatio(job.constData(), o.program,
               "SQLite C API: read every player, compute, write the same updates in one transaction", o.floor, kAim);
    std::printf("  memory: the first entering adds %.1f MB at its peak; peak of the process %.1f MB\n",
                o.programKiB / 1024.0, o.processKiB / 1024.0);
    std::printf("medians %.3f %.3f\n", o.program.median, o.floor.median);
    return 0;
}
