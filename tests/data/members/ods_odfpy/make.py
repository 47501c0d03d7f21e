# Writes the member list as an office suite holds it: a cover sheet first,
# the members on the second sheet, date cells with their date value, a
# postcode shown with its leading zero, repeated empty cells and rows.
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P

doc = OpenDocumentSpreadsheet()

def text(value, repeat=None):
    c = TableCell(valuetype="string") if repeat is None else TableCell(valuetype="string", numbercolumnsrepeated=repeat)
    c.addElement(P(text=value))
    return c

def day(iso, shown):
    c = TableCell(valuetype="date", datevalue=iso)
    c.addElement(P(text=shown))
    return c

def number(value, shown):
    c = TableCell(valuetype="float", value=value)
    c.addElement(P(text=shown))
    return c

def row(*cells, repeat=None):
    r = TableRow() if repeat is None else TableRow(numberrowsrepeated=repeat)
    for c in cells:
        r.addElement(c)
    r.addElement(TableCell(numbercolumnsrepeated=1016))
    return r

cover = Table(name="Deckblatt")
cover.addElement(row(text("Mitgliederliste TSV")))
doc.spreadsheet.addElement(cover)

t = Table(name="Mitglieder")
t.addElement(row(text("Passnummer"), text("Nachname"), text("Vorname"), text("Geb.-Datum"), TableCell(),
                 text("Straße"), text("PLZ"), text("E-Mail")))
t.addElement(row(text("P100"), text("Müller"), text("Anna"), day("2005-03-14", "14.03.05"), TableCell(),
                 text("Weg 1"), number("97355", "97355"), text("a@b.de")))
t.addElement(row(text("P102"), text("Weber"), text("Paula"), day("1990-11-30", "30.11.90"), TableCell(),
                 text("Neue Str. 1"), number("1067", "01067"), text("a@b.de")))
t.addElement(row(TableCell(numbercolumnsrepeated=8), repeat=2))
t.addElement(row(text("P500"), text("Zorn"), text("Zoe"), day("2001-01-01T00:00:00", "01.01.01"), TableCell(),
                 text("Weg 9"), number("97355", "97355"), text("z@b.de")))
t.addElement(row(text("P501"), TableCell(), text("Ohne"), day("2001-01-02", "02.01.01")))
t.addElement(row(TableCell(numbercolumnsrepeated=8), repeat=1048000))
doc.spreadsheet.addElement(t)
doc.save(sys.argv[1])
