#include "app/TStart.h"

#include "app/StartRescue.h"
#include "app/TAboutBox.h"
#include "app/THelp.h"
#include "app/UpdateUi.h"
#include "backup/ui/TSicherStart.h"
#include "core/widgets/ChildWindow.h"
#include "core/widgets/DatabaseLock.h"
#include "season/PendingTables.h"
#include "core/DbSafety.h"
#include "core/Global.h"
#include "core/RegisterRules.h"
#include "core/Schema.h"
#include "core/ServerExchange.h"
#include "core/Sql.h"
#include "core/TableModel.h"
#include "core/Startup.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/ServerUi.h"
#include "core/widgets/ToolbarIcons.h"
#include "core/widgets/TwoLineCombo.h"
#include "lists/ui/TAdrDruck.h"
#include "lists/ui/TMitgliederImport.h"
#include "lists/ui/TSpielerDrucken.h"
#include "lists/ui/TSpielerImport.h"
#include "overview/Overview.h"
#include "overview/ui/TabUebersicht.h"
#include "platform/Messages.h"
#include "platform/mail/XdgMail.h"
#include "platform/report/Report.h"
#include "platform/report/ui/TfrmPreview.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/QtMessages.h"
#include "platform/ui/WindowFit.h"
#include "register/ClubRecord.h"
#include "register/ui/TabAbteilungsleiter.h"
#include "register/ui/TabAdressen.h"
#include "register/ui/TabPlatz.h"
#include "register/ui/TabSchiri.h"
#include "register/ui/TabSpieler.h"
#include "register/ui/TabVerein.h"
#include "season/ui/TSpielbetrieb.h"
#include "sheets/ui/TMeldebogen.h"
#include "sheets/ui/TMeldebogenAusg.h"
#include "sheets/ui/TPassantrag.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCalendarWidget>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSqlQuery>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vm {

namespace {

// Holds plain pointers, so it is meant for string literals. Caption and hint are read as UTF-8,
// the object name as Latin-1.
struct ButtonSpec {
    const char *name;
    const char *caption;
    const char *hint;
    ToolbarIcon icon;
};

QToolButton *makeButton(const ButtonSpec &b, QWidget *parent)
{
    auto *btn = new QToolButton(parent);
    btn->setObjectName(QLatin1String(b.name));
    btn->setText(QString::fromUtf8(b.caption));
    btn->setToolTip(QString::fromUtf8(b.hint));
    btn->setIcon(toolbarIcon(b.icon));
    btn->setIconSize(QSize(26, 26));
    btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btn->setAutoRaise(true);
    // Captions stay whole: the band never squeezes a button below its text.
    btn->setMinimumWidth(btn->fontMetrics().horizontalAdvance(btn->text()) + 6);
    btn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return btn;
}

// Pages are laid out for a window of about 1,240 pixels; wider, the stack
// stays at that width (centred by its layout), narrower it shrinks to the
// pages' own minimum.
constexpr int kPageWidth = 1228;

// Its layout centres the stack horizontally, which limits it to its size hint instead of
// stretching it. A page hint of 900 is raised to 1228, one of 1300 stays 1300.
class PageStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    QSize sizeHint() const override
    {
        QSize s = QStackedWidget::sizeHint();
        s.setWidth(std::max(s.width(), kPageWidth));
        return s;
    }
};

} // namespace

// Has to run before the first "help:" request, since installHelpHandler() is what routes that
// scheme to the help window.
void installPlatformHooks()
{
    setReportPreviewHook(&report::showPreviewWindow);
    setMailHook(&mail::sendWithXdgEmail);
    installHelpHandler();
}

TStart::TStart(QWidget *parent, const QDate &today) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TStart"));
    setMinimumSize(800, 579);
    BusyCursor busy;
    // The data module comes first; with it the stored skin is known before any
    // control exists, so the controls are created in their final look at once.
    AppState &st = app();
    st.startFlag = true;
    st.folders = Folders::fromProgramFolder(Folders::locateProgramFolder());
    m_dm = std::make_unique<TDM>(st.folders);
    // Reading the whole file for damage waits for the first paint (finishStart).
    const Status created = m_dm->create(sql::SchemaOnly);
    if (created)
        applyStoredSkin();
    buildUi();
    formCreate(today, created);
    m_starting = false;
    busy.release();
    qApp->installEventFilter(this);
}

TStart::~TStart()
{
    qApp->removeEventFilter(this);
    if (!m_closed && m_dm) {
        makeDatedCopyOnce();
        m_dm->closeMain();
        m_dm->closeTemp();
    }
}

// ---------------------------------------------------------------- layout

void TStart::buildUi()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Hauptbereich"));
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // On narrow screens the band scrolls instead of forcing the window wider
    // than 800 pixels; arrows at both ends show that more lies beyond.
    auto *bandRow = new QHBoxLayout;
    bandRow->setContentsMargins(0, 0, 0, 0);
    bandRow->setSpacing(0);
    auto *bandScroll = new QScrollArea(central);
    bandScroll->setObjectName(QStringLiteral("ToolbarScroll"));
    bandScroll->setFrameShape(QFrame::NoFrame);
    bandScroll->setWidgetResizable(true);
    bandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bandScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bandScroll->setWidget(buildToolbar());
    bandScroll->setFixedHeight(bandScroll->widget()->sizeHint().height());
    const auto arrow = [&](const char *name, Qt::ArrowType type, const QString &hint) {
        auto *b = new QToolButton(central);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        b->setToolTip(hint);
        b->setAutoRepeat(true);
        b->setFixedSize(22, bandScroll->height());
        b->hide();
        return b;
    };
    m_bandLeft = arrow("btnBandLinks", Qt::LeftArrow, QStringLiteral("Weitere Schaltflächen links"));
    m_bandRight = arrow("btnBandRechts", Qt::RightArrow, QStringLiteral("Weitere Schaltflächen rechts"));
    m_bandScroll = bandScroll;
    bandRow->addWidget(m_bandLeft);
    bandRow->addWidget(bandScroll, 1);
    bandRow->addWidget(m_bandRight);
    v->addLayout(bandRow);
    QScrollBar *bar = bandScroll->horizontalScrollBar();
    connect(m_bandLeft, &QToolButton::clicked, this, [this] { scrollBand(-1); });
    connect(m_bandRight, &QToolButton::clicked, this, [this] { scrollBand(+1); });
    connect(bar, &QScrollBar::rangeChanged, this, &TStart::updateBandArrows);
    connect(bar, &QScrollBar::valueChanged, this, &TStart::updateBandArrows);

    m_pages = new PageStack(central);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // Only the start page is built now; the others on first use.
    page(PageVerein);
    // A wide window keeps the page at a readable width, centred, instead of
    // stretching short fields across the screen.
    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(6, 4, 6, 4);
    pageRow->addWidget(m_pages, 1, Qt::AlignHCenter);
    v->addLayout(pageRow, 1);
    setCentralWidget(central);

    fitToScreen(this, QSize(1240, 760));
}

QWidget *TStart::buildToolbar()
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("Toolbar"));
    auto *h = new QHBoxLayout(band);
    // Tight enough that the whole band fits a 1024 pixel screen.
    h->setContentsMargins(2, 4, 2, 4);
    h->setSpacing(2);

    QList<QGroupBox *> groups;
    auto group = [&](const char *name, const QString &caption) {
        auto *g = new QGroupBox(caption, band);
        g->setObjectName(QLatin1String(name));
        g->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        groups.append(g);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(1);
        h->addWidget(g);
        return l;
    };
    auto add = [band](QHBoxLayout *layout, const ButtonSpec &spec) {
        QToolButton *b = makeButton(spec, band);
        layout->addWidget(b);
        return b;
    };

    auto *stamm = group("grpStammdaten", QStringLiteral("Stammdaten"));
    QToolButton *verein = add(stamm, {"btnVerein", "Verein", "Vereinsdaten erfassen / ändern", ToolbarIcon::Club});
    QToolButton *spieler = add(stamm, {"btnSpieler", "Spieler", "Spieler", ToolbarIcon::Players});
    QToolButton *adressen = add(stamm, {"btnAdressen", "Adressen", "Adressen", ToolbarIcon::Addresses});
    QToolButton *schiri = add(stamm, {"btnSchiri", "Schiris", "Schiedsrichter", ToolbarIcon::Referees});

    auto *bogen = group("grpMeldebogen", QStringLiteral("Mannschafts-Meldebogen"));
    QToolButton *erstellen = add(bogen, {"btnVelmoraErstellen", "Erstellen",
                                         "Mannschafts-Meldebogen / Spielermeldung erstellen", ToolbarIcon::NewSheet});
    QToolButton *verwalten = add(bogen, {"btnMeldebogenVerwalten", "Verwalten",
                                         "gespeicherte Mannschafts-Meldebögen öffnen, bearbeiten, löschen",
                                         ToolbarIcon::Sheets});

    auto *spiel = group("grpSpielbetrieb", QStringLiteral("Spielbetrieb"));
    QToolButton *spielbetrieb = add(spiel, {"btnSpielbetrieb", "Spielbetrieb", "Spielbetrieb, Spielpläne, Ergebnisse, Tabellen",
                                            ToolbarIcon::Season});
    QToolButton *bericht = add(spiel, {"btnBerichtLeerDruck", "Spielbericht", "Spielberichtsbogen drucken (Leerformular)",
                                       ToolbarIcon::MatchReport});

    auto *hilfs = group("grpHilfsprogramme", QStringLiteral("Hilfsprogramme"));
    QToolButton *update = add(hilfs, {"btnUpdate", "Update", "Internet-Update installieren", ToolbarIcon::Update});
    QToolButton *sicherung = add(hilfs, {"btnSicherung", "Sicherung", "Datensicherung", ToolbarIcon::Backup});
    QToolButton *info = add(hilfs, {"btnInfo", "Info", "Programminformation", ToolbarIcon::Info});

    auto *einst = group("grpEinstellungen", QStringLiteral("Einstellungen"));
    // Two lines: the longest skin name stands whole in the room of a short one.
    m_skin = new TwoLineCombo(band);
    m_skin->setObjectName(QStringLiteral("cmbSkin"));
    m_skin->addItems(skinNames());
    m_skin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    einst->addWidget(m_skin);

    auto *doc = group("grpHilfe", QString());
    QToolButton *handbuch = add(doc, {"btnHandbuch", "Handbuch", "Handbuch", ToolbarIcon::Manual});
    QToolButton *hilfe = add(doc, {"btnHilfe", "Hilfe", "Hilfe", ToolbarIcon::Help});
    auto *ende = group("grpEnde", QString());
    QToolButton *beenden = add(ende, {"btnEnde", "Beenden", "Programm beenden", ToolbarIcon::Quit});
    h->addStretch(1);
    // A group is never narrower than its caption nor than its buttons; a
    // narrow window scrolls the band instead of squeezing the buttons together.
    for (QGroupBox *g : groups)
        g->setMinimumWidth(std::max(g->fontMetrics().horizontalAdvance(g->title()) + 12, g->minimumSizeHint().width()));

    // Menus.
    m_pp = new QMenu(this);
    m_pp->setObjectName(QStringLiteral("pp"));
    // The band is full at 1024 pixels: the overview is the first entry of this menu.
    m_pp->addAction(QStringLiteral("Übersicht: was zu tun ist"), this, [this] { showPage(PageUebersicht); })
        ->setObjectName(QStringLiteral("mnuUebersicht"));
    m_pp->addSeparator();
    m_pp->addAction(QStringLiteral("Vereinsdaten"), this, [this] { showPage(PageVerein); });
    m_pp->addAction(QStringLiteral("Abteilungsleiter"), this, [this] { showPage(PageAbteilungsleiter); });
    m_pp->addAction(QStringLiteral("Platz / Halle"), this, [this] { showPage(PagePlatz); });

    m_pp2 = new QMenu(this);
    m_pp2->setObjectName(QStringLiteral("pp2"));
    QAction *filled = m_pp2->addAction(QStringLiteral("Spielberichtsbogen (ausgefüllt)"), this, [this] {
        // The line-up reads the register: the edited player is stored first.
        if (!leaveCurrentPage())
            return;
        if (!m_dm)
            return;
        TMeldebogenAusg window(*m_dm, app().club, app().ageClassNames, this);
        openChild(this, window);
    });
    filled->setObjectName(QStringLiteral("mnuBerichtAusgefuellt"));
    m_pp2->addSeparator();
    m_pp2->addAction(QStringLiteral("Spielberichtsbogen (Leerformular)"), this,
                     [this] { printBlankReport(QStringLiteral("VMX_Spielbericht.fr3")); })
        ->setObjectName(QStringLiteral("mnuBerichtLeer"));
    m_pp2->addAction(QStringLiteral("Spielberichtsbogen (Rückseite)"), this,
                     [this] { printBlankReport(QStringLiteral("VMX_SpBerichtRueck.fr3")); })
        ->setObjectName(QStringLiteral("mnuBerichtRueck"));

    connect(verein, &QToolButton::clicked, this, [this] {
        // The club record in memory only: the club page keeps what is typed in it.
        Datentest();
        if (m_dm && m_dm->mainOpen()) {
            if (auto record = club::loadClubPage(m_dm->db()))
                club::reloadIdentity(app().club, record.value(), app().folders.backup);
            else
                Messages::error(QStringLiteral("Fehler"), record.error());
        }
        m_pp->popup(QCursor::pos());
    });
    connect(spieler, &QToolButton::clicked, this, &TStart::btnSpielerClick);
    connect(adressen, &QToolButton::clicked, this, &TStart::btnAdressenClick);
    connect(schiri, &QToolButton::clicked, this, &TStart::btnSchiriClick);
    connect(erstellen, &QToolButton::clicked, this, &TStart::btnVelmoraErstellenClick);
    connect(verwalten, &QToolButton::clicked, this, &TStart::btnMeldebogenVerwaltenClick);
    connect(bericht, &QToolButton::clicked, this, [this] { m_pp2->popup(QCursor::pos()); });
    connect(spielbetrieb, &QToolButton::clicked, this, &TStart::btnSpielbetriebClick);
    connect(sicherung, &QToolButton::clicked, this, &TStart::btnSicherungClick);
    connect(update, &QToolButton::clicked, this, &TStart::btnUpdateClick);
    connect(info, &QToolButton::clicked, this, &TStart::btnInfoClick);
    connect(handbuch, &QToolButton::clicked, this, &TStart::btnHandbuchClick);
    connect(hilfe, &QToolButton::clicked, this, &TStart::btnHilfeClick);
    connect(beenden, &QToolButton::clicked, this, &QWidget::close);
    connect(m_skin, QOverload<int>::of(&QComboBox::activated), this, &TStart::cmbSkinClick);
    return band;
}

void TStart::updateBandArrows()
{
    // Both arrows appear or vanish together, and at either end of the band the one pointing
    // outward is disabled rather than hidden, so the band does not shift while scrolling.
    const QScrollBar *bar = m_bandScroll->horizontalScrollBar();
    const bool overflow = bar->maximum() > 0;
    m_bandLeft->setVisible(overflow);
    m_bandRight->setVisible(overflow);
    m_bandLeft->setEnabled(bar->value() > bar->minimum());
    m_bandRight->setEnabled(bar->value() < bar->maximum());
}

// One step brings the next group that is cut or hidden at that end wholly
// into view, so a caption is never left half shown.
void TStart::scrollBand(int direction)
{
    QScrollBar *bar = m_bandScroll->horizontalScrollBar();
    const int left = bar->value();
    const int right = left + m_bandScroll->viewport()->width();
    // The end of the range is the fallback when no group is cut on that side.
    int target = direction > 0 ? bar->maximum() : bar->minimum();
    // Direct children come in the order they were created, which is left to right. The loops rely
    // on it: forward finds the nearest group cut on the right, backward the nearest cut on the
    // left.
    const QList<QGroupBox *> groups = m_bandScroll->widget()->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly);
    if (direction > 0) {
        for (const QGroupBox *g : groups)
            if (g->geometry().right() >= right) {
                // With the view 800 wide and at 0, a group ending at 899 gives 899 + 6 - 800 =
                // 105. The view then covers 105 to 904 and shows the group with a small margin.
                target = std::min(target, g->geometry().right() + 6 - m_bandScroll->viewport()->width());
                break;
            }
    } else {
        for (auto it = groups.crbegin(); it != groups.crend(); ++it)
            if ((*it)->geometry().left() < left) {
                // With the view at 105, a group starting at 60 gives 54, so its left edge is
                // visible with the same margin of 6.
                target = std::max(target, (*it)->geometry().left() - 6);
                break;
            }
    }
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
}

// Builds the page on the first call and returns the same object afterwards; m_pages owns it. An id
// out of range gives a null pointer, which callers have to rule out beforehand.
FramePage *TStart::page(int id)
{
    if (id < 0 || id >= PageCount)
        return nullptr;
    if (!m_built[id]) {
        FramePage *p = buildPage(id);
        p->setParent(m_pages);
        connect(p, &FramePage::requestPage, this, &TStart::showPage);
        m_pages->addWidget(p);
        m_built[id] = p;
        // Pages built after the first activation get their date pickers ready here.
        if (!app().startFlag)
            prepareDatePickers(p);
    }
    return m_built[id];
}

FramePage *TStart::buildPage(int id)
{
    switch (id) {
    case PageVerein: {
        m_verein = new TabVerein(*m_dm, app().club, m_pages);
        m_verein->setSkin(m_skin->currentIndex());
        return m_verein;
    }
    case PageAbteilungsleiter: return new TabAbteilungsleiter(*m_dm, m_pages);
    case PagePlatz: return new TabPlatz(*m_dm, app().club, m_pages);
    case PageAdressen: {
        auto *p = new TabAdressen(*m_dm, m_pages);
        connect(p, &TabAdressen::printRequested, this, &TStart::openAddressLists);
        return p;
    }
    case PageSpieler: {
        auto *p = new TabSpieler(*m_dm, app().club, app().currentSeason, m_pages);
        connect(p, &TabSpieler::printRequested, this, &TStart::openPlayerLists);
        connect(p, &TabSpieler::exchangeRequested, this, &TStart::openPlayerExchange);
        connect(p, &TabSpieler::passApplicationRequested, this, &TStart::openPassApplication);
        connect(p, &TabSpieler::memberImportRequested, this, [this] {
            // The import reads the register: the edited player is stored first.
            if (!leaveCurrentPage())
                return;
            bool stored = false;
            {
                TMitgliederImport window(*m_dm, app().club, app().currentSeason, this);
                openChild(this, window);
                stored = window.stored();
            }
            if (stored)
                step(page(PageSpieler)->reload());
        });
        return p;
    }
    case PageUebersicht: {
        auto *p = new TabUebersicht(*m_dm, app().club, app().ageClassNames, m_pages);
        connect(p, &TabUebersicht::playerRequested, this, &TStart::showPlayer);
        connect(p, &TabUebersicht::sheetRequested, this, [this](const QString &file) {
            openSheetEditor(file);
            refreshOverview();
        });
        connect(p, &TabUebersicht::matchdayRequested, this, &TStart::openMatchday);
        connect(p, &TabUebersicht::backupRequested, this, [this] {
            btnSicherungClick();
            // Back where the user came from, with the new backup shown.
            if (!m_closed && m_dm->mainOpen()) {
                m_pages->setCurrentWidget(page(PageUebersicht));
                refreshOverview();
            }
        });
        return p;
    }
    default: return new TabSchiri(*m_dm, app().club, m_pages);
    }
}

void TStart::refreshOverview()
{
    if (m_built[PageUebersicht] && m_dm && m_dm->mainOpen())
        step(m_built[PageUebersicht]->reload());
}

void TStart::showPlayer(qint64 playerId)
{
    btnSpielerClick();
    auto *players = qobject_cast<TabSpieler *>(builtPage(PageSpieler));
    if (players && currentPage() == PageSpieler && !players->showPlayer(playerId))
        Messages::info(QStringLiteral("Übersicht"),
                       QStringLiteral("Der Spieler / die Spielerin wird mit der gespeicherten Spielerauswahl nicht "
                                      "angezeigt.\n\nWählen Sie unter „Spielerauswahl“ alle Spieler/-innen."));
}

void TStart::openMatchday(int planId, int matchday, bool results)
{
    if (!leaveCurrentPage())
        return;
    {
        TSpielbetrieb window(*m_dm, this);
        window.openAt(planId, matchday, results);
        openChild(this, window, Caller::Hidden);
    }
    refreshOverview();
}

// ---------------------------------------------------------------- start-up

bool TStart::step(const Status &status)
{
    if (status)
        return true;
    if (m_mustEnd)
        return false; // told once; the start is over
    m_startupFailed = true;
    if (m_starting && sql::startupMustEnd(status)) {
        // A step that met damage the start has not checked for yet: the rescue is offered as before the window.
        if (!m_registerChecked && m_dm && m_dm->mainOpen() && !checkRegisterWhole()) {
            rescueDamagedStart(dbsafety::unreadableReason());
            return false;
        }
        // Running on would let every later store "succeed" and vanish.
        m_mustEnd = true;
        Messages::error(QStringLiteral("Velmora"), sql::startupEndText(status));
        return false;
    }
    Messages::error(QStringLiteral("Fehler"), status.error());
    return false;
}

void TStart::applyStoredSkin()
{
    // Runs before buildUi(), so it reads the table directly and leaves the result in
    // m_appliedSkin. The combo box is set later by loadClubRecord().
    const bool hasClubRecord = schema::tableExists(m_dm->db(), QStringLiteral("Lizenz"));
    QSqlQuery q(m_dm->db());
    int index = 4;
    // A missing table, no row or NULL keeps index 4. Other values are clamped to the list: with 6
    // skins, 9 becomes 5 and -1 becomes 0.
    if (hasClubRecord && q.exec(QStringLiteral("SELECT Skin FROM Lizenz ORDER BY rowid LIMIT 1")) && q.next()
        && !q.value(0).isNull())
        index = std::clamp(q.value(0).toInt(), 0, int(skinNames().size()) - 1);
    // Without a club record the look is in place but cannot be stored yet.
    if (ApplySkin(index, this).ok() || !hasClubRecord)
        m_appliedSkin = index;
}

void TStart::formCreate(const QDate &today, const Status &created)
{
    AppState &st = app();
    if (!step(created))
        return;
    st.currentYear = today.year();
    st.holidayRegion = 1;
    st.folders.createMissing();

    // Copying the whole file waits until the window is painted (finishStart), or until
    // it closes unpainted; the file was checked when it was opened.
    // A register made just now (no tables yet) gets no copy.
    bool isRegister = true;
    for (const QString &table : dbsafety::registerTables())
        isRegister = isRegister && schema::tableExists(m_dm->db(), table);
    if (isRegister)
        m_datedCopyDay = today;
    dbsafety::settleJournal(m_dm->db());

    QSqlDatabase db = m_dm->db();
    auto seeded = schema::seedClubList(db);
    if (!step(seeded.status()))
        return;
    // The page read the list when it was built; only a list made just now is new to it.
    if (seeded.value())
        m_verein->fillClubList();
    startup::deleteLeftovers(st.folders);

    st.club.clear();
    st.currentSeason = seasonForDate(today.year(), today.month());

    Datenbanken();
    if (m_startupFailed)
        return;
    // The settings file itself is fetched after the first paint (finishStart),
    // so a slow network never holds the window back.
    m_zugangReady = step(schema::ensureZugang(db));
    if (m_mustEnd || !step(schema::runMigrations(db)))
        return;
    // Tables a crash left behind their results are computed again.
    if (!step(season::recomputePendingTables(db).status()))
        return;
    auto names = startup::readAgeClassNames(db);
    if (!step(names.status()))
        return;
    st.ageClassNames = names.value();

    Datentest();
    if (m_mustEnd)
        return;
    showPage(PageVerein);
    m_halle = true;
    loadClubRecord();
    if (m_mustEnd)
        return;
    setCaption();
    // The club page, unless the overview was chosen as the start page.
    showPage(overview::showAtStart(db) ? PageUebersicht : PageVerein);
    m_finishPending = true;
}

void TStart::makeDatedCopyOnce()
{
    if (!m_datedCopyDay.isValid())
        return;
    const QDate day = m_datedCopyDay;
    m_datedCopyDay = QDate();
    startup::makeDatedCopy(app().folders, day, m_registerChecked);
}

// False only when the file is damaged; a file another program holds is checked by the dated copy.
bool TStart::checkRegisterWhole()
{
    QSqlError error;
    if (sql::damageCheckPasses(m_dm->db(), false, &error)) {
        sql::noteIntact(m_dm->mainFile());
        m_registerChecked = true;
        return true;
    }
    return sql::classify(error) != sql::Trouble::NotADatabase;
}

// As before the window: nothing is stored or copied, the register is closed for
// the repair or the copy that replaces it, and a mended file starts a new window.
void TStart::rescueDamagedStart(const QString &reason)
{
    m_datedCopyDay = QDate();
    m_finishPending = false;
    m_mustEnd = true;
    m_dm->closeMain();
    m_dm->closeTemp();
    m_restart = offerRescue(app().folders, reason);
    m_closed = true;
    close();
    QCoreApplication::exit(m_restart ? 0 : 1);
}

void TStart::Datenbanken()
{
    auto created = schema::runTableScripts(m_dm->db(), app().folders.sql);
    step(created.status());
}

void TStart::Datentest()
{
    // Does nothing while the main database is closed. At start it runs before loadClubRecord() has
    // filled the club identity.
    if (m_dm && m_dm->mainOpen())
        step(rules::datentest(m_dm->db(), app().club.number));
}

void TStart::runServerSettingsStep()
{
    if (!m_zugangReady)
        return;
    const StartSettings settings = loadSettingsAtStart(m_dm->db(), app().folders);
    m_verein->serverControls()->showStartSettings(settings);
    step(settings.status);
}

// Relies on m_verein, which buildUi() creates with the start page.
void TStart::Laden() { m_verein->serverControls()->Laden(); }

void TStart::runVersionCheck()
{
    const QString own = FileVersion(app().folders.program + QStringLiteral("VelmoraKB"));
    // A server that answers slowly must not hold the start: past the limit it counts as none.
    const DownloadFn download = limitedDownload(&ServerDownload, StartTimeLimits().perAddressMs);
    if (vm::runVersionCheck(app().folders, download, own, [this] { m_dm->closeMain(); }))
        m_endRequested = true;
}

void TStart::btnUpdateClick()
{
    if (vm::btnUpdateClick(app().folders, [this] { m_dm->closeMain(); })) {
        // The database is closed and the updater runs: end without the close handling.
        m_closed = true;
        // m_closed has to be set before this call, or closeEvent() would try to store the current
        // page into the closed database.
        close();
        QApplication::quit();
    }
}

// The club record is read here, not by the page: the club identity and the
// skin are needed whichever page is shown.
void TStart::loadClubRecord()
{
    if (!m_dm || !m_dm->mainOpen())
        return;
    auto record = club::loadClubPage(m_dm->db());
    if (!step(record.status()))
        return;
    const club::ClubPage &p = record.value();
    club::fillIdentity(app().club, p, app().folders.backup);
    m_skin->setCurrentIndex(std::clamp(p.skin, 0, m_skin->count() - 1));
    cmbSkinClick(m_skin->currentIndex());
    if (m_verein)
        m_clubLoaded = step(m_verein->showRecord(p));
    else
        m_clubLoaded = step(club::stampPlayers(m_dm->db(), app().club.number));
    // An unreadable record leaves these pages as they are.
    for (int id : {PageAbteilungsleiter, PagePlatz})
        if (m_built[id])
            m_built[id]->reload();
}

void TStart::setCaption()
{
    const QString exe = programFile();
    setWindowTitle(QStringLiteral("Velmora für Korbball, Version ") + FileVersion(exe) + QStringLiteral(" vom ")
                   + FileDate(exe).toString(QStringLiteral("dd.MM.yyyy")));
}

// ---------------------------------------------------------------- pages and actions

int TStart::currentPage() const
{
    // Compares against the built pages, so -1 means that none of them is the current widget.
    for (int id = 0; id < PageCount; ++id)
        if (m_built[id] && m_built[id] == m_pages->currentWidget())
            return id;
    return -1;
}

bool TStart::leaveCurrentPage()
{
    auto *shown = qobject_cast<FramePage *>(m_pages->currentWidget());
    if (!shown)
        return true;
    // Club pages that were never filled from the record would store empty fields over it.
    if (!m_clubLoaded && (shown == m_built[PageVerein] || shown == m_built[PageAbteilungsleiter]
                          || shown == m_built[PagePlatz]))
        return true;
    if (m_starting || !m_dm) {
        step(shown->leave());
        return true;
    }
    if (!shown->mayLeave())
        return false;
    const Status s = retryWhileLocked([shown] { return shown->leave(); }, m_dm->mainFile(),
                                      QStringLiteral("„Abbrechen“: Die Seite bleibt mit Ihren Eingaben offen; "
                                                     "sie werden gespeichert, wenn Sie die Seite wieder verlassen."));
    // Moving on would leave the typed values unstored on a hidden page.
    if (lockedByOther(s))
        return false;
    step(s);
    return true;
}

void TStart::showPage(int id)
{
    if (id < 0 || id >= PageCount || id == currentPage())
        return;
    if (!leaveCurrentPage())
        return;
    m_pages->setCurrentWidget(page(id));
}

void TStart::leaveClubPagesFor(int id)
{
    if (!leaveCurrentPage())
        return;
    Datentest();
    if (id != currentPage())
        m_pages->setCurrentWidget(page(id));
}

void TStart::btnSpielerClick() { leaveClubPagesFor(PageSpieler); }
void TStart::btnAdressenClick() { leaveClubPagesFor(PageAdressen); }
void TStart::btnSchiriClick() { leaveClubPagesFor(PageSchiri); }

void TStart::btnSpielbetriebClick()
{
    if (!leaveCurrentPage())
        return;
    TSpielbetrieb window(*m_dm, this);
    openChild(this, window, Caller::Hidden);
}

void TStart::btnVelmoraErstellenClick()
{
    openSheetEditor(QString());
}

void TStart::btnMeldebogenVerwaltenClick()
{
    app().currentSheetFile.clear();
    if (!leaveCurrentPage())
        return;
    QString chosen;
    {
        TfrmMeldebogenVerwalten archive(app().folders.importExport, app().folders.archive, this);
        openChild(this, archive);
        chosen = archive.chosenSheet();
    }
    if (!chosen.isEmpty())
        openSheetEditor(chosen);
}

void TStart::openSheetEditor(const QString &sheetFile)
{
    // The club pages are stored first: the sheet takes its lines from them.
    if (!leaveCurrentPage())
        return;
    if (!m_dm)
        return;
    TMeldebogen editor(*m_dm, app().club, sheetFile, this);
    openChild(this, editor);
}

void TStart::openPlayerLists()
{
    // The lists read the table: the edited player is stored first.
    if (!leaveCurrentPage())
        return;
    TSpielerDrucken window(*m_dm, app().club, app().currentSeason, this);
    openChild(this, window);
}

void TStart::openAddressLists()
{
    if (!leaveCurrentPage())
        return;
    TAdrDruck window(*m_dm, this);
    openChild(this, window);
}

void TStart::btnSicherungClick()
{
    // The backup window's question promises that what was typed is stored.
    if (!leaveCurrentPage())
        return;
    bool restored = false;
    {
        TSicherStart window(*m_dm, this);
        // After a restore the program ends: the main window stays hidden.
        openChild(this, window, Caller::Hidden, [&window](int) { return !window.restoreDone(); });
        restored = window.restoreDone();
    }
    if (restored) {
        // The restored database must not be overwritten by the pages of the old one.
        m_dm->closeMain();
        m_closed = true;
        close();
        QApplication::quit();
        return;
    }
    if (!m_dm->mainOpen()) {
        // Cancelled while locked, or told by the backup window: no statement may run on a closed database.
        endWithoutStoring(1);
        return;
    }
    // Stored just before; back to the club page without storing again.
    m_pages->setCurrentWidget(page(PageVerein));
}

void TStart::openPlayerExchange()
{
    if (!leaveCurrentPage())
        return;
    {
        TSpielerImport window(*m_dm, app().club, this);
        openChild(this, window);
    }
    // The player page reads its players again (an import may have changed them).
    step(page(PageSpieler)->reload());
}

void TStart::openPassApplication()
{
    // The application reads the register: the edited player is stored first.
    if (!leaveCurrentPage())
        return;
    sheets::PassSource source;
    source.clubNumber = app().club.number;
    source.clubName = app().club.name;
    if (const auto record = club::loadClubPage(m_dm->db())) {
        source.clubPostcode = record.value().plz.trimmed();
        source.clubTown = record.value().ort.trimmed();
    }
    if (auto *players = qobject_cast<TabSpieler *>(builtPage(PageSpieler))) {
        const int row = players->currentRow();
        if (row >= 0)
            source.passNumber = players->model().value(row, QStringLiteral("Passnummer")).toString();
        source.indoor = players->indoor();
    }
    TPassantrag window(*m_dm, source, this);
    openChild(this, window);
}

void TStart::btnInfoClick()
{
    TAboutBox box(this);
    openChild(this, box);
}

void TStart::btnHandbuchClick()
{
    Messages::openOrReport(QUrl::fromLocalFile(app().folders.program + QStringLiteral("VelmoraKB_Handbuch.PDF")),
                           QStringLiteral("Handbuch"));
}

int TStart::helpTopicOfPage() const
{
    switch (currentPage()) {
    case PageVerein: return 2;
    case PageSpieler: return 6;
    case PageAdressen: return 7;
    case PageSchiri: return 115;
    case PageUebersicht: return 20;
    default: return 0;
    }
}

void TStart::btnHilfeClick()
{
    // On the referee page this sends "help:115", which the registered handler turns into
    // showTopic(115).
    const int topic = helpTopicOfPage();
    if (topic > 0)
        Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(topic)));
}

void TStart::cmbSkinClick(int index)
{
    // A negative index means no selection. Without an open main database the choice could not be
    // stored, so nothing is changed either.
    if (index < 0 || !m_dm || !m_dm->mainOpen())
        return;
    if (m_verein)
        m_verein->setSkin(index);
    // At start this is the usual way through: applyStoredSkin() has put the look in place, and
    // loadClubRecord() then arrives with the same index.
    if (index == m_appliedSkin) {
        // The look is in place already; only the choice is stored.
        StoreSkin(index);
        return;
    }
    // After a failure m_appliedSkin keeps the old number, so picking the same skin again makes a
    // new attempt.
    if (step(ApplySkin(index, this)))
        m_appliedSkin = index;
}

void TStart::printBlankReport(const QString &templateName)
{
    // The template name is appended directly to folders.reports, which therefore has to end with a
    // separator.
    report::previewTemplate(app().folders.reports + templateName, app().folders.importExport);
}

// ---------------------------------------------------------------- events

void TStart::finishStart()
{
    if (m_finishing || m_closed)
        return;
    // The one full damage check of the start, before the file is copied or changed by the user.
    if (!m_registerChecked && m_dm && m_dm->mainOpen()) {
        m_finishing = true;
        bool intact = true;
        {
            BusyCursor busy;
            intact = checkRegisterWhole();
        }
        m_finishing = false;
        if (!intact) {
            rescueDamagedStart(dbsafety::unreadableReason());
            return;
        }
    }
    makeDatedCopyOnce();
    if (m_finishPending) {
        m_finishPending = false;
        m_finishing = true;
        {
            // Still the start: a database that cannot be written ends the program here too.
            BusyCursor busy;
            m_starting = true;
            runServerSettingsStep();
            m_starting = false;
        }
        if (!m_mustEnd)
            runVersionCheck();
        m_finishing = false;
        if (m_mustEnd || m_endRequested) {
            endWithoutStoring(m_mustEnd ? 1 : 0);
            return;
        }
    }
    firstActivation();
    if (m_closeRequested) {
        m_closeRequested = false;
        close();
    }
}

// An update declined or handed to the updater, or a database that cannot be
// written: the program ends as if the window had never been usable, storing nothing.
void TStart::endWithoutStoring(int exitCode)
{
    makeDatedCopyOnce();
    if (m_dm) {
        m_dm->closeMain();
        m_dm->closeTemp();
    }
    m_closed = true;
    close();
    QCoreApplication::exit(exitCode);
}

void TStart::prepareDatePickers(QWidget *root)
{
    // Finds the date fields at any depth below root, so it serves a single page as well as the
    // whole window. Without any, it returns before events are processed.
    const QList<QDateEdit *> pickers = root->findChildren<QDateEdit *>();
    if (pickers.isEmpty())
        return;
    for (QDateEdit *picker : pickers) {
        // calendarWidget() is null for a field that has no calendar popup.
        if (picker->calendarWidget())
            ApplyCalendarStyle(picker->calendarWidget(), app().calendarStyle);
    }
    // Handles pending events between styling and marking. Timers and user input can therefore run
    // inside this call, and callers must be ready for that.
    QApplication::processEvents();
    for (QDateEdit *picker : pickers)
        MarkHolidays(picker);
}

void TStart::firstActivation()
{
    // Several show events before the first activation queue several calls; those arriving after
    // the flag is cleared end here.
    if (!app().startFlag)
        return;
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // Reaches the pages built so far. Later ones are prepared by page(), which checks the flag
    // cleared at the end of this method.
    prepareDatePickers(this);
    // The panel is needed only when an updater is renewed: made after the first paint.
    if (!m_pop)
        m_pop = new UpdatePanel(centralWidget());
    renewOutdatedUpdater(m_pop, app().folders, &ServerDownload);
    app().startFlag = false;
}

bool TStart::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_painted) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->window() == this) {
                // Queued: this paint reaches the screen before the remaining steps start.
                m_painted = true;
                QTimer::singleShot(0, this, &TStart::finishStart);
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // The window shows while the settings fetch and the version check run;
        // it reacts to the user only after them.
        if (m_finishing) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->window() == this)
                return true;
        }
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && !QApplication::activeModalWidget()) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A list that opens its entries with Enter keeps the key.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !w->property("vmTakesEnter").toBool()) {
                // Enter moves on like Tab and never triggers a button.
                focusNextChild();
                return true;
            }
            if (key->key() == Qt::Key_F1) {
                // The shown page's topic, as its "Hilfe" button.
                btnHilfeClick();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TStart::closeEvent(QCloseEvent *event)
{
    if (m_finishing) {
        // The version check may still end the program; a close asked for meanwhile follows it.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    // Closed before it was ever painted: the remaining start steps are dropped.
    m_finishPending = false;
    if (!m_closed) {
        makeDatedCopyOnce();
        // A database that could not be written at start gets nothing stored.
        if (!m_mustEnd && !leaveCurrentPage()) {
            event->ignore();
            return;
        }
        if (m_dm) {
            m_dm->closeMain();
            startup::cleanUpAtClose(app().folders);
            m_dm->closeTemp();
        }
        m_closed = true;
    }
    event->accept();
}

} // namespace vm
