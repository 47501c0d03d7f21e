#pragma once
// Colours as the user sees them, read from a grab of the window: a solid block
// glyph ("██") gives the pure text colour, so style sheets, per-widget
// palettes and the style's own painting all count.
#include "core/widgets/GlobalUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace vm::test {

inline const QString kBlock = QStringLiteral("\u2588\u2588");

struct Shown {
    QColor text;
    QColor background;
};

// The area as drawn inside its window: the background at its right end, the
// text as the pixel of the middle row that differs most from it.
inline Shown shown(QWidget *window, const QRect &area)
{
    const QImage img = window->grab(area).toImage();
    const int y = img.height() / 2;
    Shown s;
    s.background = img.pixelColor(img.width() - 6, y);
    s.text = s.background;
    double best = 1;
    for (int x = 5; x < img.width() - 5; ++x) {
        const QColor c = img.pixelColor(x, y);
        const double r = ContrastRatio(c, s.background);
        if (r > best) {
            best = r;
            s.text = c;
        }
    }
    return s;
}

inline Shown shown(QWidget *window, QWidget *w)
{
    return shown(window, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
}

struct Caption {
    QString name;
    Shown shown;
};

// Every caption under `area` (labels, panel titles, check boxes and options)
// written as blocks with room behind them and read back from a grab of the
// area, which draws also what is scrolled out of sight. Rich-text labels carry
// colours of their own and are left out.
inline QList<Caption> captionsShown(QWidget *area)
{
    QWidget *window = area;
    const QString text = kBlock + QStringLiteral("        ");
    QList<QLabel *> labels;
    for (QLabel *l : area->findChildren<QLabel *>())
        if (l->isVisibleTo(window) && l->textFormat() != Qt::RichText && !l->text().startsWith(QLatin1Char('<'))) {
            l->setText(text);
            labels << l;
        }
    QList<QGroupBox *> boxes;
    for (QGroupBox *b : area->findChildren<QGroupBox *>())
        if (b->isVisibleTo(window) && !b->title().isEmpty()) {
            b->setTitle(text);
            boxes << b;
        }
    QList<QAbstractButton *> ticks;
    for (QAbstractButton *b : area->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window) && (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))) {
            b->setText(text);
            ticks << b;
        }
    QApplication::processEvents();

    QList<Caption> seen;
    auto add = [&](QWidget *w, const QRect &inside) {
        seen << Caption{w->objectName(), shown(window, inside.translated(w->mapTo(window, QPoint(0, 0))))};
    };
    for (QLabel *l : labels)
        add(l, l->contentsRect());
    for (QGroupBox *b : boxes) {
        QStyleOptionGroupBox opt;
        opt.initFrom(b);
        opt.text = b->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        add(b, b->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, b));
    }
    for (QAbstractButton *b : ticks) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool tick = qobject_cast<QCheckBox *>(b);
        add(b, b->style()->subElementRect(tick ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b));
    }
    return seen;
}

} // namespace vm::test
