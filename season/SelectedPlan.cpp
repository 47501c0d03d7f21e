/*
 * Loads one plan from the database, fills the plan, results and standings grids with one matchday
 * of it and writes typed results back. Loading picks the own team and a starting matchday and then
 * shows it; navigation, saving, undoing and discarding end in that same display step, which
 * replaces the grid rows with what is stored. Typing in the results grid sets a changed flag, and
 * because that grid holds just the shown matchday, the flag is acted on before the matchday moves.
 * The explanation of a place works apart from the grids and reads its data again from the
 * database.
 */
#include "season/SelectedPlan.h"

#include "core/AppState.h"
#include "core/Sql.h"
#include "season/PlaceExplanation.h"
#include "season/ResultsUndo.h"
#include "season/SeasonRules.h"
#include "season/Standings.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace vm::season {

namespace {

QDate dateOf(const QVariant &v)
{
    // Only the first ten characters are parsed, so a stored value with a time part works too:
    // "2016-10-15T00:00:00" gives 15 October 2016. NULL, empty and unreadable values give an
    // invalid date, which callers test with isValid().
    const QString text = v.toString();
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    // A zero date of the association's files stands for "none".
    return d.isValid() && d.year() > 1900 ? d : QDate();
}

} // namespace

SelectedPlan::SelectedPlan(QSqlDatabase db) : m_db(db)
{
    // The hook captures this, so it holds only while the object stays at its address.
    m_results.setEditedHook([this] { m_changed = true; });
}

QString SelectedPlan::teamName(int staffNr) const
{
    for (const PlanTeam &t : teams)
        if (t.staffNr == staffNr)
            return t.name;
    return {};
}

// No member changes until the PlanID row is found, so an unknown idNr leaves the earlier plan in
// place. Typed results of that earlier plan are not saved here and the changed flag is reset; a
// caller who wants to keep them has to call savePending() first.
Status SelectedPlan::load(int idNr, const QString &ownClubNumber, const QStringList &ageClassNames)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT Bezeichnung, Spielzeit, Plantyp, Kennung, MeldeKennung, Spieltage, AnzSpiele, "
                             "Aufsteiger, Absteiger, Relegation, RelegationAbstieg, Altersstufe, Halle, Dreipunkte, "
                             "Tordifferenz FROM PlanID WHERE IDNr = ?"));
    q.addBindValue(idNr);
    if (!q.exec())
        return sql::failure(q);
    if (!q.next())
        return Status::failure(QStringLiteral("Der Spielplan ist nicht mehr gespeichert."));
    planId = idNr;
    bezeichnung = q.value(0).toString();
    season = q.value(1).toString();
    plantyp = q.value(2).toString();
    kennung = q.value(3).toString();
    meldeKennung = q.value(4).toString();
    spieltage = q.value(5).toInt();
    anzSpiele = q.value(6).toInt();
    // The order here is Aufsteiger, Relegation, Absteiger, RelegationAbstieg, which differs from
    // the SELECT; that is why index 9 comes before 8.
    zones = {q.value(7).toInt(), q.value(9).toInt(), q.value(8).toInt(), q.value(10).toInt()};
    altersstufe = q.value(11).toInt();
    ageClass = ageClassName(ageClassNames, altersstufe);
    halle = q.value(12).toBool();
    dreipunkte = q.value(13).toBool();
    tordifferenz = q.value(14).toBool();
    ownClub = ownClubNumber;
    printScheduleOnly = false;
    m_changed = false;

    teams.clear();
    QSqlQuery t(m_db);
    t.prepare(QStringLiteral("SELECT StaffNr, StammNr, Name, Abzug FROM StVereine WHERE PlanID = ? ORDER BY StaffNr"));
    t.addBindValue(idNr);
    if (!t.exec())
        return sql::failure(t);
    int own = 0, ownCount = 0;
    while (t.next()) {
        PlanTeam team{t.value(0).toInt(), t.value(1).toString(), t.value(2).toString(), t.value(3).toInt()};
        // Without the test for an empty club number, teams stored without a StammNr would count as
        // own teams when no club number is set.
        if (!ownClub.isEmpty() && team.stammNr == ownClub) {
            own = team.staffNr;
            ++ownCount;
        }
        teams.append(team);
    }
    teamCount = int(teams.size());
    // Two teams of the own club in one group: neither is "the" own team.
    m_ownTeam = ownCount == 1 ? own : 0;

    // ToreV1 >= 0 leaves out the negative score codes. With goals recorded up to matchday 4 and
    // only postponed matches on matchday 5, the plan opens on 4.
    const auto last = sql::value(m_db,
                                 QStringLiteral("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ? AND ToreV1 >= 0"),
                                 {idNr});
    if (!last)
        return Status::failure(last.error());
    // MAX over no rows is NULL, as in a plan without results, and then matchday 1 is shown.
    m_matchday = last.value().isNull() ? 1 : std::max(1, last.value().toInt());
    return showMatchday();
}

QString SelectedPlan::reportCodeHeading() const
{
    // The code is escaped because the line is rich text; a "<" or "&" in it would otherwise be
    // read as markup.
    return QStringLiteral("Kennung für Ergebnismeldung: <b>") + meldeKennung.toHtmlEscaped() + QStringLiteral("</b>");
}

// Rows are collected in local lists and handed to the models at the very end, so a query that
// fails on the way leaves the grids with their earlier rows. Without a loaded plan the grids are
// emptied.
Status SelectedPlan::showMatchday()
{
    QList<MatchdayMatch> matches;
    QList<TableLine> lines;
    m_heading.clear();
    m_bye.clear();
    if (planId == 0) {
        m_plan.setMatches(matches);
        m_results.setMatches(matches);
        m_table.setLines(lines, zones);
        return Status::success();
    }

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The referee is looked up by subqueries instead of a join, so two Schiri rows with the same
    // number cannot double a match and an unknown number still leaves the match in the list. Both
    // subqueries use the same ORDER BY, which keeps name and first name from the same row.
    q.prepare(QStringLiteral(
        "SELECT D.SpielNr, D.SpielNrAnzeige, D.DatumAngesetzt, D.Zeit, D.Verein1, D.Verein2, D.ToreV1, D.ToreV2, "
        "D.PokalHeim, D.PokalAusw, D.Geprueft, D.Datum, "
        "(SELECT S.SRName FROM Schiri S WHERE S.SRNummer = D.SchiriNr ORDER BY S.rowid LIMIT 1), "
        "(SELECT S.SRVorname FROM Schiri S WHERE S.SRNummer = D.SchiriNr ORDER BY S.rowid LIMIT 1), "
        "D.Wertung FROM Spielplan D WHERE D.PlanID = ? AND D.Spieltag = ? ORDER BY D.SpielNrAnzeige, D.SpielNr"));
    q.addBindValue(planId);
    q.addBindValue(m_matchday);
    if (!q.exec())
        return sql::failure(q);
    const bool league = plantyp == QLatin1String("S");
    const bool cup = plantyp == QLatin1String("P");
    QDate firstDate;
    bool first = true;
    while (q.next()) {
        MatchdayMatch m;
        m.spielNr = q.value(0).toInt();
        // Only the shown number depends on the plan type; spielNr stays the key with which
        // saveResults finds the match.
        m.shownNr = league ? q.value(1).toString() : q.value(0).toString();
        m.angesetzt = dateOf(q.value(2));
        m.zeit = q.value(3).toString();
        const int home = q.value(4).toInt();
        const int away = q.value(5).toInt();
        m.heim = teamName(home);
        m.gast = teamName(away);
        // In a cup plan, team number 0 together with a positive PokalHeim means the team is still
        // to be decided: 0 and 12 show "Sieger Spiel 12". The away side works the same way with
        // PokalAusw.
        if (cup && home == 0 && q.value(8).toInt() > 0)
            m.heim = QStringLiteral("Sieger Spiel ") + q.value(8).toString();
        if (cup && away == 0 && q.value(9).toInt() > 0)
            m.gast = QStringLiteral("Sieger Spiel ") + q.value(9).toString();
        // toInt() would turn NULL into 0, which is a real goal count, so NULL has to be mapped to
        // NoResult first.
        m.toreV1 = q.value(6).isNull() ? NoResult : q.value(6).toInt();
        m.toreV2 = q.value(7).isNull() ? NoResult : q.value(7).toInt();
        m.geprueft = q.value(10).toBool();
        m.wertung = q.value(14).toBool();
        // The test for 0 matters because undecided cup sides also carry team number 0; without it
        // they would be marked as own matches whenever there is no own team.
        m.own = m_ownTeam != 0 && (home == m_ownTeam || away == m_ownTeam);
        const QString srName = q.value(12).toString();
        const QString srVorname = q.value(13).toString();
        m.referee = srVorname.isEmpty() ? srName : srName + QStringLiteral(", ") + srVorname;
        if (first) {
            // The heading takes its date from the first match in display order, and from Datum,
            // whereas the rows show DatumAngesetzt.
            firstDate = dateOf(q.value(11));
            first = false;
        }
        matches.append(m);
    }

    QString dayName, platz;
    QSqlQuery d(m_db);
    d.prepare(QStringLiteral("SELECT Bezeichnung, spielfrei, Platz FROM Termine WHERE PlanID = ? AND Spieltag = ? "
                             "ORDER BY rowid LIMIT 1"));
    d.addBindValue(planId);
    d.addBindValue(m_matchday);
    if (!d.exec())
        return sql::failure(d);
    // A matchday without a Termine row is no error: day name, bye text and venue simply stay
    // empty.
    if (d.next()) {
        dayName = d.value(0).toString();
        m_bye = d.value(1).toString().trimmed();
        platz = d.value(2).toString().trimmed();
    }
    m_heading = bezeichnung + QStringLiteral(" - ") + ageClass + QStringLiteral("  -  ") + dayName;
    if (firstDate.isValid())
        m_heading += QStringLiteral(" - ") + longMatchDate(firstDate);
    if (!platz.isEmpty())
        m_heading += QStringLiteral(" - ") + platz;

    QSqlQuery t(m_db);
    t.setForwardOnly(true);
    t.prepare(QStringLiteral("SELECT Platz, PlatzVor, Verein, GSpiele, GGew, GUnent, GVerl, GTore, GGegen, GPlus "
                             "FROM Tabellen WHERE PlanID = ? AND Spieltag = ? ORDER BY Platz"));
    t.addBindValue(planId);
    t.addBindValue(m_matchday);
    if (!t.exec())
        return sql::failure(t);
    while (t.next()) {
        TableLine l;
        l.platz = t.value(0).toInt();
        l.platzVor = t.value(1).toInt();
        l.verein = t.value(2).toInt();
        l.spiele = t.value(3).toInt();
        l.gew = t.value(4).toInt();
        l.unent = t.value(5).toInt();
        l.verl = t.value(6).toInt();
        l.tore = t.value(7).toInt();
        l.gegen = t.value(8).toInt();
        l.plus = t.value(9).toInt();
        // A standings line stores only the team number, so name and deduction mark come from the
        // teams read by load().
        for (const PlanTeam &team : teams)
            if (team.staffNr == l.verein) {
                l.name = team.name;
                l.abzug = team.abzug != 0;
            }
        l.own = m_ownTeam != 0 && l.verein == m_ownTeam;
        lines.append(l);
    }

    m_plan.setMatches(matches);
    m_results.setMatches(matches);
    m_table.setLines(lines, zones);
    return Status::success();
}

Status SelectedPlan::goToMatchday(int day)
{
    // This test comes before the save, so a day outside 1..spieltage leaves typed results pending.
    if (planId == 0 || day < 1 || day > spieltage)
        return Status::success();
    // The save must come before m_matchday changes, because the rows in the grid belong to the old
    // matchday. If it fails, the old matchday stays with its typed values.
    if (Status s = savePending(); !s)
        return s;
    m_matchday = day;
    return showMatchday();
}

// The step buttons save first, also at either end where they do not move.
Status SelectedPlan::previousMatchday()
{
    if (Status s = savePending(); !s)
        return s;
    return m_matchday >= 2 ? goToMatchday(m_matchday - 1) : Status::success();
}

Status SelectedPlan::nextMatchday()
{
    if (Status s = savePending(); !s)
        return s;
    // goToMatchday() calls savePending() again, which does nothing by then because a successful
    // save has cleared the flag.
    return m_matchday < spieltage ? goToMatchday(m_matchday + 1) : Status::success();
}

Status SelectedPlan::savePending()
{
    return m_changed ? saveResults() : Status::success();
}

// The steps depend on their order: tidy the cells, keep the old state, write the rows, recompute
// the tables, seal the undo step, commit. The changed flag is cleared after the commit, so a save
// that fails stays pending and can be tried again.
Status SelectedPlan::saveResults(const std::function<void(int)> &afterMatchday)
{
    if (planId == 0 || m_results.rows().isEmpty()) {
        m_changed = false;
        return Status::success();
    }
    // Has to run before the loop, which derives the stored fields from the cells.
    m_results.tidyAll();
    // The results and the tables they give are written together, in one transaction.
    sql::Transaction tx(m_db);
    if (!tx)
        return tx.status();
    // Must come before the first UPDATE, since undoLastSave() brings back the state from before
    // the save. Its value is passed to sealSave() once the new tables are written.
    const auto kept = keepBeforeSave(m_db, planId);
    if (!kept)
        return kept.status();
    // One prepared statement for each set of fields (score, postponed, cancelled, empty).
    QHash<QString, QSqlQuery> statements;
    for (int r = 0; r < m_results.rowCount(); ++r) {
        // A match whose cells the user left alone keeps every field (a decision, an award).
        if (!m_results.isChanged(r))
            continue;
        const ResultsModel::Row &row = m_results.rows().at(r);
        const QVariantMap fields = matchFieldsFor(row.cells, winValue());
        if (fields.isEmpty())
            continue;
        // QVariantMap is sorted by key, so the names here and the values bound below come in the
        // same order. Two fields A and B give the key "A,B" and "SET A = ?, B = ?"; their values
        // take positions 0 and 1, the plan number 2 and the match number 3.
        const QStringList names = fields.keys();
        const QString key = names.join(QLatin1Char(','));
        auto it = statements.find(key);
        if (it == statements.end()) {
            QStringList sets;
            // The names go into the SQL text unquoted, so matchFieldsFor() must return column
            // names of Spielplan; only the values are bound.
            for (const QString &n : names)
                sets << n + QStringLiteral(" = ?");
            QSqlQuery prepared(m_db);
            if (!prepared.prepare(QStringLiteral("UPDATE Spielplan SET ") + sets.join(QStringLiteral(", "))
                                  + QStringLiteral(" WHERE PlanID = ? AND SpielNr = ?")))
                return sql::failure(prepared);
            it = statements.insert(key, prepared);
        }
        QSqlQuery &u = it.value();
        int i = 0;
        for (const QVariant &v : fields)
            u.bindValue(i++, v);
        u.bindValue(i++, planId);
        u.bindValue(i, row.match.spielNr);
        // A match deleted meanwhile updates no row and is skipped.
        if (!u.exec())
            return sql::failure(u);
    }
    // Releases the prepared statements before the recomputation and the commit use the same
    // connection.
    statements.clear();
    // A corrected result on matchday 3 also affects the cumulated tables after it, so the whole
    // range up to spieltage is computed, not just the shown day.
    if (Status s = ComputeStandings(m_db, planId, 1, spieltage, afterMatchday); !s)
        return s;
    if (Status s = sealSave(m_db, planId, kept.value()); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    m_changed = false;
    return showMatchday();
}

Result<std::optional<QDateTime>> SelectedPlan::lastSave() const
{
    if (planId == 0)
        return std::optional<QDateTime>();
    // The qualifier is needed: inside the class the plain name would find this member function
    // instead of the free function.
    return season::lastSave(m_db, planId);
}

Status SelectedPlan::undoLastSave()
{
    if (planId == 0)
        return Status::success();
    if (Status s = season::undoLastSave(m_db, planId); !s)
        return s;
    // Values typed since that save are dropped as well, because the display reads everything
    // again. A failed undo returns earlier and keeps them pending.
    m_changed = false;
    return showMatchday();
}

Status SelectedPlan::discardTyping()
{
    m_changed = false;
    return showMatchday();
}

QString SelectedPlan::rankingRuleLine() const
{
    if (planId == 0)
        return {};
    // One team with a nonzero Abzug is enough for the rule line to take deductions into account.
    const bool deductions =
        std::any_of(teams.cbegin(), teams.cend(), [](const PlanTeam &t) { return t.abzug != 0; });
    return rankingRule({winValue(), tordifferenz}, deductions);
}

} // namespace vm::season

namespace vm::season {

// row counts the stored lines of the shown matchday by Platz, the order in which showMatchday()
// fills the grid. Typed but unsaved results play no part. A failed read of teams, table or matches
// gives an empty text, not an error.
QString SelectedPlan::placeExplanation(int row) const
{
    if (planId == 0 || row < 0)
        return {};
    StandingsOptions options;
    options.winValue = dreipunkte ? 3 : 2;
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT Tordifferenz FROM PlanID WHERE IDNr = ?"));
        q.addBindValue(planId);
        if (q.exec() && q.next())
            options.goalDifference = q.value(0).toInt() != 0;
    }
    std::vector<StandingsTeam> planTeams;
    QHash<int, QString> names;
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT StaffNr, AusserKon, Abzug, KorrTore, KorrGegen, Name FROM StVereine "
                                 "WHERE PlanID = ? ORDER BY rowid"));
        q.addBindValue(planId);
        if (!q.exec())
            return {};
        while (q.next()) {
            // The values are positional, so the SELECT has to keep the order number, AusserKon,
            // Abzug, KorrTore, KorrGegen; the name goes into the separate map.
            planTeams.push_back({q.value(0).toInt(), q.value(1).toInt() != 0, q.value(2).toInt(), q.value(3).toInt(),
                                 q.value(4).toInt()});
            names.insert(q.value(0).toInt(), q.value(5).toString());
        }
    }
    std::vector<StandingsRow> table;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT Verein, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, GTore, GGegen, GPlus, "
                                 "GMinus, GTorquotient FROM Tabellen WHERE PlanID = ? AND Spieltag = ? ORDER BY Platz"));
        q.addBindValue(planId);
        q.addBindValue(m_matchday);
        if (!q.exec())
            return {};
        while (q.next()) {
            StandingsRow r;
            r.verein = q.value(0).toInt();
            r.platz = q.value(1).toInt();
            r.platzVor = q.value(2).toInt();
            // Column 3 + c ties the SELECT to the enum: GSpiele to GMinus must stay in enum order
            // without gaps, with GTorquotient following at 11.
            for (int c = Spiele; c <= Minus; ++c)
                r.g[std::size_t(c)] = q.value(3 + c).toInt();
            r.gQuotient = q.value(11).toDouble();
            table.push_back(r);
        }
    }
    // The lines were read afresh, so row is checked against their number before it is used as an
    // index.
    if (row >= int(table.size()))
        return {};
    // The matches tell whether the stored lines are the program's own ranking.
    std::vector<StandingsMatch> matches;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT Spieltag, Verein1, Verein2, ToreV1, ToreV2, ToreV1Wert, GToreV1Wert, ToreV2Wert, "
                                 "GToreV2Wert, PktV1, PktV2 FROM Spielplan WHERE PlanID = ? ORDER BY Spieltag, rowid"));
        q.addBindValue(planId);
        if (!q.exec())
            return {};
        while (q.next()) {
            StandingsMatch m;
            m.spieltag = q.value(0).toInt();
            m.verein1 = q.value(1).toInt();
            m.verein2 = q.value(2).toInt();
            // As in showMatchday(), NULL must not become 0, or an unplayed match would look like
            // one without goals.
            m.toreV1 = q.value(3).isNull() ? -1 : q.value(3).toInt();
            m.toreV2 = q.value(4).isNull() ? -1 : q.value(4).toInt();
            m.toreV1Wert = q.value(5).toInt();
            m.gToreV1Wert = q.value(6).toInt();
            m.toreV2Wert = q.value(7).toInt();
            m.gToreV2Wert = q.value(8).toInt();
            m.pktV1 = q.value(9).toInt();
            m.pktV2 = q.value(10).toInt();
            matches.push_back(m);
        }
    }
    // The matches cover the whole plan, so the shown matchday is passed along with them.
    return explainStoredPlace(table, row, m_matchday, options, planTeams, matches, names);
}

} // namespace vm::season
