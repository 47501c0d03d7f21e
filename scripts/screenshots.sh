#!/usr/bin/env bash
# Builds the program and grabs its real windows offscreen into docs/screenshots/,
# one tool per group of windows (the shoot lines at the end say which).
# BUILD_DIR chooses the build folder (default: build); OUT the target folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/packages.sh

BUILD=${BUILD_DIR:-build}
OUT=${OUT:-docs/screenshots}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCH=OFF
fi
cmake --build "$BUILD" --target velmora_screenshots velmora_player_screenshots velmora_sheet_screenshots velmora_match_screenshots velmora_import_screenshots velmora_sheet_editor_screenshots velmora_list_screenshots velmora_exchange_screenshots velmora_result_import_screenshots velmora_server_sheet_screenshots velmora_season_print_screenshots velmora_series_screenshots velmora_match_report_screenshots velmora_match_data_screenshots velmora_pass_application_screenshots velmora_sheet_print_screenshots program_folder velmora_help -j"$(nproc)"

# Each tool in a scratch program folder of its own, so no real data is touched.
shoot() {
  local home
  home=$(mktemp -d)
  cp -r "$BUILD/Programm/." "$home/"
  # A 1600 x 1000 screen for the offscreen platform.
  cat > "$home/bildschirm.json" <<'JSON'
{ "screens": [ { "name": "Bildschirm", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96 } ] }
JSON
  # The web servers point at a closed port: the start-up does not go on the internet.
  VELMORA_HOME="$home" VELMORA_MAKER_WWW=127.0.0.1:9 VELMORA_VERBAND_WWW=127.0.0.1:9 \
    QT_QPA_PLATFORM="offscreen:configfile=$home/bildschirm.json" ASAN_OPTIONS=detect_leaks=0 \
    "$BUILD/tools/screenshots/$1" "$OUT" || { rm -rf "$home"; return 1; }
  rm -rf "$home"
}

shoot velmora_screenshots
# The player page with demo players, coloured rows and the alert.
shoot velmora_player_screenshots
# The sheet archive and the team registration with demo sheets and players.
shoot velmora_sheet_screenshots
# The match operations window: table zones and results entry.
shoot velmora_match_screenshots
# The import page of the match operations window with generated plan files.
shoot velmora_import_screenshots
# The sheet editor with a filled sheet, also at the minimum size.
shoot velmora_sheet_editor_screenshots
# The club's sheets stored on the server, also at the minimum size.
shoot velmora_server_sheet_screenshots
# The player lists and the address lists with demo players and addresses.
shoot velmora_list_screenshots
# The player exchange window with demo players and exchange files.
shoot velmora_exchange_screenshots
# The result and date import windows against the local association server.
shoot velmora_result_import_screenshots
# The series page and the development chart of the match operations window.
shoot velmora_series_screenshots
# The print windows of the match operations with generated plans.
shoot velmora_season_print_screenshots
# The filled match report with a chosen match and red-marked players, and the guest print.
shoot velmora_match_report_screenshots
# The match data dialog of the match report and its filled print.
shoot velmora_match_data_screenshots
# The pass application for a demo player, at the minimum size, and its filled and blank prints.
shoot velmora_pass_application_screenshots
# The prints of the team registration sheet: filled, blank and the player registration.
shoot velmora_sheet_print_screenshots
