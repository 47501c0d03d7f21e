/*
 * Gathers free helpers for age classes, holidays, file versions and masks, text checks, mail and
 * the stored skin. Text dates go through one German parser, whose invalid date stands for
 * unreadable input. HolidayName searches the list HolidayCandidates builds around EasterSunday,
 * and the order of that list decides which name a shared day gets. MatchesMask and DeleteFiles use
 * the same mask translation. RefereeName and StoreSkin reach the database through a SharedQuery,
 * and SendMail hands its message to Messages.
 */
#include "core/Global.h"

#include "core/SharedTable.h"
#include "platform/Messages.h"
#include "platform/VersionNote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vm {

namespace {

// The padded form is tried first, then the short one, so "01.07.2004" and "1.7.2004" give the same
// day. Anything else comes back as an invalid date, which callers must test.
QDate parseGermanDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

// The Sunday on or before a day.
QDate sundayOnOrBefore(const QDate &d) { return d.addDays(-(d.dayOfWeek() % 7)); }

bool inRegions(int region, std::initializer_list<int> regions)
{
    return std::find(regions.begin(), regions.end(), region) != regions.end();
}

} // namespace

QString AgeClass(bool indoor, const QString &birthText, int referenceYear)
{
    return AgeClass(indoor, parseGermanDate(birthText), referenceYear);
}

// Indoor classes turn on 1 July, outdoor classes on the birth year alone. For 2011, a player born
// on 30 June 2004 misses the indoor limit of 1 July 2004 and falls into "Jugend 9", while outdoors
// 2011 - 2004 = 7 gives "Jugend 7".
QString AgeClass(bool indoor, const QDate &birth, int referenceYear)
{
    if (!birth.isValid())
        return {};
    const int r = referenceYear;
    if (indoor) {
        // The first matching step wins, so the years must rise from row to row.
        static const struct { int years; const char *name; } steps[] = {
            {7, "Jugend 7"}, {9, "Jugend 9"}, {12, "Jugend 12"}, {15, "Jugend 15"},
            {19, "Jugend 19"}, {30, "Frauen"},
        };
        for (const auto &s : steps)
            if (birth >= QDate(r - s.years, 7, 1))
                return QString::fromUtf8(s.name);
        return QStringLiteral("Frauen 30");
    }
    const int a = r - birth.year();
    if (a <= 7) return QStringLiteral("Jugend 7");
    if (a <= 9) return QStringLiteral("Jugend 9");
    if (a <= 12) return QStringLiteral("Jugend 12");
    if (a <= 15) return QStringLiteral("Jugend 15");
    if (a <= 19) return QStringLiteral("Jugend 19");
    if (a <= 30) return QStringLiteral("Frauen");
    if (a <= 100) return QStringLiteral("Frauen 30");
    return QStringLiteral("Jugend 7");
}

int AgeInYears(const QDate &later, const QDate &birth)
{
    if (!later.isValid() || !birth.isValid())
        return 0;
    // Dates become numbers of the form yyyymmdd, and dividing the difference by 10000 leaves full
    // years. For a birth on 1 July 2000, 30 June 2011 gives 109929 / 10000 = 10 and the next day
    // 110000 / 10000 = 11.
    auto number = [](const QDate &d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
    return (number(later) - number(birth)) / 10000;
}

QDate EasterSunday(int year)
{
    // Gauss's Easter formula; the constants 24 and 5 hold for 1900 to 2099. For 2011, a = (16 * 19
    // + 24) % 30 = 28, b = (6 + 8 + 168 + 5) % 7 = 5 and d = 55, which becomes 24 April.
    const int a = ((year % 19) * 19 + 24) % 30;
    const int b = (2 * (year % 4) + 4 * (year % 7) + 6 * a + 5) % 7;
    int d = a + b + 22;
    int month = 3;
    if (d > 31) {
        d -= 31;
        month = 4;
    }
    // The formula's two exceptions. 1981 computes 26 April and moves to the 19th; 1954 computes 25
    // April with a = 28, b = 6 and 1954 % 19 = 16, and moves to the 18th.
    if (month == 4 && d == 26)
        d = 19;
    else if (month == 4 && d == 25 && a == 28 && b == 6 && year % 19 > 10)
        d = 18;
    return QDate(year, month, d); // invalid when the numbers form no date
}

// A day may appear more than once, and HolidayName keeps the last match. Entries added later
// therefore take precedence, and moving one can change the name shown for a day.
QList<QPair<QDate, QString>> HolidayCandidates(int year, int region)
{
    QList<QPair<QDate, QString>> out;
    const QDate e = EasterSunday(year);
    const QDate c(year, 12, 25);
    // Year 0 has no valid QDate, so such a year yields an empty list.
    if (!c.isValid())
        return out;
    auto add = [&out](const QDate &d, const char *name) {
        if (d.isValid())
            out.append({d, QString::fromUtf8(name)});
    };

    if (e.isValid()) {
        // 45 days before Easter is a Thursday; stepping back to the Monday of that week gives 48
        // days before. In 2011 that is 10 March, then 7 March.
        const QDate x = e.addDays(-45);
        const QDate rosenmontag = x.addDays(-(x.dayOfWeek() - 1));
        add(rosenmontag, "Rosenmontag");
        add(rosenmontag.addDays(1), "Fastnacht");
        add(rosenmontag.addDays(2), "Aschermittwoch");
        add(e.addDays(-7), "Palmsonntag");
        add(e.addDays(-3), "Gründonnerstag");
        // The last Sunday in April plus 14 days is the second Sunday in May. If that is Whit
        // Sunday, the day moves a week forward: in 2008 both fall on 11 May, so 4 May is used.
        QDate mothers = sundayOnOrBefore(QDate(year, 4, 30)).addDays(14);
        if (mothers == e.addDays(49))
            mothers = mothers.addDays(-7);
        add(mothers, "Muttertag");
    }
    const QDate oct1(year, 10, 1);
    // First Sunday in October. The outer % 7 keeps 1 October when it is a Sunday itself; in 2011
    // it is a Saturday, so (7 - 6) % 7 = 1 gives 2 October.
    add(oct1.addDays((7 - oct1.dayOfWeek()) % 7), "Erntedankfest");
    add(QDate(year, 12, 31), "Silvester");
    // The Advent Sundays count back from the Sunday on or before Christmas Day
    // (Christmas Day itself when it is a Sunday, where "1. Weihnachtstag" wins later).
    const QDate s4 = sundayOnOrBefore(c);
    add(s4.addDays(-21), "1. Advent");
    add(s4.addDays(-14), "2. Advent");
    add(s4.addDays(-7), "3. Advent");
    add(s4, "4. Advent");
    // V: the last Sunday before Christmas Day.
    const QDate v = sundayOnOrBefore(c.addDays(-1));
    add(c.addDays(-1), "Heiligabend");
    add(QDate(year, 1, 1), "Neujahr");
    add(QDate(year, 5, 1), "Maifeiertag");
    add(QDate(year, 10, 3), "Tag der deutschen Einheit");
    add(QDate(year, 11, 1), "Allerheiligen");
    // Counted from v, since s4 is a week later when Christmas Day is a Sunday. In 2011 v is 18
    // December, and 28 days back is 20 November.
    add(v.addDays(-28), "Totensonntag");
    if (region == 12)
        add(v.addDays(-32), "Buß- und Bettag");
    add(v.addDays(-35), "Volkstrauertag");
    add(c, "1. Weihnachtstag");
    add(c.addDays(1), "2. Weihnachtstag");
    if (e.isValid()) {
        add(e.addDays(-2), "Karfreitag");
        add(e, "Ostersonntag");
        add(e.addDays(1), "Ostermontag");
        add(e.addDays(39), "Christi Himmelfahrt");
        add(e.addDays(49), "Pfingstsonntag");
        add(e.addDays(50), "Pfingstmontag");
        if (inRegions(region, {2, 9, 12, 15}))
            add(e.addDays(60), "Fronleichnam");
    }
    if (inRegions(region, {0, 1, 13}))
        add(QDate(year, 1, 6), "Heilige 3 Könige");
    if (inRegions(region, {1, 11}))
        add(QDate(year, 8, 15), "Mariä Himmelfahrt");
    if (inRegions(region, {3, 7, 12, 13, 15}))
        add(QDate(year, 10, 31), "Reformationstag");
    return out;
}

QString HolidayName(const QDate &date, int region)
{
    if (!date.isValid())
        return {};
    // No break at the first match, because the last one counts: on 1 May 2008 "Maifeiertag" is
    // found first and "Christi Himmelfahrt" replaces it.
    QString name;
    for (const auto &h : HolidayCandidates(date.year(), region))
        if (h.first == date)
            name = h.second;
    return name;
}

QString FileVersion(const QString &file)
{
    const QString path = file.trimmed().isEmpty() ? ownExecutablePath() : file;
    // An empty note splits into one empty part, which is no number, and so ends in the "Keine
    // Version" text.
    const QStringList parts = readVersionNote(path).split(QLatin1Char('.'));
    QStringList numbers;
    for (const QString &p : parts) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        if (!ok)
            return QStringLiteral("Keine Version angegeben");
        numbers << QString::number(n);
    }
    if (numbers.size() > 4)
        return QStringLiteral("Keine Version angegeben");
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

// A file without a readable time, such as a missing one, gets the current time, so the result is
// valid either way.
QDateTime FileDate(const QString &file)
{
    const QDateTime t = QFileInfo(file).lastModified();
    return t.isValid() ? t : QDateTime::currentDateTime();
}

namespace {
// Windows-style masks: "*.*" is every file and "name.*" also matches "name".
QRegularExpression maskExpression(const QString &mask)
{
    QString m = mask;
    bool extensionOptional = false;
    // "liste.*" turns into liste(\..*)?, which accepts "liste" and "Liste.txt" but not
    // "listen.txt".
    if (m.endsWith(QLatin1String(".*"))) {
        m.chop(2);
        extensionOptional = true;
    }
    QString rx;
    for (QChar ch : m) {
        if (ch == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (ch == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(ch));
    }
    if (extensionOptional)
        rx += QLatin1String("(\\..*)?");
    // Anchoring makes the mask cover the whole name; otherwise "a.txt" would also hit "data.txt".
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}
} // namespace

bool MatchesMask(const QString &fileName, const QString &mask)
{
    return maskExpression(mask).match(fileName).hasMatch();
}

void DeleteFiles(const QString &folder, const QString &mask)
{
    // QDir takes an empty path as the working directory, so without this test the files there
    // would be deleted.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QRegularExpression re = maskExpression(mask);
    for (const QString &name : names)
        if (re.match(name).hasMatch())
            QFile::remove(dir.filePath(name)); // failures are ignored
}

QString RefereeName(const QString &number)
{
    // A query of its own, so the shared table and query keep their place.
    SharedQuery q;
    // If a number occurs twice, the lowest rowid wins, so the answer stays the same from call to
    // call. An unknown number or a failed query gives an empty name.
    if (!q.exec(QStringLiteral("SELECT SRName, SRVorname FROM Schiri WHERE SRNummer = ? ORDER BY rowid LIMIT 1"),
                {number})
        || !q.next())
        return {};
    const QString name = q.value(0).toString();
    const QString first = q.value(1).toString();
    return first.isEmpty() ? name : name + QStringLiteral(", ") + first;
}

QString CleanFileName(const QString &text)
{
    static const QString unfit = QStringLiteral("\"'*+/;<=>[]|");
    QString out = text;
    for (QChar &ch : out)
        if (unfit.contains(ch))
            ch = QLatin1Char('-');
    return out;
}

// Accepts only ASCII 0 to 9, unlike QChar::isDigit. Empty text passes, so callers that need a
// number must test for it themselves.
bool IsDigitsOnly(const QString &text)
{
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

Status SendMail(const QString &subject, const QString &body, const QString &attachment,
             const QString &toAddress, const QString &toName,
             const QString &fromAddress, const QString &fromName)
{
    MailMessage mail;
    mail.subject = subject;
    mail.body = body;
    mail.attachment = attachment;
    // A name is passed on only together with an address, and an address without a name serves as
    // its own name.
    if (!fromAddress.isEmpty()) {
        mail.fromAddress = fromAddress;
        mail.fromName = fromName.isEmpty() ? fromAddress : fromName;
    }
    if (!toAddress.isEmpty()) {
        mail.toAddress = toAddress;
        mail.toName = toName.isEmpty() ? toAddress : toName;
    }
    const int result = Messages::sendMail(mail);
    if (result != 0)
        return Status::failure(QStringLiteral("Fehler beim Senden der Mail (%1).").arg(result));
    return Status::success();
}

const QStringList &skinNames()
{
    static const QStringList names = {
        QStringLiteral("Office 2003 Blue"), QStringLiteral("Office 2003 Silver"),
        QStringLiteral("Office 2003 Olive"), QStringLiteral("Office 2003 Classic"),
        QStringLiteral("Office 2007 Luna"), QStringLiteral("Office 2007 Obsidian"),
        QStringLiteral("Windows XP"), QStringLiteral("Whidbey"), QStringLiteral("Custom"),
        QStringLiteral("Office 2007 Silver"), QStringLiteral("Windows Vista"),
        QStringLiteral("Windows 7"), QStringLiteral("Terminal"),
    };
    return names;
}

DateText ReadDateText(const QString &text)
{
    DateText r;
    // The empty mask: separators and blanks only.
    QString rest = text;
    // An untouched mask such as "__.__.____" is empty after this, so it returns as the default
    // DateText and is not reported as Invalid.
    rest.remove(QLatin1Char('.')).remove(QLatin1Char('_'));
    if (rest.trimmed().isEmpty())
        return r;
    r.date = parseGermanDate(text);
    r.kind = r.date.isValid() ? DateText::Valid : DateText::Invalid;
    return r;
}

// A variable that is set but blank counts as not set.
QString settingOr(const char *variable, const char *fallback)
{
    const QString v = qEnvironmentVariable(variable).trimmed();
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString supportMailAddress() { return settingOr("VELMORA_SUPPORT_MAIL", "support@velmora-software.de"); }

// IS NOT also compares NULL, so a row whose Skin was never stored is updated; with <> it would be
// skipped.
Status StoreSkin(int index)
{
    // No write when the value is stored already (every start applies the stored skin).
    return SharedQuery().exec(QStringLiteral("UPDATE Lizenz SET Skin = ? WHERE Skin IS NOT ?"), {index, index});
}

} // namespace vm
