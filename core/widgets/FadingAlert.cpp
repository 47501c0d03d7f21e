/*
 * Shows a small note that moves through three stages: popup() fades it in, the end of the fade
 * starts the stay timer, and the timer calls dismiss(). A new popup() may interrupt any stage and
 * starts again from the beginning.
 */
#include "core/widgets/FadingAlert.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace vm {

FadingAlert::FadingAlert(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_text(new QLabel(this)), m_fade(new QPropertyAnimation(this, "windowOpacity", this)), m_stay(new QTimer(this))
{
    setObjectName(QStringLiteral("AdvAlertWindow1"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_text->setObjectName(QStringLiteral("lblAlert"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_text);
    // Light note colours of its own, so every skin shows it the same.
    setStyleSheet(QStringLiteral("vm--FadingAlert { background: #fffbe6; border: 1px solid #8a7a3c; }"
                                 "QLabel { color: #202020; background: transparent; }"));
    setAttribute(Qt::WA_StyledBackground);
    m_stay->setSingleShot(true);
    m_stay->setInterval(kStayMs);
    connect(m_stay, &QTimer::timeout, this, &FadingAlert::dismiss);
    // The stay time counts from full opacity, so a note lasts about 250 + 2500 ms. If it was
    // hidden meanwhile, no timer is started.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (isVisible())
            m_stay->start();
    });
}

FadingAlert::~FadingAlert() = default;

QString FadingAlert::toRichText(const QString &markup)
{
    QString t = markup;
    // The quotes are part of the search, so only attribute values change and the word clRed in
    // running text stays.
    t.replace(QStringLiteral("\"clRed\""), QStringLiteral("\"#c00000\""));
    t.replace(QStringLiteral("\"clBlue\""), QStringLiteral("\"#0000c0\""));
    // "</P>" ends the bold part of a heading in this markup.
    t.replace(QStringLiteral("</P>"), QStringLiteral("</B>"));
    return t;
}

void FadingAlert::popup(const QString &markup, const QPoint &topLeft, int height)
{
    m_markup = markup;
    m_text->setText(toRichText(markup));
    // Both are stopped first, or the timer of the previous note would hide the new one too early.
    m_stay->stop();
    m_fade->stop();
    setFixedSize(280, height);
    move(topLeft);
    // Transparent before show(), so the note does not flash at full opacity before the fade.
    setWindowOpacity(0.0);
    show();
    raise();
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void FadingAlert::dismiss()
{
    m_stay->stop();
    m_fade->stop();
    hide();
}

} // namespace vm
