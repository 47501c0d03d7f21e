/*
 * Builds the parts that the import windows share: a grid with a two-line heading, a season box
 * with two columns, and row selection by number. setUpImportGrid() joins model, heading and view,
 * after which GroupHeader paints every grouped section as its own title below and a slice of the
 * group title above. fillSeasonBox() stores its entries in a model of the box, from which
 * seasonAt() reads them back by index.
 */
#include "season/ui/ImportGrid.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace vm {

GroupHeader::GroupHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

GroupHeader *setUpImportGrid(QTableView *view, QStandardItemModel &model, const ImportGridLayout &layout)
{
    model.setHorizontalHeaderLabels(layout.titles);
    auto *header = new GroupHeader(view);
    header->addGroup(QStringLiteral("neu"), layout.newColumns);
    header->addGroup(QStringLiteral("bisher"), layout.oldColumns);
    view->setHorizontalHeader(header);
    // The view does not take ownership, so the caller must keep the model alive as long as the
    // view shows it.
    view->setModel(&model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->setWordWrap(false);
    // Hidden state, width and resize mode are kept in the heading per section. They can only be
    // set once the new heading is in place and the model has given it its sections.
    for (int c : layout.hidden)
        view->setColumnHidden(c, true);
    for (int c = 0; c < layout.widths.size(); ++c)
        if (layout.widths[c] > 0)
            view->setColumnWidth(c, layout.widths[c]);
    header->setSectionResizeMode(layout.stretch, QHeaderView::Stretch);
    return header;
}

void GroupHeader::addGroup(const QString &title, const QList<int> &sections) { m_groups.append({title, sections}); }

QString GroupHeader::groupOf(int section) const
{
    for (const Group &g : m_groups)
        if (g.sections.contains(section))
            return g.title;
    return {};
}

QSize GroupHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // Twice the normal height: paintSection() uses the upper half for the group title and the
    // lower for the column title.
    s.setHeight(s.height() * 2);
    return s;
}

void GroupHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const Group *group = nullptr;
    for (const Group &g : m_groups)
        if (g.sections.contains(logicalIndex))
            group = &g;
    if (!group) {
        // A column of no group takes the whole height for its title.
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int half = rect.height() / 2;
    // The lower part takes the odd pixel, so a height of 45 splits into 22 and 23 with no gap.
    const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    const QRect top(rect.left(), rect.top(), rect.width(), half);
    painter->save();
    QHeaderView::paintSection(painter, bottom, logicalIndex);
    painter->restore();

    // The group's title spans every visible column of the group.
    int left = rect.left(), right = rect.right();
    // Positions come from the view, so scrolling and changed widths are included. Columns at 100
    // and 180 with widths 80 and 60 give a span from 100 to 239, 140 pixels wide.
    for (int s : group->sections) {
        if (isSectionHidden(s))
            continue;
        const int x = sectionViewportPosition(s);
        left = std::min(left, x);
        right = std::max(right, x + sectionSize(s) - 1);
    }
    const QRect span(left, top.top(), right - left + 1, top.height());
    painter->save();
    // Each section draws the whole title centred over the span, but only its own slice gets
    // through the clip. Side by side the slices form one title, so the columns of a group should
    // be neighbours.
    painter->setClipRect(top);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = span;
    opt.section = logicalIndex;
    opt.text = group->title;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

int fillSeasonBox(QComboBox *box, const QList<season::SeasonEntry> &seasons, const QString &current)
{
    auto *model = new QStandardItemModel(0, 2, box);
    int chosen = -1;
    for (const season::SeasonEntry &e : seasons) {
        model->appendRow({new QStandardItem(e.ort), new QStandardItem(e.season)});
        if (e.season == current)
            chosen = model->rowCount() - 1;
    }
    auto *view = new QTreeView(box);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    // The model goes in before the view, because setView() passes the box's model on to the view,
    // and the column can only be fitted to its contents after that.
    box->setModel(model);
    box->setView(view);
    // The closed box shows only the season; the open list shows both columns.
    box->setModelColumn(1);
    view->resizeColumnToContents(0);
    view->setMinimumWidth(160);
    box->setCurrentIndex(chosen >= 0 ? chosen : (seasons.isEmpty() ? -1 : 0));
    return chosen;
}

season::SeasonEntry seasonAt(const QComboBox *box, int index)
{
    // An index of -1, as an empty box reports it, gives an empty entry.
    if (index < 0 || index >= box->count())
        return {};
    const QAbstractItemModel *m = box->model();
    // The column order must match the one fillSeasonBox() appends: ort first, then season.
    return {m->index(index, 0).data().toString(), m->index(index, 1).data().toString()};
}

void selectRows(QTableView *view, const QList<int> &rows)
{
    QItemSelection sel;
    const int lastCol = view->model()->columnCount() - 1;
    for (int r : rows)
        sel.select(view->model()->index(r, 0), view->model()->index(r, lastCol));
    // All rows go in as one selection, so the selection changes once and not row by row. It
    // replaces the old one; an empty list clears it.
    view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

QList<int> selectedRows(const QTableView *view)
{
    QList<int> out;
    // The selection lists cells, so a row selected across five columns turns up five times and is
    // taken once.
    for (const QModelIndex &i : view->selectionModel()->selection().indexes())
        if (!out.contains(i.row()))
            out << i.row();
    // The cells come in the order of the selection's ranges, so the rows are sorted to ascend.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace vm
