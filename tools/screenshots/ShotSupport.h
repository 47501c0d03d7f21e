#pragma once
// What every screenshot tool does alike: the German application, the target
// folder from the command line, the quiet message service, a scratch database
// in the program folder of $VELMORA_HOME, and saving a grab.
#include "tools/screenshots/NoDialogs.h"
#include "core/AppState.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "core/Schema.h"
#include "core/TDM.h"

#include <QDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace vm::shots {

class Tool {
public:
    // False (with the usage said) when no target folder was given.
    bool start(int argc, char **argv)
    {
        SetUpApplication(QStringLiteral("Velmora"));
        if (argc < 2) {
            std::fprintf(stderr, "Aufruf: %s <Zielordner>\n", argv[0]);
            return false;
        }
        out = QDir(QString::fromLocal8Bit(argv[1]));
        out.mkpath(QStringLiteral("."));
        Messages::setBackend(&m_messages);
        return true;
    }
    // The program folders and a database with every table (and migrations).
    bool openDatabase(bool migrations = true)
    {
        folders = Folders::fromProgramFolder(Folders::locateProgramFolder());
        folders.createMissing();
        app().folders = folders;
        dm = std::make_unique<TDM>(folders);
        const bool ok = dm->create() && schema::runTableScripts(dm->db(), folders.sql).ok()
                        && (!migrations || schema::runMigrations(dm->db()).ok());
        if (!ok)
            std::fprintf(stderr, "Datenbank nicht geöffnet\n");
        return ok;
    }
    // Grabs the window a moment after its last change; false when it cannot be written.
    bool save(QWidget &w, const char *name) const { return save(w, QString::fromLatin1(name)); }
    bool save(QWidget &w, const QString &name) const
    {
        QTest::qWait(200);
        const QString file = out.filePath(name);
        if (!w.grab().save(file))
            return false;
        std::printf("%s  (%dx%d)\n", qPrintable(file), w.width(), w.height());
        return true;
    }

    QDir out;
    Folders folders;
    std::unique_ptr<TDM> dm;

private:
    NoDialogs m_messages;
};

} // namespace vm::shots
