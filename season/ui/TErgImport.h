#pragma once
// "Ergebnisse importieren": the server's results of a season next to the
// stored ones; corrections are taken over while reading, marked rows are
// saved and the touched plans' tables recomputed. Logic: season/ResultImport.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "season/ResultImport.h"

#include <QDialog>
#include <QStandardItemModel>
#include <memory>

namespace Ui { class TErgImport; }

namespace vm {

class TDM;

class TErgImport : public QDialog {
    Q_OBJECT
public:
    enum Column { Staffel, Datum, Nr, MannschaftA, MannschaftB, NeuV1, NeuDp, NeuV2, AltV1, AltDp, AltV2,
                  PlanNr, Geaendert, NeuGeprueft, AltGeprueft, ColumnCount };

    // The season box offers the stored plans' seasons and chooses `currentSeason`.
    TErgImport(TDM &dm, const Folders &folders, const QString &currentSeason, QWidget *parent = nullptr);
    ~TErgImport() override;

    // ServerDownload unless set (tests pass their own).
    void setDownload(const DownloadFn &download) { m_download = download; }

    QString fileSeason() const { return m_fileSeason; }
    const QList<season::ResultRow> &rows() const { return m_rows; }
    QStandardItemModel &model() { return m_model; }
    // Rows of the whole list written by the last save's recomputation, for tests.
    const QList<int> &recomputedPlans() const { return m_recomputed; }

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
    void firstActivation();
    void fillGrid();
    void progress(const QString &text);

    std::unique_ptr<Ui::TErgImport> ui;
    TDM &m_dm;
    Folders m_folders;
    DownloadFn m_download;
    QStandardItemModel m_model;
    QString m_fileSeason;
    QList<season::ResultRow> m_rows;
    QList<int> m_shown;
    QList<int> m_recomputed;
    bool m_activated = false;
};

} // namespace vm
