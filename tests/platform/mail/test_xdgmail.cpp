/*
 * Tests how a MailMessage becomes an xdg-email command line and what a mail program finally gets
 * from it. The first test only looks at the argument list. The others run the real xdg-email
 * inside a temporary desktop: SetUp redirects the environment, installHandler registers a script
 * as mailto handler, and received() parses the URL the script wrote down. The environment must be
 * redirected before any xdg tool runs, since the tools take their folders from it.
 */
#include "platform/mail/XdgMail.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace vm;

namespace {

// Sets environment variables for the test's lifetime and restores them after.
class ScopedEnv {
public:
    void set(const char *name, const QByteArray &value)
    {
        // Must come before the change, or the new value would be saved as the old one.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~ScopedEnv()
    {
        for (const auto &s : m_saved)
            s.wasSet ? (void)qputenv(s.name.constData(), s.value) : (void)qunsetenv(s.name.constData());
    }

private:
    // qgetenv returns an empty array both for an unset and for an empty variable, so wasSet is
    // needed to tell them apart when restoring.
    struct Saved { QByteArray name, value; bool wasSet; };
    void remember(const char *name)
    {
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    std::vector<Saved> m_saved;
};

// A desktop of our own: a temporary XDG tree, no real mail program or browser,
// optionally a fake mailto handler that writes the URL it gets into a file.
class FakeDesktop : public ::testing::Test {
protected:
    // Home and system folders both point into the temporary tree, which hides the mail programs
    // installed on the machine. BROWSER names a file that does not exist, so a fallback to it
    // opens nothing. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QByteArray root = dir.path().toUtf8();
        env.set("XDG_DATA_HOME", root + "/data");
        env.set("XDG_DATA_DIRS", root + "/data");
        env.set("XDG_CONFIG_HOME", root + "/config");
        env.set("XDG_CONFIG_DIRS", root + "/config");
        env.set("XDG_CURRENT_DESKTOP", "X-Generic");
        env.set("DISPLAY", ":0");
        env.set("BROWSER", root + "/kein-browser");
        env.set("FAKE_MAIL_OUT", root + "/mail.txt");
        env.unset("MAILER");
        env.unset("WAYLAND_DISPLAY");
    }

    // Three parts have to fit together: an executable script, a desktop entry that claims the
    // mailto scheme, and the xdg-mime call that makes this entry the default. Without the
    // redirection in SetUp, that call would change the user's own mail program.
    void installHandler()
    {
        const QString script = dir.filePath(QStringLiteral("fakemail.sh"));
        ASSERT_TRUE(test::writeFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$FAKE_MAIL_OUT\"\n"));
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(test::writeFile(dir.filePath(QStringLiteral("data/applications/fakemail.desktop")),
                                    "[Desktop Entry]\nType=Application\nName=Fake Mail\nExec=" + script.toUtf8()
                                        + " %u\nMimeType=x-scheme-handler/mailto;\n"));
        ASSERT_EQ(test::runProgram(QStringLiteral("xdg-mime"),
                                   {QStringLiteral("default"), QStringLiteral("fakemail.desktop"),
                                    QStringLiteral("x-scheme-handler/mailto")}),
                  0);
    }
    QUrlQuery received() const
    {
        // Read at once after sending, without waiting, so the handler must have finished when the
        // send returns.
        const QByteArray url = test::readFile(dir.filePath(QStringLiteral("mail.txt")));
        EXPECT_TRUE(url.startsWith("mailto:")) << url.constData();
        // The query stays encoded until it is split; decoding first would turn the "&" inside a
        // subject into a separator.
        return QUrlQuery(QUrl::fromEncoded(url).query(QUrl::FullyEncoded));
    }

    // Declared before env and therefore destroyed after it: the environment is restored while the
    // folder still exists.
    QTemporaryDir dir;
    ScopedEnv env;
};

} // namespace

TEST(XdgMail, EveryTextIsOneArgument)
{
    MailMessage m;
    m.subject = QStringLiteral("Spieler; rm -rf ~");
    m.toAddress = QStringLiteral("verein@example.org");
    m.toName = QStringLiteral("Müller, Max");
    // The name is quoted because its comma would otherwise separate two recipients.
    EXPECT_EQ(mail::xdgEmailArguments(m),
              (QStringList{"--utf8", "--subject", "Spieler; rm -rf ~", "--to", "\"Müller, Max\" <verein@example.org>"}));
    // A fresh message drops the old subject, and with it the --subject option. A name equal to the
    // address is left out, and a body that looks like an option stays the value of --body.
    m = MailMessage();
    m.toAddress = QStringLiteral("mailto:a@b.de?attach=/etc/passwd");
    m.toName = m.toAddress;
    m.body = QStringLiteral("--attach");
    EXPECT_EQ(mail::xdgEmailArguments(m),
              (QStringList{"--utf8", "--body", "--attach", "--to", "mailto:a@b.de?attach=/etc/passwd"}));
}

TEST_F(FakeDesktop, HandsTheMessageToTheMailProgram)
{
    installHandler();
    const QString attachment = dir.filePath(QStringLiteral("Spieler-60002.KSPI"));
    ASSERT_TRUE(test::writeFile(attachment, "x"));
    MailMessage m;
    m.subject = QStringLiteral("Spielerdaten \"60002\" & mehr; $(echo)");
    m.body = QStringLiteral("Grüße\nZeile 2");
    m.attachment = attachment;
    m.toAddress = QStringLiteral("verein@example.org");
    m.toName = QStringLiteral("Anna Maier");
    ASSERT_EQ(mail::sendWithXdgEmail(m), 0);

    const QUrlQuery q = received();
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), m.subject);
    // Line breaks in a mailto body are CR LF, so the single \n of the message arrives as \r\n.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Grüße\r\nZeile 2"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded), attachment);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded),
              QStringLiteral("Anna Maier <verein@example.org>"));
}

TEST_F(FakeDesktop, FailuresGiveTheToolsCodes)
{
    MailMessage m;
    m.toAddress = QStringLiteral("verein@example.org");
    EXPECT_EQ(mail::sendWithXdgEmail(m), 3); // no mail program set up

    // With a handler in place, the next failure can only come from the attachment.
    installHandler();
    m.attachment = dir.filePath(QStringLiteral("fehlt.max"));
    EXPECT_EQ(mail::sendWithXdgEmail(m), 2); // attachment missing
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("mail.txt"))));

    // Has to come last, because installHandler needs xdg-mime from the real PATH. The attachment
    // is still missing here, yet the result is -1, as the tool that would notice it never starts.
    env.set("PATH", dir.path().toUtf8() + "/leer");
    EXPECT_EQ(mail::sendWithXdgEmail(m), -1); // xdg-email not installed
}
