#pragma once
// Qt's own texts (edit context menus, standard buttons, dialogs) and dates in
// German, whatever the machine's locale.

namespace vmx {

// Sets the German default locale and installs Qt's "qtbase_de" translation
// (package qt6-translations-l10n) once. False when that file cannot be loaded.
bool InstallGermanQt();

} // namespace vmx
