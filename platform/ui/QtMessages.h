#pragma once
#include "platform/Messages.h"

namespace vm {

// The real dialogs. Filters may be given as "Text|mask|Text|mask" or in Qt's form.
class QtMessages final : public MessageBackend {
public:
    Button message(Icon icon, const QString &caption, const QString &text,
                   Buttons buttons, Button defaultButton) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggestedPath, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &dir) override;
    bool previewReport(report::Report &report) override;
    int sendMail(const MailMessage &mail) override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    int choose(Icon icon, const QString &caption, const QString &text, const QStringList &answers,
               int defaultAnswer) override;

    // "Sicherungsdateien (*.max)|*.max" -> "Sicherungsdateien (*.max)"
    static QString toQtFilter(const QString &filter);
};

// Set by the report layer so the service can show its preview window.
using ReportPreviewHook = bool (*)(report::Report &);
void setReportPreviewHook(ReportPreviewHook hook);

// Set by the mail layer: hands a mail to the desktop's mail program, 0 = success.
using MailHook = int (*)(const MailMessage &);
void setMailHook(MailHook hook);

} // namespace vm
