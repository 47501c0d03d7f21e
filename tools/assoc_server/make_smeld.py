#!/usr/bin/python3
"""The association's side of the stored sheets: builds "s.MELD" for one season
folder from the index lines the clubs uploaded.

    make_smeld.py --base DIR/ftp/haupt2/Korbball --season 2025-2026

Every "Daten/*.MBG" whose season field (field 1, "/" read as "-") names the
season folder contributes its lines to "Temp.XXX", which is packed (MSZIP,
with Debian's gcab) into "Meldebogen/<season>/s.MELD". Lines are copied as
bytes (Windows-1252, CR LF). Prints the number of lines taken.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def season_lines(base, season):
    lines = []
    data = os.path.join(base, "Daten")
    for name in sorted(os.listdir(data)) if os.path.isdir(data) else []:
        if not name.upper().endswith(".MBG"):
            continue
        with open(os.path.join(data, name), "rb") as f:
            for line in f.read().splitlines():
                fields = line.split(b";")
                if len(fields) > 1 and fields[1].replace(b"/", b"-") == season.encode("cp1252"):
                    lines.append(line + b"\r\n")
    return lines


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--base", required=True, help="base folder on the FTP server")
    p.add_argument("--season", required=True, help='season folder, e.g. "2025-2026" or "2026"')
    args = p.parse_args()

    lines = season_lines(args.base, args.season)
    target_dir = os.path.join(args.base, "Meldebogen", args.season)
    os.makedirs(target_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "Temp.XXX"), "wb") as f:
            f.writelines(lines)
        cab = os.path.join(work, "s.MELD")
        subprocess.run(["gcab", "-c", "-z", cab, "Temp.XXX"], cwd=work, check=True)
        # Replaced whole, so a club never fetches half an archive.
        part = os.path.join(target_dir, ".s.MELD.part")
        with open(cab, "rb") as src, open(part, "wb") as dst:
            dst.write(src.read())
        os.replace(part, os.path.join(target_dir, "s.MELD"))
    print(len(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
