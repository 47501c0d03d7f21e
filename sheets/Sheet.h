#pragma once
// A team registration sheet as a value. The editor fills it from its
// controls, the file layer (SheetFile.h) writes and reads it, the team
// registration dialog gets and returns its players. Text fields keep what the
// file holds, so a sheet from another installation goes back out unchanged.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace vm::sheets {

// One registered player: the twelve text columns of a "Spieler" line.
struct PlayerRow {
    enum Column {
        Number = 0,        // running number 1, 2, ...
        PassNumber = 1,
        Surname = 2,
        FirstName = 3,
        BirthDate = 4,     // "dd.mm.yyyy"
        PermissionFrom = 5,
        PermissionUntil = 6,
        Constant = 7,      // always "1"
        Indoor = 8,        // "1" / "0"
        Outdoor = 9,       // "1" / "0"
        Goalkeeper = 10,   // "1" / "0"
        Unused = 11,       // always empty
        ColumnCount = 12
    };
    std::array<QString, ColumnCount> cols;

    QString &operator[](int c) { return cols[std::size_t(c)]; }
    const QString &operator[](int c) const { return cols[std::size_t(c)]; }
    bool isEmpty() const { return cols[Surname].isEmpty(); }
    bool operator==(const PlayerRow &o) const { return cols == o.cols; }
    bool operator!=(const PlayerRow &o) const { return !(*this == o); }
};

// The sheet's player registration (data rows only; a grid adds its own
// heading). "Empty" is one row whose columns are empty, never zero rows, so
// callers can always address row 0.
class SheetPlayers
{
public:
    SheetPlayers() : m_rows(1) {}

    // The sheet has players when the surname of the first row is filled.
    bool hasPlayers() const { return !m_rows.first().isEmpty(); }
    int count() const { return hasPlayers() ? m_rows.size() : 0; }
    const QVector<PlayerRow> &rows() const { return m_rows; }
    const PlayerRow &row(int i) const { return m_rows.at(i); }
    PlayerRow &row(int i) { return m_rows[i]; }

    void clear() { m_rows = QVector<PlayerRow>(1); }
    // Fills the empty first row, else appends.
    void append(const PlayerRow &r)
    {
        if (!hasPlayers())
            m_rows.first() = r;
        else
            m_rows.append(r);
    }
    // Removes a row; the only row is emptied instead.
    void removeAt(int i)
    {
        if (m_rows.size() == 1)
            m_rows.first() = PlayerRow();
        else
            m_rows.removeAt(i);
    }
    // Writes 1, 2, ... into column 0 of every data row.
    void renumber()
    {
        if (!hasPlayers())
            return;
        for (int i = 0; i < m_rows.size(); ++i)
            m_rows[i][PlayerRow::Number] = QString::number(i + 1);
    }
    bool operator==(const SheetPlayers &o) const { return m_rows == o.m_rows; }
    bool operator!=(const SheetPlayers &o) const { return !(*this == o); }

private:
    QVector<PlayerRow> m_rows;
};

// One referee line ("Schiri1".."Schiri3"). Stored only when name and number
// are both filled; `details` are the fields after the number as the file holds
// them (from the referee list: telephone, number, surname, first name, street,
// postcode, town, business telephone, mobile, fax, mail, referee since, date of
// birth, empty).
struct RefereeEntry {
    QString name;
    QString number;
    QStringList details;
    QString telephone() const { return details.value(0); }
    bool isStored() const { return !name.isEmpty() && !number.isEmpty(); }
    bool operator==(const RefereeEntry &o) const
    {
        return name == o.name && number == o.number && details == o.details;
    }
};

// Person lines 7 and 8: the line shown on the sheet and the ten address
// fields that follow it in the file.
struct PersonLine {
    QString line;
    QStringList fields; // 10 entries
    bool operator==(const PersonLine &o) const { return line == o.line && fields == o.fields; }
};

struct Sheet {
    bool indoor = true;                 // "Halle" / "Feld"
    QString season;                     // "2012/2013" or "2013"
    QString clubNumber;
    QString clubName;
    QString league;                     // "Liga / Klasse"
    QString ageClass;
    QString team;                       // "I" .. "X"
    QString programVersion;             // line 0 field 7
    QString grassPitches = QStringLiteral("0");
    QString hardPitches = QStringLiteral("0");
    QString region;
    QString district;
    PersonLine clubAddress;             // line 7
    PersonLine departmentHead;          // line 8
    QString sport = QStringLiteral("Korbball");
    QString captain, captainPhone;
    QString official, officialPhone;
    QString fixtureAddress, fixturePhone;
    QString venueLine;                  // line 19 field 1
    QString venueClubNumber;            // line 19 field 2 without "H-"/"P-"
    QStringList venueFields;            // line 19 fields 3..7: name, street, postcode, town, telephone
    QString venuePhone() const { return venueFields.value(4); }
    QString dateSummary;                // line 20
    QStringList dates;                  // "dd.mm.yyyy", in the order chosen
    QString jerseyTeam, jerseyGoalkeeper;
    std::array<RefereeEntry, 3> referees;
    bool memberUmbrella = false;        // "KAMO"
    bool memberFederation = false;      // "DTB"
    QString placeDate;
    QString remarks;                    // at most 100 characters in the editor
    SheetPlayers players;
};

} // namespace vm::sheets
