// Timing harness: opening the preview of a 99-page list (5,000 rows of a
// scratch table) as the program opens it, from reading the data to the first
// paint of the pages. Floor: a bare dialog of the same size, shown until its
// first paint. Each run is a process of its own. Also prints when the whole
// page count is known and what the window costs on one empty page. Median,
// fastest and slowest of 11 runs; aim: at most 1.5.
#include "../ListTemplate.h"
#include "../BenchSpread.h"
#include "../PaintSpy.h"
#include "platform/report/Report.h"
#include "platform/report/ui/TfrmPreview.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace vm::bench;

namespace {

constexpr int kRows = 5000;
constexpr int kRuns = 11;
constexpr double kAim = 1.5;

const char *const kTemplate = vm::bench::kListTemplate;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString templateFile = dir.filePath(QStringLiteral("Liste.fr3"));
    {
        QFile f(templateFile);
        f.open(QIODevice::WriteOnly);
        f.write(kTemplate);
    }
    // One empty page: what the window itself costs.
    const QString emptyFile = dir.filePath(QStringLiteral("Leer.fr3"));
    {
        QFile f(emptyFile);
        f.open(QIODevice::WriteOnly);
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report title="Leer"><Page size="A4"></Page></Report>
)");
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DBTemp"));
        db.setDatabaseName(dir.filePath(QStringLiteral("T.mad")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Temp (Name TEXT, Vorname TEXT, Ort TEXT, Telefon TEXT)"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO Temp VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.addBindValue(QStringLiteral("Müller-%1").arg(i));
            q.addBindValue(QStringLiteral("Jörg %1").arg(i % 37));
            q.addBindValue(QStringLiteral("%1 Würzburg").arg(97000 + i));
            q.addBindValue(QStringLiteral("0931 %1").arg(100000 + i * 7));
            q.exec();
        }
        db.commit();
    }

    // Each run is a process of its own: the preview and the bare dialog each open
    // as the first window of the run, so both pay the same start-up of windows and fonts.
    const QStringList args = QCoreApplication::arguments();
    // The program has its main window up when a preview opens: fonts are loaded.
    {
        QPixmap pixmap(200, 40);
        QPainter painter(&pixmap);
        painter.drawText(QPoint(5, 20), QStringLiteral("Schriften geladen"));
    }
    const QString mode = args.value(1);
    if (mode == QLatin1String("--program") || mode == QLatin1String("--window") || mode == QLatin1String("--whole")) {
        vm::report::Report r;
        r.load(mode == QLatin1String("--window") ? emptyFile : templateFile);
        if (mode != QLatin1String("--window"))
            r.bindDataset(QStringLiteral("frxDBTemp"), QSqlDatabase::database(QStringLiteral("DBTemp")), QStringLiteral("Temp"));
        QElapsedTimer t;
        t.start();
        // The former way: every page laid out before the window opens.
        if (mode == QLatin1String("--whole") && !r.prepare())
            return 1;
        // As the program opens it (showPreviewWindow), without the modal loop.
        if (!vm::report::startPreview(r))
            return 1;
        vm::report::TfrmPreview w(r);
        auto *shown = w.findChild<QWidget *>(QStringLiteral("Seiten"));
        PaintSpy spy;
        shown->installEventFilter(&spy);
        w.show();
        spy.waitForPaint();
        const double paint = t.nsecsElapsed() / 1e6;
        while (!w.pageCountKnown() && t.elapsed() < 60000)
            QCoreApplication::processEvents();
        std::printf("%f %f %d %d %d\n", paint, t.nsecsElapsed() / 1e6, w.pageCount(), w.width(), w.height());
        shown->removeEventFilter(&spy);
        QSqlDatabase::removeDatabase(QStringLiteral("DBTemp"));
        return 0;
    }
    if (args.size() >= 4 && args[1] == QLatin1String("--floor")) {
        QElapsedTimer t;
        t.start();
        QDialog d;
        d.resize(args[2].toInt(), args[3].toInt());
        PaintSpy spy;
        d.installEventFilter(&spy);
        d.show();
        spy.waitForPaint();
        std::printf("%f\n", t.nsecsElapsed() / 1e6);
        d.removeEventFilter(&spy);
        return 0;
    }
    auto child = [](const QStringList &arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), arguments);
        p.waitForFinished(120000);
        return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    };
    int pages = 0;
    QString width, height;
    std::vector<double> first, whole, bare, window, former;
    for (int run = 0; run < kRuns; ++run) {
        const QStringList out = child({QStringLiteral("--program")});
        if (out.size() < 5) {
            std::fprintf(stderr, "the preview run failed\n");
            return 1;
        }
        first.push_back(out[0].toDouble());
        whole.push_back(out[1].toDouble());
        pages = out[2].toInt();
        width = out[3];
        height = out[4].trimmed();
    }
    for (int run = 0; run < kRuns; ++run)
        former.push_back(child({QStringLiteral("--whole")}).value(0).toDouble());
    for (int run = 0; run < kRuns; ++run)
        window.push_back(child({QStringLiteral("--window")}).value(0).toDouble());
    for (int run = 0; run < kRuns; ++run)
        bare.push_back(child({QStringLiteral("--floor"), width, height}).value(0).toDouble());
    const QByteArray job = QStringLiteral("report preview, %1 pages (%2 rows), to the first paint, %3 runs (a process each)")
                               .arg(pages)
                               .arg(kRows)
                               .arg(kRuns)
                               .toUtf8();
    printRatio(job.constData(), spreadOf(first), "a bare dialog of the same size, shown and painted", spreadOf(bare), kAim);
    const Spread w = spreadOf(whole);
    std::printf("  page count known after %.2f ms [%.2f-%.2f]\n", w.median, w.min, w.max);
    const Spread f = spreadOf(former);
    std::printf("  for comparison, every page laid out before the window opens: %.2f ms [%.2f-%.2f], %.2f times the floor\n",
                f.median, f.min, f.max, f.median / spreadOf(bare).median);
    const Spread e = spreadOf(window);
    std::printf("  for comparison, the preview window on one empty page: %.2f ms [%.2f-%.2f], %.2f times the floor\n",
                e.median, e.min, e.max, e.median / spreadOf(bare).median);
    QSqlDatabase::removeDatabase(QStringLiteral("DBTemp"));
    return 0;
}
