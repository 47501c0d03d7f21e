/*
 * Feeds the match operations grids: plain rows go in, and Qt's item roles turn them into text,
 * alignment and colour. Plans are read once by readStoredPlans; the season and age-class lists are
 * derived from that list, and StoredPlansModel::setPlans filters it again for each choice. The
 * matchday models take complete lists and reset, so row numbers and indexes held from before are
 * void. Only ResultsModel changes its rows in place: setData and applyKey call the edited hook and
 * then setCells, while leaveRow and tidyAll adjust cells without the hook. isChanged compares the
 * cells with what setMatches stored.
 */
#include "season/MatchdayModels.h"

#include "core/AppState.h"
#include "core/GermanDates.h"
#include "season/SeasonRules.h"

#include <QBrush>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace vm::season {

namespace {

// Must match the entry the age-class box passes to setPlans letter for letter; otherwise it is
// taken for a class name and the grid stays empty.
const QString kKeineAuswahl = QStringLiteral("keine Auswahl");

// Shared by all four models. Vertical headers get no text, so rows carry no numbers, and
// QStringList::value gives an empty string for a section past the list instead of asserting.
QVariant headerOf(const QStringList &names, int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return names.value(section);
}

// An invalid QVariant leaves the choice to the view, so rows of other teams keep the text colour
// of the current skin.
QVariant ownColour(bool own) { return own ? QVariant(QBrush(kOwnTeamColour)) : QVariant(); }

} // namespace

// ---------------------------------------------------------------- stored plans

QList<StoredPlan> readStoredPlans(QSqlDatabase db, const QStringList &ageClassNames)
{
    // A failed query gives the same empty list as a database without plans; the caller cannot tell
    // the two apart here.
    QList<StoredPlan> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT IDNr, Bezeichnung, Spielzeit, Plantyp, Spieltage, AnzSpiele, Kennung, "
                               "Aufsteiger, Absteiger, Relegation, RelegationAbstieg, Vereine, MeldeKennung, "
                               "Altersstufe FROM PlanID ORDER BY Spielzeit DESC, Bezeichnung")))
        return out;
    while (q.next()) {
        StoredPlan p;
        // The value() numbers follow the column order of the SELECT above, so a column added in
        // the middle shifts every number after it. New columns are best appended at the end.
        p.idNr = q.value(0).toInt();
        p.bezeichnung = q.value(1).toString();
        p.season = q.value(2).toString();
        p.plantyp = q.value(3).toString();
        p.spieltage = q.value(4).toInt();
        p.anzSpiele = q.value(5).toInt();
        p.kennung = q.value(6).toString();
        p.aufsteiger = q.value(7).toInt();
        p.absteiger = q.value(8).toInt();
        p.relegation = q.value(9).toInt();
        p.relegationAbstieg = q.value(10).toInt();
        p.vereine = q.value(11).toInt();
        p.meldeKennung = q.value(12).toString();
        p.altersstufe = q.value(13).toInt();
        // The name is resolved once here; filtering and the age-class list then work on the name
        // and not on the number.
        p.ageClass = ageClassName(ageClassNames, p.altersstufe);
        out.append(p);
    }
    return out;
}

QStringList storedSeasons(const QList<StoredPlan> &plans)
{
    QStringList out;
    for (const StoredPlan &p : plans)
        if (!out.contains(p.season))
            out.append(p.season);
    // Seasons are compared as text, so "newest first" holds as long as they are all written alike
    // with the year in front: "2024/25" sorts before "2023/24".
    std::sort(out.begin(), out.end(), std::greater<QString>());
    return out;
}

QString chooseSeason(const QStringList &seasons, const QString &currentSeason)
{
    if (seasons.contains(currentSeason))
        return currentSeason;
    // Relies on the descending order from storedSeasons, where the first entry is the newest. With
    // no seasons at all value(0) yields an empty string.
    return seasons.value(0);
}

QStringList storedAgeClasses(const QList<StoredPlan> &plans, const QString &season)
{
    QStringList out;
    // Plans whose age class has no name are left out of the list. They still appear in the grid
    // when setPlans is called without a class.
    for (const StoredPlan &p : plans)
        if (p.season == season && !p.ageClass.isEmpty() && !out.contains(p.ageClass))
            out.append(p.ageClass);
    std::sort(out.begin(), out.end());
    return out;
}

void StoredPlansModel::setPlans(const QList<StoredPlan> &all, const QString &season, const QString &ageClass)
{
    beginResetModel();
    m_rows.clear();
    // Both an empty string and the box's neutral entry switch the class filter off; the season
    // filter always applies.
    const bool anyClass = ageClass.isEmpty() || ageClass == kKeineAuswahl;
    for (const StoredPlan &p : all)
        if (p.season == season && (anyClass || p.ageClass == ageClass))
            m_rows.append(p);
    // Sorted again although the query already orders by name, because the locale's rules place
    // umlauts differently from a plain database comparison. The stable sort keeps plans of equal
    // name in the order they were read. plan(row) refers to this sorted order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const StoredPlan &a, const StoredPlan &b) {
        return QString::localeAwareCompare(a.bezeichnung, b.bezeichnung) < 0;
    });
    endResetModel();
}

QVariant StoredPlansModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const StoredPlan &p = m_rows.at(index.row());
    // Answered before the DisplayRole check below, which would otherwise swallow the colour. Every
    // plan name gets it, not just certain rows.
    if (role == Qt::ForegroundRole && index.column() == ColBezeichnung)
        return QBrush(kOwnTeamColour);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColBezeichnung: return p.bezeichnung;
    case ColSpielzeit: return p.season;
    case ColKennung: return p.kennung;
    case ColAgeClass: return p.ageClass;
    default: return {};
    }
}

QVariant StoredPlansModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names = {QStringLiteral("Bezeichnung"), QStringLiteral("Spieljahr"),
                                      QStringLiteral("Kennung"), QStringLiteral("Altersklasse")};
    return headerOf(names, section, orientation, role);
}

// ---------------------------------------------------------------- dates and results

QString shortMatchDate(const QDate &date)
{
    // Without this check a match that has no date would show a stray "., " in the grid.
    if (!date.isValid())
        return {};
    // Sunday, 10 March 2024 becomes "So., 10.03.24": the first two letters of the day name, then
    // the date with a two-digit year.
    return germanWeekday(date).left(2) + QStringLiteral("., ") + date.toString(QStringLiteral("dd.MM.yy"));
}

QString longMatchDate(const QDate &date) { return germanLongDate(date); }

// The order of the tests matters. An award is recognised from the pair of values and must be
// caught before the single value toreV1 is looked at. After that toreV1 alone decides: 2 and 1
// give "2 : 1", the Postponed and Cancelled codes give their words, and any other negative value
// leaves the cell empty.
QString resultText(int toreV1, int toreV2)
{
    if (isAward(toreV1, toreV2))
        return awardText(toreV1, toreV2);
    if (toreV1 >= 0)
        return QString::number(toreV1) + QStringLiteral(" : ") + QString::number(toreV2);
    if (toreV1 == Postponed)
        return kPostponedText;
    if (toreV1 == Cancelled)
        return kCancelledText;
    return {};
}

// ---------------------------------------------------------------- match plan

void PlanGridModel::setMatches(const QList<MatchdayMatch> &matches)
{
    beginResetModel();
    m_rows = matches;
    endResetModel();
}

QVariant PlanGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const MatchdayMatch &m = m_rows.at(index.row());
    // The column is not asked for, so a match of the own team is coloured across the whole row.
    if (role == Qt::ForegroundRole)
        return ownColour(m.own);
    if (role == Qt::TextAlignmentRole && (index.column() == ColNr || index.column() == ColErgebnis))
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColNr: return m.shownNr;
    case ColDatum: return shortMatchDate(m.angesetzt);
    case ColZeit: return m.zeit;
    case ColHeim: return m.heim;
    case ColGast: return m.gast;
    case ColErgebnis: return resultText(m.toreV1, m.toreV2);
    case ColSchiri: return m.referee;
    default: return {};
    }
}

// The names stand in the order of the Column enum; a column inserted there needs its name at the
// same place here.
QVariant PlanGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names = {QStringLiteral("Spielnr."), QStringLiteral("Datum"), QStringLiteral("Zeit"),
                                      QStringLiteral("Heim"),     QStringLiteral("Gast"),  QStringLiteral("Ergebnis"),
                                      QStringLiteral("Schiedsrichter")};
    return headerOf(names, section, orientation, role);
}

// ---------------------------------------------------------------- results

void ResultsModel::setMatches(const QList<MatchdayMatch> &matches)
{
    beginResetModel();
    m_rows.clear();
    for (const MatchdayMatch &m : matches) {
        // The cells start from the stored goals. For an award they are replaced by the two halves
        // of awardText, so this relies on that text using " : " between the sides; without it the
        // away cell would be empty.
        ResultCells c = cellsForStored(m.toreV1, m.toreV2);
        if (isAward(m.toreV1, m.toreV2)) {
            const QStringList sides = awardText(m.toreV1, m.toreV2).split(QStringLiteral(" : "));
            c = {sides.value(0), kSeparator, sides.value(1)};
        }
        // The same cells go in twice, as the current and as the read state, so a freshly loaded
        // row counts as unchanged. confirmed starts false: after each reload an award or decision
        // asks again.
        m_rows.append({m, c, c, false});
    }
    endResetModel();
}

// Single place where cells change after loading. The row must be valid, since operator[] does not
// check it; the public callers do that first. Equal cells emit nothing, which spares the view
// needless repaints.
void ResultsModel::setCells(int row, const ResultCells &cells)
{
    if (m_rows[row].cells == cells)
        return;
    m_rows[row].cells = cells;
    // The range from home to away goals also covers the separator column, because the three stand
    // side by side in the enum.
    emit dataChanged(index(row, ColHeimTore), index(row, ColGastTore));
}

void ResultsModel::applyKey(int row, EntryKey key)
{
    // Checked before the hook, so a key pressed without a current row is not reported as an edit.
    if (row < 0 || row >= m_rows.size())
        return;
    // The hook first: whoever hears dataChanged finds the change already flagged.
    if (m_edited)
        m_edited();
    setCells(row, applyEntryKey(m_rows[row].cells, key));
}

void ResultsModel::leaveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Works on a copy: setCells compares it with the stored cells, and a change made directly in
    // m_rows would look like no change and never reach the view.
    ResultCells c = m_rows[row].cells;
    c.separator = separatorFor(c);
    setCells(row, c);
}

// Brings each row into the form used for saving and derives the separator from the tidied goals,
// hence the order of the two steps. The hook stays silent because this is not the user's edit, and
// only rows that really differ emit dataChanged.
void ResultsModel::tidyAll()
{
    for (int r = 0; r < m_rows.size(); ++r) {
        ResultCells c = tidyForSave(m_rows[r].cells);
        c.separator = separatorFor(c);
        setCells(r, c);
    }
}

// Tidying both sides keeps mere differences of spelling from counting as a change. The separator
// is ignored because it is derived from the goals. The row must be valid.
bool ResultsModel::isChanged(int row) const
{
    const Row &r = m_rows.at(row);
    const ResultCells now = tidyForSave(r.cells), was = tidyForSave(r.shown);
    return now.home != was.home || now.away != was.away;
}

bool ResultsModel::isMarked(int row) const
{
    // Judged by the match as loaded, not by the cells, so the mark stays while the user types over
    // it and goes only with the next setMatches.
    const MatchdayMatch &m = m_rows.at(row).match;
    return m.wertung || isAward(m.toreV1, m.toreV2);
}

bool ResultsModel::asksBeforeTyping(int row) const
{
    // The range test comes first because isMarked needs a valid row; for -1, no current row, the
    // answer is false.
    return row >= 0 && row < m_rows.size() && isMarked(row) && !m_rows.at(row).confirmed;
}

void ResultsModel::confirmTyping(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].confirmed = true;
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    const int col = index.column();
    const bool marked = isMarked(index.row());
    // Other columns return an invalid value, so the view paints them with its own background.
    if (role == Qt::BackgroundRole)
        return isGoalColumn(col) ? QVariant(QBrush(marked ? kMarkedCellColour : kGoalCellColour)) : QVariant();
    // The hint covers the separator as well as the goal cells. An award is tested before the
    // general text, so a match that is both shows the award itself.
    if (role == Qt::ToolTipRole && marked && col >= ColHeimTore && col <= ColGastTore) {
        if (isAward(r.match.toreV1, r.match.toreV2))
            return QStringLiteral("Gewertet ohne Ergebnis: ") + awardText(r.match.toreV1, r.match.toreV2);
        return QStringLiteral("Vom Verband gewertet");
    }
    if (role == Qt::ForegroundRole)   // dark on the light goal cells in every skin
        return isGoalColumn(col) ? QVariant(QBrush(Qt::black)) : QVariant();
    if (role == Qt::TextAlignmentRole && (col >= ColHeimTore && col <= ColGastTore || col == ColNr || col == ColGeprueft))
        return int(Qt::AlignCenter);
    // EditRole is answered like DisplayRole, so the editor opens with the text the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (col) {
    case ColNr: return r.match.shownNr;
    case ColDatum: return shortMatchDate(r.match.angesetzt);
    case ColZeit: return r.match.zeit;
    case ColHeim: return r.match.heim;
    case ColGast: return r.match.gast;
    case ColHeimTore: return r.cells.home;
    case ColTrenner: return r.cells.separator;
    case ColGastTore: return r.cells.away;
    case ColSpielNr: return r.match.spielNr;
    case ColGeprueft: return r.match.geprueft ? QStringLiteral("*") : QString();
    default: return {};
    }
}

// Stores the trimmed text as typed, with no check that it is a number. The separator keeps its old
// value until leaveRow or tidyAll derives it again.
bool ResultsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isGoalColumn(index.column()) || index.row() >= m_rows.size())
        return false;
    ResultCells c = m_rows[index.row()].cells;
    // Refers into the local copy, so the model still holds the old cells when the hook runs;
    // setCells then makes the change visible.
    QString &cell = index.column() == ColHeimTore ? c.home : c.away;
    const QString text = value.toString().trimmed();
    // Opening and closing an editor without a change succeeds but does not call the hook, so it
    // does not count as an edit.
    if (cell == text)
        return true;
    cell = text;
    if (m_edited)
        m_edited();
    setCells(index.row(), c);
    return true;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGoalColumn(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // Still enabled, as Qt would draw disabled cells greyed out.
    return Qt::ItemIsEnabled;
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names = {QStringLiteral("Spielnr."), QStringLiteral("Datum"), QStringLiteral("Zeit"),
                                      QStringLiteral("Heim"),     QStringLiteral("Gast"),  QStringLiteral("Tore"),
                                      QString(),                  QStringLiteral("Tore"),  QStringLiteral("SpielNr"),
                                      QString()};
    return headerOf(names, section, orientation, role);
}

// ---------------------------------------------------------------- table

QColor zoneColour(int platz, int teams, int aufsteiger, int relegation, int absteiger, int relegationAbstieg)
{
    QColor c(Qt::white);
    if (aufsteiger > 0 && platz <= aufsteiger)
        c = QColor(0xBC, 0xEB, 0xC7);
    if (relegation > 0 && platz > aufsteiger && platz <= aufsteiger + relegation)
        c = QColor(0xDC, 0xFA, 0xDD);
    if (absteiger > 0 && platz > teams - absteiger)
        c = QColor(0xFF, 0xCA, 0xCA);
    if (relegationAbstieg > 0 && platz > teams - absteiger - relegationAbstieg && platz <= teams - absteiger)
        c = QColor(0xFF, 0xD9, 0xD9);
    return c;
}

void StandingsGridModel::setLines(const QList<TableLine> &lines, const Zones &zones)
{
    beginResetModel();
    m_rows = lines;
    m_zones = zones;
    endResetModel();
}

QVariant StandingsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TableLine &l = m_rows.at(index.row());
    switch (role) {
    case Qt::BackgroundRole:
        // The number of lines serves as the number of teams, so the bottom zones are right only
        // when setLines receives the complete table.
        return QBrush(zoneColour(l.platz, int(m_rows.size()), m_zones.aufsteiger, m_zones.relegation,
                                 m_zones.absteiger, m_zones.relegationAbstieg));
    case Qt::ForegroundRole:
        return ownColour(l.own);
    case Qt::TextAlignmentRole:
        if (index.column() == ColName)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        // Goals for lean right and goals against lean left, so that with the colon column between
        // them they read as one figure such as 12:7.
        if (index.column() == ColTore)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == ColGegen)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case ColPlatz: return QString::number(l.platz) + QLatin1Char('.');
    case ColVor: return QStringLiteral("(") + QString::number(l.platzVor) + QStringLiteral(".)");
    case ColName: return l.name;
    case ColSpiele: return l.spiele;
    case ColGew: return l.gew;
    case ColUnent: return l.unent;
    case ColVerl: return l.verl;
    case ColTore: return l.tore;
    case ColTrenner: return QStringLiteral(":");
    case ColGegen: return l.gegen;
    // Computed here and not kept in TableLine: 12 goals for and 7 against show 5.
    case ColDiff: return l.tore - l.gegen;
    case ColPunkte: return l.plus;
    // Only a star tells of a deduction; the number of points is not part of TableLine.
    case ColAbzug: return l.abzug ? QStringLiteral("*") : QString();
    default: return {};
    }
}

// Same order as the Column enum. The two empty names belong to the colon and the goals against, so
// "Tore" heads all three.
QVariant StandingsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names = {QStringLiteral("Pl."),   QStringLiteral("Vor."), QStringLiteral("Mannschaft"),
                                      QStringLiteral("Sp."),   QStringLiteral("g"),    QStringLiteral("u"),
                                      QStringLiteral("v"),     QStringLiteral("Tore"), QString(),
                                      QString(),               QStringLiteral("Diff."), QStringLiteral("Punkte"),
                                      QStringLiteral("Abz.")};
    return headerOf(names, section, orientation, role);
}

} // namespace vm::season
