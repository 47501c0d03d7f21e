#pragma once
// The match operations window: the list of stored plans, the loaded plan's
// match plan, results entry and table of one matchday at a time, and the
// places of the import, series and development pages.
#include "season/SelectedPlan.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TSpielbetrieb; }
class QKeyEvent;
class QModelIndex;
class QWidget;

namespace vm {

class TabImport;
class SeriesPage;
class DevelopmentPage;

class TDM;
class RoleProxy;

class TSpielbetrieb : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the season by the window's own rule (today), the plan list.
    explicit TSpielbetrieb(TDM &dm, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TSpielbetrieb() override;

    season::SelectedPlan &selectedPlan() { return m_plan; }
    bool ResultsChanged() const { return m_plan.resultsChanged(); }

    void btnStaffelLadenClick();
    void ListStoredPlans();
    void btnPlanLadenClick();
    // Loads a stored plan and shows one of its matchdays, on the results page
    // or the match plan; false when the plan is not stored.
    bool openAt(int planId, int matchday, bool results);
    void btnPlanLoeschenClick();
    void btnSpielplanImportierenClick();
    void btnSpDruckClick();
    void btnErgDruckClick();
    void btnSpielplanClick();
    void btnErgebnisseClick();
    void btnTabellenClick();
    void btnVereinsspieleClick();
    void btnErgSpeichernClick();
    void btnRueckgaengigClick();
    void btnSerienClick();
    void btnEntwicklungClick();
    void btnMeldekennungDruckenClick();
    void btnHilfeClick();
    void btnEndeClick();
    void cmbSpieltagChange(int index);
    void btnErsterSpieltagClick();
    void btnSpieltagZurueckClick();
    void btnSpieltagVorClick();
    void btnLetzterSpieltagClick();
    void ShowMatchday();

    // The help topic of the shown page.
    int helpTopic() const;

    // Closing: pending results are saved, the temporary folder emptied.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool resultsKey(QWidget *editor, QKeyEvent *event);
    void resultsCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void moveToNextGoalCell();
    // Before the first change of an award or a decision: the user's consent.
    bool mayTypeOver(int row);
    // On the results page: the first goal cell current and editing.
    void startResultsEntry();
    void refreshSeries();
    // "Rückgängig": offered for typing not yet saved, else for the plan's last save.
    void updateUndo();
    void offerTypingUndo();
    void commitResultsEdit();
    bool savePending();
    bool report(const Status &status);
    void showHeadings();
    void syncMatchdayBox();
    void fillSeasonBox();
    void filterPlans();
    void enableToolbar(bool loaded);
    void showPlanPage(QWidget *page, bool panel);
    void navigate(const std::function<Status()> &step);

    std::unique_ptr<Ui::TSpielbetrieb> ui;
    TDM &m_dm;
    season::SelectedPlan m_plan;
    QList<season::StoredPlan> m_allPlans;
    RoleProxy *m_tableProxy = nullptr;
    TabImport *m_import = nullptr;
    SeriesPage *m_series = nullptr;
    DevelopmentPage *m_development = nullptr;
    bool m_redirecting = false;
    bool m_closing = false;
};

} // namespace vm
