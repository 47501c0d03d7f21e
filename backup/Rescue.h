#pragma once
// What a start can do with a register database that is damaged: repair it, or
// put the newest backup archive or the newest intact dated copy in its place.
// The damaged file is kept beside it first, whatever is chosen.
#include "core/AppState.h"
#include "platform/Result.h"

#include <QDate>
#include <QString>

namespace vm::backup {

struct RescueOffer {
    QString archive;     // newest "yyyy-mm-dd-VELMORA.max", empty when none
    QDate archiveDay;
    QString datedCopy;   // newest intact "yyyy-mm-dd-Velmora.mad" of the backup folder
    QDate datedCopyDay;
};

// Looks for archives in the backup folder the register remembers (when it can
// still be read) and in the program's backup folder.
RescueOffer rescueOffer(const Folders &folders);

// The name the damaged file is kept under in the data folder.
inline QString damagedName() { return QStringLiteral("Velmora.mad.beschaedigt"); }

Status rescueByRepair(const Folders &folders);
Status rescueByRestore(const QString &archive, const Folders &folders);
Status rescueByDatedCopy(const QString &copy, const Folders &folders);

} // namespace vm::backup
