#pragma once
// While another program holds the database, the user is asked once per try
// ("Wiederholen" / "Abbrechen") instead of getting one error box per statement.
#include "platform/Messages.h"
#include "platform/Result.h"

#include <QFileInfo>
#include <QString>

namespace vm {

// Status keeps only its text: this is the sentence sql::errorText gives for a lock.
inline bool lockedByOther(const Status &status)
{
    return !status.ok() && status.error().contains(QLatin1String("wird gerade von einem anderen Programm benutzt"));
}

inline Question lockedQuestion(const QString &file, const QString &onCancel)
{
    const QString name = file.isEmpty() ? QStringLiteral("Velmora.mad") : QFileInfo(file).fileName();
    return {QStringLiteral("Datenbank gesperrt"),
            QStringLiteral("Ein anderes Programm hat die Datenbank „%1“ geöffnet und gesperrt, deshalb kann "
                           "Velmora sie gerade weder lesen noch ändern.\n\nSchließen Sie das andere Programm und "
                           "klicken Sie dann auf „Wiederholen“.\n\n%2")
                .arg(name, onCancel),
            Retry | Cancel, Retry, Icon::Warning};
}

// Runs `action` until it succeeds, fails for another reason, or the user
// cancels while the lock lasts; a cancelled lock comes back as its failure.
template <class Action>
Status retryWhileLocked(Action action, const QString &file, const QString &onCancel)
{
    for (;;) {
        Status s = action();
        if (!lockedByOther(s) || Messages::ask(lockedQuestion(file, onCancel)) != Retry)
            return s;
    }
}

} // namespace vm
