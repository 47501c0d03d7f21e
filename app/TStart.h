#pragma once
// The main window, the frame of the program: toolbar, page stack, start-up
// and closing. Its pages are classes of their own (register/ui); the frame
// builds a page on first use and makes the shown page store itself (leave())
// before another page or window takes over, and at close.
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/widgets/FramePage.h"
#include "register/ui/RegisterPages.h"

#include <QDate>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace vm {

class TabVerein;
class UpdatePanel;

// Connects the message service to the report preview and the mail layer.
void installPlatformHooks();

class TStart : public QMainWindow {
    Q_OBJECT
public:
    // today: the day of start (tests pass a fixed date).
    explicit TStart(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TStart() override;

    // The start-up decided to end the program (version check).
    bool endRequested() const { return m_endRequested; }
    // The steps that wait for the window: the settings fetch and the version
    // check (which may end the program), then the first activation. They run
    // once, right after the first paint; called again it does nothing.
    void finishStart();
    // The settings fetch and the version check are still to come.
    bool startPending() const { return m_finishPending; }
    // The start-up stopped at an error (shown to the user).
    bool startupFailed() const { return m_startupFailed; }
    // The database cannot be written (locked, read-only, full): the user was
    // told and the program must end without storing anything.
    bool mustEnd() const { return m_mustEnd; }
    // The start found the register damaged and the user had it mended: the
    // window ended and a new one is to start on the mended file.
    bool restartRequested() const { return m_restart; }

    TDM &dataModule() { return *m_dm; }
    // The shown page (RegisterPage).
    int currentPage() const;
    // Stores the shown page (leave()) and shows `page`, built on first use.
    void showPage(int page);
    // The page when it has been built, else null.
    FramePage *builtPage(int page) const { return page >= 0 && page < PageCount ? m_built[page] : nullptr; }

    // Public methods other windows use.
    void Datenbanken();
    void Datentest();
    void ListeDrucken(int) {}

    // Toolbar actions.
    void btnSpielerClick();
    void btnAdressenClick();
    void btnSchiriClick();
    void btnSpielbetriebClick();
    void btnSicherungClick();
    // The two sheet buttons: the editor on a new sheet, the archive and then
    // the editor on the sheet chosen there.
    void btnVelmoraErstellenClick();
    void btnMeldebogenVerwaltenClick();
    void openSheetEditor(const QString &sheetFile);
    // The print buttons of the player and address pages.
    void openPlayerLists();
    void openAddressLists();
    // The player exchange window, opened from the player page.
    void openPlayerExchange();
    // The pass application for the player marked on the player page.
    void openPassApplication();
    // The overview's places: the player page at a player, the match
    // operations window at a plan's matchday; and the overview read again.
    void showPlayer(qint64 playerId);
    void openMatchday(int planId, int matchday, bool results);
    void refreshOverview();
    void btnUpdateClick();
    void Laden();
    void btnInfoClick();
    void btnHandbuchClick();
    void btnHilfeClick();
    void cmbSkinClick(int index);
    void printBlankReport(const QString &templateName);

    // The help topic of the shown page (0: none).
    int helpTopicOfPage() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildToolbar();
    void updateBandArrows();
    void scrollBand(int direction);
    FramePage *page(int page);
    FramePage *buildPage(int page);
    void formCreate(const QDate &today, const Status &created);
    void makeDatedCopyOnce();
    void applyStoredSkin();
    bool step(const Status &status);
    // Stores the shown page before another page or window takes over; false when
    // another program holds the database and the user chose to stay.
    bool leaveCurrentPage();
    void loadClubRecord();
    void setCaption();
    void firstActivation();
    void endWithoutStoring(int exitCode);
    void prepareDatePickers(QWidget *root);
    void runServerSettingsStep();
    bool checkRegisterWhole();
    void rescueDamagedStart(const QString &reason);
    void runVersionCheck();
    void leaveClubPagesFor(int page);

    std::unique_ptr<TDM> m_dm;
    QStackedWidget *m_pages = nullptr;
    FramePage *m_built[PageCount] = {};
    TabVerein *m_verein = nullptr;
    QMenu *m_pp = nullptr;
    QMenu *m_pp2 = nullptr;
    QComboBox *m_skin = nullptr;
    QScrollArea *m_bandScroll = nullptr;
    QToolButton *m_bandLeft = nullptr;
    QToolButton *m_bandRight = nullptr;
    UpdatePanel *m_pop = nullptr;

    bool m_endRequested = false;
    bool m_startupFailed = false;
    bool m_mustEnd = false;
    bool m_starting = true;
    bool m_zugangReady = false;
    bool m_finishPending = false; // settings fetch and version check still to run
    QDate m_datedCopyDay;         // the day's copy of the register, still to make after the first paint
    bool m_finishing = false;     // they run now: the window takes no input
    bool m_painted = false;
    bool m_closeRequested = false;
    bool m_halle = true;
    bool m_closed = false;
    bool m_clubLoaded = false;   // the club pages show the stored record
    bool m_registerChecked = false; // the whole file passed the damage check (after the first paint)
    bool m_restart = false;
    int m_appliedSkin = -1;
};

} // namespace vm
