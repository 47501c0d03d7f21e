// The pass application window driven offscreen by objectName on a real
// register: fields, limits and start values, the date check, and both prints
// through the scripted preview.
#include "sheets/ui/TPassantrag.h"
#include "core/Global.h"
#include "core/widgets/GlobalUi.h"
#include "core/widgets/MaskedDatePicker.h"
#include "platform/report/PreviewRecorder.h"
#include "platform/report/ReportTestSupport.h"
#include "SheetFixtures.h"
#include "support/ShownColours.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using namespace vm::sheets;
using vm::test::CallKind;

namespace {

// Drives the real window on a register with two players: P1 with all data, P2 without birth date
// or address. Prints end in the recorder instead of a preview on screen.
class PassWindow : public ::testing::Test {
protected:
    test::RegisterDb db;
    QTemporaryDir out;
    // Must stay declared after out, because members are initialised in that order and this one
    // needs the directory's path.
    report::PreviewRecorder rec{out.path()};

    void SetUp() override
    {
        // Set before any window is opened, so that each print a test starts reaches the recorder.
        db.messages.onPreview = rec;
        db.player("P1", "Müller", "Anna", "1990-05-04");
        db.player("P2", "Ohne", "Olga", "");
        QSqlQuery q(db.dm.db());
        ASSERT_TRUE(q.exec("UPDATE Spieler SET PLZ = '97320', Ort = 'Großlangheim', Strasse = 'Hauptstraße 5' "
                           "WHERE Passnummer = 'P1'"));
    }
    // Opens the window with a fixed day and waits until it is exposed, so that focus and mouse
    // events work. The test owns the window as a local, so it is destroyed before the fixture's
    // register, which it was given on construction.
    std::unique_ptr<TPassantrag> open(const QString &pass, bool indoor = true)
    {
        const PassSource source{"60003", "TSV Abtswind", "97355", "Abtswind", pass, indoor};
        auto w = std::make_unique<TPassantrag>(db.dm, source, nullptr, QDate(2027, 1, 2));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Finds a widget by type and objectName; a widget of another type with that name counts as
    // missing. The name is reported here because the caller only gets a null pointer.
    template <class W>
    static W *child(QWidget &w, const char *name)
    {
        W *c = w.findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    static QString text(QWidget &w, const char *edit) { return child<QLineEdit>(w, edit)->text(); }
    // The date field is a picker with a line edit inside. Typing, text and focus are checked on
    // the inner edit, while isEmpty() and date() belong to the picker.
    static QLineEdit *birth(QWidget &w) { return child<MaskedDatePicker>(w, "edGebDat")->lineEdit(); }
    // Selecting everything first makes the keys replace the old content. Return then ends the
    // entry, which is what sets off the date check in the birth date field.
    static void type(QLineEdit *edit, const QString &keys)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Opens the print menu as the button does and chooses an entry.
    static void print(QWidget &w, const char *action)
    {
        QTest::mouseClick(child<QPushButton>(w, "btnDrucken"), Qt::LeftButton);
        auto *menu = child<QMenu>(w, "ppDruck");
        ASSERT_TRUE(menu->isVisible());
        // Triggering the action directly doesn't close the popup as a click on the entry would, so
        // the menu is hidden by hand afterwards.
        child<QAction>(w, action)->trigger();
        menu->hide();
    }
};

} // namespace

TEST_F(PassWindow, OpensWithLimitsAndStartValues)
{
    auto w = open("P1");
    EXPECT_EQ(w->windowTitle(), "Passantrag");
    // 32767 is the default maximum length of a QLineEdit, so those three fields have no limit of
    // their own.
    const struct { const char *edit; int limit; const char *start; } fields[] = {
        {"edVNr", 32767, "60003"},        {"edVerein", 32767, "TSV Abtswind"},
        {"edPLZ", 7, "97355"},            {"edOrt", 30, "Abtswind"},
        {"edKreis", 30, ""},              {"edName", 30, "Müller"},
        {"edVorname", 30, "Anna"},        {"edPLZSpieler", 7, "97320"},
        {"edOrtSpieler", 30, "Großlangheim"}, {"edStrasseSpieler", 30, "Hauptstraße 5"},
        {"edLand", 30, ""},               {"edDatum", 32767, "Samstag, 2. Januar 2027"},
    };
    for (const auto &f : fields) {
        auto *e = child<QLineEdit>(*w, f.edit);
        EXPECT_EQ(e->maxLength(), f.limit) << f.edit;
        EXPECT_EQ(e->text(), QString::fromUtf8(f.start)) << f.edit;
    }
    // Ten characters are exactly a date such as 04.05.1990, dots included.
    EXPECT_EQ(birth(*w)->maxLength(), 10);
    EXPECT_EQ(birth(*w)->text(), "04.05.1990");

    // Every tick box and radio with its caption; only "Korbball - Halle" ticked for the indoor age classes.
    for (const PassTickInfo &t : passTicks()) {
        // QAbstractButton is the common base of check boxes and radio buttons, so one loop covers
        // both kinds.
        auto *b = child<QAbstractButton>(*w, t.control);
        EXPECT_EQ(b->text(), QString::fromUtf8(t.caption)) << t.control;
        // Wrapping the name in a QByteArray compares the characters; two bare char pointers would
        // compare addresses.
        EXPECT_EQ(b->isChecked(), QByteArray(t.control) == "chkKorbballHalle") << t.control;
    }
    // The lookup is itself the check: child() fails if one of these four exists but isn't a radio
    // button.
    for (const char *radio : {"chkBuliJa", "chkBuliNein", "chkWechselOhneSperreJa", "chkWechselOhneSperreNein"})
        child<QRadioButton>(*w, radio);
    EXPECT_FALSE(open("P1", false)->findChild<QCheckBox *>("chkKorbballHalle")->isChecked());

    // The notices and the signature labels stand on the form, and it opens at its top.
    for (const char *label : {"lblHinweisUnvollstaendig", "lblBestaetigung", "lblUnterschriftSpieler",
                              "lblUnterschriftVerein", "lblUnterschriftEltern"})
        EXPECT_FALSE(child<QLabel>(*w, label)->text().isEmpty()) << label;
    EXPECT_TRUE(child<QLabel>(*w, "lblBestaetigung")->text().startsWith(
        "Die Richtigkeit der Angaben und das Nichtvorhandensein weiterer Startpässe werden ausdrücklich bestätigt."));
    EXPECT_EQ(child<QScrollArea>(*w, "ScrollBox1")->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(db.messages.calls().isEmpty());
}

TEST_F(PassWindow, WithoutPlayerOrBirthDateTheFieldsStayEmpty)
{
    auto none = open(QString());
    for (const char *e : {"edName", "edVorname", "edPLZSpieler", "edOrtSpieler", "edStrasseSpieler", "edLand"})
        EXPECT_EQ(text(*none, e), QString()) << e;
    // The picker is asked instead of the text, since the input mask keeps its dots even when no
    // digit has been entered.
    EXPECT_TRUE(child<MaskedDatePicker>(*none, "edGebDat")->isEmpty());
    EXPECT_EQ(text(*none, "edVerein"), "TSV Abtswind");
    EXPECT_EQ(text(*none, "edOrt"), "Abtswind");

    auto unknown = open("X9");
    EXPECT_EQ(text(*unknown, "edName"), QString());
    EXPECT_EQ(text(*unknown, "edVNr"), "60003");

    auto noBirth = open("P2");
    EXPECT_EQ(text(*noBirth, "edName"), "Ohne");
    EXPECT_TRUE(child<MaskedDatePicker>(*noBirth, "edGebDat")->isEmpty());
    EXPECT_EQ(birth(*noBirth)->displayText(), "__.__.____");
}

TEST_F(PassWindow, AWrongBirthDateIsReportedEmptiedAndKeepsTheFocus)
{
    auto w = open("P1");
    // Only digits are typed and the mask supplies the dots, giving 31.02.2012. The mask accepts
    // any digits, so it takes the check on leaving to notice that February has no 31st.
    type(birth(*w), "31022012");
    ASSERT_EQ(db.messages.messages().size(), 1);
    const test::Call call = db.messages.messages().first();
    EXPECT_EQ(call.icon, Icon::Error);
    EXPECT_EQ(call.caption, "Datum ungültig");
    EXPECT_EQ(call.text, "\"31.02.2012\"\n\nDas eingegebene Datum ist ungültig!");
    EXPECT_TRUE(child<MaskedDatePicker>(*w, "edGebDat")->isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), birth(*w));

    // A good date is taken and Enter moves on.
    type(birth(*w), "01032012");
    // The count is still 1, from the wrong date before; the good one must not add a message.
    EXPECT_EQ(db.messages.messages().size(), 1);
    EXPECT_EQ(child<MaskedDatePicker>(*w, "edGebDat")->date(), QDate(2012, 3, 1));
    EXPECT_NE(QApplication::focusWidget(), birth(*w));

    // A day picked in the calendar goes on to the nationality.
    child<MaskedDatePicker>(*w, "edGebDat")->calendar()->clicked(QDate(2011, 7, 9)); // as a click on the day
    EXPECT_EQ(birth(*w)->text(), "09.07.2011");
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(*w, "edLand"));
}

TEST_F(PassWindow, TicksColourTheirShapesInTheFilledPrintAndTheBlankOneSetsNothing)
{
    auto w = open("P1");
    type(child<QLineEdit>(*w, "edLand"), "deutsch");
    // The click goes near the left edge, onto the box itself. The default is the widget's centre,
    // which can miss the clickable part when the widget is wider than its caption.
    for (const char *box : {"chkBuliJa", "chkPassVerbandWechsel", "chkPassVerlustErklaerung", "chkIndiaca"})
        QTest::mouseClick(child<QAbstractButton>(*w, box), Qt::LeftButton, {}, QPoint(5, 5));
    // This box was ticked when the window opened for the indoor season, so the click takes the
    // tick away and its shape must stay uncoloured.
    QTest::mouseClick(child<QAbstractButton>(*w, "chkKorbballHalle"), Qt::LeftButton, {}, QPoint(5, 5));

    auto *menu = child<QMenu>(*w, "ppDruck");
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries, QStringList({"Passantrag (ausgefüllt)", "Leerformular"}));

    print(*w, "mnuAusgefuellt");
    ASSERT_EQ(rec.count(), 1) << rec.lastError().toStdString();
    EXPECT_EQ(rec.last().templateName, kPassTemplate);
    const QString filled = rec.last().record;
    // Two shapes are named differently from their boxes: chkPassVerbandWechsel colours
    // chkVerbandwechsel, and chkPassVerlustErklaerung colours chkPassVerlusterklaerung.
    for (const char *line : {"Text MemName = Müller", "Text MemGebDat = 04.05.1990", "Text MemLand = deutsch",
                             "Text MemDatum = Samstag, 2. Januar 2027", "Farbe chkBuliJa = #008000",
                             "Farbe chkVerbandwechsel = #008000", "Farbe chkPassVerlusterklaerung = #008000",
                             "Farbe chkIndiaca = #008000"})
        EXPECT_TRUE(filled.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(filled.contains("Farbe chkKorbballHalle")) << "unticked by the user";
    // Four boxes were ticked and one unticked, so exactly four colour lines may appear; a fifth
    // would be a shape nobody chose.
    EXPECT_EQ(filled.count("Farbe "), 4);
    const QString pdf = report::test::pdfText(rec.last().pdfPath);
    for (const char *s : {"TSV Abtswind", "Müller", "Großlangheim", "04.05.1990", "deutsch"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(s))) << s;

    // The window still holds all the entries and ticks from the filled print, and none of them may
    // reach the blank one.
    print(*w, "mnuLeerformular");
    ASSERT_EQ(rec.count(), 2);
    EXPECT_FALSE(rec.last().record.contains("Text ")) << rec.last().record.toStdString();
    EXPECT_FALSE(rec.last().record.contains("Farbe "));
    const QString blank = report::test::pdfText(rec.last().pdfPath);
    EXPECT_TRUE(blank.contains("Startrecht im Fachgebiet"));
    EXPECT_FALSE(blank.contains("Müller"));
    EXPECT_TRUE(db.messages.messages().isEmpty()) << db.messages.texts().join("\n").toStdString();
}

TEST_F(PassWindow, F1OpensTheHelpAndEndCloses)
{
    auto w = open("P1");
    QTest::keyClick(w.get(), Qt::Key_F1);
    // Checked with ASSERT because last() must not be called on an empty list.
    ASSERT_FALSE(db.messages.calls().isEmpty());
    // The help request is caught by the messages double as an OpenUrl call, so the target can be
    // compared as text.
    EXPECT_EQ(db.messages.calls().last().kind, CallKind::OpenUrl);
    EXPECT_EQ(db.messages.calls().last().text, "help:6");
    QTest::mouseClick(child<QPushButton>(*w, "btnEnde"), Qt::LeftButton);
    // Closing only hides the window here; the object stays alive until the test ends, so it can
    // still be asked.
    EXPECT_FALSE(w->isVisible());
}

// The form stands on the skin's window colour: its captions, options and the
// red hints read in every skin, also the dark ones.
TEST_F(PassWindow, FormReadsInEverySkin)
{
    for (int i = 0; i < skinNames().size(); ++i) {
        const std::string skin = skinNames().at(i).toStdString();
        // The skin is applied before the window is created, so every round looks at a form built
        // under that skin.
        ASSERT_TRUE(ApplySkin(i, nullptr).ok()) << skin;
        auto w = open("P1");
        QWidget *form = child<QWidget>(*w, "pnlFormular");
        // The red hints are shown by hand so that they are measured whatever state the form opens
        // in.
        for (const char *hint : {"lblHinweisUnvollstaendig", "lblBuliPflicht"})
            child<QLabel>(*w, hint)->show();
        const QList<test::Caption> captions = test::captionsShown(form);
        // Guards the loop below, which would pass without checking anything if no captions were
        // found.
        EXPECT_GT(captions.size(), 30) << skin;
        QStringList names;
        for (const test::Caption &c : captions) {
            names << c.name;
            EXPECT_GE(ContrastRatio(c.shown.text, c.shown.background), 4.5)
                << skin << ", " << c.name.toStdString() << ": " << c.shown.text.name().toStdString() << " on "
                << c.shown.background.name().toStdString();
        }
        // A hint missing from the list would never have had its contrast measured, so its presence
        // is checked as well.
        EXPECT_TRUE(names.contains("lblHinweisUnvollstaendig") && names.contains("lblBuliPflicht")) << skin;
    }
    // The skin applies to the whole application, not just to this window, so the default is put
    // back for the tests that run afterwards.
    ASSERT_TRUE(ApplySkin(kDefaultSkin, nullptr).ok());
}
