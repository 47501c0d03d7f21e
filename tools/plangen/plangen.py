#!/usr/bin/env python3
"""Writes realistic plan files (".VXSP") for tests, benchmarks and the demo server.

One plan:   plangen.py --teams 10 --double --hall --out FILE [options]
Many plans: plangen.py --batch DIR --count 300 --seed 7   (random settings each)

The files are Windows-1252 text with CR LF lines and TAB-separated fields: a
first line that is no record, then PID, SL, PW, STV, TERM, SPLAN, PSPF, TAB,
V, K, P and SR lines.
"""
import argparse
import datetime
import os
import random

PLACES = ["Röthlein", "Großlangheim", "Abtswind", "Kitzingen", "Schweinfurt", "Gerolzhofen", "Dettelbach",
          "Volkach", "Wiesentheid", "Prichsenstadt", "Sulzheim", "Grettstadt", "Bergrheinfeld", "Sennfeld",
          "Gochsheim", "Schwebheim", "Dingolshausen", "Oberschwarzach", "Donnersdorf", "Knetzgau",
          "Eltmann", "Zeil", "Haßfurt", "Münnerstadt", "Werneck", "Euerbach", "Niederwerrn", "Üchtelhausen"]
PREFIXES = ["TSV", "SV", "TV", "FC", "DJK", "SC", "TG"]
# Table Altersklassen by LfdNr; a plan's "Altersstufe" counts from 1 ("Frauen 30").
AGE_CLASSES = ["Frauen 30", "Frauen", "Jugend 19", "Jugend 15", "Jugend 12", "Jugend 9", "Jugend 7"]


def rounds_of(n):
    """Circle method; None is the bye."""
    teams = list(range(1, n + 1))
    if n % 2:
        teams.append(None)
    m = len(teams)
    out = []
    for r in range(m - 1):
        pairs = []
        for i in range(m // 2):
            a, b = teams[i], teams[m - 1 - i]
            pairs.append((a, b) if (r + i) % 2 == 0 else (b, a))
        out.append(pairs)
        teams = [teams[0]] + [teams[-1]] + teams[1:-1]
    return out


class Plan:
    def __init__(self, a, rng):
        self.a = a
        self.rng = rng
        self.win = 3 if a.three_points else 2
        self.lines = []

    def result(self):
        """Scores of a played match: (ToreV1, ToreV2, Orig1, Orig2, Wert e, f, g, h, P1, P2, Wertung, Ausg, text)."""
        a, r, W = self.a, self.rng, self.win
        x = r.random()
        if x < a.forfeits:
            if r.random() < 0.15:  # both sides lose the match
                return (-7, -7, -7, -7, -7, -7, -7, -7, 0, 0, 1, 0, "X : X")
            if r.random() < 0.5:
                return (-7, 0, -7, 0, -7, 0, 0, -7, W, 0, 1, 0, "X : 0")
            return (0, -7, 0, -7, 0, -7, -7, 0, 0, W, 1, 0, "0 : X")
        x -= a.forfeits
        if x < a.postponed:
            return (-3, -3, -3, -3, 0, 0, 0, 0, 0, 0, 0, 0, "verl.")
        x -= a.postponed
        if x < a.cancelled:
            return (-5, -5, -5, -5, 0, 0, 0, 0, 0, 0, 0, 1, "ausg.")
        g1, g2 = r.randint(0, 24), r.randint(0, 24)
        if r.random() < 0.12:
            g2 = g1
        if g1 > g2:
            p1, p2 = W, 0
        elif g1 == g2:
            p1, p2 = 1, 1
        else:
            p1, p2 = 0, W
        wertung = 0
        e, f, g, h = g1, g2, g2, g1
        if g1 == g2 and r.random() < 0.15:  # draw scored against both
            p1, p2, wertung = 0, 0, 1
        elif r.random() < 0.04:  # scored by decision
            e, f, g, h = 0, 10, 10, 0
            p1, p2, wertung = 0, W, 1
        return (g1, g2, g1, g2, e, f, g, h, p1, p2, wertung, 0, f"{g1} : {g2}")


def generate(a, rng):
    p = Plan(a, rng)
    W = p.win
    n = a.teams
    first_year = int(a.season[:4])
    hall = a.hall
    start = datetime.date(first_year, 10, 4) if hall else datetime.date(first_year, 4, 12)
    names = []
    used = set()
    for i in range(n):
        while True:
            nm = f"{rng.choice(PREFIXES)} {rng.choice(PLACES)}"
            if nm not in used:
                used.add(nm)
                break
        if rng.random() < 0.15:
            nm += " II"
        names.append(nm)
    stamm = [str(60000 + rng.randint(1, 999)) for _ in range(n)]

    # Fixtures: (matchday, home, away, cupHome, cupAway)
    fixtures = []
    byes = []
    if a.cup:
        size = 1
        while size < n:
            size *= 2
        order = list(range(1, n + 1))
        rng.shuffle(order)
        free = size - n   # teams that skip the first round
        pairs = [(order[i], None) for i in range(free)]
        rest = order[free:]
        pairs += [(rest[i], rest[i + 1]) for i in range(0, len(rest), 2)]
        rng.shuffle(pairs)
        prev = []
        day = 1
        for h, w in pairs:
            if h is None or w is None:
                byes.append((day, h or w))
                prev.append(("team", h or w))
            else:
                fixtures.append((day, h, w, 0, 0))
                prev.append(("match", len(fixtures)))
        while len(prev) > 1:
            day += 1
            nxt = []
            for i in range(0, len(prev), 2):
                (k1, v1), (k2, v2) = prev[i], prev[i + 1]
                home = v1 if k1 == "team" else 0
                away = v2 if k2 == "team" else 0
                fixtures.append((day, home, away, v1 if k1 == "match" else 0, v2 if k2 == "match" else 0))
                nxt.append(("match", len(fixtures)))
            prev = nxt
        days = day
    else:
        rs = rounds_of(n)
        if a.double:
            rs = rs + [[(b, h) for (h, b) in r] for r in rs]
        per_day = 2 if (hall and a.tournament) else 1
        days = (len(rs) + per_day - 1) // per_day
        for ri, r in enumerate(rs):
            day = ri // per_day + 1
            for h, w in r:
                if h is None or w is None:
                    byes.append((day, h or w))
                else:
                    fixtures.append((day, h, w, 0, 0))
        if a.shuffle:
            # stored order within a matchday need not follow the match numbers
            byday = {}
            for f in fixtures:
                byday.setdefault(f[0], []).append(f)
            fixtures = []
            for d in sorted(byday):
                lst = byday[d]
                rng.shuffle(lst)
                fixtures.extend(lst)

    played_days = round(days * a.played)
    code = a.code
    plantyp = "P" if a.cup else "S"
    staffeltyp = "P" if a.cup else a.staffeltyp
    age = 1 + rng.randrange(len(AGE_CLASSES)) if a.age is None else a.age
    stand = datetime.datetime(first_year + (1 if hall else 0), 2 if hall else 7, 1, 18, 30, 0)
    bez = a.name or f"{'Kreisliga' if not a.cup else 'Kreispokal'} {AGE_CLASSES[age - 1]} {'Halle' if hall else 'Feld'}"
    L = p.lines
    L.append("VELMORA-SPIELPLAN\t1\t" + code)
    L.append("\t".join([
        "PID", bez, "Halle" if hall else "Feld", str(n), str(days), "1", a.season, stand.strftime("%d.%m.%Y %H:%M:%S"),
        plantyp, staffeltyp, "1" if a.three_points else "0", "2 x 20 min" if hall else "2 x 25 min", "1",
        "" if a.cup else "1", "" if a.cup else "2", str(age), "Kreisliga", "w", str(len(fixtures)),
        "0" if a.cup else "1", "0", "1" if a.goal_difference else "0", "", "1", "1", "K" + code[-6:], code,
        "1", "0", "1", "0", "", "Korbball-Kreisverband", bez, a.season]))
    L.append("\t".join(["SL", "Kraus", "Martina", "Hauptstraße 4", "97525 Schwebheim", "09723 1234",
                        "staffelleiter@example.org"]))
    L.append("\t".join(["PW", "Öhrlein", "Jürgen", "Am Markt 2", "97447 Gerolzhofen", "09382 555",
                        "presse@example.org"]))
    ak_team = rng.randint(1, n) if (a.out_of_competition and n > 2) else 0
    for i in range(n):
        abzug = rng.choice([1, 2, 3, 4]) if rng.random() < a.deductions else 0
        korr_t = rng.choice([-9, -5, -2, 3, 6]) if rng.random() < a.corrections else 0
        korr_g = rng.choice([-7, -3, 2, 5]) if rng.random() < a.corrections else 0
        blank = a.blank_corrections and rng.random() < 0.3
        L.append("\t".join(["STV", str(i + 1), stamm[i], names[i], "" if blank and not abzug else str(abzug),
                            "1" if i + 1 == ak_team else "0", "" if blank and not korr_t else str(korr_t),
                            "" if blank and not korr_g else str(korr_g), f"{i + 1:02d}", "0",
                            names[i], "rot", "weiß"]))
    for d in range(1, days + 1):
        date = start + datetime.timedelta(days=7 * (d - 1))
        bye_text = ", ".join(names[t - 1] for (dd, t) in byes if dd == d)
        L.append("\t".join(["TERM", str(d), "S", date.strftime("%d.%m.%Y"), "14:00", f"{d}. Spieltag", bye_text,
                            "0", rng.choice(PLACES), "", "", f"Halle {rng.choice(PLACES)}" if hall else "",
                            stamm[rng.randrange(n)]]))
    for (d, t) in byes:
        L.append("\t".join(["PSPF", str(d), str(t), stamm[t - 1]]))
    counted = []
    for idx, (d, h, w, ph, pa) in enumerate(fixtures, start=1):
        date = start + datetime.timedelta(days=7 * (d - 1))
        open_slot = h == 0 or w == 0
        if d <= played_days and not open_slot:
            r = p.result()
        else:
            r = (-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, "")
        t1, t2, o1, o2, e, f, g, hh, p1, p2, wertung, ausg, text = r
        half = (t1 // 2, t2 // 2) if t1 >= 0 and t2 >= 0 else (-1, -1)
        played = t1 >= 0 and t2 >= 0
        blank_fp = rng.random() < 0.3
        fp = [""] * 11 if blank_fp else [str(rng.randint(0, 2) if played else 0) for _ in range(11)]
        fp[0] = "" if blank_fp else str(rng.randint(20, 300) if played else 0)
        sr = str(rng.randint(100, 130))
        fields = ["SPLAN", str(d), str(h), str(w), stamm[h - 1] if h else "0", stamm[w - 1] if w else "0",
                  str(t1), str(t2), str(t1), str(t2), str(half[0]), str(half[1]), sr,
                  "P-" + (stamm[h - 1] if h else "0"), "0", "0", date.strftime("%d.%m.%Y"),
                  date.strftime("%d.%m.%Y"), "14:00" if idx % 2 else "15:30", str(wertung), "0", text,
                  "", str(idx), "" if a.cup else str(idx + len(fixtures) // 2), str(100 + idx),
                  rng.choice(["25,00", "30.50", "", "0"])] + fp + [
                  "0", str(o1), str(o2), str(e), str(f), str(g), str(hh), str(p1), str(p2), str(ausg),
                  str(ph), str(pa), "", "1" if played and rng.random() < 0.5 else "0"]
        L.append("\t".join(fields))
        if (t1 >= 0 and t2 >= 0) or t1 == -7 or t2 == -7:
            counted.append((d, h, w, max(e, 0), max(g, 0), p1, p2))
    if a.tab and not a.cup:
        write_tab(L, n, counted, played_days, W)
    for i in range(n):
        L.append("\t".join(["V", stamm[i], names[i]]))
    L.append("\t".join(["K", "1", "Schweinfurt", "", "", "", "", "", "", "", "1"]))
    L.append("\t".join(["K", "7", "Haßberge", "", "", "", "", "", "", "", "1"]))
    for i in range(min(n, 4)):
        L.append("\t".join(["P", "P-" + stamm[i], "Sportplatz " + rng.choice(PLACES), stamm[i]]))
    for k in range(100, 104):
        L.append("\t".join(["SR", str(k), "", rng.choice(["Schmitt", "Weiß", "Bäuerlein"]),
                            rng.choice(["Anna", "Jörg", "Lena"])]))
    return p.lines


def write_tab(L, n, counted, played_days, W):
    """The association's tables as of the file: plain counting, points then goal difference."""
    tot = {t: [0] * 24 for t in range(1, n + 1)}
    place = {t: 0 for t in range(1, n + 1)}
    for d in range(1, played_days + 1):
        for (dd, h, w, gh, gw, p1, p2) in counted:
            if dd != d:
                continue
            for t, base, gf, ga, pf, pa in ((h, 8, gh, gw, p1, p2), (w, 16, gw, gh, p2, p1)):
                c = tot[t]
                for off in (0, base):
                    c[off] += 1
                    c[off + (1 if pf > pa else 2 if pf == pa else 3)] += 1
                    c[off + 4] += gf
                    c[off + 5] += ga
                    c[off + 6] += pf
                    c[off + 7] += pa
        ranked = sorted(tot, key=lambda t: (-(tot[t][6]), -(tot[t][4] - tot[t][5]), t))
        rows = []
        for j, t in enumerate(ranked, start=1):
            c = tot[t]
            q = "" if (c[4] == 0 and c[5] == 0) else f"{c[4] / c[5]:.3f}".replace(".", ",") if c[5] else str(c[4] * 1000)
            rows.append(["TAB", str(t), str(d), str(j), str(place[t])] + [str(v) for v in c] + [q, "", ""])
            place[t] = j
        L.extend("\t".join(r) for r in rows)


def add_args(ap):
    ap.add_argument("--teams", type=int, default=8)
    ap.add_argument("--double", action="store_true", help="double round robin")
    ap.add_argument("--hall", action="store_true")
    ap.add_argument("--tournament", action="store_true", help="hall: two rounds per matchday")
    ap.add_argument("--three-points", action="store_true")
    ap.add_argument("--goal-difference", action="store_true")
    ap.add_argument("--cup", action="store_true", help="cup plan of kind P with open slots")
    ap.add_argument("--played", type=float, default=0.6, help="share of matchdays with results")
    ap.add_argument("--forfeits", type=float, default=0.03)
    ap.add_argument("--postponed", type=float, default=0.03)
    ap.add_argument("--cancelled", type=float, default=0.02)
    ap.add_argument("--deductions", type=float, default=0.0, help="share of teams with points deducted")
    ap.add_argument("--corrections", type=float, default=0.0, help="share of teams with goal corrections")
    ap.add_argument("--blank-corrections", action="store_true", help="leave zero corrections blank")
    ap.add_argument("--out-of-competition", action="store_true")
    ap.add_argument("--shuffle", action="store_true", help="store matches of a matchday out of number order")
    ap.add_argument("--tab", action="store_true", help="write the association's TAB lines")
    ap.add_argument("--staffeltyp", default="S")
    ap.add_argument("--season", default="2014")
    ap.add_argument("--code", default="KBKLF01")
    ap.add_argument("--name", default="")
    ap.add_argument("--age", type=int, default=None, choices=range(1, len(AGE_CLASSES) + 1),
                    help="Altersstufe, 1 = Frauen 30 ... 7 = Jugend 7 (default: random)")
    ap.add_argument("--seed", type=int, default=1)


def write(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_args(ap)
    ap.add_argument("--out")
    ap.add_argument("--batch", help="folder for many random plans")
    ap.add_argument("--count", type=int, default=100)
    a = ap.parse_args()
    if a.batch:
        os.makedirs(a.batch, exist_ok=True)
        master = random.Random(a.seed)
        for i in range(a.count):
            b = argparse.Namespace(**vars(a))
            r = random.Random(master.random())
            b.teams = r.randint(2, 24)
            b.double = r.random() < 0.6
            b.hall = r.random() < 0.5
            b.tournament = b.hall and r.random() < 0.5
            b.three_points = r.random() < 0.5
            b.goal_difference = r.random() < 0.5
            b.cup = r.random() < 0.08
            b.played = r.choice([0.0, 0.3, 0.7, 1.0, 1.0])
            b.forfeits = r.choice([0.0, 0.05, 0.15])
            b.postponed = r.choice([0.0, 0.05])
            b.cancelled = r.choice([0.0, 0.05])
            b.deductions = r.choice([0.0, 0.0, 0.2])
            b.corrections = r.choice([0.0, 0.2, 0.4])
            b.blank_corrections = r.random() < 0.3
            b.out_of_competition = r.random() < 0.35
            b.shuffle = r.random() < 0.5
            b.tab = r.random() < 0.3
            b.season = r.choice(["2013", "2014", "2014/2015"])
            b.code = f"GEN{i:05d}"
            write(os.path.join(a.batch, f"plan{i:04d}.VXSP"), generate(b, r))
        return
    if not a.out:
        ap.error("--out or --batch is required")
    write(a.out, generate(a, random.Random(a.seed)))


if __name__ == "__main__":
    main()
