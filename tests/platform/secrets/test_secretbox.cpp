/*
 * Checks that SecretBox seals a text under a key file, opens it again and refuses what it cannot
 * open. The fixture points XDG_CONFIG_HOME at a temporary folder, so the default key file is
 * created there and the user's own settings stay untouched; the old value is put back afterwards.
 * The first test follows one secret through sealing and opening and then looks at the key file and
 * its rights. The second feeds in empty, unsealed, altered and wrongly keyed values.
 */
#include "platform/secrets/SecretBox.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vm;

namespace {

class SecretBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    QString keyFile() const { return config.path() + "/Velmora/secret.key"; }

    QTemporaryDir config;
    QByteArray m_previous;
};

// Returns the nine permission bits, or -1 when the path cannot be read, so a missing file never
// passes for 0600 or 0700.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST_F(SecretBoxTest, SealsUnderAPrivateKeyFileAndOpensAgain)
{
    EXPECT_EQ(SecretBox::defaultKeyFile(), keyFile());
    const SecretBox box;
    const QString secret = QStringLiteral("Geheim-Paßwort 1");
    auto sealed = box.protect(secret);
    ASSERT_TRUE(sealed.ok()) << sealed.error().toStdString();
    EXPECT_TRUE(sealed->startsWith("enc1:"));
    EXPECT_FALSE(sealed->contains("Geheim"));
    // Two sealed forms of the same text differ, so stored values cannot be compared to find out
    // whether the secrets are equal.
    EXPECT_NE(box.protect(secret).value(), sealed.value()); // fresh nonce each time
    EXPECT_EQ(box.unprotect(sealed.value()).value(), secret);

    EXPECT_EQ(modeOf(keyFile()), 0600);
    EXPECT_EQ(modeOf(config.path() + "/Velmora"), 0700);
    EXPECT_EQ(QFileInfo(keyFile()).size(), 32);
    // A second box uses the same key instead of making a new one.
    const QByteArray key = vm::test::readFile(keyFile());
    EXPECT_EQ(SecretBox().unprotect(sealed.value()).value(), secret);
    EXPECT_EQ(vm::test::readFile(keyFile()), key);
}

TEST_F(SecretBoxTest, OldPlainValuesPassAndDamagedOrForeignValuesFail)
{
    const SecretBox box;
    EXPECT_EQ(box.protect("").value(), QString());
    EXPECT_EQ(box.unprotect("").value(), QString());
    // A value without the "enc1:" prefix comes back unchanged, so settings saved unsealed stay
    // readable.
    EXPECT_EQ(box.unprotect("klartext").value(), "klartext");
    EXPECT_FALSE(SecretBox::isProtected("klartext"));

    const QString sealed = box.protect("geheim").value();
    QString tampered = sealed;
    // A character inside the text: the last ones may carry only padding bits.
    const int mid = tampered.size() / 2 + 3;
    // The replacement always differs from what stood there: an 'A' becomes 'Q', anything else
    // becomes 'A'.
    tampered[mid] = tampered[mid] == 'A' ? 'Q' : 'A';
    for (const QString &bad : {tampered, QStringLiteral("enc1:"), QStringLiteral("enc1:kurz")})
        EXPECT_FALSE(box.unprotect(bad).ok()) << bad.toStdString();

    QTemporaryDir other;
    const SecretBox foreign(other.path() + "/anderer.key");
    ASSERT_TRUE(foreign.protect("x").ok()); // makes its own key
    const auto opened = foreign.unprotect(sealed);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().contains("beschädigt")) << opened.error().toStdString();

    // A key file of seven bytes makes protect() fail. A key other than the original could not open
    // the values sealed before.
    vm::test::writeFile(other.path() + "/kaputt.key", "zu kurz");
    const auto broken = SecretBox(other.path() + "/kaputt.key").protect("x");
    EXPECT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().contains("kann nicht gelesen werden")) << broken.error().toStdString();
}

} // namespace
