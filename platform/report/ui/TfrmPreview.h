#pragma once
// The report preview: every page one under the other, zoom, page turning,
// printing through the system's print dialog, export and mail.
#include "platform/Result.h"
#include "platform/report/Export.h"
#include "platform/report/PreviewGeometry.h"

#include <QDialog>
#include <memory>

class QPrinter;

namespace Ui { class TfrmPreview; }

namespace vm::report {

class Report;
class PreviewPages;

class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    // The report must be prepared.
    explicit TfrmPreview(Report &report, QWidget *parent = nullptr);
    ~TfrmPreview() override;

    int currentPage() const;          // 1-based
    int pageCount() const;
    void showPage(int page);          // 1-based, clamped
    void setZoomIndex(int index);     // entry of cmbZoom
    double scale() const;

    void exportTo(ExportFormat format);
    void mail();
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout();
    void syncPageControls();

    std::unique_ptr<Ui::TfrmPreview> ui;
    Report &m_report;
    PreviewPages *m_pages = nullptr;
    ZoomChoice m_zoom;
    double m_scale = 1;
    int m_page = 1;               // the page turned to or scrolled to
    bool m_syncing = false;
};

// Paints the report onto a printer set up by the caller (copies, page range).
Status printReport(const Report &report, QPrinter &printer);

// The preview hook for platform/ui/QtMessages (setReportPreviewHook).
bool showPreviewWindow(Report &report);

} // namespace vm::report
