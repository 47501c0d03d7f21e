/*
 * Builds a temporary program folder, points VELMORA_HOME at it and puts the variable back at the
 * end; the file and process helpers beside it serve other fixtures too. The variable belongs to
 * the whole process, so nested TestHome objects must end in the reverse order of their creation.
 */
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace vm::test {

bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    QDir().mkpath(to);
    // Hidden entries are not asked for, so they are left out of the copy.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // With from "/src/SQL", the entry "/src/SQL/a/b.sql" becomes "a/b.sql" and lands under the
        // same subfolder of the target.
        const QString rel = src.relativeFilePath(p);
        const QString target = to + QLatin1Char('/') + rel;
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            QDir().mkpath(QFileInfo(target).path());
            // QFile::copy() does not overwrite, so an existing target has to go first.
            QFile::remove(target);
            if (!QFile::copy(p, target))
                return false;
        }
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure too.
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one look the same to the caller.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int runProgram(const QString &program, const QStringList &args, QByteArray *out, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    // On a timeout *out stays untouched, and the second wait lets the killed process end before p
    // is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAll();
    // After a crash the exit code means nothing, so -1 is returned instead.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TestHome::TestHome(bool withScripts, bool withTemplates)
    : m_previousHome(qgetenv("VELMORA_HOME")), m_hadHome(qEnvironmentVariableIsSet("VELMORA_HOME"))
{
    m_dir.setAutoRemove(true);
    const QString root = path();
    QDir().mkpath(root + QStringLiteral("Berichte"));
    QDir().mkpath(root + QStringLiteral("Daten/SQL"));
    if (withScripts)
        copyTree(QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL"), root + QStringLiteral("Daten/SQL"));
    if (withTemplates)
        copyTree(QStringLiteral(VELMORA_SOURCE_DIR "/Berichte"), root + QStringLiteral("Berichte"));
    qputenv("VELMORA_HOME", root.toUtf8());
}

TestHome::~TestHome()
{
    // An empty m_previousHome could mean unset or set to nothing; m_hadHome tells the two apart.
    if (m_hadHome)
        qputenv("VELMORA_HOME", m_previousHome);
    else
        qunsetenv("VELMORA_HOME");
}

QString TestHome::path() const { return m_dir.path() + QLatin1Char('/'); }
QString TestHome::file(const QString &relative) const { return path() + relative; }

} // namespace vm::test
