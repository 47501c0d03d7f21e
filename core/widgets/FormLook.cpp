#include "core/widgets/FormLook.h"

#include "core/widgets/GlobalUi.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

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

namespace {

QColor readableOnAll(const QColor &wanted, std::initializer_list<QColor> backgrounds)
{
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
    return RelativeLuminance(*backgrounds.begin()) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

QColor readableOn(const QColor &wanted, const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    return readableOnAll(wanted, {window, palette.color(QPalette::AlternateBase), window.darker(115), window.lighter(115)});
}

QColor readableOnColour(const QColor &wanted, const QColor &background)
{
    return readableOnAll(wanted, {background});
}

QString readableHtml(const QString &html, const QPalette &palette)
{
    // <font color="#0000FF">, color="red", style="color:#1f4e8c;"; not background-color or bgcolor
    static const QRegularExpression colour(QStringLiteral(R"((?<![-\w])(color\s*=\s*"|color\s*:\s*)([#\w]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = colour.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QColor wanted = QColor::fromString(m.captured(2));
        out += html.mid(from, m.capturedStart(2) - from);
        const QColor c = wanted.isValid() ? readableOn(wanted, palette) : wanted;
        out += c.isValid() && c.rgb() != wanted.rgb() ? c.name() : m.captured(2);
        from = m.capturedEnd(2);
    }
    return out + html.mid(from);
}

QColor hintRed(const QPalette &palette)
{
    return readableOn(QColor(220, 0, 0), palette);
}

namespace {

// A label's colours worked out again whenever the skin (or the paper under it) changes.
class SkinFollower : public QObject {
public:
    explicit SkinFollower(QLabel *label, const QString &name) : QObject(label), m_label(label)
    {
        // Found again by this name: without Q_OBJECT, findChild<...> would take any child.
        setObjectName(name);
        label->installEventFilter(this);
    }

protected:
    virtual void apply() = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After a skin change the label has its new palette only once the change has gone round.
        if (watched == m_label
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
            QMetaObject::invokeMethod(this, [this] { apply(); }, Qt::QueuedConnection);
        return false;
    }

    QLabel *m_label;
};

// Keeps a label's colour readable.
class ColouredText : public SkinFollower {
public:
    static QString objectNameOfIt() { return QStringLiteral("vm_coloured_text"); }
    ColouredText(QLabel *label, const QColor &wanted) : SkinFollower(label, objectNameOfIt()), m_wanted(wanted)
    {
        apply();
    }
    void setWanted(const QColor &wanted)
    {
        m_wanted = wanted;
        apply();
    }

private:
    void apply() override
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

    QColor m_wanted;
};

// Keeps the fixed colours of a label's rich text readable.
class ColouredHtml : public SkinFollower {
public:
    static QString objectNameOfIt() { return QStringLiteral("vm_coloured_html"); }
    explicit ColouredHtml(QLabel *label) : SkinFollower(label, objectNameOfIt()) {}
    void setHtml(const QString &html)
    {
        m_html = html;
        apply();
    }

private:
    void apply() override
    {
        const QString shown = readableHtml(m_html, m_label->palette());
        if (m_label->text() != shown)
            m_label->setText(shown);
    }

    QString m_html;
};

} // namespace

void setColouredText(QLabel *label, const QString &html)
{
    if (!label)
        return;
    auto *kept = label->findChild<QObject *>(ColouredHtml::objectNameOfIt(), Qt::FindDirectChildrenOnly);
    if (!kept)
        kept = new ColouredHtml(label);
    static_cast<ColouredHtml *>(kept)->setHtml(html);
}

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
