#pragma once
// The sheet archive: the stored sheet files of the export folder or of its
// archive folder; open, delete, move between the two. The chosen sheet comes
// back through chosenSheet(), empty unless the user chose one.
#include "sheets/SheetArchive.h"

#include <QDialog>
#include <memory>

namespace Ui { class TfrmMeldebogenVerwalten; }

namespace vm {

class TfrmMeldebogenVerwalten : public QDialog {
    Q_OBJECT
public:
    // The folders are the import/export folder and its "Archiv" folder.
    TfrmMeldebogenVerwalten(const QString &exportFolder, const QString &archiveFolder, QWidget *parent = nullptr);
    ~TfrmMeldebogenVerwalten() override;

    // The path of the sheet to open; empty unless the user chose one.
    QString chosenSheet() const { return m_bearbeiten ? m_chosen : QString(); }
    bool archiveView() const { return m_archiveView; }
    const sheets::SheetListModel &sheetList() const { return m_model; }

    void btnLadenClick();
    void btnLoeschenClick();
    void btnArchivVerschiebenClick();
    void btnExportVerschiebenClick();
    void btnExportVerzClick();
    void btnArchivVerzClick();
    void btnHilfeClick();

private:
    void listSheets(bool archive);
    int selectedRow() const;
    QString currentFolder() const { return m_archiveView ? m_archive : m_export; }
    void move(sheets::MoveTarget target);

    std::unique_ptr<Ui::TfrmMeldebogenVerwalten> ui;
    sheets::SheetListModel m_model;
    QString m_export;
    QString m_archive;
    QString m_chosen;
    bool m_bearbeiten = false;
    bool m_archiveView = false;
};

} // namespace vm
