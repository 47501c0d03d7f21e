#pragma once
// Lays a template out over its data: bands flow down the pages, data bands
// repeat per row, groups break on their condition, page headers and footers
// frame every page. Pure logic: the data is handed in, nothing is read here.
#include "platform/Result.h"
#include "platform/report/Document.h"
#include "platform/report/Expression.h"
#include "platform/report/Template.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace vm::report {

// Rows handed out as the layout reaches them, so a preview's first page waits
// only for its own rows.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int count() const = 0;
    virtual const QVector<QVariant> *row(int index) = 0; // null past the end
};

struct DatasetData {
    QString name;
    QString table;
    QStringList columns;
    QHash<QString, int> index;                 // lower-case column -> position
    QHash<QString, QString> aliases;           // lower-case alias -> column
    QVector<QVector<QVariant>> rows;
    std::shared_ptr<RowSource> source;         // when set, the rows come from it instead

    void setColumns(const QStringList &names);
    int column(const QString &name) const;     // alias or column name, -1 when unknown
    int rowCount() const;
    const QVector<QVariant> *row(int index) const;
};

struct VariableSetting {
    QString name;
    bool isExpression = false;
    Expression expression;
    QVariant value;
};

struct LayoutInput {
    const Template *tmpl = nullptr;
    QHash<QString, DatasetData> datasets;      // lower-case dataset name
    QHash<QString, QString> texts;             // lower-case object name -> literal text
    QHash<QString, QColor> fills;
    QHash<QString, QString> pictures;          // lower-case object name -> file
    QHash<QString, VariableSetting> variables; // lower-case name, set by the program
    QDate today = QDate::currentDate();
};

// Fails with a message naming the template and the place of the fault.
Result<Document> layoutReport(const LayoutInput &input);

// The same layout page by page, so a window can show the first pages before
// the last are known; the page count ([TotalPages#]) is filled in at the end.
class PageLayouter {
public:
    explicit PageLayouter(LayoutInput input);
    ~PageLayouter();
    PageLayouter(const PageLayouter &) = delete;
    PageLayouter &operator=(const PageLayouter &) = delete;

    Status start();                // checks the template against the data
    Status layOut(int pages);      // until that many pages are complete, or the end
    bool finished() const;
    const Status &status() const;
    int completePages() const;
    const Document &document() const;   // the pages so far
    // A copy of a page with "…" for the page count while it is not known.
    Page pageForShowing(int index) const;
    Document takeDocument();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace vm::report
