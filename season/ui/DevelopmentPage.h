#pragma once
// The development page of the match operations window: the place of one or
// two teams after each matchday as lines, saved as a picture, copied or printed.
#include "season/Series.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace Ui { class DevelopmentPage; }
class QChart;
class QComboBox;
class QLineSeries;
class QValueAxis;

namespace vm {

class TDM;
namespace season { class SelectedPlan; }

class DevelopmentPage : public QWidget {
    Q_OBJECT
public:
    DevelopmentPage(TDM &dm, season::SelectedPlan &plan, QWidget *parent = nullptr);
    ~DevelopmentPage() override;

    // Reads the places of the loaded plan and draws teams 1 and 2.
    void open();
    void DrawDevelopmentChart();
    QChart *chart() const { return m_chart; }
    QImage picture() const;

    void btnBildSpeichernClick();
    void btnKopierenClick();
    void btnEntwickDruckClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitMatchdayTicks();
    void applyBackground();
    QString teamName(int staffNr) const;

    std::unique_ptr<Ui::DevelopmentPage> ui;
    TDM &m_dm;
    season::SelectedPlan &m_plan;
    season::Development m_places;
    QChart *m_chart = nullptr;
    QLineSeries *m_line1 = nullptr;
    QLineSeries *m_line2 = nullptr;
    QValueAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    int m_team1 = 1;
    int m_team2 = 2;
    bool m_filling = false;
};

} // namespace vm
