#pragma once
// The player pass application: the form filled from the marked player and
// the club record, completed by hand and printed filled or blank. Nothing of
// it is stored.
#include "platform/report/Report.h"
#include "sheets/PassApplication.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QMenu;

namespace Ui { class TPassantrag; }

namespace vm {

class TDM;

class TPassantrag : public QDialog {
    Q_OBJECT
public:
    TPassantrag(TDM &dm, const sheets::PassSource &source, QWidget *parent = nullptr,
                const QDate &today = QDate::currentDate());
    ~TPassantrag() override;

    // What the form holds now (the date of birth only when it is a date).
    sheets::PassForm form() const;

    // PrintPassApplication: filled, or the blank form.
    void PrintPassApplication(bool filled);
    void btnHilfeClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showForm(const sheets::PassForm &form);
    void edGebDatExit();

    std::unique_ptr<Ui::TPassantrag> ui;
    TDM &m_dm;
    std::array<QLineEdit *, sheets::PassFieldCount> m_edits{};
    std::array<QAbstractButton *, sheets::PassTickCount> m_ticks{};
    QMenu *m_printMenu = nullptr;
    bool m_dateRejected = false;
    report::Report m_report;
};

} // namespace vm
