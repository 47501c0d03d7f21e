#include "app/UpdateUi.h"

#include "core/Global.h"
#include "core/widgets/FormLook.h"
#include "platform/Messages.h"
#include "platform/net/TimeLimit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vm {

namespace {
const QString kCaptionInstall = QStringLiteral("Internet-Updates installieren");
const QString kCaptionRenewal = QStringLiteral("Update-Installation");
// The updater is far larger than the start's other files; the panel's button
// ends the wait sooner.
constexpr int kRenewalLimitMs = 120000;
// The list is a few lines; a server that drips it counts as none.
constexpr int kListLimitMs = 30000;
} // namespace

UpdatePanel::UpdatePanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pop"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    const auto add = [&](const QString &text, const QString &style) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("font-weight: bold;") + style);
        layout->addWidget(l);
        return l;
    };
    add(QStringLiteral("Eine neue Version des"), {});
    markColoured(add(QStringLiteral("Update-Programms"), QStringLiteral("font-size: 20pt;")), QColor(Qt::blue));
    add(QStringLiteral("wird installiert."), {});
    add(QStringLiteral("Bitte etwas Geduld .."), {});
    // The start holds no input here, so the user may give up on a slow server.
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("btnAbbrechen"));
    connect(cancel, &QPushButton::clicked, this, [] { net::cancelTransfer(); });
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    adjustSize();
    hide();
}

namespace {
bool updaterFound(const Folders &folders)
{
    if (QFile::exists(updaterPath(folders)))
        return true;
    Messages::error(kCaptionInstall, QStringLiteral("Das Programm \"VMXUpdate\" wurde nicht gefunden.\n"
                                                    "Ein Internet-Update ist nicht möglich.\n\n"
                                                    "Installieren Sie VELMORA bitte neu.\n"
                                                    "Durch eine Neuinstallation gehen keine Daten verloren.\n"));
    return false;
}
} // namespace

bool btnUpdateClick(const Folders &folders, const std::function<void()> &closeDatabase, const ListFetchFn &fetch,
                    const QByteArray &publicKey)
{
    if (!updaterFound(folders))
        return false;
    // Ending the program is announced only for files that are really newer.
    const Result<int> newer = [&] {
        const net::TimeLimit limit(kListLimitMs);
        return newerFilesInUpdateList(folders, fetch, publicKey);
    }();
    if (!newer) {
        Messages::error(kCaptionInstall, newer.error());
        return false;
    }
    if (newer.value() == 0) {
        Messages::info(kCaptionInstall, QStringLiteral("Ihr VELMORA - Programmsystem ist aktuell."));
        return false;
    }
    return launchUpdater(folders, closeDatabase);
}

bool launchUpdater(const Folders &folders, const std::function<void()> &closeDatabase)
{
    if (!updaterFound(folders))
        return false;
    const QString updater = updaterPath(folders);
    const Button b = Messages::ask(
        kCaptionInstall,
        QStringLiteral("Zur Installation der neuen Dateiversionen wird VELMORA jetzt beendet.\n\n"
                       "Stellen Sie sicher, dass eine Verbindung zum Internet besteht, bevor Sie die "
                       "Überprüfung auf Updates starten."),
        Ok | Cancel, Ok, Icon::Warning);
    if (b != Ok)
        return false;
    if (closeDatabase)
        closeDatabase();
    if (!Messages::startProgram(updater))
        Messages::error(kCaptionInstall,
                        QStringLiteral("Das Programm \"VMXUpdate\" konnte nicht gestartet werden.\n\n"
                                       "Starten Sie es bitte aus dem Programmordner."));
    return true;
}

bool runVersionCheck(const Folders &folders, const DownloadFn &download, const QString &ownVersion,
                     const std::function<void()> &closeDatabase, const QByteArray &publicKey)
{
    // Read (and removed) whatever the check finds: the note counts for this start only.
    const auto outcome = takeUpdateOutcome(folders);
    const auto published = newerPublishedVersion(download, folders, ownVersion, publicKey);
    if (!published)
        return false;
    if (updateJustFailed(outcome, published->version)) {
        Messages::warning(QStringLiteral("Neue Programmversion verfügbar"),
                          QStringLiteral("Die Version %1 konnte nicht installiert werden.\n\n"
                                         "Sie arbeiten mit der bisherigen Version weiter. Beim nächsten "
                                         "Programmstart wird das Update wieder angeboten.")
                              .arg(published->version));
        return false;
    }
    const Button b = Messages::ask(
        QStringLiteral("Neue Programmversion verfügbar"),
        QStringLiteral("Es steht eine neue Programmversion zur Installation bereit.\n\nDie Version ")
            + published->version + QStringLiteral(" vom ") + published->date
            + QStringLiteral(" wird jetzt installiert!\n"),
        Ok | Cancel, Ok, Icon::Information);
    if (b != Ok)
        return true;
    return launchUpdater(folders, closeDatabase);
}

void renewOutdatedUpdater(QWidget *pop, const Folders &folders, const DownloadFn &download,
                          const QByteArray &publicKey, int waitMs)
{
    if (!updatesOffered(publicKey) || !installedUpdaterNeedsRenewal(folders))
        return;
    if (pop) {
        if (QWidget *host = pop->parentWidget())
            pop->move((host->width() - pop->width()) / 2, (host->height() - pop->height()) / 2);
        pop->show();
        pop->raise();
        pop->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const RenewResult r = [&] {
        const net::TimeLimit limit(kRenewalLimitMs);
        return renewUpdater(download, folders, publicKey);
    }();
    if (r.kind == RenewResult::Renewed) {
        if (waitMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        Messages::info(kCaptionRenewal, QStringLiteral("Das Update wurde erfolgreich installiert!"));
    } else {
        QString text = QStringLiteral("Das Update konnte nicht installiert werden:\n\n"
                                      "Beim nächsten Programmstart wird der Update-Versuch wiederholt.");
        // A refused file says why; a file that was not there needs no more words.
        if (r.kind == RenewResult::Refused)
            text += QStringLiteral("\n\n") + r.reason;
        Messages::error(kCaptionRenewal, text);
    }
    if (pop)
        pop->hide();
}

} // namespace vm
