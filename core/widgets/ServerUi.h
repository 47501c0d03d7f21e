#pragma once
// The server controls of the club page: the lamp `LED`, the labels
// `lblVerbindung` and `lblSMS`, the web address `edWWW` with `btnWWWspeichern`,
// and CheckServerConnection. The logic lives in core/ServerExchange.
#include "core/AppState.h"
#include "core/ServerExchange.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace vm {

// Round connection lamp, red or green; objectName "LED".
class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QWidget *parent = nullptr);
    void setOn(bool green);
    bool isOn() const { return m_on; }
    QColor color() const;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};

// Lamp and two-line label: "Verbindung" / "zum Server" or "keine Verbindung" / "zum Server".
void showConnectionLamp(Led *lamp, QLabel *label, bool connected);

// Shows `panel` while it connects the session (hourglass cursor); sets
// serverConnected(), the label and the lamp; reports a failure with
// "Keine Verbindung zum Server !". The session stays connected on success.
bool CheckServerConnection(QWidget *panel, QLabel *label, Led *lamp);

// Wires the controls of the club page to the server logic and keeps `Altname`.
// Created by wireServerControls; lives as long as edWWW.
class ServerControls : public QObject {
    Q_OBJECT
public:
    ServerControls(QLineEdit *edWWW, QAbstractButton *btnWWWspeichern, Led *lamp, QLabel *lblVerbindung,
                   QLabel *lblSMS);

    // Start-up: lamp and label, edWWW and Altname (when obtained), lblSMS, and
    // in the notice label why a settings file was refused.
    void showStartSettings(const StartSettings &start);
    // The label that tells of a refused settings file (hidden while there is none).
    void setNoticeLabel(QLabel *label);
    // btnWWWspeichern: checks the typed address, writes "Server.txt", runs Laden.
    void btnWWWspeichernClick();
    // Reloads the settings from the address in edWWW.
    void Laden();
    QString altname() const { return m_altname; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLineEdit> m_edWWW;
    QPointer<Led> m_lamp;
    QPointer<QLabel> m_lblVerbindung;
    QPointer<QLabel> m_lblSMS;
    QPointer<QLabel> m_notice;
    QString m_altname;
};

ServerControls *wireServerControls(QLineEdit *edWWW, QAbstractButton *btnWWWspeichern, Led *lamp,
                                   QLabel *lblVerbindung, QLabel *lblSMS);

} // namespace vm
