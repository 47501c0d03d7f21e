// VMXUpdate: brings the program files, the manual, the help file and the
// report templates up to the state the maker's web server publishes, then
// starts the main program again. No arguments.
#include "updater/QtGerman.h"
#include "updater/Signature.h"
#include "updater/ui/QtDesktop.h"
#include "updater/ui/TStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORA - Update"));
    vmx::InstallGermanQt();

    vmx::QtDesktop desktop;
    vmx::TStart window(vmx::Folders::fromProgramFolder(QCoreApplication::applicationDirPath()),
                       vmx::builtInPublicKey(), desktop);
    if (window.endRequested())
        return 1;
    window.show();
    return app.exec();
}
