#pragma once
// The report engine as the windows use it:
//
//   vm::report::Report r;
//   r.load(folders.reports + "VMX_Schiri.fr3");
//   r.bindDataset("frxDBTemp", QSqlDatabase::database(vm::TDM::kTempConnection), "Temp");
//   r.setValue("VName", club.name);            // or setVariable("VName", quoted(club.name))
//   r.setExportFolder(folders.importExport);
//   r.showPreview();
//
// load() remembers a failure and showPreview() reports it (and any template or
// data error) through vm::Messages, so the caller needs no error handling of its
// own: a missing template shows the engine's message and nothing is printed.
#include "platform/Result.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"
#include "platform/report/Template.h"

#include <QColor>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vm::report {

// Caption of the engine's own message boxes.
inline const QString kReportCaption = QStringLiteral("Bericht");

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Loads a template file; forgets what an earlier template had set.
    Status load(const QString &path);
    bool isLoaded() const;
    const Status &loadStatus() const { return m_loadStatus; }
    QString templatePath() const { return m_path; }
    QString templateName() const;

    // Points a dataset of the template at a table; rows are read when the report is prepared.
    void bindDataset(const QString &name, const QSqlDatabase &db, const QString &table);
    // Field aliases of a dataset (alias -> field). Prints that fill a scratch
    // table with fields of their own clear the list first.
    void setAlias(const QString &dataset, const QString &alias, const QString &field);
    void clearAliases(const QString &dataset);
    QHash<QString, QString> aliases(const QString &dataset) const;

    // Named objects; a name the template lacks gives a failure (the print goes on).
    // setText takes the text literally: brackets and markup in it are not evaluated.
    Status setText(const QString &objectName, const QString &text);
    Status setFill(const QString &objectName, const QColor &color);
    Status setPicture(const QString &objectName, const QString &file);
    // A variable as an expression: strings in single quotes ('TSV Abtswind'), numbers as numbers.
    // A quoted text whose own quotes were not doubled is taken as that text.
    Status setVariable(const QString &name, const QString &expression);
    // A variable as a plain value; the safe way for texts typed by a user.
    void setValue(const QString &name, const QVariant &value);

    void setCopies(int copies);
    int copies() const { return m_copies; }

    // Folder the export and mail files go to (the import/export folder).
    void setExportFolder(const QString &folder);
    QString exportFolder() const { return m_exportFolder; }

    // What the print shows, with its subject ("Meldebogen Frauen I 2025/2026"):
    // the name offered for export and mail files. Without one the template's title.
    void setDocumentName(const QString &name) { m_documentName = name; }
    QString documentName() const;

    // Reads the datasets and lays the pages out.
    Status prepare();
    bool isPrepared() const { return m_prepared; }
    // The whole document; a layout still going on is finished first.
    const Document &document() const;

    // Page by page, for the preview: startLayout() reads the datasets, checks
    // the template and lays out the first page, layOutPages(n) lays out until
    // n pages are complete; the
    // report counts as prepared once the last page is laid out.
    Status startLayout();
    Status layOutPages(int pages);
    Status finishLayout();
    bool isLayingOut() const;
    const Document &pagesSoFar() const;
    int completePages() const;
    Page pageForShowing(int index) const;   // "…" for a page count not yet known

    // Reads the datasets, checks the template and hands the report to
    // vm::Messages::previewReport, which lays the pages out as it shows them;
    // failures are shown as error boxes.
    bool showPreview();

    // What the program filled in and what was printed, as lines of text (used by tests).
    QString record() const;

private:
    struct Binding {
        QSqlDatabase db;
        QString table;
    };
    bool hasObject(const QString &name, ObjectKind kind, bool anyKind = false) const;
    Status missingObject(const QString &name) const;
    Status noteObject(const QString &objectName, ObjectKind kind, bool anyKind, const QString &logLine);
    Status readInput(LayoutInput &in);
    // Drops an earlier layout, then reads the datasets of the loaded template.
    Status startReading(LayoutInput &in);

    QString m_path;
    Status m_loadStatus;
    std::unique_ptr<Template> m_template;
    QHash<QString, QString> m_bindingNames;          // lower-case -> given name
    QHash<QString, Binding> m_bindings;              // lower-case name
    QHash<QString, QHash<QString, QString>> m_aliases;
    QHash<QString, QString> m_texts;                 // lower-case object name
    QHash<QString, QColor> m_fills;
    QHash<QString, QString> m_pictures;
    QHash<QString, VariableSetting> m_variables;     // lower-case variable name
    QStringList m_log;                               // what was set, in order
    int m_copies = 1;
    QString m_exportFolder;
    QString m_documentName;
    Document m_document;
    bool m_prepared = false;
    std::unique_ptr<PageLayouter> m_layouter;   // while the preview lays pages out
    QHash<QString, int> m_rowCounts;
};

// Loads a template and shows its preview unfilled (the blank forms).
bool previewTemplate(const QString &path, const QString &exportFolder = {});

} // namespace vm::report
