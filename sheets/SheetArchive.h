#pragma once
// The stored sheet files of the export folder and its archive folder: listing
// line 0 of each, deleting and moving between the two folders. Returns the
// questions and notices for the window; asks nothing itself.
#include "platform/Question.h"
#include "platform/Result.h"
#include "sheets/SheetFile.h"

#include <QAbstractTableModel>
#include <QVector>

namespace vm::sheets {

// Every "*.vxb" of the folder, the extension in any case, in the folder's
// order (by name); fields 0..6 of line 0 and the path. Unreadable files are
// listed with empty fields so they can still be deleted or moved.
QVector<SheetHeader> listSheets(const QString &folder);
// "Spieljahr" descending, compared as text (2013 before 2012/2013 before 2012).
void sortBySeasonDescending(QVector<SheetHeader> &rows);

Question deleteSheetQuestion(const QString &path);
// Silent like the program's other deletions: false when the file stays.
bool deleteSheet(const QString &path);

enum class MoveTarget { Archive, Export };

// The name a moved file gets in the target folder: its own when free, else
// the first free "<club> - n.vxb" (the club name made fit for a file name).
QString moveTargetName(const QString &targetFolder, const QString &fileName, const QString &clubName);

// Copies the file into the target folder and then deletes the source. When
// the copy fails the source stays and the failure carries the German reason.
// On success the notice names the new name when it differs.
Result<Notice> moveSheet(const QString &source, const QString &clubName, const QString &targetFolder,
                         MoveTarget target);

// The grid G2: "Ort", "Spieljahr", "Vereinsnr.", "Verein", "Liga",
// "Altersklasse", "Mannschaft" and the hidden path. Without files it keeps one
// empty row.
class SheetListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { PathColumn = 7, ColumnCount = 8 };
    using QAbstractTableModel::QAbstractTableModel;

    void setSheets(QVector<SheetHeader> rows);
    const QVector<SheetHeader> &sheets() const { return m_rows; }
    bool hasSheets() const { return !m_rows.isEmpty(); }
    // Empty for a row out of range.
    QString path(int row) const;
    QString clubName(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<SheetHeader> m_rows;
};

} // namespace vm::sheets
