#pragma once
// Match data for the match report: a scheduled match of the stored plans, the
// own team's officials and jersey colours (typed or taken from a saved team
// sheet of the season), printed with the line-up through "VMX_Spielbericht1.fr3".
#include "core/AppState.h"
#include "sheets/LineUp.h"
#include "sheets/MatchChoice.h"
#include "sheets/MatchData.h"

#include <QDialog>
#include <memory>

namespace Ui { class TMeldebogenDaten; }

namespace vm {

class TDM;

class TMeldebogenDaten : public QDialog {
    Q_OBJECT
public:
    // FormShow. `pick` presets the season, group and match lists (positions as
    // in the match panel); `lineUp` is printed when the own club plays.
    TMeldebogenDaten(TDM &dm, const ClubIdentity &club, const QStringList &ageClassNames,
                     const sheets::MatchPick &pick, const sheets::LineUp &lineUp, QWidget *parent = nullptr);
    ~TMeldebogenDaten() override;

    // The fields as they stand (what a print uses).
    sheets::MatchReportFields fields() const;
    const QVector<sheets::SheetMatchData> &sheetList() const { return m_sheets; }

    void cmbSpielzeitChange();
    void GStaffelnClick();
    void GSpieleClick();
    void chkUebernehmenClick();
    void btnDruckenClick();
    void btnHilfeClick();

private:
    void listSheets();
    QString chosenSeason() const;
    const sheets::SheetMatchData *chosenSheet() const;
    void showFields(const sheets::MatchReportFields &f);
    void chooseTeam(bool teamB, bool on);

    std::unique_ptr<Ui::TMeldebogenDaten> ui;
    TDM &m_dm;
    ClubIdentity m_club;
    QStringList m_ageClassNames;
    sheets::LineUp m_lineUp;
    QList<sheets::PlanSeason> m_seasons;
    QList<sheets::MatchGroup> m_groups;
    QList<sheets::MatchEntry> m_matches;
    QVector<sheets::SheetMatchData> m_sheets;
    // The match data not shown in fields of their own.
    sheets::MatchReportFields m_chosen;
};

} // namespace vm
