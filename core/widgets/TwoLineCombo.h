#pragma once
// A drop-down list whose closed box shows the chosen entry on up to two lines,
// wrapped between words, and is just wide enough that every entry stands whole:
// long names fit a narrow band without being cut.
#include <QComboBox>

namespace vm {

class TwoLineCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The rectangle the chosen entry is drawn in.
    QRect textRect() const;
    // Flags the entry is drawn with (wrapping between words).
    static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth() const;
};

} // namespace vm
