/*
 * Keeps the bound edits, one row of the table model and the grid's current row in step. showRow()
 * is the one place that sets the current row and fills the edits; post() goes the other way, from
 * the edits into the model, and shows the stored record again. Row numbers may change with a store
 * or a new read, so reload() and moveTo() remember a record by its id. m_syncing mutes the grid's
 * signal while the code itself moves the selection. Widgets have to be bound before the first
 * record is shown.
 */
#include "register/ui/RecordBinder.h"

#include "core/Global.h"
#include "core/widgets/DateField.h"
#include "core/widgets/GlobalUi.h"
#include "platform/Messages.h"
#include "register/AddressReferee.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTableView>

namespace vm {

namespace {
// Comparisons run through this text form, so a NULL field and an emptied edit count as the same
// value.
QString plain(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

RecordBinder::RecordBinder(TableModel &model, QTableView *grid, rules::RegisterKind kind, QObject *parent)
    : QObject(parent), m_model(model), m_grid(grid), m_kind(kind)
{
    m_grid->setModel(&m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setWordWrap(false);
    // setModel() gives the grid a new selection model, so this connection has to come after it. An
    // invalid index, as after clearing the selection, arrives as row -1.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { currentChanged(current.isValid() ? current.row() : -1); });
    m_grid->installEventFilter(this);
}

bool RecordBinder::eventFilter(QObject *watched, QEvent *event)
{
    // Tab from the last edit into the grid of a new record: a grid without a
    // current row makes its first row current on focus, which would store the
    // new record and show another one. Stored first, the new record is the
    // current row and stays shown.
    if (watched == m_grid && event->type() == QEvent::FocusIn && m_new
        && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
        // Mouse focus is left out above because a click picks its own row, and moveTo() then
        // stores the new record on the way there.
        if (const Status s = post(); !s)
            Messages::error(QStringLiteral("Fehler"), s.error());
    }
    return QObject::eventFilter(watched, event);
}

void RecordBinder::updateEditable()
{
    const bool editable = m_new || m_row >= 0;
    for (const Binding &b : m_bindings)
        b.widget->setEnabled(editable);
}

void RecordBinder::bindText(QLineEdit *edit, const QString &field)
{
    m_bindings.push_back({edit, field, Binding::Text});
}

void RecordBinder::bindDate(QLineEdit *edit, const QString &field)
{
    makeDateField(edit);
    m_bindings.push_back({edit, field, Binding::Date});
}

void RecordBinder::bindChoice(QComboBox *list, const QString &field)
{
    m_bindings.push_back({list, field, Binding::Choice});
}

void RecordBinder::showColumns(const QVector<QPair<QString, QString>> &fieldAndHeading)
{
    // Works on the columns the model has at this moment, so the table must have been read before.
    // A field the model doesn't know is skipped.
    for (int c = 0; c < m_model.columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    for (const auto &[field, heading] : fieldAndHeading) {
        const int c = m_model.fieldIndex(field);
        if (c < 0)
            continue;
        m_model.setHeaderData(c, Qt::Horizontal, heading);
        m_grid->setColumnHidden(c, false);
    }
}

// Gives the value in its stored form, a date converted from the shown text, so that isModified()
// and post() can compare it directly with the model's value.
QVariant RecordBinder::widgetValue(const Binding &b) const
{
    switch (b.kind) {
    case Binding::Text: return static_cast<QLineEdit *>(b.widget)->text();
    case Binding::Date: return people::storedDate(static_cast<QLineEdit *>(b.widget)->text());
    case Binding::Choice: return static_cast<QComboBox *>(b.widget)->currentText();
    }
    return {};
}

void RecordBinder::setWidgetValue(const Binding &b, const QVariant &stored)
{
    switch (b.kind) {
    case Binding::Text: static_cast<QLineEdit *>(b.widget)->setText(plain(stored)); break;
    case Binding::Date: static_cast<QLineEdit *>(b.widget)->setText(people::shownDate(stored)); break;
    case Binding::Choice: {
        auto *list = static_cast<QComboBox *>(b.widget);
        const QString text = plain(stored);
        // With no record shown the text is empty; a list without an empty entry gets one here,
        // once, as later searches find it.
        int i = list->findText(text);
        if (i < 0) { // a value from elsewhere stays as it is
            list->addItem(text);
            i = list->count() - 1;
        }
        list->setCurrentIndex(i);
        break;
    }
    }
}

Status RecordBinder::reload()
{
    // The id is taken before the read, which may move or remove the row. Nothing is stored here:
    // changes still in the edits are replaced, so callers that want them kept store first.
    const qint64 id = m_row >= 0 ? m_model.rowId(m_row) : -1;
    if (Status s = m_model.select(); !s)
        return s;
    m_new = false;
    const int row = m_model.rowOf(id);
    showRow(row >= 0 ? row : (m_model.rowCount() > 0 ? 0 : -1));
    return Status::success();
}

bool RecordBinder::isModified() const
{
    if (m_new) {
        QVariantList values;
        for (const Binding &b : m_bindings)
            values << widgetValue(b);
        return !people::isBlank(values);
    }
    if (m_row < 0)
        return false;
    for (const Binding &b : m_bindings)
        if (plain(widgetValue(b)) != plain(m_model.value(m_row, b.field)))
            return true;
    return false;
}

void RecordBinder::showRow(int row)
{
    m_syncing = true;
    // A row outside the model counts as none: the edits are then filled from null values, which
    // empties them, and are disabled.
    m_row = row >= 0 && row < m_model.rowCount() ? row : -1;
    m_new = false;
    for (const Binding &b : m_bindings)
        setWidgetValue(b, m_row >= 0 ? m_model.value(m_row, b.field) : QVariant());
    if (m_row >= 0) {
        // Uses the column at the grid's left edge, since a hidden column could not be scrolled to.
        // Without a visible column the result is -1, and column 0 is taken.
        const int shownColumn = m_grid->horizontalHeader()->logicalIndexAt(0);
        const QModelIndex at = m_model.index(m_row, std::max(shownColumn, 0));
        m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect
                                                          | QItemSelectionModel::Rows);
        m_grid->scrollTo(at);
    } else {
        m_grid->selectionModel()->clear();
    }
    // Unmuted before the signal goes out, so a receiver that moves the grid is heard again.
    m_syncing = false;
    updateEditable();
    Q_EMIT recordShown(m_row);
}

void RecordBinder::currentChanged(int row)
{
    if (m_syncing)
        return;
    moveTo(row);
}

bool RecordBinder::moveTo(int row)
{
    // Example: row 3 is wanted, and storing sorts the edited record in front of it. The wanted
    // record is then row 4, and its id still finds it.
    const qint64 target = row >= 0 && row < m_model.rowCount() ? m_model.rowId(row) : -1;
    if (const Status s = postIfModified(); !s) {
        Messages::error(QStringLiteral("Fehler"), s.error());
        // The refused record stays in the edits for mending; the grid points at it again.
        m_syncing = true;
        // The grid's column is kept. A refused new record has no row yet, so for it the selection
        // is cleared instead.
        if (m_row >= 0)
            m_grid->selectionModel()->setCurrentIndex(m_model.index(m_row, std::max(m_grid->currentIndex().column(), 0)),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            m_grid->selectionModel()->clear();
        m_syncing = false;
        return false;
    }
    // Storing may have moved or added rows: find the wanted one again.
    showRow(target >= 0 ? m_model.rowOf(target) : -1);
    return true;
}

bool RecordBinder::startNew()
{
    const Status s = postIfModified();
    if (!s) {
        Messages::error(QStringLiteral("Fehler"), s.error());
        return false;
    }
    showRow(-1);
    // Set only after showRow(), which resets the flag. The edits were disabled there for want of a
    // row, hence the second updateEditable().
    m_new = true;
    updateEditable();
    return true;
}

Status RecordBinder::postIfModified()
{
    return isModified() ? post() : Status::success();
}

Status RecordBinder::post()
{
    // A date that is no date is reported and emptied before anything is stored.
    for (const Binding &b : m_bindings)
        if (b.kind == Binding::Date) {
            auto *edit = static_cast<QLineEdit *>(b.widget);
            if (ReadDateText(edit->text()).kind == DateText::Invalid)
                CheckDateEdit(edit);
        }
    // Collected after the date check, so a date emptied there is stored as empty.
    QStringList fields;
    QVariantList values;
    for (const Binding &b : m_bindings) {
        fields << b.field;
        values << widgetValue(b);
    }
    if (m_new) {
        if (people::isBlank(values)) {
            showRow(m_model.rowCount() > 0 ? 0 : -1);
            return Status::success();
        }
        // When the insert fails, m_new and the edits stay as they are, and the same record can be
        // posted again.
        Result<int> row = m_model.insertRecord(fields, values);
        if (!row)
            return row.status();
        showRow(row.value());
        return Status::success();
    }
    if (m_row < 0)
        return Status::success();
    const qint64 id = m_model.rowId(m_row);
    // Writes just the fields whose text differs. The id taken above finds the record again if
    // storing moves its row.
    for (int i = 0; i < fields.size(); ++i) {
        const int c = m_model.fieldIndex(fields[i]);
        if (plain(values[i]) != plain(m_model.value(m_row, c)))
            m_model.setData(m_model.index(m_row, c), values[i]);
    }
    if (Status s = m_model.postRow(m_row); !s) {
        // Puts the model back to the stored values but leaves the edits alone, so the record still
        // counts as modified and can be corrected and posted again.
        m_model.revertRow(m_row);
        return s;
    }
    showRow(m_model.rowOf(id));
    return Status::success();
}

Status RecordBinder::deleteCurrent()
{
    if (m_new) {
        showRow(m_model.rowCount() > 0 ? 0 : -1);
        return Status::success();
    }
    if (m_row < 0)
        return Status::success();
    if (Messages::ask(rules::deleteQuestion(m_kind)) != Yes)
        return Status::success();
    const int row = m_row;
    // The false keeps Qt from opening the connection if it is closed.
    if (Status s = rules::deleteRecord(QSqlDatabase::database(QLatin1String(TDM::kMainConnection), false), m_kind, m_model.rowId(row)); !s)
        return s;
    if (Status s = m_model.select(); !s)
        return s;
    // The record that followed moves up into the same row. Deleting row 4 of 5 rows numbered from
    // 0 gives min(4, 3) = 3, the new last one; deleting the only record gives min(0, -1) = -1,
    // none.
    showRow(std::min(row, m_model.rowCount() - 1));
    return Status::success();
}

} // namespace vm
