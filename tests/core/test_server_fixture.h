#pragma once
// Shared set-up of the server exchange tests: a throw-away program folder with
// its database, the key file under a temporary XDG_CONFIG_HOME, and the maker's
// and association's web servers pointed at a port where nothing listens, so no
// test ever reaches the internet.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "support/AssocServer.h"
#include "support/TestHome.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vm::test {

class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                                         m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

inline QString closedHost() { return QStringLiteral("127.0.0.1:%1").arg(AssocServer::closedPort()); }

// The settings file text a server would publish.
inline QString settingsIni(const QString &www, const QString &ftp, const QString &path,
                           const QString &password = QString::fromLatin1(AssocServer::kPassword),
                           const QString &sms = QStringLiteral("0170 1234567"))
{
    QString ini = QStringLiteral("[Server]\nServerWWW=%1\nServer=%2\nPfad=%3\nBenutzer=%4\nPasswort=%5\n")
                      .arg(www, ftp, path, QString::fromLatin1(AssocServer::kUser), password);
    if (!sms.isNull())
        ini += QStringLiteral("[SMS]\nRufnummer=%1\n").arg(sms);
    return ini;
}

// Publishes a settings file on the server's web root, scrambled with the program's key.
inline void publishSettings(const AssocServer &server, const QString &ini)
{
    writeFile(server.httpRoot() + QStringLiteral("haupt2/Korbball/Server.inx"),
              scramble(win1252::encodeLines(win1252::splitLines(ini)), inxKey()));
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders = Folders::fromProgramFolder(home.path());
        folders.createMissing();
        app().folders = folders;
        ASSERT_TRUE(openSqlite(db, QStringLiteral("server_test"), folders.data + QStringLiteral("Velmora.mad")).ok());
        serverSettings() = ServerSettings();
        configureSession(ServerSettings());
        setServerConnected(false);
    }
    void TearDown() override
    {
        configureSession(ServerSettings());
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("server_test"));
    }

    // Settings that reach `server` by FTP.
    static ServerSettings settingsFor(const AssocServer &server, const QString &path = QStringLiteral("verband"))
    {
        ServerSettings s;
        s.www = server.httpHost();
        s.server = server.ftpHost();
        s.path = path;
        s.user = QString::fromLatin1(AssocServer::kUser);
        s.password = QString::fromLatin1(AssocServer::kPassword);
        return s;
    }

    int zugangRows()
    {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM Zugang")) && q.next() ? q.value(0).toInt() : -1;
    }
    QString rawPassword()
    {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT PWServer FROM Zugang ORDER BY rowid LIMIT 1")) && q.next()
            ? q.value(0).toString()
            : QString();
    }

    QTemporaryDir config;
    ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
    ScopedEnv maker{"VELMORA_MAKER_WWW", closedHost()};
    ScopedEnv verband{"VELMORA_VERBAND_WWW", closedHost()};
    TestHome home{false, false};
    Folders folders;
    QSqlDatabase db;
};

} // namespace vm::test
