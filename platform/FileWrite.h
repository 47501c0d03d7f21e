#pragma once
// The one way the program writes a file that takes the place of another:
// a hidden file beside the target, every write checked, flushed to disk,
// its size compared with what was written, then renamed over the target.
// A failure leaves the target as it was and says why in German.
#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace vm {

class FileWriter : public QIODevice {
public:
    explicit FileWriter(QString target);
    ~FileWriter() override; // a writer that was not committed removes its hidden file

    // Creates the hidden file (WriteOnly only); false with status() set.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Flush, fsync, size check, rename, fsync of the folder.
    Status commit();
    // Drops what was written; the target stays as it was.
    void discard();

    // The first failure since open(), or success.
    const Status &status() const { return m_status; }
    const QString &target() const { return m_target; }
    const QString &hiddenName() const { return m_temp; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    void fail(int error);
    void fail(const QString &reason);

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    qint64 m_written = 0;
    Status m_status;
};

// Writes `bytes` as the whole content of `target`.
Status writeFileWhole(const QString &target, const QByteArray &bytes);
// Copies `from` whole to `to`; the copy is read back and compared before it
// takes the name `to`.
Status copyFileWhole(const QString &from, const QString &to);

// The German cause of a failed write for an errno value.
QString writeErrorReason(int error);
// A hidden file of a writer that never finished (killed): ".<name>.neu-XXXXXX".
bool isUnfinishedWrite(const QString &fileName);
// Removes such files in `folder` (not below it).
void removeUnfinishedWrites(const QString &folder);

} // namespace vm
