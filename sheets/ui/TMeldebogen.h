#pragma once
// The team registration sheet editor: a paper-like form filled from the
// register, saved as a sheet file, with the player registration attached.
// The chosen sheet file, the proposed save name and the players are values of
// this window; the caller passes the sheet to open and reads them back.
#include "core/AppState.h"
#include "platform/Result.h"
#include "sheets/Sheet.h"
#include "sheets/SheetPrint.h"
#include "sheets/SheetRules.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TMeldebogen; }
class QLineEdit;
class QStandardItemModel;

namespace vm {

class TDM;

class TMeldebogen : public QDialog {
    Q_OBJECT
public:
    // FormCreate. `currentSheetFile` is the sheet to open (empty: a new sheet);
    // `today` chooses the season and the place and date (tests pass a day).
    TMeldebogen(TDM &dm, const ClubIdentity &club, const QString &currentSheetFile = QString(),
                QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TMeldebogen() override;

    bool gespeichert() const { return m_gespeichert; }
    bool Halle() const { return m_halle; }
    bool Abbruch() const { return m_abbruch; }
    bool XStart() const { return m_xStart; }
    QString currentSheetFile() const { return m_currentSheetFile; }
    QString sheetSaveName() const { return m_sheetSaveName; }
    const sheets::SheetPlayers &sheetPlayers() const { return m_players; }
    // The temporary file WriteSheetFile writes.
    QString tempSheetFile() const;
    // The sheet as the controls hold it (what WriteSheetFile stores).
    sheets::Sheet sheet();

    void ClearSheet();
    // False when the file was refused; the sheet on screen is then untouched.
    bool LoadSheetFile();
    Status WriteSheetFile();

    void btnNeuClick();
    void btnLadenClick();
    void btnSpeichernClick();
    void btnMannschaftsmeldungClick();
    void btnMenueAdressenClick();
    void btnTerminLoeschenClick();
    void btnKalenderClick();
    void btnHilfeClick();
    // The print menu's entries: an unsaved sheet is saved first (whatever
    // comes of it), then printed in the chosen mode.
    void PrintSheet(sheets::SheetPrintMode mode);
    // What the print shows: the form as it stands.
    sheets::SheetPrintJob printJob();
    // Stores the saved sheet file and its index line on the association's server.
    void btnMeldAufServerClick();
    // The club's sheets on the server; the editor is hidden meanwhile.
    void btnMeldebogenZeigenClick();
    void chkPlatzClick();
    // A day picked in the calendar.
    void KalenderClick(const QDate &date);
    void cmbTermineClick(int index);
    void showPanelSource(sheets::PanelSource source);
    sheets::PanelSource panelSource() const { return m_source; }
    // Puts row `row` of the address panel into `target` as a drop would;
    // false when the target refuses it.
    bool dropAddress(QLineEdit *target, int row);

    // FormCloseQuery: true when the window may close.
    bool closeQuery();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changed();
    void seasonTextChanged();
    void fillRegister();
    void fillLists();
    void rebuildSummary(const QString &separator);
    QStringList dates() const;
    void updateStatusLabel();
    void setCaption();
    Status copyTempTo(const QString &target);
    // Asks before the sheet on screen is left; false when the user stays with it.
    bool offerSave();
    // The team registration on the sheet's players; writes the temp file.
    Status runTeamRegistration();
    // Gives a typed referee name that names a register referee its number and
    // telephone; returns the fields (0 to 2) whose name names none.
    QList<int> resolveReferees();
    void placePanels();
    void toggleCollapsed();
    QLineEdit *phoneOf(QLineEdit *edit) const;
    int refereeIndex(QLineEdit *edit) const;
    void reportError(const Status &s);

    std::unique_ptr<Ui::TMeldebogen> ui;
    TDM &m_dm;
    const ClubIdentity &m_club;
    QDate m_today;
    bool m_gespeichert = false;
    bool m_halle = true;
    bool m_abbruch = false;
    bool m_xStart = true;
    bool m_closing = false;
    QString m_currentSheetFile;
    QString m_sheetSaveName;
    sheets::SheetPlayers m_players;
    sheets::RegisterLines m_register;
    sheets::PanelSource m_source = sheets::PanelSource::Addresses;
    QVector<QStringList> m_panelRows;
    QStandardItemModel *m_panelModel = nullptr;
    QPoint m_dragStart;
    bool m_panelPlaced = false;
};

} // namespace vm
