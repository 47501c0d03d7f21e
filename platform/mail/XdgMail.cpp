#include "platform/mail/XdgMail.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace vm::mail {

namespace {

// A mail program started in the foreground keeps xdg-email running; after this
// long it has the message and we stop waiting. Failures come back within seconds.
constexpr int kWaitMs = 10000;

// "Name <addr>"; a name with specials is quoted so "Müller, Max" stays one recipient.
QString recipient(const MailMessage &mail)
{
    const QString name = mail.toName.trimmed();
    if (name.isEmpty() || name == mail.toAddress)
        return mail.toAddress;
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool needsQuotes = false;
    for (QChar ch : name)
        needsQuotes = needsQuotes || specials.contains(ch);
    QString shown = name;
    if (needsQuotes)
        shown = QLatin1Char('"')
            + QString(name).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
            + QLatin1Char('"');
    return shown + QStringLiteral(" <") + mail.toAddress + QLatin1Char('>');
}

} // namespace

QStringList xdgEmailArguments(const MailMessage &mail)
{
    // Qt hands arguments to the process as UTF-8.
    QStringList args{QStringLiteral("--utf8")};
    if (!mail.subject.isEmpty())
        args << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        args << QStringLiteral("--body") << mail.body;
    if (!mail.attachment.isEmpty())
        args << QStringLiteral("--attach") << mail.attachment;
    // Through --to, an address can never be read as an option or as a whole mailto: URI.
    if (!mail.toAddress.isEmpty())
        args << QStringLiteral("--to") << recipient(mail);
    return args;
}

int sendWithXdgEmail(const MailMessage &mail)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return -1;
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(xdgEmailArguments(mail));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(10000)) {
        delete process;
        return -1;
    }
    QElapsedTimer waited;
    waited.start();
    // The windows keep painting while the desktop starts its mail program.
    while (!process->waitForFinished(100) && process->state() != QProcess::NotRunning
           && waited.elapsed() < kWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return 0;
    }
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    delete process;
    return code;
}

} // namespace vm::mail
