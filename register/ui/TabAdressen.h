#pragma once
// The address page: officials and contacts of other clubs and of the
// association (table Adressen) with a grid, a search by surname and mail.
#include "core/TDM.h"
#include "core/TableModel.h"
#include "core/widgets/FramePage.h"

#include <memory>

namespace Ui {
class TabAdressen;
}

namespace vm {

class RecordBinder;

class TabAdressen : public FramePage {
    Q_OBJECT
public:
    explicit TabAdressen(TDM &dm, QWidget *parent = nullptr);
    ~TabAdressen() override;

    // Reads Adressen again in name order and focuses "Verein".
    Status reload() override;
    // Stores the edited address.
    Status leave() override;

    TableModel &model() { return m_model; }

Q_SIGNALS:
    // btnAdrDrucken: the address list window belongs to the frame.
    void printRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnAdrNeuClick();
    void edAdresseSuchenKeyUp();
    void EditAdrEmailClickBtn();

    std::unique_ptr<Ui::TabAdressen> ui;
    TDM &m_dm;
    TableModel m_model;
    RecordBinder *m_binder = nullptr;
    bool m_fresh = true; // read by the constructor, not yet shown
};

} // namespace vm
