// The help window reads the compiled help file built from help/.
#include "core/AppState.h"
#include "app/THelp.h"
#include "app/TStart.h"
#include "backup/ui/TSicherStart.h"
#include "lists/ui/TAdrDruck.h"
#include "lists/ui/TSpielerDrucken.h"
#include "lists/ui/TSpielerImport.h"
#include "season/SelectedPlan.h"
#include "season/ui/TDruck.h"
#include "season/ui/TErgImport.h"
#include "season/ui/TPBSpVerein.h"
#include "season/ui/TSpielbetrieb.h"
#include "season/ui/TTerminImport.h"
#include "sheets/ui/TMannschaftsmeldung.h"
#include "sheets/ui/TMeldVonServer.h"
#include "sheets/ui/TMeldebogen.h"
#include "sheets/ui/TMeldebogenAusg.h"
#include "sheets/ui/TMeldebogenDaten.h"
#include "sheets/ui/TPassantrag.h"
#include "sheets/ui/TfrmMeldebogenVerwalten.h"
#include "support/AssocServer.h"
#include "support/MessagesDouble.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngineCore>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vm;

namespace {

// The help file as the build made it. Tests read it in place or copy it into a program folder of
// their own.
const QString kBuiltHelp = QStringLiteral(VELMORA_BINARY_DIR "/Programm/VelmoraKB.qch");

// A program folder with the built help file and a cache of its own for the collection.
struct HelpHome {
    HelpHome()
    {
        // Both settings must be in place before a THelp is made, so tests declare their HelpHome
        // ahead of it. Locals go in reverse order, so the help window is also gone before these
        // folders are removed.
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        app().folders = Folders::fromProgramFolder(home.path());
        // QFile::copy gives false when the source is missing, for instance when the help has not
        // been built; tests assert on `copied` so they stop there with a plain cause.
        copied = QFile::copy(kBuiltHelp, home.file("VelmoraKB.qch"));
    }
    // home and cache are members with constructors of their own, so both folders exist by the time
    // the constructor body uses their paths.
    test::TestHome home;
    QTemporaryDir cache;
    bool copied = false;
};

// Every help topic the program's windows ask for, read from their sources: "help:<n>"
// literals, help topic constants, and the numbers returned by the helpTopic()
// functions. A "help:%1" whose argument is none of these (nor a variable holding
// such a function's result) fails the scan, so a window that finds its topic
// another way shows up here.
QMap<int, QString> helpTopicsInSources(QStringList *unresolved)
{
    // Topic number to the file that asks for it. Where several files share a topic the last one
    // read stays, which is enough as the name serves failure messages.
    QMap<int, QString> topics;
    // Keyed by the bare name, so equal names in different files overwrite each other: kHelpTopic
    // is 6 in the pass application and 125 in the sheet archive. No topic is lost by that, since
    // each number also goes straight into `topics`; later just the presence of the name counts.
    QMap<QString, int> constants;
    QSet<QString> functions;
    QMap<QString, QString> uses;   // "help:%1" argument -> file
    // Takes whole addresses such as "help:420"; "help:%1" has no digits after the colon and is
    // left to the `argument` pattern.
    const QRegularExpression literal(QStringLiteral(R"re("help:(\d+)")re"));
    const QRegularExpression constant(QStringLiteral(R"re(\b(k\w*HelpTopic)\s*=\s*(\d+))re"));
    // Matches const functions without parameters that have helpTopic or HelpTopic in their name,
    // at their definition: a declaration ends in a semicolon instead of the brace.
    const QRegularExpression function(QStringLiteral(R"re(\b(\w*[hH]elpTopic\w*)\s*\(\)\s*const\s*\{)re"));
    const QRegularExpression returned(QStringLiteral(R"re(\breturn\s+([^;]*);)re"));
    // Applied to a whole return expression, so `return c ? 7 : 6;` yields 7 and 6. A number that
    // is merely compared in such an expression would count as a topic too.
    const QRegularExpression number(QStringLiteral(R"re(\b(\d+)\b)re"));
    const QRegularExpression local(QStringLiteral(R"re(\bconst\s+int\s+(\w+)\s*=\s*(\w+)\s*\(\))re"));
    QMap<QString, QString> locals;   // variable -> the function it holds the result of
    // Captures the first word inside arg(): a constant, a variable, or the name of a function
    // being called. The optional second bracket allows for the format string being wrapped in one
    // more call.
    const QRegularExpression argument(QStringLiteral(R"re("help:%1"\)\s*\)?\s*\.arg\(\s*(\w+))re"));
    // A new source folder has to be added here, or the topics of its windows go unnoticed.
    for (const char *folder : {"app", "core", "platform", "register", "sheets", "season", "lists", "backup"}) {
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            const QString name = QFileInfo(path).fileName();
            for (auto m = literal.globalMatch(text); m.hasNext();)
                topics.insert(m.next().captured(1).toInt(), name);
            for (auto m = constant.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                constants.insert(c.captured(1), c.captured(2).toInt());
                topics.insert(c.captured(2).toInt(), name);
            }
            for (auto m = function.globalMatch(text); m.hasNext();) {
                const auto fn = m.next();
                // Kept without its class, as the use in "help:%1" names the function without one.
                functions.insert(fn.captured(1));
                // The body up to its closing brace at the start of a line.
                const int end = text.indexOf(QStringLiteral("\n}"), fn.capturedEnd());
                const QString body = text.mid(fn.capturedEnd(), end - fn.capturedEnd());
                for (auto r = returned.globalMatch(body); r.hasNext();)
                    for (auto n = number.globalMatch(r.next().captured(1)); n.hasNext();)
                        topics.insert(n.next().captured(1).toInt(), name);
            }
            for (auto m = local.globalMatch(text); m.hasNext();) {
                const auto l = m.next();
                locals.insert(l.captured(1), l.captured(2));
            }
            for (auto m = argument.globalMatch(text); m.hasNext();)
                uses.insert(m.next().captured(1), name);
        }
    }
    // Checked after all files are read, because a constant or function may stand in a file that
    // comes later than its use. A variable is followed one step to its function; for an unknown
    // one locals.value() is empty, which is no function name.
    for (auto u = uses.cbegin(); u != uses.cend(); ++u)
        if (!constants.contains(u.key()) && !functions.contains(u.key()) && !functions.contains(locals.value(u.key())))
            unresolved->append(u.value() + QStringLiteral(": ") + u.key());
    topics.remove(0);   // "no help here" (the frame's pages without a topic)
    return topics;
}

} // namespace

TEST(Help, EveryTopicOfTheCodeHasAPageWithTitleAndPicture)
{
    QStringList unresolved;
    // The list of known topics below guards the scan itself: if a pattern stopped matching, the
    // map would shrink and the page loop would pass without testing much.
    const QMap<int, QString> topics = helpTopicsInSources(&unresolved);
    EXPECT_TRUE(unresolved.isEmpty()) << qPrintable(unresolved.join(QStringLiteral(", ")));
    // The windows of the frame, the sheets, the match operations, the lists and the backup.
    for (int known : {2, 6, 7, 9, 10, 85, 115, 125, 135, 145, 155, 157, 165, 175, 310, 330, 340, 350, 360, 370, 380,
                      420})
        EXPECT_TRUE(topics.contains(known)) << known;

    // Reads the built file through a help engine of its own, without THelp, and keeps the
    // collection file in a temporary folder.
    QTemporaryDir cache;
    QHelpEngineCore engine(cache.filePath(QStringLiteral("c.qhc")));
    // Registering a help file writes to the collection, so this has to be set before setupData().
    engine.setReadOnly(false);
    ASSERT_TRUE(engine.setupData());
    ASSERT_TRUE(engine.registerDocumentation(kBuiltHelp)) << qPrintable(engine.error());
    for (auto t = topics.cbegin(); t != topics.cend(); ++t) {
        const QUrl url = helpTopicUrl(t.key());
        const QString page = QString::fromUtf8(engine.fileData(url));
        // Stops the test at the first topic without a page, as none of the checks below would mean
        // anything for it.
        ASSERT_FALSE(page.isEmpty()) << "Thema " << t.key() << " aus " << qPrintable(t.value()) << " hat keine Seite";
        const QString title = QRegularExpression(QStringLiteral("<title>([^<]+)</title>")).match(page).captured(1);
        EXPECT_FALSE(title.isEmpty()) << t.key();
        // This is the title of the start page; a topic that leads there has no page of its own.
        EXPECT_NE(title, QStringLiteral("Velmora – Hilfe")) << t.key();
        // Its window's picture, grabbed by the build, inside the help file.
        const QString picture = QStringLiteral("topic%1.png").arg(t.key());
        EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"%1\"").arg(picture))) << t.key();
        // Missing or unreadable data gives a null image of width 0, so the size checks also catch
        // a picture that is not there.
        const QImage image = QImage::fromData(engine.fileData(url.resolved(QUrl(picture))));
        EXPECT_GT(image.width(), 300) << picture.toStdString();
        EXPECT_GT(image.height(), 200) << picture.toStdString();
        // Links between pages lead to pages.
        for (auto m = QRegularExpression(QStringLiteral(R"re(href="([^"#]+\.html))re")).globalMatch(page); m.hasNext();) {
            // The pattern stops before "#", so "a.html#b" is tested as "a.html", and links that
            // are just an anchor within the page are passed over.
            const QString target = m.next().captured(1);
            EXPECT_FALSE(engine.fileData(url.resolved(QUrl(target))).isEmpty()) << t.key() << " -> " << qPrintable(target);
        }
    }
}

TEST(Help, OpensTopicsFromTheCompiledHelpFile)
{
    HelpHome home;
    ASSERT_TRUE(home.copied);
    test::MessagesDouble messages;

    // The number counts only behind the help: scheme; another address gives -1 even when it ends
    // in a number.
    EXPECT_EQ(helpTopicOf(QUrl("help:115")), 115);
    EXPECT_EQ(helpTopicOf(QUrl("https://x/2")), -1);

    THelp help;
    struct Case { int topic; bool found; const char *title; };
    // The last case has no page: showTopic() says false and the window falls back to the start
    // page. This is not reported as an error, as the check for no messages after the loop shows.
    const Case cases[] = {{2, true, "Vereinsdaten"}, {420, true, "Datensicherung"}, {115, true, "Schiedsrichter"},
                          {999, false, "Velmora – Hilfe"}};
    for (const Case &c : cases) {
        EXPECT_EQ(help.showTopic(c.topic), c.found) << c.topic;
        EXPECT_EQ(help.currentTitle(), QString::fromUtf8(c.title)) << c.topic;
    }
    EXPECT_TRUE(messages.calls().isEmpty());
}

TEST(Help, MissingHelpFileIsReported)
{
    test::TestHome home;
    // A program folder without the help file: the set-up of HelpHome is left out on purpose here.
    app().folders = Folders::fromProgramFolder(home.path());
    test::MessagesDouble messages;
    THelp help;
    // Unlike an unknown topic, a missing file gives both false and a message that names the file.
    EXPECT_FALSE(help.showTopic(2));
    EXPECT_TRUE(messages.sawText("VelmoraKB.qch"));
}

namespace {
// Remembers the latest blocked or unblocked event of the window it watches, so its flag tells the
// state at the time it is read.
struct BlockWatch : QObject {
    bool blocked = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        // Lets the event go on to the window; the watcher must not change what it observes.
        return false;
    }
};
} // namespace

// Help asked for from a modal window (the backup window's "?") opens in front
// of it and takes clicks; a modal window would block it otherwise.
TEST(Help, OpensInFrontOfAModalWindowAndCanBeUsed)
{
    HelpHome home;
    ASSERT_TRUE(home.copied);
    test::MessagesDouble messages;
    // Routes "help:" addresses opened through QDesktopServices to the help window instead of the
    // desktop.
    installHelpHandler();

    QDialog modal;
    modal.setObjectName("Modal");
    modal.setModal(true);
    // show() returns at once, where exec() would hold the test in the dialog's own event loop.
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);

    // The window system tells a window when a modal one blocks it.
    THelp *help = THelp::instance();
    // The window is fetched before any help is opened, so the watcher sees blocking events from
    // the start.
    BlockWatch watch;
    help->installEventFilter(&watch);
    // The way the backup window's "?" goes: "open" of a help: address.
    ASSERT_TRUE(QDesktopServices::openUrl(QUrl("help:420")));
    // Opening must reuse the single help window; with a new one the watcher would be looking at
    // the wrong object.
    ASSERT_EQ(help, THelp::instance());
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Velmora – Hilfe"));
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Datensicherung"));
    // Not blocked: it belongs to the modal window, which stays the modal one.
    QApplication::processEvents();
    EXPECT_FALSE(watch.blocked);
    // Qt does not block windows that descend from the modal one, so being its child is what keeps
    // the help usable. It must still be a window of its own, not a part inside the dialog.
    EXPECT_EQ(help->parentWidget(), &modal);
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_GT(help->layout()->contentsMargins().left(), 0);

    auto *back = help->findChild<QToolButton *>("btnZurueck");
    auto *forward = help->findChild<QToolButton *>("btnVor");
    auto *start = help->findChild<QToolButton *>("btnStartseite");
    ASSERT_TRUE(back && forward && start);
    // The page opened by the address is the first in the history. From here the steps are start
    // page, back to "Datensicherung", forward to the start page, and each button must become
    // enabled before it is clicked.
    EXPECT_FALSE(back->isEnabled());
    // Clicks go through the window system, where a blocked window drops them.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Velmora – Hilfe"));
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Datensicherung"));
    ASSERT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Velmora – Hilfe"));

    // Without a modal window the help stands alone again.
    modal.hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The parent is chosen anew at each showing. Were the hidden dialog still the parent, the help
    // would be tied to its visibility and its lifetime.
    help->showTopic(2);
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->currentTitle(), QStringLiteral("Vereinsdaten"));
    // The shared window has no parent now and outlives the test unless deleted; this also happens
    // before its folders are removed.
    delete help;
    EXPECT_TRUE(messages.calls().isEmpty());
}

// The table of contents groups every page; the keyword index and the full-text
// search lead to pages, also by a German word that is no title.
TEST(Help, ContentsIndexAndSearchLeadToPages)
{
    HelpHome home;
    ASSERT_TRUE(home.copied);
    test::MessagesDouble messages;
    THelp help;
    help.showTopic(0);

    auto *contents = help.findChild<QHelpContentWidget *>("Inhalt");
    ASSERT_TRUE(contents);
    QAbstractItemModel *toc = contents->model();
    // Qt builds the contents in the background, so the test waits up to 10 seconds for the single
    // root row.
    QTRY_COMPARE_WITH_TIMEOUT(toc->rowCount(), 1, 10000);
    const QModelIndex root = toc->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Velmora – Hilfe"));
    QStringList sections;
    int pages = 0;
    // The tree has three levels: root, sections, pages. Pages are counted as direct children of a
    // section.
    for (int r = 0; r < toc->rowCount(root); ++r) {
        const QModelIndex section = toc->index(r, 0, root);
        sections << section.data().toString();
        pages += toc->rowCount(section);
    }
    EXPECT_EQ(sections, QStringList({"Stammdaten", "Mannschafts-Meldebogen", "Spielbericht", "Spielbetrieb",
                                     "Listen und Austausch", "Hilfsprogramme"}));
    // Adding or removing a page in the contents means changing this number; the section names
    // above are compared in order as well.
    EXPECT_EQ(pages, 23);
    // A page chosen in the contents is shown.
    const QModelIndex tables = toc->index(3, 0, toc->index(3, 0, root));
    ASSERT_EQ(tables.data().toString(), QStringLiteral("Tabellen"));
    // Sends the signal the tree gives when an entry is activated, so the entry need not be
    // expanded and visible as for a click.
    emit contents->activated(tables);
    EXPECT_EQ(help.currentTitle(), QStringLiteral("Tabellen"));

    // The keyword index: typing narrows it, Enter opens the page of the keyword.
    auto *keyword = help.findChild<QLineEdit *>("edIndex");
    ASSERT_TRUE(keyword);
    QTest::qWait(50);
    QTest::keyClicks(keyword, QStringLiteral("Passnummer"));
    QTest::keyClick(keyword, Qt::Key_Return);
    // Polled, because Qt also fills the keyword index in the background.
    QTRY_COMPARE_WITH_TIMEOUT(help.currentTitle(), QStringLiteral("Spieler"), 10000);
    // The contents mark the page shown.
    EXPECT_EQ(contents->currentIndex().data().toString(), QStringLiteral("Spieler"));

    // Full-text search: the index is built on first use, hits open their page.
    auto *words = help.findChild<QLineEdit *>("edSuche");
    // A hidden window cannot hold the focus, so the help must be shown before Ctrl+F can be seen
    // to put it in the search field.
    help.show();
    QTest::keyClick(&help, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), words);
    auto *hits = help.findChild<QListWidget *>("lstTreffer");
    auto *said = help.findChild<QLabel *>("lblTreffer");
    ASSERT_TRUE(words && hits && said);
    // A null `said` leaves the message unchecked, and a null `firstTitle` means that no hits are
    // expected. Despite its name, firstTitle may stand anywhere among the hits.
    struct Case { const char *words; const char *firstTitle; const char *said; };
    const Case cases[] = {
        {"Spielbefreiung", "Mannschafts-Meldebogen", "1 Seite enthält „Spielbefreiung“:"},
        {"Mindestalter", "Spielberichtsbogen", nullptr},
        {"Xylophonorchester", nullptr, "Keine Seite enthält „Xylophonorchester“."},
        {"", nullptr, "Geben Sie ein Wort ein, nach dem gesucht werden soll."},
    };
    for (const Case &c : cases) {
        words->setText(QString::fromUtf8(c.words));
        // Without clearing, the wait below could be satisfied by the message of the search before.
        said->clear();
        QTest::keyClick(words, Qt::Key_Return);
        // A text ending in "…" is taken as a search still in progress. The long limit leaves time
        // for the first search, which has to build the index.
        QTRY_VERIFY_WITH_TIMEOUT(!said->text().isEmpty() && !said->text().endsWith(QStringLiteral("…")), 20000);
        if (c.said)
            EXPECT_EQ(said->text(), QString::fromUtf8(c.said)) << c.words;
        if (!c.firstTitle) {
            EXPECT_EQ(hits->count(), 0) << c.words;
            continue;
        }
        QStringList titles;
        for (int i = 0; i < hits->count(); ++i)
            titles << hits->item(i)->text();
        ASSERT_TRUE(titles.contains(QString::fromUtf8(c.firstTitle))) << c.words << ": " << qPrintable(titles.join(", "));
        QListWidgetItem *hit = hits->item(titles.indexOf(QString::fromUtf8(c.firstTitle)));
        // List widgets take mouse events on their viewport, and visualItemRect() gives its
        // position in the same coordinates.
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hit).center());
        EXPECT_EQ(help.currentTitle(), QString::fromUtf8(c.firstTitle)) << c.words;
    }
    EXPECT_TRUE(messages.calls().isEmpty());
}

// From a window's F1 and its help button to the page the help window shows.
TEST(Help, F1AndHelpButtonOfAWindowShowItsPage)
{
    HelpHome home;
    ASSERT_TRUE(home.copied);
    test::MessagesDouble messages;
    // Makes the import/export and archive folders under the test's home before the window lists
    // them.
    app().folders.createMissing();
    TfrmMeldebogenVerwalten w(app().folders.importExport, app().folders.archive);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The messages double records the address instead of opening it, so the test hands it to the
    // handler itself and thereby covers the way from the key to the page.
    HelpUrlHandler handler;
    for (const bool key : {true, false}) {
        messages.clear();
        if (key)
            QTest::keyClick(&w, Qt::Key_F1);
        else
            QTest::mouseClick(w.findChild<QPushButton *>("btnHilfe"), Qt::LeftButton);
        // Exactly one call: an error box or a second opening would show up here as well.
        ASSERT_EQ(messages.calls().size(), 1) << key;
        ASSERT_EQ(messages.calls().last().kind, test::CallKind::OpenUrl);
        handler.openHelpUrl(QUrl(messages.calls().last().text));
        EXPECT_TRUE(THelp::instance()->isVisible());
        EXPECT_EQ(THelp::instance()->currentTitle(), QStringLiteral("Gespeicherte Meldebögen")) << key;
        // Closed after each round, so in the second one the visible window proves that the button
        // opened it and not the key before.
        THelp::instance()->close();
    }
    delete THelp::instance();
}

namespace {
// The addresses one action opened, "" for none.
std::string openedHelp(test::MessagesDouble &messages, const std::function<void()> &action)
{
    // Clears what earlier steps recorded, so the result belongs to this action alone.
    messages.clear();
    action();
    QStringList urls;
    for (const test::Call &c : messages.calls())
        if (c.kind == test::CallKind::OpenUrl)
            urls << c.text;
    // Joining makes a double opening visible: "help:6, help:6" differs from the expected "help:6".
    // Messages of other kinds are left out.
    return urls.join(QStringLiteral(", ")).toStdString();
}
} // namespace

// F1 opens the topic of the page or window shown: the one its "Hilfe" button
// opens, and where a window has no such button, the topic that describes it.
TEST(Help, F1OpensTheTopicOfEveryPageAndWindow)
{
    // Points both web addresses at a port of this machine from closedPort(). Set before TStart is
    // made, so that they already apply while it starts up.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(test::AssocServer::closedPort());
    qputenv("VELMORA_MAKER_WWW", closed);
    qputenv("VELMORA_VERBAND_WWW", closed);
    test::TestHome home;
    test::MessagesDouble messages;
    // A fixed day, handed to the windows that take one, keeps the test from depending on the date
    // it runs.
    const QDate day(2012, 3, 31);
    TStart start(nullptr, day);
    ASSERT_FALSE(start.startupFailed()) << messages.texts().join("\n").toStdString();
    start.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&start));
    // The start goes on after the window appears; pages are switched once it has finished.
    QTRY_VERIFY(!start.startPending());
    auto *frameHelp = start.findChild<QAbstractButton *>("btnHilfe");
    ASSERT_TRUE(frameHelp);

    struct PageCase { int page; const char *url; };   // "": the page has no topic
    const PageCase pages[] = {{PageVerein, "help:2"},   {PageAbteilungsleiter, ""}, {PagePlatz, ""},
                              {PageAdressen, "help:7"}, {PageSpieler, "help:6"},   {PageSchiri, "help:115"}};
    for (const PageCase &c : pages) {
        start.showPage(c.page);
        // Ensures the page really changed, since otherwise F1 would be tested on the page before.
        ASSERT_EQ(start.currentPage(), c.page);
        // The key goes to the native window rather than to a widget, so it travels through Qt's
        // shortcut handling as a real one does.
        const std::string byKey = openedHelp(messages, [&] { QTest::keyClick(start.windowHandle(), Qt::Key_F1); });
        EXPECT_EQ(byKey, c.url) << "Seite " << c.page;
        // Compared with the key's result, so on pages without a topic the button must open nothing
        // either.
        EXPECT_EQ(openedHelp(messages, [&] { frameHelp->click(); }), byKey) << "Seite " << c.page;
    }
    start.showPage(PageVerein);

    // The data module belongs to `start`, and `plan` below is used by two of the dialogs, so both
    // have to outlive every window made here.
    TDM &dm = start.dataModule();
    const ClubIdentity &club = app().club;
    season::SelectedPlan plan(dm.db());
    // `make` builds the window when its turn comes, so just one dialog exists at a time and the
    // one that closes the database cannot disturb the others.
    struct WindowCase { const char *name; std::function<std::unique_ptr<QDialog>()> make; const char *url; };
    const WindowCase windows[] = {
        {"TMeldebogen", [&] { return std::make_unique<TMeldebogen>(dm, club, QString(), nullptr, day); }, "help:9"},
        {"TMeldVonServer",
         [&] {
             return std::make_unique<TMeldVonServer>(dm, club, nullptr, day,
                                                     [](const QString &, const QString &) { return false; });
         },
         "help:9"},
        {"TMannschaftsmeldung",
         [&] { return std::make_unique<TMannschaftsmeldung>(dm, sheets::TeamSheetInfo(), sheets::SheetPlayers()); },
         "help:10"},
        {"TfrmMeldebogenVerwalten",
         [&] { return std::make_unique<TfrmMeldebogenVerwalten>(app().folders.importExport, app().folders.archive); },
         "help:125"},
        {"TMeldebogenAusg",
         [&] { return std::make_unique<TMeldebogenAusg>(dm, club, app().ageClassNames, nullptr, day); }, "help:165"},
        {"TMeldebogenDaten",
         [&] {
             // Default match and line-up values do here, as the topic is the same whatever the
             // window shows.
             return std::make_unique<TMeldebogenDaten>(dm, club, app().ageClassNames, sheets::MatchPick(),
                                                       sheets::LineUp());
         },
         "help:175"},
        {"TPassantrag",
         [&] { return std::make_unique<TPassantrag>(dm, sheets::PassSource{club.number}, nullptr, day); }, "help:6"},
        {"TSpielbetrieb", [&] { return std::make_unique<TSpielbetrieb>(dm, nullptr, day); }, "help:310"},
        {"TErgImport", [&] { return std::make_unique<TErgImport>(dm, app().folders, app().currentSeason); },
         "help:310"},
        {"TTerminImport", [&] { return std::make_unique<TTerminImport>(dm, app().folders, app().currentSeason); },
         "help:310"},
        {"TDruck", [&] { return std::make_unique<TDruck>(dm, plan); }, "help:380"},
        {"TPBSpVerein", [&] { return std::make_unique<TPBSpVerein>(dm, plan); }, "help:360"},
        {"TSpielerDrucken",
         [&] { return std::make_unique<TSpielerDrucken>(dm, club, app().currentSeason, nullptr, day); }, "help:6"},
        {"TAdrDruck", [&] { return std::make_unique<TAdrDruck>(dm); }, "help:135"},
        {"TSpielerImport", [&] { return std::make_unique<TSpielerImport>(dm, club, nullptr, day); }, "help:155"},
        // Closes the database while it is open: the last one.
        {"TSicherStart", [&] { return std::make_unique<TSicherStart>(dm, nullptr, day); }, "help:420"},
    };
    for (const WindowCase &c : windows) {
        std::unique_ptr<QDialog> w = c.make();
        // Modal, as the program opens it: the main window behind it takes no keys.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        // Shortcuts need an active window, so F1 waits for activation and not just for the window
        // being visible.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << c.name;
        QApplication::processEvents();
        const std::string byKey = openedHelp(messages, [&] { QTest::keyClick(w->windowHandle(), Qt::Key_F1); });
        EXPECT_EQ(byKey, c.url) << c.name;
        // A window without this button is tested by F1 alone.
        if (auto *button = w->findChild<QAbstractButton *>("btnHilfe"))
            EXPECT_EQ(openedHelp(messages, [&] { button->click(); }), byKey) << c.name;
        w.reset();
    }
    // The backup window closed the database; after it is gone, opening the database again must
    // succeed.
    EXPECT_TRUE(dm.openMain().ok());
    start.close();
}
