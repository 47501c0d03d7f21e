// The association's club list "RUVEL_Vereine.csv": read, then merged twice into
// a scratch table; the second merge of the same list must add nothing.
#include "core/Sql.h"
#include "fuzz/FuzzInput.h"
#include "register/ClubRecord.h"

#include <cstdlib>

void vm::fuzz::clubList(const uint8_t *data, size_t size)
{
    const QVector<vm::club::ClubListEntry> entries = vm::club::parseClubList(bytes(data, size));
    for (const auto &e : entries)
        if (e.number.isEmpty())
            std::abort();
    static vm::sql::Connection db(QStringLiteral(":memory:"));
    if (!db.isOpen())
        std::abort();
    (void)vm::sql::exec(db.db(), QStringLiteral("DROP TABLE IF EXISTS RUVEL_Vereine"));
    (void)vm::sql::exec(db.db(), QStringLiteral("CREATE TABLE RUVEL_Vereine (VNr VARCHAR(10), VName VARCHAR(60), "
                                                "VVerband VARCHAR(30), VBezirk VARCHAR(10), VKreis VARCHAR(10))"));
    const auto first = vm::club::mergeClubList(db.db(), entries);
    const auto second = vm::club::mergeClubList(db.db(), entries);
    if (!first || !second || second.value().added != 0)
        std::abort();
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::clubList)
#endif
