/*
 * Collects what a club still has to do from the database and the sheet folders, and turns it into
 * a grouped list and a one-page print table. The gather function runs one collector after another
 * for players, matches, sheets and the backup; each appends Entry records with a kind, a text, a
 * target to open and sometimes a date. The group is not stored in an entry but derived from its
 * kind by groupOf, on which sorting, counting, filtering and printing all depend. A failed read of
 * players, matches or upload records ends the gathering with that status, so a caller gets a
 * complete list or none. The print works on a finished Overview and writes to a separate scratch
 * database.
 */
#include "overview/Overview.h"

#include "core/AppState.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Win1252.h"
#include "register/PlayerRules.h"
#include "season/SeasonPrints.h"
#include "sheets/SheetArchive.h"
#include "sheets/SheetRules.h"
#include "sheets/SheetUploads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

namespace vm::overview {

namespace {

QString day(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Qt numbers the days 1 (Monday) to 7 (Sunday), hence the minus one for the array. An invalid date
// reports day 0 and would index before the array, so it gives an empty string instead.
QString weekday(const QDate &d)
{
    static const char *const names[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return d.isValid() ? QString::fromLatin1(names[d.dayOfWeek() - 1]) : QString();
}

// Only exactly 1 takes the singular; 0 gives "0 Tagen". The plural is the dative form because the
// text is set after "in".
QString daysText(qint64 n) { return n == 1 ? QStringLiteral("1 Tag") : QStringLiteral("%1 Tagen").arg(n); }

// Builds "Name, Vorname (Pass 123)" from trimmed parts. An empty first name or pass number drops
// out together with its comma or brackets.
QString playerName(const QString &name, const QString &first, const QString &pass)
{
    QString who = name.trimmed();
    if (!first.trimmed().isEmpty())
        who += QStringLiteral(", ") + first.trimmed();
    if (!pass.trimmed().isEmpty())
        who += QStringLiteral(" (Pass ") + pass.trimmed() + QLatin1Char(')');
    return who;
}

// Fills the fields shared by the entries that lead to a player. Without a date argument the entry
// keeps an invalid date, as for missing pass data or names.
Entry playerEntry(Kind kind, qint64 id, const QString &text, const QDate &date = {})
{
    Entry e;
    e.kind = kind;
    e.text = text;
    e.target.type = Target::Player;
    e.target.playerId = id;
    e.date = date;
    return e;
}

// One player can yield several entries, because the checks on permission, pass number, birth date
// and name are independent of each other. They are collected in three lists so that the kinds stay
// together in the output, while passData and names keep the name order of the query.
Status addPlayers(QSqlDatabase db, const QDate &today, QVector<Entry> &out)
{
    QSqlQuery q(db);
    // The GERMAN collation has to be known to this connection, otherwise the statement fails and
    // the whole overview with it. LfdNr as last key keeps players of the same name in a fixed
    // order.
    if (Status s = sql::exec(q, QStringLiteral("SELECT LfdNr, Passnummer, Name, Vorname, GebDat, SpBerEnde FROM Spieler "
                                               "WHERE Aktiv = 1 ORDER BY Name COLLATE GERMAN, Vorname COLLATE GERMAN, "
                                               "LfdNr"));
        !s)
        return s;
    QVector<Entry> permissions, passData, names;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString pass = q.value(1).toString();
        const QString name = q.value(2).toString();
        const QString first = q.value(3).toString();
        const QString who = playerName(name, first, pass);
        const QDate end = players::dateOf(q.value(5));
        // The entry text needs the end date, so only the two states that have something to report
        // are handled; any other state adds nothing.
        switch (players::passState(end, today)) {
        case players::PassEndsSoon:
            // The three values go into one arg call, which replaces the markers in a single pass.
            // A percent sign with a digit inside a name is therefore not taken for a marker.
            permissions.append(playerEntry(Kind::PermissionEnding, id,
                                           QStringLiteral("%1: Spielberechtigung endet am %2 (in %3)")
                                               .arg(who, day(end), daysText(today.daysTo(end))),
                                           end));
            break;
        case players::PassEnded:
            permissions.append(playerEntry(Kind::PermissionEnded, id,
                                           QStringLiteral("%1: Spielberechtigung abgelaufen am %2").arg(who, day(end)),
                                           end));
            break;
        default:
            break;
        }
        if (pass.trimmed().isEmpty())
            passData.append(playerEntry(Kind::NoPassNumber, id, who + QStringLiteral(": keine Passnummer")));
        if (!players::dateOf(q.value(4)).isValid())
            passData.append(playerEntry(Kind::NoBirthDate, id, who + QStringLiteral(": kein Geburtsdatum")));
        const QString full = name.trimmed() + QStringLiteral(", ") + first.trimmed();
        // Only last and first name are tested here, not the pass number. The list holds the
        // letters that cannot be encoded and is empty for a name that fits.
        const QStringList letters = win1252::unencodable(full);
        if (!letters.isEmpty()) {
            // May be without a value; the text then says that the letters cannot stand in the
            // files instead of showing a replacement.
            const auto nearest = win1252::proposal(full);
            const QString shown = QStringLiteral("„") + letters.join(QStringLiteral("“, „")) + QStringLiteral("“");
            names.append(playerEntry(Kind::NameNotInFiles, id,
                                     nearest ? QStringLiteral("%1: %2 steht in den Verbandsdateien als „%3“")
                                                   .arg(who, shown, *nearest)
                                             : QStringLiteral("%1: %2 kann in den Verbandsdateien nicht stehen")
                                                   .arg(who, shown)));
        }
    }
    // Ended first: those players cannot play now.
    std::stable_sort(permissions.begin(), permissions.end(),
                     [](const Entry &a, const Entry &b) { return a.date < b.date; });
    out << permissions << passData << names;
    return Status::success();
}

// Gives a line such as "Sa 14.03.2026 15:00 · Liga, 5. Spieltag: Heim – Gast". The time is left
// out when blank, and the venue is added only for coming matches.
Entry matchEntry(Kind kind, const season::prints::ClubMatch &m)
{
    Entry e;
    e.kind = kind;
    e.date = m.date;
    e.target.type = Target::Matchday;
    e.target.planId = m.planId;
    e.target.matchday = m.matchday;
    QString when = weekday(m.date) + QLatin1Char(' ') + day(m.date);
    if (!m.time.trimmed().isEmpty())
        when += QLatin1Char(' ') + m.time.trimmed();
    e.text = QStringLiteral("%1 · %2, %3. Spieltag: %4 – %5").arg(when, m.league).arg(m.matchday).arg(m.home, m.away);
    if (kind == Kind::MatchSoon && !m.venue.trimmed().isEmpty())
        e.text += QStringLiteral(" · ") + m.venue.trimmed();
    return e;
}

// Asks for the club's matches twice with the same query object, changing just the date range
// between the calls: first from today to kMatchDays ahead, then everything before today.
Status addMatches(QSqlDatabase db, const Sources &src, QVector<Entry> &out)
{
    // Without a club number every plan's unnamed teams would count as the own.
    if (src.clubNumber.trimmed().isEmpty())
        return Status::success();
    season::prints::ClubListQuery query;
    query.ownClub = src.clubNumber.trimmed();
    query.from = src.today;
    query.to = src.today.addDays(kMatchDays);
    const auto soon = season::prints::listClubMatches(db, query, src.ageClassNames);
    if (!soon.ok())
        return soon.status();
    for (const auto &m : soon.value().matches)
        out.append(matchEntry(Kind::MatchSoon, m));
    query.from = QDate(1900, 1, 1);
    // Ends yesterday, so a match played today is not yet reported as lacking its result.
    query.to = src.today.addDays(-1);
    const auto past = season::prints::listClubMatches(db, query, src.ageClassNames);
    if (!past.ok())
        return past.status();
    // Postponed, cancelled and awarded matches carry a code: only "no result yet" is missing.
    for (const auto &m : past.value().matches)
        if (m.goals1 == -1)
            out.append(matchEntry(Kind::ResultMissing, m));
    return Status::success();
}

// Joins the filled fields among 4, 5 and 6 with blanks, then adds season and file name. If all
// three are blank, "Meldebogen" stands in, so the line never starts with the comma.
QString sheetName(const sheets::SheetHeader &h)
{
    // league, age class, team, season kind and season
    QStringList parts;
    for (int f : {4, 5, 6})
        if (!h.fields.value(f).trimmed().isEmpty())
            parts << h.fields.value(f).trimmed();
    QString text = parts.join(QLatin1Char(' '));
    const QString season = (h.fields.value(0).trimmed() + QLatin1Char(' ') + h.fields.value(1).trimmed()).trimmed();
    return (text.isEmpty() ? QStringLiteral("Meldebogen") : text) + QStringLiteral(", ") + season
        + QStringLiteral(" – „") + QFileInfo(h.path).fileName() + QStringLiteral("“");
}

// Compares the sheets on disk with the upload records by content, not by file time. Unchanged
// sheets give no entry; the others count as changed or as never uploaded, depending on whether a
// record has the same file name.
Status addSheets(QSqlDatabase db, const Sources &src, QVector<Entry> &out)
{
    const auto records = sheets::uploadRecords(db);
    if (!records.ok())
        return records.status();
    QVector<Entry> sheetEntries;
    for (const QString &folder : src.sheetFolders) {
        // An empty path has to be caught on its own, since QDir takes it for the current
        // directory, which exists.
        if (folder.isEmpty() || !QDir(folder).exists())
            continue;
        for (const sheets::SheetHeader &h : sheets::listSheets(folder)) {
            // Sheets of other seasons are skipped before their content is read; the wanted seasons
            // are handed in with the sources.
            if (!src.sheetSeasons.contains(h.fields.value(1).trimmed()))
                continue;
            QFile file(h.path);
            // A sheet that cannot be opened is passed over without an entry and does not fail the
            // overview.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray checksum = sheets::sheetChecksum(file.readAll());
            const QString path = QFileInfo(h.path).absoluteFilePath();
            bool current = false;
            QDateTime lastOfFile;
            // A matching checksum makes the sheet current whatever file name the record carries,
            // so a renamed but unchanged sheet needs no new upload. Records with another checksum
            // but the same file name supply the latest upload time; folders are ignored there, so
            // a moved sheet still finds its records.
            for (const sheets::UploadRecord &r : records.value()) {
                if (r.checksum == checksum)
                    current = true;
                else if (QFileInfo(r.file).fileName() == QFileInfo(path).fileName()
                         && (!lastOfFile.isValid() || r.when > lastOfFile))
                    lastOfFile = r.when;
            }
            if (current)
                continue;
            Entry e;
            e.target.type = Target::SheetFile;
            e.target.sheetFile = path;
            if (lastOfFile.isValid()) {
                e.kind = Kind::SheetChanged;
                e.date = lastOfFile.date();
                e.text = sheetName(h) + QStringLiteral(": seit dem Hochladen am %1 geändert").arg(day(e.date));
            } else {
                e.kind = Kind::SheetNotUploaded;
                e.text = sheetName(h) + QStringLiteral(": noch nicht auf dem Server");
            }
            sheetEntries.append(e);
        }
    }
    // Never uploaded first, then changed; by name within each.
    std::stable_sort(sheetEntries.begin(), sheetEntries.end(), [](const Entry &a, const Entry &b) {
        // Relies on the numeric order of the Kind values, so reordering that enum changes this
        // list. The text decides within one kind.
        return std::pair(int(a.kind), a.text) < std::pair(int(b.kind), b.text);
    });
    out << sheetEntries;
    return Status::success();
}

// Adds exactly one entry in every case, which is why nothing is returned that could fail.
void addBackup(QSqlDatabase db, const QDate &today, QVector<Entry> &out)
{
    const LastBackup last = lastBackup(db);
    Entry e;
    e.target.type = Target::Backup;
    if (!last.when.isValid()) {
        e.kind = Kind::BackupNone;
        e.text = QStringLiteral("Noch keine Datensicherung: bitte die Daten sichern");
    } else {
        e.date = last.when.date();
        const QString archive = QFileInfo(last.archive).fileName();
        e.text = QStringLiteral("Letzte Datensicherung am %1").arg(day(e.date));
        if (!archive.isEmpty())
            e.text += QStringLiteral(" („%1“)").arg(archive);
        const qint64 age = e.date.daysTo(today);
        // The limit itself still counts as recent: a backup exactly kBackupDays old is fine, one
        // day more makes it old.
        e.kind = age > kBackupDays ? Kind::BackupOld : Kind::BackupRecent;
        if (e.kind == Kind::BackupOld)
            e.text += QStringLiteral(": älter als %1 Tage, bitte die Daten sichern").arg(kBackupDays);
    }
    out.append(e);
}

bool hasLizenzColumn(QSqlDatabase db, const QString &column)
{
    return schema::tableExists(db, QStringLiteral("Lizenz")) && schema::columnExists(db, QStringLiteral("Lizenz"), column);
}

} // namespace

// Kinds not named here, among them the three backup kinds, fall into the backup group. A new kind
// needs its own case or it appears there without any warning.
Group groupOf(Kind kind)
{
    switch (kind) {
    case Kind::PermissionEnding:
    case Kind::PermissionEnded: return Group::Permissions;
    case Kind::NoPassNumber:
    case Kind::NoBirthDate: return Group::PassData;
    case Kind::NameNotInFiles: return Group::Names;
    case Kind::MatchSoon: return Group::MatchesSoon;
    case Kind::ResultMissing: return Group::ResultsMissing;
    case Kind::SheetNotUploaded:
    case Kind::SheetChanged: return Group::Sheets;
    default: return Group::Backup;
    }
}

QString groupTitle(Group group)
{
    switch (group) {
    case Group::Permissions: return QStringLiteral("Spielberechtigung endet oder ist abgelaufen");
    case Group::PassData: return QStringLiteral("Aktive Spieler/-innen ohne Passnummer oder Geburtsdatum");
    case Group::Names: return QStringLiteral("Namen, die die Verbandsdateien nicht aufnehmen");
    case Group::MatchesSoon: return QStringLiteral("Spiele der nächsten %1 Tage").arg(kMatchDays);
    case Group::ResultsMissing: return QStringLiteral("Spiele ohne Ergebnis");
    case Group::Sheets: return QStringLiteral("Meldebögen, die nicht aktuell auf dem Server sind");
    case Group::Backup: return QStringLiteral("Datensicherung");
    }
    return {};
}

// Can be smaller than the list from of(): with a recent backup, the backup group has one entry but
// counts 0.
int Overview::count(Group group) const
{
    // The backup line is always there; it counts only when it asks for a backup.
    return int(std::count_if(entries.cbegin(), entries.cend(), [group](const Entry &e) {
        return groupOf(e.kind) == group && e.kind != Kind::BackupRecent;
    }));
}

QVector<Entry> Overview::of(Group group) const
{
    QVector<Entry> out;
    for (const Entry &e : entries)
        if (groupOf(e.kind) == group)
            out.append(e);
    return out;
}

// Returns one or two seasons: the one today belongs to and, if it differs, the one proposed for a
// new sheet. Around a change of season both can therefore be of interest.
QStringList sheetSeasons(const QDate &today)
{
    QStringList seasons = {seasonForDate(today.year(), today.month())};
    const sheets::SeasonChoice next = sheets::seasonChoice(sheets::startsIndoor(today), today);
    // An index outside the list gives an empty string here, which the next check drops.
    const QString proposed = next.items.value(next.selected);
    if (!proposed.isEmpty() && !seasons.contains(proposed))
        seasons << proposed;
    return seasons;
}

Result<Overview> gather(QSqlDatabase db, const Sources &sources)
{
    Overview o;
    o.today = sources.today;
    QVector<Entry> players, matches, sheetEntries;
    if (Status s = addPlayers(db, sources.today, players); !s)
        return Result<Overview>::failure(s);
    if (Status s = addMatches(db, sources, matches); !s)
        return Result<Overview>::failure(s);
    if (Status s = addSheets(db, sources, sheetEntries); !s)
        return Result<Overview>::failure(s);
    // The sort below is stable, so the order the collectors produced, such as permissions by date,
    // survives inside each group.
    o.entries << players << matches << sheetEntries;
    addBackup(db, sources.today, o.entries);
    // Group order, each group keeping its own order.
    std::stable_sort(o.entries.begin(), o.entries.end(),
                     [](const Entry &a, const Entry &b) { return int(groupOf(a.kind)) < int(groupOf(b.kind)); });
    return o;
}

// A missing column, a failed read and any value other than 1 all mean no; the column is checked
// first so that a database without it is not queried.
bool showAtStart(QSqlDatabase db)
{
    if (!hasLizenzColumn(db, QStringLiteral("UebersichtStart")))
        return false;
    const auto v = sql::value(db, QStringLiteral("SELECT UebersichtStart FROM Lizenz ORDER BY rowid LIMIT 1"));
    return v.ok() && v.value().toInt() == 1;
}

Status storeShowAtStart(QSqlDatabase db, bool show)
{
    return sql::writeFirstRecord(db, QStringLiteral("Lizenz"), {QStringLiteral("UebersichtStart")}, {show ? 1 : 0});
}

// Example with 7 groups, 4 of them empty, and 20 lines: 20 - 7 headings - 4 empty notes leaves 9.
// Groups of 2, 10 and 10 entries then get 2, 4 and 3 lines. The second prints 3 entries and "… und
// 7 weitere", the third 2 entries and "… und 8 weitere".
Status fillPrint(QSqlDatabase scratchDb, const Overview &overview, int lines)
{
    // Each group gets its heading and an even share of the lines; what does
    // not fit is counted, so the print stays one page.
    QVector<QVector<Entry>> groups(kGroupCount);
    for (const Entry &e : overview.entries)
        groups[int(groupOf(e.kind))].append(e);
    // Every group has its heading; an empty one also its "nichts zu tun".
    int left = lines - kGroupCount;
    for (const auto &g : groups)
        left -= g.isEmpty() ? 1 : 0;
    left = std::max(0, left);
    QVector<int> shown(kGroupCount, 0);
    // Round by round one more line per group that still has entries.
    for (bool more = true; more && left > 0;) {
        more = false;
        // Groups that are used up are skipped, so their share passes to the longer ones. A round
        // that gives out nothing leaves more at false and ends the loop, even with lines left
        // over.
        for (int g = 0; g < kGroupCount && left > 0; ++g)
            if (shown[g] < groups[g].size()) {
                ++shown[g];
                --left;
                more = true;
            }
    }
    // Dropping, creating and filling the table belong to one transaction, and the commit is
    // reached only after every insert succeeded.
    sql::Transaction tx(scratchDb);
    if (!tx)
        return tx.status();
    if (Status s = sql::execAll(scratchDb, {QStringLiteral("DROP TABLE IF EXISTS Temp"),
                                            QStringLiteral("CREATE TABLE Temp (Nr INTEGER, Gruppe VARCHAR(80), "
                                                           "Zeile VARCHAR(200), Art INTEGER)")});
        !s)
        return s;
    // Nr is the group index and keeps the groups in order. The heading's number comes from
    // count(), so it tells the full total even where lines are cut, and 0 for a recent backup. Art
    // is 1 for something to do, 0 for the recent backup and 2 for the filler lines.
    const auto insert = [&](int g, const QString &line, int kind) {
        return sql::exec(scratchDb, QStringLiteral("INSERT INTO Temp (Nr, Gruppe, Zeile, Art) VALUES (?, ?, ?, ?)"),
                         {g, QStringLiteral("%1 (%2)").arg(groupTitle(Group(g))).arg(overview.count(Group(g))), line,
                          kind});
    };
    for (int g = 0; g < kGroupCount; ++g) {
        const QVector<Entry> &list = groups[g];
        if (list.isEmpty()) {
            if (Status s = insert(g, QStringLiteral("nichts zu tun"), 2); !s)
                return s;
            continue;
        }
        // A cut group gives its last line to the count of the rest.
        int take = shown[g];
        if (take < list.size() && take > 0)
            --take;
        for (int i = 0; i < take; ++i)
            if (Status s = insert(g, list[i].text, list[i].kind == Kind::BackupRecent ? 0 : 1); !s)
                return s;
        if (take < list.size())
            if (Status s = insert(g, QStringLiteral("… und %1 weitere").arg(list.size() - take), 2); !s)
                return s;
    }
    return tx.commit();
}

} // namespace vm::overview
