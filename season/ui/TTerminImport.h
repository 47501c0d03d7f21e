/*
 * Declares a dialog that keeps three views of one read in step: m_rows with the fixtures, m_shown
 * with the filtered selection and m_model with the cells on screen.
 */
#pragma once
// "Termine importieren": the server's match dates of a season next to the
// stored ones; marked rows are saved (no tables to recompute). Logic:
// season/ResultImport.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "season/ResultImport.h"

#include <QDialog>
#include <QStandardItemModel>
#include <memory>

namespace Ui { class TTerminImport; }

namespace vm {

class TDM;

class TTerminImport : public QDialog {
    Q_OBJECT
public:
    // The order is that of the cells built in fillGrid, which also relies on NeuDatum to AltZeit
    // being adjacent. ColumnCount must stay last, as it sizes the model.
    enum Column { Staffel, Nr, MannschaftA, MannschaftB, NeuDatum, NeuZeit, AltDatum, AltZeit, PlanNr, Geaendert,
                  ColumnCount };

    TTerminImport(TDM &dm, const Folders &folders, const QString &currentSeason, QWidget *parent = nullptr);
    ~TTerminImport() override;

    // Replaces ServerDownload for later reads; a read already done is not repeated.
    void setDownload(const DownloadFn &download) { m_download = download; }

    QString fileSeason() const { return m_fileSeason; }
    const QList<season::FixtureRow> &rows() const { return m_rows; }
    QStandardItemModel &model() { return m_model; }

    bool btnVerbindungClick();
    void btnEinlesenClick();
    void btnSpeichernClick();
    void btnAlleMarkierenClick();
    void btnMarkierungLoeschenClick();
    void btnNurGeaenderteMarkierenClick();
    void cmbSpielzeitChange(int index);
    void applyFilters();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void activation();
    void fillGrid();
    void progress(const QString &text);

    std::unique_ptr<Ui::TTerminImport> ui;
    // Held by reference, so it must outlive the dialog.
    TDM &m_dm;
    Folders m_folders;
    DownloadFn m_download;
    QStandardItemModel m_model;
    QString m_fileSeason;
    QList<season::FixtureRow> m_rows;
    // Indexes into m_rows, one per grid row; out of date once m_rows changes, until fillGrid runs.
    QList<int> m_shown;
};

} // namespace vm
