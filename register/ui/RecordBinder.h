#pragma once
// The edits of a record page bound to the current row of a table model shown
// in a read-only grid: moving in the grid shows that record (storing the
// edited one first, as a dataset does when it scrolls), "new" empties the
// edits for a record that is inserted when stored, "delete" asks first.
// With no record shown the edits take no input, so nothing typed is lost.
#include "core/RegisterRules.h"
#include "core/TableModel.h"

#include <QObject>
#include <QString>
#include <QVector>

class QComboBox;
class QLineEdit;
class QTableView;
class QWidget;

namespace vm {

class RecordBinder : public QObject {
    Q_OBJECT
public:
    RecordBinder(TableModel &model, QTableView *grid, rules::RegisterKind kind, QObject *parent = nullptr);

    void bindText(QLineEdit *edit, const QString &field);
    void bindDate(QLineEdit *edit, const QString &field); // the edit becomes a date field
    void bindChoice(QComboBox *list, const QString &field);
    // Grid columns: every field hidden but these, with their headings.
    void showColumns(const QVector<QPair<QString, QString>> &fieldAndHeading);

    // Reads the table again and shows the record that was current (else the first).
    Status reload();
    int currentRow() const { return m_row; }
    bool isNew() const { return m_new; }
    // The edits differ from the stored record (for a new one: anything typed).
    bool isModified() const;

    // Shows a row (-1: none) and selects it in the grid, without storing first.
    void showRow(int row);
    // Stores the edited record first; false when that failed (reported).
    bool moveTo(int row);
    // Empties the edits for a new record (the edited one is stored first).
    bool startNew();
    // Inserts or updates the record of the edits; a blank new record is dropped.
    Status post();
    // Stores the record when it was edited.
    Status postIfModified();
    // Asks and deletes the current record; a new record not stored yet is dropped without a question.
    Status deleteCurrent();

Q_SIGNALS:
    void recordShown(int row);

private:
    struct Binding {
        QWidget *widget;
        QString field;
        enum Kind { Text, Date, Choice } kind;
    };
    bool eventFilter(QObject *watched, QEvent *event) override;
    QVariant widgetValue(const Binding &b) const;
    // The edits take input only while they show a record or a new one.
    void updateEditable();
    void setWidgetValue(const Binding &b, const QVariant &stored);
    void currentChanged(int row);

    TableModel &m_model;
    QTableView *m_grid;
    rules::RegisterKind m_kind;
    QVector<Binding> m_bindings;
    int m_row = -1;
    bool m_new = false;
    bool m_syncing = false;
};

} // namespace vm
