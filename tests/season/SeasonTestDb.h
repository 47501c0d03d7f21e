#pragma once
// A throw-away program folder with the real database: TDM opens
// "Daten/Velmora.mad" and the table scripts create every table.
#include "core/AppState.h"
#include "core/Schema.h"
#include "core/TDM.h"
#include "core/Win1252.h"
#include "support/TestHome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace vm::test {

struct SeasonDb {
    TestHome home;
    Folders folders;
    std::unique_ptr<TDM> tdm;
    QSqlDatabase db;

    SeasonDb()
    {
        folders = Folders::fromProgramFolder(home.path());
        folders.createMissing();
        tdm = std::make_unique<TDM>(folders);
        const Status s = tdm->create();
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        db = tdm->db();
        const auto created = schema::runTableScripts(db, folders.sql);
        EXPECT_TRUE(created.ok()) << created.error().toStdString();
    }

    // The first column of the first row, or an invalid value.
    QVariant value(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }
    int count(const QString &sql, const QVariantList &binds = {}) const { return value(sql, binds).toInt(); }
    // Every row of a query, its fields joined by "|": a row-for-row snapshot.
    QStringList rows(const QString &sql, const QVariantList &binds = {}) const
    {
        QStringList out;
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

// Writes lines as a plan file (Windows-1252, CR LF).
inline bool writePlanFile(const QString &path, const QStringList &lines)
{
    return writeFile(path, win1252::encodeLines(lines));
}

} // namespace vm::test
