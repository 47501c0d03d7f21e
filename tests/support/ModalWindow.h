#pragma once
// Clicking a button whose window opens modally: `look` sees the window as it
// opened, then the window is closed, so the test goes on after the click.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace vm::test {

inline void clickAndLookAtModal(QAbstractButton *button, const std::function<void(QWidget &)> &look)
{
    QTimer::singleShot(0, [&look] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        look(*modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    button->click();
}

} // namespace vm::test
