/*
 * Prepares the pass application and transfers it to the report template. passStartForm builds a
 * PassForm from the club data and, if the pass number is found, from the player's register row;
 * printPassApplication later loads the template, fills it from such a form and previews it. Both
 * steps lean on two constant tables indexed by the enums PassField and PassTick, which tie each
 * form entry to its control and its template object.
 */
#include "sheets/PassApplication.h"

#include "core/GermanDates.h"
#include "core/Sql.h"
#include "platform/report/Report.h"
#include "register/PlayerRules.h"

#include <QSqlRecord>

namespace vm::sheets {

// The entries must stand in the order of PassField, since they are reached by enum value. An entry
// too few would still compile and leave null names at the end.
const std::array<PassFieldInfo, PassFieldCount> &passFields()
{
    static const std::array<PassFieldInfo, PassFieldCount> fields = {{
        {"edVNr", 0, "MemVNr"},
        {"edVerein", 0, "MemVerein"},
        {"edPLZ", 7, "MemPLZ"},
        {"edOrt", 30, "MemOrt"},
        {"edKreis", 30, "MemKreis"},
        {"edName", 30, "MemName"},
        {"edVorname", 30, "MemVorname"},
        {"edPLZSpieler", 7, "MemPLZSpieler"},
        {"edOrtSpieler", 30, "MemOrtSpieler"},
        {"edStrasseSpieler", 30, "MemStrasseSpieler"},
        {"edGebDat", 10, "MemGebDat"},
        {"edLand", 30, "MemLand"},
        {"edDatum", 0, "MemDatum"},
    }};
    return fields;
}

// The order must follow PassTick in the same way. Captions such as "ja" occur twice, so an entry
// is identified by its control or shape, not by its caption.
const std::array<PassTickInfo, PassTickCount> &passTicks()
{
    static const std::array<PassTickInfo, PassTickCount> ticks = {{
        {"chkFaustballFeld", "Faustball - Feld", "chkFaustballFeld"},
        {"chkFaustballHalle", "Faustball - Halle", "chkFaustballHalle"},
        {"chkKorbballFeld", "Korbball - Feld", "chkKorbballFeld"},
        {"chkKorbballHalle", "Korbball - Halle", "chkKorbballHalle"},
        {"chkKorfball", "Korfball", "chkKorfball"},
        {"chkPrellball", "Prellball", "chkPrellball"},
        {"chkRingtennis", "Ringtennis", "chkRingtennis"},
        {"chkIndiaca", "Indiaca", "chkIndiaca"},
        {"chkBuliJa", "ja", "chkBuliJa"},
        {"chkBuliNein", "nein", "chkBuliNein"},
        {"chkWechselOhneSperreJa", "ja", "chkWechselOhneSperreJa"},
        {"chkWechselOhneSperreNein", "nein", "chkWechselOhneSperreNein"},
        {"chkPassErst", "Erstausstellung", "chkPassErst"},
        {"chkPassNeu", "Neuausstellung", "chkPassNeu"},
        {"chkPassAblauf", "Ablauf der Gültigkeit", "chkPassAblauf"},
        {"chkPassUnbrauchbar", "Unbrauchbarkeit -2 -", "chkPassUnbrauchbar"},
        // The template's shapes of these two were named differently from the boxes.
        {"chkPassVerbandWechsel", "Wechsel des Verbandes -3-", "chkVerbandwechsel"},
        {"chkPassVerlust", "Verlust -4-", "chkPassVerlust"},
        {"chkPassVerlustErklaerung", "Verlusterklärung", "chkPassVerlusterklaerung"},
        {"chkPassNamen", "Namens-/Adressänderung", "chkPassNamen"},
        {"chkPassUmmelde", "Ummeldebestätigung", "chkPassUmmelde"},
        {"chkPassVereinswechsel", "Startrecht nach Vereinswechsel -5-", "chkPassVereinswechsel"},
        {"chkAusnahmeSchueler", "Schüler/in in der Jugendklasse", "chkAusnahmeSchueler"},
        {"chkAusnahmeJugend", "Jugendliche/r in der Altersklasse", "chkAusnahmeJugend"},
        {"chkAusnahmeArzt", "ärztl. Unbedenklichkeitserklärung", "chkAusnahmeArzt"},
    }};
    return ticks;
}

QString passBirthDate(const QString &stored)
{
    const QDate d = players::dateOf(stored);
    // The bound itself is excluded: 31.12.1899 gives an empty text, 01.01.1900 is shown.
    if (!d.isValid() || d <= QDate(1899, 12, 31))
        return {};
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

Result<PassForm> passStartForm(QSqlDatabase db, const PassSource &source, const QDate &today)
{
    PassForm form;
    form.texts[PassVNr] = source.clubNumber;
    form.texts[PassVerein] = source.clubName;
    // Postcode and town are cut to the limits in the table, 7 and 30 characters; club number and
    // name have limit 0 and are taken whole.
    form.texts[PassPLZ] = source.clubPostcode.left(passFields()[PassPLZ].limit);
    form.texts[PassOrt] = source.clubTown.left(passFields()[PassOrt].limit);
    form.ticks[source.indoor ? TickKorbballHalle : TickKorbballFeld] = true;
    form.texts[PassDatum] = germanLongDate(today);

    // Without a pass number the form opens with the club fields, the discipline tick and the date
    // only. A number missing from the register ends the same way below and is not an error; only a
    // failed query is.
    if (source.passNumber.trimmed().isEmpty())
        return form;
    QSqlQuery q(db);
    // Should several rows share the pass number, the one with the lowest rowid is used. The column
    // numbers passed to `take` follow the order of this select list.
    const Status s = sql::exec(q, QStringLiteral("SELECT Name, Vorname, PLZ, Ort, Strasse, GebDat FROM Spieler "
                                                 "WHERE Passnummer = ? ORDER BY rowid LIMIT 1"),
                               {source.passNumber});
    if (!s)
        return Result<PassForm>::failure(s);
    if (!q.next())
        return form;
    // Longer register values are cut to the form's fields, as typing would.
    const auto take = [&](PassField field, int column) {
        const int limit = passFields()[field].limit;
        const QString v = q.value(column).toString();
        form.texts[field] = limit > 0 ? v.left(limit) : v;
    };
    take(PassName, 0);
    take(PassVorname, 1);
    take(PassPLZSpieler, 2);
    take(PassOrtSpieler, 3);
    take(PassStrasseSpieler, 4);
    // The date is reformatted rather than cut; "dd.MM.yyyy" just fills the field's ten characters.
    form.texts[PassGebDat] = passBirthDate(q.value(5).toString());
    return form;
}

void fillPassApplication(report::Report &report, const PassForm &form)
{
    for (int f = 0; f < PassFieldCount; ++f)
        report.setText(QString::fromLatin1(passFields()[f].reportObject), form.texts[f]);
    // Only ticked shapes are coloured and none is reset, so the report must hold a freshly loaded
    // template; otherwise ticks of an earlier form would remain.
    for (int t = 0; t < PassTickCount; ++t)
        if (form.ticks[t])
            report.setFill(QString::fromLatin1(passTicks()[t].shape), kTickedColor);
}

bool printPassApplication(report::Report &report, const QString &reportsFolder, const QString &exportFolder,
                          const PassForm *form)
{
    report.load(reportsFolder + kPassTemplate);
    report.setExportFolder(exportFolder);
    // Without a form the template stays as loaded and prints as a blank to fill in by hand.
    if (form)
        fillPassApplication(report, *form);
    return report.showPreview();
}

} // namespace vm::sheets
