#pragma once
// Fixture folders of files a reader must refuse: one folder per case with the
// input file and "message.txt", the whole German message expected, where
// "{DATEI}" stands for the input's path as the message shows it. A new case is
// a new folder.
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace vm::test {

struct RefusedCase {
    QString name;     // the folder's name
    QString input;    // path of the input file
    QString message;  // expected, "{DATEI}" not yet replaced
    QString expected(const QString &shownPath) const
    {
        return QString(message).replace(QStringLiteral("{DATEI}"), QDir::toNativeSeparators(shownPath));
    }
};

// Every case folder below `folder`; the input is the one file besides message.txt.
inline QList<RefusedCase> refusedCases(const QString &folder)
{
    QList<RefusedCase> out;
    const QDir dir(folder);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir c(dir.filePath(sub));
        RefusedCase rc;
        rc.name = sub;
        for (const QString &f : c.entryList(QDir::Files)) {
            if (f != QLatin1String("message.txt"))
                rc.input = c.filePath(f);
        }
        rc.message = QString::fromUtf8(readFile(c.filePath(QStringLiteral("message.txt")))).trimmed();
        out << rc;
    }
    return out;
}

inline QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
}

// What the sqlite3 shell dumps of a database file: the bytes every tool sees.
inline QByteArray sqliteDump(const QString &dbFile)
{
    QByteArray out;
    if (runProgram(QStringLiteral("sqlite3"), {dbFile, QStringLiteral(".dump")}, &out) != 0)
        return QByteArrayLiteral("(sqlite3 failed)");
    return out;
}

} // namespace vm::test
