/*
 * Holds the decisions and database lookups behind the sheet editor: the checks and questions
 * around saving, file names, season and date texts, and the lines taken from the club's tables.
 * The functions keep no state between calls; they work on their arguments and the connection
 * handed in. The rows built by panelRows are later searched by refereeDetails and
 * refereeRowForName, which address columns by number, so the column order there is binding for
 * both. refreshPermissions is the one that changes its caller's data, the player rows of the
 * sheet.
 */
#include "sheets/SheetRules.h"

#include "core/GermanDates.h"
#include "core/Global.h"
#include "core/Sql.h"
#include "core/TDM.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <initializer_list>
#include <utility>

namespace vm::sheets {

namespace {

// Ends the three messages of checkBeforeSave; the leading line breaks set it apart as its own
// paragraph.
const QString kNotSaved = QStringLiteral("\n\nDer Mannschaftsmeldebogen wurde nicht gespeichert !");

// Reads a column of the current row by name. A column the table does not have gives an empty text,
// as NULL does, which lets the callers use SELECT * on tables that lack some of the fields. The
// query must stand on a row.
QString text(const QSqlQuery &q, const char *field)
{
    const int i = q.record().indexOf(QLatin1String(field));
    return i < 0 ? QString() : q.value(i).toString();
}

// Stored dates are ISO text; the sheet shows "dd.mm.yyyy". Older values that
// are already shown dates pass through.
QString shownDate(const QVariant &stored)
{
    // A missing date is shown as nothing.
    if (stored.isNull())
        return {};
    const QString s = stored.toString().trimmed();
    // The first ten characters drop a time after the date: "2025-04-01T00:00:00" is read as
    // 2025-04-01 and shown as "01.04.2025".
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    // Text that fits neither form is returned trimmed but otherwise unchanged, so the user still
    // sees what is stored.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : s;
}

// Reduces a stored flag to the "1" or "0" used in the player rows. "TRUE" and " 1 " give "1";
// NULL, an empty text or another word gives "0".
QString flag(const QVariant &v)
{
    const QString s = v.toString().trimmed().toLower();
    return (s == QLatin1String("1") || s == QLatin1String("true")) ? QStringLiteral("1") : QStringLiteral("0");
}

// "Vorname Name, Strasse, PLZ Ort"
// The parts that are there, each after its separator, so a missing street leaves no ", ,".
QString joined(std::initializer_list<std::pair<QString, QString>> separatorAndPart)
{
    // A separator goes in only when something already stands before it. Parts "A", "", "C" with ",
    // " before the last two give "A, C", and a missing first part leaves no separator at the
    // start.
    QString line;
    for (const auto &[before, part] : separatorAndPart) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            line += (line.isEmpty() ? QString() : before) + p;
    }
    return line;
}

// Postcode and town are joined first and count as one part, so the comma before them appears once
// and disappears when both are missing. Without a postcode the line reads "Vorname Name, Strasse,
// Ort".
QString personLine(const QString &first, const QString &last, const QString &street, const QString &postcode,
                   const QString &town)
{
    return joined({{{}, first},
                   {QStringLiteral(" "), last},
                   {QStringLiteral(", "), street},
                   {QStringLiteral(", "), joined({{{}, postcode}, {QStringLiteral(" "), town}})}});
}

} // namespace

// Tests league, age class and team in this order and returns the first one missing, with the field
// it belongs to. Text of blanks alone counts as missing. No value means that these three are
// present.
std::optional<SaveProblem> checkBeforeSave(const QString &league, const QString &ageClass, const QString &team)
{
    if (league.trimmed().isEmpty())
        return SaveProblem{SaveProblem::League, QStringLiteral("Erfassen Sie eine Spielklasse !") + kNotSaved};
    if (ageClass.trimmed().isEmpty())
        return SaveProblem{SaveProblem::AgeClass, QStringLiteral("Erfassen Sie eine Altersklasse !") + kNotSaved};
    if (team.trimmed().isEmpty())
        return SaveProblem{SaveProblem::Team, QStringLiteral("Erfassen Sie eine Mannschaft !") + kNotSaved};
    return std::nullopt;
}

// True when no field holds a name, which includes an empty list.
bool needsRefereeQuestion(const QStringList &refereeNames)
{
    for (const QString &n : refereeNames)
        if (!n.isEmpty())
            return false;
    return true;
}

// The text ties OK to saving and "Abbrechen" to going on with the editing, so the caller has to
// treat the answers that way.
Question noRefereeQuestion()
{
    return {QStringLiteral("Keine Schiedsrichter gemeldet"),
            QStringLiteral("Sie haben keine Schiedsrichter in den Meldebogen eingetragen.\n\n"
                           "Eventuell erhält die Mannschaft keine Startberechtigung und / oder der Verein muss mit "
                           "einer Bestrafung rechnen !\n\n"
                           "Klicken Sie auf \"OK\" um die Meldung zu speichern.\n\n"
                           "Klicken Sie auf \"Abbrechen\" um die Bearbeitung des Meldebogens fortzusetzen.\n\n"),
            Ok | Cancel, Cancel, Icon::Warning};
}

// The text says the sheet has been saved, so this belongs after a successful save.
Question addPlayersQuestion()
{
    return {QStringLiteral("Mannschafts-Meldebogen"),
            QStringLiteral("Der Mannschafts-Meldebogen wurde gespeichert.\n\n"
                           "Möchten Sie sie dem Mannschafts-Meldebogen noch eine Spielermeldung hinzufügen ?\n"),
            Yes | No, Yes, Icon::Question};
}

// Takes the field index, counted from 0, with the name typed there. The text announces that OK
// saves without these referees, so the caller must leave them out then.
Question unstoredRefereesQuestion(const QVector<QPair<int, QString>> &fields)
{
    QString lines;
    // Index 0 is shown as "Schiedsrichter 1". Number and name are put in with one arg() call, so a
    // percent sign in a typed name is not taken for a place to fill.
    for (const auto &[field, name] : fields)
        lines += QStringLiteral("Schiedsrichter %1: \u201E%2\u201C\n").arg(QString::number(field + 1), name);
    return {kSaveCaption,
            QStringLiteral("Diese Schiedsrichter werden NICHT im Meldebogen gespeichert:\n\n") + lines
                + QStringLiteral("\nSie stehen nicht in den Stammdaten der Schiedsrichter und haben daher keine "
                                 "Schiedsrichternummer. Ziehen Sie Schiedsrichter aus der Liste \u201ESchiedsrichter\u201C "
                                 "der Adressen in den Meldebogen oder erfassen Sie sie zuerst in den Stammdaten.\n\n"
                                 "Klicken Sie auf \"OK\" um den Meldebogen ohne sie zu speichern.\n\n"
                                 "Klicken Sie auf \"Abbrechen\" um die Bearbeitung des Meldebogens fortzusetzen."),
            Ok | Cancel, Cancel, Icon::Warning};
}

// No and Cancel are separate answers: the caller can tell going on without saving from breaking
// off.
Question unsavedQuestion()
{
    return {QStringLiteral("Mannschafts-Meldebogen speichern"),
            QStringLiteral("Der Mannschafts-Meldebogen wurde noch nicht gespeichert !\n\n"
                           "Soll der Mannschafts-Meldebogen gespeichert werden ?\n"),
            Yes | No | Cancel, Yes, Icon::Question};
}

QString proposedSheetName(const QString &folder, const QString &clubName, const QString &currentSheetFile,
                          const std::function<bool(const QString &)> &exists)
{
    // A sheet that already has a file keeps its name apart from the cleaning. It is not tested for
    // existence, since it is expected to be there.
    if (!currentSheetFile.isEmpty())
        return cleanedSheetPath(currentSheetFile);
    // Takes the first free number from 1 on: if the names with 1 and 2 exist, the one with 3 is
    // returned. The loop has no upper limit, so `exists` must answer false at some point. The
    // folder goes in front as it is and must end with a separator.
    for (int n = 1;; ++n) {
        const QString name = folder + CleanFileName(clubName + QStringLiteral(" - ") + QString::number(n)
                                                    + QStringLiteral(".vxb"));
        if (!exists(name))
            return name;
    }
}

QString cleanedSheetPath(const QString &path)
{
    // Only the name: the folder's separators are no part of what is cleaned.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // For "a/b.vxb" the slash is at 1, so "a/" is kept and "b.vxb" cleaned. Without a slash the
    // index is -1, the kept part is empty and the whole text is cleaned as a name.
    return path.left(slash + 1) + CleanFileName(path.mid(slash + 1));
}

QString editorCaption(const QString &sheetFile)
{
    return sheetFile.isEmpty() ? kEditorCaption : kEditorCaption + QStringLiteral("  -  ") + sheetFile;
}

// Puts the first two letters of the weekday before the date: with "Dienstag" for 1 April 2025 the
// result is "Di., 01.04.2025". An invalid date gives an empty text, which dateSummary relies on.
QString summaryDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return germanWeekday(date).left(2) + QStringLiteral("., ") + date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Entries that are not dates in the form "dd.mm.yyyy" are dropped before joining, so they leave no
// doubled separator. Order and duplicates stay as given.
QString dateSummary(const QStringList &dates, const QString &separator)
{
    QStringList parts;
    for (const QString &d : dates) {
        const QString s = summaryDate(QDate::fromString(d, QStringLiteral("dd.MM.yyyy")));
        if (!s.isEmpty())
            parts << s;
    }
    return parts.join(separator);
}

// The day keeps its leading zero, as in "05. März 2025" for 5 March 2025.
QString longGermanDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("dd")) + QStringLiteral(". ") + germanMonth(date.month()) + QLatin1Char(' ')
        + QString::number(date.year());
}

// True from 1 April to 30 November, false from 1 December to 31 March.
bool startsIndoor(const QDate &today) { return today.month() >= 4 && today.month() <= 11; }

// Offers the previous, current and next season and the index of the one to preselect. An indoor
// season spans two years, an outdoor season is a single year.
SeasonChoice seasonChoice(bool indoor, const QDate &today)
{
    const int y = today.year();
    SeasonChoice c;
    if (indoor) {
        // For a day in 2025 the list is "2024/2025", "2025/2026", "2026/2027", and the middle one
        // is selected whatever the month.
        for (int i = -1; i <= 1; ++i)
            c.items << QStringLiteral("%1/%2").arg(y + i).arg(y + i + 1);
        c.selected = 1;
    } else {
        for (int i = -1; i <= 1; ++i)
            c.items << QString::number(y + i);
        // From October on the next year is preselected: September 2025 gives "2025", October 2025
        // gives "2026".
        c.selected = today.month() < 10 ? 1 : 2;
    }
    return c;
}

// The first four characters cover both season forms, "2025/2026" and "2025". Indoor that gives 1
// October 2025, outdoor 1 April 2025. Text without a positive year at the start gives a null date,
// which the caller has to expect.
QDate calendarMonth(const QString &season, bool indoor)
{
    bool ok = false;
    const int year = season.left(4).toInt(&ok);
    if (!ok || year <= 0)
        return {};
    return QDate(year, indoor ? 10 : 4, 1);
}

QString clubAddressLine(const ClubIdentity &club)
{
    return joined({{{}, club.contact}, {QStringLiteral(", "), club.street}, {QStringLiteral(",  "), club.postcodeTown}});
}

// Reads one record each from Lizenz, Abteilungsleiter and Platz. A table without a record leaves
// its part at the defaults; a failing query gives up the whole result, including what was read
// before it.
Result<RegisterLines> registerLines(QSqlDatabase db, const ClubIdentity &club, bool indoor)
{
    RegisterLines r;
    r.clubAddress.line = clubAddressLine(club);
    // The lists get their full length up front, 10, 10 and 5 empty entries, so code that goes by
    // position finds them even when a table has no record.
    r.clubAddress.fields = QStringList(10, QString());
    r.departmentHead.fields = QStringList(10, QString());
    r.venueFields = QStringList(5, QString());

    // One query object serves the three reads. Each new statement replaces the previous result, so
    // the values have to be copied out before the next exec.
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT * FROM Lizenz WHERE ") + sql::firstRecordCondition(QStringLiteral("Lizenz"))); !s)
        return Result<RegisterLines>::failure(s);
    if (q.next()) {
        r.clubPhone = text(q, "TelefonP");
        // The list goes by position. The address line above comes from the ClubIdentity, not from
        // this record.
        r.clubAddress.fields = {text(q, "Name"),     text(q, "Vorname"),  text(q, "Strasse"), text(q, "PLZ"),
                                text(q, "Ort"),      text(q, "TelefonP"), text(q, "TelefonG"), text(q, "Mobil"),
                                text(q, "Fax"),      text(q, "EMail")};
    }

    if (Status s = sql::exec(q, QStringLiteral("SELECT * FROM Abteilungsleiter WHERE ")
                                    + sql::firstRecordCondition(QStringLiteral("Abteilungsleiter")));
        !s)
        return Result<RegisterLines>::failure(s);
    if (q.next()) {
        // The order differs from the club's list near the end: here fax is at index 7 and mobile
        // at 8, there mobile is at 7 and fax at 8. The two lists cannot be read with the same
        // indexes.
        r.departmentHead.fields = {text(q, "AbtName"),    text(q, "AbtVorname"),  text(q, "AbtStrasse"),
                                   text(q, "AbtPLZ"),     text(q, "AbtOrt"),      text(q, "AbtTelPriv"),
                                   text(q, "AbtTelGesch"), text(q, "AbtFax"),     text(q, "AbtMobil"),
                                   text(q, "AbtMail")};
        // Without a surname the shown line stays empty, while the single fields and phone numbers
        // are still taken over.
        if (!text(q, "AbtName").isEmpty())
            r.departmentHead.line = personLine(text(q, "AbtVorname"), text(q, "AbtName"), text(q, "AbtStrasse"),
                                               text(q, "AbtPLZ"), text(q, "AbtOrt"));
        r.headPrivatePhone = text(q, "AbtTelPriv");
        r.headBusinessPhone = text(q, "AbtTelGesch");
        r.headMail = text(q, "AbtMail");
    }

    if (Status s = sql::exec(q, QStringLiteral("SELECT * FROM Platz WHERE ") + sql::firstRecordCondition(QStringLiteral("Platz")));
        !s)
        return Result<RegisterLines>::failure(s);
    if (q.next()) {
        // Both lists name the same five things in the same order: designation, street, postcode,
        // town, phone. The indexes below therefore fit hall and pitch alike, and a new entry has
        // to go into both at the same place.
        const char *const hall[] = {"HBezeichnung", "HStrasse", "HPLZ", "HOrt", "HTelefon"};
        const char *const pitch[] = {"PlBezeichnung", "PlStrasse", "PlPLZ", "PlOrt", "PlTelefon"};
        const char *const *f = indoor ? hall : pitch;
        r.venueFields = {text(q, f[0]), text(q, f[1]), text(q, f[2]), text(q, f[3]), text(q, f[4])};
        // A venue without a designation gets no line, though its fields and phone are kept.
        if (!r.venueFields[0].isEmpty())
            r.venueLine = joined({{{}, r.venueFields[0]},
                                  {QStringLiteral(", "), r.venueFields[1]},
                                  {QStringLiteral(", "), joined({{{}, r.venueFields[2]}, {QStringLiteral(" "), r.venueFields[3]}})}});
        r.venuePhone = r.venueFields[4];
        // Pitch counts are read for outdoor sheets; an empty count becomes "0". Indoors, or
        // without a Platz record, they are left as RegisterLines sets them up.
        if (!indoor) {
            const QString grass = text(q, "AnzRasen"), hard = text(q, "AnzHart");
            r.grassPitches = grass.isEmpty() ? QStringLiteral("0") : grass;
            r.hardPitches = hard.isEmpty() ? QStringLiteral("0") : hard;
        }
    }
    return r;
}

// ISO dates sort as text in date order, so "1899-12-30" lies below the limit and becomes NULL,
// while "1900-01-01" itself stays. Rows that are already NULL do not match the comparison.
Status cleanPlayerDates(QSqlDatabase db)
{
    return sql::execAll(db, {QStringLiteral("UPDATE Spieler SET GebDat = NULL WHERE GebDat < '1900-01-01'"),
                             QStringLiteral("UPDATE Spieler SET SpielBerPflicht = NULL WHERE SpielBerPflicht < '1900-01-01'"),
                             QStringLiteral("UPDATE Spieler SET SpBerEnde = NULL WHERE SpBerEnde < '1900-01-01'")});
}

// Builds the rows of one address panel. Columns 0 to 2 have the same meaning for the three
// sources: list name with the surname first, full person line, phone. What follows depends on the
// source, and player rows end there.
Result<QVector<QStringList>> panelRows(QSqlDatabase db, PanelSource source)
{
    QSqlQuery q(db);
    QString statement;
    // The collation GERMAN has to be known to the connection, or the statement fails and the
    // failure is returned.
    switch (source) {
    case PanelSource::Addresses:
        statement = QStringLiteral("SELECT * FROM Adressen ORDER BY AdrName COLLATE GERMAN, AdrVorname COLLATE GERMAN");
        break;
    case PanelSource::Players:
        statement = QStringLiteral("SELECT * FROM Spieler ORDER BY Name COLLATE GERMAN, Vorname COLLATE GERMAN");
        break;
    case PanelSource::Referees:
        statement = QStringLiteral("SELECT * FROM Schiri ORDER BY SRName COLLATE GERMAN, SRVorname COLLATE GERMAN");
        break;
    }
    if (Status s = sql::exec(q, statement); !s)
        return Result<QVector<QStringList>>::failure(s);
    QVector<QStringList> rows;
    while (q.next()) {
        QStringList r;
        switch (source) {
        case PanelSource::Addresses:
            r << text(q, "AdrName") + QLatin1Char(' ') + text(q, "AdrVorname")
              << personLine(text(q, "AdrVorname"), text(q, "AdrName"), text(q, "AdrStrasse"), text(q, "AdrPLZ"),
                            text(q, "AdrOrt"))
              << text(q, "AdrTelPriv");
            // These eleven fields take columns 3 to 13 of an address row.
            for (const char *f : {"AdrAnrede", "AdrName", "AdrVorname", "AdrStrasse", "AdrPLZ", "AdrOrt",
                                  "AdrTelPriv", "AdrTelGesch", "AdrTelFax", "AdrTelMobil", "AdrEMail"})
                r << text(q, f);
            break;
        case PanelSource::Players:
            r << text(q, "Name") + QLatin1Char(' ') + text(q, "Vorname")
              << personLine(text(q, "Vorname"), text(q, "Name"), text(q, "Strasse"), text(q, "PLZ"), text(q, "Ort"))
              << text(q, "Telefon1");
            break;
        case PanelSource::Referees:
            r << text(q, "SRName") + QLatin1Char(' ') + text(q, "SRVorname")
              << personLine(text(q, "SRVorname"), text(q, "SRName"), text(q, "SRStrasse"), text(q, "SRPLZ"),
                            text(q, "SROrt"))
              << text(q, "SRTelefonP");
            // Number, surname and first name land in columns 3, 4 and 5, where refereeDetails and
            // refereeRowForName look for them. Inserting a field before them would make both
            // search the wrong text.
            for (const char *f : {"SRNummer", "SRName", "SRVorname", "SRStrasse", "SRPLZ", "SROrt", "SRTelefonG",
                                  "SRTelMobil", "SRFax", "SRMail"})
                r << text(q, f);
            // The two dates follow in columns 13 and 14, already in the form the sheet shows.
            r << shownDate(q.value(QStringLiteral("SRSeit"))) << shownDate(q.value(QStringLiteral("SRGebDat")));
            break;
        }
        rows << r;
    }
    return rows;
}

QStringList refereeDetails(const QVector<QStringList> &refereeRows, const QString &number)
{
    // An empty number matches nothing; otherwise the first referee stored without a number would
    // be taken. The comparison is exact, and the first matching row wins.
    for (const QStringList &r : refereeRows)
        if (!number.isEmpty() && r.value(3) == number) {
            QStringList details;
            // Copies 14 entries starting with the phone, so entry 0 is column 2 and entry 1 the
            // number. A column the row does not have comes out as an empty text.
            for (int c = 2; c <= 15; ++c)
                details << r.value(c);
            return details;
        }
    return {};
}

// Finds the stored referee for a typed or dropped name and returns the row index, or -1 for an
// empty text or no match. With several people of the same name the first row is taken.
int refereeRowForName(const QVector<QStringList> &refereeRows, const QString &typed)
{
    // Typed text and stored names go through the same folding, so extra blanks make no difference.
    const auto fold = [](const QString &t) { return germanFold(t.simplified()); };
    const QString whole = fold(typed);
    if (whole.isEmpty())
        return -1;
    // A dropped line carries the address after the first comma.
    const QString beforeAddress = fold(typed.section(QLatin1Char(','), 0, 0));
    for (int row = 0; row < refereeRows.size(); ++row) {
        const QStringList &r = refereeRows.at(row);
        const QString surname = r.value(4), firstName = r.value(5);
        // Without this a row holding just a first name would match when that first name alone is
        // typed.
        if (surname.trimmed().isEmpty())
            continue;
        // A name may be written in three ways. "Vorname Name, Strasse" matches the first form
        // through the part before the comma. "Name, Vorname" has a comma of its own and matches
        // the third form through the whole text, which is why both are compared.
        const QString forms[] = {fold(firstName + QLatin1Char(' ') + surname),
                                 fold(surname + QLatin1Char(' ') + firstName),
                                 fold(surname + QStringLiteral(", ") + firstName)};
        for (const QString &form : forms)
            if (form == whole || form == beforeAddress)
                return row;
    }
    return -1;
}

// Brings the permission data of the sheet's players up to date from Spieler, in place. If a query
// fails, the rows before it already hold their new values.
Status refreshPermissions(QSqlDatabase db, SheetPlayers &players)
{
    if (!players.hasPlayers())
        return Status::success();
    QSqlQuery q(db);
    for (int i = 0; i < players.rows().size(); ++i) {
        PlayerRow &row = players.row(i);
        const QString pass = row[PlayerRow::PassNumber];
        // A player without a pass number, or whose number is not found below, keeps the values the
        // sheet already has.
        if (pass.isEmpty())
            continue;
        // The pass number is compared without regard to upper and lower case. The values below are
        // read by position, so the column order of this SELECT must match the indexes 0 to 4.
        if (Status s = sql::exec(q,
                                 QStringLiteral("SELECT SpielBerPflicht, SpBerEnde, SpBerHalle, SpBerFeld, Korbhueter "
                                                "FROM Spieler WHERE Passnummer = ? COLLATE NOCASE"),
                                 {pass});
            !s)
            return s;
        if (!q.next())
            continue;
        row[PlayerRow::PermissionFrom] = shownDate(q.value(0));
        row[PlayerRow::PermissionUntil] = shownDate(q.value(1));
        // Set for a player who was found, whatever the record says; it is not read from the table.
        row[PlayerRow::Constant] = QStringLiteral("1");
        // flag() turns what is stored into "1" or "0", so NULL ends up as "0".
        row[PlayerRow::Indoor] = flag(q.value(2));
        row[PlayerRow::Outdoor] = flag(q.value(3));
        row[PlayerRow::Goalkeeper] = flag(q.value(4));
    }
    return Status::success();
}

// The result is marked-up text, so it needs a display that understands the tags. A sheet without
// players gets the warning in red, otherwise the number of players is shown.
QString playerStatusText(const SheetPlayers &players)
{
    if (!players.hasPlayers())
        return QStringLiteral("<B>Der Mannschafts-Meldebogen enthält noch <FONT color=\"#FF0000\">keine "
                              "Spielerdaten</FONT></B>");
    return QStringLiteral("<B>Der Mannschafts-Meldebogen enthält Spielerdaten (") + QString::number(players.count())
        + QStringLiteral(" Spieler)</B>");
}

} // namespace vm::sheets
