/*
 * Turns the stored results of a plan into one team's run of outcomes, and the stored places into
 * chart data. FillSeries reads the plan's limits and the team's matches, then hands them to
 * fillSeries, which works without the database. shownResult decides the outcome for the grid as
 * well as for the print table, so the two agree. Both Temp writers drop and rebuild a table of the
 * same name, so on one scratch connection the later call replaces the rows of the earlier one. The
 * development functions stand apart: they take places from Tabellen and build the chart's points,
 * title and background.
 */
#include "season/Series.h"

#include "core/Sql.h"

#include <QDate>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QSqlQuery>

namespace vm::season {

namespace {

// lastSeriesMatchday repeats this value as a literal in its SQL, so the two must change together.
constexpr int kForfeit = -7;

QString dateText(const QVariant &v)
{
    // Ten characters cut a timestamp down to its date: "2024-05-04T15:00" becomes 04.05.2024. Null
    // or unreadable text gives an invalid date and so an empty string.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    // Zero dates of the association's files mean "none".
    return d.isValid() && d.year() > 1900 ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QColor outcomeColour(Outcome o)
{
    switch (o) {
    case Outcome::Win: return kSeriesWin;
    case Outcome::Draw: return kSeriesDraw;
    case Outcome::Loss: return kSeriesLoss;
    case Outcome::None: break;
    }
    return Qt::white;
}

QString matchHint(const SeriesMatch &m, const ShownResult &r)
{
    // The hint is rich text, so names and time are escaped; a club name with an ampersand or angle
    // bracket would otherwise be read as markup. A match without a result leaves both goal places
    // blank.
    return QStringLiteral("<b><font color=\"blue\">%1 - %2   %3 : %4</font></b><br><br>%5. Spieltag<br>Datum: %6<br>Anstoß: %7")
        .arg(m.homeName.toHtmlEscaped(), m.awayName.toHtmlEscaped(), r.goals1, r.goals2)
        .arg(m.spieltag)
        .arg(m.date, m.time.toHtmlEscaped());
}

const QString kHintNoDefeat = QStringLiteral("<b><font color=\"green\">Serien ohne Niederlage</font></b>");
const QString kHintNoWin = QStringLiteral("<b><font color=\"red\">Serien ohne Sieg</font></b>");

// Cells are compared by background, so the colours set in fillSeries are the data counted here.
// Any other colour, including the white of an unplayed match, ends the run: win, win, white, win
// gives 2. The size check covers a last column beyond the grid.
int longestRun(const QVector<SeriesCell> &row, int last, const QColor &colour)
{
    int best = 0;
    int run = 0;
    for (int c = 1; c <= last && c < row.size(); ++c) {
        run = row[c].background == colour ? run + 1 : 0;
        best = qMax(best, run);
    }
    return best;
}

} // namespace

ShownResult shownResult(int v1, int v2, bool teamAtHome)
{
    ShownResult r;
    // Turns a home or away win into the team's view: both flags equal means the team won, so an
    // away win with the team away is a Win too.
    const auto side = [&](bool homeWins) { return homeWins == teamAtHome ? Outcome::Win : Outcome::Loss; };
    if (v1 >= 0 && v2 >= 0) {
        r.goals1 = QString::number(v1);
        r.goals2 = QString::number(v2);
        r.outcome = v1 == v2 ? Outcome::Draw : side(v1 > v2);
    } else if (v1 == kForfeit && v2 == kForfeit) {
        // Both sides forfeited, which is a loss for the team whether it played at home or away, so
        // side() is not asked.
        r.goals1 = r.goals2 = QStringLiteral("X");
        r.outcome = Outcome::Loss;
    } else if (v1 == kForfeit && v2 == 0) {
        // A stored -7 : 0 shows as X : 0 and counts as a win for the home side; 0 : -7 is the
        // mirror case. Pairs not listed here, such as -1 : -1 or -7 : 3, keep empty goals and
        // Outcome::None.
        r.goals1 = QStringLiteral("X");
        r.goals2 = QStringLiteral("0");
        r.outcome = side(true);
    } else if (v1 == 0 && v2 == kForfeit) {
        r.goals1 = QStringLiteral("0");
        r.goals2 = QStringLiteral("X");
        r.outcome = side(false);
    }
    return r;
}

int SeriesGrid::rowHeight(int row)
{
    // The 40 high spacers set the three blocks apart, the 8 high ones lie within a block. Rows 0,
    // 5 and 10 fall through to the default height.
    switch (row) {
    case 1: case 6: case 11: return 8;
    case 4: case 9: return 40;
    case 2: case 3: case 7: case 8: case 12: case 13: return 14;
    default: return 0;
    }
}

int SeriesGrid::referencedColumn(int row, int column) const
{
    // Column 0 is excluded because it holds a heading. An unused cell has empty text, which
    // converts to 0, so 0 means "no match here" in both cases.
    if ((row != 5 && row != 10) || column < 1 || column >= columns)
        return 0;
    return cells[row][column].text.toInt();
}

QString SeriesGrid::runText(int index) const
{
    // The index is not checked and must be 0 to 5, in the order in which fillSeries fills runs.
    const int n = runs[index];
    return n == 1 ? QStringLiteral("1 Spiel") : QString::number(n) + QStringLiteral(" Spiele");
}

SeriesGrid prepareSeriesGrid(int highestSpieltag)
{
    SeriesGrid g;
    // A plan without matches has highest Spieltag 0 and still gets one column, so the headings can
    // be written below.
    g.columns = qMax(0, highestSpieltag) + 1;
    g.cells = QVector<QVector<SeriesCell>>(SeriesGrid::kRows, QVector<SeriesCell>(g.columns));
    g.cells[0][0].text = QStringLiteral("<B>alle Spiele</B>");
    g.cells[5][0].text = QStringLiteral("<B>Heimspiele</B>");
    g.cells[10][0].text = QStringLiteral("<B>Auswärtssp.</B>");
    for (int c = 1; c < g.columns; ++c) {
        // The hints go into every match column, coloured or not, so they also show over the gaps
        // between runs.
        for (int r : {2, 7, 12})
            g.cells[r][c].hint = kHintNoDefeat;
        for (int r : {3, 8, 13})
            g.cells[r][c].hint = kHintNoWin;
    }
    return g;
}

SeriesGrid fillSeries(const QList<SeriesMatch> &sequence, int highestSpieltag, int lastPlayed)
{
    SeriesGrid g = prepareSeriesGrid(highestSpieltag);
    g.lastPlayed = lastPlayed;
    g.hasMatches = !sequence.isEmpty();
    auto &cells = g.cells;
    QStringList hints;
    // The column is the match's position in the sequence, not its Spieltag. Matches that would lie
    // beyond the last column are left out.
    for (int j = 0; j < sequence.size() && j + 1 < g.columns; ++j) {
        const SeriesMatch &m = sequence[j];
        const ShownResult r = shownResult(m.toreV1, m.toreV2, m.atHome);
        const int c = j + 1;
        cells[0][c].text = m.atHome ? QStringLiteral("H") : QStringLiteral("A");
        cells[0][c].background = outcomeColour(r.outcome);
        cells[0][c].hint = matchHint(m, r);
        // A draw colours both rows because it breaks neither run. Win, draw, loss colours columns
        // 1 and 2 of row 2 and columns 2 and 3 of row 3, so both runs are 2 long.
        if (r.outcome == Outcome::Win || r.outcome == Outcome::Draw)
            cells[2][c].background = kSeriesWin;
        if (r.outcome == Outcome::Loss || r.outcome == Outcome::Draw)
            cells[3][c].background = kSeriesLoss;
    }
    // Home and away matches packed from column 1, each naming its column of row 0.
    int nextHome = 1;
    int nextAway = 1;
    for (int c = 1; c < g.columns; ++c) {
        const QString side = cells[0][c].text;
        if (side.isEmpty())
            continue;
        // The home block starts at row 5 and the away block at row 10; base + 2 and base + 3 are
        // then the run rows of that block.
        const int base = side == QLatin1String("H") ? 5 : 10;
        int &to = base == 5 ? nextHome : nextAway;
        SeriesCell &ref = cells[base][to];
        ref.background = cells[0][c].background;
        // referencedColumn reads this number back to find the match in row 0.
        ref.text = QString::number(c);
        ref.foreground = ref.background;   // the column is for the hint, not for the eye
        ref.hint = cells[0][c].hint;
        // Copying the run colours into packed columns lets matches at the other venue drop out of
        // the count. Home win, away loss, home win gives a home run of 2, while the run over all
        // matches is 1.
        cells[base + 2][to].background = cells[2][c].background;
        cells[base + 3][to].background = cells[3][c].background;
        ++to;
    }
    // The order must match the meaning of runs: even positions are rows without defeat, odd ones
    // rows without win, which the colour choice below relies on.
    const int rows[6] = {2, 3, 7, 8, 12, 13};
    for (int i = 0; i < 6; ++i)
        g.runs[i] = longestRun(cells[rows[i]], lastPlayed, i % 2 == 0 ? kSeriesWin : kSeriesLoss);
    return g;
}

// Sorting by date first puts a postponed match where it is to be played, with Spieltag deciding
// between equal dates. A team number missing from names gets an empty name.
Result<QList<SeriesMatch>> readTeamSequence(QSqlDatabase db, int planId, int team, const QHash<int, QString> &names)
{
    QSqlQuery q(db);
    const Status s = sql::exec(q,
                               QStringLiteral("SELECT Spieltag, Verein1, Verein2, ToreV1, ToreV2, DatumAngesetzt, Zeit "
                                              "FROM Spielplan WHERE PlanID = ? AND (Verein1 = ? OR Verein2 = ?) "
                                              "ORDER BY DatumAngesetzt, Spieltag"),
                               {planId, team, team});
    if (!s)
        return Result<QList<SeriesMatch>>::failure(s);
    QList<SeriesMatch> list;
    while (q.next()) {
        SeriesMatch m;
        m.spieltag = q.value(0).toInt();
        m.home = q.value(1).toInt();
        m.away = q.value(2).toInt();
        m.homeName = names.value(m.home);
        m.awayName = names.value(m.away);
        // NULL would convert to 0 and pass for a real goal count, so it becomes -1, which
        // shownResult treats as no result.
        m.toreV1 = q.value(3).isNull() ? -1 : q.value(3).toInt();
        m.toreV2 = q.value(4).isNull() ? -1 : q.value(4).toInt();
        m.date = dateText(q.value(5));
        m.time = q.value(6).toString();
        m.atHome = m.home == team;
        list.append(m);
    }
    return list;
}

Result<int> highestSpieltag(QSqlDatabase db, int planId)
{
    // MAX over no rows is NULL, which converts to 0; an empty plan is therefore no failure.
    const auto v = sql::value(db, QStringLiteral("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ?"), {planId});
    if (!v)
        return Result<int>::failure(v.status());
    return v.value().toInt();
}

Result<int> lastSeriesMatchday(QSqlDatabase db, int planId)
{
    // Forfeits count as played here, so a matchday that has only -7 : -7 can still be the last
    // one. The limit covers the whole plan, not one team.
    const auto v = sql::value(db,
                              QStringLiteral("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ? "
                                             "AND (ToreV1 >= 0 OR ToreV1 = -7 OR ToreV2 = -7)"),
                              {planId});
    if (!v)
        return Result<int>::failure(v.status());
    return v.value().toInt();
}

// Differs from fillSeries only in the capital letter: this one reads, the other one fills. Both
// limits come from the plan, so the grids of all its teams have the same width. The first failed
// read ends the call.
Result<SeriesGrid> FillSeries(QSqlDatabase db, int planId, int team, const QHash<int, QString> &names)
{
    const auto highest = highestSpieltag(db, planId);
    if (!highest)
        return Result<SeriesGrid>::failure(highest.status());
    const auto last = lastSeriesMatchday(db, planId);
    if (!last)
        return Result<SeriesGrid>::failure(last.status());
    const auto sequence = readTeamSequence(db, planId, team, names);
    if (!sequence)
        return Result<SeriesGrid>::failure(sequence.status());
    return fillSeries(sequence.value(), highest.value(), last.value());
}

Status writeSeriesTable(QSqlDatabase scratch, const QList<SeriesMatch> &sequence)
{
    // The table is rebuilt before the transaction begins, so it exists with its columns even when
    // the sequence is empty.
    const Status made = sql::execAll(
        scratch, {QStringLiteral("DROP TABLE IF EXISTS Temp"),
                  QStringLiteral("CREATE TABLE Temp (Datum VARCHAR(10), Heim VARCHAR(30), Ausw VARCHAR(30), T1 VARCHAR(3), "
                                 "T2 VARCHAR(3), GUV VARCHAR(1), oNied VARCHAR(1), oSieg VARCHAR(1))")});
    if (!made)
        return made;
    sql::Transaction tx(scratch);
    for (const SeriesMatch &m : sequence) {
        const ShownResult r = shownResult(m.toreV1, m.toreV2, m.atHome);
        const QString guv = r.outcome == Outcome::Win    ? QStringLiteral("G")
                            : r.outcome == Outcome::Draw ? QStringLiteral("U")
                            : r.outcome == Outcome::Loss ? QStringLiteral("V")
                                                         : QString();
        // As in the grid, a draw is marked in both columns, and a match without a result in
        // neither.
        const bool noDefeat = r.outcome == Outcome::Win || r.outcome == Outcome::Draw;
        const bool noWin = r.outcome == Outcome::Loss || r.outcome == Outcome::Draw;
        // Names are cut to the declared column width of 30. A failed row returns without reaching
        // the commit.
        const Status s = sql::exec(scratch,
                                   QStringLiteral("INSERT INTO Temp (Datum, Heim, Ausw, T1, T2, GUV, oNied, oSieg) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                   {m.date, m.homeName.left(30), m.awayName.left(30), r.goals1, r.goals2, guv,
                                    noDefeat ? QStringLiteral("X") : QString(), noWin ? QStringLiteral("X") : QString()});
        if (!s)
            return s;
    }
    return tx.commit();
}

Status writeCodeListTable(QSqlDatabase scratch, const QList<CodeListRow> &rows, bool hall)
{
    const Status made = sql::execAll(
        scratch, {QStringLiteral("DROP TABLE IF EXISTS Temp"),
                  QStringLiteral("CREATE TABLE Temp (Spielzeit VARCHAR(20), Ort VARCHAR(20), Bezeichnung VARCHAR(40), "
                                 "Altersklasse VARCHAR(20), Meldekennung VARCHAR(12))")});
    if (!made)
        return made;
    // One value for the whole list, since all rows come from the same kind of round.
    const QString ort = hall ? QStringLiteral("Hallenrunde") : QStringLiteral("Feldrunde");
    sql::Transaction tx(scratch);
    for (const CodeListRow &r : rows) {
        const Status s = sql::exec(scratch,
                                   QStringLiteral("INSERT INTO Temp (Spielzeit, Ort, Bezeichnung, Altersklasse, Meldekennung) "
                                                  "VALUES (?, ?, ?, ?, ?)"),
                                   {r.season, ort, r.bezeichnung, r.ageClass, r.meldeKennung});
        if (!s)
            return s;
    }
    return tx.commit();
}

QList<QPointF> Development::points(int team) const
{
    QList<QPointF> list;
    // An unknown team yields an empty row and so no points. Matchdays with place 0 are skipped:
    // places 3, 0, 2 for matchdays 1 to 3 give the points (1, 3) and (3, 2).
    const QVector<int> row = places.value(team);
    for (int m = 1; m <= spieltage && m < row.size(); ++m)
        if (row[m] >= 1)
            list.append(QPointF(m, row[m]));
    return list;
}

Result<Development> readDevelopment(QSqlDatabase db, int planId, int spieltage)
{
    Development d;
    d.spieltage = spieltage;
    // Without any result this becomes 0, and the query below then finds no rows, so places stays
    // empty.
    const auto last = sql::value(db, QStringLiteral("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ? AND ToreV1 >= 0"),
                                 {planId});
    if (!last)
        return Result<Development>::failure(last.status());
    d.lastPlayed = last.value().toInt();
    QSqlQuery q(db);
    const Status s = sql::exec(q,
                               QStringLiteral("SELECT Verein, Spieltag, Platz FROM Tabellen "
                                              "WHERE PlanID = ? AND Spieltag >= 1 AND Spieltag <= ?"),
                               {planId, qMin(d.lastPlayed, spieltage)});
    if (!s)
        return Result<Development>::failure(s);
    while (q.next()) {
        QVector<int> &row = d.places[q.value(0).toInt()];
        // A team's row is created at its first record and filled with 0, so matchdays without a
        // record stay unknown.
        if (row.isEmpty())
            row = QVector<int>(spieltage + 1, 0);
        row[q.value(1).toInt()] = q.value(2).toInt();
    }
    return d;
}

QString developmentTitle(const QString &team1, const QString &team2, bool second)
{
    QString title = QStringLiteral("Tabellenentwicklung ") + team1;
    if (second)
        title += QStringLiteral(" / ") + team2;
    return title;
}

QStringList gradientDirections()
{
    // The position in this list is the direction number that developmentGradient expects, so the
    // two must keep the same order; position 0 is its default case.
    return {QStringLiteral("unten -> oben"),   QStringLiteral("unten links"),     QStringLiteral("zentriert"),
            QStringLiteral("oben links"),      QStringLiteral("links -> rechts"), QStringLiteral("rechts -> links"),
            QStringLiteral("oben -> unten")};
}

QGradient developmentGradient(int direction, const QColor &start, const QColor &end)
{
    // QGradient itself holds type and coordinates, so assigning a linear or radial one keeps them.
    // Points are fractions of the painted object with y running downwards: (0, 1) to (0, 0) goes
    // from bottom to top.
    QGradient g;
    switch (direction) {
    case 1: g = QLinearGradient(0, 1, 1, 0); break;
    // The corners lie about 0.71 from the centre, inside the radius of 0.75, so they come close to
    // the start colour without quite reaching it.
    case 2: g = QRadialGradient(0.5, 0.5, 0.75); break;
    case 3: g = QLinearGradient(0, 0, 1, 1); break;
    case 4: g = QLinearGradient(0, 0, 1, 0); break;
    case 5: g = QLinearGradient(1, 0, 0, 0); break;
    case 6: g = QLinearGradient(0, 0, 0, 1); break;
    default: g = QLinearGradient(0, 1, 0, 0); break;
    }
    // Without this mode the coordinates would be taken as drawing units and the whole gradient
    // would fit into a single unit.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, end);
    g.setColorAt(1, start);
    return g;
}

} // namespace vm::season
