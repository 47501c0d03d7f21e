#pragma once
// Plans for the screenshot tools: the plan generator writes a plan file, the
// program stores it as an import would.
#include "season/PlanFile.h"
#include "season/PlanImport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>
#include <cstdio>

namespace vm::shots {

// Runs tools/plangen with `args` into `file` and stores the plan; its IDNr, or 0.
inline int storeGeneratedPlan(QSqlDatabase db, const QString &file, const QStringList &args)
{
    QProcess::execute(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral(VELMORA_SOURCE_DIR "/tools/plangen/plangen.py")} + args
                          + QStringList{QStringLiteral("--out"), file});
    const auto data = season::readPlanFile(file);
    if (!data) {
        std::fprintf(stderr, "%s\n", qPrintable(data.error()));
        return 0;
    }
    const auto stored = season::storePlan(db, data.value());
    return stored ? stored.value() : 0;
}

} // namespace vm::shots
