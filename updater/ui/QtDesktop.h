/*
 * Declares the Desktop implementation that uses Qt message boxes and detached processes.
 */
#pragma once
#include "updater/Desktop.h"

namespace vmx {

class QtDesktop final : public Desktop {
public:
    void message(Icon icon, const QString &caption, const QString &text) override;
    bool startProgram(const QString &path) override;
};

} // namespace vmx
