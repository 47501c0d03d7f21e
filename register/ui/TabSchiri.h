#pragma once
// The referee page: the club's referees (table Schiri) with a grid and the
// referee list print.
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/TableModel.h"
#include "core/widgets/FramePage.h"

#include <memory>

namespace Ui {
class TabSchiri;
}

namespace vm {

class RecordBinder;

class TabSchiri : public FramePage {
    Q_OBJECT
public:
    // club: a stored referee gets its number and name; the list print is headed by the name.
    TabSchiri(TDM &dm, const ClubIdentity &club, QWidget *parent = nullptr);
    ~TabSchiri() override;

    // Reads Schiri again in name order and focuses "Nummer".
    Status reload() override;
    // Stores the edited referee.
    Status leave() override;

    TableModel &model() { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AdvGlowButton3Click();
    void btnSchiriDruckenClick();

    std::unique_ptr<Ui::TabSchiri> ui;
    TDM &m_dm;
    const ClubIdentity &m_club;
    TableModel m_model;
    RecordBinder *m_binder = nullptr;
    bool m_fresh = true;
};

} // namespace vm
