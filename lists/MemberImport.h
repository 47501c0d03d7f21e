#pragma once
// Players from the club's member list: which column goes into which field of
// table Spieler, the merge of the rows with the register (new, changed,
// unchanged, problem) and storing the rows and fields the user keeps. Nothing
// in the register changes before storeMerge, which never deletes or
// deactivates a player.
#include "lists/MemberList.h"
#include "platform/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vm::members {

// Fields of Spieler a member list can fill; None is "nicht übernehmen".
enum class Field {
    None,
    Passnummer,
    Name,
    Vorname,
    GebDat,
    Geschlecht,
    Strasse,
    PLZ,
    Ort,
    Telefon1,
    Telefon2,
    TelMobil,
    Telefax,
    EMail,
    Bemerkung,
    SpielBerPflicht,
    Aktiv,
};
constexpr int kFieldCount = int(Field::Aktiv) + 1;

// The choices of a column's mapping in the order the window offers them (None first).
QList<Field> mappingChoices();
// German label: "nicht übernehmen", "Passnummer", "Name", "Vorname", "Geburtsdatum",
// "Geschlecht", "Straße", "PLZ", "Ort", "Telefon privat", "Telefon dienstl.",
// "Mobiltelefon", "Fax", "Mail-Adresse", "Bemerkung", "Spielberechtigung ab", "aktiv".
QString fieldLabel(Field field);
// The field of Spieler ("Passnummer", "GebDat", ...); empty for None.
QString columnName(Field field);

// One entry per column of the heading row.
using Mapping = QList<Field>;

// From the headings alone: "Name"/"Nachname", "Vorname", "Geburtsdatum"/"Geb.-Datum"/
// "geboren", "Passnummer"/"Pass-Nr.", "Straße"/"Strasse", "PLZ", "Ort"/"Wohnort",
// "Telefon", "Mobil"/"Handy", "E-Mail", "Geschlecht"/"m/w", "Eintritt", ... (case,
// blanks and punctuation ignored); a field goes to the first column that names it.
Mapping proposeMapping(const QStringList &headings);
// A field chosen for two columns, or no column for the surname, is refused.
Status checkMapping(const QStringList &headings, const Mapping &mapping);

// The mapping last confirmed for exactly these headings (trimmed, case ignored),
// when there is one; kept in the database.
Result<std::optional<Mapping>> rememberedMapping(QSqlDatabase db, const QStringList &headings);
Status rememberMapping(QSqlDatabase db, const QStringList &headings, const Mapping &mapping);
// The remembered mapping, else the proposal; `remembered` tells which.
Mapping initialMapping(QSqlDatabase db, const QStringList &headings, bool *remembered = nullptr);

// ---- values

// "dd.mm.yyyy", "d.m.yyyy", "d.m.yy", "yyyy-mm-dd" (a time after it ignored) and
// spreadsheet serial numbers (1 = 01.01.1900); two-digit years after the
// current one belong to the last century. Invalid for anything else.
QDate parseDate(const QString &text, const QDate &today);
// true = female: "w", "weiblich", "f", "female", "frau"; false: "m", "männlich",
// "maennlich", "male", "herr". Nothing for other texts.
std::optional<bool> parseSex(const QString &text);
// "ja"/"nein", "aktiv"/"passiv", "x", "1"/"0", "wahr"/"falsch", "true"/"false".
std::optional<bool> parseFlag(const QString &text);

// ---- merge

enum class RowState { New, Changed, Unchanged, Problem };
// "neu", "geändert", "unverändert", "Problem"
QString stateName(RowState state);

// A field as the row would write it. Old and new are texts as shown
// ("dd.mm.yyyy", "weiblich"/"männlich", "ja"/"nein").
struct FieldChange {
    Field field = Field::None;
    QString oldText;
    QString newText;
    QVariant newValue;     // as stored (dates as ISO text, flags 0/1)
    bool take = true;      // the user's choice for this field
};

struct MergeRow {
    int line = 0;                  // in the file
    RowState state = RowState::New;
    QStringList problems;          // German sentences, one per problem
    // A problem row that may still be taken: its only problem is a name the
    // association's files cannot hold, which then goes in as the proposal.
    bool takeable = true;
    bool take = true;              // the user's choice for the row
    qint64 playerId = 0;           // LfdNr of the matched register player; 0 for a new one
    // Every mapped value of the row as shown (file order of the mapping), for the grid.
    QList<Field> fields;
    QStringList texts;
    // New rows: every field with a value; changed rows: the changed fields.
    QList<FieldChange> changes;
    // Old and new text of a field, when the row changes it.
    const FieldChange *change(Field field) const;
};

struct RegisterPlayer {
    qint64 id = 0;                 // LfdNr
    QString passNumber, name, firstName;
    QDate birth;
};

struct Merge {
    QStringList headings;
    Mapping mapping;
    QList<MergeRow> rows;          // the data rows, in file order
    QList<RegisterPlayer> notInFile; // register players no row matched; never changed
    int count(RowState state) const;
};

// Matches every data row (the table's rows after the heading) with table Spieler:
// by pass number, else by surname, first name and birth date (case and
// surrounding blanks ignored, letters as written: "Müller" is not "Mueller").
// Reads the register only. `today` settles two-digit years.
Result<Merge> buildMerge(QSqlDatabase db, const MemberTable &table, const Mapping &mapping, const QDate &today);

// ---- storing

struct StoreOptions {
    QString databaseFile;      // the register's file, copied before anything is written
    QString backupFolder;      // the copy goes here as "yyyy-mm-dd-Velmora.mad"
    QString clubNumber;        // Verein of new players
    QString currentSeason;     // season of the age classes, as the player page chooses it
    QDate today;
};

struct StoreSummary {
    int added = 0;
    int changed = 0;
    int unchanged = 0;
    int leftOut = 0;           // rows not stored: problems and rows the user left
    QString safetyCopy;        // path of the copy; empty when nothing was to store
};

// Makes the dated safety copy, then in one transaction adds the taken new rows
// (running number, club number, the register's defaults for a new player),
// writes the taken fields of the taken changed rows, recomputes age classes and
// pass states of those players, and remembers the mapping. Other fields stay.
// Any failure keeps the register as it was.
Result<StoreSummary> storeMerge(QSqlDatabase db, const Merge &merge, const StoreOptions &options);

// The closing message: how many were added, changed and left out.
QString summaryText(const StoreSummary &summary);
inline QString importCaption() { return QStringLiteral("Mitgliederliste einlesen"); }

// The problem rows as CSV (";", Windows-1252, CR LF): Zeile;Passnummer;Name;Vorname;Problem.
QByteArray problemsCsv(const Merge &merge);
// Written whole (vm::FileWriter).
Status writeProblems(const QString &path, const Merge &merge);

} // namespace vm::members
