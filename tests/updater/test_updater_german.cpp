// The updater shows Qt's own texts in German too (its own copy of the loading).
#include "updater/QtGerman.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

TEST(UpdaterGerman, EditContextMenuIsGerman)
{
    // The shared test main already sets a German default, so the test switches to English first;
    // German below can then only come from InstallGermanQt().
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(vmx::InstallGermanQt());
    EXPECT_EQ(QLocale().language(), QLocale::German);
    QLineEdit edit(QStringLiteral("Text"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    // Qt may put the shortcut behind a tab, as in "&Kopieren\tCtrl+C"; only the part before it is
    // compared.
    for (const QAction *a : menu->actions())
        entries << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(entries.contains(QStringLiteral("&Kopieren"))) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Alles auswählen"))) << entries.join(", ").toStdString();
}
