/*
 * Sets up the main window as a QMainWindow named "TStart".
 */
#include "core/ui/TStart.h"

namespace vm {

void installPlatformHooks() {}

TStart::TStart(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TStart"));
}

TStart::~TStart() = default;

} // namespace vm
