#pragma once
// The club page: the club chosen from the association's list, the chair's
// address, the sport and the server controls. Storing it (leave()) writes the
// first record of Lizenz and makes the club identity in memory follow it.
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/widgets/FramePage.h"
#include "register/ClubRecord.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Ui {
class TabVerein;
}

namespace vm {

class ServerControls;

// A mail button beside an address edit: "mailto:" + address through the
// message service when the address is not empty; a failure is told under `caption`.
void wireMailButton(QToolButton *button, QLineEdit *address, const QString &caption);

class TabVerein : public FramePage {
    Q_OBJECT
public:
    // club: the identity every window reads; it follows what the page stores.
    TabVerein(TDM &dm, ClubIdentity &club, QWidget *parent = nullptr);
    ~TabVerein() override;

    // The association's club list, in name order; no club chosen.
    void fillClubList();
    // Shows a club record: the club is chosen in the list when it is there (and
    // the page stored with the list's names), every player gets the club number.
    Status showRecord(const club::ClubPage &record);
    // Reads the club record again and shows it.
    Status reload() override;
    // btnAenderungenSpeichern: stores the page.
    Status leave() override;
    // The skin index the club record keeps (chosen in the frame's toolbar).
    void setSkin(int index) { m_skin = index; }

    ServerControls *serverControls() const { return m_server; }

    // btnRUVEL_Vereine_Aktu: fetches the association's club list, stores it
    // (new numbers added, known ones updated, none deleted), shows it again
    // and says how it went.
    void btnRUVEL_Vereine_AktuClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    void cmbRUVEL_VereineClick(int index);
    void cmbSportartClick(int index);
    Status selectClubInList();
    void colourHints();
    void markListsMustFill();
    QString listColumn(int row, int column) const;

    std::unique_ptr<Ui::TabVerein> ui;
    TDM &m_dm;
    ClubIdentity &m_club;
    ServerControls *m_server = nullptr;
    int m_skin = 4;
};

} // namespace vm
