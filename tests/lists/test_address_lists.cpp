// The address lists without a window, on a real database file.
#include "ListFixture.h"
#include "lists/AddressLists.h"

#include <QBrush>
#include <QColor>
#include <QSqlRecord>

using namespace vm;
using namespace vm::lists;

namespace {

// Checks the address lists at model level: the entries to choose from, filtered loading, marks,
// print variables and the scratch table. The database tests start from the same six rows, and
// those on the grid load them from the main database into an AddressGrid and read it back by cell.
// The last test hands marked rows to fillAddressList, which writes Temp in the scratch database.
// Row numbers mean the sorted order, not the insert order, so another seed row can shift them.
void seed(test::ListFixture &f)
{
    const char *rows[][4] = {
        {"TV Abtswind", "Meier", "Eva", "Trainer"},
        {"TSV Dorf", "Bauer", "Ina", "Schriftführer"},
        {"TV Abtswind", "Zeller", "Uta", "Kassier"},
        {"TSV Dorf", "Ärmel", "Lea", "Trainer"},
        {"TV Abtswind", "", "Ohne", "Trainer"},  // no name: never listed
        {"", "Huber", "Anna", ""},
    };
    for (const auto &r : rows)
        f.exec(QStringLiteral("INSERT INTO Adressen (AdrVerein, AdrName, AdrVorname, AdrFunktion, AdrAnrede, "
                              "AdrStrasse, AdrPLZ, AdrOrt, AdrTelPriv, AdrTelGesch, AdrTelFax, AdrTelMobil, AdrEMail, "
                              "AdrBemerk) VALUES (?, ?, ?, ?, 'Frau', 'Weg 1', '97355', 'Ort', '1', '2', '3', '4', "
                              "'m@x.de', 'Bem')"),
               {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3])});
}

QStringList names(const AddressGrid &g)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.cell(r, AdrColName);
    return out;
}

} // namespace

TEST(AddressLists, ClubAndFunctionLists)
{
    test::ListFixture f;
    seed(f);
    // Repeated clubs appear once and the empty club gives no entry. The entry for all comes first,
    // the others follow sorted.
    EXPECT_EQ(clubEntries(f.dm.db()), QStringList({"alle Vereine", "TSV Dorf", "TV Abtswind"}));
    EXPECT_EQ(functionEntries(f.dm.db()), QStringList({"alle Funktionen", "Kassier", "Schriftführer", "Trainer"}));
}

// Club and function are bound values: a quote in them is just a character.
TEST(AddressLists, ListByClubAndFunction)
{
    test::ListFixture f;
    seed(f);
    // An empty club or function sets no restriction, so the row that has neither turns up only in
    // the first case. Ä sorts with A, where a plain comparison of character codes would put it
    // last.
    const struct {
        const char *club;
        const char *function;
        QStringList names;
    } cases[] = {
        {"", "", {"Ärmel", "Bauer", "Huber", "Meier", "Zeller"}},
        {"TV Abtswind", "", {"Meier", "Zeller"}},
        {"", "Trainer", {"Ärmel", "Meier"}},
        {"TSV Dorf", "Trainer", {"Ärmel"}},
        {"TSV Dorf", "Kassier", {}},               // no address shares both
        {"x' OR '1'='1", "", {}},
    };
    // One grid serves all cases, so a load has to replace the rows of the one before.
    AddressGrid g;
    for (const auto &c : cases) {
        ASSERT_TRUE(g.load(f.dm.db(), QString::fromUtf8(c.club), QString::fromUtf8(c.function)).ok());
        EXPECT_EQ(names(g), c.names) << c.club << " / " << c.function;
    }
}

// Marks: toggled by row, all set or cleared, gone when the list is read again.
TEST(AddressLists, MarksAndTheirColour)
{
    test::ListFixture f;
    seed(f);
    AddressGrid g;
    ASSERT_TRUE(g.load(f.dm.db(), {}, {}).ok());
    EXPECT_EQ(g.markedCount(), 0);
    g.toggleMark(1);
    EXPECT_TRUE(g.isMarked(1));
    EXPECT_EQ(g.index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 170));
    // Row 0 is the unmarked counterpart: the colour must not spread to other rows.
    EXPECT_EQ(g.index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
    g.toggleMark(1);
    EXPECT_FALSE(g.isMarked(1));
    g.setAllMarks(true);
    // Six rows are seeded, but the one without a name is not listed.
    EXPECT_EQ(g.markedCount(), 5);
    ASSERT_TRUE(g.load(f.dm.db(), QStringLiteral("TV Abtswind"), {}).ok());
    EXPECT_EQ(g.markedCount(), 0);
    g.setAllMarks(true);
    g.setAllMarks(false);
    EXPECT_EQ(g.markedCount(), 0);
}

TEST(AddressLists, PrintVariablesFollowTheOptions)
{
    // The mixed case has only the middle option set, so it would show that option landing in a
    // neighbour's variable.
    const struct {
        AddressPrintOptions options;
        QList<int> values;
    } cases[] = {
        {{true, true, true}, {1, 1, 1}},
        {{false, false, false}, {0, 0, 0}},
        {{false, true, false}, {0, 1, 0}},
    };
    for (const auto &c : cases) {
        QList<int> values;
        QStringList keys;
        for (const auto &[name, value] : addressPrintVariables(c.options)) {
            keys << name;
            values << value;
        }
        EXPECT_EQ(keys, QStringList({"AusVerein", "AusTel", "AusBemerk"}));
        EXPECT_EQ(values, c.values);
    }
}

// Temp holds the marked rows in grid order with all fourteen fields.
TEST(AddressLists, ScratchTableHoldsTheMarkedRows)
{
    test::ListFixture f;
    seed(f);
    AddressGrid g;
    ASSERT_TRUE(g.load(f.dm.db(), {}, {}).ok());
    // Row 4 is marked before row 0, yet row 0 gets number 1 in Temp: the order in the grid counts,
    // not the order of marking.
    g.toggleMark(4); // Zeller
    g.toggleMark(0); // Ärmel
    ASSERT_TRUE(fillAddressList(f.dm.tempDb(), g).ok());
    // Selecting with * also fixes the column order: the running number, then the fourteen fields.
    EXPECT_EQ(f.rows(f.dm.tempDb(), "SELECT * FROM Temp"),
              QStringList({"1|TSV Dorf|Trainer|Frau|Ärmel|Lea|Weg 1|97355|Ort|1|2|3|4|m@x.de|Bem",
                           "2|TV Abtswind|Kassier|Frau|Zeller|Uta|Weg 1|97355|Ort|1|2|3|4|m@x.de|Bem"}));
    g.setAllMarks(false);
    // Row 2 is the address without club and function; the numbering starts at 1 again.
    g.toggleMark(2);
    ASSERT_TRUE(fillAddressList(f.dm.tempDb(), g).ok()); // replaces the previous table
    EXPECT_EQ(f.rows(f.dm.tempDb(), "SELECT AdrLfdNr, AdrName FROM Temp"), QStringList({"1|Huber"}));
}
