#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 (a debootstrap'd chroot that
# holds nothing but a minimal system), starts Velmora from its launcher as an
# ordinary user on a virtual screen and takes a screenshot of the main window.
# Needs root, debootstrap and network access to the Debian mirror; takes a few
# minutes. The minimal system is made once and kept untouched; every run installs
# into a fresh copy of it.
#
#   scripts/package-install-test.sh [build folder] [folder of the minimal system]
#
# The build folder is configured as a release build without tests when it is
# new. Writes the screenshot to <build folder>/paket-test.png.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath -m "${1:-build-pkg}")
BASE=$(realpath -m "${2:-build-chroot/root}")
ROOT=$BASE-lauf
[ "$(id -u)" -eq 0 ] || { echo "Bitte als root starten (chroot, mount)." >&2; exit 1; }
command -v debootstrap > /dev/null || apt-get install -y debootstrap
command -v xwininfo > /dev/null || apt-get install -y x11-utils

echo "== Paket bauen ($BUILD)"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
fi
cmake --build "$BUILD" -j"$(nproc)"
rm -rf "$BUILD/paket"
(cd "$BUILD" && cpack -G DEB -B "$BUILD/paket" > /dev/null)
deb=$(ls "$BUILD"/paket/velmora_*_amd64.deb)
echo "   $deb"

echo "== Frisches Debian 12 ($ROOT)"
if [ ! -x "$BASE/usr/bin/apt-get" ]; then
  rm -rf "$BASE"
  debootstrap --variant=minbase bookworm "$BASE" http://deb.debian.org/debian
fi
if mountpoint -q "$ROOT/proc" 2> /dev/null; then
  echo "Ein früherer Lauf ist noch eingehängt: $ROOT" >&2
  exit 1
fi
rm -rf "$ROOT"
cp -a "$BASE" "$ROOT"

display=""
mounted=()
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null
  chroot "$ROOT" pkill -u anna 2> /dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2> /dev/null || true; done
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null
  true
}
trap cleanup EXIT
for m in proc sys dev; do mount --bind "/$m" "$ROOT/$m" && mounted+=("$ROOT/$m"); done
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"

echo "== Paket installieren"
cp "$deb" "$ROOT/tmp/velmora.deb"
chroot "$ROOT" apt-get update -qq
chroot "$ROOT" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/velmora.deb \
  > "$BUILD/paket/apt.log" 2>&1 || { tail -20 "$BUILD/paket/apt.log"; exit 1; }
chroot "$ROOT" dpkg -s velmora | sed -n 's/^Version: /   installiert: velmora /p'
chroot "$ROOT" id anna > /dev/null 2>&1 || chroot "$ROOT" useradd -m anna
chroot "$ROOT" rm -rf /home/anna/.local/share/Velmora
# The system's folder before the start: the program must never write there.
listing() { chroot "$ROOT" find /opt/velmora -printf '%p %m %u %s %T@\n' | sort; }
before=$(listing)

echo "== Starten über den Starter (als anna, virtueller Bildschirm)"
n=99
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
setsid Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${n}" ] && break; sleep 0.1; done
mkdir -p "$ROOT/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix" && mounted+=("$ROOT/tmp/.X11-unix")
# The menu entry's command, as the desktop would run it.
exec_line=$(sed -n 's/^Exec=//p' "$ROOT/usr/share/applications/velmora.desktop")
chroot "$ROOT" su - anna -c "DISPLAY=:$n $exec_line" > "$BUILD/paket/start.log" 2>&1 &
app=$!

caption=""
for _ in $(seq 180); do
  caption=$(xwininfo -display ":$n" -root -children 2> /dev/null \
    | sed -n 's/^ *0x[0-9a-f]* "\(Velmora f.*\)": .*/\1/p' | head -n 1)
  [ -n "$caption" ] && break
  kill -0 "$app" 2> /dev/null || break
  sleep 1
done
ok=0
if [ -n "$caption" ]; then
  sleep 3
  import -display ":$n" -window root "$BUILD/paket-test.png"
  echo "   Hauptfenster: $caption"
  echo "   Bildschirmfoto: $BUILD/paket-test.png"
else
  echo "   Das Hauptfenster ist nicht erschienen:" >&2
  cat "$BUILD/paket/start.log" >&2
  ok=1
fi

echo "== Ordner prüfen"
home=$ROOT/home/anna/.local/share/Velmora
for f in VelmoraKB VMXUpdate VelmoraKB_Handbuch.PDF VelmoraKB.qch Daten/Velmora.mad Berichte Import-Export Sicherung; do
  if [ -e "$home/$f" ]; then echo "   vorhanden: ~anna/.local/share/Velmora/$f"; else echo "   FEHLT: $f" >&2; ok=1; fi
done
owner=$(chroot "$ROOT" stat -c %U /home/anna/.local/share/Velmora/Daten/Velmora.mad)
[ "$owner" = anna ] || { echo "   Die Datenbank gehört $owner, nicht anna" >&2; ok=1; }
if [ "$(listing)" != "$before" ]; then
  echo "   /opt/velmora wurde verändert" >&2
  ok=1
else
  echo "   /opt/velmora unverändert"
fi
[ "$ok" -eq 0 ] && echo "== Erfolg: Paket installiert, Velmora startet über den Starter." || echo "== FEHLER" >&2
exit "$ok"
