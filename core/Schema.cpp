#include "core/Schema.h"

#include "core/ClubSeed.h"
#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace vm::schema {

namespace {

// A failed statement: the German text, then the statement for support.
Status withStatement(const Status &s, const QString &sql)
{
    if (s.isFatal())
        return s; // the user can act on it; the statement would only confuse
    return Status::failure(s.error() + QStringLiteral("\n\n") + sql);
}

Status exec(QSqlDatabase db, const QString &sql)
{
    Status s = sql::exec(db, sql);
    return s ? s : withStatement(s, sql);
}

// Runs a list of statements in one transaction; rolls back on the first failure.
Status execAll(QSqlDatabase db, const QStringList &statements)
{
    // Callers queue only what is lacking, so an empty list is the normal case for an up-to-date
    // file and needs no transaction.
    if (statements.isEmpty())
        return Status::success();
    sql::Transaction tx(db);
    if (!tx)
        return tx.status();
    for (const QString &sql : statements) {
        // Leaving here skips the commit, so the statements already run in this list are undone
        // with the failed one.
        if (Status s = exec(db, sql); !s)
            return s;
    }
    return tx.commit();
}

// Queues an ALTER for a field that an existing table lacks.
void addColumnIfMissing(QSqlDatabase db, const QString &table, const QString &column, const QString &type,
                        QStringList &out)
{
    // Both checks look at the database as it is now, not at statements still waiting in the list.
    // A missing table queues nothing, since ALTER would fail on it.
    if (tableExists(db, table) && !columnExists(db, table, column))
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
}

} // namespace

// Walks the script once, character by character, and cuts it at semicolons that stand outside
// quotes and comments. The pieces come back trimmed and without their semicolon; blank pieces are
// dropped.
QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            cur += c;
            // A doubled quote needs no special case: in 'a''b' the second quote closes the text
            // and the third opens it again at once, so a semicolon after it is still protected.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char('-') && i + 1 < script.size() && script[i + 1] == QLatin1Char('-')) {
            // Stops on the line break, which the loop's own ++i then skips. The break added to cur
            // keeps the words before and after the comment apart.
            while (i < script.size() && script[i] != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char('\n');
        } else if (c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last statement of a script may lack its semicolon.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

Status execScript(QSqlDatabase db, const QString &script, const QString &origin)
{
    Status s = execAll(db, splitStatements(script));
    // A fatal status passes through unchanged, as in withStatement; other errors are wrapped with
    // the script's name so the user can tell which file failed.
    if (!s && !s.isFatal() && !origin.isEmpty())
        return Status::failure(QStringLiteral("Fehler im Tabellenskript \"%1\":\n%2").arg(origin, s.error()));
    return s;
}

// Compares names without regard to case, as SQLite itself does for ASCII letters. A query that
// fails also gives false.
bool tableExists(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

bool columnExists(QSqlDatabase db, const QString &table, const QString &column)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    q.addBindValue(column);
    return q.exec() && q.next();
}

// Returns the names of the tables whose scripts ran. Each script has its own transaction, so when
// one fails, the tables made by earlier scripts remain and are skipped on the next run. A folder
// that does not exist gives an empty list, not an error.
Result<QStringList> runTableScripts(QSqlDatabase db, const QString &sqlFolder)
{
    QStringList created;
    QDir dir(sqlFolder);
    if (!dir.exists())
        return created;
    // QDir matches name filters without regard to case unless told otherwise, so "*.SQL" also
    // finds "x.sql".
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.SQL")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : files) {
        if (fi.size() <= 0)
            continue;
        // The file name decides which table is looked for: "Spieler.SQL" gives "Spieler". A script
        // must therefore create a table of its own name, or it would run again each time.
        const QString table = fi.fileName().left(fi.fileName().size() - 4);
        if (tableExists(db, table))
            continue;
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return Result<QStringList>::failure(
                QStringLiteral("Das Tabellenskript \"%1\" kann nicht gelesen werden.").arg(fi.fileName()));
        if (Status s = execScript(db, QString::fromUtf8(f.readAll()), fi.fileName()); !s)
            return Result<QStringList>::failure(s);
        created << table;
    }
    return created;
}

// Gives true when the list was built and false when RUVEL_Vereine was already there. Tables, rows
// and the reset of the club record share one transaction, so a failure cannot leave a half-filled
// list that the first test would take for complete.
Result<bool> seedClubList(QSqlDatabase db)
{
    if (tableExists(db, QStringLiteral("RUVEL_Vereine")))
        return false;
    sql::Transaction tx(db);
    if (!tx)
        return Result<bool>::failure(tx.status());
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE RUVEL_Vereine (VNr VARCHAR(10), VName VARCHAR(30), VVerband VARCHAR(6), "
                       "VBezirk VARCHAR(6), VKreis VARCHAR(6))"),
        QStringLiteral("CREATE INDEX IdxVNr ON RUVEL_Vereine (VNr COLLATE NOCASE)"),
        // German order is applied by the queries: the stored schema names no collation of the program.
        QStringLiteral("CREATE INDEX IdxVName ON RUVEL_Vereine (VName COLLATE NOCASE)"),
        QStringLiteral("DROP TABLE IF EXISTS Kreise"),
        QStringLiteral("CREATE TABLE Kreise (KrLfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Nummer VARCHAR(6), "
                       "Name VARCHAR(60), Verband VARCHAR(6), Bezirk VARCHAR(30))"),
        QStringLiteral("CREATE UNIQUE INDEX IdxNr ON Kreise (Nummer COLLATE NOCASE)"),
        QStringLiteral("CREATE INDEX IdxName ON Kreise (Name COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO Kreise VALUES (1, '0', 'keine Zuordnung', '0', '0')"),
        QStringLiteral("INSERT INTO Kreise VALUES (2, '1', 'Schweinfurt', '1', '1')"),
        QStringLiteral("INSERT INTO Kreise VALUES (3, '2', 'Kitzingen', '1', '1')"),
    };
    for (const QString &sql : ddl) {
        if (Status s = exec(db, sql); !s)
            return Result<bool>::failure(s);
    }
    QSqlQuery ins(db);
    const QString insSql = QStringLiteral("INSERT INTO RUVEL_Vereine (VNr, VName, VVerband, VBezirk, VKreis) "
                                          "VALUES (?, ?, ?, ?, ?)");
    // Can be prepared only now, because SQLite checks the table and its columns at this point.
    if (!ins.prepare(insSql))
        return Result<bool>::failure(withStatement(sql::failure(ins), insSql));
    for (const ClubSeedRow &r : clubSeedRows()) {
        // The order must match the column list of the INSERT. After each exec, positional binding
        // starts again at the first placeholder, so one prepared statement serves all rows.
        for (const char16_t *v : {r.vnr, r.name, r.verband, r.bezirk, r.kreis})
            ins.addBindValue(QString::fromUtf16(v));
        if (!ins.exec())
            return Result<bool>::failure(withStatement(sql::failure(ins), insSql));
    }
    if (tableExists(db, QStringLiteral("Lizenz"))) {
        // The club has to be chosen again from the new list.
        if (Status s = exec(db, QStringLiteral("UPDATE Lizenz SET VereinNr = NULL, Verein = NULL, Kreis = NULL, "
                                               "Bezirk = NULL WHERE ")
                                    + sql::firstRecordCondition(QStringLiteral("Lizenz")));
            !s)
            return Result<bool>::failure(s);
    }
    if (Status s = tx.commit(); !s)
        return Result<bool>::failure(s);
    return true;
}

// Only reports names and changes nothing. It searches wider than dropProgramCollations, covering
// tables and GFOLD too; a failed query gives an empty list, just as a clean schema does.
QStringList foreignSchemaObjects(QSqlDatabase db)
{
    QStringList names;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE sql LIKE '%GERMAN%' OR sql LIKE '%GFOLD%' "
                               "ORDER BY name")))
        return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

Status dropProgramCollations(QSqlDatabase db)
{
    // Indexes, views and triggers that name GERMAN: made again with NOCASE, which
    // every SQLite tool knows. Tables never carried it.
    struct Item { QString type, name, sql; };
    QList<Item> items;
    {
        // The inner block ends this query before the DROP statements change the schema it reads
        // from. Automatic indexes have no sql text and so never match.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'view', "
                                   "'trigger') AND sql LIKE '%COLLATE%GERMAN%'")))
            return sql::failure(q);
        while (q.next())
            items << Item{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    if (items.isEmpty())
        return Status::success();
    // Accepts the name quoted or bare; the word boundary keeps longer names that merely begin with
    // GERMAN untouched. "VName COLLATE GERMAN" becomes "VName COLLATE NOCASE".
    static const QRegularExpression german(QStringLiteral("COLLATE\\s+(\"GERMAN\"|GERMAN\\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const Item &it : std::as_const(items)) {
        // Each DROP stands directly before its new CREATE because the name must be free again. As
        // all pairs run in one transaction, a failure brings the old objects back.
        statements << QStringLiteral("DROP %1 %2").arg(it.type.toUpper(), sql::quoteIdentifier(it.name));
        statements << QString(it.sql).replace(german, QStringLiteral("COLLATE NOCASE"));
    }
    return execAll(db, statements);
}

Status ensureZugang(QSqlDatabase db)
{
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE IF NOT EXISTS Zugang (ServerWWW VARCHAR(100), Server VARCHAR(100), "
                          "Pfad VARCHAR(100), Benutzer VARCHAR(100), PWServer VARCHAR(20), SMSNummer VARCHAR(30))");
    if (Status s = execAll(db, sql); !s)
        return s;
    // The column check has to wait until the CREATE has run. A table made just now already has
    // SMSNummer, so the second list stays empty; only an older table gets the ALTER.
    sql.clear();
    addColumnIfMissing(db, QStringLiteral("Zugang"), QStringLiteral("SMSNummer"), QStringLiteral("VARCHAR(30)"), sql);
    return execAll(db, sql);
}

Status runMigrations(QSqlDatabase db)
{
    const QString lizenz = QStringLiteral("Lizenz");
    const QString spieler = QStringLiteral("Spieler");
    const QString platz = QStringLiteral("Platz");
    QStringList sql;

    // Older files carry indexes on the program's own collation, which no other tool can read.
    if (Status s = dropProgramCollations(db); !s)
        return s;

    // Skin of the club record.
    if (tableExists(db, lizenz) && !columnExists(db, lizenz, QStringLiteral("Skin"))) {
        sql << QStringLiteral("ALTER TABLE Lizenz ADD COLUMN Skin SMALLINT")
            << QStringLiteral("UPDATE Lizenz SET Skin = 4");
    }
    if (Status s = execAll(db, sql); !s)
        return s;
    sql.clear();

    // Sport and association of the club record.
    addColumnIfMissing(db, lizenz, QStringLiteral("SportartNr"), QStringLiteral("SMALLINT"), sql);
    addColumnIfMissing(db, lizenz, QStringLiteral("Sportart"), QStringLiteral("VARCHAR(20)"), sql);
    addColumnIfMissing(db, lizenz, QStringLiteral("Verband"), QStringLiteral("SMALLINT"), sql);
    if (tableExists(db, lizenz)) {
        sql << QStringLiteral("UPDATE Lizenz SET SportartNr = 0 WHERE SportartNr IS NULL")
            << QStringLiteral("UPDATE Lizenz SET Sportart = 'Korbball' WHERE Sportart IS NULL")
            << QStringLiteral("UPDATE Lizenz SET Verband = 1 WHERE Verband IS NULL");
    }

    // Home ground of a fixture.
    addColumnIfMissing(db, QStringLiteral("Termine"), QStringLiteral("VNrOrt"), QStringLiteral("VARCHAR(10)"), sql);
    addColumnIfMissing(db, QStringLiteral("Termine"), QStringLiteral("Platz"), QStringLiteral("VARCHAR(50)"), sql);

    // The member-list import remembers the confirmed column mapping per set of headings.
    if (!tableExists(db, QStringLiteral("MitgliederZuordnung")))
        sql << QStringLiteral("CREATE TABLE MitgliederZuordnung (Ueberschriften TEXT PRIMARY KEY, Zuordnung TEXT)");

    // What the overview needs remembered: the last backup, its start page choice, the uploaded sheets.
    addColumnIfMissing(db, lizenz, QStringLiteral("LetzteSicherung"), QStringLiteral("VARCHAR(19)"), sql);
    addColumnIfMissing(db, lizenz, QStringLiteral("LetzteSicherungDatei"), QStringLiteral("TEXT"), sql);
    addColumnIfMissing(db, lizenz, QStringLiteral("UebersichtStart"), QStringLiteral("BOOLEAN DEFAULT 0"), sql);
    if (!tableExists(db, QStringLiteral("MeldebogenServer")))
        sql << QStringLiteral("CREATE TABLE MeldebogenServer (ServerDatei TEXT PRIMARY KEY, Datei TEXT, "
                              "Pruefsumme VARCHAR(64), Hochgeladen VARCHAR(19))");

    // Player clean-up: records without pass number or name do not survive a start.
    // A partial index holds exactly the rows a statement would change, so asking
    // for them reads a few pages instead of the whole table at every start.
    const auto cleanUpNeeded = [&db] {
        const QString rows = QStringLiteral(
            "Passnummer = '' OR Passnummer IS NULL OR Name = '' "
            "OR Name IS NULL OR Aktiv IS NULL OR Geschlecht IS NULL OR GebDat < '1900-01-01' "
            "OR SpielBerPflicht < '1900-01-01' OR SpBerEnde < '1900-01-01' OR (SpBerEndeJahr > '' "
            "AND SpBerEnde IS NOT SpBerEndeJahr || '-12-31') OR Korbhueter IS NULL");
        QSqlQuery q(db);
        // Without the index (a read-only or locked file) the question still works, by reading the table.
        q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IdxSpielerBereinigen ON Spieler (LfdNr) WHERE ") + rows);
        return !q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Spieler WHERE ") + rows + QStringLiteral(")"))
            || !q.next() || q.value(0).toInt() != 0;
    };
    if (tableExists(db, spieler) && cleanUpNeeded()) {
        sql << QStringLiteral("DELETE FROM Spieler WHERE Passnummer = '' OR Passnummer IS NULL")
            << QStringLiteral("DELETE FROM Spieler WHERE Name = '' OR Name IS NULL")
            << QStringLiteral("UPDATE Spieler SET Aktiv = 1 WHERE Aktiv IS NULL")
            << QStringLiteral("UPDATE Spieler SET Geschlecht = 1 WHERE Geschlecht IS NULL")
            << QStringLiteral("UPDATE Spieler SET GebDat = NULL WHERE GebDat < '1900-01-01'")
            << QStringLiteral("UPDATE Spieler SET SpielBerPflicht = NULL WHERE SpielBerPflicht < '1900-01-01'")
            << QStringLiteral("UPDATE Spieler SET SpBerEnde = NULL WHERE SpBerEnde < '1900-01-01'")
            // Only rows whose end differs are written: every start runs this.
            << QStringLiteral("UPDATE Spieler SET SpBerEnde = SpBerEndeJahr || '-12-31' WHERE SpBerEndeJahr > '' "
                              "AND SpBerEnde IS NOT SpBerEndeJahr || '-12-31'")
            << QStringLiteral("UPDATE Spieler SET Korbhueter = 0 WHERE Korbhueter IS NULL");
    }
    if (tableExists(db, lizenz) && columnExists(db, lizenz, QStringLiteral("Skin")))
        sql << QStringLiteral("UPDATE Lizenz SET Skin = 4 WHERE Skin IS NULL");
    if (Status s = execAll(db, sql); !s)
        return s;
    sql.clear();

    // League names: the old youth classes give way to the current ones.
    if (tableExists(db, QStringLiteral("Spielklassen"))) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT KlBezeichnung FROM Spielklassen WHERE KlBezeichnung = 'Kreisklasse 8/'"))
            && q.next()) {
            sql << QStringLiteral("DELETE FROM Spielklassen WHERE KlBezeichnung IN "
                                  "('Kreisklasse 8/', 'Kreisklasse 11/', 'Kreisklasse 13/')");
            for (const char *name : {"Kreisklasse 7/", "Kreisklasse 9/", "Kreisklasse 12/", "Kreisklasse 15/",
                                     "Kreisklasse 19/"})
                sql << QStringLiteral("INSERT INTO Spielklassen (KlBezeichnung) VALUES ('%1')").arg(QLatin1String(name));
        }
    }

    // Pitch counts and the players' number of games.
    if (tableExists(db, platz) && !columnExists(db, platz, QStringLiteral("AnzRasen"))) {
        sql << QStringLiteral("ALTER TABLE Platz ADD COLUMN AnzRasen SMALLINT");
        addColumnIfMissing(db, platz, QStringLiteral("AnzHart"), QStringLiteral("SMALLINT"), sql);
        sql << QStringLiteral("UPDATE Platz SET AnzRasen = 0") << QStringLiteral("UPDATE Platz SET AnzHart = 0");
        if (tableExists(db, spieler) && !columnExists(db, spieler, QStringLiteral("AnzSpiele"))) {
            sql << QStringLiteral("ALTER TABLE Spieler ADD COLUMN AnzSpiele INTEGER")
                << QStringLiteral("UPDATE Spieler SET AnzSpiele = 0");
        }
    }
    return execAll(db, sql);
}

} // namespace vm::schema
