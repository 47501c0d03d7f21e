#pragma once
// The series page of the match operations window: one team's sequence of
// wins, draws and losses, its longest runs, and their print.
#include "season/Series.h"

#include <QWidget>
#include <memory>

namespace Ui { class SeriesPage; }

namespace vm {

class TDM;
namespace season { class SelectedPlan; }

class SeriesPage : public QWidget {
    Q_OBJECT
public:
    SeriesPage(TDM &dm, season::SelectedPlan &plan, QWidget *parent = nullptr);
    ~SeriesPage() override;

    // Shows team (StaffNr) of the loaded plan.
    void FillSeries(int team);
    int team() const { return m_team; }
    const season::SeriesGrid &grid() const { return m_grid; }
    void btnSerienDruckClick();

private:
    void showGrid();

    std::unique_ptr<Ui::SeriesPage> ui;
    TDM &m_dm;
    season::SelectedPlan &m_plan;
    season::SeriesGrid m_grid;
    QList<season::SeriesMatch> m_sequence;
    int m_team = 0;
};

} // namespace vm
