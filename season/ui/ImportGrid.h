#pragma once
// Shared by the result and the date import windows: the colours of the new
// cells, the grid heading with "neu" and "bisher" over their columns, and the
// season box.
#include "season/ResultImport.h"

#include <QColor>
#include <QHeaderView>
#include <QList>

class QComboBox;
class QStandardItemModel;
class QTableView;

namespace vm {

inline const QColor kNewCellColor(0xFF, 0xFF, 0xAA);      // new values
inline const QColor kChangedCellColor(0xFF, 0xCE, 0xCE);  // new values that differ

// A heading of two lines: group titles spanning their columns above the column titles.
class GroupHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupHeader(QWidget *parent = nullptr);
    void addGroup(const QString &title, const QList<int> &sections);
    QString groupOf(int section) const;

protected:
    QSize sizeHint() const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Group { QString title; QList<int> sections; };
    QList<Group> m_groups;
};

// The grid of an import window: column titles, the "neu" and "bisher" groups
// over their columns, hidden columns, widths (0 keeps the default) and the
// column that takes the spare width. Returns the heading for further moves.
struct ImportGridLayout {
    QStringList titles;
    QList<int> newColumns;
    QList<int> oldColumns;
    QList<int> hidden;
    QList<int> widths;
    int stretch = 0;
};
GroupHeader *setUpImportGrid(QTableView *view, QStandardItemModel &model, const ImportGridLayout &layout);

// Lists the seasons in two columns ("Halle"/"Feld", season), newest first, and
// chooses `current`; returns its index or -1 (the newest entry is shown then).
int fillSeasonBox(QComboBox *box, const QList<season::SeasonEntry> &seasons, const QString &current);
season::SeasonEntry seasonAt(const QComboBox *box, int index);

// Selects exactly these rows of the view (row numbers of its model).
void selectRows(QTableView *view, const QList<int> &rows);
QList<int> selectedRows(const QTableView *view);

} // namespace vm
