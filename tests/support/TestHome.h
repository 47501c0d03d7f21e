#pragma once
// A throw-away program folder for a test: a temporary folder with "Berichte"
// (the delivered templates) and "Daten/SQL" (the table scripts), and
// VELMORA_HOME pointing at it for the test's lifetime.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vm::test {

class TestHome {
public:
    // withTemplates/withScripts copy the delivered files from the source tree.
    explicit TestHome(bool withScripts = true, bool withTemplates = true);
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const;                       // with trailing '/'
    QString file(const QString &relative) const; // path() + relative
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    bool m_hadHome;
};

// Copies a folder tree; false on the first failure.
bool copyTree(const QString &from, const QString &to);
// Writes bytes to a file, creating its folder.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Runs a program and returns its exit code (-1 when it cannot start); output in *out.
int runProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr,
               int timeoutMs = 60000);

} // namespace vm::test
