/*
 * Turns a previewed report into a PDF, a text record and an entry that tests can read. The entry
 * is appended last, so the list holds only previews whose two files were both written. Copies
 * share one State, so the original sees what an installed copy records.
 */
#include "platform/report/PreviewRecorder.h"

#include "platform/FileWrite.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

namespace vm::report {

PreviewRecorder::PreviewRecorder(const QString &folder) : m_state(std::make_shared<State>())
{
    m_state->folder = folder;
}

bool PreviewRecorder::operator()(Report &report)
{
    if (!report.isPrepared()) {
        // A layout still going on does not count as prepared: prepare() drops it and starts anew.
        const Status s = report.prepare();
        if (!s) {
            m_state->error = s.error();
            return false;
        }
    }
    Entry e;
    e.templateName = report.templateName();
    e.pages = int(report.document().pages.size());
    e.copies = report.copies();
    // With two entries recorded, VMX_Schiri.fr3 becomes "3-VMX_Schiri". A failed preview adds no
    // entry, so the next one reuses its number.
    const QString base = QDir(m_state->folder)
                             .filePath(QStringLiteral("%1-%2").arg(m_state->entries.size() + 1)
                                           .arg(QFileInfo(e.templateName).completeBaseName()));
    e.pdfPath = base + QStringLiteral(".pdf");
    e.recordPath = base + QStringLiteral(".txt");
    e.record = report.record();
    const auto pdf = exportDocument(report.document(), ExportFormat::Pdf, e.pdfPath);
    if (!pdf) {
        m_state->error = pdf.error();
        return false;
    }
    if (Status s = writeFileWhole(e.recordPath, e.record.toUtf8()); !s) {
        m_state->error = s.error();
        return false;
    }
    m_state->entries.append(e);
    return true;
}

int PreviewRecorder::count() const { return int(m_state->entries.size()); }

QList<PreviewRecorder::Entry> PreviewRecorder::entries() const { return m_state->entries; }

PreviewRecorder::Entry PreviewRecorder::last() const
{
    return m_state->entries.isEmpty() ? Entry() : m_state->entries.last();
}

QString PreviewRecorder::lastError() const { return m_state->error; }

} // namespace vm::report
