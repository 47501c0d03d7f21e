#pragma once
// A small frameless note that fades in, stays a while and hides itself. The
// text is the program's alert markup (<B>, <BR>, <FONT color="clRed">, <hr>).
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

namespace vm {

class FadingAlert : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStayMs = 2500;
    static constexpr int kFadeMs = 250;

    explicit FadingAlert(QWidget *parent = nullptr);
    ~FadingAlert() override;

    // Shows the note with its top-left corner at `topLeft` (screen coordinates), `height` pixels high.
    void popup(const QString &markup, const QPoint &topLeft, int height = 200);
    // Hides the note at once (a window that opens next must not be covered).
    void dismiss();
    QString markup() const { return m_markup; }
    // The markup as Qt rich text.
    static QString toRichText(const QString &markup);

private:
    QLabel *m_text;
    QPropertyAnimation *m_fade;
    QTimer *m_stay;
    QString m_markup;
};

} // namespace vm
