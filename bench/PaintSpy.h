#pragma once
// Counts the paints of one widget, so a benchmark can stop its clock at the first.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

namespace vm::bench {

class PaintSpy : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    // Runs the event loop until the first paint (a minute at most).
    void waitForPaint() const
    {
        QElapsedTimer t;
        t.start();
        while (paints == 0 && t.elapsed() < 60000)
            QCoreApplication::processEvents();
    }
};

} // namespace vm::bench
