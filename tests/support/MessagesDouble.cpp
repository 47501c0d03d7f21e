/*
 * Puts itself in place as the Messages backend for its lifetime, so code under test that asks the
 * user something reaches this object instead of a window. Each backend call is first appended to
 * m_calls, then answered from the front of the queue for its kind, which the test filled
 * beforehand. Questions, choices and choosers with an empty queue add a test failure and return a
 * fallback, while mail, URLs and program starts fall back silently to success. Tests then inspect
 * the recorded calls and can check that no scripted answers are left over.
 */
#include "support/MessagesDouble.h"

#include <gtest/gtest.h>

namespace vm::test {

MessagesDouble::MessagesDouble() : m_previous(Messages::backend()) { Messages::setBackend(this); }
MessagesDouble::~MessagesDouble()
{
    // Restores the earlier backend only while this one is still installed, so a backend set later
    // stays in place. A remembered pointer equal to this object becomes null, since it would
    // dangle after destruction.
    if (Messages::backend() == this)
        Messages::setBackend(m_previous == this ? nullptr : m_previous);
}

void MessagesDouble::answer(Button button) { m_buttons.push_back(button); }
void MessagesDouble::answerFile(const QString &path) { m_files.push_back(path); }
void MessagesDouble::answerFolder(const QString &path) { m_folders.push_back(path); }
void MessagesDouble::answerMail(int code) { m_mails.push_back(code); }
void MessagesDouble::answerStart(bool started) { m_starts.push_back(started); }
void MessagesDouble::answerOpen(bool opened) { m_opens.push_back(opened); }

QList<Call> MessagesDouble::messages() const
{
    // Boxes from choose() are included, because they are recorded as CallKind::Message as well.
    QList<Call> out;
    for (const Call &c : m_calls)
        if (c.kind == CallKind::Message)
            out << c;
    return out;
}

QStringList MessagesDouble::texts() const
{
    QStringList out;
    for (const Call &c : m_calls)
        if (c.kind == CallKind::Message)
            out << c.text;
    return out;
}

bool MessagesDouble::sawText(const QString &fragment) const
{
    for (const Call &c : m_calls)
        if (c.kind == CallKind::Message && c.text.contains(fragment))
            return true;
    return false;
}

int MessagesDouble::pendingAnswers() const
{
    // Zero means the whole script was used up. With two answer() calls and one answerFile()
    // scripted, a single question leaves 2.
    return int(m_buttons.size() + m_files.size() + m_folders.size() + m_mails.size() + m_starts.size()
               + m_opens.size() + m_choices.size());
}

void MessagesDouble::clear()
{
    // Drops records and scripted answers alike; the onMessage and onPreview hooks and the
    // installed backend stay.
    m_calls.clear();
    m_buttons.clear();
    m_files.clear();
    m_folders.clear();
    m_mails.clear();
    m_starts.clear();
    m_opens.clear();
    m_choices.clear();
}

void MessagesDouble::answerChoice(int index) { m_choices.push_back(index); }

int MessagesDouble::choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
                           int defaultAnswer)
{
    // The offered answers go into the call's arguments field, where a test can check them.
    Call c{CallKind::Message, icon, caption, text, NoButton, NoButton, {}, answers};
    m_calls << c;
    if (m_choices.empty()) {
        ADD_FAILURE() << "unscripted choice: [" << caption.toStdString() << "] " << text.toStdString();
        // The fallback is the index of the last answer: with three answers it returns 2.
        return answers.size() - 1;
    }
    (void)defaultAnswer;
    const int i = m_choices.front();
    m_choices.pop_front();
    return i;
}

Button MessagesDouble::message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                               Button defaultButton)
{
    Call c{CallKind::Message, icon, caption, text, buttons, defaultButton, {}, {}};
    m_calls << c;
    // The hook gets the local copy, so it may even call clear() without invalidating its argument.
    // It runs before the queue is looked at and can therefore still script the answer to this very
    // box.
    if (onMessage)
        onMessage(c);
    // Returns before touching the queue, so a plain notice never uses up an answer meant for a
    // later question.
    if (buttons == Ok || buttons == NoButton)
        return Ok;
    if (m_buttons.empty()) {
        // ADD_FAILURE marks the test failed but does not stop it, so a value must still be
        // returned.
        ADD_FAILURE() << "unscripted question: [" << caption.toStdString() << "] " << text.toStdString();
        return Cancel;
    }
    const Button b = m_buttons.front();
    m_buttons.pop_front();
    return b;
}

QString MessagesDouble::openFile(const QString &caption, const QString &dir, const QString &)
{
    m_calls << Call{CallKind::OpenFile, Icon::None, caption, dir, NoButton, NoButton, {}, {}};
    if (m_files.empty()) {
        ADD_FAILURE() << "unscripted file chooser: " << caption.toStdString();
        return {};
    }
    const QString p = m_files.front();
    m_files.pop_front();
    return p;
}

QString MessagesDouble::saveFile(const QString &caption, const QString &suggestedPath, const QString &)
{
    // Open and save choosers share m_files, so paths must be scripted in the order in which both
    // kinds appear.
    m_calls << Call{CallKind::SaveFile, Icon::None, caption, suggestedPath, NoButton, NoButton, {}, {}};
    if (m_files.empty()) {
        ADD_FAILURE() << "unscripted save chooser: " << caption.toStdString();
        return {};
    }
    const QString p = m_files.front();
    m_files.pop_front();
    return p;
}

QString MessagesDouble::chooseFolder(const QString &caption, const QString &dir)
{
    m_calls << Call{CallKind::ChooseFolder, Icon::None, caption, dir, NoButton, NoButton, {}, {}};
    if (m_folders.empty()) {
        ADD_FAILURE() << "unscripted folder chooser: " << caption.toStdString();
        return {};
    }
    const QString p = m_folders.front();
    m_folders.pop_front();
    return p;
}

bool MessagesDouble::previewReport(report::Report &report)
{
    m_calls << Call{CallKind::Preview, Icon::None, {}, {}, NoButton, NoButton, {}, {}};
    // Has no queue: the hook alone decides the result, and without one the preview counts as
    // successful.
    return onPreview ? onPreview(report) : true;
}

int MessagesDouble::sendMail(const MailMessage &mail)
{
    // Subject and body are copied into caption and text for easy checks; the full mail is kept
    // beside them.
    m_calls << Call{CallKind::Mail, Icon::None, mail.subject, mail.body, NoButton, NoButton, mail, {}};
    if (m_mails.empty())
        return 0;
    const int c = m_mails.front();
    m_mails.pop_front();
    return c;
}

bool MessagesDouble::openUrl(const QUrl &url)
{
    m_calls << Call{CallKind::OpenUrl, Icon::None, {}, url.toString(), NoButton, NoButton, {}, {}};
    if (m_opens.empty())
        return true;
    const bool b = m_opens.front();
    m_opens.pop_front();
    return b;
}

bool MessagesDouble::startProgram(const QString &program, const QStringList &arguments)
{
    // The program goes into text and its arguments into arguments; nothing is launched.
    m_calls << Call{CallKind::StartProgram, Icon::None, {}, program, NoButton, NoButton, {}, arguments};
    if (m_starts.empty())
        return true;
    const bool b = m_starts.front();
    m_starts.pop_front();
    return b;
}

} // namespace vm::test
