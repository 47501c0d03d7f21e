/*
 * Lists the plans of the server, the import/export folder or the archive folder, and imports or
 * deletes the marked one. All three sources end in showList, which replaces the model's plans
 * together with their source and refills the filter boxes. Import and deletion take the source
 * from the model, not from the buttons, so the two must be set together. A new current row or a
 * model reset runs selectionChanged, which sets the buttons and the label. A successful import
 * ends with planImported.
 */
#include "season/ui/TabImport.h"

#include "ui_TabImport.h"

#include "core/TDM.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/ServerUi.h"
#include "platform/Messages.h"
#include "platform/ui/BusyCursor.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace vm {

using namespace season;

namespace {

// First entry of both filter boxes. filterChanged passes the text on unchanged, so setFilter
// receives this wording when nothing is chosen.
const QString kNoChoice = QStringLiteral("keine Auswahl");

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

TabImport::TabImport(TDM &dm, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabImport>()), m_dm(dm), m_folders(dm.folders()),
      m_download(&ServerDownload)
{
    ui->setupUi(this);
    markColoured(ui->lblOrdner, QColor(0x80, 0x80, 0x80));
    markColoured(ui->lblVorhanden, QColor(200, 0, 0));
    ui->GImport->setModel(&m_model);
    for (int c = 0; c < PlanListModel::ColumnCount; ++c)
        ui->GImport->setColumnHidden(c, PlanListModel::isHidden(c));
    ui->GImport->horizontalHeader()->setSectionResizeMode(PlanListModel::Bezeichnung, QHeaderView::Stretch);
    ui->pnlTest->hide();
    ui->lblVorhanden->hide();
    ui->lblHinweis->hide();
    ui->btnPlanImport->setEnabled(false);
    ui->btnIDateiLoeschen->setEnabled(false);

    // The chosen source stands out.
    for (QAbstractButton *b : {ui->btnServer, ui->btnIVerz, ui->btnAVerz}) {
        // Captures the button by value, because the loop variable is gone when the signal arrives.
        // The direct call below is needed since toggled reports changes only, not the state the
        // button starts with.
        const auto mark = [b](bool on) {
            QFont f = b->font();
            f.setBold(on);
            b->setFont(f);
        };
        mark(b->isChecked());
        connect(b, &QAbstractButton::toggled, b, mark);
    }
    connect(ui->btnServer, &QAbstractButton::clicked, this, &TabImport::btnServerClick);
    connect(ui->btnIVerz, &QAbstractButton::clicked, this, &TabImport::btnIVerzClick);
    connect(ui->btnAVerz, &QAbstractButton::clicked, this, &TabImport::btnAVerzClick);
    connect(ui->btnPlanImport, &QAbstractButton::clicked, this, &TabImport::btnPlanImportClick);
    connect(ui->btnIDateiLoeschen, &QAbstractButton::clicked, this, &TabImport::btnIDateiLoeschenClick);
    // This signal also fires when the boxes are filled in code; m_filling keeps those calls out.
    connect(ui->cmbSpieljahr, &QComboBox::currentIndexChanged, this, &TabImport::filterChanged);
    connect(ui->cmbAltersklasse, &QComboBox::currentIndexChanged, this, &TabImport::filterChanged);
    // The selection model exists only since setModel above. Setting another model later would
    // replace it and leave this connection on the old one.
    connect(ui->GImport->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TabImport::selectionChanged);
    // A reset clears the current row without a currentRowChanged, so the buttons would otherwise
    // keep the state of a plan no longer listed.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TabImport::selectionChanged);

    // Shows the connection state already known; building the page starts no check.
    ui->LED->setOn(serverConnected());
    ui->lblTest->setText(serverConnected() ? QStringLiteral("Verbindung zum Server")
                                           : QStringLiteral("Verbindung nicht geprüft"));
    showPage();
}

TabImport::~TabImport() = default;

// A folder list is read again from the new place. A server list stays, as refreshing it would mean
// another download.
void TabImport::setFolders(const Folders &folders)
{
    m_folders = folders;
    if (m_model.source() != PlanSource::Server)
        listFolder(m_model.source());
}

void TabImport::setDownload(const DownloadFn &download) { m_download = download; }

void TabImport::showPage()
{
    // setChecked does not emit clicked, so the slot has to be called as well, and the list is read
    // only once.
    ui->btnIVerz->setChecked(true);
    btnIVerzClick();
}

bool TabImport::checkConnection() { return CheckServerConnection(ui->pnlTest, ui->lblTest, ui->LED); }

void TabImport::btnIVerzClick()
{
    ui->btnIVerz->setChecked(true);
    listFolder(PlanSource::ImportExportFolder);
}

void TabImport::btnAVerzClick()
{
    ui->btnAVerz->setChecked(true);
    listFolder(PlanSource::ArchiveFolder);
}

void TabImport::btnServerClick()
{
    ui->btnServer->setChecked(true);
    // Emptied before the check, so a failed connection or download cannot leave the former
    // source's plans under the server button. The model's source is Server from here on, even when
    // the list stays empty.
    showList({}, PlanSource::Server, QString());
    if (!checkConnection())
        return;   // the check has said so; the list stays empty
    BusyCursor busy;
    const auto list = loadServerPlanList(m_download, m_folders.temp);
    // Released early so that the error box does not appear under the busy cursor.
    busy.release();
    if (!list) {
        Messages::error(QString::fromUtf8(kImportCaption), list.error());
        return;
    }
    showList(list.value(), PlanSource::Server, QStringLiteral("Spielpläne auf dem Server des Verbands"));
}

void TabImport::listFolder(PlanSource source)
{
    const QString folder = source == PlanSource::ArchiveFolder ? m_folders.archive : m_folders.importExport;
    const PlanListing listing = ListPlanFiles(folder, app().ageClassNames);
    showList(listing.entries, source, QStringLiteral("Ordner: ") + shown(folder), listing.problems);
}

void TabImport::showList(const QList<PlanListEntry> &plans, PlanSource source, const QString &where,
                         const QStringList &problems)
{
    // Must come before fillFilters, which gathers its seasons and age classes from the model's
    // plans.
    m_model.setPlans(plans, source);
    ui->lblOrdner->setText(where);
    // Files without a plan are named below the list, not in a box on every listing.
    ui->lblHinweis->setText(problems.join(QLatin1Char('\n')));
    ui->lblHinweis->setVisible(!problems.isEmpty());
    fillFilters();
    ui->btnPlanImport->setEnabled(false);
}

void TabImport::fillFilters()
{
    // clear() and the first addItem each change the current index. Without the flag the model
    // would be filtered while one box is new and the other still holds entries of the former list.
    m_filling = true;
    ui->cmbSpieljahr->clear();
    ui->cmbSpieljahr->addItem(kNoChoice);
    ui->cmbSpieljahr->addItems(listSeasons(m_model.allPlans()));
    ui->cmbAltersklasse->clear();
    ui->cmbAltersklasse->addItem(kNoChoice);
    ui->cmbAltersklasse->addItems(listAgeClasses(m_model.allPlans()));
    m_filling = false;
}

void TabImport::filterChanged()
{
    if (m_filling)
        return;
    // Both texts are passed whichever box changed, so the two filters apply together.
    m_model.setFilter(ui->cmbSpieljahr->currentText(), ui->cmbAltersklasse->currentText());
}

// Marked means the current row, counted in the list as shown. The result is null without one, and
// the pointer should not be kept across a new listing.
const PlanListEntry *TabImport::marked() const
{
    const QModelIndex current = ui->GImport->selectionModel()->currentIndex();
    return current.isValid() ? m_model.entry(current.row()) : nullptr;
}

void TabImport::selectionChanged()
{
    const PlanListEntry *e = marked();
    // Without a marked plan the database is not asked, and the label is hidden.
    const bool present = e && hasStoredPlan(m_dm.db(), e->meldeKennung);
    ui->lblVorhanden->setText(storedPlanNotice());
    ui->lblVorhanden->setVisible(present);
    ui->btnPlanImport->setEnabled(e != nullptr);
    ui->btnIDateiLoeschen->setEnabled(e != nullptr);
}

// The import runs in up to two passes. The first may not replace anything and can come back with a
// question; only after a yes does the second run with replace set.
void TabImport::btnPlanImportClick()
{
    const PlanListEntry *e = marked();
    if (!e)
        return;
    const PlanListEntry entry = *e;   // the list is read again below
    const PlanSource source = m_model.source();
    // The busy cursor lasts for one call only, so the question between the passes is shown with
    // the normal cursor.
    const auto run = [&](bool replace) {
        BusyCursor busy;
        return importPlan(m_dm.db(), entry, source, m_folders, m_download, replace);
    };
    auto r = run(false);
    if (r && r->outcome == ImportOutcome::NeedsConfirmation) {
        if (Messages::ask(r->question) != Yes)
            return;   // nothing was changed
        r = run(true);
    }
    // Reached by an error of either pass; the list and the button stay as they were.
    if (!r) {
        Messages::error(QString::fromUtf8(kImportCaption), r.error());
        return;
    }
    ui->btnPlanImport->setEnabled(false);
    Messages::show(r->notice);
    // Only the import/export folder is listed again. For the other sources the list and the marked
    // row remain, so the label is switched on by hand.
    if (source == PlanSource::ImportExportFolder)
        listFolder(source);
    else
        ui->lblVorhanden->setVisible(true);   // the marked plan is stored now
    // Sent last, after the user has closed the notice; errors and a declined question return
    // earlier and send nothing.
    emit planImported();
}

void TabImport::btnIDateiLoeschenClick()
{
    const PlanListEntry *e = marked();
    if (!e)
        return;
    if (Messages::ask(deleteImportFileQuestion()) != Yes)
        return;
    const auto r = deleteImportFile(*e, m_model.source(), m_folders);
    // A failed deletion does not return: the folder is read again either way, so the list shows
    // what is really there.
    if (!r)
        Messages::error(deleteImportFileQuestion().caption, r.error());
    if (m_model.source() != PlanSource::Server)
        listFolder(m_model.source());
    ui->btnPlanImport->setEnabled(false);
}

} // namespace vm
