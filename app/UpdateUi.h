#pragma once
// The main program's update dialogs: the version check at the end of
// start-up, the update launch (toolbar button "Internet-Update installieren")
// and the renewal of an outdated updater at the first activation.
#include "core/VersionCheck.h"

#include <QFrame>
#include <functional>

namespace vm {

// Panel `pop`, shown while a new updater is fetched; hidden until then.
class UpdatePanel : public QFrame {
    Q_OBJECT
public:
    explicit UpdatePanel(QWidget *parent = nullptr);
};

// btnUpdateClick: asks the updater's list first; only when it holds a newer
// file does it ask, close the database and start the updater, otherwise it
// says the program is current. True when the program must end now (the
// updater was started).
bool btnUpdateClick(const Folders &folders, const std::function<void()> &closeDatabase,
                    const ListFetchFn &fetch = &fetchOverHttp, const QByteArray &publicKey = updatePublicKey());
// The launch itself, once a newer file is known: asks, closes the database, starts the updater.
bool launchUpdater(const Folders &folders, const std::function<void()> &closeDatabase);

// The version check at the end of start-up. True when the program must end:
// the user declined the offered version, or the updater was started. A build
// without the maker's key offers nothing.
bool runVersionCheck(const Folders &folders, const DownloadFn &download, const QString &ownVersion,
                     const std::function<void()> &closeDatabase, const QByteArray &publicKey = updatePublicKey());

// Renews an updater whose version is below 2 from the server, with the panel
// shown meanwhile; not without the maker's key. waitMs: the pause before the success message.
void renewOutdatedUpdater(QWidget *pop, const Folders &folders, const DownloadFn &download,
                          const QByteArray &publicKey = updatePublicKey(), int waitMs = 2000);

} // namespace vm
