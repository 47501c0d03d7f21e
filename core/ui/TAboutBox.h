#pragma once
#include <QDialog>

namespace vm {

// Program information: version and file date of the program file, support mail link.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

// The maker's support address (setting; VELMORA_SUPPORT_MAIL overrides it).
QString supportMailAddress();

} // namespace vm
