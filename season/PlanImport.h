#pragma once
// The import page's logic: the lists of available plans (server list, plan
// files of a folder), the import of one plan with replacement of a stored plan
// of the same report code and season, and the archive move.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "platform/Question.h"
#include "platform/Result.h"
#include "season/PlanFile.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm::season {

enum class PlanSource { Server, ImportExportFolder, ArchiveFolder };

// A row of the list of available plans.
struct PlanListEntry {
    QString bezeichnung;
    QString ort;            // "Halle" or "Feld"
    QString season;
    QString ageClass;
    QString kennung;        // hidden
    QString meldeKennung;   // hidden
    QString vereine;        // hidden
    QString spieltage;      // "Stand" for the server list
    QString file;           // hidden: full path, or the server's file name
};

struct PlanListing {
    QList<PlanListEntry> entries;
    QStringList problems;   // files that hold no plan, one message each
};

// Every ".VXSP" file of the folder (extension case-insensitive), sorted by
// name, then "Ort", then season (newest first). ageClassNames: AgeClassNames,
// which field 15 ("Altersstufe") counts from 1.
PlanListing ListPlanFiles(const QString &folder, const QStringList &ageClassNames);

inline constexpr const char *kServerPlanFolder = "Spielplan/VELMORA/";
inline constexpr const char *kServerPlanList = "PLANM.CSV";

// Downloads "PLANM.CSV" into tempFolder and lists it, newest "Stand" first.
Result<QList<PlanListEntry>> loadServerPlanList(const DownloadFn &download, const QString &tempFolder);

// The filter boxes: seasons newest first, age classes ascending (without "keine Auswahl").
QStringList listSeasons(const QList<PlanListEntry> &entries);
QStringList listAgeClasses(const QList<PlanListEntry> &entries);
// Empty or "keine Auswahl" does not filter.
QList<PlanListEntry> filterPlanList(const QList<PlanListEntry> &entries, const QString &season,
                                    const QString &ageClass);

// Selecting a row: is a plan with this report code stored? The label text then.
bool hasStoredPlan(QSqlDatabase db, const QString &meldeKennung);
QString storedPlanNotice();

// Stored plans of this report code and season.
QList<int> storedPlanIds(QSqlDatabase db, const QString &season, const QString &meldeKennung);

// Writes a read plan in one transaction, deleting the plans `replace` first;
// returns the new IDNr. On failure nothing is changed.
Result<int> storePlan(QSqlDatabase db, const PlanFileData &data, const QList<int> &replace = {});

enum class ImportOutcome { Imported, NeedsConfirmation };

struct PlanImportResult {
    ImportOutcome outcome = ImportOutcome::Imported;
    // NeedsConfirmation: a plan of this report code and season is stored. The
    // window asks this (No preselected) and on Yes imports again with
    // replaceExisting; nothing has been changed yet.
    Question question;
    // Imported: what the window reports.
    Notice notice;
    int planId = 0;
    QString archivedAs;   // new name in the archive folder, empty when the file stayed
};

inline const char kImportCaption[] = "Spielplan importieren";

// "Spielplan importieren": reads (or downloads) the file, stores it, replacing
// a stored plan of the same report code and season only with replaceExisting,
// and moves a file of the import/export folder into the archive folder.
// Failures come back with their message and change nothing.
Result<PlanImportResult> importPlan(QSqlDatabase db, const PlanListEntry &entry, PlanSource source,
                                    const Folders &folders, const DownloadFn &download = {},
                                    bool replaceExisting = false);

// "SPIELPLAN" + k + ".VXSP" with the smallest k >= 1 not in the folder.
QString nextArchiveName(const QString &archiveFolder);
// Copies the file whole into the archive folder under nextArchiveName, then
// removes it; returns the new name. On failure the file stays where it was
// and the archive holds no copy.
Result<QString> moveIntoArchive(const QString &file, const QString &archiveFolder);

// "Importdatei löschen": the window asks this first (No preselected).
Question deleteImportFileQuestion();
// Deletes the marked file; for the server list the file of that name in the
// archive folder, if there is one (NotThere when it has none).
enum class FileDeletion { Deleted, NotThere };
Result<FileDeletion> deleteImportFile(const PlanListEntry &entry, PlanSource source, const Folders &folders);

} // namespace vm::season
