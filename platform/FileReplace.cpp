/*
 * Hands std::rename both paths as bytes in the file system's name encoding.
 */
#include "platform/FileReplace.h"

#include <QFile>
#include <cstdio>

namespace vm {

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace vm
