/*
 * Brings point corrections, results and fixtures from the server into the stored plans. The two
 * ReadServer functions download into a temp folder, parse the lines and match report codes to plan
 * numbers; the compare functions then add the stored values and the changed flag, the filters pick
 * rows, and the save functions write them. Corrections are the exception: ReadServerResults writes
 * them to the database at once, while results and fixtures wait for their save call. Between
 * reading and saving a result travels as the text of two grid cells, which scoreCells makes and
 * scoreOfCells turns back into stored values.
 */
#include "season/ResultImport.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "core/Win1252.h"
#include "platform/cab/Cab.h"
#include "season/PendingTables.h"
#include "season/ResultsEntry.h"
#include "season/SeasonRules.h"
#include "season/Standings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>

namespace vm::season {

namespace {

const QString kTempMember = QStringLiteral("Temp.XXX");

// Writes *out only on success, so a caller's default survives bad text. Blank text fails as well,
// which makes an empty number field an invalid one.
bool toInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// "d.M.yyyy" (a time after it is ignored) or ISO; *ok false for anything else.
QDate parseServerDate(const QString &raw, bool *ok)
{
    // Cuts at the first space, so "24.9.2023 00:00" becomes "24.9.2023".
    const QString t = raw.trimmed().section(QLatin1Char(' '), 0, 0);
    *ok = true;
    // A missing date is accepted and comes back as a null date with *ok true. A caller that needs
    // a date must test isValid() too, as parseFixtures does.
    if (t.isEmpty())
        return {};
    for (const char *f : {"d.M.yyyy", "yyyy-MM-dd", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19yy, so "24.9.23" arrives here as 1923 and becomes
            // 2023, while "24.9.50" stays 1950. The shift applies to the four-digit patterns as
            // well.
            if (d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    // Catches an ISO date with the time attached by "T", such as "2023-09-24T15:00:00": it has no
    // space to cut at, and the patterns above refuse the trailing text.
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid())
        return iso;
    *ok = false;
    return {};
}

QDate storedDate(const QVariant &v)
{
    // Only the first ten characters count, so a stored time part does no harm. Unreadable text and
    // years up to 1900 give a null date, which dateText shows as empty.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() && d.year() > 1900 ? d : QDate();
}

// The pairs a server line may give: goals, or the codes of the season tables
// (postponed and cancelled on both sides, awarded on one side or both).
bool validScore(int home, int away)
{
    if (home >= 0 && away >= 0)
        return true;
    // Postponed and cancelled concern the whole match, so both sides must carry the same code;
    // postponed against 2 is refused.
    if (home == Postponed || home == Cancelled)
        return away == home;
    // Next to an award the other side must be 0 or awarded too. Awarded against 3 is refused,
    // although 3 alone would be a good number of goals.
    return (home == Awarded && (away == 0 || away == Awarded)) || (home == 0 && away == Awarded);
}

// The grid cells of a pair, as the results page shows a stored match; an
// awarded match shows "X" on its side.
void scoreCells(int home, int away, QString *h, QString *a)
{
    if (isAward(home, away)) {
        // awardText joins the sides with " : ", so the split gives home first and away second.
        // value() yields an empty string instead of reading past the end if a side is missing.
        const QStringList sides = awardText(home, away).split(QStringLiteral(" : "));
        *h = sides.value(0);
        *a = sides.value(1);
        return;
    }
    const ResultCells c = cellsForStored(home, away);
    *h = c.home;
    *a = c.away;
}

// Back from the cells to the stored values; false for text that is none of them.
bool scoreOfCells(const QString &h, const QString &a, int *home, int *away)
{
    // The fixed texts are tried before the digits. toInt behind the digit test still refuses a
    // number too large for int.
    const auto value = [](const QString &t, int *v) {
        if (t.isEmpty())
            *v = NoResult;
        else if (t == kPostponedText)
            *v = Postponed;
        else if (t == kCancelledText)
            *v = Cancelled;
        else if (t == scoreText(Awarded))
            *v = Awarded;
        else if (!IsDigitsOnly(t) || !toInt(t, v))
            return false;
        return true;
    };
    if (!value(h, home) || !value(a, away))
        return false;
    // Postponed or cancelled in the home cell stands for the whole match, so the away value is
    // overwritten whatever readable text its cell held.
    if (*home == Postponed || *home == Cancelled)
        *away = *home;
    // An empty home cell means no result even if the away cell holds a number: "" and "3" give
    // NoResult on both sides.
    if (*home == NoResult)
        *away = NoResult;
    // NoResult is let through before validScore, which would refuse it because it is neither a
    // goal count nor one of the season codes.
    return *home == NoResult || validScore(*home, *away);
}

// A stored award or decision of the association, which "no result" from the server leaves alone.
bool keepsAgainstNoResult(const QVariant &toreV1, const QVariant &toreV2, const QVariant &wertung)
{
    // toInt() turns a null column into 0, and 0 can be one half of an award, so null is replaced
    // by NoResult before the test.
    return isAward(toreV1.isNull() ? int(NoResult) : toreV1.toInt(), toreV2.isNull() ? int(NoResult) : toreV2.toInt())
           || wertung.toBool();
}

QStringList linesOf(const QByteArray &bytes) { return win1252::splitLines(win1252::decode(bytes)); }

QString percentText(const char *what, int done, int total)
{
    // Integer division rounds down: 7 of 40 gives 17. An empty list counts as finished, which also
    // avoids dividing by zero.
    const int pct = total > 0 ? done * 100 / total : 100;
    return QStringLiteral("%1 %2%").arg(QString::fromUtf8(what)).arg(pct);
}

void report(const ProgressText &progress, const char *what, int done, int total)
{
    // Callers may pass an empty function when nobody watches the progress.
    if (!progress)
        return;
    // Report only whole steps so that a long list does not flood the window.
    const int before = total > 0 ? (done - 1) * 100 / total : -1;
    // A call is passed on only when the whole percentage moves. With total 300, steps 1 and 2 both
    // stay at 0 and are dropped, while step 3 goes from 0 to 1 and is shown.
    const int now = total > 0 ? done * 100 / total : 100;
    if (done == 0 || done == total || before != now)
        progress(percentText(what, done, total));
}

// Report code -> plan number, preferring the plan of the file's season.
Result<QHash<QString, int>> planCodes(QSqlDatabase db, const QString &season)
{
    QSqlQuery q(db);
    // The order matters for duplicate codes: a later insert replaces an earlier one, so the plan
    // with the highest number wins within each of the two maps.
    if (!q.exec(QStringLiteral("SELECT IDNr, MeldeKennung, Spielzeit FROM PlanID ORDER BY IDNr")))
        return Result<QHash<QString, int>>::failure(sql::failure(q));
    QHash<QString, int> any, bySeason;
    while (q.next()) {
        const QString code = q.value(1).toString().trimmed();
        if (code.isEmpty())
            continue;
        any.insert(code, q.value(0).toInt());
        // The stored season is converted, the argument is not, so callers must pass the form with
        // a hyphen: "2023/24" in the table matches "2023-24" here.
        if (!season.isEmpty() && fileSeason(q.value(2).toString()) == season)
            bySeason.insert(code, q.value(0).toInt());
    }
    // Season matches overwrite the general ones. If a code belongs to plan 4 of 2023/24 and plan 9
    // of 2024/25, asking for "2023-24" gives 4. A season in which the code has no plan gives 9, so
    // a found plan need not be of the season asked for.
    for (auto it = bySeason.cbegin(); it != bySeason.cend(); ++it)
        any.insert(it.key(), it.value());
    return any;
}

// Fetches an archive and unpacks it; the text of "Temp.XXX" or a warning.
struct ArchiveText {
    // Stays false when the download failed, which callers report differently from an archive that
    // arrived but could not be unpacked.
    bool present = false;
    QString error;   // unpacking failed
    QByteArray text;
};

ArchiveText fetchArchive(const DownloadFn &download, const QString &remote, const QString &tempFolder,
                         const QString &localName)
{
    ArchiveText out;
    const QString local = QDir(tempFolder).filePath(localName);
    // No download function and a failed download look the same to the caller: present is false and
    // error is empty.
    if (!download || !download(remote, local))
        return out;
    out.present = true;
    const Status s = cab::extractAll(local, tempFolder);
    // The archive is removed before the status is looked at, so it goes whether or not unpacking
    // worked.
    QFile::remove(local);
    const QString member = QDir(tempFolder).filePath(kTempMember);
    // Members unpacked before a failure stay in the folder; both callers clear it with DeleteFiles
    // afterwards.
    if (!s) {
        out.error = s.error();
        return out;
    }
    QFile f(member);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("Das Archiv enthält keine Datei \"%1\".").arg(kTempMember);
        return out;
    }
    out.text = f.readAll();
    f.close();
    QFile::remove(member);
    return out;
}

// Inside the caller's transaction: the mark is set before and cleared after the
// recomputation, so only a start after a crash can find it set.
Status recomputeMarked(QSqlDatabase db, int planId)
{
    if (Status s = markTablesPending(db, planId); !s)
        return s;
    // On failure the mark is still set inside the open transaction, so the caller must return
    // without committing. applyCorrections and saveResults both do.
    if (Status s = recomputePlan(db, planId); !s)
        return s;
    return clearTablesPending(db, planId);
}

Status applyCorrections(QSqlDatabase db, const QString &season, const QList<CorrectionLine> &lines,
                        SkippedLines *skipped, QList<int> *touched)
{
    const auto codes = planCodes(db, season);
    if (!codes)
        return codes.status();
    // The corrections and the tables they change are written together.
    sql::Transaction tx(db);
    if (!tx)
        return tx.status();
    QSqlQuery upd(db);
    upd.prepare(QStringLiteral(
        "UPDATE StVereine SET Abzug = ?, KorrTore = ?, KorrGegen = ? WHERE PlanID = ? AND StaffNr = ?"));
    // Collects each plan once, however many lines it has, so its tables are computed once. Text
    // order puts plan 10 before plan 9.
    std::map<QString, int> plans;   // by number as text, as the recomputation runs
    for (const CorrectionLine &c : lines) {
        const auto it = codes.value().constFind(c.meldeKennung);
        if (it == codes.value().cend()) {
            ++skipped->unknownPlan;
            continue;
        }
        upd.addBindValue(c.abzug);
        upd.addBindValue(c.korrTore);
        upd.addBindValue(c.korrGegen);
        upd.addBindValue(it.value());
        upd.addBindValue(c.staffNr);
        if (!upd.exec())
            return sql::failure(upd);
        // A line whose StaffNr does not occur in the plan changes no row, so it causes no
        // recomputation.
        if (upd.numRowsAffected() > 0)
            plans.emplace(QString::number(it.value()), it.value());
    }
    QList<int> order;
    for (const auto &p : plans) {
        if (Status s = recomputeMarked(db, p.second); !s)
            return s;
        order << p.second;
    }
    // *touched is filled only after the commit, so a failed run reports no corrected plans.
    if (Status s = tx.commit(); !s)
        return s;
    *touched << order;
    return Status::success();
}

} // namespace

// ---- skipped lines

QString SkippedLines::note() const
{
    if (total() == 0)
        return {};
    QStringList parts;
    // A counter at zero adds no part, so the sentence names only the reasons that occurred.
    if (tooFewFields)
        parts << QStringLiteral("%1 mit zu wenigen Feldern").arg(tooFewFields);
    if (notANumber)
        parts << QStringLiteral("%1 mit einer ungültigen Zahl oder einem ungültigen Datum").arg(notANumber);
    // The count is tested here and again below because the German subject and its verb must agree
    // in number.
    const QString lines = total() == 1 ? QStringLiteral("Eine Zeile") : QStringLiteral("%1 Zeilen").arg(total());
    return QStringLiteral("%1 der Serverdatei %2 übergangen: %3.")
        .arg(lines, total() == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden"), parts.join(QStringLiteral(", ")));
}

// Lets one read add the parser's counters to those of the plan lookup.
SkippedLines &SkippedLines::operator+=(const SkippedLines &o)
{
    tooFewFields += o.tooFewFields;
    notANumber += o.notANumber;
    unknownPlan += o.unknownPlan;
    return *this;
}

// ---- readers

QChar detectSeparator(const QString &text)
{
    QString first;
    for (const QString &l : win1252::splitLines(text))
        if (!l.trimmed().isEmpty()) {
            // Only the first line that is not blank decides, and the choice then holds for the
            // whole file.
            first = l;
            break;
        }
    // Five parts are the least a correction line needs, so a character that merely occurs in a
    // text is not taken for the separator. The order settles ties, with the semicolon first. If
    // none fits, the semicolon is used and the field count of each line decides.
    for (QChar c : {QChar(';'), QChar('\t'), QChar(','), QChar('|')})
        if (first.split(c).size() >= 5)
            return c;
    return QChar(';');
}

ParsedLines<CorrectionLine> parseCorrections(const QByteArray &bytes, const StoredCode &stored)
{
    ParsedLines<CorrectionLine> out;
    const QString text = win1252::decode(bytes);
    const QChar sep = detectSeparator(text);
    for (const QString &l : win1252::splitLines(text)) {
        if (l.trimmed().isEmpty())
            continue;
        const QStringList f = l.split(sep);
        // This test comes before the field count, so lines of plans that are not stored are passed
        // over without being counted as skipped. f[0] exists even without a separator because
        // split() returns at least one part. An empty function lets every code through.
        if (stored && !stored(f[0].trimmed()))
            continue;
        if (f.size() < 5) {
            ++out.skipped.tooFewFields;
            continue;
        }
        CorrectionLine c;
        c.meldeKennung = f[0].trimmed();
        // One unreadable number drops the whole line, so a correction is never applied in part.
        if (!toInt(f[1], &c.staffNr) || !toInt(f[2], &c.abzug) || !toInt(f[3], &c.korrTore)
            || !toInt(f[4], &c.korrGegen)) {
            ++out.skipped.notANumber;
            continue;
        }
        out.lines << c;
    }
    return out;
}

ParsedLines<ServerResultLine> parseResults(const QByteArray &bytes, const StoredCode &stored)
{
    ParsedLines<ServerResultLine> out;
    for (const QString &l : linesOf(bytes)) {
        if (l.trimmed().isEmpty())
            continue;
        const QStringList f = l.split(QLatin1Char(';'));
        // A line without a report code is passed over silently, as is one of a plan that is not
        // stored.
        if (f[0].trimmed().isEmpty() || (stored && !stored(f[0].trimmed())))
            continue;
        // The last field read is f[9], hence ten. Field 6 is required to be there by this count
        // but its content is not used.
        if (f.size() < 10) {
            ++out.skipped.tooFewFields;
            continue;
        }
        ServerResultLine r;
        r.meldeKennung = f[0].trimmed();
        bool dateOk = false;
        r.date = parseServerDate(f[5], &dateOk);
        // An empty date passes, since parseServerDate reports it as good; the row then carries a
        // null date, which sorts first.
        if (!toInt(f[1], &r.spielNr) || !toInt(f[2], &r.home) || !dateOk) {
            ++out.skipped.notANumber;
            continue;
        }
        // The home field alone decides whether there is a result. The away field is read only if
        // there is one, so it may be blank or unreadable otherwise.
        r.hasResult = r.home != NoResult;
        if (r.hasResult && (!toInt(f[3], &r.away) || !validScore(r.home, r.away))) {
            ++out.skipped.notANumber;
            continue;
        }
        // The code for no result is cleared to 0 : 0, so hasResult must be asked before the goals
        // are used, as resultRows does.
        if (!r.hasResult)
            r.home = r.away = 0;
        r.checked = f[4].trimmed() == QLatin1String("1");
        r.group = f[7].trimmed();
        r.homeTeam = f[8].trimmed();
        r.awayTeam = f[9].trimmed();
        out.lines << r;
    }
    return out;
}

ParsedLines<ServerFixtureLine> parseFixtures(const QByteArray &bytes, const StoredCode &stored)
{
    ParsedLines<ServerFixtureLine> out;
    for (const QString &l : linesOf(bytes)) {
        if (l.trimmed().isEmpty())
            continue;
        const QStringList f = l.split(QLatin1Char(';'));
        if (stored && !stored(f[0].trimmed()))
            continue;
        if (f.size() < 8) {
            ++out.skipped.tooFewFields;
            continue;
        }
        ServerFixtureLine r;
        r.meldeKennung = f[0].trimmed();
        bool dateOk = false;
        r.date = parseServerDate(f[6], &dateOk);
        // Unlike a result, a fixture must have a date: the null date of an empty field is refused
        // here, because the date is what saveFixtures writes.
        if (!toInt(f[1], &r.spielNr) || !dateOk || !r.date.isValid()) {
            ++out.skipped.notANumber;
            continue;
        }
        r.group = f[3].trimmed();
        r.homeTeam = f[4].trimmed();
        r.awayTeam = f[5].trimmed();
        // The time stays plain text and is not checked; compareFixtures and sortFixtures also
        // treat it as text.
        r.time = f[7].trimmed();
        out.lines << r;
    }
    return out;
}

// ---- names and seasons

QString fileSeason(const QString &season)
{
    QString s = season.trimmed();
    // The season becomes part of a path on the server and of a local file name, where a slash
    // would start a new folder.
    return s.replace(QLatin1Char('/'), QLatin1Char('-'));
}
// Both places take the season: "2023-24" gives "Abzug/2023-24/2023-24.ABZ".
QString correctionsRemote(const QString &s) { return QStringLiteral("Abzug/%1/%1.ABZ").arg(s); }
QString resultsRemote(const QString &s) { return QStringLiteral("Ergebnisse/%1.ERG").arg(s); }
QString fixturesRemote(const QString &s) { return QStringLiteral("Termine/%1.Term").arg(s); }

QString noResultsFileMessage(const QString &s)
{
    return QStringLiteral("Auf dem Server sind keine Ergebnisse des Spieljahres %1 gespeichert !").arg(s);
}

// A null date gives empty text, so two missing dates compare as equal.
QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QList<SeasonEntry> listPlanSeasons(QSqlDatabase db)
{
    QList<SeasonEntry> out;
    QSqlQuery q(db);
    // MAX(Halle) makes one indoor plan enough to list the whole season as "Halle". A failed query
    // returns the empty list, just as having no plans does.
    if (!q.exec(QStringLiteral("SELECT DISTINCT Spielzeit, MAX(Halle) FROM PlanID "
                               "WHERE Spielzeit IS NOT NULL AND Spielzeit <> '' GROUP BY Spielzeit")))
        return out;
    while (q.next())
        out << SeasonEntry{q.value(1).toBool() ? QStringLiteral("Halle") : QStringLiteral("Feld"),
                           q.value(0).toString()};
    // Seasons are compared as text, which puts the newest first because they begin with the year.
    std::sort(out.begin(), out.end(), [](const SeasonEntry &a, const SeasonEntry &b) { return a.season > b.season; });
    return out;
}

QDate showFromDate(const SeasonEntry &entry)
{
    const int year = entry.season.left(4).toInt();
    // Text that does not start with a year gives 0 and so a null date, which filterResults takes
    // as no limit.
    if (year <= 0)
        return {};
    // "2023/24" starts on 1 October 2023 for "Halle" and on 1 April 2023 for "Feld".
    return entry.ort == QLatin1String("Halle") ? QDate(year, 10, 1) : QDate(year, 4, 1);
}

// ---- rows

Result<QList<ResultRow>> resultRows(QSqlDatabase db, const QString &season, const QList<ServerResultLine> &lines,
                                    SkippedLines *skipped)
{
    const auto codes = planCodes(db, season);
    if (!codes)
        return Result<QList<ResultRow>>::failure(codes.status());
    QList<ResultRow> rows;
    rows.reserve(lines.size());
    for (const ServerResultLine &l : lines) {
        // The lookup is needed for the plan number and also covers lines parsed without a
        // StoredCode filter; those without a plan are counted here.
        const auto it = codes.value().constFind(l.meldeKennung);
        if (it == codes.value().cend()) {
            ++skipped->unknownPlan;
            continue;
        }
        ResultRow r;
        r.staffel = l.group;
        r.date = l.date;
        r.spielNr = l.spielNr;
        r.homeTeam = l.homeTeam;
        r.awayTeam = l.awayTeam;
        // Without a result both cells stay empty, which scoreOfCells later reads as NoResult.
        if (l.hasResult)
            scoreCells(l.home, l.away, &r.newHome, &r.newAway);
        r.planId = it.value();
        r.newChecked = l.checked;
        rows << r;
    }
    return rows;
}

Result<QList<FixtureRow>> fixtureRows(QSqlDatabase db, const QString &season, const QList<ServerFixtureLine> &lines,
                                      SkippedLines *skipped)
{
    const auto codes = planCodes(db, season);
    if (!codes)
        return Result<QList<FixtureRow>>::failure(codes.status());
    QList<FixtureRow> rows;
    for (const ServerFixtureLine &l : lines) {
        const auto it = codes.value().constFind(l.meldeKennung);
        if (it == codes.value().cend()) {
            ++skipped->unknownPlan;
            continue;
        }
        FixtureRow r;
        r.staffel = l.group;
        r.spielNr = l.spielNr;
        r.homeTeam = l.homeTeam;
        r.awayTeam = l.awayTeam;
        // Only the new side is filled here; the old date and time and the changed flag come from
        // compareFixtures.
        r.newDate = l.date;
        r.newTime = l.time;
        r.planId = it.value();
        rows << r;
    }
    return rows;
}

Status compareResults(QSqlDatabase db, QList<ResultRow> &rows, const ProgressText &progress)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT ToreV1, ToreV2, Geprueft, Wertung FROM Spielplan WHERE PlanID = ? AND SpielNr = ? LIMIT 1"));
    for (int i = 0; i < rows.size(); ++i) {
        ResultRow &r = rows[i];
        q.addBindValue(r.planId);
        q.addBindValue(r.spielNr);
        if (!q.exec())
            return sql::failure(q);
        // The old values are reset first so that the same rows can be compared again, for example
        // after saving.
        r.oldHome.clear();
        r.oldAway.clear();
        r.oldChecked = false;
        bool keep = false;
        // A match missing from the plan and one with null home goals both leave the old cells
        // empty.
        if (q.next() && !q.value(0).isNull()) {
            scoreCells(q.value(0).toInt(), q.value(1).isNull() ? int(NoResult) : q.value(1).toInt(), &r.oldHome,
                       &r.oldAway);
            // The checked mark counts only beside a shown result; a mark on a match without one is
            // no difference.
            if (!r.oldHome.isEmpty())
                r.oldChecked = q.value(2).toBool();
            keep = keepsAgainstNoResult(q.value(0), q.value(1), q.value(3));
        }
        // Releases the statement before the next pass binds new values to it.
        q.finish();
        r.changed = r.newHome != r.oldHome || r.newAway != r.oldAway || r.newChecked != r.oldChecked;
        // "No result" from the server never replaces an award or a decision, so it is no change.
        if (keep && r.newHome.isEmpty())
            r.changed = false;
        report(progress, "Ergebnisse vergleichen", i + 1, rows.size());
    }
    // Sorting moves the rows, so index lists from filterResults must be made after this call.
    sortResults(rows);
    return Status::success();
}

Status compareFixtures(QSqlDatabase db, QList<FixtureRow> &rows, const ProgressText &progress)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DatumAngesetzt, Zeit FROM Spielplan WHERE PlanID = ? AND SpielNr = ? LIMIT 1"));
    for (int i = 0; i < rows.size(); ++i) {
        FixtureRow &r = rows[i];
        q.addBindValue(r.planId);
        q.addBindValue(r.spielNr);
        if (!q.exec())
            return sql::failure(q);
        r.oldDate.clear();
        r.oldTime.clear();
        if (q.next()) {
            r.oldDate = dateText(storedDate(q.value(0)));
            r.oldTime = q.value(1).toString().trimmed();
        }
        q.finish();
        // Dates are compared in their display form, times as plain text: "9:00" against a stored
        // "09:00" counts as a change. A match not in the plan has empty old values, so its row is
        // marked changed, though saveFixtures will pass it over.
        r.changed = dateText(r.newDate) != r.oldDate || r.newTime != r.oldTime;
        report(progress, "Termine vergleichen", i + 1, rows.size());
    }
    sortFixtures(rows);
    return Status::success();
}

void sortResults(QList<ResultRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const ResultRow &a, const ResultRow &b) {
        // Null dates sort before all real ones. The match number breaks the tie within a Staffel,
        // and rows equal in all three keep the server's order.
        if (a.date != b.date)
            return a.date < b.date;
        if (a.staffel != b.staffel)
            return a.staffel < b.staffel;
        return a.spielNr < b.spielNr;
    });
}

void sortFixtures(QList<FixtureRow> &rows)
{
    // Rows with the same date and time keep the order of the server file because the sort is
    // stable.
    std::stable_sort(rows.begin(), rows.end(), [](const FixtureRow &a, const FixtureRow &b) {
        if (a.newDate != b.newDate)
            return a.newDate < b.newDate;
        return a.newTime < b.newTime;
    });
}

QList<int> filterResults(const QList<ResultRow> &rows, const QDate &from, bool changedOnly)
{
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i) {
        // Once a start date is set, rows without a date are left out as well; a null start date
        // keeps them.
        if (from.isValid() && (!rows[i].date.isValid() || rows[i].date < from))
            continue;
        if (changedOnly && !rows[i].changed)
            continue;
        // Returns indexes into rows, not copies, so the list is valid only until rows is sorted or
        // replaced.
        out << i;
    }
    return out;
}

QList<int> filterFixtures(const QList<FixtureRow> &rows, bool changedOnly)
{
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i)
        if (!changedOnly || rows[i].changed)
            out << i;
    return out;
}

QList<int> changedRows(const QList<ResultRow> &rows, const QList<int> &shown)
{
    // Returns positions within shown, not indexes into rows: if shown is {2, 4} and only row 4
    // changed, the result is {1}.
    QList<int> out;
    for (int k = 0; k < shown.size(); ++k)
        if (rows[shown[k]].changed)
            out << k;
    return out;
}

QList<int> changedRows(const QList<FixtureRow> &rows, const QList<int> &shown)
{
    // Positions within shown again, so a caller reaches the fixture through rows[shown[k]].
    QList<int> out;
    for (int k = 0; k < shown.size(); ++k)
        if (rows[shown[k]].changed)
            out << k;
    return out;
}

// ---- reading from the server

ResultRead ReadServerResults(QSqlDatabase db, const QString &season, const DownloadFn &download,
                             const QString &tempFolder, const ProgressText &progress)
{
    ResultRead out;
    if (season.trimmed().isEmpty()) {
        out.warning = kChooseSeason;
        return out;
    }
    const auto codes = planCodes(db, season);
    if (!codes) {
        out.status = codes.status();
        return out;
    }
    // Holds codes by reference, so it must not outlive this call. It keeps lines of other plans
    // out of both parsers.
    const StoredCode stored = [&codes](const QString &code) { return codes.value().contains(code); };
    QDir().mkpath(tempFolder);
    const auto finish = [&]() -> ResultRead & {
        // Every return after the folder was created goes through here, so a failed read clears its
        // temp files too.
        DeleteFiles(tempFolder, QStringLiteral("*.*"));
        return out;
    };
    const QString abz = QDir(tempFolder).filePath(QStringLiteral("Temp.ABZ"));
    // A missing corrections file is no error: reading goes on with the results and sets no
    // warning.
    if (download && download(correctionsRemote(season), abz)) {
        out.correctionsArrived = true;
        QFile f(abz);
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        f.close();
        QFile::remove(abz);
        // The corrections file is plain text and is parsed as it came, while the results arrive in
        // an archive. If it could not be opened, bytes is empty and no line results.
        const auto parsed = parseCorrections(bytes, stored);
        out.skipped += parsed.skipped;
        // This commits at once. If the results cannot be read afterwards, the corrections stay
        // stored and correctedPlans still names their plans.
        out.status = applyCorrections(db, season, parsed.lines, &out.skipped, &out.correctedPlans);
        // A failed correction ends the read before the results are fetched, so the caller gets the
        // status without rows.
        if (!out.status)
            return finish();
    }
    const ArchiveText archive = fetchArchive(download, resultsRemote(season), tempFolder, season + QStringLiteral(".ERG"));
    if (!archive.present) {
        out.warning = noResultsFileMessage(season);
        return finish();
    }
    if (!archive.error.isEmpty()) {
        out.warning = QStringLiteral("Fehler");
        return finish();
    }
    out.filePresent = true;
    const auto parsed = parseResults(archive.text, stored);
    out.skipped += parsed.skipped;
    auto rows = resultRows(db, season, parsed.lines, &out.skipped);
    if (!rows) {
        out.status = rows.status();
        return finish();
    }
    out.rows = rows.value();
    // The rows are complete by now; this loop only drives the progress text.
    for (int i = 0; i < out.rows.size(); ++i)
        report(progress, "Ergebnisse einlesen", i + 1, out.rows.size());
    return finish();
}

FixtureRead ReadServerFixtures(QSqlDatabase db, const QString &season, const DownloadFn &download,
                               const QString &tempFolder, const ProgressText &progress)
{
    FixtureRead out;
    if (season.trimmed().isEmpty()) {
        out.warning = kChooseSeason;
        return out;
    }
    const auto codes = planCodes(db, season);
    if (!codes) {
        out.status = codes.status();
        return out;
    }
    QDir().mkpath(tempFolder);
    const ArchiveText archive =
        fetchArchive(download, fixturesRemote(season), tempFolder, season + QStringLiteral(".Term"));
    // The cases are chained instead of returning early so that each of them reaches the cleanup at
    // the end.
    if (!archive.present)
        out.warning = QString::fromUtf8(kNoFixturesFile);
    else if (!archive.error.isEmpty())
        out.warning = archive.error;
    else {
        out.filePresent = true;
        const auto parsed = parseFixtures(archive.text, [&codes](const QString &code) {
            return codes.value().contains(code);
        });
        out.skipped += parsed.skipped;
        auto rows = fixtureRows(db, season, parsed.lines, &out.skipped);
        if (!rows)
            out.status = rows.status();
        else
            out.rows = rows.value();
        for (int i = 0; i < out.rows.size(); ++i)
            report(progress, "Termine einlesen", i + 1, out.rows.size());
    }
    DeleteFiles(tempFolder, QStringLiteral("*.*"));
    return out;
}

// ---- saving

Status recomputePlan(QSqlDatabase db, int planId)
{
    // An awarded match counts in the table although its home field may hold -7.
    const auto last = sql::value(db, QStringLiteral("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ? AND "
                                                    "(ToreV1 >= 0 OR ToreV1 = -7 OR ToreV2 = -7)"),
                                 {planId});
    // Postponed and cancelled matches do not count towards the last match day, since their codes
    // are neither goals nor -7.
    if (!last)
        return last.status();
    // The tables are computed from the first match day up to the last one found, so results up to
    // Spieltag 7 give 1 to 7. With no result MAX is null, which toInt() turns into 0.
    return ComputeStandings(db, planId, 1, last.value().toInt());
}

Result<QList<int>> saveResults(QSqlDatabase db, const QList<ResultRow> &selected, const ProgressText &progress)
{
    std::map<QString, int> touched;   // ordered by the plan number as text
    // Results and the tables they give in one transaction: a crash leaves both old or both new.
    sql::Transaction tx(db);
    if (!tx)
        return Result<QList<int>>::failure(tx.status());
    {
        // The enclosing block ends the life of these statements before the tables are computed and
        // the transaction is committed, so no cursor of theirs is still open then.
        QSqlQuery find(db), plan(db), upd(db);
        find.prepare(QStringLiteral(
            "SELECT rowid, ToreV1, ToreV2, Wertung FROM Spielplan WHERE PlanID = ? AND SpielNr = ? LIMIT 1"));
        plan.prepare(QStringLiteral("SELECT Dreipunkte FROM PlanID WHERE IDNr = ?"));
        upd.prepare(QStringLiteral(
            "UPDATE Spielplan SET ToreV1 = ?, ToreV1Orig = ?, ToreV1Wert = ?, GToreV2Wert = ?, "
            "ToreV2 = ?, ToreV2Orig = ?, ToreV2Wert = ?, GToreV1Wert = ?, ErgText = ?, PktV1 = ?, PktV2 = ?, "
            "Geprueft = ?, Ausg = ? WHERE rowid = ?"));
        // Points for a win by plan number, so the plan is asked once and not for each match.
        QHash<int, int> winValue;
        for (int i = 0; i < selected.size(); ++i) {
            const ResultRow &r = selected[i];
            report(progress, "Ergebnisse speichern", i + 1, selected.size());
            find.addBindValue(r.planId);
            find.addBindValue(r.spielNr);
            if (!find.exec())
                return Result<QList<int>>::failure(sql::failure(find));
            // A match that the plan does not hold is passed over and does not cause its tables to
            // be computed.
            if (!find.next())
                continue;
            const qlonglong rowid = find.value(0).toLongLong();
            // The award or decision is read afresh from the database, so the protection holds
            // whether or not compareResults ran before.
            const bool keep = keepsAgainstNoResult(find.value(1), find.value(2), find.value(3));
            find.finish();
            if (!winValue.contains(r.planId)) {
                plan.addBindValue(r.planId);
                if (!plan.exec())
                    return Result<QList<int>>::failure(sql::failure(plan));
                // Three points with Dreipunkte set, otherwise two; a plan row that is not found
                // also gives two.
                winValue.insert(r.planId, plan.next() && plan.value(0).toBool() ? 3 : 2);
                plan.finish();
            }
            const int w = winValue.value(r.planId);
            int a = NoResult, b = NoResult;
            // A failed conversion may leave one of the two values set, so both are reset and the
            // row is handled as having no result.
            if (!scoreOfCells(r.newHome, r.newAway, &a, &b))
                a = b = NoResult;
            // Leaves the stored award or decision as it is, even if the row was selected for
            // saving.
            if (a == NoResult && keep)
                continue;
            QVariantList v;
            if (a >= 0 && b >= 0) {
                // With three points for a win, 3 : 2 gives 3 and 0, and 2 : 2 gives 1 and 1.
                const int p1 = a > b ? w : a == b ? 1 : 0;
                const int p2 = a < b ? w : a == b ? 1 : 0;
                // The values follow the placeholders of the UPDATE by position. The home goals
                // fill the home columns and GToreV2Wert, the goals against the away side; the away
                // goals do the reverse. Each branch must supply the same 13 values.
                v = {a, a, a, a, b, b, b, b, QStringLiteral("%1 : %2").arg(a).arg(b), p1, p2, r.newChecked, 0};
            } else if (a == Postponed || a == Cancelled) {
                // Neither goals nor points; the table passes the match over.
                v = {a, a, 0, 0, a, a, 0, 0, scoreText(a), 0, 0, r.newChecked, a == Cancelled ? 1 : 0};
            } else if (a == Awarded || b == Awarded) {
                // The awarded side wins without goals; both sides awarded give no points.
                const int p1 = a == Awarded && b == 0 ? w : 0;
                // Points need the other side to be exactly 0. Awarded against 0 gives the home
                // side a full win; with both awarded neither condition holds.
                const int p2 = b == Awarded && a == 0 ? w : 0;
                v = {a, a, a, a, b, b, b, b, scoreText(a) + QStringLiteral(" : ") + scoreText(b), p1, p2,
                     r.newChecked, 0};
            } else {
                // No result takes back a stored one: text and points are emptied, and the checked
                // mark is cleared whatever the row says.
                v = {-1, -1, 0, 0, -1, -1, 0, 0, QString(), 0, 0, false, 0};
            }
            // The rowid comes last because it belongs to the WHERE clause, after the 13 columns.
            v << rowid;
            for (const QVariant &x : v)
                upd.addBindValue(x);
            if (!upd.exec())
                return Result<QList<int>>::failure(sql::failure(upd));
            // A plan already in the map is left alone, so many results of one plan lead to one
            // recomputation.
            touched.emplace(QString::number(r.planId), r.planId);
        }
    }
    QList<int> order;
    int k = 0;
    for (const auto &p : touched) {
        report(progress, "Tabellen berechnen", ++k, int(touched.size()));
        // Runs only after all results are written, since the tables must see every one of them. A
        // failure returns before the commit.
        if (Status s = recomputeMarked(db, p.second); !s)
            return Result<QList<int>>::failure(s);
        order << p.second;
    }
    if (Status s = tx.commit(); !s)
        return Result<QList<int>>::failure(s);
    return order;
}

Result<int> saveFixtures(QSqlDatabase db, const QList<FixtureRow> &selected, const ProgressText &progress)
{
    sql::Transaction tx(db);
    if (!tx)
        return Result<int>::failure(tx.status());
    QSqlQuery find(db), upd(db), day(db);
    find.prepare(QStringLiteral("SELECT rowid, Spieltag FROM Spielplan WHERE PlanID = ? AND SpielNr = ? LIMIT 1"));
    // The server's date goes into both date columns; compareFixtures reads DatumAngesetzt back.
    upd.prepare(QStringLiteral("UPDATE Spielplan SET Datum = ?, DatumAngesetzt = ?, Zeit = ? WHERE rowid = ?"));
    day.prepare(QStringLiteral("UPDATE Termine SET Datum = ? WHERE PlanID = ? AND Spieltag = ?"));
    int written = 0;
    for (int i = 0; i < selected.size(); ++i) {
        const FixtureRow &r = selected[i];
        report(progress, "Ergebnisse speichern", i + 1, selected.size());
        find.addBindValue(r.planId);
        find.addBindValue(r.spielNr);
        if (!find.exec())
            return Result<int>::failure(sql::failure(find));
        // A match not in the plan is passed over and not counted in the returned number.
        if (!find.next())
            continue;
        const qlonglong rowid = find.value(0).toLongLong();
        // Copied before finish(), after which the query no longer gives its values.
        const QVariant spieltag = find.value(1);
        find.finish();
        // Stored as ISO text, the form storedDate expects when the fixtures are next compared.
        const QString iso = r.newDate.toString(Qt::ISODate);
        for (const QVariant &x : QVariantList{iso, iso, r.newTime, rowid})
            upd.addBindValue(x);
        if (!upd.exec())
            return Result<int>::failure(sql::failure(upd));
        // The match day in Termine takes the date of the match just saved. If two matches of
        // Spieltag 5 are saved with 14 and then 15 October, Termine ends with the 15th, so the
        // order of selected matters.
        for (const QVariant &x : QVariantList{iso, r.planId, spieltag})
            day.addBindValue(x);
        if (!day.exec())
            return Result<int>::failure(sql::failure(day));
        ++written;
    }
    // All fixtures are committed together. No tables are computed here, as goals and points stay
    // untouched.
    if (Status s = tx.commit(); !s)
        return Result<int>::failure(s);
    return written;
}

} // namespace vm::season
