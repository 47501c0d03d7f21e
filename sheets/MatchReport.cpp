/*
 * Keeps the candidates and the line-up of a match report and carries them from register or sheet
 * file to the printed template. A caller hands over candidates with setCandidates, then runs
 * computeAges and after it applyFilter, because the filter compares the age classes that
 * computeAges writes. The shown list holds indexes into the candidate list, and place and remove
 * keep the line-up and the placed flags in step. MatchReport sends no signals, so the two table
 * models, which read it by reference, must be refreshed after a change made outside them.
 */
#include "sheets/MatchReport.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "platform/report/Report.h"
#include "sheets/SheetArchive.h"
#include "sheets/TeamRegistration.h"

#include <QColor>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vm::sheets {

namespace {

// computeAges parses birth dates with this same format, so what shownDate returns must stay in it.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Brings a stored date of any type to the shown form. Text is tried as ISO on its first ten
// characters, which drops a time part: "1998-05-07 00:00:00" becomes "07.05.1998". Text already in
// the shown form passes unchanged; anything else becomes empty, which computeAges treats as an
// unknown birth date.
QString shownDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(kDateFormat);
    const QString text = v.toString();
    const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
    if (iso.isValid())
        return iso.toString(kDateFormat);
    return QDate::fromString(text, kDateFormat).isValid() ? text : QString();
}

bool sameText(const QString &a, const QString &b) { return a == b; }

} // namespace

// For 2012 the list has ten entries, from "2014/2015", "2014" down to "2010/2011", "2010".
QVector<AgeSeason> ageSeasons(int year)
{
    QVector<AgeSeason> list;
    for (int n = year + 2; n >= year - 2; --n) {
        list.append({true, QStringLiteral("%1/%2").arg(n).arg(n + 1)});
        list.append({false, QString::number(n)});
    }
    return list;
}

// The text alone identifies an entry, since indoor seasons carry a slash and outdoor ones do not.
int ageSeasonIndex(const QVector<AgeSeason> &list, const QString &season)
{
    for (int i = 0; i < list.size(); ++i)
        if (sameText(list.at(i).season, season))
            return i;
    return -1;
}

int preselectedAgeSeason(const QVector<AgeSeason> &list, const QDate &today)
{
    const int y = today.year();
    const int m = today.month();
    QString season;
    // February 2013 gives "2012/2013", May 2013 gives "2013" and October 2013 gives "2013/2014".
    if (m <= 3)
        season = QStringLiteral("%1/%2").arg(y - 1).arg(y);
    else if (m <= 8)
        season = QString::number(y);
    else
        season = QStringLiteral("%1/%2").arg(y).arg(y + 1);
    // The index is -1 when the list was built around a year too far from today.
    return ageSeasonIndex(list, season);
}

// The class must match to the letter. Any other text gives 0, which switches the rule off in
// computeAges.
int minimumAge(const QString &matchAgeClass)
{
    if (matchAgeClass == QLatin1String("Frauen"))
        return 16;
    if (matchAgeClass == QLatin1String("Jugend 19"))
        return 14;
    if (matchAgeClass == QLatin1String("Jugend 15"))
        return 11;
    return 0;
}

QString underAgeText(const QString &matchAgeClass)
{
    return QStringLiteral("Die gewählte Spielerin hat am Spieltag das Mindestalter für die Altersklasse \"%1\" "
                          "(%2 Jahre) noch nicht erreicht !\n")
        .arg(matchAgeClass)
        .arg(minimumAge(matchAgeClass));
}

Result<QVector<ReportCandidate>> registerCandidates(QSqlDatabase db)
{
    QSqlQuery q(db);
    // GERMAN is not a collation built into SQLite, so it must be registered on this connection;
    // otherwise the statement fails and the caller gets that error.
    const Status s = sql::exec(q, QStringLiteral("SELECT * FROM Spieler ORDER BY Name COLLATE GERMAN, "
                                                 "Vorname COLLATE GERMAN"));
    if (!s)
        return Result<QVector<ReportCandidate>>::failure(s);
    const QSqlRecord rec = q.record();
    // SELECT * leaves the column order to the table, so the positions are looked up by name, once
    // before the loop.
    const int name = rec.indexOf(QStringLiteral("Name"));
    const int first = rec.indexOf(QStringLiteral("Vorname"));
    const int pass = rec.indexOf(QStringLiteral("Passnummer"));
    const int birth = rec.indexOf(QStringLiteral("GebDat"));
    QVector<ReportCandidate> out;
    while (q.next()) {
        ReportCandidate c;
        c.surname = q.value(name).toString();
        c.firstName = q.value(first).toString();
        c.passNumber = q.value(pass).toString();
        c.birthDate = shownDate(q.value(birth));
        out << c;
    }
    return out;
}

// value() yields an empty string for a missing cell, so a short line gives a candidate with empty
// fields instead of an access out of range. Lines of other kinds are skipped.
QVector<ReportCandidate> sheetCandidates(const SheetCells &cells)
{
    QVector<ReportCandidate> out;
    for (const QStringList &line : cells.lines()) {
        if (line.value(0) != QLatin1String("Spieler"))
            continue;
        ReportCandidate c;
        c.passNumber = line.value(1);
        c.surname = line.value(2);
        c.firstName = line.value(3);
        c.birthDate = line.value(4);
        out << c;
    }
    return out;
}

// Opening and parsing can each fail; the first gets its own message with the bare file name, the
// second passes on the error of readCells.
Result<QVector<ReportCandidate>> sheetFileCandidates(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<QVector<ReportCandidate>>::failure(
            QStringLiteral("Der Meldebogen \"%1\" kann nicht gelesen werden.").arg(QFileInfo(path).fileName()));
    const Result<SheetCells> cells = readCells(f);
    if (!cells)
        return Result<QVector<ReportCandidate>>::failure(cells.error());
    return sheetCandidates(cells.value());
}

QVector<SheetHeader> savedTeamSheets(const QString &folder)
{
    // The archive's list: ".vxb", ".VXB" and ".Vxb" are all the editor's sheets.
    return listSheets(folder);
}

// ---------------------------------------------------------------------------

void MatchReport::setCandidates(QVector<ReportCandidate> candidates)
{
    // The order matters: markPlaced works on the new list, and the old indexes in m_shown no
    // longer fit it, so every candidate is shown again until applyFilter runs. Age class, age and
    // under-age mark are those the caller's list brings, until computeAges sets them.
    m_candidates = std::move(candidates);
    markPlaced();
    m_shown.clear();
    for (int i = 0; i < m_candidates.size(); ++i)
        m_shown << i;
}

void MatchReport::computeAges(const AgeSeason &season, const ChosenMatch &match)
{
    // A match chosen by its group alone has no valid date; ages then count as of today, but its
    // minimum age still applies.
    const QDate on = match.isChosen() && match.date.isValid() ? match.date : m_today;
    const int minimum = match.isChosen() ? minimumAge(match.ageClass) : 0;
    for (ReportCandidate &c : m_candidates) {
        const QDate birth = QDate::fromString(c.birthDate, kDateFormat);
        // The age class depends on the season's reference year, not on the day used for the age.
        c.ageClass = AgeClass(season.indoor, c.birthDate, season.year());
        c.age = birth.isValid() ? AgeInYears(on, birth) : -1;
        // For "Jugend 15" on 10.05.2013 a player born on 11.05.2002 is 10, below 11, and is
        // marked; one day later she is not. The validity test is needed because an unknown birth
        // date has age -1, which would count as under age even with a minimum of 0.
        c.underAge = birth.isValid() && c.age < minimum;
    }
}

void MatchReport::applyFilter(int position)
{
    // An empty class list admits everyone. Indexes are collected in list order, so the sorting of
    // the candidates is kept.
    const QStringList classes = ageClassesForChoice(position);
    m_shown.clear();
    for (int i = 0; i < m_candidates.size(); ++i)
        if (classes.isEmpty() || classes.contains(m_candidates.at(i).ageClass))
            m_shown << i;
}

// Finds the candidate a line-up row stands for, -1 when the current list lacks her. A row with a
// pass number never falls back to the name, and a row without one matches only candidates that
// have none either. The first hit wins.
int MatchReport::candidateOf(const LineUpRow &row) const
{
    // The pass number names a player; rows without one match by name and birth.
    for (int i = 0; i < m_candidates.size(); ++i) {
        const ReportCandidate &c = m_candidates.at(i);
        if (!row.passNumber.isEmpty() ? c.passNumber == row.passNumber
                                      : c.passNumber.isEmpty() && c.surname == row.surname
                                            && c.firstName == row.firstName && c.birthDate == row.birthDate)
            return i;
    }
    return -1;
}

void MatchReport::markPlaced()
{
    // All flags are cleared first, so that marks from an earlier line-up do not survive. A row
    // whose player is not in the current list is passed over and stays in the line-up.
    for (ReportCandidate &c : m_candidates)
        c.placed = false;
    for (const LineUpRow &r : m_lineUp) {
        if (r.isEmpty())
            continue;
        const int i = candidateOf(r);
        if (i >= 0)
            m_candidates[i].placed = true;
    }
}

// The grid row is translated through m_shown, since a filter makes it differ from the candidate's
// index. Under age is tested before already placed, so it is the answer when both hold.
MatchReport::Placing MatchReport::place(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_shown.size())
        return Placing::NoRow;
    ReportCandidate &c = m_candidates[m_shown.at(shownRow)];
    if (c.underAge)
        return Placing::UnderAge;
    if (c.placed)
        return Placing::AlreadyPlaced;
    // The first empty row may be a gap left by remove. Its jersey number is left alone, and the
    // player's data are copied, so the row outlives a change of the candidate list.
    for (LineUpRow &r : m_lineUp) {
        if (!r.isEmpty())
            continue;
        r.surname = c.surname;
        r.firstName = c.firstName;
        r.passNumber = c.passNumber;
        r.birthDate = c.birthDate;
        r.ageClass = c.ageClass;
        c.placed = true;
        return Placing::Placed;
    }
    return Placing::Full;
}

bool MatchReport::remove(int row)
{
    if (row < 0 || row >= kLineUpRows || m_lineUp[size_t(row)].isEmpty())
        return false;
    LineUpRow &r = m_lineUp[size_t(row)];
    // The candidate must be looked up before the row is emptied, because the search uses the row's
    // own data.
    const int i = candidateOf(r);
    if (i >= 0)
        m_candidates[i].placed = false;
    // The initialiser relies on jersey being the first member of LineUpRow; the other five become
    // empty.
    r = LineUpRow{r.jersey, {}, {}, {}, {}, {}};
    return true;
}

bool MatchReport::moveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= kLineUpRows || to >= kLineUpRows || from == to)
        return false;
    // The copy is needed because the shift overwrites row `from`. Moving 1 to 3 shifts rows 2 and
    // 3 up to 1 and 2; moving 3 to 1 shifts rows 1 and 2 down to 2 and 3, which needs
    // move_backward as the target overlaps the end of the source. Jersey numbers travel with their
    // rows.
    const LineUpRow moved = m_lineUp[size_t(from)];
    if (from < to)
        std::move(m_lineUp.begin() + from + 1, m_lineUp.begin() + to + 1, m_lineUp.begin() + from);
    else
        std::move_backward(m_lineUp.begin() + to, m_lineUp.begin() + from, m_lineUp.begin() + from + 1);
    m_lineUp[size_t(to)] = moved;
    return true;
}

bool MatchReport::setJersey(int row, const QString &jersey)
{
    if (row < 0 || row >= kLineUpRows || !IsDigitsOnly(jersey))
        return false;
    m_lineUp[size_t(row)].jersey = jersey;
    return true;
}

void MatchReport::numberJerseys()
{
    // Empty rows are numbered too, and place keeps the number for the player who comes in later.
    for (int row = 0; row < kLineUpRows; ++row)
        m_lineUp[size_t(row)].jersey = QString::number(row + 1);
}

void MatchReport::clearLineUp()
{
    // This drops the jersey numbers as well, unlike remove.
    m_lineUp = LineUp();
    for (ReportCandidate &c : m_candidates)
        c.placed = false;
}

// ---------------------------------------------------------------------------

void CandidateListModel::refresh()
{
    // A full reset, because new candidates or another filter change the number of rows.
    beginResetModel();
    endResetModel();
}

void CandidateListModel::setAgeHeading(const QString &heading)
{
    m_ageHeading = heading;
    emit headerDataChanged(Qt::Horizontal, AgeColumn, AgeColumn);
}

int CandidateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_state.shown().size();
}

int CandidateListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CandidateListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the current list, as a view may still ask for old rows after the
    // list shrank and before refresh.
    if (!index.isValid() || index.row() >= m_state.shown().size() || role != Qt::DisplayRole)
        return {};
    const ReportCandidate &c = m_state.shownCandidate(index.row());
    switch (index.column()) {
    case 0: return c.surname;
    case 1: return c.firstName;
    case 2: return c.passNumber;
    case 3: return c.birthDate;
    case 4: return c.ageClass;
    case PlacedColumn: return c.placed ? QStringLiteral("1") : QStringLiteral("0");
    // Age -1 stands for an unknown birth date and is shown as blank.
    case AgeColumn: return c.age >= 0 ? QString::number(c.age) : QString();
    default: return {};
    }
}

QVariant CandidateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The heading turns red when ages refer to another day than today. The test compares the text,
    // so the wording must stay the same as the default of m_ageHeading.
    if (role == Qt::ForegroundRole && section == AgeColumn && m_ageHeading != QLatin1String("Alter heute"))
        return QColor(Qt::red);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList heads = {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Passnr."),
                                      QStringLiteral("Geb.-Dat."), QStringLiteral("Alterskl."), QStringLiteral("gesetzt")};
    return section == AgeColumn ? m_ageHeading : heads.value(section);
}

void LineUpModel::refresh()
{
    // The number of rows is fixed, so announcing changed cells is enough and a view keeps its
    // selection.
    emit dataChanged(index(0, 0), index(kLineUpRows - 1, ColumnCount - 1));
}

int LineUpModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kLineUpRows;
}

int LineUpModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LineUpModel::data(const QModelIndex &index, int role) const
{
    // Answering the edit role as well lets the editor open with the present jersey number.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const LineUpRow &r = m_state.lineUp()[size_t(index.row())];
    switch (index.column()) {
    case PositionColumn: return QString::number(index.row() + 1);
    case JerseyColumn: return r.jersey;
    case 2: return r.surname;
    case 3: return r.firstName;
    case 4: return r.passNumber;
    case 5: return r.birthDate;
    case AgeClassColumn: return r.ageClass;
    default: return {};
    }
}

bool LineUpModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != JerseyColumn || role != Qt::EditRole)
        return false;
    // A refused number leaves the row as it was, and false tells the view that nothing changed.
    if (!m_state.setJersey(index.row(), value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags LineUpModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == JerseyColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant LineUpModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList heads = {QStringLiteral("Pos."),     QStringLiteral("T.-Nr."),    QStringLiteral("Name"),
                                      QStringLiteral("Vorname"),  QStringLiteral("Passnr."),   QStringLiteral("Geb.-Dat."),
                                      QStringLiteral("Alterskl.")};
    return heads.value(section);
}

QColor windowsColor(unsigned value)
{
    // The lowest byte is red: 13553407 is 0xCECEFF and gives red 255, green 206, blue 206.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------

namespace {

bool showOnce(report::Report &report)
{
    const bool shown = report.showPreview();
    // Copies go back to 1 whatever the preview returned, since the report object outlives this
    // call and printGuestReport sets no copies of its own.
    report.setCopies(1);
    return shown;
}

} // namespace

bool printHomeReport(report::Report &report, const QString &reportsFolder, const QString &exportFolder,
                     const LineUp &lineUp, bool teamB, int copies)
{
    report.load(reportsFolder + kHomeTemplate);
    report.setExportFolder(exportFolder);
    report.setCopies(copies);
    // Filling comes after loading because it writes into the loaded template. The offset alone
    // decides in which team's block the rows land.
    fillLineUp(report, lineUp, teamB ? kTeamBOffset : kTeamAOffset);
    return showOnce(report);
}

bool printGuestReport(report::Report &report, const QString &reportsFolder, const QString &exportFolder,
                      const LineUp &lineUp, int count)
{
    report.load(reportsFolder + kGuestTemplate);
    report.setExportFolder(exportFolder);
    // The same line-up goes into all three blocks. `count` is only printed as text and does not
    // set the number of copies.
    for (int offset : {kTeamAOffset, kTeamBOffset, kThirdBlockOffset})
        fillLineUp(report, lineUp, offset);
    report.setValue(QStringLiteral("Anzahl"), QString::number(count));
    return showOnce(report);
}

} // namespace vm::sheets
