#include "core/RoleProxy.h"

#include <QBrush>

namespace vm {

RoleProxy::RoleProxy(QObject *parent) : QIdentityProxyModel(parent) {}

void RoleProxy::setRoleHook(int role, RoleHook hook)
{
    if (hook)
        m_hooks.insert(role, std::move(hook));
    else
        m_hooks.remove(role);
    refreshRoles();
}

void RoleProxy::setCheckColumn(int column, bool on)
{
    if (on)
        m_checkColumns.insert(column);
    else
        m_checkColumns.remove(column);
    // A column may be marked before the source has rows or columns; then there is nothing to
    // announce.
    if (rowCount() > 0 && column >= 0 && column < columnCount())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void RoleProxy::refreshRoles()
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    QList<int> roles = m_hooks.keys();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
}

QVariant RoleProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_checkColumns.contains(index.column())) {
        const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
        if (role == Qt::CheckStateRole)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return {}; // the box says it, not a "1"
    }
    if (auto it = m_hooks.constFind(role); it != m_hooks.constEnd()) {
        const QVariant v = it.value()(mapToSource(index));
        if (v.isValid())
            return v;
    }
    const QVariant v = QIdentityProxyModel::data(index, role);
    if (role == Qt::ForegroundRole && !v.isValid() && m_darkTextOnCellColours
        && data(index, Qt::BackgroundRole).isValid())
        return QBrush(Qt::black);
    return v;
}

bool RoleProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && m_checkColumns.contains(index.column())) {
        // Qt::Checked has the value 2, so it is turned into 1 before it reaches the source.
        const bool checked = value.toInt() == Qt::Checked;
        return QIdentityProxyModel::setData(index, checked ? 1 : 0, Qt::EditRole);
    }
    return QIdentityProxyModel::setData(index, value, role);
}

Qt::ItemFlags RoleProxy::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // Without this flag the view's delegate would draw the box but not toggle it.
    if (index.isValid() && m_checkColumns.contains(index.column()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace vm
