#pragma once
// The data module: the main database "Velmora.mad" (connection "DBAbs") and the
// scratch database "T.mad" (connection "DBTemp") with the scratch tables
// Temp, Temp1, Temp2 that prints fill and the report layer reads.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace vm {

class TDM {
public:
    static constexpr const char *kMainConnection = "DBAbs";
    static constexpr const char *kTempConnection = "DBTemp";

    explicit TDM(const Folders &folders);
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // DataModuleCreate: creates the data and scratch folders, opens or creates both
    // databases and the scratch tables. `mainOptions`: sql::OpenOption for the main
    // database (the start checks it whole after the first paint: sql::SchemaOnly).
    Status create(int mainOptions = 0);

    QSqlDatabase db() const;       // DBAbs
    QSqlDatabase tempDb() const;   // DBTemp
    QString mainFile() const { return m_folders.data + QStringLiteral("Velmora.mad"); }
    QString tempFile() const { return m_folders.scratch + QStringLiteral("T.mad"); }
    const Folders &folders() const { return m_folders; }

    // The backup window closes the main database while it works on the file.
    Status openMain(int options = 0);
    void closeMain();
    bool mainOpen() const;
    void closeTemp();

    // The module of the running program (set by create(), cleared by the destructor).
    static TDM *instance();

private:
    Folders m_folders;
};

// Opens an SQLite connection on a file with the program's settings
// (German collation "GERMAN", foreign functions); same as sql::open.
Status openSqlite(QSqlDatabase &db, const QString &connectionName, const QString &file, int options = 0);

// Registers collation "GERMAN" and the function GFOLD(text) on an open connection:
// umlauts sort with their base letters (DIN 5007-1), case is ignored.
bool registerGermanCollation(QSqlDatabase &db);
// The order of GERMAN: folded texts first, the exact text breaks ties.
int germanCompare(const QString &a, const QString &b);
// The folded form used by GERMAN: lower case, ä->a, ö->o, ü->u, ß->ss.
QString germanFold(const QString &text);

} // namespace vm
