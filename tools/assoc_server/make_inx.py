#!/usr/bin/python3
"""Scrambles an INI text into a settings file "Server.inx" (and back: the
operation is its own inverse). Byte k of the file is XOR-ed with the low 8 bits
of character k mod 6 of the key; the key must be the one the program uses
(setting VELMORA_INX_KEY, default "K0rbB1").

    make_inx.py [--key KEY] [--raw] INPUT OUTPUT      (OUTPUT "-" = stdout)

A text INPUT (UTF-8) is written as Windows-1252 with CR LF lines before it is
scrambled; with --raw the bytes of INPUT are scrambled as they are (use this
to unscramble a "Server.inx": make_inx.py --raw Server.inx -).
"""
import argparse
import sys

DEFAULT_KEY = "K0rbB1"


def scramble(data: bytes, key: str) -> bytes:
    if len(key) != 6:
        raise ValueError("the key has six characters")
    k = [ord(c) & 0xFF for c in key]
    return bytes(b ^ k[i % 6] for i, b in enumerate(data))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("input")
    ap.add_argument("output")
    ap.add_argument("--key", default=DEFAULT_KEY)
    ap.add_argument("--raw", action="store_true", help="scramble the input bytes unchanged")
    args = ap.parse_args()
    with open(args.input, "rb") as f:
        data = f.read()
    if not args.raw:
        lines = data.decode("utf-8").splitlines()
        data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    try:
        out = scramble(data, args.key)
    except ValueError as err:
        sys.exit("make_inx: %s" % err)
    if args.output == "-":
        sys.stdout.buffer.write(out)
    else:
        with open(args.output, "wb") as f:
            f.write(out)


if __name__ == "__main__":
    main()
