#pragma once
// Test double for the message service: records every call and answers from a
// script. An unscripted question or chooser fails the test at once and answers
// Cancel (or empty), so no test ever waits on a modal window. Boxes that only
// have an OK button need no script; they are recorded and answered OK.
#include "platform/Messages.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace vm::test {

enum class CallKind { Message, OpenFile, SaveFile, ChooseFolder, Preview, Mail, OpenUrl, StartProgram };

struct Call {
    CallKind kind;
    Icon icon = Icon::None;
    QString caption;
    QString text;          // message text, dir/suggestion for choosers, url, program
    Buttons buttons = NoButton;
    Button defaultButton = NoButton;
    MailMessage mail;
    QStringList arguments;
};

class MessagesDouble final : public MessageBackend {
public:
    MessagesDouble();
    ~MessagesDouble() override;

    // Scripted answers, taken in order by calls of the matching kind.
    void answer(Button button);                 // next question
    void answerFile(const QString &path);       // next open/save chooser ("" = cancel)
    void answerFolder(const QString &path);     // next folder chooser
    void answerMail(int code);                  // next mail (default 0)
    void answerStart(bool started);             // next startProgram (default true)
    void answerOpen(bool opened);               // next openUrl (default true)
    void answerChoice(int index);               // next choose() (-1 = closed)

    // Previews go here when set (the report layer's render-to-file path).
    std::function<bool(report::Report &)> onPreview;
    // Runs at each message box before it is answered (to change the world between tries).
    std::function<void(const Call &)> onMessage;

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> messages() const;           // only message boxes
    QStringList texts() const;              // texts of message boxes
    bool sawText(const QString &fragment) const;
    int pendingAnswers() const;
    void clear();

    Button message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                   Button defaultButton) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggestedPath, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &dir) override;
    bool previewReport(report::Report &report) override;
    int sendMail(const MailMessage &mail) override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    int choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
               int defaultAnswer) override;

private:
    QList<Call> m_calls;
    std::deque<Button> m_buttons;
    std::deque<QString> m_files;
    std::deque<QString> m_folders;
    std::deque<int> m_mails;
    std::deque<bool> m_starts;
    std::deque<bool> m_opens;
    std::deque<int> m_choices;
    MessageBackend *m_previous;
};

} // namespace vm::test
