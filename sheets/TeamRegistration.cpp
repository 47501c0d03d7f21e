/*
 * Lets the user pick players of the register for a team sheet. loadCandidates reads the players,
 * TeamRegistration keeps them with their chosen marks, the list of shown positions and the sheet's
 * player rows, and the two table models only read that state. After construction, markChosen must
 * run to mark players already on the sheet. A changed state reaches the views only through refresh
 * of the models, and row numbers taken before a filter, choice or removal no longer hold
 * afterwards.
 */
#include "sheets/TeamRegistration.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "core/TDM.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <algorithm>

namespace vm::sheets {

namespace {

// Dates are stored as ISO text; the sheet and its rows show "dd.mm.yyyy".
QString shownDate(const QVariant &v)
{
    // No value and unreadable text both end as an empty text. Only the first ten characters are
    // read as ISO, so "2012-03-14 00:00:00" becomes "14.03.2012"; text already in the shown form
    // passes unchanged.
    if (v.isNull())
        return {};
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString text = v.toString();
    const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
    if (iso.isValid())
        return iso.toString(QStringLiteral("dd.MM.yyyy"));
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy")).isValid() ? text : QString();
}

QString flag(const QVariant &v)
{
    // NULL counts as not set. The result must be exactly "1" or "0" because applyFilter compares
    // it with "1" as text.
    return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

// Background of the candidates that are already on the sheet.
const QColor kChosen(255, 206, 206);

} // namespace

Result<QVector<Candidate>> loadCandidates(QSqlDatabase db, const TeamSheetInfo &sheet)
{
    // The bound values keep active players whose NeuerPass is empty, 0 or 1 and leave out 2 and
    // above. The connection must know the collation GERMAN, or the query fails. Its order is also
    // the order of the shown list, since filtering never sorts.
    QSqlQuery q(db);
    // A player without the NeuerPass mark counts as one with a pass.
    const Status s = sql::exec(q,
                               QStringLiteral("SELECT Passnummer, Name, Vorname, GebDat, SpielBerPflicht, SpBerEnde, "
                                              "SpBerHalle, SpBerFeld, Korbhueter FROM Spieler "
                                              "WHERE Aktiv = ? AND COALESCE(NeuerPass, 0) < ? "
                                              "ORDER BY Name COLLATE GERMAN, Vorname COLLATE GERMAN"),
                               {1, 2});
    if (!s)
        return Result<QVector<Candidate>>::failure(s);
    // Indoor by the first year of "2012/2013", outdoor by its one year.
    const int year = sheet.season.left(4).toInt();
    QVector<Candidate> out;
    while (q.next()) {
        Candidate c;
        PlayerRow &r = c.row;
        // The positions follow the column list of the query; a column added in between shifts all
        // those after it.
        r[PlayerRow::PassNumber] = q.value(0).toString();
        r[PlayerRow::Surname] = q.value(1).toString();
        r[PlayerRow::FirstName] = q.value(2).toString();
        r[PlayerRow::BirthDate] = shownDate(q.value(3));
        r[PlayerRow::PermissionFrom] = shownDate(q.value(4));
        r[PlayerRow::PermissionUntil] = shownDate(q.value(5));
        r[PlayerRow::Constant] = QStringLiteral("1");
        r[PlayerRow::Indoor] = flag(q.value(6));
        r[PlayerRow::Outdoor] = flag(q.value(7));
        r[PlayerRow::Goalkeeper] = flag(q.value(8));
        // Works on the birth date as shown text, so it has to follow the row's birth date
        // assignment above.
        c.ageClass = AgeClass(sheet.indoor, r[PlayerRow::BirthDate], year);
        out << c;
    }
    return out;
}

Result<QStringList> loadAgeClassNames(QSqlDatabase db)
{
    QSqlQuery q(db);
    // rowid settles equal LfdNr values, so the order stays the same from call to call.
    const Status s = sql::exec(q, QStringLiteral("SELECT AKBezeichnung FROM Altersklassen ORDER BY LfdNr, rowid"));
    if (!s)
        return Result<QStringList>::failure(s);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList ageClassesForChoice(int position)
{
    // The names are compared as text with the class that loadCandidates stored, so the spelling
    // must match exactly. Any other position, such as 0, returns an empty list, which applyFilter
    // takes as no limit on age.
    switch (position) {
    case 1: return {QStringLiteral("Frauen 30")};
    case 2: return {QStringLiteral("Frauen 30"), QStringLiteral("Frauen"), QStringLiteral("Jugend 19")};
    case 3: return {QStringLiteral("Jugend 19"), QStringLiteral("Jugend 15")};
    case 4: return {QStringLiteral("Jugend 15"), QStringLiteral("Jugend 12")};
    case 5: return {QStringLiteral("Jugend 12"), QStringLiteral("Jugend 9"), QStringLiteral("Jugend 7")};
    case 6: return {QStringLiteral("Jugend 9"), QStringLiteral("Jugend 7")};
    case 7: return {QStringLiteral("Jugend 7")};
    default: return {};
    }
}

QString headerText(const TeamSheetInfo &sheet)
{
    // The result is rich text, so a "<" or "&" in a league or team name must be escaped or it
    // would be read as markup.
    auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    return QStringLiteral("<FONT color=\"#0000FF\" face=\"Tahoma\"><B>Mannschaftsmeldung für Meldebogen: </FONT></B>")
           + (sheet.indoor ? QStringLiteral("<B>Halle</B>, ") : QStringLiteral("<B>Feld</B>, "))
           + QStringLiteral("Spielzeit <B>") + esc(sheet.season) + QStringLiteral("</B>")
           + QStringLiteral(", Spielklasse <B>") + esc(sheet.league) + QStringLiteral("</B>")
           + QStringLiteral(", Altersklasse <B>") + esc(sheet.ageClass) + QStringLiteral("</B>")
           + QStringLiteral(", Mannschaft <B>") + esc(sheet.team) + QStringLiteral("</B>");
}

TeamRegistration::TeamRegistration(QVector<Candidate> candidates, const SheetPlayers &initial)
    : m_candidates(std::move(candidates)), m_players(initial)
{
    // Starts unfiltered: each candidate is shown at its own position. The chosen marks are left as
    // they came.
    for (int i = 0; i < m_candidates.size(); ++i)
        m_shown << i;
    sortAndNumber();
}

void TeamRegistration::markChosen()
{
    // Without players the marks stay untouched rather than being cleared.
    if (!m_players.hasPlayers())
        return;
    for (Candidate &c : m_candidates) {
        const QString &pass = c.row[PlayerRow::PassNumber];
        // Only the pass number decides, so a player whose name differs between register and sheet
        // is still recognised. The mark is set or cleared each time, which also removes outdated
        // ones.
        c.chosen = std::any_of(m_players.rows().cbegin(), m_players.rows().cend(),
                               [&pass](const PlayerRow &r) { return r[PlayerRow::PassNumber] == pass; });
    }
}

void TeamRegistration::applyFilter(int agePosition, bool showAll, bool indoorPermission)
{
    // Both tests must pass; showAll lifts only the one for the permission, never the age class.
    // The list stores positions in m_candidates: if only candidates 1 and 3 pass, it holds {1, 3},
    // and shown row 1 means candidate 3.
    const QStringList classes = ageClassesForChoice(agePosition);
    m_shown.clear();
    for (int i = 0; i < m_candidates.size(); ++i) {
        const Candidate &c = m_candidates.at(i);
        if (!classes.isEmpty() && !classes.contains(c.ageClass))
            continue;
        if (!showAll && c.row[indoorPermission ? PlayerRow::Indoor : PlayerRow::Outdoor] != QLatin1String("1"))
            continue;
        m_shown << i;
    }
}

bool TeamRegistration::choose(int shownRow)
{
    // A row out of range or a player already chosen changes nothing and returns false, so nobody
    // is entered twice through the same candidate.
    if (shownRow < 0 || shownRow >= m_shown.size())
        return false;
    Candidate &c = m_candidates[m_shown.at(shownRow)];
    if (c.chosen)
        return false;
    c.chosen = true;
    // The sheet gets its own copy, so later numbering does not touch the candidate.
    PlayerRow row = c.row;
    row[PlayerRow::Constant] = QStringLiteral("1");
    m_players.append(row);
    sortAndNumber();
    return true;
}

bool TeamRegistration::removePlayer(int row)
{
    // The row counts in the sorted team, not in the candidate list.
    if (!m_players.hasPlayers() || row < 0 || row >= m_players.rows().size())
        return false;
    // Must be read before the row is removed, since the marks are found by it. A player who is not
    // among the candidates is removed all the same; there is just no mark to clear.
    const QString pass = m_players.row(row)[PlayerRow::PassNumber];
    for (Candidate &c : m_candidates) {
        if (c.row[PlayerRow::PassNumber] == pass)
            c.chosen = false;
    }
    m_players.removeAt(row);
    // Closes the gap in the numbers. Sorting again is not needed, as a removal keeps the order.
    m_players.renumber();
    return true;
}

void TeamRegistration::sortAndNumber()
{
    if (!m_players.hasPlayers())
        return;
    QVector<PlayerRow> rows = m_players.rows();
    // Surname first, first name only on a tie; players equal in both keep their earlier order. The
    // work is done on a copy that is then appended to an empty list, which replaces the old one.
    std::stable_sort(rows.begin(), rows.end(), [](const PlayerRow &a, const PlayerRow &b) {
        const int bySurname = germanCompare(a[PlayerRow::Surname], b[PlayerRow::Surname]);
        if (bySurname != 0)
            return bySurname < 0;
        return germanCompare(a[PlayerRow::FirstName], b[PlayerRow::FirstName]) < 0;
    });
    SheetPlayers sorted;
    for (const PlayerRow &r : rows)
        sorted.append(r);
    m_players = sorted;
    m_players.renumber();
}

void CandidateModel::refresh()
{
    // Nothing stands between the two calls because the state was changed beforehand. A reset makes
    // the view read everything anew, and it also drops the selection.
    beginResetModel();
    endResetModel();
}

int CandidateModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_state.shown().size();
}

int CandidateModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CandidateModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the current list because a filter may have shortened it before
    // the view was reset.
    if (!index.isValid() || index.row() >= m_state.shown().size())
        return {};
    // Two steps: the table row gives the position in m_shown, which in turn gives the candidate.
    const Candidate &c = m_state.candidates().at(m_state.shown().at(index.row()));
    if (role == Qt::BackgroundRole)
        return c.chosen ? QVariant(QBrush(kChosen)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    // The cases must stay in the order of the headings in headerData. The running number belongs
    // to the shown row, so it changes with the filter.
    switch (index.column()) {
    case 0: return QString::number(index.row() + 1);
    case 1: return c.row[PlayerRow::PassNumber];
    case 2: return c.row[PlayerRow::Surname];
    case 3: return c.row[PlayerRow::FirstName];
    case 4: return c.row[PlayerRow::BirthDate];
    case 5: return c.ageClass;
    case 6: return c.chosen ? 1 : 0;
    case 7: return c.row[PlayerRow::PermissionFrom];
    case 8: return c.row[PlayerRow::PermissionUntil];
    case 9: return c.row[PlayerRow::Indoor];
    case 10: return c.row[PlayerRow::Outdoor];
    case 11: return c.row[PlayerRow::Goalkeeper];
    default: return {};
    }
}

QVariant CandidateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Needs one entry per column in UTF-8; the umlauts depend on fromUtf8 below.
    static const char *const names[ColumnCount] = {"Nr.", "Passnr.", "Name", "Vorname", "Geb.-Dat.", "Altersklasse",
                                                    "gewählt", "Spielber. ab", "Spielber. bis", "Halle", "Feld",
                                                    "Korbhüter"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

void TeamModel::refresh()
{
    // To be called after each choice or removal, for the same reason as in the candidate table.
    beginResetModel();
    endResetModel();
}

int TeamModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_state.players().rows().size();
}

int TeamModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TeamModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_state.players().rows().size())
        return {};
    // The column number serves directly as the field number of PlayerRow, unlike the candidate
    // table with its own mapping. Moving a field there moves the column here.
    return m_state.players().row(index.row())[index.column()];
}

QVariant TeamModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Must follow the field order of PlayerRow; the empty texts are columns without a heading.
    static const char *const names[ColumnCount] = {"Nr.", "Passnummer", "Name", "Vorname", "Geb.-Dat.",
                                                    "Spielber. ab", "Spielber. bis", "", "Halle", "Feld",
                                                    "Korbhüter", ""};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

} // namespace vm::sheets
