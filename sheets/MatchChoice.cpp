/*
 * Narrows the choice of a match in three queries: the seasons with plans, the plans of one season
 * and the matches of one plan. The season text from the first feeds the second, and idNr from the
 * second feeds the third. A failed query comes back as a failure, while finding nothing is a
 * success with an empty list. ownSide then tells from the club numbers which team of a match is
 * the own one.
 */
#include "sheets/MatchChoice.h"

#include "core/AppState.h"
#include "core/Sql.h"

#include <QDate>
#include <QSqlQuery>

namespace vm::sheets {

namespace {

// Only the first ten characters count, so a time part is ignored: "2012-09-15T00:00:00" becomes
// "15.09.2012". Null or unreadable values give an empty text.
QString shownDate(const QVariant &stored)
{
    const QString text = stored.toString();
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

Result<QList<PlanSeason>> planSeasons(QSqlDatabase db)
{
    QSqlQuery q(db);
    // DISTINCT applies to the pair, so a season with both indoor and outdoor plans gives two
    // entries.
    if (Status s = sql::exec(q, QStringLiteral("SELECT DISTINCT Spielzeit, Halle FROM PlanID "
                                               "ORDER BY Spielzeit DESC"));
        !s)
        return Result<QList<PlanSeason>>::failure(s);
    QList<PlanSeason> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toBool()});
    return out;
}

Result<QList<MatchGroup>> seasonGroups(QSqlDatabase db, const QString &season,
                                       const QStringList &ageClassNames)
{
    QSqlQuery q(db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT Bezeichnung, Altersstufe, Kennung, MeldeKennung, "
                                            "Spielzeit, IDNr FROM PlanID WHERE Spielzeit = ? "
                                            "ORDER BY Bezeichnung"),
                             {season});
        !s)
        return Result<QList<MatchGroup>>::failure(s);
    QList<MatchGroup> out;
    while (q.next()) {
        MatchGroup g;
        g.name = q.value(0).toString();
        g.ageLevel = q.value(1).toInt();
        // Uses the age level read just above, so the order of these two lines matters. The columns
        // are read by position and must follow the SELECT list.
        g.ageClass = ageClassName(ageClassNames, g.ageLevel);
        g.kennung = q.value(2).toString();
        g.reportCode = q.value(3).toString();
        g.season = q.value(4).toString();
        g.idNr = q.value(5).toInt();
        out.append(g);
    }
    return out;
}

Result<QList<MatchEntry>> groupMatches(QSqlDatabase db, int idNr)
{
    QSqlQuery q(db);
    // StVereine is joined twice, once for each team. The venue comes from the matchday's row in
    // Termine, so the matches of one matchday share it; two such rows for a matchday would list
    // its matches twice.
    const QString statement = QStringLiteral(
        "SELECT S1.Spieltag, S1.SpielNr, S1.DatumAngesetzt, S1.Zeit, S1.Verein1Stamm, "
        "S1.Verein2Stamm, S2.Name AS Heim, S3.Name AS Gast, T4.Platz "
        "FROM Spielplan S1, StVereine S2, StVereine S3, Termine T4 "
        "WHERE S1.PlanID = ? AND S2.PlanID = S1.PlanID AND S2.StaffNr = S1.Verein1 "
        "AND S3.PlanID = S1.PlanID AND S3.StaffNr = S1.Verein2 "
        "AND T4.PlanID = S1.PlanID AND T4.Spieltag = S1.Spieltag "
        "ORDER BY S1.SpielNr ASC");
    if (Status s = sql::exec(q, statement, {idNr}); !s)
        return Result<QList<MatchEntry>>::failure(s);
    QList<MatchEntry> out;
    while (q.next()) {
        MatchEntry m;
        m.matchday = q.value(0).toInt();
        m.matchNumber = q.value(1).toString();
        m.date = shownDate(q.value(2));
        m.time = q.value(3).toString();
        m.homeClub = q.value(4).toString();
        m.guestClub = q.value(5).toString();
        m.home = q.value(6).toString();
        m.guest = q.value(7).toString();
        m.venue = q.value(8).toString();
        out.append(m);
    }
    return out;
}

OwnSide ownSide(const MatchEntry &match, const QString &ownClub)
{
    // Comes first because an empty own number would otherwise equal the empty club number of a
    // match.
    if (ownClub.isEmpty())
        return OwnSide::None;
    // Home is tested first, so a match with the own number on both sides counts as a home match.
    if (ownClub == match.homeClub)
        return OwnSide::Home;
    if (ownClub == match.guestClub)
        return OwnSide::Guest;
    return OwnSide::None;
}

} // namespace vm::sheets
