/*
 * Converts dates between their typed, stored and shown forms, offers small checks for addresses,
 * records and searches, and copies the referees into a scratch database for the list report. The
 * small helpers keep no state apart from two fixed lists. fillRefereeList() is the part that
 * writes: it attaches the scratch file, rebuilds the table in one transaction and detaches the
 * file whether or not that worked.
 */
#include "register/AddressReferee.h"

#include "core/Global.h"
#include "core/Sql.h"

#include <QDate>
#include <QSqlQuery>

namespace vm::people {

const QStringList &salutations()
{
    static const QStringList list{QString(), QStringLiteral("Herr"), QStringLiteral("Frau"), QStringLiteral("Frl.")};
    return list;
}

const QStringList &licenceClasses()
{
    static const QStringList list{QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return list;
}

QVariant storedDate(const QString &typed)
{
    const DateText d = ReadDateText(typed);
    // Blank and invalid texts both become a null string, stored as NULL. A caller that wants to
    // report a typing error has to check before this.
    if (d.kind != DateText::Valid)
        return QVariant(QMetaType(QMetaType::QString));
    return d.date.toString(Qt::ISODate);
}

QString shownDate(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    QDate d = stored.toDate();
    // Second try for text with something after the date: "1998-03-05 00:00:00" is cut to ten
    // characters and shown as "05.03.1998".
    if (!d.isValid())
        d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QUrl mailtoUrl(const QString &address)
{
    const QString a = address.trimmed();
    // Without this check a blank address would give a bare "mailto:" link.
    if (a.isEmpty())
        return {};
    return QUrl(QStringLiteral("mailto:") + a);
}

// An empty list counts as blank, too.
bool isBlank(const QVariantList &values)
{
    for (const QVariant &v : values)
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return false;
    return true;
}

int searchRow(const TableModel &model, const QString &text)
{
    if (model.rowCount() == 0)
        return -1;
    const int row = model.nearestRow(text);
    // A negative row means that no entry follows the text: with 40 rows the search lands on row
    // 39.
    return row >= 0 ? row : model.rowCount() - 1;
}

namespace {
// Every field of Schiri but the running number, which the copy renumbers in
// name order: the report reads Temp in the order of its running number.
const char kRefereeFields[] = "SRNummer, SRVereinNr, SRVerein, SRName, SRVorname, SRStrasse, SRPLZ, SROrt, "
                              "SRTelefonP, SRTelefonG, SRTelMobil, SRFax, SRMail, SRSeit, SRGebDat, Lizenz";
} // namespace

QString refereeListTableSql(const QString &schema)
{
    const QString table = schema.isEmpty() ? QStringLiteral("Temp") : schema + QStringLiteral(".Temp");
    return QStringLiteral("CREATE TABLE %1 (SRNummer VARCHAR(15), SRVereinNr VARCHAR(10), SRVerein VARCHAR(30), "
                          "SRLfdNr INTEGER PRIMARY KEY AUTOINCREMENT, SRName VARCHAR(30), SRVorname VARCHAR(20), "
                          "SRStrasse VARCHAR(30), SRPLZ VARCHAR(7), SROrt VARCHAR(30), SRTelefonP VARCHAR(20), "
                          "SRTelefonG VARCHAR(20), SRTelMobil VARCHAR(20), SRFax VARCHAR(20), SRMail VARCHAR(50), "
                          "SRSeit DATE, SRGebDat DATE, Lizenz VARCHAR(1))")
        .arg(table);
}

Status fillRefereeList(QSqlDatabase mainDb, const QString &scratchFile)
{
    const QString schema = QStringLiteral("vmscratch");
    // The schema name here must match the one in the statements below and in the DETACH.
    if (Status s = sql::exec(mainDb, QStringLiteral("ATTACH DATABASE ? AS vmscratch"), {scratchFile}); !s)
        return s;
    // The lambda limits the life of the transaction. It has to be over before the DETACH, which
    // SQLite refuses while a transaction is using the database.
    Status result = [&]() -> Status {
        sql::Transaction tx(mainDb);
        if (!tx)
            return tx.status();
        if (Status s = sql::exec(mainDb, QStringLiteral("DROP TABLE IF EXISTS vmscratch.Temp")); !s)
            return s;
        if (Status s = sql::exec(mainDb, refereeListTableSql(schema)); !s)
            return s;
        const QString fields = QLatin1String(kRefereeFields);
        // SRLfdNr is left out, so SQLite numbers the rows as they are inserted, in name order. The
        // rowid settles the order of referees with equal names.
        if (Status s = sql::exec(mainDb, QStringLiteral("INSERT INTO vmscratch.Temp (%1) SELECT %1 FROM Schiri "
                                                        "ORDER BY SRName COLLATE GERMAN, SRVorname COLLATE GERMAN, rowid")
                                             .arg(fields));
            !s)
            return s;
        return tx.commit();
    }();
    const Status detached = sql::exec(mainDb, QStringLiteral("DETACH DATABASE vmscratch"));
    // The first error wins: a failed DETACH is reported only if the filling itself succeeded.
    return result ? detached : result;
}

} // namespace vm::people
