#include "core/widgets/FormLook.h"

#include "core/widgets/GlobalUi.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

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

QColor readableOn(const QColor &wanted, const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor backgrounds[] = {window, palette.color(QPalette::AlternateBase), window.darker(115),
                                  window.lighter(115)};
    auto worst = [&backgrounds](const QColor &c) {
        double w = 21;
        for (const QColor &b : backgrounds)
            w = std::min(w, ContrastRatio(c, b));
        return w;
    };
    // Lighter or darker in the same hue and saturation, so a red stays a red.
    const float hue = wanted.hslHueF(), saturation = wanted.hslSaturationF(), lightness = wanted.lightnessF();
    for (int step = 0; step <= 100; ++step)
        for (const float end : {0.0f, 1.0f}) {
            const QColor c = QColor::fromHslF(hue, saturation, lightness + (end - lightness) * float(step) / 100.0f);
            if (worst(c) >= 4.5)
                return c;
        }
    return RelativeLuminance(window) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor hintRed(const QPalette &palette)
{
    return readableOn(QColor(220, 0, 0), palette);
}

namespace {

// Keeps a label's colour readable when the skin (or the paper under it) changes.
class ColouredText : public QObject {
public:
    // Found again by this name: without Q_OBJECT, findChild<ColouredText *> would take any child.
    static QString objectNameOfIt() { return QStringLiteral("vm_coloured_text"); }
    ColouredText(QLabel *label, const QColor &wanted) : QObject(label), m_label(label), m_wanted(wanted)
    {
        setObjectName(objectNameOfIt());
        label->installEventFilter(this);
        apply();
    }
    void setWanted(const QColor &wanted)
    {
        m_wanted = wanted;
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After a skin change the label has its new palette only once the change has gone round.
        if (watched == m_label
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
            QMetaObject::invokeMethod(this, [this] { apply(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void apply()
    {
        // Disabled keeps the skin's dimmed text, so it still looks disabled.
        // Only the text colour is the label's own; the rest follows its parent.
        const QPalette shown = m_label->palette();
        const QColor c = readableOn(m_wanted, shown);
        if (shown.color(QPalette::Active, QPalette::WindowText) == c
            && shown.color(QPalette::Inactive, QPalette::WindowText) == c)
            return;
        QPalette p;
        p.setColor(QPalette::Active, QPalette::WindowText, c);
        p.setColor(QPalette::Inactive, QPalette::WindowText, c);
        m_label->setPalette(p);
    }

    QLabel *m_label;
    QColor m_wanted;
};

} // namespace

void markColoured(QLabel *label, const QColor &wanted)
{
    if (!label)
        return;
    if (auto *kept = label->findChild<QObject *>(ColouredText::objectNameOfIt(), Qt::FindDirectChildrenOnly))
        static_cast<ColouredText *>(kept)->setWanted(wanted);
    else
        new ColouredText(label, wanted);
}

} // namespace vm
