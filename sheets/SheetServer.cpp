/*
 * Moves team sheets between the local disk and the association's server, and turns the server's
 * index text into rows for the list of stored sheets. For an upload, uploadSheet checks the
 * values, counts the players in the stored file, builds names and index line with planUpload,
 * prepares two temp copies and sends the sheet before its index line. For the list,
 * fetchSeasonIndex downloads and unpacks the season's archive, parseIndexLines splits it,
 * clubSheets filters and sorts, and fillServerList writes rows to a scratch table. Uploads and
 * downloads share the caller's temp folder, which the fetch functions clear first, so they must
 * not overlap in the same folder.
 */
#include "sheets/SheetServer.h"

#include "core/Global.h"
#include "core/Sql.h"
#include "core/Win1252.h"
#include "platform/FileWrite.h"
#include "platform/cab/Cab.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetRules.h"
#include "sheets/SheetUploads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>

namespace vm::sheets {

namespace {

using Lines = Result<QVector<IndexLine>>;

// These words are data as well as labels: planUpload writes them into the Kind field and
// preselectedSeason compares them with the offered choices.
const QString kFeld = QStringLiteral("Feld");
const QString kHalle = QStringLiteral("Halle");

// Callers append bare file names to the result, so the slash has to be there. An empty folder
// becomes "/", so callers must pass a real one.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A field must not split the line or the file; a letter the code page lacks
// goes in as its proposal (checkIndexValues refuses one without).
QString cleanField(QString text)
{
    // Each separator is replaced by one blank, so "A;B" becomes "A B" and the line keeps its ten
    // columns.
    for (QChar &c : text)
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    // Without a proposal the text stays as it is; an upload does not get this far with such a
    // value, because checkIndexValues has already refused it.
    return win1252::proposal(text).value_or(text);
}

// Pairs a value with the German subject, article included, that starts a message about it.
struct NamedValue {
    const char *what;
    QString value;
};

// The values of the index line that come from the user, named as the messages name them.
QVector<NamedValue> indexValues(const UploadRequest &r)
{
    // The order decides which bad value is reported first. Kind, player count and date are missing
    // because planUpload makes them itself. The club number field is listed although it has no
    // column of its own: it enters the file name through the stem.
    return {{"Der Vereinsname", r.clubName},  {"Die Staffel", r.league},   {"Die Altersklasse", r.ageClass},
            {"Die Mannschaft", r.team},       {"Das Spieljahr", r.season}, {"Die Vereinsnummer", r.clubNumberField},
            {"Die Vereinsnummer des Vereins", r.clubNumber}};
}

// Used twice for one upload: checkIndexValues takes the status to refuse values, and uploadSheet
// takes the note for its success message.
win1252::FileTexts indexTexts(const UploadRequest &r)
{
    win1252::FileTexts texts;
    for (const NamedValue &v : indexValues(r))
        texts.put(QString::fromUtf8(v.what), v.value);
    return texts;
}

// Gives an invalid date when the field is empty or not in this form; clubSheets relies on that to
// put such lines last.
QDate indexDate(const IndexLine &line)
{
    return QDate::fromString(line.field(IndexLine::Date).trimmed(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// "2014/2015" becomes "2014-2015", and "2014" stays as it is. With the slash left in, the season
// would name two folder levels instead of one.
QString seasonFolder(const QString &season)
{
    QString folder = season;
    folder.replace(QLatin1Char('/'), QLatin1Char('-'));
    return folder;
}

// Club number "1234" with positions 2, 0 and 1 gives "1234-2-0-1". The positions are not checked
// here; a -1 for an entry outside its list would go into the name, so checkIndexValues has to run
// before.
QString sheetStem(const QString &clubNumber, int leagueIndex, int ageClassIndex, int teamIndex)
{
    return QStringLiteral("%1-%2-%3-%4").arg(clubNumber).arg(leagueIndex).arg(ageClassIndex).arg(teamIndex);
}

QString playerCountField(const QStringList &passNumbers)
{
    // Only the first row decides between "0" and a count. With a filled first row every row
    // counts, blank ones included: "11", "", "13" gives "3".
    if (passNumbers.isEmpty() || passNumbers.first().trimmed().isEmpty())
        return QStringLiteral("0");
    return QString::number(passNumbers.size());
}

QByteArray indexLineBytes(const IndexLine &line)
{
    QStringList fields;
    // Runs over the field numbers, not the list's length: field() returns an empty text for a
    // missing entry, so the line has ten fields even when the list is shorter.
    for (int i = 0; i < IndexLine::FieldCount; ++i)
        fields << cleanField(line.field(i));
    return win1252::encode(fields.join(QLatin1Char(';'))) + "\r\n";
}

QVector<IndexLine> parseIndexLines(const QByteArray &bytes, int *skipped)
{
    QVector<IndexLine> lines;
    int bad = 0;
    for (const QString &text : win1252::splitLines(win1252::decode(bytes))) {
        // Only a line of nothing but blanks is passed over. One made of nine semicolons splits
        // into ten empty fields and is kept, since the split keeps empty parts.
        if (text.trimmed().isEmpty())
            continue;
        const QStringList parts = text.split(QLatin1Char(';'));
        // Shifted columns would show another club's sheet or a wrong file name.
        if (parts.size() != IndexLine::FieldCount) {
            ++bad;
            continue;
        }
        IndexLine line;
        line.fields = parts;
        lines << line;
    }
    // Adds to the caller's counter instead of setting it, so the caller must start it at 0. A null
    // pointer means the count is not wanted.
    if (skipped)
        *skipped += bad;
    return lines;
}

QString skippedIndexLinesNote(int skipped)
{
    // An empty text means there is nothing to report.
    if (skipped <= 0)
        return {};
    if (skipped == 1)
        return QStringLiteral("Eine Zeile der Liste auf dem Server wurde übergangen: Sie hat nicht zehn Felder.");
    return QStringLiteral("%1 Zeilen der Liste auf dem Server wurden übergangen: Sie haben nicht zehn Felder.")
        .arg(skipped);
}

// ---- upload

UploadServer UploadServer::session()
{
    // Binds the steps of uploadSheet to the real session. They are separate functions so that a
    // caller can hand in others and run the same upload without a server or a delay.
    UploadServer s;
    s.connect = [] { return ServerConnect(); };
    s.makeFolder = [](const QString &folder) {
        // The base folder is put in front here because makeDir is called on the session directly;
        // put hands its remote name to ServerUpload as it is.
        serverSession().makeDir(baseFolder(serverSettings()) + folder);
    };
    s.disconnect = [] { serverSession().disconnect(); };
    s.put = [](const QString &local, const QString &remote) { return ServerUpload(local, remote); };
    // Blocks the calling thread for the given time.
    s.wait = [](int ms) { QThread::msleep(ulong(ms)); };
    return s;
}

UploadPlan planUpload(const UploadRequest &r)
{
    UploadPlan p;
    // With club number "1234", positions 2, 0, 1 and season "2014/2015", the sheet goes to
    // "Meldebogen/2014-2015/1234-2-0-1.vxb" and the index line to "Daten/1234-2-0-1.MBG". The
    // index path carries no season; that stands inside the line.
    p.stem = sheetStem(r.clubNumberField, r.leagueIndex, r.ageClassIndex, r.teamIndex);
    p.remoteFolder = QStringLiteral("Meldebogen/") + seasonFolder(r.season);
    p.remoteSheet = p.remoteFolder + QLatin1Char('/') + p.stem + QStringLiteral(".vxb");
    p.remoteIndex = QStringLiteral("Daten/") + p.stem + QStringLiteral(".MBG");
    // The list already has ten entries from IndexLine's initialiser. Writing by index depends on
    // that, as it does not make the list grow.
    QStringList &f = p.line.fields;
    f[IndexLine::Kind] = r.indoor ? kHalle : kFeld;
    f[IndexLine::Season] = r.season;
    f[IndexLine::ClubName] = r.clubName;
    f[IndexLine::League] = r.league;
    f[IndexLine::AgeClass] = r.ageClass;
    f[IndexLine::Team] = r.team;
    f[IndexLine::Players] = playerCountField(r.passNumbers);
    f[IndexLine::Date] = r.today.toString(QStringLiteral("dd.MM.yyyy"));
    f[IndexLine::FileName] = p.stem + QStringLiteral(".vxb");
    // The club record's number, whereas the stem above uses the number shown in the sheet's field;
    // the two are separate inputs.
    f[IndexLine::ClubNumber] = r.clubNumber;
    return p;
}

Status checkIndexValues(const UploadRequest &r)
{
    const QString notStored =
        QStringLiteral("\n\nDer Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !");
    // indexLineBytes would quietly turn these characters into blanks, so they are refused here,
    // where the user can still correct the entry. The message shows the value simplified, so a
    // line break in it does not tear the sentence.
    for (const NamedValue &v : indexValues(r)) {
        if (v.value.contains(QLatin1Char(';')) || v.value.contains(QLatin1Char('\r'))
            || v.value.contains(QLatin1Char('\n')))
            return Status::failure(QStringLiteral("%1 „%2“ enthält ein Semikolon oder einen Zeilenumbruch. "
                                                  "Die Liste der Meldebögen auf dem Server trennt ihre Felder "
                                                  "damit; bitte ändern Sie den Eintrag.")
                                       .arg(QString::fromUtf8(v.what), v.value.simplified())
                                   + notStored);
    }
    // Never a '?' in the server's list for a letter without a proposal.
    if (Status s = indexTexts(r).status(); !s)
        return Status::failure(s.error() + notStored);
    // The position, not the text, goes into the file name, so a typed entry that is absent from
    // its list (index below 0) cannot be uploaded even if its text is fine.
    const struct {
        const char *what;
        QString value;
        int index;
    } listed[] = {{"Die Staffel", r.league, r.leagueIndex},
                  {"Die Altersklasse", r.ageClass, r.ageClassIndex},
                  {"Die Mannschaft", r.team, r.teamIndex}};
    for (const auto &v : listed) {
        if (v.index < 0)
            return Status::failure(QStringLiteral("%1 „%2“ steht nicht in der Liste des Meldebogens; der "
                                                  "Dateiname auf dem Server braucht ihre Stelle in der Liste.")
                                       .arg(QString::fromUtf8(v.what), v.value)
                                   + notStored);
    }
    return Status::success();
}

Notice notStoredNotice()
{
    return {kUploadCheckCaption, QStringLiteral("Der Mannschaftsmeldebogen wurde NICHT\nauf den Server gespeichert !"),
            Icon::Warning};
}

Notice noConnectionNotice() { return {kUploadConnectionCaption, kNoConnection, Icon::Error}; }

Question saveFirstQuestion()
{
    Question q;
    q.caption = kUploadCheckCaption;
    q.text = QStringLiteral("Der Mannschafts-Meldebogen wurde noch nicht gespeichert !\n\nJetzt speichern ?\n");
    q.buttons = Yes | No;
    q.defaultButton = Yes;
    return q;
}

QStringList missingEntryMessages(const QString &league, const QString &ageClass, const QString &team)
{
    // checkBeforeSave reports only the first missing field. Asking it three times, each time with
    // the other two filled in, brings out every gap: an empty league and an empty team give two
    // messages.
    const QString filled = QStringLiteral("x");
    QStringList messages;
    for (const auto &problem : {checkBeforeSave(league, filled, filled), checkBeforeSave(filled, ageClass, filled),
                                checkBeforeSave(filled, filled, team)})
        if (problem)
            messages << problem->message;
    return messages;
}

Notice uploadSheet(const UploadRequest &given, const UploadServer &server)
{
    // Nothing is written or sent for values the server's list cannot hold.
    if (Status s = checkIndexValues(given); !s)
        return {kUploadCaption, s.error(), Icon::Error};
    // The index line counts the players of the file that goes up, not of the screen.
    UploadRequest r = given;
    // Read before anything is written or sent, so an unreadable sheet leaves temp folder and
    // server untouched.
    QFile stored(given.sheetFile);
    if (!stored.open(QIODevice::ReadOnly))
        return {kUploadCaption,
                QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.\n\n"
                               "Der Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !")
                    .arg(QDir::toNativeSeparators(given.sheetFile)),
                Icon::Error};
    // The caller's pass numbers are dropped for column 1 of the file's player lines. The bytes are
    // kept because the checksum recorded at the end is taken from them too.
    r.passNumbers.clear();
    const QByteArray sheetBytes = stored.readAll();
    for (const QStringList &player : storedSheetPlayers(sheetBytes))
        r.passNumbers << player.value(1);
    stored.close();

    const UploadPlan plan = planUpload(r);
    const QString temp = withSlash(r.tempFolder);
    const Notice failed{kUploadCaption,
                        QStringLiteral("Der Mannschafts-Meldebogen konnte nicht auf den Server übertragen werden.\n\n"
                                       "Er wurde NICHT auf dem Server gespeichert !"),
                        Icon::Error};

    // Level by level: a server without "Meldebogen" yet gets it too.
    if (server.connect()) {
        server.makeFolder(QStringLiteral("Meldebogen"));
        server.makeFolder(plan.remoteFolder);
    }
    server.disconnect();

    const QString localIndex = temp + plan.stem + QStringLiteral(".MBG");
    const QString localSheet = temp + plan.stem + QStringLiteral(".vxb");
    bool ok = false;
    // Both temp copies carry the stem as their name. QFile::copy does not overwrite, so a copy
    // left from an earlier run has to be removed first or the copying would fail.
    ok = writeFileWhole(localIndex, indexLineBytes(plan.line)).ok();
    QFile::remove(localSheet);
    ok = ok && QFile::copy(r.sheetFile, localSheet);

    // The sheet goes first: an index line never points at a missing sheet.
    const bool prepared = ok;
    // Keeps the result of the first transfer apart from ok, which the second one overwrites; the
    // messages below need both.
    const bool sheetSent = ok && server.put(localSheet, plan.remoteSheet);
    if (sheetSent) {
        server.wait(1000);
        ok = server.put(localIndex, plan.remoteIndex);
    }
    // Runs after success and failure alike and before any of the returns below. The pattern is not
    // limited to the two copies, so the temp folder must hold nothing that is still needed.
    DeleteFiles(temp, QStringLiteral("*.*"));
    // Which transfer failed tells the association what to look for.
    if (prepared && !sheetSent)
        return {kUploadCaption,
                QStringLiteral("Die Meldebogen-Datei „%1“ konnte nicht auf den Server übertragen werden.\n\n"
                               "Der Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !")
                    .arg(plan.remoteSheet),
                Icon::Error};
    // The sheet is on the server now, but without a new index line. A repeated upload with the
    // same values uses the same names and sends both again.
    if (sheetSent && !ok)
        return {kUploadCaption,
                QStringLiteral("Die Meldebogen-Datei wurde übertragen, ihre Indexzeile „%1“ aber nicht.\n\n"
                               "Der Mannschafts-Meldebogen wurde NICHT auf dem Server gespeichert !")
                    .arg(plan.remoteIndex),
                Icon::Error};
    // Only a failed preparation gets here: the index file could not be written or the sheet could
    // not be copied. Both transfer failures have returned above.
    if (!ok)
        return failed;
    QString note = indexTexts(r).note();
    // Remembered for the overview: which saved sheets the server holds as they are.
    if (r.db.isValid()) {
        // The day comes from the request and the time from the clock. The path is made absolute so
        // that the record does not depend on the working directory.
        const Status noted = recordUpload(r.db, {plan.remoteSheet, QFileInfo(r.sheetFile).absoluteFilePath(),
                                                 sheetChecksum(sheetBytes), QDateTime(r.today, QTime::currentTime())});
        // The sheet is on the server by now, so a failed record only lengthens the note and the
        // notice still reports success.
        if (!noted)
            note += (note.isEmpty() ? QString() : QStringLiteral("\n\n"))
                + QStringLiteral("Das Hochladen konnte nicht vermerkt werden; die Übersicht führt den Meldebogen "
                                 "weiter als nicht hochgeladen. ")
                + noted.error();
    }
    return {kUploadCaption,
            QStringLiteral("Der Mannschafts-Meldebogen wurde auf dem Server gespeichert !")
                + (note.isEmpty() ? QString() : QStringLiteral("\n\n") + note),
            Icon::Information};
}

// ---- the list

QVector<ServerSeason> serverSeasonChoices(const QDate &today)
{
    QVector<ServerSeason> choices;
    // In 2014 the list starts with "Feld" 2015 and "Halle" 2015/2016 and ends with "Feld" 2010 and
    // "Halle" 2010/2011, twelve entries in all.
    for (int n = today.year() + 1; n >= 2010; --n) {
        choices.append({kFeld, QString::number(n)});
        choices.append({kHalle, QStringLiteral("%1/%2").arg(n).arg(n + 1)});
    }
    return choices;
}

int preselectedSeason(const QVector<ServerSeason> &choices, const QDate &today)
{
    const int y = today.year();
    // 31 May 2014 gives "Feld" 2014 and 1 June 2014 gives "Halle" 2014/2015. In the list made for
    // 2014 these stand at positions 2 and 3.
    const ServerSeason wanted = today.month() >= 6 ? ServerSeason{kHalle, QStringLiteral("%1/%2").arg(y).arg(y + 1)}
                                                   : ServerSeason{kFeld, QString::number(y)};
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).kind == wanted.kind && choices.at(i).season == wanted.season)
            return i;
    // When the wanted season is not offered, the first choice is taken; -1 stands for an empty
    // list.
    return choices.isEmpty() ? -1 : 0;
}

Result<QVector<IndexLine>> readIndexArchive(const QString &archivePath, const QString &folder, int *skipped)
{
    const QString target = withSlash(folder);
    if (Status s = cab::extractAll(archivePath, target); !s)
        return Lines::failure(s);
    // Entry names keep the case the association's side gave them.
    QString entry;
    // Searches the folder, not the archive, so a list left there by an earlier call would be found
    // too. fetchSeasonIndex clears the folder beforehand; other callers have to see to that
    // themselves.
    for (const QString &name : QDir(target).entryList(QDir::Files))
        if (name.compare(kIndexEntryName, Qt::CaseInsensitive) == 0)
            entry = target + name;
    if (entry.isEmpty())
        return Lines::failure(QStringLiteral("Das Archiv \"%1\" enthält keine Liste der Meldebögen.").arg(kIndexArchiveName));
    QFile f(entry);
    if (!f.open(QIODevice::ReadOnly))
        return Lines::failure(QStringLiteral("Die Liste der Meldebögen kann nicht gelesen werden."));
    return parseIndexLines(f.readAll(), skipped);
}

Result<QVector<IndexLine>> fetchSeasonIndex(const QString &season, const QString &tempFolder,
                                            const DownloadFn &download, int *skipped)
{
    const QString temp = withSlash(tempFolder);
    DeleteFiles(temp, QStringLiteral("*.*"));
    const QString local = temp + kIndexArchiveName;
    // A reported success is not enough: the file must also be there. Both cases give the same
    // message, so a failed transfer reads like a season without sheets.
    if (!download(QStringLiteral("Meldebogen/") + seasonFolder(season) + QLatin1Char('/') + kIndexArchiveName, local)
        || !QFile::exists(local))
        return Lines::failure(QStringLiteral("Auf dem Server sind keine Mannschaftsmeldebögen für das Spieljahr ")
                               + season + QStringLiteral(" gespeichert!"));
    return readIndexArchive(local, temp, skipped);
}

QVector<IndexLine> clubSheets(QVector<IndexLine> lines, const QString &clubName)
{
    // The name must match exactly, including case. The lines come in by value, so the caller's
    // list keeps its content and order.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const IndexLine &l) { return l.field(IndexLine::ClubName) != clubName; }),
                lines.end());
    // Newest first; a line without a readable date goes last.
    std::stable_sort(lines.begin(), lines.end(), [](const IndexLine &a, const IndexLine &b) {
        // Compared as dates because text would sort by day: 05.03.2014 belongs before 28.02.2014
        // here. Two unreadable dates count as equal, and the stable sort leaves them in the order
        // of the index.
        const QDate da = indexDate(a), db = indexDate(b);
        if (da.isValid() != db.isValid())
            return da.isValid();
        return da > db;
    });
    return lines;
}

QVector<QStringList> storedSheetPlayers(const QByteArray &sheetBytes)
{
    QVector<QStringList> players;
    const SheetCells cells = parseCells(sheetBytes);
    // The marker stays in column 0 of each returned line, so the pass number is in column 1, where
    // uploadSheet reads it.
    for (const QStringList &line : cells.lines())
        if (line.value(0) == QLatin1String("Spieler"))
            players << line;
    return players;
}

Result<QVector<QStringList>> fetchStoredSheetPlayers(const QString &season, const QString &fileName,
                                                     const QString &tempFolder, const DownloadFn &download)
{
    using Players = Result<QVector<QStringList>>;
    // One failure serves a refused name, a failed download and an unreadable file; the caller
    // cannot tell them apart.
    const Players missing = Players::failure(QStringLiteral("Der Mannschaftsmeldebögen wurde nicht gefunden!"));
    const QString temp = withSlash(tempFolder);
    DeleteFiles(temp, QStringLiteral("*.*"));
    // The name is joined to the local and the remote path, so it must not bring folders of its
    // own. It is checked before either path is built.
    if (!cab::isBareName(fileName))
        return missing;
    const QString local = temp + fileName;
    if (!download(QStringLiteral("Meldebogen/") + seasonFolder(season) + QLatin1Char('/') + fileName, local))
        return missing;
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly))
        return missing;
    return storedSheetPlayers(f.readAll());
}

QString serverListTableSql()
{
    return QStringLiteral("CREATE TABLE Temp (Spieljahr VARCHAR(20), Staffel VARCHAR(40), Verein VARCHAR(30), "
                          "Altersklasse VARCHAR(20), Mannschaft VARCHAR(5), Spieler VARCHAR(3), gemeldet VARCHAR(12))");
}

Status fillServerList(QSqlDatabase tempDb, const ServerSeason &season, const QVector<IndexLine> &rows)
{
    // Dropping, creating and filling belong to one transaction, and the commit comes only after
    // the last row. Every failure returns before it.
    sql::Transaction tx(tempDb);
    if (!tx)
        return tx.status();
    if (Status s = sql::exec(tempDb, QStringLiteral("DROP TABLE IF EXISTS Temp")); !s)
        return s;
    if (Status s = sql::exec(tempDb, serverListTableSql()); !s)
        return s;
    for (const IndexLine &l : rows) {
        // The values are bound in the order of the column list; change both together. The season
        // column takes the chosen season, such as "Halle 2014/2015", not the line's own Season
        // field.
        const Status s = sql::exec(tempDb,
                                   QStringLiteral("INSERT INTO Temp (Spieljahr, Staffel, Verein, Altersklasse, "
                                                  "Mannschaft, Spieler, gemeldet) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {season.text(), l.field(IndexLine::League), l.field(IndexLine::ClubName),
                                    l.field(IndexLine::AgeClass), l.field(IndexLine::Team),
                                    l.field(IndexLine::Players), l.field(IndexLine::Date)});
        if (!s)
            return s;
    }
    return tx.commit();
}

} // namespace vm::sheets
