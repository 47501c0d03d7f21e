// Differential test: ComputeStandings on a few hundred generated seasons,
// compared row by row with an independent reference (standings_ref.py).
#include "SeasonTestDb.h"
#include "season/PlanFile.h"
#include "season/PlanImport.h"
#include "season/Standings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>

using namespace vm;
using namespace vm::season;
using namespace vm::test;

// Generator, reference and program are linked only through the plan files: the reference reads the
// same files that are imported here, so a difference can also come from reading or storing a plan,
// not just from the ranking.
TEST(StandingsReference, GeneratedSeasonsMatchTheReference)
{
    QTemporaryDir work;
    const QString plans = work.filePath("plans");
    QByteArray out;
    // The fixed seed asks for the same batch on each run, so a reported plan and row can be looked
    // up again.
    ASSERT_EQ(runProgram("/usr/bin/python3",
                         {VELMORA_SOURCE_DIR "/tools/plangen/plangen.py", "--batch", plans, "--count", "300",
                          "--seed", "4711"}, &out), 0) << out.toStdString();
    QStringList files;
    for (const QString &f : QDir(plans).entryList({"*.VXSP"}, QDir::Files, QDir::Name))
        files << QDir(plans).filePath(f);
    ASSERT_EQ(files.size(), 300);
    const QString refOut = work.filePath("reference.txt");
    ASSERT_EQ(runProgram("/usr/bin/python3", QStringList{VELMORA_SOURCE_DIR "/tests/season/standings_ref.py", refOut} + files,
                         &out, 300000), 0) << out.toStdString();

    QHash<QString, QStringList> expected;   // file -> rows "day place team ..."
    QFile ref(refOut);
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly));
    while (!ref.atEnd()) {
        // The text before the first tab is the file name and becomes the key; the rest is one row.
        // Rows keep the order in which the reference wrote them, which has to be by matchday and
        // place like the query below.
        const QString l = QString::fromUtf8(ref.readLine()).trimmed();
        const qsizetype tab = l.indexOf('\t');
        expected[l.left(tab)] << l.mid(tab + 1);
    }

    SeasonDb s;
    int compared = 0, mismatches = 0;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        const auto data = readPlanFile(path);
        ASSERT_TRUE(data.ok()) << data.error().toStdString();
        const auto id = storePlan(s.db, data.value());
        ASSERT_TRUE(id.ok()) << id.error().toStdString();
        const int last = s.count("SELECT MAX(Spieltag) FROM Spielplan WHERE PlanID = ?", {id.value()});
        ASSERT_TRUE(ComputeStandings(s.db, id.value(), 1, last).ok());

        QSqlQuery q(s.db);
        q.prepare("SELECT * FROM Tabellen WHERE PlanID = ? ORDER BY Spieltag, Platz");
        q.addBindValue(id.value());
        ASSERT_TRUE(q.exec());
        QStringList actual;
        while (q.next()) {
            // The columns must follow the reference exactly: four leading numbers, three blocks of
            // eight counters and three quotients, 31 in all.
            QStringList f{q.value("Spieltag").toString(), q.value("Platz").toString(), q.value("Verein").toString(),
                          q.value("PlatzVor").toString()};
            for (const char *p : {"G", "H", "A"})
                for (const char *k : {"Spiele", "Gew", "Unent", "Verl", "Tore", "Gegen", "Plus", "Minus"})
                    f << q.value(QLatin1String(p) + QLatin1String(k)).toString();
            // Quotients are compared as text with 12 significant digits, so 3 and 3.0 agree and
            // noise in the last digits of a double does not count.
            for (const char *quot : {"GTorquotient", "HTorquotient", "ATorquotient"})
                f << QString::number(q.value(quot).toDouble(), 'g', 12);
            actual << f.join('\t');
        }
        // A file missing from the reference gives an empty list, which shows up as a size
        // difference; the loop stops at the shorter list.
        const QStringList want = expected.value(name);
        EXPECT_EQ(actual.size(), want.size()) << name.toStdString();
        for (int i = 0; i < std::min(actual.size(), want.size()); ++i) {
            QStringList w = want[i].split('\t');
            // Only the last three columns are numbers with fractions, so only they go through the
            // same formatting as the program's values.
            for (int k = w.size() - 3; k < w.size(); ++k)
                w[k] = QString::number(w[k].toDouble(), 'g', 12);
            ++compared;
            // The increment is part of the condition and so runs for each differing row, while
            // only the first five are printed in full.
            if (w.join('\t') != actual[i] && ++mismatches <= 5)
                ADD_FAILURE() << name.toStdString() << " row " << i << "\n  reference: "
                              << w.join(' ').toStdString() << "\n  program:   "
                              << QString(actual[i]).replace('\t', ' ').toStdString();
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Without this, empty lists on both sides would pass with no mismatch at all.
    EXPECT_GT(compared, 10000);
}
