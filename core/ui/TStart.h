#pragma once
#include <QMainWindow>

namespace vm {

// Connects the message service to the report preview and the mail layer.
void installPlatformHooks();

class TStart : public QMainWindow {
    Q_OBJECT
public:
    explicit TStart(QWidget *parent = nullptr);
    ~TStart() override;
    // The start-up decided to end the program (version check).
    bool endRequested() const { return m_endRequested; }

private:
    bool m_endRequested = false;
};

} // namespace vm
