#!/usr/bin/env bash
# What `cmake --install` and the Debian package deliver.
#   test_package.sh <build folder> <source folder>
set -uo pipefail
. "$(dirname "$0")/lib.sh"
build=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program folder: complete, and nothing outside it.
DESTDIR=$work/root cmake --install "$build" --prefix /prog > /dev/null
p=$work/root/prog
for f in VelmoraKB VMXUpdate; do check "installed $f runs" test -x "$p/$f"; done
for f in VelmoraKB.qch VelmoraKB_Handbuch.PDF; do check "installed $f" test -s "$p/$f"; done
check "every report template" test "$(ls "$p/Berichte"/*.fr3 | wc -l)" -eq "$(ls "$src/Berichte"/*.fr3 | wc -l)"
check "every table script" test "$(ls "$p/Daten/SQL" | wc -l)" -eq "$(ls "$src/Daten/SQL" | wc -l)"
check "nothing beside the program folder" test "$(ls "$work/root")" = "prog"
check "no launcher in the program folder" test ! -e "$p/.paketstand"

# The package: program folder under /opt/velmora, launcher, menu entry, icons.
(cd "$build" && cpack -G DEB -B "$work/pkg" > "$work/cpack.log" 2>&1)
check "cpack builds the package" test $? -eq 0
deb=$(ls "$work/pkg"/velmora_*_amd64.deb 2>/dev/null | head -n 1)
check "a package file" test -n "$deb"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files.txt"
has() { grep -qx "$1" "$work/files.txt"; }
for f in /opt/velmora/VelmoraKB /opt/velmora/VMXUpdate /opt/velmora/VelmoraKB.qch \
         /opt/velmora/VelmoraKB_Handbuch.PDF /opt/velmora/.paketstand /usr/bin/velmora \
         /usr/share/applications/velmora.desktop /usr/share/icons/hicolor/scalable/apps/velmora.svg \
         /usr/share/icons/hicolor/48x48/apps/velmora.png /usr/share/icons/hicolor/256x256/apps/velmora.png; do
  check "package holds $f" has "$f"
done
for f in "$src"/Berichte/*.fr3 "$src"/Daten/SQL/*; do
  rel=${f#"$src"/}
  check "package holds $rel" has "/opt/velmora/$rel"
done
check "the launcher is executable" bash -c "dpkg-deb -c '$deb' | grep -q '^-rwxr-xr-x .* ./usr/bin/velmora$'"
check "no user data in the package" bash -c "! grep -Eq 'Velmora\.mad|/Import-Export|/Sicherung|/Temp|Server\.txt' '$work/files.txt'"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6sql6-sqlite qt6-translations-l10n fonts-dejavu-core fonts-liberation2 xdg-utils libqt6widgets6 \
         libcurl4 libgcab-1.0-0 libsodium23 libxlsxwriter4; do
  check "depends on $d" grep -q "$d" <<< "$depends"
done

# The menu entry: German, in the office menu, starting the launcher with the icon.
dpkg-deb -x "$deb" "$work/x"
desktop=$work/x/usr/share/applications/velmora.desktop
check "menu entry named in German" grep -qx "Name=Velmora für Korbball" "$desktop"
check "menu entry in the office menu" grep -q "^Categories=Office;" "$desktop"
check "menu entry starts the launcher" grep -qx "Exec=velmora" "$desktop"
check "menu entry icon is installed" grep -qx "Icon=velmora" "$desktop"
if command -v desktop-file-validate > /dev/null; then
  check "menu entry is valid" desktop-file-validate "$desktop"
fi
finish
