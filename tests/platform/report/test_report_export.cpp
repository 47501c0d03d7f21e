// Every export format produces a file that a real reader opens and that holds the report's text.
#include "ReportTestSupport.h"
#include "support/MessagesDouble.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QImage>

using namespace vm::report;
using vm::report::test::ScratchDb;
using vm::report::test::pdfText;
using vm::report::test::zipEntry;

namespace {

// The referee list over three referees, prepared.
struct Prepared {
    // The order of the members matters. `scratch` opens its database file inside `dir`, so `dir`
    // must be built first. Destruction runs the other way: the report goes first, then the
    // connection is closed, and the folder is removed last.
    QTemporaryDir dir;
    ScratchDb scratch;
    Report report;

    // The row count is part of the connection name, so a Prepared with 3 rows and one with 120 can
    // exist side by side. Two with the same count at the same time would share one connection
    // name.
    explicit Prepared(int rows = 3) : scratch(dir.path(), QStringLiteral("DBTempExport%1").arg(rows))
    {
        // The table has to be filled before the report is prepared, since the referees reach the
        // pages through the dataset bound to it.
        scratch.refereeTable(rows);
        report.load(vm::report::test::templatesDir() + QStringLiteral("VMX_Schiri.fr3"));
        report.bindDataset(QStringLiteral("frxDBTemp"), scratch.db(), QStringLiteral("Temp"));
        report.setValue(QStringLiteral("VName"), QStringLiteral("SC Weiß-Blau"));
        report.setExportFolder(dir.path());
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(report.prepare().ok());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

QString unrtfText(const QString &file)
{
    QByteArray out;
    // A non-fatal check, as ASSERT needs a function returning void. If unrtf fails, the text
    // comparison in the caller still runs and shows what was read.
    EXPECT_EQ(vm::test::runProgram(QStringLiteral("unrtf"), {QStringLiteral("--text"), file}, &out), 0);
    return QString::fromLatin1(out);       // unrtf writes its text output in Latin-1
}

} // namespace

TEST(ReportExport, EveryFormatIsReadBackByARealReader)
{
    Prepared p;
    using Reader = std::function<QString(const QString &)>;
    const Reader utf8 = [](const QString &f) { return QString::fromUtf8(vm::test::readFile(f)); };
    // Each format comes with the reader that gets text out of it. The ZIP-based formats are read
    // from the entry holding their text: content.xml for the OpenDocument files, the shared
    // strings for XLSX.
    const struct { ExportFormat format; QString file; Reader read; } cases[] = {
        {ExportFormat::Pdf, QStringLiteral("a.pdf"), pdfText},
        {ExportFormat::Html, QStringLiteral("a.html"), utf8},
        {ExportFormat::Rtf, QStringLiteral("Druck.RTF"), unrtfText},
        {ExportFormat::Csv, QStringLiteral("a.csv"), utf8},
        {ExportFormat::Text, QStringLiteral("a.txt"), utf8},
        {ExportFormat::Odt, QStringLiteral("a.odt"), [](const QString &f) { return zipEntry(f, QStringLiteral("content.xml")); }},
        {ExportFormat::Ods, QStringLiteral("a.ods"), [](const QString &f) { return zipEntry(f, QStringLiteral("content.xml")); }},
        {ExportFormat::Xlsx, QStringLiteral("Druck.xlsx"), [](const QString &f) { return zipEntry(f, QStringLiteral("xl/sharedStrings.xml")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const auto written = exportDocument(p.report.document(), c.format, p.path(c.file));
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        // The result names the files written. For these formats it is a single one, under exactly
        // the requested name, with the capitals of "Druck.RTF" kept.
        EXPECT_EQ(written.value(), QStringList{p.path(c.file)});
        const QString text = c.read(p.path(c.file));
        // The first and the last referee show that no row is lost at either end, and the umlaut
        // shows that the encoding survives.
        for (const char *s : {"Name001", "Jörg", "Name003", "sr2@example.org"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.left(3000).toStdString();
        // The club name belongs to the heading of the report. CSV holds data rows alone, so it is
        // left out there.
        if (c.format != ExportFormat::Csv)
            EXPECT_TRUE(text.contains(QStringLiteral("SC Weiß-Blau"))) << text.left(3000).toStdString();
    }
}

TEST(ReportExport, FileDetailsOfTheFormats)
{
    Prepared p;
    // CSV: the data rows only, ";" separated, UTF-8 with byte order mark, CR LF.
    ASSERT_TRUE(exportDocument(p.report.document(), ExportFormat::Csv, p.path(QStringLiteral("d.csv"))).ok());
    const QByteArray csv = vm::test::readFile(p.path(QStringLiteral("d.csv")));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // mid(3) skips the three bytes of the byte order mark, which would otherwise stick to the
    // first field.
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // A line follows the columns of the printed list, not the fields of the table: surname and
    // first name share one field, and so do postcode and town.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SR-001;Name001, Jörg;Hauptstraße 1;97355 Abtswind;"))) << lines[0].toStdString();

    // OpenDocument: "mimetype" is the first entry, stored, so readers recognise the file.
    for (const auto &[format, mime] : {std::pair{ExportFormat::Odt, QByteArray("application/vnd.oasis.opendocument.text")},
                                       std::pair{ExportFormat::Ods, QByteArray("application/vnd.oasis.opendocument.spreadsheet")}}) {
        const QString file = p.path(format == ExportFormat::Odt ? QStringLiteral("d.odt") : QStringLiteral("d.ods"));
        ASSERT_TRUE(exportDocument(p.report.document(), format, file).ok());
        const QByteArray bytes = vm::test::readFile(file);
        // A ZIP file starts with a local header of 30 bytes followed by the entry name. "mimetype"
        // has 8 letters, so with no extra field the content begins at 38. The type is readable
        // there as plain text only because the entry is stored without compression.
        EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
        EXPECT_EQ(bytes.mid(38, mime.size()), mime);
        QByteArray listing;
        // unzip -t reads each entry and compares its checksum, so a wrong CRC or size makes it
        // return an error.
        EXPECT_EQ(vm::test::runProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), file}, &listing), 0) << listing.toStdString();
    }
    // ODS and XLSX put list columns into the same sheet columns as their headings.
    const QString ods = zipEntry(p.path(QStringLiteral("d.ods")), QStringLiteral("content.xml"));
    // The file read here was written by the loop above. The two headings must sit in neighbouring
    // cells with no empty cell between them.
    EXPECT_TRUE(ods.contains(QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>Nummer</text:p></table:table-cell>"
                                            "<table:table-cell office:value-type=\"string\"><text:p>Name, Vorname</text:p>")));

    // Images: one a page at 150 dpi, numbered when there are several pages.
    Prepared many(120);
    const int pages = int(many.report.document().pages.size());
    // The numbering can be seen only with several pages, so the test stops if 120 referees should
    // ever fit on one.
    ASSERT_GT(pages, 1);
    const auto images = exportDocument(many.report.document(), ExportFormat::Png, many.path(QStringLiteral("Druck.png")));
    ASSERT_TRUE(images.ok());
    ASSERT_EQ(images->size(), pages);
    // Numbers count from 1, so index 1 of the list is the file with _2.
    EXPECT_EQ(images->at(1), many.path(QStringLiteral("Druck_2.png")));
    const QImage first(images->first());
    // 297 mm / 25.4 * 150 = 1753.9 and 210 mm / 25.4 * 150 = 1240.2, rounded to whole pixels.
    EXPECT_EQ(first.size(), QSize(1754, 1240));        // A4 landscape
    const auto jpeg = exportDocument(p.report.document(), ExportFormat::Jpeg, p.path(QStringLiteral("Druck.jpg")));
    ASSERT_TRUE(jpeg.ok());
    // Three referees fit on one page, and a single image keeps the requested name without a
    // number.
    EXPECT_EQ(jpeg.value(), QStringList{p.path(QStringLiteral("Druck.jpg"))});
    EXPECT_FALSE(QImage(p.path(QStringLiteral("Druck.jpg"))).isNull());
}

TEST(ReportExport, ChooserOffersTheDocumentNameAndAddsAMissingExtension)
{
    Prepared p;
    // The slash in the season cannot be part of a file name, so the chooser must offer 2025-2026
    // instead.
    p.report.setDocumentName(QStringLiteral("Meldebogen Frauen I 2025/2026"));
    // A typed extension counts if it belongs to the format, whatever its case: "gewaehlt.PDF" and
    // "seite.htm" stay as they are. The ".v2" of "brief.v2" is no RTF extension, so .RTF is added
    // after it rather than put in its place.
    const struct { ExportFormat format; const char *offered; const char *typed; const char *written; } cases[] = {
        {ExportFormat::Pdf, "Meldebogen Frauen I 2025-2026.pdf", "gewaehlt", "gewaehlt.pdf"},
        {ExportFormat::Pdf, "Meldebogen Frauen I 2025-2026.pdf", "gewaehlt.PDF", "gewaehlt.PDF"},
        {ExportFormat::Rtf, "Meldebogen Frauen I 2025-2026.RTF", "brief.v2", "brief.v2.RTF"},
        {ExportFormat::Xlsx, "Meldebogen Frauen I 2025-2026.xlsx", "tabelle", "tabelle.xlsx"},
        {ExportFormat::Odt, "Meldebogen Frauen I 2025-2026.odt", "text.odt", "text.odt"},
        {ExportFormat::Ods, "Meldebogen Frauen I 2025-2026.ods", "blatt", "blatt.ods"},
        {ExportFormat::Csv, "Meldebogen Frauen I 2025-2026.csv", "zeilen", "zeilen.csv"},
        {ExportFormat::Html, "Meldebogen Frauen I 2025-2026.html", "seite.htm", "seite.htm"},
    };
    for (const auto &c : cases) {
        // A new double for each case, so its list of calls starts empty and must hold exactly the
        // one file dialog afterwards.
        vm::test::MessagesDouble messages;
        messages.answerFile(p.path(QString::fromUtf8(c.typed)));
        const auto written = exportWithChooser(p.report, c.format);
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        ASSERT_EQ(messages.calls().size(), 1);
        EXPECT_EQ(messages.calls().first().kind, vm::test::CallKind::SaveFile);
        EXPECT_EQ(messages.calls().first().text, p.path(QString::fromUtf8(c.offered)));
        EXPECT_EQ(written.value(), QStringList{p.path(QString::fromUtf8(c.written))}) << c.typed;
        EXPECT_TRUE(QFileInfo(p.path(QString::fromUtf8(c.written))).size() > 0) << c.written;
    }
    // Cancelled: nothing written, no message.
    vm::test::MessagesDouble messages;
    // An empty file name stands for a cancelled dialog. This counts as success with an empty list,
    // so callers can tell it from a failed export.
    messages.answerFile(QString());
    const auto cancelled = exportWithChooser(p.report, ExportFormat::Pdf);
    ASSERT_TRUE(cancelled.ok());
    EXPECT_TRUE(cancelled->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(p.path(QStringLiteral("Meldebogen Frauen I 2025-2026.pdf"))));
}

TEST(ReportExport, FileNamesFromDocumentNamesAreBareAndSafe)
{
    const struct { const char *document; const char *file; } cases[] = {
        {"Tabelle Bezirksliga Frauen 11. Spieltag", "Tabelle Bezirksliga Frauen 11. Spieltag.pdf"},
        {"Spielplan A/B: \"Kreis\" *?<>|\\", "Spielplan A-B- -Kreis- ------.pdf"},
        {"../../etc/passwd", "-..-etc-passwd.pdf"},
        {"  Serien\t\nMai  ", "Serien Mai.pdf"},
        {"Liste...", "Liste.pdf"},
        {"/", "-.pdf"},
        {"", "Druck.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.document), ExportFormat::Pdf), QString::fromUtf8(c.file))
            << c.document;
    // Without a name set the template's title stands for the report.
    Prepared p;
    EXPECT_EQ(p.report.documentName(), QStringLiteral("Schiedsrichterliste"));
}

TEST(ReportExport, UnwritableTargetFailsAndKeepsTheOldFile)
{
    Prepared p;
    // The folder "fehlt" does not exist, and the export reports that as an error instead of
    // creating it.
    const auto bad = exportDocument(p.report.document(), ExportFormat::Pdf, p.path(QStringLiteral("fehlt/x.pdf")));
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().contains(QStringLiteral("kann nicht geschrieben werden")));
    // A read-only folder: the previous file stays whole.
    const QString folder = p.path(QStringLiteral("fest"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/Druck.txt");
    vm::test::writeFile(file, "alt");
    // Without write permission on the folder no file can be created or replaced in it, though the
    // existing one stays readable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(folder).isWritable()) {       // root ignores the mode
        EXPECT_FALSE(exportDocument(p.report.document(), ExportFormat::Text, file).ok());
        EXPECT_EQ(vm::test::readFile(file), QByteArray("alt"));
    }
    // Write permission is given back so that the temporary folder can delete its content when `p`
    // is destroyed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ReportExport, MailAttachesThePdfFromTheExportFolder)
{
    Prepared p;
    {
        // Lives in its own block, so this double is gone before the second one below takes over.
        vm::test::MessagesDouble messages;
        ASSERT_TRUE(mailReport(p.report).ok());
        ASSERT_EQ(messages.calls().size(), 1);
        const vm::MailMessage mail = messages.calls().first().mail;
        // The PDF is written to the export folder under the document name, here the template's
        // title because no name was set.
        EXPECT_EQ(mail.attachment, p.path(QStringLiteral("Schiedsrichterliste.pdf")));
        EXPECT_EQ(mail.subject, QStringLiteral("Schiedsrichterliste"));
        EXPECT_TRUE(pdfText(mail.attachment).contains(QStringLiteral("Name002")));
    }
    vm::test::MessagesDouble messages;
    // Lets the mail call answer with code 3, which must reach the user in the error text instead
    // of being lost.
    messages.answerMail(3);
    const vm::Status s = mailReport(p.report);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("Fehler 3")));
}

TEST(ReportExport, ZipCrcMatchesTheKnownValue)
{
    // The digits 1 to 9 are the customary check input for CRC-32, and this is the published
    // result. ZIP readers use the same variant, so a different polynomial or bit order would make
    // them reject the files.
    EXPECT_EQ(crc32(QByteArray("123456789")), 0xCBF43926u);
    // With no input the starting value and the final inversion cancel out, which leaves 0, the
    // checksum an empty ZIP entry needs.
    EXPECT_EQ(crc32(QByteArray()), 0u);
}
