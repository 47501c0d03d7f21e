// Report engine speed: a 1,000-row list to PDF, compared with a floor that
// draws the same strings with QPdfWriter directly. Prints both medians and
// the ratio (aim: at most 3).
#include "../ListTemplate.h"
#include "../BenchTiming.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 1000;
constexpr int kRuns = 5;

const char *const kTemplate = vm::bench::kListTemplate;

// Keeps the table's strings in memory, so the floor draws them without touching the database.
struct Row {
    QString name, vorname, ort, telefon;
};

double medianMs(const std::function<void()> &work) { return vm::bench::medianMs(kRuns, work); }

// The floor: the same strings, fonts and page breaks drawn straight into a PDF.
void drawDirectly(const std::vector<Row> &rows)
{
    // The painter writes to the writer, the writer to the buffer and the buffer to these bytes;
    // declared in this order, each outlives its user.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setResolution(600);
    // Without margins the origin is the corner of the sheet, so the positions below count from the
    // paper's edge.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&w);
    // 600 / 72 = 8.33 device units per point: after scaling, coordinates are in points, and mm
    // turns millimetres into them (10 mm = 28.3 points).
    const double s = w.logicalDpiY() / 72.0;
    p.scale(s, s);
    const double mm = 72 / 25.4;
    QFont plain(QStringLiteral("Liberation Sans"));
    // The painter's scale enlarges text too, so the size is divided by the same factor: 10 * 72 /
    // 600 = 1.2, which comes out as 10 points on paper.
    plain.setPointSizeF(10 * 72.0 / w.logicalDpiY());
    QFont bold = plain;
    bold.setBold(true);
    // 259 mm / 5 mm per row = 51.8, cut to 51. The last row then starts at 272 mm and ends at 277
    // mm, clear of the footer at 282 mm.
    const int perPage = int((297 - 20 - 12 - 6) / 5);
    // Rounds up: 1,000 rows give 1050 / 51 = 20 pages. It is needed before drawing because every
    // footer names the total.
    const int pages = (int(rows.size()) + perPage - 1) / perPage;
    for (int page = 0; page < pages; ++page) {
        // The writer already starts on its first page, so only later pages are requested.
        if (page > 0)
            w.newPage();
        // Set again on each page, because the rows of the page before left the plain font active.
        p.setFont(bold);
        p.drawText(QRectF(10 * mm, 10 * mm, 190 * mm, 7 * mm), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Spielerliste"));
        // Five edges bound four columns. Column 2 starts at 10 + 90 = 100 mm and is 150 - 90 = 60
        // mm wide.
        const double cols[] = {0, 50, 90, 150, 190};
        const char *heads[] = {"Name", "Vorname", "Ort", "Telefon"};
        for (int c = 0; c < 4; ++c)
            p.drawText(QRectF((10 + cols[c]) * mm, 17 * mm, (cols[c + 1] - cols[c]) * mm, 5 * mm), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       QString::fromLatin1(heads[c]));
        p.setFont(plain);
        // The second condition ends the last page early: page 19 starts at row 969 and holds 31
        // rows.
        for (int i = 0; i < perPage && page * perPage + i < int(rows.size()); ++i) {
            const Row &r = rows[size_t(page * perPage + i)];
            const double y = (22 + i * 5) * mm;
            const QString texts[] = {r.name, r.vorname, r.ort, r.telefon};
            for (int c = 0; c < 4; ++c)
                p.drawText(QRectF((10 + cols[c]) * mm, y, (cols[c + 1] - cols[c]) * mm, 5 * mm),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texts[c]);
        }
        p.drawText(QRectF(10 * mm, 282 * mm, 190 * mm, 5 * mm), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages));
    }
    p.end();
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object, which picks its platform plugin when constructed;
    // a value from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    {
        // The block closes the file, so its content is written out before the engine loads it.
        QFile f(dir.filePath(QStringLiteral("Liste.fr3")));
        f.open(QIODevice::WriteOnly);
        f.write(kTemplate);
    }
    std::vector<Row> rows;
    {
        // Only the local handles end with this block; the connection stays registered under its
        // name, and the engine fetches it by that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DBTemp"));
        db.setDatabaseName(dir.filePath(QStringLiteral("T.mad")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Temp (Name TEXT, Vorname TEXT, Ort TEXT, Telefon TEXT)"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO Temp VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            // Table and vector get the same strings in the same order; row 999 is "Müller-999",
            // "Jörg 0", "97999 Würzburg", "0931 106993".
            Row r{QStringLiteral("Müller-%1").arg(i), QStringLiteral("Jörg %1").arg(i % 37),
                  QStringLiteral("%1 Würzburg").arg(97000 + i), QStringLiteral("0931 %1").arg(100000 + i * 7)};
            q.addBindValue(r.name);
            q.addBindValue(r.vorname);
            q.addBindValue(r.ort);
            q.addBindValue(r.telefon);
            q.exec();
            rows.push_back(r);
        }
        db.commit();
    }
    const QString pdf = dir.filePath(QStringLiteral("Liste.pdf"));
    int pages = 0;
    // Builds a new report on each call, so loading the template, reading the rows, layout and
    // export all count in every run. A failure ends the program, so no aborted run enters the
    // median.
    auto engine = [&] {
        vm::report::Report r;
        r.load(dir.filePath(QStringLiteral("Liste.fr3")));
        r.bindDataset(QStringLiteral("frxDBTemp"), QSqlDatabase::database(QStringLiteral("DBTemp")), QStringLiteral("Temp"));
        if (!r.prepare() || !vm::report::exportDocument(r.document(), vm::report::ExportFormat::Pdf, pdf)) {
            std::fprintf(stderr, "Bericht fehlgeschlagen\n");
            std::exit(1);
        }
        pages = int(r.document().pages.size());
    };
    drawDirectly(rows);     // warm up fonts
    engine();
    const double floor = medianMs([&] { drawDirectly(rows); });
    const double ours = medianMs(engine);
    std::printf("report list, %d rows, %d pages\n", kRows, pages);
    std::printf("  floor (QPdfWriter directly): %8.1f ms\n", floor);
    std::printf("  report engine (read, lay out, PDF): %8.1f ms\n", ours);
    std::printf("  ratio: %.2f (aim: at most 3)\n", ours / floor);
    // Comes after the last engine run, when no query or handle in this function still uses the
    // connection.
    QSqlDatabase::removeDatabase(QStringLiteral("DBTemp"));
    return 0;
}
