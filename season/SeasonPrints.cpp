/*
 * Prepares what the printed reports and the calendar export need: scratch tables, template
 * variables, document names and iCalendar bytes. The plan and results fills go through
 * withScratch, which attaches the scratch file to the main connection, so that one INSERT ...
 * SELECT can copy across both databases. The club's own matches take another path: listClubMatches
 * reads them once into ClubMatch values, and fillClubPrint or clubCalendar then works on that list
 * without touching the main tables. Goal values below zero are state codes, and listClubMatches
 * and clubCalendar must read them alike. Failures travel back as Status or Result, and a fill that
 * fails returns before its commit.
 */
#include "season/SeasonPrints.h"

#include "core/AppState.h"
#include "core/Sql.h"
#include "season/PlaceExplanation.h"
#include "season/SelectedPlan.h"

#include <QLocale>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace vm::season::prints {

namespace {

// Runs `fill` with the scratch file attached as "vmscratch", in one transaction.
Status withScratch(QSqlDatabase mainDb, const QString &scratchFile, const std::function<Status()> &fill)
{
    // The alias vmscratch is written into the SQL of both fills, so it has to stay the same in all
    // of them. ATTACH stands outside the transaction, like the DETACH below.
    if (Status s = sql::exec(mainDb, QStringLiteral("ATTACH DATABASE ? AS vmscratch"), {scratchFile}); !s)
        return s;
    // The lambda is called on the spot so that tx goes out of scope before the DETACH: SQLite
    // refuses to detach a database that an open transaction still uses.
    Status result = [&]() -> Status {
        sql::Transaction tx(mainDb);
        if (!tx)
            return tx.status();
        // An error in the fill leaves here without reaching the commit.
        if (Status s = fill(); !s)
            return s;
        return tx.commit();
    }();
    // Runs after a failed fill too. If the alias stayed attached, the next ATTACH on this
    // connection would fail because the name is already in use.
    const Status detached = sql::exec(mainDb, QStringLiteral("DETACH DATABASE vmscratch"));
    // The error of the fill comes first; a failed DETACH is reported only when the fill itself
    // succeeded.
    return result ? detached : result;
}

// Runs the statements in list order and stops at the first that fails. It takes no bind values and
// opens no transaction, so the caller supplies the one that holds the steps together.
Status run(QSqlDatabase db, const QStringList &statements)
{
    for (const QString &s : statements)
        if (Status st = sql::exec(db, s); !st)
            return st;
    return Status::success();
}

// Returns an SQL fragment, not a name. Both arguments are spliced in as column expressions, such
// as "S.PlanID" and "S.Verein1", so never pass user text here. A subselect with LIMIT 1 keeps
// exactly one output row per match: a join would drop the match when the team row is missing and
// repeat it when the row is stored twice. A missing team gives an empty name.
QString teamNameSql(const QString &planExpr, const QString &staffExpr)
{
    return QStringLiteral("COALESCE((SELECT Name FROM StVereine WHERE PlanID = %1 AND StaffNr = %2 LIMIT 1), '')")
        .arg(planExpr, staffExpr);
}

// The match number as the match operations window shows it: SpielNrAnzeige
// in a league ("S"), SpielNr in every other kind of plan.
QString shownNrSql(const SelectedPlan &plan)
{
    // The fragment refers to the alias S, so the query that takes it must name Spielplan that way.
    if (plan.plantyp != QLatin1String("S"))
        return QStringLiteral("CAST(S.SpielNr AS TEXT)");
    // A whole number loses its decimal part, another value keeps its text: 12.0 equals its integer
    // cast and becomes "12", while 12.5 differs from 12 and stays "12.5". NULL falls through to
    // the ELSE branch and ends as an empty text by way of COALESCE.
    return QStringLiteral("COALESCE(CASE WHEN S.SpielNrAnzeige = CAST(S.SpielNrAnzeige AS INTEGER) "
                          "THEN CAST(CAST(S.SpielNrAnzeige AS INTEGER) AS TEXT) ELSE CAST(S.SpielNrAnzeige AS TEXT) END, '')");
}

// Only the first ten characters count, so "2024-09-01 00:00:00" reads as 2024-09-01. Null, empty
// or malformed text gives an invalid QDate, which callers have to test for before they format it.
QDate isoDate(const QVariant &v)
{
    const QString s = v.toString();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

} // namespace

// ---- headings

Result<Headings> loadHeadings(QSqlDatabase db, const SelectedPlan &plan)
{
    // Each heading falls back step by step. Titel1 takes the plan's own text, then the standard
    // heading of the Lizenz record, then kDefaultHeading1; Titel2 and Titel3 take the plan's text
    // or one built from its data. An empty stored text therefore means "use the default", not
    // "print nothing".
    Headings h;
    const auto standard = sql::value(db, QStringLiteral("SELECT StandardTitel FROM Lizenz WHERE ")
                                             + sql::firstRecordCondition(QStringLiteral("Lizenz")));
    if (!standard.ok())
        return Result<Headings>::failure(standard.error());
    h.titel1 = standard.value().toString().isEmpty() ? kDefaultHeading1 : standard.value().toString();
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT Titel1, Titel2, Titel3, MeldeKennung FROM PlanID WHERE IDNr = ?"),
                             {plan.planId});
        !s)
        return Result<Headings>::failure(s);
    QString t1, t2, t3;
    // A plan without a PlanID row is no error: the texts stay empty and the defaults below apply.
    if (q.next()) {
        t1 = q.value(0).toString();
        t2 = q.value(1).toString();
        t3 = q.value(2).toString();
        h.meldeKennung = q.value(3).toString();
    }
    if (!t1.isEmpty())
        h.titel1 = t1;
    // With no stored text, an indoor plan of season 2024/2025 gets "Hallenrunde 2024/2025" and an
    // outdoor plan of 2024 gets "Feldrunde 2024".
    h.titel2 = !t2.isEmpty() ? t2 : (plan.halle ? QStringLiteral("Hallenrunde ") : QStringLiteral("Feldrunde ")) + plan.season;
    h.titel3 = !t3.isEmpty() ? t3 : plan.ageClass + QLatin1Char(' ') + plan.bezeichnung;
    return h;
}

// Stores one of the three headings of a plan. Saving an empty text brings the default of
// loadHeadings back.
Status saveHeading(QSqlDatabase db, int planId, int which, const QString &text)
{
    // The number becomes part of a column name, which SQL can't take as a bound value. This check
    // keeps the statement to Titel1, Titel2 and Titel3.
    if (which < 1 || which > 3)
        return Status::failure(QStringLiteral("Unbekannte Überschrift %1").arg(which));
    return sql::exec(db, QStringLiteral("UPDATE PlanID SET Titel%1 = ? WHERE IDNr = ?").arg(which), {text, planId});
}

// The standard heading is shared: a change shows in every plan that has no Titel1 of its own, as
// loadHeadings asks for it there.
Status saveStandardHeading(QSqlDatabase db, const QString &text)
{
    return sql::writeFirstRecord(db, QStringLiteral("Lizenz"), {QStringLiteral("StandardTitel")}, {text});
}

// Finds the highest matchday with a result. A match counts when ToreV1 holds goals (0 or more) or
// when either side holds -7; the codes -3 and -5 in ToreV1, which listClubMatches shows as "verl."
// and "ausg.", don't count by themselves. With goals on matchdays 1 to 3 of 10 the answer is 3.
Result<int> maxLoaded(QSqlDatabase db, int planId)
{
    const auto v = sql::value(db, QStringLiteral("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ? "
                                                 "AND (ToreV1 >= 0 OR ToreV1 = -7 OR ToreV2 = -7)"),
                              {planId});
    if (!v.ok())
        return Result<int>::failure(v.error());
    // MAX over no rows is NULL, which toInt turns into 0. The lower bound makes that matchday 1,
    // so callers get a usable number before the first result too.
    return std::max(1, v.value().toInt());
}

// ---- plan print

Status fillPlanPrint(QSqlDatabase mainDb, const QString &scratchFile, const SelectedPlan &plan)
{
    // Fills three scratch tables for one plan: Temp with the matches, Temp1 with the teams and
    // their kit colours, Temp2 with the contact data from the PlanID row. The order matters, as
    // ErstesSpiel and DatumAusgabe are set by updates on the rows inserted before them.
    const QVariant id = plan.planId;
    return withScratch(mainDb, scratchFile, [&]() -> Status {
        // The scratch file may still hold tables of an earlier print. fillResultsPrint also uses
        // the names Temp and Temp1, with other columns, so the old tables are dropped and created
        // anew rather than emptied.
        if (Status s = run(mainDb,
                           {QStringLiteral("DROP TABLE IF EXISTS vmscratch.Temp"),
                            QStringLiteral("DROP TABLE IF EXISTS vmscratch.Temp1"),
                            QStringLiteral("DROP TABLE IF EXISTS vmscratch.Temp2"),
                            QStringLiteral("CREATE TABLE vmscratch.Temp (Spieltag INTEGER, SpielNr VARCHAR(12), Datum DATE, "
                                           "Zeit VARCHAR(6), Verein1 INTEGER, Verein2 INTEGER, SpFr VARCHAR(200), "
                                           "Bezeichnung VARCHAR(20), Ort VARCHAR(30), Hallenaufsicht VARCHAR(30), "
                                           "Presse VARCHAR(40), Platz VARCHAR(30), DatumAusgabe VARCHAR(40), "
                                           "Heim VARCHAR(30), Ausw VARCHAR(30), ErstesSpiel SMALLINT DEFAULT 0)"),
                            QStringLiteral("CREATE TABLE vmscratch.Temp1 (Verein VARCHAR(30), Trikot1 VARCHAR(20), "
                                           "Trikot2 VARCHAR(20), StaffNr SMALLINT)"),
                            QStringLiteral("CREATE TABLE vmscratch.Temp2 (SName VARCHAR(30), SVorname VARCHAR(20), "
                                           "SStrasse VARCHAR(30), SOrt VARCHAR(40), STelefon VARCHAR(20), SMail VARCHAR(40), "
                                           "PName VARCHAR(30), PVorname VARCHAR(20), PStrasse VARCHAR(30), POrt VARCHAR(40), "
                                           "PTelefon VARCHAR(20), PMail VARCHAR(40))")});
            !s)
            return s;
        // A match whose matchday has no Termine row stays off the plan.
        if (Status s = sql::exec(mainDb,
                                 QStringLiteral("INSERT INTO vmscratch.Temp (Spieltag, SpielNr, Datum, Zeit, Verein1, Verein2, "
                                                "SpFr, Bezeichnung, Ort, Hallenaufsicht, Presse, Platz, Heim, Ausw) "
                                                "SELECT S.Spieltag, %3, substr(S.Datum, 1, 10), S.Zeit, S.Verein1, "
                                                "S.Verein2, T.spielfrei, T.Bezeichnung, T.Ort, T.Hallenaufsicht, T.Presse, "
                                                "T.Platz, %1, %2 FROM Spielplan S JOIN Termine T ON T.PlanID = S.PlanID "
                                                "AND T.Spieltag = S.Spieltag WHERE S.PlanID = ? "
                                                "ORDER BY S.Spieltag, S.SpielNr")
                                     .arg(teamNameSql("S.PlanID", "S.Verein1"), teamNameSql("S.PlanID", "S.Verein2"),
                                          shownNrSql(plan)),
                                 {id});
            !s)
            return s;
        // The templates print a matchday's heading in the band of its first match.
        if (Status s = sql::exec(mainDb, QStringLiteral("UPDATE vmscratch.Temp SET ErstesSpiel = 1 WHERE rowid IN "
                                                        "(SELECT MIN(rowid) FROM vmscratch.Temp GROUP BY Spieltag)"));
            !s)
            return s;
        // The long date is built here rather than in SQL because SQLite has no German weekday
        // names. The rows are collected first and updated afterwards.
        QSqlQuery q(mainDb);
        if (Status s = sql::exec(q, QStringLiteral("SELECT rowid, Datum FROM vmscratch.Temp")); !s)
            return s;
        // A fixed locale keeps the weekday German whatever the system language is: 2024-09-01
        // becomes "Sonntag, den 01.09.2024".
        const QLocale german(QLocale::German, QLocale::Germany);
        QList<QPair<qint64, QString>> dates;
        while (q.next()) {
            const QDate d = isoDate(q.value(1));
            // A match without a readable date gets no entry in the list, and its DatumAusgabe
            // stays NULL.
            if (d.isValid())
                dates.append({q.value(0).toLongLong(), german.toString(d, QStringLiteral("dddd, 'den' dd.MM.yyyy"))});
        }
        // Ends the read on Temp before the loop below writes to the same table.
        q.finish();
        for (const auto &[rowid, text] : dates)
            if (Status s = sql::exec(mainDb, QStringLiteral("UPDATE vmscratch.Temp SET DatumAusgabe = ? WHERE rowid = ?"),
                                     {text, rowid});
                !s)
                return s;
        // GERMAN is not one of SQLite's built-in collations, so it must be registered on this
        // connection or the statement fails. StaffNr settles the order of teams with equal names.
        if (Status s = sql::exec(mainDb,
                                 QStringLiteral("INSERT INTO vmscratch.Temp1 (Verein, Trikot1, Trikot2, StaffNr) "
                                                "SELECT Name, Trikot1, Trikot2, StaffNr FROM StVereine WHERE PlanID = ? "
                                                "ORDER BY Name COLLATE GERMAN, StaffNr"),
                                 {id});
            !s)
            return s;
        // The INSERT names no target columns, so the SELECT must keep the exact column order of
        // the CREATE TABLE for Temp2 above. Its status is the result of the whole fill and decides
        // whether withScratch commits.
        return sql::exec(mainDb,
                         QStringLiteral("INSERT INTO vmscratch.Temp2 SELECT StaffelleiterName, StaffelleiterVorname, "
                                        "StaffelleiterStrasse, StaffelleiterOrt, StaffelleiterTelefon, StaffelleiterMail, "
                                        "PresseName, PresseVorname, PresseStrasse, PresseOrt, PresseTelefon, PresseMail "
                                        "FROM PlanID WHERE IDNr = ?"),
                         {id});
    });
}

QString planTemplate(bool large)
{
    return large ? QStringLiteral("VMX_Spielplan.fr3") : QStringLiteral("VMX_Spielplan1.fr3");
}

// The switches go out as the texts "1" and "0", unlike in resultsVariables, which passes numbers.
// The value of Kennung carries bold markup, so the code inside is HTML-escaped: "A&B" goes out as
// "A&amp;B" and can't be taken for markup.
Variables planVariables(const SelectedPlan &plan, const PlanPrintOptions &o)
{
    return {{QStringLiteral("Titel1"), o.headings.titel1},
            {QStringLiteral("Titel2"), o.headings.titel2},
            {QStringLiteral("Titel3"), o.headings.titel3},
            {QStringLiteral("Kennung"), QStringLiteral("Kennung für Ergebnismeldung <b>")
                                            + o.headings.meldeKennung.toHtmlEscaped() + QStringLiteral("</b>")},
            {QStringLiteral("MarkVerein"), o.markTeam},
            {QStringLiteral("SpFr"), o.byes ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("Halle"), plan.halle ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("SMS"), o.smsNumber}};
}

// ---- results and tables print

Status fillResultsPrint(QSqlDatabase mainDb, const QString &scratchFile, const SelectedPlan &plan, int from, int to)
{
    // Both inserts below use these values and so must keep their placeholders in this order: plan,
    // first matchday, last matchday. BETWEEN includes both ends; with `from` greater than `to` it
    // matches nothing, and the tables stay empty without an error.
    const QVariantList binds = {plan.planId, from, to};
    return withScratch(mainDb, scratchFile, [&]() -> Status {
        // Zaehler and LfdNr are numbered as the rows arrive, so the ORDER BY of each insert is
        // what fixes the row order in the scratch tables. Dropping the old tables also makes the
        // counting start afresh.
        if (Status s = run(mainDb,
                           {QStringLiteral("DROP TABLE IF EXISTS vmscratch.Temp"),
                            QStringLiteral("DROP TABLE IF EXISTS vmscratch.Temp1"),
                            QStringLiteral("CREATE TABLE vmscratch.Temp (Zaehler INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "Spieltag SMALLINT, Verein1 VARCHAR(30), Verein2 VARCHAR(30), ToreV1 VARCHAR(3), "
                                           "ToreV2 VARCHAR(3), DatumAngesetzt VARCHAR(10), Zeit VARCHAR(5), Wertung LOGICAL, "
                                           "Zusatz VARCHAR(10), SpielNrAnzeige VARCHAR(10), Sichtbar SMALLINT)"),
                            QStringLiteral("CREATE INDEX vmscratch.IdxSpieltag ON Temp (Spieltag COLLATE NOCASE)"),
                            QStringLiteral("CREATE TABLE vmscratch.Temp1 (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "Verein VARCHAR(30), Spieltag SMALLINT, Platz VARCHAR(3), PlatzVor VARCHAR(3), "
                                           "GSpiele VARCHAR(3), GGew VARCHAR(3), GUnent VARCHAR(3), GVerl VARCHAR(3), "
                                           "GTore VARCHAR(3), GGegen VARCHAR(3), GPlus VARCHAR(3), GMinus VARCHAR(3), "
                                           "Abzug VARCHAR(1))"),
                            QStringLiteral("CREATE INDEX vmscratch.IdxSpieltag1 ON Temp1 (Spieltag COLLATE NOCASE)")});
            !s)
            return s;
        // Dates as dd.mm.yyyy, goals as their decimal text.
        if (Status s = sql::exec(
                mainDb,
                QStringLiteral("INSERT INTO vmscratch.Temp (Spieltag, Verein1, Verein2, ToreV1, ToreV2, DatumAngesetzt, Zeit, "
                               "Wertung, Zusatz, SpielNrAnzeige) "
                               "SELECT S.Spieltag, %1, %2, CAST(S.ToreV1 AS TEXT), CAST(S.ToreV2 AS TEXT), "
                               "CASE WHEN S.DatumAngesetzt IS NULL OR S.DatumAngesetzt = '' THEN '' ELSE "
                               "substr(S.DatumAngesetzt, 9, 2) || '.' || substr(S.DatumAngesetzt, 6, 2) || '.' || "
                               "substr(S.DatumAngesetzt, 1, 4) END, S.Zeit, S.Wertung, S.Zusatz, "
                               "%3 FROM Spielplan S "
                               "WHERE S.PlanID = ? AND S.Spieltag BETWEEN ? AND ? ORDER BY S.SpielNrAnzeige, S.SpielNr")
                    .arg(teamNameSql("S.PlanID", "S.Verein1"), teamNameSql("S.PlanID", "S.Verein2"), shownNrSql(plan)),
                binds);
            !s)
            return s;
        // Copies one row per team and matchday, ordered by matchday and place, with the numbers as
        // text. Abzug becomes "*" for a team whose StVereine row holds a value other than 0; a
        // missing row or NULL counts as 0 and gives an empty text.
        return sql::exec(
            mainDb,
            QStringLiteral("INSERT INTO vmscratch.Temp1 (Verein, Spieltag, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, "
                           "GTore, GGegen, GPlus, GMinus, Abzug) "
                           "SELECT %1, T.Spieltag, CAST(T.Platz AS TEXT), CAST(T.PlatzVor AS TEXT), CAST(T.GSpiele AS TEXT), "
                           "CAST(T.GGew AS TEXT), CAST(T.GUnent AS TEXT), CAST(T.GVerl AS TEXT), CAST(T.GTore AS TEXT), "
                           "CAST(T.GGegen AS TEXT), CAST(T.GPlus AS TEXT), CAST(T.GMinus AS TEXT), "
                           "CASE WHEN COALESCE((SELECT Abzug FROM StVereine WHERE PlanID = T.PlanID AND StaffNr = T.Verein "
                           "LIMIT 1), 0) <> 0 THEN '*' ELSE '' END "
                           "FROM Tabellen T WHERE T.PlanID = ? AND T.Spieltag BETWEEN ? AND ? ORDER BY T.Spieltag, T.Platz")
                .arg(teamNameSql("T.PlanID", "T.Verein")),
            binds);
    });
}

// Builds the document name from content, plan and matchdays: tables for matchday 3 alone end in
// "3. Spieltag", matchdays 1 to 3 in "1. bis 3. Spieltag".
QString resultsDocumentName(const SelectedPlan &plan, Output output, int from, int to)
{
    const QString what = output == Output::Results  ? QStringLiteral("Ergebnisse")
                         : output == Output::Tables ? QStringLiteral("Tabelle")
                                                    : QStringLiteral("Ergebnisse und Tabelle");
    const QString days = from == to ? QStringLiteral("%1. Spieltag").arg(to)
                                    : QStringLiteral("%1. bis %2. Spieltag").arg(from).arg(to);
    // The three texts are put in by a single arg call, so a "%1" inside a plan name is not
    // replaced in turn. simplified() removes the double space that an empty plan name would leave.
    return QStringLiteral("%1 %2 %3").arg(what, plan.bezeichnung, days).simplified();
}

QString planDocumentName(const SelectedPlan &plan)
{
    return QStringLiteral("Spielplan %1 %2").arg(plan.bezeichnung, plan.season).simplified();
}

Variables resultsVariables(const SelectedPlan &plan, const ResultsPrintOptions &o)
{
    // With the zones switched off, the template still gets all four zone variables, filled from a
    // default Zones.
    const Zones z = o.zones ? plan.zones : Zones();
    // True as soon as one team has a deduction, positive or negative. It feeds both the Abzug
    // variable and the wording of the ranking rule, and it uses the same test against 0 as the "*"
    // in fillResultsPrint.
    const bool deductions =
        std::any_of(plan.teams.cbegin(), plan.teams.cend(), [](const PlanTeam &t) { return t.abzug != 0; });
    // Anzeige is the bare number of the Output enumerator, so renumbering that enum changes what
    // the template receives.
    return {{QStringLiteral("Staffel"), plan.bezeichnung},
            {QStringLiteral("Spielzeit"), QStringLiteral("Spielzeit ") + plan.season},
            {QStringLiteral("Anzeige"), static_cast<int>(o.output)},
            {QStringLiteral("Kennung"), plan.meldeKennung},
            {QStringLiteral("Eigener"), o.ownTeam},
            {QStringLiteral("AnzVereine"), plan.teamCount},
            {QStringLiteral("Aufsteiger"), z.aufsteiger},
            {QStringLiteral("RelAuf"), z.relegation},
            {QStringLiteral("RelAb"), z.relegationAbstieg},
            {QStringLiteral("Absteiger"), z.absteiger},
            {QStringLiteral("Abzug"), deductions ? 1 : 0},
            {QStringLiteral("Regel"), rankingRule({plan.winValue(), plan.tordifferenz}, deductions)}};
}

// ---- the club's own matches

QPair<QDate, QDate> seasonRange(const QString &season)
{
    // The length tells the two kinds of season apart. "2024/2025" gives 1 September 2024 to 31
    // March 2025, the second year being read from the four characters after the separator; "2024"
    // gives 1 April to 31 August 2024. Text without a number yields year 0, which QDate treats as
    // invalid.
    if (season.size() > 4)
        return {QDate(season.left(4).toInt(), 9, 1), QDate(season.mid(5, 4).toInt(), 3, 31)};
    const int year = season.toInt();
    return {QDate(year, 4, 1), QDate(year, 8, 31)};
}

// Each season appears once, in descending order. The COALESCE matters: NULL <> 'F' is not true in
// SQL, so without it the plans with no PlanTyp would drop out along with those of type F.
Result<QStringList> clubSeasons(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT DISTINCT Spielzeit FROM PlanID WHERE COALESCE(PlanTyp, '') <> 'F' "
                                               "ORDER BY Spielzeit DESC"));
        !s)
        return Result<QStringList>::failure(s);
    QStringList seasons;
    while (q.next())
        seasons << q.value(0).toString();
    return seasons;
}

// The stored Altersstufe is a number and becomes a name through ageClassNames. IDNr keeps the
// order stable when two leagues share a name. Like the team list in fillPlanPrint, the query needs
// the GERMAN collation on its connection.
Result<QList<League>> seasonLeagues(QSqlDatabase db, const QString &season, const QStringList &ageClassNames)
{
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT IDNr, Bezeichnung, Altersstufe FROM PlanID WHERE Spielzeit = ? "
                                               "ORDER BY Bezeichnung COLLATE GERMAN, IDNr"),
                             {season});
        !s)
        return Result<QList<League>>::failure(s);
    QList<League> leagues;
    while (q.next())
        leagues.append({q.value(0).toInt(), q.value(1).toString(), ageClassName(ageClassNames, q.value(2).toInt())});
    return leagues;
}

// Lists the club's matches in a date range, for one league or for all. The side clause and the
// bind list are built together, because the placeholders are filled by position.
Result<ClubListing> listClubMatches(QSqlDatabase db, const ClubListQuery &query, const QStringList &ageClassNames)
{
    ClubListing listing;
    listing.to = query.to;
    // An end before the start is replaced by a span of 28 days instead of an error: from
    // 2024-09-01 the list then runs to 2024-09-29. rangeCorrected lets the caller show that the
    // range differs from the one asked for.
    if (query.to < query.from) {
        listing.to = query.from.addDays(28);
        listing.rangeCorrected = true;
    }
    QString side;
    // The league is bound twice for "(? = 0 OR S.PlanID = ?)", where 0 stands for all leagues.
    QVariantList binds = {query.league, query.league};
    switch (query.side) {
    case Side::All:
        // This clause has two placeholders and the other two cases have one each, so the club
        // number must be added as often as the clause asks for it.
        side = QStringLiteral("(S.Verein1Stamm = ? OR S.Verein2Stamm = ?)");
        binds << query.ownClub << query.ownClub;
        break;
    case Side::Home:
        side = QStringLiteral("S.Verein1Stamm = ?");
        binds << query.ownClub;
        break;
    case Side::Away:
        side = QStringLiteral("S.Verein2Stamm = ?");
        binds << query.ownClub;
        break;
    }
    // The dates come last, as in the WHERE clause, and use the corrected end rather than query.to.
    // ISO dates sort as text just as they do in time, so BETWEEN works on them, with both days
    // included.
    binds << query.from.toString(Qt::ISODate) << listing.to.toString(Qt::ISODate);
    // DISTINCT: one row per match even where a team or matchday row is stored twice.
    QSqlQuery q(db);
    // The joins are inner ones: a match is listed only if both team rows, with fitting StammNr,
    // its plan and its Termine row exist. A match with no DatumAngesetzt fails the BETWEEN test
    // and is left out. The venue is Platz, or Ort when Platz is NULL or blank.
    if (Status s = sql::exec(
            q,
            QStringLiteral("SELECT DISTINCT S.PlanID, S.SpielNr, P.Bezeichnung, P.Altersstufe, substr(S.DatumAngesetzt, 1, 10), "
                           "S.Zeit, S.Spieltag, V1.Name, V2.Name, S.ErgText, S.ToreV1, S.ToreV2, "
                           "COALESCE(NULLIF(TRIM(T.Platz), ''), T.Ort), "
                           "P.Spielzeit, P.MeldeKennung FROM Spielplan S "
                           "JOIN StVereine V1 ON V1.PlanID = S.PlanID AND V1.StaffNr = S.Verein1 AND V1.StammNr = S.Verein1Stamm "
                           "JOIN StVereine V2 ON V2.PlanID = S.PlanID AND V2.StaffNr = S.Verein2 AND V2.StammNr = S.Verein2Stamm "
                           "JOIN PlanID P ON P.IDNr = S.PlanID "
                           "JOIN Termine T ON T.PlanID = S.PlanID AND T.Spieltag = S.Spieltag "
                           "WHERE (? = 0 OR S.PlanID = ?) AND %1 "
                           "AND substr(S.DatumAngesetzt, 1, 10) BETWEEN ? AND ? "
                           "ORDER BY substr(S.DatumAngesetzt, 1, 10), S.Zeit, S.PlanID, S.SpielNr")
                .arg(side),
            binds);
        !s)
        return Result<ClubListing>::failure(s);
    while (q.next()) {
        ClubMatch m;
        m.planId = q.value(0).toInt();
        m.spielNr = q.value(1).toInt();
        m.leagueName = q.value(2).toString();
        m.league = m.leagueName + QStringLiteral(" (") + ageClassName(ageClassNames, q.value(3).toInt()) + QLatin1Char(')');
        m.date = isoDate(q.value(4));
        m.time = q.value(5).toString();
        m.matchday = q.value(6).toInt();
        m.home = q.value(7).toString();
        m.away = q.value(8).toString();
        // NULL must not reach toInt, which would make it 0 and so a goal count. -1 keeps "no
        // result" apart from 0:0.
        m.goals1 = q.value(10).isNull() ? -1 : q.value(10).toInt();
        m.goals2 = q.value(11).isNull() ? -1 : q.value(11).toInt();
        // The codes -3 and -5 in the first goal column win over the stored ErgText. clubCalendar
        // tests the same two codes and puts this text into the event title.
        m.result = m.goals1 == -3 ? QStringLiteral("verl.") : m.goals1 == -5 ? QStringLiteral("ausg.") : q.value(9).toString();
        m.venue = q.value(12).toString();
        m.season = q.value(13).toString();
        // Trimmed so that a code of blanks counts as empty when clubCalendarUid chooses between
        // code and league name.
        m.meldeKennung = q.value(14).toString().trimmed();
        listing.matches.append(m);
    }
    return listing;
}

// Table names are unqualified here, so scratchDb must be a connection to the scratch database
// itself: the DROP acts on a table named Temp in whatever database it is given. An empty match
// list still leaves an empty table behind for the template.
Status fillClubPrint(QSqlDatabase scratchDb, const QList<ClubMatch> &matches)
{
    sql::Transaction tx(scratchDb);
    if (!tx)
        return tx.status();
    if (Status s = run(scratchDb, {QStringLiteral("DROP TABLE IF EXISTS Temp"),
                                   QStringLiteral("CREATE TABLE Temp (Bezeichnung VARCHAR(50), Datum VARCHAR(10), "
                                                  "Zeit VARCHAR(5), Spieltag SMALLINT, Verein1 VARCHAR(30), "
                                                  "Verein2 VARCHAR(30), Erg VARCHAR(6), Ort VARCHAR(50))")});
        !s)
        return s;
    // The values go in by position and must follow the column order of the CREATE TABLE above.
    // Rows keep the order of the list, which listClubMatches has sorted by date and time.
    for (const ClubMatch &m : matches)
        if (Status s = sql::exec(scratchDb, QStringLiteral("INSERT INTO Temp VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {m.league, m.date.toString(QStringLiteral("dd.MM.yyyy")), m.time, m.matchday, m.home,
                                  m.away, m.result, m.venue});
            !s)
            return s;
    return tx.commit();
}

QString clubTemplate(bool withVenue)
{
    return withVenue ? QStringLiteral("VMX_SPVQ.fr3") : QStringLiteral("VMX_SPV.fr3");
}

// Describes the selection in one sentence, such as "Spielzeit 2024, alle Staffeln, Heimspiele vom
// 01.04.2024 bis 31.08.2024." An empty league name stands for all leagues. Pass the end date from
// ClubListing, or the sentence names another range than the list after a correction.
QString clubRemark(const QString &season, const QString &leagueName, Side side, const QDate &from, const QDate &to)
{
    const QString sideText = side == Side::Home   ? QStringLiteral("Heimspiele ")
                             : side == Side::Away ? QStringLiteral("Auswärtsspiele ")
                                                  : QStringLiteral("alle Spiele ");
    return QStringLiteral("Spielzeit ") + season + QStringLiteral(", ")
           + (leagueName.isEmpty() ? QStringLiteral("alle Staffeln, ") : leagueName + QStringLiteral(", ")) + sideText
           + QStringLiteral("vom ") + from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ")
           + to.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('.');
}

// ---- iCalendar

namespace {

// Escapes a text value for iCalendar. It is meant for values only, since the separators of a
// content line itself must stay bare.
QString icsEscape(QString s)
{
    // Backslashes have to come first. Done later, this step would double the ones added for
    // semicolons, commas and line breaks.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    s.replace(QLatin1Char(','), QStringLiteral("\\,"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // Removes carriage returns that stand alone; those in a CR LF pair are already replaced.
    s.remove(QLatin1Char('\r'));
    return s;
}

// One content line, folded at 75 octets without splitting a UTF-8 sequence.
void addLine(QByteArray &out, const QString &line)
{
    // The limit counts bytes, not characters, so the line is measured and cut in its UTF-8 form.
    // An ASCII line of 150 bytes leaves as pieces of 75, 74 and 1, the later ones each behind a
    // space.
    const QByteArray bytes = line.toUtf8();
    int start = 0;
    int limit = 75;
    while (bytes.size() - start > limit) {
        int cut = start + limit;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to that
        // character's first byte. If an "ü" fills bytes 74 and 75, counted from 0, the cut goes
        // from 75 to 74 and the whole letter moves to the next line.
        while (cut > start && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74;   // the leading space counts
    }
    // Writes what is left, which is the whole line when it was short enough from the start.
    out += bytes.mid(start);
    out += "\r\n";
}

} // namespace

// Percent-encoded, so that any league name or code gives a UID of plain
// characters and two different names never meet.
QString uidPart(const QString &s)
{
    // The encoded form is pure ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(s.trimmed()));
}

// Date, time and venue stay out of the UID on purpose of identity: a match that is moved keeps it,
// and a calendar can update the event it already holds. Adding a changeable field here would
// produce a second event at the next import.
QString clubCalendarUid(const ClubMatch &m, const QString &clubNumber)
{
    // The reporting code is preferred; without one the league name takes its place, marked by the
    // prefix "S-".
    const QString group = m.meldeKennung.isEmpty() ? QStringLiteral("S-") + uidPart(m.leagueName) : uidPart(m.meldeKennung);
    return QStringLiteral("%1-%2-%3-%4@velmora.invalid")
        .arg(uidPart(QString(m.season).replace(QLatin1Char('/'), QLatin1Char('-'))), group)
        .arg(m.spielNr)
        .arg(uidPart(clubNumber));
}

// Writes one calendar with an event for each match that has a valid date. The time stamp comes
// from the caller, so equal input gives equal bytes. An empty list yields a calendar frame without
// events.
QByteArray clubCalendar(const QList<ClubMatch> &matches, const QString &clubName, const QString &clubNumber,
                        const QDateTime &stamp)
{
    QByteArray out;
    addLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    addLine(out, QStringLiteral("VERSION:2.0"));
    addLine(out, QStringLiteral("PRODID:-//Velmora//Spiele eines Vereins//DE"));
    addLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    addLine(out, QStringLiteral("METHOD:PUBLISH"));
    addLine(out, QStringLiteral("X-WR-CALNAME:") + icsEscape(clubName));
    // The "Z" in the stamp below declares UTC, so the time has to be converted before it is
    // formatted.
    const QDateTime utc = stamp.toUTC();
    // The quoted T and Z are literal characters. As an example for the sequence number below, a
    // stamp of 2024-01-01 00:00 UTC lies 8766 days after the start of 2000 and gives 12623040; a
    // stamp before 2000 gives 0.
    const QString dtstamp = utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Nothing records when a match changed, so every export outranks the one
    // before: minutes since 2000 grow with each export and fit the 31 bits.
    const qint64 sequence = std::max<qint64>(0, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).secsTo(utc) / 60);
    for (const ClubMatch &m : matches) {
        // Without a date there is no start to write, so the match is passed over.
        if (!m.date.isValid())
            continue;
        // Both states are kept as codes in the first goal column, not as flags of their own. Such
        // matches are still exported: leaving one out would give a calendar nothing with which to
        // update its older copy.
        const bool postponed = m.goals1 == -3;
        const bool cancelled = m.goals1 == -5;
        addLine(out, QStringLiteral("BEGIN:VEVENT"));
        addLine(out, QStringLiteral("UID:") + clubCalendarUid(m, clubNumber));
        addLine(out, QStringLiteral("DTSTAMP:") + dtstamp);
        addLine(out, QStringLiteral("LAST-MODIFIED:") + dtstamp);
        addLine(out, QStringLiteral("SEQUENCE:%1").arg(sequence));
        // An empty or unreadable time is no error; the match then becomes an all-day event.
        const QTime t = QTime::fromString(m.time.trimmed(), QStringLiteral("H:mm"));
        if (t.isValid()) {
            // Local time of the venue (floating), two hours for a match day.
            const QDateTime start(m.date, t);
            addLine(out, QStringLiteral("DTSTART:") + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
            // addSecs carries over midnight, so a start at 23:00 ends at 01:00 on the following
            // date.
            addLine(out, QStringLiteral("DTEND:") + start.addSecs(2 * 3600).toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
        } else {
            addLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + m.date.toString(QStringLiteral("yyyyMMdd")));
            // The end date of an all-day event is exclusive in iCalendar, hence the extra day: a
            // match on 1 September ends on the 2nd and fills just one day.
            addLine(out, QStringLiteral("DTEND;VALUE=DATE:") + m.date.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        }
        // A postponed match stays where the plan lists it, marked as there.
        QString summary = m.home + QStringLiteral(" - ") + m.away;
        if (postponed || cancelled)
            summary += QStringLiteral(" (") + m.result + QLatin1Char(')');
        addLine(out, QStringLiteral("SUMMARY:") + icsEscape(summary));
        addLine(out, QStringLiteral("STATUS:") + (cancelled   ? QStringLiteral("CANCELLED")
                                                  : postponed ? QStringLiteral("TENTATIVE")
                                                              : QStringLiteral("CONFIRMED")));
        if (!m.venue.isEmpty())
            addLine(out, QStringLiteral("LOCATION:") + icsEscape(m.venue));
        // The text is put together with real line breaks, and icsEscape turns them into the two
        // characters "\n" further down. Escaping the pieces before joining them would leave raw
        // breaks inside the content line.
        QString description = m.league + QStringLiteral(", %1. Spieltag").arg(m.matchday);
        if (postponed)
            description += QStringLiteral("\nverlegt");
        else if (cancelled)
            description += QStringLiteral("\nausgefallen");
        else if (!m.result.isEmpty())
            description += QStringLiteral("\nErgebnis: ") + m.result;
        addLine(out, QStringLiteral("DESCRIPTION:") + icsEscape(description));
        addLine(out, QStringLiteral("CATEGORIES:") + icsEscape(m.leagueName));
        addLine(out, QStringLiteral("END:VEVENT"));
    }
    addLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

} // namespace vm::season::prints
