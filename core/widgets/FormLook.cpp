/*
 * Passes must-fill marking to MarkMustFill and enlarges heading fonts; calling markHeading twice
 * adds eight points.
 */
#include "core/widgets/FormLook.h"

#include "core/widgets/GlobalUi.h"

#include <QLabel>
#include <QLineEdit>

namespace vm {

void markMustFill(QLineEdit *edit)
{
    MarkMustFill(edit);
}

void markHeading(QLabel *label)
{
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    label->setFont(f);
}

} // namespace vm
