#pragma once
// Process-wide values filled at start and read by every window.
#include <QString>
#include <QStringList>

namespace vm {

// Folder terms; every path ends with a separator so a file name is appended directly.
struct Folders {
    QString program;       // folder of the executable, or $VELMORA_HOME
    QString importExport;  // program + "Import-Export/"
    QString archive;       // importExport + "Archiv/"
    QString reports;       // program + "Berichte/"
    QString temp;          // program + "Temp/"
    QString backup;        // program + "Sicherung/"
    QString data;          // program + "Daten/"
    QString sql;           // data + "SQL/"
    QString scratch;       // data + "Temp/"

    static Folders fromProgramFolder(const QString &programFolder);
    // $VELMORA_HOME when set, else the folder of the running executable.
    static QString locateProgramFolder();
    // Creates import/export, temporary, archive, backup and data folders when missing.
    void createMissing() const;
};

// The club record in memory.
struct ClubIdentity {
    QString number;        // Lizenz.VereinNr
    QString name;          // Lizenz.Verein
    QString contact;       // "Vorname Name" of the chair
    QString street;
    QString postcodeTown;  // "PLZ Ort"
    QString phone;
    QString fax;
    QString mail;
    QString district;      // Kreis
    QString region;        // Bezirk
    int sportNumber = 0;
    QString sportName = QStringLiteral("Korbball");
    int selAgeClass = 0;
    int selActive = 0;
    int selGender = 2;
    bool selIndoor = false;
    bool selOutdoor = false;
    bool selIgnorePermission = true;
    QString backupFolder;

    void clear() { *this = ClubIdentity(); }
};

struct AppState {
    Folders folders;
    int currentYear = 0;
    QString currentSeason;
    ClubIdentity club;
    QStringList ageClassNames;   // Altersklassen ordered by LfdNr; read through ageClassName()
    int holidayRegion = 1;
    int calendarStyle = 0;
    QString currentSheetFile;
    bool startFlag = false;
};

AppState &app();

// AgeClassNames counts from 1: Altersstufe 1 is the first entry (LfdNr 1,
// "Frauen 30"). Empty for 0 and for numbers past the list.
inline QString ageClassName(const QStringList &names, int altersstufe)
{
    return altersstufe >= 1 ? names.value(altersstufe - 1) : QString();
}

// "2011/2012" in months 10..12, "2010/2011" in months 1..3, "2011" in months 4..9.
QString seasonForDate(int year, int month);

} // namespace vm
