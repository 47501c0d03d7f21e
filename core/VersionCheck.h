#pragma once
// The main program's side of updating: the version published on the
// association's file server, the renewal of an outdated updater, and the
// check of a downloaded updater against the maker's signature.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vm {

inline const char kUpdaterProgram[] = "VMXUpdate";

struct PublishedVersion {
    QString version;   // line 1 of "Version.txt"
    QString date;      // line 2, as text
};

// Lines 1 and 2 of "Version.txt"; nothing when the file cannot be read or is empty.
std::optional<PublishedVersion> readVersionFile(const QString &path);

// Both texts are versions ("1.4.0.10") and `published` is newer, number by number.
bool isNewerVersion(const QString &published, const QString &own);

// The maker's public key from the build setting (32 bytes; empty when none).
QByteArray updatePublicKey();
// A build without the maker's key could install nothing it fetched, so it
// offers no updates and renews no updater; the information window says so.
bool updatesOffered(const QByteArray &publicKey = updatePublicKey());
inline const char kNoUpdateKeyNotice[] =
    "Diese Ausgabe enthält keinen Update-Schlüssel; Updates werden nicht angeboten.";

// Fetches "Version/Version.txt" into the temporary folder and returns the
// published version when it is newer than `ownVersion`. Without a key nothing
// is fetched or offered.
std::optional<PublishedVersion> newerPublishedVersion(const DownloadFn &download, const Folders &folders,
                                                      const QString &ownVersion,
                                                      const QByteArray &publicKey = updatePublicKey());

// The updater's note about its last run, left in the program folder when its
// window closed: the program version it was to install ("Version=", empty
// when it never learnt one) and whether it installed it ("Installiert=1").
inline const char kUpdateResultNote[] = "Update.Ergebnis";
struct UpdateOutcome {
    QString version;
    bool installed = false;
};
// Reads the note and removes it, so that it counts for one start only.
std::optional<UpdateOutcome> takeUpdateOutcome(const Folders &folders);
// The updater just failed to install `offered` (or a version it never learnt):
// offering it again in this start would send the user straight back to it.
bool updateJustFailed(const std::optional<UpdateOutcome> &outcome, const QString &offered);

// The installed updater needs renewal: its version is below 2 (number by
// number). A file without a version is not renewed.
bool updaterNeedsRenewal(const QString &updaterVersion);
// The installed updater beside the program, and whether its version asks for a renewal.
QString updaterPath(const Folders &folders);
bool installedUpdaterNeedsRenewal(const Folders &folders);

// True when sigText (hex) is the maker's detached Ed25519 signature of data.
bool verifyUpdateSignature(const QByteArray &data, const QByteArray &sigText, const QByteArray &publicKey);

// How many files of the updater's signed list "U_VMX/TEST_VMX.CSV" on the web
// server of "Server.txt" are newer than the local ones: missing, published on a
// later day, or (the program file, the list's first line) of a higher version.
// A failure when the list cannot be fetched or is not signed by the maker.
using ListFetchFn = std::function<Status(const QString &url, const QString &localFile)>;
Status fetchOverHttp(const QString &url, const QString &localFile);
Result<int> newerFilesInUpdateList(const Folders &folders, const ListFetchFn &fetch = &fetchOverHttp,
                                   const QByteArray &publicKey = updatePublicKey());

struct RenewResult {
    enum Kind { Renewed, NotFetched, Refused };
    Kind kind = Renewed;
    QString reason;    // German, for NotFetched and Refused
};

// Fetches "U_VMX/VMXUpdate" and its signature "U_VMX/VMXUpdate.sig" and
// replaces the program folder's updater only when the signature is right.
// Otherwise the installed updater stays as it was.
RenewResult renewUpdater(const DownloadFn &download, const Folders &folders,
                         const QByteArray &publicKey = updatePublicKey());

} // namespace vm
