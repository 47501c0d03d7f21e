#pragma once
#include <QDialog>

namespace vm {

// Program information: version and file date of the program file, support mail link.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

// The program file whose version and date the caption and the information show.
QString programFile();

} // namespace vm
