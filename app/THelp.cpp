#include "app/THelp.h"

#include "core/AppState.h"
#include "platform/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QPointer>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vm {

namespace {

const QString kNamespace = QStringLiteral("de.velmora.kb");

// Reads pages and pictures of the help file instead of the file system.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngineCore *m_engine;
};

} // namespace

QString helpFilePath() { return app().folders.program + QStringLiteral("VelmoraKB.qch"); }

QUrl helpTopicUrl(int topic)
{
    const QString page = topic > 0 ? QStringLiteral("topic%1.html").arg(topic) : QStringLiteral("index.html");
    return QUrl(QStringLiteral("qthelp://%1/doc/%2").arg(kNamespace, page));
}

int helpTopicOf(const QUrl &url)
{
    if (url.scheme() != QLatin1String("help"))
        return -1;
    bool ok = false;
    const int n = url.path().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

THelp::THelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("THelp"));
    setWindowTitle(QStringLiteral("Velmora – Hilfe"));
    resize(640, 520);
    // The collection is a cache of ours; the help file itself stays read-only.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    m_collection = cache + QStringLiteral("/VelmoraKB-help.qhc");
    m_engine = new QHelpEngineCore(m_collection, this);
    m_engine->setReadOnly(false);
    m_engine->setupData();
    const QString qch = helpFilePath();
    if (QFileInfo::exists(qch)) {
        const QString registered = m_engine->documentationFileName(kNamespace);
        if (!registered.isEmpty() && registered != qch)
            m_engine->unregisterDocumentation(kNamespace);
        if (m_engine->documentationFileName(kNamespace).isEmpty())
            m_engine->registerDocumentation(qch);
    }
    m_browser = new HelpBrowser(m_engine, this);
    m_browser->setObjectName(QStringLiteral("Browser"));
    m_browser->setOpenLinks(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_browser);
}

THelp::~THelp() = default;

bool THelp::showTopic(int topic)
{
    if (!QFileInfo::exists(helpFilePath())) {
        Messages::error(QStringLiteral("Hilfe"),
                        QStringLiteral("Die Hilfedatei \"%1\" wurde nicht gefunden.").arg(helpFilePath()));
        return false;
    }
    QUrl url = helpTopicUrl(topic);
    const bool found = !m_engine->fileData(url).isEmpty();
    if (!found)
        url = helpTopicUrl(0);
    m_browser->setSource(url);
    show();
    raise();
    activateWindow();
    return found;
}

QString THelp::currentTitle() const { return m_browser->documentTitle(); }

THelp *THelp::instance()
{
    static QPointer<THelp> window;
    if (!window)
        window = new THelp();
    return window;
}

void HelpUrlHandler::openHelpUrl(const QUrl &url)
{
    const int topic = helpTopicOf(url);
    if (topic >= 0)
        THelp::instance()->showTopic(topic);
}

void installHelpHandler()
{
    static HelpUrlHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("help"), &handler, "openHelpUrl");
}

} // namespace vm
