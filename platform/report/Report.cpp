/*
 * Collects a template, its table bindings and the values filled in, and turns them into a
 * Document. prepare() does this in one go; startLayout() and layOutPages() do it page by page
 * through m_layouter, which hands its document over to m_document when the last page is done.
 * Setters that change what is printed clear m_prepared and drop m_layouter, so a new layout has to
 * be started after them. Rows are read from the tables as the layout reaches them.
 */
#include "platform/report/Report.h"

#include "platform/Messages.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>
#include <memory>

namespace vm::report {

Report::Report() = default;
// Members are destroyed in reverse order of declaration, so m_layouter goes before m_template,
// which its input points to.
Report::~Report() = default;

// Bindings, aliases, copies, export folder and document name outlive a new load. The path is
// stored first, so templateName() also works in messages about a template that failed to load.
Status Report::load(const QString &path)
{
    m_path = path;
    m_template.reset();
    m_texts.clear();
    m_fills.clear();
    m_pictures.clear();
    m_variables.clear();
    m_log.clear();
    m_prepared = false;
    m_layouter.reset();
    m_document = Document();
    auto t = loadTemplate(path);
    if (!t) {
        m_loadStatus = Status::failure(t.error());
        return m_loadStatus;
    }
    m_template = std::make_unique<Template>(std::move(t.value()));
    m_loadStatus = Status::success();
    return m_loadStatus;
}

bool Report::isLoaded() const { return m_template != nullptr; }

QString Report::templateName() const { return QFileInfo(m_path).fileName(); }

QString Report::documentName() const
{
    if (!m_documentName.trimmed().isEmpty())
        return m_documentName.trimmed();
    if (m_template && !m_template->title.trimmed().isEmpty())
        return m_template->title.trimmed();
    return QFileInfo(m_path).completeBaseName();
}

// Names differing only in case share one key, so binding "FRXDBTEMP" after "frxDBTemp" replaces
// the table.
void Report::bindDataset(const QString &name, const QSqlDatabase &db, const QString &table)
{
    const QString key = name.toLower();
    m_bindingNames.insert(key, name);
    m_bindings.insert(key, Binding{db, table});
    m_prepared = false;
    m_layouter.reset();
}

void Report::setAlias(const QString &dataset, const QString &alias, const QString &field)
{
    m_aliases[dataset.toLower()].insert(alias.toLower(), field);
    m_prepared = false;
    m_layouter.reset();
}

void Report::clearAliases(const QString &dataset)
{
    m_aliases.remove(dataset.toLower());
    m_prepared = false;
    m_layouter.reset();
}

QHash<QString, QString> Report::aliases(const QString &dataset) const
{
    return m_aliases.value(dataset.toLower());
}

bool Report::hasObject(const QString &name, ObjectKind kind, bool anyKind) const
{
    if (!m_template)
        return false;
    bool found = false;
    // The unique_ptr does not pass this method's const on to the template, which is why the pages
    // can be walked by non-const reference.
    for (PageDef &pd : m_template->pages)
        forEachObject(pd.bands, [&](Band &, Object &o) {
            if (o.name.compare(name, Qt::CaseInsensitive) == 0 && (anyKind || o.kind == kind))
                found = true;
        });
    return found;
}

Status Report::missingObject(const QString &name) const
{
    if (!m_template)
        return m_loadStatus;
    return Status::failure(QStringLiteral("Die Berichtsvorlage \"%1\" enthält kein Objekt \"%2\".").arg(templateName(), name));
}

// The callers have stored the value before this check, so a failure undoes nothing: the setting
// stays and its log line appears in record().
Status Report::noteObject(const QString &objectName, ObjectKind kind, bool anyKind, const QString &logLine)
{
    m_log << logLine;
    m_prepared = false;
    m_layouter.reset();
    return hasObject(objectName, kind, anyKind) ? Status::success() : missingObject(objectName);
}

Status Report::setText(const QString &objectName, const QString &text)
{
    m_texts.insert(objectName.toLower(), text);
    // Both values go into a single arg() call, so a "%1" inside the text is printed as it stands;
    // chained calls would replace it.
    return noteObject(objectName, ObjectKind::Text, false, QStringLiteral("Text %1 = %2").arg(objectName, text));
}

Status Report::setFill(const QString &objectName, const QColor &color)
{
    m_fills.insert(objectName.toLower(), color);
    // The kind given here has no effect, since anyKind is true: a fill may go to an object of any
    // kind.
    return noteObject(objectName, ObjectKind::Text, true, QStringLiteral("Farbe %1 = %2").arg(objectName, color.name()));
}

Status Report::setPicture(const QString &objectName, const QString &file)
{
    m_pictures.insert(objectName.toLower(), file);
    return noteObject(objectName, ObjectKind::Picture, false, QStringLiteral("Bild %1 = %2").arg(objectName, file));
}

Status Report::setVariable(const QString &name, const QString &expression)
{
    VariableSetting v;
    v.name = name;
    m_prepared = false;
    m_layouter.reset();
    auto e = Expression::parse(expression);
    if (e) {
        v.isExpression = true;
        v.expression = e.value();
    } else {
        const QString t = expression.trimmed();
        // The length check keeps a lone quote, which both starts and ends with the same character,
        // from passing as a quoted text.
        if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
            // A quoted text with a bare quote inside (a club called "Sp'Vgg"): print what was meant.
            v.value = t.mid(1, t.size() - 2);
        } else {
            // Nothing is inserted on this path, so a value set earlier under the same name stays
            // in force.
            m_log << QStringLiteral("Variable %1 = %2 (fehlerhaft)").arg(name, expression);
            return Status::failure(QStringLiteral("Der Wert \"%1\" der Berichtsvariablen \"%2\" ist fehlerhaft: %3")
                                       .arg(expression, name, e.error()));
        }
    }
    m_variables.insert(name.toLower(), v);
    m_log << QStringLiteral("Variable %1 = %2").arg(name, expression);
    return Status::success();
}

// The value is not parsed as an expression, so quotes and operators in it have no meaning and it
// cannot fail.
void Report::setValue(const QString &name, const QVariant &value)
{
    VariableSetting v;
    v.name = name;
    v.value = value;
    m_variables.insert(name.toLower(), v);
    m_log << QStringLiteral("Variable %1 = %2").arg(name, quoted(displayText(value)));
    m_prepared = false;
    m_layouter.reset();
}

void Report::setCopies(int copies)
{
    // 0 becomes 1 and 5000 becomes 999. The layout does not depend on the copies, so it is kept.
    m_copies = qBound(1, copies, 999);
}

void Report::setExportFolder(const QString &folder) { m_exportFolder = folder; }

namespace {

// The rows of a table, read forward as the layout asks for them; the statement
// ends (and lets go of the file) once the last row is read.
class TableRows : public RowSource {
public:
    // `count` below zero: not known, every row is read now.
    TableRows(std::unique_ptr<QSqlQuery> query, int columns, int count)
        : m_query(std::move(query)), m_columns(columns), m_count(count)
    {
        // Asking for the largest index makes row() read until the statement runs out. With three
        // rows, the fourth next() fails, the statement is released and m_count becomes 3.
        if (m_count < 0) {
            m_count = std::numeric_limits<int>::max();
            row(m_count - 1);
            m_count = int(m_rows.size());
        }
        // row() hands out pointers into m_rows. With the room reserved, appending up to m_count
        // rows does not move those already handed out.
        m_rows.reserve(m_count);
    }
    int count() const override { return m_count; }
    const QVector<QVariant> *row(int index) override
    {
        // Rows already read come from m_rows, so going back needs no query. With two rows held,
        // row(4) reads three more; an index past the end reads what is left and gives null.
        while (m_query && index >= m_rows.size()) {
            if (!m_query->next()) {
                m_query.reset();
                break;
            }
            QVector<QVariant> row(m_columns);
            for (int i = 0; i < m_columns; ++i)
                row[i] = m_query->value(i);
            m_rows.append(std::move(row));
        }
        // Releases the statement as soon as the counted rows are in, without waiting for a next()
        // that fails.
        if (m_query && m_rows.size() >= m_count)
            m_query.reset();
        return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
    }

private:
    std::unique_ptr<QSqlQuery> m_query;
    int m_columns = 0;
    int m_count = 0;
    QVector<QVector<QVariant>> m_rows;
};

Status readTable(const QSqlDatabase &db, const QString &dataset, const QString &table, DatasetData &out)
{
    out.name = dataset;
    out.table = table;
    if (!db.isValid() || !db.isOpen())
        return Status::failure(
            QStringLiteral("Die Datenbank für den Datensatz \"%1\" ist nicht geöffnet.").arg(dataset));
    // A double quote inside a quoted SQL name has to be doubled: a table Te"mp is addressed as
    // "Te""mp".
    QString quotedTable = table;
    quotedTable.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The scratch tables are dropped and made anew through another connection; a
    // statement prepared on this one's old schema would come back with other
    // columns, which Qt's SQLite driver does not survive. A first statement of
    // one fixed column on the table makes the connection load the new schema.
    // It also gives the row count, so the rows themselves can follow the layout.
    int count = -1;
    {
        // The block ends this statement before the rows are selected. If it fails, count stays -1
        // and TableRows reads all rows at once.
        QSqlQuery counted(db);
        if (counted.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quotedTable)) && counted.next())
            count = counted.value(0).toInt();
    }
    auto q = std::make_unique<QSqlQuery>(db);
    // Lets Qt skip keeping the rows itself; TableRows stores them and needs next() only.
    q->setForwardOnly(true);
    if (!q->exec(QStringLiteral("SELECT * FROM \"%1\"").arg(quotedTable)))
        return Status::failure(QStringLiteral("Die Tabelle \"%1\" für den Datensatz \"%2\" kann nicht gelesen werden: %3")
                                   .arg(table, dataset, q->lastError().text()));
    const QSqlRecord rec = q->record();
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    out.setColumns(cols);
    out.source = std::make_shared<TableRows>(std::move(q), int(cols.size()), count);
    return Status::success();
}

} // namespace

Status Report::readInput(LayoutInput &in)
{
    // Only a pointer: the template stays owned by the report and must live as long as the layout
    // using it.
    in.tmpl = m_template.get();
    m_rowCounts.clear();
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        DatasetData d;
        const Status s = readTable(it->db, m_bindingNames.value(it.key()), it->table, d);
        if (!s)
            return s;
        const auto aliases = m_aliases.value(it.key());
        for (auto a = aliases.cbegin(); a != aliases.cend(); ++a)
            d.aliases.insert(a.key(), a.value());
        // Kept for record(), and taken before d is moved away.
        m_rowCounts.insert(it.key(), d.rowCount());
        in.datasets.insert(it.key(), std::move(d));
    }
    in.texts = m_texts;
    in.fills = m_fills;
    in.pictures = m_pictures;
    in.variables = m_variables;
    return Status::success();
}

Status Report::startReading(LayoutInput &in)
{
    m_prepared = false;
    m_layouter.reset();
    // No template but an ok status means load() was not called, so there is no load error to pass
    // on.
    if (!m_template)
        return m_loadStatus.ok() ? Status::failure(QStringLiteral("Es ist keine Berichtsvorlage geladen.")) : m_loadStatus;
    return readInput(in);
}

// m_document is replaced only on success; after a failure isPrepared() is false, though earlier
// pages may still be there.
Status Report::prepare()
{
    LayoutInput in;
    if (Status s = startReading(in); !s)
        return s;
    auto doc = layoutReport(in);
    if (!doc)
        return doc.status();
    m_document = std::move(doc.value());
    m_prepared = true;
    return Status::success();
}

Status Report::startLayout()
{
    LayoutInput in;
    if (Status s = startReading(in); !s)
        return s;
    m_layouter = std::make_unique<PageLayouter>(std::move(in));
    m_document = Document();
    // The first page already meets most faults of a template (variables, expressions).
    Status s = m_layouter->start();
    // A short report can be complete after this call; its document is then already in m_document
    // and m_layouter is gone.
    if (s)
        s = layOutPages(1);
    if (!s)
        m_layouter.reset();
    return s;
}

// The number is a total, not an increment: with one page complete, 3 asks for two more. Without a
// running layout it succeeds and does nothing.
Status Report::layOutPages(int pages)
{
    if (!m_layouter)
        return Status::success();
    const Status s = m_layouter->layOut(pages);
    if (s && m_layouter->finished()) {
        // The document has to be taken out before the layouter holding it is destroyed. After a
        // failure the layouter stays, with the pages it has.
        m_document = m_layouter->takeDocument();
        m_layouter.reset();
        m_prepared = true;
    }
    return s;
}

Status Report::finishLayout() { return layOutPages(std::numeric_limits<int>::max()); }

bool Report::isLayingOut() const { return m_layouter != nullptr; }

const Document &Report::document() const
{
    // Whoever needs the whole document gets it whole.
    if (m_layouter)
        const_cast<Report *>(this)->finishLayout();
    // A layouter still here means finishing failed; the caller then gets the pages laid out up to
    // the fault.
    return m_layouter ? m_layouter->document() : m_document;
}

// The reference into the layouter ends when the layout finishes, so call this again after
// layOutPages() instead of keeping it.
const Document &Report::pagesSoFar() const { return m_layouter ? m_layouter->document() : m_document; }

int Report::completePages() const
{
    return m_layouter ? m_layouter->completePages() : int(m_document.pages.size());
}

Page Report::pageForShowing(int index) const
{
    return m_layouter ? m_layouter->pageForShowing(index) : m_document.pages.value(index);
}

bool Report::showPreview()
{
    if (!m_template) {
        Messages::error(kReportCaption, m_loadStatus.ok() ? QStringLiteral("Es ist keine Berichtsvorlage geladen.")
                                                          : m_loadStatus.error());
        return false;
    }
    // The preview lays the pages out as it shows them.
    const Status s = startLayout();
    if (!s) {
        Messages::error(kReportCaption, s.error());
        return false;
    }
    return Messages::previewReport(*this);
}

// Reaching the page count finishes a running layout through document(). Dataset lines follow the
// hash's order, which is not fixed, while the log keeps the order of the calls; -1 rows means the
// dataset has not been read.
QString Report::record() const
{
    QStringList lines;
    lines << QStringLiteral("Vorlage: %1").arg(templateName());
    lines << QStringLiteral("Exemplare: %1").arg(m_copies);
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
        lines << QStringLiteral("Datensatz %1: %2 (%3 Zeilen)")
                     .arg(m_bindingNames.value(it.key()), it->table)
                     .arg(m_rowCounts.value(it.key(), -1));
    lines << m_log;
    lines << QStringLiteral("Seiten: %1").arg(document().pages.size());
    for (int p = 0; p < document().pages.size(); ++p) {
        lines << QStringLiteral("--- Seite %1").arg(p + 1);
        for (const Item &it : document().pages[p].items) {
            if (it.kind != ObjectKind::Text || it.text.isEmpty())
                continue;
            QString text = it.text;
            // A line break becomes a backslash and an n, so one text item stays one line of the
            // record.
            text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            lines << QStringLiteral("%1: %2").arg(it.name.isEmpty() ? QStringLiteral("-") : it.name, text);
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool previewTemplate(const QString &path, const QString &exportFolder)
{
    Report r;
    // The status can be ignored, as showPreview() reports a failed load itself.
    r.load(path);
    r.setExportFolder(exportFolder);
    return r.showPreview();
}

} // namespace vm::report
