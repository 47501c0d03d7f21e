#pragma once
// The updater's work without a window: read the server from "Server.txt",
// fetch and verify the signed file list, compare it with the local files, and
// install the marked files.
#include "updater/HttpGet.h"
#include "updater/UpdateList.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace vmx {

inline const char kMainProgram[] = "VelmoraKB";
inline const char kListName[] = "TEST_VMX.CSV";
inline const char kListSigName[] = "TEST_VMX.CSV.sig";
// Left in the program folder for the main program it starts again: which
// program version this run was to install and whether it did.
inline const char kResultNote[] = "Update.Ergebnis";
// The newest list release this updater accepted ("Version=1.4.0.10"): an
// older signed list replayed later is refused even when its dates look newer.
inline const char kAcceptedNote[] = "Update.Stand";

struct CheckResult {
    enum Outcome { Checked, NoServer, DownloadFailed, ListMissing, SignatureBad, ListOutdated };
    Outcome outcome = Checked;
    QString caption;   // box to show when not Checked (empty for NoServer)
    QString message;
    QString detail;    // reason for the memo
};

// Told about each file of an installation, so the window can show progress.
class InstallListener {
public:
    virtual ~InstallListener() = default;
    virtual void fileStarted(const ListRow &) {}
    virtual void bytes(qint64 fileBytes, qint64 runBytes) { Q_UNUSED(fileBytes) Q_UNUSED(runBytes) }
    virtual void fileInstalled(int index, const ListRow &row) { Q_UNUSED(index) Q_UNUSED(row) }
};

struct InstallResult {
    bool ok = true;
    QString failure;   // German reason, for the memo
};

class Updater {
public:
    Updater(const Folders &folders, QByteArray publicKey);

    const Folders &folders() const { return m_folders; }
    // First line of "Server.txt", trimmed; false when the file is missing.
    bool readServerName();
    QString serverName() const { return m_server; }

    CheckResult check(const ReceivedFn &progress = {});
    const QVector<ListRow> &rows() const { return m_rows; }
    qint64 total() const { return m_total; }

    // Installs every marked row in list order; stops at the first failure.
    InstallResult install(InstallListener &listener);

    // Removes the ".download" files an interrupted earlier installation left
    // beside the program files and templates.
    void removeLeftovers() const;
    // Writes the result note: "Version=" the program version the list offered
    // (empty when no check listed a newer program file), "Installiert=" 1 when
    // this run installed the program file, else 0.
    bool writeResultNote() const;
    bool programInstalled() const { return m_programInstalled; }
    // The version of the newest list accepted so far; empty when none.
    QString acceptedVersion() const;

    // Removes the downloaded list and its signature from the scratch folder.
    void removeScratchList() const;
    // The main program file, when it exists.
    QString mainProgramPath() const { return findFile(m_folders.program, QString::fromLatin1(kMainProgram)); }

private:
    QString url(const QString &name) const;
    QString installRow(int index, InstallListener &listener, qint64 completed);
    void restoreMainProgram() const;
    QString refuseOlderList(const QString &release) const;
    void rememberAccepted(const QString &release) const;

    Folders m_folders;
    QByteArray m_publicKey;
    QString m_server;
    QVector<ListRow> m_rows;
    qint64 m_total = 0;
    QString m_programOffered;
    bool m_programInstalled = false;
};

} // namespace vmx
