// Timing harness: a member list of 5,000 rows as XLSX (shared strings, date
// cells, as Excel writes it) against a register of 5,000 players; half of the
// rows change a player's town, half are new. The program: open and read the
// workbook, propose the mapping, build the merge, store every row (safety
// copy, one transaction, age classes recomputed). Floor: the sheet and its
// strings unzipped and read with QXmlStreamReader, and the same 5,000 rows
// written with prepared statements on the SQLite C API in one transaction.
// The register file is put back before each run.
#include "../BenchSpread.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "lists/MemberImport.h"
#include "lists/MemberList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <memory>

using namespace vm;

namespace {

// Must stay even: rows below kRows / 2 are changes, the rest are new, and main expects exactly
// kRows / 2 of each. With 5,001 there would be 2,501 new rows and the check would fail.
constexpr int kRows = 5000;
constexpr int kRuns = 7;
constexpr double kAim = 3.0;

// The workbook, the register and the floor all take their pass numbers from here, which is what
// makes their players match.
QString passOf(int i) { return QStringLiteral("P-%1").arg(i); }

// The values are worked out from the player number alone. makeRegister and writeRows repeat the
// same formulas, so a change to one of them has to be made in all three.
bool writeWorkbook(const QString &path)
{
    const QByteArray p = path.toUtf8();
    lxw_workbook *wb = workbook_new(p.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Mitglieder");
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    const char *head[] = {"Pass-Nr.", "Name", "Vorname", "Geburtsdatum", "Straße", "PLZ", "Ort", "Telefon", "E-Mail", "m/w"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), head[c], nullptr);
    for (int i = 0; i < kRows; ++i) {
        // Rows 0..2499 are register players with a new town, the rest are new.
        const int player = i < kRows / 2 ? i : kRows + i;
        // Sheet row 0 holds the headings, so i = 0 lands in row 1. Row i = 2500 carries player
        // 7500, well above the register's last player 4999 and therefore new.
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(ws, r, 0, passOf(player).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 1, QStringLiteral("Müller%1").arg(player).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 2, "Jörg", nullptr);
        // The remainders keep each date valid: years 1990 to 2014, months 1 to 12, days 1 to 28.
        // Player 7500 gets 25.01.1990. The date is stored as a number, and only dateFormat marks
        // the cell as a date.
        lxw_datetime birth = {1990 + player % 25, 1 + player % 12, 1 + player % 28, 0, 0, 0};
        worksheet_write_datetime(ws, r, 3, &birth, dateFormat);
        worksheet_write_string(ws, r, 4, QStringLiteral("Hauptstraße %1").arg(player % 90).toUtf8().constData(), nullptr);
        // A number cell, whereas the register's INSERT writes the postcode as text.
        worksheet_write_number(ws, r, 5, 97355, nullptr);
        worksheet_write_string(ws, r, 6, "Kitzingen", nullptr);
        worksheet_write_string(ws, r, 7, "09321 1", nullptr);
        worksheet_write_string(ws, r, 8, "jm@example.org", nullptr);
        // m stands for 0 and w for 1 in Geschlecht, as makeRegister and writeRows bind them.
        worksheet_write_string(ws, r, 9, player % 2 ? "m" : "w", nullptr);
    }
    // Only closing writes the file; it also frees the workbook with its sheet and format, so none
    // of them may be used afterwards.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Makes the file that each run starts from: table scripts first, then migrations, then players 0
// to 4999 in one transaction. The connection ends with the function, before main copies the file.
bool makeRegister(const QString &file, const QString &sqlFolder)
{
    sql::Connection c(file);
    if (!c.isOpen() || !schema::runTableScripts(c.db(), sqlFolder).ok() || !schema::runMigrations(c.db()).ok())
        return false;
    sql::Transaction tx(c.db());
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Strasse, PLZ, Ort, Telefon1, EMail, "
                             "Geschlecht, Aktiv, Verein) VALUES (?, ?, 'Jörg', ?, ?, '97355', 'Abtswind', '09321 1', "
                             "'jm@example.org', ?, 1, '60002')"));
    for (int i = 0; i < kRows; ++i) {
        // The positions count the question marks, not the columns: 2 is GebDat, because Vorname is
        // a literal in the statement.
        q.bindValue(0, passOf(i));
        q.bindValue(1, QStringLiteral("Müller%1").arg(i));
        q.bindValue(2, QDate(1990 + i % 25, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate));
        q.bindValue(3, QStringLiteral("Hauptstraße %1").arg(i % 90));
        q.bindValue(4, i % 2 ? 0 : 1);
        if (!q.exec())
            return false;
    }
    return tx.commit().ok();
}

// The floor's reading: unzip the strings and the sheet, walk both with QXmlStreamReader.
int readXml(const QString &path)
{
    int err = 0;
    zip_t *z = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z)
        return -1;
    // Unpacks one entry completely into memory. A missing entry gives empty bytes, on which the
    // XML reader stops with an error and adds no values.
    const auto entry = [z](const char *name) {
        QByteArray out;
        zip_file_t *f = zip_fopen(z, name, 0);
        if (!f)
            return out;
        char buf[65536];
        zip_int64_t n;
        // zip_fread returns 0 at the end and a negative number on an error, and both end the loop.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
        return out;
    };
    int values = 0;
    QStringList strings;
    // The t elements hold the shared texts, the v elements of the sheet hold numbers or indexes
    // into those texts. The sheet alone gives 5,001 rows times 10 cells, or 50,010 values.
    for (const char *name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        QXmlStreamReader xml(entry(name));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement
                && (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v"))) {
                // Moves the reader on to the closing tag, so the outer loop continues behind this
                // element.
                strings << xml.readElementText();
                ++values;
            }
        }
    }
    zip_close(z);
    return values;
}

// The floor's writing: 2,500 updates of the town and 2,500 inserts, prepared, one transaction.
bool writeRows(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *update = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Spieler SET Ort = ? WHERE Passnummer = ? COLLATE NOCASE", -1, &update, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Strasse, PLZ, Ort, Telefon1, EMail, "
                       "Geschlecht, Aktiv, Verein) VALUES (?, ?, 'Jörg', ?, ?, '97355', 'Kitzingen', '09321 1', "
                       "'jm@example.org', ?, 1, '60002')",
                       -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    for (int i = 0; i < kRows && ok; ++i) {
        const int player = i < kRows / 2 ? i : kRows + i;
        const QByteArray pass = passOf(player).toUtf8();
        if (i < kRows / 2) {
            // The literal outlives the statement and needs no copy. pass lives for one turn of the
            // loop, so SQLite copies it.
            sqlite3_bind_text(update, 1, "Kitzingen", -1, SQLITE_STATIC);
            sqlite3_bind_text(update, 2, pass.constData(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(update) == SQLITE_DONE;
            sqlite3_reset(update);
        } else {
            const QByteArray name = QStringLiteral("Müller%1").arg(player).toUtf8();
            const QByteArray birth = QDate(1990 + player % 25, 1 + player % 12, 1 + player % 28).toString(Qt::ISODate).toUtf8();
            const QByteArray street = QStringLiteral("Hauptstraße %1").arg(player % 90).toUtf8();
            sqlite3_bind_text(insert, 1, pass.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, birth.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, street.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, player % 2 ? 0 : 1);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    }
    // After a failed step the COMMIT is skipped, and closing the connection rolls the open
    // transaction back. The file then keeps none of the rows.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    const QString book = dir + QStringLiteral("mitglieder.xlsx");
    const QString pristine = dir + QStringLiteral("register.mad");
    const QString work = dir + QStringLiteral("Velmora.mad");
    if (!writeWorkbook(book) || !makeRegister(pristine, QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL/"))) {
        std::fprintf(stderr, "Vorbereitung fehlgeschlagen\n");
        return 1;
    }
    // The work file does not exist until this has run, so it must come before the first timed run
    // as well. QFile::copy does not overwrite, which is why the old file is removed first. The
    // backup folder goes too, so that no run finds copies left by the one before.
    const auto reset = [&] {
        QFile::remove(work);
        QFile::copy(pristine, work);
        QDir(dir + QStringLiteral("Sicherung")).removeRecursively();
    };

    bool programOk = true;
    int added = 0, changed = 0;
    const bench::Spread program = bench::spreadMs(
        kRuns,
        [&] {
            // Opened and closed inside the timed run, so this connection is gone when reset
            // replaces the file.
            sql::Connection c(work);
            auto source = members::openMemberList(book);
            auto table = source ? members::readTable(*source) : Result<members::MemberTable>::failure(source.error());
            if (!table) {
                programOk = false;
                return;
            }
            // The first row of the table is the heading row written by writeWorkbook; the mapping
            // is proposed from it.
            const members::Mapping mapping = members::initialMapping(c.db(), table->rows.first());
            // A fixed date, the same one that storeMerge gets, so the input does not depend on the
            // day of the run.
            auto merge = members::buildMerge(c.db(), *table, mapping, QDate(2026, 3, 14));
            auto stored = merge ? members::storeMerge(c.db(), *merge,
                                                      {work, dir + QStringLiteral("Sicherung/"), QStringLiteral("60002"),
                                                       QStringLiteral("2026"), QDate(2026, 3, 14)})
                                : Result<members::StoreSummary>::failure(merge.error());
            // Stays false after one failure, even if later runs succeed. added and changed keep
            // the numbers of the last run that stored.
            programOk = programOk && stored.ok();
            if (stored) {
                added = stored->added;
                changed = stored->changed;
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(stored.error()));
            }
        },
        reset);
    int values = 0;
    bool floorOk = true;
    const bench::Spread floor = bench::spreadMs(
        kRuns,
        [&] {
            // The two halves are independent: writeRows does not use what readXml read but works
            // out the same players itself. The floor thus contains no mapping, no matching by a
            // merge and no safety copy.
            values = readXml(book);
            floorOk = floorOk && writeRows(work);
        },
        reset);
    // Checked before anything is printed, so no ratio appears for runs that failed or stored other
    // numbers than 2,500 new and 2,500 changed players.
    if (!programOk || !floorOk || added != kRows / 2 || changed != kRows / 2) {
        std::fprintf(stderr, "Lauf fehlgeschlagen (neu %d, geändert %d)\n", added, changed);
        return 1;
    }
    std::printf("member list: %d rows, %d register players, %d XML values, %lld bytes\n", kRows, kRows, values,
                static_cast<long long>(QFile(book).size()));
    bench::printRatio("read, match and store an XLSX member list", program,
                      "unzip + QXmlStreamReader, SQLite C API one transaction", floor, kAim);
    return 0;
}
