#include "core/widgets/GlobalUi.h"
#include "core/widgets/FormLook.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "core/SharedTable.h"
#include "platform/Messages.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QStyleFactory>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace vm {

// ---- holidays ----

void MarkHolidays(QCalendarWidget *calendar)
{
    if (!calendar)
        return;
    const int year = app().currentYear > 0 ? app().currentYear : QDate::currentDate().year();
    const int region = app().holidayRegion;
    QTextCharFormat base;
    base.setForeground(QColor(200, 0, 0));
    base.setFontWeight(QFont::Bold);
    for (int y = year - 80; y <= year + 10; ++y) {
        // One pass per year; a later candidate for the same day wins, as in HolidayName.
        QMap<QDate, QString> days;
        for (const auto &h : HolidayCandidates(y, region))
            days.insert(h.first, h.second);
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            QTextCharFormat f = calendar->dateTextFormat(it.key());
            f.merge(base);
            f.setToolTip(it.value());
            calendar->setDateTextFormat(it.key(), f);
        }
    }
}

void MarkHolidays(QDateEdit *edit)
{
    if (!edit)
        return;
    edit->setCalendarPopup(true);
    MarkHolidays(edit->calendarWidget());
}

// ---- typed dates ----

bool CheckDateEdit(QLineEdit *edit)
{
    if (!edit)
        return false;
    const QString typed = edit->text();
    const DateText d = ReadDateText(typed);
    if (d.kind == DateText::Blank)
        return false;
    if (d.kind == DateText::Valid) {
        edit->setText(d.date.toString(QStringLiteral("dd.MM.yyyy")));
        return true;
    }
    Messages::box(Icon::Error, QStringLiteral("Datum ungültig"),
                  QLatin1Char('"') + typed + QStringLiteral("\"\n\nDas eingegebene Datum ist ungültig!"), Ok, Ok);
    edit->clear();
    edit->setFocus();
    return false;
}

// ---- grids ----

void SuspendGridRedraw(QWidget *grid, bool suspend)
{
    if (!grid)
        return;
    if (suspend) {
        grid->setUpdatesEnabled(false);
        return;
    }
    grid->setUpdatesEnabled(true);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(grid))
        area->viewport()->update();
    grid->update();
}

// ---- skins ----

double RelativeLuminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

struct Skin {
    const char *window;     // window and dialog background
    const char *text;       // window text
    const char *base;       // edits and grids
    const char *baseText;
    const char *button;
    const char *highlight;
    const char *highlightText;
    const char *barTop;     // toolbar and tab gradient
    const char *barBottom;
    const char *pageTop;    // page colour of the main window (gradient)
    const char *pageBottom;
    const char *border;     // panels, group boxes, tab pane
    const char *caption;    // captions of panels and tabs
};

// Index = stored skin number, in the order of skinNames().
const Skin kSkins[] = {
    // Office 2003 Blue
    {"#dde9fa", "#000000", "#ffffff", "#000000", "#c4daf9", "#316ac5", "#ffffff",
     "#e3effe", "#9ebef5", "#c4daf9", "#e9f2ff", "#6a8ccb", "#15428b"},
    // Office 2003 Silver
    {"#ebebf1", "#000000", "#ffffff", "#000000", "#dcdce6", "#6e6e9a", "#ffffff",
     "#f3f3f7", "#c9c8d9", "#e1e1ea", "#f7f7fa", "#7c7c94", "#3a3a5a"},
    // Office 2003 Olive
    {"#eef2dc", "#000000", "#ffffff", "#000000", "#dfe7c2", "#5f7a2e", "#ffffff",
     "#f4f7de", "#b7c691", "#e4ebc8", "#f5f8e8", "#768f4a", "#3f5522"},
    // Office 2003 Classic
    {"#ece9d8", "#000000", "#ffffff", "#000000", "#e4e2d6", "#0a246a", "#ffffff",
     "#f9f8f7", "#d9d7d0", "#ece9d8", "#f5f4ee", "#808080", "#000080"},
    // Office 2007 Luna
    {"#d5e4f7", "#000000", "#ffffff", "#000000", "#dbe8f9", "#2b6cc4", "#ffffff",
     "#e3efff", "#afd2ff", "#bfdbff", "#dbe8f9", "#8db2e3", "#15428b"},
    // Office 2007 Obsidian
    {"#535353", "#ffffff", "#f4f4f4", "#000000", "#585858", "#d7a23b", "#000000",
     "#6e6e6e", "#2f2f2f", "#4a4a4a", "#555555", "#1f1f1f", "#ffffff"},
    // Windows XP: panels with black captions
    {"#ece9d8", "#000000", "#ffffff", "#000000", "#f3f2ea", "#316ac5", "#ffffff",
     "#f6f5ee", "#dcd9c4", "#ece9d8", "#fbfbf7", "#0054e3", "#000000"},
    // Whidbey
    {"#f0eee4", "#000000", "#ffffff", "#000000", "#eeebe0", "#c1d2ee", "#000000",
     "#fafaf9", "#ddd9cb", "#f2f0e6", "#fbfaf6", "#a0a0a0", "#333333"},
    // Custom
    {"#eef2f6", "#000000", "#ffffff", "#000000", "#e6ecf2", "#2a6fb5", "#ffffff",
     "#ffffff", "#e0e7ef", "#e6edf5", "#f8fafc", "#8a9bb0", "#1f3a5f"},
    // Office 2007 Silver
    {"#e4e7ec", "#000000", "#ffffff", "#000000", "#dfe3e9", "#4f6e9e", "#ffffff",
     "#f2f4f7", "#c8ced8", "#dfe3e9", "#eef0f3", "#a2a9b4", "#4c535c"},
    // Windows Vista
    {"#eef2f8", "#000000", "#ffffff", "#000000", "#e9eff7", "#1a6fcf", "#ffffff",
     "#fdfdfd", "#c9d9ea", "#e9eff7", "#f8fafc", "#8ea3bf", "#1e395b"},
    // Windows 7
    {"#dae5f3", "#000000", "#ffffff", "#000000", "#e3ecf7", "#2468b4", "#ffffff",
     "#fbfdff", "#dbe6f4", "#cfdcee", "#f0f5fb", "#a0b3cf", "#003399"},
    // Terminal
    {"#000000", "#00e000", "#101010", "#00ff00", "#1a1a1a", "#00b000", "#000000",
     "#202020", "#000000", "#000000", "#0c0c0c", "#00c000", "#00ff00"},
};
static_assert(sizeof(kSkins) / sizeof(kSkins[0]) == 13, "one entry per skin name");

const Skin &skinAt(int index)
{
    return kSkins[index >= 0 && index < 13 ? index : kDefaultSkin];
}

// The skin applied last; paper forms take their colours from it.
int g_skin = kDefaultSkin;
const char *const kPaperProperty = "vmPaper";

// A paper form stays light: a light skin keeps its own colours there, a dark
// one lends it the neutral light skin "Office 2007 Silver".
constexpr int kPaperSkin = 9;

const Skin &paperSkin(const Skin &s)
{
    const bool light = RelativeLuminance(QColor(s.text)) < 0.5 && RelativeLuminance(QColor(s.baseText)) < 0.5
                       && RelativeLuminance(QColor(s.base)) > 0.5;
    return light ? s : kSkins[kPaperSkin];
}

bool onPaper(const QWidget *w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kPaperProperty).toBool())
            return true;
    return false;
}

QString fill(QString sheet, const Skin &s)
{
    const std::pair<const char *, const char *> keys[] = {
        {"@barTop", s.barTop}, {"@barBottom", s.barBottom}, {"@pageTop", s.pageTop},
        {"@pageBottom", s.pageBottom}, {"@border", s.border}, {"@caption", s.caption},
        {"@text", s.text},
    };
    for (const auto &k : keys)
        sheet.replace(QLatin1String(k.first), QLatin1String(k.second));
    return sheet;
}

QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Disabled text: the enabled colour moved towards the background as far as it
// stays readable (3.1 : 1) on every background it is drawn on, so it looks
// clearly dimmer than enabled text without vanishing.
QColor dimmed(const QColor &text, const QList<QColor> &backgrounds)
{
    auto worst = [&backgrounds](const QColor &c) {
        double w = 21;
        for (const QColor &b : backgrounds)
            w = std::min(w, ContrastRatio(c, b));
        return w;
    };
    QColor best = text;
    for (int step = 1; step <= 100; ++step) {
        const QColor c = blend(text, backgrounds.first(), step / 100.0);
        if (worst(c) < 3.1)
            break;
        best = c;
    }
    return best;
}

QPalette paletteOf(const Skin &s)
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(s.window));
    p.setColor(QPalette::WindowText, QColor(s.text));
    p.setColor(QPalette::Base, QColor(s.base));
    p.setColor(QPalette::AlternateBase, QColor(s.pageBottom));
    p.setColor(QPalette::Text, QColor(s.baseText));
    p.setColor(QPalette::Button, QColor(s.button));
    p.setColor(QPalette::ButtonText, QColor(s.text));
    p.setColor(QPalette::Highlight, QColor(s.highlight));
    p.setColor(QPalette::HighlightedText, QColor(s.highlightText));
    p.setColor(QPalette::ToolTipBase, QColor(s.base));
    p.setColor(QPalette::ToolTipText, QColor(s.baseText));
    p.setColor(QPalette::PlaceholderText, QColor(s.border));

    // Disabled controls get their own, dimmer colours: fields and buttons a
    // flatter background, text moved towards it. Labels stand on the window or
    // on the main window's page gradient.
    const QColor window(s.window);
    const QColor base = blend(QColor(s.base), window, 0.5);
    // Disabled buttons also move away from the text colour: paler on light skins, darker on dark ones.
    const QColor away = RelativeLuminance(QColor(s.text)) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    const QColor button = blend(blend(QColor(s.button), window, 0.5), away, 0.25);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    // Disabled menu entries use it too, on the menu's background (the base colour, 8 % lighter).
    p.setColor(QPalette::Disabled, QPalette::Text,
               dimmed(QColor(s.baseText), {base, QColor(s.base), QColor(s.base).lighter(108)}));
    p.setColor(QPalette::Disabled, QPalette::Button, button);
    // Fusion paints buttons with a gradient up to 24 % lighter than the button colour.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed(QColor(s.text), {button, button.lighter(124), window}));
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               dimmed(QColor(s.text), {window, QColor(s.pageTop), QColor(s.pageBottom)}));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, dimmed(QColor(s.highlightText), {QColor(s.highlight)}));
    // Disabled menu entries are etched in the light colour: on dark skins a white etch would outshine the text.
    p.setColor(QPalette::Disabled, QPalette::Light, QColor(s.base));
    return p;
}

// A control with a style sheet inherits no palette from its parent, only the
// application's: it gets the paper's directly.
void setPaperPalette(QWidget *paper, const QPalette &palette)
{
    paper->setPalette(palette);
    for (QWidget *w : paper->findChildren<QWidget *>())
        if (w->testAttribute(Qt::WA_StyleSheet))
            w->setPalette(palette);
}

// Every role set, so nothing of a dark application palette reaches the paper.
QPalette paperPalette(const Skin &s)
{
    QPalette p = paletteOf(paperSkin(s));
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setColor(group, role, p.color(group, role));
        }
    return p;
}


// What the skins change beyond the palette, drawn over Fusion: panels (group
// boxes) with a single-line border in the skin's border colour and their
// caption in its caption colour, framed boxes, grids and lists with the same
// line, and the main window in the page colour. Panels keep room above their
// border for the caption (1.1 line heights) and a little more inside it.
class SkinStyle : public QProxyStyle {
public:
    SkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // mainWindow: the window that takes the page colour; null keeps the one given before.
    void setSkin(const Skin &skin, QWidget *mainWindow)
    {
        m_skin = &skin;
        if (mainWindow)
            m_main = mainWindow;
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const override
    {
        if (pe == PE_Widget && w && w == m_main) {
            p->fillRect(opt->rect, QColor(m_skin->pageBottom));
            return;
        }
        // Fusion fills the current cell's focus frame with a tint that dims its text; an outline shows it as well.
        if (pe == PE_FrameFocusRect && w
            && (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractItemView *>(w->parentWidget()))) {
            if (opt->state & State_KeyboardFocusChange) {
                p->save();
                p->setPen(opt->palette.color(QPalette::Highlight).darker(150));
                p->setBrush(Qt::NoBrush);
                p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
                p->restore();
            }
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
        // Fusion outlines indicators in a shade of the window, which vanishes on
        // dark skins and stays faint on light ones: the text colour finds them.
        if (pe == PE_IndicatorCheckBox || pe == PE_IndicatorRadioButton) {
            const bool inCell = w && (qobject_cast<const QAbstractItemView *>(w)
                                      || qobject_cast<const QAbstractItemView *>(w->parentWidget()));
            const QColor line = opt->palette.color(inCell ? QPalette::Text : QPalette::WindowText);
            p->save();
            p->setRenderHint(QPainter::Antialiasing, pe == PE_IndicatorRadioButton);
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(line, 1));
            const QRectF r = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
            if (pe == PE_IndicatorRadioButton)
                p->drawEllipse(r);
            else
                p->drawRect(r);
            p->restore();
        }
    }

    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p, const QWidget *w) const override
    {
        if (ce == CE_ShapedFrame && linedFrame(opt)) {
            drawLine(p, opt->rect, skinFor(w));
            return;
        }
        // A row's own text colour (the own team in blue, a refused line in red)
        // must read on its cell and, when selected, on the highlight.
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(opt);
            ce == CE_ItemViewItem && item && (item->state & State_Enabled)) {
            QStyleOptionViewItem o(*item);
            const QPalette::ColorGroup g = (o.state & State_Active) ? QPalette::Active : QPalette::Inactive;
            if (o.state & State_Selected) {
                const QColor c = readableOnColour(o.palette.color(g, QPalette::HighlightedText),
                                                  o.palette.color(g, QPalette::Highlight));
                o.palette.setColor(g, QPalette::HighlightedText, c);
                o.palette.setColor(g, QPalette::Text, c);
            } else {
                const QColor under = o.backgroundBrush.style() == Qt::SolidPattern ? o.backgroundBrush.color()
                                                                                    : o.palette.color(g, QPalette::Base);
                o.palette.setColor(g, QPalette::Text, readableOnColour(o.palette.color(g, QPalette::Text), under));
            }
            QProxyStyle::drawControl(ce, &o, p, w);
            return;
        }
        QProxyStyle::drawControl(ce, opt, p, w);
    }

    QRect subElementRect(SubElement se, const QStyleOption *opt, const QWidget *w) const override
    {
        if (se == SE_ShapedFrameContents && linedFrame(opt))
            return opt->rect.adjusted(1, 1, -1, -1);
        if (se == SE_GroupBoxLayoutItem)
            return opt->rect;
        return QProxyStyle::subElementRect(se, opt, w);
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(opt);
        if (cc != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            // Fusion draws these arrows in a translucent text colour, too faint on every skin.
            if (cc == CC_ComboBox && (opt->subControls & SC_ComboBoxArrow))
                drawArrow(p, subControlRect(cc, opt, SC_ComboBoxArrow, w), false, opt->palette, opt->state);
            if (cc == CC_SpinBox)
                if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(opt);
                    spin && spin->buttonSymbols == QAbstractSpinBox::UpDownArrows) {
                    if (spin->subControls & SC_SpinBoxUp)
                        drawArrow(p, subControlRect(cc, opt, SC_SpinBoxUp, w), true, opt->palette,
                                  (spin->stepEnabled & QAbstractSpinBox::StepUpEnabled) ? opt->state
                                                                                        : opt->state & ~State_Enabled);
                    if (spin->subControls & SC_SpinBoxDown)
                        drawArrow(p, subControlRect(cc, opt, SC_SpinBoxDown, w), false, opt->palette,
                                  (spin->stepEnabled & QAbstractSpinBox::StepDownEnabled) ? opt->state
                                                                                          : opt->state & ~State_Enabled);
                }
            return;
        }
        const Skin &skin = skinFor(w);
        if (box->subControls & SC_GroupBoxFrame)
            drawLine(p, subControlRect(cc, opt, SC_GroupBoxFrame, w), skin);
        if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
            QPalette pal = box->palette;
            pal.setBrush(QPalette::WindowText, QColor(skin.caption));
            // Centred a little right of its place, where panels have always shown it.
            proxy()->drawItemText(p, subControlRect(cc, opt, SC_GroupBoxLabel, w).translated(2, 0),
                                  int(Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignVCenter), pal,
                                  box->state & State_Enabled, box->text, QPalette::WindowText);
        }
    }

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(opt);
        if (cc != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(cc, opt, sc, w);
        const QRect r = opt->rect;
        switch (sc) {
        case SC_GroupBoxFrame: return r.adjusted(0, captionRoom(), 0, 0);
        case SC_GroupBoxContents: return r.adjusted(1, captionRoom() + 1 + innerRoom(), -1, -1);
        case SC_GroupBoxLabel: {
            // The caption 8 pixels in from the left, with 3 pixels of air either side.
            const QSize text(opt->fontMetrics.horizontalAdvance(box->text), opt->fontMetrics.height());
            const QRect air = QStyle::alignedRect(opt->direction, Qt::AlignLeft | Qt::AlignTop, text + QSize(6, 0), r);
            const int shift = opt->direction == Qt::RightToLeft ? -8 : 8;
            return air.translated(shift, 0).adjusted(3, 0, -3, 0);
        }
        default: return QProxyStyle::subControlRect(cc, opt, sc, w);
        }
    }

    QSize sizeFromContents(ContentsType ct, const QStyleOption *opt, const QSize &size,
                           const QWidget *w) const override
    {
        if (ct == CT_GroupBox)
            return size + QSize(2, captionRoom() + innerRoom() + 2);
        return QProxyStyle::sizeFromContents(ct, opt, size, w);
    }

private:
    static int lineHeights(double n) { return qRound(QFontMetrics(QApplication::font()).height() * n); }
    static int captionRoom() { return lineHeights(1.1); }
    static int innerRoom() { return lineHeights(0.3); }

    static bool linedFrame(const QStyleOption *opt)
    {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(opt);
        if (!frame)
            return false;
        switch (frame->frameShape) {
        case QFrame::Box:
        case QFrame::Panel:
        case QFrame::WinPanel:
        case QFrame::StyledPanel: return true;
        default: return false;
        }
    }

    const Skin &skinFor(const QWidget *w) const { return onPaper(w) ? paperSkin(*m_skin) : *m_skin; }

    // A solid triangle in the button's text colour, centred in r.
    static void drawArrow(QPainter *p, const QRect &r, bool up, const QPalette &pal, State state)
    {
        if (r.width() < 5 || r.height() < 3)
            return;
        const QColor c = pal.color((state & State_Enabled) ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText);
        const qreal half = std::min(4.0, r.width() / 3.0), high = std::min(half * 0.75, r.height() / 2.5);
        const QPointF m = QRectF(r).center();
        const QPointF tri[] = {{m.x() - half, m.y() + (up ? high : -high) / 2},
                               {m.x() + half, m.y() + (up ? high : -high) / 2},
                               {m.x(), m.y() - (up ? high : -high) / 2}};
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(c);
        p->drawPolygon(tri, 3);
        p->restore();
    }

    static void drawLine(QPainter *p, const QRect &r, const Skin &skin)
    {
        if (r.isEmpty())
            return;
        const QColor c(skin.border);
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
        p->fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
        p->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    }

    const Skin *m_skin = &kSkins[kDefaultSkin];
    QPointer<QWidget> m_main;
};

} // namespace

void MarkPaper(QWidget *paper)
{
    if (!paper)
        return;
    paper->setProperty(kPaperProperty, true);
    setPaperPalette(paper, paperPalette(skinAt(g_skin)));
    // White like the fields; a style sheet here would pin its children's palettes.
    paper->setBackgroundRole(QPalette::Base);
    paper->setAutoFillBackground(true);
}

void MarkMustFill(QWidget *edit)
{
    if (!edit)
        return;
    // The same light yellow in every skin, so its text is always dark.
    const QColor fill(255, 250, 176);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, fill);
    p.setColor(QPalette::Text, Qt::black);
    const QColor disabledFill = blend(fill, Qt::white, 0.5);
    p.setColor(QPalette::Disabled, QPalette::Base, disabledFill);
    p.setColor(QPalette::Disabled, QPalette::Text, dimmed(Qt::black, {disabledFill}));
    edit->setPalette(p);
}

void ApplyCalendarStyle(QCalendarWidget *calendar, int style)
{
    if (!calendar)
        return;
    calendar->setStyleSheet(fill(QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: qlineargradient("
        "x1:0, y1:0, x2:0, y2:1, stop:0 @barTop, stop:1 @barBottom); }"
        "QCalendarWidget QToolButton { color: @caption; background: transparent; }"), skinAt(style)));
    QTextCharFormat header;
    header.setForeground(QColor(skinAt(style).caption));
    header.setBackground(QColor(skinAt(style).pageTop));
    calendar->setHeaderTextFormat(header);
}

Status ApplySkin(int index, QWidget *mainWindow)
{
    if (index < 0 || index >= int(skinNames().size()))
        index = kDefaultSkin;
    const Skin &s = skinAt(index);
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Palettes look the same on every desktop only with one style; a style,
        // not a style sheet, so no widget pays for rule matching.
        auto *style = dynamic_cast<SkinStyle *>(QApplication::style());
        if (!style) {
            style = new SkinStyle;
            style->setSkin(s, mainWindow);
            QApplication::setStyle(style);
        } else {
            style->setSkin(s, mainWindow);
        }
        if (mainWindow)
            mainWindow->setAttribute(Qt::WA_StyledBackground);
        QApplication::setPalette(paletteOf(s));
        g_skin = index;
        for (QWidget *w : QApplication::allWidgets())
            if (w->property(kPaperProperty).toBool())
                setPaperPalette(w, paperPalette(s));
        // Every window has its new colours when this returns, as callers expect.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    }
    app().calendarStyle = index;

    return StoreSkin(index);
}

} // namespace vm
