/*
 * Passes each request to the installed MessageBackend, or to a fallback on stderr when none is
 * installed. The calls share one process-wide pointer, g_backend, and look it up each time, so a
 * change of backend applies from the next call. openOrReport() adds logic of its own: it tries to
 * open a link and, if that fails, picks an error text by the kind of link.
 */
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace vm {

MessageBackend::~MessageBackend() = default;

// For backends without a box for free answers: the text appears with Ok, the answers are not
// offered, and -1 tells the caller that nothing was chosen.
int MessageBackend::choose(Icon icon, const QString &caption, const QString &text, const QStringList &, int)
{
    message(icon, caption, text, Ok, Ok);
    return -1;
}

namespace {

// Used when nobody installed a backend (command-line tools): prints and answers Cancel.
class StderrBackend final : public MessageBackend {
public:
    // Cancel comes back even if it was not among the buttons, so Messages::confirm(), which
    // compares with Yes, is false without a backend.
    Button message(Icon, const QString &caption, const QString &text, Buttons, Button) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        return Cancel;
    }
    // An empty path means cancelled, so callers take the same way as when a user closes the
    // chooser.
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool previewReport(report::Report &) override { return false; }
    // Not 0, since 0 would mean that the mail was handed over.
    int sendMail(const MailMessage &) override { return -1; }
    bool openUrl(const QUrl &) override { return false; }
    bool startProgram(const QString &, const QStringList &) override { return false; }
};

StderrBackend g_fallback;
MessageBackend *g_backend = nullptr;

} // namespace

// Takes no ownership: the backend must outlive its use here. Null brings the fallback back.
void Messages::setBackend(MessageBackend *backend) { g_backend = backend; }
// Does not return null. ScopedMessageBackend may therefore save the fallback's address and install
// it again, which acts like having no backend.
MessageBackend *Messages::backend() { return g_backend ? g_backend : &g_fallback; }

int Messages::choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
                     int defaultAnswer)
{
    return backend()->choose(icon, caption, text, answers, defaultAnswer);
}

Button Messages::box(Icon icon, const QString &caption, const QString &text, Buttons buttons, Button def)
{
    return backend()->message(icon, caption, text, buttons, def);
}
// The three notices use box() with its default Ok and drop the answer.
void Messages::info(const QString &caption, const QString &text) { box(Icon::Information, caption, text); }
void Messages::warning(const QString &caption, const QString &text) { box(Icon::Warning, caption, text); }
void Messages::error(const QString &caption, const QString &text) { box(Icon::Error, caption, text); }
Button Messages::ask(const QString &caption, const QString &text, Buttons buttons, Button def, Icon icon)
{
    return backend()->message(icon, caption, text, buttons, def);
}
// Asks for a path; the overload with one argument in the header opens a file instead.
QString Messages::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    return backend()->openFile(caption, dir, filter);
}
QString Messages::saveFile(const QString &caption, const QString &suggestedPath, const QString &filter)
{
    return backend()->saveFile(caption, suggestedPath, filter);
}
QString Messages::chooseFolder(const QString &caption, const QString &dir)
{
    return backend()->chooseFolder(caption, dir);
}
bool Messages::previewReport(report::Report &report) { return backend()->previewReport(report); }
int Messages::sendMail(const MailMessage &mail) { return backend()->sendMail(mail); }
bool Messages::openUrl(const QUrl &url) { return backend()->openUrl(url); }
bool Messages::openOrReport(const QUrl &url, const QString &caption)
{
    if (openUrl(url))
        return true;
    if (url.isLocalFile()) {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        // Checked after opening has failed, just to tell a missing file from one that no program
        // can show.
        if (!QFileInfo::exists(url.toLocalFile()))
            error(caption, QStringLiteral("Die Datei\n\n%1\n\nwurde nicht gefunden.").arg(path));
        else
            error(caption, QStringLiteral("Die Datei\n\n%1\n\nkonnte nicht geöffnet werden: Auf diesem Rechner ist "
                                          "kein Programm eingerichtet, das sie anzeigen kann.").arg(path));
    } else if (url.scheme() == QLatin1String("mailto")) {
        // The path of a mailto link is the recipient; subject and text are in the query and stay
        // out of the message.
        error(caption, QStringLiteral("Die Mail an %1 konnte nicht begonnen werden: Auf diesem Rechner ist kein "
                                      "Mailprogramm eingerichtet.").arg(url.path()));
    } else {
        error(caption, QStringLiteral("Der Link\n\n%1\n\nkonnte nicht geöffnet werden: Auf diesem Rechner ist kein "
                                      "Programm eingerichtet, das ihn öffnen kann.").arg(url.toString()));
    }
    // The user has already been told, so a caller needs no message of its own.
    return false;
}
bool Messages::startProgram(const QString &program, const QStringList &arguments)
{
    return backend()->startProgram(program, arguments);
}

} // namespace vm
