/*
 * Links a page's lamp, labels and web address field to the server logic and shows how each attempt
 * ended. Saving stores the typed address and, if that succeeds, reloads the settings from it,
 * which refreshes the field, the notice and the lamp. Widgets are held through QPointer and tested
 * again after steps that can process events, since they may be gone by then.
 */
#include "core/widgets/ServerUi.h"

#include "platform/Messages.h"
#include "platform/ui/BusyCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace vm {

Led::Led(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LED"));
    setFixedSize(16, 16);
}

void Led::setOn(bool green)
{
    m_on = green;
    update();
}

QColor Led::color() const { return m_on ? QColor(0, 200, 0) : QColor(220, 0, 0); }

void Led::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color().darker(160), 1));
    p.setBrush(color());
    // Inset by one pixel so the outline is not cut at the widget's edge: 16 x 16 leaves a disc of
    // 14 x 14.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

void showConnectionLamp(Led *lamp, QLabel *label, bool connected)
{
    if (lamp)
        lamp->setOn(connected);
    if (label)
        label->setText(connected ? QStringLiteral("Verbindung\nzum Server")
                                 : QStringLiteral("keine Verbindung\nzum Server"));
}

bool CheckServerConnection(QWidget *panelWidget, QLabel *labelWidget, Led *lampWidget)
{
    // The event processing while connecting may close the window that owns these.
    QPointer<QWidget> panel(panelWidget);
    QPointer<QLabel> label(labelWidget);
    QPointer<Led> lamp(lampWidget);
    // Override cursors form a stack, so each one set here needs exactly one restore on either
    // path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (panel) {
        panel->raise();
        panel->show();
    }
    // Gives the panel a chance to appear before ServerConnect runs.
    QApplication::processEvents();
    const bool connected = ServerConnect();
    // Recorded before the widgets are touched, so the state is right even if they have vanished.
    setServerConnected(connected);
    if (connected) {
        if (lamp)
            lamp->setOn(true);
        if (label)
            label->setText(QStringLiteral("Verbindung zum Server"));
    } else {
        // The message box gets the normal pointer; the wait cursor is set again below to balance
        // the final restore.
        QApplication::restoreOverrideCursor();
        if (panel)
            panel->hide();
        Messages::error(QStringLiteral("Server-Verbindung"), kNoConnection);
        if (label)
            label->setText(QStringLiteral("Keine Verbindung zum Server"));
        if (lamp)
            lamp->setOn(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (panel)
        panel->hide();
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    return connected;
}

// The address field becomes the parent and so deletes this object. It must not be null, while lamp
// and labels may be.
ServerControls::ServerControls(QLineEdit *edWWW, QAbstractButton *btnWWWspeichern, Led *lamp,
                               QLabel *lblVerbindung, QLabel *lblSMS)
    : QObject(edWWW), m_edWWW(edWWW), m_lamp(lamp), m_lblVerbindung(lblVerbindung), m_lblSMS(lblSMS)
{
    setObjectName(QStringLiteral("ServerControls"));
    edWWW->installEventFilter(this);
    connect(btnWWWspeichern, &QAbstractButton::clicked, this, &ServerControls::btnWWWspeichernClick);
}

void ServerControls::showStartSettings(const StartSettings &start)
{
    showConnectionLamp(m_lamp, m_lblVerbindung, start.obtained);
    // An address is also taken over when nothing was obtained but the settings hold one; otherwise
    // the field stays untouched.
    if ((start.obtained || !start.settings.www.isEmpty()) && m_edWWW) {
        m_altname = start.settings.www;
        m_edWWW->setText(start.settings.www);
    }
    if (m_lblSMS)
        m_lblSMS->setText(start.settings.sms);
    if (m_notice) {
        m_notice->setText(start.refused);
        m_notice->setVisible(!start.refused.isEmpty());
    }
}

// Set the label before calling showStartSettings, which fills only a label it already knows.
void ServerControls::setNoticeLabel(QLabel *label)
{
    m_notice = label;
    if (m_notice)
        m_notice->setVisible(!m_notice->text().isEmpty());
}

bool ServerControls::eventFilter(QObject *watched, QEvent *event)
{
    // Remembers the text as it stood before editing, for a refused save to put back.
    if (watched == m_edWWW && event->type() == QEvent::FocusIn)
        m_altname = m_edWWW->text().trimmed();
    return QObject::eventFilter(watched, event);
}

void ServerControls::btnWWWspeichernClick()
{
    if (!m_edWWW)
        return;
    BusyCursor busy;
    const Status s = storeWebAddress(m_edWWW->text(), app().folders);
    busy.release();
    if (!s) {
        if (m_edWWW)
            m_edWWW->setText(m_altname);
        Messages::error(QStringLiteral("Fehler"), s.error());
        return;
    }
    Laden();
}

void ServerControls::Laden()
{
    if (!m_edWWW)
        return;
    BusyCursor busy;
    // The qualifier is needed because the member of the same name hides the free function.
    const LadenResult r = vm::Laden(m_edWWW->text(), app().folders);
    busy.release();
    // On failure the field, notice and lamp keep their previous state.
    if (!r.status) {
        Messages::error(QStringLiteral("Fehler"), r.status.error());
        return;
    }
    if (m_edWWW)
        m_edWWW->setText(r.www);
    if (m_notice)
        m_notice->hide();   // a good file came after all
    showConnectionLamp(m_lamp, m_lblVerbindung, r.connected);
}

ServerControls *wireServerControls(QLineEdit *edWWW, QAbstractButton *btnWWWspeichern, Led *lamp,
                                   QLabel *lblVerbindung, QLabel *lblSMS)
{
    return new ServerControls(edWWW, btnWWWspeichern, lamp, lblVerbindung, lblSMS);
}

} // namespace vm
