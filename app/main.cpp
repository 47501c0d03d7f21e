// Program entry: application, title "Velmora", help file, main window, message loop.
#include "core/DbSafety.h"
#include "platform/AppSetup.h"
#include "app/StartRescue.h"
#include "app/TStart.h"
#include "core/widgets/WheelGuard.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vm::SetUpApplication(QStringLiteral("Velmora"));

    vm::QtMessages messages;
    vm::Messages::setBackend(&messages);
    vm::installPlatformHooks();
    // Scrolling a form never changes a list or a number passing under the pointer.
    vm::installWheelGuard();

    // A missing register with a kept copy beside it: ask before the start creates an empty one.
    const vm::Folders folders = vm::Folders::fromProgramFolder(vm::Folders::locateProgramFolder());
    if (const auto found = vm::dbsafety::findRecoverable(folders);
        found && vm::Messages::ask(vm::dbsafety::recoveryCaption(), found->question, vm::Yes | vm::No, vm::Yes,
                                   vm::Icon::Warning) == vm::Yes) {
        if (const vm::Status s = vm::dbsafety::putBack(*found, folders); !s)
            vm::Messages::error(vm::dbsafety::recoveryCaption(), s.error());
    }

    // A register that is no database: repaired or replaced first, or the program ends here.
    // Damage inside the file is looked for once the window is painted.
    if (!vm::rescueDamagedRegister(folders, true))
        return 1;

    for (;;) {
        vm::TStart start;
        if (start.mustEnd() && !start.restartRequested())
            return 1;
        if (start.restartRequested())
            continue; // the register was mended: a new window on it
        // The damage check, the settings fetch and the version check follow the first paint; they may end the program.
        start.show();
        const int rc = app.exec();
        if (!start.restartRequested())
            return rc;
    }
}
