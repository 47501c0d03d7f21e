/*
 * Provides what an archive benchmark needs: a generated SQLite database, a timer, a run of the
 * external gcab command and a printed comparison. The database file is built first, then bestOf
 * times the work passed to it, and report sets the two times against each other. Failure travels
 * as a negative time: bestOf returns -1, a caller taking the minimum over several calls keeps it,
 * and report turns it into exit code 1.
 */
#pragma once
// A small timing harness for the archive benchmarks: a realistic register
// database of a chosen size, the gcab command as the floor, and the report.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace vm::bench {

// Players with names, addresses, dates and notes, one in ten with a picture
// (incompressible), and an index: the mix a club's database holds.
inline bool makeSampleDatabase(const QString &file, qint64 bytes)
{
    // Stays false if the file cannot be opened. A file that already holds the table also gives
    // false, because CREATE TABLE fails.
    bool ok = false;
    {
        // The inner block ends the life of db and the queries before removeDatabase, which Qt
        // requires to be called with no connection object left in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_sample"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE Spieler (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                                       "Vorname TEXT, Strasse TEXT, PLZ TEXT, Ort TEXT, GebDatum DATE, PassNr TEXT, "
                                       "Notiz TEXT, Foto BLOB)"))
                && q.exec(QStringLiteral("CREATE INDEX IdxName ON Spieler (Name, Vorname)"))
                && q.exec(QStringLiteral("BEGIN"));
            static const char *names[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                          "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter"};
            static const char *towns[] = {"Musterstadt", "Neudorf", "Altenburg", "Bergheim", "Talhausen"};
            // A fixed seed makes the random values repeat, so runs work on the same rows.
            QRandomGenerator rng(4711);
            QSqlQuery ins(db);
            ins.prepare(QStringLiteral("INSERT INTO Spieler (Name, Vorname, Strasse, PLZ, Ort, GebDatum, PassNr, Notiz, "
                                       "Foto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // Has no row limit: it ends on a failed statement or at the size check after every
            // 5000th row.
            for (int i = 1; ok; ++i) {
                // The nine values follow the column order of the INSERT. The literal bounds 14 and
                // 5 must match the lengths of names and towns, or the index could run past the
                // array.
                ins.addBindValue(QString::fromUtf8(names[rng.bounded(14)]));
                ins.addBindValue(QStringLiteral("Vorname%1").arg(rng.bounded(500)));
                ins.addBindValue(QStringLiteral("Hauptstraße %1").arg(rng.bounded(200)));
                ins.addBindValue(QString::number(10000 + rng.bounded(89999)));
                ins.addBindValue(QString::fromUtf8(towns[rng.bounded(5)]));
                // Month and day are padded to two digits, as in 1957-03-05. Days stop at 28, so
                // the date is valid in every month.
                ins.addBindValue(QStringLiteral("%1-%2-%3").arg(1950 + rng.bounded(60)).arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0')).arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0')));
                ins.addBindValue(QStringLiteral("P-%1").arg(rng.generate()));
                QString note = QStringLiteral("Spielt seit %1 im Verein, Mannschaft %2, Bemerkung %3. ")
                                   .arg(1990 + rng.bounded(30)).arg(rng.bounded(8)).arg(rng.generate64());
                // Adds zero to three sentences, so the notes differ in length.
                for (int k = int(rng.bounded(4)); k > 0; --k)
                    note += QStringLiteral("Einsatz am %1.%2. gegen %3, Ergebnis %4:%5. ")
                                .arg(1 + rng.bounded(28)).arg(1 + rng.bounded(12))
                                .arg(QString::fromUtf8(towns[rng.bounded(5)])).arg(rng.bounded(30)).arg(rng.bounded(30));
                ins.addBindValue(note);
                QByteArray foto;
                if (rng.bounded(10) == 0) {
                    // Clearing the low two bits rounds down to a multiple of 4, because fillRange
                    // writes whole 32-bit words: 1001 becomes 1000 bytes, or 250 words.
                    foto.resize(int(rng.bounded(500, 3000)) & ~3);
                    rng.fillRange(reinterpret_cast<quint32 *>(foto.data()), foto.size() / 4);
                }
                // Rows without a picture bind a typed null, not an empty blob.
                ins.addBindValue(foto.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(foto));
                ok = ins.exec();
                if (i % 5000 == 0) {
                    ok = ok && q.exec(QStringLiteral("COMMIT"));
                    // Checked only after a commit, when the rows have reached the file. The result
                    // can therefore exceed the wanted size by up to one batch, and leaving here
                    // means no transaction is open at close.
                    if (QFileInfo(file).size() >= bytes)
                        break;
                    ok = ok && q.exec(QStringLiteral("BEGIN"));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_sample"));
    return ok;
}

// Best of `runs` timings in milliseconds; -1 when a run failed.
inline double bestOf(int runs, const std::function<bool()> &work)
{
    // Needs runs of at least 1, since the minimum of an empty list cannot be read. The fastest run
    // counts because other load on the machine only adds time.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

// The floor: Debian's gcab packing the same file with MSZIP.
inline bool gcabCompress(const QString &file, const QString &archive)
{
    QProcess p;
    p.start(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("-n"), archive, file});
    // Waits up to ten minutes. A command that cannot start, times out, crashes or returns a
    // nonzero code counts as a failed run.
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Prints both times, archive sizes and the ratio; the exit code stays 0 unless a run failed.
inline int report(const char *what, qint64 bytes, double ours, double floor, double target,
                  const QString &ourArchive, const QString &floorArchive)
{
    if (ours < 0 || floor < 0) {
        std::printf("%s: a run failed\n", what);
        return 1;
    }
    // Below 1 means faster than gcab: 330 ms against 300 ms gives 1.10, which is "ok" for an aim
    // of 1.20, while 390 ms gives 1.30 and prints "ABOVE AIM".
    const double ratio = ours / floor;
    std::printf("%s (%.1f MB)\n"
                "  Velmora:    %9.1f ms  archive %lld bytes\n"
                "  gcab -c -z: %9.1f ms  archive %lld bytes\n"
                "  ratio:      %9.2f (aim: at most %.2f) %s\n",
                what, double(bytes) / 1e6, ours, (long long)QFileInfo(ourArchive).size(), floor,
                (long long)QFileInfo(floorArchive).size(), ratio, target, ratio <= target ? "ok" : "ABOVE AIM");
    return 0;
}

} // namespace vm::bench
