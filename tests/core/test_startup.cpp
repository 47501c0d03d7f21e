// Start-up steps without a window: dated copies, leftovers, close clean-up, posting rules.
#include "core/AppState.h"
#include "core/RegisterRules.h"
#include "core/Startup.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vm;

namespace {
QStringList madFiles(const Folders &f)
{
    return QDir(f.backup).entryList({"*.mad"}, QDir::Files, QDir::Name);
}
} // namespace

TEST(DatedCopies, KeepTheTenNewestAndIgnoreEmptyOnes)
{
    test::TestHome home;
    const Folders f = Folders::fromProgramFolder(home.path());
    f.createMissing();
    test::writeFile(f.data + "Velmora.mad", "heute");
    for (int day = 1; day <= 10; ++day)
        test::writeFile(f.backup + QStringLiteral("2012-03-%1-Velmora.mad").arg(day, 2, 10, QChar('0')), "alt");
    test::writeFile(f.backup + "2011-01-01-Velmora.mad", QByteArray()); // size zero: neither counted nor deleted

    startup::makeDatedCopy(f, QDate(2012, 3, 31));
    QStringList files = madFiles(f);
    EXPECT_TRUE(files.contains("2011-01-01-Velmora.mad"));
    EXPECT_FALSE(files.contains("2012-03-01-Velmora.mad")); // eleventh copy: the oldest goes
    EXPECT_TRUE(files.contains("2012-03-02-Velmora.mad"));
    EXPECT_EQ(test::readFile(f.backup + "2012-03-31-Velmora.mad"), QByteArray("heute"));
    EXPECT_EQ(files.size(), 11);

    // A second start on the same day overwrites that day's copy and deletes nothing.
    test::writeFile(f.data + "Velmora.mad", "später");
    startup::makeDatedCopy(f, QDate(2012, 3, 31));
    EXPECT_EQ(madFiles(f), files);
    EXPECT_EQ(test::readFile(f.backup + "2012-03-31-Velmora.mad"), QByteArray("später"));
}

TEST(CloseCleanUp, RemovesExportLeftoversAndEmptiesTemp)
{
    test::TestHome home;
    const Folders f = Folders::fromProgramFolder(home.path());
    f.createMissing();
    test::writeFile(f.importExport + "a.EPX", "x");
    test::writeFile(f.archive + "b.epx", "x");
    test::writeFile(f.importExport + "keep.vxb", "x");
    test::writeFile(f.temp + "Version.txt", "x");
    test::writeFile(f.temp + "Update.CSV", "x");
    startup::cleanUpAtClose(f);
    EXPECT_FALSE(QFileInfo::exists(f.importExport + "a.EPX"));
    EXPECT_FALSE(QFileInfo::exists(f.archive + "b.epx"));
    EXPECT_TRUE(QFileInfo::exists(f.importExport + "keep.vxb"));
    EXPECT_TRUE(QDir(f.temp).isEmpty());
}

TEST(PostingRules, PassStateFollowsTheEndOfThePermission)
{
    struct Case { QDate today; int expected; };
    const Case cases[] = {
        {QDate(2012, 6, 1), 0},    // more than 90 days ahead
        {QDate(2012, 10, 3), 1},   // 89 days ahead
        {QDate(2012, 10, 2), 0},   // exactly 90 days ahead
        {QDate(2012, 12, 31), 2},  // ends today
        {QDate(2013, 1, 1), 2},
    };
    for (const Case &c : cases) {
        QSqlRecord player;
        player.append(QSqlField("SpBerEndeJahr", QMetaType(QMetaType::QString)));
        player.append(QSqlField("SpBerEnde", QMetaType(QMetaType::QString)));
        player.append(QSqlField("NeuerPass", QMetaType(QMetaType::Int)));
        player.append(QSqlField("Aktiv", QMetaType(QMetaType::Int)));
        player.setValue("SpBerEndeJahr", "2012");
        rules::beforePostPlayer(player, false, c.today);
        EXPECT_EQ(player.value("NeuerPass").toInt(), c.expected) << c.today.toString().toStdString();
        EXPECT_EQ(player.value("SpBerEnde").toString(), QStringLiteral("2012-12-31"));
        EXPECT_EQ(player.value("Aktiv").toInt(), 0);
    }
}

TEST(PostingRules, DeleteAsksWithNoPreselected)
{
    // The page asks the rules' question through the message service.
    test::MessagesDouble messages;
    messages.answer(No);
    EXPECT_NE(Messages::ask(rules::deleteQuestion(rules::RegisterKind::Referee)), Yes);
    ASSERT_EQ(messages.messages().size(), 1);
    const test::Call c = messages.messages().first();
    EXPECT_EQ(c.caption, QStringLiteral("Schiedsrichter löschen"));
    EXPECT_EQ(c.text, QStringLiteral("Soll der Datensatz gelöscht werden ?"));
    EXPECT_EQ(c.defaultButton, No);
    EXPECT_EQ(c.buttons, Yes | No);
    messages.answer(Yes);
    EXPECT_EQ(Messages::ask(rules::deleteQuestion(rules::RegisterKind::Player)), Yes);
    EXPECT_EQ(messages.messages().last().caption, QStringLiteral("Spieler/-in löschen"));
    EXPECT_EQ(rules::deleteQuestion(rules::RegisterKind::Address).caption, QStringLiteral("Adresse löschen"));
}

TEST(PostingRules, DeleteRecordRemovesOneRowWithoutAsking)
{
    test::MessagesDouble messages;   // any dialogue would fail the test
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rules-delete");
    {
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Schiri (SRName TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO Schiri VALUES ('Weiß'), ('Öhrlein')"));
        EXPECT_TRUE(rules::deleteRecord(db, rules::RegisterKind::Referee, 1).ok());
        ASSERT_TRUE(q.exec("SELECT group_concat(SRName) FROM Schiri") && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Öhrlein"));
        const Status missingTable = rules::deleteRecord(db, rules::RegisterKind::Player, 1);
        EXPECT_FALSE(missingTable.ok());
        EXPECT_FALSE(missingTable.error().isEmpty());
        EXPECT_TRUE(messages.calls().isEmpty());
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("rules-delete");
}
