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
#include <functional>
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

// The texts of one line as one block with the end of each: a long file's
// lines take about the file's size instead of one string per field.
class LineValues {
public:
    LineValues() = default;
    LineValues(const QStringList &texts);   // lines are often built from lists
    // `text` with a separator after every value but the last; `ends` at each separator.
    LineValues(QString text, QList<quint32> ends);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    QStringView view(qsizetype i) const;   // empty outside
    QString value(qsizetype i) const;
    QString operator[](qsizetype i) const { return value(i); }
    void set(qsizetype i, const QString &text);
    QStringList toList() const;
    friend bool operator==(const LineValues &a, const LineValues &b) { return a.toList() == b.toList(); }

    // So that values[i] = text sets one value.
    class Ref {
    public:
        Ref(LineValues &of, qsizetype i) : m_of(of), m_i(i) {}
        Ref &operator=(const QString &text)
        {
            m_of.set(m_i, text);
            return *this;
        }
        Ref &operator=(const Ref &other) { return *this = QString(other); }
        operator QString() const { return m_of.value(m_i); }

    private:
        LineValues &m_of;
        qsizetype m_i;
    };
    Ref operator[](qsizetype i) { return Ref(*this, i); }

private:
    QString m_text;
    QList<quint32> m_ends;
};

struct PlayerLine {
    int line = 0;            // line number in the file (the header is line 1)
    LineValues values;       // kFieldCount texts
};

struct ExchangeFile {
    Header header;
    QList<PlayerLine> players;
};

// Reads a whole exchange file and refuses one that is not: text that is not
// Windows-1252, a header without its key and five fields, a player line
// without exactly 25 tab-terminated fields, a last line cut off. `name` is
// the file as the message shows it. The values are checked by checkLines.
Result<ExchangeFile> readExchangeFile(QIODevice &in, const QString &name = QString());
Result<ExchangeFile> readExchangeFile(const QString &path);
// The values of every line: pass number, dates, flags ("1"/"0"), field
// lengths of table Spieler. The first wrong line is named; with `name` the
// message names the file too.
Status checkLines(const QList<PlayerLine> &lines, const QString &name = QString());
// Read and checked whole, as the import page opens a file: a refused file
// gives no line at all.
Result<ExchangeFile> openExchangeFile(const QString &path);
// A letter Windows-1252 lacks goes in as win1252::proposal.
QByteArray exchangeBytes(const ExchangeFile &file);
// What the file holds other than typed, for the success message ("" when
// nothing); a failure naming the field when a text has no proposal, which
// writeExchangeFile then refuses to write.
Result<QString> exchangeTextNote(const ExchangeFile &file);
// Written whole (vm::FileWriter): a failed write leaves the previous file.
Status writeExchangeFile(const QString &path, const ExchangeFile &file);

// "Spieler-" + n + ".KSPI" with the smallest n from 1 whose file is not in the folder.
QString nextExportName(const QString &folder);

// Player lines of the given pass numbers in the given order; a pass number
// no longer in Spieler is skipped.
Result<QList<PlayerLine>> exportLines(QSqlDatabase db, const QStringList &passNumbers);

// Updates the player with the line's pass number or adds one, for every line,
// in one transaction. Every line is checked (checkLines) before it begins: a
// wrong line fails with its line number and nothing of the lines is kept.
// `progress` is told (done, total) now and then on long imports.
struct ImportCount {
    int updated = 0;
    int added = 0;
};
using ImportProgress = std::function<void(int done, int total)>;
Result<ImportCount> importLines(QSqlDatabase db, const QList<PlayerLine> &lines,
                                const ImportProgress &progress = {});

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
// The notice after writing: where the file lies and how many players it holds,
// and how many of them the age-class choice does not show (marked before it hid them).
QString savedText(const QString &folder, const QString &fileName, int players, int outsideChoice = 0);
// The age-class text of the header: the choice, unless the file holds players of
// other classes too; then "alle Spieler/-innen", so the receiver is not misled.
QString headerAgeClass(const QString &choice, const QStringList &classesOfExported);
QString noneMarkedText();
Question saveBeforeMailQuestion();

} // namespace vm::exchange
