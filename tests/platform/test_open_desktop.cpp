// Opening files and links with the desktop: failures are seen, and reported in German.
#include "platform/ui/QtMessages.h"
#include "support/MessagesDouble.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// A stand-in "xdg-open" first on PATH, doing what the script says.
class FakeOpener {
public:
    // Writes the script into its own folder and puts that folder in front of PATH. The script
    // notes its first argument in a file beside itself before it runs the given body, so the
    // argument is known even when the body fails or sleeps.
    explicit FakeOpener(const QByteArray &body) : m_path(qgetenv("PATH"))
    {
        QFile f(m_dir.filePath(QStringLiteral("xdg-open")));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened\"\n" + body + "\n");
        f.close();
        // Without the execute right the file would be passed over in the search along PATH.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        // The former PATH stays behind the new folder, because the script itself needs programs
        // such as dirname and sleep.
        qputenv("PATH", m_dir.path().toLocal8Bit() + ":" + m_path);
    }
    // Each opener restores the PATH it found, so openers that overlap must end in reverse order,
    // as local objects do.
    ~FakeOpener() { qputenv("PATH", m_path); }
    // Gives the noted argument without the line end that echo adds, or an empty text when the
    // script was not run.
    QString opened() const
    {
        QFile f(m_dir.filePath(QStringLiteral("opened")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace

TEST(OpenWithDesktop, FailureOfTheOpenerIsSeen)
{
    QTemporaryDir dir;
    const QString manual = dir.filePath(QStringLiteral("VelmoraKB_Handbuch.PDF"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(manual).open(QIODevice::WriteOnly);
    // Exit code 0 counts as opened and 3 as failed. A script still asleep after its start also
    // counts as opened, since a viewer may stay in the foreground. For a missing file the result
    // is false even though the script would exit with 0.
    const struct { const char *name; QByteArray script; QString file; bool opened; } cases[] = {
        {"viewer found", "exit 0", manual, true},
        {"no program for the file (xdg-open exits 3)", "exit 3", manual, false},
        {"viewer keeps running (no desktop)", "sleep 3", manual, true},
        {"file missing", "exit 0", dir.filePath(QStringLiteral("fehlt.pdf")), false},
    };
    QtMessages desktop;
    for (const auto &c : cases) {
        FakeOpener opener(c.script);
        EXPECT_EQ(desktop.openUrl(QUrl::fromLocalFile(c.file)), c.opened) << c.name;
        // A local file must reach the opener as a plain path and not as a file: link. For the
        // missing file nothing is asserted about the call.
        if (QFileInfo::exists(c.file))
            EXPECT_EQ(opener.opened(), c.file) << c.name;
    }
    FakeOpener noMailProgram("exit 3");
    EXPECT_FALSE(desktop.openUrl(QUrl(QStringLiteral("mailto:support@example.org"))));
    // A mail link, in contrast to a file, is passed on whole, with its scheme.
    EXPECT_EQ(noMailProgram.opened(), QStringLiteral("mailto:support@example.org"));
    // The viewer left running ends by itself; its process object goes with it.
    QTest::qWait(3500);
}

TEST(OpenWithDesktop, FailureIsReportedInGermanNamingTheFile)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("VelmoraKB_Handbuch.PDF"));
    QFile(present).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("fehlt.PDF"));
    // Opening fails in each case, so the wording depends on the link alone: an existing file, a
    // missing file, a mail address and a web address each have their own sentence.
    const struct { QUrl url; const char *says; QString names; } cases[] = {
        {QUrl::fromLocalFile(present), "kein Programm eingerichtet", present},
        {QUrl::fromLocalFile(missing), "wurde nicht gefunden", missing},
        {QUrl(QStringLiteral("mailto:support@example.org")), "kein Mailprogramm", QStringLiteral("support@example.org")},
        {QUrl(QStringLiteral("https://example.org/x")), "konnte nicht geöffnet werden", QStringLiteral("https://example.org/x")},
    };
    for (const auto &c : cases) {
        // A new double for each case keeps the count of messages at one.
        test::MessagesDouble messages;
        messages.answerOpen(false);
        EXPECT_FALSE(Messages::openOrReport(c.url, QStringLiteral("Handbuch")));
        ASSERT_EQ(messages.messages().size(), 1) << c.says;
        const test::Call m = messages.messages().first();
        EXPECT_EQ(m.icon, Icon::Error);
        EXPECT_EQ(m.caption, QStringLiteral("Handbuch"));
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.says))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(c.names)) << m.text.toStdString();
    }
    // Without answerOpen(false) the double reports success, and then no message may appear.
    test::MessagesDouble messages;
    EXPECT_TRUE(Messages::openOrReport(QUrl::fromLocalFile(present), QStringLiteral("Handbuch")));
    EXPECT_TRUE(messages.messages().isEmpty());
}
