#pragma once
// A program folder for the updater, the local association server publishing
// a signed file list, and a desktop double that records messages and starts.
#include "support/AssocServer.h"
#include "updater/Desktop.h"
#include "updater/UpdateList.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vmx::test {

struct Shown {
    Icon icon;
    QString caption;
    QString text;
};

class DesktopDouble final : public Desktop {
public:
    void message(Icon icon, const QString &caption, const QString &text) override { shown.push_back({icon, caption, text}); }
    bool startProgram(const QString &path) override
    {
        started << path;
        return true;
    }
    QVector<Shown> shown;
    QStringList started;
};

// A minimal ELF file carrying the build's version note (no note when empty).
QByteArray elfWithVersion(const QString &version, int padding = 0);
// A shell script that prints `word`; runnable like a program file.
QByteArray scriptPrinting(const QString &word, int padding = 0);
bool setFileDate(const QString &path, const QDate &day);

struct PubFile {
    QString name;
    QByteArray content;
    QDate date;
};

class UpdaterTest : public ::testing::Test {
public:
    void SetUp() override;

    // Puts the files into the web server's update folder in this order and
    // signs the list with the test key; `version` is field 4 of line 1.
    void publish(const QVector<PubFile> &files, const QString &version = {});
    QString published(const QString &name) const { return m_publishDir + name; }
    // Signs a hand-written list (for lines the tool never writes).
    void publishList(const QByteArray &list);
    // A local file with the given modification day.
    void placeLocal(const QString &path, const QByteArray &content, const QDate &day);

    static QByteArray sha256Hex(const QByteArray &data);

    QTemporaryDir m_tmp;
    std::unique_ptr<vm::test::AssocServer> m_server;
    Folders m_folders;
    QByteArray m_publicKey;
    QString m_secretKey;
    QString m_publishDir;
    DesktopDouble m_desktop;
};

} // namespace vmx::test
