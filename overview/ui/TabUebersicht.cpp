/*
 * Shows the gathered entries as a tree with a heading for each group, and turns a click or Enter
 * on an entry into a signal naming the place to open. reload() fills m_overview and then fill()
 * rebuilds the tree from it; each item carries its index into m_overview.entries, so tree and list
 * have to be replaced together. The first read waits until the page has been painted, which
 * m_pending and m_fresh arrange between the constructor, showEvent() and paintEvent(). Printing
 * uses the entries already shown and reads nothing new from the register.
 */
#include "overview/ui/TabUebersicht.h"

#include "ui_TabUebersicht.h"

#include "core/widgets/FormLook.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"

#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidgetItem>

namespace vm {

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;   // index into the shown entries; -1 for headings
const QString kCaption = QStringLiteral("Übersicht");

} // namespace

// Keeps references to dm and club, so both must outlive the page. The age class names are copied.
TabUebersicht::TabUebersicht(TDM &dm, const ClubIdentity &club, const QStringList &ageClassNames, QWidget *parent)
    : FramePage(parent), ui(std::make_unique<Ui::TabUebersicht>()), m_dm(dm), m_club(club),
      m_ageClassNames(ageClassNames)
{
    setObjectName(QStringLiteral("TabUebersicht"));
    ui->setupUi(this);
    markHeading(ui->lblHeading);
    // Enter opens the entry here; elsewhere in the main window it moves on like Tab.
    ui->tvUebersicht->setProperty("vmTakesEnter", true);
    ui->tvUebersicht->installEventFilter(this);
    connect(ui->tvUebersicht, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { activated(item); });
    connect(ui->btnAktualisieren, &QPushButton::clicked, this, [this] { report(reload()); });
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TabUebersicht::btnDruckenClick);
    connect(ui->chkUebersichtStart, &QCheckBox::clicked, this, &TabUebersicht::chkUebersichtStartClick);
    // With the main database open, the first read is put off: m_pending makes the first paint
    // start it, and m_fresh keeps the first showEvent() from reading before anything is visible.
    if (m_dm.mainOpen()) {
        const QSignalBlocker block(ui->chkUebersichtStart);
        ui->chkUebersichtStart->setChecked(overview::showAtStart(m_dm.db()));
        ui->lblStand->setText(QStringLiteral("Die Übersicht wird zusammengestellt …"));
        m_pending = true;
        m_fresh = true;
    }
}

// Defined here because the header just forward-declares Ui::TabUebersicht, and unique_ptr needs
// the complete type to delete it.
TabUebersicht::~TabUebersicht() = default;

// Takes effect at the next reload(); the entries on screen keep the day they were gathered for.
void TabUebersicht::setToday(const QDate &day) { m_fixedToday = day; }

QDate TabUebersicht::today() const { return m_fixedToday.isValid() ? m_fixedToday : QDate::currentDate(); }

Status TabUebersicht::reload()
{
    if (!m_dm.mainOpen())
        return Status::success();
    BusyCursor busy;
    overview::Sources src;
    src.today = today();
    src.clubNumber = m_club.number;
    src.ageClassNames = m_ageClassNames;
    src.sheetFolders = {m_dm.folders().importExport, m_dm.folders().archive};
    src.sheetSeasons = overview::sheetSeasons(src.today);
    // On failure m_overview and the tree stay as they were, so the indexes in the items still
    // match the entries.
    auto gathered = overview::gather(m_dm.db(), src);
    if (!gathered.ok())
        return gathered.status();
    m_overview = gathered.value();
    m_pending = false;
    fill();
    m_fresh = true;
    return Status::success();
}

void TabUebersicht::paintEvent(QPaintEvent *event)
{
    FramePage::paintEvent(event);
    if (m_pending) {
        // Cleared before the timer is set, so further paints do not queue more reads, and a failed
        // read is not repeated with every repaint.
        m_pending = false;
        QTimer::singleShot(0, this, [this] { report(reload()); });
    }
}

void TabUebersicht::showEvent(QShowEvent *event)
{
    FramePage::showEvent(event);
    if (!m_fresh)
        report(reload());
    // Has to follow the read, because a successful reload() sets the flag again.
    m_fresh = false;
    // The list takes the keys, so Enter opens the marked entry right away
    // (after the toolbar menu that opened the page has given focus back).
    QTimer::singleShot(0, ui->tvUebersicht, [tree = ui->tvUebersicht] { tree->setFocus(Qt::OtherFocusReason); });
}

void TabUebersicht::fill()
{
    QTreeWidget *tree = ui->tvUebersicht;
    // Deletes all items; a QTreeWidgetItem pointer kept from before is invalid from here on.
    tree->clear();
    ui->lblStand->setText(QStringLiteral("Stand: ") + m_overview.today.toString(QStringLiteral("dd.MM.yyyy")));
    QFont bold = tree->font();
    bold.setBold(true);
    QTreeWidgetItem *firstEntry = nullptr;
    // Goes by the numeric values of Group, so kGroupCount must match the enum or groups would be
    // left out.
    for (int g = 0; g < overview::kGroupCount; ++g) {
        const auto group = overview::Group(g);
        auto *head = new QTreeWidgetItem(tree);
        head->setText(0, QStringLiteral("%1 (%2)").arg(overview::groupTitle(group)).arg(m_overview.count(group)));
        head->setFont(0, bold);
        // A missing role would read as 0 in activated() and open the first entry, hence the
        // explicit -1 here and on the "nichts zu tun" line.
        head->setData(0, kEntryRole, -1);
        head->setData(0, Qt::UserRole, g);
        bool any = false;
        for (int i = 0; i < m_overview.entries.size(); ++i) {
            if (overview::groupOf(m_overview.entries[i].kind) != group)
                continue;
            auto *item = new QTreeWidgetItem(head);
            item->setText(0, m_overview.entries[i].text);
            item->setToolTip(0, m_overview.entries[i].text);
            item->setData(0, kEntryRole, i);
            any = true;
            // A recent backup needs no action, so it is passed over when the entry to mark is
            // chosen.
            if (!firstEntry && m_overview.entries[i].kind != overview::Kind::BackupRecent)
                firstEntry = item;
        }
        if (!any) {
            auto *none = new QTreeWidgetItem(head);
            none->setText(0, QStringLiteral("nichts zu tun"));
            none->setData(0, kEntryRole, -1);
            none->setFlags(Qt::ItemIsEnabled);
        }
        head->setExpanded(true);
    }
    if (firstEntry)
        tree->setCurrentItem(firstEntry);
}

void TabUebersicht::activated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(0, kEntryRole).toInt();
    if (index >= 0)
        openEntry(index);
}

void TabUebersicht::openEntry(int index)
{
    // With 12 entries, 0 to 11 are valid; 12 or -1 is ignored.
    if (index < 0 || index >= m_overview.entries.size())
        return;
    // A copy, since a slot may call reload() and replace m_overview while the signal still refers
    // to the sheet's path.
    const overview::Target t = m_overview.entries[index].target;
    switch (t.type) {
    case overview::Target::Player:
        Q_EMIT playerRequested(t.playerId);
        break;
    case overview::Target::SheetFile:
        Q_EMIT sheetRequested(t.sheetFile);
        break;
    case overview::Target::Matchday:
        // The last argument is true for a missing result and false for a coming match.
        Q_EMIT matchdayRequested(t.planId, t.matchday,
                                 m_overview.entries[index].kind == overview::Kind::ResultMissing);
        break;
    case overview::Target::Backup:
        Q_EMIT backupRequested();
        break;
    }
}

bool TabUebersicht::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->tvUebersicht && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // currentItem() is null when nothing is marked; activated() ignores that. Returning
            // true keeps the key from the tree's own handling.
            activated(ui->tvUebersicht->currentItem());
            return true;
        }
    }
    return FramePage::eventFilter(watched, event);
}

void TabUebersicht::chkUebersichtStartClick(bool checked)
{
    const Status s = overview::storeShowAtStart(m_dm.db(), checked);
    // If the choice cannot be stored, the box goes back to its state before the click, with its
    // signals blocked meanwhile.
    if (!report(s)) {
        const QSignalBlocker block(ui->chkUebersichtStart);
        ui->chkUebersichtStart->setChecked(!checked);
    }
}

void TabUebersicht::btnDruckenClick()
{
    BusyCursor busy;
    // Temp must be filled before bindDataset() below connects the report to it.
    if (Status s = overview::fillPrint(m_dm.tempDb(), m_overview); !s) {
        // The wait cursor is released before anything that waits for the user, here the message
        // and below the preview.
        busy.release();
        Messages::error(kCaption, s.error());
        return;
    }
    // The day the entries were gathered for, not today(): a page left open past midnight prints
    // the date that fits its lines.
    const QString day = m_overview.today.toString(QStringLiteral("dd.MM.yyyy"));
    report::Report r;
    // The two parts are joined as they are, so the reports folder has to end with a separator.
    r.load(m_dm.folders().reports + overview::kPrintTemplate);
    r.bindDataset(QStringLiteral("frxDBTemp"), m_dm.tempDb(), QStringLiteral("Temp"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setValue(QStringLiteral("Datum"), day);
    r.setValue(QStringLiteral("Verein"), m_club.name);
    r.setDocumentName(overview::kPrintTitle + QLatin1Char(' ') + day);
    r.setExportFolder(m_dm.folders().importExport);
    busy.release();
    r.showPreview();
}

} // namespace vm
