#pragma once
// The own club's matches across the leagues of a season: listing, the two
// prints and a calendar file for phones.
#include "season/SeasonPrints.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TPBSpVerein; }

namespace vm {

class TDM;
namespace season { class SelectedPlan; }

class TPBSpVerein : public QDialog {
    Q_OBJECT
public:
    TPBSpVerein(TDM &dm, season::SelectedPlan &plan, QWidget *parent = nullptr);
    ~TPBSpVerein() override;

    void cmbSaisonChange();
    void cmbStaffelChange();
    void SpieleAnzeigen();
    void datumExit();
    void drucken(bool withVenue);
    void btnKalenderClick();
    void btnHilfeClick();

    const QList<season::prints::ClubMatch> &matches() const { return m_matches; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    season::prints::Side side() const;
    void showText();

    std::unique_ptr<Ui::TPBSpVerein> ui;
    TDM &m_dm;
    season::SelectedPlan &m_plan;
    QList<season::prints::ClubMatch> m_matches;
    bool m_filling = false;
    bool m_shown = false;
};

} // namespace vm
