#!/usr/bin/env bash
# Fills the demo server's update folders from a build:
#   http/haupt2/Korbball/U_VMX/  program file, manual, help file, report
#                                templates, the signed list "TEST_VMX.CSV"
#                                and its signature "TEST_VMX.CSV.sig" (updater)
#   ftp/haupt2/Korbball/U_VMX/   the updater "VMXUpdate" and "VMXUpdate.sig"
#                                (renewal by the main program)
#
#   tools/assoc_server/demo/make_updates.sh BUILD_DIR [ROOT]
#
# The demo key pair lives in BUILD_DIR/demo-keys (made on first use, never in
# the source tree); the public key is printed. Configure the build with
# -DVELMORA_UPDATE_PUBKEY=<that key> (in place of the maker's key, the default)
# and rebuild, so that both programs accept what is signed here. ROOT defaults
# to this demo folder; copy it first to keep the source tree clean.
#
# The list carries the version note of the program file. With VERSION=1.0.0.2
# in the environment the published copy of the program is stamped with that
# version (at most as many characters as the build's own) and
# "Version/Version.txt" on the file server names it, so a program built
# before offers it as a newer version. The updater refuses a list older than
# the installed program or than one it accepted before. A manual or help file
# the build does not have is published as a small stand-in, so the list keeps
# its three fixed lines.
set -euo pipefail

build=$(cd "${1:?usage: make_updates.sh BUILD_DIR [ROOT]}" && pwd)
root=${2:-$(cd "$(dirname "$0")" && pwd)}
signlist="$build/tools/signlist/signlist"
prog="$build/Programm"
keys="$build/demo-keys"

[ -x "$signlist" ] || { echo "build the target signlist first" >&2; exit 1; }
[ -f "$prog/VelmoraKB" ] && [ -f "$prog/VMXUpdate" ] || { echo "build VelmoraKB and VMXUpdate first" >&2; exit 1; }
if [ ! -f "$keys/demo.key" ]; then
  mkdir -p "$keys"
  "$signlist" keygen "$keys/demo.key" "$keys/demo.pub" >/dev/null
fi

web="$root/http/haupt2/Korbball/U_VMX"
ftp="$root/ftp/haupt2/Korbball/U_VMX"
mkdir -p "$web" "$ftp"

names=(VelmoraKB VelmoraKB_Handbuch.PDF VelmoraKB.qch)
for n in "${names[@]}"; do
  if [ -f "$prog/$n" ]; then cp -p "$prog/$n" "$web/$n"; else echo "Demo: $n" > "$web/$n"; fi
done
for t in "$prog"/Berichte/*.fr3; do
  [ -f "$t" ] || continue
  cp -p "$t" "$web/"
  names+=("$(basename "$t")")
done
if [ -n "${VERSION:-}" ]; then
  # The version note of the published copy only; the build stays as it is.
  /usr/bin/python3 - "$web/VelmoraKB" "$VERSION" <<'PY'
import re, struct, sys
path, version = sys.argv[1], sys.argv[2].encode()
if not re.fullmatch(rb"[0-9]+(\.[0-9]+){3}", version):
    sys.exit("VERSION must be four numbers joined by points, not %r" % version.decode())
data = bytearray(open(path, "rb").read())
head = struct.pack("<I", 8)
at = data.find(struct.pack("<I", 0x564D5631) + b"Velmora\x00")
if at < 8 or data[at - 8:at - 4] != head:
    sys.exit("no version note in " + path)
size = struct.unpack_from("<I", data, at - 4)[0]
desc = at + 12
if len(version) + 1 > size:
    sys.exit("VERSION %s is longer than the build's version note allows (%d characters)" % (version.decode(), size - 1))
data[desc:desc + size] = version + b"\x00" * (size - len(version))
open(path, "wb").write(data)
PY
  for base in "$root"/ftp/haupt2/Korbball "$root"/ftp/Korbball; do
    mkdir -p "$base/Version"
    printf '%s\r\n%s\r\n' "$VERSION" "$(date +%d.%m.%Y)" > "$base/Version/Version.txt"
  done
fi
"$signlist" list "$keys/demo.key" "$web" "${names[@]}"

cp -p "$prog/VMXUpdate" "$ftp/VMXUpdate"
"$signlist" sign "$keys/demo.key" "$ftp/VMXUpdate"

echo "VELMORA_UPDATE_PUBKEY=$(cat "$keys/demo.pub")"
