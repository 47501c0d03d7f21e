#pragma once
// The updater's own copy of the main program's file writer (it shares no code):
// a hidden file beside the target, every write checked, fsync, size check, rename.
#include <QByteArray>
#include <QString>

namespace vmx {

// False (the target as it was) when any step fails, e.g. on a full disk.
bool writeWholeFile(const QString &target, const QByteArray &bytes);

} // namespace vmx
