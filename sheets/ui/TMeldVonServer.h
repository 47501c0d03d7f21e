#pragma once
// The club's sheets stored on the association's server for a season: the
// season's index archive, filtered to the club's name, the players of one
// stored sheet and a print of the list.
#include "core/AppState.h"
#include "core/ServerExchange.h"
#include "sheets/SheetServer.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TMeldVonServer; }

namespace vm {

class TDM;

class TMeldVonServer : public QDialog {
    Q_OBJECT
public:
    // `today` chooses the preselected season; `download` fetches from the server.
    TMeldVonServer(TDM &dm, const ClubIdentity &club, QWidget *parent = nullptr,
                   const QDate &today = QDate::currentDate(), DownloadFn download = ServerDownload);
    ~TMeldVonServer() override;

    const QVector<sheets::IndexLine> &shownSheets() const { return m_shown; }

    void cmbSpieljahrChange();
    void GClick(int row);
    void btnDruckenClick();
    void btnHilfeClick();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    sheets::ServerSeason currentSeason() const;

    std::unique_ptr<Ui::TMeldVonServer> ui;
    TDM &m_dm;
    const ClubIdentity &m_club;
    DownloadFn m_download;
    QVector<sheets::ServerSeason> m_seasons;
    QVector<sheets::IndexLine> m_shown;
};

} // namespace vm
