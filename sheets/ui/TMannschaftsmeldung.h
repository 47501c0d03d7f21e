#pragma once
// The team registration: the players of the register on the left, the team's
// players on the right; a click on the left takes a player, a click on the
// right removes one. players() gives the team back however the dialog closed.
#include "sheets/TeamRegistration.h"

#include <QDialog>
#include <memory>

namespace Ui { class TMannschaftsmeldung; }

namespace vm {

class TDM;

class TMannschaftsmeldung : public QDialog {
    Q_OBJECT
public:
    TMannschaftsmeldung(TDM &dm, const sheets::TeamSheetInfo &sheet, const sheets::SheetPlayers &initial,
                        QWidget *parent = nullptr);
    ~TMannschaftsmeldung() override;

    // The team list as it stands; empty is one empty row.
    sheets::SheetPlayers players() const;
    const sheets::TeamRegistration &state() const { return *m_state; }

    void GSClick(int row);
    void GMClick(int row);
    void applyFilter();
    void chkAlleClick();
    void btnSpeichernClick();
    void btnHilfeClick();

private:
    void fitTeamColumns();

    std::unique_ptr<Ui::TMannschaftsmeldung> ui;
    sheets::TeamSheetInfo m_sheet;
    std::unique_ptr<sheets::TeamRegistration> m_state;
    std::unique_ptr<sheets::CandidateModel> m_candidates;
    std::unique_ptr<sheets::TeamModel> m_team;
};

} // namespace vm
