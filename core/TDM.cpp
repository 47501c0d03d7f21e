#include "core/TDM.h"

#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace vm {

namespace {

TDM *g_instance = nullptr;

int germanCollation(void *, int len1, const void *s1, int len2, const void *s2)
{
    return germanCompare(QString::fromUtf8(static_cast<const char *>(s1), len1),
                         QString::fromUtf8(static_cast<const char *>(s2), len2));
}

void gfoldFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *txt = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray folded = germanFold(QString::fromUtf8(txt)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), folded.size(), SQLITE_TRANSIENT);
}

} // namespace

QString germanFold(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x00E4: case 0x00C4: out += QLatin1Char('a'); break;
        case 0x00F6: case 0x00D6: out += QLatin1Char('o'); break;
        case 0x00FC: case 0x00DC: out += QLatin1Char('u'); break;
        case 0x00DF: out += QLatin1String("ss"); break;
        default: out += c.toLower();
        }
    }
    return out;
}

int germanCompare(const QString &a, const QString &b)
{
    const int c = germanFold(a).compare(germanFold(b));
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Equal when folded: keep a stable, total order ("Mueller" vs "Müller").
    const int d = a.compare(b);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool registerGermanCollation(QSqlDatabase &db)
{
    sqlite3 *handle = sql::handle(db);
    if (!handle)
        return false;
    bool ok = sqlite3_create_collation(handle, "GERMAN", SQLITE_UTF8, nullptr, germanCollation) == SQLITE_OK;
    ok = ok && sqlite3_create_function(handle, "GFOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       gfoldFunction, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

Status openSqlite(QSqlDatabase &db, const QString &connectionName, const QString &file)
{
    return sql::open(db, connectionName, file);
}

TDM::TDM(const Folders &folders) : m_folders(folders) {}

TDM::~TDM()
{
    closeMain();
    closeTemp();
    if (QSqlDatabase::contains(QLatin1String(kMainConnection)))
        QSqlDatabase::removeDatabase(QLatin1String(kMainConnection));
    if (QSqlDatabase::contains(QLatin1String(kTempConnection)))
        QSqlDatabase::removeDatabase(QLatin1String(kTempConnection));
    if (g_instance == this)
        g_instance = nullptr;
}

TDM *TDM::instance() { return g_instance; }

Status TDM::create()
{
    g_instance = this;
    QDir().mkpath(m_folders.data);
    QDir().mkpath(m_folders.scratch);

    if (Status s = openMain(); !s)
        return s;

    QSqlDatabase temp;
    if (Status s = openSqlite(temp, QLatin1String(kTempConnection), tempFile()); !s)
        return s;
    for (const char *t : {"Temp", "Temp1", "Temp2"}) {
        if (Status s = sql::exec(temp, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT)")
                                           .arg(QLatin1String(t)));
            !s)
            return s;
    }
    return Status::success();
}

Status TDM::openMain()
{
    QSqlDatabase main;
    return openSqlite(main, QLatin1String(kMainConnection), mainFile());
}

void TDM::closeMain()
{
    if (QSqlDatabase::contains(QLatin1String(kMainConnection)))
        QSqlDatabase::database(QLatin1String(kMainConnection), false).close();
}

bool TDM::mainOpen() const
{
    return QSqlDatabase::contains(QLatin1String(kMainConnection))
        && QSqlDatabase::database(QLatin1String(kMainConnection), false).isOpen();
}

void TDM::closeTemp()
{
    if (QSqlDatabase::contains(QLatin1String(kTempConnection)))
        QSqlDatabase::database(QLatin1String(kTempConnection), false).close();
}

QSqlDatabase TDM::db() const { return QSqlDatabase::database(QLatin1String(kMainConnection), false); }
QSqlDatabase TDM::tempDb() const { return QSqlDatabase::database(QLatin1String(kTempConnection), false); }

} // namespace vm
