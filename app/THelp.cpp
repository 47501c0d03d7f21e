/*
 * Shows the pages of a Qt help file in a dialog and finds them by contents, keyword or full text.
 * Contents, index, search hits, the home button and topic requests meet in openPage, which sets
 * the source of a HelpBrowser that reads through the help engine; back and forward act on the
 * browser directly. A "help:" URL passes from HelpUrlHandler through helpTopicOf to showTopic on
 * the shared window. Searching is asynchronous: the first search builds the index, and engine
 * signals then lead to runSearch and showHits.
 */
#include "app/THelp.h"
#include "ui_THelp.h"

#include "core/AppState.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>

namespace vm {

namespace {

// Both the key under which the help file is registered and the host part of its page URLs, so it
// must equal the namespace inside the help file.
const QString kNamespace = QStringLiteral("de.velmora.kb");

// Reads pages, pictures and the style sheet of the help file instead of the file system.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}
    QVariant loadResource(int type, const QUrl &name) override
    {
        // The style sheet is asked for while the page is parsed, before source() moves on.
        const QUrl base = document()->baseUrl().isValid() ? document()->baseUrl() : source();
        const QUrl url = name.isRelative() ? base.resolved(name) : name;
        if (url.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(url);
        return QTextBrowser::loadResource(type, name);
    }

protected:
    void doSetSource(const QUrl &url, QTextDocument::ResourceType type) override
    {
        // Links out of the help (mail, web) go to the desktop, not into the page.
        if (url.scheme() != QLatin1String("qthelp") && !url.isRelative()) {
            // Returning without the base call keeps the current page and the back/forward history
            // as they are.
            Messages::openUrl(url);
            return;
        }
        QTextBrowser::doSetSource(url, type);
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
    // "help:7" has the path "7" and gives 7; "help:", "help:abc" and "help:-3" all give -1. 0 is a
    // valid topic, so callers must test for >= 0.
    const int n = url.path().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

THelp::THelp(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::THelp>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("THelp"));
    ui->btnZurueck->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ui->btnVor->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ui->btnStartseite->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    ui->btnZurueck->setShortcut(QKeySequence::Back);
    ui->btnVor->setShortcut(QKeySequence::Forward);

    // The collection is a cache of ours; the help file itself stays read-only.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The engine creates its collection file but not the folder around it.
    QDir().mkpath(cache);
    m_collection = cache + QStringLiteral("/VelmoraKB-help.qhc");
    m_engine = new QHelpEngine(m_collection, this);
    // Must precede setupData: registering the help file writes to the collection.
    m_engine->setReadOnly(false);
    m_engine->setupData();
    const QString qch = helpFilePath();
    if (QFileInfo::exists(qch)) {
        // The collection outlives the run and remembers the path of the help file. If the program
        // folder has moved, the old entry is dropped first; the second lookup is then empty, as on
        // a first run, and the current file is registered. With an unchanged path neither step
        // runs.
        const QString registered = m_engine->documentationFileName(kNamespace);
        if (!registered.isEmpty() && registered != qch)
            m_engine->unregisterDocumentation(kNamespace);
        if (m_engine->documentationFileName(kNamespace).isEmpty())
            m_engine->registerDocumentation(qch);
    }

    m_browser = new HelpBrowser(m_engine, ui->pnlSeite);
    m_browser->setObjectName(QStringLiteral("Browser"));
    m_browser->setOpenLinks(true);
    // Text that does not touch the frame.
    m_browser->document()->setDocumentMargin(12);
    ui->laySeite->addWidget(m_browser);

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("Inhalt"));
    contents->setHeaderHidden(true);
    ui->layInhalt->addWidget(contents);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("Stichwortliste"));
    ui->layIndex->addWidget(index);
    // Only the page side grows with the window; the navigation keeps its width.
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setSizes({240, 700});

    connect(ui->btnZurueck, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(ui->btnVor, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(ui->btnStartseite, &QToolButton::clicked, this, [this] { openPage(helpTopicUrl(0)); });
    connect(m_browser, &QTextBrowser::backwardAvailable, ui->btnZurueck, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, ui->btnVor, &QWidget::setEnabled);
    // The table of contents marks the page shown (also once it has been read in the
    // background). sourceChanged comes before source() reports the new page.
    const auto markShown = [contents](const QUrl &url) {
        // A page that the contents do not list leaves the previous mark in place.
        const QModelIndex at = contents->indexOf(url);
        if (at.isValid())
            contents->setCurrentIndex(at);
    };
    connect(m_browser, &QTextBrowser::sourceChanged, this, markShown);
    connect(contents, &QHelpContentWidget::linkActivated, this, &THelp::openPage);
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents, [this, contents, markShown] {
        contents->expandAll();
        markShown(m_browser->source());
    });

    connect(ui->edIndex, &QLineEdit::textChanged, index, [index](const QString &text) { index->filterIndices(text); });
    connect(ui->edIndex, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link, const QString &) { openPage(link.url); });
    // Sent when a keyword leads to several pages; the first is opened without asking.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &links, const QString &) {
                if (!links.isEmpty())
                    openPage(links.first().url);
            });

    // Ctrl+F goes to the search field, as in other viewers.
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        // The tab comes first, so the field is visible when it takes the focus. Selecting the old
        // words lets typing replace them.
        ui->tabsNavigation->setCurrentWidget(ui->tabSuche);
        ui->edSuche->setFocus();
        ui->edSuche->selectAll();
    });

    QHelpSearchEngine *search = m_engine->searchEngine();
    connect(ui->btnSuchen, &QPushButton::clicked, this, &THelp::btnSuchenClick);
    connect(ui->edSuche, &QLineEdit::returnPressed, this, &THelp::btnSuchenClick);
    // runSearch reads the field only now, so words changed while the index was being built are the
    // ones searched.
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexing = false;
        m_indexed = true;
        runSearch();
    });
    connect(search, &QHelpSearchEngine::searchingFinished, this, &THelp::showHits);
    // showHits stores the page URL under Qt::UserRole; both must use the same role.
    const auto openHit = [this](QListWidgetItem *item) { openPage(item->data(Qt::UserRole).toUrl()); };
    connect(ui->lstTreffer, &QListWidget::itemActivated, this, openHit);
    connect(ui->lstTreffer, &QListWidget::itemClicked, this, openHit);
}

// Defined here because the unique_ptr needs the complete Ui::THelp, which the header only
// declares.
THelp::~THelp() = default;

bool THelp::showTopic(int topic)
{
    if (!QFileInfo::exists(helpFilePath())) {
        Messages::error(QStringLiteral("Hilfe"),
                        QStringLiteral("Die Hilfedatei \"%1\" wurde nicht gefunden.").arg(helpFilePath()));
        return false;
    }
    QUrl url = helpTopicUrl(topic);
    // The engine returns no data for an unknown URL, so an empty page counts as missing. The
    // result stays false even though the overview opens instead.
    const bool found = !m_engine->fileData(url).isEmpty();
    if (!found)
        url = helpTopicUrl(0);
    openPage(url);
    present();
    return found;
}

void THelp::openPage(const QUrl &url)
{
    // An invalid URL is ignored and the current page stays.
    if (url.isValid())
        m_browser->setSource(url);
}

void THelp::btnSuchenClick()
{
    if (ui->edSuche->text().trimmed().isEmpty()) {
        ui->lstTreffer->clear();
        ui->lblTreffer->setText(QStringLiteral("Geben Sie ein Wort ein, nach dem gesucht werden soll."));
        return;
    }
    // Nothing to queue: the end of the indexing starts the search itself.
    if (m_indexing)
        return;
    if (m_indexed) {
        runSearch();
        return;
    }
    // Built once per run, so a help file renewed by an update is searched as it is now.
    m_indexing = true;
    ui->lblTreffer->setText(QStringLiteral("Der Suchindex wird aufgebaut …"));
    m_engine->searchEngine()->reindexDocumentation();
}

void THelp::runSearch()
{
    const QString words = ui->edSuche->text().trimmed();
    // The field may have been emptied while the index was being built.
    if (words.isEmpty())
        return;
    ui->lblTreffer->setText(QStringLiteral("Es wird gesucht …"));
    // Returns before there are results; searchingFinished brings the number of hits to showHits.
    m_engine->searchEngine()->search(words);
}

void THelp::showHits(int count)
{
    ui->lstTreffer->clear();
    // The end of the range is exclusive, so 0 to count fetches all hits.
    const QList<QHelpSearchResult> hits = m_engine->searchEngine()->searchResults(0, count);
    for (const QHelpSearchResult &hit : hits) {
        // Constructing the item with the list adds it there and gives the list ownership. A page
        // without a title is shown by its file name, such as topic7.html.
        auto *item = new QListWidgetItem(hit.title().isEmpty() ? hit.url().fileName() : hit.title(), ui->lstTreffer);
        item->setData(Qt::UserRole, hit.url());
        // Snippets are HTML; as plain text the tooltip shows no tags.
        item->setToolTip(QTextDocumentFragment::fromHtml(hit.snippet()).toPlainText());
    }
    const QString words = ui->edSuche->text().trimmed();
    if (hits.isEmpty())
        ui->lblTreffer->setText(QStringLiteral("Keine Seite enthält „%1“.").arg(words));
    else if (hits.size() == 1)
        ui->lblTreffer->setText(QStringLiteral("1 Seite enthält „%1“:").arg(words));
    else
        ui->lblTreffer->setText(QStringLiteral("%1 Seiten enthalten „%2“:").arg(hits.size()).arg(words));
    // Only selects, so the keyboard can start from the first hit; the page shown does not change.
    if (!hits.isEmpty())
        ui->lstTreffer->setCurrentRow(0);
}

void THelp::present()
{
    // A window opened from a modal one is blocked by it unless it belongs to
    // it: the help then hangs below the modal window, else it stands alone.
    QWidget *modal = QApplication::activeModalWidget();
    // The help may itself be the active modal window, and a widget cannot be its own parent.
    if (modal == this)
        modal = nullptr;
    // Reparenting hides the window and can reset its flags and geometry, so it happens only when
    // the owner changes, with flags and size carried over; show() below brings it back. Without a
    // modal window the parent becomes null and the help is a window of its own.
    if (parentWidget() != modal) {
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
    // A QPointer, because present() may have made a modal window the parent, which deletes the
    // help along with itself. The pointer then turns null and the next call creates a new window,
    // so callers should fetch the instance each time instead of keeping it.
    static QPointer<THelp> window;
    if (!window)
        window = new THelp();
    return window;
}

void HelpUrlHandler::openHelpUrl(const QUrl &url)
{
    const int topic = helpTopicOf(url);
    // Anything that is not a valid request (-1) is dropped silently.
    if (topic >= 0)
        THelp::instance()->showTopic(topic);
}

void installHelpHandler()
{
    // Static because QDesktopServices keeps only the pointer. The slot is found by its name at run
    // time, so renaming openHelpUrl means changing the string below as well.
    static HelpUrlHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("help"), &handler, "openHelpUrl");
}

} // namespace vm
