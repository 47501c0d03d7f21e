// The program's process-wide setup: Qt's own texts in German, captions as given.
#include "platform/AppSetup.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace vm;

namespace {
// Separators are left out and the text is cut at the tab, after which Qt puts the shortcut:
// "&Kopieren\tStrg+C" gives "&Kopieren". The & marking the access key stays, so the expected texts
// must contain it.
QStringList actionTexts(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions())
        if (!a->isSeparator())
            out << a->text().section(QLatin1Char('\t'), 0, 0);
    return out;
}
} // namespace

TEST(AppSetup, QtDialogsAndMenusAreGermanWhateverTheLocale)
{
    // Starts from an English default, so the German texts below must come from the setup and not
    // from the machine's own language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(SetUpApplication(QStringLiteral("Velmora")))
        << "qtbase_de missing in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    EXPECT_TRUE(InstallGermanQt());                       // a second call changes nothing
    // A QLocale built without arguments copies the default, so this shows that the setup replaced
    // the English one set above.
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("März"));

    QLineEdit edit(QStringLiteral("Text"));
    // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList entries = actionTexts(*menu);
    for (const char *german : {"&Rückgängig", "&Ausschneiden", "&Kopieren", "Einf&ügen", "Alles auswählen"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(german))) << german << " in " << entries.join(", ").toStdString();

    QFileDialog chooser(nullptr, QStringLiteral("Sicherungsdatei wählen"));
    // A native dialog belongs to the desktop and offers no Qt buttons or labels to search, nor
    // does it take its texts from Qt's translation.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList buttons;
    for (const QPushButton *b : chooser.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Öffnen"))) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen"))) << buttons.join(", ").toStdString();
    QStringList labels;
    for (const QLabel *l : chooser.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Datei&name:"))) << labels.join(", ").toStdString();
}

TEST(AppSetup, CaptionsGetNothingAppended)
{
    // The desktop appends the display name to every caption ("Datensicherung —
    // Velmora") only when one was set; the setup must leave it unset, so the
    // display name keeps following the application name.
    ASSERT_TRUE(SetUpApplication(QStringLiteral("Velmora")));
    // Qt falls back to the application name while no display name is set. This line alone would
    // also pass if one had been set to "Velmora"; renaming the application next tells the two
    // apart.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
    // The name is shared by the whole process, so it is put back for the tests that run later.
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
}
