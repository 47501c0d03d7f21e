#pragma once
// The filled match report: the line-up of up to eleven players put together
// from the register or a saved team sheet, checked against the minimum age
// of the chosen match, printed for the home or the guest club.
#include "platform/report/Report.h"
#include "sheets/MatchChoice.h"
#include "sheets/MatchReport.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TMeldebogenAusg; }

namespace vm {

class RoleProxy;
class TDM;
struct ClubIdentity;
namespace sheets { class SheetListModel; }

class TMeldebogenAusg : public QDialog {
    Q_OBJECT
public:
    TMeldebogenAusg(TDM &dm, const ClubIdentity &club, const QStringList &ageClassNames, QWidget *parent = nullptr,
                    const QDate &today = QDate::currentDate());
    ~TMeldebogenAusg() override;

    // The match panel's lists as positions, for the match data dialog.
    sheets::MatchPick matchPick() const;
    const sheets::LineUp &lineUp() const;
    const sheets::MatchReport &state() const { return m_state; }

    // What every activation does: sheet panel closed, saved sheets listed
    // again, the register's players as candidates; the line-up stays.
    void activate();

    void GSpielerClick(int row);
    void GAClick(const QModelIndex &index);
    void moveLineUpRow(int from, int to);
    void cmbAltersklasseChange();
    void cmbSpielzeitChange();
    void cmbSpielerAusChange();
    void cmbBogenFuerChange();
    void btnSpielerAnzeigenClick();
    void btnSchliessenClick();
    void btnSpielAuswaehlenClick();
    void cmbSpielSpielzeitChange();
    void cmbSpielStaffelChange();
    void btnSpielOKClick();
    void btnSpielAbbrechenClick();
    void btnTrikotNrClick();
    void btnEintraegeLoeschenClick();
    void btnDruckenClick();
    void btnDruckenGastClick();
    // "drucken mit Spielerdaten und Spieldaten".
    void openMatchData();
    void btnHilfeClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadRegisterPlayers();
    void listSavedSheets();
    void recompute();
    void refreshGrids();
    void setMatchLabels(const QString &group, const QString &date, const QString &ageClass);
    sheets::ChosenMatch chosenMatch() const;
    sheets::AgeSeason ageSeason() const;
    bool fromSheet() const;

    std::unique_ptr<Ui::TMeldebogenAusg> ui;
    TDM &m_dm;
    const ClubIdentity &m_club;
    QStringList m_ageClassNames;
    QDate m_today;
    sheets::MatchReport m_state;
    QVector<sheets::AgeSeason> m_ageSeasons;
    QList<sheets::PlanSeason> m_planSeasons;
    QList<sheets::MatchGroup> m_groups;
    QList<sheets::MatchEntry> m_matches;
    sheets::ChosenMatch m_match;
    std::unique_ptr<sheets::CandidateListModel> m_candidates;
    std::unique_ptr<sheets::LineUpModel> m_lineUpModel;
    std::unique_ptr<sheets::SheetListModel> m_sheets;
    std::unique_ptr<RoleProxy> m_candidateColours;
    std::unique_ptr<RoleProxy> m_lineUpColours;
    report::Report m_report;
    int m_dragFrom = -1;
    bool m_filling = false;
};

} // namespace vm
