/*
 * Carries out the Desktop calls with Qt: modal message boxes and separately running programs.
 */
#include "updater/ui/QtDesktop.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace vmx {

void QtDesktop::message(Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon == Icon::Error     ? QMessageBox::Critical
                    : icon == Icon::Warning ? QMessageBox::Warning
                                            : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool QtDesktop::startProgram(const QString &path)
{
    // Detached, so the program keeps running after the updater ends; its working directory is its
    // own folder.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

} // namespace vmx
