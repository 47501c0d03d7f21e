#pragma once
// The import page of the match operations window: the available plans of the
// server list, the import/export folder or the archive folder, the filters, the
// "already present" label, the import of the marked plan and the deletion of
// an import file. The logic lives in season/PlanImport; this page reads its
// controls, calls it and shows the outcome through vm::Messages.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "season/PlanImport.h"
#include "season/PlanListModel.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TabImport;
}

namespace vm {

class TDM;

class TabImport : public QWidget {
    Q_OBJECT
public:
    // The folders come from dm until setFolders names others.
    explicit TabImport(TDM &dm, QWidget *parent = nullptr);
    ~TabImport() override;

    // Import/export, archive and temporary folder (tests pass their own).
    void setFolders(const Folders &folders);
    // The server download (ServerDownload unless set).
    void setDownload(const DownloadFn &download);

    // Every time the page is shown: the import/export folder is listed.
    void showPage();
    // The connection check with the page's lamp; false without a connection (already said).
    bool checkConnection();

    void btnServerClick();
    void btnIVerzClick();
    void btnAVerzClick();
    void btnPlanImportClick();
    void btnIDateiLoeschenClick();

    season::PlanSource source() const { return m_model.source(); }
    season::PlanListModel &model() { return m_model; }

signals:
    // A plan was stored (or a stored one replaced): the window lists its plans again.
    void planImported();

private:
    void listFolder(season::PlanSource source);
    void showList(const QList<season::PlanListEntry> &plans, season::PlanSource source, const QString &where,
                  const QStringList &problems = {});
    void fillFilters();
    void filterChanged();
    void selectionChanged();
    const season::PlanListEntry *marked() const;

    std::unique_ptr<Ui::TabImport> ui;
    TDM &m_dm;
    Folders m_folders;
    DownloadFn m_download;
    season::PlanListModel m_model;
    bool m_filling = false;
};

} // namespace vm
