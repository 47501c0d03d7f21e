#!/usr/bin/env bash
# The package's launcher: first start copies the read-only program folder into the
# user's own, later starts leave it alone, a newer package refreshes program files
# without losing user data or files the internet updater brought in.
#   test_launcher.sh <launcher>
set -uo pipefail
. "$(dirname "$0")/lib.sh"
launcher=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sys=$work/opt/velmora
user=$work/home/.local/share/Velmora

# A program folder as the package lays it out; the program stands in for the real
# one and records where it ran, with which home and arguments.
make_package() { # make_package <stamp> <report text>
  mkdir -p "$sys/Berichte" "$sys/Daten/SQL"
  cat > "$sys/VelmoraKB" <<'PROG'
#!/bin/sh
printf '%s\n%s\n%s\n' "$(cd "$(dirname "$0")" && pwd)" "$VELMORA_HOME" "$*" > "$VELMORA_HOME/../ran.txt"
PROG
  chmod 755 "$sys/VelmoraKB"
  printf '%s\n' "$2" > "$sys/Berichte/VMX_Liste.fr3"
  printf 'CREATE TABLE Spieler (x);\n' > "$sys/Daten/SQL/Spieler.SQL"
  printf '%s\n' "$1" > "$sys/.paketstand"
}
run() { HOME=$work/home XDG_DATA_HOME= VELMORA_SYSTEM_DIR=$sys sh "$launcher" "$@"; }

make_package "1.0 a" "Vorlage 1"
run --probe
check "first start succeeds" test $? -eq 0
check "the program ran from the user's folder" test "$(sed -n 1p "$work/home/.local/share/ran.txt")" = "$user"
check "the program folder is the user's folder" test "$(sed -n 2p "$work/home/.local/share/ran.txt")" = "$user"
check "arguments are passed on" test "$(sed -n 3p "$work/home/.local/share/ran.txt")" = "--probe"
check "report templates copied" grep -q "Vorlage 1" "$user/Berichte/VMX_Liste.fr3"
check "table scripts copied" test -s "$user/Daten/SQL/Spieler.SQL"
check "the copy is writable" test -w "$user/Berichte/VMX_Liste.fr3"

# The user works: a database, a saved sheet, server settings.
printf 'daten' > "$user/Daten/Velmora.mad"
mkdir -p "$user/Import-Export" && printf 'bogen' > "$user/Import-Export/TSV - 1.vxb"
printf 'http://verband.example\n' > "$user/Server.txt"

# Same package again: nothing is copied, so a template the user's updater
# replaced stays even when the package's file is newer.
printf 'Vorlage aus dem Internet\n' > "$user/Berichte/VMX_Liste.fr3"
touch -d '2000-01-01' "$user/Berichte/VMX_Liste.fr3"
run
check "an unchanged package copies nothing" grep -q "aus dem Internet" "$user/Berichte/VMX_Liste.fr3"

# A newer package: its newer template replaces the old one, a template the
# updater installed after the package was built is kept, new files arrive.
make_package "1.1 b" "Vorlage 2"
printf 'Update-Vorlage\n' > "$sys/Berichte/VMX_Spieler.fr3"
touch -d '2001-01-01' "$sys/Berichte/VMX_Spieler.fr3"
printf 'Update-Vorlage neuer\n' > "$user/Berichte/VMX_Spieler.fr3"
touch -d '2020-01-01' "$user/Berichte/VMX_Spieler.fr3"
printf 'neu\n' > "$sys/Berichte/VMX_Neu.fr3"
run
check "a newer package file replaces the old one" grep -q "Vorlage 2" "$user/Berichte/VMX_Liste.fr3"
check "a file the updater brought in later is kept" grep -q "neuer" "$user/Berichte/VMX_Spieler.fr3"
check "new package files arrive" test -s "$user/Berichte/VMX_Neu.fr3"
check "the database is untouched" test "$(cat "$user/Daten/Velmora.mad")" = "daten"
check "saved sheets are untouched" test "$(cat "$user/Import-Export/TSV - 1.vxb")" = "bogen"
check "server settings are untouched" grep -q "verband.example" "$user/Server.txt"
check "the stamp follows the package" grep -q "1.1 b" "$user/.paketstand"

# A lost program file is restored at the next start, whatever the stamp says.
rm "$user/VelmoraKB"
run
check "a missing program is copied again" test -x "$user/VelmoraKB"

# Errors are said in German and end the launcher.
VELMORA_USER_DIR=$sys/VelmoraKB/x HOME=$work/home VELMORA_SYSTEM_DIR=$sys sh "$launcher" 2> "$work/err.txt"
check "an impossible user folder fails" test $? -ne 0
check "... with a clear message" grep -q "kann nicht angelegt werden" "$work/err.txt"
HOME=$work/home VELMORA_SYSTEM_DIR=$work/nichts sh "$launcher" 2> "$work/err.txt"
check "a broken installation fails" test $? -ne 0
check "... naming the missing program" grep -q "nicht vollständig installiert" "$work/err.txt"
finish
