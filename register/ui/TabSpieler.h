#pragma once
// The player page: the register of table Spieler in a grid limited by the
// stored selection, the current player's edits, age classes for a chosen
// season and the pass states.
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/widgets/FramePage.h"
#include "register/PlayerRules.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <memory>

namespace Ui {
class TabSpieler;
}

namespace vm {

class FadingAlert;
class RoleProxy;
class TableModel;

class TabSpieler : public FramePage {
    Q_OBJECT
public:
    // club: the stored selection lives there; currentSeason chooses the checked season button.
    TabSpieler(TDM &dm, ClubIdentity &club, const QString &currentSeason, QWidget *parent = nullptr);
    ~TabSpieler() override;

    // Entering the page: clean-up, age classes and pass states, the stored selection.
    Status enterPage();
    // Posts a pending edit or new player.
    Status leave() override;
    bool mayLeave() override;
    Status reload() override { return enterPage(); }

    // A fixed day instead of today (seasons and pass states); invalid: today.
    void setToday(const QDate &day);
    QDate today() const;
    bool indoor() const { return m_indoor; }
    int referenceYear() const { return m_referenceYear; }

    void Datentest();
    void FillAgeClassList();
    void RecalcAgeClasses();
    void Spielerauswahl();
    void AuswahlBeschreibung();

    TableModel &model() const { return *m_model; }
    FadingAlert *alert() const { return m_alert; }
    // The row of the player whose edits are shown; -1 for none or a new player.
    int currentRow() const;
    // Shows the player (Spieler.LfdNr) as the current one; when the stored
    // selection hides the player, all age classes are shown first. False when
    // the player is still not in the grid.
    bool showPlayer(qint64 playerId);
    bool isInserting() const { return m_mode == Mode::Insert; }

Q_SIGNALS:
    // The windows of the print, pass-application and exchange buttons belong to the frame.
    void printRequested();
    void passApplicationRequested();
    void exchangeRequested();
    // The member-list import is a lists window: the frame opens it.
    void memberImportRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { Browse, Insert, Edit };

    void setUpGrid();
    void applyColumns(); // hidden columns, headers and widths after the model was read
    void setUpSeasonButtons();
    void connectEdits();
    void seasonChosen(bool indoorButton);
    void report(const Status &s) const;

    // The current player into the edits, and the edits back.
    void showRow(int row);
    void clearEdits();
    // The edits take input only while they show a player or a new one.
    void updateEditable();
    // A new player of whom nothing was typed (the preset boxes do not count).
    bool newPlayerIsBlank() const;
    // A new player with something typed but no pass number or no name: the
    // start removes such records, so they are never stored.
    bool newPlayerIsIncomplete() const;
    QHash<QString, QVariant> editValues() const;
    void edited();
    Status post();
    void cancelInsert();
    void focusMissingKey();
    void selectRow(int row);
    void currentRowChanged(int row);

    void btnNeuClick();
    void btnLoeschenClick();
    void btnDatenExportierenClick();
    void btnAnonymisierenClick();
    void EditPassnummerChange();
    void EditPassnummerExit();
    void edGebDatExit();
    void edSpielBerPflichtExit();
    void chkAktiv1Click();
    void chkSpielerSortClick();
    void edSpielerSuchenKeyUp();
    void btnSpielerAuswahlClick();
    void btnAuswahlSpeichernClick();
    void btnAuswahlSchliessenClick();
    void DBAdvEditBtn1ClickBtn();
    void loadPanel();
    players::Selection panelSelection() const;
    players::Selection storedSelection() const;
    void placePanel();

    std::unique_ptr<Ui::TabSpieler> ui;
    TDM &m_dm;
    ClubIdentity &m_club;
    QString m_currentSeason;
    QDate m_fixedToday;
    TableModel *m_model;
    RoleProxy *m_proxy;
    FadingAlert *m_alert;
    Mode m_mode = Mode::Browse;
    int m_shownRow = -1;
    bool m_loading = false;
    bool m_checkingPass = false;
    bool m_entered = false;
    bool m_firstVisit = true;
    bool m_indoor = true;
    int m_referenceYear = 0;
    QString m_pendingAgeClass; // computed from a typed birth date, posted with the record
};

} // namespace vm
