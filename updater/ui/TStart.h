#pragma once
// The updater's one window: shows the result of the check, installs the
// marked files and starts the main program again when it closes.
#include "updater/Desktop.h"
#include "updater/Updater.h"

#include <QWidget>
#include <memory>

namespace Ui { class TStart; }

namespace vmx {

class TStart : public QWidget {
    Q_OBJECT
public:
    // Runs the start: folders, "Server.txt", leftovers, and the first check.
    TStart(const Folders &folders, const QByteArray &publicKey, Desktop &desktop, QWidget *parent = nullptr);
    ~TStart() override;

    // The start found no "Server.txt": the program ends without the window.
    bool endRequested() const { return m_endRequested; }
    const Updater &updater() const { return m_updater; }

    void btnTestClick();
    void btnUpdateClick();
    void btnEndeClick() { close(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class Progress;
    void fillGrid();
    void paintRow(int row);
    void setBusy(bool busy);
    void resetProgress();

    std::unique_ptr<Ui::TStart> ui;
    Updater m_updater;
    Desktop &m_desktop;
    bool m_endRequested = false;
    bool m_busy = false;
    bool m_closed = false;
};

} // namespace vmx
