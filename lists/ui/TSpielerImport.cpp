/*
 * Exchanges player data through files: one page writes marked players to a file and can mail it,
 * the other lists the files of a folder and stores marked players from one of them. GS belongs to
 * m_rows and GX to m_lines by row number alone, so neither grid may be sorted or lose single rows.
 * A mark is a bool in the user role of a hidden column, changed through setMark. Export goes from
 * btnNeuerExportClick through marking to btnExportSpeichernClick and the mail; import goes from
 * listFolder through openFile and marking to AdvGlowButton2Click.
 */
#include "lists/ui/TSpielerImport.h"

#include "ui_TSpielerImport.h"

#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/ChildWindow.h"
#include "core/widgets/FormLook.h"
#include "lists/ui/TMitgliederImport.h"
#include "platform/Messages.h"

#include <QDir>
#include <QHeaderView>
#include <QProgressDialog>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>

namespace vm {

namespace {

constexpr int kHelpTopic = 155;
// These numbers must agree with the header lists in the constructor. GX has one column per
// exchange field, 0 to kFieldCount - 1, so its mark takes the next number.
constexpr int kGsMark = 5;
constexpr int kGxMark = exchange::kFieldCount;
constexpr int kG2Path = 5;
const QColor kMarked(255, 255, 170);

// Makes a folder ready for joining with a name: C:/Listen becomes C:/Listen/, and a path that has
// its slash stays. An empty text would become the root, so the caller returns before that.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The grid owns the new item and deletes the one it replaces. White is also the colour setMark
// goes back to.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setBackground(Qt::white);
    item->setForeground(Qt::black);   // on white in every skin
    grid->setItem(row, column, item);
}

void prepareGrid(QTableWidget *grid, const QStringList &headers)
{
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

TSpielerImport::TSpielerImport(TDM &dm, const ClubIdentity &club, QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TSpielerImport>()), m_dm(dm), m_club(club), m_today(today)
{
    ui->setupUi(this);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (QLabel *l : {ui->lblExportTitel, ui->lblImportTitel})
        markHeading(l);
    QFont bold = ui->lblDateiname->font();
    bold.setBold(true);
    ui->lblDateiname->setFont(bold);
    markColoured(ui->lblDateiname, QColor(0, 0, 0xff));
    markColoured(ui->Label5, QColor(200, 0, 0));
    ui->btnMailSenden->setText(QStringLiteral("Exportdatei per \nMail versenden"));

    // Hidden columns: the mark of GS, the path of G2, every field of GX after the names.
    prepareGrid(ui->GS, {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Passnr."),
                         QStringLiteral("Geb.-Dat."), QStringLiteral("Altersklasse"), QStringLiteral("Markierung")});
    ui->GS->setColumnHidden(kGsMark, true);
    prepareGrid(ui->G2, {QStringLiteral("Inhalt"), QStringLiteral("Vereinsnr."), QStringLiteral("Verein"),
                         QStringLiteral("Altersklasse"), QStringLiteral("erstellt am"), QStringLiteral("Datei")});
    ui->G2->setColumnHidden(kG2Path, true);
    ui->G2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->G2->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList gxHeaders;
    for (int i = 0; i < exchange::kFieldCount; ++i)
        gxHeaders << QString::fromLatin1(exchange::fields()[i].name);
    gxHeaders << QStringLiteral("Markierung");
    prepareGrid(ui->GX, gxHeaders);
    // The first three fields stay visible. The mark column at the end is hidden too, as the row
    // colour shows its state.
    for (int c = 3; c <= kGxMark; ++c)
        ui->GX->setColumnHidden(c, true);

    // Recipients: the mail address and the name, in two columns.
    auto *recipients = new QStandardItemModel(0, 2, this);
    const auto list = exchange::mailRecipients(dm.db());
    // A failed read is reported and then treated like an empty list: the combo is disabled and
    // Label5 shown.
    if (!list)
        Messages::error(QString::fromLatin1(exchange::kExportCaption), list.error());
    for (const exchange::Recipient &r : list ? list.value() : QList<exchange::Recipient>())
        recipients->appendRow({new QStandardItem(r.address), new QStandardItem(r.name)});
    auto *view = new QTableView(ui->cmbMail);
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    // Model and view must be in place before the widths are measured. The combo's own text comes
    // from column 0, the address, so the handler below can copy itemText into the mail field;
    // names appear only in the opened list.
    ui->cmbMail->setModel(recipients);
    ui->cmbMail->setView(view);
    view->resizeColumnsToContents();
    view->setMinimumWidth(view->horizontalHeader()->length() + 20);
    if (recipients->rowCount() == 0) {
        ui->cmbMail->setEnabled(false);
        ui->Label5->setVisible(true);
    } else {
        ui->Label5->setVisible(false);
        ui->cmbMail->setCurrentIndex(0);
        ui->edMailAdresse->setText(recipients->item(0, 0)->text());
    }

    // Must stay the first entry, because applyAgeClassChoice takes index 0 as no restriction. If
    // the class names cannot be read, it is the only one.
    ui->cmbAltersklasse->addItem(QString::fromLatin1(exchange::kAllPlayers));
    if (const auto classes = exchange::ageClassNames(dm.db()))
        ui->cmbAltersklasse->addItems(classes.value());
    m_folder = dm.folders().importExport;

    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnExport, &QPushButton::clicked, this, &TSpielerImport::btnExportClick);
    connect(ui->btnImport, &QPushButton::clicked, this, &TSpielerImport::btnImportClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TSpielerImport::btnHilfeClick);
    connect(ui->btnMitgliederliste, &QPushButton::clicked, this, &TSpielerImport::btnMitgliederlisteClick);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TSpielerImport::btnHilfeClick);

    connect(ui->GS, &QTableWidget::cellClicked, this, [this](int row, int) {
        setMark(ui->GS, row, kGsMark, !ui->GS->item(row, kGsMark)->data(Qt::UserRole).toBool());
    });
    connect(ui->btnAllesMark, &QPushButton::clicked, this, [this] { markAll(ui->GS, kGsMark, true); });
    connect(ui->btnMarkLoesch, &QPushButton::clicked, this, [this] { markAll(ui->GS, kGsMark, false); });
    connect(ui->chkHalle, &QRadioButton::toggled, this, [this] { showAgeClasses(); });
    connect(ui->cmbAltersklasse, qOverload<int>(&QComboBox::activated), this, [this] { applyAgeClassChoice(); });
    connect(ui->btnExportSpeichern, &QPushButton::clicked, this, [this] { btnExportSpeichernClick(); });
    connect(ui->btnNeuerExport, &QPushButton::clicked, this, &TSpielerImport::btnNeuerExportClick);
    connect(ui->cmbMail, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        ui->edMailAdresse->setText(ui->cmbMail->itemText(index));
    });
    connect(ui->edMailAdresse, &QLineEdit::textChanged, this, &TSpielerImport::updateMailButton);
    connect(ui->btnMailSenden, &QPushButton::clicked, this, &TSpielerImport::btnMailSendenClick);

    connect(ui->G2, &QTableWidget::cellClicked, this, [this](int row, int) { openFile(row); });
    connect(ui->GX, &QTableWidget::cellClicked, this, [this](int row, int) {
        setMark(ui->GX, row, kGxMark, !ui->GX->item(row, kGxMark)->data(Qt::UserRole).toBool());
    });
    connect(ui->btnAllesMark1, &QPushButton::clicked, this, [this] { markAll(ui->GX, kGxMark, true); });
    connect(ui->btnMarkLoesch1, &QPushButton::clicked, this, [this] { markAll(ui->GX, kGxMark, false); });
    connect(ui->btnExportOrdner, &QPushButton::clicked, this, &TSpielerImport::btnExportOrdnerClick);
    connect(ui->btnOrdnerWaehlen, &QPushButton::clicked, this, &TSpielerImport::btnOrdnerWaehlenClick);
    connect(ui->AdvGlowButton2, &QPushButton::clicked, this, &TSpielerImport::AdvGlowButton2Click);

    // The address may have been filled in before textChanged was connected, so the button's state
    // is set by hand.
    updateMailButton();
    btnNeuerExportClick();
    ui->Pager->setCurrentWidget(ui->TabExport);
}

TSpielerImport::~TSpielerImport() = default;

void TSpielerImport::btnExportClick() { ui->Pager->setCurrentWidget(ui->TabExport); }

// Lists the folder afresh on each visit, so files that arrived meanwhile appear; marks made on the
// import page before are lost.
void TSpielerImport::btnImportClick()
{
    listFolder();
    ui->Pager->setCurrentWidget(ui->TabImport);
}

void TSpielerImport::btnHilfeClick() { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic))); }

// The child window is asked for its result after openChild returns and while it still exists. If
// it stored players, the export grid is built anew, which drops the marks in it.
void TSpielerImport::btnMitgliederlisteClick()
{
    bool stored = false;
    {
        // The season of the age classes follows the same rule as the program's start.
        TMitgliederImport window(m_dm, m_club, seasonForDate(m_today.year(), m_today.month()), this, m_today);
        openChild(this, window);
        stored = window.stored();
    }
    if (stored) {
        m_imported = true;
        fillExportGrid();
    }
}

// ---------------------------------------------------------------- export

void TSpielerImport::btnNeuerExportClick()
{
    // Setting the combo by code sends no activated signal; the rows come into view again through
    // fillExportGrid, which applies the age-class choice. With m_saved back at false, mailing asks
    // for a save first.
    ui->cmbAltersklasse->setCurrentIndex(0);
    m_saved = false;
    // Chosen once per opening: later new exports write the same file again.
    if (m_datName.isEmpty())
        m_datName = exchange::nextExportName(m_dm.folders().importExport);
    setColouredText(ui->lblExportdatei,
        QStringLiteral("Die Exportdatei wird im<BR>Import-Export-Ordner unter<BR>dem Namen<BR><BR><B><FONT "
                       "color=\"#0000FF\">%1</FONT></B><BR><BR>gespeichert.")
            .arg(m_datName.toHtmlEscaped()));
    ui->lblDateiname->setText(m_datName);
    fillExportGrid();
}

// Reads the players again and rebuilds GS without marks. A failed read empties m_rows too, so list
// and grid keep the same length. Column 4 starts blank: showAgeClasses fills it, and the widths
// are measured after that.
void TSpielerImport::fillExportGrid()
{
    auto rows = exchange::exportRows(m_dm.db());
    if (!rows) {
        Messages::error(QString::fromLatin1(exchange::kExportCaption), rows.error());
        m_rows.clear();
    } else {
        m_rows = rows.value();
    }
    ui->GS->setRowCount(0);
    ui->GS->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const exchange::ExportRow &p = m_rows[r];
        setCell(ui->GS, r, 0, p.name);
        setCell(ui->GS, r, 1, p.firstName);
        setCell(ui->GS, r, 2, p.passNumber);
        setCell(ui->GS, r, 3, p.birth.isValid() ? p.birth.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        setCell(ui->GS, r, 4, QString());
        setCell(ui->GS, r, kGsMark, QStringLiteral("0"));
        ui->GS->item(r, kGsMark)->setData(Qt::UserRole, false);
    }
    showAgeClasses();
    ui->GS->resizeColumnsToContents();
}

// The hall choice and the year go into the age classes, so a toggle can change column 4 and with
// it the rows that match the combo; applyAgeClassChoice must follow.
void TSpielerImport::showAgeClasses()
{
    exchange::recalcAgeClasses(m_rows, ui->chkHalle->isChecked(), m_today.year());
    for (int r = 0; r < m_rows.size() && r < ui->GS->rowCount(); ++r)
        ui->GS->item(r, 4)->setText(m_rows[r].ageClass);
    applyAgeClassChoice();
}

// Compares texts, so the combo entries and the computed classes must be spelt alike. Index 0 shows
// every row, and so does -1, when nothing is selected. Hiding a row leaves its mark untouched.
void TSpielerImport::applyAgeClassChoice()
{
    const bool all = ui->cmbAltersklasse->currentIndex() <= 0;
    const QString chosen = ui->cmbAltersklasse->currentText();
    for (int r = 0; r < ui->GS->rowCount(); ++r)
        ui->GS->setRowHidden(r, !all && ui->GS->item(r, 4)->text() != chosen);
}

// Keeps three things in step: the bool the code reads, the text 1 or 0, and the row colour. A row
// without a mark cell is ignored. The test inside the loop is needed for GX, where the fields
// after the third have no cells.
void TSpielerImport::setMark(QTableWidget *grid, int row, int markColumn, bool marked)
{
    if (row < 0 || row >= grid->rowCount() || !grid->item(row, markColumn))
        return;
    grid->item(row, markColumn)->setData(Qt::UserRole, marked);
    grid->item(row, markColumn)->setText(marked ? QStringLiteral("1") : QStringLiteral("0"));
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (QTableWidgetItem *i = grid->item(row, c))
            i->setBackground(marked ? kMarked : QColor(Qt::white));
    }
}

void TSpielerImport::markAll(QTableWidget *grid, int markColumn, bool marked)
{
    // Rows hidden by the age-class choice keep their mark.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (!grid->isRowHidden(r))
            setMark(grid, r, markColumn, marked);
    }
}

bool TSpielerImport::anyMarked(QTableWidget *grid, int markColumn) const
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        // A mark hidden by the age-class choice counts: it is exported.
        if (grid->item(r, markColumn) && grid->item(r, markColumn)->data(Qt::UserRole).toBool())
            return true;
    }
    return false;
}

// Returns true only once the file is written, and btnMailSendenClick relies on that before it goes
// on. The grid supplies just the pass numbers; the values in the file are those exportLines reads
// from the database.
bool TSpielerImport::btnExportSpeichernClick()
{
    const QString caption = QString::fromLatin1(exchange::kExportCaption);
    if (!anyMarked(ui->GS, kGsMark)) {
        Messages::error(caption, exchange::noneMarkedText());
        return false;
    }
    // Every marked player, also one the age-class choice hides now.
    QStringList passes, hiddenPasses, classes;
    for (int r = 0; r < ui->GS->rowCount(); ++r) {
        if (!ui->GS->item(r, kGsMark)->data(Qt::UserRole).toBool())
            continue;
        passes << ui->GS->item(r, 2)->text();
        if (ui->GS->isRowHidden(r))
            hiddenPasses << passes.last();
    }
    const auto lines = exchange::exportLines(m_dm.db(), passes);
    if (!lines) {
        Messages::error(caption, lines.error());
        return false;
    }
    int hiddenExported = 0;
    // The lines are not assumed to come in grid order, so each is matched back by pass number,
    // ignoring case. If 5 players are marked, 2 of them hidden, and all come back, hiddenExported
    // reaches 2 and classes holds 5 names, repeats included.
    for (const exchange::PlayerLine &line : lines.value()) {
        const QString pass = line.values.value(0);
        hiddenExported += hiddenPasses.contains(pass, Qt::CaseInsensitive) ? 1 : 0;
        for (int r = 0; r < ui->GS->rowCount(); ++r)
            if (ui->GS->item(r, 2)->text().compare(pass, Qt::CaseInsensitive) == 0) {
                classes << ui->GS->item(r, 4)->text();
                break;
            }
    }
    exchange::ExchangeFile file;
    file.header.clubNumber = m_club.number;
    file.header.clubName = m_club.name;
    file.header.ageClass = exchange::headerAgeClass(ui->cmbAltersklasse->currentText(), classes);
    file.header.created = m_today.toString(QStringLiteral("dd.MM.yyyy"));
    file.players = lines.value();
    const QString folder = m_dm.folders().importExport;
    QDir().mkpath(folder);
    if (const Status s = exchange::writeExchangeFile(folder + m_datName, file); !s) {
        Messages::error(caption, s.error());
        return false;
    }
    // Reached only after a successful write. The age class is kept as well, because the combo may
    // show another one by the time the mail is sent.
    m_saved = true;
    m_savedAgeClass = file.header.ageClass;
    // Letters the file cannot hold went in as their proposal; the message says which.
    const auto note = exchange::exchangeTextNote(file);
    Messages::info(caption, exchange::savedText(folder, m_datName, int(file.players.size()), hiddenExported)
                                + (note && !note->isEmpty() ? QStringLiteral("\n\n") + *note : QString()));
    return true;
}

void TSpielerImport::updateMailButton()
{
    ui->btnMailSenden->setEnabled(!ui->edMailAdresse->text().trimmed().isEmpty());
}

void TSpielerImport::btnMailSendenClick()
{
    // Needs a mark first, then a file. If nothing was saved since the last new export, the user is
    // asked and btnExportSpeichernClick runs; a No or a failed save ends here without a mail.
    if (!anyMarked(ui->GS, kGsMark)) {
        Messages::error(QString::fromLatin1(exchange::kExportCaption), exchange::noneMarkedText());
        return;
    }
    if (!m_saved) {
        if (Messages::ask(exchange::saveBeforeMailQuestion()) != Yes)
            return;
        if (!btnExportSpeichernClick())
            return;
    }
    const QString subject = QStringLiteral("Spielerdaten ") + m_club.name;
    const QString body = subject + QLatin1Char('\n') + m_savedAgeClass;
    if (const Status s = SendMail(subject, body, m_dm.folders().importExport + m_datName,
                                  ui->edMailAdresse->text().trimmed(), QString(), QString(), QString());
        !s)
        Messages::error(QString::fromUtf8(kMailCaption), s.error());
}

// ---------------------------------------------------------------- import

void TSpielerImport::btnExportOrdnerClick()
{
    m_folder = m_dm.folders().importExport;
    listFolder();
}

void TSpielerImport::btnOrdnerWaehlenClick()
{
    const QString chosen =
        Messages::chooseFolder(QString::fromLatin1(exchange::kImportCaption), m_dm.folders().importExport);
    // Cancelling keeps the folder and the list already shown.
    if (chosen.isEmpty())
        return;
    m_folder = withSlash(chosen);
    listFolder();
}

void TSpielerImport::listFolder()
{
    ui->lblOrdner->setText(QDir::toNativeSeparators(m_folder));
    ui->G2->setRowCount(0);
    // The qualifier is needed: without it the name finds this method, which takes no folder.
    const QList<exchange::ListedFile> files = exchange::listFolder(m_folder);
    ui->G2->setRowCount(int(files.size()));
    for (int r = 0; r < files.size(); ++r) {
        const exchange::Header &h = files[r].header;
        const QString cells[] = {h.content, h.clubNumber, h.clubName, h.ageClass, h.created, files[r].path};
        for (int c = 0; c < 6; ++c)
            setCell(ui->G2, r, c, cells[c]);
    }
    ui->G2->resizeColumnsToContents();
    // The players of the former listing go before a file is opened. If the first file is then
    // refused, or its question answered with No, GX stays empty instead of showing players from an
    // earlier list.
    ui->GX->setRowCount(0);
    m_lines.clear();
    if (!files.isEmpty()) {
        // Selecting a row by code sends no cellClicked, so the file is opened by an explicit call.
        ui->G2->selectRow(0);
        openFile(0);
    }
}

// Has three outcomes: a file that cannot be read empties GX, a No to the club number question
// changes nothing, and otherwise m_lines and GX are replaced together. The question therefore has
// to come before the first change.
void TSpielerImport::openFile(int row)
{
    if (row < 0 || row >= ui->G2->rowCount())
        return;
    const QString caption = QString::fromLatin1(exchange::kImportCaption);
    const auto file = exchange::openExchangeFile(ui->G2->item(row, kG2Path)->text());
    if (!file) {
        // Nothing of a refused file is shown, so nothing of it can be marked.
        ui->GX->setRowCount(0);
        m_lines.clear();
        Messages::error(caption, file.error());
        return;
    }
    if (const auto q = exchange::clubNumberQuestion(file->header, m_club.number)) {
        if (Messages::ask(*q) != Yes)
            return;   // the players shown before stay
    }
    m_lines = file->players;
    ui->GX->setRowCount(0);
    ui->GX->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        // Only the shown columns get cells: the import takes the values from m_lines,
        // and 25 cells a line made long files cost gigabytes.
        for (int c = 0; c < 3; ++c)
            setCell(ui->GX, r, c, m_lines[r].values.value(c));
        setCell(ui->GX, r, kGxMark, QStringLiteral("0"));
        ui->GX->item(r, kGxMark)->setData(Qt::UserRole, false);
    }
    ui->GX->resizeColumnsToContents();
}

// Gathers the marked entries of m_lines by row number, so fields without cells in GX are passed on
// as well, and hands them to importLines in one call.
void TSpielerImport::AdvGlowButton2Click()
{
    const QString caption = QString::fromLatin1(exchange::kImportCaption);
    QList<exchange::PlayerLine> marked;
    for (int r = 0; r < ui->GX->rowCount() && r < m_lines.size(); ++r) {
        if (ui->GX->item(r, kGxMark)->data(Qt::UserRole).toBool())
            marked << m_lines[r];
    }
    if (marked.isEmpty()) {
        Messages::error(caption, exchange::noneMarkedText());
        return;
    }
    // Long files: a progress window that keeps the window painted meanwhile.
    QProgressDialog progress(QStringLiteral("Die Spielerdaten werden importiert ..."), QString(), 0,
                             int(marked.size()), this);
    progress.setWindowTitle(caption);
    // Blocks this dialog during the import. That matters because setValue on a modal progress
    // dialog lets Qt handle events, and a click could otherwise change the marks or the file
    // meanwhile. The window appears only if the work is expected to last longer than half a
    // second.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The callback only reports progress and has no way to stop importLines, so no cancel button
    // is offered.
    progress.setCancelButton(nullptr);
    const auto done = exchange::importLines(m_dm.db(), marked, [&progress](int n, int) { progress.setValue(n); });
    // Closes the progress window before either message, also when a failure left it short of its
    // maximum.
    progress.reset();
    if (!done) {
        Messages::error(caption, done.error());
        return;
    }
    m_imported = true;
    Messages::info(caption, QStringLiteral("Die Spielerdaten wurden importiert !"));
}

} // namespace vm
