#pragma once
// The updater's seam to the desktop: message boxes and starting the main
// program. The program uses Qt's dialogs (ui/QtDesktop); tests record the calls.
#include <QString>

namespace vmx {

enum class Icon { Information, Warning, Error };

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    // Starts a program detached, in its own folder, without arguments.
    virtual bool startProgram(const QString &path) = 0;
};

} // namespace vmx
