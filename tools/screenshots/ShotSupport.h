#pragma once
// What every screenshot tool does alike: the German application, the target
// folder from the command line, the quiet message service, a scratch database
// in the program folder of $VELMORA_HOME, and saving a grab.
//
// With $VELMORA_DOC_SHOTS set the tools write only the grabs the help pages
// show, each as "topic<N>.png" for help topic N (the build's doc-shot step).
#include "tools/screenshots/NoDialogs.h"
#include "core/AppState.h"
#include "core/Global.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "core/widgets/GlobalUi.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace vm::shots {

// Grab name -> help topic whose page shows it.
inline int helpTopicOfShot(const QString &name)
{
    static const QHash<QString, int> topics = {
        {QStringLiteral("main_verein.png"), 2},
        {QStringLiteral("main_spieler_normal.png"), 6},
        {QStringLiteral("main_adressen.png"), 7},
        {QStringLiteral("uebersicht.png"), 20},
        {QStringLiteral("sheet_editor_normal.png"), 9},
        {QStringLiteral("mannschaftsmeldung.png"), 10},
        {QStringLiteral("spielbetrieb_ergebnisse.png"), 85},
        {QStringLiteral("main_schiri.png"), 115},
        {QStringLiteral("meldebogen_verwalten.png"), 125},
        {QStringLiteral("adressen_drucken.png"), 135},
        {QStringLiteral("spielbetrieb_tabelle.png"), 145},
        {QStringLiteral("spielerimport_export.png"), 155},
        {QStringLiteral("mitgliederliste_vorschau.png"), 157},
        {QStringLiteral("spielbericht_ausgefuellt.png"), 165},
        {QStringLiteral("meldebogen_daten.png"), 175},
        {QStringLiteral("spielbetrieb_plaene.png"), 310},
        {QStringLiteral("spielbetrieb_spielplan.png"), 330},
        {QStringLiteral("spielbetrieb_entwicklung.png"), 340},
        {QStringLiteral("spielbetrieb_serien.png"), 350},
        {QStringLiteral("spiele_eines_vereins.png"), 360},
        {QStringLiteral("druck_spielplan.png"), 370},
        {QStringLiteral("druck_tabellen.png"), 380},
        {QStringLiteral("datensicherung.png"), 420},
    };
    return topics.value(name, 0);
}

// The file a grab is written to inside the target folder; empty when the
// doc-shot step does not want it.
inline QString shotFileName(const QString &name)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_DOC_SHOTS"))
        return name;
    const int topic = helpTopicOfShot(name);
    return topic > 0 ? QStringLiteral("topic%1.png").arg(topic) : QString();
}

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
        if (shotFileName(name).isEmpty())
            return true;
        QTest::qWait(200);
        return saveImage(w.grab().toImage(), name);
    }
    // The window in a light skin ("Office 2007 Luna"), the dark "Office 2007
    // Obsidian" and "Terminal", as stem + "_luna.png" and so on; the default
    // skin again afterwards. The skin changes with the window open, which the
    // program never does: controls with a style sheet of their own may keep
    // the colours they were polished with.
    bool saveInSkins(QWidget &w, const QString &stem) const
    {
        const std::pair<int, const char *> skins[] = {{4, "luna"}, {5, "obsidian"}, {12, "terminal"}};
        bool ok = true;
        for (const auto &[index, suffix] : skins) {
            ApplySkin(index, nullptr);
            ok = save(w, stem + QLatin1Char('_') + QLatin1String(suffix) + QStringLiteral(".png")) && ok;
        }
        ApplySkin(kDefaultSkin, nullptr);
        return ok;
    }
    // A grab put together by the tool itself.
    bool saveImage(const QImage &shot, const QString &name) const
    {
        const QString wanted = shotFileName(name);
        if (wanted.isEmpty())
            return true;
        const QString file = out.filePath(wanted);
        if (!shot.save(file))
            return false;
        std::printf("%s  (%dx%d)\n", qPrintable(file), shot.width(), shot.height());
        return true;
    }
    // The first page of a filled report, as the preview shows it.
    // The doc-shot step wants no report page: it is not laid out there, so a
    // print the help does not show cannot fail the build.
    bool saveReportPage(report::Report &r, const QString &name) const
    {
        if (shotFileName(name).isEmpty())
            return true;
        const Status prepared = r.prepare();
        if (!prepared || r.document().pages.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name),
                         prepared ? "keine Seite" : qPrintable(prepared.error()));
            return false;
        }
        return saveImage(report::renderPageImage(r.document().pages.first(), 100), name);
    }

    QDir out;
    Folders folders;
    std::unique_ptr<TDM> dm;

private:
    NoDialogs m_messages;
};

} // namespace vm::shots
