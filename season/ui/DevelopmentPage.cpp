/*
 * Draws the table places of one or two teams over the matchdays as a line chart and passes its
 * picture to a file, the clipboard or a printed report. The constructor builds the chart once and
 * connects the controls. open() reads the places of the loaded plan into m_places, refills the
 * boxes and draws; later changes in the boxes redraw from those places. m_filling holds such
 * redraws back while open() is still filling. Copying, saving and printing all start from the same
 * grabbed image of the view.
 */
#include "season/ui/DevelopmentPage.h"

#include "ui_DevelopmentPage.h"

#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "season/SelectedPlan.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPixmap>
#include <QValueAxis>

#include <memory>

namespace vm {

namespace {

const QString kCaption = QStringLiteral("Tabellenentwicklung");

// Values carry no alpha part and are compared as they stand in fillColours(), so a preset colour
// must be one of these numbers to be found.
const struct {
    const char *name;
    QRgb rgb;
} kColours[] = {
    {"Rot", 0xFF0000},      {"Limette", 0x00FF00},  {"Blau", 0x0000FF},     {"Schwarz", 0x000000},
    {"Grün", 0x008000},     {"Orange", 0xFF8C00},   {"Violett", 0x800080},  {"Türkis", 0x00CED1},
    {"Gelb", 0xFFFF00},     {"Grau", 0x808080},     {"Hellblau", 0xB0C4DE}, {"Hellgelb", 0xFFFFE0},
    {"Hellgrau", 0xE8E8E8}, {"Weiß", 0xFFFFFF},
};

// A drop-down of colour swatches: choosing needs no window of its own.
void fillColours(QComboBox *box, QRgb selected)
{
    // Without the block, clearing and refilling would signal an index change for each step and
    // redraw a half-filled page.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto &c : kColours) {
        QPixmap swatch(16, 12);
        swatch.fill(QColor(c.rgb));
        // The colour itself is the item's data, which colourOf() reads back; the name is only for
        // display.
        box->addItem(QIcon(swatch), QString::fromUtf8(c.name), QColor(c.rgb));
        if (c.rgb == selected)
            box->setCurrentIndex(box->count() - 1);
    }
}

QColor colourOf(const QComboBox *box)
{
    return box->currentData().value<QColor>();
}

QString quoted(const QString &text)
{
    // Inner apostrophes are doubled, so that the text stays one quoted literal: Jahn's becomes
    // 'Jahn''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

DevelopmentPage::DevelopmentPage(TDM &dm, season::SelectedPlan &plan, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::DevelopmentPage>()), m_dm(dm), m_plan(plan)
{
    ui->setupUi(this);
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("Tabellenentwicklung"));
    QFont title = m_chart->titleFont();
    title.setPointSizeF(title.pointSizeF() * 1.15);
    title.setBold(true);
    m_chart->setTitleFont(title);
    m_line1 = new QLineSeries(m_chart);
    m_line2 = new QLineSeries(m_chart);
    for (QLineSeries *l : {m_line1, m_line2}) {
        l->setPointsVisible(true);
        m_chart->addSeries(l);
    }
    m_axisX = new QValueAxis(m_chart);
    m_axisX->setTitleText(QStringLiteral("Spieltag"));
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    m_axisY = new QValueAxis(m_chart);
    m_axisY->setTitleText(QStringLiteral("Platz"));
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    // Place 1 at the top.
    m_axisY->setReverse(true);
    // The axes and the series must belong to the chart before they can be attached to each other,
    // so attachAxis() comes last.
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    for (QLineSeries *l : {m_line1, m_line2}) {
        l->attachAxis(m_axisX);
        l->attachAxis(m_axisY);
    }
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    // The view gives up its own first chart without deleting it.
    std::unique_ptr<QChart> firstChart(ui->chartView->chart());
    // The view owns m_chart from here on. firstChart deletes the replaced chart at the end of the
    // constructor, when the view no longer uses it.
    ui->chartView->setChart(m_chart);
    ui->chartView->setRenderHint(QPainter::Antialiasing);

    fillColours(ui->clrB1, 0xFF0000);
    fillColours(ui->clrB2, 0x00FF00);
    fillColours(ui->clrVStart, 0xFFFFFF);
    fillColours(ui->clrVEnde, 0xB0C4DE);
    ui->cmbVerlaufAusricht->addItems(season::gradientDirections());

    // The flag is checked when the signal arrives, not when the connection is made.
    const auto redraw = [this] {
        if (!m_filling)
            DrawDevelopmentChart();
    };
    connect(ui->cmbVereine1, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, redraw](int i) {
        // The list position gives the team number, index 0 being team 1. This relies on the plan
        // listing its teams by staffNr from 1 without gaps. The number is set even while m_filling
        // holds back the drawing.
        m_team1 = i + 1;
        redraw();
    });
    connect(ui->cmbVereine2, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, redraw](int i) {
        m_team2 = i + 1;
        redraw();
    });
    for (QComboBox *box : {ui->clrB1, ui->clrB2, ui->cmbSpTagVon, ui->cmbSpTagBis})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, redraw);
    connect(ui->chkVerein2, &QCheckBox::toggled, this, redraw);
    // The background does not depend on the places, so these boxes skip the redraw of the lines.
    // open() leaves them alone, and they need no check of m_filling.
    for (QComboBox *box : {ui->clrVStart, ui->clrVEnde, ui->cmbVerlaufAusricht})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { applyBackground(); });
    connect(ui->btnBildSpeichern, &QPushButton::clicked, this, &DevelopmentPage::btnBildSpeichernClick);
    connect(ui->btnKopieren, &QPushButton::clicked, this, &DevelopmentPage::btnKopierenClick);
    connect(ui->btnEntwickDruck, &QPushButton::clicked, this, &DevelopmentPage::btnEntwickDruckClick);
    // The colour boxes were filled with their signals blocked, so the first background has to be
    // set by hand.
    applyBackground();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
DevelopmentPage::~DevelopmentPage() = default;

QString DevelopmentPage::teamName(int staffNr) const
{
    return m_plan.teamName(staffNr);
}

void DevelopmentPage::open()
{
    // Clearing and filling the boxes below sends index changes; each would otherwise draw from a
    // mix of old and new contents.
    m_filling = true;
    m_team1 = 1;
    m_team2 = 2;
    fillColours(ui->clrB1, 0xFF0000);
    fillColours(ui->clrB2, 0x00FF00);
    const auto read = season::readDevelopment(m_dm.db(), m_plan.planId, m_plan.spieltage);
    if (!read)
        Messages::error(kCaption, read.error());
    // After a failed read the page goes on with empty places, so no lines of the plan shown before
    // remain.
    m_places = read ? read.value() : season::Development();
    ui->cmbSpTagVon->clear();
    ui->cmbSpTagBis->clear();
    for (int d = 1; d <= m_plan.spieltage; ++d) {
        ui->cmbSpTagVon->addItem(QString::number(d), d);
        ui->cmbSpTagBis->addItem(QString::number(d), d);
    }
    ui->cmbSpTagVon->setCurrentIndex(0);
    ui->cmbSpTagBis->setCurrentIndex(ui->cmbSpTagBis->count() - 1);
    ui->cmbVereine1->clear();
    ui->cmbVereine2->clear();
    for (const season::PlanTeam &t : m_plan.teams) {
        ui->cmbVereine1->addItem(t.name, t.staffNr);
        ui->cmbVereine2->addItem(t.name, t.staffNr);
    }
    ui->cmbVereine1->setCurrentIndex(ui->cmbVereine1->count() > 0 ? 0 : -1);
    // A plan with fewer than two teams leaves the second box without a choice.
    ui->cmbVereine2->setCurrentIndex(ui->cmbVereine2->count() > 1 ? 1 : -1);
    // Set again because the index handlers ran during the filling. With a single team the second
    // box ends at index -1, which its handler turned into team 0.
    m_team1 = 1;
    m_team2 = 2;
    m_filling = false;
    DrawDevelopmentChart();
}

void DevelopmentPage::DrawDevelopmentChart()
{
    const int from = ui->cmbSpTagVon->currentData().toInt();
    const int to = ui->cmbSpTagBis->currentData().toInt();
    // Keeps the range in order and at 1 or above: from 5 to 3 becomes 5 to 5, and empty boxes,
    // which read as 0, give 1 to 1.
    m_axisX->setRange(qMax(1, from), qMax(qMax(1, from), to));
    m_axisX->setTickType(QValueAxis::TicksDynamic);
    m_axisX->setTickAnchor(1);
    // Reads the axis limits, so it must follow setRange().
    fitMatchdayTicks();
    const int teams = qMax(1, m_plan.teamCount);
    m_axisY->setRange(1, teams);
    m_axisY->setTickType(QValueAxis::TicksDynamic);
    m_axisY->setTickAnchor(1);
    m_axisY->setTickInterval(1);

    const bool second = ui->chkVerein2->isChecked();
    m_line1->clear();
    m_line2->clear();
    m_line1->setColor(colourOf(ui->clrB1));
    m_line2->setColor(colourOf(ui->clrB2));
    for (QLineSeries *l : {m_line1, m_line2}) {
        // The pen is taken after setColor(), so it already has the chosen colour and only its
        // width changes.
        QPen pen = l->pen();
        pen.setWidth(3);
        l->setPen(pen);
    }
    m_line1->setName(teamName(m_team1));
    m_line2->setName(teamName(m_team2));
    // The points are not cut to the chosen matchdays; the range of the X axis decides which of
    // them are seen.
    m_line1->append(m_places.points(m_team1));
    if (second)
        m_line2->append(m_places.points(m_team2));
    m_chart->setTitle(season::developmentTitle(teamName(m_team1), teamName(m_team2), second));
    // The second series stays in the chart even when empty, so its legend entry has to be hidden
    // separately.
    const auto markers = m_chart->legend()->markers(m_line2);
    for (QLegendMarker *m : markers)
        m->setVisible(second);
    ui->cmbVereine2->setEnabled(second);
    ui->clrB2->setEnabled(second);
}

void DevelopmentPage::fitMatchdayTicks()
{
    // Every matchday labelled while the labels fit, else every second or third.
    const int labelWidth = QFontMetrics(m_axisX->labelsFont()).horizontalAdvance(QStringLiteral("000")) + 6;
    // Before the first layout the plot area has no width; the view's width less 100 for the
    // margins stands in for it.
    const qreal width = m_chart->plotArea().width() > 0 ? m_chart->plotArea().width() : ui->chartView->width() - 100;
    const int fitting = qMax(1, int(width / labelWidth));
    const int span = int(m_axisX->max() - m_axisX->min()) + 1;
    // Rounded up so that the labels never exceed the room. With 34 matchdays and room for 20
    // labels, (34 + 19) / 20 gives 2, a label on every second matchday.
    m_axisX->setTickInterval(qMax(1, (span + fitting - 1) / fitting));
}

void DevelopmentPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides how many labels fit, so the interval is worked out again; the lines stay
    // as they are.
    fitMatchdayTicks();
}

void DevelopmentPage::applyBackground()
{
    // The direction is passed as a list position, so gradientDirections() and
    // developmentGradient() must keep the same order.
    const QGradient g = season::developmentGradient(ui->cmbVerlaufAusricht->currentIndex(), colourOf(ui->clrVStart),
                                                    colourOf(ui->clrVEnde));
    m_chart->setBackgroundBrush(QBrush(g));
}

QImage DevelopmentPage::picture() const
{
    // Grabs the widget as it is laid out now, so the picture's size follows the size of the
    // window.
    return ui->chartView->grab().toImage();
}

void DevelopmentPage::btnKopierenClick()
{
    QGuiApplication::clipboard()->setImage(picture());
    Messages::info(QStringLiteral("Grafik kopieren"), QStringLiteral("Die Grafik wurde in die Zwischenablage kopiert !"));
}

void DevelopmentPage::btnBildSpeichernClick()
{
    QString path = Messages::saveFile(QStringLiteral("Bild speichern"),
                                      m_dm.folders().program + QStringLiteral("Tabellenentwicklung.bmp"),
                                      QStringLiteral("Bitmap-Dateien (*.bmp);;JPEG-Dateien (*.jpg)"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    // Any other ending is kept and .bmp added, so "Platz" becomes "Platz.bmp" and "Platz.png"
    // becomes "Platz.png.bmp". The format written then agrees with the name.
    if (!jpeg && suffix != QLatin1String("bmp"))
        path += QStringLiteral(".bmp");
    if (!picture().save(path, jpeg ? "JPG" : "BMP"))
        Messages::error(QStringLiteral("Bild speichern"),
                        QStringLiteral("Das Bild konnte nicht gespeichert werden:\n") + QDir::toNativeSeparators(path));
}

void DevelopmentPage::btnEntwickDruckClick()
{
    if (!m_plan.isLoaded())
        return;
    BusyCursor busy;
    // The report takes its picture from a file, so the image goes through the scratch folder; the
    // fixed name means each print overwrites the last one.
    const QString file = m_dm.folders().scratch + QStringLiteral("x.bmp");
    if (!picture().save(file, "BMP")) {
        // The busy cursor is released before a message or the preview opens, since the user has to
        // work with that window.
        busy.release();
        Messages::error(kCaption, QStringLiteral("Das Bild konnte nicht gespeichert werden:\n")
                                      + QDir::toNativeSeparators(file));
        return;
    }
    report::Report r;
    r.load(m_dm.folders().reports + QStringLiteral("VMX_Entwick.fr3"));
    r.setVariable(QStringLiteral("Staffel"), quoted(m_plan.bezeichnung));
    r.setVariable(QStringLiteral("Spielzeit"), quoted(QStringLiteral("Spielzeit : ") + m_plan.season));
    r.setPicture(QStringLiteral("Picture1"), file);
    r.setExportFolder(m_dm.folders().importExport);
    busy.release();
    r.showPreview();
}

} // namespace vm
