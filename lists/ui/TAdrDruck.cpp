/*
 * Runs the dialog that lists addresses by club and function, lets the user mark rows and prints
 * the marked ones. The two combo boxes drive listAddresses, which reloads m_grid; the table shows
 * that grid directly, and clicks and the mark buttons change marks in it. Printing reads the same
 * grid, copies it into the scratch table Temp and opens a report preview on that table.
 */
#include "lists/ui/TAdrDruck.h"

#include "core/TDM.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "ui_TAdrDruck.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <QShortcut>
#include <QUrl>

namespace vm {

namespace {
constexpr int kHelpTopic = 135;
}

TAdrDruck::TAdrDruck(TDM &dm, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAdrDruck>()), m_dm(dm)
{
    ui->setupUi(this);
    ui->L->setModel(&m_grid);
    // Hiding needs the columns to exist, so the model is set before this loop. Hidden columns stay
    // in m_grid.
    for (int c = lists::kFirstHiddenAddressColumn; c < lists::AddressColumnCount; ++c)
        ui->L->hideColumn(c);
    ui->L->verticalHeader()->hide();
    ui->L->verticalHeader()->setDefaultSectionSize(ui->L->fontMetrics().height() + 6);
    ui->L->horizontalHeader()->setStretchLastSection(true);
    setMinimumSize(900, 400);
    fitToScreen(this, size());

    ui->cmbVerein->addItems(lists::clubEntries(m_dm.db()));
    ui->cmbFunktion->addItems(lists::functionEntries(m_dm.db()));
    ui->cmbVerein->setCurrentIndex(0);
    ui->cmbFunktion->setCurrentIndex(0);

    // activated fires only on a user's choice, not on setCurrentIndex, so the constructor has to
    // call listAddresses itself.
    connect(ui->cmbVerein, qOverload<int>(&QComboBox::activated), this, &TAdrDruck::listAddresses);
    connect(ui->cmbFunktion, qOverload<int>(&QComboBox::activated), this, &TAdrDruck::listAddresses);
    // No proxy model sits between view and grid, so the view's row is the grid's row.
    connect(ui->L, &QTableView::clicked, this, [this](const QModelIndex &i) { m_grid.toggleMark(i.row()); });
    connect(ui->btnAllesMark, &QPushButton::clicked, this, [this] { m_grid.setAllMarks(true); });
    connect(ui->btnMarkLoesch, &QPushButton::clicked, this, [this] { m_grid.setAllMarks(false); });
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TAdrDruck::btnDruckenClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TAdrDruck::btnHilfeClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TAdrDruck::btnHilfeClick);

    listAddresses();
}

// Defined here because unique_ptr needs the complete Ui::TAdrDruck to delete it.
TAdrDruck::~TAdrDruck() = default;

void TAdrDruck::listAddresses()
{
    // Entry 0 gives an empty text instead of its caption; from index 1 on the entry's own text is
    // the filter.
    const QString club = ui->cmbVerein->currentIndex() > 0 ? ui->cmbVerein->currentText() : QString();
    const QString function = ui->cmbFunktion->currentIndex() > 0 ? ui->cmbFunktion->currentText() : QString();
    const Status s = m_grid.load(m_dm.db(), club, function);
    // False after a failed load as well as an empty one; both disable the table and printing, but
    // the messages differ.
    const bool any = s && m_grid.rowCount() > 0;
    // Column widths follow the listed texts; a name or a club is never cut.
    for (int c = 0; c < lists::AdrColFunktion; ++c)
        ui->L->resizeColumnToContents(c);
    ui->btnDrucken->setEnabled(any);
    ui->L->setEnabled(any);
    if (!s)
        Messages::error(lists::kAddressCaption, s.error());
    else if (!any)
        Messages::error(lists::kAddressCaption, lists::kNoAddressesText);
}

void TAdrDruck::btnDruckenClick()
{
    if (m_grid.markedCount() == 0) {
        Messages::warning(lists::kAddressCaption, lists::kNoMarksText);
        return;
    }
    BusyCursor busy;
    // Temp must be filled before the report is bound to it below.
    if (Status s = lists::fillAddressList(m_dm.tempDb(), m_grid); !s) {
        busy.release();
        Messages::error(lists::kAddressCaption, s.error());
        return;
    }
    report::Report r;
    r.load(m_dm.folders().reports + QStringLiteral("VMX_Adressen.fr3"));
    r.bindDataset(QStringLiteral("frxDBTemp"), m_dm.tempDb(), QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    lists::AddressPrintOptions options;
    options.club = ui->chkDVerein->isChecked();
    options.phone = ui->chkDTelefon->isChecked();
    options.remark = ui->chkDBemerkung->isChecked();
    for (const auto &[name, value] : lists::addressPrintVariables(options))
        r.setVariable(name, QString::number(value));
    r.setExportFolder(m_dm.folders().importExport);
    // The wait cursor ends before the preview opens, as it does before the error message above.
    busy.release();
    r.showPreview();
}

void TAdrDruck::btnHilfeClick() { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic))); }

} // namespace vm
