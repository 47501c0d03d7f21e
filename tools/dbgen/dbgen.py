#!/usr/bin/python3
"""Fills a register database (made by a first start of VelmoraKB) with players,
addresses and season plans with results until the file reaches a size.

    dbgen.py DATABASE MEGABYTES [CLUBNUMBER]

The club record gets the club number; every player already carries it, as
after any earlier start. Same arguments, same file."""
import os
import random
import sqlite3
import sys

NAMES = ["Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
         "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Öztürk", "Klein", "Wolf", "Schröder"]
FIRST = ["Anna", "Lena", "Uta", "Ida", "Eva", "Jana", "Lea", "Mia", "Sara", "Tina", "Ute", "Zoe"]
TOWNS = ["Abtswind", "Kitzingen", "Schweinfurt", "Volkach", "Dettelbach", "Gerolzhofen", "Wiesentheid"]


def players(cur, rng, first, count, club):
    rows = []
    for i in range(first, first + count):
        year = rng.randint(1960, 2015)
        end = str(rng.randint(2020, 2030)) if rng.random() < 0.5 else None
        rows.append((f"P-{i:08d}", rng.choice(NAMES), rng.choice(FIRST), f"{year}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}",
                     rng.randint(0, 1), 1, rng.randint(0, 1), rng.randint(0, 1), 1, end,
                     f"{end}-12-31" if end else None, 0, rng.randint(0, 1),
                     f"Hauptstraße {rng.randint(1, 200)}", str(rng.randint(10000, 99999)), rng.choice(TOWNS),
                     f"0931 {rng.randint(100000, 999999)}", f"spielerin{i}@example.org",
                     f"Mannschaft {rng.randint(1, 8)}, seit {rng.randint(1990, 2020)}", rng.randint(0, 300), club))
    cur.executemany("INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Geschlecht, Aktiv, SpBerHalle, SpBerFeld, "
                    "SpBerHalleFeld, SpBerEndeJahr, SpBerEnde, NeuerPass, Korbhueter, Strasse, PLZ, Ort, Telefon1, EMail, "
                    "Bemerkung, AnzSpiele, Verein) VALUES (" + ",".join("?" * 21) + ")", rows)


def addresses(cur, rng, first, count):
    rows = [(rng.choice(["Herr", "Frau", ""]), f"Verein {rng.randint(1, 120)}", rng.choice(NAMES), rng.choice(FIRST),
             "Abteilungsleitung", f"Ringstraße {rng.randint(1, 99)}", str(rng.randint(10000, 99999)), rng.choice(TOWNS),
             f"09321 {rng.randint(1000, 9999)}", f"adresse{i}@example.org", "Bemerkung " * rng.randint(1, 12))
            for i in range(first, first + count)]
    cur.executemany("INSERT INTO Adressen (AdrAnrede, AdrVerein, AdrName, AdrVorname, AdrFunktion, AdrStrasse, AdrPLZ, "
                    "AdrOrt, AdrTelPriv, AdrEMail, AdrBemerk) VALUES (?,?,?,?,?,?,?,?,?,?,?)", rows)


def plan(cur, rng, number):
    teams = 10
    cur.execute("INSERT INTO PlanID (Bezeichnung, Halle, Vereine, Spieltage, Spielzeit, Plantyp, Staffeltyp, Spielklasse, "
                "AnzSpiele, Kennung) VALUES (?,?,?,?,?,?,?,?,?,?)",
                (f"Kreisliga {number}", number % 2, teams, 2 * (teams - 1), "2014", "R", "S", "Kreisliga",
                 teams * (teams - 1), f"K{number:06d}"))
    pid = cur.lastrowid
    matches, tables, dates = [], [], []
    for day in range(1, 2 * (teams - 1) + 1):
        dates.append((pid, day, "Spieltag", f"2014-{1 + day % 12:02d}-{1 + day % 28:02d}", "14:00", f"{day}. Spieltag",
                      rng.choice(TOWNS)))
        for k in range(teams // 2):
            a, b = rng.sample(range(1, teams + 1), 2)
            ga, gb = rng.randint(0, 30), rng.randint(0, 30)
            matches.append((pid, day, a, b, str(60000 + a), str(60000 + b), ga, gb, ga // 2, gb // 2,
                            f"2014-{1 + day % 12:02d}-{1 + day % 28:02d}", "14:00", day * 10 + k, ga, gb,
                            2 if ga > gb else 0, 2 if gb > ga else 0, f"SR-{rng.randint(1, 500)}"))
        for team in range(1, teams + 1):
            tables.append((pid, day, team, team, team, day, day // 2, 0, day - day // 2, rng.randint(0, 400),
                           rng.randint(0, 400), day, day))
    cur.executemany("INSERT INTO Spielplan (PlanID, Spieltag, Verein1, Verein2, Verein1Stamm, Verein2Stamm, ToreV1, "
                    "ToreV2, ToreHzV1, ToreHzV2, Datum, Zeit, SpielNr, ToreV1Wert, ToreV2Wert, PktV1, PktV2, SchiriNr) "
                    "VALUES (" + ",".join("?" * 18) + ")", matches)
    cur.executemany("INSERT INTO Tabellen (PlanID, Spieltag, Verein, Platz, PlatzVor, GSpiele, GGew, GUnent, GVerl, "
                    "GTore, GGegen, GPlus, GMinus) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", tables)
    cur.executemany("INSERT INTO Termine (PlanID, Spieltag, Typ, Datum, Zeit, Bezeichnung, Ort) VALUES (?,?,?,?,?,?,?)",
                    dates)


def main():
    path, megabytes = sys.argv[1], float(sys.argv[2])
    club = sys.argv[3] if len(sys.argv) > 3 else "60002"
    target = int(megabytes * 1000 * 1000)
    rng = random.Random(4711)
    con = sqlite3.connect(path)
    cur = con.cursor()
    cur.execute("UPDATE Lizenz SET VereinNr = ?, Verein = 'TSV Abtswind' WHERE rowid = (SELECT MIN(rowid) FROM Lizenz)",
                (club,))
    if cur.rowcount == 0:
        cur.execute("INSERT INTO Lizenz (VereinNr, Verein) VALUES (?, 'TSV Abtswind')", (club,))
    con.commit()
    player, address, plans = 1, 1, 1
    while os.path.getsize(path) < target:
        step = max(200, min(20000, (target - os.path.getsize(path)) // 600))
        players(cur, rng, player, step, club)
        player += step
        addresses(cur, rng, address, step // 4)
        address += step // 4
        for _ in range(max(1, step // 400)):
            plan(cur, rng, plans)
            plans += 1
        con.commit()
    con.close()
    print(f"{path}: {os.path.getsize(path)} bytes, {player - 1} players, {address - 1} addresses, {plans - 1} plans")


if __name__ == "__main__":
    main()
