/*
 * Runs the print dialog for one plan, as a match plan or as results and tables. The constructor
 * fills both pages at once from the plan and the database. Printing takes two steps: a fill call
 * prepares the temporary tables, then showReport binds them to a report template and opens the
 * preview. Database errors go through report(), which shows the message and tells the caller
 * whether to go on. The last loaded matchday, read once at opening, bounds the matchday boxes and
 * is the default for the results print.
 */
#include "season/ui/TDruck.h"

#include "ui_TDruck.h"

#include <QApplication>

#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "core/Sql.h"
#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "season/SelectedPlan.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <QShortcut>
#include <QUrl>

namespace vm {

using namespace season::prints;

namespace {
const QString kCaption = QStringLiteral("Spielpläne, Ergebnisse und Tabellen drucken");
}

TDruck::TDruck(TDM &dm, season::SelectedPlan &plan, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDruck>()), m_dm(dm), m_plan(plan)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    // Stays in force until the constructor returns, so it covers all the database reads below.
    BusyCursor busy;
    connect(ui->btnSpielplan, &QToolButton::clicked, this, &TDruck::btnSpielplanClick);
    connect(ui->btnErgTab, &QToolButton::clicked, this, &TDruck::btnErgTabClick);
    connect(ui->AdvGlowButton1, &QToolButton::clicked, this, &TDruck::AdvGlowButton1Click);
    connect(ui->AdvGlowButton6, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->btnHilfe, &QToolButton::clicked, this, &TDruck::btnHilfeClick);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TDruck::btnHilfeClick);
    connect(ui->btnSpeichern1, &QToolButton::clicked, this, [this] { saveHeading(1); });
    connect(ui->btnSpeichern2, &QToolButton::clicked, this, [this] { saveHeading(2); });
    connect(ui->btnSpeichern3, &QToolButton::clicked, this, [this] { saveHeading(3); });
    connect(ui->btnSpeichernStandard, &QToolButton::clicked, this, &TDruck::btnSpeichernStandardClick);
    connect(ui->chkLetzterErfassungsspieltag, &QRadioButton::toggled, this, &TDruck::chkLetzterErfassungsspieltagClick);
    connect(ui->RadioButton2, &QRadioButton::toggled, this, &TDruck::chkLetzterErfassungsspieltagClick);

    // FormCreate.
    if (m_plan.printScheduleOnly)
        btnSpielplanClick();
    else
        btnErgTabClick();
    const auto headings = loadHeadings(m_dm.db(), m_plan);
    // The result is turned into a Status so that report() can show its error. On failure the
    // heading fields keep the content they got from setupUi.
    if (report(headings.ok() ? Status::success() : Status::failure(headings.error()))) {
        ui->edTitel1->setText(headings.value().titel1);
        ui->edTitel2->setText(headings.value().titel2);
        ui->edTitel3->setText(headings.value().titel3);
        ui->lblKennung->setText(headings.value().meldeKennung);
    }
    const QString panel = m_plan.bezeichnung + QStringLiteral(", Spielzeit ") + m_plan.season;
    ui->Panel2->setText(panel);
    ui->Panel3->setText(panel);
    QFont big = ui->Panel2->font();
    // Scales the size the form gives the label: 10 points become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    ui->Panel2->setFont(big);
    ui->Panel3->setFont(big);

    ui->GPlan->setColumnCount(2);
    // Column 0 carries the stammNr for reference and stays out of sight; the user sees the name in
    // column 1.
    ui->GPlan->setColumnHidden(0, true);
    ui->GPlan->horizontalHeader()->hide();
    ui->GPlan->verticalHeader()->hide();
    ui->GPlan->horizontalHeader()->setStretchLastSection(true);
    ui->GPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->GPlan->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->GPlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row more than there are teams, because row 0 is the entry for marking none. Team i
    // therefore sits in row i + 1: with 14 teams there are 15 rows, and the team at index 4 is in
    // row 5.
    ui->GPlan->setRowCount(m_plan.teams.size() + 1);
    ui->GPlan->setItem(0, 0, new QTableWidgetItem());
    ui->GPlan->setItem(0, 1, new QTableWidgetItem(QStringLiteral("keine Mannschaft markieren")));
    // Row 0 stays chosen when no team belongs to the own club or no own club is set.
    int chosen = 0;
    for (int i = 0; i < m_plan.teams.size(); ++i) {
        const season::PlanTeam &t = m_plan.teams[i];
        ui->GPlan->setItem(i + 1, 0, new QTableWidgetItem(t.stammNr));
        ui->GPlan->setItem(i + 1, 1, new QTableWidgetItem(t.name));
        // With several own teams the last one stays chosen.
        if (!m_plan.ownClub.isEmpty() && t.stammNr == m_plan.ownClub)
            chosen = i + 1;
    }
    ui->GPlan->selectRow(chosen);

    const auto max = maxLoaded(m_dm.db(), m_plan.planId);
    report(max.ok() ? Status::success() : Status::failure(max.error()));
    // After a failed read the dialog stays usable with matchday 1 as the only choice.
    m_maxGeladen = max.ok() ? max.value() : 1;
    ui->chkLetzterErfassungsspieltag->setText(
        QStringLiteral("  letzter Erfassungsspieltag der geladenen Staffel  (%1)").arg(m_maxGeladen));
    // Each entry carries its matchday as data, which printResults reads back instead of parsing
    // the text.
    for (int d = 1; d <= m_maxGeladen; ++d) {
        ui->cmbSpTagVon->addItem(QString::number(d), d);
        ui->cmbSpTagBis->addItem(QString::number(d), d);
    }
    ui->cmbSpTagVon->setCurrentIndex(0);
    // The entries start at 1 and the index at 0, so with 12 loaded matchdays index 11 shows
    // matchday 12. The range thus starts out as the whole loaded stretch.
    ui->cmbSpTagBis->setCurrentIndex(m_maxGeladen - 1);
    // Called by hand because toggled fires only on a change; the boxes must match the radio
    // buttons from the start.
    chkLetzterErfassungsspieltagClick();

    ui->LB1->addItem(QStringLiteral("keinen Verein markieren"));
    for (const season::PlanTeam &t : m_plan.teams)
        ui->LB1->addItem(t.name);
    // Row 0 means no club is marked, the same convention as in GPlan.
    ui->LB1->setCurrentRow(0);
}

TDruck::~TDruck() = default;

bool TDruck::report(const Status &status)
{
    // Shows a message only on failure and hands the outcome back, so callers can use it directly
    // as the condition for going on.
    if (!status)
        Messages::error(kCaption, status.error());
    return status.ok();
}

int TDruck::helpTopic() const
{
    // The topic follows the checked page button, which btnSpielplanClick and btnErgTabClick keep
    // in step with the visible page.
    return ui->btnSpielplan->isChecked() ? 370 : 380;
}

void TDruck::btnSpielplanClick()
{
    ui->PageControl->setCurrentWidget(ui->TabSpielplan);
    ui->btnSpielplan->setChecked(true);
    ui->btnErgTab->setChecked(false);
}

void TDruck::btnErgTabClick()
{
    ui->PageControl->setCurrentWidget(ui->TabTabellen);
    ui->btnErgTab->setChecked(true);
    ui->btnSpielplan->setChecked(false);
}

void TDruck::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(helpTopic())));
}

void TDruck::chkLetzterErfassungsspieltagClick()
{
    // Serves both radio buttons and reads the state instead of the sender, so being called twice
    // for one switch does no harm.
    const bool range = ui->RadioButton2->isChecked();
    for (QComboBox *box : {ui->cmbSpTagVon, ui->cmbSpTagBis}) {
        box->setEnabled(range);
        QPalette p = box->palette();
        // The normal base colour comes from the application palette, since the box's own palette
        // has been overwritten once it was disabled.
        p.setColor(QPalette::Base, range ? QApplication::palette().color(QPalette::Base) : p.color(QPalette::Button));
        box->setPalette(p);
    }
}

void TDruck::saveHeading(int which)
{
    // which runs from 1 to 3 and picks the edit at which - 1; another value would read outside the
    // array.
    const QLineEdit *edits[] = {ui->edTitel1, ui->edTitel2, ui->edTitel3};
    // The namespace has to be written out, because inside the class the member saveHeading hides
    // the function of the same name.
    report(season::prints::saveHeading(m_dm.db(), m_plan.planId, which, edits[which - 1]->text()));
}

void TDruck::btnSpeichernStandardClick()
{
    report(saveStandardHeading(m_dm.db(), ui->edTitel1->text()));
}

void TDruck::AdvGlowButton1Click()
{
    // The visible page decides what is printed, so one button serves both pages.
    if (ui->PageControl->currentWidget() == ui->TabSpielplan)
        printPlan();
    else
        printResults();
}

void TDruck::showReport(const QString &templ, const Variables &vars, const QStringList &tables,
                        const QString &documentName)
{
    // The scratch connection learns the new tables before the report reads them.
    if (!report(sql::exec(m_dm.tempDb(), QStringLiteral("SELECT count(*) FROM sqlite_master"))))
        return;
    report::Report r;
    r.load(m_dm.folders().reports + templ);
    // Paired with tables by position: the first table feeds frxDBTemp, the second frxDBTemp1, the
    // third frxDBTemp2. Callers may pass fewer tables but not more than three.
    const QStringList datasets = {QStringLiteral("frxDBTemp"), QStringLiteral("frxDBTemp1"), QStringLiteral("frxDBTemp2")};
    for (int i = 0; i < tables.size(); ++i) {
        r.bindDataset(datasets[i], m_dm.tempDb(), tables[i]);
        r.clearAliases(datasets[i]);
    }
    // Plain values: headings are typed by the user.
    for (const auto &[name, value] : vars)
        r.setValue(name, value);
    r.setExportFolder(m_dm.folders().importExport);
    r.setDocumentName(documentName);
    r.showPreview();
}

void TDruck::printPlan()
{
    {
        // The inner block ends the busy cursor before the preview opens.
        BusyCursor busy;
        if (!report(fillPlanPrint(m_dm.db(), m_dm.tempFile(), m_plan)))
            return;
    }
    PlanPrintOptions o;
    o.headings = {ui->edTitel1->text(), ui->edTitel2->text(), ui->edTitel3->text(), ui->lblKennung->text()};
    const int row = ui->GPlan->currentRow();
    // Row 0 and a missing selection (-1) both give an empty name, so no team is marked. The name
    // is taken from column 1, not the number in column 0.
    o.markTeam = row > 0 ? ui->GPlan->item(row, 1)->text() : QString();
    o.byes = ui->chkSpielfrei->isChecked();
    o.large = ui->rbGross->isChecked();
    o.smsNumber = serverSettings().sms;
    showReport(planTemplate(o.large), planVariables(m_plan, o),
               {QStringLiteral("Temp"), QStringLiteral("Temp1"), QStringLiteral("Temp2")}, planDocumentName(m_plan));
}

void TDruck::printResults()
{
    // Without a chosen range a single matchday is printed: with 12 loaded, from and to are both
    // 12.
    int from = m_maxGeladen, to = m_maxGeladen;
    if (ui->RadioButton2->isChecked()) {
        from = ui->cmbSpTagVon->currentData().toInt();
        to = ui->cmbSpTagBis->currentData().toInt();
    }
    {
        BusyCursor busy;
        if (!report(fillResultsPrint(m_dm.db(), m_dm.tempFile(), m_plan, from, to)))
            return;
    }
    ResultsPrintOptions o;
    // chkErg is asked first, then chkTab; if neither is checked, results and tables are printed
    // together.
    o.output = ui->chkErg->isChecked() ? Output::Results : ui->chkTab->isChecked() ? Output::Tables : Output::ResultsAndTables;
    // The test for a row above 0 also keeps currentItem() from being used when nothing is
    // selected.
    o.ownTeam = ui->LB1->currentRow() > 0 ? ui->LB1->currentItem()->text() : QString();
    o.zones = ui->chkAufAb->isChecked();
    showReport(kResultsTemplate, resultsVariables(m_plan, o), {QStringLiteral("Temp"), QStringLiteral("Temp1")},
               resultsDocumentName(m_plan, o.output, from, to));
}

} // namespace vm
