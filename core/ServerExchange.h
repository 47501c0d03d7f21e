#pragma once
// Exchange with the association's servers: the server settings (table Zugang,
// the scrambled settings file "Server.inx" fetched over HTTP, "Server.txt" for
// the updater), the one FTP session of the program and the routines every
// other part uses: ServerConnect, ServerDownload, ServerUpload. Remote names
// are relative to the base folder on the FTP server.
//
// Program settings (environment variable, built-in default):
//   VELMORA_MAKER_WWW    maker's web server             "www.velmora-software.de"
//   VELMORA_VERBAND_WWW  association's web server       "www.ruvel-korbball.de"
//   VELMORA_INX_KEY      key of the settings file       "K0rbB1"
// Web addresses are "host" or "host:port".
#include "core/AppState.h"
#include "platform/Result.h"
#include "platform/net/FtpClient.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vm {

struct ServerSettings {
    QString www;       // Zugang.ServerWWW, web address that serves the settings file
    QString server;    // Zugang.Server, FTP host[:port]
    QString path;      // Zugang.Pfad, chooses the base folder
    QString user;      // Zugang.Benutzer
    QString password;  // Zugang.PWServer (protected at rest, plain only in memory)
    QString sms;       // Zugang.SMSNummer

    bool operator==(const ServerSettings &o) const
    {
        return www == o.www && server == o.server && path == o.path && user == o.user
            && password == o.password && sms == o.sms;
    }
};

// ---- program settings
QString makerWebHost();
QString verbandWebHost();
QString inxKey();
// Remote path of the settings file on every web server.
inline const QString kSettingsFilePath = QStringLiteral("/haupt2/Korbball/Server.inx");

// ---- process-wide state
ServerSettings &serverSettings();
net::FtpClient &serverSession();
bool serverConnected();               // result of the last CheckServerConnection
void setServerConnected(bool connected);
// True while a server routine runs; a second one started meanwhile is refused.
bool serverBusy();

// ---- the settings file
// Byte k is XOR-ed with the low 8 bits of key character k mod key length; the
// same call unscrambles.
QByteArray scramble(const QByteArray &data, const QString &key);

// INI text: "[Section]" lines and "key=value" lines; names ignore case, values are trimmed.
class IniText {
public:
    static IniText parse(const QString &text);
    bool hasSection(const QString &section) const;
    QString value(const QString &section, const QString &key) const; // empty when missing
    bool has(const QString &section, const QString &key) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections;
};

// Reads a scrambled settings file (Windows-1252 once unscrambled): section
// "Server" with ServerWWW, Server, Pfad, Benutzer, Passwort and section "SMS"
// with Rufnummer; a missing key or section reads as empty. Refused, naming the
// line: a line that is neither "[Section]", "; comment" nor "key=value" (a
// stray web page), an address that is not "host[:port]", a file without
// section "Server". Whether the file arrived whole is the transfer's to judge.
Result<ServerSettings> parseSettingsFile(const QByteArray &scrambled, const QString &key = inxKey());

// ---- table Zugang (the first record)
// Empty settings when the table holds no record; the password comes back plain.
// An unprotected password of an older database is stored protected right away.
Result<ServerSettings> readZugang(QSqlDatabase db);
// Writes the six values into the first record (appending one when there is none).
Status writeZugang(QSqlDatabase db, const ServerSettings &settings);

// ---- "Server.txt" in the program folder: one line, the web address.
Status writeServerTxt(const QString &programFolder, const QString &address);
// The web address in "Server.txt" (its first line), empty when there is none.
QString readServerTxt(const QString &programFolder);

// ---- settings at start
struct StartSettings {
    bool obtained = false;   // a settings file was fetched and read (lamp green)
    ServerSettings settings; // the settings in force (also in serverSettings())
    QString source;          // web address the file came from
    Status status;           // a database failure while reading or storing Zugang
    QString refused;         // none obtained, and a file that came was refused: why (for the club page)
};
// Reads Zugang, fetches "Server.inx" from the stored web address (when both it
// and the FTP host are set), the maker's and the association's web server in
// that order, stores what it holds, writes "Server.txt", empties the temporary
// folder and configures the session.
// The start waits on no server longer than these; then it goes on as with none.
struct StartTimeLimits {
    int perAddressMs = 15000;  // one web address, or the version check's download
    int totalMs = 30000;       // the whole settings fetch
};
StartSettings loadSettingsAtStart(QSqlDatabase db, const Folders &folders, const StartTimeLimits &limits = {});

// ---- the FTP session
// "/Korbball/" when the path setting equals the FTP host, else "/haupt2/Korbball/".
QString baseFolder(const ServerSettings &settings);
// Host, user and password of the session; disconnects it first.
void configureSession(const ServerSettings &settings);
// The sport's name becomes the session's user for the rest of the run.
void setSessionUser(const QString &sport);

// Connects the session: a few attempts 100 ms apart, each with a connect time-out.
bool ServerConnect();
// True only when the remote file has a size above 0 and arrived whole; the
// local file is replaced only then, otherwise it stays as it was.
bool ServerDownload(const QString &remote, const QString &local);
// A download in ServerDownload's shape; callers take one so that tests can pass their own.
using DownloadFn = std::function<bool(const QString &remote, const QString &local)>;
// `download` with an overall time limit: false once `milliseconds` have passed.
DownloadFn limitedDownload(DownloadFn download, int milliseconds);
// Stores the local file on the server (replacing a remote file of that name);
// true when the put succeeded.
bool ServerUpload(const QString &local, const QString &remote);

// ---- changing the web address on the club page
struct LadenResult {
    Status status;       // failure: the German message to show with caption "Fehler"
    QString www;         // web address from the settings file, for edWWW
    bool connected = false;
};
// Reloads the settings from `address` for the rest of the run (memory and
// "Server.txt"; Zugang keeps its values) and tests the new FTP server.
LadenResult Laden(const QString &address, const Folders &folders);
// btnWWWspeichern: is there a settings file at the typed address? Then "Server.txt"
// is written with it; the caller runs Laden next.
Status storeWebAddress(const QString &address, const Folders &folders);

// Messages the windows show.
inline const QString kServerNotFound = QStringLiteral("Der Server wurde nicht gefunden!");
inline const QString kNoConnection = QStringLiteral("Keine Verbindung zum Server !");

} // namespace vm
