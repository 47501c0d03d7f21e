// Timing harness: the player import of an exchange file with 10,000 and
// 100,000 lines into a real "Velmora.mad" that already holds every second
// player (half the lines update, half add): reading and checking the file
// (readExchangeFile, checkLines) and importLines. Floor: the same file read
// and split, each pass number looked up with a prepared SELECT on the index,
// then a prepared UPDATE or INSERT, all on the SQLite C API in one
// transaction. Before each run the added players are removed again.
// Prints the medians, the ratio (aim: at most 3) and the peak memory the
// program's import adds, against the file's size (aim: below 10 times).
#include "../BenchTiming.h"
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "lists/PlayerExchange.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace vm;
using vm::bench::medianMs;

namespace {

// Highest accepted quotient of program time and floor time. Exactly 3.0 still passes, because main
// marks a miss only with >.
constexpr double kAimRatio = 3.0;
// Limit for the added memory in multiples of the file size. Exactly 10.0 already counts as a miss,
// because main compares with >=.
constexpr double kAimMemory = 10.0;

// One header line, then one line per player. The fields stand in the order of Floor::kNames, so a
// field moved here must be moved there too. The last tab leaves an empty 26th field that
// Floor::run does not read.
QByteArray exchangeFile(int lines)
{
    QStringList out{QStringLiteral("Spielerdaten\t60002\tTSV Grünwald\talle Spieler/-innen\t14.03.2026")};
    static const char *const names[] = {"Müller", "Öztürk", "Weiß", "Schäfer", "Bäcker", "Zander"};
    for (int i = 0; i < lines; ++i) {
        const QString n = QString::fromUtf8(names[i % 6]);
        out << QStringLiteral("P-%1\t%2\tJörg\t%3.05.2011\t01.09.2020\t\t2027\t1\tHauptstraße %4\t12345\tKöln\t"
                              "0221 1\t\t0170 2\t\tjm@example.org\t1\t0\tBem.\tJugend 15\t0\t1\t1\t0\t1\t")
                   .arg(i)
                   .arg(n)
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i % 90);
    }
    return win1252::encodeLines(out);
}

// Peak resident memory since the last reset, in KiB.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // substr(6) cuts off the six characters of the label; stol skips the blanks and stops
        // before the unit. Without such a line the result is 0.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}
void resetPeak()
{
    // Writing 5 makes Linux set the peak back to the present resident size. Without it VmHWM would
    // still hold the high point of the setup or of the smaller file's round.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Owns one connection and three prepared statements that are reused for each line. Call run only
// after open returned true.
struct Floor {
    sqlite3 *db = nullptr;
    sqlite3_stmt *find = nullptr, *update = nullptr, *insert = nullptr;
    // The position in this list is the field number in the file and, plus one, the parameter
    // number in UPDATE and INSERT. isFlag and isDate use the same positions, so inserting or
    // moving a name shifts them as well.
    static constexpr const char *kNames[25] = {
        "Passnummer", "Name", "Vorname", "GebDat", "SpielBerPflicht", "SpBerEnde", "SpBerEndeJahr", "Aktiv", "Strasse",
        "PLZ", "Ort", "Telefon1", "Telefon2", "TelMobil", "Telefax", "EMail", "PassOK", "Geschlecht", "Bemerkung",
        "Altersklasse", "NeuerPass", "SpBerHalle", "SpBerFeld", "Korbhueter", "SpBerHalleFeld"};
    static bool isFlag(int i) { return i == 7 || i == 16 || i == 17 || (i >= 21 && i <= 24); }
    static bool isDate(int i) { return i >= 3 && i <= 5; }

    bool open(const QString &file)
    {
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
            return false;
        std::string set, cols, marks;
        // Both statements take the fields as parameters 1 to 25. The UPDATE has one more, number
        // 26, for the LfdNr of the row found.
        for (int i = 0; i < 25; ++i) {
            set += std::string(i ? ", " : "") + kNames[i] + " = ?";
            cols += std::string(i ? ", " : "") + kNames[i];
            marks += i ? ", ?" : "?";
        }
        // NOCASE lets the file's P-0 find the register's p-0. If several players share a number,
        // the lowest LfdNr is taken.
        return sqlite3_prepare_v2(db, "SELECT LfdNr FROM Spieler WHERE Passnummer = ? COLLATE NOCASE ORDER BY LfdNr LIMIT 1",
                                  -1, &find, nullptr) == SQLITE_OK
               && sqlite3_prepare_v2(db, ("UPDATE Spieler SET " + set + " WHERE LfdNr = ?").c_str(), -1, &update, nullptr)
                      == SQLITE_OK
               && sqlite3_prepare_v2(db, ("INSERT INTO Spieler (" + cols + ") VALUES (" + marks + ")").c_str(), -1,
                                     &insert, nullptr) == SQLITE_OK;
    }
    ~Floor()
    {
        // Statements go before the connection, since sqlite3_close refuses while one is still
        // open. Null pointers do nothing in these calls, which covers an open that stopped
        // halfway.
        sqlite3_finalize(find);
        sqlite3_finalize(update);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    // The same necessary work: decode, split, convert dates and flags, look up, write.
    int run(const QByteArray &bytes)
    {
        int written = 0;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const QStringList lines = win1252::splitLines(win1252::decode(bytes));
        for (int l = 1; l < lines.size(); ++l) {
            const QStringList f = lines[l].split(QLatin1Char('\t'));
            const QByteArray pass = f[0].toUtf8();
            sqlite3_bind_text(find, 1, pass.constData(), int(pass.size()), SQLITE_TRANSIENT);
            const bool found = sqlite3_step(find) == SQLITE_ROW;
            // The id has to be read before the reset, which ends access to the row.
            const sqlite3_int64 id = found ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            sqlite3_stmt *q = found ? update : insert;
            for (int i = 0; i < 25; ++i) {
                const QString &v = f[i];
                if (isFlag(i)) {
                    // An empty flag becomes 0, while the other empty fields become NULL.
                    sqlite3_bind_int(q, i + 1, v == QLatin1String("1"));
                } else if (v.isEmpty()) {
                    sqlite3_bind_null(q, i + 1);
                } else {
                    // 14.05.2011 becomes 2011-05-14: four characters from position 6, two from 3,
                    // then the first two. t is gone before the statement is stepped, hence the
                    // copy by SQLITE_TRANSIENT.
                    const QByteArray t = (isDate(i) ? v.mid(6, 4) + '-' + v.mid(3, 2) + '-' + v.left(2) : v).toUtf8();
                    sqlite3_bind_text(q, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
            if (found)
                sqlite3_bind_int64(q, 26, id);
            if (sqlite3_step(q) == SQLITE_DONE)
                ++written;
            sqlite3_reset(q);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return written;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("  lines   file KiB | program ms  floor ms  ratio | memory KiB  x file\n");
    for (const int lines : {10000, 100000}) {
        QTemporaryDir dir;
        const Folders folders = Folders::fromProgramFolder(dir.path() + '/');
        folders.createMissing();
        TDM tdm(folders);
        if (!tdm.create() || !schema::runTableScripts(tdm.db(), QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL")).ok()
            || !schema::runMigrations(tdm.db()).ok()) {
            std::fprintf(stderr, "database cannot be made\n");
            return 1;
        }
        QSqlDatabase db = tdm.db();
        // Every second player is in the register already.
        {
            sql::Transaction t(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname) VALUES (?, 'Alt', 'Vorher')"));
            for (int i = 0; i < lines; i += 2) {
                // Lower-case p against the file's P, so these players are found only by a lookup
                // that ignores case. For 10,000 lines this makes 5,000 players, p-0 to p-9998.
                q.addBindValue(QStringLiteral("p-%1").arg(i));
                q.exec();
            }
            t.commit();
        }
        // Added players are recognised by a larger LfdNr, so this must be read after the setup and
        // before the first import.
        const qint64 base = sql::value(db, QStringLiteral("SELECT MAX(LfdNr) FROM Spieler")).value().toLongLong();
        const auto removeAdded = [&] {
            sql::exec(db, QStringLiteral("DELETE FROM Spieler WHERE LfdNr > ?"), {base});
        };
        const QByteArray bytes = exchangeFile(lines);
        const QString path = folders.importExport + QStringLiteral("Spieler-1.KSPI");
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        int imported = 0;
        const auto program = [&] {
            const auto file = exchange::openExchangeFile(path);
            if (!file) {
                std::fprintf(stderr, "%s\n", qPrintable(file.error()));
                std::exit(1);
            }
            const auto done = exchange::importLines(db, file->players);
            // A failed import gives -1, which never equals the line count checked below.
            imported = done ? done->added + done->updated : -1;
        };

        removeAdded();
        // Memory is taken from a run of its own before the timed ones, since later runs can reuse
        // heap that earlier ones left and would show less growth. Anything put between this line
        // and peakKiB is counted as memory of the import.
        const long rssBefore = residentKiB();
        resetPeak();
        program();
        const long memory = peakKiB() - rssBefore;
        if (imported != lines) {
            std::fprintf(stderr, "imported %d of %d\n", imported, lines);
            return 1;
        }
        const double programMs = medianMs(7, program, removeAdded);

        // Declared after dir and tdm, so its connection closes before they are destroyed.
        Floor floor;
        if (!floor.open(tdm.mainFile())) {
            std::fprintf(stderr, "floor cannot open the database\n");
            return 1;
        }
        int written = 0;
        const double floorMs = medianMs(7, [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // Reading the file is timed here because the program's run opens it from disk too.
            written = floor.run(f.readAll());
        }, removeAdded);
        if (written != lines) {
            std::fprintf(stderr, "floor wrote %d of %d\n", written, lines);
            return 1;
        }
        const double ratio = programMs / floorMs;
        const double times = double(memory) / (double(bytes.size()) / 1024.0);
        std::printf("%7d %10.0f | %10.1f %9.1f %6.2f%s | %10ld %7.1f%s\n", lines, bytes.size() / 1024.0, programMs,
                    floorMs, ratio, ratio > kAimRatio ? " MISSES" : "", memory, times,
                    times >= kAimMemory ? " MISSES" : "");
    }
    // A missed aim is only printed. Exit code 1 means that a step failed or the number of lines
    // was wrong.
    return 0;
}
