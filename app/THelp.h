#pragma once
// The help window: pages of the compiled help file "VelmoraKB.qch" in the
// program folder, opened at a topic number. Requests arrive as "help:<n>"
// through the message service's "open".
#include <QDialog>
#include <QUrl>

class QHelpEngineCore;
class QTextBrowser;
class QToolButton;

namespace vm {

// The help file beside the program.
QString helpFilePath();
// qthelp URL of a topic; topic 0 is the overview.
QUrl helpTopicUrl(int topic);
// Topic number of a "help:<n>" request, -1 when it is none.
int helpTopicOf(const QUrl &url);

class THelp : public QDialog {
    Q_OBJECT
public:
    explicit THelp(QWidget *parent = nullptr);
    ~THelp() override;
    // False when the help file is missing or lacks the topic (the overview is shown then).
    bool showTopic(int topic);
    QString currentTitle() const;
    // Opens the window in front of whatever is shown, a modal window included.
    void present();

    // The one help window of the program, created on first use.
    static THelp *instance();

private:
    QHelpEngineCore *m_engine = nullptr;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QString m_collection;
};

// Receives "help:<n>" from QDesktopServices and opens the help window there.
class HelpUrlHandler : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void openHelpUrl(const QUrl &url);
};

// Registers the handler for the "help" scheme.
void installHelpHandler();

} // namespace vm
