#pragma once
// What the program entry sets for the whole process, in one place that tests call too.
#include <QString>

namespace vm {

// Qt's own texts (file and folder choosers, print dialog, edit context menus,
// standard buttons) and dates in German, whatever the machine's locale: the
// default locale becomes German and Qt's "qtbase_de" translation (package
// qt6-translations-l10n) is installed once. False when that file cannot be loaded.
bool InstallGermanQt();

// The application name and the German texts. No application display name:
// the desktop would append it to every window caption.
bool SetUpApplication(const QString &name);

} // namespace vm
