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
# and rebuild, so that both programs accept what is signed here. ROOT defaults to this demo folder; copy it first to keep
# the source tree clean. The list carries its release version (the version note
# of the program file, or VERSION=1.2.3.4 in the environment); the updater
# refuses a list older than the installed program or than one it accepted
# before. A manual or help file the build does not have is
# published as a small stand-in, so the list keeps its three fixed lines.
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
version_args=()
[ -n "${VERSION:-}" ] && version_args=(--version "$VERSION")
"$signlist" list "$keys/demo.key" "$web" "${version_args[@]}" "${names[@]}"

cp -p "$prog/VMXUpdate" "$ftp/VMXUpdate"
"$signlist" sign "$keys/demo.key" "$ftp/VMXUpdate"

echo "VELMORA_UPDATE_PUBKEY=$(cat "$keys/demo.pub")"
