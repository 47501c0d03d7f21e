/*
 * Fills the program information dialog and picks the program file whose version and date it shows.
 * The constructor asks programFile() for that file, reads version and date from it, then stacks
 * the labels, an optional notice and the OK button. The main window's caption uses programFile()
 * too, so both name the same file.
 */
#include "app/TAboutBox.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "platform/Messages.h"
#include "platform/VersionNote.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace vm {

// Prefers the file in the program folder and falls back to the running executable when none exists
// there. The path is joined by plain concatenation, so folders.program has to end with a
// separator.
QString programFile()
{
    const QString installed = app().folders.program + QStringLiteral("VelmoraKB");
    return QFileInfo::exists(installed) ? installed : ownExecutablePath();
}

namespace {
// Estimates the width the title bar needs. A 10 point font is measured at 12.5 points bold; a
// caption 150 pixels wide in that font then asks for 310.
int titleRoom(const QString &caption, QFont font)
{
    // Title bars use a bold, often larger font; 160 pixels hold the icon and three buttons.
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    return QFontMetrics(font).horizontalAdvance(caption) + 160;
}
} // namespace

TAboutBox::TAboutBox(QWidget *parent, const QByteArray &updateKey) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("Programminformation"));
    const QString exe = programFile();
    const QString version = FileVersion(exe);
    const QDateTime date = FileDate(exe);

    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<h2>Velmora für Korbball</h2>"), this);
    auto *lblVersion = new QLabel(QStringLiteral("Version %1").arg(version), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto *lblDate = new QLabel(QStringLiteral("vom %1").arg(date.toString(QStringLiteral("dd.MM.yyyy"))), this);
    lblDate->setObjectName(QStringLiteral("lblDatum"));
    auto *mail = new QLabel(QStringLiteral("Support: <a href=\"mailto:%1\">%1</a>").arg(supportMailAddress()), this);
    mail->setObjectName(QStringLiteral("lblMail"));
    mail->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Must stay off: with it on, QLabel opens the link itself and does not emit linkActivated, so
    // the handler below with its error report would not run.
    mail->setOpenExternalLinks(false);
    connect(mail, &QLabel::linkActivated, this, [](const QString &link) {
        Messages::openOrReport(QUrl(link), QStringLiteral("Programminformation"));
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(title);
    v->addWidget(lblVersion);
    v->addWidget(lblDate);
    v->addWidget(mail);
    // The notice sits between the mail line and the buttons, so it has to be added before the
    // button row.
    if (!updatesOffered(updateKey)) {
        auto *noKey = new QLabel(QString::fromUtf8(kNoUpdateKeyNotice), this);
        noKey->setObjectName(QStringLiteral("lblUpdateSchluessel"));
        v->addWidget(noKey);
    }
    v->addWidget(buttons);
    // Wide enough that the title bar shows the whole caption beside the icon and the window buttons.
    setMinimumWidth(std::max(minimumSizeHint().width(), titleRoom(windowTitle(), font())));
}

} // namespace vm
