#pragma once
// Players from the club's member list (CSV, XLSX, ODS): the file and its
// sheet, the column mapping, the merge preview with the user's choices, and
// storing the chosen rows and fields into the register.
#include "core/AppState.h"
#include "lists/MemberImport.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui { class TMitgliederImport; }
class QComboBox;

namespace vm {

class RoleProxy;
class TDM;
namespace members {
class MemberMissingModel;
class MemberPreviewModel;
}

class TMitgliederImport : public QDialog {
    Q_OBJECT
public:
    // `currentSeason` sets the age classes of stored players; `today` dates
    // the safety copy and settles two-digit years.
    TMitgliederImport(TDM &dm, const ClubIdentity &club, const QString &currentSeason, QWidget *parent = nullptr,
                      const QDate &today = QDate::currentDate());
    ~TMitgliederImport() override;

    // Whether the register was changed (the caller reads its players again).
    bool stored() const { return m_stored; }
    // The mapping as the combos show it.
    members::Mapping mapping() const;
    members::MemberPreviewModel &preview() const { return *m_preview; }

    // False when the file was refused; the window then shows what it showed before.
    bool openFile(const QString &path);
    void btnDateiWaehlenClick();
    void btnVorschauClick();
    void btnUebernehmenClick();
    void btnHilfeClick();

private:
    bool readSheet(int sheet);
    void fillMapping();
    void mappingChanged();
    void showPreview(members::Merge merge);
    void updateSummary();
    void updateDefaultButton();
    void offerProblems(const QString &summary, const members::Merge &merge);

    std::unique_ptr<Ui::TMitgliederImport> ui;
    TDM &m_dm;
    ClubIdentity m_club;
    QString m_currentSeason;
    QDate m_today;
    QString m_path;
    members::MemberSource m_source;
    members::MemberTable m_table;
    int m_sheet = 0;
    QList<QComboBox *> m_fieldCombos;   // one per column of the heading row
    members::MemberPreviewModel *m_preview;
    RoleProxy *m_previewColours;
    members::MemberMissingModel *m_missing;
    bool m_stored = false;
};

} // namespace vm
