#!/usr/bin/env python3
"""Writes the season files of the association's server from plan files (".VXSP").

    make_results.py --base DIR/ftp/haupt2/Korbball --season 2014/2015 PLAN.VXSP ... [options]

Writes, below the base folder (S = season with "/" as "-"):
    Ergebnisse/S.ERG      cabinet archive holding "Temp.XXX": one line a match
                          code;SpielNr;ToreV1;ToreV2;geprueft;Datum;;Staffel;Heim;Gast
    Termine/S.Term        cabinet archive holding "Temp.XXX": one line a match
                          code;SpielNr;;Staffel;Heim;Gast;Datum;Zeit
    Abzug/S/S.ABZ         plain text, one line a team: code;StaffNr;Abzug;KorrTore;KorrGegen

Only plans of the given season are taken. A match without a result gives "-1".
Changes for tests (repeatable):
    --result CODE:NR=A:B[:g]     server result A : B (":g" checked; "-1" for A clears it)
    --date CODE:NR=DD.MM.YYYY[@HH:MM]
    --correction CODE:STAFFNR=ABZUG,KORRTORE,KORRGEGEN
    --separator X                separator of the corrections file (default ";")
Needs the "gcab" program (Debian package gcab).
"""
import argparse
import os
import subprocess
import sys
import tempfile


def read_plan(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp1252")
    plan = {"teams": {}, "matches": [], "corrections": []}
    for line in text.splitlines()[1:]:
        f = line.split("\t")
        kind = f[0]
        if kind == "PID" and len(f) > 26:
            plan["name"], plan["season"], plan["code"] = f[1], f[6], f[26]
        elif kind == "STV" and len(f) > 7:
            plan["teams"][f[1]] = f[3]
            plan["corrections"].append((f[1], f[4] or "0", f[6] or "0", f[7] or "0"))
        elif kind == "SPLAN" and len(f) > 23:
            checked = f[51] if len(f) > 51 else "0"
            plan["matches"].append({"nr": f[23], "home": f[2], "away": f[3], "t1": f[6], "t2": f[7],
                                    "date": f[16].split(" ")[0], "set": f[17].split(" ")[0], "time": f[18],
                                    "checked": "1" if checked in ("1", "-1", "True", "true") else "0"})
    return plan


def score(value):
    try:
        return int(value)
    except ValueError:
        return -1


def pack(text_lines, archive):
    os.makedirs(os.path.dirname(archive), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        member = os.path.join(tmp, "Temp.XXX")
        with open(member, "wb") as f:
            f.write("".join(l + "\r\n" for l in text_lines).encode("cp1252"))
        if os.path.exists(archive):
            os.remove(archive)
        subprocess.run(["gcab", "-c", "-z", "-n", archive, member], check=True)


def keyed(items, sep="="):
    out = {}
    for item in items or []:
        key, value = item.split(sep, 1)
        out[key] = value
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("plans", nargs="+")
    ap.add_argument("--base", required=True)
    ap.add_argument("--season", required=True)
    ap.add_argument("--result", action="append")
    ap.add_argument("--date", action="append")
    ap.add_argument("--correction", action="append")
    ap.add_argument("--separator", default=";")
    a = ap.parse_args()

    results, dates, corrections = keyed(a.result), keyed(a.date), keyed(a.correction)
    season = a.season.replace("/", "-")
    erg, term, abz = [], [], []
    for path in a.plans:
        p = read_plan(path)
        if p.get("season") != a.season:
            continue
        code, group = p["code"], p["name"]
        for m in p["matches"]:
            home, away = p["teams"].get(m["home"], ""), p["teams"].get(m["away"], "")
            key = f"{code}:{m['nr']}"
            t1, t2, checked = score(m["t1"]), score(m["t2"]), m["checked"]
            if t1 < 0 or t2 < 0:
                t1, t2, checked = -1, -1, "0"
            if key in results:
                parts = results[key].split(":")
                t1, t2 = int(parts[0]), int(parts[1]) if len(parts) > 1 else -1
                checked = "1" if len(parts) > 2 and parts[2] == "g" else "0"
            erg.append(";".join([code, m["nr"], str(t1), str(t2 if t1 >= 0 else -1), checked, m["date"], "",
                                 group, home, away]))
            new_date, new_time = m["set"], m["time"]
            if key in dates:
                new_date, _, t = dates[key].partition("@")
                new_time = t or new_time
            term.append(";".join([code, m["nr"], "", group, home, away, new_date, new_time]))
        for nr, abzug, tore, gegen in p["corrections"]:
            key = f"{code}:{nr}"
            if key in corrections:
                abzug, tore, gegen = corrections[key].split(",")
            abz.append(a.separator.join([code, nr, abzug, tore, gegen]))

    pack(erg, os.path.join(a.base, "Ergebnisse", season + ".ERG"))
    pack(term, os.path.join(a.base, "Termine", season + ".Term"))
    folder = os.path.join(a.base, "Abzug", season)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, season + ".ABZ"), "wb") as f:
        f.write("".join(l + "\r\n" for l in abz).encode("cp1252"))
    print(f"{len(erg)} results, {len(term)} dates, {len(abz)} corrections", file=sys.stderr)


if __name__ == "__main__":
    main()
