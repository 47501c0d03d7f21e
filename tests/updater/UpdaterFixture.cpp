/*
 * Gives each updater test its own program folder, local web server and key pair, and builds the
 * files to publish or to place locally. SetUp() must succeed first, because publish() and
 * publishList() need its web folder and secret key; both leave the signing to an external tool.
 * Their ASSERT checks end only the helper itself, not the calling test, though the test is still
 * marked as failed.
 */
#include "UpdaterFixture.h"

#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstring>
#include <elf.h>

namespace vmx::test {

using vm::test::readFile;
using vm::test::runProgram;
using vm::test::writeFile;

QByteArray elfWithVersion(const QString &version, int padding)
{
    QByteArray note;
    if (!version.isEmpty()) {
        QByteArray desc = version.toLatin1() + '\0';
        while (desc.size() % 4)
            desc += '\0';
        // Name size, description size and type, as an ELF note begins. The 8 counts the NUL after
        // "Velmora", so the name needs no filling.
        const quint32 head[3] = {8, quint32(desc.size()), 0x564d5631u};
        note = QByteArray(reinterpret_cast<const char *>(head), sizeof head) + QByteArray("Velmora\0", 8) + desc;
    }
    Elf64_Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_EXEC;
    eh.e_machine = EM_X86_64;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Elf64_Ehdr);
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = note.isEmpty() ? 0 : 1;
    eh.e_shoff = sizeof(Elf64_Ehdr) + quint64(note.size());
    Elf64_Shdr sh{};
    sh.sh_type = SHT_NOTE;
    sh.sh_offset = sizeof(Elf64_Ehdr);
    sh.sh_size = quint64(note.size());
    QByteArray out(reinterpret_cast<const char *>(&eh), sizeof eh);
    out += note;
    if (!note.isEmpty())
        out += QByteArray(reinterpret_cast<const char *>(&sh), sizeof sh);
    // Padding comes last, so it changes size and checksum but none of the offsets above.
    return out + QByteArray(padding, 'x');
}

QByteArray scriptPrinting(const QString &word, int padding)
{
    // The padding sits in a shell comment after the exit, so it changes the file size but not what
    // the script prints.
    return "#!/bin/sh\necho " + word.toLatin1() + "\nexit 0\n#" + QByteArray(padding, 'p') + '\n';
}

bool setFileDate(const QString &path, const QDate &day)
{
    QFile f(path);
    // The file must be open for setFileTime(). Noon keeps the day the same even if the time is
    // read back a few hours off.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime);
}

QByteArray UpdaterTest::sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

void UpdaterTest::SetUp()
{
    ASSERT_TRUE(m_tmp.isValid());
    const QString root = m_tmp.path() + QLatin1Char('/');
    m_server = std::make_unique<vm::test::AssocServer>(root + QStringLiteral("server"));
    ASSERT_TRUE(m_server->isRunning()) << m_server->error().toStdString();
    m_publishDir = m_server->httpRoot() + QStringLiteral("haupt2/Korbball/U_VMX/");
    QDir().mkpath(m_publishDir);

    m_folders = Folders::fromProgramFolder(root + QStringLiteral("Programm"));
    QDir().mkpath(m_folders.reports);
    QDir().mkpath(m_folders.scratch);
    // Has to follow the server start, since the port is known only then.
    ASSERT_TRUE(writeFile(m_folders.program + QStringLiteral("Server.txt"), m_server->httpHost().toLatin1() + "\r\n"));

    m_secretKey = root + QStringLiteral("keys/test.key");
    QDir().mkpath(root + QStringLiteral("keys"));
    QByteArray out;
    ASSERT_EQ(runProgram(QStringLiteral(SIGNLIST_EXE),
                         {QStringLiteral("keygen"), m_secretKey, root + QStringLiteral("keys/test.pub")}, &out),
              0)
        << out.toStdString();
    // The key file holds hex text, 64 digits for 32 bytes; the size check catches a missing or cut
    // file.
    m_publicKey = QByteArray::fromHex(readFile(root + QStringLiteral("keys/test.pub")).trimmed());
    ASSERT_EQ(m_publicKey.size(), 32);
}

void UpdaterTest::publish(const QVector<PubFile> &files, const QString &version)
{
    QStringList args{QStringLiteral("list"), m_secretKey, m_publishDir};
    if (!version.isEmpty())
        args << QStringLiteral("--version") << version;
    // The order of the vector becomes the order of the names given to the tool.
    for (const PubFile &f : files) {
        ASSERT_TRUE(writeFile(m_publishDir + f.name, f.content));
        // Set after the write, which would renew the date, and before the tool runs.
        ASSERT_TRUE(setFileDate(m_publishDir + f.name, f.date));
        args << f.name;
    }
    QByteArray out;
    ASSERT_EQ(runProgram(QStringLiteral(SIGNLIST_EXE), args, &out), 0) << out.toStdString();
}

void UpdaterTest::publishList(const QByteArray &list)
{
    const QString path = m_publishDir + QStringLiteral("TEST_VMX.CSV");
    // The bytes are stored and signed just as given, so a test can publish a broken list with a
    // good signature.
    ASSERT_TRUE(writeFile(path, list));
    QByteArray out;
    ASSERT_EQ(runProgram(QStringLiteral(SIGNLIST_EXE), {QStringLiteral("sign"), m_secretKey, path}, &out), 0)
        << out.toStdString();
}

void UpdaterTest::placeLocal(const QString &path, const QByteArray &content, const QDate &day)
{
    ASSERT_TRUE(writeFile(path, content));
    ASSERT_TRUE(setFileDate(path, day));
}

} // namespace vmx::test
