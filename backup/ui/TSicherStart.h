#pragma once
// The backup window: compacts and repairs the database file, writes and mails
// a dated backup archive, restores from one. The database stays closed while
// the window is open and is opened again when it closes.
#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TSicherStart; }

namespace vm {

class TDM;

class TSicherStart : public QDialog {
    Q_OBJECT
public:
    // FormCreate. `today` names the archive (tests pass a fixed day).
    explicit TSicherStart(TDM &dm, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TSicherStart() override;

    // A restore replaced the database: the caller ends the program without
    // writing anything of the old data back.
    bool restoreDone() const { return m_restoreDone; }
    QString targetFolder() const { return m_target; }
    QString archiveName() const { return m_archiveName; }
    qint64 Vor() const { return m_vor; }
    qint64 Nach() const { return m_nach; }

    void btnKompressClick();
    void btnReparierenClick();
    void btnOrdnerWaehlenClick();
    void btnSicherungClick();
    void btnMailClick();
    void btnFO1Click();
    void btnWiederherstellenClick();
    void btnHilfeClick();

    // FormCloseQuery: every way of closing opens the database again.
    void done(int result) override;

private:
    void showTarget(const QString &folder);
    void updateRestoreButton();
    void setProgress(qint64 done, qint64 total);
    void showSizesAfter(const QString &caption, const QString &message, bool repairing);
    void reopenDatabase();

    std::unique_ptr<Ui::TSicherStart> ui;
    TDM &m_dm;
    QDate m_today;
    QString m_target;       // with a trailing separator
    QString m_archiveName;
    qint64 m_vor = 0;
    qint64 m_nach = 0;
    bool m_backupDone = false;
    bool m_restoreDone = false;
    bool m_reopened = false;
};

} // namespace vm
