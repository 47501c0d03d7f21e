#pragma once
#include <QString>

namespace vm {

// Renames `from` over `to` in one step (an existing `to` is replaced atomically
// on the same file system); false with errno set when it fails.
bool replaceFile(const QString &from, const QString &to);

} // namespace vm
