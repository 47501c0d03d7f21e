/*
 * Base for pages that turns a failed Status into an error message and returns whether it
 * succeeded.
 */
#include "core/widgets/FramePage.h"

#include "platform/Messages.h"

namespace vm {

FramePage::FramePage(QWidget *parent) : QWidget(parent) {}

FramePage::~FramePage() = default;

bool FramePage::report(const Status &status)
{
    if (!status)
        Messages::error(QStringLiteral("Fehler"), status.error());
    return status.ok();
}

} // namespace vm
