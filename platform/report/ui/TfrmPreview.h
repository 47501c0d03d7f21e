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
    // The report is prepared, or laying out (startLayout): then the window lays
    // out the first pages, and the rest after its first paint.
    explicit TfrmPreview(Report &report, QWidget *parent = nullptr);
    ~TfrmPreview() override;

    int currentPage() const;          // 1-based
    int pageCount() const;            // pages laid out so far
    bool pageCountKnown() const;      // every page laid out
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
    // Lays out until that many pages are complete; false (and the window closes) on a fault.
    bool layOutTo(int pages);
    void layOutMore();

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

// Readies the report for the window (data read, template checked); shows a failure.
bool startPreview(Report &report);

// The preview hook for platform/ui/QtMessages (setReportPreviewHook).
bool showPreviewWindow(Report &report);

} // namespace vm::report
