# Writes the member list as Excel would hold it: shared strings, dates as
# serial numbers with a date format, a postcode with a zero-padded format,
# a plain serial number in a date column, a second sheet after the first.
import sys
from datetime import date
from openpyxl import Workbook

wb = Workbook()
ws = wb.active
ws.title = "Mitglieder"
ws.append(["Pass-Nr.", "Name", "Vorname", "Geburtsdatum", "PLZ", "Ort", "Eintritt", "Geschlecht"])
ws.append(["P100", "Müller", "Anna", date(2005, 3, 14), 97355, "Abtswind", None, "w"])
ws.append(["P101", "Schmidt", "Lena", date(2008, 7, 1), 1067, "Dresden", None, "w"])
ws.append(["P201", "Neu", "Nora", date(2011, 5, 5), 97355, "Abtswind", 44000, "w"])
ws.append(["P104", "Fischer", "Mia", "09.09.2012", 97355, "Abtswind", None, "w"])
ws.append(["P105", "Wagner", "Tom", date(2003, 2, 2), 97355, "Abtswind", date(2020, 6, 17), "m"])
for row in ws.iter_rows(min_row=2, min_col=4, max_col=4):
    for c in row:
        if not isinstance(c.value, str):
            c.number_format = "DD.MM.YYYY"
for row in ws.iter_rows(min_row=2, min_col=5, max_col=5):
    for c in row:
        c.number_format = "00000"
ws["G6"].number_format = "DD.MM.YYYY"
other = wb.create_sheet("Alt")
other.append(["nicht", "diese", "Tabelle"])
wb.save(sys.argv[1])
