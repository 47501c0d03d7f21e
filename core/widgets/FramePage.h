#pragma once
// A page of the main window's page stack. The frame builds a page on first
// use, calls leave() before another page is shown, before another window opens
// and at close, and follows requestPage(). A page never knows the frame.
#include "platform/Result.h"

#include <QWidget>

namespace vm {

class FramePage : public QWidget {
    Q_OBJECT
public:
    explicit FramePage(QWidget *parent = nullptr);
    ~FramePage() override;
    // Stores what the page shows; the failure's text is for the user.
    virtual Status leave() { return Status::success(); }
    // Asked before leave(): false keeps the page (the user chose to go on typing).
    virtual bool mayLeave() { return true; }
    // Loads the page again from the database (after the records changed behind it).
    virtual Status reload() { return Status::success(); }

Q_SIGNALS:
    // The page asks the frame to show another page (ids of the frame's stack).
    void requestPage(int page);

protected:
    // Shows a failure of the page's own buttons; true when there was none.
    static bool report(const Status &status);
};

} // namespace vm
