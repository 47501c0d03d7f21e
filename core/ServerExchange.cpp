#include "core/ServerExchange.h"

#include "core/Global.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Win1252.h"
#include "platform/FileWrite.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpGet.h"
#include "platform/net/TimeLimit.h"
#include "platform/secrets/SecretBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

namespace vm {

namespace {

// Attempts of ServerConnect; with the client's 4 s connect time-out an
// unreachable host gives up after about twelve seconds, a refused one at once.
constexpr int kConnectAttempts = 3;
// The pause lies between attempts, so three attempts wait twice, 200 ms in all.
constexpr int kRetryPauseMs = 100;
// A settings file is a few hundred bytes; anything far beyond is no settings file.
constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;
// Room a download leaves on the disk.
constexpr qint64 kDiskReserve = qint64(64) << 20;

// Changed through setServerConnected alone; a connect or transfer in this code leaves it as it is.
bool s_connected = false;
bool s_busy = false;

// One server routine at a time: the event processing during a transfer could
// otherwise start another one on the same session.
class ExchangeLock {
public:
    // Also refused while net::transferRunning() reports a transfer started elsewhere. The lock is
    // not recursive: code that holds it must call connectLocked, because ServerConnect would be
    // refused.
    ExchangeLock() : m_acquired(!s_busy && !net::transferRunning()) { if (m_acquired) s_busy = true; }
    // A refused lock must not clear the flag, or a nested call that was turned away would release
    // the lock of the routine still running.
    ~ExchangeLock() { if (m_acquired) s_busy = false; }
    ExchangeLock(const ExchangeLock &) = delete;
    ExchangeLock &operator=(const ExchangeLock &) = delete;
    explicit operator bool() const { return m_acquired; }

private:
    bool m_acquired;
};

// Waits in a nested event loop, so windows keep painting and timers keep firing. User events are
// handled too and can call back into these routines, which is one reason for ExchangeLock. Without
// an application object no event loop can run, so the thread simply sleeps.
void waitResponsive(int ms)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The caller must hold ExchangeLock. An earlier connection is dropped first, so true means a
// connection made just now with the session's present host and user. The first attempt goes
// without a pause, and the first success ends the loop.
bool connectLocked()
{
    net::FtpClient &session = serverSession();
    session.disconnect();
    // Without a host no attempt can succeed; do not keep the window waiting.
    if (session.host().trimmed().isEmpty())
        return false;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (attempt > 0)
            waitResponsive(kRetryPauseMs);
        if (session.connect())
            return true;
    }
    return false;
}

QString remotePath(const ServerSettings &settings, QString remote)
{
    // The base folder ends with a slash, so leading ones are cut: "/a/b.txt" becomes
    // "/haupt2/Korbball/a/b.txt" and not a path with a double slash.
    while (remote.startsWith(QLatin1Char('/')))
        remote.remove(0, 1);
    return baseFolder(settings) + remote;
}

const QString kSettingsStay = QStringLiteral(" Die bisherigen Server-Einstellungen bleiben in Kraft.");

// Fetches and reads the settings file of one web address into the temporary
// folder. *arrived: an answer came (a cut transfer or a refused file), as
// opposed to a server that was not reached.
Result<ServerSettings> fetchSettings(const QString &address, const Folders &folders, bool *arrived = nullptr)
{
    bool received = false;
    if (arrived)
        *arrived = false;
    const QString url = net::httpUrl(address, kSettingsFilePath);
    if (url.isEmpty())
        return Result<ServerSettings>::failure(kServerNotFound);
    QDir().mkpath(folders.temp);
    const QString local = folders.temp + QStringLiteral("Server.inx");
    // A cut file is judged by the transfer: the status, the announced length, no error.
    const Status got = net::HttpGet(url, local, kMaxSettingsFileBytes,
                                    [&received](qint64 now, qint64) { received = received || now > 0; }, true);
    if (!got) {
        if (!received)
            return Result<ServerSettings>::failure(kServerNotFound);
        if (arrived)
            *arrived = true;
        return Result<ServerSettings>::failure(
            QStringLiteral("Die Datei „Server.inx“ von %1 kam nicht vollständig an: %2").arg(address, got.error())
            + kSettingsStay);
    }
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly))
        return Result<ServerSettings>::failure(kServerNotFound);
    if (arrived)
        *arrived = true;
    auto parsed = parseSettingsFile(f.readAll());
    if (!parsed)
        return Result<ServerSettings>::failure(parsed.error() + kSettingsStay);
    return parsed;
}

} // namespace

QString makerWebHost() { return settingOr("VELMORA_MAKER_WWW", "www.velmora-software.de"); }
QString verbandWebHost() { return settingOr("VELMORA_VERBAND_WWW", "www.ruvel-korbball.de"); }
QString inxKey() { return settingOr("VELMORA_INX_KEY", "K0rbB1"); }

// Changing the returned object alters the settings in force but not the session, which needs
// configureSession to learn of it.
ServerSettings &serverSettings()
{
    static ServerSettings settings;
    return settings;
}

net::FtpClient &serverSession()
{
    static net::FtpClient session;
    return session;
}

bool serverConnected() { return s_connected; }
void setServerConnected(bool connected) { s_connected = connected; }
bool serverBusy() { return s_busy || net::transferRunning(); }

QByteArray scramble(const QByteArray &data, const QString &key)
{
    // An empty key would make the modulo below divide by zero, so the data goes back unchanged.
    if (key.isEmpty())
        return data;
    QByteArray out(data);
    // With a key of three characters, byte 4 is combined with key character 1 (4 mod 3). The uchar
    // casts keep bytes above 127 from being widened as negative numbers.
    for (qsizetype k = 0; k < out.size(); ++k)
        out[k] = char(uchar(out[k]) ^ uchar(key.at(k % key.size()).unicode() & 0xFF));
    return out;
}

IniText IniText::parse(const QString &text)
{
    IniText ini;
    // Points into m_sections. The outer hash grows only where a header line is handled, and that
    // line sets the pointer anew, so a rehash cannot leave it dangling.
    QHash<QString, QString> *section = nullptr;
    for (const QString &raw : win1252::splitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A section name that occurs twice continues the same section, because operator[]
            // returns the existing entry.
            section = &ini.m_sections[line.mid(1, line.size() - 2).trimmed().toLower()];
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines before the first header and lines without a name before '=' are skipped. Only the
        // first '=' separates, so "a=b=c" gives key "a" and value "b=c".
        if (section && eq > 0) {
            const QString key = line.left(eq).trimmed().toLower();
            if (!section->contains(key)) // the first of two equal keys counts
                section->insert(key, line.mid(eq + 1).trimmed());
        }
    }
    return ini;
}

bool IniText::hasSection(const QString &section) const { return m_sections.contains(section.toLower()); }

// A missing section or key and an empty value look alike here; has() tells them apart.
QString IniText::value(const QString &section, const QString &key) const
{
    return m_sections.value(section.toLower()).value(key.toLower());
}

bool IniText::has(const QString &section, const QString &key) const
{
    const auto it = m_sections.constFind(section.toLower());
    return it != m_sections.constEnd() && it->contains(key.toLower());
}

namespace {

// "host" or "host:port" with a port from 1 to 65535.
bool validHostAndPort(const QString &host)
{
    if (!net::detail::validHost(host))
        return false;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A host that ends with ']' is a bracketed IPv6 address without a port; its last colon belongs
    // to the address.
    if (colon < 0 || host.endsWith(QLatin1Char(']')))
        return true;
    // toInt gives 0 for text that is no number, so "host:" and "host:x" fail the range check like
    // "host:0" and "host:70000" do.
    const int port = host.mid(colon + 1).toInt();
    return port >= 1 && port <= 65535;
}

} // namespace

Result<ServerSettings> parseSettingsFile(const QByteArray &scrambled, const QString &key)
{
    const auto refuse = [](const QString &what) {
        return Result<ServerSettings>::failure(QStringLiteral("Die Datei „Server.inx“ des Servers ") + what);
    };
    const QString text = win1252::decode(scramble(scrambled, key));
    const QStringList lines = win1252::splitLines(text);
    QString section;
    bool hasServer = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const QString shown = line.left(40);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            hasServer = hasServer || section == QLatin1String("server");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return refuse(QStringLiteral("ist keine Einstellungsdatei: Zeile %1 („%2“) ist weder ein Abschnitt "
                                         "„[Name]“ noch ein Eintrag „Name=Wert“.")
                              .arg(n + 1)
                              .arg(shown));
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        const bool address = section == QLatin1String("server")
            && (name == QLatin1String("server") || name == QLatin1String("serverwww"));
        if (address && !value.isEmpty() && !validHostAndPort(value))
            return refuse(QStringLiteral("enthält in Zeile %1 keine gültige Serveradresse: „%2“ ist nicht "
                                         "„Name“ oder „Name:Port“.")
                              .arg(n + 1)
                              .arg(value.left(40)));
    }
    if (!hasServer)
        return refuse(QStringLiteral("enthält keinen Abschnitt [Server]."));
    const IniText ini = IniText::parse(text);
    const QString server = QStringLiteral("Server");
    ServerSettings s;
    s.www = ini.value(server, QStringLiteral("ServerWWW"));
    s.server = ini.value(server, server);
    s.path = ini.value(server, QStringLiteral("Pfad"));
    s.user = ini.value(server, QStringLiteral("Benutzer"));
    s.password = ini.value(server, QStringLiteral("Passwort"));
    s.sms = ini.value(QStringLiteral("SMS"), QStringLiteral("Rufnummer"));
    return s;
}

Result<ServerSettings> readZugang(QSqlDatabase db)
{
    // Creates or completes the table first, so the SELECT can rely on the table and its SMSNummer
    // column.
    if (Status s = schema::ensureZugang(db); !s)
        return Result<ServerSettings>::failure(s.error());
    QSqlQuery q(db);
    // The lowest rowid decides which record counts; the rowid is read as well so that the UPDATE
    // below hits exactly that record.
    if (!q.exec(QStringLiteral("SELECT rowid, ServerWWW, Server, Pfad, Benutzer, PWServer, SMSNummer "
                               "FROM Zugang ORDER BY rowid LIMIT 1")))
        return Result<ServerSettings>::failure(
            QStringLiteral("Die Server-Einstellungen (Tabelle Zugang) können nicht gelesen werden: ")
            + sql::errorText(q.lastError()));
    ServerSettings s;
    if (!q.next())
        return s;
    const qint64 rowid = q.value(0).toLongLong();
    s.www = q.value(1).toString();
    s.server = q.value(2).toString();
    s.path = q.value(3).toString();
    s.user = q.value(4).toString();
    const QString stored = q.value(5).toString();
    s.sms = q.value(6).toString();
    // Ends the SELECT before the same table is updated below, so no open read cursor is in the
    // way.
    q.finish();

    const SecretBox box;
    // A password that cannot be unsealed (key file lost) is taken as empty; the
    // next settings file brings it again.
    auto plain = box.unprotect(stored);
    s.password = plain ? plain.value() : QString();
    if (!stored.isEmpty() && !SecretBox::isProtected(stored)) {
        // Found in the clear (older database): sealed at once, so no later copy carries it.
        if (auto sealed = box.protect(stored)) {
            QSqlQuery u(db);
            u.prepare(QStringLiteral("UPDATE Zugang SET PWServer = ? WHERE rowid = ?"));
            u.addBindValue(sealed.value());
            u.addBindValue(rowid);
            // The result is not looked at: the settings are already read, and a password still in
            // the clear is tried again at the next call.
            u.exec();
        }
    }
    return s;
}

Status writeZugang(QSqlDatabase db, const ServerSettings &s)
{
    if (Status st = schema::ensureZugang(db); !st)
        return st;
    // Sealed before anything is written, so a failure here leaves the stored record as it was.
    auto sealed = SecretBox().protect(s.password);
    if (!sealed)
        return Status::failure(QStringLiteral("Das Server-Passwort kann nicht geschützt gespeichert werden: ")
                               + sealed.error());
    // The order must match the column list passed below, as values and columns are paired by
    // position.
    const QVariantList values{s.www, s.server, s.path, s.user, sealed.value(), s.sms};
    Status st = sql::writeFirstRecord(db, QStringLiteral("Zugang"),
                                      {QStringLiteral("ServerWWW"), QStringLiteral("Server"), QStringLiteral("Pfad"),
                                       QStringLiteral("Benutzer"), QStringLiteral("PWServer"),
                                       QStringLiteral("SMSNummer")},
                                      values);
    // Fatal failures are passed on unchanged; the others get a sentence naming the table in front.
    if (!st && !st.isFatal())
        return Status::failure(QStringLiteral("Die Server-Einstellungen (Tabelle Zugang) können nicht "
                                              "gespeichert werden: ")
                               + st.error());
    return st;
}

Status writeServerTxt(const QString &programFolder, const QString &address)
{
    return writeFileWhole(QDir(programFolder).filePath(QStringLiteral("Server.txt")), win1252::encodeLines({address}));
}

QString readServerTxt(const QString &programFolder)
{
    QFile f(QDir(programFolder).filePath(QStringLiteral("Server.txt")));
    // One short line; anything longer is not an address.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024)
        return {};
    const QStringList lines = win1252::splitLines(win1252::decode(f.readAll()));
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

StartSettings loadSettingsAtStart(QSqlDatabase db, const Folders &folders, const StartTimeLimits &limits)
{
    const net::TimeLimit all(limits.totalMs);
    StartSettings r;
    ServerSettings current;
    auto stored = readZugang(db);
    if (!stored)
        r.status = stored.status();
    else if (!stored->server.isEmpty())
        current = stored.value();

    QStringList sources;
    if (!current.server.isEmpty() && !current.www.isEmpty())
        sources << current.www;
    // The address the user saved on the club page: it is in "Server.txt" before the
    // next start has stored its settings in Zugang.
    const QString saved = readServerTxt(folders.program);
    if (!saved.isEmpty() && !sources.contains(saved))
        sources << saved;
    sources << makerWebHost() << verbandWebHost();
    for (const QString &source : sources) {
        if (net::timeLimitReached())
            break;
        bool arrived = false;
        Result<ServerSettings> fetched = [&] {
            const net::TimeLimit one(limits.perAddressMs);
            return fetchSettings(source, folders, &arrived);
        }();
        if (!fetched) {
            // Said once: the first refused file.
            if (arrived && r.refused.isEmpty())
                r.refused = fetched.error();
            continue;
        }
        r.refused.clear();
        r.obtained = true;
        r.source = source;
        current = fetched.value();
        if (Status s = writeZugang(db, current); !s && r.status)
            r.status = s;
        writeServerTxt(folders.program, current.www);
        break;
    }
    DeleteFiles(folders.temp, QStringLiteral("*"));
    // Not reached this time: the club page still shows the address the user saved.
    if (!r.obtained && current.www.isEmpty())
        current.www = saved;

    serverSettings() = current;
    configureSession(current);
    r.settings = current;
    return r;
}

QString baseFolder(const ServerSettings &settings)
{
    // The comparison is exact, including case and port: server "host:2121" with path "host"
    // chooses the second folder, while two empty values count as equal and choose the first.
    return settings.path == settings.server ? QStringLiteral("/Korbball/") : QStringLiteral("/haupt2/Korbball/");
}

void configureSession(const ServerSettings &settings)
{
    net::FtpClient &session = serverSession();
    session.disconnect();
    session.setHost(settings.server);
    session.setUser(settings.user);
    session.setPassword(settings.password);
}

// Changes the session only, not serverSettings(); a later configureSession puts the user from the
// settings back.
void setSessionUser(const QString &sport) { serverSession().setUser(sport); }

DownloadFn limitedDownload(DownloadFn download, int milliseconds)
{
    return [download = std::move(download), milliseconds](const QString &remote, const QString &local) {
        const net::TimeLimit limit(milliseconds);
        return download(remote, local);
    };
}

// On success the session stays connected, unlike after the transfers below, while the lock ends
// with the return. The next routine here drops that connection and makes its own.
bool ServerConnect()
{
    ExchangeLock lock;
    return lock && connectLocked();
}

bool ServerDownload(const QString &remote, const QString &local)
{
    ExchangeLock lock;
    if (!lock || !connectLocked())
        return false;
    net::FtpClient &session = serverSession();
    const QString path = remotePath(serverSettings(), remote);
    const auto size = session.size(path);
    // The announced size is the limit of the transfer; one the disk cannot hold is not started.
    const QStorageInfo disk(QFileInfo(local).absolutePath());
    // With 100 MiB free and the 64 MiB reserve, a file of up to 36 MiB is accepted. When the free
    // space cannot be determined, the check is waived.
    const bool fits = !disk.isValid() || disk.bytesAvailable() < 0
        || (size && size.value() <= disk.bytesAvailable() - kDiskReserve);
    // The order matters: size.value() is used only once a size is known, and get starts only after
    // all checks. An empty remote file counts as a failure.
    const bool ok = size && size.value() > 0 && fits && session.get(path, local, size.value());
    session.disconnect();
    return ok;
}

bool ServerUpload(const QString &local, const QString &remote)
{
    // Held until the return, so an upload requested by events during this one gets false at once.
    ExchangeLock lock;
    if (!lock || !connectLocked())
        return false;
    net::FtpClient &session = serverSession();
    const bool ok = session.put(local, remotePath(serverSettings(), remote)).ok();
    session.disconnect();
    return ok;
}

LadenResult Laden(const QString &address, const Folders &folders)
{
    LadenResult r;
    ExchangeLock lock;
    if (!lock) {
        r.status = net::busyStatus();
        return r;
    }
    // Fetched before anything is changed, so a failure leaves settings and session as they were.
    auto fetched = fetchSettings(address, folders);
    if (!fetched) {
        DeleteFiles(folders.temp, QStringLiteral("*"));
        r.status = fetched.status();
        return r;
    }
    ServerSettings &s = serverSettings();
    const QString sms = s.sms; // the SMS number is not reloaded here
    s = fetched.value();
    s.sms = sms;
    writeServerTxt(folders.program, s.www);
    configureSession(s);
    // The lock is already held, hence not ServerConnect. An FTP server that does not answer shows
    // only in r.connected; the new settings stay in force.
    r.connected = connectLocked();
    serverSession().disconnect();
    DeleteFiles(folders.temp, QStringLiteral("*"));
    r.www = s.www;
    return r;
}

Status storeWebAddress(const QString &address, const Folders &folders)
{
    const QString url = net::httpUrl(address, kSettingsFilePath);
    if (url.isEmpty())
        return Status::failure(kServerNotFound);
    // Only the answer counts; the file holds the scrambled password and goes at once.
    const QString test = folders.program + QStringLiteral("Test.txt");
    // The content is not parsed here, so any page served at that address passes; Laden checks it
    // afterwards.
    const Status fetched = net::HttpGet(url, test, kMaxSettingsFileBytes);
    QFile::remove(test);
    if (!fetched)
        return Status::failure(kServerNotFound);
    // Stores the address as given, only trimmed; a successful Laden then overwrites it with the
    // ServerWWW value of the settings file.
    return writeServerTxt(folders.program, address.trimmed());
}

} // namespace vm
