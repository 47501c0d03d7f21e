// The engine itself: expressions, template reading and its error messages,
// layout (groups, stretching, visibility, paging) and the Report API.
#include "ReportTestSupport.h"
#include "support/MessagesDouble.h"

#include "platform/report/Export.h"
#include "platform/report/Expression.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/Report.h"

#include <QBuffer>

using namespace vm::report;
using vm::report::test::ScratchDb;
using vm::report::test::fixture;

namespace {

// Answers lookups from a fixed set of names so that expressions can be evaluated without a
// database. A lookup returns true and sets `out`, or returns false and sets `error`. `eval` relies
// on that text to tell a failure from a value.
class FixedContext : public ExprContext {
public:
    // `GebDat` is handed out as the ISO text 1980-05-02, while the case below expects 02.05.1980.
    // The German date format therefore has to come from evaluation or `displayText`, not from the
    // context.
    bool field(const QString &ds, const QString &f, QVariant &out, QString &error) override
    {
        if (ds == QLatin1String("ds") && f == QLatin1String("Name")) { out = QStringLiteral("Müller"); return true; }
        if (ds == QLatin1String("ds") && f == QLatin1String("GebDat")) { out = QStringLiteral("1980-05-02"); return true; }
        // An empty field is still a successful lookup. That is why `= ''` can yield "Ja" for it,
        // whereas an unknown field name ends in an error.
        if (ds == QLatin1String("ds") && f == QLatin1String("Leer")) { out = QVariant(); return true; }
        error = QStringLiteral("kein Feld");
        return false;
    }
    bool variable(const QString &name, QVariant &out, QString &error) override
    {
        // `Anzahl` is a number and `SpFr` a text that looks like one. Together they let the cases
        // compare a text with a number as well as two values of the same kind.
        if (name == QLatin1String("Anzahl")) { out = 3; return true; }
        if (name == QLatin1String("SpFr")) { out = QStringLiteral("1"); return true; }
        error = QStringLiteral("keine Variable");
        return false;
    }
};

// Parses and evaluates in one go. Failures of either step come back as the same marker "<Fehler>",
// and `error` receives the message. After a success `error` is set to an empty text, so it never
// keeps an older one.
QString eval(const QString &text, QString *error = nullptr)
{
    auto e = Expression::parse(text);
    if (!e) {
        if (error) *error = e.error();
        return QStringLiteral("<Fehler>");
    }
    FixedContext ctx;
    QString err;
    // The text is formed before `err` is looked at, but it is used only when `err` stayed empty.
    const QString v = displayText(e->evaluate(ctx, &err));
    if (error) *error = err;
    return err.isEmpty() ? v : QStringLiteral("<Fehler>");
}

} // namespace

TEST(ReportExpression, EvaluatesTheLanguage)
{
    // The cases fix precedence as well as results. `-Anzahl + 1` must give -3 + 1 = -2, not -(3 +
    // 1) = -4. In the last case the division by zero must remain an error even though `or true`
    // follows it. Numbers are displayed with a decimal comma, so 10 / 4 reads "2,5".
    const struct { const char *expr; const char *expected; } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 / 4", "2,5"},
        {"-Anzahl + 1", "-2"},
        {"'Spielzeit ' + '2014/2015'", "Spielzeit 2014/2015"},
        {"'O''Brien'", "O'Brien"},
        {"'Anzahl: ' + Anzahl", "Anzahl: 3"},
        {"ds.\"Name\"", "Müller"},
        {"ds.Name + ', ' + ds.\"GebDat\"", "Müller, 02.05.1980"},
        {"ds.\"Leer\" = ''", "Ja"},
        {"IIF(Anzahl > 2, 'viele', 'wenige')", "viele"},
        {"IIF(ds.\"Leer\" <> '', 'da', 'fehlt')", "fehlt"},
        {"SpFr = '1'", "Ja"},
        {"SpFr = 1", "Ja"},
        {"'10' < '9'", "Ja"},            // texts compare as texts
        {"Anzahl < 10", "Ja"},            // numbers as numbers
        {"not (1 > 2) and 'x' <> 'y'", "Ja"},
        {"1 = 2 or 2 = 2", "Ja"},
        {"NOT true OR false", "Nein"},
        {"1 = 1 and 1 / 0 = 0 or true", "<Fehler>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
}

TEST(ReportExpression, RejectsBadTextWithAMessageAndNoCrash)
{
    // 500 balanced brackets form a correct expression, so only the nesting limit can refuse it.
    const QString deep = QString(500, QLatin1Char('(')) + QStringLiteral("1") + QString(500, QLatin1Char(')'));
    QString manyNots;
    // Prefix operators nest without any bracket. 5000 of them check that the limit also counts
    // this kind of depth.
    for (int i = 0; i < 5000; ++i)
        manyNots += QStringLiteral("not ");
    // Each fragment is only part of the message, so the wording around it may change. An empty
    // expression must fail just like "1 +", and "1 2" covers text left over after a complete
    // expression.
    const struct { QString expr; const char *fragment; } cases[] = {
        {QStringLiteral("1 +"), "endet unerwartet"},
        {QStringLiteral("IIF(1, 2)"), "drei Angaben"},
        {QStringLiteral("'offen"), "nicht geschlossen"},
        {QStringLiteral("(1"), "fehlt \")\""},
        {QStringLiteral("1 $ 2"), "Unerwartetes Zeichen \"$\""},
        {QStringLiteral("ds."), "fehlt der Feldname"},
        {QStringLiteral("1 2"), "Unerwartetes \"2\""},
        {QString(), "endet unerwartet"},
        {deep, "zu tief verschachtelt"},
        {manyNots + QStringLiteral("true"), "zu tief verschachtelt"},
    };
    for (const auto &c : cases) {
        auto e = Expression::parse(c.expr);
        // Stops the test at the first expression that is accepted, because the next line reads an
        // error that would not exist. The output is cut to 40 characters since some inputs are
        // thousands long.
        ASSERT_FALSE(e.ok()) << c.expr.left(40).toStdString();
        EXPECT_TRUE(e.error().contains(QString::fromUtf8(c.fragment))) << e.error().toStdString();
    }
}

// Long flat chains nest as deep as they are long: they and deep brackets end
// in the template error instead of overflowing the stack.
TEST(ReportExpression, LongChainsAndDeepNestingAreRefusedUpToTheLimit)
{
    // Builds a sum of `terms` ones: `chain(3)` is "1+1+1" and evaluates to 3. The text has 2 *
    // terms - 1 characters, so the reserved size is enough and the long chains grow without
    // reallocation.
    const auto chain = [](int terms) {
        QString s = QStringLiteral("1");
        s.reserve(terms * 2);
        for (int i = 1; i < terms; ++i)
            s += QStringLiteral("+1");
        return s;
    };
    // The longest chain that is allowed still evaluates.
    auto longest = Expression::parse(chain(kMaxExpressionHeight));
    ASSERT_TRUE(longest.ok()) << longest.error().toStdString();
    // Refuses every name. The chain consists of numbers only, so evaluation should have no reason
    // to ask; the class exists because `evaluate` needs a context.
    struct NoNames : ExprContext {
        bool field(const QString &, const QString &, QVariant &, QString &) override { return false; }
        bool variable(const QString &, QVariant &, QString &) override { return false; }
    } none;
    QString error;
    // The sum equals the number of terms, so a term lost or counted twice would show up here.
    EXPECT_EQ(longest->evaluate(none, &error).toInt(), kMaxExpressionHeight);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    const QString deepBrackets = QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')'));
    // `kMaxExpressionHeight + 1` is the first length refused, which together with the longest
    // allowed chain above pins the limit exactly. The comparison case puts the long chain on the
    // right of an operator, so the limit has to hold for a part of an expression too.
    const struct { QString expr; const char *fragment; } cases[] = {
        {chain(kMaxExpressionHeight + 1), "zu lang oder zu tief verschachtelt"},
        {chain(100000), "zu lang oder zu tief verschachtelt"},
        {chain(300000), "zu lang oder zu tief verschachtelt"},
        {QStringLiteral("Daten.\"Feld\" = ") + chain(100000), "zu lang oder zu tief verschachtelt"},
        {deepBrackets, "zu tief verschachtelt"},
    };
    for (const auto &c : cases) {
        auto e = Expression::parse(c.expr);
        ASSERT_FALSE(e.ok()) << c.expr.left(40).toStdString();
        EXPECT_TRUE(e.error().contains(QString::fromUtf8(c.fragment))) << e.error().toStdString();
    }

    // In a template: the usual message naming the template, nothing shown.
    QTemporaryDir dir;
    for (const auto &c : cases) {
        // The same file is reused for each case; opening it with `WriteOnly` truncates what the
        // previous case left.
        const QString file = dir.filePath(QStringLiteral("tief.fr3"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The expression is written into the XML without escaping. That works because the cases
        // contain no `<` or `&`; a new case with either would fail as broken XML instead of
        // reaching the expression parser.
        f.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report>\n  <Page>\n"
                                  "    <ReportTitle height=\"10\">\n      <Text left=\"0\" top=\"0\" width=\"50\" "
                                  "height=\"5\">[")
                + c.expr.toUtf8() + QByteArrayLiteral("]</Text>\n    </ReportTitle>\n  </Page>\n</Report>\n"));
        // Closing flushes the buffered text, so that `load` below reads the whole template.
        f.close();
        // A fresh double for each case keeps the count of one message meaningful. It has to exist
        // before `showPreview`, whose message it collects.
        vm::test::MessagesDouble messages;
        Report r;
        // `load` reports the error by its return value, and the failed preview shows it. Over both
        // calls exactly one message may appear.
        EXPECT_FALSE(r.load(file).ok());
        EXPECT_FALSE(r.showPreview());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("tief.fr3")));
        EXPECT_TRUE(messages.messages().first().text.contains(QString::fromUtf8(c.fragment)))
            << messages.messages().first().text.left(300).toStdString();
    }
}

TEST(ReportExpression, SplitsTemplateTexts)
{
    // Splits into six parts: "Seite ", `Page#`, " von ", `TotalPages#`, a single space and
    // `'a]b'`. The blank between two expressions counts as a literal of its own, and a `]` inside
    // quotes does not end the expression.
    auto parts = parseTextTemplate(QStringLiteral("Seite [Page#] von [TotalPages#] ['a]b']"));
    ASSERT_TRUE(parts.ok()) << parts.error().toStdString();
    ASSERT_EQ(parts->size(), 6);
    EXPECT_EQ(parts->at(0).literal, QStringLiteral("Seite "));
    EXPECT_EQ(parts->at(1).expression.source(), QStringLiteral("Page#"));
    EXPECT_EQ(parts->at(5).expression.source(), QStringLiteral("'a]b'"));
    EXPECT_FALSE(parseTextTemplate(QStringLiteral("Seite [Page#")).ok());
    // `quoted` doubles an inner apostrophe, the same notation the parser reads back in the
    // `O''Brien` case above.
    EXPECT_EQ(quoted(QStringLiteral("Sp'Vgg")), QStringLiteral("'Sp''Vgg'"));
}

// Broken templates: a clear message naming the template and the place, nothing shown.
TEST(ReportTemplate, BrokenTemplatesGiveAClearMessage)
{
    QTemporaryDir dir;
    ScratchDb scratch(dir.path(), QStringLiteral("DBTempFehler"));
    // The table has the single column `Name`, which is what makes a reference to `Wohnort` an
    // unknown field.
    scratch.exec(QStringLiteral("CREATE TABLE Temp (Name TEXT)"));
    // `fragments` holds several texts separated by `|`, and all of them must occur in the message.
    // The line numbers refer to the fixture files, so adding or removing a line there means
    // changing them here.
    const struct { const char *file; const char *fragments; } cases[] = {
        {"kaputtes_xml.fr3", "kein gültiges XML|Zeile 6"},
        {"unbekanntes_element.fr3", "Unbekanntes Element <Memo>|Zeile 5, Spalte"},
        {"falsche_zahl.fr3", "\"zehn\" ist keine gültige Zahl|Zeile 4"},
        {"falscher_ausdruck.fr3", "drei Angaben|Zeile 5"},
        {"offene_klammer.fr3", "wird nicht geschlossen|Zeile 5"},
        {"leer.fr3", "kein gültiges XML"},
        {"unbekanntes_feld.fr3", "Das Feld \"Wohnort\" gibt es im Datensatz \"frxDBTemp\" nicht|Zeile 6|Objekt \"txtOrt\""},
        {"unbekannter_datensatz.fr3", "Der Datensatz \"frxDBTemp2\" ist nicht verbunden|Zeile 4"},
        {"unbekannte_variable.fr3", "Die Variable \"VName\" ist nicht bekannt|Objekt \"txtTitel\""},
        {"zirkel.fr3", "verweist (über andere) auf sich selbst"},
        {"gibt_es_nicht.fr3", "wurde nicht gefunden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        vm::test::MessagesDouble messages;
        Report r;
        // The result of `load` is left unchecked on purpose of the loop's common path: whichever
        // step meets the error, `showPreview` must return false and show it exactly once.
        r.load(fixture(QStringLiteral("fehler/")) + QString::fromUtf8(c.file));
        r.bindDataset(QStringLiteral("frxDBTemp"), scratch.db(), QStringLiteral("Temp"));
        EXPECT_FALSE(r.showPreview());
        ASSERT_EQ(messages.messages().size(), 1);
        const vm::test::Call call = messages.messages().first();
        EXPECT_EQ(call.icon, vm::Icon::Error);
        EXPECT_TRUE(call.text.contains(QString::fromUtf8(c.file))) << call.text.toStdString();
        for (const QString &f : QString::fromUtf8(c.fragments).split(QLatin1Char('|')))
            EXPECT_TRUE(call.text.contains(f)) << call.text.toStdString() << " -- missing: " << f.toStdString();
        // `calls()` also records requests other than messages, so a preview opened in spite of the
        // error would be found here.
        for (const vm::test::Call &any : messages.calls())
            EXPECT_NE(any.kind, vm::test::CallKind::Preview);
    }
}

// Checks the structure read from the group fixture, then a minimal template that relies on
// defaults for whatever it does not state.
TEST(ReportTemplate, ReadsPagesBandsAndObjects)
{
    auto t = loadTemplate(fixture(QStringLiteral("gruppen.fr3")));
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    ASSERT_EQ(t->pages.size(), 1u);
    const PageDef &p = t->pages[0];
    EXPECT_EQ(p.size, QSizeF(210, 297));
    ASSERT_EQ(p.bands.size(), 3u);
    const Band &data = p.bands[1];
    EXPECT_EQ(data.kind, BandKind::MasterData);
    EXPECT_EQ(data.dataset, QStringLiteral("frxDBTemp"));
    // Group headers and footers belong to their data band and are not counted among the page's
    // bands, which is why the page has three bands in all.
    EXPECT_EQ(data.groupHeaders.size(), 1u);
    EXPECT_EQ(data.groupFooters.size(), 1u);
    ASSERT_EQ(data.objects.size(), 3u);
    EXPECT_EQ(data.objects[1].highlights.size(), 1);
    // Masks out the horizontal flag, because `align` may carry a vertical flag as well.
    EXPECT_EQ(data.objects[1].align & Qt::AlignRight, int(Qt::AlignRight));
    EXPECT_EQ(data.objects[2].stretch, Stretch::Grow);
    EXPECT_EQ(t->variables.size(), 2);

    // No paper size is given, so the page falls back to A4, and `landscape` swaps 210 x 297 into
    // 297 x 210. `QBuffer` only points to the byte array, which must therefore outlive it.
    QByteArray landscape = "<Report><Page orientation=\"landscape\" left=\"5\"><ReportTitle height=\"1\"/></Page></Report>";
    QBuffer buf(&landscape);
    buf.open(QIODevice::ReadOnly);
    auto l = readTemplate(buf, QStringLiteral("quer.fr3"));
    ASSERT_TRUE(l.ok()) << l.error().toStdString();
    EXPECT_EQ(l->pages[0].size, QSizeF(297, 210));
    EXPECT_DOUBLE_EQ(l->pages[0].margins.left(), 5);
}

namespace {

// The group fixture over a real table: two teams, a long remark, zero and high goal counts.
struct GroupReport {
    // Members are built in this order: `scratch` needs the path of `dir`. Destruction runs in
    // reverse, so the folder goes last, after the database that lies in it.
    QTemporaryDir dir;
    ScratchDb scratch{dir.path(), QStringLiteral("DBTempGruppen")};
    Report report;

    // Creates four fixed rows and adds `extraRows` rows for a team C, enough to fill more pages
    // when a test needs them. Then it loads the template and binds the table; calling `prepare` is
    // left to the test.
    explicit GroupReport(int extraRows = 0)
    {
        scratch.exec(QStringLiteral("CREATE TABLE Temp (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Team TEXT, Name TEXT, Tore INTEGER, Bemerkung TEXT)"));
        const QString longText = QStringLiteral("Eine lange Bemerkung, die über mehrere Zeilen umbrechen muss, weil sie nicht in die Spalte passt.");
        scratch.exec(QStringLiteral("INSERT INTO Temp (Team, Name, Tore, Bemerkung) VALUES "
                                    "('A', 'Anna', 3, ''), ('A', 'Berta', 0, ?), ('B', 'Clara', 12, ''), ('B', 'Dora', 5, '')"),
                     {longText});
        // One transaction around all inserts spares a commit for each row.
        scratch.db().transaction();
        for (int i = 0; i < extraRows; ++i)
            scratch.exec(QStringLiteral("INSERT INTO Temp (Team, Name, Tore, Bemerkung) VALUES ('C', ?, 1, '')"),
                         {QStringLiteral("Zusatz%1").arg(i)});
        scratch.db().commit();
        // `EXPECT` instead of `ASSERT`, because a fatal GoogleTest assertion returns from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(report.load(fixture(QStringLiteral("gruppen.fr3"))).ok());
        report.bindDataset(QStringLiteral("frxDBTemp"), scratch.db(), QStringLiteral("Temp"));
    }

    // Finds the first item whose name and complete text both match, or null. The pointer leads
    // into the report's own document, so look items up again after another `prepare`.
    const Item *find(const QString &name, const QString &text) const
    {
        for (const Page &p : report.document().pages)
            for (const Item &it : p.items)
                if (it.name == name && it.text == text)
                    return &it;
        return nullptr;
    }

    // Collects the texts in page order, one entry for each item laid out. A hidden object yields
    // no item, so it is missing from the list instead of appearing as an empty text.
    QStringList texts(const QString &name) const
    {
        QStringList out;
        for (const Page &p : report.document().pages)
            for (const Item &it : p.items)
                if (it.name == name)
                    out << it.text;
        return out;
    }
};

} // namespace

TEST(ReportLayout, GroupsRowsVisibilityAndHighlighting)
{
    GroupReport g;
    // The second `prepare` in the failure output runs only when the first one failed, since
    // GoogleTest evaluates the streamed text only then.
    ASSERT_TRUE(g.report.prepare().ok()) << g.report.prepare().error().toStdString();
    EXPECT_EQ(g.texts(QStringLiteral("txtGruppe")), QStringList({QStringLiteral("Team A"), QStringLiteral("Team B")}));
    EXPECT_EQ(g.texts(QStringLiteral("txtEnde")), QStringList({QStringLiteral("Ende A"), QStringLiteral("Ende B")}));
    EXPECT_EQ(g.texts(QStringLiteral("txtName")),
              QStringList({QStringLiteral("1. Anna"), QStringLiteral("2. Berta"), QStringLiteral("3. Clara"), QStringLiteral("4. Dora")}));
    // Berta's 0 goals are hidden; Clara's 12 reach the limit and are highlighted.
    EXPECT_EQ(g.texts(QStringLiteral("txtTore")), QStringList({QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("5")}));
    EXPECT_EQ(g.find(QStringLiteral("txtTore"), QStringLiteral("12"))->fill, QColor(0xff, 0xcc, 0x00));
    EXPECT_TRUE(g.find(QStringLiteral("txtTore"), QStringLiteral("12"))->font.bold);
    // An invalid colour means that no fill was set. The highlight of one row must not carry over
    // to others.
    EXPECT_FALSE(g.find(QStringLiteral("txtTore"), QStringLiteral("3"))->fill.isValid());
    // Footer of A comes before the header of B, in page order.
    const Item *endA = g.find(QStringLiteral("txtEnde"), QStringLiteral("Ende A"));
    const Item *teamB = g.find(QStringLiteral("txtGruppe"), QStringLiteral("Team B"));
    // Positions count from the top of their own page, so comparing them says something only while
    // both items are on the same page, as they are with four short rows.
    EXPECT_LT(endA->rect.top(), teamB->rect.top());
    // Counts table rows only; group headers and footers add nothing.
    EXPECT_EQ(g.report.document().dataRows.size(), 4);
}

TEST(ReportLayout, StretchingBandPushesTheNextRowDown)
{
    GroupReport g;
    ASSERT_TRUE(g.report.prepare().ok());
    const Item *berta = g.find(QStringLiteral("txtName"), QStringLiteral("2. Berta"));
    const Item *endA = g.find(QStringLiteral("txtEnde"), QStringLiteral("Ende A"));
    ASSERT_TRUE(berta && endA);
    // The design height in points: 5 mm are about 14.2. Ende A follows directly after Berta's row,
    // so the distance between the two tops is the height of that row and must exceed about 28.3
    // points.
    const double rowHeight = 5 * kPointsPerMm;
    // The remark wraps onto several lines, so the row is taller than its design height.
    EXPECT_GT(endA->rect.top() - berta->rect.top(), 2 * rowHeight);
    for (const Page &p : g.report.document().pages)
        for (const Item &it : p.items)
            if (it.name == QLatin1String("txtBem") && !it.text.isEmpty())
                EXPECT_GE(endA->rect.top() + 0.01, it.rect.bottom());
}

TEST(ReportLayout, PagesBreakWithFootersAndTotalPageCount)
{
    GroupReport g(150);
    ASSERT_TRUE(g.report.prepare().ok());
    const auto &pages = g.report.document().pages;
    // Stops here if the report is too short, as the checks below would prove little without
    // several page breaks.
    ASSERT_GE(pages.size(), 3);
    const QStringList footers = g.texts(QStringLiteral("txtSeite"));
    ASSERT_EQ(footers.size(), pages.size());
    // The total is known only after the last page has been laid out, yet page 1 must already show
    // it. With three pages the first footer reads "Seite 1 von 3".
    for (int i = 0; i < footers.size(); ++i)
        EXPECT_EQ(footers[i], QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages.size()));
    // Nothing runs into the footer or off the page.
    const double bottom = (297 - 10 - 6) * kPointsPerMm + 0.01;
    for (const Page &p : pages)
        for (const Item &it : p.items)
            if (it.name != QLatin1String("txtSeite"))
                EXPECT_LE(it.rect.bottom(), bottom) << it.name.toStdString() << " " << it.text.toStdString();
    // 4 fixed rows and 150 extra ones: no row may be lost or printed twice at a page break.
    EXPECT_EQ(g.texts(QStringLiteral("txtName")).size(), 154);
}

TEST(ReportApi, TextsVariablesFillsAndAliases)
{
    GroupReport g;
    Report &r = g.report;
    // setText is literal: neither brackets nor markup are evaluated.
    EXPECT_TRUE(r.setText(QStringLiteral("txtTitel"), QStringLiteral("[Page#] <b>x</b>")).ok());
    // An unknown object name is reported by the return value instead of being ignored.
    EXPECT_FALSE(r.setText(QStringLiteral("gibtsnicht"), QStringLiteral("x")).ok());
    EXPECT_TRUE(r.setFill(QStringLiteral("txtName"), Qt::green).ok());
    ASSERT_TRUE(r.prepare().ok());
    EXPECT_EQ(g.texts(QStringLiteral("txtTitel")), QStringList{QStringLiteral("[Page#] <b>x</b>")});
    EXPECT_EQ(g.find(QStringLiteral("txtName"), QStringLiteral("1. Anna"))->fill, QColor(Qt::green));

    // Variables: a markup expression, a bare quote in a quoted text, a plain value.
    ASSERT_TRUE(r.load(fixture(QStringLiteral("gruppen.fr3"))).ok());
    // The first expression yields "Kennung für Ergebnismeldung <b>K-17</b>", and the markup is
    // applied to that result, giving a plain run and a bold one. The second shows that
    // `setVariable` accepts an apostrophe that is not doubled. `setValue` takes its text as it is,
    // brackets and quotes included.
    const struct { QString set; bool asValue; QString shown; QString runs; } cases[] = {
        {QStringLiteral("'Kennung für Ergebnismeldung <b>' + 'K-17' + '</b>'"), false,
         QStringLiteral("Kennung für Ergebnismeldung K-17"), QStringLiteral("K-17")},
        {QStringLiteral("'SpVgg O'Neill'"), false, QStringLiteral("SpVgg O'Neill"), QString()},
        {QStringLiteral("Eintracht [Page#] 'x'"), true, QStringLiteral("Eintracht [Page#] 'x'"), QString()},
    };
    for (const auto &c : cases) {
        if (c.asValue)
            r.setValue(QStringLiteral("Titel"), c.set);
        else
            EXPECT_TRUE(r.setVariable(QStringLiteral("Titel"), c.set).ok()) << c.set.toStdString();
        ASSERT_TRUE(r.prepare().ok());
        const Item *title = g.find(QStringLiteral("txtTitel"), c.shown);
        // Guards the access to `title` below and lists the titles actually produced if none
        // matches.
        ASSERT_TRUE(title) << c.set.toStdString() << " -> " << g.texts(QStringLiteral("txtTitel")).join(QLatin1Char('|')).toStdString();
        if (!c.runs.isEmpty()) {
            ASSERT_EQ(title->runs.size(), 2);
            EXPECT_TRUE(title->runs[1].bold);
            EXPECT_EQ(title->runs[1].text, c.runs);
        }
    }
    // A faulty expression is refused when it is set, not only at the next `prepare`.
    EXPECT_FALSE(r.setVariable(QStringLiteral("Grenze"), QStringLiteral("1 +")).ok());

    // An alias names a field of the table under another name.
    r.clearAliases(QStringLiteral("frxDBTemp"));
    // The second argument is the name the template uses, the third the column that is read. A
    // reference to `Team` now gets `Name`, so the first heading turns from "Team A" into "Team
    // Anna". Each change shows only after another `prepare`.
    r.setAlias(QStringLiteral("frxDBTemp"), QStringLiteral("Team"), QStringLiteral("Name"));
    ASSERT_TRUE(r.prepare().ok());
    EXPECT_EQ(g.texts(QStringLiteral("txtGruppe")).first(), QStringLiteral("Team Anna"));
    r.clearAliases(QStringLiteral("frxDBTemp"));
    ASSERT_TRUE(r.prepare().ok());
    EXPECT_EQ(g.texts(QStringLiteral("txtGruppe")).first(), QStringLiteral("Team A"));
}

TEST(ReportApi, ShowPreviewHandsThePreparedReportToTheMessageService)
{
    GroupReport g;
    QTemporaryDir out;
    vm::test::MessagesDouble messages;
    PreviewRecorder recorder(out.path());
    // The service calls the recorder in place of opening a window. The results are read from
    // `recorder` afterwards, so it has to stay alive as long as the test uses it.
    messages.onPreview = recorder;
    g.report.setCopies(3);
    g.report.setValue(QStringLiteral("Titel"), QStringLiteral("Rückrunde"));
    EXPECT_TRUE(g.report.showPreview());
    ASSERT_EQ(recorder.count(), 1);
    const auto e = recorder.last();
    EXPECT_EQ(e.copies, 3);
    EXPECT_EQ(e.templateName, QStringLiteral("gruppen.fr3"));
    EXPECT_TRUE(QFileInfo::exists(e.pdfPath));
    // The record file and the text kept in memory must agree byte for byte in UTF-8.
    EXPECT_EQ(vm::test::readFile(e.recordPath), e.record.toUtf8());
    EXPECT_TRUE(e.record.contains(QStringLiteral("Datensatz frxDBTemp: Temp (4 Zeilen)")));
    // A plain value set with `setValue` appears in the record in its quoted form, like a text in
    // an expression.
    EXPECT_TRUE(e.record.contains(QStringLiteral("Variable Titel = 'Rückrunde'")));
    EXPECT_TRUE(e.record.contains(QStringLiteral("txtName: 3. Clara")));
    EXPECT_TRUE(vm::report::test::pdfText(e.pdfPath).contains(QStringLiteral("Rückrunde")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(ReportApi, ScratchTableMissingGivesTheDatabaseMessage)
{
    QTemporaryDir dir;
    // The database exists but the table `Temp` is never created, so the error arises on reading
    // the data and not in the template.
    ScratchDb scratch(dir.path(), QStringLiteral("DBTempOhne"));
    vm::test::MessagesDouble messages;
    Report r;
    r.load(fixture(QStringLiteral("gruppen.fr3")));
    r.bindDataset(QStringLiteral("frxDBTemp"), scratch.db(), QStringLiteral("Temp"));
    EXPECT_FALSE(r.showPreview());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("Die Tabelle \"Temp\" für den Datensatz \"frxDBTemp\" kann nicht gelesen werden")));
}

TEST(ReportLayout, BandTallerThanAPageEndsInsteadOfLooping)
{
    // The band is 400 mm high on a page of 297 mm, so moving it to a new page never makes it fit.
    // Each of the three rows must then be placed anyway, one a page, which gives three pages.
    QByteArray xml = "<Report><Page><MasterData dataset=\"d\" height=\"400\"><Text left=\"0\" top=\"0\" width=\"10\" height=\"5\">x</Text></MasterData></Page></Report>";
    QBuffer buf(&xml);
    buf.open(QIODevice::ReadOnly);
    auto t = readTemplate(buf, QStringLiteral("hoch.fr3"));
    ASSERT_TRUE(t.ok());
    LayoutInput in;
    // `in` keeps only a pointer to the template, so `t` has to live until the layout is done.
    in.tmpl = &t.value();
    DatasetData d;
    d.setColumns({QStringLiteral("a")});
    d.rows = {{1}, {2}, {3}};
    in.datasets.insert(QStringLiteral("d"), d);
    auto doc = layoutReport(in);
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    EXPECT_EQ(doc->pages.size(), 3);
}

namespace {

// Width in pixels of the dark ink inside `area` of an image.
int inkWidth(const QImage &img, const QRect &area)
{
    int left = area.right(), right = area.left();
    // `QRect::right()` and `bottom()` name the last pixel inside the area, hence `<=`.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left;
}

} // namespace

// Marked-up and plain text share their metrics on every device, so a row that
// wraps on screen wraps the same way in the PDF.
TEST(ReportLayout, MarkupAndPlainTextPaintAtTheSameSize)
{
    Item plain;
    plain.kind = ObjectKind::Text;
    plain.rect = QRectF(10, 10, 90, 30);
    plain.font.size = 8.5;
    plain.padding = 1.4;
    plain.text = QStringLiteral("09383 1234\n09383 999");
    Item marked = plain;
    // The markup reads the same as the plain text, and its empty `<b></b>` must not add any width
    // or height. What differs is only that the item carries runs.
    marked.runs = parseMarkup(QStringLiteral("09383 1234<br><b></b>09383 999"));
    // Moves the copy beside the original: one covers 10 to 100 points across, the other 110 to
    // 200, so their ink cannot mix.
    marked.rect.translate(100, 0);
    EXPECT_EQ(runsToPlain(marked.runs), plain.text);
    EXPECT_NEAR(measureTextHeight(marked), measureTextHeight(plain), 2.0);
    EXPECT_GT(measureTextHeight(plain), 2 * 8.5);

    Page page;
    page.size = QSizeF(200, 50);
    page.items << plain << marked;
    const double dpi = 300;
    const QImage img = renderPageImage(page, dpi);
    // Pixels per point: 300 / 72 is about 4.17, which makes the 90 point box 375 pixels wide.
    const double s = dpi / 72;
    // Taking 2 pixels off each side keeps rounding at the edges out of the measurement.
    const int a = inkWidth(img, QRectF(plain.rect.topLeft() * s, plain.rect.size() * s).toRect().adjusted(2, 2, -2, -2));
    const int b = inkWidth(img, QRectF(marked.rect.topLeft() * s, marked.rect.size() * s).toRect().adjusted(2, 2, -2, -2));
    // Rules out two blank boxes, which would agree with each other perfectly. The tolerance of 4
    // pixels below is about one point.
    EXPECT_GT(a, 100);
    EXPECT_NEAR(a, b, 4);
}

TEST(ReportTemplate, TheDocumentedExampleIsAValidTemplate)
{
    const QString doc = QString::fromUtf8(vm::test::readFile(QStringLiteral(VELMORA_SOURCE_DIR "/platform/report/FORMAT.md")));
    // The first `xml` block of the document is the one tested, so an example placed before it
    // would be checked instead.
    const int start = int(doc.indexOf(QStringLiteral("```xml\n")));
    ASSERT_GE(start, 0);
    // The opening fence with its line break is 7 characters long. Searching from `start + 7` skips
    // it; otherwise the search would find the opening fence again.
    const int end = int(doc.indexOf(QStringLiteral("```"), start + 7));
    QByteArray xml = doc.mid(start + 7, end - start - 7).toUtf8();
    QBuffer buf(&xml);
    buf.open(QIODevice::ReadOnly);
    auto t = readTemplate(buf, QStringLiteral("Beispiel.fr3"));
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    LayoutInput in;
    in.tmpl = &t.value();
    DatasetData d;
    // These are the columns the example needs. A field added to the documented example has to be
    // added here and in the row below.
    d.setColumns({QStringLiteral("SRName"), QStringLiteral("SRMail"), QStringLiteral("Lizenz")});
    d.rows = {{QStringLiteral("Weiß"), QStringLiteral("w@example.org"), QStringLiteral("A")}};
    in.datasets.insert(QStringLiteral("frxdbtemp"), d);
    auto laid = layoutReport(in);
    ASSERT_TRUE(laid.ok()) << laid.error().toStdString();
    EXPECT_EQ(laid->dataRows, QVector<QStringList>{QStringList({QStringLiteral("Weiß"), QStringLiteral("w@example.org"), QStringLiteral("A")})});
}
