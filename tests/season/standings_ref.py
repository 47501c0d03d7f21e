#!/usr/bin/env python3
"""Reference league tables for the differential test, written from the rules
of the standings computation and independent of the program's code.

    standings_ref.py OUT PLANFILE...

OUT receives one line per team and matchday, in place order:
file, matchday, place, team, previous place, the 24 counters (all, home,
away: played, won, drawn, lost, goals, against, plus, minus), the three
goal quotients.

Settled readings: a blank score field means no result; team numbers outside
1..24 take no part and of a duplicated number the first row counts; goals
below 1 count as 0 in the quotient rule; the goals part compares goal counts
as numbers (more goals rank higher).
"""
import os
import sys

KINDS = ["Spiele", "Gew", "Unent", "Verl", "Tore", "Gegen", "Plus", "Minus"]
FIELDS = [p + k for p in "GHA" for k in KINDS]


def number(text, blank):
    text = text.strip()
    return blank if text == "" else int(text)


def load(path):
    with open(path, "rb") as f:
        rows = [r.split("\t") for r in f.read().decode("cp1252").replace("\r\n", "\n").split("\n")[1:]]
    pid = next((r for r in rows if r[0] == "PID"), None)
    win = 3 if pid is not None and pid[10] == "1" else 2
    by_difference = pid is not None and pid[21] == "1"
    clubs = {}
    for r in rows:
        if r[0] == "STV":
            nr = int(r[1])
            if 1 <= nr <= 24 and nr not in clubs:
                clubs[nr] = {"ak": r[5].strip() == "1", "abzug": number(r[4], 0),
                             "tore": number(r[6], 0), "gegen": number(r[7], 0)}
    games = []
    for r in rows:
        if r[0] == "SPLAN":
            games.append({"day": int(r[1]), "home": int(r[2]), "away": int(r[3]),
                          "t1": number(r[6], None), "t2": number(r[7], None),
                          "e": number(r[41], 0), "f": number(r[42], 0), "g": number(r[43], 0), "h": number(r[44], 0),
                          "p1": number(r[45], 0), "p2": number(r[46], 0)})
    return win, by_difference, clubs, games


def fresh_line():
    return dict({k: 0 for k in FIELDS}, Verein=0, Platz=0, PlatzVor=0)


def quotient_value(t, g):
    if t > 0 and g <= 0:
        return t * 1000.0
    if t <= 0 and g > 0:
        return -(g * 1000.0)
    if t <= 0 and g <= 0:
        return 0.0
    return t / g


def sort_key(line, ak, win, by_difference):
    key = "0" if ak else "1"
    key += "%04d" % (line["GPlus"] + 1500)
    if win == 2:
        key += "%04d" % (9999 - line["GMinus"])
    t, g = line["GTore"], line["GGegen"]
    if by_difference:
        key += "%04d" % (t - g + 5000) + "%04d" % (t + 1000)
    else:
        if t <= 0 and g <= 0:
            part = 50000000
        elif g <= 0:
            part = t * 1000 + 50000000
        elif t <= 0:
            part = 50000000 - g * 1000
        else:
            part = (t * 100) // g + 50000000
        key += "%08d" % part + "%05d" % (t if t >= 1 else 0)
    return key + "%03d" % (line["Verein"] + 100)


def season(win, by_difference, clubs, games):
    pend = {nr: dict(c) for nr, c in clubs.items()}
    blank = {"ak": False, "abzug": 0, "tore": 0, "gegen": 0}
    last = max([g["day"] for g in games], default=0)
    tables = []
    previous = None
    for day in range(1, last + 1):
        lines = {}
        if previous is None:
            for nr in clubs:
                lines[nr] = fresh_line()
                lines[nr]["Verein"] = nr
        else:
            for row in previous:
                lines[row["Verein"]] = dict(row)

        def line_of(nr):
            if nr not in lines:
                lines[nr] = fresh_line()   # collects matches of no ranked team
            return lines[nr]

        for m in [g for g in games if g["day"] == day]:
            t1, t2 = m["t1"], m["t2"]
            if t1 is None or t2 is None:
                continue
            if not ((t1 >= 0 and t2 >= 0) or t1 == -7 or t2 == -7):
                continue
            home_nr = m["home"] if 1 <= m["home"] <= 24 else 0
            away_nr = m["away"] if 1 <= m["away"] <= 24 else 0
            ph = pend[home_nr] if home_nr in pend else dict(blank)
            pa = pend[away_nr] if away_nr in pend else dict(blank)
            home, away = line_of(home_nr), line_of(away_nr)
            e, f, g, h, p1, p2 = m["e"], m["f"], m["g"], m["h"], m["p1"], m["p2"]
            with_goals = e >= 0 and g >= 0
            if with_goals:
                result = "home" if e > g else ("draw" if e == g else "away")
            elif e == -7 and g == 0:
                result = "home"
            elif e == 0 and g == -7:
                result = "away"
            elif e == -7 and g == -7:
                result = "double"
            else:
                result = "none"

            if ph["ak"] == pa["ak"]:
                for ln, side, gf, ga, pend_ in ((home, "H", e, f, ph), (away, "A", g, h, pa)):
                    ln["GSpiele"] += 1
                    ln[side + "Spiele"] += 1
                    if with_goals:
                        ln["GTore"] += gf
                        ln[side + "Tore"] += gf
                        ln["GGegen"] += ga
                        ln[side + "Gegen"] += ga
                    for field, name in (("GTore", "tore"), ("GGegen", "gegen")):
                        amount = pend_[name]
                        if amount > 0:
                            ln[field] += amount
                            pend_[name] = 0
                        elif amount < 0:
                            if ln[field] + amount < 0:
                                pend_[name] = amount + ln[field]
                                ln[field] = 0
                            else:
                                ln[field] += amount
                                pend_[name] = 0
                home["GPlus"] += p1
                home["GMinus"] += p2
                away["GPlus"] += p2
                away["GMinus"] += p1
                if result == "home":
                    home["GGew"] += 1; home["HGew"] += 1; home["HPlus"] += win
                    away["GVerl"] += 1; away["AVerl"] += 1; away["AMinus"] += win
                elif result == "away":
                    home["GVerl"] += 1; home["HVerl"] += 1; home["HMinus"] += win
                    away["GGew"] += 1; away["AGew"] += 1; away["APlus"] += win
                elif result == "draw" and (p1 > 0 or p2 > 0):
                    for ln, side in ((home, "H"), (away, "A")):
                        ln["GUnent"] += 1; ln[side + "Unent"] += 1; ln[side + "Plus"] += 1; ln[side + "Minus"] += 1
                elif result == "draw":
                    for ln, side in ((home, "H"), (away, "A")):
                        ln["GVerl"] += 1; ln[side + "Verl"] += 1; ln["GMinus"] += win; ln[side + "Minus"] += win
                continue

            # one side out of competition: only that side counts
            if ph["ak"]:
                ln, side, gf, ga, own, other, pend_ = home, "H", e, f, p1, p2, ph
                won, lost = result == "home", result in ("away", "double")
            else:
                ln, side, gf, ga, own, other, pend_ = away, "A", g, h, p2, p1, pa
                won, lost = result in ("away", "double"), result == "home"
            ln["GSpiele"] += 1
            ln[side + "Spiele"] += 1
            if with_goals:
                ln["GTore"] += gf; ln[side + "Tore"] += gf
                ln["GGegen"] += ga; ln[side + "Gegen"] += ga
            if ln["GTore"] >= pend_["tore"]:
                ln["GTore"] += pend_["tore"]; pend_["tore"] = 0
            if ln["GGegen"] >= pend_["gegen"]:
                ln["GGegen"] += pend_["gegen"]; pend_["gegen"] = 0
            ln["GPlus"] += own
            if ln["GPlus"] >= pend_["abzug"]:
                ln["GPlus"] -= pend_["abzug"]; pend_["abzug"] = 0
            ln["GMinus"] += other
            if won:
                ln["GGew"] += 1; ln[side + "Gew"] += 1; ln[side + "Plus"] += win
            elif result == "draw":
                ln["GUnent"] += 1; ln[side + "Unent"] += 1; ln[side + "Plus"] += 1; ln[side + "Minus"] += 1
            elif lost:
                ln["GVerl"] += 1; ln[side + "Verl"] += 1
                if ph["ak"]:
                    ln["GMinus"] += win
                ln[side + "Minus"] += win

        for nr in range(1, 25):
            if nr in pend and pend[nr]["abzug"] > 0:
                line_of(nr)["GPlus"] -= pend[nr]["abzug"]
                pend[nr]["abzug"] = 0
        keyed = sorted(((sort_key(ln, pend.get(nr, blank)["ak"], win, by_difference), nr)
                        for nr, ln in lines.items() if ln["Verein"] > 0), reverse=True)
        table = []
        for place, (_, nr) in enumerate(keyed, start=1):
            row = dict(lines[nr])
            row["PlatzVor"] = row["Platz"]
            row["Platz"] = place
            table.append(row)
        tables.append(table)
        previous = table
    return tables


def main():
    out = open(sys.argv[1], "w")
    for path in sys.argv[2:]:
        win, by_difference, clubs, games = load(path)
        for day, table in enumerate(season(win, by_difference, clubs, games), start=1):
            for row in table:
                values = [row["Platz"], row["Verein"], row["PlatzVor"]] + [row[k] for k in FIELDS]
                quotients = [quotient_value(row[p + "Tore"], row[p + "Gegen"]) for p in "GHA"]
                out.write("\t".join([os.path.basename(path), str(day)] + [str(v) for v in values]
                                    + [repr(q) for q in quotients]) + "\n")


if __name__ == "__main__":
    main()
