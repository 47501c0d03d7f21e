/*
 * Prints the report codes of the given plans: one row per plan goes into the temporary database,
 * and the report previewed afterwards is bound to that database.
 */
#include "season/ui/CodeListPrint.h"

#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "season/Series.h"

namespace vm {

void printCodeList(TDM &dm, const QList<season::StoredPlan> &shown, const QString &season, bool hall)
{
    QList<season::CodeListRow> rows;
    for (const season::StoredPlan &p : shown)
        rows.append({season, p.bezeichnung, p.ageClass, p.meldeKennung});
    // On failure the user gets the message and no preview opens; an empty plan list is still
    // written.
    const Status s = season::writeCodeListTable(dm.tempDb(), rows, hall);
    if (!s) {
        Messages::error(QStringLiteral("Meldekennungen"), s.error());
        return;
    }
    report::Report r;
    r.load(dm.folders().reports + QStringLiteral("VMX_Meldekennung.fr3"));
    r.bindDataset(QStringLiteral("frxDBTemp"), dm.tempDb(), QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setExportFolder(dm.folders().importExport);
    r.showPreview();
}

} // namespace vm
