#pragma once
// The player lists: every player with the age class of a chosen season on the
// left, the players to print on the right, printed through "VMX_Spieler.fr3".
#include "core/AppState.h"
#include "lists/PlayerLists.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TSpielerDrucken; }

namespace vm {

class TDM;

class TSpielerDrucken : public QDialog {
    Q_OBJECT
public:
    // FormCreate. `currentSeason` chooses the season of the age classes
    // (the nearest of the six when it is none of them); `today` builds the list.
    TSpielerDrucken(TDM &dm, const ClubIdentity &club, const QString &currentSeason, QWidget *parent = nullptr,
                    const QDate &today = QDate::currentDate());
    ~TSpielerDrucken() override;

    const lists::PlayerGrid &players() const { return m_gs; }
    const lists::PlayerGrid &chosenList() const { return m_gd; }

    void cmbSpielzeitClick();
    void cmbAlterClick();
    void AdvGlowButton1Click();  // take over
    void AdvGlowButton2Click();  // remove
    void btnDruckClick();

private:
    void GSClick(const QModelIndex &index);
    void GDClick(const QModelIndex &index);
    void showChosenCount();

    std::unique_ptr<Ui::TSpielerDrucken> ui;
    TDM &m_dm;
    ClubIdentity m_club;
    QList<lists::SeasonEntry> m_seasons;
    QStringList m_ageClasses;
    lists::PlayerGrid m_gs;
    lists::PlayerGrid m_gd;
    lists::AgeClassFilter m_filter;
};

} // namespace vm
