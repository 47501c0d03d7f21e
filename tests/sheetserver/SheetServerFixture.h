/*
 * Gives the server tests a real round trip on the local machine: an FTP server on a temporary
 * folder, the program's session pointed at it, and sheet files ready to upload. A test creates a
 * ServerRoad, checks server.isRunning(), uploads what request() returns and, where it needs the
 * season's archive, calls buildIndexArchive() afterwards. The server settings are shared by the
 * whole process, so the constructor sets them and the destructor resets them.
 */
#pragma once
// A local association server with the session pointed at it, and a small
// sheet file to upload.
#include "core/ServerExchange.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetServer.h"
#include "support/AssocServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this overload through the namespace of QString, the global one, so it has to
// stay outside vm::test.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace vm::test {

// The order of the members matters: server reads root.path() while it is constructed, and
// destruction in reverse order ends the server before its folder is removed.
struct ServerRoad {
    QTemporaryDir root;
    AssocServer server{root.path()};
    QTemporaryDir work;

    ServerRoad()
    {
        ServerSettings s;
        s.server = server.ftpHost();
        s.path = QStringLiteral("verband");
        s.user = QString::fromLatin1(AssocServer::kUser);
        s.password = QString::fromLatin1(AssocServer::kPassword);
        serverSettings() = s;
        configureSession(s);
        // The association keeps the index lines in "Daten".
        QDir().mkpath(base() + QStringLiteral("Daten"));
        QDir().mkpath(temp());
    }
    ~ServerRoad()
    {
        // Both the stored settings and the session are reset, so a later test does not inherit the
        // address of a server that is gone.
        serverSettings() = ServerSettings();
        configureSession(ServerSettings());
    }
    // Ends with a slash, as temp() does, so callers append names directly.
    QString base() const { return server.ftpRoot() + QStringLiteral("haupt2/Korbball/"); }
    QString temp() const { return work.path() + QStringLiteral("/Temp/"); }

    // The association's side: "s.MELD" of a season folder from the uploaded index lines.
    int buildIndexArchive(const QString &seasonFolder)
    {
        QByteArray out;
        const int rc = runProgram(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral(VELMORA_SOURCE_DIR "/tools/assoc_server/make_smeld.py"),
                                   QStringLiteral("--base"), base(), QStringLiteral("--season"), seasonFolder},
                                  &out);
        EXPECT_EQ(rc, 0) << out.toStdString();
        // The script prints the number of index lines it packed; -1 stands for a failed run.
        return rc == 0 ? out.trimmed().toInt() : -1;
    }

    // A stored sheet file and the request the editor would make for it.
    sheets::UploadRequest request(const QString &season, const QDate &today, const QStringList &passNumbers,
                                  const QString &name = QStringLiteral("Sheet.vxb"))
    {
        sheets::Sheet sheet;
        // A season of four characters such as "2026" is outdoor, a longer one such as "2025/2026"
        // indoor.
        sheet.indoor = season.size() != 4;
        sheet.season = season;
        sheet.clubNumber = QStringLiteral("60003");
        sheet.clubName = QStringLiteral("TV Müllheim");
        sheet.league = QStringLiteral("Bezirksliga");
        sheet.ageClass = QStringLiteral("Frauen");
        sheet.team = QStringLiteral("II");
        for (int i = 0; i < passNumbers.size(); ++i) {
            sheets::PlayerRow row;
            row[sheets::PlayerRow::Number] = QString::number(i + 1);
            row[sheets::PlayerRow::PassNumber] = passNumbers.at(i);
            row[sheets::PlayerRow::Surname] = QStringLiteral("Spielerin %1").arg(i + 1);
            sheet.players.append(row);
        }
        // A second request with the same name overwrites the first one's file, so a test that
        // needs both files passes another name.
        const QString path = work.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(sheets::saveSheetFile(path, sheet).ok());

        sheets::UploadRequest r;
        r.sheetFile = path;
        r.tempFolder = temp();
        r.clubNumberField = sheet.clubNumber;
        // With the club number these three indexes form the stored name, here 60003-2-5-1. The
        // expected file names in the tests depend on them.
        r.leagueIndex = 2;
        r.ageClassIndex = 5;
        r.teamIndex = 1;
        r.indoor = sheet.indoor;
        r.season = season;
        r.clubName = sheet.clubName;
        r.league = sheet.league;
        r.ageClass = sheet.ageClass;
        r.team = sheet.team;
        r.passNumbers = passNumbers;
        r.clubNumber = QStringLiteral("60003");
        r.today = today;
        return r;
    }
};

} // namespace vm::test
