/*
 * Puts a PassForm on screen and reads it back through two arrays, m_edits and m_ticks, whose
 * positions are the field and tick numbers of the form. The constructor fills these arrays before
 * anything else uses them, then gets the starting values from passStartForm and hands them to
 * showForm. After that the widgets hold the state: form() collects it anew for each print. The
 * date of birth takes its own path through the date picker, and its check on leaving the field
 * tells the Enter handling, through m_dateRejected, whether the focus may move on.
 */
#include "sheets/ui/TPassantrag.h"

#include "ui_TPassantrag.h"

#include "core/TDM.h"
#include "core/widgets/FormLook.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/MaskedDatePicker.h"
#include "platform/Messages.h"
#include "platform/ui/WindowFit.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>

#include <utility>

namespace vm {

using namespace sheets;

namespace {

// The pass application has no topic of its own; it is described with the player page it is opened from.
constexpr int kHelpTopic = 6;
// Window title and also the heading of the error shown when the start values cannot be read.
const QString kCaption = QStringLiteral("Passantrag");

} // namespace

TPassantrag::TPassantrag(TDM &dm, const PassSource &source, QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TPassantrag>()), m_dm(dm)
{
    ui->setupUi(this);
    fitToScreen(this, size());
    setWindowTitle(kCaption);

    // The order must be that of the PassField numbers, as the loops pair m_edits[f] with texts[f]
    // and passFields()[f]. A swapped entry would put text into the wrong field, and a left out one
    // would leave a null pointer at the end of the array. The entry for PassGebDat is the line
    // edit inside the date picker.
    m_edits = {ui->edVNr,        ui->edVerein,         ui->edPLZ,      ui->edOrt,     ui->edKreis,
               ui->edName,       ui->edVorname,        ui->edPLZSpieler, ui->edOrtSpieler, ui->edStrasseSpieler,
               ui->edGebDat->lineEdit(), ui->edLand,   ui->edDatum};
    // Same rule as for the edits: position t here is ticks[t] of the form, so a new tick has to be
    // added at the same place in both.
    m_ticks = {ui->chkFaustballFeld,      ui->chkFaustballHalle,        ui->chkKorbballFeld,
               ui->chkKorbballHalle,      ui->chkKorfball,              ui->chkPrellball,
               ui->chkRingtennis,         ui->chkIndiaca,               ui->chkBuliJa,
               ui->chkBuliNein,           ui->chkWechselOhneSperreJa,   ui->chkWechselOhneSperreNein,
               ui->chkPassErst,           ui->chkPassNeu,               ui->chkPassAblauf,
               ui->chkPassUnbrauchbar,    ui->chkPassVerbandWechsel,    ui->chkPassVerlust,
               ui->chkPassVerlustErklaerung, ui->chkPassNamen,          ui->chkPassUmmelde,
               ui->chkPassVereinswechsel, ui->chkAusnahmeSchueler,      ui->chkAusnahmeJugend,
               ui->chkAusnahmeArzt};
    for (int f = 0; f < PassFieldCount; ++f)
        if (passFields()[f].limit > 0 && f != PassGebDat) // the date's mask sets its length
            m_edits[f]->setMaxLength(passFields()[f].limit);

    markHeading(ui->lblTitel);
    QFont notice = ui->lblHinweisUnvollstaendig->font();
    notice.setBold(true);
    ui->lblHinweisUnvollstaendig->setFont(notice);
    markColoured(ui->lblHinweisUnvollstaendig, QColor(0xb0, 0, 0));
    markColoured(ui->lblBuliPflicht, QColor(0xb0, 0, 0));
    ui->grpBuli->setTitle(ui->grpBuli->title() + QStringLiteral(" *"));

    m_printMenu = new QMenu(this);
    m_printMenu->setObjectName(QStringLiteral("ppDruck"));
    QAction *filled = m_printMenu->addAction(QStringLiteral("Passantrag (ausgefüllt)"));
    filled->setObjectName(QStringLiteral("mnuAusgefuellt"));
    QAction *blank = m_printMenu->addAction(QStringLiteral("Leerformular"));
    blank->setObjectName(QStringLiteral("mnuLeerformular"));
    connect(filled, &QAction::triggered, this, [this] { PrintPassApplication(true); });
    connect(blank, &QAction::triggered, this, [this] { PrintPassApplication(false); });
    connect(ui->btnDrucken, &QPushButton::clicked, this, [this] {
        // At the mouse; under the button when it was pressed from the keyboard with the mouse elsewhere.
        QPoint at = QCursor::pos();
        if (!rect().contains(mapFromGlobal(at)))
            at = ui->btnDrucken->mapToGlobal(QPoint(0, ui->btnDrucken->height()));
        m_printMenu->popup(at);
    });
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TPassantrag::btnHilfeClick);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TPassantrag::btnHilfeClick);

    connect(ui->edGebDat, &MaskedDatePicker::editingFinished, this, &TPassantrag::edGebDatExit);
    connect(ui->edGebDat, &MaskedDatePicker::daySelected, this, [this] { ui->edLand->setFocus(); });

    // A failure is reported once. The second try goes without the pass number, so the club's
    // fields can still be filled; if that fails too, the form opens with a default PassForm.
    Result<PassForm> start = passStartForm(m_dm.db(), source, today);
    if (!start) {
        Messages::error(kCaption, start.error());
        // The club part is known without the register.
        PassSource clubOnly = source;
        clubOnly.passNumber.clear();
        start = passStartForm(m_dm.db(), clubOnly, today);
    }
    showForm(start ? start.value() : PassForm());
}

// Defined here because the header knows Ui::TPassantrag by declaration alone, and unique_ptr needs
// the whole type to delete it.
TPassantrag::~TPassantrag() = default;

void TPassantrag::showForm(const PassForm &form)
{
    for (int f = 0; f < PassFieldCount; ++f)
        if (f != PassGebDat)
            m_edits[f]->setText(form.texts[f]);
    // Text that is no date in this format gives an invalid QDate: "05.03.1998" is taken over,
    // "31.02.1998" is not.
    ui->edGebDat->setDate(QDate::fromString(form.texts[PassGebDat], QStringLiteral("dd.MM.yyyy")));
    for (int t = 0; t < PassTickCount; ++t) {
        QAbstractButton *b = m_ticks[t];
        // A radio of a pair unchecks only with its exclusivity off.
        const bool exclusive = b->autoExclusive();
        // With both buttons of a pair to be cleared, setChecked(false) on the checked one would be
        // ignored while it is exclusive. Switching this off for the moment also keeps one button
        // from changing its partner, so the ticks stand as the form has them.
        b->setAutoExclusive(false);
        b->setChecked(form.ticks[t]);
        b->setAutoExclusive(exclusive);
    }
    ui->ScrollBox1->verticalScrollBar()->setValue(0);
}

PassForm TPassantrag::form() const
{
    PassForm out;
    for (int f = 0; f < PassFieldCount; ++f)
        out.texts[f] = m_edits[f]->text();
    const QDate birth = ui->edGebDat->date();
    // Replaces the raw mask text the loop above has just copied, so a half typed date comes out as
    // an empty string.
    out.texts[PassGebDat] = birth.isValid() ? birth.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    for (int t = 0; t < PassTickCount; ++t)
        out.ticks[t] = m_ticks[t]->isChecked();
    return out;
}

void TPassantrag::PrintPassApplication(bool filled)
{
    const PassForm current = form();
    // A null pointer asks for the blank form. The pointer refers to a local copy, which lives
    // until this call returns.
    printPassApplication(m_report, m_dm.folders().reports, m_dm.folders().importExport, filled ? &current : nullptr);
}

void TPassantrag::edGebDatExit()
{
    // An empty date is allowed and skips the check. The flag is set anew at each exit, so a
    // corrected date clears an earlier rejection.
    const bool typed = !ui->edGebDat->isEmpty();
    m_dateRejected = typed && !CheckDateEdit(ui->edGebDat->lineEdit());
}

void TPassantrag::btnHilfeClick()
{
    // Gives "help:6". The help test searches the sources for this pattern and needs the argument
    // to be a constant named like k...HelpTopic or the result of a helpTopic() function.
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic)));
}

void TPassantrag::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Repeated after the base class has handled the event, so the form starts at its top each time
    // it is shown and not just after filling.
    ui->ScrollBox1->verticalScrollBar()->setValue(0);
}

void TPassantrag::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on through the form, as in the main window; it never prints.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A rejected date keeps the focus where CheckDateEdit put it.
        if (!std::exchange(m_dateRejected, false))
            focusNextChild();
        // Returning without the base class matters: QDialog would press the default button on
        // Enter. The exchange above also resets the flag, so a rejected date holds back one Enter
        // and the next one moves on.
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vm
