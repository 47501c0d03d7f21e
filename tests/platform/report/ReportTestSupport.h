#pragma once
// Shared pieces of the report tests: a real SQLite scratch database with the
// referee list layout, and readers that check files with outside tools.
#include "support/TestHome.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vm::report::test {

inline QString templatesDir() { return QStringLiteral(VELMORA_SOURCE_DIR "/Berichte/"); }
inline QString fixture(const QString &name) { return QStringLiteral(TEST_DATA_DIR "/report/") + name; }

// Text of a PDF as pdftotext reads it (layout kept, pages split by form feed).
inline QString pdfText(const QString &pdf)
{
    QByteArray out;
    const int rc = vm::test::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &out);
    EXPECT_EQ(rc, 0) << pdf.toStdString();
    return QString::fromUtf8(out);
}

// One entry of a ZIP file (ODT, ODS, XLSX) read with unzip.
inline QString zipEntry(const QString &zip, const QString &entry)
{
    QByteArray out;
    const int rc = vm::test::runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry}, &out);
    EXPECT_EQ(rc, 0) << zip.toStdString() << " " << entry.toStdString();
    return QString::fromUtf8(out);
}

// A scratch database file with connection name `connection`, closed and removed on destruction.
class ScratchDb {
public:
    ScratchDb(const QString &folder, const QString &connection) : m_connection(connection)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("T.mad")));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~ScratchDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }

    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }

    // Table Temp as the referee print builds it, with `rows` referees named "Name<n>".
    void refereeTable(int rows) const
    {
        exec(QStringLiteral("DROP TABLE IF EXISTS Temp"));
        exec(QStringLiteral("CREATE TABLE Temp (SRNummer VARCHAR(15), SRVereinNr VARCHAR(10), SRVerein VARCHAR(30), "
                            "SRLfdNr INTEGER PRIMARY KEY AUTOINCREMENT, SRName VARCHAR(30), SRVorname VARCHAR(20), "
                            "SRStrasse VARCHAR(30), SRPLZ VARCHAR(7), SROrt VARCHAR(30), SRTelefonP VARCHAR(20), "
                            "SRTelefonG VARCHAR(20), SRTelMobil VARCHAR(20), SRFax VARCHAR(20), SRMail VARCHAR(50), "
                            "SRSeit DATE, SRGebDat DATE, Lizenz VARCHAR(1))"));
        db().transaction();
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO Temp (SRNummer, SRVereinNr, SRVerein, SRName, SRVorname, SRStrasse, SRPLZ, "
                                "SROrt, SRTelefonP, SRTelefonG, SRTelMobil, SRMail, SRSeit, SRGebDat, Lizenz) "
                                "VALUES (?, '60002', 'TSV Abtswind', ?, ?, 'Hauptstraße 1', '97355', 'Abtswind', "
                                "'09383 1234', ?, '0170 555', ?, '2001-04-01', '1980-05-02', ?)"),
                 {QStringLiteral("SR-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0')),
                  i == 1 ? QStringLiteral("Jörg") : QStringLiteral("Vorname%1").arg(i),
                  i % 2 ? QString() : QStringLiteral("09383 999"), QStringLiteral("sr%1@example.org").arg(i),
                  i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("B")});
        db().commit();
    }

private:
    QString m_connection;
};

} // namespace vm::report::test
