/*
 * Gathers everything stored about one player into a readable text file, and replaces the personal
 * data of an inactive player with neutral values. Both paths start with loadPlayer(), which reads
 * the row afresh and works out the pass number, the display name and the two states. The export
 * lists the register fields and then searches sheet and exchange files for the pass number. For
 * anonymising, anonymiseQuestion() supplies the question and anonymisePlayer() does the work after
 * a yes; both apply the same refusal() rules.
 */
#include "register/PlayerPrivacy.h"

#include "core/Sql.h"
#include "core/Win1252.h"
#include "platform/FileWrite.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vm::privacy {

namespace {

// Serves both as the value written and as the mark by which loadPlayer() recognises an anonymised
// row. With a different text here, rows already anonymised would no longer be recognised.
const char kAnonymousName[] = "Anonym";

// Ties a column of Spieler to its label in the export; the kind decides how shown() formats the
// value.
struct Label {
    const char *field;
    const char *label;
    enum Kind { Text, Date, Flag } kind = Text;
};

// The order here is the order in the exported file. A column missing from this table is still
// exported, under its raw name and as plain text.
const Label kPlayerLabels[] = {
    {"LfdNr", "Laufende Nummer"},
    {"Passnummer", "Passnummer"},
    {"Name", "Name"},
    {"Vorname", "Vorname"},
    {"GebDat", "Geburtsdatum", Label::Date},
    {"Altersklasse", "Altersklasse"},
    {"Geschlecht", "weiblich", Label::Flag},
    {"Aktiv", "aktiv", Label::Flag},
    {"SpBerHalle", "spielberechtigt Halle", Label::Flag},
    {"SpBerFeld", "spielberechtigt Feld", Label::Flag},
    {"SpBerHalleFeld", "spielberechtigt Halle und Feld", Label::Flag},
    {"SpielBerPflicht", "Spielberechtigung ab", Label::Date},
    {"SpBerEndeJahr", "Spielberechtigung bis Jahr"},
    {"SpBerEnde", "Spielberechtigung bis", Label::Date},
    {"NeuerPass", "Passstatus"},
    {"Korbhueter", "Korbhüter/-in", Label::Flag},
    {"PassOK", "Pass in Ordnung", Label::Flag},
    {"Strasse", "Straße"},
    {"PLZ", "PLZ"},
    {"Ort", "Ort"},
    {"Telefon1", "Telefon 1"},
    {"Telefon2", "Telefon 2"},
    {"TelMobil", "Mobiltelefon"},
    {"Telefax", "Fax"},
    {"EMail", "Mail-Adresse"},
    {"Bemerkung", "Bemerkung"},
    {"AnzSpiele", "Anzahl Spiele"},
    {"Verein", "Vereinsnummer"},
};

// The eleven fields of a "Spieler" line of a sheet file.
const char *const kSheetPlayerColumns[] = {"Zeilenart", "Passnummer", "Name", "Vorname", "Geburtsdatum",
                                           "Spielberechtigung ab", "Spielberechtigung bis", "gemeldet", "Halle",
                                           "Feld", "Korbhüter/-in"};
// The 25 fields of a player line of an exchange file.
const char *const kExchangeColumns[] = {
    "Passnummer", "Name", "Vorname", "Geburtsdatum", "Spielberechtigung ab", "Spielberechtigung bis",
    "Spielberechtigung bis Jahr", "aktiv", "Straße", "PLZ", "Ort", "Telefon 1", "Telefon 2", "Mobiltelefon",
    "Fax", "Mail-Adresse", "Pass in Ordnung", "weiblich", "Bemerkung", "Altersklasse", "Passstatus",
    "spielberechtigt Halle", "spielberechtigt Feld", "Korbhüter/-in", "spielberechtigt Halle und Feld"};

QString shown(const QVariant &v, Label::Kind kind)
{
    if (v.isNull())
        return QString();
    if (kind == Label::Date) {
        // Only the first ten characters are read, so a stored time does not matter:
        // "2009-03-07T00:00:00" shows as "07.03.2009". A value that is no ISO date is shown as
        // stored, so nothing is lost from the export.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
    }
    if (kind == Label::Flag)
        return v.toInt() ? QStringLiteral("ja") : QStringLiteral("nein");
    return v.toString();
}

// The row of one player with the values derived from it. It is a snapshot: later changes in the
// database do not show in it.
struct Player {
    QSqlRecord record;
    QString pass;
    QString displayName;
    bool active = true;
    bool anonymous = false;
};

Result<Player> loadPlayer(QSqlDatabase db, qint64 lfdNr)
{
    QSqlQuery q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT * FROM Spieler WHERE LfdNr = ?"), {lfdNr}); !s)
        return Result<Player>::failure(s);
    if (!q.next())
        return Result<Player>::failure(QStringLiteral("Der Spieler / die Spielerin ist nicht mehr im Register."));
    Player p;
    p.record = q.record();
    // Trimmed because linesAbout() compares it with trimmed fields.
    p.pass = p.record.value(QStringLiteral("Passnummer")).toString().trimmed();
    const QString name = p.record.value(QStringLiteral("Name")).toString();
    const QString first = p.record.value(QStringLiteral("Vorname")).toString();
    p.displayName = first.isEmpty() ? name : name + QStringLiteral(", ") + first;
    const QVariant active = p.record.value(QStringLiteral("Aktiv"));
    p.active = active.isNull() || active.toInt() != 0; // no value counts as active, as the start-up sets it
    // All three signs are required, so a real player with this surname is not taken for an
    // anonymised one as long as a first name or birth date is stored. They match what
    // anonymisePlayer() writes.
    p.anonymous = name == QLatin1String(kAnonymousName) && first.isEmpty()
        && p.record.value(QStringLiteral("GebDat")).isNull();
    return p;
}

// A bare, harmless file name part.
QString namePart(const QString &text)
{
    // Everything but letters, digits, "-" and "_" becomes "_", path separators and dots included:
    // "12/34 A" gives "12_34_A". An empty text gives "ohne", so the file name keeps its shape.
    QString out;
    for (const QChar c : text)
        out += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("ohne") : out;
}

QString labelled(const QStringList &fields, const char *const *labels, int labelCount, int firstLabel = 0)
{
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i) {
        const int l = i + firstLabel;
        // Fields beyond the known columns are kept under their position. A twelfth field of a
        // sheet line, which has eleven labels, appears as "Feld 12".
        const QString label = l < labelCount ? QString::fromUtf8(labels[l]) : QStringLiteral("Feld %1").arg(i + 1);
        parts << label + QStringLiteral(": ") + fields[i];
    }
    return parts.join(QStringLiteral("; "));
}

// The lines of one exchange or sheet file that name the pass number in a field of their own.
QStringList linesAbout(const QString &path, const QString &pass, bool sheet)
{
    QFile f(path);
    // Returns a line instead of an empty list, so that an unreadable file is named in the export
    // and not passed over as one without a match.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("  (Die Datei konnte nicht gelesen werden.)")};
    const QStringList lines = win1252::splitLines(win1252::decode(f.readAll()));
    QStringList out;
    for (int n = 0; n < lines.size(); ++n) {
        QStringList fields = lines[n].split(QLatin1Char('\t'));
        // Drops the empty fields at the end of a line, which would otherwise show up as labels
        // without values.
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        bool names = false;
        for (const QString &field : fields)
            names = names || field.trimmed() == pass;
        if (!names)
            continue;
        // Column labels are used only where the layout is known: "Spieler" lines of a sheet, and
        // lines after the header of an exchange file. Other matches are listed with their raw
        // fields. Line numbers count from 1, as an editor shows them.
        if (sheet && fields.value(0) == QLatin1String("Spieler"))
            out << QStringLiteral("  Spielerzeile %1: ").arg(n + 1)
                    + labelled(fields, kSheetPlayerColumns, int(std::size(kSheetPlayerColumns)));
        else if (!sheet && n > 0)
            out << QStringLiteral("  Spielerzeile %1: ").arg(n + 1)
                    + labelled(fields, kExchangeColumns, int(std::size(kExchangeColumns)));
        else
            out << QStringLiteral("  Zeile %1: ").arg(n + 1) + fields.join(QStringLiteral(" | "));
    }
    if (out.isEmpty())
        return out;
    // What the file is: the first line of a sheet, the header of an exchange file.
    const QStringList head = lines.value(0).split(QLatin1Char('\t'));
    // The heading lines are added only after a match was found, since an empty result tells
    // fileSection() to leave the file out.
    if (sheet)
        out.prepend(QStringLiteral("  Meldebogen: ") + QStringList(head.mid(0, 7)).join(QStringLiteral(", ")));
    else
        out.prepend(QStringLiteral("  Kopf: ") + QStringList(head.mid(0, 5)).join(QStringLiteral(", ")));
    return out;
}

QStringList filesWithExtension(const QString &folder, const QString &extension)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    // The extension is compared by hand to ignore case, so "a.VXB" is found as well as "a.vxb".
    // Sorting by name keeps the order of the export stable.
    for (const QFileInfo &fi : entries)
        if (fi.suffix().compare(extension, Qt::CaseInsensitive) == 0)
            out << fi.absoluteFilePath();
    return out;
}

void fileSection(QStringList &text, const QString &heading, const QStringList &files, const QString &pass, bool sheet)
{
    text << QString() << QStringLiteral("== ") + heading + QStringLiteral(" ==");
    int found = 0;
    for (const QString &path : files) {
        // Without a pass number no file is opened, and the section ends with the line saying that
        // no file names it.
        const QStringList lines = pass.isEmpty() ? QStringList() : linesAbout(path, pass, sheet);
        if (lines.isEmpty())
            continue;
        ++found;
        text << QStringLiteral("Datei: ") + QDir::toNativeSeparators(path) + QStringLiteral(" (geändert am ")
                    + QFileInfo(path).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QLatin1Char(')');
        text << lines;
    }
    if (found == 0)
        text << QStringLiteral("(keine Datei nennt die Passnummer)");
}

} // namespace

Result<ExportOutcome> exportPlayerData(QSqlDatabase db, const Folders &folders, qint64 lfdNr, const QDateTime &now)
{
    Result<Player> loaded = loadPlayer(db, lfdNr);
    if (!loaded)
        return Result<ExportOutcome>::failure(loaded.status());
    const Player &p = loaded.value();

    QStringList text;
    // Name and pass number go into one arg() call, which replaces both places at once. With
    // chained calls, a "%2" inside the name would be taken for a place to fill.
    text << QStringLiteral("Gespeicherte Daten zu %1 (Passnummer %2)").arg(p.displayName, p.pass)
         << QStringLiteral("Zusammengestellt am %1 um %2 Uhr")
                .arg(now.toString(QStringLiteral("dd.MM.yyyy")), now.toString(QStringLiteral("HH:mm")))
         << QString() << QStringLiteral("== Spielerregister ==");
    QStringList listed;
    for (const Label &l : kPlayerLabels) {
        // Labelled fields that this database does not have are skipped; the others are noted in
        // listed for the second pass below.
        const int i = p.record.indexOf(QLatin1String(l.field));
        if (i < 0)
            continue;
        listed << QLatin1String(l.field);
        text << QString::fromUtf8(l.label) + QStringLiteral(": ") + shown(p.record.value(i), l.kind);
    }
    // Fields added later are listed too: everything stored is in the file.
    for (int i = 0; i < p.record.count(); ++i)
        if (!listed.contains(p.record.fieldName(i), Qt::CaseInsensitive))
            text << p.record.fieldName(i) + QStringLiteral(": ") + shown(p.record.value(i), Label::Text);

    // Sheets are searched in the exchange folder and in the archive, in this order.
    QStringList sheets = filesWithExtension(folders.importExport, QStringLiteral("vxb"));
    sheets << filesWithExtension(folders.archive, QStringLiteral("vxb"));
    fileSection(text, QStringLiteral("Mannschafts-Meldebögen"), sheets, p.pass, true);
    fileSection(text, QStringLiteral("Spieler-Austauschdateien"),
                filesWithExtension(folders.importExport, QStringLiteral("KSPI")), p.pass, false);

    // The folder must end with a separator, as the name is appended directly. The name holds the
    // date but no time, so a second export of the same player on one day goes to the same path.
    const QString path = folders.importExport + QStringLiteral("Spielerdaten-%1-%2.txt")
                                                    .arg(namePart(p.pass), now.toString(QStringLiteral("yyyy-MM-dd")));
    QDir().mkpath(folders.importExport);
    if (Status s = writeFileWhole(path, (text.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()); !s)
        return Result<ExportOutcome>::failure(s.error());

    ExportOutcome outcome;
    outcome.path = path;
    outcome.notice = {kExportCaption,
                      QStringLiteral("Alle gespeicherten Daten von %1 stehen in der Datei\n\n%2")
                          .arg(p.displayName, QDir::toNativeSeparators(path)),
                      Icon::Information};
    return outcome;
}

namespace {
Status refusal(const Player &p)
{
    // Tested before the anonymised state, so an active player gets this message whatever the other
    // fields hold.
    if (p.active)
        return Status::failure(QStringLiteral("%1 ist als aktiv geführt.\n\nNur Spieler/-innen, die nicht mehr aktiv "
                                              "sind, können anonymisiert werden.")
                                   .arg(p.displayName));
    if (p.anonymous)
        return Status::failure(QStringLiteral("Die Daten dieses Spielers / dieser Spielerin (Passnummer %1) sind "
                                              "bereits anonymisiert.")
                                   .arg(p.pass));
    return Status::success();
}
} // namespace

Result<Question> anonymiseQuestion(QSqlDatabase db, qint64 lfdNr)
{
    Result<Player> loaded = loadPlayer(db, lfdNr);
    if (!loaded)
        return Result<Question>::failure(loaded.status());
    // Checked before asking, so the user is not asked to confirm something that would be refused
    // afterwards.
    if (Status s = refusal(loaded.value()); !s)
        return Result<Question>::failure(s);
    Question q;
    q.caption = kAnonymiseCaption;
    q.text = QStringLiteral("Sollen Name, Vorname, Geburtsdatum, Anschrift und Kontaktdaten von\n\n%1 (Passnummer %2)"
                            "\n\ndurch neutrale Werte ersetzt werden?\n\nPassnummer, Verein und Spielzeiten bleiben "
                            "erhalten. Das kann nicht rückgängig gemacht werden.")
                 .arg(loaded.value().displayName, loaded.value().pass);
    q.buttons = Yes | No;
    // The step cannot be undone, so pressing Enter without reading must not start it.
    q.defaultButton = No;
    q.icon = Icon::Question;
    return q;
}

Result<Notice> anonymisePlayer(QSqlDatabase db, qint64 lfdNr)
{
    // Loaded and checked again, because the row may have changed while the question was open.
    Result<Player> loaded = loadPlayer(db, lfdNr);
    if (!loaded)
        return Result<Notice>::failure(loaded.status());
    if (Status s = refusal(loaded.value()); !s)
        return Result<Notice>::failure(s);
    // The condition repeats the check, so an active player is never changed.
    QSqlQuery q(db);
    // Vorname becomes empty and GebDat NULL, which together with the name makes loadPlayer()
    // report the row as anonymised next time. A NULL in Aktiv does not match "Aktiv = 0", in line
    // with loadPlayer() counting it as active.
    if (Status s = sql::exec(q,
                             QStringLiteral("UPDATE Spieler SET Name = ?, Vorname = '', GebDat = NULL, Strasse = '', "
                                            "PLZ = '', Ort = '', Telefon1 = '', Telefon2 = '', TelMobil = '', "
                                            "Telefax = '', EMail = '', Bemerkung = '' WHERE LfdNr = ? AND Aktiv = 0"),
                             {QString::fromLatin1(kAnonymousName), lfdNr});
        !s)
        return Result<Notice>::failure(s);
    // The statement succeeds even if no row matches, for example when the player was set active or
    // removed after the check. Only the row count shows that nothing was changed.
    if (q.numRowsAffected() != 1)
        return Result<Notice>::failure(QStringLiteral("Der Spieler / die Spielerin wurde nicht anonymisiert."));
    // Uses the name loaded before the update, so the user still sees whose data was replaced.
    return Notice{kAnonymiseCaption,
                  QStringLiteral("Die Daten von %1 (Passnummer %2) sind anonymisiert. Passnummer, Verein und "
                                 "Spielzeiten bleiben erhalten.")
                      .arg(loaded.value().displayName, loaded.value().pass),
                  Icon::Information};
}

} // namespace vm::privacy
