// Program entry: application, title "Velmora", help file, main window, message loop.
#include "core/ui/TStart.h"
#include "platform/AppSetup.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vm::SetUpApplication(QStringLiteral("Velmora"));

    vm::QtMessages messages;
    vm::Messages::setBackend(&messages);
    vm::installPlatformHooks();

    vm::TStart start;
    if (start.endRequested())
        return 0;
    start.show();
    return app.exec();
}
