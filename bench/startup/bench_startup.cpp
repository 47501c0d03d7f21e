// Start-up to the first painted main window, against a bare Qt window started
// the same way (a fresh process each, alternating) in the same run. A second
// floor, a bare window showing one line of text, shows how much of the gap is
// the font set-up and glyphs that any window with text pays.
//   bench_startup [runs]        prints median times and the ratios
#include "app/TStart.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window) : m_window(window) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w->window() == m_window) {
                std::printf("painted\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

enum class Mode { Bare, Text, Velmora };

int child(int argc, char **argv, Mode mode)
{
    QApplication app(argc, argv);
    vm::QtMessages messages;
    vm::Messages::setBackend(&messages);
    QWidget *window = nullptr;
    if (mode == Mode::Velmora) {
        window = new vm::TStart();
    } else {
        auto *bare = new QMainWindow();
        if (mode == Mode::Text)
            bare->setCentralWidget(new QLabel(QStringLiteral("Velmora für Korbball")));
        window = bare;
    }
    FirstPaint probe(window);
    app.installEventFilter(&probe);
    window->show();
    const int rc = app.exec();
    delete window;
    return rc;
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString target = to + QDir(from).relativeFilePath(p);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(p, target);
    }
}

double runOnce(const QString &self, const char *mode, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_HOME", home);
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    // The settings fetch meets a refused port instead of the real web servers.
    for (const char *name : {"VELMORA_MAKER_WWW", "VELMORA_VERBAND_WWW"})
        if (!env.contains(QLatin1String(name)))
            env.insert(QLatin1String(name), QStringLiteral("127.0.0.1:9"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(self, {"--child", mode});
    while (p.waitForReadyRead(30000)) {
        if (p.readAll().contains("painted"))
            break;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(30000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv,
                     qstrcmp(argv[2], "velmora") == 0 ? Mode::Velmora
                     : qstrcmp(argv[2], "text") == 0  ? Mode::Text
                                                      : Mode::Bare);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    const QString home = dir.path() + "/";
    copyTree(QStringLiteral(VELMORA_SOURCE_DIR "/Daten/SQL/"), home + "Daten/SQL/");
    copyTree(QStringLiteral(VELMORA_SOURCE_DIR "/Berichte/"), home + "Berichte/");
    const QString self = QCoreApplication::applicationFilePath();
    runOnce(self, "velmora", home); // first start creates the database
    runOnce(self, "bare", home);

    std::vector<double> bare, text, velmora;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runOnce(self, "bare", home));
        text.push_back(runOnce(self, "text", home));
        velmora.push_back(runOnce(self, "velmora", home));
    }
    const double b = median(bare), t = median(text), v = median(velmora);
    std::printf("start-up to first paint (median of %d): bare window %.1f ms, VelmoraKB %.1f ms, ratio %.2f "
                "(target <= 1.5)\n",
                runs, b, v, v / b);
    std::printf("  bare window with one line of text %.1f ms, VelmoraKB against it %.2f\n", t, v / t);
    return 0;
}
