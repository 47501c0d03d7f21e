/*
 * Puts the program's messages, choices and file dialogs on screen with Qt, and hands files, links
 * and programs to the desktop. Message boxes translate the program's button flags to Qt and back
 * through one table; the three file choosers share runChooser, two of them after converting their
 * filter with toQtFilter. Report preview and mail are forwarded to hooks that must be set
 * beforehand, otherwise the calls report failure. The dialogs run modally and return only once the
 * user has answered.
 */
#include "platform/ui/QtMessages.h"
#include "platform/ui/WindowFit.h"

#include <QPushButton>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace vm {

namespace {
// How long openUrl waits for xdg-open to fail. A shorter wait would take slow failures for
// success; a longer one holds up the caller whenever the viewer keeps running.
constexpr int kOpenerWaitMs = 2000;
ReportPreviewHook g_previewHook = nullptr;
MailHook g_mailHook = nullptr;

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap { Button ours; QMessageBox::StandardButton qt; };
// Read in both directions by message: flags to Qt buttons, then the clicked button back to a flag.
// A button missing here would neither be shown nor returned.
constexpr ButtonMap kButtons[] = {
    {Yes, QMessageBox::Yes}, {No, QMessageBox::No}, {Ok, QMessageBox::Ok},
    {Cancel, QMessageBox::Cancel}, {Abort, QMessageBox::Abort},
    {Retry, QMessageBox::Retry}, {Ignore, QMessageBox::Ignore},
};
} // namespace

void setReportPreviewHook(ReportPreviewHook hook) { g_previewHook = hook; }
void setMailHook(MailHook hook) { g_mailHook = hook; }

QString QtMessages::toQtFilter(const QString &filter)
{
    // Without a bar the filter is taken as already being in Qt's form, or empty.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps by pairs; a last text without masks is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const QString masks = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the masks from the parentheses, separated by spaces. "Bilder (*.png;*.jpg)"
        // does not contain "*.png *.jpg", so it is cut at the parenthesis and becomes "Bilder
        // (*.png *.jpg)".
        if (!text.contains(QLatin1Char('(')))
            text += QStringLiteral(" (%1)").arg(masks);
        else if (!text.contains(masks))
            text = text.left(text.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (%1)").arg(masks);
        out << text;
    }
    return out.join(QStringLiteral(";;"));
}

Button QtMessages::message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                           Button defaultButton)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const auto &b : kButtons) {
        if (buttons & b.ours) {
            // The German captions do not affect the answer, which is found by the standard button
            // and not by its text.
            QAbstractButton *btn = box.addButton(b.qt);
            if (b.ours == Yes) btn->setText(QStringLiteral("&Ja"));
            if (b.ours == No) btn->setText(QStringLiteral("&Nein"));
            if (b.ours == Cancel) btn->setText(QStringLiteral("Abbrechen"));
            if (b.ours == Abort) btn->setText(QStringLiteral("Abbrechen"));
            if (b.ours == Retry) btn->setText(QStringLiteral("&Wiederholen"));
            if (b.ours == Ignore) btn->setText(QStringLiteral("&Ignorieren"));
        }
    }
    // A call without buttons still gets one to close the box, and the answer is then Ok.
    if (buttons == NoButton)
        box.addButton(QMessageBox::Ok);
    // A default that is not among the shown buttons is ignored, which leaves the choice to Qt.
    for (const auto &b : kButtons)
        if (b.ours == defaultButton && (buttons & b.ours))
            box.setDefaultButton(b.qt);
    // Esc and the title bar are the answer that leaves things as they are:
    // Abbrechen when the box has it, only then Nein.
    for (const auto &[ours, qt] : {std::pair{Cancel, QMessageBox::Cancel}, std::pair{Abort, QMessageBox::Abort},
                                   std::pair{No, QMessageBox::No}})
        if (buttons & ours) {
            // The first match wins: Yes, No and Cancel together give Cancel, Yes and No alone give
            // No.
            box.setEscapeButton(qt);
            break;
        }
    const int r = box.exec();
    for (const auto &b : kButtons)
        if (r == b.qt)
            return b.ours;
    // A result outside the table counts as Cancel.
    return Cancel;
}

int QtMessages::choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
                       int defaultAnswer)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<QAbstractButton *> buttons;
    for (const QString &a : answers)
        buttons << box.addButton(a, QMessageBox::AcceptRole);
    // An index outside the list, such as -1, sets no default of ours.
    if (defaultAnswer >= 0 && defaultAnswer < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons[defaultAnswer]));
    // Esc and the title bar give the last answer (by convention the one that leaves things as they are).
    if (!buttons.isEmpty())
        box.setEscapeButton(buttons.last());
    box.exec();
    // The buttons were added in the order of answers, so the position is the index of the answer.
    // With no answers Qt adds its own OK button, which is not in the list, and the result is -1.
    return int(buttons.indexOf(box.clickedButton()));
}

namespace {
// Qt's own default size cuts the detail columns; ours shows name, size, type
// and date whole, within the screen.
QString runChooser(const QString &caption, const QString &dir, const QString &filter, QFileDialog::FileMode mode,
                   QFileDialog::AcceptMode accept)
{
    QFileDialog d(QApplication::activeWindow(), caption, dir, filter);
    d.setWindowTitle(caption);
    d.setFileMode(mode);
    d.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        d.setOption(QFileDialog::ShowDirsOnly);
    else
        d.setViewMode(QFileDialog::Detail);
    // When saving, dir is the suggested path including the file name; selecting it fills in the
    // name field.
    if (accept == QFileDialog::AcceptSave && !dir.isEmpty())
        d.selectFile(dir);
    // The tree view belongs to Qt's own dialog; where none is found, the columns are left alone.
    if (auto *tree = d.findChild<QTreeView *>()) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all sections, which would overwrite it. The name column takes
        // the space left over by the others.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    fitToScreen(&d, QSize(920, 560));
    // Cancelling gives an empty string, which callers must check for before using the path.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}
} // namespace

QString QtMessages::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    return runChooser(caption, dir, toQtFilter(filter), QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString QtMessages::saveFile(const QString &caption, const QString &suggestedPath, const QString &filter)
{
    return runChooser(caption, suggestedPath, toQtFilter(filter), QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString QtMessages::chooseFolder(const QString &caption, const QString &dir)
{
    return runChooser(caption, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

bool QtMessages::previewReport(report::Report &report)
{
    // False stands both for a missing hook and for a preview that the hook could not show.
    return g_previewHook ? g_previewHook(report) : false;
}

int QtMessages::sendMail(const MailMessage &mail)
{
    // -1 when no hook is set; otherwise the hook's own result.
    return g_mailHook ? g_mailHook(mail) : -1;
}

bool QtMessages::openUrl(const QUrl &url)
{
    // A missing file is answered at once, without starting a program and waiting for it.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    const bool desktopScheme = url.isLocalFile() || url.scheme() == QLatin1String("mailto")
        || url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Our own schemes (help:) have handlers inside the program.
    if (!desktopScheme || opener.isEmpty())
        return QDesktopServices::openUrl(url);

    // xdg-open reports "no program for this file" only by its exit code, after a
    // moment; without a desktop it runs the viewer itself and does not return.
    // So: a quick failure counts, a process still running means the file is shown.
    auto *process = new QProcess;
    process->setProgram(opener);
    // Passed as one argument without a shell, so a path with spaces stays whole.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    QEventLoop wait;
    // Connected before start, so that an early end or error is not missed while waiting.
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    QTimer::singleShot(kOpenerWaitMs, &wait, &QEventLoop::quit);
    process->start();
    // If the start has already failed, quit came before the loop ran and would be lost, costing
    // the full wait. User input is held back meanwhile, so no second action can begin inside this
    // call.
    if (process->state() != QProcess::NotRunning)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // Destroying a QProcess kills its program, so the object stays until the viewer ends and
        // then deletes itself.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    // UnknownError is the value QProcess holds when no error occurred. It is needed besides the
    // exit code, because a program that never started can still show code 0.
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0
        && process->error() == QProcess::UnknownError;
    delete process;
    return opened;
}

bool QtMessages::startProgram(const QString &program, const QStringList &arguments)
{
    // True only says that the program was started; it runs on its own and its exit code is not
    // seen here.
    return QProcess::startDetached(program, arguments);
}

} // namespace vm
