#pragma once
// The match data added to a match report: the saved team sheets a club's
// official and jersey colours come from, the fields of the match data dialog
// and their fill into "VMX_Spielbericht1.fr3".
#include "sheets/LineUp.h"
#include "sheets/MatchChoice.h"

#include <QString>
#include <QVector>

namespace vm::report { class Report; }

namespace vm::sheets {

// A row of the list "Daten aus Mannschaftsmeldebogen".
struct SheetMatchData {
    QString path;
    QString season;
    QString league;
    QString ageClass;
    QString official;          // "Betreuer"
    QString jerseyTeam;        // "Trikot1"
    QString jerseyGoalkeeper;  // "Trikot2"
};

// The saved team sheets of the folder (extension ".VXB" in upper case) whose
// season equals `season`, in file name order. Unreadable files are left out.
QVector<SheetMatchData> matchDataSheets(const QString &folder, const QString &season);

// What the dialog shows and prints.
struct MatchReportFields {
    QString group;             // "Staffel"
    QString ageClass;
    QString reportCode;        // Meldekennung
    bool matchChosen = false;
    QString match;             // "home - guest"
    QString matchNumber;
    QString date;
    QString start;
    QString venue;
    QString home, guest;
    QString homeClub, guestClub;
    bool teamA = false;
    bool teamB = false;
    bool takeOver = false;
    QString official1, official2;
    QString jerseyTeam, jerseyGoalkeeper;

    bool ownClubPlays(const QString &ownClub) const
    {
        return matchChosen && !ownClub.isEmpty() && (ownClub == homeClub || ownClub == guestClub);
    }
};

// Takes the group into the fields; the match chosen before is dropped.
void applyGroup(MatchReportFields &f, const MatchGroup &group);

// Takes the match into the fields and starts the team data afresh: the own
// club as home ticks team A, as guest team B, and either ticks the take-over
// and takes official and colours from `sheet` (none: they stay empty).
void applyMatch(MatchReportFields &f, const MatchEntry &match, const QString &ownClub,
                const SheetMatchData *sheet);

// Ticking takes official and colours from `sheet`; unticking empties the
// first official and both colours (the second official stays: it is typed).
void setTakeOver(MatchReportFields &f, bool on, const SheetMatchData *sheet);

// Fills a loaded "VMX_Spielbericht1.fr3". The line-up is printed only when the
// own club plays in the match: at 21..31 when team B is ticked, else at 1..11.
void fillMatchReport(report::Report &report, const MatchReportFields &f, const LineUp &lineUp,
                     const QString &ownClub);

// Loads the template from the reports folder, fills and previews it, one copy;
// a missing template is reported by the report engine.
bool printMatchReport(const QString &reportsFolder, const QString &exportFolder, const MatchReportFields &f,
                      const LineUp &lineUp, const QString &ownClub);

} // namespace vm::sheets
