#pragma once
#include "core/VersionCheck.h"

#include <QDialog>

namespace vm {

// Program information: version and file date of the program file, support mail
// link, and a line when this build has no update key.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr, const QByteArray &updateKey = updatePublicKey());
};

// The program file whose version and date the caption and the information show.
QString programFile();

} // namespace vm
