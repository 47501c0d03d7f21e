// Program entry: application, title "Velmora", help file, main window, message loop.
#include "app/TStart.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    vm::QtMessages messages;
    vm::Messages::setBackend(&messages);
    vm::installPlatformHooks();

    vm::TStart start;
    if (start.endRequested())
        return 0;
    start.show();
    return app.exec();
}
