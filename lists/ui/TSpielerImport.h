#pragma once
// Player exchange with other clubs: writes marked players of the register into
// an exchange file in the import/export folder, mails it, lists the exchange
// files of a folder and imports the players marked in one of them.
#include "core/AppState.h"
#include "lists/PlayerExchange.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TSpielerImport; }
class QTableWidget;

namespace vm {

class TDM;

class TSpielerImport : public QDialog {
    Q_OBJECT
public:
    // FormCreate. `today` dates the export and gives the reference year of the age classes.
    TSpielerImport(TDM &dm, const ClubIdentity &club, QWidget *parent = nullptr,
                   const QDate &today = QDate::currentDate());
    ~TSpielerImport() override;

    QString DatName() const { return m_datName; }
    bool gespeichert() const { return m_saved; }
    QString Ordner() const { return m_folder; }
    // Whether the register was changed (the caller reads its players again).
    bool imported() const { return m_imported; }

    void btnExportClick();
    void btnImportClick();
    void btnNeuerExportClick();
    // False when nothing was written.
    bool btnExportSpeichernClick();
    void btnMailSendenClick();
    void btnExportOrdnerClick();
    void btnOrdnerWaehlenClick();
    void listFolder();
    void openFile(int row);
    void AdvGlowButton2Click();
    void btnHilfeClick();
    // The member-list import; afterwards the export list shows the register as it is.
    void btnMitgliederlisteClick();

private:
    void fillExportGrid();
    void showAgeClasses();
    void applyAgeClassChoice();
    void setMark(QTableWidget *grid, int row, int markColumn, bool marked);
    void markAll(QTableWidget *grid, int markColumn, bool marked);
    bool anyMarked(QTableWidget *grid, int markColumn) const;
    void updateMailButton();

    std::unique_ptr<Ui::TSpielerImport> ui;
    TDM &m_dm;
    ClubIdentity m_club;
    QDate m_today;
    QString m_datName;
    bool m_saved = false;
    QString m_savedAgeClass; // the header's age-class text of the written file, for the mail
    QString m_folder;
    bool m_imported = false;
    QList<exchange::ExportRow> m_rows;
    QList<exchange::PlayerLine> m_lines;   // the players of the shown file, row for row in GX
};

} // namespace vm
