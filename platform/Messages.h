#pragma once
// The one service for everything that waits for the user or leaves the
// program: message boxes, questions, file and folder choosers, report
// previews, mail and "open". The program installs the Qt dialogs
// (platform/ui/QtMessages); tests install a double that answers from a script.
#include "platform/Question.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace vm {

namespace report { class Report; }

struct MailMessage {
    QString subject;
    QString body;
    QString attachment;      // path, may be empty
    QString toAddress;
    QString toName;
    QString fromAddress;
    QString fromName;
};

class MessageBackend {
public:
    virtual ~MessageBackend();
    virtual Button message(Icon icon, const QString &caption, const QString &text,
                           Buttons buttons, Button defaultButton) = 0;
    // Empty result: the user cancelled.
    virtual QString openFile(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &suggestedPath, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &dir) = 0;
    // Shows the report's preview; false when it could not be prepared.
    virtual bool previewReport(report::Report &report) = 0;
    // Hands a prepared mail to the desktop's mail program; 0 = success.
    virtual int sendMail(const MailMessage &mail) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // A question with answers of its own (button captions); the index of the
    // chosen one, -1 when the box was closed without an answer.
    virtual int choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
                       int defaultAnswer);
};

class Messages {
public:
    static void setBackend(MessageBackend *backend);
    static MessageBackend *backend();

    static Button box(Icon icon, const QString &caption, const QString &text,
                      Buttons buttons = Ok, Button defaultButton = Ok);
    static void info(const QString &caption, const QString &text);
    static void warning(const QString &caption, const QString &text);
    static void error(const QString &caption, const QString &text);
    // A question; `defaultButton` is the preselected answer (No before deleting).
    static Button ask(const QString &caption, const QString &text,
                      Buttons buttons = Yes | No, Button defaultButton = Yes,
                      Icon icon = Icon::Question);
    static Button ask(const Question &q) { return ask(q.caption, q.text, q.buttons, q.defaultButton, q.icon); }
    static void show(const Notice &n) { box(n.icon, n.caption, n.text); }
    static bool confirm(const QString &caption, const QString &text, Button defaultButton = Yes)
    {
        return ask(caption, text, Yes | No, defaultButton) == Yes;
    }

    static QString openFile(const QString &caption, const QString &dir, const QString &filter);
    static QString saveFile(const QString &caption, const QString &suggestedPath, const QString &filter);
    static QString chooseFolder(const QString &caption, const QString &dir);
    static bool previewReport(report::Report &report);
    static int sendMail(const MailMessage &mail);
    static bool openUrl(const QUrl &url);
    static bool openFile(const QString &path) { return openUrl(QUrl::fromLocalFile(path)); }
    // Opens a file or link with the desktop; when that fails, says so under
    // `caption`, naming the file (missing, or no program to show it) or the link.
    static bool openOrReport(const QUrl &url, const QString &caption);
    static bool startProgram(const QString &program, const QStringList &arguments = {});
    static int choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
                      int defaultAnswer = 0);
};

// Installs a backend for the lifetime of the guard and restores the previous one.
class ScopedMessageBackend {
public:
    explicit ScopedMessageBackend(MessageBackend *backend)
        : m_previous(Messages::backend()) { Messages::setBackend(backend); }
    ~ScopedMessageBackend() { Messages::setBackend(m_previous); }
    ScopedMessageBackend(const ScopedMessageBackend &) = delete;
    ScopedMessageBackend &operator=(const ScopedMessageBackend &) = delete;

private:
    MessageBackend *m_previous;
};

} // namespace vm
