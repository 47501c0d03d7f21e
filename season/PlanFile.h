#pragma once
// Readers for the two files through which plans arrive: the server's plan
// list "PLANM.CSV" and the plan file ".VXSP". Both are Windows-1252 text,
// fields separated by TAB, taken literally (no CSV quoting). Everything is
// parsed into memory first, so a broken file is rejected before anything
// is written.
#include "platform/Result.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace vm::season {

// Rows for one season table: column names and one value list per row, in
// file order. Values are ready to bind (ISO date text, 0/1, numbers, NULL).
struct PlanRecords {
    QStringList columns;
    QList<QVariantList> rows;
};

struct PlanFileData {
    QVariantMap plan;          // PlanID columns from the PID, first SL and first PW line
    PlanRecords matches;       // SPLAN -> Spielplan
    PlanRecords matchdays;     // TERM  -> Termine
    PlanRecords byes;          // PSPF  -> PSpielfrei
    PlanRecords teams;         // STV   -> StVereine
    PlanRecords tables;        // TAB   -> Tabellen
    PlanRecords clubs;         // V     -> Vereine
    PlanRecords districts;     // K     -> Kreise
    PlanRecords pitches;       // P     -> Platz
    PlanRecords referees;      // SR    -> Schiri

    QString season() const { return plan.value(QStringLiteral("Spielzeit")).toString(); }
    QString meldeKennung() const { return plan.value(QStringLiteral("MeldeKennung")).toString(); }
};

// The import's reading: the first line is skipped; the first PID line is the
// plan. A missing PID line, a line with too few fields, a number or date field
// that cannot be read: a German message naming the file and line.
Result<PlanFileData> readPlanFile(QIODevice &device, const QString &fileName);
Result<PlanFileData> readPlanFile(const QString &path);

// The listing's reading: the fields of the first line tagged PID (the first
// line included); empty when there is none or the file cannot be read.
QStringList readPidFields(const QString &path);

// "dd.mm.yyyy" with an optional "hh:mm[:ss]"; a text that does not sort after
// "0" is the zero date (null). ok = false for anything else.
QVariant parsePlanDate(const QString &text, bool *ok);

// One line of "PLANM.CSV".
struct ServerPlanEntry {
    QString bezeichnung;
    QString kennung;
    QString season;
    bool hall = false;
    QString meldeKennung;
    QString ageClass;
    QString stand;           // as in the file
    QDateTime standTime;     // for sorting; invalid when unreadable
    QString fileName() const { return meldeKennung + QStringLiteral(".VXSP"); }
};

// Reads the list, newest "Stand" first. A line with fewer than five fields or
// a report code that is not a bare file name rejects the list.
Result<QList<ServerPlanEntry>> readServerPlanList(QIODevice &device, const QString &fileName);

// A name taken from a list or a file may be used as a bare file name only.
bool isBareFileName(const QString &name);

} // namespace vm::season
