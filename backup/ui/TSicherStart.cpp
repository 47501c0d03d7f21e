/*
 * Runs the maintenance of the register database on its closed file: compacting, repairing, backing
 * up, mailing and restoring. The constructor closes the database, clears leftovers, makes a safety
 * copy and takes the size that later gains are measured against. The button handlers pass the file
 * to the backup functions and show the outcome; m_target and m_archiveName together give the
 * archive's path. A finished backup turns restoring off, and a finished restore closes the window.
 * Closing or destroying the window opens the database again, once.
 */
#include "backup/ui/TSicherStart.h"

#include "platform/ui/BusyCursor.h"
#include "ui_TSicherStart.h"

#include "backup/Backup.h"
#include "core/AppState.h"
#include "core/Global.h"
#include "core/TDM.h"
#include "core/widgets/DatabaseLock.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QUrl>

namespace vm {

namespace {

constexpr int kHelpTopic = 420;

const QString kCaptionCompact = QStringLiteral("Datenbank komprimieren");
const QString kCaptionRepair = QStringLiteral("Datenbank reparieren");
const QString kCaptionBackup = QStringLiteral("Daten sichern");
const QString kCaptionRestore = QStringLiteral("Daten wiederherstellen");

// Paths are held with "/" and turned into the platform's form only for display; text coming back
// from the window goes through fromNativeSeparators().
QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

TSicherStart::TSicherStart(TDM &dm, QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TSicherStart>()), m_dm(dm), m_today(today)
{
    ui->setupUi(this);
    // Enter in the file field must not start a button's action.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    connect(ui->btnKompress, &QPushButton::clicked, this, &TSicherStart::btnKompressClick);
    connect(ui->btnReparieren, &QPushButton::clicked, this, &TSicherStart::btnReparierenClick);
    connect(ui->btnOrdnerWaehlen, &QPushButton::clicked, this, &TSicherStart::btnOrdnerWaehlenClick);
    connect(ui->btnSicherung, &QPushButton::clicked, this, &TSicherStart::btnSicherungClick);
    connect(ui->btnMail, &QPushButton::clicked, this, &TSicherStart::btnMailClick);
    connect(ui->btnFO1, &QToolButton::clicked, this, &TSicherStart::btnFO1Click);
    // textChanged also fires on setText(), so a file picked in btnFO1Click() updates the button
    // without a further call.
    connect(ui->FO1, &QLineEdit::textChanged, this, &TSicherStart::updateRestoreButton);
    connect(ui->btnWiederherstellen, &QPushButton::clicked, this, &TSicherStart::btnWiederherstellenClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TSicherStart::btnHilfeClick);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TSicherStart::btnHilfeClick);
    // close() on the visible dialog ends in done() by way of reject(), so this button opens the
    // database again too.
    connect(ui->btnEnde, &QPushButton::clicked, this, &QDialog::close);

    const Folders &folders = m_dm.folders();
    ui->lblNach->clear();
    ui->lblGewinn->clear();
    ui->lblOrdner->setText(shown(folders.data));

    // A removed USB stick falls back to the program's backup folder.
    const QString target = backup::initialTarget(app().club.backupFolder, folders.backup);
    // A comparison of text: initialTarget() ends in a separator, so folders.backup must end in one
    // as well to be recognised. Only this folder is created; a remembered one is used only when it
    // exists.
    if (target == folders.backup)
        QDir().mkpath(folders.backup);
    // Fixed when the window opens, e.g. "2016-08-10-VELMORA.max"; a backup made after midnight
    // still carries the opening day, as writeBackup() is given the same m_today.
    m_archiveName = backup::archiveName(m_today);
    ui->lblSicherdatei->setText(m_archiveName);
    showTarget(target);
    ui->btnSicherung->setEnabled(!m_target.isEmpty());
    ui->btnMail->setEnabled(false);
    updateRestoreButton();

    ui->lp1->setValue(0);

    // Has to come before the cleanup and the safety copy, which work on the files themselves. The
    // database then stays closed until reopenDatabase().
    m_dm.closeMain();
    // What a backup or restore killed midway left behind in an earlier run.
    backup::removeLeftovers(folders, {m_target, folders.backup});
    const QString dbFile = m_dm.mainFile();
    if (QFileInfo::exists(dbFile)) {
        // Safety copy of the file as it was before this window touched it.
        const Status copied = backup::makeSafetyCopy(dbFile, folders.scratch);
        // Only reported: the window opens all the same and its buttons stay usable.
        if (!copied)
            Messages::error(QStringLiteral("Datensicherung"), copied.error());
    }
    // 0 stands for a missing or empty file; m_vor then stays 0 and the label is left alone.
    const qint64 size = backup::fileSize(dbFile);
    if (size > 0) {
        m_vor = size;
        ui->lblVor->setText(backup::bytesText(m_vor));
    }
}

// Covers a window destroyed without passing through done(). m_dm is a reference, so the TDM must
// outlive the window.
TSicherStart::~TSicherStart()
{
    reopenDatabase();
}

// Opens the database before the dialog ends, so a caller waiting in exec() goes on only after the
// attempt.
void TSicherStart::done(int result)
{
    reopenDatabase();
    QDialog::done(result);
}

void TSicherStart::reopenDatabase()
{
    if (m_reopened)
        return;
    // Set before the attempt, which may wait on a question to the user: a second call meanwhile,
    // or the destructor later, returns at once. A failed attempt is not repeated either.
    m_reopened = true;
    const Status s = retryWhileLocked([this] { return m_dm.openMain(); }, m_dm.mainFile(),
                                      QStringLiteral("„Abbrechen“ beendet Velmora; was Sie vor dem Öffnen der "
                                                     "Datensicherung eingegeben haben, ist gespeichert."));
    // The cancelled lock was told by the question.
    if (!s && !lockedByOther(s))
        Messages::error(QStringLiteral("Datensicherung"), s.error());
}

// Keeps the label and m_target in step; the separator lets m_target + m_archiveName form a path,
// "/media/stick" becoming "/media/stick/".
void TSicherStart::showTarget(const QString &folder)
{
    m_target = backup::withSeparator(QDir::fromNativeSeparators(folder));
    ui->lblSicherordner->setText(shown(m_target));
}

void TSicherStart::updateRestoreButton()
{
    // m_backupDone is never reset, so after a successful backup this window offers no restore any
    // more.
    const bool chooserOpen = !m_backupDone;
    ui->FO1->setEnabled(chooserOpen);
    ui->btnFO1->setEnabled(chooserOpen);
    ui->btnWiederherstellen->setEnabled(chooserOpen && backup::isArchiveName(ui->FO1->text().trimmed()));
}

void TSicherStart::setProgress(qint64 done, qint64 total)
{
    // Guards the division below when there is nothing to measure.
    if (total == 0)
        return;
    // 15 of 40 gives 37.5 and shows as 38.
    ui->lp1->setValue(qRound(double(done) * 100.0 / double(total)));
    // Repaint while the work runs; clicks wait until it is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSicherStart::showSizesAfter(const QString &caption, const QString &message, bool repairing)
{
    BusyCursor busy;
    m_dm.closeMain();
    const QString dbFile = m_dm.mainFile();
    const Status s = repairing ? backup::repair(dbFile) : backup::compact(dbFile);
    // Measured after a failure too, so the labels tell the file's real size.
    const qint64 size = backup::fileSize(dbFile);
    if (size > 0) {
        m_nach = size;
        ui->lblNach->setText(backup::bytesText(m_nach));
        // m_vor stays the size at opening, so the gain covers all runs in this window: 10000 to
        // 8000 bytes shows 2000, and a second run that saves nothing still shows 2000. It is
        // negative when the file has grown.
        ui->lblGewinn->setText(backup::bytesText(m_vor - m_nach));
    }
    // The wait cursor must be gone before a message waits for the user.
    busy.release();
    if (!s) {
        Messages::error(caption, s.error());
        return;
    }
    Messages::info(caption, message);
}

void TSicherStart::btnKompressClick()
{
    showSizesAfter(kCaptionCompact, QStringLiteral("Die Datenbank wurde komprimiert !"), false);
}

void TSicherStart::btnReparierenClick()
{
    // repair() also leaves the file compact, hence one message for both.
    showSizesAfter(kCaptionRepair, QStringLiteral("Die Datenbank wurde überprüft und komprimiert !"), true);
}

void TSicherStart::btnOrdnerWaehlenClick()
{
    const QString chosen = Messages::chooseFolder(QStringLiteral("Sicherungsordner: ") + m_target, m_target);
    // Cancelling keeps the former target and the state of the backup button.
    if (chosen.isEmpty())
        return;
    showTarget(chosen);
    // On Linux "the same drive" means the same file system.
    if (!backup::sameFileSystem(m_dm.folders().data, m_target)) {
        ui->btnSicherung->setEnabled(true);
        return;
    }
    // Off until the question is answered with Yes. After No the new folder stays the target, but a
    // backup is possible only once another choice turns the button on.
    ui->btnSicherung->setEnabled(false);
    const Button answer = Messages::ask(
        kCaptionBackup,
        QStringLiteral("Eine Datensicherung sollte nicht auf das Datenlaufwerk ausgeführt werden.\n"
                       "Bei einem Defekt der Festplatte geht in diesem Fall auch die Datensicherung verloren!\n\n"
                       "Möchten Sie die Datensicherung trotzdem in den gewählten Ordner speichern ?\n\n"),
        Yes | No, No, Icon::Warning);
    if (answer == Yes)
        ui->btnSicherung->setEnabled(true);
}

void TSicherStart::btnSicherungClick()
{
    BusyCursor busy;
    ui->lp1->setValue(0);
    m_dm.closeMain();
    const QString dbFile = m_dm.mainFile();
    const auto written = backup::writeBackup(dbFile, m_target, m_today,
                                             [this](qint64 done, qint64 total) { setProgress(done, total); });
    // Returns before m_backupDone is set, so both another backup and a restore remain possible.
    if (!written.ok()) {
        busy.release();
        Messages::error(kCaptionBackup, written.error());
        return;
    }
    // The constructor reads this value, so the next window in the same run starts with this
    // folder.
    app().club.backupFolder = m_target;
    // Both notes are written after the archive was compared with the file, so the archive holds
    // the database as it was before them.
    const Status stored = backup::storeTargetFolder(dbFile, m_target);
    // The overview tells when the last backup was made.
    const Status noted = backup::storeLastBackup(dbFile, written.value(), QDateTime(m_today, QTime::currentTime()));
    busy.release();
    // A note that fails does not undo the backup: one error is shown, the folder's before the
    // time's, and the success message still follows.
    if (!stored)
        Messages::error(kCaptionBackup, stored.error());
    else if (!noted)
        Messages::error(kCaptionBackup, noted.error());
    Messages::info(kCaptionBackup, QStringLiteral("Die Datensicherung wurde ausgeführt.\n\n\nDie Sicherungsdatei\n\n")
                                       + m_archiveName + QStringLiteral("\n\nwurde in den Ordner\n\n") + shown(m_target)
                                       + QStringLiteral("\n\ngespeichert!\n"));
    ui->btnMail->setEnabled(true);
    m_backupDone = true;
    updateRestoreButton();
}

void TSicherStart::btnMailClick()
{
    // Built from the target as it is now. If another folder was chosen after the backup and holds
    // no archive of this name, the click does nothing.
    const QString archive = m_target + m_archiveName;
    if (!QFileInfo::exists(archive))
        return;
    const MailMessage m = backup::supportMail(archive);
    if (const Status s = SendMail(m.subject, m.body, m.attachment, m.toAddress, QString(), QString(), QString()); !s)
        Messages::error(QString::fromUtf8(kMailCaption), s.error());
}

void TSicherStart::btnFO1Click()
{
    const QString file = Messages::openFile(QStringLiteral("Sicherungsdatei wählen"), m_target,
                                            QStringLiteral("Sicherungsdateien (*.max)|*.max"));
    if (!file.isEmpty())
        ui->FO1->setText(shown(file));
}

void TSicherStart::btnWiederherstellenClick()
{
    const QString archive = QDir::fromNativeSeparators(ui->FO1->text().trimmed());
    // Repeats the button's condition, because the method is public and can be called without the
    // button.
    if (!backup::isArchiveName(archive))
        return;
    ui->lp1->setValue(0);
    m_dm.closeMain();
    const Status s = backup::restore(archive, m_dm.mainFile(),
                                     [this](qint64 done, qint64 total) { setProgress(done, total); });
    if (!s) {
        // The database is still the one the program had; it runs on with it.
        Messages::error(kCaptionRestore, QStringLiteral("Fehler\n\n") + s.error());
        return;
    }
    // targetFolder() then returns the folder the archive came from.
    showTarget(QFileInfo(archive).absolutePath());
    Messages::info(kCaptionRestore, QStringLiteral("Die Datenwiederherstellung wurde ausgeführt.\n\n\n"
                                                   "Das Programm VELMORA wird aus Sicherheitgründen beendet ! \n\n"));
    // Set before accept(), which runs done() and opens the restored database; whoever regains
    // control after that must already see the flag.
    m_restoreDone = true;
    accept();
}

void TSicherStart::btnHilfeClick()
{
    Messages::openUrl(QUrl(QStringLiteral("help:%1").arg(kHelpTopic)));
}

} // namespace vm
