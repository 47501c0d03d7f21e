// Grabs the program's windows, as they are built today, into a folder (offscreen).
// Run by scripts/screenshots.sh with VELMORA_HOME pointing at a scratch program
// folder; questions are answered "Nein", so nothing waits for a user.
#include "backup/ui/TSicherStart.h"
#include "core/AppState.h"
#include "app/THelp.h"
#include "app/TStart.h"
#include "tools/screenshots/NoDialogs.h"
#include "tools/screenshots/ShotSupport.h"
#include "platform/AppSetup.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/report/ui/TfrmPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

QDir g_out;
int g_failures = 0;

void save(QWidget *w, const QString &name)
{
    const QString wanted = vm::shots::shotFileName(name);
    if (wanted.isEmpty())
        return;
    QTest::qWait(300);
    const QString file = g_out.filePath(wanted);
    if (!w || !w->grab().save(file)) {
        std::fprintf(stderr, "Bild %s nicht geschrieben\n", qPrintable(file));
        ++g_failures;
        return;
    }
    std::printf("%s  (%dx%d)  Fenstertitel: \"%s\"\n", qPrintable(file), w->width(), w->height(),
                qPrintable(w->window()->windowTitle()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::SetUpApplication(QStringLiteral("Velmora"));
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s <Zielordner>\n", argv[0]);
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    g_out.mkpath(QStringLiteral("."));
    vm::shots::NoDialogs messages;
    vm::Messages::setBackend(&messages);
    vm::installPlatformHooks();

    vm::TStart start;
    if (start.startupFailed() || start.endRequested())
        return 1;
    start.show();
    for (const int width : {800, 1024, 1600}) {
        start.resize(width, width == 800 ? 579 : 1000 * width / 1600);
        save(&start, QStringLiteral("hauptfenster_%1.png").arg(width));
    }
    // At the minimum size the band scrolls: the same window with the arrow
    // pressed until its right end is in view.
    start.resize(800, 579);
    QTest::qWait(100);
    if (auto *right = start.findChild<QToolButton *>(QStringLiteral("btnBandRechts"))) {
        for (int i = 0; i < 20 && right->isVisible() && right->isEnabled(); ++i)
            right->click();
        save(&start, QStringLiteral("hauptfenster_800_rechts.png"));
        if (auto *left = start.findChild<QToolButton *>(QStringLiteral("btnBandLinks")))
            for (int i = 0; i < 20 && left->isVisible() && left->isEnabled(); ++i)
                left->click();
    }
    start.showMaximized();
    save(&start, QStringLiteral("hauptfenster_maximiert.png"));
    start.showNormal();
    start.resize(1240, 760);
    // The same page in the dark and in the green-on-black skin.
    auto *skin = start.findChild<QComboBox *>(QStringLiteral("cmbSkin"));
    const int stored = skin->currentIndex();
    for (const auto &[index, name] : {std::pair{5, "obsidian"}, std::pair{12, "terminal"}}) {
        skin->setCurrentIndex(index);
        start.cmbSkinClick(index);
        save(&start, QStringLiteral("hauptfenster_%1.png").arg(QLatin1String(name)));
    }
    skin->setCurrentIndex(stored);
    start.cmbSkinClick(stored);

    {
        // The backup window after "Nein" to a target folder on the data drive:
        // "Daten sichern" is disabled.
        // Shown modal, as the frame shows it, so the help below is opened from a modal window.
        vm::TSicherStart backup(start.dataModule(), nullptr);
        backup.setWindowModality(Qt::ApplicationModal);
        backup.show();
        if (auto *choose = backup.findChild<QPushButton *>(QStringLiteral("btnOrdnerWaehlen")))
            choose->click();
        save(&backup, QStringLiteral("datensicherung.png"));
        if (auto *help = backup.findChild<QPushButton *>(QStringLiteral("btnHilfe"))) {
            help->click();
            save(vm::THelp::instance(), QStringLiteral("hilfe_aus_datensicherung.png"));
            vm::THelp::instance()->close();
        }
        backup.close();
    }
    if (!vm::shots::shotFileName(QStringLiteral("hilfe_spieler.png")).isEmpty()) {
        // The help window at the player page, then the hits of a search, also at a small size.
        vm::THelp *help = vm::THelp::instance();
        help->resize(1000, 680);
        help->showTopic(6);
        QTest::qWait(500);
        save(help, QStringLiteral("hilfe_spieler.png"));
        auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("tabsNavigation"));
        tabs->setCurrentIndex(2);
        QTest::keyClicks(help->findChild<QLineEdit *>(QStringLiteral("edSuche")), QStringLiteral("Spielberechtigung"));
        help->btnSuchenClick();
        auto *hits = help->findChild<QListWidget *>(QStringLiteral("lstTreffer"));
        for (int i = 0; i < 100 && hits->count() == 0; ++i)
            QTest::qWait(50);
        if (hits->count() > 1) {
            hits->setCurrentRow(1);
            emit hits->itemClicked(hits->item(1));
        }
        save(help, QStringLiteral("hilfe_suche.png"));
        help->resize(help->minimumSize().expandedTo(help->minimumSizeHint()));
        save(help, QStringLiteral("hilfe_suche_min.png"));
        help->close();
    }

    vm::report::Report blank;
    if (blank.load(vm::app().folders.reports + QStringLiteral("VMX_Spielbericht.fr3")).ok() && blank.prepare().ok()) {
        vm::report::TfrmPreview preview(blank);
        preview.show();
        preview.findChild<QComboBox *>(QStringLiteral("cmbZoom"))->setCurrentText(QStringLiteral("Ganze Seite"));
        save(&preview, QStringLiteral("vorschau_ganze_seite.png"));
    } else {
        ++g_failures;
    }
    start.close();
    return g_failures == 0 ? 0 : 1;
}
