/*
 * Fills the two report templates of the registration sheet from a print job and shows them as
 * previews. printSheet picks the parts by mode. For the player registration it first writes the
 * players to the scratch table, which the report then reads as its dataset, so the table has to be
 * complete before the report is shown. The fill functions return the first object the template
 * lacks, but printSheet does not pass that on; a failure from it comes from the scratch table.
 */
#include "sheets/SheetPrint.h"

#include "core/Sql.h"
#include "platform/report/Report.h"

#include <utility>
#include <vector>

namespace vm::sheets {

namespace {

// The dataset is looked up by this name. writePlayerTable spells the table name out in its SQL, so
// a change to kScratchTable has to be made there too, or the report is bound to a table that was
// not written.
const QString kDataset = QStringLiteral("frxDBTemp");
const QString kScratchTable = QStringLiteral("Temp");

// Sets every pair; the first object the template lacks is the answer.
Status setTexts(report::Report &report, const std::vector<std::pair<QString, QString>> &texts)
{
    // Stays a success until the first setText fails and is not overwritten after that. The loop
    // goes on regardless, so one missing object does not leave the later ones unfilled.
    Status first = Status::success();
    for (const auto &[name, text] : texts) {
        const Status s = report.setText(name, text);
        if (!s && first)
            first = s;
    }
    return first;
}

} // namespace

// Collects the texts as pairs of object name and value, sets them in one pass and then ticks the
// boxes. The report must already be loaded, since the values go into objects of its template.
Status fillSheetReport(report::Report &report, const SheetPrintJob &job)
{
    const Sheet &s = job.sheet;
    std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("edBezirk"), s.region},
        {QStringLiteral("edKreis"), s.district},
        {QStringLiteral("edSpieljahr"), s.season + (s.indoor ? QStringLiteral("  - Halle") : QStringLiteral("  - Feld"))},
        {QStringLiteral("edVerein"), s.clubName},
        {QStringLiteral("edVNr"), s.clubNumber},
        {QStringLiteral("edVAnschrift"), s.clubAddress.line},
        {QStringLiteral("edVTelefon"), job.clubPhone},
        {QStringLiteral("edAbtAnschrift"), s.departmentHead.line},
        {QStringLiteral("edAbtTelP"), job.headPrivatePhone},
        {QStringLiteral("edAbtTelG"), job.headBusinessPhone},
        {QStringLiteral("edAbtMail"), job.headMail},
        {QStringLiteral("edSpielart"), s.sport},
        {QStringLiteral("edLiga"), s.league},
        {QStringLiteral("edAlter"), s.ageClass},
        {QStringLiteral("edMannschaft"), s.team},
        {QStringLiteral("edSpFhr"), s.captain},
        {QStringLiteral("edSpFhrTel"), s.captainPhone},
        {QStringLiteral("edBetreuer"), s.official},
        {QStringLiteral("edBetreuerTel"), s.officialPhone},
        {QStringLiteral("edTermin"), s.fixtureAddress},
        {QStringLiteral("edTerminTel"), s.fixturePhone},
        {QStringLiteral("edFeldrundeHeim"), s.remarks},
        {QStringLiteral("edOrt"), s.venueLine},
        {QStringLiteral("edOrtTel"), s.venuePhone()},
        {QStringLiteral("edTerminHeim"), s.dateSummary},
        {QStringLiteral("edTrikot1"), s.jerseyTeam},
        {QStringLiteral("edTrikot2"), s.jerseyGoalkeeper},
    };
    // The template counts referees from 1 and the arrays from 0: i = 0 fills edSchiri1 and
    // edSchiriTel1, i = 2 fills edSchiri3 and edSchiriTel3. The phones come from the job because
    // the sheet file does not keep them.
    for (int i = 0; i < 3; ++i) {
        const RefereeEntry &r = s.referees[std::size_t(i)];
        texts.emplace_back(QStringLiteral("edSchiri%1").arg(i + 1), r.number + QLatin1Char(' ') + r.name);
        texts.emplace_back(QStringLiteral("edSchiriTel%1").arg(i + 1), job.refereePhones[std::size_t(i)]);
    }
    texts.emplace_back(QStringLiteral("edOrtDatum"), s.placeDate);
    // A failure among the texts is kept here and takes precedence over a later one among the
    // boxes.
    Status result = setTexts(report, texts);

    // The first four follow the order of SheetPrintJob::distribution; the two memberships come
    // from the sheet itself.
    const std::pair<QString, bool> boxes[] = {
        {QStringLiteral("chkGesch"), job.distribution[0]},   {QStringLiteral("chkFach"), job.distribution[1]},
        {QStringLiteral("chkStaffel"), job.distribution[2]}, {QStringLiteral("chkEigen"), job.distribution[3]},
        {QStringLiteral("chkKAMO"), s.memberUmbrella},       {QStringLiteral("chkDTB"), s.memberFederation},
    };
    for (const auto &[name, ticked] : boxes) {
        // An unticked box is left as the template draws it, not cleared. The report must therefore
        // be freshly loaded, or a tick from an earlier fill would stay.
        if (!ticked)
            continue;
        const Status st = report.setFill(name, kTickedColor);
        if (!st && result)
            result = st;
    }
    return result;
}

Status writePlayerTable(QSqlDatabase scratch, const SheetPlayers &players)
{
    // Dropping the table first removes the players of an earlier print, so the registration cannot
    // mix two sheets.
    const Status made = sql::execAll(
        scratch, {QStringLiteral("DROP TABLE IF EXISTS Temp"),
                  QStringLiteral("CREATE TABLE Temp (Name VARCHAR(30), Vorname VARCHAR(30), Passnummer VARCHAR(20), "
                                 "GebDat VARCHAR(10))")});
    if (!made)
        return made;
    // Without players the new table stays behind empty, and that counts as success.
    if (!players.hasPlayers())
        return Status::success();
    // The inserts share one transaction, and commit is reached only when every row went in.
    sql::Transaction tx(scratch);
    if (!tx)
        return tx.status();
    for (const PlayerRow &p : players.rows()) {
        // Names are bound as parameters, so an apostrophe in a surname cannot break the statement.
        // The values must keep the order of the column list.
        const Status s = sql::exec(scratch,
                                   QStringLiteral("INSERT INTO Temp (Name, Vorname, Passnummer, GebDat) VALUES (?, ?, ?, ?)"),
                                   {p[PlayerRow::Surname], p[PlayerRow::FirstName], p[PlayerRow::PassNumber],
                                    p[PlayerRow::BirthDate]});
        if (!s)
            return s;
    }
    return tx.commit();
}

Status fillPlayerReport(report::Report &report, const SheetPrintJob &job, QSqlDatabase scratch)
{
    const Sheet &s = job.sheet;
    report.bindDataset(kDataset, scratch, kScratchTable);
    // The template reads the columns under their own names.
    report.clearAliases(kDataset);
    // Season and team get their label here, because the text object shows label and value
    // together: "Spieljahr 2025/2026", "Mannschaft  I".
    return setTexts(report, {
                                {QStringLiteral("edVerein"), s.clubName},
                                {QStringLiteral("edVNr"), s.clubNumber},
                                {QStringLiteral("edSpieljahr"), QStringLiteral("Spieljahr ") + s.season},
                                {QStringLiteral("edLiga"), s.league},
                                {QStringLiteral("edAlter"), s.ageClass},
                                {QStringLiteral("edMannschaft"), QStringLiteral("Mannschaft  ") + s.team},
                                {QStringLiteral("edOrtDatum"), s.placeDate},
                            });
}

QString sheetDocumentName(const Sheet &sheet, bool players)
{
    // The arg() call with several strings replaces the places in one pass, so a "%1" inside a team
    // name stays text. simplified() closes the gap an empty part leaves: without a team the name
    // is "Meldebogen Frauen 2025/2026", with single blanks.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(players ? QStringLiteral("Spielermeldung") : QStringLiteral("Meldebogen"), sheet.ageClass, sheet.team,
             sheet.season)
        .simplified();
}

Status printSheet(const SheetPrintJob &job, SheetPrintMode mode, const SheetPrintFolders &folders,
                  QSqlDatabase scratch)
{
    // The empty form needs neither sheet values nor the scratch table, so it returns before both.
    // The folder is put directly before the template name and must end with a separator.
    if (mode == SheetPrintMode::BlankForm) {
        report::previewTemplate(folders.reports + kSheetTemplate, folders.exportFolder);
        return Status::success();
    }
    // This test and the next are separate and not an else chain, because SheetWithPlayers has to
    // pass through both.
    if (mode == SheetPrintMode::SheetWithPlayers || mode == SheetPrintMode::SheetOnly) {
        report::Report r;
        r.load(folders.reports + kSheetTemplate);
        r.setExportFolder(folders.exportFolder);
        fillSheetReport(r, job);
        r.setDocumentName(sheetDocumentName(job.sheet, false));
        r.showPreview();
    }
    // With PlayersOnly and no players nothing is shown and the result is still success.
    if ((mode == SheetPrintMode::SheetWithPlayers || mode == SheetPrintMode::PlayersOnly)
        && job.sheet.players.hasPlayers()) {
        // In mode SheetWithPlayers the sheet preview has already been shown when this fails, so a
        // failure does not mean that nothing appeared.
        if (Status s = writePlayerTable(scratch, job.sheet.players); !s)
            return s;
        report::Report r;
        r.load(folders.reports + kPlayerSheetTemplate);
        r.setExportFolder(folders.exportFolder);
        fillPlayerReport(r, job, scratch);
        r.setDocumentName(sheetDocumentName(job.sheet, true));
        r.showPreview();
    }
    return Status::success();
}

} // namespace vm::sheets
