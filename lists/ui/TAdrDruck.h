#pragma once
// The address lists: addresses by club and function, marked by click and
// printed through "VMX_Adressen.fr3" with a choice of details.
#include "lists/AddressLists.h"

#include <QDialog>
#include <memory>

namespace Ui { class TAdrDruck; }

namespace vm {

class TDM;

class TAdrDruck : public QDialog {
    Q_OBJECT
public:
    // FormCreate: fills both lists and lists every address.
    explicit TAdrDruck(TDM &dm, QWidget *parent = nullptr);
    ~TAdrDruck() override;

    const lists::AddressGrid &addresses() const { return m_grid; }

    void listAddresses();
    void btnDruckenClick();
    void btnHilfeClick();

private:
    std::unique_ptr<Ui::TAdrDruck> ui;
    TDM &m_dm;
    lists::AddressGrid m_grid;
};

} // namespace vm
