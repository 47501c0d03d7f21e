// Grabs the pass application window for a demo player at a normal and at the
// minimum size, and its filled and blank prints as page images (offscreen).
// Run by scripts/screenshots.sh in a scratch program folder.
#include "tools/screenshots/ShotSupport.h"
#include "core/Sql.h"
#include "platform/report/Report.h"
#include "sheets/PassApplication.h"
#include "sheets/ui/TPassantrag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>

namespace {

bool savePrint(const vm::shots::Tool &tool, const vm::sheets::PassForm *form, const char *name)
{
    vm::report::Report r;
    r.load(tool.folders.reports + vm::sheets::kPassTemplate);
    if (form)
        vm::sheets::fillPassApplication(r, *form);
    return tool.saveReportPage(r, QString::fromLatin1(name));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    vm::shots::Tool tool;
    if (!tool.start(argc, argv))
        return 2;
    if (!tool.openDatabase())
        return 1;
    vm::TDM &dm = *tool.dm;
    if (!vm::sql::exec(dm.db(),
                       QStringLiteral("INSERT INTO Spieler (Passnummer, Name, Vorname, Strasse, PLZ, Ort, GebDat, Aktiv) "
                                      "VALUES ('KB-10801', 'Müller', 'Marie', 'Kirchgasse 7', '97355', 'Abtswind', "
                                      "'2009-06-30', 1)")))
        return 1;
    const vm::sheets::PassSource source{QStringLiteral("60003"), QStringLiteral("TSV Abtswind"),
                                        QStringLiteral("97355"), QStringLiteral("Abtswind"),
                                        QStringLiteral("KB-10801"), true};
    int failures = 0;
    vm::TPassantrag w(dm, source, nullptr, QDate(2027, 1, 2));
    // What a user completes by hand before printing.
    w.findChild<QLineEdit *>(QStringLiteral("edKreis"))->setText(QStringLiteral("Kitzingen"));
    w.findChild<QLineEdit *>(QStringLiteral("edLand"))->setText(QStringLiteral("deutsch"));
    for (const char *box : {"chkBuliNein", "chkWechselOhneSperreNein", "chkPassErst", "chkAusnahmeSchueler"})
        w.findChild<QAbstractButton *>(QString::fromLatin1(box))->setChecked(true);
    w.resize(860, 780);
    w.show();
    failures += !tool.save(w, "passantrag.png");
    // The lower part of the form: notices, date and signatures.
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    failures += !tool.save(w, "passantrag_unten.png");
    failures += !tool.saveInSkins(w, QStringLiteral("passantrag_unten"));
    scroll->verticalScrollBar()->setValue(0);
    w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
    failures += !tool.save(w, "passantrag_min.png");
    const vm::sheets::PassForm form = w.form();
    failures += !savePrint(tool, &form, "passantrag_druck.png");
    failures += !savePrint(tool, nullptr, "passantrag_leerformular.png");
    return failures == 0 ? 0 : 1;
}
