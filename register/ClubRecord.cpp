/*
 * Moves the club's master data between the database and plain structs, derives the in-memory
 * identity from it, and keeps the association's club list in step with a file from the server. The
 * page structs are read through readFirst() and written through upsertFirst(), one record per
 * table. ClubIdentity is filled from a ClubPage, so the page has to be loaded first. A list
 * refresh runs in a fixed order of connecting, downloading, parsing and merging; clubListMessage()
 * then words the outcome from the ClubListRefresh that the steps filled in.
 */
#include "register/ClubRecord.h"

#include "core/Sql.h"
#include "core/Win1252.h"

#include <QDir>
#include <QFile>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace vm::club {

namespace {

Status upsertFirst(QSqlDatabase db, const QString &table, const QStringList &fields, const QVariantList &values)
{
    return sql::writeFirstRecord(db, table, fields, values);
}

Result<QSqlRecord> readFirst(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(sql::quoteIdentifier(table), sql::firstRecordCondition(table))))
        return Result<QSqlRecord>::failure(sql::failure(q));
    // An empty table is no error: the caller gets a record without fields, on which text() and
    // number() find no column and give their defaults.
    if (!q.next())
        return QSqlRecord();
    return q.record();
}

QString text(const QSqlRecord &r, const char *field)
{
    // A column missing from the table reads like an empty one, so a database without that field
    // still loads.
    const int i = r.indexOf(QLatin1String(field));
    return i < 0 ? QString() : r.value(i).toString();
}

int number(const QSqlRecord &r, const char *field, int fallback)
{
    // The fallback stands for a missing column and for NULL. A stored 0 is kept, and text that is
    // no number becomes 0, not the fallback.
    const int i = r.indexOf(QLatin1String(field));
    if (i < 0 || r.value(i).isNull())
        return fallback;
    return r.value(i).toInt();
}

// Turns an empty text into a typed NULL, so that "not set" is stored as NULL and not as an empty
// string.
QVariant nullable(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

} // namespace

Result<ClubPage> loadClubPage(QSqlDatabase db)
{
    auto rec = readFirst(db, QStringLiteral("Lizenz"));
    if (!rec)
        return Result<ClubPage>::failure(rec.error());
    const QSqlRecord &r = rec.value();
    ClubPage p;
    p.vereinNr = text(r, "VereinNr").trimmed();
    p.verein = text(r, "Verein").trimmed();
    p.kreis = text(r, "Kreis");
    p.bezirk = text(r, "Bezirk");
    p.mitgliedKamo = number(r, "MitgliedKAMO", 0) != 0;
    p.name = text(r, "Name");
    p.vorname = text(r, "Vorname");
    p.strasse = text(r, "Strasse");
    p.plz = text(r, "PLZ");
    p.ort = text(r, "Ort");
    p.telefonP = text(r, "TelefonP");
    p.telefonG = text(r, "TelefonG");
    p.mobil = text(r, "Mobil");
    p.fax = text(r, "Fax");
    p.eMail = text(r, "EMail");
    p.sportartNr = number(r, "SportartNr", 0);
    // The default sport applies only when Lizenz has no record at all. An existing record with a
    // NULL Sportart gives an empty name.
    p.sportart = r.isEmpty() ? QStringLiteral("Korbball") : text(r, "Sportart");
    // NULL or a missing column gives skin 4, while a stored negative value such as -1 is raised to
    // 0 below.
    p.skin = number(r, "Skin", 4);
    if (p.skin < 0)
        p.skin = 0;
    p.auswahlAltersklasse = number(r, "AuswahlAltersklasse", 0);
    p.auswahlAktiv = number(r, "AuswahlAktiv", 0);
    p.auswahlGeschlecht = number(r, "AuswahlGeschlecht", 2);
    p.auswahlHalle = number(r, "AuswahlHalle", 0) != 0;
    p.auswahlFeld = number(r, "AuswahlFeld", 0) != 0;
    p.auswahlHalleFeld = number(r, "AuswahlHalleFeld", 1) != 0;
    p.datensicherung = text(r, "Datensicherung");
    return p;
}

Status storeClubPage(QSqlDatabase db, const ClubPage &p)
{
    // The sport, the player selection and the backup folder are not in this field list, although
    // loadClubPage() reads them; storeSport() writes the sport. The values must stand in the same
    // order as the field names.
    return upsertFirst(db, QStringLiteral("Lizenz"),
                       {QStringLiteral("VereinNr"), QStringLiteral("Verein"), QStringLiteral("Kreis"),
                        QStringLiteral("Bezirk"), QStringLiteral("MitgliedKAMO"), QStringLiteral("Name"),
                        QStringLiteral("Vorname"), QStringLiteral("Strasse"), QStringLiteral("PLZ"),
                        QStringLiteral("Ort"), QStringLiteral("TelefonP"), QStringLiteral("TelefonG"),
                        QStringLiteral("Mobil"), QStringLiteral("Fax"), QStringLiteral("EMail"),
                        QStringLiteral("Skin")},
                       {nullable(p.vereinNr), nullable(p.verein), nullable(p.kreis), nullable(p.bezirk),
                        p.mitgliedKamo ? 1 : 0, p.name, p.vorname, p.strasse, p.plz, p.ort, p.telefonP,
                        p.telefonG, p.mobil, p.fax, p.eMail, p.skin});
}

Result<DepartmentHead> loadDepartmentHead(QSqlDatabase db)
{
    auto rec = readFirst(db, QStringLiteral("Abteilungsleiter"));
    if (!rec)
        return Result<DepartmentHead>::failure(rec.error());
    // With no record yet, each text() call returns an empty string, so the page opens blank
    // instead of failing.
    const QSqlRecord &r = rec.value();
    return DepartmentHead{text(r, "AbtName"), text(r, "AbtVorname"), text(r, "AbtStrasse"), text(r, "AbtPLZ"),
                          text(r, "AbtOrt"), text(r, "AbtTelPriv"), text(r, "AbtTelGesch"), text(r, "AbtFax"),
                          text(r, "AbtMobil"), text(r, "AbtMail")};
}

Status storeDepartmentHead(QSqlDatabase db, const DepartmentHead &h)
{
    return upsertFirst(db, QStringLiteral("Abteilungsleiter"),
                       {QStringLiteral("AbtName"), QStringLiteral("AbtVorname"), QStringLiteral("AbtStrasse"),
                        QStringLiteral("AbtPLZ"), QStringLiteral("AbtOrt"), QStringLiteral("AbtTelPriv"),
                        QStringLiteral("AbtTelGesch"), QStringLiteral("AbtFax"), QStringLiteral("AbtMobil"),
                        QStringLiteral("AbtMail")},
                       {h.name, h.vorname, h.strasse, h.plz, h.ort, h.telPriv, h.telGesch, h.fax, h.mobil, h.mail});
}

Result<PitchHall> loadPitchHall(QSqlDatabase db)
{
    auto rec = readFirst(db, QStringLiteral("Platz"));
    if (!rec)
        return Result<PitchHall>::failure(rec.error());
    const QSqlRecord &r = rec.value();
    PitchHall p;
    p.plBezeichnung = text(r, "PlBezeichnung");
    p.plStrasse = text(r, "PlStrasse");
    p.plPlz = text(r, "PlPLZ");
    p.plOrt = text(r, "PlOrt");
    p.plTelefon = text(r, "PlTelefon");
    // Only the lower bound is applied on reading: a stored -2 shows as 0, but a stored 12 stays 12
    // until storePitchHall() limits it to 10.
    p.anzRasen = std::max(0, number(r, "AnzRasen", 0));
    p.anzHart = std::max(0, number(r, "AnzHart", 0));
    p.hBezeichnung = text(r, "HBezeichnung");
    p.hStrasse = text(r, "HStrasse");
    p.hPlz = text(r, "HPLZ");
    p.hOrt = text(r, "HOrt");
    p.hTelefon = text(r, "HTelefon");
    return p;
}

Status storePitchHall(QSqlDatabase db, const PitchHall &p, const QString &clubNumber)
{
    // Both key fields are built from the club number, so "123" gives "P-123" and "H-123". The two
    // counts are limited to 0 to 10 on the way in.
    return upsertFirst(db, QStringLiteral("Platz"),
                       {QStringLiteral("PlNummer"), QStringLiteral("PlBezeichnung"), QStringLiteral("PlStrasse"),
                        QStringLiteral("PlPLZ"), QStringLiteral("PlOrt"), QStringLiteral("PlTelefon"),
                        QStringLiteral("AnzRasen"), QStringLiteral("AnzHart"), QStringLiteral("HNummer"),
                        QStringLiteral("HBezeichnung"), QStringLiteral("HStrasse"), QStringLiteral("HPLZ"),
                        QStringLiteral("HOrt"), QStringLiteral("HTelefon")},
                       {QStringLiteral("P-") + clubNumber, p.plBezeichnung, p.plStrasse, p.plPlz, p.plOrt,
                        p.plTelefon, std::clamp(p.anzRasen, 0, 10), std::clamp(p.anzHart, 0, 10),
                        QStringLiteral("H-") + clubNumber, p.hBezeichnung, p.hStrasse, p.hPlz, p.hOrt, p.hTelefon});
}

Status stampPlayers(QSqlDatabase db, const QString &clubNumber)
{
    // Rows that already carry the number are not written: no journal, no page rewrites.
    // Spelled as ranges, the condition is answered by the index on Verein instead of
    // a read of every player (this runs at every start and whenever the club page is left).
    QSqlQuery(db).exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IdxVerein ON Spieler (Verein)"));
    // A null string means "no club number" and clears the column. It needs its own statement
    // because a comparison with NULL is never true in SQL. An empty string that is not null takes
    // the other branch and is stored as it is.
    if (clubNumber.isNull())
        return sql::exec(db, QStringLiteral("UPDATE Spieler SET Verein = NULL WHERE Verein IS NOT NULL"));
    // The number is bound three times, once as the new value and twice for the range test. NULL
    // needs its own test since neither "<" nor ">" matches it. With "123", rows holding NULL,
    // "122" or "124" are written and rows holding "123" are left alone.
    return sql::exec(db, QStringLiteral("UPDATE Spieler SET Verein = ? WHERE Verein IS NULL OR Verein < ? OR Verein > ?"),
                     {clubNumber, clubNumber, clubNumber});
}

Status storeSport(QSqlDatabase db, int number, const QString &name)
{
    // Names just the two sport fields, which storeClubPage() leaves out, so neither call carries
    // values for the other's fields.
    return upsertFirst(db, QStringLiteral("Lizenz"), {QStringLiteral("SportartNr"), QStringLiteral("Sportart")},
                       {number, name});
}

Result<QVector<ClubListEntry>> clubList(QSqlDatabase db)
{
    QSqlQuery q(db);
    // GERMAN is not one of SQLite's built-in collations: it must be registered on this connection,
    // or the query fails.
    if (!q.exec(QStringLiteral("SELECT VNr, VName, VVerband, VBezirk, VKreis FROM RUVEL_Vereine "
                               "ORDER BY VName COLLATE GERMAN")))
        return Result<QVector<ClubListEntry>>::failure(sql::failure(q));
    QVector<ClubListEntry> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()});
    return out;
}

namespace {
QString lookup(QSqlDatabase db, const QString &sql, const QString &key)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(key);
    // A failed query and an unknown number both end in an empty string; callers cannot tell them
    // apart.
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}
} // namespace

QString regionName(QSqlDatabase db, const QString &number)
{
    return lookup(db, QStringLiteral("SELECT BezBezeichnung FROM Bezirk WHERE BezNummer = ? COLLATE NOCASE"), number);
}

QString districtName(QSqlDatabase db, const QString &number)
{
    return lookup(db, QStringLiteral("SELECT Name FROM Kreise WHERE Nummer = ? COLLATE NOCASE"), number);
}

void fillContact(ClubIdentity &c, const ClubPage &p)
{
    // Trimming after joining removes the blank left over when one of the two parts is empty.
    c.contact = (p.vorname + QLatin1Char(' ') + p.name).trimmed();
    c.street = p.strasse.trimmed();
    c.postcodeTown = (p.plz + QLatin1Char(' ') + p.ort).trimmed();
    c.phone = p.telefonP.trimmed();
    c.fax = p.fax.trimmed();
    c.mail = p.eMail.trimmed();
    c.district = p.kreis.trimmed();
}

void reloadIdentity(ClubIdentity &c, const ClubPage &p, const QString &defaultBackupFolder)
{
    // The region and the sport are deliberately not touched here; fillIdentity() adds them after
    // calling this method.
    c.number = p.vereinNr.trimmed();
    c.name = p.verein.trimmed();
    fillContact(c, p);
    c.selAgeClass = p.auswahlAltersklasse;
    c.selActive = p.auswahlAktiv;
    c.selGender = p.auswahlGeschlecht;
    c.selIndoor = p.auswahlHalle;
    c.selOutdoor = p.auswahlFeld;
    c.selIgnorePermission = p.auswahlHalleFeld;
    // A folder of nothing but blanks counts as unset and gives way to the default. A folder that
    // is set is taken over untrimmed.
    c.backupFolder = p.datensicherung.trimmed().isEmpty() ? defaultBackupFolder : p.datensicherung;
}

void fillIdentity(ClubIdentity &c, const ClubPage &p, const QString &defaultBackupFolder)
{
    reloadIdentity(c, p, defaultBackupFolder);
    c.region = p.bezirk.trimmed();
    c.sportNumber = p.sportartNr;
    c.sportName = p.sportart;
}

QVector<ClubListEntry> parseClubList(const QByteArray &bytes)
{
    QVector<ClubListEntry> out;
    for (const QString &line : win1252::splitLines(win1252::decode(bytes))) {
        QStringList f = line.split(QLatin1Char('\t')).mid(0, 8);
        // Short lines are padded with empty fields, so that f[0] to f[4] exist for every line.
        // "4711", TAB, "TSV" becomes a club with empty association, region and district.
        while (f.size() < 5)
            f.append(QString());
        for (QString &v : f)
            v = v.trimmed();
        // Tested after trimming, so a number made of blanks is skipped too, as are empty lines.
        if (f[0].isEmpty())
            continue;
        out.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return out;
}

Result<ClubListMerge> mergeClubList(QSqlDatabase db, const QVector<ClubListEntry> &entries)
{
    // Each early return below leaves before commit(), so a failure halfway keeps none of the rows
    // written up to then.
    sql::Transaction tx(db);
    if (!tx)
        return Result<ClubListMerge>::failure(tx.status());
    QSqlQuery find(db), update(db), insert(db);
    // Numbers are compared as the index IdxVNr does (NOCASE); the first row of a number is the one kept up to date.
    const std::pair<QSqlQuery *, QString> statements[] = {
        {&find, QStringLiteral("SELECT rowid, VNr, VName, VVerband, VBezirk, VKreis FROM RUVEL_Vereine "
                               "WHERE VNr = ? COLLATE NOCASE ORDER BY rowid LIMIT 1")},
        {&update, QStringLiteral("UPDATE RUVEL_Vereine SET VNr = ?, VName = ?, VVerband = ?, VBezirk = ?, VKreis = ? "
                                 "WHERE rowid = ?")},
        {&insert, QStringLiteral("INSERT INTO RUVEL_Vereine (VNr, VName, VVerband, VBezirk, VKreis) "
                                 "VALUES (?, ?, ?, ?, ?)")},
    };
    // The three statements are prepared once and then run again for each entry with new values.
    for (const auto &[query, text] : statements)
        if (!query->prepare(text))
            return Result<ClubListMerge>::failure(sql::failure(*query));
    ClubListMerge m;
    for (const ClubListEntry &e : entries) {
        find.addBindValue(e.number);
        if (!find.exec())
            return Result<ClubListMerge>::failure(sql::failure(find));
        const bool found = find.next();
        const QVariant rowid = found ? find.value(0) : QVariant();
        bool same = found;
        if (found) {
            // Column 0 is the rowid, so the comparison starts at 1 and relies on the SELECT naming
            // its columns in the order of this list. The row is found regardless of case but
            // compared exactly: a stored "ab1" against "AB1" is found, differs and is updated. A
            // stored NULL equals an empty field.
            int i = 1;
            for (const QString *v : {&e.number, &e.name, &e.verband, &e.bezirkNr, &e.kreisNr})
                same = same && find.value(i++).toString() == *v;
        }
        // Ends the read before the same table is written. The rowid was copied above because the
        // result row is gone after this.
        find.finish();
        if (same) {
            ++m.unchanged;
            continue;
        }
        // Both statements take the five values in the same order; the update needs the rowid as a
        // sixth value for its WHERE.
        QSqlQuery &q = found ? update : insert;
        for (const QString *v : {&e.number, &e.name, &e.verband, &e.bezirkNr, &e.kreisNr})
            q.addBindValue(*v);
        if (found)
            q.addBindValue(rowid);
        if (!q.exec())
            return Result<ClubListMerge>::failure(sql::failure(q));
        // A number that occurs twice in the entries finds the row its first occurrence inserted.
        // Two identical new lines therefore count as one added and one unchanged.
        ++(found ? m.changed : m.added);
    }
    if (Status s = tx.commit(); !s)
        return Result<ClubListMerge>::failure(s);
    return m;
}

ClubListRefresh refreshClubList(QSqlDatabase db, const QString &tempFolder, const std::function<bool()> &connect,
                                const DownloadFn &download)
{
    ClubListRefresh r;
    r.connected = connect();
    // Without a connection only the flag tells the outcome; status is not set to a failure, since
    // the caller has a message of its own for this case.
    if (!r.connected)
        return r;
    QDir().mkpath(tempFolder);
    // The name is appended directly, so tempFolder must end with a separator.
    const QString local = tempFolder + kClubListFile;
    // A list left from an earlier refresh must not pass for the new one.
    QFile::remove(local);
    if (!download(kClubListRemote, local)) {
        r.status = Status::failure(QStringLiteral("Die Vereinsliste „%1“ konnte nicht vom Server geladen werden.")
                                       .arg(kClubListRemote));
        return r;
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        r.status = Status::failure(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                                       .arg(local, file.errorString()));
        return r;
    }
    const QVector<ClubListEntry> entries = parseClubList(file.readAll());
    // An empty list is reported by its own flag and never reaches the merge, so the table stays
    // untouched.
    if (entries.isEmpty()) {
        r.emptyFile = true;
        return r;
    }
    auto merged = mergeClubList(db, entries);
    if (!merged) {
        r.status = merged.status();
        return r;
    }
    r.merge = merged.value();
    // Set only after the merge has been committed; clubListMessage() reads the counts only when
    // this is true.
    r.updated = true;
    return r;
}

QString clubListMessage(const ClubListRefresh &refresh)
{
    // Failures give no text here because the caller reports them from connected and status.
    if (!refresh.connected || !refresh.status)
        return QString();
    if (refresh.emptyFile)
        return kClubListEmpty;
    if (!refresh.updated)
        return QString();
    const ClubListMerge &m = refresh.merge;
    if (m.added == 0 && m.changed == 0)
        return kClubListCurrent;
    const auto clubs = [](int n) {
        return n == 1 ? QStringLiteral("1 Verein") : QStringLiteral("%1 Vereine").arg(n);
    };
    QStringList parts;
    if (m.added > 0)
        parts << clubs(m.added) + QStringLiteral(" neu aufgenommen");
    if (m.changed > 0)
        parts << clubs(m.changed) + QStringLiteral(" geändert");
    QString text = kClubListUpdated;
    // Removes the full stop of the fixed sentence so that the counts can follow. One added and
    // three changed clubs give "Die Vereinsliste wurde aktualisiert: 1 Verein neu aufgenommen, 3
    // Vereine geändert."
    text.chop(1);
    return text + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

ClubListRefresh refreshClubList(QSqlDatabase db, const QString &tempFolder)
{
    auto connect = [] {
        // This is only a test of the connection: the session is closed again at once, and the flag
        // is set for success and failure alike.
        const bool connected = ServerConnect();
        if (connected)
            serverSession().disconnect();
        setServerConnected(connected);
        return connected;
    };
    return refreshClubList(db, tempFolder, connect, &ServerDownload);
}

} // namespace vm::club
