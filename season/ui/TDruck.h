#pragma once
// Printing the loaded plan: the match plan with its headings, or the results
// and standings tables of one matchday or a range of them.
#include "season/SeasonPrints.h"

#include <QDialog>
#include <memory>

namespace Ui { class TDruck; }

namespace vm {

class TDM;
namespace season { class SelectedPlan; }

class TDruck : public QDialog {
    Q_OBJECT
public:
    // Opens on the plan page when plan.printScheduleOnly, else on the tables page.
    TDruck(TDM &dm, season::SelectedPlan &plan, QWidget *parent = nullptr);
    ~TDruck() override;

    int MaxGeladen() const { return m_maxGeladen; }
    int helpTopic() const;

    void btnSpielplanClick();
    void btnErgTabClick();
    void AdvGlowButton1Click();   // drucken
    void btnHilfeClick();
    void chkLetzterErfassungsspieltagClick();
    void saveHeading(int which);
    void btnSpeichernStandardClick();

private:
    bool report(const Status &status);
    void printPlan();
    void printResults();
    void showReport(const QString &templ, const season::prints::Variables &vars, const QStringList &tables,
                    const QString &documentName);

    std::unique_ptr<Ui::TDruck> ui;
    TDM &m_dm;
    season::SelectedPlan &m_plan;
    int m_maxGeladen = 1;
};

} // namespace vm
