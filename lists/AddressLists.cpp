/*
 * Builds the club and function choices, loads filtered rows of Adressen into a table model, and
 * copies the marked rows into the scratch table Temp for printing. The AdrCol numbers, kFields and
 * the cells of a row share one order, so one number indexes all three. The mark is a further text
 * cell, "0" or "1", behind the database fields: load clears it, toggleMark and setAllMarks change
 * it, and fillAddressList picks its rows by it.
 */
#include "lists/AddressLists.h"

#include "core/Sql.h"

#include <QBrush>
#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

namespace vm::lists {

namespace {

// A failed query reports nothing to the caller; the list then holds just the entry given as first.
QStringList distinctEntries(QSqlDatabase db, const QString &first, const QString &field)
{
    QStringList out{first};
    QSqlQuery q(db);
    // field is one of two names this file knows, never user text
    if (q.exec(QStringLiteral("SELECT DISTINCT %1 FROM Adressen WHERE %1 IS NOT NULL AND %1 <> '' "
                              "ORDER BY %1 COLLATE GERMAN").arg(field)))
        while (q.next())
            out.append(q.value(0).toString());
    return out;
}

// Field of each grid column in the table.
const char *const kFields[] = {"AdrVerein", "AdrName", "AdrVorname", "AdrStrasse", "AdrPLZ", "AdrOrt",
                               "AdrTelPriv", "AdrFunktion", "AdrTelGesch", "AdrTelFax", "AdrTelMobil",
                               "AdrEMail", "AdrBemerk", "AdrAnrede"};

} // namespace

QStringList clubEntries(QSqlDatabase db) { return distinctEntries(db, kAllClubs, QStringLiteral("AdrVerein")); }
QStringList functionEntries(QSqlDatabase db)
{
    return distinctEntries(db, kAllFunctions, QStringLiteral("AdrFunktion"));
}

AddressGrid::AddressGrid(QObject *parent) : QAbstractTableModel(parent) {}

// Rows have no children in a table model, so a valid parent gives 0 here and in columnCount.
int AddressGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int AddressGrid::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : AddressColumnCount; }

QVariant AddressGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::BackgroundRole)
        return QBrush(isMarked(index.row()) ? QColor(255, 255, 170) : QColor(Qt::white));
    // Text and background are both fixed colours, so a dark palette can't put light text on the
    // white or yellow rows.
    if (role == Qt::ForegroundRole)
        return QBrush(QColor(Qt::black));
    return {};
}

QVariant AddressGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const names[] = {"Verein", "Name", "Vorname", "Straße", "PLZ", "Ort", "Telefon", "Funktion"};
    // There are eight names for sections 0 to 7, and kFirstHiddenAddressColumn is 8. Raising that
    // constant without adding names would read past the array.
    return section < kFirstHiddenAddressColumn ? QString::fromUtf8(names[section]) : QString();
}

Status AddressGrid::load(QSqlDatabase db, const QString &club, const QString &function)
{
    QString sqlText = QStringLiteral("SELECT ");
    // Selects in enum order up to AdrColMark (14), so query value i belongs in cell i.
    for (int i = 0; i < AdrColMark; ++i)
        sqlText += (i ? QStringLiteral(", ") : QString()) + QLatin1String(kFields[i]);
    sqlText += QStringLiteral(" FROM Adressen WHERE AdrName IS NOT NULL AND AdrName <> ''");
    QVariantList values;
    // Each condition appends its placeholder and its value together; the values are bound by
    // position, so both must stay in the same order.
    if (!club.isEmpty()) {
        sqlText += QStringLiteral(" AND AdrVerein = ?");
        values << club;
    }
    if (!function.isEmpty()) {
        sqlText += QStringLiteral(" AND AdrFunktion = ?");
        values << function;
    }
    // AdrLfdNr settles the order of people with the same name and first name.
    sqlText += QStringLiteral(" ORDER BY AdrName COLLATE GERMAN, AdrVorname COLLATE GERMAN, AdrLfdNr");
    QSqlQuery q(db);
    if (!q.prepare(sqlText))
        return Status::failure(sql::errorText(q.lastError()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Status::failure(sql::errorText(q.lastError()));
    // The reset begins after the query has succeeded, so a failed load leaves the former rows and
    // marks in place.
    beginResetModel();
    m_rows.clear();
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < AdrColMark; ++i)
            r << q.value(i).toString();
        // Lands at index 14, AdrColMark. isMarked reads it with at(), so a row must not be stored
        // without it.
        r << QStringLiteral("0");
        m_rows.append(r);
    }
    endResetModel();
    return Status::success();
}

void AddressGrid::toggleMark(int r)
{
    if (r < 0 || r >= m_rows.size())
        return;
    m_rows[r][AdrColMark] = isMarked(r) ? QStringLiteral("0") : QStringLiteral("1");
    // The mark colours the background of the whole row, so every column is reported as changed.
    Q_EMIT dataChanged(index(r, 0), index(r, AddressColumnCount - 1));
}

void AddressGrid::setAllMarks(bool marked)
{
    for (QStringList &r : m_rows)
        r[AdrColMark] = marked ? QStringLiteral("1") : QStringLiteral("0");
    // With no rows the last index would be row -1, so nothing is reported.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, AddressColumnCount - 1));
}

int AddressGrid::markedCount() const
{
    int n = 0;
    for (int r = 0; r < m_rows.size(); ++r)
        n += isMarked(r) ? 1 : 0;
    return n;
}

QList<QPair<QString, int>> addressPrintVariables(const AddressPrintOptions &o)
{
    return {{QStringLiteral("AusVerein"), o.club ? 1 : 0},
            {QStringLiteral("AusTel"), o.phone ? 1 : 0},
            {QStringLiteral("AusBemerk"), o.remark ? 1 : 0}};
}

QString addressListTableSql()
{
    return QStringLiteral("CREATE TABLE Temp (AdrLfdNr INTEGER PRIMARY KEY AUTOINCREMENT, AdrVerein VARCHAR(30), "
                          "AdrFunktion VARCHAR(20), AdrAnrede VARCHAR(5), AdrName VARCHAR(30), "
                          "AdrVorname VARCHAR(20), AdrStrasse VARCHAR(30), AdrPLZ VARCHAR(7), AdrOrt VARCHAR(30), "
                          "AdrTelPriv VARCHAR(20), AdrTelGesch VARCHAR(20), AdrTelFax VARCHAR(20), "
                          "AdrTelMobil VARCHAR(20), AdrEMail VARCHAR(40), AdrBemerk VARCHAR(255))");
}

// Drops and rebuilds Temp, then inserts the marked rows. Every failure returns before the commit,
// which is reached after all inserts have worked.
Status fillAddressList(QSqlDatabase tempDb, const AddressGrid &grid)
{
    sql::Transaction tx(tempDb);
    if (!tx)
        return tx.status();
    if (Status s = sql::exec(tempDb, QStringLiteral("DROP TABLE IF EXISTS Temp")); !s)
        return s;
    if (Status s = sql::exec(tempDb, addressListTableSql()); !s)
        return s;
    // Maps the insert position to the grid column: position 1 takes AdrColFunktion, which is cell
    // 7. The field names and the bound values both come from this array, so they stay matched.
    // AdrLfdNr is left out and numbered by the database in insert order, which is grid order.
    static const int order[] = {AdrColVerein, AdrColFunktion, AdrColAnrede, AdrColName, AdrColVorname,
                                AdrColStrasse, AdrColPLZ, AdrColOrt, AdrColTelPriv, AdrColTelGesch,
                                AdrColTelFax, AdrColTelMobil, AdrColEMail, AdrColBemerk};
    QString fields;
    for (int col : order)
        fields += (fields.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(kFields[col]);
    QSqlQuery q(tempDb);
    if (!q.prepare(QStringLiteral("INSERT INTO Temp (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(fields)))
        return Status::failure(sql::errorText(q.lastError()));
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (!grid.isMarked(r))
            continue;
        // 14 is the length of order and the number of placeholders above; an added field changes
        // all three.
        for (int i = 0; i < 14; ++i)
            q.bindValue(i, grid.cell(r, order[i]));
        if (!q.exec())
            return Status::failure(sql::errorText(q.lastError()));
    }
    return tx.commit();
}

} // namespace vm::lists
