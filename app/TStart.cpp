#include "app/TStart.h"

#include "backup/ui/TSicherStart.h"
#include "core/Global.h"
#include "core/RegisterRules.h"
#include "core/Schema.h"
#include "core/Startup.h"
#include "core/ServerExchange.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/ServerUi.h"
#include "app/TAboutBox.h"
#include "core/widgets/ToolbarIcons.h"
#include "app/THelp.h"
#include "app/UpdateUi.h"
#include "platform/mail/XdgMail.h"
#include "platform/report/Report.h"
#include "platform/report/ui/TfrmPreview.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/QtMessages.h"
#include "platform/Messages.h"
#include "register/ClubRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCalendarWidget>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vm {

namespace {

const QColor kMustFill(255, 250, 176);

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
    btn->setMinimumWidth(btn->fontMetrics().horizontalAdvance(btn->text()) + 14);
    btn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return btn;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, int maxLength, bool mustFill = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (mustFill) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, kMustFill);
        e->setPalette(p);
    }
    return e;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton *twoLineButton(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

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
    const Status created = m_dm->create();
    if (created)
        applyStoredSkin();
    buildUi();
    formCreate(today, created);
    busy.release();
    qApp->installEventFilter(this);
}

TStart::~TStart()
{
    qApp->removeEventFilter(this);
    if (!m_closed && m_dm) {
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
    // On narrow screens the band scrolls instead of forcing the window wider than 800 pixels.
    auto *bandScroll = new QScrollArea(central);
    bandScroll->setObjectName(QStringLiteral("ToolbarScroll"));
    bandScroll->setFrameShape(QFrame::NoFrame);
    bandScroll->setWidgetResizable(true);
    bandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bandScroll->setWidget(buildToolbar());
    bandScroll->setFixedHeight(bandScroll->widget()->sizeHint().height()
                               + bandScroll->horizontalScrollBar()->sizeHint().height());
    v->addWidget(bandScroll);

    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addWidget(buildClubPage());
    m_pages->addWidget(buildDepartmentPage());
    m_pages->addWidget(buildPitchPage());
    m_pages->addWidget(buildHeadingPage(QStringLiteral("TabAdressen1"), QStringLiteral("Adressen")));
    m_pages->addWidget(buildHeadingPage(QStringLiteral("TabSpieler1"), QStringLiteral("Spieler")));
    m_pages->addWidget(buildHeadingPage(QStringLiteral("TabSchiri1"), QStringLiteral("Schiedsrichter")));
    v->addWidget(m_pages, 1);
    setCentralWidget(central);

    if (const QScreen *s = QApplication::primaryScreen()) {
        resize(std::min(1240, s->availableGeometry().width()), std::min(760, s->availableGeometry().height()));
        move(s->availableGeometry().center() - rect().center());
    }
}

QWidget *TStart::buildToolbar()
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("Toolbar"));
    auto *h = new QHBoxLayout(band);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(6);

    auto group = [&](const char *name, const QString &caption) {
        auto *g = new QGroupBox(caption, band);
        g->setObjectName(QLatin1String(name));
        g->setMinimumWidth(g->fontMetrics().horizontalAdvance(caption) + 24);
        g->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(2);
        h->addWidget(g);
        return l;
    };

    auto *stamm = group("grpStammdaten", QStringLiteral("Stammdaten"));
    const ButtonSpec stammButtons[] = {
        {"btnVerein", "Verein", "Vereinsdaten erfassen / ändern", ToolbarIcon::Club},
        {"btnSpieler", "Spieler", "Spieler", ToolbarIcon::Players},
        {"btnAdressen", "Adressen", "Adressen", ToolbarIcon::Addresses},
        {"btnSchiri", "Schiris", "Schiedsrichter", ToolbarIcon::Referees},
    };
    for (const auto &b : stammButtons)
        stamm->addWidget(makeButton(b, band));

    auto *bogen = group("grpMeldebogen", QStringLiteral("Mannschafts-Meldebogen"));
    bogen->addWidget(makeButton({"btnVelmoraErstellen", "Erstellen",
                                 "Mannschafts-Meldebogen / Spielermeldung erstellen", ToolbarIcon::NewSheet},
                                band));
    bogen->addWidget(makeButton({"btnMeldebogenVerwalten", "Verwalten",
                                 "gespeicherte Mannschafts-Meldebögen öffnen, bearbeiten, löschen",
                                 ToolbarIcon::Sheets},
                                band));

    auto *spiel = group("grpSpielbetrieb", QStringLiteral("Spielbetrieb"));
    spiel->addWidget(makeButton({"btnSpielbetrieb", "Spielbetrieb", "Spielbetrieb, Spielpläne, Ergebnisse, Tabellen",
                                 ToolbarIcon::Season},
                                band));
    spiel->addWidget(makeButton({"btnBerichtLeerDruck", "Spielbericht", "Spielberichtsbogen drucken (Leerformular)",
                                 ToolbarIcon::MatchReport},
                                band));

    auto *hilfs = group("grpHilfsprogramme", QStringLiteral("Hilfsprogramme"));
    hilfs->addWidget(makeButton({"btnUpdate", "Update", "Internet-Update installieren", ToolbarIcon::Update}, band));
    hilfs->addWidget(makeButton({"btnSicherung", "Sicherung", "Datensicherung", ToolbarIcon::Backup}, band));
    hilfs->addWidget(makeButton({"btnInfo", "Info", "Programminformation", ToolbarIcon::Info}, band));

    auto *einst = group("grpEinstellungen", QStringLiteral("Einstellungen"));
    m_skin = new QComboBox(band);
    m_skin->setObjectName(QStringLiteral("cmbSkin"));
    m_skin->addItems({QStringLiteral("Office 2003 Blue"), QStringLiteral("Office 2003 Silver"),
                      QStringLiteral("Office 2003 Olive"), QStringLiteral("Office 2003 Classic"),
                      QStringLiteral("Office 2007 Luna"), QStringLiteral("Office 2007 Obsidian"),
                      QStringLiteral("Windows XP"), QStringLiteral("Whidbey"), QStringLiteral("Custom"),
                      QStringLiteral("Office 2007 Silver"), QStringLiteral("Windows Vista"),
                      QStringLiteral("Windows 7"), QStringLiteral("Terminal")});
    einst->addWidget(m_skin);

    auto *doc = group("grpHilfe", QString());
    doc->addWidget(makeButton({"btnHandbuch", "Handbuch", "Handbuch", ToolbarIcon::Manual}, band));
    doc->addWidget(makeButton({"btnHilfe", "Hilfe", "Hilfe", ToolbarIcon::Help}, band));
    auto *ende = group("grpEnde", QString());
    ende->addWidget(makeButton({"btnEnde", "Beenden", "Programm beenden", ToolbarIcon::Quit}, band));
    h->addStretch(1);

    // Menus.
    m_pp = new QMenu(this);
    m_pp->setObjectName(QStringLiteral("pp"));
    m_pp->addAction(QStringLiteral("Vereinsdaten"), this, [this] { showPage(PageVerein); });
    m_pp->addAction(QStringLiteral("Abteilungsleiter"), this, [this] { showPage(PageAbteilungsleiter); });
    m_pp->addAction(QStringLiteral("Platz / Halle"), this, [this] { showPage(PagePlatz); });

    m_pp2 = new QMenu(this);
    m_pp2->setObjectName(QStringLiteral("pp2"));
    QAction *filled = m_pp2->addAction(QStringLiteral("Spielberichtsbogen (ausgefüllt)"));
    filled->setObjectName(QStringLiteral("mnuBerichtAusgefuellt"));
    filled->setEnabled(false); // the match report window comes with the sheets
    m_pp2->addSeparator();
    m_pp2->addAction(QStringLiteral("Spielberichtsbogen (Leerformular)"), this,
                     [this] { printBlankReport(QStringLiteral("VMX_Spielbericht.fr3")); })
        ->setObjectName(QStringLiteral("mnuBerichtLeer"));
    m_pp2->addAction(QStringLiteral("Spielberichtsbogen (Rückseite)"), this,
                     [this] { printBlankReport(QStringLiteral("VMX_SpBerichtRueck.fr3")); })
        ->setObjectName(QStringLiteral("mnuBerichtRueck"));

    auto btn = [band](const char *name) { return band->findChild<QToolButton *>(QLatin1String(name)); };
    connect(btn("btnVerein"), &QToolButton::clicked, this, [this] {
        loadClubRecord();
        m_pp->popup(QCursor::pos());
    });
    connect(btn("btnSpieler"), &QToolButton::clicked, this, &TStart::btnSpielerClick);
    connect(btn("btnAdressen"), &QToolButton::clicked, this, &TStart::btnAdressenClick);
    connect(btn("btnSchiri"), &QToolButton::clicked, this, &TStart::btnSchiriClick);
    connect(btn("btnVelmoraErstellen"), &QToolButton::clicked, this, [this] { storeClubPages(); });
    connect(btn("btnMeldebogenVerwalten"), &QToolButton::clicked, this, [] { app().currentSheetFile.clear(); });
    connect(btn("btnBerichtLeerDruck"), &QToolButton::clicked, this, [this] { m_pp2->popup(QCursor::pos()); });
    connect(btn("btnSicherung"), &QToolButton::clicked, this, &TStart::btnSicherungClick);
    connect(btn("btnUpdate"), &QToolButton::clicked, this, &TStart::btnUpdateClick);
    connect(btn("btnInfo"), &QToolButton::clicked, this, &TStart::btnInfoClick);
    connect(btn("btnHandbuch"), &QToolButton::clicked, this, &TStart::btnHandbuchClick);
    connect(btn("btnHilfe"), &QToolButton::clicked, this, &TStart::btnHilfeClick);
    connect(btn("btnEnde"), &QToolButton::clicked, this, &QWidget::close);
    connect(m_skin, QOverload<int>::of(&QComboBox::activated), this, &TStart::cmbSkinClick);
    return band;
}

QWidget *TStart::buildHeadingPage(const QString &objectName, const QString &text)
{
    auto *page = new QWidget(this);
    page->setObjectName(objectName);
    auto *v = new QVBoxLayout(page);
    v->addWidget(heading(text, page));
    v->addStretch(1);
    return page;
}

QWidget *TStart::buildClubPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabVerein1"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(heading(QStringLiteral("Vereinsdaten"), page), 0, 0, 1, 2);

    auto *form = new QFormLayout();
    m_clubList = new QComboBox(page);
    m_clubList->setObjectName(QStringLiteral("cmbRUVEL_Vereine"));
    m_clubList->setEditable(true);
    m_clubList->setInsertPolicy(QComboBox::NoInsert);
    m_clubList->setMaxVisibleItems(16);
    m_clubList->setMinimumWidth(260);
    auto *refresh = new QToolButton(page);
    refresh->setObjectName(QStringLiteral("btnRUVEL_Vereine_Aktu"));
    refresh->setToolTip(QStringLiteral("Vereinsdatenbank aktualisieren (Internetzugriff !)"));
    refresh->setIcon(toolbarIcon(ToolbarIcon::Update, 16));
    auto *clubRow = new QHBoxLayout();
    clubRow->addWidget(m_clubList, 1);
    clubRow->addWidget(refresh);
    form->addRow(QStringLiteral("Verein"), clubRow);

    auto *nr = makeEdit(page, "edVereinsnummer", 10, true);
    nr->setReadOnly(true);
    form->addRow(QStringLiteral("Vereinsnummer (Landessportverband)"), nr);
    auto *kreis = makeEdit(page, "edKreis", 30);
    kreis->setReadOnly(true);
    form->addRow(QStringLiteral("Kreis"), kreis);
    auto *bezirk = makeEdit(page, "edBezirk", 30);
    bezirk->setReadOnly(true);
    form->addRow(QStringLiteral("Bezirk"), bezirk);
    m_kamo = new QCheckBox(QStringLiteral("Mitglied im Turnverband"), page);
    m_kamo->setObjectName(QStringLiteral("chkKAMO"));
    form->addRow(QString(), m_kamo);
    m_sport = new QComboBox(page);
    m_sport->setObjectName(QStringLiteral("cmbSportart"));
    form->addRow(QStringLiteral("Sportart"), m_sport);

    m_chooseClub = new QLabel(QStringLiteral("<b><font color=\"red\">Wählen Sie Ihren Verein</font></b>"), page);
    m_chooseClub->setObjectName(QStringLiteral("HTMLabel1"));
    m_chooseSport = new QLabel(QStringLiteral("<b><font color=\"red\">Wählen Sie die Sportart</font></b>"), page);
    m_chooseSport->setObjectName(QStringLiteral("HTMLabel2"));
    m_chooseSport->hide();
    form->addRow(QString(), m_chooseClub);
    form->addRow(QString(), m_chooseSport);
    grid->addLayout(form, 1, 0);

    auto *chair = new QFormLayout();
    chair->addRow(heading(QStringLiteral("Adresse Vorstand"), page));
    chair->addRow(QStringLiteral("Name"), makeEdit(page, "edVName", 30, true));
    chair->addRow(QStringLiteral("Vorname"), makeEdit(page, "edVVorname", 30));
    chair->addRow(QStringLiteral("Straße"), makeEdit(page, "edVStrasse", 30, true));
    auto *plzOrt = new QHBoxLayout();
    auto *plz = makeEdit(page, "edVPLZ", 7);
    plz->setMaximumWidth(70);
    plzOrt->addWidget(plz);
    plzOrt->addWidget(makeEdit(page, "edVOrt", 30, true), 1);
    chair->addRow(QStringLiteral("PLZ / Ort"), plzOrt);
    chair->addRow(QStringLiteral("Telefon privat"), makeEdit(page, "edVTelefonP", 20));
    chair->addRow(QStringLiteral("Telefon dienstl."), makeEdit(page, "edVTelefonG", 20));
    chair->addRow(QStringLiteral("Mobiltelefon"), makeEdit(page, "edVMobil", 20));
    chair->addRow(QStringLiteral("Fax"), makeEdit(page, "edVFax", 20));
    chair->addRow(QStringLiteral("Mail-Adresse"), makeEdit(page, "edVEMail", 50));
    grid->addLayout(chair, 1, 1);

    auto *server = new QGroupBox(QStringLiteral("Server"), page);
    server->setObjectName(QStringLiteral("grpServer"));
    auto *sv = new QGridLayout(server);
    m_edWWW = makeEdit(server, "edWWW", 100);
    auto *save = new QToolButton(server);
    save->setObjectName(QStringLiteral("btnWWWspeichern"));
    save->setToolTip(QStringLiteral("speichern"));
    save->setIcon(toolbarIcon(ToolbarIcon::Backup, 16));
    m_led = new Led(server);
    m_lblVerbindung = new QLabel(QStringLiteral("keine Verbindung\nzum Server"), server);
    m_lblVerbindung->setObjectName(QStringLiteral("lblVerbindung"));
    auto *smsCaption = new QLabel(QStringLiteral("Rufnummer für\nSMS-Ergebnismeldungen"), server);
    smsCaption->setObjectName(QStringLiteral("lblSMSCaption"));
    m_lblSMS = new QLabel(server);
    m_lblSMS->setObjectName(QStringLiteral("lblSMS"));
    sv->addWidget(new QLabel(QStringLiteral("WWW-Adresse des Servers"), server), 0, 0);
    sv->addWidget(m_edWWW, 0, 1);
    sv->addWidget(save, 0, 2);
    sv->addWidget(m_led, 1, 0, Qt::AlignRight);
    sv->addWidget(m_lblVerbindung, 1, 1);
    sv->addWidget(smsCaption, 2, 0);
    sv->addWidget(m_lblSMS, 2, 1);
    grid->addWidget(server, 2, 0);

    auto *buttons = new QHBoxLayout();
    auto *store = twoLineButton("btnAenderungenSpeichern", QStringLiteral("Änderungen\nspeichern"), page);
    auto *abt = twoLineButton("AdvGlowButton1", QStringLiteral("Abteilungsleiter/-in"), page);
    buttons->addWidget(store);
    buttons->addWidget(abt);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 1);
    auto *note = new QLabel(QStringLiteral("gelb hinterlegte Felder müssen ausgefüllt werden"), page);
    grid->addWidget(note, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    connect(store, &QPushButton::clicked, this, &TStart::btnAenderungenSpeichernClick);
    connect(abt, &QPushButton::clicked, this, [this] { showPage(PageAbteilungsleiter); });
    connect(m_clubList, QOverload<int>::of(&QComboBox::activated), this, &TStart::cmbRUVEL_VereineClick);
    connect(m_sport, QOverload<int>::of(&QComboBox::activated), this, &TStart::cmbSportartClick);
    m_server = wireServerControls(m_edWWW, save, m_led, m_lblVerbindung, m_lblSMS);
    m_pop = new UpdatePanel(page);
    m_pop->hide();
    return page;
}

QWidget *TStart::buildDepartmentPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabAbteilungsleiter1"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(heading(QStringLiteral("Abteilungsleiter/-in"), page));
    auto *form = new QFormLayout();
    form->addRow(QStringLiteral("Name"), makeEdit(page, "AbtName", 30));
    form->addRow(QStringLiteral("Vorname"), makeEdit(page, "AbtVorname", 30));
    form->addRow(QStringLiteral("Straße"), makeEdit(page, "AbtStrasse", 30));
    form->addRow(QStringLiteral("PLZ"), makeEdit(page, "AbtPLZ", 7));
    form->addRow(QStringLiteral("Ort"), makeEdit(page, "AbtOrt", 30));
    form->addRow(QStringLiteral("Telefon privat"), makeEdit(page, "AbtTelPriv", 20));
    form->addRow(QStringLiteral("Telefon dienstlich"), makeEdit(page, "AbtTelGesch", 20));
    form->addRow(QStringLiteral("Fax"), makeEdit(page, "AbtFax", 20));
    form->addRow(QStringLiteral("Mobiltelefon"), makeEdit(page, "AbtMobil", 20));
    form->addRow(QStringLiteral("Mail-Adresse"), makeEdit(page, "AbtMail", 50));
    v->addLayout(form);
    auto *buttons = new QHBoxLayout();
    auto *store = twoLineButton("btnAbtSpeichern", QStringLiteral("Änderungen\nspeichern"), page);
    auto *platz = twoLineButton("btnAbtPlatz", QStringLiteral("Platz / Halle"), page);
    auto *verein = twoLineButton("btnAbtVerein", QStringLiteral("Verein"), page);
    buttons->addWidget(store);
    buttons->addWidget(platz);
    buttons->addWidget(verein);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(store, &QPushButton::clicked, this, &TStart::btnAbtSpeichernClick);
    connect(platz, &QPushButton::clicked, this, [this] { showPage(PagePlatz); });
    connect(verein, &QPushButton::clicked, this, [this] { showPage(PageVerein); });
    return page;
}

QWidget *TStart::buildPitchPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabPlatz1"));
    auto *grid = new QGridLayout(page);
    auto *pitch = new QFormLayout();
    pitch->addRow(heading(QStringLiteral("Platz"), page));
    pitch->addRow(QStringLiteral("Sportplatzadresse"), makeEdit(page, "PlBezeichnung", 50));
    pitch->addRow(QStringLiteral("Straße"), makeEdit(page, "PlStrasse", 30));
    pitch->addRow(QStringLiteral("PLZ"), makeEdit(page, "PlPLZ", 7));
    pitch->addRow(QStringLiteral("Ort"), makeEdit(page, "PlOrt", 30));
    pitch->addRow(QStringLiteral("Telefon"), makeEdit(page, "PlTelefon", 20));
    for (const char *name : {"AnzRasen", "AnzHart"}) {
        auto *c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        for (int i = 0; i <= 10; ++i)
            c->addItem(QString::number(i));
        pitch->addRow(qstrcmp(name, "AnzRasen") == 0 ? QStringLiteral("Anzahl Rasenplätze")
                                                     : QStringLiteral("Anzahl Hartplätze"),
                      c);
    }
    auto *hall = new QFormLayout();
    hall->addRow(heading(QStringLiteral("Halle"), page));
    hall->addRow(QStringLiteral("Name der Halle"), makeEdit(page, "HBezeichnung", 50));
    hall->addRow(QStringLiteral("Straße"), makeEdit(page, "HStrasse", 30));
    hall->addRow(QStringLiteral("PLZ"), makeEdit(page, "HPLZ", 7));
    hall->addRow(QStringLiteral("Ort"), makeEdit(page, "HOrt", 30));
    hall->addRow(QStringLiteral("Telefon"), makeEdit(page, "HTelefon", 20));
    grid->addLayout(pitch, 0, 0);
    grid->addLayout(hall, 0, 1);
    auto *buttons = new QHBoxLayout();
    auto *store = twoLineButton("btnPlatzSpeichern", QStringLiteral("Änderungen\nspeichern"), page);
    auto *abt = twoLineButton("btnPlatzAbt", QStringLiteral("Abteilungsleiter/-in"), page);
    buttons->addWidget(store);
    buttons->addWidget(abt);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    connect(store, &QPushButton::clicked, this, &TStart::btnPlatzSpeichernClick);
    connect(abt, &QPushButton::clicked, this, [this] { showPage(PageAbteilungsleiter); });
    return page;
}

// ---------------------------------------------------------------- start-up

bool TStart::step(const Status &status)
{
    if (status)
        return true;
    m_startupFailed = true;
    Messages::error(QStringLiteral("Fehler"), status.error());
    return false;
}

void TStart::applyStoredSkin()
{
    const bool hasClubRecord = schema::tableExists(m_dm->db(), QStringLiteral("Lizenz"));
    QSqlQuery q(m_dm->db());
    int index = 4;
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
    showConnectionLamp(m_led, m_lblVerbindung, false);
    m_lblSMS->clear();
    st.holidayRegion = 1;
    st.folders.createMissing();

    startup::makeDatedCopy(st.folders, today);

    QSqlDatabase db = m_dm->db();
    auto seeded = schema::seedClubList(db);
    if (!step(seeded.status()))
        return;
    fillClubList();
    startup::deleteLeftovers(st.folders);

    st.club.clear();
    st.currentSeason = seasonForDate(today.year(), today.month());
    m_sport->clear();
    for (int i = 0; i < startup::sportNames().size(); ++i)
        m_sport->addItem(startup::sportNames()[i], i);

    Datenbanken();
    if (m_startupFailed)
        return;
    runServerSettingsStep();
    if (!step(schema::runMigrations(db)))
        return;
    auto names = startup::readAgeClassNames(db);
    if (!step(names.status()))
        return;
    st.ageClassNames = names.value();

    Datentest();
    showPage(PageVerein);
    m_halle = true;
    loadClubRecord();
    setCaption();
    showPage(PageVerein);
    runVersionCheck();
}

void TStart::Datenbanken()
{
    auto created = schema::runTableScripts(m_dm->db(), app().folders.sql);
    step(created.status());
}

void TStart::Datentest()
{
    if (m_dm && m_dm->mainOpen())
        step(rules::datentest(m_dm->db(), app().club.number));
}

void TStart::runServerSettingsStep()
{
    if (!step(schema::ensureZugang(m_dm->db())))
        return;
    const StartSettings settings = loadSettingsAtStart(m_dm->db(), app().folders);
    m_server->showStartSettings(settings);
    step(settings.status);
}

void TStart::Laden() { m_server->Laden(); }

void TStart::runVersionCheck()
{
    const QString own = FileVersion(app().folders.program + QStringLiteral("VelmoraKB"));
    if (vm::runVersionCheck(app().folders, &ServerDownload, own, [this] { m_dm->closeMain(); }))
        m_endRequested = true;
}

void TStart::btnUpdateClick()
{
    if (vm::btnUpdateClick(app().folders, [this] { m_dm->closeMain(); })) {
        // The database is closed and the updater runs: end without the close handling.
        m_closed = true;
        close();
        QApplication::quit();
    }
}

void TStart::fillClubList()
{
    m_clubList->clear();
    auto list = club::clubList(m_dm->db());
    if (!list)
        return;
    for (const club::ClubListEntry &e : list.value()) {
        m_clubList->addItem(e.name, e.number);
        const int row = m_clubList->count() - 1;
        m_clubList->setItemData(row, e.bezirkNr, Qt::UserRole + 1);
        m_clubList->setItemData(row, e.kreisNr, Qt::UserRole + 2);
        m_clubList->setItemData(row, e.number + QStringLiteral("  ") + e.name, Qt::ToolTipRole);
    }
    m_clubList->setCurrentIndex(-1);
}

void TStart::selectClubInList()
{
    ClubIdentity &c = app().club;
    int found = -1;
    if (!c.number.isEmpty())
        found = m_clubList->findData(c.number);
    if (found >= 0) {
        m_clubList->setCurrentIndex(found);
        findChild<QLineEdit *>(QStringLiteral("edVereinsnummer"))->setText(c.number);
        c.name = m_clubList->itemText(found);
        const QString region = club::regionName(m_dm->db(), m_clubList->itemData(found, Qt::UserRole + 1).toString());
        if (!region.isEmpty())
            findChild<QLineEdit *>(QStringLiteral("edBezirk"))->setText(region);
        c.region = findChild<QLineEdit *>(QStringLiteral("edBezirk"))->text();
        const QString district = club::districtName(m_dm->db(), m_clubList->itemData(found, Qt::UserRole + 2).toString());
        if (!district.isEmpty())
            findChild<QLineEdit *>(QStringLiteral("edKreis"))->setText(district);
        c.district = findChild<QLineEdit *>(QStringLiteral("edKreis"))->text();
        btnAenderungenSpeichernClick();
    }
    m_chooseClub->setVisible(m_clubList->currentIndex() < 0);
}

void TStart::cmbRUVEL_VereineClick(int index)
{
    if (index < 0)
        return;
    app().club.number = m_clubList->itemData(index).toString();
    app().club.name = m_clubList->itemText(index);
    selectClubInList();
}

void TStart::cmbSportartClick(int index)
{
    if (index < 0)
        return;
    app().club.sportNumber = index;
    app().club.sportName = m_sport->itemText(index);
    step(club::storeSport(m_dm->db(), index, app().club.sportName));
    setSessionUser(app().club.sportName);
    m_chooseSport->hide();
}

namespace {
struct EditField {
    const char *edit;
    QString club::ClubPage::*field;
};
const EditField kClubEdits[] = {
    {"edVName", &club::ClubPage::name},         {"edVVorname", &club::ClubPage::vorname},
    {"edVStrasse", &club::ClubPage::strasse},   {"edVPLZ", &club::ClubPage::plz},
    {"edVOrt", &club::ClubPage::ort},           {"edVTelefonP", &club::ClubPage::telefonP},
    {"edVTelefonG", &club::ClubPage::telefonG}, {"edVMobil", &club::ClubPage::mobil},
    {"edVFax", &club::ClubPage::fax},           {"edVEMail", &club::ClubPage::eMail},
    {"edKreis", &club::ClubPage::kreis},        {"edBezirk", &club::ClubPage::bezirk},
};
struct HeadField {
    const char *edit;
    QString club::DepartmentHead::*field;
};
const HeadField kHeadEdits[] = {
    {"AbtName", &club::DepartmentHead::name},       {"AbtVorname", &club::DepartmentHead::vorname},
    {"AbtStrasse", &club::DepartmentHead::strasse}, {"AbtPLZ", &club::DepartmentHead::plz},
    {"AbtOrt", &club::DepartmentHead::ort},         {"AbtTelPriv", &club::DepartmentHead::telPriv},
    {"AbtTelGesch", &club::DepartmentHead::telGesch}, {"AbtFax", &club::DepartmentHead::fax},
    {"AbtMobil", &club::DepartmentHead::mobil},     {"AbtMail", &club::DepartmentHead::mail},
};
struct PitchField {
    const char *edit;
    QString club::PitchHall::*field;
};
const PitchField kPitchEdits[] = {
    {"PlBezeichnung", &club::PitchHall::plBezeichnung}, {"PlStrasse", &club::PitchHall::plStrasse},
    {"PlPLZ", &club::PitchHall::plPlz},                 {"PlOrt", &club::PitchHall::plOrt},
    {"PlTelefon", &club::PitchHall::plTelefon},         {"HBezeichnung", &club::PitchHall::hBezeichnung},
    {"HStrasse", &club::PitchHall::hStrasse},           {"HPLZ", &club::PitchHall::hPlz},
    {"HOrt", &club::PitchHall::hOrt},                   {"HTelefon", &club::PitchHall::hTelefon},
};
} // namespace

void TStart::loadClubRecord()
{
    if (!m_dm || !m_dm->mainOpen())
        return;
    auto page = club::loadClubPage(m_dm->db());
    if (!step(page.status()))
        return;
    const club::ClubPage &p = page.value();
    club::fillIdentity(app().club, p, app().folders.backup);
    findChild<QLineEdit *>(QStringLiteral("edVereinsnummer"))->setText(p.vereinNr);
    for (const EditField &e : kClubEdits)
        findChild<QLineEdit *>(QLatin1String(e.edit))->setText(p.*(e.field));
    m_kamo->setChecked(p.mitgliedKamo);
    m_sport->setCurrentIndex(p.sportartNr >= 0 && p.sportartNr < m_sport->count() ? p.sportartNr : -1);
    m_chooseSport->setVisible(p.sportartNr < 0);
    m_skin->setCurrentIndex(std::clamp(p.skin, 0, m_skin->count() - 1));
    cmbSkinClick(m_skin->currentIndex());
    m_clubList->setCurrentIndex(-1);
    selectClubInList();
    step(club::stampPlayers(m_dm->db(), app().club.number));

    auto head = club::loadDepartmentHead(m_dm->db());
    if (head) {
        for (const HeadField &e : kHeadEdits)
            findChild<QLineEdit *>(QLatin1String(e.edit))->setText(head.value().*(e.field));
    }
    auto pitch = club::loadPitchHall(m_dm->db());
    if (pitch) {
        for (const PitchField &e : kPitchEdits)
            findChild<QLineEdit *>(QLatin1String(e.edit))->setText(pitch.value().*(e.field));
        findChild<QComboBox *>(QStringLiteral("AnzRasen"))->setCurrentIndex(std::clamp(pitch.value().anzRasen, 0, 10));
        findChild<QComboBox *>(QStringLiteral("AnzHart"))->setCurrentIndex(std::clamp(pitch.value().anzHart, 0, 10));
    }
}

void TStart::btnAenderungenSpeichernClick()
{
    if (!m_dm || !m_dm->mainOpen())
        return;
    ClubIdentity &c = app().club;
    club::ClubPage p;
    p.vereinNr = c.number;
    p.verein = c.name;
    for (const EditField &e : kClubEdits)
        p.*(e.field) = findChild<QLineEdit *>(QLatin1String(e.edit))->text();
    p.mitgliedKamo = m_kamo->isChecked();
    p.skin = m_skin->currentIndex();
    if (!step(club::storeClubPage(m_dm->db(), p)))
        return;
    c.number = findChild<QLineEdit *>(QStringLiteral("edVereinsnummer"))->text().trimmed();
    if (m_clubList->currentIndex() >= 0)
        c.name = m_clubList->currentText();
    club::fillContact(c, p);
    step(club::stampPlayers(m_dm->db(), c.number));
}

void TStart::btnAbtSpeichernClick()
{
    if (!m_dm || !m_dm->mainOpen())
        return;
    club::DepartmentHead h;
    for (const HeadField &e : kHeadEdits)
        h.*(e.field) = findChild<QLineEdit *>(QLatin1String(e.edit))->text();
    step(club::storeDepartmentHead(m_dm->db(), h));
}

void TStart::btnPlatzSpeichernClick()
{
    if (!m_dm || !m_dm->mainOpen())
        return;
    club::PitchHall p;
    for (const PitchField &e : kPitchEdits)
        p.*(e.field) = findChild<QLineEdit *>(QLatin1String(e.edit))->text();
    p.anzRasen = findChild<QComboBox *>(QStringLiteral("AnzRasen"))->currentIndex();
    p.anzHart = findChild<QComboBox *>(QStringLiteral("AnzHart"))->currentIndex();
    step(club::storePitchHall(m_dm->db(), p, findChild<QLineEdit *>(QStringLiteral("edVereinsnummer"))->text()));
}

void TStart::storeClubPages()
{
    btnAenderungenSpeichernClick();
    btnAbtSpeichernClick();
    btnPlatzSpeichernClick();
}

void TStart::setCaption()
{
    const QString exe = programFile();
    setWindowTitle(QStringLiteral("Velmora für Korbball, Version ") + FileVersion(exe) + QStringLiteral(" vom ")
                   + FileDate(exe).toString(QStringLiteral("dd.MM.yyyy")));
}

// ---------------------------------------------------------------- pages and actions

int TStart::currentPage() const { return m_pages->currentIndex(); }

void TStart::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

void TStart::leaveClubPagesFor(int page)
{
    storeClubPages();
    Datentest();
    showPage(page);
}

void TStart::btnSpielerClick() { leaveClubPagesFor(PageSpieler); }
void TStart::btnAdressenClick() { leaveClubPagesFor(PageAdressen); }
void TStart::btnSchiriClick() { leaveClubPagesFor(PageSchiri); }

void TStart::btnSicherungClick()
{
    storeClubPages();
    hide();
    bool restored = false;
    {
        TSicherStart window(*m_dm, nullptr);
        window.exec();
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
    show();
    if (!m_dm->mainOpen())
        step(m_dm->openMain());
    showPage(PageVerein);
}

void TStart::btnInfoClick()
{
    TAboutBox box(this);
    box.exec();
}

void TStart::btnHandbuchClick()
{
    Messages::openFile(app().folders.program + QStringLiteral("VelmoraKB_Handbuch.PDF"));
}

int TStart::helpTopicOfPage() const
{
    switch (currentPage()) {
    case PageVerein: return 2;
    case PageSpieler: return 6;
    case PageAdressen: return 7;
    case PageSchiri: return 115;
    default: return 0;
    }
}

void TStart::btnHilfeClick()
{
    const int topic = helpTopicOfPage();
    if (topic > 0)
        Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(topic)));
}

void TStart::cmbSkinClick(int index)
{
    if (index < 0 || !m_dm || !m_dm->mainOpen())
        return;
    if (index == m_appliedSkin) {
        // The look is in place already; only the choice is stored.
        StoreSkin(index);
        return;
    }
    if (step(ApplySkin(index, this)))
        m_appliedSkin = index;
}

void TStart::printBlankReport(const QString &templateName)
{
    report::previewTemplate(app().folders.reports + templateName, app().folders.importExport);
}

// ---------------------------------------------------------------- events

void TStart::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (app().startFlag)
        QTimer::singleShot(0, this, &TStart::firstActivation);
}

void TStart::firstActivation()
{
    if (!app().startFlag)
        return;
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const QList<QDateEdit *> pickers = findChildren<QDateEdit *>();
    for (QDateEdit *picker : pickers) {
        if (picker->calendarWidget())
            ApplyCalendarStyle(picker->calendarWidget(), app().calendarStyle);
    }
    QApplication::processEvents();
    for (QDateEdit *picker : pickers)
        MarkHolidays(picker);
    renewOutdatedUpdater(m_pop, app().folders, &ServerDownload);
    app().startFlag = false;
}

bool TStart::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && !QApplication::activeModalWidget()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter moves on like Tab and never triggers a button.
                focusNextChild();
                return true;
            }
            if (key->key() == Qt::Key_F1) {
                Messages::openUrl(QUrl(QStringLiteral("help:2")));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TStart::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        storeClubPages();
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
