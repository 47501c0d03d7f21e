#!/usr/bin/env bash
# Starts VelmoraKB from the program folder $1 on a virtual screen (Xvfb), for
# machines without a display: says how to see the program and how to end it, and
# writes a screenshot of the started main window into the program folder.
set -uo pipefail
PREFIX=${1:?Programmordner fehlt}
shot="$PREFIX/Bildschirmfoto.png"

# The first free display number from 99 on.
n=99
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
# Xvfb and the program in their own sessions: Ctrl+C reaches this script, which
# then ends the program before its screen.
setsid Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
stop() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}
trap stop EXIT
trap 'echo; echo "Velmora wird beendet."; exit 130' INT TERM
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${n}" ] && break; sleep 0.1; done
export DISPLAY=":$n"
rm -f "$shot"

cat <<EOF
Kein Bildschirm gefunden: Velmora läuft auf dem virtuellen Bildschirm DISPLAY=:$n
(Xvfb, 1600 × 1000 Pixel).
  Ansehen:  mit einem VNC-Server und -Betrachter, z.B. "x11vnc -display :$n",
            oder als Bild: xwd -display :$n -root | convert xwd:- bild.png
  Ein Bildschirmfoto des gestarteten Hauptfensters kommt in wenigen Sekunden nach
            $shot
  Beenden:  Strg+C
EOF

setsid "$PREFIX/VelmoraKB" &
app=$!
# The screenshot once the main window is shown (its caption names the version).
for _ in $(seq 120); do
  kill -0 "$app" 2>/dev/null || break
  caption=$(xwininfo -display ":$n" -root -children 2>/dev/null \
    | sed -n 's/^ *0x[0-9a-f]* "\(Velmora f.*\)": .*/\1/p' | head -n 1)
  if [ -n "$caption" ]; then
    sleep 2
    import -display ":$n" -window root "$shot" \
      && echo "Bildschirmfoto geschrieben: $shot (Fenstertitel: $caption)"
    break
  fi
  sleep 1
done
[ -f "$shot" ] || echo "Kein Bildschirmfoto: das Hauptfenster ist nicht erschienen."
wait "$app"
status=$?
app=""
exit "$status"
