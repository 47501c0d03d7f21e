/*
 * Turns the player page's choices into SQL conditions, texts, colours and season buttons, and
 * recalculates age classes and pass states. ClubIdentity goes through selectionOf() into a
 * Selection, which selectionFilter(), selectionDescription() and storeSelection() then read.
 * recalcStored() runs a condition with its values over table Spieler and hands each row to
 * recalcPlayer(), which works on plain values without a database. The row numbers of the age-class
 * list and the order of the season buttons are shared between several functions, so they have to
 * change together. There is no state between calls; dates such as today are passed in.
 */
#include "register/PlayerRules.h"

#include "core/Global.h"
#include "core/RegisterRules.h"
#include "core/Sql.h"

#include <QSqlQuery>

#include <vector>

namespace vm::players {

namespace {
// The position in fixedAgeClassEntries() carries meaning: selectionFilter() treats row 0 as all
// players, row 1 as the two women's classes and rows from 2 on as class names. A further fixed
// entry would shift the stored row numbers as well.
const QString kAll = QStringLiteral("alle Spieler/-innen");
const QString kWomen = QStringLiteral("Frauen und Frauen 30");
} // namespace

QStringList fixedAgeClassEntries() { return {kAll, kWomen}; }

QStringList ageClassList(const QStringList &altersklassen) { return fixedAgeClassEntries() + altersklassen; }

// The stored row may no longer fit the list, for instance when classes were removed. With 10
// entries, a stored 12 or -1 becomes row 0. The text is then read by the corrected row, so number
// and text agree; kAll stands in when the list itself is empty.
Selection selectionOf(const ClubIdentity &club, const QStringList &list)
{
    Selection s;
    s.ageClassEntry = club.selAgeClass >= 0 && club.selAgeClass < list.size() ? club.selAgeClass : 0;
    s.ageClassText = list.value(s.ageClassEntry, kAll);
    s.active = club.selActive;
    s.gender = club.selGender;
    s.indoor = club.selIndoor;
    s.outdoor = club.selOutdoor;
    s.ignorePermission = club.selIgnorePermission;
    return s;
}

// The class text is not written back, because selectionOf() derives it again from the row number
// and the list.
void storeSelectionIn(ClubIdentity &club, const Selection &s)
{
    club.selAgeClass = s.ageClassEntry;
    club.selActive = s.active;
    club.selGender = s.gender;
    club.selIndoor = s.indoor;
    club.selOutdoor = s.outdoor;
    club.selIgnorePermission = s.ignorePermission;
}

// Each condition part and its values are appended together, because the '?' marks are bound by
// position. Women, active, any gender and permission ignored gives "Altersklasse IN (?, ?) AND
// Aktiv = ?" with Frauen, Frauen 30 and 1.
Filter selectionFilter(const Selection &s)
{
    Filter f;
    QStringList parts;
    if (s.ageClassEntry <= 0) {
        // In SQL this comparison drops rows with an empty Name and also those where Name is NULL.
        parts << QStringLiteral("Name <> ''");
    } else if (s.ageClassEntry == 1) {
        parts << QStringLiteral("Altersklasse IN (?, ?)");
        f.values << QStringLiteral("Frauen") << QStringLiteral("Frauen 30");
    } else {
        // Rows from 2 on filter by the text, so ageClassText must be the class name exactly as it
        // stands in Altersklasse.
        parts << QStringLiteral("Altersklasse = ?");
        f.values << s.ageClassText;
    }
    // The choice number is the reverse of the stored flag: choice 0 (active) looks for Aktiv = 1,
    // choice 1 for Aktiv = 0. Another value, such as 2, adds no condition.
    if (s.active == 0 || s.active == 1) {
        parts << QStringLiteral("Aktiv = ?");
        f.values << (s.active == 0 ? 1 : 0);
    }
    // The same reversal as for Aktiv: choice 0 (female) looks for Geschlecht = 1, choice 1 (male)
    // for 0.
    if (s.gender == 0 || s.gender == 1) {
        parts << QStringLiteral("Geschlecht = ?");
        f.values << (s.gender == 0 ? 1 : 0);
    }
    // Both flags are compared, so an unticked box excludes players. With indoor set and outdoor
    // not, the part asks for SpBerHalle = 1 and SpBerFeld = 0; a player permitted for both is not
    // found.
    if (!s.ignorePermission) {
        parts << QStringLiteral("SpBerHalle = ?") << QStringLiteral("SpBerFeld = ?");
        f.values << (s.indoor ? 1 : 0) << (s.outdoor ? 1 : 0);
    }
    // The first choice above adds a part in each branch, so the condition is never empty and can
    // follow a WHERE directly.
    f.condition = parts.join(QStringLiteral(" AND "));
    return f;
}

QString selectionDescription(const Selection &s)
{
    QString text = s.ageClassText;
    if (s.active == 0)
        text += QStringLiteral(", aktiv");
    else if (s.active == 1)
        text += QStringLiteral(", nicht aktiv");
    if (s.gender == 0)
        text += QStringLiteral(", weiblich");
    else if (s.gender == 1)
        text += QStringLiteral(", männlich");
    // With neither permission wanted nothing is added to the text, although selectionFilter() then
    // still asks for players who have neither.
    if (!s.ignorePermission) {
        if (s.indoor && s.outdoor)
            text += QStringLiteral(", spielberechtigt für Halle und Feld");
        else if (s.indoor)
            text += QStringLiteral(", spielberechtigt für Halle");
        else if (s.outdoor)
            text += QStringLiteral(", spielberechtigt für Feld");
    }
    return text;
}

QString countText(int shown) { return QString::number(shown) + QStringLiteral(" Spieler/-innen in der Anzeige"); }

Status storeSelection(QSqlDatabase db, const Selection &s)
{
    // Field names and values are matched by position, so both lists need the same order; Feld
    // comes before Halle here, unlike in Selection. Flags are written as 1 or 0.
    return sql::writeFirstRecord(db, QStringLiteral("Lizenz"),
                                 {QStringLiteral("AuswahlAltersklasse"), QStringLiteral("AuswahlAktiv"),
                                  QStringLiteral("AuswahlGeschlecht"), QStringLiteral("AuswahlFeld"),
                                  QStringLiteral("AuswahlHalle"), QStringLiteral("AuswahlHalleFeld")},
                                 {s.ageClassEntry, s.active, s.gender, s.outdoor ? 1 : 0, s.indoor ? 1 : 0,
                                  s.ignorePermission ? 1 : 0});
}

// The array is indexed by SeasonButtonId, so its order must follow that enum. On 1 July 2012 the
// seasons are 2012/2013, 2013/2014, 2012 and 2013; on 30 June 2013 they are 2012/2013, 2013/2014,
// 2013 and 2014.
std::array<SeasonButton, 4> seasonButtons(const QDate &today)
{
    const int y = today.year();
    // From July on the coming indoor season starts this year.
    const int hall = today.month() >= 7 ? y : y - 1;
    auto indoor = [](int first) {
        const QString season = QString::number(first) + QLatin1Char('/') + QString::number(first + 1);
        return SeasonButton{QStringLiteral("Altersklassen Hallenrunde ") + season, season, first, true};
    };
    auto outdoor = [](int year) {
        const QString season = QString::number(year);
        return SeasonButton{QStringLiteral("Altersklassen Feldrunde ") + season, season, year, false};
    };
    return {indoor(hall), indoor(hall + 1), outdoor(y), outdoor(y + 1)};
}

// The year is taken from the outdoor button because its reference year is the calendar year in any
// month, while that of the indoor button lags by one before July.
SeasonButtonId checkedSeasonButton(const std::array<SeasonButton, 4> &b, const QString &currentSeason)
{
    // Compared with the seasons of the current year Y, whatever the month.
    const int y = b[AlterFeld].referenceYear;
    const QString yy = QString::number(y) + QLatin1Char('/') + QString::number(y + 1);
    const QString y1 = QString::number(y + 1) + QLatin1Char('/') + QString::number(y + 2);
    if (currentSeason == yy)
        return AlterHalle;
    if (currentSeason == y1)
        return AlterHallePlus;
    if (currentSeason == QString::number(y))
        return AlterFeld;
    if (currentSeason == QString::number(y + 1))
        return AlterFeldPlus;
    return AlterHalle;
}

PassState passState(const QDate &spBerEnde, const QDate &today)
{
    // The result is cast by number, so the values of PassState have to stay in step with those of
    // rules::passState().
    return PassState(rules::passState(spBerEnde, today));
}

QColor rowBackground(int neuerPass)
{
    switch (neuerPass) {
    case PassEndsSoon: return QColor(255, 255, 170);
    case PassEnded: return QColor(255, 206, 206);
    // PassValid and any number outside the enum are shown white.
    default: return QColor(Qt::white);
    }
}

QColor passNumberBackground(const QString &text)
{
    return text.trimmed().isEmpty() ? QColor(255, 202, 202) : QColor(Qt::white);
}

// Without a valid birth date the result keeps changed = false, and its other fields are defaults
// that a caller must not store. With one, changed is true even if the new values equal the stored
// ones; recalcStored() does that comparison itself.
Recalc recalcPlayer(const PlayerValues &p, bool indoor, int referenceYear, const QDate &today)
{
    Recalc r;
    if (!p.gebDat.isValid())
        return r;
    r.changed = true;
    r.altersklasse = AgeClass(indoor, p.gebDat, referenceYear);
    r.spBerEnde = p.spBerEnde;
    if (p.spBerEnde.isValid()) {
        // The limit is strict: with an end on 31 December, 3 October is 89 days before and counts
        // as yellow, 2 October is 90 days before and does not. Past dates give negative days and
        // so count too.
        r.neuerPass = passState(p.spBerEnde, today);
        // An ended pass is noted as ending too.
        r.yellow = today.daysTo(p.spBerEnde) < 90;
        // The end date itself already counts as ended.
        r.red = today >= p.spBerEnde;
    }
    // The posting rule: a last year of the permission sets the end to its 31 December.
    bool ok = false;
    // Text that is not a number leaves ok false, so the end date stays as stored. "2025" gives
    // 31.12.2025, whatever day was stored before, and the pass state is worked out again from that
    // date.
    const int year = p.spBerEndeJahr.trimmed().toInt(&ok);
    if (ok && !p.spBerEndeJahr.trimmed().isEmpty()) {
        r.spBerEnde = QDate(year, 12, 31);
        r.neuerPass = passState(r.spBerEnde, today);
    }
    return r;
}

// Reads first and collects the differences, then writes them through one prepared statement. Both
// steps run in the same transaction, and each failure returns before commit() is reached. The
// condition is pasted into the SQL text, so it must come from the program; user input belongs in
// values.
Result<RecalcSummary> recalcStored(QSqlDatabase db, const QString &condition, const QVariantList &values, bool indoor,
                                   int referenceYear, const QDate &today)
{
    struct Change {
        qint64 id;
        QVariant klasse, pass, ende;
    };
    RecalcSummary summary;
    sql::Transaction tx(db);
    if (!tx)
        return Result<RecalcSummary>::failure(tx.status());
    std::vector<Change> changes;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
        if (Status s = sql::exec(q,
                                 QStringLiteral("SELECT rowid, GebDat, SpBerEnde, SpBerEndeJahr, Altersklasse, NeuerPass "
                                                "FROM Spieler")
                                     + where,
                                 values);
            !s)
            return Result<RecalcSummary>::failure(s);
        while (q.next()) {
            const PlayerValues p{dateOf(q.value(1)), dateOf(q.value(2)), q.value(3).toString()};
            const Recalc r = recalcPlayer(p, indoor, referenceYear, today);
            if (!r.changed)
                continue; // no birth date: class and pass state stay as stored
            // The marks are gathered before the test for differences, so a player whose stored
            // values are already right still counts for the alert.
            summary.yellow = summary.yellow || r.yellow;
            summary.red = summary.red || r.red;
            Change c{q.value(0).toLongLong(), {}, {}, {}};
            const QVariant storedClass = q.value(4), storedPass = q.value(5);
            const bool klasse = storedClass.toString() != r.altersklasse;
            // A NULL would read as 0 and look like PassValid, so it is tested separately and gets
            // written as a real 0.
            const bool pass = storedPass.isNull() || storedPass.toInt() != r.neuerPass;
            const bool ende = p.spBerEnde != r.spBerEnde;
            if (!klasse && !pass && !ende)
                continue;
            // The UPDATE sets three columns at once, so a column without a difference gets its
            // stored value back unchanged.
            c.klasse = klasse ? QVariant(r.altersklasse) : storedClass;
            c.pass = pass ? QVariant(r.neuerPass) : storedPass;
            // A new end date is written as ISO text, an invalid one as NULL. An equal date keeps
            // its stored form, even if that is not ISO.
            c.ende = ende ? (r.spBerEnde.isValid() ? QVariant(r.spBerEnde.toString(Qt::ISODate)) : QVariant())
                          : q.value(2);
            changes.push_back(std::move(c));
        }
    }
    if (!changes.empty()) {
        QSqlQuery u(db);
        if (!u.prepare(QStringLiteral("UPDATE Spieler SET Altersklasse = ?, NeuerPass = ?, SpBerEnde = ? WHERE rowid = ?")))
            return Result<RecalcSummary>::failure(sql::failure(u));
        for (const Change &c : changes) {
            u.bindValue(0, c.klasse);
            u.bindValue(1, c.pass);
            u.bindValue(2, c.ende);
            u.bindValue(3, c.id);
            if (!u.exec())
                return Result<RecalcSummary>::failure(sql::failure(u));
        }
    }
    // The summary is returned after a successful commit, so written counts rows that were really
    // stored; it stays 0 when nothing differed.
    if (Status s = tx.commit(); !s)
        return Result<RecalcSummary>::failure(s);
    summary.written = int(changes.size());
    return summary;
}

QString alertText(bool yellow, bool red)
{
    // The empty text tells the caller that there is nothing to show.
    if (!yellow && !red)
        return {};
    QString text;
    if (red)
        text += QStringLiteral("<B>rote Markierung:</P><BR><FONT color=\"clRed\">Spieler-/in mit abgelaufener<BR>"
                               "Spielberechtigung !</FONT><BR><hr><BR>");
    if (yellow || red) // an ended pass has ended soon as well
        text += QStringLiteral("<B>gelbe Markierung:</P><BR><FONT color=\"clRed\">Spielberechtigung endet in "
                               "wenigen Tagen!</FONT><BR><hr><BR>");
    text += QStringLiteral("<B><FONT color=\"clBlue\">Beantragen Sie einen Spielerpass !");
    return text;
}

// For 2024 this gives the empty entry and 2021 to 2074, 55 entries in all. The empty one means no
// end year, which recalcPlayer() answers by keeping the stored end date.
QStringList passEndYears(int currentYear)
{
    QStringList years{QString()};
    for (int y = currentYear - 3; y <= currentYear + 50; ++y)
        years << QString::number(y);
    return years;
}

QString duplicatePassCaption() { return QStringLiteral("Passnummer vorhanden"); }

QString duplicatePassText(const QString &number, const QString &name, const QString &firstName)
{
    return QStringLiteral("Ein Spieler mit der Passnummer ") + number + QStringLiteral(" wurde bereits erfasst !\n\n")
        + name + QLatin1Char(' ') + firstName + QLatin1Char('\n');
}

// NULL, blank and unreadable values come back as an invalid QDate, so callers test isValid() and
// need no error path.
QDate dateOf(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The first ten characters are enough for an ISO date, so "2012-07-01T00:00:00" is read as 1
    // July 2012. The second format is tried on the whole text, so there a time behind the date
    // makes it invalid.
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    return d;
}

} // namespace vm::players
