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

// Set by create(), not by the constructor, and cleared when that object is destroyed. Not owned
// here.
TDM *g_instance = nullptr;

// The collation runs for every comparison of a sort: it walks both texts as
// UTF-16 units, folding on the way, without building strings.
struct Utf16Units {
    // A view of text owned by the caller, which must outlive the reader; `end` points behind the
    // last unit.
    const QChar *p, *end;
    bool next(char16_t &u)
    {
        if (p == end)
            return false;
        u = (p++)->unicode();
        return true;
    }
};

// Decodes SQLite's UTF-8 into the same units Utf16Units delivers, so both sources sort alike.
// Characters above U+FFFF come out as two units over two calls; `low` can use 0 for "nothing
// waiting", since a second half is at least 0xDC00.
struct Utf8Units {
    const unsigned char *p, *end;
    char16_t low = 0; // second half of a surrogate pair
    bool next(char16_t &u)
    {
        if (low) {
            u = low;
            low = 0;
            return true;
        }
        if (p == end)
            return false;
        const unsigned char c = *p++;
        if (c < 0x80) {
            u = c;
            return true;
        }
        // The lead byte tells how many bytes follow. For "ä" (C3 A4) one follows: 0x03 shifted by
        // 6, plus 0x24, gives 0xE4.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
        // A stray continuation byte yields U+FFFD and reading goes on behind it. A sequence cut
        // off by the end of the text yields one U+FFFD and uses up the rest, so nothing is read
        // past `end`.
        if (extra < 0 || end - p < extra) {
            p = extra < 0 ? p : end;
            u = 0xFFFD;
            return true;
        }
        for (int i = 0; i < extra; ++i)
            cp = (cp << 6) | (*p++ & 0x3F);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper bits give 0xD83D, the lower ten 0xDE00.
            cp -= 0x10000;
            u = char16_t(0xD800 + (cp >> 10));
            low = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            u = char16_t(cp);
        }
        return true;
    }
};

// Folds one unit at a time; "ß" gives "s" at once and keeps the second "s" in `pending`, so
// "Straße" folds like "Strasse". The rules must stay the same as in germanFold(), or GFOLD and the
// collation would disagree.
template <class Units>
struct Folded {
    Units units;
    char16_t pending = 0;
    bool next(char16_t &u)
    {
        if (pending) {
            u = pending;
            pending = 0;
            return true;
        }
        char16_t c;
        if (!units.next(c))
            return false;
        switch (c) {
        case 0x00E4: case 0x00C4: u = u'a'; break;
        case 0x00F6: case 0x00D6: u = u'o'; break;
        case 0x00FC: case 0x00DC: u = u'u'; break;
        case 0x00DF: u = u's'; pending = u's'; break;
        default: u = c < 0x80 ? char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c) : QChar(c).toLower().unicode();
        }
        return true;
    }
};

// A text that is the beginning of the other sorts first: "Ball" before "Ballspiel". The readers
// are taken by value, so the caller's copies stay at the start.
template <class A, class B>
int compareUnits(A a, B b)
{
    for (;;) {
        char16_t x = 0, y = 0;
        const bool hasA = a.next(x), hasB = b.next(y);
        if (!hasA || !hasB)
            return hasA == hasB ? 0 : (hasA ? 1 : -1);
        if (x != y)
            return x < y ? -1 : 1;
    }
}

// "Müller" folds to "muller" and so sorts after "Mueller" and beside "Muller". For that tie the
// second pass compares the raw units, and u (0x75) comes before ü (0xFC). Only identical units
// give 0, so equality under this collation still tells case and umlauts apart.
template <class A, class B>
int compareGerman(A a, B b)
{
    if (const int c = compareUnits(Folded<A>{a}, Folded<B>{b}))
        return c;
    // Equal when folded: keep a stable, total order ("Mueller" vs "Müller").
    return compareUnits(a, b);
}

// SQLite passes lengths in bytes and does not promise a terminating zero, so the end comes from
// the length.
int germanCollation(void *, int len1, const void *s1, int len2, const void *s2)
{
    const auto *a = static_cast<const unsigned char *>(s1);
    const auto *b = static_cast<const unsigned char *>(s2);
    return compareGerman(Utf8Units{a, a + len1}, Utf8Units{b, b + len2});
}

// NULL stays NULL, and numbers are folded as their text. SQLITE_TRANSIENT makes SQLite copy the
// result, which is needed because `folded` is gone on return.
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
    return compareGerman(Utf16Units{a.constData(), a.constData() + a.size()},
                         Utf16Units{b.constData(), b.constData() + b.size()});
}

// SQLite keeps collations and functions per open connection, so this is needed after each opening;
// it returns false on a closed one. SQLITE_UTF8 ensures that the callbacks get the encoding they
// decode, and SQLITE_DETERMINISTIC allows GFOLD in indexes.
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

Status openSqlite(QSqlDatabase &db, const QString &connectionName, const QString &file, int options)
{
    return sql::open(db, connectionName, file, options);
}

TDM::TDM(const Folders &folders) : m_folders(folders) {}

// Connections are closed before their names are removed. Handles from db() or tempDb() must no
// longer be held elsewhere by then.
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

Status TDM::create(int mainOptions)
{
    g_instance = this;
    QDir().mkpath(m_folders.data);
    QDir().mkpath(m_folders.scratch);

    if (Status s = openMain(mainOptions); !s)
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

Status TDM::openMain(int options)
{
    QSqlDatabase main;
    return openSqlite(main, QLatin1String(kMainConnection), mainFile(), options);
}

// Closes the file but keeps the connection name, so openMain() can open it again under the same
// name.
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

// The `false` keeps Qt from reopening the file behind the caller's back: after closeMain() the
// handle is closed, and before create() it is invalid.
QSqlDatabase TDM::db() const { return QSqlDatabase::database(QLatin1String(kMainConnection), false); }
QSqlDatabase TDM::tempDb() const { return QSqlDatabase::database(QLatin1String(kTempConnection), false); }

} // namespace vm
