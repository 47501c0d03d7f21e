#pragma once
// Player exchange files ("Spieler-<n>.KSPI") between clubs or installations:
// a header line and one line of 25 tab-terminated fields per player,
// Windows-1252 with CR LF. Reading and writing work on QIODevice; the
// export and import work on table Spieler of the given database.
#include "platform/Question.h"
#include "platform/Result.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace vm::exchange {

constexpr int kFieldCount = 25;
inline const char kAllPlayers[] = "alle Spieler/-innen";
inline const char kContent[] = "Spielerdaten";
inline const char kExportCaption[] = "Spielerdaten exportieren";
inline const char kImportCaption[] = "Spielerdaten importieren";
inline const char kMailCaption[] = "Spielerdaten per Mail versenden";

enum class FieldKind { Text, Date, Flag };
struct FieldDef {
    const char *name;   // field of Spieler
    FieldKind kind;
};
// The 25 fields in file order; field 0 (Passnummer) is the key of the import.
const FieldDef *fields();

struct Header {
    QString content = QString::fromLatin1(kContent);
    QString clubNumber;
    QString clubName;
    QString ageClass;   // the age-class choice at the time of export
    QString created;    // "dd.mm.yyyy"
};

struct PlayerLine {
    int line = 0;            // line number in the file (the header is line 1)
    QStringList values;      // kFieldCount texts
};

struct ExchangeFile {
    Header header;
    QList<PlayerLine> players;
};

// Reads a whole exchange file. Short lines are padded, extra fields dropped,
// blank lines skipped; only a read failure is an error.
Result<ExchangeFile> readExchangeFile(QIODevice &in);
Result<ExchangeFile> readExchangeFile(const QString &path);
QByteArray exchangeBytes(const ExchangeFile &file);
// Written whole (QSaveFile): a failed write leaves the previous file.
Status writeExchangeFile(const QString &path, const ExchangeFile &file);

// "Spieler-" + n + ".KSPI" with the smallest n from 1 whose file is not in the folder.
QString nextExportName(const QString &folder);

// Player lines of the given pass numbers in the given order; a pass number
// no longer in Spieler is skipped.
Result<QList<PlayerLine>> exportLines(QSqlDatabase db, const QStringList &passNumbers);

// Updates the player with the line's pass number or adds one, for every line,
// in one transaction: a line with a date that is not a date fails with its
// line number and nothing of the lines is kept.
struct ImportCount {
    int updated = 0;
    int added = 0;
};
Result<ImportCount> importLines(QSqlDatabase db, const QList<PlayerLine> &lines);

// The question before showing a file of another club; none when the numbers agree.
std::optional<Question> clubNumberQuestion(const Header &header, const QString &ownClubNumber);

// The rows of the export grid.
struct ExportRow {
    QString name, firstName, passNumber;
    QDate birth;
    QString ageClass;
};
Result<QList<ExportRow>> exportRows(QSqlDatabase db);
// Age classes of the rows by the indoor or outdoor rule for the reference year.
void recalcAgeClasses(QList<ExportRow> &rows, bool indoor, int referenceYear);

struct Recipient {
    QString address;
    QString name;   // AdrName + " " + AdrVorname
};
Result<QList<Recipient>> mailRecipients(QSqlDatabase db);
Result<QStringList> ageClassNames(QSqlDatabase db);

// Exchange files of a folder (extension ".KSPI" in any case) with their headers.
struct ListedFile {
    Header header;
    QString path;
};
QList<ListedFile> listFolder(const QString &folder);

// Texts of the window.
QString savedText(const QString &folder, const QString &fileName);
QString noneMarkedText();
Question saveBeforeMailQuestion();

} // namespace vm::exchange
