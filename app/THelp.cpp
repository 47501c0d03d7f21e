/*
 * Shows the pages of a compiled help file in one reusable window. A "help:<n>" request reaches
 * HelpUrlHandler through QDesktopServices once installHelpHandler() has run; helpTopicOf()
 * extracts the number and showTopic() turns it into a qthelp URL for the browser. The browser
 * fetches that page, and whatever the page refers to, from the help engine. The engine keeps its
 * registration in a collection file in the cache folder.
 */
#include "app/THelp.h"

#include "core/AppState.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QPointer>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace vm {

namespace {

// Has to equal the namespace stored inside the help file: the registration is looked up by it, and
// it is the host part of the page URLs.
const QString kNamespace = QStringLiteral("de.velmora.kb");

// Reads pages and pictures of the help file instead of the file system.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}
    QVariant loadResource(int type, const QUrl &name) override
    {
        // Relative links and pictures resolve against the qthelp URL of the current page and so
        // arrive with that scheme too. Other schemes keep QTextBrowser's own handling.
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    // Borrowed, not owned: the THelp window is the parent of both the engine and this browser.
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
    // "help:7" has the path "7" and yields 7, "help:0" yields 0. "help:abc", "help:-3" and a bare
    // "help:" yield -1, as does another scheme.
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
    // The engine can create its collection file but needs the folder to exist.
    QDir().mkpath(cache);
    m_collection = cache + QStringLiteral("/VelmoraKB-help.qhc");
    m_engine = new QHelpEngineCore(m_collection, this);
    // Registering writes to the collection, so it must be writable, and this must be set before
    // setupData() opens it.
    m_engine->setReadOnly(false);
    m_engine->setupData();
    const QString qch = helpFilePath();
    if (QFileInfo::exists(qch)) {
        // The cached collection remembers the path of the help file from earlier runs. If the
        // program now lies in another folder, the old entry is dropped first, because a namespace
        // can be registered only once.
        const QString registered = m_engine->documentationFileName(kNamespace);
        if (!registered.isEmpty() && registered != qch)
            m_engine->unregisterDocumentation(kNamespace);
        // Asked again on purpose: the name is empty on a first run and after the removal above,
        // and in both cases the file is registered. An unchanged path skips this.
        if (m_engine->documentationFileName(kNamespace).isEmpty())
            m_engine->registerDocumentation(qch);
    }
    m_browser = new HelpBrowser(m_engine, this);
    m_browser->setObjectName(QStringLiteral("Browser"));
    m_browser->setOpenLinks(true);
    // Text that does not touch the frame.
    m_browser->document()->setDocumentMargin(12);

    const auto button = [this](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    m_back = button("btnZurueck", QStringLiteral("Zurück"), QStyle::SP_ArrowBack);
    m_forward = button("btnVor", QStringLiteral("Vor"), QStyle::SP_ArrowForward);
    QToolButton *start = button("btnStartseite", QStringLiteral("Startseite"), QStyle::SP_DirHomeIcon);
    // Nothing has been visited yet; from now on the browser's backwardAvailable and
    // forwardAvailable signals switch the two buttons.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(start, &QToolButton::clicked, this, [this] { m_browser->setSource(helpTopicUrl(0)); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(start);
    bar->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(8);
    v->addLayout(bar);
    v->addWidget(m_browser, 1);
}

THelp::~THelp() = default;

bool THelp::showTopic(int topic)
{
    // Without the file the window is not opened at all. If just the topic is lacking, the window
    // still opens on the overview and false tells the caller so.
    if (!QFileInfo::exists(helpFilePath())) {
        Messages::error(QStringLiteral("Hilfe"),
                        QStringLiteral("Die Hilfedatei \"%1\" wurde nicht gefunden.").arg(helpFilePath()));
        return false;
    }
    QUrl url = helpTopicUrl(topic);
    // The engine returns empty data for a page it does not know, which serves as the test for a
    // missing topic.
    const bool found = !m_engine->fileData(url).isEmpty();
    if (!found)
        url = helpTopicUrl(0);
    m_browser->setSource(url);
    present();
    return found;
}

void THelp::present()
{
    // A window opened from a modal one is blocked by it unless it belongs to
    // it: the help then hangs below the modal window, else it stands alone.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    if (parentWidget() != modal) {
        // Passing the old flags keeps this a window of its own; setParent() without them would
        // embed it in the new parent. It also hides the widget, which show() below undoes.
        const Qt::WindowFlags flags = windowFlags();
        const QSize keep = size();
        setParent(modal, flags);
        resize(keep);
    }
    show();
    raise();
    activateWindow();
}

QString THelp::currentTitle() const { return m_browser->documentTitle(); }

THelp *THelp::instance()
{
    // present() may have made the help a child of a modal window, which deletes it along with
    // itself. The QPointer then turns null and the next call creates a new window.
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
    // Static because QDesktopServices keeps just the pointer. The slot is found by its name, so
    // the string below must match openHelpUrl.
    static HelpUrlHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("help"), &handler, "openHelpUrl");
}

} // namespace vm
