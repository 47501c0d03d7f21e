/*
 * Shows one team's sequence of results as a grid with six run labels, and prints the same sequence
 * through a report. FillSeries reads the data for a team, keeps the sequence and the grid built
 * from it, and leaves the drawing to showGrid, which works from m_grid alone. Printing takes the
 * kept sequence and the texts standing in the run labels, so it does not query the matches again.
 */
#include "season/ui/SeriesPage.h"

#include "ui_SeriesPage.h"

#include "core/Sql.h"
#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "season/SelectedPlan.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace vm {

using season::SeriesGrid;

namespace {

const QString kCaption = QStringLiteral("Serien");

// Keyed by staffNr; should a number occur twice, the later team's name replaces the earlier one.
QHash<int, QString> teamNames(const season::SelectedPlan &plan)
{
    QHash<int, QString> names;
    for (const season::PlanTeam &t : plan.teams)
        names.insert(t.staffNr, t.name);
    return names;
}

// Makes a single-quoted literal for the report's setVariable and doubles the quotes inside: O'Neil
// becomes 'O''Neil'. Undoubled, an apostrophe in a name would end the literal early.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

SeriesPage::SeriesPage(TDM &dm, season::SelectedPlan &plan, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::SeriesPage>()), m_dm(dm), m_plan(plan)
{
    ui->setupUi(this);
    ui->GSerie->horizontalHeader()->setVisible(false);
    ui->GSerie->verticalHeader()->setVisible(false);
    ui->GSerie->setWordWrap(false);
    // Spacer rows are lower than a line of text.
    ui->GSerie->verticalHeader()->setMinimumSectionSize(1);
    // showGrid reads the column count and the cells from m_grid, so a prepared grid has to be
    // there before the first FillSeries.
    m_grid = season::prepareSeriesGrid(0);
    showGrid();
    connect(ui->btnSerienDruck, &QPushButton::clicked, this, &SeriesPage::btnSerienDruckClick);
}

SeriesPage::~SeriesPage() = default;

void SeriesPage::FillSeries(int team)
{
    m_team = team;
    ui->lblStaffNr->setText(team > 0 ? QString::number(team) : QString());
    ui->pnlVerein->setText(m_plan.teamName(team));
    const auto highest = season::highestSpieltag(m_dm.db(), m_plan.planId);
    const auto last = season::lastSeriesMatchday(m_dm.db(), m_plan.planId);
    const auto sequence = season::readTeamSequence(m_dm.db(), m_plan.planId, team, teamNames(m_plan));
    // The first failure in this order is shown and ends the call, so value() below is reached only
    // when all three reads succeeded.
    for (const Status &s : {highest.status(), last.status(), sequence.status()})
        if (!s) {
            Messages::error(kCaption, s.error());
            return;
        }
    m_sequence = sequence.value();
    m_grid = season::fillSeries(m_sequence, highest.value(), last.value());
    showGrid();
    // Without matches the run labels keep what they showed.
    if (!m_grid.hasMatches)
        return;
    // The position in this array is the index given to runText. btnSerienDruckClick lists the
    // labels in the same order, so both must change together.
    QLabel *labels[6] = {ui->lblGesON, ui->lblGesOS, ui->lblHeimON, ui->lblHeimOS, ui->lblAuswON, ui->lblAuswOS};
    for (int i = 0; i < 6; ++i)
        labels[i]->setText(m_grid.runText(i));
}

void SeriesPage::showGrid()
{
    QTableWidget *t = ui->GSerie;
    t->clear();
    // Spans belong to the view and not to the items, so they are reset on their own before the
    // spacer rows are spanned anew.
    t->clearSpans();
    t->setRowCount(SeriesGrid::kRows);
    t->setColumnCount(m_grid.columns);
    // 80 wide, or as wide as the bold headings need.
    QFont bold = font();
    bold.setBold(true);
    const int heading = QFontMetrics(bold).horizontalAdvance(QString::fromUtf8("Auswärtssp.")) + 12;
    t->setColumnWidth(0, qMax(80, heading));
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 10;
    for (int c = 1; c < m_grid.columns; ++c)
        t->setColumnWidth(c, cellWidth);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (int r = 0; r < SeriesGrid::kRows; ++r) {
        // A height of 0 means the row has no fixed one and gets a line of text plus 8 pixels: 16
        // gives 24.
        const int h = SeriesGrid::rowHeight(r);
        t->setRowHeight(r, h > 0 ? h : fontMetrics().height() + 8);
        if (SeriesGrid::isSpacer(r)) {
            // Qt refuses a span of a single cell with a warning, so a grid of just the heading
            // column gets none.
            if (m_grid.columns > 1)
                t->setSpan(r, 0, 1, m_grid.columns);
            continue;
        }
        for (int c = 0; c < m_grid.columns; ++c) {
            const season::SeriesCell &cell = m_grid.cells[r][c];
            auto *item = new QTableWidgetItem;
            if (c == 0) {
                // Headings come marked up bold.
                item->setText(QString(cell.text).remove(tags));
                // Bold is decided on cell.text, which still has its tags: "<B>Heim</B>" shows as
                // Heim in bold.
                QFont f = item->font();
                f.setBold(cell.text.startsWith(QLatin1String("<B>")));
                item->setFont(f);
            } else {
                item->setText(cell.text);
                item->setTextAlignment(Qt::AlignCenter);
                item->setBackground(cell.background);
                item->setForeground(cell.foreground);
                item->setToolTip(cell.hint);
            }
            t->setItem(r, c, item);
        }
    }
}

void SeriesPage::btnSerienDruckClick()
{
    if (!m_plan.isLoaded())
        return;
    BusyCursor busy;
    QSqlDatabase scratch = m_dm.tempDb();
    // The rows must be written before the report is bound, since it reads them over this same
    // scratch connection.
    const Status s = season::writeSeriesTable(scratch, m_sequence);
    if (!s) {
        // Released before the message, or the busy cursor would stay while the dialog waits for an
        // answer.
        busy.release();
        Messages::error(kCaption, s.error());
        return;
    }
    report::Report r;
    r.load(m_dm.folders().reports + QStringLiteral("VMX_Serien.fr3"));
    r.bindDataset(QStringLiteral("frxDBTemp"), scratch, QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setVariable(QStringLiteral("Verein"), quoted(m_plan.teamName(m_team)));
    r.setVariable(QStringLiteral("Staffel"), quoted(m_plan.bezeichnung + QStringLiteral(", Spielzeit ") + m_plan.season));
    // Paired by index with the labels below, so the two arrays must keep the same order.
    const char *names[6] = {"GesON", "GesOS", "HeimON", "HeimOS", "AuswON", "AuswOS"};
    QLabel *labels[6] = {ui->lblGesON, ui->lblGesOS, ui->lblHeimON, ui->lblHeimOS, ui->lblAuswON, ui->lblAuswOS};
    for (int i = 0; i < 6; ++i)
        r.setVariable(QString::fromLatin1(names[i]), quoted(labels[i]->text()));
    r.setExportFolder(m_dm.folders().importExport);
    busy.release();
    r.showPreview();
}

} // namespace vm
