#pragma once
// Rules of the address and referee pages that need no window: how dates are
// shown and stored, the mail link, the search and the scratch
// table of the referee list.
#include "core/TableModel.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace vm::people {

// Entries of the salutation list and of the referee licence list (the first one empty).
const QStringList &salutations();
const QStringList &licenceClasses();

// A typed "dd.mm.yyyy" as stored (ISO text); NULL for a blank or invalid text.
QVariant storedDate(const QString &typed);
// A stored date as shown ("dd.mm.yyyy"); empty for NULL or an unreadable value.
QString shownDate(const QVariant &stored);

// "mailto:" + the address; an invalid URL for a blank address.
QUrl mailtoUrl(const QString &address);

// True when no value holds anything but blanks (a new record nobody filled).
bool isBlank(const QVariantList &values);

// The row the search lands on: the first whose leading index field is at or
// after the text in German order; past the last name the last row; -1 for an empty model.
int searchRow(const TableModel &model, const QString &text);

// Scratch table Temp of the referee list, in the field order of Schiri.
QString refereeListTableSql(const QString &schema = QString());
// Drops and refills Temp in the scratch file with every referee ordered by
// name and first name, on the main connection with the scratch file attached.
Status fillRefereeList(QSqlDatabase mainDb, const QString &scratchFile);

} // namespace vm::people
