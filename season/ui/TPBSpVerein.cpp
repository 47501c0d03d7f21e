/*
 * Lists the own club's matches by season, league, home or away and date range, and prints them or
 * writes them to a calendar file. Each filter change ends in SpieleAnzeigen, which queries the
 * database and replaces both the table and m_matches. Printing and the calendar work from
 * m_matches, so they give out what the table shows. Choosing a season resets the dates and refills
 * the league box; m_filling keeps the signals of such refills from starting queries of their own.
 */
#include "season/ui/TPBSpVerein.h"

#include "ui_TPBSpVerein.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/MaskedDatePicker.h"
#include "platform/FileWrite.h"
#include "platform/Messages.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyCursor.h"
#include "season/SelectedPlan.h"
#include "platform/ui/WindowFit.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QUrl>
#include <algorithm>

namespace vm {

using namespace season::prints;

namespace {
const QString kCaption = QStringLiteral("Spiele eines Vereins");
// Same order as the cells built in SpieleAnzeigen. The three empty headings belong to columns 7 to
// 9, which are hidden.
const QStringList kHeaders = {QStringLiteral("Staffel"), QStringLiteral("Datum"), QStringLiteral("Zeit"),
                              QStringLiteral("Tag"),     QStringLiteral("Heim"),  QStringLiteral("Gast"),
                              QStringLiteral("Erg."),    QString(),               QString(),
                              QString(),                 QStringLiteral("Ort")};
}

// The plan serves only to preselect its season; the matches themselves are queried for the club in
// app().
TPBSpVerein::TPBSpVerein(TDM &dm, season::SelectedPlan &plan, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPBSpVerein>()), m_dm(dm), m_plan(plan)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    setWindowTitle(kCaption + QStringLiteral(" - ") + app().club.name);
    auto *group = new QButtonGroup(this);
    // Exactly one of the three buttons stays checked, which side() relies on.
    group->setExclusive(true);
    for (QToolButton *b : {ui->btnGesamt, ui->btnHeim, ui->btnAusw})
        group->addButton(b);
    ui->btnGesamt->setChecked(true);
    // buttonClicked reports clicks by the user, not setChecked, so the default set above starts no
    // query. The league handler is reused because it reloads the list and also renews the heading
    // with the side.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { cmbStaffelChange(); });

    auto *menu = new QMenu(ui->btnDruck);
    menu->setObjectName(QStringLiteral("mnuDruck"));
    QAction *portrait = menu->addAction(QStringLiteral("drucken OHNE Ortsangabe (Hochformat)"));
    portrait->setObjectName(QStringLiteral("actHochformat"));
    QAction *landscape = menu->addAction(QStringLiteral("drucken MIT Ortsangabe (Querformat)"));
    landscape->setObjectName(QStringLiteral("actQuerformat"));
    connect(portrait, &QAction::triggered, this, [this] { drucken(false); });
    connect(landscape, &QAction::triggered, this, [this] { drucken(true); });
    ui->btnDruck->setMenu(menu);
    // A click opens the menu at once; printing starts only from its two entries, which differ in
    // the venue and the paper format.
    ui->btnDruck->setPopupMode(QToolButton::InstantPopup);
    connect(ui->btnKalender, &QToolButton::clicked, this, &TPBSpVerein::btnKalenderClick);
    connect(ui->btnEnde, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->btnHilfe, &QToolButton::clicked, this, &TPBSpVerein::btnHilfeClick);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TPBSpVerein::btnHilfeClick);
    // currentIndexChanged also fires when code fills the box, so cmbSaisonChange returns at once
    // while m_filling is set.
    connect(ui->cmbSaison, &QComboBox::currentIndexChanged, this, &TPBSpVerein::cmbSaisonChange);
    // The flag is tested here and not in cmbStaffelChange, which the side buttons call as well.
    connect(ui->cmbStaffel, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            cmbStaffelChange();
    });
    connect(ui->cmbDatVon, &MaskedDatePicker::editingFinished, this, &TPBSpVerein::datumExit);
    connect(ui->cmbDatBis, &MaskedDatePicker::editingFinished, this, &TPBSpVerein::datumExit);
    // Picking a day reloads the list and then moves the focus on: from the start date to the end
    // date, and from there to the season box.
    connect(ui->cmbDatVon, &MaskedDatePicker::daySelected, this, [this] {
        datumExit();
        ui->cmbDatBis->lineEdit()->setFocus();
    });
    connect(ui->cmbDatBis, &MaskedDatePicker::daySelected, this, [this] {
        datumExit();
        ui->cmbSaison->setFocus();
    });

    ui->LB->setColumnCount(kHeaders.size());
    ui->LB->setHorizontalHeaderLabels(kHeaders);
    ui->LB->verticalHeader()->hide();
    // These columns hold an empty text and the two goal counts; the visible result is in column 6.
    for (int c = 7; c <= 9; ++c)
        ui->LB->setColumnHidden(c, true);
    ui->LB->horizontalHeader()->setStretchLastSection(true);

    // Opening: the season of the loaded plan (else the newest), its range and leagues.
    const auto seasons = clubSeasons(m_dm.db());
    if (!seasons.ok())
        Messages::error(kCaption, seasons.error());
    // Adding the first entry and setting the index would each fire the season handler; the flag
    // holds them back until the box is complete.
    m_filling = true;
    ui->cmbSaison->addItems(seasons.ok() ? seasons.value() : QStringList());
    // findText gives -1 when the plan's season is not in the list, and max turns that into the
    // first entry.
    ui->cmbSaison->setCurrentIndex(std::max(0, ui->cmbSaison->findText(m_plan.season)));
    m_filling = false;
    // Without any season both boxes are disabled and no query runs. The league box then stays
    // empty, which SpieleAnzeigen takes as its sign to do nothing.
    const bool any = ui->cmbSaison->count() > 0;
    ui->cmbSaison->setEnabled(any);
    ui->cmbStaffel->setEnabled(any);
    // Has to be called by hand, because the signals of the filling were held back.
    if (any)
        cmbSaisonChange();
    // cmbSaisonChange does not set the heading, so it is done here.
    showText();
}

TPBSpVerein::~TPBSpVerein() = default;

void TPBSpVerein::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Styling the calendars and marking the holidays is needed only at the first display.
    if (m_shown)
        return;
    m_shown = true;
    for (MaskedDatePicker *p : {ui->cmbDatVon, ui->cmbDatBis}) {
        ApplyCalendarStyle(p->calendar(), app().calendarStyle);
        MarkHolidays(p->calendar());
    }
    showText();
}

Side TPBSpVerein::side() const
{
    // btnGesamt needs no test of its own: if neither of the other two is checked, all matches are
    // meant.
    return ui->btnHeim->isChecked() ? Side::Home : ui->btnAusw->isChecked() ? Side::Away : Side::All;
}

void TPBSpVerein::showText()
{
    const Side s = side();
    ui->lblText->setText(app().club.name + QStringLiteral(" - ")
                         + (s == Side::Home   ? QStringLiteral("Heimspiele")
                            : s == Side::Away ? QStringLiteral("Auswärtsspiele")
                                              : QStringLiteral("alle Spiele")));
}

void TPBSpVerein::cmbSaisonChange()
{
    if (m_filling)
        return;
    const QString season = ui->cmbSaison->currentText();
    const auto range = seasonRange(season);
    // The dates are set before the query below, which reads them from the boxes. Dates the user
    // had entered for another season are replaced.
    ui->cmbDatVon->setDate(range.first);
    ui->cmbDatBis->setDate(range.second);
    // Clearing and refilling change the index several times; with the flag set, the one query at
    // the end is enough.
    m_filling = true;
    ui->cmbStaffel->clear();
    // The value 0 stands for all leagues; drucken tests for it as well.
    ui->cmbStaffel->addItem(QStringLiteral("alle"), 0);
    const auto leagues = seasonLeagues(m_dm.db(), season, app().ageClassNames);
    if (!leagues.ok())
        Messages::error(kCaption, leagues.error());
    // If the leagues cannot be read, only the entry for all remains and the list still works. A
    // league Kreisliga of age class A-Jugend reads "Kreisliga  (A-Jugend)"; without an age class
    // the name stands alone.
    for (const League &l : leagues.ok() ? leagues.value() : QList<League>())
        ui->cmbStaffel->addItem(l.ageClass.isEmpty() ? l.name : l.name + QStringLiteral("  (") + l.ageClass + QLatin1Char(')'),
                                l.idNr);
    ui->cmbStaffel->setCurrentIndex(0);
    m_filling = false;
    SpieleAnzeigen();
}

void TPBSpVerein::cmbStaffelChange()
{
    SpieleAnzeigen();
    showText();
}

void TPBSpVerein::datumExit()
{
    // Both dates must pass before a query runs, whichever field was left. Otherwise the list stays
    // as it was.
    for (MaskedDatePicker *p : {ui->cmbDatVon, ui->cmbDatBis})
        if (!CheckDateEdit(p->lineEdit()))
            return;
    SpieleAnzeigen();
}

void TPBSpVerein::SpieleAnzeigen()
{
    if (ui->cmbStaffel->count() == 0)
        return;
    // Table and m_matches are emptied together before the query. If it fails, both stay empty, and
    // printing and the calendar refuse instead of giving out old matches.
    ui->LB->setRowCount(0);
    m_matches.clear();
    ClubListQuery q;
    q.ownClub = app().club.number;
    q.league = ui->cmbStaffel->currentData().toInt();
    q.side = side();
    q.from = ui->cmbDatVon->date();
    q.to = ui->cmbDatBis->date();
    const auto listing = listClubMatches(m_dm.db(), q, app().ageClassNames);
    if (!listing.ok()) {
        Messages::error(kCaption, listing.error());
        return;
    }
    // The end date of the listing is put back into the box, so that the box and the remark drucken
    // builds from it agree with the listing.
    if (listing.value().rangeCorrected) {
        Messages::warning(QString(), QStringLiteral("Das 'Datum bis' muss größer oder gleich dem 'Datum von' sein !"));
        ui->cmbDatBis->setDate(listing.value().to);
    }
    m_matches = listing.value().matches;
    ui->LB->setRowCount(m_matches.size());
    for (int r = 0; r < m_matches.size(); ++r) {
        const ClubMatch &m = m_matches[r];
        // Eleven cells in the order of kHeaders; the column numbers used for hiding and centring
        // depend on it.
        const QStringList cells = {m.league, m.date.toString(QStringLiteral("dd.MM.yyyy")), m.time, QString::number(m.matchday),
                                   m.home, m.away, m.result, QString(), QString::number(m.goals1),
                                   QString::number(m.goals2), m.venue};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Centres date, time, matchday and result.
            if (c == 1 || c == 2 || c == 3 || c == 6)
                item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item.
            ui->LB->setItem(r, c, item);
        }
    }
    // Comes after the filling, since the widths are measured on the contents.
    ui->LB->resizeColumnsToContents();
}

void TPBSpVerein::drucken(bool withVenue)
{
    if (m_matches.isEmpty()) {
        Messages::error(QStringLiteral("FEHLER"), QStringLiteral("Keine Daten vorhanden !"));
        return;
    }
    BusyCursor busy;
    // Writes the matches through the same connection the report reads below, and stops before the
    // preview if that fails.
    if (Status s = fillClubPrint(m_dm.tempDb(), m_matches); !s) {
        Messages::error(kCaption, s.error());
        return;
    }
    const bool all = ui->cmbStaffel->currentData().toInt() == 0;
    // The remark names the league by its name, without the age class of the list entry.
    QString leagueName;
    // The first match of the chosen league supplies the name. For all leagues it stays empty and
    // goes to clubRemark that way.
    if (!all)
        for (const ClubMatch &m : m_matches)
            if (m.planId == ui->cmbStaffel->currentData().toInt()) {
                leagueName = m.leagueName;
                break;
            }
    report::Report r;
    r.load(m_dm.folders().reports + clubTemplate(withVenue));
    r.bindDataset(QStringLiteral("frxDBTemp"), m_dm.tempDb(), QStringLiteral("Temp"));
    // As the aliases are cleared after binding, the order of these two calls has to stay.
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.setValue(QStringLiteral("Verein"), app().club.name);
    r.setValue(QStringLiteral("Bemerk"), clubRemark(ui->cmbSaison->currentText(), leagueName, side(), ui->cmbDatVon->date(),
                                                    ui->cmbDatBis->date()));
    r.setExportFolder(m_dm.folders().importExport);
    r.showPreview();
}

void TPBSpVerein::btnKalenderClick()
{
    if (m_matches.isEmpty()) {
        Messages::error(QStringLiteral("FEHLER"), QStringLiteral("Keine Daten vorhanden !"));
        return;
    }
    // Only the name part goes through CleanFileName, so the separators of the folder path are
    // kept. The slash of the season becomes a hyphen first: 2023/24 turns into 2023-24.
    const QString suggested = m_dm.folders().importExport
                              + CleanFileName(QStringLiteral("Spiele ") + app().club.name + QLatin1Char(' ')
                                              + ui->cmbSaison->currentText().replace(QLatin1Char('/'), QLatin1Char('-')))
                              + QStringLiteral(".ics");
    const QString path = Messages::saveFile(kCaption, suggested, QStringLiteral("Kalender (*.ics)"));
    // An empty path means the user cancelled the file dialog, so it ends without a message.
    if (path.isEmpty())
        return;
    // The current time is passed in as UTC. The success message below appears only when the whole
    // file has been written.
    if (Status s = writeFileWhole(path, clubCalendar(m_matches, app().club.name, app().club.number,
                                                            QDateTime::currentDateTimeUtc())); !s) {
        Messages::error(kCaption, s.error());
        return;
    }
    Messages::info(kCaption, QStringLiteral("Die Spiele wurden als Kalenderdatei gespeichert:\n%1").arg(path));
}

void TPBSpVerein::btnHilfeClick()
{
    // The dialog has a single page and so one fixed topic, shared by the button and F1.
    Messages::openUrl(QUrl(QStringLiteral("help:360")));
}

} // namespace vm
