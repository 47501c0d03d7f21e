/*
 * Lists season plan files from a folder or the server, and imports a chosen one into the database.
 * ListPlanFiles and loadServerPlanList both produce PlanListEntry rows, which the list functions
 * sort and filter. importPlan takes one such entry, fetches the file when the source is the
 * server, parses it with readPlanFile and hands the result to storePlan, which replaces the older
 * rows and adds the new ones in one transaction. Only after that has succeeded is a file from the
 * import folder moved into the archive. The meaning of an entry's file field depends on its
 * source: a full path for a local file, a bare name for a server plan.
 */
#include "season/PlanImport.h"

#include "core/Sql.h"
#include "season/PlanTables.h"
#include "season/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace vm::season {

namespace {

// Column names come from the reader's own tables, never from the file. One
// statement serves every row of the table.
Status insertRows(QSqlDatabase db, const QString &table, const PlanRecords &records, const QVariant &planId)
{
    // A file may have no lines for a table; returning here means no statement is prepared for it.
    if (records.rows.isEmpty())
        return Status::success();
    QStringList columns = records.columns;
    // A valid planId adds PlanID as the leading column. The plan's own row is inserted with an
    // invalid one and gets no such column.
    if (planId.isValid())
        columns.prepend(QStringLiteral("PlanID"));
    // One placeholder per column: for three columns "?,?,?," loses its last comma and becomes
    // "?,?,?".
    const QString marks = QStringLiteral("?,").repeated(columns.size()).chopped(1);
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks));
    if (!insert)
        return insert.status();
    // Positions count from 0. With a plan id, position 0 is taken, so row[0] goes to position 1;
    // without one it goes to position 0.
    const int first = planId.isValid() ? 1 : 0;
    if (planId.isValid())
        insert.bind(0, planId);   // stays bound for every row
    for (const QVariantList &row : records.rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bind(first + i, row[i]);
        if (Status s = insert.run(); !s)
            return s;
    }
    return Status::success();
}

// Master data rows are added only when their key (the first column) is new.
Status insertNewKeys(QSqlDatabase db, const QString &table, const PlanRecords &records)
{
    // With no rows there may be no columns either, and the call to first() below needs at least
    // one.
    if (records.rows.isEmpty())
        return Status::success();
    const QString key = records.columns.first();
    // NOCASE ignores the case of ASCII letters, so a stored key "ab1" also counts as a match for
    // "AB1". Table and column names are put into the text because SQL cannot bind them.
    Statement find(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? COLLATE NOCASE LIMIT 1").arg(table, key));
    if (!find)
        return find.status();
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, records.columns.join(QLatin1Char(',')),
                                  QStringLiteral("?,").repeated(records.columns.size()).chopped(1)));
    if (!insert)
        return insert.status();
    for (const QVariantList &row : records.rows) {
        // The lookup runs again for each row, so it also sees rows inserted earlier in this loop.
        // When a file lists a key twice, the first line wins.
        find.bind(0, row.first());
        const bool known = find.next();
        if (known) {
            // Reads on until next() returns false, so the lookup has finished its run before the
            // next row binds a new key.
            while (find.next()) {
            }
            continue;
        }
        // next() returns false both for "no such key" and for a failed read. Only the first may
        // lead to an insert.
        if (!find.readStatus())
            return find.readStatus();
        for (int i = 0; i < row.size(); ++i)
            insert.bind(i, row[i]);
        if (Status s = insert.run(); !s)
            return s;
    }
    return Status::success();
}

// Expects the caller to hold the transaction and stops at the first failure, leaving the rows
// written so far for the caller not to commit. newId is set as soon as the plan row exists.
Status storeInTransaction(QSqlDatabase db, const PlanFileData &data, const QList<int> &replace, int *newId)
{
    // Old plans go first, in the same transaction as the new rows, so the old plan is not given up
    // unless the new one is stored too.
    for (int id : replace)
        if (Status s = deletePlanRows(db, id); !s)
            return s;

    // Works on a copy because data is const. AnzSpiele is set from the match rows actually parsed
    // and overwrites a value of that name already in the map.
    QVariantMap plan = data.plan;
    plan.insert(QStringLiteral("AnzSpiele"), int(data.matches.rows.size()));
    // QVariantMap returns keys() and values() in the same key order, so each value lines up with
    // its column.
    PlanRecords planRow{plan.keys(), {plan.values()}};
    // The plan row must come before the tables below: its generated id becomes their PlanID, and
    // it has to be read before another insert changes the last insert id.
    if (Status s = insertRows(db, QStringLiteral("PlanID"), planRow, QVariant()); !s)
        return s;
    *newId = int(Statement::lastInsertId(db));

    const struct { const char *table; const PlanRecords *records; } planTables[] = {
        {"Spielplan", &data.matches}, {"Termine", &data.matchdays}, {"PSpielfrei", &data.byes},
        {"StVereine", &data.teams},   {"Tabellen", &data.tables}};
    for (const auto &t : planTables)
        if (Status s = insertRows(db, QLatin1String(t.table), *t.records, *newId); !s)
            return s;

    // Master data belongs to no single plan, so these rows carry no PlanID, and entries already
    // stored keep their present values.
    const struct { const char *table; const PlanRecords *records; } masterTables[] = {
        {"Vereine", &data.clubs}, {"Kreise", &data.districts}, {"Platz", &data.pitches}, {"Schiri", &data.referees}};
    for (const auto &t : masterTables)
        if (Status s = insertNewKeys(db, QLatin1String(t.table), *t.records); !s)
            return s;
    return Status::success();
}

// Plain text comparison, so "2024" comes before "2023". Equal texts give false, as the sort
// functions require.
bool seasonNewerFirst(const QString &a, const QString &b) { return a > b; }

} // namespace

// Reads just the PID fields of each file, not the whole plan. A file can therefore appear in the
// list and still be rejected by readPlanFile on import.
PlanListing ListPlanFiles(const QString &folder, const QStringList &ageClassNames)
{
    PlanListing out;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QLatin1String("VXSP"), Qt::CaseInsensitive) != 0)
            continue;
        const QStringList f = readPidFields(fi.absoluteFilePath());
        if (f.isEmpty()) {
            out.problems << QStringLiteral("Die Datei \"%1\" enthält keinen Spielplan.").arg(fi.fileName());
            continue;
        }
        PlanListEntry e;
        // value() yields an empty string for an index past the end, so a short PID line leaves
        // columns blank instead of failing.
        e.bezeichnung = f.value(1);
        // Exactly "Halle" means hall; whatever else stands there, including nothing, is listed as
        // "Feld".
        e.ort = f.value(2) == QLatin1String("Halle") ? QStringLiteral("Halle") : QStringLiteral("Feld");
        e.season = f.value(6);
        bool ok = false;
        // The age class is stored as a number. Text that is not a number, or a missing field,
        // leaves the column empty.
        const int age = f.value(15).trimmed().toInt(&ok);
        e.ageClass = ok ? ageClassName(ageClassNames, age) : QString();
        e.kennung = f.value(25);
        e.meldeKennung = f.value(26);
        e.vereine = f.value(3);
        e.spieltage = f.value(4);
        e.file = fi.absoluteFilePath();
        out.entries << e;
    }
    // Sorts by name, then "Feld" before "Halle", then newer season first. Because the sort is
    // stable, entries equal in all three keep the file name order from the directory listing.
    std::stable_sort(out.entries.begin(), out.entries.end(), [](const PlanListEntry &a, const PlanListEntry &b) {
        if (const int c = QString::localeAwareCompare(a.bezeichnung, b.bezeichnung))
            return c < 0;
        if (a.ort != b.ort)
            return a.ort < b.ort;
        return seasonNewerFirst(a.season, b.season);
    });
    return out;
}

Result<QList<PlanListEntry>> loadServerPlanList(const DownloadFn &download, const QString &tempFolder)
{
    using R = Result<QList<PlanListEntry>>;
    const QString local = QDir(tempFolder).filePath(QLatin1String(kServerPlanList));
    QDir().mkpath(tempFolder);
    // An earlier copy has to go first, otherwise the size check below could pass on an old list.
    QFile::remove(local);
    // Conditions are tested left to right: an empty download function is not called, and a
    // download that reports success but leaves a missing or empty file still counts as failed.
    if (!download || !download(QLatin1String(kServerPlanFolder) + QLatin1String(kServerPlanList), local)
        || QFileInfo(local).size() <= 0)
        return R::failure(QStringLiteral("Die Liste der Spielpläne konnte nicht vom Server geladen werden."));
    QFile f(local);
    const auto list = readServerPlanList(f, QLatin1String(kServerPlanList));
    if (!list)
        return R::failure(list.error());
    QList<PlanListEntry> out;
    // Keeps the reader's order, newest "Stand" first.
    for (const ServerPlanEntry &s : list.value()) {
        PlanListEntry e;
        e.bezeichnung = s.bezeichnung;
        e.ort = s.hall ? QStringLiteral("Halle") : QStringLiteral("Feld");
        e.season = s.season;
        e.ageClass = s.ageClass;
        e.kennung = s.kennung;
        e.meldeKennung = s.meldeKennung;
        // The server list has no matchday field, so this column carries the "Stand" text instead.
        e.spieltage = s.stand;
        e.file = s.fileName();
        out << e;
    }
    return out;
}

namespace {
// The pointer to member lets one function serve both the season and the age class list. Values are
// compared exactly and returned in the order of first appearance.
QStringList distinctValues(const QList<PlanListEntry> &entries, QString PlanListEntry::*member)
{
    QStringList out;
    for (const PlanListEntry &e : entries)
        if (!out.contains(e.*member))
            out << e.*member;
    return out;
}
} // namespace

QStringList listSeasons(const QList<PlanListEntry> &entries)
{
    QStringList out = distinctValues(entries, &PlanListEntry::season);
    std::sort(out.begin(), out.end(), seasonNewerFirst);
    return out;
}

QStringList listAgeClasses(const QList<PlanListEntry> &entries)
{
    QStringList out = distinctValues(entries, &PlanListEntry::ageClass);
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    return out;
}

// Both criteria must match. An empty text or the entry "keine Auswahl" switches its criterion off,
// and the order of the entries is kept.
QList<PlanListEntry> filterPlanList(const QList<PlanListEntry> &entries, const QString &season, const QString &ageClass)
{
    const QString none = QStringLiteral("keine Auswahl");
    QList<PlanListEntry> out;
    for (const PlanListEntry &e : entries) {
        if (!season.isEmpty() && season != none && e.season != season)
            continue;
        if (!ageClass.isEmpty() && ageClass != none && e.ageClass != ageClass)
            continue;
        out << e;
    }
    return out;
}

bool hasStoredPlan(QSqlDatabase db, const QString &meldeKennung)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM PlanID WHERE MeldeKennung = ? LIMIT 1"));
    q.addBindValue(meldeKennung);
    return q.exec() && q.next();
}

QString storedPlanNotice()
{
    return QStringLiteral("Der markierte Spielplan ist in Ihren Daten bereits vorhanden und wird beim Import "
                          "überschrieben !\nBeim Import wird der vorhandene Spielplan gelöscht und durch den "
                          "neuen Spielplan ersetzt !");
}

// May return several ids; importPlan passes the whole list on, so each of these plans is replaced.
QList<int> storedPlanIds(QSqlDatabase db, const QString &season, const QString &meldeKennung)
{
    QList<int> ids;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT IDNr FROM PlanID WHERE Spielzeit = ? AND MeldeKennung = ? ORDER BY IDNr"));
    q.addBindValue(season);
    q.addBindValue(meldeKennung);
    if (q.exec())
        while (q.next())
            ids << q.value(0).toInt();
    return ids;
}

// Commits only when every step of storeInTransaction succeeded, and returns the id of the new plan
// row.
Result<int> storePlan(QSqlDatabase db, const PlanFileData &data, const QList<int> &replace)
{
    sql::Transaction tx(db);
    if (!tx)
        return Result<int>::failure(tx.status());
    int newId = 0;
    Status s = storeInTransaction(db, data, replace, &newId);
    if (s)
        s = tx.commit();
    if (!s)
        return Result<int>::failure(s);
    return newId;
}

// Takes the lowest free number: with SPIELPLAN1 and SPIELPLAN3 present it returns SPIELPLAN2.VXSP.
// The name is not reserved, so a file may still appear under it before the copy starts.
QString nextArchiveName(const QString &archiveFolder)
{
    const QDir dir(archiveFolder);
    for (int k = 1;; ++k) {
        const QString name = QStringLiteral("SPIELPLAN%1.VXSP").arg(k);
        if (!dir.exists(name))
            return name;
    }
}

// Works in up to two calls. If the plan is already stored and replaceExisting is false, it returns
// a question and has neither downloaded nor written anything; a second call with replaceExisting
// set to true carries out the import.
Result<PlanImportResult> importPlan(QSqlDatabase db, const PlanListEntry &entry, PlanSource source,
                                    const Folders &folders, const DownloadFn &download, bool replaceExisting)
{
    using R = Result<PlanImportResult>;
    PlanImportResult out;
    const QList<int> stored = storedPlanIds(db, entry.season, entry.meldeKennung);
    if (!stored.isEmpty() && !replaceExisting) {
        out.outcome = ImportOutcome::NeedsConfirmation;
        out.question.caption = QStringLiteral("Spielplan bereits vorhanden");
        out.question.text =
            QStringLiteral("Ein Spielplan mit der Kennung %1 ist in der Spielzeit %2 bereits gespeichert !\n\n"
                           "Soll der Spielplan importiert werden ?\n\n"
                           "Klicken Sie auf JA um den vorhandenen Spielplan zu ersetzen.\n"
                           "Klicken Sie auf NEIN um den Vorgang abzubrechen.")
                .arg(entry.meldeKennung, entry.season);
        out.question.icon = Icon::Error;
        return out;
    }

    QString path = entry.file;
    if (source == PlanSource::Server) {
        // The name is appended to both the server folder and the temp folder, so a path inside it
        // would lead out of them.
        if (!isBareFileName(entry.file))
            return R::failure(QStringLiteral("Der Dateiname \"%1\" ist ungültig.").arg(entry.file));
        QDir().mkpath(folders.temp);
        path = QDir(folders.temp).filePath(entry.file);
        // As with the plan list, a leftover file of the same name must not pass for the new
        // download.
        QFile::remove(path);
        if (!download || !download(QLatin1String(kServerPlanFolder) + entry.file, path) || QFileInfo(path).size() <= 0)
            return R::failure(QStringLiteral("Der Spielplan \"%1\" konnte nicht vom Server geladen werden.").arg(entry.file));
    }

    const Result<PlanFileData> data = readPlanFile(path);
    if (!data)
        return R::failure(data.error());
    const Result<int> id = storePlan(db, data.value(), stored);
    if (!id)
        return R::failure(id.error());
    out.planId = id.value();
    out.notice.caption = QString::fromUtf8(kImportCaption);
    out.notice.text = QStringLiteral("Der Spielplan wurde importiert.");
    // Files downloaded from the server end here; only those from the import/export folder are
    // archived.
    if (source != PlanSource::ImportExportFolder)
        return out;

    // The plan is already committed at this point. A failed move therefore adds a warning to the
    // notice, and the import is still reported as a success with its planId.
    const Result<QString> moved = moveIntoArchive(path, folders.archive);
    if (!moved) {
        out.notice.text += QStringLiteral("\n\n") + moved.error();
        out.notice.icon = Icon::Warning;
        return out;
    }
    out.archivedAs = moved.value();
    out.notice.text = QStringLiteral("Der Spielplan wurde importiert.\n\nDie Import-Datei wurde unter dem Namen\n\n%1"
                                     "\n\nin das Archiv-Verzeichnis\n\n%2\n\nverschoben.")
                          .arg(out.archivedAs, folders.archive);
    return out;
}

// Moves by copying, checking and then deleting the source, and returns the new bare name. Each
// failure gives the same message.
Result<QString> moveIntoArchive(const QString &file, const QString &archiveFolder)
{
    using R = Result<QString>;
    const QString notMoved = QStringLiteral("Die Import-Datei \"%1\" konnte nicht in das Archiv-Verzeichnis "
                                            "verschoben werden.").arg(QFileInfo(file).fileName());
    if (!QDir().mkpath(archiveFolder))
        return R::failure(notMoved);
    const QString name = nextArchiveName(archiveFolder);
    const QString target = QDir(archiveFolder).filePath(name);
    // QFile::copy writes a temporary file and renames it: the archive never
    // holds half a file under the new name, and an existing one is never replaced.
    if (!QFile::copy(file, target))
        return R::failure(notMoved);
    // The sizes are compared first, so the source is deleted only once the copy has its full
    // length. If either step fails, the copy is taken away again and a later attempt starts
    // afresh.
    if (QFileInfo(target).size() != QFileInfo(file).size() || !QFile::remove(file)) {
        // The file stays where it was, and only there.
        QFile::remove(target);
        return R::failure(notMoved);
    }
    return name;
}

Question deleteImportFileQuestion()
{
    return {QStringLiteral("Importdatei löschen"), QStringLiteral("Soll die markierte Importdatei gelöscht werden ?")};
}

// For a server entry the bare name is looked up in the archive folder; for other sources
// entry.file is used as the path.
Result<FileDeletion> deleteImportFile(const PlanListEntry &entry, PlanSource source, const Folders &folders)
{
    QString path = entry.file;
    if (source == PlanSource::Server) {
        if (!isBareFileName(entry.file))
            return Result<FileDeletion>::failure(QStringLiteral("Der Dateiname \"%1\" ist ungültig.").arg(entry.file));
        path = QDir(folders.archive).filePath(entry.file);
        // Having no such file is a normal outcome for a server entry and is reported as NotThere,
        // not as an error.
        if (!QFileInfo::exists(path))
            return FileDeletion::NotThere;
    }
    if (!QFile::remove(path))
        return Result<FileDeletion>::failure(
            QStringLiteral("Die Datei \"%1\" kann nicht gelöscht werden.").arg(QFileInfo(path).fileName()));
    return FileDeletion::Deleted;
}

} // namespace vm::season
