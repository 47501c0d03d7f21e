#pragma once
// The overview page of the main window: what needs doing, grouped with counts.
// A click or Enter on an entry asks the frame for the place that deals with
// it; the page never opens another folder's window itself.
#include "core/AppState.h"
#include "core/TDM.h"
#include "core/widgets/FramePage.h"
#include "overview/Overview.h"

#include <QDate>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class TabUebersicht;
}

namespace vm {

class TabUebersicht : public FramePage {
    Q_OBJECT
public:
    TabUebersicht(TDM &dm, const ClubIdentity &club, const QStringList &ageClassNames, QWidget *parent = nullptr);
    ~TabUebersicht() override;

    // A fixed day instead of today (tests); invalid: today.
    void setToday(const QDate &day);
    QDate today() const;
    // Gathers the entries again and shows them.
    Status reload() override;
    const overview::Overview &shown() const { return m_overview; }

    // Opens the place of the entry (index into shown().entries).
    void openEntry(int index);
    // btnDrucken: the one-page report.
    void btnDruckenClick();

Q_SIGNALS:
    void playerRequested(qint64 playerId);
    void sheetRequested(const QString &sheetFile);
    void matchdayRequested(int planId, int matchday, bool results);
    void backupRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shown again after other pages or windows: read anew.
    void showEvent(QShowEvent *event) override;
    // The first paint shows the page at once; the entries are gathered right after it.
    void paintEvent(QPaintEvent *event) override;

private:
    void fill();
    void activated(QTreeWidgetItem *item);
    void chkUebersichtStartClick(bool checked);

    std::unique_ptr<Ui::TabUebersicht> ui;
    TDM &m_dm;
    const ClubIdentity &m_club;
    QStringList m_ageClassNames;
    QDate m_fixedToday;
    overview::Overview m_overview;
    bool m_fresh = false;   // read just now; the first showing needs no second read
    bool m_pending = false; // not gathered yet: after the first paint
};

} // namespace vm
