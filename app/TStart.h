#pragma once
// The main window: hub of the program. Its creation runs the start-up, its
// close stores the club pages and cleans up.
#include "core/AppState.h"
#include "core/TDM.h"

#include <QDate>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QMenu;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace vm {

class Led;
class ServerControls;
class UpdatePanel;

// Connects the message service to the report preview and the mail layer.
void installPlatformHooks();

class TStart : public QMainWindow {
    Q_OBJECT
public:
    enum Page { PageVerein = 0, PageAbteilungsleiter = 1, PagePlatz = 2, PageAdressen = 3, PageSpieler = 4,
                PageSchiri = 5 };

    // today: the day of start (tests pass a fixed date).
    explicit TStart(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TStart() override;

    // The start-up decided to end the program (version check).
    bool endRequested() const { return m_endRequested; }
    // The start-up stopped at an error (shown to the user).
    bool startupFailed() const { return m_startupFailed; }

    TDM &dataModule() { return *m_dm; }
    int currentPage() const;
    void showPage(int page);

    // Public methods other windows use.
    void Datenbanken();
    void Datentest();
    void ListeDrucken(int) {}

    // btnAenderungenSpeichernClick, btnAbtSpeichernClick, btnPlatzSpeichernClick.
    void btnAenderungenSpeichernClick();
    void btnAbtSpeichernClick();
    void btnPlatzSpeichernClick();
    void storeClubPages();

    // Toolbar actions.
    void btnSpielerClick();
    void btnAdressenClick();
    void btnSchiriClick();
    void btnSicherungClick();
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
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildToolbar();
    QWidget *buildClubPage();
    QWidget *buildDepartmentPage();
    QWidget *buildPitchPage();
    QWidget *buildHeadingPage(const QString &objectName, const QString &heading);
    void formCreate(const QDate &today, const Status &created);
    void applyStoredSkin();
    bool step(const Status &status);
    void fillClubList();
    void selectClubInList();
    void cmbRUVEL_VereineClick(int index);
    void cmbSportartClick(int index);
    void loadClubRecord();
    void setCaption();
    void firstActivation();
    void runServerSettingsStep();
    void runVersionCheck();
    void leaveClubPagesFor(int page);

    std::unique_ptr<TDM> m_dm;
    QStackedWidget *m_pages = nullptr;
    QMenu *m_pp = nullptr;
    QMenu *m_pp2 = nullptr;
    QComboBox *m_skin = nullptr;
    QComboBox *m_clubList = nullptr;
    QComboBox *m_sport = nullptr;
    QLabel *m_lblVerbindung = nullptr;
    QLabel *m_lblSMS = nullptr;
    Led *m_led = nullptr;
    ServerControls *m_server = nullptr;
    UpdatePanel *m_pop = nullptr;
    QLineEdit *m_edWWW = nullptr;
    QCheckBox *m_kamo = nullptr;
    QLabel *m_chooseClub = nullptr;
    QLabel *m_chooseSport = nullptr;

    bool m_endRequested = false;
    bool m_startupFailed = false;
    bool m_halle = true;
    bool m_closed = false;
    int m_appliedSkin = -1;
};

} // namespace vm
