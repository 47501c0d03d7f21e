#pragma once
// The pitch and hall page: the first record of Platz, numbered after the club.
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/widgets/FramePage.h"

#include <memory>

namespace Ui {
class TabPlatz;
}

namespace vm {

class TabPlatz : public FramePage {
    Q_OBJECT
public:
    // club: its number names the pitch "P-<number>" and the hall "H-<number>".
    TabPlatz(TDM &dm, const ClubIdentity &club, QWidget *parent = nullptr);
    ~TabPlatz() override;

    Status reload() override;
    // btnPlatzSpeichern: stores the page.
    Status leave() override;

private:
    std::unique_ptr<Ui::TabPlatz> ui;
    TDM &m_dm;
    const ClubIdentity &m_club;
};

} // namespace vm
