/*
 * Gives a list test its own program folder, databases and message double, with helpers to write
 * rows and read them back. Building the fixture creates the database, its tables and the
 * migrations; a test then fills tables through exec or player and compares rows as joined text.
 */
#pragma once
// A program folder with a fresh main and scratch database for the list tests.
#include "core/Schema.h"
#include "core/TDM.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace vm::test {

struct ListFixture {
    TestHome home;
    MessagesDouble messages;
    // Takes its folders from home, so it must stay declared after it; on destruction the TDM goes
    // first.
    TDM dm{Folders::fromProgramFolder(home.path())};

    ListFixture()
    {
        // The scripts need the created database, and the migrations run on the tables of the
        // scripts. EXPECT is used because ASSERT contains a return that a constructor does not
        // allow.
        EXPECT_TRUE(dm.create().ok());
        EXPECT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
        EXPECT_TRUE(schema::runMigrations(dm.db()).ok());
    }
    void exec(const QString &sql, const QVariantList &values = {}, QSqlDatabase db = {})
    {
        // An invalid db, the default, means the main database.
        QSqlQuery q(db.isValid() ? db : dm.db());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    // Rows of a query as "a|b|c" lines.
    QStringList rows(QSqlDatabase db, const QString &sql)
    {
        QStringList out;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList cells;
            // A null reads as empty text here, so a test that must tell them apart has to ask in
            // SQL.
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // A player: pass, name, first name, birth (ISO or empty), and the private fields filled.
    void player(const QString &pass, const QString &name, const QString &first, const QString &birth)
    {
        // An empty birth is bound as a typed null, not as empty text.
        exec(QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Strasse, PLZ, Ort, Telefon1, "
                            "Telefon2, TelMobil, Telefax, EMail, SpBerHalle, SpBerFeld, Korbhueter, Bemerkung, "
                            "SpBerEndeJahr, Aktiv, Geschlecht) VALUES (?, ?, ?, ?, 'Weg 1', '97355', 'Abtswind', "
                            "'0931-1', '0931-2', '0171-3', '0931-4', 'a@b.de', 1, 1, 1, 'Bem', '2030', 1, 1)"),
             {pass, name, first, birth.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(birth)});
    }
};

} // namespace vm::test
