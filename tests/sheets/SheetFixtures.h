#pragma once
// Small sheet files for the archive tests: only line 0 and a few keyed lines
// matter to the list.
#include "sheets/SheetFile.h"
#include "support/TestHome.h"

#include <QString>
#include <ostream>

// Readable failures for text values.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vm::test {

inline sheets::Sheet smallSheet(const QString &season, const QString &club, const QString &team = QStringLiteral("I"))
{
    sheets::Sheet s;
    s.indoor = season.size() != 4;
    s.season = season;
    s.clubNumber = QStringLiteral("60003");
    s.clubName = club;
    s.league = QStringLiteral("Bezirksliga");
    s.ageClass = QStringLiteral("Frauen");
    s.team = team;
    return s;
}

inline bool writeSheetFile(const QString &path, const sheets::Sheet &s)
{
    return writeFile(path, sheets::sheetBytes(s));
}

} // namespace vm::test

#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "support/MessagesDouble.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace vm::test {

// A program folder with the real table scripts and a player register.
struct RegisterDb {
    TestHome home;
    MessagesDouble messages;
    TDM dm{Folders::fromProgramFolder(home.path())};

    RegisterDb()
    {
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    // Birth as ISO text ("" = none); neuerPass -1 stores NULL.
    void player(const QString &pass, const QString &name, const QString &first, const QString &birth,
                int active = 1, int indoor = 1, int outdoor = 1, int goalkeeper = 0, int neuerPass = 0)
    {
        QSqlQuery q(dm.db());
        q.prepare("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv, SpBerHalle, SpBerFeld, Korbhueter, "
                  "NeuerPass, SpielBerPflicht, SpBerEnde) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        for (const QVariant &v : {QVariant(pass), QVariant(name), QVariant(first),
                                  birth.isEmpty() ? QVariant() : QVariant(birth), QVariant(active), QVariant(indoor),
                                  QVariant(outdoor), QVariant(goalkeeper),
                                  neuerPass < 0 ? QVariant() : QVariant(neuerPass), QVariant("2012-09-01"),
                                  QVariant("2013-08-31")})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
};

} // namespace vm::test
