#pragma once
// Shared harness of the season benchmarks: a scratch program folder with the
// table scripts, plans from the plan generator, and the median of timed runs.
#include "../BenchTiming.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace vm::bench {

// A program folder in a temporary directory with the table scripts run.
struct SeasonBenchDb {
    QTemporaryDir dir;
    Folders folders = Folders::fromProgramFolder(dir.path() + '/');
    std::unique_ptr<TDM> tdm;

    bool open()
    {
        folders.createMissing();
        QProcess::execute("cp", {"-r", VELMORA_SOURCE_DIR "/Daten/SQL", folders.data});
        tdm = std::make_unique<TDM>(folders);
        if (!tdm->create()) {
            std::fprintf(stderr, "database cannot be opened\n");
            return false;
        }
        schema::runTableScripts(tdm->db(), folders.sql);
        return true;
    }
    QSqlDatabase db() const { return tdm->db(); }

    // Generates a plan file with the plan generator's arguments and stores it;
    // the plan's IDNr, or 0 when it failed.
    int storeGeneratedPlan(const QString &name, const QStringList &args)
    {
        const QString file = dir.filePath(name);
        QProcess::execute("/usr/bin/python3",
                          QStringList{VELMORA_SOURCE_DIR "/tools/plangen/plangen.py"} + args
                              + QStringList{"--out", file});
        const auto data = season::readPlanFile(file);
        if (!data) {
            std::fprintf(stderr, "%s\n", qPrintable(data.error()));
            return 0;
        }
        const auto id = season::storePlan(db(), data.value());
        return id ? id.value() : 0;
    }
};

} // namespace vm::bench
