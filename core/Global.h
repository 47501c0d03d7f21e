#pragma once
// Free routines shared by many windows: age classes, Easter and holidays,
// version and date of program files, deleting by mask, referee names,
// file-name cleaning and mail through the desktop's mail program.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vm {

// Age class by the indoor (cut-off 1 July) or the outdoor (year difference) rule.
// Empty for an empty text or a text that is not a date "dd.mm.yyyy".
QString AgeClass(bool indoor, const QString &birthText, int referenceYear);
QString AgeClass(bool indoor, const QDate &birth, int referenceYear);

// Completed years between birth and a later date (0 when a date is invalid).
int AgeInYears(const QDate &later, const QDate &birth);

// Gauss's rule with its two corrections; invalid QDate when no date can be formed.
QDate EasterSunday(int year);

// The holiday candidates of a year in test order; a later entry for the same day wins.
QList<QPair<QDate, QString>> HolidayCandidates(int year, int region);
// Name of the day's holiday, empty when none.
QString HolidayName(const QDate &date, int region = app().holidayRegion);

// "a.b.c.d" from the file's version note; blank name = the running program.
QString FileVersion(const QString &file);
// Last-modified time, or now when it cannot be read.
QDateTime FileDate(const QString &file);
// Deletes the files of a folder whose names match the mask (* and ?, case ignored).
void DeleteFiles(const QString &folder, const QString &mask);
// True when a bare file name matches a mask the way DeleteFiles matches it.
bool MatchesMask(const QString &fileName, const QString &mask);

// "SRName, SRVorname" of a referee number from table Schiri; empty when unknown.
QString RefereeName(const QString &number);

// Replaces " ' * + / ; < = > [ ] | by "-".
QString CleanFileName(const QString &text);
// True when every character is 0..9 (also for an empty text).
bool IsDigitsOnly(const QString &text);

// Hands the mail to the desktop's mail program. A failure carries
// "Fehler beim Senden der Mail (<code>)."; the window shows it as an error
// under kMailCaption.
inline const char kMailCaption[] = "Mail";
Status SendMail(const QString &subject, const QString &body, const QString &attachment,
             const QString &toAddress, const QString &toName,
             const QString &fromAddress, const QString &fromName);

// The 13 skins in the order of their stored index.
const QStringList &skinNames();

// A setting: the environment variable when set, else the built-in value.
QString settingOr(const char *variable, const char *fallback);
// Stores the chosen skin index in the club record.
Status StoreSkin(int index);

// The maker's support address (a setting: VELMORA_SUPPORT_MAIL overrides the built-in value).
QString supportMailAddress();
constexpr int kDefaultSkin = 4;

// How a typed date text reads: blank (no digits), a valid date, or invalid.
struct DateText {
    enum Kind { Blank, Valid, Invalid } kind = Blank;
    QDate date;
};
DateText ReadDateText(const QString &text);

} // namespace vm
