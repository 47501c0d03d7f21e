/*
 * Guards the start against an unreadable register database. rescueDamagedRegister checks the file
 * and hands over to offerRescue only when the result is Unreadable. offerRescue then loops: it
 * asks what to do, runs the chosen rescue and checks the file again, until the file is readable or
 * the user ends.
 */
#include "app/StartRescue.h"

#include "backup/Rescue.h"
#include "core/DbSafety.h"
#include "platform/Messages.h"
#include "platform/ui/BusyCursor.h"

namespace vm {

namespace {

const QString kCaption = QStringLiteral("Datenbank beschädigt");

QString day(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

bool rescueDamagedRegister(const Folders &folders, bool schemaOnly)
{
    const QString file = folders.data + QStringLiteral("Velmora.mad");
    const dbsafety::DbCheck check = schemaOnly ? dbsafety::checkSchema(file) : dbsafety::checkDatabase(file, false);
    return check.state != dbsafety::DbState::Unreadable || offerRescue(folders, check.reason);
}

bool offerRescue(const Folders &folders, const QString &reason)
{
    const QString file = folders.data + QStringLiteral("Velmora.mad");
    // Seeded with the caller's reason, so the first round asks at once without reading the file
    // again.
    dbsafety::DbCheck check{dbsafety::DbState::Unreadable, reason};
    while (check.state == dbsafety::DbState::Unreadable) {
        const backup::RescueOffer offer = backup::rescueOffer(folders);
        QStringList answers = {QStringLiteral("Reparieren")};
        // actions[i] must belong to answers[i]; „Beenden“ comes last and has no action. With an
        // archive but no dated copy, the answers are 0 repair, 1 restore, 2 end, and
        // actions.size() is 2, so choice 2 ends.
        std::vector<std::function<Status()>> actions = {[&] { return backup::rescueByRepair(folders); }};
        if (!offer.archive.isEmpty()) {
            answers << QStringLiteral("Sicherung vom %1 zurückspielen").arg(day(offer.archiveDay));
            actions.push_back([&] { return backup::rescueByRestore(offer.archive, folders); });
        }
        if (!offer.datedCopy.isEmpty()) {
            answers << QStringLiteral("Tageskopie vom %1 zurückholen").arg(day(offer.datedCopyDay));
            actions.push_back([&] { return backup::rescueByDatedCopy(offer.datedCopy, folders); });
        }
        answers << QStringLiteral("Beenden");
        const QString text =
            QStringLiteral("Die Datenbank „Velmora.mad“ kann nicht verwendet werden: %1\n\n"
                           "Velmora kann sie reparieren oder eine Sicherung bzw. die neueste Tageskopie an ihre "
                           "Stelle setzen. Die beschädigte Datei bleibt in jedem Fall als „%2“ im Ordner „Daten“ "
                           "erhalten.\n\nMit „Beenden“ startet das Programm nicht; die Datei bleibt unverändert.")
                .arg(check.reason, backup::damagedName());
        const int chosen = Messages::choose(Icon::Warning, kCaption, text, answers, 0);
        if (chosen < 0 || chosen >= int(actions.size()))
            return false;
        BusyCursor busy;
        const Status done = actions[size_t(chosen)]();
        // Released before the message boxes below, which wait for the user.
        busy.release();
        if (!done) {
            // check stays Unreadable here, so the loop asks again with the same reason.
            Messages::error(kCaption, done.error());
        } else {
            // A full check even if the start asked for the schema only; its reason fills the next
            // question.
            check = dbsafety::checkDatabase(file, false);
            if (check.state == dbsafety::DbState::Unreadable)
                Messages::error(kCaption, QStringLiteral("Die Datenbank ist noch immer beschädigt."));
            else
                Messages::info(kCaption, QStringLiteral("Die Datenbank ist wieder lesbar; Velmora startet jetzt."));
        }
    }
    return true;
}

} // namespace vm
