/*
 * Turns the player register into two grids of display texts, filters the rows by age class, moves
 * players between the grids and writes the result to the scratch table of the print. Dates stay in
 * shown form and go back to ISO form only for sorting and storing. takeOver() marks the originals
 * in the hidden column ColTaken, which removeChosen() resets. Each grid keeps two parallel lists,
 * rows and chosen flags, so whatever adds, removes or reorders rows has to change both.
 */
#include "lists/PlayerLists.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "core/TDM.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QGuiApplication>
#include <QPalette>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>

namespace vm::lists {

namespace {

// Position of a season on one time line: the field season of year Y before
// the hall season Y/Y+1. -1 for a text that is no season.
int seasonKey(const QString &season)
{
    // Both patterns are anchored and want four-digit years, so "2026/27" matches neither and ends
    // as -1.
    static const QRegularExpression field(QStringLiteral("^(\\d{4})$"));
    static const QRegularExpression hall(QStringLiteral("^(\\d{4})/(\\d{4})$"));
    if (auto m = field.match(season.trimmed()); m.hasMatch())
        return m.captured(1).toInt() * 2;
    // "2026/2027" gives 2026 * 2 + 1 = 4053, between the field seasons 2026 (4052) and 2027
    // (4054). The second year is matched but not used.
    if (auto m = hall.match(season.trimmed()); m.hasMatch())
        return m.captured(1).toInt() * 2 + 1;
    return -1;
}

// Null, empty and unreadable values all give an empty text, which the rest of the code takes as
// "no date".
QString shownDate(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    // The first ten characters drop a time part: "2009-12-31T00:00:00" becomes "31.12.2009".
    const QDate d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Reverse of shownDate(). A text that is no date becomes a null value of string type, so Temp
// receives no date and sort() compares an empty text.
QVariant storedDate(const QString &shown)
{
    const QDate d = QDate::fromString(shown.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
}

// Null and texts that are no number count as 0 here, so a flag cell holds "1" or "0" and nothing
// else.
QString flag(const QVariant &v) { return v.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QList<SeasonEntry> seasonEntries(int year)
{
    QList<SeasonEntry> out;
    // Field before hall in each year keeps the list in time order; for 2026 the season keys run
    // from 4050 to 4055 without a gap.
    for (int y = year - 1; y <= year + 1; ++y) {
        out.append({QStringLiteral("Feld"), QString::number(y), false, y});
        out.append({QStringLiteral("Halle"), QStringLiteral("%1/%2").arg(y).arg(y + 1), true, y});
    }
    return out;
}

int chooseSeason(const QList<SeasonEntry> &entries, const QString &currentSeason, const QDate &today)
{
    if (entries.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).season == currentSeason)
            return i;
    // No exact match from here on. For the entries of 2026, a current season "2020" (key 4040) is
    // nearest to entry 0, "2030/2031" (key 4061) to entry 5.
    int key = seasonKey(currentSeason);
    if (key < 0)
        key = seasonKey(seasonForDate(today.year(), today.month()));
    int best = 0;
    // The strict comparison keeps the earlier entry when two are equally near.
    for (int i = 1; i < entries.size(); ++i)
        if (std::abs(seasonKey(entries.at(i).season) - key) < std::abs(seasonKey(entries.at(best).season) - key))
            best = i;
    return best;
}

QStringList ageClassEntries(QSqlDatabase db)
{
    // These two must stay at positions 0 and 1, because AgeClassFilter::shows() decides by
    // position for them and by text for the later ones.
    QStringList out{QStringLiteral("alle Spieler/-innen"), QStringLiteral("Frauen und Frauen 30")};
    QSqlQuery q(db);
    // When the query fails, the list simply ends after the two fixed entries.
    if (q.exec(QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr, rowid")))
        while (q.next())
            out.append(q.value(0).toString());
    return out;
}

// ---------------------------------------------------------------- PlayerGrid

PlayerGrid::PlayerGrid(QObject *parent) : QAbstractTableModel(parent) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int PlayerGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int PlayerGrid::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : PlayerColumnCount; }

QVariant PlayerGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    // Chosen rows are painted from the model, independent of the selection of the view; other
    // roles and unchosen rows use the defaults of the view.
    if (m_chosen.at(index.row())) {
        if (role == Qt::BackgroundRole)
            return QBrush(QGuiApplication::palette().color(QPalette::Highlight));
        if (role == Qt::ForegroundRole)
            return QBrush(QGuiApplication::palette().color(QPalette::HighlightedText));
    }
    return {};
}

QVariant PlayerGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const names[] = {"Passnr.", "Name", "Vorname", "Geb.-Dat.", "Altersklasse"};
    // The names cover the visible columns only; the check keeps hidden sections from reading past
    // the array.
    return section < kFirstHiddenColumn ? QString::fromUtf8(names[section]) : QString();
}

void PlayerGrid::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= PlayerColumnCount)
        return;
    // Only the column is remembered, not the direction; takeOver() sorts by it again after adding
    // rows.
    m_sortColumn = column;
    std::vector<int> idx(m_rows.size());
    std::iota(idx.begin(), idx.end(), 0);
    // Shown dates do not sort as text: "01.02.2010" would come before "31.12.2009". In ISO form
    // the order is right, and empty dates come first when ascending.
    const bool dates = column == ColGebDat || column == ColSpielBerPflicht;
    auto less = [&](int a, int b) {
        const QString &x = m_rows.at(a).at(column);
        const QString &y = m_rows.at(b).at(column);
        int c;
        if (dates)
            c = storedDate(x).toString().compare(storedDate(y).toString());
        else
            c = germanCompare(x, y);
        // Equal names are ordered by first name, the same order that load() asks from the
        // database.
        if (c == 0 && column == ColName)
            c = germanCompare(m_rows.at(a).at(ColVorname), m_rows.at(b).at(ColVorname));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    // Only positions are sorted, while m_rows is still untouched. Being stable, the sort leaves
    // equal rows in their previous order, in both directions.
    std::stable_sort(idx.begin(), idx.end(), less);
    // Views and proxies save their positions on this signal, so it has to come before the rows
    // change, and layoutChanged after the persistent indexes are moved.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<QStringList> rows;
    QList<bool> chosen;
    // Maps old row to new row, the inverse of idx: with idx = {2, 0, 1} the old row 2 moves to 0,
    // so newPos[2] = 0.
    std::vector<int> newPos(idx.size());
    for (int i = 0; i < int(idx.size()); ++i) {
        rows.append(m_rows.at(idx[i]));
        chosen.append(m_chosen.at(idx[i]));
        newPos[idx[i]] = i;
    }
    m_rows = rows;
    m_chosen = chosen;
    QModelIndexList after;
    for (const QModelIndex &p : before)
        after.append(index(newPos[p.row()], p.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

Status PlayerGrid::load(QSqlDatabase db, const SeasonEntry &season)
{
    QSqlQuery q(db);
    // The query runs before the reset, so a failure leaves the old rows in place. The connection
    // has to know a collation named GERMAN.
    if (!q.exec(QStringLiteral("SELECT Passnummer, Name, Vorname, GebDat, SpielBerPflicht, Aktiv, Strasse, PLZ, Ort, "
                               "Telefon1, Telefon2, TelMobil, Telefax, EMail, SpBerEndeJahr, Geschlecht, Bemerkung, "
                               "SpBerHalle, SpBerFeld, Korbhueter FROM Spieler "
                               "ORDER BY Name COLLATE GERMAN, Vorname COLLATE GERMAN, rowid")))
        return Status::failure(sql::errorText(q.lastError()));
    beginResetModel();
    m_rows.clear();
    m_chosen.clear();
    while (q.next()) {
        QStringList r;
        r.reserve(PlayerColumnCount);
        // The empty text holds the place of the age class, which is no field of the query; from
        // here on query field i lands in grid column i + 1.
        r << q.value(0).toString() << q.value(1).toString() << q.value(2).toString() << shownDate(q.value(3))
          << QString() << shownDate(q.value(4)) << flag(q.value(5));
        for (int i = 6; i <= 14; ++i)
            r << q.value(i).toString();
        r[ColSpBerEndeJahr] = q.value(14).toString();
        r << flag(q.value(15)) << q.value(16).toString() << flag(q.value(17)) << flag(q.value(18))
          << flag(q.value(19)) << QStringLiteral("0");
        // AgeClass() gets the shown form of the date. Without a birth date the class stays empty,
        // and such a row matches neither of the two women's classes in the filter.
        if (!r.at(ColGebDat).isEmpty())
            r[ColAltersklasse] = AgeClass(season.indoor, r.at(ColGebDat), season.year);
        m_rows.append(r);
        m_chosen.append(false);
    }
    // The rows arrive in name order, so the remembered column has to say the same.
    m_sortColumn = ColName;
    endResetModel();
    return Status::success();
}

void PlayerGrid::setSeason(const SeasonEntry &season)
{
    for (QStringList &r : m_rows)
        if (!r.at(ColGebDat).isEmpty())
            r[ColAltersklasse] = AgeClass(season.indoor, r.at(ColGebDat), season.year);
    // An empty grid has no last row to name in the signal. Otherwise the whole column is reported
    // once instead of row by row.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColAltersklasse), index(int(m_rows.size()) - 1, ColAltersklasse));
}

// Row and column must exist; nothing is checked here. Views and the filter learn of the change
// through the signal.
void PlayerGrid::setCell(int r, int column, const QString &value)
{
    m_rows[r][column] = value;
    Q_EMIT dataChanged(index(r, column), index(r, column));
}

void PlayerGrid::appendRow(const QStringList &cells)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    QStringList r = cells;
    // Short rows are filled up so that later reads by column number, up to ColTaken, stay in
    // range.
    while (r.size() < PlayerColumnCount)
        r.append(QString());
    m_rows.append(r);
    m_chosen.append(false);
    endInsertRows();
}

void PlayerGrid::removeRowAt(int r)
{
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    m_chosen.removeAt(r);
    endRemoveRows();
}

void PlayerGrid::clear()
{
    beginResetModel();
    m_rows.clear();
    m_chosen.clear();
    endResetModel();
}

// Reads the flag before setChosen() checks the range, so the row must exist.
void PlayerGrid::toggleChosen(int r) { setChosen(r, !m_chosen.at(r)); }

void PlayerGrid::setChosen(int r, bool chosen)
{
    // An unchanged flag sends no signal, which keeps clearChoice() from repainting rows that were
    // not chosen.
    if (r < 0 || r >= m_chosen.size() || m_chosen.at(r) == chosen)
        return;
    m_chosen[r] = chosen;
    Q_EMIT dataChanged(index(r, 0), index(r, PlayerColumnCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

void PlayerGrid::clearChoice()
{
    for (int r = 0; r < m_chosen.size(); ++r)
        setChosen(r, false);
}

// Rows come in ascending order; removeChosen() relies on that when it walks them backwards.
QList<int> PlayerGrid::chosenRows() const
{
    QList<int> out;
    for (int r = 0; r < m_chosen.size(); ++r)
        if (m_chosen.at(r))
            out.append(r);
    return out;
}

// ------------------------------------------------------------ AgeClassFilter

AgeClassFilter::AgeClassFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void AgeClassFilter::setEntry(int entry, const QString &ageClass)
{
    m_entry = entry;
    m_ageClass = ageClass;
    // Both members are set before the filter runs again, since shows() reads them together.
    invalidateFilter();
}

bool AgeClassFilter::shows(const QString &ageClass) const
{
    // A combo box without a selection gives -1 and is treated like entry 0.
    if (m_entry <= 0)
        return true;
    if (m_entry == 1)
        return ageClass == QLatin1String("Frauen") || ageClass == QLatin1String("Frauen 30");
    // The comparison is exact: choosing "Frauen" by its own entry leaves out "Frauen 30", which
    // entry 1 would include.
    return ageClass == m_ageClass;
}

bool AgeClassFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return shows(sourceModel()->index(sourceRow, ColAltersklasse, sourceParent).data().toString());
}

// ------------------------------------------------------ take-over, removal

int takeOver(PlayerGrid &from, PlayerGrid &to)
{
    int added = 0;
    // The row numbers are collected once up front; marking a row as taken does not move rows in
    // this grid.
    for (int r : from.chosenRows()) {
        if (from.cell(r, ColTaken) == QLatin1String("1"))
            continue;
        // Copied before the original is marked, so the copy carries "0" in ColTaken. With rows 2,
        // 5 and 7 chosen and 5 already taken, two rows are added.
        to.appendRow(from.row(r));
        from.setCell(r, ColTaken, QStringLiteral("1"));
        ++added;
    }
    from.clearChoice();
    to.clearChoice();
    // New rows were appended at the end; this puts them in place, ascending, whatever direction
    // was used before.
    to.sort(to.lastSortColumn());
    return added;
}

int removeChosen(PlayerGrid &to, PlayerGrid &from)
{
    const QList<int> chosen = to.chosenRows();
    // Going from the last row to the first keeps the remaining numbers valid: with rows 1 and 3
    // chosen, removing 1 first would turn 3 into 2.
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) {
        const QString pass = to.cell(*it, ColPass);
        for (int r = 0; r < from.rowCount(); ++r)
            if (from.cell(r, ColPass) == pass)
                from.setCell(r, ColTaken, QStringLiteral("0"));
        to.removeRowAt(*it);
    }
    return int(chosen.size());
}

// --------------------------------------------------------------- the print

QString playerListTableSql()
{
    // Twenty columns: those of the grid without the age class and ColTaken. fillPlayerList()
    // inserts by position, so a change of order here needs the same change there.
    return QStringLiteral("CREATE TABLE Temp (Passnummer VARCHAR(12), Name VARCHAR(30), Vorname VARCHAR(20), "
                          "GebDat DATE, SpielBerPflicht DATE, Aktiv LOGICAL, Strasse VARCHAR(30), PLZ VARCHAR(7), "
                          "Ort VARCHAR(30), Telefon1 VARCHAR(20), Telefon2 VARCHAR(20), TelMobil VARCHAR(20), "
                          "Telefax VARCHAR(20), EMail VARCHAR(40), SpBerEndeJahr VARCHAR(4), Geschlecht LOGICAL, "
                          "Bemerkung VARCHAR(50), SpBerHalle LOGICAL, SpBerFeld LOGICAL, Korbhueter LOGICAL)");
}

Status fillPlayerList(QSqlDatabase tempDb, const PlayerGrid &grid, bool privateData)
{
    // Dropping, creating and filling belong to one transaction; it is committed only after the
    // last row, and each early return leaves without a commit.
    sql::Transaction tx(tempDb);
    if (!tx)
        return tx.status();
    if (Status s = sql::exec(tempDb, QStringLiteral("DROP TABLE IF EXISTS Temp")); !s)
        return s;
    if (Status s = sql::exec(tempDb, playerListTableSql()); !s)
        return s;
    QSqlQuery q(tempDb);
    if (!q.prepare(QStringLiteral("INSERT INTO Temp VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return Status::failure(sql::errorText(q.lastError()));
    auto yes = [](const QString &c) { return c == QLatin1String("1") ? 1 : 0; };
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QStringList &c = grid.row(r);
        // Address, phone, fax and mail go through priv, the two SpBer flags and Korbhueter through
        // privFlag. Birth date and remark are written in either case.
        auto priv = [&](int col) { return privateData ? QVariant(c.at(col)) : QVariant(QString()); };
        auto privFlag = [&](int col) { return privateData ? yes(c.at(col)) : 0; };
        // The order has to follow playerListTableSql(), because the INSERT names no columns.
        const QVariantList values{c.at(ColPass), c.at(ColName), c.at(ColVorname), storedDate(c.at(ColGebDat)),
                                  storedDate(c.at(ColSpielBerPflicht)), yes(c.at(ColAktiv)), priv(ColStrasse),
                                  priv(ColPLZ), priv(ColOrt), priv(ColTelefon1), priv(ColTelefon2),
                                  priv(ColTelMobil), priv(ColTelefax), priv(ColEMail), c.at(ColSpBerEndeJahr),
                                  yes(c.at(ColGeschlecht)), c.at(ColBemerkung), privFlag(ColSpBerHalle),
                                  privFlag(ColSpBerFeld), privFlag(ColKorbhueter)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            return Status::failure(sql::errorText(q.lastError()));
    }
    return tx.commit();
}

} // namespace vm::lists
