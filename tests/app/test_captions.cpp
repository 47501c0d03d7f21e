// Windows show their captions as given, and wide enough to be read whole.
#include "app/TAboutBox.h"
#include "platform/AppSetup.h"
#include "support/TestHome.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vm;

TEST(Captions, InformationWindowIsWideEnoughForItsTitle)
{
    test::TestHome home;
    TAboutBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Programminformation"));
    QFont title = box.font();
    title.setBold(true);
    // The caption in a bold title font, plus room for the window's icon and its three buttons.
    EXPECT_GE(box.width(), QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 150);
}

// Run only as the child of the test below, on a real X screen: shows the
// backup window's caption after the program's own setup (or, as a control,
// after setting a display name as the program once did).
TEST(Captions, ProbeWindowOnAnXScreen)
{
    const QByteArray mode = qgetenv("VELMORA_CAPTION_PROBE");
    if (mode.isEmpty())
        GTEST_SKIP() << "child of ShownTitleIsTheCaptionOnARealScreen";
    SetUpApplication(QStringLiteral("Velmora"));
    if (mode == "displayname")
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QDialog window;
    window.setWindowTitle(QStringLiteral("Datensicherung"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::printf("shown\n");
    std::fflush(stdout);
    QTest::qWait(30000);  // the parent ends us once it has read the title
}

TEST(Captions, ShownTitleIsTheCaptionOnARealScreen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (xvfb.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "Xvfb or xwininfo missing (scripts/packages.sh installs them)";
    // Xvfb picks a free display and tells its number on stdout.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24")});
    ASSERT_TRUE(server.waitForReadyRead(20000)) << "Xvfb did not start";
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();

    // What the window manager would show: the name X holds for the window.
    auto shownTitles = [&] {
        QProcess info;
        info.start(xwininfo, {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-children")});
        info.waitForFinished(10000);
        return QString::fromUtf8(info.readAllStandardOutput());
    };
    const struct { const char *mode; QString expected; } cases[] = {
        {"program", QStringLiteral("\"Datensicherung\"")},
        {"displayname", QStringLiteral("\"Datensicherung \u2014 Velmora\"")},   // the fault this guards against
    };
    for (const auto &c : cases) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("VELMORA_CAPTION_PROBE"), QString::fromLatin1(c.mode));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=Captions.ProbeWindowOnAnXScreen")});
        bool shown = false;
        while (!shown && child.waitForReadyRead(20000))
            shown = child.readAllStandardOutput().contains("shown");
        ASSERT_TRUE(shown) << c.mode << ": " << child.readAllStandardError().toStdString();
        const QString titles = shownTitles();
        EXPECT_TRUE(titles.contains(c.expected)) << c.mode << ":\n" << titles.toStdString();
        child.kill();
        child.waitForFinished(5000);
    }
    server.terminate();
    server.waitForFinished(5000);
}
