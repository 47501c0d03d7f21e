#pragma once
// Choosing a scheduled match for a match report: the seasons that have plans,
// the groups (plans) of a season and the matches of a group. Shared by the
// match panel of the report window and the match data dialog.
#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vm::sheets {

struct PlanSeason {
    QString season;   // "2012/2013" or "2012"
    bool indoor = false;
    QString kind() const { return indoor ? QStringLiteral("Halle") : QStringLiteral("Feld"); }
};

struct MatchGroup {
    QString name;         // Bezeichnung
    QString ageClass;     // AgeClassNames at Altersstufe
    QString season;
    int ageLevel = 0;     // Altersstufe
    QString kennung;
    QString reportCode;   // MeldeKennung
    int idNr = 0;
};

struct MatchEntry {
    int matchday = 0;
    QString matchNumber;
    QString date;         // dd.mm.yyyy, empty when not scheduled
    QString time;
    QString home;
    QString guest;
    QString venue;
    QString homeClub;     // club numbers (Verein1Stamm, Verein2Stamm)
    QString guestClub;
    QString pairing() const { return home + QStringLiteral(" - ") + guest; }
};

// Where the own club stands in a match, by its club number: team A at home, team B as guest.
enum class OwnSide { None, Home, Guest };
OwnSide ownSide(const MatchEntry &match, const QString &ownClub);

// The match panel's choice as positions in its three lists (-1: none),
// handed to the match data dialog, which presets its own lists with them.
struct MatchPick {
    int season = -1;
    int group = -1;
    int match = -1;
};

// Distinct seasons of the stored plans, newest first.
Result<QList<PlanSeason>> planSeasons(QSqlDatabase db);
// The plans of a season ordered by name.
Result<QList<MatchGroup>> seasonGroups(QSqlDatabase db, const QString &season,
                                       const QStringList &ageClassNames);
// The matches of a plan ordered by match number; a match whose teams or
// matchday are missing in the plan's tables is not listed.
Result<QList<MatchEntry>> groupMatches(QSqlDatabase db, int idNr);

} // namespace vm::sheets
