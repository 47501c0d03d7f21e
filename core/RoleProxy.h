#pragma once
// Colours, fonts and check boxes for a grid over a table model: a pass-through
// proxy that answers chosen roles from hooks and shows 0/1 columns as check
// boxes. Logic side (no widgets); the window sets the hooks it needs.
#include <QHash>
#include <QIdentityProxyModel>
#include <QSet>

#include <functional>

namespace vm {

class RoleProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    // Gets the index of the source model; an invalid QVariant leaves the role to the source.
    using RoleHook = std::function<QVariant(const QModelIndex &source)>;

    explicit RoleProxy(QObject *parent = nullptr);

    // Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole, ...
    void setRoleHook(int role, RoleHook hook);
    void setBackground(RoleHook hook) { setRoleHook(Qt::BackgroundRole, std::move(hook)); }
    void setForeground(RoleHook hook) { setRoleHook(Qt::ForegroundRole, std::move(hook)); }
    // Shows a 0/1 column as a check box; toggling it writes 0 or 1 into the source.
    void setCheckColumn(int column, bool on = true);
    bool isCheckColumn(int column) const { return m_checkColumns.contains(column); }
    // A cell with a background colour and no text colour of its own gets dark
    // text: the program's cell colours are light, the skin's text may not be dark.
    void setDarkTextOnCellColours(bool on) { m_darkTextOnCellColours = on; }
    // The hooks depend on something outside the rows (today's date, a choice): ask them again.
    void refreshRoles();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QHash<int, RoleHook> m_hooks;
    QSet<int> m_checkColumns;
    bool m_darkTextOnCellColours = false;
};

} // namespace vm
