// The delivered templates render to PDF with what the program fills in.
#include "ReportTestSupport.h"
#include "support/MessagesDouble.h"

#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

using namespace vm::report;
using vm::report::test::ScratchDb;
using vm::report::test::pdfText;
using vm::report::test::templatesDir;

namespace {

// Catches previews as PDFs in a folder of its own. It must be built before the report is shown,
// and the PDFs last as long as it does. The recorder needs the path of out when it is built, so
// out has to stay declared before it.
struct Recorded {
    QTemporaryDir out;
    vm::test::MessagesDouble messages;
    PreviewRecorder recorder{out.path()};
    Recorded() { messages.onPreview = recorder; }
};

// The referee list as the referee page prints it: scratch table, dataset, club name as a quoted expression.
void printRefereeList(const ScratchDb &scratch, const QString &club)
{
    Report r;
    r.load(templatesDir() + QStringLiteral("VMX_Schiri.fr3"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    r.bindDataset(QStringLiteral("frxDBTemp"), scratch.db(), QStringLiteral("Temp"));
    // setVariable() takes an expression, so the name must become a quoted text first. The preview
    // tests use setValue() instead and pass the bare name.
    ASSERT_TRUE(r.setVariable(QStringLiteral("VName"), quoted(club)).ok());
    // A failed ASSERT leaves just this helper and the calling test runs on. The callers therefore
    // check the recorder's count before they read its last entry.
    ASSERT_TRUE(r.showPreview());
}

} // namespace

TEST(ReportTemplates, BlankMatchReportFormsRenderThroughTheOneCallFunction)
{
    const struct { const char *file; QStringList expected; } cases[] = {
        {"VMX_Spielbericht.fr3", {QStringLiteral("Spielbericht Korbball"), QStringLiteral("Mannschaft A"),
                                  QStringLiteral("Mannschaft B"), QStringLiteral("Pass-Nr."), QStringLiteral("Halbzeit"),
                                  QStringLiteral("Schiedsrichter/-in 1"), QStringLiteral("Unterschrift Mannschaftsführer/-in")}},
        {"VMX_SpBerichtRueck.fr3", {QStringLiteral("Rückseite"), QStringLiteral("Bemerkungen"),
                                    QStringLiteral("Besondere Vorkommnisse"), QStringLiteral("Strafen"),
                                    QStringLiteral("Unterschrift Schiedsrichter/-in 2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // A new recorder for each form, so the count of 1 below belongs to this form alone.
        Recorded r;
        EXPECT_TRUE(previewTemplate(templatesDir() + QString::fromUtf8(c.file)));
        // Stops here when nothing was recorded, since the lines below read the last entry and its
        // PDF.
        ASSERT_EQ(r.recorder.count(), 1) << r.recorder.lastError().toStdString();
        EXPECT_EQ(r.recorder.last().pages, 1);
        const QString text = pdfText(r.recorder.last().pdfPath);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString();
        // A form without data must open quietly: previewTemplate() returning true is not enough if
        // a message was shown on the way.
        EXPECT_TRUE(r.messages.messages().isEmpty());
    }
}

TEST(ReportTemplates, MatchReportHoldsEveryLineUpObject)
{
    Report r;
    ASSERT_TRUE(r.load(templatesDir() + QStringLiteral("VMX_Spielbericht.fr3")).ok());
    // The numbers form two blocks, 1 to 11 and 21 to 31. With four prefixes each, that makes 22 *
    // 4 = 88 objects the template must hold under exactly these names.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        for (const char *prefix : {"MemT", "MemN", "MemP", "MemG"}) {
            const QString name = QString::fromLatin1(prefix) + QString::number(n);
            EXPECT_TRUE(r.setText(name, name + QStringLiteral("x")).ok()) << name.toStdString();
        }
    // Number 12 lies between the two blocks. Its failure shows that setText() reports an unknown
    // name, without which the loop above would prove nothing.
    EXPECT_FALSE(r.setText(QStringLiteral("MemN12"), QStringLiteral("x")).ok());
}

TEST(ReportTemplates, FilledLineUpAppearsInThePdf)
{
    // Has to stand before showPreview(), or the preview would not reach the recorder.
    Recorded rec;
    Report r;
    r.load(templatesDir() + QStringLiteral("VMX_Spielbericht.fr3"));
    r.setCopies(2);
    r.setText(QStringLiteral("MemT1"), QStringLiteral("7"));
    r.setText(QStringLiteral("MemN1"), QStringLiteral("Müller Anna"));
    r.setText(QStringLiteral("MemP1"), QStringLiteral("P-4711"));
    r.setText(QStringLiteral("MemG1"), QStringLiteral("02.06.2001"));
    // The last number of the second block, with ß, ö and Ä in the text, covers the far end of the
    // form and the letters beyond ASCII.
    r.setText(QStringLiteral("MemN31"), QStringLiteral("Weiß Jörg-Änne"));
    ASSERT_TRUE(r.showPreview());
    const QString text = pdfText(rec.recorder.last().pdfPath);
    for (const char *s : {"Müller Anna", "P-4711", "02.06.2001", "Weiß Jörg-Änne"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // Jersey number and name stand on the same line of the first row of team A.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b1\\s+7\\s+Müller Anna\\s+P-4711\\s+02\\.06\\.2001"))))
        << text.toStdString();
    // The copies are handed on as a number beside the PDF.
    EXPECT_EQ(rec.recorder.last().copies, 2);
    // The record lists the filled objects as "name: text", so a value can be traced to its object,
    // which the PDF text does not allow.
    EXPECT_TRUE(rec.recorder.last().record.contains(QStringLiteral("MemN31: Weiß Jörg-Änne")));
}

TEST(ReportTemplates, RefereeListPaginatesWithRepeatedHeaderAndPageNumbers)
{
    QTemporaryDir dir;
    ScratchDb scratch(dir.path(), QStringLiteral("DBTempSchiri"));
    scratch.refereeTable(120);
    Recorded rec;
    printRefereeList(scratch, QStringLiteral("TSV Abtswind"));
    ASSERT_EQ(rec.recorder.count(), 1) << rec.recorder.lastError().toStdString();

    // One part for each page, so that heading, club name and page number can be checked page by
    // page.
    const QStringList pages = pdfText(rec.recorder.last().pdfPath).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    const int count = rec.recorder.last().pages;
    ASSERT_GE(count, 3);
    // The count the recorder reports and the pages found in the PDF must agree; the loop uses one
    // to index the other.
    ASSERT_EQ(pages.size(), count);
    // Collects the numbers across the page breaks. A set holds each number once, so 120 entries at
    // the end mean that no row was lost where a page ends.
    QSet<QString> names;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Schiedsrichterliste")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("TSV Abtswind")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Name, Vorname")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(count)));
        // Takes "001" from "Name001, Jörg". The column heading "Name, Vorname" has no digits and
        // does not match.
        const auto matches = QRegularExpression(QStringLiteral("Name(\\d{3}),")).globalMatch(pages[i]);
        // The loop works on a copy because next() moves the iterator and matches is const.
        for (auto it = matches; it.hasNext();)
            names.insert(it.next().captured(1));
    }
    EXPECT_EQ(names.size(), 120);
    const QString first = pages.first();
    EXPECT_TRUE(first.contains(QStringLiteral("Name001, Jörg")));
    EXPECT_TRUE(first.contains(QStringLiteral("02.05.1980")));     // ISO date shown the German way
    EXPECT_TRUE(first.contains(QStringLiteral("97355 Abtswind")));
    // Private and business telephone stand one under the other; the row grows for them.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Name002, Vorname2 .*09383 1234[^\\n]*\\n\\s+09383 999\\n"))))
        << first.toStdString();
}

TEST(ReportTemplates, EmptyRefereeListShowsTheHeadingWithTheClubName)
{
    QTemporaryDir dir;
    ScratchDb scratch(dir.path(), QStringLiteral("DBTempSchiriLeer"));
    // The table exists but has no rows, so binding works as usual and just the data is absent.
    scratch.refereeTable(0);
    Recorded rec;
    printRefereeList(scratch, QStringLiteral("DJK Würzburg"));
    ASSERT_EQ(rec.recorder.count(), 1);
    // Without rows there must still be one page, because the heading and the page number are
    // printed even then.
    EXPECT_EQ(rec.recorder.last().pages, 1);
    const QString text = pdfText(rec.recorder.last().pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("DJK Würzburg")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1")));
}
