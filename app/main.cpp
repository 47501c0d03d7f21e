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

    // A damaged register: repaired or replaced first, or the program ends here.
    if (!vm::rescueDamagedRegister(folders))
        return 1;

    vm::TStart start;
    if (start.mustEnd())
        return 1;
    // The settings fetch and the version check follow the first paint; the check may end the program.
    start.show();
    return app.exec();
}
