/*
 * Fills the fresh register of RegisterDb with two plans, of which only plan 1 gets clubs, a
 * matchday and matches. The base constructor has created the tables before the inserts here run,
 * so the rows can go straight in. Team sheets are not part of that setup: a test writes the ones
 * it needs with sheet(), and takes the players to print from lineUpOfTwo(), which needs no
 * database.
 */
#pragma once
// A register with one stored plan and saved team sheets for the match report
// with match data. The own club "TSV Abtswind" (60003) is home in match 13,
// guest in match 12 and not playing in match 11.
#include "SheetFixtures.h"
#include "sheets/LineUp.h"

namespace vm::test {

struct MatchPlanDb : RegisterDb {
    // Must agree with the third StVereine row and with '60003' in the match rows, otherwise the
    // own club is found in none of its matches.
    ClubIdentity club;

    MatchPlanDb()
    {
        club.number = QStringLiteral("60003");
        club.name = QStringLiteral("TSV Abtswind");
        QSqlDatabase db = dm.db();
        run("INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
            "VALUES (1, 'Bezirksliga', '2012', 0, 2, 'K1', 'MK-4711')");
        // Other season than plan 1, so a lookup for "2012" has to find exactly one group.
        run("INSERT INTO PlanID (IDNr, Bezeichnung, Spielzeit, Halle, Altersstufe, Kennung, MeldeKennung) "
            "VALUES (2, 'Kreisliga', '2012/2013', 1, 3, 'K2', 'MK-0815')");
        run("INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 1, 'TV Dettelbach')");
        run("INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 2, 'SV Wiesentheid')");
        run("INSERT INTO StVereine (PlanID, StaffNr, Name) VALUES (1, 3, 'TSV Abtswind')");
        run("INSERT INTO Termine (PlanID, Spieltag, Platz) VALUES (1, 1, 'Sportplatz Wiesentheid')");
        // Verein1 and Verein2 hold StaffNr values of the plan, so 1 and 2 mean TV Dettelbach
        // against SV Wiesentheid.
        run("INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
            "DatumAngesetzt, Zeit) VALUES (1, 1, 1, 2, '60001', '60002', 11, '2012-06-01', '13:00')");
        run("INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
            "DatumAngesetzt, Zeit) VALUES (1, 1, 2, 3, '60002', '60003', 12, '2012-06-01', '14:30')");
        run("INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, SpielNr, "
            "DatumAngesetzt, Zeit) VALUES (1, 1, 3, 1, '60003', '60001', 13, '2012-06-01', '16:00')");
    }

    void run(const char *statement)
    {
        QSqlQuery q(dm.db());
        EXPECT_TRUE(q.exec(QString::fromUtf8(statement))) << q.lastError().text().toStdString();
    }

    // A saved team sheet of the own club in the import-export folder.
    void sheet(const QString &fileName, const QString &season, const QString &official, const QString &jersey,
               const QString &goalkeeper, const QString &league = QStringLiteral("Bezirksliga"))
    {
        // smallSheet() takes the season's length as the sign for indoor: "2012" is outdoor,
        // "2012/2013" indoor.
        sheets::Sheet s = smallSheet(season, club.name);
        s.clubNumber = club.number;
        s.league = league;
        s.official = official;
        s.jerseyTeam = jersey;
        s.jerseyGoalkeeper = goalkeeper;
        EXPECT_TRUE(writeSheetFile(dm.folders().importExport + fileName, s));
    }
};

inline sheets::LineUp lineUpOfTwo()
{
    sheets::LineUp l;
    l[0] = {QStringLiteral("4"), QStringLiteral("Berg"), QStringLiteral("Uta"), QStringLiteral("KB-1001"),
            QStringLiteral("02.06.2001"), QStringLiteral("Jugend 15")};
    l[1] = {QStringLiteral("9"), QStringLiteral("Öztürk"), QStringLiteral("Ayla"), QStringLiteral("KB-1002"),
            QStringLiteral("01.06.2001"), QStringLiteral("Jugend 15")};
    return l;
}

} // namespace vm::test
