#pragma once
// The help window: pages of the compiled help file "VelmoraKB.qch" in the
// program folder, opened at a topic number, with its table of contents, the
// keyword index and a full-text search. Requests arrive as "help:<n>"
// through the message service's "open".
#include <QDialog>
#include <QUrl>
#include <memory>

class QHelpEngine;
class QTextBrowser;

namespace Ui {
class THelp;
}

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

    // "Suchen": the words of the search field; hits arrive in the hit list.
    void btnSuchenClick();

private:
    void openPage(const QUrl &url);
    void runSearch();
    void showHits(int count);

    std::unique_ptr<Ui::THelp> ui;
    QHelpEngine *m_engine = nullptr;
    QTextBrowser *m_browser = nullptr;
    QString m_collection;
    bool m_indexed = false;   // the search index was built in this run
    bool m_indexing = false;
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
