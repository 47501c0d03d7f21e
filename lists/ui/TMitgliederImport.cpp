/*
 * Takes a club's member list from file to register in one dialog with two pages. openFile and
 * readSheet read a table into m_table, fillMapping offers a field for each column,
 * btnVorschauClick compares the table with the register under that mapping, and
 * btnUebernehmenClick stores the marked rows. A new table or a changed mapping goes through
 * mappingChanged, which empties the preview and locks storing until a new one is built. The merge
 * lives in m_preview, from which the grid, the summary and the store take it.
 */
#include "lists/ui/TMitgliederImport.h"

#include "ui_TMitgliederImport.h"

#include "core/RoleProxy.h"
#include "core/TDM.h"
#include "lists/MemberPreviewModel.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QShortcut>
#include <QUrl>

namespace vm {

using members::Field;
using members::RowState;

namespace {

constexpr int kHelpTopic = 157;
constexpr int kSamples = 3;

// Light cell colours: the proxy writes dark text on them, which reads in every skin.
QColor stateColour(RowState state)
{
    // The state comes from an int held in a model role, so a number outside the enum can get here;
    // it drops through to white below.
    switch (state) {
    case RowState::New: return QColor(204, 236, 204);
    case RowState::Changed: return QColor(255, 244, 196);
    case RowState::Unchanged: return QColor(236, 236, 236);
    case RowState::Problem: return QColor(255, 206, 206);
    }
    return QColor(Qt::white);
}
const QColor kChangedField(255, 214, 120);

// Gives a zero-based column its spreadsheet letters. They count to base 26 without a zero, hence
// the minus one before each remainder and division: 0 is A and 25 is Z. For 27, n starts at 28 and
// gives B, becomes 1 and gives A, so the result is AB.
QString columnLetter(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Colours a legend label like the rows it explains. All three palette groups are set, or the chip
// could change when the window loses focus, and a label paints its background only with auto fill
// on.
void paintChip(QLabel *label, const QColor &background)
{
    QPalette p = label->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, QColor(20, 20, 20));
    }
    label->setPalette(p);
    label->setAutoFillBackground(true);
    label->setMargin(2);
}

} // namespace

// The models and the colour proxy have this dialog as parent, so Qt deletes them. Preview and
// store start locked; fillMapping and showPreview open them.
TMitgliederImport::TMitgliederImport(TDM &dm, const ClubIdentity &club, const QString &currentSeason,
                                     QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TMitgliederImport>()), m_dm(dm), m_club(club),
      m_currentSeason(currentSeason), m_today(today), m_preview(new members::MemberPreviewModel(this)),
      m_previewColours(new RoleProxy(this)), m_missing(new members::MemberMissingModel(this))
{
    ui->setupUi(this);
    // Otherwise Enter could press whichever button has the focus; updateDefaultButton decides what
    // Enter does.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    ui->GZuordnung->setColumnCount(4);
    ui->GZuordnung->setHorizontalHeaderLabels({QStringLiteral("Spalte"), QStringLiteral("Überschrift"),
                                               QStringLiteral("Beispielwerte"), QStringLiteral("übernehmen als")});
    ui->GZuordnung->verticalHeader()->setVisible(false);
    ui->GZuordnung->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);   // room for the combos
    ui->GZuordnung->horizontalHeader()->setStretchLastSection(false);

    m_previewColours->setSourceModel(m_preview);
    m_previewColours->setDarkTextOnCellColours(true);
    // Gets an index of m_preview, not of the proxy. The changed field is tested first, because its
    // row has a state colour of its own that would otherwise win.
    m_previewColours->setBackground([](const QModelIndex &source) -> QVariant {
        if (source.data(members::MemberPreviewModel::ChangedRole).toBool())
            return QBrush(kChangedField);
        return QBrush(stateColour(RowState(source.data(members::MemberPreviewModel::StateRole).toInt())));
    });
    // Font and tool tip of a changed field (old and new value) come from the model.
    const int rowHeight = fontMetrics().height() + 8;
    ui->GVorschau->setModel(m_previewColours);
    ui->GVorschau->verticalHeader()->setVisible(false);
    ui->GVorschau->verticalHeader()->setDefaultSectionSize(rowHeight);
    ui->GNichtInDatei->setModel(m_missing);
    ui->GNichtInDatei->verticalHeader()->setVisible(false);
    ui->GNichtInDatei->verticalHeader()->setDefaultSectionSize(rowHeight);
    ui->GNichtInDatei->horizontalHeader()->setStretchLastSection(true);

    paintChip(ui->lblLegendeNeu, stateColour(RowState::New));
    paintChip(ui->lblLegendeGeaendert, stateColour(RowState::Changed));
    paintChip(ui->lblLegendeUnveraendert, stateColour(RowState::Unchanged));
    paintChip(ui->lblLegendeProblem, stateColour(RowState::Problem));
    ui->lblLegendeGeaendert->setToolTip(QStringLiteral("die geänderten Felder sind kräftiger gelb und fett"));

    ui->lblTabelle->setVisible(false);
    ui->cmbTabelle->setVisible(false);
    ui->Pager->setTabEnabled(ui->Pager->indexOf(ui->TabVorschau), false);
    ui->btnVorschau->setEnabled(false);
    ui->btnUebernehmen->setEnabled(false);

    // Accepts whether or not something was stored, so the dialog result says nothing about that;
    // stored() does.
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnDateiWaehlen, &QPushButton::clicked, this, &TMitgliederImport::btnDateiWaehlenClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TMitgliederImport::btnHilfeClick);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TMitgliederImport::btnHilfeClick);
    // activated comes only from the user, so filling the combo in openFile or setting it back here
    // reads no sheet. Choosing the sheet already shown is ignored, which keeps the mapping made
    // for it.
    connect(ui->cmbTabelle, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index != m_sheet && !readSheet(index))
            ui->cmbTabelle->setCurrentIndex(m_sheet);   // the sheet shown before stays
    });
    connect(ui->btnVorschau, &QPushButton::clicked, this, &TMitgliederImport::btnVorschauClick);
    connect(ui->btnUebernehmen, &QPushButton::clicked, this, &TMitgliederImport::btnUebernehmenClick);
    connect(ui->btnAlleMarkieren, &QPushButton::clicked, this, [this] { m_preview->setAllTaken(true); });
    connect(ui->btnMarkierungLoeschen, &QPushButton::clicked, this, [this] { m_preview->setAllTaken(false); });
    connect(m_preview, &members::MemberPreviewModel::choicesChanged, this, &TMitgliederImport::updateSummary);
    connect(ui->Pager, &QTabWidget::currentChanged, this, &TMitgliederImport::updateDefaultButton);
    updateDefaultButton();
    ui->btnDateiWaehlen->setFocus();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TMitgliederImport::~TMitgliederImport() = default;

void TMitgliederImport::btnHilfeClick() { Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic))); }

void TMitgliederImport::btnDateiWaehlenClick()
{
    const QString start = m_path.isEmpty() ? m_dm.folders().importExport : QFileInfo(m_path).absolutePath();
    const QString path = Messages::openFile(
        QStringLiteral("Mitgliederliste wählen"), start,
        QStringLiteral("Mitgliederlisten (*.csv *.txt *.xlsx *.ods);;CSV-Dateien (*.csv *.txt);;"
                       "Excel-Arbeitsmappen (*.xlsx);;OpenDocument-Tabellen (*.ods);;Alle Dateien (*)"));
    if (!path.isEmpty())
        openFile(path);
}

// Reads into local variables and touches members and labels only after the three checks have
// passed, so a refused file leaves table, mapping and preview as they were. Reading starts with
// sheet 0.
bool TMitgliederImport::openFile(const QString &path)
{
    const QString caption = members::importCaption();
    auto source = members::openMemberList(path);
    if (!source) {
        Messages::error(caption, source.error());
        return false;
    }
    auto table = members::readTable(source.value(), 0);
    if (!table) {
        Messages::error(caption, table.error());
        return false;
    }
    // fillMapping takes the first row as headings, so there must be one. A file with headings
    // alone passes.
    if (table->rows.isEmpty()) {
        Messages::error(caption, QStringLiteral("Die Datei „%1“ enthält keine Zeilen.")
                                     .arg(QFileInfo(path).fileName()));
        return false;
    }
    m_path = path;
    m_source = source.value();
    m_table = table.value();
    m_sheet = 0;

    ui->lblDatei->setText(QDir::toNativeSeparators(path));
    const bool csv = m_source.format == members::Format::Csv;
    // Encoding and delimiter have labels of their own.
    ui->lblArt->setText(csv ? QStringLiteral("CSV-Datei") : members::describe(m_source));
    ui->lblKodierung->setText(csv ? members::encodingName(m_source.encoding) : QStringLiteral("–"));
    ui->lblTrennzeichen->setText(csv ? members::delimiterName(m_source.delimiter) : QStringLiteral("–"));
    ui->cmbTabelle->clear();
    ui->cmbTabelle->addItems(m_source.sheets);
    const bool choice = m_source.sheets.size() > 1;
    ui->lblTabelle->setVisible(choice);
    ui->cmbTabelle->setVisible(choice);
    fillMapping();
    return true;
}

// Switches sheets within the open file under the same rule as openFile: m_table and m_sheet change
// only once the sheet has been read and has rows.
bool TMitgliederImport::readSheet(int sheet)
{
    auto table = members::readTable(m_source, sheet);
    if (!table) {
        Messages::error(members::importCaption(), table.error());
        return false;
    }
    if (table->rows.isEmpty()) {
        Messages::error(members::importCaption(),
                        QStringLiteral("Das Tabellenblatt „%1“ enthält keine Zeilen.").arg(m_source.sheets.value(sheet)));
        return false;
    }
    m_table = table.value();
    m_sheet = sheet;
    fillMapping();
    return true;
}

// Builds one grid row per heading, with a combo for the field to take the column as. Needs a
// non-empty m_table. It runs mappingChanged near its end, so a preview of the former table is gone
// before the mapping page is shown.
void TMitgliederImport::fillMapping()
{
    const QStringList headings = m_table.rows.first();
    bool remembered = false;
    const members::Mapping proposal = members::initialMapping(m_dm.db(), headings, &remembered);
    const QList<Field> choices = members::mappingChoices();

    // Removing the rows also removes the combos in them, so the list of pointers is emptied along
    // with them; mapping() would otherwise read deleted widgets.
    ui->GZuordnung->setRowCount(0);
    m_fieldCombos.clear();
    ui->GZuordnung->setRowCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        QStringList samples;
        // Row 0 holds the headings, so samples start at 1. Blank cells are passed over, and a row
        // too short for the column counts as blank: Anna, blank, Ben, Cleo, Dora gives Anna · Ben
        // · Cleo.
        for (int r = 1; r < m_table.rows.size() && samples.size() < kSamples; ++r) {
            const QString v = m_table.rows[r].value(c).trimmed();
            if (!v.isEmpty())
                samples << v;
        }
        const QString cells[] = {columnLetter(c), headings[c].trimmed(), samples.join(QStringLiteral(" · "))};
        for (int i = 0; i < 3; ++i) {
            auto *item = new QTableWidgetItem(cells[i]);
            item->setToolTip(cells[i]);
            ui->GZuordnung->setItem(c, i, item);
        }
        auto *combo = new QComboBox(ui->GZuordnung);
        combo->setObjectName(QStringLiteral("cmbFeld%1").arg(c));
        combo->setAccessibleName(QStringLiteral("Spalte %1 übernehmen als").arg(columnLetter(c)));
        for (Field f : choices)
            combo->addItem(members::fieldLabel(f), int(f));
        // A proposal shorter than the headings gives None for the rest. A field that is not among
        // the choices gives -1 from findData, which max turns into the first entry.
        combo->setCurrentIndex(std::max(0, combo->findData(int(proposal.value(c, Field::None)))));
        // Connected after the proposal is set, so building the grid does not call mappingChanged
        // for each column; the single call below covers them all.
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMitgliederImport::mappingChanged);
        ui->GZuordnung->setCellWidget(c, 3, combo);
        m_fieldCombos << combo;
    }
    ui->GZuordnung->resizeColumnsToContents();
    ui->GZuordnung->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // The combos come right after the grid when tabbing, in column order.
    QWidget *previous = ui->GZuordnung;
    for (QComboBox *combo : m_fieldCombos) {
        setTabOrder(previous, combo);
        previous = combo;
    }
    setTabOrder(previous, ui->btnVorschau);

    ui->lblZuordnungStand->setText(
        remembered ? QStringLiteral("Die Zuordnung der letzten Datei mit diesen Überschriften wurde übernommen.")
                   : QStringLiteral("Die Zuordnung ist nach den Überschriften vorgeschlagen; bitte prüfen."));
    ui->btnVorschau->setEnabled(true);
    mappingChanged();
    ui->Pager->setCurrentWidget(ui->TabZuordnung);
    if (!m_fieldCombos.isEmpty())
        m_fieldCombos.first()->setFocus();
}

// The position in the result is the column number, since m_fieldCombos is filled in column order.
members::Mapping TMitgliederImport::mapping() const
{
    members::Mapping m;
    for (const QComboBox *combo : m_fieldCombos)
        m << Field(combo->currentData().toInt());
    return m;
}

// Also runs when the preview cannot be rebuilt after storing. With the tab and the store button
// locked, the way on is btnVorschauClick, which reads the combos afresh.
void TMitgliederImport::mappingChanged()
{
    // A preview of another mapping must not be stored.
    m_preview->setMerge({});
    m_missing->setPlayers({});
    ui->Pager->setTabEnabled(ui->Pager->indexOf(ui->TabVorschau), false);
    ui->btnUebernehmen->setEnabled(false);
    ui->lblZusammenfassung->clear();
}

void TMitgliederImport::btnVorschauClick()
{
    const QString caption = members::importCaption();
    if (m_table.rows.isEmpty())
        return;
    const members::Mapping m = mapping();
    if (const Status s = members::checkMapping(m_table.rows.first(), m); !s) {
        Messages::error(caption, s.error());
        return;
    }
    auto merge = members::buildMerge(m_dm.db(), m_table, m, m_today);
    if (!merge) {
        Messages::error(caption, merge.error());
        return;
    }
    showPreview(merge.value());
}

void TMitgliederImport::showPreview(members::Merge merge)
{
    // Must come before the next line, which moves the merge away.
    m_missing->setPlayers(merge.notInFile);
    m_preview->setMerge(std::move(merge));
    ui->GVorschau->resizeColumnsToContents();
    ui->GNichtInDatei->resizeColumnsToContents();
    ui->grpNichtInDatei->setTitle(QStringLiteral("Im Register, nicht in der Datei (%1)").arg(m_missing->rowCount()));
    ui->Pager->setTabEnabled(ui->Pager->indexOf(ui->TabVorschau), true);
    ui->Pager->setCurrentWidget(ui->TabVorschau);
    ui->btnUebernehmen->setEnabled(true);
    updateSummary();
    ui->GVorschau->setFocus();
    // The view shows the proxy, so its current cell needs an index of the proxy and not of
    // m_preview. An empty merge has no row 0 to go to.
    if (m_preview->rowCount() > 0)
        ui->GVorschau->setCurrentIndex(m_previewColours->index(0, members::MemberPreviewModel::ColTake));
}

void TMitgliederImport::updateSummary()
{
    const members::Merge &merge = m_preview->merge();
    ui->lblZusammenfassung->setText(
        QStringLiteral("%1 neu, %2 geändert, %3 unverändert, %4 mit Problem – %5 zum Übernehmen markiert")
            .arg(merge.count(RowState::New))
            .arg(merge.count(RowState::Changed))
            .arg(merge.count(RowState::Unchanged))
            .arg(merge.count(RowState::Problem))
            .arg(m_preview->takenRows()));
}

void TMitgliederImport::updateDefaultButton()
{
    // Enter moves on: to the preview from the mapping, to storing from the preview (which asks first).
    const bool preview = ui->Pager->currentWidget() == ui->TabVorschau;
    ui->btnVorschau->setDefault(!preview);
    ui->btnUebernehmen->setDefault(preview);
}

// Counts what will happen, asks, stores, reports and rebuilds the preview from the register. A No
// or a failed store returns early and leaves the preview with its marks.
void TMitgliederImport::btnUebernehmenClick()
{
    const QString caption = members::importCaption();
    // A copy: the counts, the store and the problem list must rest on the same rows, and the
    // mapping is still needed to build the next preview.
    const members::Merge merge = m_preview->merge();
    int added = 0, changed = 0;
    for (const members::MergeRow &row : merge.rows) {
        if (!row.take)
            continue;
        // A row with a problem may still be takeable, and the matched player decides how it
        // counts. Such a row is an addition with playerId 0 and a change with playerId 17; a taken
        // Unchanged row would count as neither.
        if (row.playerId == 0 && (row.state == RowState::New || (row.state == RowState::Problem && row.takeable)))
            ++added;
        else if (row.state == RowState::Changed || (row.state == RowState::Problem && row.takeable))
            ++changed;
    }
    if (m_preview->takenRows() == 0) {
        Messages::info(caption, QStringLiteral("Es ist keine neue oder geänderte Zeile zum Übernehmen markiert.\n\n"
                                               "Das Register bleibt unverändert."));
        return;
    }
    const QString question =
        QStringLiteral("%1 Spieler/-innen werden hinzugefügt, %2 geändert. Spieler/-innen, die nicht in der Datei "
                       "stehen, bleiben unverändert.\n\nVorher wird eine Sicherungskopie der Datenbank im Ordner\n%3\n"
                       "angelegt.\n\nJetzt übernehmen ?")
            .arg(added)
            .arg(changed)
            .arg(QDir::toNativeSeparators(QDir::cleanPath(m_dm.folders().backup)));
    if (Messages::ask(caption, question, Yes | No, Yes) != Yes)
        return;

    members::StoreOptions options;
    options.databaseFile = m_dm.mainFile();
    options.backupFolder = m_dm.folders().backup;
    options.clubNumber = m_club.number;
    options.currentSeason = m_currentSeason;
    options.today = m_today;
    const auto summary = members::storeMerge(m_dm.db(), merge, options);
    if (!summary) {
        Messages::error(caption, summary.error());
        return;
    }
    // Never cleared, so the caller still learns of the change if a later store in the same window
    // fails.
    m_stored = true;
    const QString text = members::summaryText(summary.value());
    if (merge.count(RowState::Problem) > 0)
        offerProblems(text, merge);
    else
        Messages::info(caption, text);

    // The register as it is now: a second store would find every row unchanged.
    auto again = members::buildMerge(m_dm.db(), m_table, merge.mapping, m_today);
    // If the comparison fails, the old preview has to go as well: its rows are already stored and
    // must not be offered a second time.
    if (again)
        showPreview(again.value());
    else
        mappingChanged();
}

// Reports a finished store and offers the rows with problems as a file. The register is already
// written, so declining or a failed save costs only the list.
void TMitgliederImport::offerProblems(const QString &summary, const members::Merge &merge)
{
    const QString caption = members::importCaption();
    const int answer = Messages::choose(
        Icon::Information, caption,
        summary + QStringLiteral("\n\nDie Liste der %1 Zeilen mit Problemen können Sie als CSV-Datei speichern.")
                      .arg(merge.count(RowState::Problem)),
        {QStringLiteral("Problemliste speichern …"), QStringLiteral("OK")}, 1);
    if (answer != 0)
        return;
    // Folder and name are joined without a separator, so the folder must end in one.
    const QString path = Messages::saveFile(QStringLiteral("Problemliste speichern"), m_dm.folders().importExport
                                                         + QStringLiteral("Mitgliederliste-Probleme.csv"),
                                            QStringLiteral("CSV-Dateien (*.csv)"));
    if (path.isEmpty())
        return;
    if (const Status s = members::writeProblems(path, merge); !s) {
        Messages::error(caption, s.error());
        return;
    }
    Messages::info(caption, QStringLiteral("Die Problemliste wurde gespeichert:\n\n%1").arg(QDir::toNativeSeparators(path)));
}

} // namespace vm
