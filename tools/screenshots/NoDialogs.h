#pragma once
// The message service for the screenshot tools: no modal window ever opens;
// questions are answered "Nein", folders point at the backup folder (so the
// backup window asks, and hears "Nein"), help goes to the program's own window.
#include "core/AppState.h"
#include "platform/Messages.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdio>

namespace vm::shots {

class NoDialogs final : public MessageBackend {
public:
    Button message(Icon, const QString &caption, const QString &text, Buttons buttons, Button) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        return (buttons & No) ? No : (buttons & Cancel) ? Cancel : Ok;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return app().folders.backup; }
    bool previewReport(report::Report &) override { return false; }
    int sendMail(const MailMessage &) override { return -1; }
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString &, const QStringList &) override { return false; }
};

} // namespace vm::shots
