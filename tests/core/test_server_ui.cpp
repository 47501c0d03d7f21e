// The lamp, CheckServerConnection and the web address controls, offscreen,
// with the message service answered by the test double.
#include "core/widgets/ServerUi.h"
#include "support/MessagesDouble.h"
#include "test_server_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vm;
using namespace vm::test;

namespace {

class ServerUiTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        auto *v = new QVBoxLayout(&window);
        // The pointers have different types, so the list names QWidget * explicitly; its element
        // type could not be deduced. The lamp gets no object name below because wireServerControls
        // sets it.
        for (QWidget *w : std::initializer_list<QWidget *>{edWWW, save, lamp, lblVerbindung, lblSMS, panel})
            v->addWidget(w);
        edWWW->setObjectName("edWWW");
        save->setObjectName("btnWWWspeichern");
        lblVerbindung->setObjectName("lblVerbindung");
        lblSMS->setObjectName("lblSMS");
        // The window has to be shown, since isVisible() is false for any child of a hidden window
        // and the checks that the panel is hidden again would then pass by themselves.
        window.show();
        QApplication::processEvents();
    }

    // Declared before the controls, which take it as parent and are deleted by it, so no test
    // deletes them.
    QWidget window;
    QLineEdit *edWWW = new QLineEdit(&window);
    QToolButton *save = new QToolButton(&window);
    Led *lamp = new Led(&window);
    QLabel *lblVerbindung = new QLabel(&window);
    QLabel *lblSMS = new QLabel(&window);
    QLabel *panel = new QLabel("Verbindung wird geprüft ...", &window);
    MessagesDouble messages;
    QTemporaryDir root;
    AssocServer server{root.path()};
};

TEST_F(ServerUiTest, CheckServerConnectionWithoutServerShowsTheMessage)
{
    ServerSettings s = settingsFor(server);
    s.server = closedHost();
    configureSession(s);
    // Switched on beforehand, so that the lamp found off at the end was turned off by the check.
    lamp->setOn(true);

    EXPECT_FALSE(CheckServerConnection(panel, lblVerbindung, lamp));
    const QList<Call> shown = messages.messages();
    ASSERT_EQ(shown.size(), 1);
    const Call &m = shown.first();
    EXPECT_EQ(m.icon, Icon::Error);
    EXPECT_EQ(m.caption, "Server-Verbindung");
    EXPECT_EQ(m.text, "Keine Verbindung zum Server !");
    EXPECT_EQ(lblVerbindung->text(), "Keine Verbindung zum Server");
    EXPECT_FALSE(lamp->isOn());
    EXPECT_FALSE(serverConnected());
    EXPECT_FALSE(panel->isVisible());
    // No override cursor may remain after the failure path either, or the whole application would
    // keep showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ServerUiTest, CheckServerConnectionWithServerTurnsTheLampGreen)
{
    ASSERT_TRUE(server.isRunning());
    configureSession(settingsFor(server));
    EXPECT_TRUE(CheckServerConnection(panel, lblVerbindung, lamp));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(lblVerbindung->text(), "Verbindung zum Server");
    EXPECT_TRUE(lamp->isOn());
    EXPECT_EQ(lamp->color(), QColor(0, 200, 0));
    EXPECT_TRUE(serverConnected());
    // Differs from the download routine, which disconnects after use: here the session stays open.
    EXPECT_TRUE(serverSession().connected()); // left connected after the test
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ServerUiTest, WebAddressButtonRestoresTheOldAddressOrLoadsTheNewServer)
{
    ASSERT_TRUE(server.isRunning());
    publishSettings(server, settingsIni(server.httpHost(), server.ftpHost(), "verband"));
    ServerControls *controls = wireServerControls(edWWW, save, lamp, lblVerbindung, lblSMS);
    EXPECT_EQ(lamp->objectName(), "LED");

    // Filled by hand, so the display is tested without any request to a web server.
    StartSettings start;
    start.obtained = true;
    start.settings.www = "www.alt.example";
    start.settings.sms = "0170 5";
    controls->showStartSettings(start);
    EXPECT_EQ(edWWW->text(), "www.alt.example");
    EXPECT_EQ(lblSMS->text(), "0170 5");
    EXPECT_EQ(lblVerbindung->text(), "Verbindung\nzum Server");
    EXPECT_TRUE(lamp->isOn());

    // The user enters the edit (its text becomes Altname), types and presses the button.
    edWWW->setFocus();
    // Runs pending events so that the focus change has reached the controls before the remembered
    // address is read.
    QApplication::processEvents();
    EXPECT_EQ(controls->altname(), "www.alt.example");
    edWWW->setText(closedHost());
    save->click();
    // The failed check puts the remembered address back instead of leaving the rejected one in the
    // edit.
    EXPECT_EQ(edWWW->text(), "www.alt.example");
    const QList<Call> shown = messages.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().caption, "Fehler");
    EXPECT_EQ(shown.first().text, "Der Server wurde nicht gefunden!");
    EXPECT_EQ(shown.first().icon, Icon::Error);

    messages.clear();
    // Switched off so that only the successful load can turn it on again.
    lamp->setOn(false);
    // The slash at the end is removed: the edit, and Server.txt below, hold the bare host. Success
    // also moves the session to the FTP host named in the published file.
    edWWW->setText(server.httpHost() + "/");
    save->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(edWWW->text(), server.httpHost());
    EXPECT_TRUE(lamp->isOn());
    EXPECT_EQ(lblVerbindung->text(), "Verbindung\nzum Server");
    EXPECT_EQ(serverSession().host(), server.ftpHost());
    EXPECT_EQ(readFile(folders.program + "Server.txt"), (server.httpHost() + "\r\n").toLatin1());
}

} // namespace
