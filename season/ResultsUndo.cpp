/*
 * Keeps a plan's results and tables from before a save, so that the last save can be taken back.
 * keepBeforeSave copies the rows under a new step number, the caller saves and recomputes, and
 * sealSave then either drops the step or marks it with a fingerprint of the plan as it now stands.
 * lastSave and undoLastSave accept a step only while the plan still gives that fingerprint. Steps
 * and copies lie in three tables of the same database, so they outlast a program run. undoLastSave
 * opens its own transaction; keepBeforeSave, sealSave and dropSaveUndo open none.
 */
#include "season/ResultsUndo.h"

#include "core/Sql.h"
#include "season/ResultsEntry.h"
#include "season/SqliteStatement.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QVariant>

namespace vm::season {

namespace {

// One row per step; the kept rows carry its number and their row id in the
// plan's table. The kept columns have no declared type, so every value is
// stored exactly as it was read.
const QString kSteps = QStringLiteral("Rueckgaengig");
const QString kMatches = QStringLiteral("RueckSpielplan");
const QString kTables = QStringLiteral("RueckTabellen");

QString quoted(const QString &name)
{
    return sql::quoteIdentifier(name);
}

// The prefix stays outside the quoting, so that "r." is read as a table alias and not as part of
// the column name.
QString nameList(const QStringList &names, const QString &prefix = {})
{
    QStringList out;
    for (const QString &n : names)
        out << prefix + quoted(n);
    return out.join(QStringLiteral(", "));
}

// Empty when the table does not exist.
Result<QStringList> columnsOf(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
        return Result<QStringList>::failure(sql::failure(q));
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    return names;
}

struct Layout {
    QStringList matchFields;   // of Spielplan, the ones a save writes
    QStringList tableFields;   // every field of Tabellen
    QStringList teamFields;    // every field of StVereine (deductions and corrections rank the table)

    // RueckNr and Zeile come first and form the key of a kept row. The INSERT ... SELECT
    // statements in keepBeforeSave deliver step number, rowid and fields in this same order.
    static QStringList kept(const QStringList &fields)
    {
        return QStringList{QStringLiteral("RueckNr"), QStringLiteral("Zeile")} + fields;
    }
    QStringList keptMatchColumns() const { return kept(matchFields); }
    QStringList keptTableColumns() const { return kept(tableFields); }
};

Result<Layout> layoutOf(QSqlDatabase db)
{
    Layout l;
    const auto matches = columnsOf(db, QStringLiteral("Spielplan"));
    if (!matches)
        return Result<Layout>::failure(matches.status());
    // A field this database does not have is left out, since naming it would make every later
    // statement fail. The list takes the spelling of savedMatchFields, not that of the table, so
    // the kept columns made from it compare equal in ensureStore and findStep.
    for (const QString &f : savedMatchFields())
        if (matches->contains(f, Qt::CaseInsensitive))
            l.matchFields << f;
    const auto tables = columnsOf(db, QStringLiteral("Tabellen"));
    if (!tables)
        return Result<Layout>::failure(tables.status());
    const auto teams = columnsOf(db, QStringLiteral("StVereine"));
    if (!teams)
        return Result<Layout>::failure(teams.status());
    l.tableFields = tables.value();
    l.teamFields = teams.value();
    return l;
}

// What the plan's results and teams hold, value by value as stored, as one
// hash. Of the tables only which rows there are: they are written only by a
// computation from those results and teams, or come anew with a plan import.
Result<QByteArray> fingerprint(QSqlDatabase db, int planId, const Layout &layout)
{
    // The fixed order by rowid makes equal data give equal bytes. The third query notices Tabellen
    // rows that were added or removed at either end, but not changed values in them.
    const QString parts[] = {
        QStringLiteral("SELECT rowid, %1 FROM Spielplan WHERE PlanID = ? ORDER BY rowid").arg(nameList(layout.matchFields)),
        QStringLiteral("SELECT rowid, %1 FROM StVereine WHERE PlanID = ? ORDER BY rowid").arg(nameList(layout.teamFields)),
        QStringLiteral("SELECT COUNT(*), MIN(rowid), MAX(rowid) FROM Tabellen WHERE PlanID = ?")};
    QByteArray stored;
    for (const QString &part : parts) {
        Statement rows(db, part);
        if (!rows)
            return Result<QByteArray>::failure(rows.status());
        rows.bind(0, planId);
        // Marks the start of each query's rows, so that a query without rows still leaves its
        // trace in the hashed bytes.
        stored.append('|');
        while (rows.next())
            rows.appendRowTo(stored);
        // Asked after the loop, so that a read that broke off is reported and not hashed as if it
        // were complete.
        if (!rows.readStatus())
            return Result<QByteArray>::failure(rows.readStatus());
    }
    // Hex text, because the value is stored in the TEXT column Nachher and compared with what is
    // read back from there.
    return QCryptographicHash::hash(stored, QCryptographicHash::Blake2b_256).toHex();
}

// The condition is put into both statements as text and its values are bound in each, so it may
// name only columns of the steps table. Kept rows go first: they are found through the step rows,
// which the last statement deletes.
Status removeSteps(QSqlDatabase db, const QString &condition, const QVariantList &values)
{
    for (const QString &store : {kMatches, kTables})
        if (Status s = sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE RueckNr IN (SELECT Nr FROM %2 WHERE %3)")
                                         .arg(store, kSteps, condition),
                                 values);
            !s)
            return s;
    return sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(kSteps, condition), values);
}

// Only reads, so that asking for a step in a database without the store creates nothing. One
// missing table of the three counts as no store.
Result<bool> storeExists(QSqlDatabase db)
{
    for (const QString &t : {kSteps, kMatches, kTables}) {
        const auto c = columnsOf(db, t);
        if (!c)
            return Result<bool>::failure(c.status());
        if (c->isEmpty())
            return false;
    }
    return true;
}

// Creates the store; a kept table whose columns no longer fit the program's
// tables is made anew, and the steps it held are gone with it.
Status ensureStore(QSqlDatabase db, const Layout &layout)
{
    // AUTOINCREMENT never gives a number twice, even after steps were deleted, so the highest Nr
    // is the latest step. Nachher stays NULL until sealSave fills it.
    if (Status s = sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Nr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                "PlanID INTEGER, Gespeichert TEXT, Nachher TEXT)")
                                     .arg(kSteps));
        !s)
        return s;
    bool renewed = false;
    const struct { const QString &table; QStringList columns; } stores[] = {
        {kMatches, layout.keptMatchColumns()}, {kTables, layout.keptTableColumns()}};
    for (const auto &st : stores) {
        const auto have = columnsOf(db, st.table);
        if (!have)
            return have.status();
        // Names and order must both match. A missing table gives an empty list, which differs too,
        // and so reaches the CREATE below without the DROP.
        if (have.value() == st.columns)
            continue;
        if (!have->isEmpty()) {
            if (Status s = sql::exec(db, QStringLiteral("DROP TABLE %1").arg(st.table)); !s)
                return s;
            renewed = true;
        }
        // Kept rows lie together by step: a step is written and removed in one stretch.
        if (Status s = sql::exec(db, QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (RueckNr, Zeile)) WITHOUT ROWID")
                                         .arg(st.table, nameList(st.columns)));
            !s)
            return s;
    }
    // A step needs its rows in both kept tables. Once one of them was made anew, the other holds
    // only halves, so everything is emptied, for all plans and not just the one being saved.
    if (renewed)
        for (const QString &t : {kMatches, kTables, kSteps})
            if (Status s = sql::exec(db, QStringLiteral("DELETE FROM %1").arg(t)); !s)
                return s;
    return Status::success();
}

// Whether the plan's results differ from those kept in step nr.
Result<bool> matchesDiffer(QSqlDatabase db, int planId, qint64 nr, const Layout &layout)
{
    // EXCEPT leaves the plan's rows that have no identical kept row under the same rowid. It
    // treats two NULLs as equal, but the number 1 and the text "1" as different, which is why the
    // kept columns must hold the values unconverted.
    const auto differ = sql::value(db, QStringLiteral("SELECT EXISTS (SELECT rowid, %1 FROM Spielplan WHERE PlanID = ? "
                                                      "EXCEPT SELECT Zeile, %1 FROM %2 WHERE RueckNr = ?)")
                                           .arg(nameList(layout.matchFields), kMatches),
                                   {planId, nr});
    if (!differ)
        return Result<bool>::failure(differ.status());
    return differ->toInt() != 0;
}

struct Step {
    qint64 nr = 0;
    QDateTime savedAt;
    bool current = false;   // the plan is still as the save left it
};

// No store or no sealed step gives an empty optional, not a failure. A step that was found but no
// longer fits comes back with current false, so undoLastSave can tell the two cases apart in its
// message.
Result<std::optional<Step>> findStep(QSqlDatabase db, int planId, const Layout &layout)
{
    using R = Result<std::optional<Step>>;
    const auto exists = storeExists(db);
    if (!exists)
        return R::failure(exists.status());
    if (!exists.value())
        return std::optional<Step>();
    QSqlQuery q(db);
    // Steps that were never sealed are passed over: with step 4 sealed and step 5 not, step 4 is
    // found.
    if (Status s = sql::exec(q, QStringLiteral("SELECT Nr, Gespeichert, Nachher FROM %1 WHERE PlanID = ? "
                                               "AND Nachher IS NOT NULL ORDER BY Nr DESC LIMIT 1")
                                    .arg(kSteps),
                             {planId});
        !s)
        return R::failure(s);
    if (!q.next())
        return std::optional<Step>();
    Step step;
    step.nr = q.value(0).toLongLong();
    step.savedAt = QDateTime::fromString(q.value(1).toString(), Qt::ISODate);
    const QByteArray after = q.value(2).toString().toLatin1();
    const auto now = fingerprint(db, planId, layout);
    if (!now)
        return R::failure(now.status());
    step.current = now.value() == after;
    // A kept table of another layout cannot give the rows back.
    for (const auto &[table, columns] : {std::pair{kMatches, layout.keptMatchColumns()},
                                         std::pair{kTables, layout.keptTableColumns()}}) {
        // The tables are only compared here, not renewed; that is left to ensureStore at the next
        // save.
        const auto have = columnsOf(db, table);
        if (!have)
            return R::failure(have.status());
        step.current = step.current && have.value() == columns;
    }
    return std::optional<Step>(step);
}

} // namespace

QStringList savedMatchFields()
{
    // Every field any kind of typed row writes: a score, "verl.", "ausg.", emptied cells.
    QStringList fields;
    const ResultCells kinds[] = {{QStringLiteral("1"), kSeparator, QStringLiteral("0")},
                                 {kPostponedText, {}, {}},
                                 {kCancelledText, {}, {}},
                                 {}};
    // The names are taken from matchFieldsFor itself, so a field added there is kept as well. No
    // single kind has them all: "Ausg" comes only from "ausg.", "Zuschauer" only from the emptied
    // row. The win value does not affect the names.
    for (const ResultCells &cells : kinds)
        for (const QString &f : matchFieldsFor(cells, 3).keys())
            if (!fields.contains(f))
                fields << f;
    // A fixed order matters because ensureStore compares the column lists in order and would drop
    // the kept steps over a mere rearrangement.
    fields.sort();
    return fields;
}

// Has to run before the save writes its first field. The number returned is the one sealSave
// expects as kept.
Result<qint64> keepBeforeSave(QSqlDatabase db, int planId, const QDateTime &now)
{
    using R = Result<qint64>;
    const auto layout = layoutOf(db);
    if (!layout)
        return R::failure(layout.status());
    if (Status s = ensureStore(db, layout.value()); !s)
        return R::failure(s);
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("INSERT INTO %1 (PlanID, Gespeichert) VALUES (?, ?)").arg(kSteps),
                             {planId, now.toString(Qt::ISODate)});
        !s)
        return R::failure(s);
    const qint64 nr = q.lastInsertId().toLongLong();
    const Layout &l = layout.value();
    // The rowid goes into Zeile, by which undoLastSave finds the match again. All matches of the
    // plan are copied, not just those about to change.
    if (Status s = sql::exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT ?, rowid, %3 FROM Spielplan WHERE PlanID = ?")
                                     .arg(kMatches, nameList(l.keptMatchColumns()), nameList(l.matchFields)),
                             {nr, planId});
        !s)
        return R::failure(s);
    if (Status s = sql::exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT ?, rowid, %3 FROM Tabellen WHERE PlanID = ?")
                                     .arg(kTables, nameList(l.keptTableColumns()), nameList(l.tableFields)),
                             {nr, planId});
        !s)
        return R::failure(s);
    return nr;
}

// Belongs after the last write of the save, recomputation included, because the fingerprint taken
// here is what later states are measured against.
Status sealSave(QSqlDatabase db, int planId, qint64 kept)
{
    const auto layout = layoutOf(db);
    if (!layout)
        return layout.status();
    // The tables follow the results: with no result changed the save is no step.
    const auto changed = matchesDiffer(db, planId, kept, layout.value());
    if (!changed)
        return changed.status();
    // Removes only the step just made; an earlier sealed step of the plan stays.
    if (!changed.value())
        return removeSteps(db, QStringLiteral("Nr = ?"), {kept});
    const auto after = fingerprint(db, planId, layout.value());
    if (!after)
        return after.status();
    // Leaves one step per plan, so only the latest save can be undone.
    if (Status s = removeSteps(db, QStringLiteral("PlanID = ? AND Nr <> ?"), {planId, kept}); !s)
        return s;
    return sql::exec(db, QStringLiteral("UPDATE %1 SET Nachher = ? WHERE Nr = ?").arg(kSteps),
                     {QString::fromLatin1(after.value()), kept});
}

Result<std::optional<QDateTime>> lastSave(QSqlDatabase db, int planId)
{
    using R = Result<std::optional<QDateTime>>;
    const auto layout = layoutOf(db);
    if (!layout)
        return R::failure(layout.status());
    const auto step = findStep(db, planId, layout.value());
    if (!step)
        return R::failure(step.status());
    // Empty both when there is no step and when the plan has changed since, so a time is returned
    // only for a save that can still be undone.
    if (!step->has_value() || !step->value().current)
        return std::optional<QDateTime>();
    return std::optional<QDateTime>(step->value().savedAt);
}

Status undoLastSave(QSqlDatabase db, int planId)
{
    // The returns before the commit count on the transaction being rolled back when it goes out of
    // scope.
    sql::Transaction tx(db);
    if (!tx)
        return tx.status();
    const auto layout = layoutOf(db);
    if (!layout)
        return layout.status();
    const Layout &l = layout.value();
    // Looked up again inside the transaction, since an earlier answer of lastSave may be out of
    // date by now.
    const auto found = findStep(db, planId, l);
    if (!found)
        return found.status();
    if (!found->has_value())
        return Status::failure(QStringLiteral("Für diesen Spielplan gibt es kein Speichern, das rückgängig gemacht "
                                              "werden kann."));
    const Step step = found->value();
    if (!step.current)
        return Status::failure(QStringLiteral("Das letzte Speichern kann nicht mehr rückgängig gemacht werden: die "
                                              "Ergebnisse oder Tabellen dieses Spielplans wurden seitdem auf anderem "
                                              "Weg geändert (zum Beispiel durch einen Import)."));
    // Both name lists come from matchFields, so the columns pair up by position. Without the rowid
    // condition a match that has no kept row would get NULL in all these fields, as the inner
    // SELECT finds nothing for it.
    if (Status s = sql::exec(db, QStringLiteral("UPDATE Spielplan SET (%1) = (SELECT %2 FROM %3 r WHERE r.RueckNr = ? "
                                                "AND r.Zeile = Spielplan.rowid) WHERE PlanID = ? AND rowid IN "
                                                "(SELECT Zeile FROM %3 WHERE RueckNr = ?)")
                                     .arg(nameList(l.matchFields), nameList(l.matchFields, QStringLiteral("r.")), kMatches),
                             {step.nr, planId, step.nr});
        !s)
        return s;
    // The tables are replaced as a whole, because a recomputation may have left other rows than
    // before. If the step kept none, the plan ends up with none.
    if (Status s = sql::exec(db, QStringLiteral("DELETE FROM Tabellen WHERE PlanID = ?"), {planId}); !s)
        return s;
    if (Status s = sql::exec(db, QStringLiteral("INSERT INTO Tabellen (%1) SELECT %1 FROM %2 WHERE RueckNr = ? ORDER BY Zeile")
                                     .arg(nameList(l.tableFields), kTables),
                             {step.nr});
        !s)
        return s;
    // Only what was there before the save may stand: else nothing is changed.
    const auto differ = matchesDiffer(db, planId, step.nr, l);
    if (!differ)
        return differ.status();
    // Compares numbers of rows only: 18 restored and 18 kept give 0, and anything else stops the
    // undo.
    const auto tables = sql::value(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM Tabellen WHERE PlanID = ?) - "
                                                      "(SELECT COUNT(*) FROM %1 WHERE RueckNr = ?)")
                                           .arg(kTables),
                                   {planId, step.nr});
    if (!tables)
        return tables.status();
    if (differ.value() || tables->toInt() != 0)
        return Status::failure(QStringLiteral("Die Ergebnisse und Tabellen von vor dem letzten Speichern konnten nicht "
                                              "wiederhergestellt werden; es wurde nichts geändert."));
    // The used step goes in the same transaction as the restored rows, so it is lost only if the
    // undo takes effect.
    if (Status s = removeSteps(db, QStringLiteral("Nr = ?"), {step.nr}); !s)
        return s;
    return tx.commit();
}

Status dropSaveUndo(QSqlDatabase db, int planId)
{
    const auto exists = storeExists(db);
    if (!exists)
        return exists.status();
    // Takes sealed and unsealed steps of the plan alike. Without the store there is nothing to
    // remove, and a DELETE on a missing table would fail.
    return exists.value() ? removeSteps(db, QStringLiteral("PlanID = ?"), {planId}) : Status::success();
}

} // namespace vm::season
