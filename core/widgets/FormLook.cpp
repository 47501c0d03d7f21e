#include "core/widgets/FormLook.h"

#include <QLabel>
#include <QLineEdit>

namespace vm {

void markMustFill(QLineEdit *edit)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, QColor(255, 250, 176));
    edit->setPalette(p);
}

void markHeading(QLabel *label)
{
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    label->setFont(f);
}

} // namespace vm
