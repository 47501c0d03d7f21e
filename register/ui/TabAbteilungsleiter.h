#pragma once
// The department head's page: the first record of Abteilungsleiter.
#include "core/TDM.h"
#include "core/widgets/FramePage.h"

#include <memory>

namespace Ui {
class TabAbteilungsleiter;
}

namespace vm {

class TabAbteilungsleiter : public FramePage {
    Q_OBJECT
public:
    // Shows the stored record at once (an unreadable one leaves the page empty).
    explicit TabAbteilungsleiter(TDM &dm, QWidget *parent = nullptr);
    ~TabAbteilungsleiter() override;

    Status reload() override;
    // btnAbtSpeichern: stores the page.
    Status leave() override;

private:
    std::unique_ptr<Ui::TabAbteilungsleiter> ui;
    TDM &m_dm;
};

} // namespace vm
