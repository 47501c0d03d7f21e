/*
 * Switches the default locale to German and loads Qt's own translation catalogue into the
 * application.
 */
#include "updater/QtGerman.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vmx {

bool InstallGermanQt()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Remembered only after load and install both succeeded, so a failed call can be tried again.
    installed = translator;
    return true;
}

} // namespace vmx
