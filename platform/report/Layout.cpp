/*
 * Lays a report template out into pages of positioned items, all measured in points. The engine
 * first checks the names the template uses, then moves through it in small steps: a page start,
 * one band or one data row, and finally the summary and page footer. Every band takes the same
 * path: its objects become band-local items, the height decides whether a new page is needed, and
 * the items are then shifted to the running vertical position. The engine answers field and
 * variable lookups itself, so expressions see the current row, line and page. Callers either run
 * it to the end at once or advance it page by page, and the total page count is filled in last.
 */
#include "platform/report/Layout.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <memory>

namespace vm::report {

// Keys are stored in lower case so lookups ignore case. If a name occurs twice, the later column
// wins.
void DatasetData::setColumns(const QStringList &names)
{
    columns = names;
    index.clear();
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toLower(), i);
}

// An alias takes precedence over a real column of the same name. If the alias points to a column
// that does not exist the result is -1, with no second try under the original name.
int DatasetData::column(const QString &name) const
{
    const QString key = name.toLower();
    const auto a = aliases.constFind(key);
    if (a != aliases.constEnd())
        return index.value(a->toLower(), -1);
    return index.value(key, -1);
}

// Once `source` is set it supplies both the count and the rows, and `rows` is ignored.
int DatasetData::rowCount() const { return source ? source->count() : int(rows.size()); }

const QVector<QVariant> *DatasetData::row(int r) const
{
    if (source)
        return source->row(r);
    // A row outside the range gives null, which field() turns into an empty value and not an
    // error.
    return r >= 0 && r < rows.size() ? &rows[r] : nullptr;
}

namespace {

// Stands for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TP\x01");
constexpr int kMaxVariableDepth = 16;

// Runs are searched only when the item's plain text holds the mark; that is enough because
// makeItem derives the plain text from the runs.
void replaceTotalPages(Page &p, const QString &total)
{
    for (Item &it : p.items) {
        if (!it.text.contains(kTotalPagesMark))
            continue;
        it.text.replace(kTotalPagesMark, total);
        for (Run &r : it.runs)
            r.text.replace(kTotalPagesMark, total);
    }
}

bool isSystemVariable(const QString &lower)
{
    return lower == QLatin1String("page#") || lower == QLatin1String("totalpages#") ||
           lower == QLatin1String("line#") || lower == QLatin1String("date") || lower == QLatin1String("time");
}

// Keeps references to the input and its template, and pointers to bands inside that template, so
// both must stay alive and unchanged while the engine is in use.
class Engine final : public ExprContext {
public:
    explicit Engine(const LayoutInput &in) : m_in(in), m_t(*in.tmpl)
    {
        for (const VariableDef &v : m_t.variables) {
            auto e = Expression::parse(v.expression);
            // An expression that does not parse is stored as a null one, which evaluateVariable
            // turns into an empty string.
            m_templateVars.insert(v.name.toLower(), e ? e.value() : Expression());
        }
    }

    // Names the template, checks every name it uses; nothing is laid out yet.
    bool begin()
    {
        m_doc.templateName = m_t.name;
        m_doc.title = m_t.title;
        return check();
    }

    // One band or one data row; false once the report has ended or failed.
    bool step()
    {
        // Further calls after the end or after an error change nothing.
        if (m_stage == Stage::Done)
            return false;
        if (m_stage == Stage::PageStart) {
            if (m_pageDefIndex >= m_t.pages.size()) {
                m_stage = Stage::Done;
                return false;
            }
            m_pageDef = &m_t.pages[m_pageDefIndex];
            m_pageOfDef = 0;
            startPage();
            m_bandIndex = 0;
            // -1 makes the next data band start with its headers; it is set again when a data band
            // ends, so a following one starts afresh.
            m_dataRow = -1;
            m_stage = Stage::Bands;
        } else if (m_bandIndex < m_pageDef->bands.size()) {
            const Band &b = m_pageDef->bands[m_bandIndex];
            // Only data bands and free-standing child bands print here. The other kinds are passed
            // over because startPage, finishPage and the summary pass below print them at their
            // own time.
            if (b.kind != BandKind::MasterData) {
                if (b.kind == BandKind::Child)
                    printBand(b);
                ++m_bandIndex;
            } else if (dataStep(b)) {
                ++m_bandIndex;
                m_dataRow = -1;
            }
        } else {
            // The summary comes after all other flowing bands and before finishPage, which moves
            // the position down to the footer.
            for (const Band &b : m_pageDef->bands)
                if (b.kind == BandKind::ReportSummary)
                    printBand(b);
            finishPage();
            ++m_pageDefIndex;
            m_stage = Stage::PageStart;
        }
        if (!m_error.isEmpty())
            m_stage = Stage::Done;
        return m_stage != Stage::Done;
    }

    bool done() const { return m_stage == Stage::Done; }
    const QString &error() const { return m_error; }
    Document &document() { return m_doc; }

    // The page count is known only now.
    void fillPageCount()
    {
        const QString total = QString::number(m_doc.pages.size());
        for (Page &p : m_doc.pages)
            replaceTotalPages(p, total);
    }

    Result<Document> run()
    {
        if (!begin())
            return Result<Document>::failure(m_error);
        while (step()) {
        }
        if (!m_error.isEmpty())
            return Result<Document>::failure(m_error);
        fillPageCount();
        return m_doc;
    }

    // Only datasets and columns that are not found count as errors.
    bool field(const QString &dataset, const QString &fieldName, QVariant &out, QString &error) override
    {
        const QString key = dataset.toLower();
        const auto it = m_in.datasets.constFind(key);
        if (it == m_in.datasets.constEnd()) {
            error = QStringLiteral("Der Datensatz \"%1\" ist nicht verbunden.").arg(dataset);
            return false;
        }
        const int c = it->column(fieldName);
        if (c < 0) {
            error = QStringLiteral("Das Feld \"%1\" gibt es im Datensatz \"%2\" nicht.").arg(fieldName, dataset);
            return false;
        }
        // A dataset no data band has walked yet is read at its first row. After a band ends its
        // last row stays current, so a summary after 5 rows reads row index 4.
        const int r = m_row.value(key, 0);
        const QVector<QVariant> *row = it->row(r);
        out = row && c < row->size() ? row->at(c) : QVariant();
        return true;
    }

    // Built-in names win over variables set by the caller, and those win over the template's own
    // definitions.
    bool variable(const QString &name, QVariant &out, QString &error) override
    {
        const QString key = name.toLower();
        if (key == QLatin1String("page#")) {
            // startPage appends the page before printing anything on it, so the size is already
            // the 1-based number of the current page.
            out = m_doc.pages.size();
            return true;
        }
        if (key == QLatin1String("totalpages#")) {
            // The mark travels through the text like a value until replaceTotalPages swaps it for
            // the count.
            out = kTotalPagesMark;
            return true;
        }
        if (key == QLatin1String("line#")) {
            out = m_line;
            return true;
        }
        if (key == QLatin1String("date")) {
            out = m_in.today.toString(QStringLiteral("dd.MM.yyyy"));
            return true;
        }
        if (key == QLatin1String("time")) {
            out = QTime::currentTime().toString(QStringLiteral("hh:mm"));
            return true;
        }
        const auto set = m_in.variables.constFind(key);
        if (set != m_in.variables.constEnd()) {
            if (!set->isExpression) {
                out = set->value;
                return true;
            }
            return evaluateVariable(name, set->expression, out, error);
        }
        const auto def = m_templateVars.constFind(key);
        if (def != m_templateVars.constEnd())
            return evaluateVariable(name, *def, out, error);
        error = QStringLiteral("Die Variable \"%1\" ist nicht bekannt.").arg(name);
        return false;
    }

private:
    bool evaluateVariable(const QString &name, const Expression &e, QVariant &out, QString &error)
    {
        if (e.isNull()) {
            out = QString();
            return true;
        }
        // Variables may refer to other variables, so the depth is counted across nested calls.
        // Sixteen levels evaluate; the seventeenth reports an error, which ends a circle such as A
        // using B and B using A.
        if (m_varDepth >= kMaxVariableDepth) {
            error = QStringLiteral("Die Variable \"%1\" verweist (über andere) auf sich selbst.").arg(name);
            return false;
        }
        ++m_varDepth;
        out = e.evaluate(*this, &error);
        --m_varDepth;
        return error.isEmpty();
    }

    // The first error is kept and later ones are dropped. Callers may therefore carry on for a
    // moment after a failure; printBand and step() look at m_error and stop.
    void fail(const Place &place, const QString &detail, const QString &objectName = {})
    {
        if (!m_error.isEmpty())
            return;
        QString d = detail;
        if (!objectName.isEmpty())
            d += QStringLiteral(" (Objekt \"%1\")").arg(objectName);
        m_error = templateError(m_t.name, place, d);
    }

    // Every field and variable the template names must exist before anything is laid out.
    bool checkExpression(const Expression &e, const Place &place, const QString &objectName)
    {
        if (e.isNull())
            return true;
        QList<FieldRef> fields;
        QStringList vars;
        e.collect(fields, vars);
        for (const FieldRef &f : fields) {
            const auto ds = m_in.datasets.constFind(f.dataset.toLower());
            if (ds == m_in.datasets.constEnd())
                fail(place, QStringLiteral("Der Datensatz \"%1\" ist nicht verbunden.").arg(f.dataset), objectName);
            else if (ds->column(f.field) < 0)
                fail(place, QStringLiteral("Das Feld \"%1\" gibt es im Datensatz \"%2\" nicht.").arg(f.field, f.dataset),
                     objectName);
        }
        for (const QString &v : vars) {
            const QString k = v.toLower();
            if (!isSystemVariable(k) && !m_in.variables.contains(k) && !m_templateVars.contains(k))
                fail(place, QStringLiteral("Die Variable \"%1\" ist nicht bekannt.").arg(v), objectName);
        }
        return m_error.isEmpty();
    }

    bool check()
    {
        for (const VariableDef &v : m_t.variables)
            checkExpression(m_templateVars.value(v.name.toLower()), v.place, {});
        for (const PageDef &pd : m_t.pages) {
            forEachBand(pd.bands, [&](const Band &b) {
                if (!b.dataset.isEmpty() && !m_in.datasets.contains(b.dataset.toLower()))
                    fail(b.place, QStringLiteral("Der Datensatz \"%1\" ist nicht verbunden.").arg(b.dataset));
                checkExpression(b.visible, b.place, b.name);
                checkExpression(b.condition, b.place, b.name);
                for (const Object &o : b.objects) {
                    checkExpression(o.visible, o.place, o.name);
                    for (const Highlight &h : o.highlights)
                        checkExpression(h.condition, h.place, o.name);
                    // When the caller supplies the text for an object its template parts are not
                    // evaluated, so unknown names in them do not matter.
                    if (o.name.isEmpty() || !m_in.texts.contains(o.name.toLower()))
                        for (const TextPart &p : o.parts)
                            checkExpression(p.expression, o.place, o.name);
                }
            });
        }
        return m_error.isEmpty();
    }

    // An error is only recorded here and the returned value has no meaning then; buildBand's
    // caller checks m_error before placing anything.
    bool evalBool(const Expression &e, const Place &place, const QString &objectName)
    {
        QString err;
        const QVariant v = e.evaluate(*this, &err);
        if (!err.isEmpty())
            fail(place, err, objectName);
        return toBool(v);
    }

    QString evalText(const Object &o)
    {
        if (!o.name.isEmpty()) {
            const auto t = m_in.texts.constFind(o.name.toLower());
            if (t != m_in.texts.constEnd())
                return *t;
        }
        QString s;
        for (const TextPart &p : o.parts) {
            if (p.expression.isNull()) {
                s += p.literal;
                continue;
            }
            QString err;
            const QVariant v = p.expression.evaluate(*this, &err);
            if (!err.isEmpty()) {
                fail(o.place, err, o.name);
                return {};
            }
            s += displayText(v);
        }
        return s;
    }

    // Files are read once per layout, including those that fail to load and stay as null images.
    // The reference points into the hash and should be copied before the next call.
    const QImage &image(const QString &file)
    {
        auto it = m_images.find(file);
        if (it == m_images.end())
            it = m_images.insert(file, QImage(file));
        return *it;
    }

    // A path set by the caller is used as it is, even when empty, which leaves the picture blank.
    // Otherwise a relative path counts from the template's folder, not the working directory.
    QString picturePath(const Object &o) const
    {
        if (!o.name.isEmpty()) {
            const auto p = m_in.pictures.constFind(o.name.toLower());
            if (p != m_in.pictures.constEnd())
                return *p;
        }
        if (o.picture.isEmpty())
            return {};
        if (QFileInfo(o.picture).isAbsolute())
            return o.picture;
        return QFileInfo(m_t.path).absoluteDir().filePath(o.picture);
    }

    Item makeItem(const Band &b, const Object &o)
    {
        constexpr double k = kPointsPerMm;
        Item it;
        it.kind = o.kind;
        it.name = o.name;
        it.band = b.kind;
        it.rect = QRectF(o.rect.x() * k, o.rect.y() * k, o.rect.width() * k, o.rect.height() * k);
        it.frame = o.frame;
        it.frameWidth = o.frameWidth;
        it.frameColor = o.frameColor;
        it.fill = o.fill;
        if (!o.name.isEmpty()) {
            const auto f = m_in.fills.constFind(o.name.toLower());
            // The caller's fill replaces the template's, but a matching highlight further down can
            // still replace this one.
            if (f != m_in.fills.constEnd())
                it.fill = *f;
        }
        switch (o.kind) {
        case ObjectKind::Text: {
            it.font = o.font;
            it.color = o.color;
            it.align = o.align;
            it.wrap = o.wrap;
            it.padding = o.padding * k;
            // All matching highlights apply in order and each changes only what it sets, so the
            // later one wins per property. If the first sets red and bold and the second only
            // blue, the text ends up blue and bold.
            for (const Highlight &h : o.highlights) {
                if (!evalBool(h.condition, h.place, o.name))
                    continue;
                if (h.color.isValid())
                    it.color = h.color;
                if (h.fill.isValid())
                    it.fill = h.fill;
                if (h.bold >= 0)
                    it.font.bold = h.bold == 1;
            }
            const QString text = evalText(o);
            // Text supplied by the caller is shown literally, so a "<" or "&" in it is not read as
            // markup.
            const bool literal = !o.name.isEmpty() && m_in.texts.contains(o.name.toLower());
            if (o.markup && !literal && text.contains(QLatin1Char('<'))) {
                it.runs = parseMarkup(text);
                it.text = runsToPlain(it.runs);
            } else if (o.markup && !literal && text.contains(QLatin1Char('&'))) {
                it.text = runsToPlain(parseMarkup(text));
            } else {
                it.text = text;
            }
            break;
        }
        case ObjectKind::Shape:
            it.shape = o.shape;
            it.radius = o.radius * k;
            break;
        case ObjectKind::Line:
            it.line = QLineF(o.line.p1() * k, o.line.p2() * k);
            break;
        case ObjectKind::Picture: {
            const QString path = picturePath(o);
            if (!path.isEmpty())
                it.image = image(path);
            it.keepAspect = o.keepAspect;
            break;
        }
        }
        return it;
    }

    // The band's items (band-local points) and its height.
    double buildBand(const Band &b, QVector<Item> &items)
    {
        items.clear();
        // Runs parallel to `items`, not to the band's objects, because hidden objects are skipped
        // in both.
        QVector<bool> toBottom;
        double h = b.height * kPointsPerMm;
        for (const Object &o : b.objects) {
            if (!o.visible.isNull() && !evalBool(o.visible, o.place, o.name))
                continue;
            Item it = makeItem(b, o);
            if (b.stretch && o.kind == ObjectKind::Text && o.stretch != Stretch::None) {
                const double need = measureTextHeight(it);
                if (need > it.rect.height())
                    it.rect.setHeight(need);
                // A text that grows can push the band's height up but never below the declared
                // height.
                h = std::max(h, it.rect.bottom());
            }
            toBottom.append(b.stretch && o.stretch == Stretch::Max);
            items.append(std::move(it));
        }
        // "max" objects reach down to the stretched band's bottom, so frames line up.
        for (int i = 0; i < items.size(); ++i)
            if (toBottom[i])
                items[i].rect.setBottom(h);
        return h;
    }

    // Turns band-local positions into page positions and moves the items out, so `items` must not
    // be used afterwards. For data bands the texts are also collected as one entry in dataRows.
    void place(QVector<Item> &items, const Band &b)
    {
        Page &page = m_doc.pages.last();
        const QPointF offset(m_left, m_y);
        QStringList rowTexts;
        for (Item &it : items) {
            it.rect.translate(offset);
            it.line.translate(offset);
            if (b.kind == BandKind::MasterData && it.kind == ObjectKind::Text)
                rowTexts.append(it.text);
            page.items.append(std::move(it));
        }
        if (b.kind == BandKind::MasterData)
            m_doc.dataRows.append(rowTexts);
    }

    // `flowing` is false for titles, page headers, reprinted headers and page footers. They must
    // not break the page, since a new page prints such bands itself and the calls would recurse.
    bool printBand(const Band &b, bool flowing = true)
    {
        if (!m_error.isEmpty())
            return false;
        if (!b.visible.isNull() && !evalBool(b.visible, b.place, b.name))
            return m_error.isEmpty();
        // The count check avoids an empty page when the band is already the first flowing one.
        if (flowing && b.startNewPage && m_bandsOnPage > 0)
            newPage();
        QVector<Item> items;
        double h = buildBand(b, items);
        // The 0.01 point absorbs rounding: with a bottom of 750, a band ending at 750.005 still
        // fits and one ending at 750.02 moves on. A band taller than a whole page is printed on a
        // fresh page anyway, as breaking again would not help.
        if (flowing && m_y + h > m_bottom + 0.01 && m_bandsOnPage > 0) {
            newPage();
            h = buildBand(b, items);     // page numbers may have changed
        }
        if (!m_error.isEmpty())
            return false;
        place(items, b);
        m_y += h;
        if (flowing)
            ++m_bandsOnPage;
        // Children print after the position has moved on, so a flowing child can land on the next
        // page, apart from its parent.
        for (const Band &c : b.children)
            printBand(c, flowing);
        return m_error.isEmpty();
    }

    void startPage()
    {
        constexpr double k = kPointsPerMm;
        const PageDef &pd = *m_pageDef;
        Page p;
        p.size = pd.size * k;
        p.landscape = pd.landscape;
        m_doc.pages.append(p);
        // Counts pages within one page definition, so the report title prints once per definition
        // and bands with `firstPage` off start on its second page.
        ++m_pageOfDef;
        m_left = pd.margins.left() * k;
        m_y = pd.margins.top() * k;
        // Footer space is reserved before anything prints. On a page 297 mm high with a 10 mm
        // bottom margin and a 12 mm footer, flowing bands end at 275 mm.
        double footer = 0;
        for (const Band &b : pd.bands)
            if (b.kind == BandKind::PageFooter && (b.firstPage || m_pageOfDef > 1))
                footer += b.height * k;
        m_bottom = (pd.size.height() - pd.margins.bottom()) * k - footer;
        m_bandsOnPage = 0;
        if (m_pageOfDef == 1)
            for (const Band &b : pd.bands)
                if (b.kind == BandKind::ReportTitle)
                    printBand(b, false);
        for (const Band &b : pd.bands)
            if (b.kind == BandKind::PageHeader && (b.firstPage || m_pageOfDef > 1))
                printBand(b, false);
        // Column headers of the running data band follow the page header, so rows continued on a
        // new page keep their headings.
        for (const Band *b : m_reprint)
            printBand(*b, false);
    }

    void finishPage()
    {
        // Footers start where the reserved space begins, however little of the page was filled.
        m_y = m_bottom;
        for (const Band &b : m_pageDef->bands)
            if (b.kind == BandKind::PageFooter && (b.firstPage || m_pageOfDef > 1))
                printBand(b, false);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // `key` is the dataset name in lower case. Line# follows the row even for a band without a
    // dataset.
    void setRow(const QString &key, int row)
    {
        if (!key.isEmpty())
            m_row.insert(key, row);
        m_line = row + 1;
    }

    // The data band row by row: headers first, then one row a call, then the
    // footers; true when the band has ended.
    bool dataStep(const Band &m)
    {
        const int groups = int(m.groupHeaders.size());
        if (m_dataRow < 0) {
            m_dataKey = m.dataset.toLower();
            const auto data = m_in.datasets.constFind(m_dataKey);
            // The row count is fixed here for the whole band. A band without a dataset counts as
            // one row and prints once.
            m_dataRows = m_dataKey.isEmpty() ? 1 : data == m_in.datasets.constEnd() ? 0 : data->rowCount();
            m_reprintBefore = int(m_reprint.size());
            for (const Band &h : m.headers) {
                printBand(h);
                // The header joins the reprint list only after it has printed; otherwise a page
                // break caused by the header itself would print it twice.
                if (h.reprint)
                    m_reprint.append(&h);
            }
            m_groupValues = QStringList(groups);
            m_dataRow = 0;
            return false;
        }
        const QString &key = m_dataKey;
        const int n = m_dataRows;
        if (m_dataRow < n && m_error.isEmpty()) {
            const int i = m_dataRow++;
            setRow(key, i);
            QStringList now(groups);
            int changed = -1;
            for (int g = 0; g < groups; ++g) {
                QString err;
                now[g] = displayText(m.groupHeaders[g].condition.evaluate(*this, &err));
                if (!err.isEmpty())
                    fail(m.groupHeaders[g].place, err);
                // `changed` is the outermost group whose value differs, and the groups inside it
                // restart too. The first row opens all groups even if their values are empty.
                if (changed < 0 && (i == 0 || now[g] != m_groupValues[g]))
                    changed = g;
            }
            if (changed >= 0) {
                if (i > 0) {
                    // Footers close the old group, so they must read its last row. With two groups
                    // going from (A, 1) to (B, 1), footers 1 and 0 print from the previous row,
                    // then headers 0 and 1 from the new one.
                    setRow(key, i - 1);
                    for (int g = groups - 1; g >= changed; --g)
                        if (g < int(m.groupFooters.size()))
                            printBand(m.groupFooters[g]);
                    setRow(key, i);
                }
                for (int g = changed; g < groups; ++g)
                    printBand(m.groupHeaders[g]);
                m_groupValues = now;
            }
            printBand(m);
            return false;
        }
        // No later row triggers the last groups' footers, so they are printed here, innermost
        // first, against the final row. An empty dataset gets none.
        if (n > 0 && groups > 0) {
            setRow(key, n - 1);
            for (int g = std::min(groups, int(m.groupFooters.size())) - 1; g >= 0; --g)
                printBand(m.groupFooters[g]);
        }
        for (const Band &f : m.footers)
            printBand(f);
        // Dropped only after the footers, so a footer that moves to a new page still appears under
        // the column headers.
        m_reprint.resize(m_reprintBefore);
        return true;
    }

    const LayoutInput &m_in;
    const Template &m_t;
    Document m_doc;
    QString m_error;
    QHash<QString, Expression> m_templateVars;
    const PageDef *m_pageDef = nullptr;
    int m_pageOfDef = 0;
    double m_left = 0;
    double m_y = 0;
    // The lower limit for flowing bands; page footers begin here.
    double m_bottom = 0;
    // Counts flowing bands only. Zero means a page break would gain nothing, which keeps printBand
    // from breaking again and again.
    int m_bandsOnPage = 0;
    QHash<QString, int> m_row;
    int m_line = 0;
    int m_varDepth = 0;
    QVector<const Band *> m_reprint;
    QHash<QString, QImage> m_images;

    // Where step() goes on.
    enum class Stage { PageStart, Bands, Done };
    Stage m_stage = Stage::PageStart;
    qsizetype m_pageDefIndex = 0;
    qsizetype m_bandIndex = 0;
    int m_dataRow = -1;          // -1: the data band's headers come next
    int m_dataRows = 0;
    int m_reprintBefore = 0;
    QString m_dataKey;
    QStringList m_groupValues;
};

} // namespace

Result<Document> layoutReport(const LayoutInput &input)
{
    if (!input.tmpl)
        return Result<Document>::failure(QStringLiteral("Es ist keine Berichtsvorlage geladen."));
    Engine e(input);
    return e.run();
}

// Lives on the heap because the engine refers to `input`, whose address must not change.
struct PageLayouter::State {
    LayoutInput input;
    std::unique_ptr<Engine> engine;
    Status status;
    bool finished = false;
};

PageLayouter::PageLayouter(LayoutInput input) : d(std::make_unique<State>())
{
    d->input = std::move(input);
}

PageLayouter::~PageLayouter() = default;

// Must be called before layOut(), which does nothing without an engine. The check of names runs
// here, so a faulty template is reported before the first page.
Status PageLayouter::start()
{
    if (!d->input.tmpl)
        return d->status = Status::failure(QStringLiteral("Es ist keine Berichtsvorlage geladen."));
    d->engine = std::make_unique<Engine>(d->input);
    if (!d->engine->begin())
        d->status = Status::failure(d->engine->error());
    return d->status;
}

// `pages` is a total, not an increase: with 2 complete pages, layOut(5) adds three at most. It may
// go past the end of the report, and a failure is kept and returned by later calls.
Status PageLayouter::layOut(int pages)
{
    if (!d->engine || d->finished || !d->status)
        return d->status;
    // A page counts as complete once the next one has begun, so asking for 3 normally starts a
    // fourth.
    while (completePages() < pages && d->engine->step()) {
    }
    if (!d->engine->error().isEmpty())
        d->status = Status::failure(d->engine->error());
    else if (d->engine->done()) {
        // Runs once, as `finished` turns later calls away.
        d->engine->fillPageCount();
        d->finished = true;
    }
    return d->status;
}

bool PageLayouter::finished() const { return d->finished; }

const Status &PageLayouter::status() const { return d->status; }

int PageLayouter::completePages() const
{
    if (!d->engine)
        return 0;
    const int n = int(d->engine->document().pages.size());
    // The last page may still take rows until the report ends.
    return d->engine->done() ? n : std::max(0, n - 1);
}

// The reference shows the engine's live document, which further layOut() calls extend.
const Document &PageLayouter::document() const
{
    static const Document empty;
    return d->engine ? d->engine->document() : empty;
}

// Works on a copy so the marks stay in the document for the real count. An index out of range
// gives an empty page.
Page PageLayouter::pageForShowing(int index) const
{
    Page p = document().pages.value(index);
    if (!d->finished)
        replaceTotalPages(p, QStringLiteral("…"));
    return p;
}

// Moves the pages out instead of copying them, so call it last; document() and pageForShowing()
// cannot be relied on afterwards.
Document PageLayouter::takeDocument()
{
    return d->engine ? std::move(d->engine->document()) : Document();
}

} // namespace vm::report
