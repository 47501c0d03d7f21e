/*
 * Lists the sheet files of one of two folders in a table and lets the user pick, delete or move
 * one. m_archiveView says which folder is shown; currentFolder(), the button states and the
 * allowed direction of a move follow from it. Each action asks selectedRow() for a usable row
 * first, and after a deletion or a move the folder is read again, so the table follows the disk.
 * Picking a sheet opens nothing here: it stores the path and closes the dialog, and the caller
 * fetches it through chosenSheet().
 */
#include "sheets/ui/TfrmMeldebogenVerwalten.h"

#include "ui_TfrmMeldebogenVerwalten.h"

#include "platform/Messages.h"
#include "platform/ui/WindowFit.h"

#include <QDir>
#include <QHeaderView>
#include <QShortcut>
#include <QUrl>

namespace vm {

namespace {

// The help tests expect this topic to show the page "Gespeicherte Meldebögen".
constexpr int kHelpTopic = 125;

// Makes both folders end in one form, so "x/Archiv" becomes "x/Archiv/" and "x/Archiv/" stays as
// it is.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TfrmMeldebogenVerwalten::TfrmMeldebogenVerwalten(const QString &exportFolder, const QString &archiveFolder,
                                                 QWidget *parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmMeldebogenVerwalten>()),
      m_export(withSlash(exportFolder)),
      m_archive(withSlash(archiveFolder))
{
    ui->setupUi(this);
    fitToScreen(this, size());
    // Buttons in a QDialog are auto-default, so Enter in the table would otherwise press one of
    // them.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    ui->G2->setModel(&m_model);
    // Has to follow setModel, as the header has no columns to hide before. The path is still read
    // through m_model.path().
    ui->G2->setColumnHidden(sheets::SheetListModel::PathColumn, true);
    ui->G2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->G2->verticalHeader()->setDefaultSectionSize(ui->G2->fontMetrics().height() + 8);

    connect(ui->btnLaden, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnLadenClick);
    connect(ui->btnLoeschen, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnLoeschenClick);
    connect(ui->btnArchivVerschieben, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnArchivVerschiebenClick);
    connect(ui->btnExportVerschieben, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnExportVerschiebenClick);
    connect(ui->btnExportVerz, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnExportVerzClick);
    connect(ui->btnArchivVerz, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnArchivVerzClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TfrmMeldebogenVerwalten::btnHilfeClick);
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::reject);
    // Rows without a path stand for no file and are ignored. The load itself goes by the selected
    // row, not by this index.
    connect(ui->G2, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!m_model.path(index.row()).isEmpty())
            btnLadenClick();
    });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TfrmMeldebogenVerwalten::btnHilfeClick);

    // Opened on the export folder, newest season first.
    listSheets(false);
    // This sorting belongs to opening the window; later listings keep the order that
    // sheets::listSheets gives. The rows are replaced once more here, so the first one is selected
    // again.
    QVector<sheets::SheetHeader> rows = m_model.sheets();
    sheets::sortBySeasonDescending(rows);
    m_model.setSheets(rows);
    ui->G2->selectRow(0);
    ui->G2->resizeColumnsToContents();
}

TfrmMeldebogenVerwalten::~TfrmMeldebogenVerwalten() = default;

void TfrmMeldebogenVerwalten::listSheets(bool archive)
{
    // Must come first, since currentFolder() below reads it.
    m_archiveView = archive;
    // Clicking a checkable button toggles it, so both are set outright; a click on the folder
    // already shown leaves its button pressed and just reads the folder again.
    ui->btnExportVerz->setChecked(!archive);
    ui->btnArchivVerz->setChecked(archive);
    ui->lblVerzeichnis->setText((archive ? QStringLiteral("Archivverzeichnis: ") : QStringLiteral("Exportverzeichnis: "))
                                + QDir::toNativeSeparators(currentFolder()));
    m_model.setSheets(sheets::listSheets(currentFolder()));
    ui->G2->selectRow(0);
    // An empty folder leaves nothing to open, delete or move.
    const bool any = m_model.hasSheets();
    for (QPushButton *b : {ui->btnLaden, ui->btnLoeschen})
        b->setEnabled(any);
    ui->btnArchivVerschieben->setEnabled(any && !archive);
    ui->btnExportVerschieben->setEnabled(any && archive);
}

// Gives -1 when nothing is selected, the list has no sheets, or the row carries no path. Callers
// stop on a negative value.
int TfrmMeldebogenVerwalten::selectedRow() const
{
    const QModelIndexList rows = ui->G2->selectionModel()->selectedRows();
    if (rows.isEmpty() || !m_model.hasSheets())
        return -1;
    const int row = rows.first().row();
    return m_model.path(row).isEmpty() ? -1 : row;
}

void TfrmMeldebogenVerwalten::btnLadenClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Both members are set before accept(), because chosenSheet() gives an empty string while
    // m_bearbeiten is false, as it is after closing with reject().
    m_chosen = m_model.path(row);
    m_bearbeiten = true;
    accept();
}

void TfrmMeldebogenVerwalten::btnLoeschenClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The path is taken before the question, so what is deleted is the file the question named.
    // Any answer but Yes leaves everything as it was.
    const QString path = m_model.path(row);
    if (Messages::ask(sheets::deleteSheetQuestion(path)) != Yes)
        return;
    sheets::deleteSheet(path);
    listSheets(m_archiveView);
}

void TfrmMeldebogenVerwalten::move(sheets::MoveTarget target)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The target decides both the folder and the heading of a possible error: Archive goes to
    // m_archive, Export to m_export.
    const bool toArchive = target == sheets::MoveTarget::Archive;
    const Result<Notice> moved =
        sheets::moveSheet(m_model.path(row), m_model.clubName(row), toArchive ? m_archive : m_export, target);
    if (moved)
        Messages::show(*moved);
    else
        Messages::error(toArchive ? QStringLiteral("Datei in Archivverzeichnis verschieben")
                                  : QStringLiteral("Datei in Exportverzeichnis verschieben"),
                        moved.error());
    // Read again after a failure too, keeping the folder in view rather than following the moved
    // file.
    listSheets(m_archiveView);
}

void TfrmMeldebogenVerwalten::btnArchivVerschiebenClick()
{
    // The disabled button already prevents this by mouse, but the method is public and can be
    // called directly; a sheet must not be moved into the folder it is in.
    if (!m_archiveView)
        move(sheets::MoveTarget::Archive);
}

void TfrmMeldebogenVerwalten::btnExportVerschiebenClick()
{
    // The mirror case: moving back makes sense while the archive is listed.
    if (m_archiveView)
        move(sheets::MoveTarget::Export);
}

void TfrmMeldebogenVerwalten::btnExportVerzClick()
{
    listSheets(false);
}

void TfrmMeldebogenVerwalten::btnArchivVerzClick()
{
    listSheets(true);
}

void TfrmMeldebogenVerwalten::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic)));
}

} // namespace vm
