// Rules of the address and referee pages that need no window.
#include "core/Schema.h"
#include "core/TDM.h"
#include "register/AddressReferee.h"
#include "support/TestHome.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;

TEST(AddressReferee, DatesAreStoredAsIsoAndShownGerman)
{
    const struct {
        const char *typed;
        QVariant stored; // null: nothing stored
    } cases[] = {
        {"02.05.1980", QStringLiteral("1980-05-02")},
        {"29.02.2000", QStringLiteral("2000-02-29")},
        {"29.02.1900", QVariant()}, // no leap year
        {"31.04.2001", QVariant()},
        {"  .  .    ", QVariant()}, // the empty mask
        {"__.__.____", QVariant()},
        {"", QVariant()},
    };
    for (const auto &c : cases) {
        const QVariant v = people::storedDate(QString::fromLatin1(c.typed));
        EXPECT_EQ(v.isNull(), c.stored.isNull()) << c.typed;
        if (!c.stored.isNull()) {
            EXPECT_EQ(v.toString(), c.stored.toString()) << c.typed;
            EXPECT_EQ(people::shownDate(v), QString::fromLatin1(c.typed));
        }
    }
    EXPECT_EQ(people::shownDate(QVariant()), QString());
    EXPECT_EQ(people::shownDate(QStringLiteral("unlesbar")), QString());
}

TEST(AddressReferee, MailAndBlankRecords)
{
    EXPECT_EQ(people::mailtoUrl(" sr@example.org ").toString(), QStringLiteral("mailto:sr@example.org"));
    EXPECT_FALSE(people::mailtoUrl("   ").isValid());
    EXPECT_TRUE(people::isBlank({QString(), QStringLiteral("  "), QVariant()}));
    EXPECT_FALSE(people::isBlank({QString(), QStringLiteral("A")}));
    EXPECT_EQ(people::salutations(), QStringList({"", "Herr", "Frau", "Frl."}));
    EXPECT_EQ(people::licenceClasses(), QStringList({"", "A", "B", "C"}));
}

// The scratch table holds every referee in German name order, numbered in
// that order (the report reads it by its running number), and filling it
// twice leaves one copy.
TEST(AddressReferee, RefereeListFillsTheScratchTableInNameOrder)
{
    test::TestHome home;
    TDM dm(Folders::fromProgramFolder(home.path()));
    ASSERT_TRUE(dm.create().ok());
    ASSERT_TRUE(schema::runTableScripts(dm.db(), home.path() + "Daten/SQL/").ok());
    QSqlQuery q(dm.db());
    for (const char *name : {"Zeller", "müller", "Ärmel", "Muller", "Bauer"}) {
        q.prepare(QStringLiteral("INSERT INTO Schiri (SRNummer, SRName, SRVorname, SRSeit) VALUES ('7', ?, 'E', "
                                 "'2001-04-01')"));
        q.addBindValue(QString::fromUtf8(name));
        ASSERT_TRUE(q.exec());
    }
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(people::fillRefereeList(dm.db(), dm.tempFile()).ok());
    QSqlQuery t(dm.tempDb());
    ASSERT_TRUE(t.exec(QStringLiteral("SELECT SRName, SRSeit, SRNummer FROM Temp ORDER BY SRLfdNr")));
    QStringList names;
    while (t.next()) {
        names << t.value(0).toString();
        EXPECT_EQ(t.value(1).toString(), QStringLiteral("2001-04-01"));
    }
    EXPECT_EQ(names, QStringList({"Ärmel", "Bauer", "Muller", "müller", "Zeller"}));
    // The main connection is left without the scratch file attached.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}
