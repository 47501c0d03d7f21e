#pragma once
// The address lists without a window: the club and function lists, the
// address grid with its marks, and the scratch table of the print.
#include "platform/Result.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vm::lists {

inline const QString kAllClubs = QStringLiteral("alle Vereine");
inline const QString kAllFunctions = QStringLiteral("alle Funktionen");
inline const QString kAddressCaption = QStringLiteral("Adressen drucken");
inline const QString kNoAddressesText = QStringLiteral("Keine Daten vorhanden !");
inline const QString kNoMarksText = QStringLiteral("Es sind keine Adressen markiert !");

// "alle Vereine" / "alle Funktionen", then every distinct non-empty value in ascending order.
QStringList clubEntries(QSqlDatabase db);
QStringList functionEntries(QSqlDatabase db);

enum AddressColumn {
    AdrColVerein = 0, AdrColName, AdrColVorname, AdrColStrasse, AdrColPLZ, AdrColOrt, AdrColTelPriv,
    AdrColFunktion, AdrColTelGesch, AdrColTelFax, AdrColTelMobil, AdrColEMail, AdrColBemerk, AdrColAnrede,
    AdrColMark, AddressColumnCount
};
constexpr int kFirstHiddenAddressColumn = AdrColTelGesch;

// The address grid: one row per address with a name, marked rows light yellow.
class AddressGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AddressGrid(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Reads the addresses of a club and a function (empty = any), ordered by
    // name and first name; every mark cleared.
    Status load(QSqlDatabase db, const QString &club, const QString &function);

    QString cell(int r, int column) const { return m_rows.at(r).value(column); }
    bool isMarked(int r) const { return m_rows.at(r).at(AdrColMark) == QLatin1String("1"); }
    void toggleMark(int r);
    void setAllMarks(bool marked);
    int markedCount() const;

private:
    QList<QStringList> m_rows;
};

struct AddressPrintOptions {
    bool club = true;      // "Verein, Funktion"
    bool phone = true;     // "Telefonnummern, Mail-Adresse"
    bool remark = true;    // "Bemerkung"
};
// The integer variables of the template: AusVerein, AusTel, AusBemerk.
QList<QPair<QString, int>> addressPrintVariables(const AddressPrintOptions &options);

QString addressListTableSql();
// Creates Temp anew with the marked rows in grid order, every field of each.
Status fillAddressList(QSqlDatabase tempDb, const AddressGrid &grid);

} // namespace vm::lists
