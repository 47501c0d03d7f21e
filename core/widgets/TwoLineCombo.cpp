#include "core/widgets/TwoLineCombo.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace vm {

namespace {
// The narrowest width at which `text` takes at most two lines: its whole
// width, or the wider half of its best break at a space.
int twoLineWidth(const QFontMetrics &fm, const QString &text)
{
    int best = fm.horizontalAdvance(text);
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i >= 0; i = text.indexOf(QLatin1Char(' '), i + 1))
        best = std::min(best, std::max(fm.horizontalAdvance(text.left(i)), fm.horizontalAdvance(text.mid(i + 1))));
    return best;
}
} // namespace

int TwoLineCombo::textWidth() const
{
    const QFontMetrics fm = fontMetrics();
    int width = fm.horizontalAdvance(QLatin1Char('x')) * 4;
    for (int i = 0; i < count(); ++i)
        width = std::max(width, twoLineWidth(fm, itemText(i)));
    // Rounding of glyph positions must not push a last word onto a third line.
    return width + 2;
}

QSize TwoLineCombo::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int width = textWidth();
    bool wraps = false;
    for (int i = 0; i < count() && !wraps; ++i)
        wraps = fm.horizontalAdvance(itemText(i)) > width;
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QSize text(width, fm.height() * (wraps ? 2 : 1));
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
}

QRect TwoLineCombo::textRect() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
}

void TwoLineCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QString text = opt.currentText;
    // The frame and arrow as usual; the label wrapped instead of cut.
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    // In the painter's pen, the colour every other drop-down writes in.
    painter.setClipRect(textRect());
    style()->drawItemText(&painter, textRect(), kTextFlags, opt.palette, isEnabled(), text);
}

} // namespace vm
