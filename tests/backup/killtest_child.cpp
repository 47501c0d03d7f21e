// Does one kind of real work on a program folder over and over until it is
// killed: the kill test starts it, waits for "bereit" and kills it with SIGKILL
// after a chosen delay, so the kill lands somewhere inside the work.
//
//   killtest_child backup  <program folder> <target folder>
//   killtest_child restore <program folder> <archive A> <archive B>
//   killtest_child plan    <program folder> <plan file>
#include "backup/Backup.h"
#include "core/AppState.h"
#include "core/TDM.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>

#include <cstdio>

using namespace vm;

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    return 2;
}

void ready()
{
    std::fputs("bereit\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("Aufruf: killtest_child backup|restore|plan <Programmordner> ..."));
    const QString mode = args[1];
    const Folders folders = Folders::fromProgramFolder(args[2]);
    const QString dbFile = folders.data + QStringLiteral("Velmora.mad");
    const QDate day(2016, 8, 10);

    if (mode == QLatin1String("backup")) {
        ready();
        for (;;)
            if (auto r = backup::writeBackup(dbFile, args[3], day); !r)
                return fail(r.error());
    }
    if (mode == QLatin1String("restore") && args.size() >= 5) {
        ready();
        for (int i = 0;; ++i)
            if (Status s = backup::restore(args[3 + i % 2], dbFile); !s)
                return fail(s.error());
    }
    if (mode == QLatin1String("plan")) {
        const auto data = season::readPlanFile(args[3]);
        if (!data)
            return fail(data.error());
        QSqlDatabase db;
        if (Status s = openSqlite(db, QStringLiteral("DBAbs"), dbFile); !s)
            return fail(s.error());
        ready();
        for (;;) {
            const QList<int> stored = season::storedPlanIds(db, data->season(), data->meldeKennung());
            if (auto id = season::storePlan(db, data.value(), stored); !id)
                return fail(id.error());
        }
    }
    return fail(QStringLiteral("Unbekannte Betriebsart: ") + mode);
}
